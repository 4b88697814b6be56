/*
 * Maintains four code tables (item categories, NTAK categories, cash entry types and letter texts)
 * in list windows with row editors, and lets callers pick a row from them. A spec function
 * describes each list, and CodeList turns the spec into commands, right checks and search
 * conditions, while the subclasses say how a row is edited or deleted. An editor loads its row in
 * the constructor; its save runs check, then write, and the written key goes back to the list,
 * which reopens on that row. A negative key means a new row on the way in and no result on the way
 * out. Yes/no fields are stored as "I" and "N".
 */
#include "catalogue/code_tables.h"

#include "catalogue/vat.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/list_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Heading of the editors' error messages; save puts either the name of the missing field or the
// database's message after it.
const QString kInvalidInput = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");

bool RightRendszergazda()
{
    return CurrentSession().rights.rendszergazda;
}

bool RightTorzsszerkeszt()
{
    return CurrentSession().rights.torzsszerkeszt;
}

// A null that still has the type int, so that binding it writes SQL NULL and not 0.
QVariant NullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// The id is taken before the results are drained, while the query still describes the insert. If
// the driver gives none, LAST_INSERT_ID() is asked instead; it answers per connection, so no other
// insert may run on this connection in between.
qint64 InsertedId(QSqlQuery& q)
{
    const QVariant id = q.lastInsertId();
    DrainResults(q);
    return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

CodeListSpec CategorySpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsCikkat");
    d.title = QStringLiteral("Rendelhető tétel kategóriák");
    d.caption = d.title;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    // With SELECT * the five shown columns are the first five of the view, and the titles below
    // are matched to them by position. Reordering the view's columns would put titles and widths
    // on the wrong data.
    d.query = {QStringLiteral("SELECT * FROM vw_cikkat"), QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY sorrend;")};
    d.keyField = QStringLiteral("cikkat");
    d.locateField = QStringLiteral("cikkat_nev");
    d.shownColumns = 5;
    // Order and name share what the three flag and number columns leave.
    d.fitColumns = [](QTableView* grid) {
        // 271 is the three fixed columns of 90 plus one pixel. A viewport of 771 leaves 500: 100
        // for the order and 400 for the name. A viewport narrower than 271 gives 0 and not a
        // negative width.
        const int room = qMax(0, grid->viewport()->width() - 271);
        grid->setColumnWidth(0, room * 20 / 100);
        grid->setColumnWidth(1, room * 80 / 100);
        grid->setColumnWidth(2, 90);
        grid->setColumnWidth(3, 90);
        grid->setColumnWidth(4, 90);
    };
    s.nameField = QStringLiteral("cikkat_nev");
    s.titles = {QStringLiteral("Sorrend"), QStringLiteral("Tétel kategória"), QStringLiteral("Van kedv."),
                QStringLiteral("Darabtól"), QStringLiteral("Százalék")};
    s.flagFields = {QStringLiteral("vankedvdb")};
    // The function itself is stored, not its result, so the right is read from the session each
    // time a command asks for it.
    s.allowed = RightRendszergazda;
    s.searchBase = QStringLiteral("(torolve = 'N')");
    s.searchColumns = QStringLiteral("cikkat_nev");
    return s;
}

CodeListSpec NtakCategorySpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsNtakKat");
    d.title = QStringLiteral("NTak kategóriák");
    d.caption = d.title;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    // The code and the key are read but not shown (shownColumns is 1); the key identifies the row
    // and the code is handed out by PickNtakCategory.
    d.query = {QStringLiteral("SELECT ntak_kat_nev, ntak_kat_kod, ntak_kat FROM ntak_kat"), QStringLiteral("WHERE (1 = 1)"),
               QStringLiteral("ORDER BY ntak_kat_nev;")};
    d.keyField = QStringLiteral("ntak_kat");
    d.locateField = QStringLiteral("ntak_kat_nev");
    d.shownColumns = 1;
    d.titleSort = false;
    // A viewport of 344 gives a column of 300; one of 60 would give 16, so the lower limit of 40
    // applies.
    d.fitColumns = [](QTableView* grid) { grid->setColumnWidth(0, qMax(40, grid->viewport()->width() - 44)); };
    s.nameField = QStringLiteral("ntak_kat_nev");
    s.titles = {QStringLiteral("Kategória")};
    // A condition that is true for every row, there so that the search filter has something to be
    // appended to.
    s.searchBase = QStringLiteral("(1 = 1)");
    s.searchColumns = QStringLiteral("ntak_kat_nev");
    s.wordsFilter = true;
    return s;
}

