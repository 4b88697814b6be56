#pragma once
// The prints of an order that every part of the program asks for: the kitchen
// tickets, the customer receipt, the closing labels and the bonus voucher.
// Empty parts print nothing (a workstation without the printing part, or a
// test that watches the calls).

#include <QtGlobal>
#include <functional>

struct OrderPrinting {
    // direct: straight to the printer, without preview; reprint: the
    // kitchen's second copy (a cancelled order's tickets say so). True when
    // everything printed (a failure has been shown to the user).
    std::function<bool(qint64 order, bool direct, bool reprint)> kitchenTickets;
    std::function<bool(qint64 order, bool direct)> receipt;
    // askSideDishes: then the question whether the side dishes get labels too
    std::function<void(qint64 order, bool askSideDishes)> closingLabels;
    std::function<void(qint64 order)> bonusVoucher;
};
OrderPrinting& OrderPrinters();


// The board's reprints of an order, straight to the printer: the customer
// receipt, or the kitchen tickets as the kitchen's second copy.
void ReprintOrder(qint64 order, bool kitchen);
// The closing labels of an order when the workstation has a label template.
void PrintOrderLabels(qint64 order, bool askSideDishes);

// Ends an automatic print's claim (sp_nyomtatni): printed, or back in the queue.
void EndPrintClaim(qint64 order, bool printed);
