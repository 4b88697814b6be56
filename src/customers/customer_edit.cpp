/*
 * Implements a dialog that creates or edits one row of the `ugyfel` table, together with the free
 * functions that hold its field rules. The constructor builds the controls, fills the one-row
 * memory table m_copy from presets or from the database, and shows that row in the boxes. Saving
 * runs the other way: the leave rules tidy the boxes, collect() puts them back into m_copy, the
 * checks may refuse, and write() turns m_copy into an INSERT or UPDATE inside a transaction. The
 * payment type is the exception, because its picker writes straight into m_copy. An event filter
 * applies the leave rules on focus loss and the capitals while typing.
 */
#include "customers/customer_edit.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation_settings.h"
#include "customers/customer_windows.h"
#include "customers/payment_delivery.h"
#include "customers/postal_codes.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <iterator>

namespace {

// The dialog's object name, also passed to RunAction as the window part of each action's name.
const QString kWindow = QStringLiteral("frm_Ugyfel");

// The columns the editor writes, with their kinds. Everything else of the row
// (the id, the order counters, the balance, the deletion flag, the delivery
// position, columns the editor does not know) is left to whoever owns it.
struct Column {
    const char* name;
    QMetaType::Type type;
};
// A column added here needs a source as well: collect() fills the texts, the card number and the
// flags, save() the two percents, and presetNewCopy(), loadCopy() or pickPaymentType() the payment
// type.
const Column kWritten[] = {
    {"ugyfel_nev", QMetaType::QString},     {"ugyfelkod", QMetaType::Int},
    {"cegnev", QMetaType::QString},         {"adoszam", QMetaType::QString},
    {"cim_irsz", QMetaType::QString},       {"cim_varos", QMetaType::QString},
    {"cim_kerulet", QMetaType::QString},    {"cim_cim", QMetaType::QString},
    {"cim_hazszam", QMetaType::QString},    {"cim_ajto", QMetaType::QString},
    {"csengonev", QMetaType::QString},      {"telefon", QMetaType::QString},
    {"emil", QMetaType::QString},           {"megjegyzes", QMetaType::QString},
    {"belsomegjegyzes", QMetaType::QString}, {"fiztip", QMetaType::Int},
    {"kedvezmeny", QMetaType::Double},      {"bonusz", QMetaType::Double},
    {"tiltott", QMetaType::QString},        {"menuzik", QMetaType::QString},
    {"tejerzekeny", QMetaType::QString},    {"glutenerzekeny", QMetaType::QString},
    {"gdpr_ok", QMetaType::QString},
};
// Shown only, never written.
const Column kShown[] = {
    {"ugyfel", QMetaType::LongLong}, {"mszam", QMetaType::Int},     {"mertek", QMetaType::Double},
    {"urendel", QMetaType::QDate},   {"egyenleg", QMetaType::Double}, {"fiztip_nev", QMetaType::QString},
};

bool IsPlainKey(const QKeyEvent* key)
{
    // Shift is let through, since a shifted letter is still typing. Arrows and function keys carry
    // no text and fail the size test; a control character such as Backspace may pass, but
    // CapitalKey hands it back unchanged.
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && key->text().size() == 1;
}

QString BoxFlag(const QCheckBox* box)
{
    return BoolToIN(box->isChecked());
}

// Format 'g' with 15 digits drops trailing zeros, so 10.0 shows as "10" and 12.5 as "12.5". NULL
// shows as an empty box, which ParsePercent reads as 0 on the next save.
QString PercentText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(NullToFloat(value), 'g', 15);
}

QLineEdit* NewShownField(QWidget* parent, const char* name)
{
    QLineEdit* edit = NewLineEdit(parent, name, 0);
    edit->setReadOnly(true);
    // Without focus the field is skipped by Tab and by clicks, so it can only be filled by the
    // code.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QPushButton* NewSmallButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter in a text
    // field could then press it.
    button->setAutoDefault(false);
    // Enter walks through the fields; the buttons are reached by mouse or Tab.
    button->setFocusPolicy(Qt::ClickFocus);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + 20);
    return button;
}

// The first widget takes all the spare width and the others keep their own, which fits a box
// followed by its small button. The layout is returned without a parent; the form it is added to
// takes it over.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget* w : widgets) {
        row->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return row;
}

void SetupListBox(QComboBox* box, const QString& sql, int maxLength)
{
    // Must come first: lineEdit() returns null while the box is not editable, and both the length
    // limit and the completer need that inner field.
    box->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list, and
    // SnapToEntry would then match against it.
    box->setInsertPolicy(QComboBox::NoInsert);
    FillDbComboBox(box, sql);
    // Customers without a town or street give an empty entry: nothing to offer.
    for (int i = box->findText(QString()); i >= 0; i = box->findText(QString()))
        box->removeItem(i);
    // Filling a box can select its first entry, so the selection and the text are cleared. For the
    // same reason this setup has to run before showCopy() puts the customer's own town and street
    // in.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->lineEdit()->setMaxLength(maxLength);
    // Replaces the completer that an editable combo box brings along, which completes inline and
    // so changes the typed text. This one shares the box's model and offers its matches in a
    // popup.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchStartsWith);
    box->setCompleter(completer);
}

