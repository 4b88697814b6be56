/*
 * Connects the order printing functions to the hooks that other code calls. InstallOrderPrinters
 * fills the shared OrderPrinting object and the separate label and bonus list hooks, so it has to
 * run before a print is requested through them. A second call just assigns the same functions
 * again.
 */
#include "main/printing/order_printing.h"

#include "common/discount_bonus.h"
#include "common/item_picker.h"
#include "common/report_output.h"
#include "main/printing/bonus_voucher.h"
#include "main/printing/kitchen_ticket.h"
#include "main/printing/labels.h"
#include "main/printing/output_dialogs.h"
#include "main/printing/receipt.h"

#include <QApplication>

OrderPrinting& OrderPrinters()
{
    static OrderPrinting printing;
    return printing;
}

void InstallOrderPrinters()
{
    ReportOutputHooks hooks;
    hooks.askOutputKind = [] { return AskOutputKind(); };
    SetReportOutputHooks(hooks);

    OrderPrinting& print = OrderPrinters();
    print.kitchenTickets = [](qint64 order, bool direct, bool reprint) { PrintKitchenTickets(order, direct, reprint); };
    print.receipt = [](qint64 order, bool direct) { PrintReceipt(order, direct); };
    // The active window is looked up when the labels are printed, not at installation.
    print.closingLabels = [](qint64 order) { PrintClosingLabels(order, QApplication::activeWindow()); };
    print.bonusVoucher = [](qint64 order) { PrintBonusVoucher(order); };
    SideDishLabelPrinter() = [](qint64 order, const QString& code) { PrintSideDishLabel(order, code); };
    BonusListPrinter() = [](const QString& sql) { PrintBonusList(sql); };
}
