#pragma once
// Handing one order to a courier: the fiscal register first where one is
// configured, then the hand-over booked with the status "Futárnak kiadva",
// the board refreshed and, when the workstation asks for it, the receipt and
// the bonus voucher printed.

#include <QString>
#include <functional>

// What to refresh after a hand-over; empty parts are skipped.
struct HandOverRefresh {
    std::function<void()> board;     // the order board (opened when closed)
    std::function<void()> summary;   // the daily summary panel
};

// Hands the order over to the courier. A register of kind 3 or 4 that does
// not answer "0", or is not linked at all, stops it before anything is
// written. A refusal of the
// database (the order was handed over or cancelled meanwhile) and any other
// error go on to the caller with nothing written. Returns false when the
// register refused (the user has seen why). Without registerSale the fiscal
// register is left out whatever its kind (the dispatch station registers
// nothing).
bool HandOverOrder(qint64 order, const QString& courier, const HandOverRefresh& refresh = {}, bool registerSale = true);