// Copies the list texts in box order, which decides the winner when SnapToEntry finds two entries
// differing only in letter case.
QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    entries.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

} // namespace

// --- Rules ---------------------------------------------------------------------------

NewCustomerPreset PresetFromSearchText(const QString& text)
{
    const QString t = text.trimmed();
    // The size test guards the look at the second character: "+36 1" counts as a phone number,
    // while a lone "+" or "+abc" falls through to the name branch.
    const bool phone = !t.isEmpty()
        && (t.at(0).isDigit() || (t.at(0) == QLatin1Char('+') && t.size() > 1 && t.at(1).isDigit()));
    if (phone)
        return {t, QString()};
    return {QString(), CapitalizeWords(t)};
}

// Applying it twice changes nothing ("12" gives "12.", which stays "12."), so save() can run it
// again after the focus rule already has. Text of blanks alone becomes empty and gets no dot.
QString HouseNumberWithDot(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(QLatin1Char('.')))
        return t;
    return t + QLatin1Char('.');
}

QString SnapToEntry(const QString& text, const QStringList& entries)
{
    // The first match wins, even if a later entry equals the text exactly: with "BUDA" before
    // "Buda" in the list, "Buda" becomes "BUDA".
    for (const QString& entry : entries)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return entry;
    return text;
}

std::optional<TownFromCode> TownForPostalCode(const QString& code, const QString& currentTown,
                                              const QString& defaultTown)
{
    // A town of blanks alone counts as empty and may be replaced.
    if (!currentTown.trimmed().isEmpty())
        return std::nullopt;
    TownFromCode result;
    const std::optional<PostalInfo> info = PostalLookup(code);
    result.town = info ? info->town : defaultTown;
    // The district depends on the first digit alone, not on the lookup: a code starting with "1"
    // that the lookup does not know gives defaultTown together with a district.
    if (code.trimmed().startsWith(QLatin1Char('1')))
        result.district = BudapestDistrict(code);
    return result;
}

QString DefaultTown()
{
    return Workstation().alapVaros;
}

QString CapitalKey(const QString& text, int cursorPosition, const QString& key, bool wordStarts)
{
    // Only a single unaccented lower-case letter goes on to the capital rules. An empty key,
    // pasted text, digits and accented letters such as "á" come back as they were.
    if (key.size() != 1 || key.at(0) < QLatin1Char('a') || key.at(0) > QLatin1Char('z'))
        return key;
    return wordStarts ? UpperWordStartKey(text, cursorPosition, key) : UpperFirstKey(text, key);
}

// The name is checked before the payment type, and save() relies on that order when it picks the
// control to focus. An empty result means no objection.
QString CustomerRefusal(const QString& name, const QVariant& paymentType)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Nincs név megadva");
    bool ok = false;
    // NULL or a value that is no whole number is refused here, before it could become part of the
    // query below.
    const qint64 type = paymentType.toLongLong(&ok);
    if (paymentType.isNull() || !ok)
        return QStringLiteral("Érvénytelen fizetési mód.");
    // A row marked deleted does not count, so a customer whose payment type was deleted later
    // cannot be saved until another one is picked.
    const QVariant found = QueryValue(QStringLiteral("SELECT fiztip_nev FROM fiztip WHERE (fiztip = ")
                                      + QString::number(type) + QStringLiteral(") AND (torolve = 'N');"));
    if (!found.isValid())
        return QStringLiteral("Érvénytelen fizetési mód.");
    return QString();
}

// Gaps are not filled: with cards 3 and 7 the offer is 8, and an empty table gives 1. Nothing is
// reserved, so two workstations can be offered the same number; write() settles that when it
// inserts.
int NextCardNumber()
{
    return QueryInt(QStringLiteral("SELECT COALESCE(MAX(ugyfelkod), 0) + 1 FROM ugyfel;"), 1);
}

std::optional<double> ParsePercent(const QString& text)
{
    if (RemoveBlanks(text).isEmpty())
        return 0.0;
    const std::optional<double> value = ParseNumberInput(text);
    // Both ends are allowed: 0 and 100 pass, while -1 and 100.5 give nullopt.
    if (!value || *value < 0 || *value > 100)
        return std::nullopt;
    return value;
}

void SetupTownBox(QComboBox* box)
{
    SetupListBox(box, QStringLiteral("SELECT DISTINCT cim_varos FROM ugyfel ORDER BY 1;"), 50);
}

void SetupStreetBox(QComboBox* box)
{
    SetupListBox(box, QStringLiteral("SELECT DISTINCT cim_cim FROM ugyfel ORDER BY 1;"), 100);
}

// --- Customer editor ---------------------------------------------------------------

