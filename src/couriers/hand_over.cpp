#include "couriers/hand_over.h"

#include "core/db.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "orders/order_printing.h"

bool HandOverOrder(qint64 order, const QString& courier, const HandOverRefresh& refresh)
{
    const int kind = Workstation().penztargepTipus;
    const FiscalRegistration& fiscal = FiscalRegister();
    const bool printer = kind == 3 || kind == 4;
    // a fiscal printer must register the sale: without a link to it the
    // order stays where it is
    if (printer && !fiscal.send) {
        ShowError(QStringLiteral("Nincs válasz."));
        return false;
    }
    const bool registers = printer || ((kind == 1 || kind == 2) && RegisterBoxTicked() && fiscal.send);
    {
        // The order stays locked from the check to the booking: a second
        // workstation handing it over at the same time waits here and is
        // then refused, so the sale reaches the device once. The receipt
        // number the printer gives is kept with the hand-over; a refusal of
        // the printer leaves everything as it was. The log line stays only
        // when the hand-over itself went through; the booking sets the
        // courier, the hand-over time and status 3.
        Transaction t;
        if (registers) {
            ExecSql(QStringLiteral("CALL sp_kiadhato(%1);").arg(order));
            const QString code = fiscal.send(order);
            if (printer && code != QLatin1String("0"))
                return false;   // the link has shown why
        }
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
    return true;
}
