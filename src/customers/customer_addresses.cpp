/*
 * Lists a customer's further delivery addresses and edits one of them. The list is a ListWindow
 * set up by a declaration and a few commands; adding and editing go through EditAddress, and a
 * saved address makes the list reopen on that row. The editor loads its row in the constructor,
 * applies the postal code rule when that box is left, and writes through post(), which inserts or
 * updates depending on whether the address id is negative. Both the list and the search use one
 * condition, so rows marked deleted stay out of either.
 */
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
// Has to agree with the SELECT, the widths and the titles: eight columns are read, eight widths
// are given, and the first seven columns have a title.
const int kShownColumns = 7;

// The customer's rows that are not marked deleted. Deleting sets torolve to 'I', so this test is
// what makes a deleted address disappear from the list.
QString CustomerCondition(qint64 customer)
{
    return QStringLiteral("(ugyfel=") + QString::number(customer) + QStringLiteral(") AND (torolve='N')");
}

} // namespace

QString AddressSearchCondition(qint64 customer, const QString& text)
{
    // Without a search text the condition is the one the list opens with, so clearing the search
    // brings back the full list.
    if (text.isEmpty())
        return CustomerCondition(customer);
    // Percent signs on both sides let the text match anywhere in a column: "12" finds house number
    // 112 as well as postal code 6120.
    const QString p = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList terms;
    for (const char* column : {"cim_cim", "cim_varos", "cim_irsz", "cim_kerulet", "cim_hazszam", "cim_ajto", "csengonev"})
        terms << QLatin1Char('(') + QLatin1String(column) + QStringLiteral(" LIKE ") + p + QLatin1Char(')');
    // The parentheses around the OR terms are needed because AND binds tighter. Without them a
    // match on the town, for example, would bring in other customers' addresses and deleted ones.
    return CustomerCondition(customer) + QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// --- Address list ----------------------------------------------------------------------

namespace {

ListWindow::Declaration AddressListDeclaration(qint64 customer)
{
    ListWindow::Declaration d;
    d.windowName = kListWindow;
    d.title = QStringLiteral("Címek");
    d.size = QSize(760, 420);
    // The key comes last in the column list, where its width of 0 hides it; currentAddress() still
    // reads it from there. The other seven must stay in the order of the titles set in the
    // constructor.
    d.query = {QStringLiteral("SELECT cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto, csengonev, cimek"
                              " FROM cimek"),
               QStringLiteral("WHERE ") + CustomerCondition(customer), QStringLiteral("ORDER BY cim_cim;")};
    d.keyField = QStringLiteral("cimek");
    d.locateField = QStringLiteral("cim_cim");
    d.titleSort = false;
    d.widths = kWidths;
    d.shownColumns = kShownColumns;
    d.conventions = {PlacementKind::PositionAndSize, 0, false};
    d.lowerTypedKey = true;
    d.focusGridOnShow = true;
    d.selectSearchOnFocus = true;
    return d;
}

} // namespace

Tfrm_TorzsCimek::Tfrm_TorzsCimek(qint64 customer, bool selectable, QWidget* parent)
    : ListWindow(AddressListDeclaration(customer), parent), m_customer(customer), m_selectable(selectable)
{
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { choose(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { editAddress(true); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editAddress(false); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteAddress(); }});
    aAlapCim = addCommand({"aAlapCim", QStringLiteral("Alap cím"), {QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
                           [this] { addOwnAddress(); }});
    aAlapCim->setToolTip(QStringLiteral("Az ügyfél saját címe a listába"));
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // Needs the accept and edit actions, so it comes after the commands have been created.
    setUpPickMode(aElfogad, aSzerkeszt, selectable);
    finishLayout();
    model()->setTitles({Translate(QStringLiteral("Irsz.")), Translate(QStringLiteral("Település")),
                        Translate(QStringLiteral("Kerület")), Translate(QStringLiteral("Utca")),
                        Translate(QStringLiteral("Házszám")), Translate(QStringLiteral("Emelet, ajtó")),
                        Translate(QStringLiteral("Csengő"))});
}

// Enter goes through the action instead of calling choose(), so a disabled action does nothing.
// Outside pick mode the key has no effect here, and the result is true in both cases.
bool Tfrm_TorzsCimek::gridEnter()
{
    if (m_selectable)
        aElfogad->trigger();
    return true;
}

// Turns a missing or null key into -1, which the callers test as a negative id.
qint64 Tfrm_TorzsCimek::currentAddress() const
{
    const QVariant key = currentKeyValue();
    return !key.isValid() || key.isNull() ? -1 : key.toLongLong();
}

void Tfrm_TorzsCimek::choose()
{
    if (!m_selectable)
        return;
    if (currentAddress() < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    // Naming the base class calls QDialog's accept directly, past any override. The caller then
    // reads the picked row with currentAddress().
    QDialog::accept();
}

// A new row is passed on as -1, which the editor takes as a request to insert. Editing without a
// current row is refused with a message, because the same -1 would otherwise open an empty new
// address.
void Tfrm_TorzsCimek::editAddress(bool newRow)
{
    const qint64 address = newRow ? -1 : currentAddress();
    if (!newRow && address < 0) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    // A negative result means nothing was saved, and the list then keeps its rows and position.
    // Otherwise it is read again and positioned on the saved address, new or old.
    const qint64 saved = EditAddress(address, m_customer);
    if (saved >= 0)
        reopen(saved);
}

void Tfrm_TorzsCimek::deleteAddress()
{
    if (currentAddress() < 0)
        return;
    deleteCurrentRow([this](const QVariant& key) {
        // Marked, not removed: an open order keeps the address it was taken
        // with on its ticket, receipt, board and courier list. Only this
        // customer's row: a list can never delete another customer's address.
        ExecSql(QStringLiteral("UPDATE cimek SET torolve='I' WHERE cimek=") + QString::number(key.toLongLong())
                + QStringLiteral(" AND ugyfel=") + QString::number(m_customer) + QLatin1Char(';'));
        return true;
    });
}

void Tfrm_TorzsCimek::addOwnAddress()
{
    // The procedure runs first and the list is reread afterwards, so an added address shows up.
    // The cursor returns to the row it was on, or -1 is passed when the list was empty.
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(") + QString::number(m_customer) + QStringLiteral(");"));
    reopen(currentAddress());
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
    // The town and street boxes are filled by the customer editor's helpers, from the towns and
    // streets of the customers. Both accept text that is not in the list.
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

    // Stays false both for a new address and for an id whose row no longer exists; the two cases
    // then continue alike.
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
    // Setting the id to -1 makes post() insert instead of updating a row that is not there. The
    // bell name starts with the customer's name, which the user may overwrite.
    if (!found) {
        m_address = -1;
        eCsengonev->setText(QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=")
                                         + QString::number(m_customer) + QLatin1Char(';'),
                                     QString()));
    }

    connect(bOk, &QPushButton::clicked, this, [this] {
        // accept() runs only after post() has succeeded, so a refused or failed save leaves the
        // dialog open with the typed values.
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
    // No result means the town box already holds something, and then neither box is touched. The
    // district is overwritten only when the code yields one.
    const std::optional<TownFromCode> result = TownForPostalCode(eIrsz->text(), cbVaros->currentText(), DefaultTown());
    if (!result)
        return;
    cbVaros->setEditText(result->town);
    if (result->district)
        eKerulet->setText(*result->district);
}

bool Tfrm_TorzsCimek_Szerkeszt::post()
{
    // Saving from the keyboard can happen with the focus still in the postal code box, before its
    // leave event has run the rule.
    if (eIrsz->hasFocus())
        postalCodeLeft();
    // An empty box is a missing value, whatever the driver makes of an empty text.
    QVariantList values;
    // The order matters: it must match the columns after ugyfel in the INSERT and the SET list of
    // the UPDATE, since both bind these values by position.
    for (const QString& text : {eIrsz->text(), cbVaros->currentText(), eKerulet->text(), cbUtca->currentText(),
                                eHazszam->text(), eAjto->text(), eCsengonev->text()})
        values << (text.isEmpty() ? QVariant() : QVariant(text));
    qint64 address = m_address;
    // A new address needs a customer to belong to. An existing one took its customer from the row
    // when it was loaded, so it passes.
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
            // The id is taken before the results are drained. If the driver gives none, the server
            // is asked for the last id of this connection.
            QVariant key = q.lastInsertId();
            DrainResults(q);
            if (!key.isValid())
                key = QueryValue(QStringLiteral("SELECT LAST_INSERT_ID();"));
            address = key.toLongLong();
        } else {
            QVariantList params = values;
            // The key goes to the end because the last placeholder stands in the WHERE clause.
            params << address;
            ExecBound(QStringLiteral("UPDATE cimek SET cim_irsz = ?, cim_varos = ?, cim_kerulet = ?, cim_cim = ?, "
                                     "cim_hazszam = ?, cim_ajto = ?, csengonev = ? WHERE cimek = ?"),
                      params);
        }
    } catch (const DbError& e) {
        ShowSaveError(e, this);
        return false;
    }
    // Stored only after the write went through. A second post() on the same dialog then updates
    // the new row instead of inserting it again.
    m_address = address;
    return true;
}

bool Tfrm_TorzsCimek_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on afterwards, because the box still needs its own focus handling.
    if (watched == eIrsz && event->type() == QEvent::FocusOut)
        RunAction(objectName(), QStringLiteral("eIrsz.Exit"), [this] { postalCodeLeft(); });
    return QDialog::eventFilter(watched, event);
}