Tfrm_Ugyfel::Tfrm_Ugyfel(qint64 customer, QWidget* parent) : QDialog(parent), m_copy(new MemTable(this))
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Ügyfél"));
    setMinimumWidth(680);
    // The memory table has to know its columns before presetNewCopy() or loadCopy() puts values
    // into them.
    for (const Column& c : kWritten)
        m_copy->addField(QLatin1String(c.name), c.type);
    for (const Column& c : kShown) {
        m_copy->addField(QLatin1String(c.name), c.type);
        // The field just added is the last one, hence size() - 1. Marking it calculated keeps it
        // out of the statements built from m_copy, which is what makes these columns display-only.
        m_copy->field(m_copy->fields().size() - 1).calculated = true;
    }
    // Read before buildControls(), which enables or disables the percent boxes by it. save() and
    // write() use the same stored value, so the right stays as it was when the dialog opened.
    m_discountsEditable = CurrentSession().rights.lehetkedv;

    buildControls();
    m_new = customer < 1;
    if (m_new)
        presetNewCopy();
    else
        loadCopy(customer);
    // With an unknown id m_copy has no row to show; the boxes stay blank and the caller learns of
    // it through loaded().
    if (m_loaded)
        showCopy();

    ApplyFormConventions(this, {PlacementKind::Position});
    // The filter compares against these pointers, so the controls must exist by now. For an
    // editable combo box, keys can arrive at the box or at its inner line edit, so both are
    // watched.
    for (QObject* o : {static_cast<QObject*>(eNev), static_cast<QObject*>(eCsengonev), static_cast<QObject*>(eCegnev),
                       static_cast<QObject*>(eIrsz), static_cast<QObject*>(eHazszam), static_cast<QObject*>(cbVaros),
                       static_cast<QObject*>(cbVaros->lineEdit()), static_cast<QObject*>(cbUtca),
                       static_cast<QObject*>(cbUtca->lineEdit())})
        o->installEventFilter(this);
}

Tfrm_Ugyfel::~Tfrm_Ugyfel() = default;

