/*
 * Provides the order entry functions and one shared OrderPrinting object.
 */
#include "main/orders/order_entry.h"

qint64 EditOrder(qint64, qint64, qint64) { return -1; }
void ShowItemGarnishes(qint64) {}
OrderPrinting& OrderEntryPrinting()
{
    static OrderPrinting printing;
    return printing;
}
