/*
 * Maintains two small catalogues, the payment types in fiztip and the delivery methods in
 * szallmod, each with a list window and a row editor. A CatalogueListSpec describes a list, and
 * CatalogueList turns it into a ListWindow with the shared commands, leaving only editRow and
 * deleteRow to its two subclasses. The editors share CatalogueEditor, whose save() calls check(),
 * then write(), and closes the dialog only when both went well. Deleting sets torolve to 'I', and
 * the lists read only rows with 'N', so a deleted row disappears from them but stays in its table.
 */
#include "customers/payment_delivery.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/list_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {


// An empty stored code selects the empty first entry of the code lists. A stored "39", which
// MolsoftPaymentCodes lacks, is appended and selected, so saving the dialog writes "39" back
// instead of some other code.
void SetComboText(QComboBox* box, const QString& text)
{
    // A code the list does not know (written by an older program) stays as it is.
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// The columns, their titles and the widths are matched by position, so a new column needs an entry
// in all three, here five each. The table's name serves as the name of its key column too.
CatalogueListSpec PaymentTypeSpec()
{
    return {QStringLiteral("frm_TorzsFizTip"),
            QStringLiteral("Fizetési módok"),
            QStringLiteral("fiztip"),
            QStringLiteral("fiztip_nev"),
            {QStringLiteral("fiztip_nev"), QStringLiteral("molsoft"), QStringLiteral("fiscatpgep"),
             QStringLiteral("ntak_fiztip"), QStringLiteral("fizetve")},
            {QStringLiteral("Fizetési mód"), QStringLiteral("MolSoft"), QStringLiteral("Fiscat"), QStringLiteral("NTAK"),
             QStringLiteral("Fizetve")},
            {QStringLiteral("fizetve")},
            QStringLiteral("40;15;15;30;f77")};
}

// Three columns, titles and widths, again matched by position; the two yes/no columns are named a
// second time in the list of flag columns.
CatalogueListSpec DeliveryMethodSpec()
{
    return {QStringLiteral("frm_TorzsSzallmod"),
            QStringLiteral("Szállítási módok"),
            QStringLiteral("szallmod"),
            QStringLiteral("szallmod_nev"),
            {QStringLiteral("szallmod_nev"), QStringLiteral("vankiszdij"), QStringLiteral("vancimpenz")},
            {QStringLiteral("Szállítási mód"), QStringLiteral("Szállítási díj?"), QStringLiteral("Címpénz?")},
            {QStringLiteral("vankiszdij"), QStringLiteral("vancimpenz")},
            QStringLiteral("99;f96;f96")};
}

} // namespace

// --- Rules ------------------------------------------------------------------------

QString MolsoftName(const QString& molsoftCode)
{
    // For 1 and 2 the first character decides alone; only 3 goes on to the second character. So
    // "2" gives "Bankkártya", "34" gives "AJÁND", and "3" or "39" gives an empty text.
    if (molsoftCode.isEmpty())
        return QString();
    switch (molsoftCode.at(0).unicode()) {
    case '1':
        return QStringLiteral("Készpénz");
    case '2':
        return QStringLiteral("Bankkártya");
    case '3':
        break;
    default:
        return QString();
    }
    if (molsoftCode.size() < 2)
        return QString();
    switch (molsoftCode.at(1).unicode()) {
    case '0': case '1': case '2':
        return QStringLiteral("ERZSU");
    case '3':
        return QStringLiteral("SZÉCHK");
    case '4':
        return QStringLiteral("AJÁND");
    case '5':
        return QStringLiteral("HŰSÉG");
    case '6':
        return QStringLiteral("SMART");
    case '7':
        return QStringLiteral("GÖNGY");
    case '8':
        return QStringLiteral("KUPON");
    default:
        return QString();
    }
}

QStringList FiscatPaymentCodes()
{
    // The empty code comes first, so a new payment type starts without one. The list has 12
    // entries: the empty one, P, N, F and O1 to O8.
    QStringList codes{QString(), QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("F")};
    for (int i = 1; i <= 8; ++i)
        codes << QStringLiteral("O%1").arg(i);
    return codes;
}

