/*
 * Builds the tabbed system settings dialog and stores what was entered in it. The values come from
 * two places: the single row of the beallit table, read once on opening, and the workstation
 * settings, of which the dialog edits a private copy. While the pages are built, each field leaves
 * behind a small closure that can later hand over its value; nothing is written before OK. Saving
 * first collects the database closures into one UPDATE inside a transaction, then lets the
 * workstation closures fill the copy, and finally puts the copy in place of the live settings.
 * That order matters, because an error thrown by the transaction then leaves the workstation
 * settings as they were.
 */
#include "apps/ravio_futar/settings_window.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "catalogue/item_picker.h"
#include "core/workstation_settings.h"
#include "ui/code_table.h"
#include "ui/form_conventions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The kinds of control addDbField can build. Text has no case of its own there and is served by
// the default branch. The kind numbers of addIniText are a separate set: 2 is Int here but a font
// list there.
enum Kind { Flag, Text, Int, Float, Memo, Font, Secret };

// The numbers whose default is not 0: a column without a value shows the
// default, so the window never offers (nor stores) a 0 nobody typed.
int NumberDefault(const QString& column)
{
    // A missing idokoz is shown as 5 yet stays missing in the table until somebody changes the
    // number, because addDbField compares against the value shown. A new Int column whose default
    // is not 0 needs an entry here.
    static const QHash<QString, int> defaults{
        {QStringLiteral("idokoz"), 5}, {QStringLiteral("defafakod"), 8}, {QStringLiteral("defafakod2"), 1}};
    return defaults.value(column, 0);
}

// The smallest value a number of the row may take.
int NumberMinimum(const QString& column)
{
    // every refresh interval below a minute would reload the board all the time
    return column == QLatin1String("idokoz") ? 1 : -1;
}

// The pickers ask this before they look anything up, since a query on a table this database lacks
// would fail. Limiting the search to DATABASE() keeps a table of the same name in another schema
// on the server from counting.
bool TableExists(const QString& table)
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                   "AND table_name = ") + SqlQuote(table) + QStringLiteral(";"), 0) > 0;
}
} // namespace

// Reads the row first and builds the pages afterwards, because the fields take their starting
// values from m_row while they are being created.
Tfrm_Beallit::Tfrm_Beallit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Beallit"));
    setWindowTitle(QStringLiteral("Rendszerbeállítások"));
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM beallit LIMIT 1;"));
        // With an empty table the record still comes from the table's definition, so the columns
        // are known but hold no values. The fields then show their defaults, and save() still
        // finds the columns and can fill the row it inserts.
        m_row = q.next() ? q.record() : MainDb().record(QStringLiteral("beallit"));
        // The record has been copied into m_row by now, so the query can be finished. The block
        // also ends its life before buildPages() runs the queries of the pickers on the database.
        DrainResults(q);
    }
    m_tabs = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    buildPages();
    resize(720, 560);
    ApplyFormConventions(this, {PlacementKind::Position});
}

// A column the table lacks gives an invalid QVariant instead of an error. Its field is then shown
// with an empty or default value, and save() leaves that column out of the UPDATE.
QVariant Tfrm_Beallit::rowValue(const QString& column) const
{
    const int i = m_row.indexOf(column);
    return i >= 0 ? m_row.value(i) : QVariant();
}

