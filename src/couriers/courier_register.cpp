/*
 * Lists the staff of the session's kitchen in a register window and edits one person at a time in
 * a modal dialog. ShowCouriers checks the right and runs the window; its commands call
 * EditCourier, which loads a row, writes it on OK and hands back the saved code, so the register
 * can reopen with it. The code is the key throughout: it is typed once for a new person and stays
 * fixed afterwards. The rules for codes and typed letters are free functions that take plain
 * strings, and the dialog calls them from its signal handlers, its event filter and save().
 */
#include "couriers/courier_register.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "ui/common_texts.h"
#include "ui/export_dialog.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {


// True for one letter a-z: "k" passes, while "K", "á", a pasted "ab" and the empty text of an
// arrow key do not. The size test comes first because at(0) needs a character to read.
bool IsPlainLetter(const QString& key)
{
    return key.size() == 1 && key.at(0) >= QLatin1Char('a') && key.at(0) <= QLatin1Char('z');
}

} // namespace

// --- Rules ------------------------------------------------------------------------

QString CourierCodeText(const QString& text)
{
    return text.toUpper();
}

// Returns the text to show, or an empty string when the code may be used. The lookup compares the
// code exactly as passed, so save() trims it first.
QString NewCourierCodeRefusal(const QString& code)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("Futár kód megadás kötelező.");
    // There is no condition on torolve or raktar here: a code held by a deleted person or in
    // another kitchen is taken too. A valid value means that a row was found.
    if (QueryValue(QStringLiteral("SELECT futar FROM futar WHERE futar = ") + SqlQuote(code) + QLatin1Char(';')).isValid())
        return QStringLiteral("Ez a futár kód már létezik.");
    return QString();
}

// A key outside a-z comes back unchanged, which eventFilter() reads as "let the edit handle it".
// With the cursor after the blank in "Kis ", "p" becomes "P".
QString CourierNameKey(const QString& text, int cursorPosition, const QString& key)
{
    return IsPlainLetter(key) ? UpperWordStartKey(text, cursorPosition, key) : key;
}

QString CourierFirstLetterKey(const QString& text, const QString& key)
{
    return IsPlainLetter(key) ? UpperFirstKey(text, key) : key;
}

// --- Register window --------------------------------------------------------------

namespace {

// Completes the declaration with the search label, the size and the query, and returns it for the
// base class constructor.
ListWindow::Declaration RegisterDeclaration(ListWindow::Declaration d)
{
    d.searchLabel = QStringLiteral("Keresés:");
    d.size = QSize(640, 480);
    // The LEFT JOIN keeps people who have no row in vw_futarossz; their fuvar is then NULL. Rows
    // with an empty code and rows whose torolve is not 'N' are left out. ORDER BY 1 sorts by the
    // first column of futar.*, so the column order of the table matters here.
    d.query = {QStringLiteral("SELECT"),
               QStringLiteral("futar.*,"),
               QStringLiteral("vw_futarossz.fuvar"),
               QStringLiteral("FROM futar"),
               QStringLiteral("LEFT JOIN vw_futarossz ON (futar.futar = vw_futarossz.futar)"),
               QStringLiteral("WHERE (futar.futar <> '') AND (futar.torolve = 'N')"),
               QStringLiteral("ORDER BY 1;")};
    // The added condition begins with AND because the query already has a WHERE. The kitchen is
    // read once, when the window is built.
    AppendSqlWhere(d.query, QStringLiteral(" AND (raktar=%1)").arg(CurrentSession().kitchen));
    return d;
}

} // namespace

