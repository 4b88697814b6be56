#include "orders/order_printing.h"

OrderPrinting& OrderPrinters()
{
    static OrderPrinting printing;
    return printing;
}
