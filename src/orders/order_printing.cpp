/*
 * Passes print requests to the callbacks of one shared OrderPrinting and skips those that are not
 * set; ending a print claim calls the database directly.
 */
#include "orders/order_printing.h"

#include "core/db.h"

OrderPrinting& OrderPrinters()
{
    // Built on the first call; callbacks assigned through the returned reference apply to later
    // callers too.
    static OrderPrinting printing;
    return printing;
}

void ReprintOrder(qint64 order, bool kitchen)
{
    if (order < 0)
        return;
    const OrderPrinting& print = OrderPrinters();
    if (kitchen && print.kitchenTickets)
        print.kitchenTickets(order, true, true);
    else if (!kitchen && print.receipt)
        print.receipt(order, true);
}

void PrintOrderLabels(qint64 order, bool askSideDishes)
{
    if (order >= 0 && OrderPrinters().closingLabels)
        OrderPrinters().closingLabels(order, askSideDishes);
}

void EndPrintClaim(qint64 order, bool printed)
{
    ExecSql(QStringLiteral("CALL sp_nyomtatva(%1, '%2');").arg(order).arg(printed ? QLatin1Char('I') : QLatin1Char('N')));
}