Tfrm_Futar::Tfrm_Futar(QWidget* parent)
    : CourierListWindow(RegisterDeclaration(CourierDeclaration(QStringLiteral("frm_Futar"),
                                                               QStringLiteral("Futárok, alkalmazottak adatai "))),
                        parent)
{
    // The two lists are matched by position: a field added to the first needs its heading at the
    // same place in the second.
    model()->setFieldColumns(ShownCourierFields(
        {QStringLiteral("futar"), QStringLiteral("futar_nev"), QStringLiteral("telefon"), QStringLiteral("beosztas"),
         QStringLiteral("fuvar"), QStringLiteral("ofutar")},
        {QStringLiteral("Kód"), QStringLiteral("Futár neve"), QStringLiteral("Telefon"), QStringLiteral("Beosztás"),
         QStringLiteral("Fuvar"), QStringLiteral("Futár?")}));
    model()->setFlagFields({QStringLiteral("ofutar")});

    aUj = addCommand({"aUj", QStringLiteral("Új Futár"), {QKeySequence(Qt::Key_Insert)}, [this] { newPerson(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editCurrent(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCurrent(); }});
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe..."), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { exportToExcel(QStringLiteral("Futarok.xlsx")); }});
    aHtml = addCommand({"aHtml", QStringLiteral("Html export"), {QKeySequence(Qt::CTRL | Qt::Key_H)},
                        [this] { exportToHtml(QStringLiteral("Futárok")); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // A double click triggers the command itself, so it takes the same path as F2.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { aSzerkeszt->trigger(); });
    finishLayout();
}

void Tfrm_Futar::open(const QString& code)
{
    reopen(code);
    HighlightColumn(grid, 0);
}

QString Tfrm_Futar::searchCondition(const QString& text) const
{
    return CourierRegisterCondition(CurrentSession().kitchen, text);
}

// The dialog returns an empty code when cancelled; the register is then reopened with the row that
// was current before.
void Tfrm_Futar::newPerson()
{
    const QString code = EditCourier(QString(), this);
    reopen(code.isEmpty() ? currentCode() : code);
}

// The returned code is not needed: an edit cannot change the code, so the register is reopened
// with the same one whether the dialog was saved or cancelled.
void Tfrm_Futar::editCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    EditCourier(code, this);
    reopen(code);
}

void Tfrm_Futar::deleteCurrent()
{
    if (currentCode().isEmpty())
        return;
    // The row goes through SoftDelete, and the code of a person deleted this way cannot be given
    // to a new one, since NewCourierCodeRefusal looks at deleted rows too.
    deleteCurrentRow([](const QVariant& key) {
        SoftDelete(QStringLiteral("futar"), key.toString());
        return true;
    });
}

// --- Editor ----------------------------------------------------------------------------

Tfrm_FutarSzerkeszt::Tfrm_FutarSzerkeszt(const QString& code, QWidget* parent)
    : QDialog(parent), m_code(code), m_new(code.isEmpty()), m_kitchen(CurrentSession().kitchen)
{
    setObjectName(QStringLiteral("frm_FutarSzerkeszt"));
    setWindowTitle(QStringLiteral("Futár, alkalmazott adatainak szerkesztése"));

    eFutar = NewLineEdit(this, "eFutar", 15);
    eNev = NewLineEdit(this, "eNev", 25);
    eMegjegyzes = NewLineEdit(this, "eMegjegyzes", 40);
    eIrsz = NewLineEdit(this, "eIrsz", 5);
    eVaros = NewLineEdit(this, "eVaros", 25);
    eCim = NewLineEdit(this, "eCim", 50);
    eTelefon = NewLineEdit(this, "eTelefon", 25);
    eRendszam = NewLineEdit(this, "eRendszam", 15);
    eBeosztas = NewLineEdit(this, "eBeosztas", 15);
    cbFutar = new QCheckBox(QStringLiteral("Futár?"), this);
    cbFutar->setObjectName(QStringLiteral("cbFutar"));
    cbWeb = new QCheckBox(QStringLiteral("Web?"), this);
    cbWeb->setObjectName(QStringLiteral("cbWeb"));
    mWebMegjegyzes = new QPlainTextEdit(this);
    mWebMegjegyzes->setObjectName(QStringLiteral("mWebMegjegyzes"));
    mWebMegjegyzes->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kód"), eFutar);
    form->addRow(QStringLiteral("Név"), eNev);
    form->addRow(QStringLiteral("Megjegyzés"), eMegjegyzes);
    form->addRow(QStringLiteral("Irányítószám"), eIrsz);
    form->addRow(QStringLiteral("Város"), eVaros);
    form->addRow(QStringLiteral("Cím"), eCim);
    form->addRow(QStringLiteral("Telefon"), eTelefon);
    form->addRow(QStringLiteral("Rendszám"), eRendszam);
    form->addRow(QStringLiteral("Beosztás"), eBeosztas);
    auto* flags = new QHBoxLayout;
    flags->addWidget(cbFutar);
    flags->addWidget(cbWeb);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    form->addRow(QStringLiteral("Megjegyzés a honlapon"), mWebMegjegyzes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));

    // OK runs save() and not accept(), so the dialog closes only after the row is written. The
    // connection must follow NewOkCancelRow, which sets bOk.
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    // textEdited fires for the user's changes only, so the setText() below does not call this
    // handler again, and a stored code filled in by load() is shown as it is.
    connect(eFutar, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = CourierCodeText(text);
        if (upper != text) {
            // setText() moves the cursor to the end. Without putting it back, typing "x" in the
            // middle of "AB" would send the next letter to the end of the code.
            const int cursor = eFutar->cursorPosition();
            eFutar->setText(upper);
            eFutar->setCursorPosition(cursor);
        }
    });
    connect(eFutar, &QLineEdit::editingFinished, this, [this] {
        RunAction(objectName(), QStringLiteral("eFutar"), [this] { codeLeft(); });
    });
    // Only these three fields have their letters changed by eventFilter(); the others take the
    // keys as typed.
    for (QLineEdit* e : {eNev, eVaros, eCim})
        e->installEventFilter(this);

    load();
    // The code is the key in the WHERE of the update, so an existing person's code is shown but
    // cannot be edited.
    eFutar->setEnabled(m_new);
    ApplyFormConventions(this, {PlacementKind::Position});
    (m_new ? eFutar : eNev)->setFocus();
}

// Presets a new person, or reads the row of m_code. When no row is found, m_loaded turns false and
// EditCourier returns without showing the dialog.
void Tfrm_FutarSzerkeszt::load()
{
    if (m_new) {
        cbFutar->setChecked(true);
        cbWeb->setChecked(false);
        eBeosztas->setText(QStringLiteral("Futár"));
        return;
    }
    QSqlQuery q = RunSql(QStringLiteral("SELECT futar, futar_nev, megjegyzes, irsz, varos, cim, telefon, rendszam, "
                                        "beosztas, ofutar, web, webmegjegyzes FROM futar WHERE futar = ")
                         + SqlQuote(m_code) + QLatin1Char(';'));
    if (!q.next()) {
        m_loaded = false;
        return;
    }
    eFutar->setText(NullToStr(q.value(0)));
    // Column 0 is the code, so the loop starts at 1 and ends with beosztas at 8; columns 9 to 11
    // are read by number below. The order of the fields must follow the SELECT.
    int i = 1;
    for (QLineEdit* e : {eNev, eMegjegyzes, eIrsz, eVaros, eCim, eTelefon, eRendszam, eBeosztas})
        e->setText(NullToStr(q.value(i++)));
    // Only "I" ticks a box; NULL or another value leaves it unticked.
    cbFutar->setChecked(NullToStr(q.value(9)) == QLatin1String("I"));
    cbWeb->setChecked(NullToStr(q.value(10)) == QLatin1String("I"));
    mWebMegjegyzes->setPlainText(NullToStr(q.value(11)));
}

// An early warning when the user leaves the code field, naming the person who holds the code. It
// does not block anything: the binding check is the one in save().
void Tfrm_FutarSzerkeszt::codeLeft()
{
    // editingFinished can also come when the dialog is hidden and the field loses focus; no
    // message may appear then.
    if (!m_new || eFutar->text().isEmpty() || !isVisible())
        return;
    const QVariant name = QueryValue(QStringLiteral("SELECT futar_nev FROM futar WHERE futar=") + SqlQuote(eFutar->text())
                                     + QLatin1Char(';'));
    if (!name.isValid())
        return;
    ShowError(Translate(QStringLiteral("Ez a futár már létezik: ")) + NullToStr(name), this);
    eFutar->setFocus();
}

void Tfrm_FutarSzerkeszt::save()
{
    // Blanks around the code are dropped before the check and the insert, so " K1 " is checked and
    // stored as "K1".
    const QString code = eFutar->text().trimmed();
    if (m_new) {
        const QString refusal = NewCourierCodeRefusal(code);
        if (!refusal.isEmpty()) {
            ShowErrorTr(refusal, this);
            eFutar->setFocus();
            return;
        }
    }
    // Both statements below take these eleven values first and in this order; each then appends
    // its own, with the code last. A new field must be added at the same place in the list and in
    // both statements.
    const QVariantList values{eNev->text(),      eMegjegyzes->text(),    eIrsz->text(),
                              eVaros->text(),    eCim->text(),           eTelefon->text(),
                              eRendszam->text(), eBeosztas->text(),      BoolToIN(cbFutar->isChecked()),
                              BoolToIN(cbWeb->isChecked()), mWebMegjegyzes->toPlainText()};
    try {
        if (m_new) {
            // The new row gets the dialog's kitchen and torolve 'N', the two values the register
            // filters on, so it shows up in the list.
            ExecBound(QStringLiteral("INSERT INTO futar (futar_nev, megjegyzes, irsz, varos, cim, telefon, rendszam, "
                                     "beosztas, ofutar, web, webmegjegyzes, raktar, torolve, futar) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,'N',?)"),
                      values + QVariantList{m_kitchen, code});
        } else {
            // Neither the code, the kitchen nor torolve is written, so an edit cannot move a
            // person to another kitchen.
            ExecBound(QStringLiteral("UPDATE futar SET futar_nev=?, megjegyzes=?, irsz=?, varos=?, cim=?, telefon=?, "
                                     "rendszam=?, beosztas=?, ofutar=?, web=?, webmegjegyzes=? WHERE futar=?"),
                      values + QVariantList{m_code});
        }
    } catch (const DbError&) {
        // The dialog stays open with everything typed, and m_saved stays empty.
        ShowErrorTr(QStringLiteral("Hiányos adat megadás"), this);
        return;
    }
    m_saved = m_new ? code : m_code;
    accept();
}

// Replaces a typed small letter by its capital before the edit sees the key. Everything else goes
// on to QDialog.
bool Tfrm_FutarSzerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is not tested, because a shifted letter arrives as a capital and fails
        // IsPlainLetter anyway.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (edit && plain && IsPlainLetter(key->text())) {
            const QString typed = edit == eNev ? CourierNameKey(edit->text(), edit->cursorPosition(), key->text())
                                               : CourierFirstLetterKey(edit->text(), key->text());
            if (typed != key->text()) {
                edit->insert(typed);
                // The key is consumed here; passed on, it would be entered a second time, giving
                // "Kk" for one "k".
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Entry functions ------------------------------------------------------------------

void ShowCouriers(QWidget* parent)
{
    // The right is checked before the window is built, so no query of the register runs without
    // it.
    if (!CurrentSession().rights.torzsszerkeszt) {
        ShowErrorTr(kNoRightText, parent);
        return;
    }
    Tfrm_Futar w(parent);
    w.open();
    w.exec();
}

QString EditCourier(const QString& code, QWidget* parent)
{
    Tfrm_FutarSzerkeszt dlg(code, parent);
    if (!dlg.loaded())
        return QString();
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    // The code is copied out before the dialog, which lives on the stack, is destroyed.
    return dlg.savedCode();
}
