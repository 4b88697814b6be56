/*
 * Binds the print hooks that the order and catalogue code calls to the ticket, receipt, label and
 * voucher functions. InstallOrderPrinters installs the report services, then overwrites each hook,
 * so a print started before it has run does not reach these functions.
 */
#include "tickets/install_prints.h"

#include "catalogue/item_picker.h"
#include "orders/discount_bonus.h"
#include "orders/order_printing.h"
#include "report/report_output.h"
#include "report/report_services.h"
#include "tickets/bonus_voucher.h"
#include "tickets/kitchen_ticket.h"
#include "tickets/labels.h"
#include "tickets/receipt.h"

#include <QApplication>

void InstallOrderPrinters()
{
    InstallReportServices();

    OrderPrinting& print = OrderPrinters();
    print.kitchenTickets = [](qint64 order, bool direct, bool reprint) {
        return PrintKitchenTickets(order, direct, reprint);
    };
    print.receipt = [](qint64 order, bool direct) { return PrintReceipt(order, direct); };
    // The active window is looked up when the hook runs, not at installation, so the messages
    // belong to the window in use then.
    print.closingLabels = [](qint64 order, bool askSideDishes) {
        PrintClosingLabels(order, QApplication::activeWindow(), askSideDishes);
    };
    print.bonusVoucher = [](qint64 order) { PrintBonusVoucher(order); };
    SideDishLabelPrinter() = [](qint64 order, const QString& code) { PrintSideDishLabel(order, code); };
    BonusListPrinter() = [](const QString& sql) { PrintBonusList(sql); };
}