CodeListSpec CashEntryTypeSpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsKasszatip");
    d.title = QStringLiteral("Kassza típusok");
    d.caption = d.title;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    d.query = {QStringLiteral("SELECT kasszatip_nev, bevet, kasszatip, kasszatip_kod FROM kasszatip"),
               QStringLiteral("WHERE (1 = 1)"), QStringLiteral("ORDER BY kasszatip;")};
    d.keyField = QStringLiteral("kasszatip");
    d.locateField = QStringLiteral("kasszatip_nev");
    d.pagesInSearchToGrid = false;   // only Up and Down leave the search box here
    // This spec sets no search base or search columns; searchCondition then falls back to the
    // WHERE line of the query.
    d.searchLocatesOnly = true;
    d.shownColumns = 2;
    d.titleSort = false;
    d.fitColumns = [](QTableView* grid) {
        // 100 of the 117 pixels go to the second column, the other 17 stay free. At least 40
        // remain for the name.
        grid->setColumnWidth(0, qMax(40, grid->viewport()->width() - 117));
        grid->setColumnWidth(1, 100);
    };
    s.nameField = QStringLiteral("kasszatip_nev");
    s.titles = {QStringLiteral("Kasszatípus"), QStringLiteral("Bevét")};
    s.flagFields = {QStringLiteral("bevet")};
    s.allowed = RightRendszergazda;
    return s;
}

CodeListSpec LetterTextSpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsLevelSzoveg");
    d.title = QStringLiteral("Levélszövegek");
    d.caption = d.title;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    // The text and the HTML flag are fetched without being shown. The preview under the list and
    // PickLetterText read szoveg from the current row, so it cannot be dropped from the SELECT.
    d.query = {QStringLiteral("SELECT levelszoveg_nev, targysor, szoveg, ezhtml, levelszoveg FROM levelszoveg"),
               QStringLiteral("WHERE torolve = 'N'"), QStringLiteral("ORDER BY levelszoveg_nev;")};
    d.keyField = QStringLiteral("levelszoveg");
    d.shownColumns = 2;
    d.widths = QStringLiteral("50;50");
    s.nameField = QStringLiteral("levelszoveg_nev");
    s.titles = {QStringLiteral("Cím"), QStringLiteral("Tárgysor")};
    s.allowed = RightTorzsszerkeszt;
    // Repeats the condition of the query's WHERE line, because a search builds its condition from
    // this base; without it deleted texts would turn up in the results.
    s.searchBase = QStringLiteral("(torolve = 'N')");
    s.searchColumns = QStringLiteral("levelszoveg_nev;targysor;szoveg");
    s.wordsFilter = true;
    return s;
}

} // namespace

// --- Rules -------------------------------------------------------------------------------

QString CategoryInUseBy(qint64 category)
{
    // Gives the first item found that still uses the category, as number and name, for example
    // "105: Tea", and an empty string when there is none. Items marked as deleted do not hold a
    // category back.
    return QueryStr(QStringLiteral("SELECT CONCAT(cikkszam,': ',cikkszam_nev) FROM cikkszam WHERE (cikkat = ")
                        + QString::number(category) + QStringLiteral(") AND (torolve='N');"),
                    QString());
}

void MoveCategory(qint64 category, int direction)
{
    // Any size of step is reduced to one place: -5 is sent as -1, while 0 and positive values are
    // sent as 1.
    ExecSql(QStringLiteral("CALL sp_cikkatsorrendcsere(") + QString::number(category) + QStringLiteral(", ")
            + QString::number(direction < 0 ? -1 : 1) + QStringLiteral(");"));
}

// --- The list base ---------------------------------------------------------------------

CodeList::CodeList(const CodeListSpec& spec, bool pickMode, bool editable, QWidget* parent)
    : ListWindow(spec.declaration, parent), m_spec(spec), m_pickMode(pickMode)
{
    model()->setFlagFields(spec.flagFields);
    // The command exists in both modes but is hidden and disabled outside pick mode. The mode is
    // tested again inside, and mayAccept may still refuse, for instance without a current row.
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] {
                               if (m_pickMode && mayAccept())
                                   accept();
                           }});
    aElfogad->setVisible(pickMode);
    aElfogad->setEnabled(pickMode);
    // A list that is not editable gets none of these three commands; the double click below
    // recognises that case by aSzerkeszt being null.
    if (editable) {
        aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { editCurrent(true); }});
        aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                                 [this] { editCurrent(false); }});
        aTorol = addCommand({"aTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] {
                                 // The right is checked here, before deleteCurrent, so the
                                 // overrides of deleteCurrent do not ask for it. A new caller of
                                 // deleteCurrent has to check it first.
                                 if (allowed())
                                     deleteCurrent();
                             }});
    }
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        // Picking comes before editing: in pick mode a double click accepts the row even if the
        // list could also edit it.
        if (m_pickMode)
            aElfogad->trigger();
        else if (aSzerkeszt)
            aSzerkeszt->trigger();
        else if (mayAccept())
            accept();   // a read-only list accepts on a double click in either mode
    });
}

bool CodeList::allowed()
{
    // A spec without a right function allows everyone; otherwise a refusal is reported here, and
    // callers simply stop.
    if (!m_spec.allowed || m_spec.allowed())
        return true;
    ShowErrorTr(kNoRightText, this);
    return false;
}

void CodeList::editCurrent(bool newRow)
{
    if (!allowed())
        return;
    // A new row needs no current row, so this check applies to editing alone and an empty list can
    // still get its first entry.
    if (!newRow && !requireCurrent(kNoRowText))
        return;
    // -1 asks the editor for a new row. A cancelled or failed edit gives no positive key, and the
    // list then stays as it is, without being read again.
    const qint64 saved = editRow(newRow ? -1 : currentKey());
    if (saved > 0)
        reopen(saved);
}

