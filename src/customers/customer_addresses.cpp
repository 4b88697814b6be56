#include "customers/customer_addresses.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "customers/customer_edit.h"
#include "customers/customer_windows.h"
#include "customers/payment_delivery.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kListWindow = QStringLiteral("frm_TorzsCimek");
const QString kEditor = QStringLiteral("frm_TorzsCimek_Szerkeszt");
// Seven shown columns, the key last and hidden.
const QString kWidths = QStringLiteral("08;15;07;28;10;14;18;0");
const int kShownColumns = 7;

QString CustomerCondition(qint64 customer)
{
    return QStringLiteral("(ugyfel=") + QString::number(customer) + QStringLiteral(") AND (torolve='N')");
}

} // namespace

QString AddressSearchCondition(qint64 customer, const QString& text)
{
    if (text.isEmpty())
        return CustomerCondition(customer);
    const QString p = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList terms;
    for (const char* column : {"cim_cim", "cim_varos", "cim_irsz", "cim_kerulet", "cim_hazszam", "cim_ajto", "csengonev"})
        terms << QLatin1Char('(') + QLatin1String(column) + QStringLiteral(" LIKE ") + p + QLatin1Char(')');
    return CustomerCondition(customer) + QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// --- Address list ----------------------------------------------------------------------

Tfrm_TorzsCimek::Tfrm_TorzsCimek(qint64 customer, bool selectable, QWidget* parent)
    : QDialog(parent), m_customer(customer), m_selectable(selectable)
{
    m_lines = {QStringLiteral("SELECT cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto, csengonev, cimek"
                              " FROM cimek"),
               QStringLiteral("WHERE ") + CustomerCondition(customer), QStringLiteral("ORDER BY cim_cim;")};
    setObjectName(kListWindow);
    setWindowTitle(QStringLiteral("Címek"));
    resize(760, 420);

    aElfogad = NewListAction(this, "aElfogad", QStringLiteral("Elfogad"), {});
    aUj = NewListAction(this, "aUj", QStringLiteral("Új sor"), QKeySequence(Qt::Key_Insert));
    aSzerkeszt = NewListAction(this, "aSzerkeszt", QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2));
    aTorol = NewListAction(this, "aTorol", QStringLiteral("Sor törlése"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aAlapCim = NewListAction(this, "aAlapCim", QStringLiteral("Alap cím"), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    aAlapCim->setToolTip(QStringLiteral("Az ügyfél saját címe a listába"));
    aBezar = NewListAction(this, "aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape));
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aElfogad, aUj, aSzerkeszt, aTorol, aAlapCim, aBezar});
    aElfogad->setVisible(selectable);
    aElfogad->setEnabled(selectable);

    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    m_model = new ListQueryModel(this);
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

    connect(aElfogad, &QAction::triggered, this, [this] { runAction(QStringLiteral("aElfogad"), [this] { choose(); }); });
    connect(aUj, &QAction::triggered, this, [this] { runAction(QStringLiteral("aUj"), [this] { editAddress(true); }); });
    connect(aSzerkeszt, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aSzerkeszt"), [this] { editAddress(false); }); });
    connect(aTorol, &QAction::triggered, this, [this] { runAction(QStringLiteral("aTorol"), [this] { deleteAddress(); }); });
    connect(aAlapCim, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aAlapCim"), [this] { addOwnAddress(); }); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_selectable)
            aElfogad->trigger();
        else
            aSzerkeszt->trigger();
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { statusBar->showMessage(GridPositionText(grid)); });

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
    m_model->setTitles({Translate(QStringLiteral("Irsz.")), Translate(QStringLiteral("Település")),
                        Translate(QStringLiteral("Kerület")), Translate(QStringLiteral("Utca")),
                        Translate(QStringLiteral("Házszám")), Translate(QStringLiteral("Emelet, ajtó")),
                        Translate(QStringLiteral("Csengő"))});
    HighlightColumn(grid, 0);
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
}

void Tfrm_TorzsCimek::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void Tfrm_TorzsCimek::openQuery(qint64 address)
{
    reopen(address);
}

void Tfrm_TorzsCimek::reopen(qint64 keepAddress)
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    fitColumns();
    const int row = FindRowWithKey(m_model, kShownColumns, keepAddress);
    selectRow(row >= 0 ? row : 0);
}

void Tfrm_TorzsCimek::fitColumns()
{
    FitListColumns(grid, kWidths, kShownColumns);
}

void Tfrm_TorzsCimek::selectRow(int row)
{
    SelectGridRow(grid, row);
    statusBar->showMessage(GridPositionText(grid));
}

void Tfrm_TorzsCimek::search(const QString& text)
{
    const qint64 keep = currentAddress();
    SetSqlWhere(m_lines, AddressSearchCondition(m_customer, text), true);
    reopen(keep);
    if (text.isEmpty())
        return;
    const int row = FindRowStartingWith(m_model, m_model->record().indexOf(QStringLiteral("cim_cim")), text);
    if (row >= 0)
        selectRow(row);
}

qint64 Tfrm_TorzsCimek::currentAddress() const
{
    if (!GridHasCurrent(grid))
        return -1;
    const QVariant key = m_model->record(grid->currentIndex().row()).value(QStringLiteral("cimek"));
    return key.isNull() ? -1 : key.toLongLong();
}

int Tfrm_TorzsCimek::rowCount() const
{
    return m_model->rowCount();
}

void Tfrm_TorzsCimek::choose()
{
    if (!m_selectable)
        return;
    if (currentAddress() < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    QDialog::accept();
}

void Tfrm_TorzsCimek::editAddress(bool newRow)
{
    const qint64 address = newRow ? -1 : currentAddress();
    if (!newRow && address < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    const qint64 saved = EditAddress(address, m_customer);
    if (saved >= 0)
        reopen(saved);
}

void Tfrm_TorzsCimek::deleteAddress()
{
    const qint64 address = currentAddress();
    if (address < 0)
        return;
    if (!AskYesNoTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    // The list stays where the row was: on its follower, or on the row above at the end.
    const int row = grid->currentIndex().row();
    const int nextRow = row + 1 < m_model->rowCount() ? row + 1 : row - 1;
    const QVariant next = nextRow >= 0 ? m_model->record(nextRow).value(QStringLiteral("cimek")) : QVariant();
    // Only this customer's row: a list can never delete another customer's address.
    ExecSql(QStringLiteral("DELETE FROM cimek WHERE cimek=") + QString::number(address) + QStringLiteral(" AND ugyfel=")
            + QString::number(m_customer) + QLatin1Char(';'));
    reopen(next.isValid() ? next.toLongLong() : -1);
}

void Tfrm_TorzsCimek::addOwnAddress()
{
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(") + QString::number(m_customer) + QStringLiteral(");"));
    reopen(currentAddress());
}

bool Tfrm_TorzsCimek::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eKeres && event->type() == QEvent::FocusIn) {
        // Entered by the user; a key typed in the grid brings the focus itself
        // and must not have its character selected away. After the click that
        // brought the focus, which would place the cursor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, eKeres, [this] { eKeres->selectAll(); });
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (watched == grid) {
        if (enter) {
            if (m_selectable)
                aElfogad->trigger();
            return true;
        }
        if (IsTypedCharacter(key)) {
            eKeres->setFocus();
            eKeres->setText(key->text().toLower());
            return true;
        }
    } else if (watched == eKeres) {
        switch (key->key()) {
        case Qt::Key_Return: case Qt::Key_Enter:
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_TorzsCimek::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitColumns();
    grid->setFocus();
}

// --- Address editor ------------------------------------------------------------------------

Tfrm_TorzsCimek_Szerkeszt::Tfrm_TorzsCimek_Szerkeszt(qint64 address, qint64 customer, QWidget* parent)
    : QDialog(parent), m_address(address), m_customer(customer)
{
    setObjectName(kEditor);
    setWindowTitle(QStringLiteral("Cím szerkesztés"));
    setMinimumWidth(400);

    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    eIrsz = edit("eIrsz", 10);
    cbVaros = new QComboBox(this);
    cbVaros->setObjectName(QStringLiteral("cbVaros"));
    SetupTownBox(cbVaros);
    eKerulet = edit("eKerulet", 5);
    cbUtca = new QComboBox(this);
    cbUtca->setObjectName(QStringLiteral("cbUtca"));
    SetupStreetBox(cbUtca);
    eHazszam = edit("eHazszam", 100);
    eAjto = edit("eAjto", 100);
    eCsengonev = edit("eCsengonev", 100);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Irányítószám"), eIrsz);
    form->addRow(QStringLiteral("Település"), cbVaros);
    form->addRow(QStringLiteral("Kerület"), eKerulet);
    form->addRow(QStringLiteral("Utca"), cbUtca);
    form->addRow(QStringLiteral("Házszám"), eHazszam);
    form->addRow(QStringLiteral("Emelet, ajtó"), eAjto);
    form->addRow(QStringLiteral("Csengő"), eCsengonev);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));

    bool found = false;
    if (m_address > 0) {
        QSqlQuery q = RunSql(QStringLiteral("SELECT cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto, "
                                            "csengonev, ugyfel FROM cimek WHERE cimek=")
                             + QString::number(m_address) + QLatin1Char(';'));
        if (q.next()) {
            found = true;
            eIrsz->setText(NullToStr(q.value(0)));
            cbVaros->setEditText(NullToStr(q.value(1)));
            eKerulet->setText(NullToStr(q.value(2)));
            cbUtca->setEditText(NullToStr(q.value(3)));
            eHazszam->setText(NullToStr(q.value(4)));
            eAjto->setText(NullToStr(q.value(5)));
            eCsengonev->setText(NullToStr(q.value(6)));
            m_customer = q.value(7).toLongLong();   // an address never moves to another customer
        }
        DrainResults(q);
    }
    if (!found) {
        m_address = -1;
        eCsengonev->setText(QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=")
                                         + QString::number(m_customer) + QLatin1Char(';'),
                                     QString()));
    }

    connect(bOk, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bOk"), [this] {
            if (post())
                accept();
        });
    });
    ApplyFormConventions(this, {PlacementKind::Position});
    eIrsz->installEventFilter(this);
}

