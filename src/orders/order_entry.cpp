/*
 * Runs one order window from loading to its result, and keeps the table of functions through which
 * order entry reaches the program's other windows. EditOrder builds the window, runs it only when
 * loading succeeded, and then has it finish, which recomputes or prints the order. The table
 * starts with the real windows, hands itself out by reference and can be refilled with them.
 */
#include "orders/order_entry.h"

#include "catalogue/item_picker.h"
#include "core/error_handler.h"
#include "customers/customer_windows.h"
#include "customers/payment_delivery.h"
#include "orders/discounts.h"
#include "orders/order_browsers.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_window.h"
#include "orders/order_garnishes.h"
#include "orders/order_line_dialog.h"

#include <QApplication>

namespace {

OrderEntryCalls RealCalls()
{
    OrderEntryCalls c;
    c.pickOrderItem = [](QString& code, PickedItem* item) { return PickOrderItem(code, item); };
    c.pickGarnishItem = [](QString& code, PickedItem* item) { return PickGarnishItem(code, item); };
    c.enterOrderLine = EnterOrderLine;
    c.pickCustomer = [](qint64 preselect) { return PickCustomer(preselect); };
    c.showAddresses = [](qint64 customer, bool selectable) { return ShowAddresses(customer, selectable); };
    c.pickPaymentType = [](qint64 current, bool pickMode, QString* name) {
        return PickPaymentType(current, pickMode, name);
    };
    c.pickDeliveryMethod = [](qint64 current, bool pickMode, QString* name) {
        return PickDeliveryMethod(current, pickMode, name);
    };
    c.pickDiscountCategory = [](qint64 preselect, bool selectable, QString* name, double* percent) {
        return PickDiscountCategory(preselect, selectable, name, percent);
    };
    c.askPercentDiscount = [](qint64 order) { return AskPercentDiscount(order); };
    c.askAmountDiscount = [](qint64 order) { return AskAmountDiscount(order); };
    c.customerHistory = [](qint64 customer, const QDate& from, const QDate& to) {
        ShowCustomerHistory(customer, from, to);
    };
    return c;
}

} // namespace

OrderEntryCalls& OrderEntryServices()
{
    // Filled on the first call and shared by later ones; assigning to a member of the returned
    // reference changes that window for the whole program.
    static OrderEntryCalls calls = RealCalls();
    return calls;
}

void ResetOrderEntryCalls()
{
    // Assigns into the same table, so references taken earlier stay valid.
    OrderEntryServices() = RealCalls();
}

qint64 EditOrder(qint64 order, qint64 customer, qint64 address)
{
    Tfrm_Rendel window(QApplication::activeWindow());
    // Preset, so that loading that ends before the assignment counts as not opened.
    bool opened = false;
    RunAction(window.objectName(), QStringLiteral("Megnyit"),
              [&] { opened = window.open(order, customer, address); });
    if (!opened)
        return -1;
    window.exec();
    qint64 result = -1;
    // Must follow exec(), because finish() branches on the dialog's result code.
    RunAction(window.objectName(), QStringLiteral("Bezar"), [&] { result = window.finish(); });
    return result;
}

void ShowItemGarnishes(qint64 itemId)
{
    RunAction(QStringLiteral("frm_Koret"), QStringLiteral("Megnyit"), [itemId] {
        Tfrm_Koret window(itemId, QApplication::activeWindow());
        window.exec();
    });
}