void CodeList::deleteCurrent()
{
    // The base window supplies the key of the current row; what deleting means is left to the
    // deleteRow of the subclass.
    deleteCurrentRow([this](const QVariant& key) {
        deleteRow(key.toLongLong());
        return true;
    });
}

bool CodeList::mayAccept()
{
    return requireCurrent(QStringLiteral("Nincs kiválasztott sor."));
}

QString CodeList::searchCondition(const QString& text) const
{
    // Cutting six characters removes "WHERE " and leaves the bare condition: "WHERE (1 = 1)"
    // becomes "(1 = 1)". The second query line of such a spec must therefore start with exactly
    // that word and one space.
    if (m_spec.searchBase.isEmpty())
        return declaration().query.value(1).mid(6);
    // The filter is appended directly, with no AND between, so the filter text has to bring its
    // own connective. wordsFilter chooses between the two ways of matching the typed text.
    return m_spec.searchBase
           + (m_spec.wordsFilter ? SqlWordsFilter(m_spec.searchColumns, text, true)
                                 : SqlLikeFilter(m_spec.searchColumns, text, true));
}

// True is returned in both modes, although Enter has an effect in pick mode only.
bool CodeList::gridEnter()
{
    if (m_pickMode)
        aElfogad->trigger();
    return true;
}

// --- Categories ------------------------------------------------------------------------------

Tfrm_TorzsCikkat::Tfrm_TorzsCikkat(bool pickMode, QWidget* parent) : CodeList(CategorySpec(), pickMode, true, parent)
{
    aFel = addCommand({"aFel", QStringLiteral("Fel"), {QKeySequence(Qt::CTRL | Qt::Key_Up)}, [this] { move(-1); }});
    aLe = addCommand({"aLe", QStringLiteral("Le"), {QKeySequence(Qt::CTRL | Qt::Key_Down)}, [this] { move(1); }});
    // Reopens on the row that was current, so a refresh does not lose the user's place.
    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { reopen(currentKeyValue()); }});
    finishLayout();
    model()->setTitles(m_spec.titles);
}

qint64 Tfrm_TorzsCikkat::editRow(qint64 key)
{
    return EditItemCategory(key);
}

// Replaces the base's way of deleting: a category still used by an item is refused, and the
// message names that item. The check runs before deleteCurrentRow, so nothing has been logged or
// changed when it refuses.
void Tfrm_TorzsCikkat::deleteCurrent()
{
    if (!requireCurrent(kNoRowText))
        return;
    const qint64 key = currentKey();
    const QString user = CategoryInUseBy(key);
    if (!user.isEmpty()) {
        ShowError(Translate(QStringLiteral("A kategória használatban van.\r\n")) + user, this);
        return;
    }
    // The name is read while the row is still current and copied into the function, which needs it
    // for the log entry.
    const QString name = currentName();
    deleteCurrentRow([name](const QVariant& k) {
        LogAction(QStringLiteral("Cikk kategória törlés: ") + name);
        SoftDeleteById(QStringLiteral("cikkat"), k.toLongLong());
        return true;
    });
}

void Tfrm_TorzsCikkat::move(int direction)
{
    if (!hasCurrent())
        return;
    // The key is kept because the swap changes the row's position. Reopening on it leaves the
    // moved category current, so the command can be repeated to move it further.
    const qint64 key = currentKey();
    MoveCategory(key, direction);
    reopen(key);
}

// --- NTAK categories ------------------------------------------------------------------------

Tfrm_TorzsNtakKat::Tfrm_TorzsNtakKat(bool pickMode, QWidget* parent)
    : CodeList(NtakCategorySpec(), pickMode, false, parent)
{
    finishLayout();
    model()->setTitles(m_spec.titles);
}

// --- Cash entry types -------------------------------------------------------------------------

Tfrm_TorzsKasszatip::Tfrm_TorzsKasszatip(bool pickMode, QWidget* parent)
    : CodeList(CashEntryTypeSpec(), pickMode, true, parent)
{
    finishLayout();
    model()->setTitles(m_spec.titles);
}

qint64 Tfrm_TorzsKasszatip::editRow(qint64 key)
{
    qint64 result = -1;
    Tfrm_TorzsKasszatip_Szerkeszt editor(key, this);
    // The row may have been deleted elsewhere since the list was read; the editor then found
    // nothing to load and is not shown.
    if (!editor.loaded()) {
        ShowErrorTr(kNoRowText, this);
        return -1;
    }
    if (editor.exec() == QDialog::Accepted)
        result = editor.savedKey();
    return result;
}

void Tfrm_TorzsKasszatip::deleteRow(qint64 key)
{
    // The row is really removed here, unlike the letter texts, which are just marked as deleted.
    ExecSql(QStringLiteral("DELETE FROM kasszatip WHERE kasszatip = ") + QString::number(key) + QLatin1Char(';'));
}

// --- Letter texts ------------------------------------------------------------------------------

