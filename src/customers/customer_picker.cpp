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

const QString kWindow = QStringLiteral("frm_UgyfelValaszt");
const QString kAllCustomers = QStringLiteral("ugyfel.ugyfel>0");
// The four shown columns come first; the rest is read for the search and the key.
const QString kWidths = QStringLiteral("35;12;33;20;0;0;0");
const int kShownColumns = 4;

} // namespace

// The picker's rows: the card number with its five digits, deleted customers greyed.
class CustomerPickModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QString field = record().fieldName(index.column());
        if (role == Qt::DisplayRole && field == QLatin1String("ugyfelkod")) {
            const QVariant v = ListQueryModel::data(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(ZeroPad(NullToInt(v), 5));
        }
        if (role == Qt::ForegroundRole) {
            const int deleted = record().indexOf(QStringLiteral("torolve"));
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
    const QString p = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    // The id condition stays: rows with an id of 0 or below are not customers.
    return QLatin1Char('(') + kAllCustomers + QStringLiteral(") AND ((ugyfel_nev LIKE ") + p
        + QStringLiteral(") OR (telefon LIKE ") + p + QStringLiteral(") OR (emil LIKE ") + p + QStringLiteral("))");
}

Tfrm_UgyfelValaszt::Tfrm_UgyfelValaszt(QWidget* parent) : QDialog(parent)
{
    m_lines = {QStringLiteral("SELECT"),
               QStringLiteral(" ugyfel.ugyfel_nev, ugyfel.ugyfelkod,"),
               QStringLiteral(" CONCAT(COALESCE(ugyfel.cim_cim,''),' ',COALESCE(ugyfel.cim_hazszam,''),' ',"
                              "COALESCE(ugyfel.cim_ajto,'')) AS cimstr,"),
               QStringLiteral(" ugyfel.telefon, ugyfel.emil, ugyfel.torolve, ugyfel.ugyfel"),
               QStringLiteral("FROM ugyfel"),
               QStringLiteral("WHERE ") + kAllCustomers,
               QStringLiteral("ORDER BY ugyfel.ugyfel_nev;")};
    m_sort.column = QStringLiteral("ugyfel_nev");
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Ügyél választás"));
    resize(720, 480);

    aKivalaszt = NewListAction(this, "aKivalaszt", QStringLiteral("Kiválasztás"), {});
    aMegsem = NewListAction(this, "aMegsem", QStringLiteral("Mégsem"), {});
    aUj = NewListAction(this, "aUj", QStringLiteral("Új"), QKeySequence(Qt::Key_Insert));
    aSzerkeszt = NewListAction(this, "aSzerkeszt", QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2));
    aTorol = NewListAction(this, "aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aKivalaszt, aMegsem, aUj, aSzerkeszt, aTorol});

    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    eKeres->setPlaceholderText(QStringLiteral("Név, telefon, e-mail"));
    m_model = new CustomerPickModel(this);
    grid = NewListGrid(this, m_model);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addWidget(eKeres);
    layout->addWidget(grid, 1);
    layout->addWidget(statusBar);
    setTabOrder(eKeres, grid);

    connect(aKivalaszt, &QAction::triggered, this, [this] { runAction(QStringLiteral("aKivalaszt"), [this] { choose(); }); });
    connect(aMegsem, &QAction::triggered, this, &QDialog::reject);
    connect(aUj, &QAction::triggered, this, [this] { runAction(QStringLiteral("aUj"), [this] { newCustomer(); }); });
    connect(aSzerkeszt, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aSzerkeszt"), [this] { editCustomer(); }); });
    connect(aTorol, &QAction::triggered, this, [this] { runAction(QStringLiteral("aTorol"), [this] { deleteCustomer(); }); });
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid, &QAbstractItemView::doubleClicked, aKivalaszt, &QAction::trigger);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.TitleClick"), [this, column] { sortByColumn(column); });
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
    m_model->setTitles({Translate(QStringLiteral("Ügyfél")), Translate(QStringLiteral("Kártyaszám")),
                        Translate(QStringLiteral("Cím")), Translate(QStringLiteral("Telefon"))});
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
}

void Tfrm_UgyfelValaszt::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

int Tfrm_UgyfelValaszt::fieldColumn(const QString& field) const
{
    return m_model->record().indexOf(field);
}

int Tfrm_UgyfelValaszt::rowCount() const
{
    return m_model->rowCount();
}

void Tfrm_UgyfelValaszt::openQuery(qint64 customer)
{
    reopen(customer);
}

void Tfrm_UgyfelValaszt::reopen(qint64 keepCustomer)
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    fitColumns();
    HighlightColumn(grid, std::max(0, fieldColumn(m_sort.column)));
    const int row = FindRowWithKey(m_model, fieldColumn(QStringLiteral("ugyfel")), keepCustomer);
    selectRow(row >= 0 ? row : 0);
}

void Tfrm_UgyfelValaszt::fitColumns()
{
    FitListColumns(grid, kWidths, kShownColumns);
}

void Tfrm_UgyfelValaszt::selectRow(int row)
{
    SelectGridRow(grid, row);
    showPosition();
}

void Tfrm_UgyfelValaszt::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

void Tfrm_UgyfelValaszt::search(const QString& text)
{
    const qint64 keep = currentCustomer();
    SetSqlWhere(m_lines, CustomerPickCondition(text), true);
    reopen(keep);
    if (text.isEmpty())
        return;
    const int row = FindRowStartingWith(m_model, fieldColumn(m_sort.column), text);
    if (row >= 0)
        selectRow(row);
}

void Tfrm_UgyfelValaszt::sortByColumn(int column)
{
    SortGridByTitle(grid, column, m_lines, m_sort, QueryModelReopener(m_model), ListSort{QStringLiteral("ugyfel"), QString()});
    fitColumns();
    showPosition();
    eKeres->setFocus();
}

qint64 Tfrm_UgyfelValaszt::currentCustomer() const
{
    if (!GridHasCurrent(grid))
        return -1;
    const QVariant key = m_model->record(grid->currentIndex().row()).value(QStringLiteral("ugyfel"));
    return key.isNull() ? -1 : key.toLongLong();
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
    if (created < 0)
        return;
    // Cleared first, so the new customer is in the list to be selected.
    eKeres->blockSignals(true);
    eKeres->clear();
    eKeres->blockSignals(false);
    SetSqlWhere(m_lines, CustomerPickCondition(QString()), true);
    reopen(created);
}

void Tfrm_UgyfelValaszt::editCustomer()
{
    const qint64 customer = currentCustomer();
    if (customer < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    if (EditCustomer(customer) >= 0)
        reopen(customer);
}

void Tfrm_UgyfelValaszt::deleteCustomer()
{
    const qint64 customer = currentCustomer();
    if (customer < 0)
        return;
    if (!DeleteCustomerAsked(customer))
        return;
    eKeres->blockSignals(true);
    eKeres->clear();
    eKeres->blockSignals(false);
    SetSqlWhere(m_lines, CustomerPickCondition(QString()), true);
    // Deleted customers stay in this list.
    reopen(customer);
}

bool Tfrm_UgyfelValaszt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (watched == grid) {
        if (enter) {
            aKivalaszt->trigger();
            return true;
        }
        if (IsTypedCharacter(key)) {
            eKeres->setFocus();
            eKeres->setText(key->text().toLower());
            return true;
        }
    } else if (watched == eKeres) {
        if (enter) {
            aKivalaszt->trigger();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_UgyfelValaszt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitColumns();
    eKeres->setFocus();
}
