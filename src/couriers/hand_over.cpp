#include "couriers/hand_over.h"

#include "core/db.h"
#include "core/lookups.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "orders/order_printing.h"

void HandOverOrder(qint64 order, const QString& courier, const HandOverRefresh& refresh)
{
    const int kind = Workstation().penztargepTipus;
    const FiscalRegistration& fiscal = FiscalRegister();
    if ((kind == 1 || kind == 2) && RegisterBoxTicked()) {
        if (fiscal.send)
            fiscal.send(order);
    } else if (kind == 3 || kind == 4) {
        // without a register link there is no device to wait for
        const QString answer = fiscal.send ? fiscal.send(order) : QStringLiteral("0");
        if (answer != QLatin1String("0"))
            return;
    }
    {
        // the log line stays only when the hand-over itself went through;
        // the booking sets the courier, the hand-over time and status 3
        Transaction t;
        BookHandOver(order, courier);
        t.commit();
    }
    if (refresh.board)
        refresh.board();
    if (Workstation().futarUtanNyom) {
        const OrderPrinting& print = OrderPrinters();
        if (print.receipt)
            print.receipt(order, true);
        if (print.bonusVoucher
            && QueryFloat(QStringLiteral("SELECT COALESCE(bonuszft,0) FROM rendeles WHERE rendeles = %1;").arg(order), 0) > 0)
            print.bonusVoucher(order);
    }
    if (refresh.summary)
        refresh.summary();
}