void Tfrm_TorzsCimek_Szerkeszt::postalCodeLeft()
{
    const std::optional<TownFromCode> result = TownForPostalCode(eIrsz->text(), cbVaros->currentText(), DefaultTown());
    if (!result)
        return;
    cbVaros->setEditText(result->town);
    if (result->district)
        eKerulet->setText(*result->district);
}

bool Tfrm_TorzsCimek_Szerkeszt::post()
{
    if (eIrsz->hasFocus())
        postalCodeLeft();
    // An empty box is a missing value, whatever the driver makes of an empty text.
    QVariantList values;
    for (const QString& text : {eIrsz->text(), cbVaros->currentText(), eKerulet->text(), cbUtca->currentText(),
                                eHazszam->text(), eAjto->text(), eCsengonev->text()})
        values << (text.isEmpty() ? QVariant() : QVariant(text));
    qint64 address = m_address;
    if (address < 0 && m_customer < 1) {
        ShowError(InvalidInputText(Translate(QStringLiteral("Nincs ügyfél megadva"))), this);
        return false;
    }
    try {
        if (address < 0) {
            QVariantList params{m_customer};
            params << values;
            QSqlQuery q = RunBound(QStringLiteral("INSERT INTO cimek (ugyfel, cim_irsz, cim_varos, cim_kerulet, cim_cim, "
                                                  "cim_hazszam, cim_ajto, csengonev) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                   params);
            QVariant key = q.lastInsertId();
            DrainResults(q);
            if (!key.isValid())
                key = QueryValue(QStringLiteral("SELECT LAST_INSERT_ID();"));
            address = key.toLongLong();
        } else {
            QVariantList params = values;
            params << address;
            ExecBound(QStringLiteral("UPDATE cimek SET cim_irsz = ?, cim_varos = ?, cim_kerulet = ?, cim_cim = ?, "
                                     "cim_hazszam = ?, cim_ajto = ?, csengonev = ? WHERE cimek = ?"),
                      params);
        }
    } catch (const DbError& e) {
        ShowError(InvalidInputText(e.message()), this);
        return false;
    }
    m_address = address;
    return true;
}

bool Tfrm_TorzsCimek_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eIrsz && event->type() == QEvent::FocusOut)
        RunAction(objectName(), QStringLiteral("eIrsz.Exit"), [this] { postalCodeLeft(); });
    return QDialog::eventFilter(watched, event);
}