// Creates the controls, lays them out and connects the buttons, but puts no customer data in;
// showCopy() does that afterwards. It needs m_discountsEditable to be set already.
void Tfrm_Ugyfel::buildControls()
{
    eNev = NewLineEdit(this, "eNev", 50);
    eKartyaszam = NewLineEdit(this, "eKartyaszam", 8);
    // Up to eight digits, which still fits an int, the type of the card number column.
    eKartyaszam->setValidator(new QIntValidator(0, 99999999, eKartyaszam));
    eCegnev = NewLineEdit(this, "eCegnev", 35);
    eAdoszam = NewLineEdit(this, "eAdoszam", 15);
    eTelefon = NewLineEdit(this, "eTelefon", 255);
    eEmil = NewLineEdit(this, "eEmil", 100);
    eIrsz = NewLineEdit(this, "eIrsz", 10);
    bIrsz = NewSmallButton(this, "bIrsz", QStringLiteral("..."));
    bIrsz->setToolTip(QStringLiteral("Irányítószám választás"));
    cbVaros = new QComboBox(this);
    cbVaros->setObjectName(QStringLiteral("cbVaros"));
    SetupTownBox(cbVaros);
    eKerulet = NewLineEdit(this, "eKerulet", 5);
    cbUtca = new QComboBox(this);
    cbUtca->setObjectName(QStringLiteral("cbUtca"));
    SetupStreetBox(cbUtca);
    bUtca = NewSmallButton(this, "bUtca", QStringLiteral("..."));
    bUtca->setToolTip(QStringLiteral("Utcanév választás"));
    eHazszam = NewLineEdit(this, "eHazszam", 25);
    eAjto = NewLineEdit(this, "eAjto", 25);
    eCsengonev = NewLineEdit(this, "eCsengonev", 50);
    bCsengonev = NewSmallButton(this, "bCsengonev", QStringLiteral("<< Név"));
    bCsengonev->setToolTip(QStringLiteral("A név másolása a csengőre"));
    eMegjegyzes = NewLineEdit(this, "eMegjegyzes", 255);
    mBelsoMegjegyzes = new QPlainTextEdit(this);
    mBelsoMegjegyzes->setObjectName(QStringLiteral("mBelsoMegjegyzes"));
    // Tab moves on to the next field instead of putting a tab character into the note.
    mBelsoMegjegyzes->setTabChangesFocus(true);
    mBelsoMegjegyzes->setFixedHeight(mBelsoMegjegyzes->fontMetrics().lineSpacing() * 4 + 10);

    eFizTipNev = NewShownField(this, "eFizTipNev");
    bFizTip = NewSmallButton(this, "bFizTip", QStringLiteral("..."));
    bFizTip->setToolTip(QStringLiteral("Fizetési mód választás"));
    lKedvezmeny = new QLabel(QStringLiteral("Kedv %"), this);
    eKedvezmeny = NewLineEdit(this, "eKedvezmeny", 10);
    lBonusz = new QLabel(QStringLiteral("Bónusz %"), this);
    eBonusz = NewLineEdit(this, "eBonusz", 10);
    lKedvezmeny->setBuddy(eKedvezmeny);
    lBonusz->setBuddy(eBonusz);
    auto check = [this](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    cbTiltott = check("cbTiltott", QStringLiteral("Tiltott"));
    cbMenuzik = check("cbMenuzik", QStringLiteral("Menüzik"));
    cbTejerzekeny = check("cbTejerzekeny", QStringLiteral("Tejérzékeny"));
    cbGlutenerzekeny = check("cbGlutenerzekeny", QStringLiteral("Glutén érzékeny"));
    cbGdpr = check("cbGdpr", QStringLiteral("Adatai kezeléséhez hozzájárult"));
    eMszam = NewShownField(this, "eMszam");
    eMertek = NewShownField(this, "eMertek");
    eUrendel = NewShownField(this, "eUrendel");
    eEgyenleg = NewShownField(this, "eEgyenleg");
    for (QLineEdit* e : {eMszam, eMertek, eEgyenleg})
        e->setAlignment(Qt::AlignRight);


    auto* data = new QFormLayout;
    data->addRow(QStringLiteral("Név"), eNev);
    data->addRow(QStringLiteral("Kártyaszám"), eKartyaszam);
    data->addRow(QStringLiteral("Cégnév"), eCegnev);
    data->addRow(QStringLiteral("Adószám"), eAdoszam);
    data->addRow(QStringLiteral("Telefon"), eTelefon);
    data->addRow(QStringLiteral("E-mail"), eEmil);
    data->addRow(QStringLiteral("Irányítószám"), Row({eIrsz, bIrsz}));
    data->addRow(QStringLiteral("Település"), cbVaros);
    data->addRow(QStringLiteral("Kerület"), eKerulet);
    data->addRow(QStringLiteral("Utca"), Row({cbUtca, bUtca}));
    data->addRow(QStringLiteral("Házszám"), eHazszam);
    data->addRow(QStringLiteral("Emelet, ajtó"), eAjto);
    data->addRow(QStringLiteral("Csengő"), Row({eCsengonev, bCsengonev}));
    data->addRow(QStringLiteral("Megjegyzés a blokkra"), eMegjegyzes);
    data->addRow(QStringLiteral("Belső megjegyzés"), mBelsoMegjegyzes);

    auto* terms = new QFormLayout;
    terms->addRow(QStringLiteral("Fizetési mód"), Row({eFizTipNev, bFizTip}));
    terms->addRow(lKedvezmeny, eKedvezmeny);
    terms->addRow(lBonusz, eBonusz);
    auto* flags = new QVBoxLayout;
    for (QCheckBox* box : {cbTiltott, cbMenuzik, cbTejerzekeny, cbGlutenerzekeny, cbGdpr})
        flags->addWidget(box);
    auto* history = new QFormLayout;
    history->addRow(QStringLiteral("Rendelések száma"), eMszam);
    history->addRow(QStringLiteral("Össz. értéke"), eMertek);
    history->addRow(QStringLiteral("Utolsó rendelés"), eUrendel);
    history->addRow(QStringLiteral("Egyenleg"), eEgyenleg);
    auto* right = new QVBoxLayout;
    right->addLayout(terms);
    right->addLayout(flags);
    right->addSpacing(8);
    right->addLayout(history);
    right->addStretch(1);

    for (QFormLayout* form : {data, terms, history})
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* columns = new QHBoxLayout;
    columns->addLayout(data, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    // Fills in bOk and bMegsem, so it has to come before the tab order and the connection that use
    // them.
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));

    // The focus path through the form. The small picker buttons and the shown-only fields are left
    // out, so a new input box must be added here to get its place in the sequence.
    QWidget* order[] = {eNev, eKartyaszam, eCegnev, eAdoszam, eTelefon, eEmil, eIrsz, cbVaros, eKerulet, cbUtca,
                        eHazszam, eAjto, eCsengonev, eMegjegyzes, mBelsoMegjegyzes, eKedvezmeny, eBonusz, cbTiltott,
                        cbMenuzik, cbTejerzekeny, cbGlutenerzekeny, cbGdpr, bOk, bMegsem};
    // setTabOrder links two neighbours at a time, so the loop starts at the second entry: the 24
    // widgets need 23 links.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Without the right the percents remain visible but locked, and save() skips their parsing.
    for (QWidget* w : std::initializer_list<QWidget*>{lKedvezmeny, eKedvezmeny, lBonusz, eBonusz})
        w->setEnabled(m_discountsEditable);

    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(kWindow, QStringLiteral("bOk"), [this] { save(); }); });
    connect(bCsengonev, &QPushButton::clicked, this,
            [this] { RunAction(kWindow, QStringLiteral("bCsengonev"), [this] { copyNameToBell(); }); });
    connect(bIrsz, &QPushButton::clicked, this,
            [this] { RunAction(kWindow, QStringLiteral("bIrsz"), [this] { pickPostalCode(); }); });
    connect(bUtca, &QPushButton::clicked, this,
            [this] { RunAction(kWindow, QStringLiteral("bUtca"), [this] { pickStreet(); }); });
    connect(bFizTip, &QPushButton::clicked, this,
            [this] { RunAction(kWindow, QStringLiteral("bFizTip"), [this] { pickPaymentType(); }); });
}