Tfrm_TorzsLevelSzoveg::Tfrm_TorzsLevelSzoveg(bool pickMode, QWidget* parent)
    : CodeList(LetterTextSpec(), pickMode, true, parent)
{
    aKereso = addCommand({"aKereso", QStringLiteral("Kereső"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] {
                              eKeres->setFocus();
                              // The old search text is selected so that typing replaces it.
                              eKeres->selectAll();
                          }});
    // Shows the body of the current text below the list. It is created before finishLayout, which
    // receives it in the layout.
    mSzoveg = new QPlainTextEdit(this);
    mSzoveg->setObjectName(QStringLiteral("mSzoveg"));
    mSzoveg->setReadOnly(true);
    Layout layout;
    layout.below = {mSzoveg};
    finishLayout(layout);
    model()->setTitles(m_spec.titles);
}

qint64 Tfrm_TorzsLevelSzoveg::editRow(qint64 key)
{
    return EditLetterText(key);
}

void Tfrm_TorzsLevelSzoveg::deleteCurrent()
{
    if (!requireCurrent(kNoRowText))
        return;
    CodeList::deleteCurrent();
}

void Tfrm_TorzsLevelSzoveg::deleteRow(qint64 key)
{
    // Logged before the change, with the name taken from the current row; the key passed in must
    // therefore be that row's key.
    LogDeletion(QStringLiteral("levelszoveg"), QString::number(key) + QStringLiteral(" - ") + currentName(),
                CurrentSession().userName);
    ExecSql(QStringLiteral("UPDATE levelszoveg SET torolve = 'I' WHERE levelszoveg = ") + QString::number(key)
            + QLatin1Char(';'));
}

bool Tfrm_TorzsLevelSzoveg::mayAccept()
{
    return requireCurrent(kNoRowText);
}

void Tfrm_TorzsLevelSzoveg::currentRowChanged()
{
    // The test covers a call that comes before the constructor has created the box. Without a
    // current row the preview is emptied, so that it does not keep the text of the previous one.
    if (mSzoveg)
        mSzoveg->setPlainText(hasCurrent() ? currentText(QStringLiteral("szoveg")) : QString());
}

// --- Editors -----------------------------------------------------------------------------------