// Makes an empty tab with a form on top and its own OK and cancel buttons below. The buttons of
// every tab do the same thing: OK saves the fields of all tabs, not just those of the visible one.
QWidget* Tfrm_Beallit::page(const QString& title)
{
    auto* page = new QWidget(m_tabs);
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The form has to stay the first item of the outer layout, because FormOf() finds it by that
    // position.
    outer->addLayout(form);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), page);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), page);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("OK"), [this] { save(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_tabs->addTab(page, title);
    return page;
}

static QFormLayout* FormOf(QWidget* page)
{
    // The casts are unchecked, so this may be called only with a widget made by page(). Putting
    // anything before the form in that layout would make the cast point at the wrong kind of
    // object.
    return static_cast<QFormLayout*>(static_cast<QVBoxLayout*>(page->layout())->itemAt(0)->layout());
}

// Builds one control for a column of the beallit row and registers a closure that save() calls to
// get the value to store. The closures capture the control's pointer and the original value by
// copy, because they run long after this method has returned.
void Tfrm_Beallit::addDbField(QWidget* page, const QString& caption, const QString& column, int kind)
{
    const QVariant v = rowValue(column);
    QWidget* w = nullptr;
    std::function<QVariant()> read;
    switch (kind) {
    case Flag: {
        auto* c = new QCheckBox(caption, page);
        // vanbelep is on unless it is 'N'; every other flag only when it is 'I'
        c->setChecked(column == QLatin1String("vanbelep") ? NullToStr(v) != QLatin1String("N")
                                                          : NullToStr(v) == QLatin1String("I"));
        read = [c] { return QVariant(c->isChecked() ? QStringLiteral("I") : QStringLiteral("N")); };
        FormOf(page)->addRow(c);
        w = c;
        break;
    }
    case Int: {
        auto* s = new QSpinBox(page);
        // The range must be set before the value. A new QSpinBox ends at 99, so a picture width of
        // 800 set first would be cut to 99.
        s->setRange(NumberMinimum(column), 1000000);
        // This is the number before the box fits it into its range. An idokoz of 0 in the row
        // appears as 1, which differs from the remembered 0, so OK stores 1.
        const int shown = NullToInt(v, NumberDefault(column));
        s->setValue(shown);
        // an untouched field keeps what the row held, even a missing value
        read = [s, v, shown] { return s->value() == shown ? v : QVariant(s->value()); };
        w = s;
        break;
    }
    case Float: {
        auto* s = new QDoubleSpinBox(page);
        s->setRange(0, 100000000);
        s->setDecimals(2);
        s->setValue(NullToFloat(v, 0));
        // Read back from the box after rounding to two decimals, so that an untouched field
        // compares equal. A stored 12.346 appears as 12.35; as long as it still reads 12.35, the
        // original 12.346 is kept and the rounded number is not written.
        const double shown = s->value();
        read = [s, v, shown] { return s->value() == shown ? v : QVariant(s->value()); };
        w = s;
        break;
    }
    case Memo: {
        auto* m = new QPlainTextEdit(NullToStr(v), page);
        read = [m] { return QVariant(m->toPlainText()); };
        w = m;
        break;
    }
    case Font: {
        auto* c = new QComboBox(page);
        // Being editable lets the box show a font that is not installed on this machine. In a
        // fixed list setCurrentText would find no match, and OK would replace the stored name with
        // another entry.
        c->setEditable(true);
        c->addItems(QFontDatabase::families());
        c->setCurrentText(NullToStr(v));
        read = [c] { return QVariant(c->currentText()); };
        w = c;
        break;
    }
    case Secret: {
        auto* box = new QWidget(page);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(NullToStr(v), box);
        e->setEchoMode(QLineEdit::Password);
        auto* eye = new QToolButton(box);
        eye->setText(QStringLiteral("Mutat"));
        eye->setCheckable(true);
        // The button changes only how the text is displayed; the value read on OK is the same in
        // both modes.
        connect(eye, &QToolButton::toggled, e,
                [e](bool on) { e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
        row->addWidget(e);
        row->addWidget(eye);
        read = [e] { return QVariant(e->text()); };
        // This case finishes the registration itself and returns. The form row has to hold the box
        // with the button, while m_controls must point at the line edit inside it, so the common
        // ending with its single widget does not fit.
        FormOf(page)->addRow(caption, box);
        m_controls.insert(column, e);
        m_db.append({column, read});
        return;
    }
    default: {
        auto* e = new QLineEdit(NullToStr(v), page);
        read = [e] { return QVariant(e->text()); };
        w = e;
    }
    }
    // A check box carries its caption itself and was added to the form in its own case; adding it
    // here too would give it a second label.
    if (kind != Flag)
        FormOf(page)->addRow(caption, w);
    // The column name serves as object name and as key in m_controls. Workstation fields use keys
    // of the form section/name, such as Format/FormatDb, so the two groups do not collide in the
    // same map.
    w->setObjectName(column);
    m_controls.insert(column, w);
    m_db.append({column, read});
}

// Builds a field holding the key of a row in another table, with the name belonging to it beside
// it. The key is read-only text and changes only through the buttons. textKey marks keys that are
// text, such as item codes; the others are whole numbers.
void Tfrm_Beallit::addPicker(QWidget* page, const QString& caption, const QString& column, const QString& table,
                             bool textKey, bool clearable, bool softDelete)
{
    auto* box = new QWidget(page);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* value = new QLineEdit(NullToStr(rowValue(column)), box);
    value->setObjectName(column);
    value->setReadOnly(true);
    value->setMaximumWidth(90);
    auto* name = new QLabel(box);
    auto* pick = new QPushButton(QStringLiteral("..."), box);
    row->addWidget(value);
    row->addWidget(name, 1);
    row->addWidget(pick);
    // Asked once while the page is built and then captured, so showName does not query the schema
    // again after each choice.
    const bool exists = TableExists(table);
    // Captured by value because the click handler below keeps its own copy after this method has
    // ended. The widgets it points to belong to the same box as the button, so they exist as long
    // as it can be clicked.
    auto showName = [value, name, table, textKey, exists] {
        if (!exists || value->text().isEmpty()) {
            name->clear();
            return;
        }
        name->setText(textKey ? LookupNameByText(value->text(), table, QString())
                              : LookupName(value->text().toLongLong(), table, QString()));
    };
    showName();
    // Items have a picker of their own, which returns a text code. The general code table picker
    // works with numeric keys, so a text key into another table leaves the button disabled.
    const bool items = table == QLatin1String("cikkszam");
    if (!exists || (textKey && !items)) {
        pick->setEnabled(false);
        pick->setToolTip(QStringLiteral("A választó ebben a változatban még nem érhető el."));
    }
    connect(pick, &QPushButton::clicked, this, [this, value, table, caption, showName, items, softDelete] {
        // The returns inside leave only this inner function. Each of them comes before the field
        // is touched, so giving up the choice keeps both the old key and its name.
        RunAction(objectName(), QStringLiteral("Valaszt"), [&] {
            if (items) {
                QString code = value->text();
                PickedItem item;
                if (!PickOrderItem(code, &item))
                    return;
                value->setText(item.code);
                showName();
                return;
            }
            QString chosenName;
            const qint64 key = PickFromCodeTable(value->text().toLongLong(), true, table, softDelete, true, QString(),
                                                 QVariant(), caption, &chosenName);
            // A negative key means that nothing was chosen. Zero is accepted as a key and written
            // into the field.
            if (key < 0)
                return;
            value->setText(QString::number(key));
            showName();
        });
    });
    if (clearable) {
        auto* clear = new QPushButton(QStringLiteral("Töröl"), box);
        row->addWidget(clear);
        connect(clear, &QPushButton::clicked, this, [value, name] {
            // Clearing writes -1 and does not empty the field, because an empty numeric field
            // means "keep what the row held" when it is read. With -1 the removal really reaches
            // the database. The name is cleared directly, without a lookup for -1.
            value->setText(QStringLiteral("-1"));
            name->clear();
        });
    }
    FormOf(page)->addRow(caption, box);
    m_controls.insert(column, value);
    // nothing chosen keeps what the row held (a missing number stays missing, never 0)
    const QVariant stored = rowValue(column);
    // A text key is stored as it stands, even when empty. For a numeric key the field may show 12,
    // stored as the number 12; empty text returns the original value, so a NULL remains NULL.
    m_db.append({column, [value, textKey, stored] {
                     if (textKey)
                         return QVariant(value->text());
                     return value->text().isEmpty() ? stored : QVariant(value->text().toInt());
                 }});
}

// Ties a check box to one bool of the workstation settings. The target must point into the
// dialog's copy and not into the live settings, and must stay valid until save() has run the
// closures.
void Tfrm_Beallit::addIniFlag(QWidget* page, const QString& caption, const QString& key, bool* target)
{
    auto* c = new QCheckBox(caption, page);
    c->setObjectName(key);
    c->setChecked(*target);
    FormOf(page)->addRow(c);
    m_controls.insert(key, c);
    m_ini.append({[c, target] { *target = c->isChecked(); }});
}

// Text settings of the workstation, with the control chosen by kind: 1 is a printer list, 2 a font
// list, 3 a file with a browse button, anything else a plain line. In each case the text goes to
// the target only when save() applies the closure.
void Tfrm_Beallit::addIniText(QWidget* page, const QString& caption, const QString& key, QString* target, int kind)
{
    QWidget* w = nullptr;
    if (kind == 1) {   // a printer of the system
        auto* c = new QComboBox(page);
        // The empty first entry stands for no printer. This box is not editable, so it also
        // remains selected when the stored name is not among the printers the system reports.
        c->addItem(QString());
        c->addItems(QPrinterInfo::availablePrinterNames());
        c->setCurrentText(*target);
        m_ini.append({[c, target] { *target = c->currentText(); }});
        w = c;
    } else if (kind == 2) {   // a font of the system
        auto* c = new QComboBox(page);
        c->setEditable(true);
        // The empty entry lets the user go back to having no font set; the box is editable, so a
        // name missing from the list is still shown and kept.
        c->addItem(QString());
        c->addItems(QFontDatabase::families());
        c->setCurrentText(*target);
        m_ini.append({[c, target] { *target = c->currentText(); }});
        w = c;
    } else if (kind == 3) {   // a file, typed or chosen
        auto* box = new QWidget(page);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(*target, box);
        auto* choose = new QPushButton(QStringLiteral("..."), box);
        row->addWidget(e, 1);
        row->addWidget(choose);
        // Looked up while the field is built, so m_fileFilters must be filled before the first
        // file field is added. A key without an entry gives an empty filter.
        const QString filter = m_fileFilters.value(key);
        connect(choose, &QPushButton::clicked, this, [this, e, caption, filter] {
            const QString file = ChooseFile(caption, e->text(), filter, false, this);
            // An empty name means no file was chosen, and the typed text stays as it was.
            if (!file.isEmpty())
                e->setText(file);
        });
        m_ini.append({[e, target] { *target = e->text(); }});
        e->setObjectName(key);
        FormOf(page)->addRow(caption, box);
        m_controls.insert(key, e);
        return;
    } else {
        auto* e = new QLineEdit(*target, page);
        m_ini.append({[e, target] { *target = e->text(); }});
        w = e;
    }
    w->setObjectName(key);
    FormOf(page)->addRow(caption, w);
    m_controls.insert(key, w);
}

void Tfrm_Beallit::addIniNumber(QWidget* page, const QString& caption, const QString& key, int* target, int min, int max)
{
    auto* s = new QSpinBox(page);
    s->setObjectName(key);
    // Range first, then value, as the box fits the value into the range in force at that moment.
    // With limits 1 to 5 a setting of 7 is shown as 5, and OK stores that 5 even if the field was
    // not touched.
    s->setRange(min, max);
    s->setValue(*target);
    FormOf(page)->addRow(caption, s);
    m_controls.insert(key, s);
    m_ini.append({[s, target] { *target = s->value(); }});
}

void Tfrm_Beallit::addDeletionPassword(QWidget* page)
{
    // The stored value is a hash: the field starts empty and stays as it is
    // unless a new password is typed or the old one is removed.
    auto* box = new QWidget(page);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_deletionPassword = new QLineEdit(box);
    m_deletionPassword->setObjectName(QStringLiteral("toroljelszo"));
    m_deletionPassword->setEchoMode(QLineEdit::Password);
    // The stored hash itself never gets into the field. The grey text only tells whether a
    // password exists, and an empty field means no change.
    m_deletionPassword->setPlaceholderText(NullToStr(rowValue(QStringLiteral("toroljelszo"))).isEmpty()
                                               ? QStringLiteral("nincs megadva")
                                               : QStringLiteral("változatlan"));
    auto* remove = new QPushButton(QStringLiteral("Nincs jelszó"), box);
    connect(remove, &QPushButton::clicked, this, [this] {
        // The flag is needed because an empty field alone cannot tell removal from no change. The
        // clear() that follows does not reset it, since textEdited is sent for typing by the user
        // and not for changes made by code.
        m_clearDeletionPassword = true;
        m_deletionPassword->clear();
        m_deletionPassword->setPlaceholderText(QStringLiteral("nincs megadva"));
    });
    // Typing after pressing the removal button withdraws the removal, and save() goes by the text
    // again.
    connect(m_deletionPassword, &QLineEdit::textEdited, this, [this] { m_clearDeletionPassword = false; });
    row->addWidget(m_deletionPassword, 1);
    row->addWidget(remove);
    FormOf(page)->addRow(QStringLiteral("Jelszó a törléshez"), box);
    // Registered for lookup but deliberately not added to m_db: as an ordinary field it would
    // write its empty text over the stored hash. save() deals with this column separately.
    m_controls.insert(QStringLiteral("toroljelszo"), m_deletionPassword);
}

void Tfrm_Beallit::buildPages()
{
    // The keys must match those given to addIniText for the file fields below, and the map must be
    // filled before them.
    m_fileFilters = {{QStringLiteral("Nyomtatas/HangFile"), QStringLiteral("Hang file (*.wav *.ogg *.mp3);;Minden állomány (*)")},
                     {QStringLiteral("Nyomtatas/BixFile"), QStringLiteral("Címke file (*.txt *.prn);;Minden állomány (*)")},
                     {QStringLiteral("Tallor/Tallor"), QStringLiteral("Tallor (Tallor Tallor.exe);;Minden állomány (*)")}};
    WorkstationSettings& ws = Workstation();
    // Copies: the workstation's settings change only on OK.
    auto* copy = new WorkstationSettings(ws);
    // The closures in m_ini and m_takeOver hold pointers into the copy, so it has to live as long
    // as the dialog. It is freed with the dialog whether that ends by OK or by cancel.
    connect(this, &QObject::destroyed, [copy] { delete copy; });
    // Replaces the live settings as a whole. ntakForgalom and ntakZaras have no field in this
    // window, and the copy holds them as they were on opening, so their current values are put
    // back after the assignment. Another setting that can change while the dialog is open and is
    // not edited here would need the same treatment.
    m_takeOver = [copy] {
        WorkstationSettings& live = Workstation();
        const QString forgalom = live.ntakForgalom, zaras = live.ntakZaras;
        live = *copy;
        live.ntakForgalom = forgalom;
        live.ntakZaras = zaras;
    };

    QWidget* alap = page(QStringLiteral("Rendszer - Alap"));
    addDbField(alap, QStringLiteral("Sztornózás lehesége futárnak kiadás után"), QStringLiteral("lehetstorno"), Flag);
    addDbField(alap, QStringLiteral("Megerősítő kérdés új sor hozzáadásakor"), QStringLiteral("vanmegerosito"), Flag);
    addDbField(alap, QStringLiteral("Cikk választásnál érintőképernyő"), QStringLiteral("erintos"), Flag);
    addDbField(alap, QStringLiteral("Kedvezmények nem összevonhatóak"), QStringLiteral("kedvnemosszevon"), Flag);
    addDbField(alap, QStringLiteral("Futár képernyőn \"Nála van\" megjelenítése"), QStringLiteral("vanfutarnalavan"), Flag);
    addDbField(alap, QStringLiteral("Beszerzésnél besz.ár megadás engedélyezett"), QStringLiteral("bevarmegad"), Flag);
    addPicker(alap, QStringLiteral("Bérköltség kassza típusa"), QStringLiteral("berkoltseg"), QStringLiteral("kasszatip"), false, false,
              false);
    addPicker(alap, QStringLiteral("Bevétel forgalomból kassza típus"), QStringLiteral("bevforg"), QStringLiteral("kasszatip"), false, false,
              false);
    addDbField(alap, QStringLiteral("Mennyiség formátum (készletben)"), QStringLiteral("formatdbklt"), Text);
    addPicker(alap, QStringLiteral("Alapértelmezett fizetési mód"), QStringLiteral("alapfiztip"), QStringLiteral("fiztip"), false, false);
    // The item code is a text key, so this picker opens the item list and stores the code even
    // when it is empty.
    addPicker(alap, QStringLiteral("Kedvezmény cikk"), QStringLiteral("kedvcikk"), QStringLiteral("cikkszam"), true, false);
    addIniText(alap, QStringLiteral("Alapértelmezett város"), QStringLiteral("Alapertek/AlapVaros"), &copy->alapVaros);
    addIniNumber(alap, QStringLiteral("Alapértelmezett példányszám"), QStringLiteral("Alapertek/NyomtatPld"), &copy->nyomtatPld, 1, 5);
    addIniText(alap, QStringLiteral("Blokkon megjelenő szöveg"), QStringLiteral("Alapertek/Udvozlet"), &copy->udvozlet);
    addIniFlag(alap, QStringLiteral("Futárnak kiadás után nyomtat még egy példányt"), QStringLiteral("Alapertek/FutarUtanNyom"), &copy->futarUtanNyom);
    addIniFlag(alap, QStringLiteral("Megnyitáskor teljes képernyő"), QStringLiteral("Kepernyo/TeljesKep"), &copy->teljesKep);
    addIniFlag(alap, QStringLiteral("Tétel választás megnevezés szerint"), QStringLiteral("Alapertek/ValasztLista"), &copy->valasztLista);
    addIniFlag(alap, QStringLiteral("Csak adatrögzítés helye"), QStringLiteral("Alapertek/CsakRogzit"), &copy->csakRogzit);
    addIniFlag(alap, QStringLiteral("Nyomtatás, ha van új rendelés"), QStringLiteral("Alapertek/NyomtatHaUj"), &copy->nyomtatHaUj);
    addIniFlag(alap, QStringLiteral("Automatikus újraolvasás"), QStringLiteral("Halozat/AutoFrissit"), &copy->autoFrissit);
    addIniText(alap, QStringLiteral("Hang file"), QStringLiteral("Nyomtatas/HangFile"), &copy->hangFile, 3);
    addIniText(alap, QStringLiteral("Pénz formátum"), QStringLiteral("Format/FormatFt"), &copy->formatFt);
    addIniText(alap, QStringLiteral("Mennyiség formátum"), QStringLiteral("Format/FormatDb"), &copy->formatDb);

    QWidget* kapcsolat = page(QStringLiteral("Adatbázis kapcsolat"));
    addDbField(kapcsolat, QStringLiteral("Belépésnél jelszót kér"), QStringLiteral("vanbelep"), Flag);
    addDeletionPassword(kapcsolat);
    addDbField(kapcsolat, QStringLiteral("Időköz (perc)"), QStringLiteral("idokoz"), Int);
    addDbField(kapcsolat, QStringLiteral("Csak egy konyha"), QStringLiteral("csakegykonyha"), Flag);
    addDbField(kapcsolat, QStringLiteral("Függő rendeléseknél fordított sorrend"), QStringLiteral("fuggoforditottsorrend"), Flag);
    addDbField(kapcsolat, QStringLiteral("Naplózás"), QStringLiteral("vannaplozas"), Flag);
    addDbField(kapcsolat, QStringLiteral("Ravio összevont adatbázis"), QStringLiteral("ravioosszevont"), Flag);
    addDbField(kapcsolat, QStringLiteral("Adatbázis neve"), QStringLiteral("ravioosszevont_nev"), Text);

    QWidget* nyomtatas = page(QStringLiteral("Nyomtatás"));
    addDbField(nyomtatas, QStringLiteral("Lista nyomtatáskor megnevezést új sorba nyomtatja"), QStringLiteral("nevujsor"), Flag);
    addDbField(nyomtatas, QStringLiteral("Kiszállítási jegyen az áfa bontás is látható"), QStringLiteral("vanafakulcs"), Flag);
    addDbField(nyomtatas, QStringLiteral("Extra sorszámformátum"), QStringLiteral("extrasorszam"), Flag);
    addDbField(nyomtatas, QStringLiteral("Konyhablokkon kategóriánkénti sorrend"), QStringLiteral("kblokkkatsorba"), Flag);
    addDbField(nyomtatas, QStringLiteral("Konyhablokkon cím megjelenítése"), QStringLiteral("konyhablokkoncim"), Flag);
    addDbField(nyomtatas, QStringLiteral("Konyhablokkon cikkszám megjelenítése"), QStringLiteral("konyhablokkoncikkszam"), Flag);
    addDbField(nyomtatas, QStringLiteral("Van egyenleg feltüntetve"), QStringLiteral("vanegyenleg"), Flag);
    addDbField(nyomtatas, QStringLiteral("Blokkon komponensek felsorolása"), QStringLiteral("kellblokkrakomponens"), Flag);
    addDbField(nyomtatas, QStringLiteral("Dobozszámok kijelzése"), QStringLiteral("vandobozszam"), Flag);
    addDbField(nyomtatas, QStringLiteral("Első példány a konyhára"), QStringLiteral("elsokonyhara"), Flag);
    addDbField(nyomtatas, QStringLiteral("Első példány csak a konyhára"), QStringLiteral("elsocsakkonyhara"), Flag);
    addDbField(nyomtatas, QStringLiteral("Előbb nyomtatási kép (kivéve száll.lista)"), QStringLiteral("elobbnyomkep"), Flag);
    addDbField(nyomtatas, QStringLiteral("Nagyobb betűméret (9pt)"), QStringLiteral("nagyobbbetu"), Flag);
    addDbField(nyomtatas, QStringLiteral("Betűtípus a blokkon"), QStringLiteral("betutipus"), Font);
    {
        auto* box = new QWidget(nyomtatas);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(box);
        // The button ids are the point sizes themselves, so checkedId() can be stored directly.
        // With a stored size outside 8, 9 and 10 no button is ticked, checkedId() gives -1, and
        // the closure leaves the size unchanged.
        for (int size : {8, 9, 10}) {
            auto* r = new QRadioButton(QStringLiteral("%1 pont").arg(size), box);
            r->setChecked(copy->konyhaBlokkBetuMeret == size);
            group->addButton(r, size);
            row->addWidget(r);
        }
        box->setObjectName(QStringLiteral("Nyomtatas/KonyhaBlokkBetuMeret"));
        FormOf(nyomtatas)->addRow(QStringLiteral("Konyhapéldány betűméret"), box);
        m_controls.insert(QStringLiteral("Nyomtatas/KonyhaBlokkBetuMeret"), box);
        m_ini.append({[group, copy] {
            if (group->checkedId() > 0)
                copy->konyhaBlokkBetuMeret = group->checkedId();
        }});
    }
    addIniFlag(nyomtatas, QStringLiteral("Grafikus nyomtatás"), QStringLiteral("Nyomtatas/Grafikus"), &copy->grafikus);
    addIniFlag(nyomtatas, QStringLiteral("Nem grafikus nyomtatásnál címet új sorba"), QStringLiteral("Nyomtatas/CimUjsorba"), &copy->cimUjsorba);
    addIniFlag(nyomtatas, QStringLiteral("Sorszám rejtése"), QStringLiteral("Nyomtatas/SorszamNemLatszik"), &copy->sorszamNemLatszik);
    addIniFlag(nyomtatas, QStringLiteral("Dátum adatok rejtése"), QStringLiteral("Nyomtatas/DatumNemLatszik"), &copy->datumNemLatszik);
    addIniFlag(nyomtatas, QStringLiteral("Konyha nyomtató 60mm-es"), QStringLiteral("Nyomtatas/KonyhaNyom60"), &copy->konyhaNyom60);
    addIniFlag(nyomtatas, QStringLiteral("Nyomtató 2. használatban"), QStringLiteral("Printers/nw2"), &copy->nw2);
    addIniFlag(nyomtatas, QStringLiteral("Nyomtató 3. használatban"), QStringLiteral("Printers/nw3"), &copy->nw3);
    addIniFlag(nyomtatas, QStringLiteral("Nyomtató 4. használatban"), QStringLiteral("Printers/nw4"), &copy->nw4);
    addIniNumber(nyomtatas, QStringLiteral("Bal margó (mm)"), QStringLiteral("Alapertek/BalMargo"), &copy->balMargo, 1, 5);
    addIniNumber(nyomtatas, QStringLiteral("Grafikus nyomtató"), QStringLiteral("Alapertek/GrafNyomtato"), &copy->grafNyomtato, 1, 5);
    addIniFlag(nyomtatas, QStringLiteral("Árkódos vonalkód nyomtatás"), QStringLiteral("Barcode/BarcodeEnabled"), &copy->barcodeEnabled);
    addIniText(nyomtatas, QStringLiteral("Árkód prefix"), QStringLiteral("Barcode/BarcodePrefix"), &copy->barcodePrefix);
    addIniText(nyomtatas, QStringLiteral("Betűtípus"), QStringLiteral("Barcode/BarcodeFont"), &copy->barcodeFont, 2);
    {
        // A plain line and not a number box, so a size outside any fixed limits is shown as it is.
        auto* e = new QLineEdit(QString::number(copy->barcodeFontSize), nyomtatas);
        e->setObjectName(QStringLiteral("Barcode/BarcodeFontSize"));
        FormOf(nyomtatas)->addRow(QStringLiteral("Betű méret"), e);
        m_controls.insert(e->objectName(), e);
        // an empty (or unreadable) size keeps the one in use
        m_ini.append({[e, copy] {
            const int size = TextToInt(e->text());
            if (size > 0)
                copy->barcodeFontSize = size;
        }});
    }

    QWidget* cimke = page(QStringLiteral("Zárócimke"));
    addIniText(cimke, QStringLiteral("Címkenyomtató"), QStringLiteral("Nyomtatas/BixNyomtato"), &copy->bixNyomtato, 1);
    addIniText(cimke, QStringLiteral("Bixolon nyomtató címke file"), QStringLiteral("Nyomtatas/BixFile"), &copy->bixFile, 3);

    QWidget* futar = page(QStringLiteral("Futár extra"));
    addDbField(futar, QStringLiteral("Kilométer díj"), QStringLiteral("kmdij"), Float);
    addDbField(futar, QStringLiteral("Címek számától"), QStringLiteral("extracimdb"), Int);
    addDbField(futar, QStringLiteral("Extra cím prémium"), QStringLiteral("extracimft"), Float);

    QWidget* penztar = page(QStringLiteral("Pénztárgép, számlázás"));
    addIniFlag(penztar, QStringLiteral("Van Tallor kapcsolat"), QStringLiteral("Tallor/VanTallor"), &copy->vanTallor);
    addIniText(penztar, QStringLiteral("Tallor program helye"), QStringLiteral("Tallor/Tallor"), &copy->tallor, 3);

    QWidget* kepek = page(QStringLiteral("Képek"));
    addIniText(kepek, QStringLiteral("Képek mappája"), QStringLiteral("Kepek/Kepek"), &copy->kepek);
    addDbField(kepek, QStringLiteral("Automatikus átméretezés"), QStringLiteral("kepkonv"), Flag);
    addDbField(kepek, QStringLiteral("Széles (px)"), QStringLiteral("kepkonvszeles"), Int);
    addDbField(kepek, QStringLiteral("Magas (px)"), QStringLiteral("kepkonvmagas"), Int);
    addDbField(kepek, QStringLiteral("Thumbnail készítés"), QStringLiteral("kepkonv2"), Flag);
    addDbField(kepek, QStringLiteral("Széles (px)"), QStringLiteral("kepkonvszeles2"), Int);
    addDbField(kepek, QStringLiteral("Magas (px)"), QStringLiteral("kepkonvmagas2"), Int);
    addDbField(kepek, QStringLiteral("Automatikus FTP feltöltés"), QStringLiteral("ftp_van"), Flag);
    addDbField(kepek, QStringLiteral("Kiszolgáló"), QStringLiteral("ftp_host"), Text);
    addDbField(kepek, QStringLiteral("Felhasználó"), QStringLiteral("ftp_username"), Text);
    addDbField(kepek, QStringLiteral("Jelszó"), QStringLiteral("ftp_password"), Secret);
    addDbField(kepek, QStringLiteral("Távoli mappa"), QStringLiteral("ftp_folder"), Text);

    QWidget* gdpr = page(QStringLiteral("GDPR"));
    addDbField(gdpr, QStringLiteral("Automatikus törlés, ha nincs lezárt rendelés (év)"), QStringLiteral("gdpr_torol"), Int);

    QWidget* alapertek = page(QStringLiteral("Alapértékek"));
    addDbField(alapertek, QStringLiteral("Automatikus cikkszám (gyűjtő)"), QStringLiteral("autogyujtokod"), Flag);
    addDbField(alapertek, QStringLiteral("Cikkszám hossza (gyűjtő)"), QStringLiteral("autogyujtokodhossz"), Int);
    // These two pickers can be cleared, which stores -1. The tax code pickers further down have no
    // such button, so a code once set there can only be exchanged for another.
    addPicker(alapertek, QStringLiteral("Mértékegység"), QStringLiteral("defgymert"), QStringLiteral("mert"), false, true);
    addPicker(alapertek, QStringLiteral("Kategória"), QStringLiteral("defkategoria"), QStringLiteral("kategoria"), false, true);
    addDbField(alapertek, QStringLiteral("Automatikus cikkszám (árlista)"), QStringLiteral("autocikkszam"), Flag);
    addDbField(alapertek, QStringLiteral("Cikkszám hossza (árlista)"), QStringLiteral("autocikkszamhossz"), Int);
    addPicker(alapertek, QStringLiteral("Áfa kód (helyben fogyasztás)"), QStringLiteral("defafakod"), QStringLiteral("afakod"), false, false);
    addPicker(alapertek, QStringLiteral("Áfa kód (kiszállítás)"), QStringLiteral("defafakod2"), QStringLiteral("afakod"), false, false);

    QWidget* hosszu = page(QStringLiteral("Hosszú szöveg"));
    addDbField(hosszu, QStringLiteral("Hosszú szöveg a blokkon"), QStringLiteral("hosszuszoveg"), Memo);

    QWidget* ntak = page(QStringLiteral("NTAK"));
    addDbField(ntak, QStringLiteral("Van NTAK küldés"), QStringLiteral("vanntak"), Flag);
    // These two are columns of the database row, shared by the workstations using it. They are not
    // the ntakForgalom and ntakZaras of the workstation settings, which m_takeOver leaves alone.
    addDbField(ntak, QStringLiteral("Forgalom küldés"), QStringLiteral("ntak_curl1"), Text);
    addDbField(ntak, QStringLiteral("Zárás küldés"), QStringLiteral("ntak_curl2"), Text);

    QWidget* falatozz = page(QStringLiteral("Falatozz"));
    addDbField(falatozz, QStringLiteral("Falatozz kapcsolat"), QStringLiteral("vanfalatozz"), Flag);
    addDbField(falatozz, QStringLiteral("Étterem ID"), QStringLiteral("falatozz_id"), Text);
    addDbField(falatozz, QStringLiteral("Felhasználó"), QStringLiteral("falatozz_felhasznalo"), Text);
    addDbField(falatozz, QStringLiteral("Jelszó"), QStringLiteral("falatozz_jelszo"), Secret);
}

// Stores all tabs at once. The column list and the values grow side by side, so the nth question
// mark belongs to the nth value; whatever adds to one must add to the other in the same step.
void Tfrm_Beallit::save()
{
    QStringList sets;
    QVariantList values;
    for (const DbBinding& b : m_db) {
        // Column names cannot be bound as parameters and are joined into the statement text, so
        // only plain identifiers go through. The values themselves are bound.
        if (!IsSqlIdentifier(b.column) || m_row.indexOf(b.column) < 0)
            continue;   // a column this database does not have yet
        sets << b.column + QStringLiteral(" = ?");
        values << b.read();
    }
    const QString stored = NullToStr(rowValue(QStringLiteral("toroljelszo")));
    // At most one of the three branches runs, so the column appears once in the statement. An
    // explicit removal comes first, then a newly typed password; the old value is looked at only
    // when the user did neither. A value that is already a hash must not be hashed again, or the
    // password would stop matching.
    if (m_clearDeletionPassword) {
        sets << QStringLiteral("toroljelszo = ?");
        values << QString();
    } else if (!m_deletionPassword->text().isEmpty()) {
        sets << QStringLiteral("toroljelszo = ?");
        values << HashDeletionPassword(m_deletionPassword->text());
    } else if (!stored.isEmpty() && !IsHashedDeletionPassword(stored)) {
        sets << QStringLiteral("toroljelszo = ?");   // a clear value from older versions is hashed now
        values << HashDeletionPassword(stored);
    }
    // If an error is thrown in here, the lines below do not run: the dialog stays open with its
    // fields, and the workstation settings are not changed.
    RunTransaction([&] {
        // On an empty table the UPDATE would find no row and change nothing, so the row is created
        // first. If it exists, IGNORE turns the duplicate key into a no-op.
        ExecSql(QStringLiteral("INSERT IGNORE INTO beallit (beallit) VALUES (1);"));
        // There is no WHERE, which relies on the table holding a single row; the constructor reads
        // it with LIMIT 1 on the same ground.
        ExecBound(QStringLiteral("UPDATE beallit SET ") + sets.join(QStringLiteral(", ")), values);
    });
    // Ends the exec() loop and hides the window, but does not destroy it. The controls can still
    // be read by the closures below.
    accept();
    // Given the parent as owner because the dialog itself is hidden by now.
    ShowWarning(QStringLiteral("Indítsa újra a programot a beállítások érvénybe léptetéséhez."), parentWidget());
    // The closures only write into the copy, so they must all have run before m_takeOver() carries
    // it over to the live settings.
    for (const IniBinding& b : m_ini)
        b.apply();
    m_takeOver();
}

// Opens the dialog modally and tells whether it was closed with OK. A new dialog is built for each
// call, so the row and the copy of the workstation settings are read afresh every time.
bool EditSettings(QWidget* parent)
{
    Tfrm_Beallit dlg(parent);
    return dlg.exec() == QDialog::Accepted;
}
