#include "couriers/hand_over.h"

#include "core/db.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "orders/order_printing.h"

bool HandOverOrder(qint64 order, const QString& courier, const HandOverRefresh& refresh, bool registerSale)
{
    const int kind = registerSale ? Workstation().penztargepTipus : 0;
    const FiscalRegistration& fiscal = FiscalRegister();
    if ((kind == 1 || kind == 2) && RegisterBoxTicked()) {
        if (fiscal.send)
            fiscal.send(order);
    } else if (kind == 3 || kind == 4) {
        // a fiscal printer must register the sale: without a link to it
        // the order stays where it is (the link shows its own refusals)
        if (!fiscal.send) {
            ShowError(QStringLiteral("Nincs válasz."));
            return false;
        }
        if (fiscal.send(order) != QLatin1String("0"))
            return false;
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
    return true;
}