CodeEditor::CodeEditor(qint64 key, const QString& windowName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_key(key)
{
    // The object name is also the window name under which the actions of the editor are run, so it
    // has to be set before they can be triggered.
    setObjectName(windowName);
    setWindowTitle(caption);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    // Push buttons in a dialog are auto-default in Qt, and Enter in a line edit would press one of
    // them. Saving by keyboard goes through Ctrl+Enter instead.
    for (QPushButton* b : {bOk, bMegsem})
        b->setAutoDefault(false);
    auto* aMent = new QAction(this);
    aMent->setObjectName(QStringLiteral("aMent"));
    // Return is the main key and Enter the one on the number pad; Qt treats them as different
    // keys.
    aMent->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(aMent);
    connect(aMent, &QAction::triggered, bOk, [this] {
        // The focus moves to the button first, so the field being edited gets its focus-out
        // handling before the values are read.
        bOk->setFocus();
        bOk->click();
    });
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
}

void CodeEditor::upperFirst(QLineEdit* edit)
{
    // Both steps are needed: the filter delivers the key events, and the list tells eventFilter
    // which fields the rule applies to.
    edit->installEventFilter(this);
    m_upperFirst << edit;
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Key combinations with Ctrl, Alt or Meta are left alone, so shortcuts such as paste still
        // reach the field.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        // Applies to the first character of an empty field only. Arrow keys carry no text and
        // Backspace or Tab carry a control character, so the size and isPrint tests let them pass.
        if (edit && m_upperFirst.contains(edit) && plain && edit->text().isEmpty() && text.size() == 1
            && text.at(0).isPrint()) {
            edit->insert(UpperFirstKey(edit->text(), text));
            // The key counts as handled; passing it on would type the character a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// To be called once, at the end of a derived constructor, when the fields are complete. It puts
// them above the button row and installs the layout of the dialog.
void CodeEditor::finish(QLayout* fields)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    ApplyFormConventions(this, {PlacementKind::Position});
}

// Runs check, then write, and closes the dialog only if both succeed. After a refusal or a
// database error the dialog stays open with everything the user typed.
void CodeEditor::save()
{
    const QString reason = check();
    if (!reason.isEmpty()) {
        ShowError(Translate(kInvalidInput) + reason, this);
        return;
    }
    qint64 key = -1;
    try {
        key = write();
    } catch (const DbError& e) {
        // A lost connection says nothing about the input, so it is reported without the heading
        // for wrong data.
        if (IsLostConnection(e)) {
            HandleError(e.message(), this);
            return;
        }
        ShowError(Translate(kInvalidInput) + e.message(), this);
        return;
    }
    // Stored before the dialog closes, because the caller reads savedKey once exec has returned.
    m_saved = key;
    accept();
}

namespace {

QLineEdit* NameBox(QWidget* owner, const char* name)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    // The box just displays a name; the key behind it is kept separately and changes through the
    // pick button, so typing here must not be possible.
    e->setReadOnly(true);
    return e;
}

QPushButton* PickButton(QWidget* owner, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* PickRow(QLineEdit* box, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
}

QSpinBox* NumberBox(QWidget* owner, const char* name, int max)
{
    auto* s = new QSpinBox(owner);
    s->setObjectName(QLatin1String(name));
    // A spin box goes up to 99 by default, so the range has to be set before a value. Values
    // outside are clamped: a stored percentage of 120 shows as 100 in a box limited to 100, and is
    // saved as 100.
    s->setRange(0, max);
    return s;
}

QString NameOf(const QVariant& key, const QString& table)
{
    // A null key gives an empty name without a lookup; converted to a number it would become 0 and
    // be looked up as if it were a key.
    return key.isNull() || !key.isValid() ? QString() : LookupName(key.toLongLong(), table, QString());
}

} // namespace

Tfrm_TorzsCikkat_Szerkeszt::Tfrm_TorzsCikkat_Szerkeszt(qint64 key, QWidget* parent)
    : CodeEditor(key, QStringLiteral("frm_TorzsCikkat_Szerkeszt"), QStringLiteral("Kategória"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(50);
    eNev2 = new QLineEdit(this);
    eNev2->setObjectName(QStringLiteral("eNev2"));
    eNev2->setMaxLength(50);
    eSorrend = NumberBox(this, "eSorrend", 999999);
    cbVanKedv = new QCheckBox(QStringLiteral("Kedvezmény engedélyezett?"), this);
    cbVanKedv->setObjectName(QStringLiteral("cbVanKedv"));
    eKedvDb = NumberBox(this, "eKedvDb", 999999);
    eKedvSzaz = NumberBox(this, "eKedvSzaz", 100);
    cbWeb = new QCheckBox(QStringLiteral("Weben megjelenik"), this);
    cbWeb->setObjectName(QStringLiteral("cbWeb"));
    mLeiras = new QPlainTextEdit(this);
    mLeiras->setObjectName(QStringLiteral("mLeiras"));
    eMert = NameBox(this, "eMert");
    eBesorolas = NameBox(this, "eBesorolas");
    eAfakod = NameBox(this, "eAfakod");
    eAfakod2 = NameBox(this, "eAfakod2");
    eNtakKat = NameBox(this, "eNtakKat");
    eNtakMert = NameBox(this, "eNtakMert");
    bMert = PickButton(this, "bMert");
    bBesorolas = PickButton(this, "bBesorolas");
    bAfakod = PickButton(this, "bAfakod");
    bAfakod2 = PickButton(this, "bAfakod2");
    bNtakKat = PickButton(this, "bNtakKat");
    bNtakMert = PickButton(this, "bNtakMert");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kategória"), eNev);
    form->addRow(QStringLiteral("Kategória név 2."), eNev2);
    form->addRow(QStringLiteral("Sorrend"), eSorrend);
    form->addRow(QString(), cbVanKedv);
    form->addRow(QStringLiteral("Mennyiségtől"), eKedvDb);
    form->addRow(QStringLiteral("Százalék"), eKedvSzaz);
    form->addRow(QString(), cbWeb);
    form->addRow(QStringLiteral("Mértékegység"), PickRow(eMert, bMert));
    form->addRow(QStringLiteral("Besorolás"), PickRow(eBesorolas, bBesorolas));
    form->addRow(QStringLiteral("Áfa kód - helyben"), PickRow(eAfakod, bAfakod));
    form->addRow(QStringLiteral("Áfa kód - elvitel"), PickRow(eAfakod2, bAfakod2));
    form->addRow(QStringLiteral("NTAK kategória"), PickRow(eNtakKat, bNtakKat));
    form->addRow(QStringLiteral("NTAK mértékegység"), PickRow(eNtakMert, bNtakMert));
    form->addRow(QStringLiteral("Leírás"), mLeiras);

    // Keys that are never picked stay null, and a new category is saved with NULL in those
    // columns.
    mert = besorolas = afakod = afakod2 = ntakKat = ntakMert = NullInt();
    if (key >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT cikkat_nev, cikkat_nev2, sorrend, vankedvdb, kedvdb, kedvszaz, web, "
                                              "leiras, mert, besorolas, afakod, afakod2, ntak_kat, ntak_mert "
                                              "FROM cikkat WHERE cikkat = ?"),
                               {key});
        // False when the row no longer exists; the fields then keep their initial values.
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            eNev2->setText(q.value(1).toString());
            eSorrend->setValue(q.value(2).toInt());
            // Anything but "I", NULL included, leaves the box unchecked and is written back as
            // "N".
            cbVanKedv->setChecked(q.value(3).toString() == QLatin1String("I"));
            eKedvDb->setValue(q.value(4).toInt());
            eKedvSzaz->setValue(q.value(5).toInt());
            cbWeb->setChecked(q.value(6).toString() == QLatin1String("I"));
            mLeiras->setPlainText(q.value(7).toString());
            // The six keys are kept as variants, so a NULL in the database survives loading and
            // saving without turning into 0.
            mert = q.value(8);
            besorolas = q.value(9);
            afakod = q.value(10);
            afakod2 = q.value(11);
            ntakKat = q.value(12);
            ntakMert = q.value(13);
        }
        // The results are drained before showNames, which runs further lookups.
        DrainResults(q);
    }
    showNames();
    upperFirst(eNev);
    upperFirst(eNev2);

    // The button and the function are captured by value, since this helper's parameters are gone
    // by the time the button is clicked. Running them through RunAction gives each pick the
    // window's and the button's name.
    auto picker = [this](QPushButton* b, std::function<void()> run) {
        connect(b, &QPushButton::clicked, this, [this, b, run] { RunAction(objectName(), b->objectName(), run); });
    };
    picker(bNtakKat, [this] {
        const qint64 k = PickNtakCategory(ntakKat.toLongLong(), true);
        // A cancelled pick returns a negative key, and the earlier choice stays. The same rule
        // holds for the other five buttons.
        if (k >= 0) {
            ntakKat = k;
            showNames();
        }
    });
    picker(bNtakMert, [this] {
        const qint64 k = PickFromCodeTable(-1, true, QStringLiteral("ntak_mert"), false, true, QString(), QVariant(),
                                           QStringLiteral("NTAK mértékegység"));
        if (k >= 0) {
            ntakMert = k;
            showNames();
        }
    });
    picker(bMert, [this] {
        const qint64 k = PickFromCodeTable(mert.toLongLong(), true, QStringLiteral("mert"), false, false, QString(),
                                           QVariant(), QStringLiteral("Mértékegység"));
        if (k >= 0) {
            mert = k;
            showNames();
        }
    });
    picker(bBesorolas, [this] {
        const qint64 k = PickFromCodeTable(besorolas.toLongLong(), true, QStringLiteral("besorolas"), false, false,
                                           QString(), QVariant(), QStringLiteral("Besorolás"));
        if (k >= 0) {
            besorolas = k;
            showNames();
        }
    });
    picker(bAfakod, [this] {
        const qint64 k = PickVatCode(-1, true);
        if (k >= 0) {
            afakod = k;
            showNames();
        }
    });
    // Both VAT buttons open the same list and differ in the key they fill: afakod for eating in,
    // afakod2 for taking away.
    picker(bAfakod2, [this] {
        const qint64 k = PickVatCode(-1, true);
        if (k >= 0) {
            afakod2 = k;
            showNames();
        }
    });
    finish(form);
}

