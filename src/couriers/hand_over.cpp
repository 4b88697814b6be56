#include "couriers/hand_over.h"

#include "core/db.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "orders/order_printing.h"

#include <QUuid>

namespace {

// Registers the sale on the device once and books the hand-over.
//
// First the order is claimed in a transaction of its own (sp_kiadasfoglal):
// committed, the claim holds on every node of a database cluster, so a
// second workstation handing the order over at the same time is refused
// before it reaches its device. Then the order stays locked (on a single
// server this also keeps a cancellation waiting) while the device is spoken
// to, and the device's answer is kept with the claim; the printer's receipt
// number is kept with the hand-over in the same transaction. A refusal of the
// printer leaves everything as it was. Last, the booking (courier, hand-over
// time, status 3) runs in a transaction that is run again after a conflict
// with another workstation: the device is never asked twice. A claim that
// has its answer but no booking (the workstation stopped between the two) is
// booked by the next hand-over of the order without registering again.
bool RegisterAndBook(qint64 order, const QString& courier, bool printer, const FiscalRegistration& fiscal)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool registered = false;
    RunTransaction([&] {
        registered = QueryStr(QStringLiteral("CALL sp_kiadasfoglal(%1, %2);").arg(order).arg(SqlQuote(token)),
                              QString())
                     == QLatin1String("I");
    });
    const auto release = [&] {
        // idempotent: only this hand-over's claim, and only without an answer
        ExecSql(QStringLiteral("DELETE FROM kiadas_foglalas WHERE rendeles = %1 AND jel = %2 AND kod IS NULL;")
                    .arg(order)
                    .arg(SqlQuote(token)));
    };
    if (!registered) {
        bool refused = false;
        try {
            Transaction t;
            ExecSql(QStringLiteral("CALL sp_kiadhato(%1);").arg(order));
            const QString code = fiscal.send(order);
            refused = printer && code != QLatin1String("0");
            if (!refused) {
                ExecSql(QStringLiteral("UPDATE kiadas_foglalas SET kod = %1 WHERE rendeles = %2 AND jel = %3;")
                            .arg(SqlQuote(code.left(20)))
                            .arg(order)
                            .arg(SqlQuote(token)));
                t.commit();
            }
        } catch (const DbError& e) {
            if (!IsLostConnection(e))
                release();
            throw;
        }
        if (refused) {
            release();
            return false;   // the link has shown why
        }
    }
    RunTransaction([&] {
        BookHandOver(order, courier);
        ExecSql(QStringLiteral("DELETE FROM kiadas_foglalas WHERE rendeles = %1;").arg(order));
    });
    return true;
}

} // namespace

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
    if (registers) {
        if (!RegisterAndBook(order, courier, printer, fiscal))
            return false;
    } else {
        RunTransaction([&] { BookHandOver(order, courier); });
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