void Tfrm_Ugyfel::presetNewCopy()
{
    // The row must exist before setValue() has anything to write to.
    m_copy->appendRow();
    for (const char* flag : {"tiltott", "menuzik", "tejerzekeny", "glutenerzekeny"})
        m_copy->setValue(QLatin1String(flag), QStringLiteral("N"));
    m_copy->setValue(QStringLiteral("gdpr_ok"), QStringLiteral("I"));
    for (const char* zero : {"kedvezmeny", "mszam", "mertek", "bonusz"})
        m_copy->setValue(QLatin1String(zero), 0);
    // Remembered separately from the field so that write() can tell an untouched offer from
    // another number.
    m_offeredCardNumber = NextCardNumber();
    m_copy->setValue(QStringLiteral("ugyfelkod"), m_offeredCardNumber);
    const int paymentType = Beall().alapfiztip;
    m_copy->setValue(QStringLiteral("fiztip"), paymentType);
    // The name is display text only; the id set above is what gets saved and checked by
    // CustomerRefusal().
    m_copy->setValue(QStringLiteral("fiztip_nev"), LookupName(paymentType, QStringLiteral("fiztip"), QString()));

    const CustomerContext& context = CustomerWindowContext();
    // The calling window may have set no search function, so it is tested before the call. An
    // empty text leaves both phone and name unset.
    const NewCustomerPreset preset = PresetFromSearchText(context.searchText ? context.searchText() : QString());
    if (!preset.phone.isEmpty())
        m_copy->setValue(QStringLiteral("telefon"), preset.phone);
    if (!preset.name.isEmpty())
        m_copy->setValue(QStringLiteral("ugyfel_nev"), preset.name);
}

void Tfrm_Ugyfel::loadCopy(qint64 customer)
{
    // The text starts with a condition that no row meets, and SetSqlWhere supplies the real one.
    // The LEFT JOIN keeps a customer whose payment type has no matching row; its name is then
    // NULL.
    QStringList lines{QStringLiteral("SELECT ugyfel.*,fiztip.fiztip_nev"), QStringLiteral("FROM ugyfel"),
                      QStringLiteral(" LEFT JOIN fiztip ON (ugyfel.fiztip = fiztip.fiztip)"), QStringLiteral("WHERE 1=0")};
    SetSqlWhere(lines, QStringLiteral("ugyfel.ugyfel = ") + QString::number(customer));
    QSqlQuery q = RunSql(lines.join(QLatin1Char('\n')));
    // When no row comes back, m_customer stays -1 and m_copy stays empty.
    m_loaded = q.next();
    if (m_loaded) {
        CopyRecordToMemTable(q, *m_copy);
        m_customer = customer;
    }
    // Runs whether or not a row was found, so that the connection is free for the next statement.
    DrainResults(q);
}

void Tfrm_Ugyfel::showCopy()
{
    // Turns NULL into an empty text. A flag that is NULL therefore compares unequal to "I" and
    // shows as unchecked.
    auto text = [this](const char* field) { return NullToStr(m_copy->value(QLatin1String(field))); };
    eNev->setText(text("ugyfel_nev"));
    const QVariant card = m_copy->value(QStringLiteral("ugyfelkod"));
    // Padded for display to at least five digits: 42 shows as "00042", and collect() reads it back
    // as the number 42. A missing card stays an empty box rather than "00000".
    eKartyaszam->setText(card.isNull() ? QString() : ZeroPad(NullToInt(card), 5));
    eCegnev->setText(text("cegnev"));
    eAdoszam->setText(text("adoszam"));
    eTelefon->setText(text("telefon"));
    eEmil->setText(text("emil"));
    eIrsz->setText(text("cim_irsz"));
    cbVaros->setEditText(text("cim_varos"));
    eKerulet->setText(text("cim_kerulet"));
    cbUtca->setEditText(text("cim_cim"));
    eHazszam->setText(text("cim_hazszam"));
    eAjto->setText(text("cim_ajto"));
    eCsengonev->setText(text("csengonev"));
    eMegjegyzes->setText(text("megjegyzes"));
    mBelsoMegjegyzes->setPlainText(text("belsomegjegyzes"));
    eFizTipNev->setText(text("fiztip_nev"));
    eKedvezmeny->setText(PercentText(m_copy->value(QStringLiteral("kedvezmeny"))));
    eBonusz->setText(PercentText(m_copy->value(QStringLiteral("bonusz"))));
    cbTiltott->setChecked(text("tiltott") == QLatin1String("I"));
    cbMenuzik->setChecked(text("menuzik") == QLatin1String("I"));
    cbTejerzekeny->setChecked(text("tejerzekeny") == QLatin1String("I"));
    cbGlutenerzekeny->setChecked(text("glutenerzekeny") == QLatin1String("I"));
    cbGdpr->setChecked(text("gdpr_ok") == QLatin1String("I"));
    eMszam->setText(QString::number(NullToInt(m_copy->value(QStringLiteral("mszam")))));
    const QString money = NumberFormatForTag(0, false);
    eMertek->setText(FormatFloat(money, NullToFloat(m_copy->value(QStringLiteral("mertek")))));
    eEgyenleg->setText(FormatFloat(money, NullToFloat(m_copy->value(QStringLiteral("egyenleg")))));
    const QDate last = m_copy->value(QStringLiteral("urendel")).toDate();
    // A customer without a last order date gets an empty field.
    eUrendel->setText(last.isValid() ? last.toString(QStringLiteral("yyyy.MM.dd")) : QString());
}

