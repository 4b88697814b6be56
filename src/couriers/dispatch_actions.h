#pragma once
// The courier commands of the order board: handing orders to a courier
// (the current one, or every marked order at once), correcting the courier,
// undoing a hand-over and booking a courier's return.

#include <QString>
#include <QtGlobal>
#include <functional>

class OrderBoard;
class QAction;
class QWidget;

// What the commands work on; the main window fills it.
struct DispatchContext {
    DispatchContext() = default;
    DispatchContext(OrderBoard* b, QWidget* w, QAction* handOver) : board(b), owner(w), handOverAction(handOver) {}
    OrderBoard* board = nullptr;
    QWidget* owner = nullptr;
    // The hand-over command, disabled while a hand-over runs.
    QAction* handOverAction = nullptr;
    // Remembers the current order, refreshes the board and tells whether the
    // same order is still current.
    std::function<bool(qint64& order)> refreshAndKeep;
    std::function<void()> refreshSummary;
    // True while the business day's shift is closed; empty: never checked.
    std::function<bool()> shiftClosed;
    // An error of the single hand-over is shown here as "Hiba: " + its text;
    // without it the error goes on to the caller (the central error handler).
    bool errorBox = true;
};

// Why the courier of the board's order may not be corrected (empty: it
// may): the right `futarmodosit`, a courier on the order, and with late
// cancelling allowed (lehetstorno) not settled with the courier yet.
QString CorrectCourierRefusal(bool mayChange, const QString& courier, const QString& settledFlag, bool lateCancel);
// Why a hand-over may not be undone: the right, a status above 2, and with
// late cancelling allowed not settled (5).
QString UndoHandOverRefusal(bool mayChange, int status, bool lateCancel);

// "Futárnak" (aKiadFutar): every marked order in the kitchen when there is
// any, else the board's current order.
void HandOverFromBoard(const DispatchContext& context);
// The marked orders (statusz 2, jelolve 'I') to one courier; each order's
// mark goes with its hand-over. An error stops the rest and goes on to the
// caller: the orders handed over stay so, the others keep their marks.
void HandOverMarked(const DispatchContext& context);
// "Futár javít" (aFutJav). The change and its log line are one
// transaction; the database refuses it when another workstation changed
// the order after the board was read, and the refusal is shown.
void CorrectCourier(const DispatchContext& context);
// "Futár töröl" (aFutarTorol), guarded the same way.
void UndoHandOver(const DispatchContext& context);
// "Futár visszaérkezik" (aFutarVissza).
void CourierReturned(const DispatchContext& context);
