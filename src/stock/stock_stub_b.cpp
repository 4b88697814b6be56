/*
 * A delivery note entry point that returns at once and prints nothing.
 */
#include "stock/stock_stub_b.h"

void PrintDeliveryNote(int, QWidget*)
{
}