QVariant Tfrm_Ugyfel::textValue(const QString& field, const QString& text) const
{
    // A box left empty keeps a missing value missing.
    if (text.isEmpty() && m_copy->value(field).isNull())
        return QVariant();
    // Reached also when the user clears a box that held a value: the column then becomes an empty
    // string, not NULL.
    return text;
}

// Moves the boxes into m_copy without judging them. The payment type is absent because its picker
// has already stored it, and the percents because they can be refused and are parsed in save().
void Tfrm_Ugyfel::collect()
{
    const std::pair<const char*, QString> texts[] = {
        {"ugyfel_nev", eNev->text()},        {"cegnev", eCegnev->text()},
        {"adoszam", eAdoszam->text()},       {"cim_irsz", eIrsz->text()},
        {"cim_varos", cbVaros->currentText()}, {"cim_kerulet", eKerulet->text()},
        {"cim_cim", cbUtca->currentText()},  {"cim_hazszam", eHazszam->text()},
        {"cim_ajto", eAjto->text()},         {"csengonev", eCsengonev->text()},
        {"telefon", eTelefon->text()},       {"emil", eEmil->text()},
        {"megjegyzes", eMegjegyzes->text()}, {"belsomegjegyzes", mBelsoMegjegyzes->toPlainText()},
    };
    for (const auto& [field, text] : texts)
        m_copy->setValue(QLatin1String(field), textValue(QLatin1String(field), text));
    const QString card = eKartyaszam->text().trimmed();
    // An emptied box means no card and is stored as NULL, which the unique index accepts for more
    // than one customer.
    m_copy->setValue(QStringLiteral("ugyfelkod"), card.isEmpty() ? QVariant() : QVariant(TextToInt(card)));
    m_copy->setValue(QStringLiteral("tiltott"), BoxFlag(cbTiltott));
    m_copy->setValue(QStringLiteral("menuzik"), BoxFlag(cbMenuzik));
    m_copy->setValue(QStringLiteral("tejerzekeny"), BoxFlag(cbTejerzekeny));
    m_copy->setValue(QStringLiteral("glutenerzekeny"), BoxFlag(cbGlutenerzekeny));
    m_copy->setValue(QStringLiteral("gdpr_ok"), BoxFlag(cbGdpr));
}

// The order matters: the leave rules change the boxes, so they run before collect(), and the
// checks read what collect() stored. Nothing reaches the database until every check has passed.
bool Tfrm_Ugyfel::save()
{
    // The leave rules, as if the focus had left its box for OK (Ctrl+Enter
    // saves without leaving it).
    if (eIrsz->hasFocus())
        postalCodeLeft();
    // Unlike this rule, which runs only if its box still has the focus, the next three run every
    // time, since repeating them changes nothing. Repeating this one would refill a town the user
    // has emptied since.
    houseNumberLeft();
    townLeft();
    streetLeft();
    collect();

    const QString refusal = CustomerRefusal(eNev->text(), m_copy->value(QStringLiteral("fiztip")));
    if (!refusal.isEmpty()) {
        ShowErrorTr(refusal, this);
        // Tells the two kinds of refusal apart again: an empty name sends the user to the name
        // box, anything else to the payment type button.
        if (eNev->text().trimmed().isEmpty())
            eNev->setFocus();
        else
            bFizTip->setFocus();
        return false;
    }
    // Without the right the boxes are locked, and a stored value must not block the save, so they
    // are not even parsed.
    if (m_discountsEditable) {
        const std::pair<QLineEdit*, const char*> percents[] = {{eKedvezmeny, "kedvezmeny"}, {eBonusz, "bonusz"}};
        // The discount may already be in m_copy when the bonus is refused. That does no harm, as
        // the next save overwrites it.
        for (const auto& [edit, field] : percents) {
            const std::optional<double> value = ParsePercent(edit->text());
            if (!value) {
                ShowErrorTr(QStringLiteral("Érvénytelen érték megadás"), this);
                edit->setFocus();
                edit->selectAll();
                return false;
            }
            m_copy->setValue(QLatin1String(field), *value);
        }
        // Shows the number as it was understood, so "12,50" becomes "12.5" and an empty box "0";
        // it is still there if the write fails.
        eKedvezmeny->setText(PercentText(m_copy->value(QStringLiteral("kedvezmeny"))));
    }

    qint64 id = -1;
    try {
        id = write();
    } catch (const DbError& e) {
        // What was typed stays in the dialog for a correction.
        ShowSaveError(e, this);
        return false;
    }
    // Set before accept(), so a caller that wakes up on the closing dialog already finds the new
    // id in customer().
    m_customer = id;
    m_new = false;
    accept();
    return true;
}