// Refreshes all six boxes from the keys, so it can be called after any change without knowing
// which key it was. The two VAT keys are looked up in the same table.
void Tfrm_TorzsCikkat_Szerkeszt::showNames()
{
    eMert->setText(NameOf(mert, QStringLiteral("mert")));
    eBesorolas->setText(NameOf(besorolas, QStringLiteral("besorolas")));
    eAfakod->setText(NameOf(afakod, QStringLiteral("afakod")));
    eAfakod2->setText(NameOf(afakod2, QStringLiteral("afakod")));
    eNtakKat->setText(NameOf(ntakKat, QStringLiteral("ntak_kat")));
    eNtakMert->setText(NameOf(ntakMert, QStringLiteral("ntak_mert")));
}

QString Tfrm_TorzsCikkat_Szerkeszt::check()
{
    // The returned caption goes into the error message and an empty string means valid. A name
    // made of spaces counts as missing; no other field is required.
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Kategória"));
    return QString();
}

qint64 Tfrm_TorzsCikkat_Szerkeszt::write()
{
    // The order of the values has to match the column lists of both statements below, as the
    // binding goes by position. A new field needs a change in all three places and in the SELECT
    // of the constructor.
    const QVariantList values{eNev->text(), eNev2->text(), eSorrend->value(), cbVanKedv->isChecked() ? "I" : "N",
                              eKedvDb->value(), eKedvSzaz->value(), cbWeb->isChecked() ? "I" : "N",
                              mLeiras->toPlainText(), mert, besorolas, afakod, afakod2, ntakKat, ntakMert};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO cikkat (cikkat_nev, cikkat_nev2, sorrend, vankedvdb, kedvdb, "
                                              "kedvszaz, web, leiras, mert, besorolas, afakod, afakod2, ntak_kat, ntak_mert, "
                                              "torolve) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                               values);
        return InsertedId(q);
    }
    // The update takes the same fourteen values, followed by the key as the fifteenth for its
    // WHERE.
    QVariantList params = values;
    params << m_key;
    ExecBound(QStringLiteral("UPDATE cikkat SET cikkat_nev = ?, cikkat_nev2 = ?, sorrend = ?, vankedvdb = ?, kedvdb = ?, "
                             "kedvszaz = ?, web = ?, leiras = ?, mert = ?, besorolas = ?, afakod = ?, afakod2 = ?, "
                             "ntak_kat = ?, ntak_mert = ? WHERE cikkat = ?"),
              params);
    return m_key;
}

