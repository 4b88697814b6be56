#include "couriers/dispatch_actions.h"

#include "core/db.h"
#include "core/lookups.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "couriers/courier_picker.h"
#include "couriers/hand_over.h"
#include "orders/board.h"
#include "ui/common_texts.h"

#include <QAction>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <exception>

namespace {

const QString kNotHandedOver = QStringLiteral("Nincs kiadva.");
const QString kSettled = QStringLiteral("Ez a tétel már el lett számolva futárnak, nem törölhető");
const QString kAlreadyHandedOver = QStringLiteral("Ez a tétel már ki lett adva futárnak.");

// One hand-over at a time: a second press while the courier picker is open
// or the orders are being handed over does nothing.
bool g_handOverRunning = false;

// Disables the hand-over command for its lifetime and gives it back its
// state afterwards, whatever happened.
class ActionPause {
public:
    explicit ActionPause(QAction* action) : m_action(action), m_enabled(action && action->isEnabled())
    {
        if (m_action)
            m_action->setEnabled(false);
    }
    ~ActionPause()
    {
        if (m_action)
            m_action->setEnabled(m_enabled);
    }
    ActionPause(const ActionPause&) = delete;
    ActionPause& operator=(const ActionPause&) = delete;

private:
    QPointer<QAction> m_action;
    bool m_enabled;
};

HandOverRefresh RefreshOf(const DispatchContext& context)
{
    HandOverRefresh refresh;
    if (OrderBoard* board = context.board)
        refresh.board = [board] {
            if (board->isOpen())
                board->refresh();
            else
                board->setFilter(board->filter());
        };
    refresh.summary = context.refreshSummary;
    return refresh;
}

void RefreshBoard(const DispatchContext& context)
{
    if (const HandOverRefresh refresh = RefreshOf(context); refresh.board)
        refresh.board();
}

// Runs the hand-over; when it fails the board is read again (what the
// database holds now) and the failure goes on to the caller.
void RefreshingOnError(const DispatchContext& context, const std::function<void()>& handOver)
{
    try {
        handOver();
    } catch (...) {
        const std::exception_ptr failed = std::current_exception();
        try {
            RefreshBoard(context);
        } catch (...) {
            // the hand-over's error is the one the user must see
        }
        std::rethrow_exception(failed);
    }
}

void RefreshSummary(const DispatchContext& context)
{
    if (context.refreshSummary)
        context.refreshSummary();
}

// Remember the current order, refresh the board, compare.
bool SameOrderAfterRefresh(const DispatchContext& context, qint64& order)
{
    if (context.refreshAndKeep)
        return context.refreshAndKeep(order);
    order = context.board ? context.board->currentOrder() : -1;
    if (context.board)
        context.board->refresh();
    return order >= 0 && context.board && context.board->currentOrder() == order;
}

QString BoardText(const DispatchContext& context, const char* column)
{
    return NullToStr(context.board->currentValue(QLatin1String(column)));
}

int BoardStatus(const DispatchContext& context)
{
    return NullToInt(context.board->currentValue(QStringLiteral("statusz")));
}

QString ErrorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        const QString refusal = RefusalText(*db);
        return refusal.isEmpty() ? db->message() : refusal;
    }
    return QString::fromUtf8(e.what());
}

// Runs a guarded change of the board's order. A refusal of the database (the
// order changed at another workstation meanwhile) is shown as it is; other
// errors go on. The caller reads the board again either way.
void RunGuarded(const DispatchContext& context, const std::function<void()>& change)
{
    try {
        change();
    } catch (const DbError& e) {
        const QString refusal = RefusalText(e);
        if (refusal.isEmpty())
            throw;
        ShowError(refusal, context.owner);
    }
}

void HandOverCurrent(const DispatchContext& context)
{
    qint64 order = -1;
    if (!SameOrderAfterRefresh(context, order))
        return;
    const int status = BoardStatus(context);
    if (status >= 3) {
        ShowError(kAlreadyHandedOver, context.owner);
        return;
    }
    if (status != 2 && !(status == 1 && CurrentSession().rights.elokiad)) {
        ShowError(QStringLiteral("Hibás státusz"), context.owner);
        return;
    }
    ActionPause pause(context.handOverAction);
    QString courier, name;
    if (!PickCourierWithName(QString(), courier, name, context.owner))
        return;
    if (!context.errorBox) {
        // the caller shows the error; the board shows what the database holds now
        RefreshingOnError(context, [&] { HandOverOrder(order, courier, RefreshOf(context)); });
        return;
    }
    try {
        HandOverOrder(order, courier, RefreshOf(context));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Hiba: ") + ErrorText(e), context.owner);
    }
}

} // namespace

