/*
 * Runs one of two picker windows modally and turns the result into the caller's code, name, id or
 * item. The public pickers fix the mode: those for orders and garnishes go through the layout
 * switch on erintos, the others go straight to the list. Each window lives inside a RunAction body
 * that sets a flag as its last step, and callers' values are written only once that flag is known.
 */
#include "catalogue/item_picker.h"

#include "catalogue/item_picker_windows.h"
#include "core/error_handler.h"
#include "core/settings.h"

namespace {

const QString kListWindow = QStringLiteral("frm_CikkszamValaszt");
const QString kTouchWindow = QStringLiteral("frm_CikkszamValasztas2");

// The searchable list; true with the current item when it closed with OK.
bool PickFromList(ItemPickMode mode, const QString& code, const QString& entry, PickedItem* picked, qint64 order = 0)
{
    // Becomes true only at the end of the body, so a cancel and an OK without a current row both
    // count as no choice.
    bool chosen = false;
    RunAction(kListWindow, entry, [&] {
        Tfrm_CikkszamValaszt window(mode);
        // Must be set before exec, because the label command reads the order while the window is
        // open.
        window.setOrder(order);
        window.openList(code);
        if (window.exec() != QDialog::Accepted || !window.hasCurrent())
            return;
        if (picked)
            *picked = window.currentItem();
        chosen = true;
    });
    return chosen;
}

// The category and item buttons; true with the item of the pressed button.
bool PickWithButtons(ItemPickMode mode, const QString& entry, PickedItem* picked)
{
    bool chosen = false;
    RunAction(kTouchWindow, entry, [&] {
        Tfrm_CikkszamValasztas2 window(mode);
        // The constructor makes no category buttons, so this has to come before exec.
        window.showCategories();
        if (window.exec() != QDialog::Accepted)
            return;
        *picked = window.chosen();
        chosen = true;
    });
    return chosen;
}

// PickOrderItem and PickGarnishItem: the layout the settings ask for.
bool PickItem(ItemPickMode mode, const QString& entry, QString& code, PickedItem* item)
{
    PickedItem picked;
    // Only the list takes code as a preselection; the button layout always starts at the
    // categories.
    const bool chosen = Beall().erintos ? PickWithButtons(mode, entry, &picked)
                                        : PickFromList(mode, code, entry, &picked);
    if (!chosen) {
        // The caller's next pick starts without a preselection.
        code.clear();
        if (item)
            *item = PickedItem();
        return false;
    }
    code = picked.code;
    if (item)
        *item = picked;
    return true;
}

} // namespace

bool PickOrderItem(QString& code, PickedItem* item)
{
    return PickItem(ItemPickMode::Order, QStringLiteral("PickOrderItem"), code, item);
}

bool PickGarnishItem(QString& code, PickedItem* item)
{
    return PickItem(ItemPickMode::Garnish, QStringLiteral("PickGarnishItem"), code, item);
}

qint64 PickItemId(QString& code, QString* name)
{
    PickedItem picked;
    if (!PickFromList(ItemPickMode::Order, code, QStringLiteral("PickItemId"), &picked)) {
        code.clear();
        if (name)
            name->clear();
        // A default PickedItem has id 0, so callers must test for -1 to notice a cancel.
        return -1;
    }
    code = picked.code;
    if (name)
        *name = picked.name;
    return picked.id;
}

void PickMenuItem(QString& code)
{
    PickedItem picked;
    if (PickFromList(ItemPickMode::Menu, code, QStringLiteral("PickMenuItem"), &picked))
        code = picked.code;
    else
        code.clear();
}

void ShowSideDishLabels(qint64 order)
{
    // The result is ignored, since labels are printed while the window is still open.
    PickFromList(ItemPickMode::SideDishLabel, QString(), QStringLiteral("ShowSideDishLabels"), nullptr, order);
}

std::function<void(qint64, const QString&)>& SideDishLabelPrinter()
{
    // Returned by reference, so assigning to the result installs the printer for all later
    // callers.
    static std::function<void(qint64, const QString&)> printer;
    return printer;
}