QStringList MolsoftPaymentCodes()
{
    QStringList codes{QString(), QStringLiteral("1"), QStringLiteral("2")};
    // 30 to 38 are exactly the two-digit codes for which MolsoftName has a name; extending one of
    // them means extending the other.
    for (int i = 30; i <= 38; ++i)
        codes << QString::number(i);
    return codes;
}

// On failure *value keeps what it held, and value may be null when only the check is wanted.
bool ParseDeliveryTimeFactor(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    if (value)
        *value = v;
    return true;
}

QString InvalidInputText(const QString& reason)
{
    // Only the heading is translated here; the reason is added as it comes, so callers pass it
    // already translated. The line break puts it on a line of its own.
    return Translate(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")) + reason;
}

void ShowSaveError(const DbError& error, QWidget* owner)
{
    // A lost connection is not the user's typing mistake, so it must not appear under the heading
    // about wrong input.
    if (IsLostConnection(error)) {
        HandleError(error.message(), owner);
        return;
    }
    ShowError(InvalidInputText(error.message()), owner);
}

// --- List window ----------------------------------------------------------------

namespace {

ListWindow::Declaration CatalogueListDeclaration(const CatalogueListSpec& spec)
{
    ListWindow::Declaration d;
    d.windowName = spec.windowName;
    d.title = spec.caption;
    d.caption = spec.caption;
    d.captionFromCaller = true;
    // The grid shows its columns first and carries the key last (hidden), so
    // a title click sorts by the column's own field.
    d.query = {QStringLiteral("SELECT ") + spec.gridColumns.join(QStringLiteral(", ")) + QStringLiteral(", ") + spec.table
                   + QStringLiteral(" FROM ") + spec.table,
               QStringLiteral("WHERE torolve = 'N'"), QStringLiteral("ORDER BY ") + spec.nameColumn + QLatin1Char(';')};
    // In both catalogues the key column is named like the table, as in fiztip.fiztip, which is why
    // spec.table serves as a field name here and as the last column of the SELECT.
    d.keyField = spec.table;
    d.locateField = spec.nameColumn;
    // The added 0 is the width of the key column at the end. For the payment types this makes six
    // widths for six selected columns, while shownColumns stays at five.
    d.widths = spec.widths + QStringLiteral(";0");
    d.shownColumns = int(spec.gridColumns.size());
    d.conventions = {PlacementKind::PositionAndSize, 11};
    d.lowerTypedKey = true;
    d.stretchLastColumn = false;
    return d;
}

} // namespace

// The base class is built before m_spec is set, so everything it needs at that point comes through
// the declaration. The copy in m_spec serves the later calls, such as searchCondition and
// currentName.
CatalogueList::CatalogueList(const CatalogueListSpec& spec, bool pickMode, QWidget* parent)
    : ListWindow(CatalogueListDeclaration(spec), parent), m_spec(spec), m_pickMode(pickMode)
{
    model()->setFlagFields(spec.flagColumns);
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { acceptCurrent(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { editCurrent(true); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editCurrent(false); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCurrent(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // The two actions are passed by pointer, so they have to be created by addCommand before this
    // call.
    setUpPickMode(aElfogad, aSzerkeszt, pickMode);
    finishLayout();
    QStringList titles;
    for (const QString& t : spec.titles)
        titles << Translate(t);
    model()->setTitles(titles);
}

QString CatalogueList::searchCondition(const QString& text) const
{
    // The test for live rows is repeated here, so the condition keeps deleted rows out by itself
    // and does not depend on the WHERE line of the declaration.
    return QStringLiteral("(torolve = 'N')") + SqlLikeFilter(m_spec.nameColumn, text, true);
}

bool CatalogueList::startsSearch(const QKeyEvent* key) const
{
    return IsPlainPrintable(key);
}

// In pick mode Enter goes through the action, the same way as the "Elfogad" command. Outside pick
// mode it does nothing here, and the return value is true in both cases.
bool CatalogueList::gridEnter()
{
    if (m_pickMode)
        aElfogad->trigger();
    return true;
}

qint64 CatalogueList::currentKey() const
{
    // An invalid value converts to 0, which is no usable key, so editCurrent calls requireCurrent
    // before it reads this.
    return currentKeyValue().toLongLong();
}

QString CatalogueList::currentName() const
{
    return currentText(m_spec.nameColumn);
}

// Shows the refusal itself, so a caller only has to return. It guards adding, editing and
// deleting; choosing a row in pick mode needs no such right.
bool CatalogueList::allowed()
{
    if (CurrentSession().rights.rendszergazda)
        return true;
    ShowErrorTr(kNoRightText, this);
    return false;
}

void CatalogueList::editCurrent(bool newRow)
{
    if (!allowed())
        return;
    // A new row needs no current one, so adding works in an empty list too.
    if (!newRow && !requireCurrent(kNoRowText))
        return;
    const qint64 saved = editRow(newRow ? -1 : currentKey());
    // The list is read again only when a row was saved, and it then stands on that row; any result
    // below 1 leaves it untouched.
    if (saved > 0)
        reopen(saved);
}

void CatalogueList::deleteCurrent()
{
    if (!allowed())
        return;
    // The callback reports true only after deleteRow has come back; an exception from the update
    // passes through without reaching that line.
    deleteCurrentRow([this](const QVariant& key) {
        deleteRow(key.toLongLong());
        return true;
    });
}

void CatalogueList::acceptCurrent()
{
    // The command exists in both modes, so outside pick mode it has to be stopped here or it would
    // close the window as accepted.
    if (!m_pickMode)
        return;
    if (!requireCurrent(QStringLiteral("Nincs kiválasztott sor.")))
        return;
    QDialog::accept();
}

Tfrm_TorzsFizTip::Tfrm_TorzsFizTip(bool pickMode, QWidget* parent) : CatalogueList(PaymentTypeSpec(), pickMode, parent) {}

// Goes through the same entry function that other callers use, so a row is edited alike from the
// list and from elsewhere.
qint64 Tfrm_TorzsFizTip::editRow(qint64 key)
{
    return EditPaymentType(key);
}

// The user name becomes part of the SQL text and therefore goes through SqlQuote; the key is a
// number and needs no quoting.
void Tfrm_TorzsFizTip::deleteRow(qint64 key)
{
    // The day and the user of the deletion stay on the row; whether the type
    // is still used is not checked (orders keep their type).
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'I', dat_torolve = CURDATE(), felh_torolve = ")
            + SqlQuote(CurrentSession().userName) + QStringLiteral(" WHERE fiztip = ") + QString::number(key)
            + QLatin1Char(';'));
}

Tfrm_TorzsSzallmod::Tfrm_TorzsSzallmod(bool pickMode, QWidget* parent)
    : CatalogueList(DeliveryMethodSpec(), pickMode, parent)
{
}

qint64 Tfrm_TorzsSzallmod::editRow(qint64 key)
{
    return EditDeliveryMethod(key);
}

// Only the flag is set here; unlike for fiztip, neither the day nor the user is written to the
// row.
void Tfrm_TorzsSzallmod::deleteRow(qint64 key)
{
    ExecSql(QStringLiteral("UPDATE szallmod SET torolve = 'I' WHERE szallmod = ") + QString::number(key)
            + QLatin1Char(';'));
}

// --- Editors --------------------------------------------------------------------

CatalogueEditor::CatalogueEditor(qint64 key, const QString& windowName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_key(key)
{
    // The object name is used again later: RunAction gets it as the name of the window for each
    // button.
    setObjectName(windowName);
    setWindowTitle(caption);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    // With neither button a default one, QDialog does not turn a plain Enter in a field into a
    // click on OK.
    for (QPushButton* b : {bOk, bMegsem}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* aMent = new QAction(this);
    aMent->setObjectName(QStringLiteral("aMent"));
    // Return is the main key and Enter the one on the number pad; Qt treats them as two keys, so
    // both are listed.
    aMent->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(aMent);
    // Moving the focus first makes the field being edited finish its input before the save.
    // click() then takes the same path as the mouse, and does nothing while the button is
    // disabled.
    connect(aMent, &QAction::triggered, bOk, [this] {
        bOk->setFocus();
        bOk->click();
    });
    // save() handles DbError itself; any other exception leaves it and ends up in RunAction.
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
}

// The subclass constructors call this last, when their fields exist and have been filled.
void CatalogueEditor::finish(QLayout* fields)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    ApplyFormConventions(this, {PlacementKind::Position});
    // Qt asks the filter installed last first, so this one sees a key before those already placed
    // on the same field.
    for (QLineEdit* e : m_upperFirst)
        e->installEventFilter(this);
}

// Only remembers the field; the filter is installed in finish(), so a field registered after that
// call would have no effect.
void CatalogueEditor::upperFirst(QLineEdit* edit)
{
    m_upperFirst << edit;
}

bool CatalogueEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is left out on purpose of the test, since a capital typed with it is ordinary
        // input, while Ctrl, Alt and Meta mark shortcuts.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        // Only a single printable character typed into an empty registered field is changed. Later
        // characters, pasted text and control keys such as Backspace go on to the field unaltered.
        if (edit && m_upperFirst.contains(edit) && plain && edit->text().isEmpty() && text.size() == 1
            && text.at(0).isPrint()) {
            // The character is inserted here, and returning true keeps the field from inserting it
            // a second time. insert() still respects the field's maximum length.
            edit->insert(UpperFirstKey(edit->text(), text));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogueEditor::save()
{
    // check() returns the translated name of the first field at fault, or an empty text when all
    // is well.
    const QString reason = check();
    if (!reason.isEmpty()) {
        ShowError(InvalidInputText(reason), this);
        return;
    }
    qint64 key = -1;
    try {
        key = write();
    } catch (const DbError& e) {
        // What was typed stays in the dialog for a correction.
        ShowSaveError(e, this);
        return;
    }
    // Set only after a successful write and before accept(), so the key is in place when exec()
    // returns to the caller.
    m_savedKey = key;
    accept();
}

Tfrm_TorzsFizTip_Szerkeszt::Tfrm_TorzsFizTip_Szerkeszt(qint64 key, QWidget* parent)
    : CatalogueEditor(key, QStringLiteral("frm_TorzsFizTip_Szerkeszt"), QStringLiteral("Fizetési mód"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(25);
    cbFizetve = new QCheckBox(QStringLiteral("Fizetve?"), this);
    cbFizetve->setObjectName(QStringLiteral("cbFizetve"));
    cbFiscat = new QComboBox(this);
    cbFiscat->setObjectName(QStringLiteral("cbFiscat"));
    cbFiscat->addItems(FiscatPaymentCodes());
    cbMolsoft = new QComboBox(this);
    cbMolsoft->setObjectName(QStringLiteral("cbMolsoft"));
    cbMolsoft->addItems(MolsoftPaymentCodes());
    bMolsoftNev = new QPushButton(QStringLiteral(">>"), this);
    bMolsoftNev->setObjectName(QStringLiteral("bMolsoftNev"));
    bMolsoftNev->setAutoDefault(false);
    eMolsoftNev = new QLineEdit(this);
    eMolsoftNev->setObjectName(QStringLiteral("eMolsoftNev"));
    eMolsoftNev->setMaxLength(25);
    eNtak = new QLineEdit(this);
    eNtak->setObjectName(QStringLiteral("eNtak"));
    // Read-only because the text has to be a name from the ntak_fiztip table; it comes from the
    // stored row or from pickNtak().
    eNtak->setReadOnly(true);
    bNtak = new QPushButton(QStringLiteral("NTAK"), this);
    bNtak->setObjectName(QStringLiteral("bNtak"));
    bNtak->setAutoDefault(false);
    cbPgepreKuldes = new QCheckBox(QStringLiteral("Pénztárgépre küldés\r\n(pl.  Wolt rendelést nem)"), this);
    cbPgepreKuldes->setObjectName(QStringLiteral("cbPgepreKuldes"));

    auto* molsoftRow = new QHBoxLayout;
    molsoftRow->addWidget(cbMolsoft);
    molsoftRow->addWidget(bMolsoftNev);
    molsoftRow->addWidget(eMolsoftNev, 1);
    auto* ntakRow = new QHBoxLayout;
    ntakRow->addWidget(eNtak, 1);
    ntakRow->addWidget(bNtak);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fizetési mód"), eNev);
    form->addRow(QString(), cbFizetve);
    form->addRow(QStringLiteral("Fiscat pénztárgép"), cbFiscat);
    form->addRow(QStringLiteral("MolSoft adóügyi nyomtató"), molsoftRow);
    form->addRow(QString(), ntakRow);
    form->addRow(QString(), cbPgepreKuldes);

    // A negative key means a new row, which starts as not paid and with sending to the cash
    // register switched on; no query is run for it.
    if (key < 0) {
        cbFizetve->setChecked(false);
        cbPgepreKuldes->setChecked(true);
    } else {
        QSqlQuery q = RunBound(QStringLiteral("SELECT fiztip_nev, fizetve, fiscatpgep, molsoft, molsoft_nev, ntak_fiztip, "
                                              "pgeprekuldes FROM fiztip WHERE fiztip = ?"),
                               {key});
        // If the row no longer exists, m_loaded is false and the fields stay as they were created.
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            cbFizetve->setChecked(q.value(1).toString() == QLatin1String("I"));
            // SetComboText rather than a plain selection, so a code missing from the list survives
            // opening and saving.
            SetComboText(cbFiscat, q.value(2).toString());
            SetComboText(cbMolsoft, q.value(3).toString());
            eMolsoftNev->setText(q.value(4).toString());
            eNtak->setText(q.value(5).toString());
            cbPgepreKuldes->setChecked(q.value(6).toString() == QLatin1String("I"));
        }
        DrainResults(q);
    }

    // Overwrites whatever name was typed. For a code without a name, such as the empty one, the
    // field is cleared.
    connect(bMolsoftNev, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bMolsoftNev"), [this] { eMolsoftNev->setText(MolsoftName(cbMolsoft->currentText())); });
    });
    connect(bNtak, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bNtak"), [this] { pickNtak(); });
    });
    upperFirst(eNev);
    upperFirst(eMolsoftNev);
    finish(form);
}

void Tfrm_TorzsFizTip_Szerkeszt::pickNtak()
{
    QString name;
    // A negative result means nothing was chosen, and the old name stays in the field.
    const qint64 chosen = PickFromCodeTable(-1, true, QStringLiteral("ntak_fiztip"), false, true, QString(), QVariant(),
                                            QStringLiteral("NTAK fizetési mód"), &name);
    // The name is what the register and NTAK procedures read, not the key.
    if (chosen >= 0)
        eNtak->setText(name);
}

QString Tfrm_TorzsFizTip_Szerkeszt::check()
{
    // Blanks alone do not count as a name. The trimming is for this test only; write() stores the
    // text as typed.
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Fizetési mód"));
    return QString();
}

qint64 Tfrm_TorzsFizTip_Szerkeszt::write()
{
    // The order must follow the question marks in both statements below, as the values are bound
    // by position.
    const QVariantList values{eNev->text(), BoolToIN(cbFizetve->isChecked()), cbFiscat->currentText(),
                              cbMolsoft->currentText(), eMolsoftNev->text(), eNtak->text(),
                              BoolToIN(cbPgepreKuldes->isChecked())};
    if (m_key < 0) {
        // mostfizetve and torolve get fixed values at creation; the update further down does not
        // touch them, so editing a row keeps what they hold.
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO fiztip (fiztip_nev, fizetve, fiscatpgep, molsoft, molsoft_nev, "
                                              "ntak_fiztip, pgeprekuldes, mostfizetve, torolve) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, 'I', 'N')"),
                               values);
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        // When the driver gives no id, the server is asked for the last one it assigned, which
        // MySQL keeps for each connection.
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    QVariantList params = values;
    // The key belongs to the WHERE at the end, so it is added as the eighth value after the seven
    // fields.
    params << m_key;
    ExecBound(QStringLiteral("UPDATE fiztip SET fiztip_nev = ?, fizetve = ?, fiscatpgep = ?, molsoft = ?, molsoft_nev = ?, "
                             "ntak_fiztip = ?, pgeprekuldes = ? WHERE fiztip = ?"),
              params);
    return m_key;
}

Tfrm_TorzsSzallmod_Szerkeszt::Tfrm_TorzsSzallmod_Szerkeszt(qint64 key, QWidget* parent)
    : CatalogueEditor(key, QStringLiteral("frm_TorzsSzallmod_Szerkeszt"), QStringLiteral("Szállítási mód"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(50);
    cbKiszdij = new QCheckBox(QStringLiteral("Kiszállítási díj számítható rá"), this);
    cbKiszdij->setObjectName(QStringLiteral("cbKiszdij"));
    cbCimpenz = new QCheckBox(QStringLiteral("Címpénz számolható rá"), this);
    cbCimpenz->setObjectName(QStringLiteral("cbCimpenz"));
    eSzorzo = new QLineEdit(this);
    eSzorzo->setObjectName(QStringLiteral("eSzorzo"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Szállítási mód"), eNev);
    form->addRow(QString(), cbKiszdij);
    form->addRow(QString(), cbCimpenz);
    form->addRow(QStringLiteral("Szállítási idő szorzó"), eSzorzo);

    // A new delivery method starts with both fees allowed and the factor 1, which leaves a time
    // multiplied by it unchanged.
    if (key < 0) {
        cbKiszdij->setChecked(true);
        cbCimpenz->setChecked(true);
        eSzorzo->setText(QStringLiteral("1"));
    } else {
        QSqlQuery q = RunBound(QStringLiteral("SELECT szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo "
                                              "FROM szallmod WHERE szallmod = ?"),
                               {key});
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            cbKiszdij->setChecked(q.value(1).toString() == QLatin1String("I"));
            cbCimpenz->setChecked(q.value(2).toString() == QLatin1String("I"));
            // Fifteen significant digits show a stored 1.5 as "1.5", without padding zeros or the
            // rounding noise of a double. The decimal point is accepted again by
            // ParseDeliveryTimeFactor.
            eSzorzo->setText(QString::number(q.value(3).toDouble(), 'g', 15));
        }
        DrainResults(q);
    }
    upperFirst(eNev);
    finish(form);
}

QString Tfrm_TorzsSzallmod_Szerkeszt::check()
{
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Szállítási mód"));
    // The null pointer asks for the check alone; the number itself is read in write().
    if (!ParseDeliveryTimeFactor(eSzorzo->text(), nullptr))
        return Translate(QStringLiteral("Szállítási idő szorzó"));
    return QString();
}

qint64 Tfrm_TorzsSzallmod_Szerkeszt::write()
{
    double factor = 1;
    // The result can be ignored because save() calls this only after check() has accepted the same
    // text.
    ParseDeliveryTimeFactor(eSzorzo->text(), &factor);
    const QVariantList values{eNev->text(), BoolToIN(cbKiszdij->isChecked()), BoolToIN(cbCimpenz->isChecked()), factor};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO szallmod (szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo, "
                                              "torolve) VALUES (?, ?, ?, ?, 'N')"),
                               values);
        // The id is taken from the query before its results are drained, with the same fallback as
        // for the payment types.
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    QVariantList params = values;
    // The key comes fifth, after the four fields, to match the last question mark.
    params << m_key;
    ExecBound(QStringLiteral("UPDATE szallmod SET szallmod_nev = ?, vankiszdij = ?, vancimpenz = ?, szallido_szorzo = ? "
                             "WHERE szallmod = ?"),
              params);
    return m_key;
}

// --- Entry functions ----------------------------------------------------------

qint64 PickPaymentType(qint64 current, bool pickMode, QString* name)
{
    // The template argument selects the list class, so both catalogues share one way of opening,
    // choosing and returning the name.
    return PickFromListWindow<Tfrm_TorzsFizTip>(QStringLiteral("frm_TorzsFizTip"), QStringLiteral("PickPaymentType"), current,
                                          pickMode, name);
}

qint64 EditPaymentType(qint64 key)
{
    return RunRowEditor<Tfrm_TorzsFizTip_Szerkeszt>(QStringLiteral("frm_TorzsFizTip_Szerkeszt"),
                                               QStringLiteral("EditPaymentType"), key);
}

qint64 PickDeliveryMethod(qint64 current, bool pickMode, QString* name)
{
    return PickFromListWindow<Tfrm_TorzsSzallmod>(QStringLiteral("frm_TorzsSzallmod"), QStringLiteral("PickDeliveryMethod"),
                                            current, pickMode, name);
}

qint64 EditDeliveryMethod(qint64 key)
{
    // The delivery list's editRow ends here too, so a change to how the editor opens affects both
    // ways in.
    return RunRowEditor<Tfrm_TorzsSzallmod_Szerkeszt>(QStringLiteral("frm_TorzsSzallmod_Szerkeszt"),
                                                 QStringLiteral("EditDeliveryMethod"), key);
}
