/*
 * Keeps one program-wide set of print callbacks and passes a claim's outcome to sp_nyomtatva as
 * 'I' or 'N'.
 */
#include "orders/order_printing.h"

#include "core/db.h"

OrderPrinting& OrderPrinters()
{
    static OrderPrinting printing;
    return printing;
}

void EndPrintClaim(qint64 order, bool printed)
{
    ExecSql(QStringLiteral("CALL sp_nyomtatva(%1, '%2');").arg(order).arg(printed ? QLatin1Char('I') : QLatin1Char('N')));
}