Tfrm_TorzsKasszatip_Szerkeszt::Tfrm_TorzsKasszatip_Szerkeszt(qint64 key, QWidget* parent)
    : CodeEditor(key, QStringLiteral("frm_TorzsKasszatip_Szerkeszt"), QStringLiteral("Kassza típus"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(25);
    cbBevet = new QCheckBox(QStringLiteral("Bevétel típus?"), this);
    cbBevet->setObjectName(QStringLiteral("cbBevet"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kasszatípus"), eNev);
    form->addRow(QString(), cbBevet);
    if (key >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT kasszatip_nev, bevet FROM kasszatip WHERE kasszatip = ?"), {key});
        // For an existing key this tells the list whether the row was found; the list asks before
        // showing the editor.
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            cbBevet->setChecked(q.value(1).toString() == QLatin1String("I"));
        }
        DrainResults(q);
    }
    finish(form);
}

QString Tfrm_TorzsKasszatip_Szerkeszt::check()
{
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Kasszatípus"));
    return QString();
}

qint64 Tfrm_TorzsKasszatip_Szerkeszt::write()
{
    const QString bevet = cbBevet->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
    if (m_key < 0) {
        // kasszatip_kod is not among the columns, neither here nor in the update: a new row gets
        // the table's default, and an edited row keeps its code.
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO kasszatip (kasszatip_nev, bevet) VALUES (?, ?)"),
                               {eNev->text(), bevet});
        return InsertedId(q);
    }
    ExecBound(QStringLiteral("UPDATE kasszatip SET kasszatip_nev = ?, bevet = ? WHERE kasszatip = ?"),
              {eNev->text(), bevet, m_key});
    return m_key;
}

// --- HTML colouring --------------------------------------------------------------------------

HtmlHighlighter::HtmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Called by Qt for one line at a time. The passes run from tags to attributes, values, entities
// and comments, and a later setFormat replaces an earlier one on the same characters, so their
// order decides the colour; comments come last and cover any tags inside them.
void HtmlHighlighter::highlightBlock(const QString& text)
{
    // Block state 1: inside a comment that began on an earlier line.
    QTextCharFormat tagFormat;
    tagFormat.setForeground(QColor(0, 0, 160));
    tagFormat.setFontWeight(QFont::Bold);
    QTextCharFormat attributeFormat;
    attributeFormat.setForeground(QColor(160, 0, 0));
    QTextCharFormat valueFormat;
    valueFormat.setForeground(QColor(0, 128, 0));
    QTextCharFormat entityFormat;
    entityFormat.setForeground(QColor(128, 0, 128));
    QTextCharFormat commentFormat;
    commentFormat.setForeground(QColor(128, 128, 128));
    commentFormat.setFontItalic(true);

    // The patterns are static, so they are compiled once and not for every line. The closing
    // bracket of a tag is optional, which colours a tag still being typed up to the end of the
    // line.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9:-]*[^>]*>?"));
    // Needs a space before the name and an equals sign after it; the group captures the name
    // alone, so neither of them is coloured.
    static const QRegularExpression attribute(QStringLiteral("\\s([A-Za-z_:][A-Za-z0-9_:.-]*)\\s*="));
    static const QRegularExpression value(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    static const QRegularExpression entity(QStringLiteral("&[A-Za-z0-9#]+;"));

    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), tagFormat);
        const QString inner = m.captured();
        for (auto a = attribute.globalMatch(inner); a.hasNext();) {
            const QRegularExpressionMatch am = a.next();
            // Positions inside the tag are counted from its start, so that start is added. In Hi
            // <a href="x"> the tag begins at 3 and href at 3 within it, which colours four
            // characters from 6.
            setFormat(int(m.capturedStart() + am.capturedStart(1)), int(am.capturedLength(1)), attributeFormat);
        }
        for (auto v = value.globalMatch(inner); v.hasNext();) {
            const QRegularExpressionMatch vm = v.next();
            setFormat(int(m.capturedStart() + vm.capturedStart()), int(vm.capturedLength()), valueFormat);
        }
    }
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), entityFormat);
    }

    // Set first, so that a line without an open comment ends the state of the line before it.
    // Without this reset a closed comment could go on colouring the lines below.
    setCurrentBlockState(0);
    // After a line that left a comment open, colouring starts at the first character; otherwise at
    // the first opening mark, and -1 skips the loop.
    int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QStringLiteral("<!--")));
    while (start >= 0) {
        const int end = int(text.indexOf(QStringLiteral("-->"), start));
        int length;
        if (end < 0) {
            // The comment runs on past this line. A changed state makes Qt highlight the next line
            // again, so the colour spreads downwards while typing.
            setCurrentBlockState(1);
            length = int(text.length()) - start;
        } else {
            // The 3 covers the closing mark itself. In "a <!-- b --> c" start is 2 and end is 9,
            // so ten characters are coloured, from 2 to 11, and the search goes on at 12.
            length = end - start + 3;
        }
        setFormat(start, length, commentFormat);
        start = int(text.indexOf(QStringLiteral("<!--"), start + length));
    }
}