qint64 Tfrm_Ugyfel::write()
{
    const int discount = m_copy->fieldIndex(QStringLiteral("kedvezmeny"));
    const int bonus = m_copy->fieldIndex(QStringLiteral("bonusz"));
    // Covers the insert and the follow-up update together. Each path commits as its last step, so
    // an exception on the way leaves before anything is committed.
    Transaction transaction;
    if (m_new) {
        // A card number of 0 is no card.
        const QVariant typed = m_copy->value(QStringLiteral("ugyfelkod"));
        // Turned into NULL because 0 would be an ordinary value to the unique index and a second
        // customer with 0 would collide.
        if (!typed.isNull() && typed.toInt() <= 0)
            m_copy->setValue(QStringLiteral("ugyfelkod"), QVariant());
        QVariant key;
        // Ends by break after a successful insert or by a throw. Attempts count from 0 and the
        // last retry is allowed at 19, so at most 21 inserts are tried.
        for (int attempt = 0;; ++attempt) {
            // Another workstation may have given the offered card number away
            // while this dialog was open, or take it at this very moment (the
            // unique index says so): an untouched offer moves on to the next
            // free number. A number the user typed is never changed.
            const QVariant card = m_copy->value(QStringLiteral("ugyfelkod"));
            // Compared by value, so the offered number typed in by hand counts as the offer too.
            // An empty card is no offer.
            const bool offer = !card.isNull() && card.toInt() == m_offeredCardNumber;
            try {
                QSqlQuery q = RunSql(BuildInsertSql(*m_copy, QStringLiteral("ugyfel")));
                // The id this connection's insert got, whatever other workstations add meanwhile.
                key = q.lastInsertId();
                DrainResults(q);
                break;
            } catch (const DbError& e) {
                // 1062 is MySQL's duplicate key error. It can come from other unique keys as well,
                // so the message must also name the card number index; everything else goes up to
                // save().
                if (e.code() != 1062 || !e.message().contains(QLatin1String("ugyfel_ugyfelkod")))
                    throw;
                if (!offer || attempt >= 20)
                    throw DbError(QStringLiteral("Ez a kártyaszám már egy másik ügyfélé."), 1062);
                // Both the remembered offer and the field move together, or the next pass would
                // take the new number for a typed one. If 120 was taken and the highest is now
                // 122, the next try uses 123.
                m_offeredCardNumber = NextCardNumber();
                m_copy->setValue(QStringLiteral("ugyfelkod"), m_offeredCardNumber);
            }
        }
        // Fallback for a driver that reports no id. MySQL keeps this value per connection, so
        // inserts by others do not disturb it.
        if (!key.isValid())
            key = QueryValue(QStringLiteral("SELECT LAST_INSERT_ID();"));
        const qint64 id = key.toLongLong();
        // Puts the new customer last in the `menusorrend` order: with a highest value of 57 it
        // gets 58. The maximum is read through a joined subquery because MySQL does not let an
        // UPDATE select from its own target table in a plain subquery.
        ExecSql(QStringLiteral("UPDATE ugyfel u JOIN (SELECT COALESCE(MAX(menusorrend), 0) + 1 AS kovetkezo FROM ugyfel) m"
                               " SET u.menusorrend = m.kovetkezo WHERE u.ugyfel = ")
                + QString::number(id) + QLatin1Char(';'));
        m_copy->setValue(QStringLiteral("ugyfel"), id);
        transaction.commit();
        return id;
    }
    // Without the right the percents are not the user's to write: the stored
    // ones stay, whatever another workstation set meanwhile.
    m_copy->field(discount).calculated = !m_discountsEditable;
    // Reached only for an existing customer. A new one returns above with both fields still
    // writable, so its preset zeros are inserted even without the right.
    m_copy->field(bonus).calculated = !m_discountsEditable;
    // The table and its key column share the name `ugyfel`; the key value came into m_copy with
    // loadCopy().
    ExecSql(BuildUpdateSql(*m_copy, QStringLiteral("ugyfel"), QStringLiteral("ugyfel")));
    // A missing discount becomes 0 here because the update above left the column out. With the
    // right this is not needed, since ParsePercent already turns an empty box into 0.
    if (!m_discountsEditable)
        ExecSql(QStringLiteral("UPDATE ugyfel SET kedvezmeny = 0 WHERE ugyfel = ") + QString::number(m_customer)
                + QStringLiteral(" AND kedvezmeny IS NULL;"));
    transaction.commit();
    return m_customer;
}