void HandOverFromBoard(const DispatchContext& context)
{
    if (g_handOverRunning)
        return;
    QScopedValueRollback<bool> running(g_handOverRunning, true);
    if (context.shiftClosed && context.shiftClosed()) {
        ShowError(QStringLiteral("Lezárt műszak."), context.owner);
        return;
    }
    if (QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE (statusz = 2) AND (jelolve = 'I');"), 0) > 0)
        HandOverMarked(context);
    else
        HandOverCurrent(context);
}

void HandOverMarked(const DispatchContext& context)
{
    QString courier, name;
    if (!PickCourierWithName(QString(), courier, name, context.owner))
        return;
    ActionPause pause(context.handOverAction);
    QList<qint64> orders;
    QSqlQuery q = RunSql(QStringLiteral("SELECT rendeles FROM rendeles WHERE (statusz = 2) AND (jelolve = 'I') "
                                        "ORDER BY rendeles;"));
    while (q.next())
        orders << q.value(0).toLongLong();
    // Each hand-over clears its own order's mark in the database, so the
    // marks of orders not handed over (an error stopped the batch, or the
    // register refused one) stay for the next try. The board and the
    // summary are read again once, after the last order or the error.
    RefreshingOnError(context, [&] {
        for (qint64 order : orders)
            if (!HandOverOrder(order, courier))
                break;   // one refusal is enough: the rest would be refused alike
    });
    RefreshBoard(context);
    RefreshSummary(context);
}

QString CorrectCourierRefusal(bool mayChange, const QString& courier, const QString& settledFlag, bool lateCancel)
{
    if (!mayChange)
        return kNoRightText;
    if (courier.isEmpty())
        return kNotHandedOver;
    if (lateCancel && settledFlag == QLatin1String("I"))
        return kSettled;
    return QString();
}

QString UndoHandOverRefusal(bool mayChange, int status, bool lateCancel)
{
    if (!mayChange)
        return kNoRightText;
    if (status <= 2)
        return kNotHandedOver;
    if (lateCancel && status == 5)
        return kSettled;
    return QString();
}

void CorrectCourier(const DispatchContext& context)
{
    qint64 order = -1;
    if (!SameOrderAfterRefresh(context, order))
        return;
    // What the user saw: the database refuses the change when another
    // workstation has changed the order since.
    const QString shownCourier = BoardText(context, "futar");
    const QString shownSettled = BoardText(context, "futelszamol");
    const QString refusal = CorrectCourierRefusal(CurrentSession().rights.futarmodosit, shownCourier, shownSettled,
                                                  Beall().lehetstorno);
    if (!refusal.isEmpty()) {
        ShowError(refusal, context.owner);
        return;
    }
    if (!DeletionPasswordGiven(context.owner))
        return;
    QString courier, name;
    if (PickCourierWithName(QString(), courier, name, context.owner)) {
        RunGuarded(context, [&] {
            RunTransaction([&] {
                LogAction(QStringLiteral("Futár javít: %1 - ").arg(order) + courier);
                ExecSql(QStringLiteral("CALL sp_futarjavit(%1,").arg(order) + SqlQuote(shownCourier) + QLatin1Char(',')
                        + SqlQuote(shownSettled) + QLatin1Char(',') + SqlQuote(courier) + QStringLiteral(");"));
            });
        });
        RefreshBoard(context);
    }
    RefreshSummary(context);
}

void UndoHandOver(const DispatchContext& context)
{
    qint64 order = -1;
    if (!SameOrderAfterRefresh(context, order))
        return;
    const int shownStatus = BoardStatus(context);
    const QString shownCourier = BoardText(context, "futar");
    const QString refusal = UndoHandOverRefusal(CurrentSession().rights.futarmodosit, shownStatus, Beall().lehetstorno);
    if (!refusal.isEmpty()) {
        ShowError(refusal, context.owner);
        return;
    }
    if (!DeletionPasswordGiven(context.owner))
        return;
    RunGuarded(context, [&] {
        RunTransaction([&] {
            LogAction(QStringLiteral("Futár kiadást töröl: %1").arg(order));
            ExecSql(QStringLiteral("CALL sp_futartorol(%1,%2,").arg(order).arg(shownStatus) + SqlQuote(shownCourier)
                    + QStringLiteral(");"));
        });
    });
    RefreshBoard(context);
    RefreshSummary(context);
}

void CourierReturned(const DispatchContext& context)
{
    const QString courier = PickCourier(context.owner);
    if (courier.isEmpty())
        return;
    ExecSql(QStringLiteral("CALL sp_futarvissza(") + SqlQuote(courier) + QStringLiteral(");"));
    RefreshBoard(context);
}