Tfrm_TorzsLevelSzoveg_Szerkeszt::Tfrm_TorzsLevelSzoveg_Szerkeszt(qint64 key, QWidget* parent)
    : CodeEditor(key, QStringLiteral("frm_TorzsLevelSzoveg_Szerkeszt"), QStringLiteral("Levélszöveg szerkesztés"), parent)
{
    eCim = new QLineEdit(this);
    eCim->setObjectName(QStringLiteral("eCim"));
    eCim->setMaxLength(50);
    eTargy = new QLineEdit(this);
    eTargy->setObjectName(QStringLiteral("eTargy"));
    eTargy->setMaxLength(50);
    cbHtml = new QCheckBox(QStringLiteral("Ez HTML szöveg"), this);
    cbHtml->setObjectName(QStringLiteral("cbHtml"));
    mSzoveg = new QPlainTextEdit(this);
    mSzoveg->setObjectName(QStringLiteral("mSzoveg"));
    // The document is the parent and owns the highlighter. It colours the text whether or not the
    // HTML box is checked.
    highlighter = new HtmlHighlighter(mSzoveg->document());
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Cím (Ez saját használatra)"), eCim);
    form->addRow(QStringLiteral("Tárgysor"), eTargy);
    form->addRow(QString(), cbHtml);
    // A row without a label spans both columns, which gives the text the full width.
    form->addRow(mSzoveg);
    if (key >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT levelszoveg_nev, targysor, szoveg, ezhtml FROM levelszoveg "
                                              "WHERE levelszoveg = ?"),
                               {key});
        m_loaded = q.next();
        if (m_loaded) {
            eCim->setText(q.value(0).toString());
            eTargy->setText(q.value(1).toString());
            mSzoveg->setPlainText(q.value(2).toString());
            cbHtml->setChecked(q.value(3).toString() == QLatin1String("I"));
        }
        DrainResults(q);
    }
    finish(form);
}

QString Tfrm_TorzsLevelSzoveg_Szerkeszt::check()
{
    // Only the title is required; the subject and the body may be saved empty.
    if (eCim->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Cím (Ez saját használatra)"));
    return QString();
}

qint64 Tfrm_TorzsLevelSzoveg_Szerkeszt::write()
{
    // Same order as the columns in the INSERT and the UPDATE; the update adds the key as the fifth
    // parameter.
    const QVariantList values{eCim->text(), eTargy->text(), mSzoveg->toPlainText(),
                              cbHtml->isChecked() ? QStringLiteral("I") : QStringLiteral("N")};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO levelszoveg (levelszoveg_nev, targysor, szoveg, ezhtml, torolve) "
                                              "VALUES (?, ?, ?, ?, 'N')"),
                               values);
        return InsertedId(q);
    }
    QVariantList params = values;
    params << m_key;
    ExecBound(QStringLiteral("UPDATE levelszoveg SET levelszoveg_nev = ?, targysor = ?, szoveg = ?, ezhtml = ? "
                             "WHERE levelszoveg = ?"),
              params);
    return m_key;
}

// --- Entry functions ---------------------------------------------------------------------------

qint64 PickItemCategory(qint64 current, bool pickMode, QString* name)
{
    return PickFromListWindow<Tfrm_TorzsCikkat>(QStringLiteral("frm_TorzsCikkat"), QStringLiteral("PickItemCategory"),
                                                current, pickMode, name);
}

qint64 EditItemCategory(qint64 key)
{
    return RunRowEditor<Tfrm_TorzsCikkat_Szerkeszt>(QStringLiteral("frm_TorzsCikkat_Szerkeszt"),
                                                    QStringLiteral("EditItemCategory"), key);
}

qint64 PickNtakCategory(qint64 current, bool pickMode, QString* name, QString* code)
{
    // Stays -1 when the window is cancelled. The optional outputs are then left untouched too, so
    // callers should test the result before using them.
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsNtakKat"), QStringLiteral("PickNtakCategory"), [&] {
        Tfrm_TorzsNtakKat window(pickMode);
        // The query is opened after construction, with the current key as the row to stand on.
        window.openQuery(current);
        if (window.exec() != QDialog::Accepted)
            return;
        // Key, name and code are read while the window still exists; it is destroyed at the end of
        // this function.
        result = window.currentKey();
        if (name)
            *name = window.currentName();
        if (code)
            *code = window.currentCode();
    });
    return result;
}

qint64 PickCashEntryType(qint64 current, bool pickMode)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsKasszatip"), QStringLiteral("PickCashEntryType"), [&] {
        Tfrm_TorzsKasszatip window(pickMode);
        window.openQuery(current);
        // Any other way of closing the window leaves -1, also when the list was opened just for
        // maintenance.
        if (window.exec() == QDialog::Accepted)
            result = window.currentKey();
    });
    return result;
}

qint64 PickLetterText(qint64 current, bool pickMode, QString* title, QString* body, QString* subject)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsLevelSzoveg"), QStringLiteral("PickLetterText"), [&] {
        Tfrm_TorzsLevelSzoveg window(pickMode);
        window.openQuery(current);
        if (window.exec() != QDialog::Accepted)
            return;
        result = window.currentKey();
        // Each output is optional and may be null. Title, body and subject come from the row
        // already read by the list, without another query.
        if (title)
            *title = window.currentName();
        if (body)
            *body = window.currentText(QStringLiteral("szoveg"));
        if (subject)
            *subject = window.currentText(QStringLiteral("targysor"));
    });
    return result;
}

qint64 EditLetterText(qint64 key)
{
    return RunRowEditor<Tfrm_TorzsLevelSzoveg_Szerkeszt>(QStringLiteral("frm_TorzsLevelSzoveg_Szerkeszt"),
                                                         QStringLiteral("EditLetterText"), key);
}