void Tfrm_Ugyfel::postalCodeLeft()
{
    const std::optional<TownFromCode> result = TownForPostalCode(eIrsz->text(), cbVaros->currentText(), DefaultTown());
    if (!result)
        return;
    cbVaros->setEditText(result->town);
    // Without a district from the code, whatever stands in the district box is kept.
    if (result->district)
        eKerulet->setText(*result->district);
}

void Tfrm_Ugyfel::houseNumberLeft()
{
    const QString text = HouseNumberWithDot(eHazszam->text());
    // Set only on a real change, because setText() moves the cursor to the end and clears the undo
    // history even for an equal text.
    if (text != eHazszam->text())
        eHazszam->setText(text);
}

void Tfrm_Ugyfel::townLeft()
{
    const QString text = SnapToEntry(cbVaros->currentText(), Entries(cbVaros));
    if (text != cbVaros->currentText())
        cbVaros->setEditText(text);
}

void Tfrm_Ugyfel::streetLeft()
{
    const QString text = SnapToEntry(cbUtca->currentText(), Entries(cbUtca));
    if (text != cbUtca->currentText())
        cbUtca->setEditText(text);
}

// Replaces any bell name already there, and the name goes over exactly as typed.
void Tfrm_Ugyfel::copyNameToBell()
{
    eCsengonev->setText(eNev->text());
}

// The picker gets the current code and town and returns its choice in the same variables. Unlike
// postalCodeLeft(), this replaces a town that is already filled, and it leaves the district alone.
void Tfrm_Ugyfel::pickPostalCode()
{
    QString code = eIrsz->text();
    QString town = cbVaros->currentText();
    // A closed picker leaves the typed code alone.
    if (!PickPostalCodeAndCity(code, town))
        return;
    eIrsz->setText(code);
    cbVaros->setEditText(town);
}

void Tfrm_Ugyfel::pickStreet()
{
    // The typed postal code is handed to the picker along with the request; a negative result
    // means that no street was chosen.
    const int street = PickStreet(-1, eIrsz->text().trimmed());
    if (street < 0)
        return;
    const QVariant name =
        QueryValue(QStringLiteral("SELECT utca_nev FROM utca WHERE utca=") + QString::number(street) + QLatin1Char(';'));
    // If the id no longer names a row, the typed street stays.
    if (name.isValid())
        cbUtca->setEditText(NullToStr(name));
}

void Tfrm_Ugyfel::pickPaymentType()
{
    QString name;
    const QVariant current = m_copy->value(QStringLiteral("fiztip"));
    const qint64 chosen = PickPaymentType(current.isNull() ? -1 : current.toLongLong(), true, &name);
    if (chosen < 0)
        return;
    // Stored at once, because the box showing the name is read-only and collect() does not read
    // it. The change still reaches the database only through save().
    m_copy->setValue(QStringLiteral("fiztip"), chosen);
    m_copy->setValue(QStringLiteral("fiztip_nev"), name);
    eFizTipNev->setText(name);
}

bool Tfrm_Ugyfel::eventFilter(QObject* watched, QEvent* event)
{
    // Focus loss is handled but not swallowed: control falls through to the base class, and the
    // widget still gets its own event.
    if (event->type() == QEvent::FocusOut) {
        if (watched == eIrsz)
            RunAction(kWindow, QStringLiteral("eIrsz.Exit"), [this] { postalCodeLeft(); });
        else if (watched == eHazszam)
            houseNumberLeft();
        else if (watched == cbVaros)
            townLeft();
        else if (watched == cbUtca)
            streetLeft();
    } else if (event->type() == QEvent::KeyPress) {
        // Stays null for watched boxes without capital rules, such as the postal code and the
        // house number, whose keys then pass untouched.
        QLineEdit* edit = nullptr;
        bool wordStarts = true;
        if (watched == eNev || watched == eCsengonev || watched == eCegnev)
            edit = static_cast<QLineEdit*>(watched);
        else if (watched == cbVaros || watched == cbVaros->lineEdit())
            edit = cbVaros->lineEdit();
        else if (watched == cbUtca || watched == cbUtca->lineEdit()) {
            edit = cbUtca->lineEdit();
            // In a street only the first letter of the text is raised, so "kossuth lajos utca"
            // becomes "Kossuth lajos utca", while names and towns get a capital at each word.
            wordStarts = false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (edit && IsPlainKey(key)) {
            // What the text will be around the key: a selection is replaced by it.
            QString text = edit->text();
            int position = edit->cursorPosition();
            if (edit->hasSelectedText()) {
                // With all of "Kiss Anna" selected, typing "b" is judged against an empty text at
                // position 0 and gives "B". Using the old text would place the key in the middle
                // or at the end of a name.
                position = edit->selectionStart();
                text.remove(position, edit->selectedText().size());
            }
            const QString typed = CapitalKey(text, position, key->text(), wordStarts);
            if (typed != key->text()) {
                // insert() replaces the selection and respects the length limit, like normal
                // typing. Returning true then swallows the original key, or the letter would
                // appear twice.
                edit->insert(typed);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
