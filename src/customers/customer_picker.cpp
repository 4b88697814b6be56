/*
 * Lets the user pick one customer from a searchable list, and create, edit or delete customers on
 * the way. PickerDeclaration() tells the general ListWindow what to read and show,
 * CustomerPickModel formats the rows, and the commands work on the key of the current row. After
 * each change the list is read again with the affected customer's id, so that it becomes the
 * current one. Choosing accepts the dialog only while a row is current.
 */
#include "customers/customer_picker.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "customers/customer_windows.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPickerWindow = QStringLiteral("frm_UgyfelValaszt");
const QString kAllCustomers = QStringLiteral("ugyfel.ugyfel>0");
// The four shown columns come first; the rest is read for the search and the key.
const QString kPickerWidths = QStringLiteral("35;12;33;20;0;0;0");
const int kPickerShownColumns = 4;

} // namespace

// The picker's rows: the card number with its five digits, deleted customers greyed.
class CustomerPickModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QString field = record().fieldName(index.column());
        // Card number 42 shows as 00042, and a customer without one gets an empty cell instead of
        // 00000.
        if (role == Qt::DisplayRole && field == QLatin1String("ugyfelkod")) {
            const QVariant v = ListQueryModel::data(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(ZeroPad(NullToInt(v), 5));
        }
        if (role == Qt::ForegroundRole) {
            // The flag's column is not among the four shown, but the model still holds it. The
            // view asks for this role cell by cell, so the whole row turns grey.
            const int deleted = record().indexOf(QStringLiteral("torolve"));
            // The method's parameter hides index(), hence the explicit this->.
            if (deleted >= 0 && ListQueryModel::data(this->index(index.row(), deleted), Qt::EditRole).toString()
                                    == QLatin1String("I"))
                return QPalette().color(QPalette::Disabled, QPalette::Text);
        }
        return ListQueryModel::data(index, role);
    }
};

QString CustomerPickCondition(const QString& text)
{
    if (text.isEmpty())
        return kAllCustomers;
    // The percent signs on both sides find the text anywhere in a field. The inner parentheses
    // keep the OR group together: without them AND would bind to the name test alone, and a match
    // by phone or e-mail would skip the id condition.
    const QString p = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    // The id condition stays: rows with an id of 0 or below are not customers.
    return QLatin1Char('(') + kAllCustomers + QStringLiteral(") AND ((ugyfel_nev LIKE ") + p
        + QStringLiteral(") OR (telefon LIKE ") + p + QStringLiteral(") OR (emil LIKE ") + p + QStringLiteral("))");
}

namespace {

ListWindow::Declaration PickerDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kPickerWindow;
    d.title = QStringLiteral("Ügyél választás");
    d.size = QSize(720, 480);
    d.searchPlaceholder = QStringLiteral("Név, telefon, e-mail");
    // CONCAT gives NULL as soon as one argument is NULL, so without COALESCE a customer with no
    // door number would show no address at all. The first four columns must match the widths and
    // the titles in order.
    d.query = {QStringLiteral("SELECT"),
               QStringLiteral(" ugyfel.ugyfel_nev, ugyfel.ugyfelkod,"),
               QStringLiteral(" CONCAT(COALESCE(ugyfel.cim_cim,''),' ',COALESCE(ugyfel.cim_hazszam,''),' ',"
                              "COALESCE(ugyfel.cim_ajto,'')) AS cimstr,"),
               QStringLiteral(" ugyfel.telefon, ugyfel.emil, ugyfel.torolve, ugyfel.ugyfel"),
               QStringLiteral("FROM ugyfel"),
               QStringLiteral("WHERE ") + kAllCustomers,
               QStringLiteral("ORDER BY ugyfel.ugyfel_nev;")};
    d.keyField = QStringLiteral("ugyfel");
    d.sortField = QStringLiteral("ugyfel_nev");
    d.widths = kPickerWidths;
    d.shownColumns = kPickerShownColumns;
    d.highlightColumn = -1;
    d.conventions = {PlacementKind::PositionAndSize, 0, false};
    d.lowerTypedKey = true;
    d.enterInSearchAccepts = true;
    d.focusSearchOnShow = true;
    return d;
}

} // namespace

Tfrm_UgyfelValaszt::Tfrm_UgyfelValaszt(QWidget* parent)
    : ListWindow(PickerDeclaration(), parent, new CustomerPickModel(nullptr))
{
    aKivalaszt = addCommand({"aKivalaszt", QStringLiteral("Kiválasztás"), {}, [this] { choose(); }});
    aMegsem = addCommand({"aMegsem", QStringLiteral("Mégsem"), {}, [this] { reject(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új"), {QKeySequence(Qt::Key_Insert)}, [this] { newCustomer(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editCustomer(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCustomer(); }});
    acceptAction = aKivalaszt;
    // Double click, Enter in the grid and the command itself all trigger the same action, so the
    // check in choose() covers each of them.
    connect(grid, &QAbstractItemView::doubleClicked, aKivalaszt, &QAction::trigger);
    finishLayout();
    // Titles are assigned by position and follow the order of the SELECT list.
    model()->setTitles({Translate(QStringLiteral("Ügyfél")), Translate(QStringLiteral("Kártyaszám")),
                        Translate(QStringLiteral("Cím")), Translate(QStringLiteral("Telefon"))});
}

bool Tfrm_UgyfelValaszt::gridEnter()
{
    aKivalaszt->trigger();
    return true;
}

qint64 Tfrm_UgyfelValaszt::currentCustomer() const
{
    const QVariant key = currentKeyValue();
    // -1 cannot be mistaken for a customer, because the list's condition admits only ids above 0.
    return !key.isValid() || key.isNull() ? -1 : key.toLongLong();
}

void Tfrm_UgyfelValaszt::choose()
{
    if (currentCustomer() < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    accept();
}

void Tfrm_UgyfelValaszt::newCustomer()
{
    const qint64 created = EditCustomer(-1);
    // A negative result means nothing was saved, so the list and the search text stay as they are.
    if (created < 0)
        return;
    // Cleared first, so the new customer is in the list to be selected.
    reopenWithoutSearch(created);
}

void Tfrm_UgyfelValaszt::editCustomer()
{
    const qint64 customer = currentCustomer();
    if (customer < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    // The search text is kept here, unlike after creating or deleting, so the user goes on in the
    // same result.
    if (EditCustomer(customer) >= 0)
        reopen(customer);
}

void Tfrm_UgyfelValaszt::deleteCustomer()
{
    const qint64 customer = currentCustomer();
    if (customer < 0)
        return;
    // On false nothing was deleted, and the list is not read again.
    if (!DeleteCustomerAsked(customer))
        return;
    // Deleted customers stay in this list.
    reopenWithoutSearch(customer);
}
