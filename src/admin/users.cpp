/*
 * Maintains the user accounts in the table felhasznalo through a searchable list and a modal
 * editor. The flag table from UserFlags drives the editor's check boxes, the loading and the
 * saving, so the three follow one set of columns. Deleting only marks the row, and a marked user's
 * login stays taken. Deleting a user and taking away the administrator right both ask
 * IsLastAdministrator in the same transaction as their write. The editor needs load before save,
 * since load sets the original name and the digest that save works from. The saved login goes back
 * through EditUser to the list, which reopens on it.
 */
#include "admin/users.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "couriers/courier_picker.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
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

namespace {

const QString kListName = QStringLiteral("frm_Felhasznalo");
const QString kEditorName = QStringLiteral("frm_FelhasznaloSzerkeszt");
// Shared by the list's query and its search condition, so deleted users stay hidden while
// searching too.
const QString kBaseCondition = QStringLiteral("(torolve = 'N')");
const QString kSearchColumns = QStringLiteral("felhasznalo;felhasznalo_nev");
// Two text columns share what the four flag columns (and the grid's chrome)
// leave: 44 + 4 * 80 = 364 pixels.
const QString kColumnWidths = QStringLiteral("33;67;f80;f80;f80;f80");

// A null that still has the type string. As the value of futar it is stored as NULL, which differs
// from an empty text.
QVariant NullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

// --- Decisions ------------------------------------------------------------------

const QVector<UserFlag>& UserFlags()
{
    using G = UserFlag::Group;
    // Each entry holds the column, the caption, the state for a new user and the group box. The
    // order of the entries is the order in the editor. The column names go into the SQL of save as
    // they stand, so they must be real columns of felhasznalo. The list is static, so the returned
    // reference stays valid.
    static const QVector<UserFlag> flags{
        {QStringLiteral("rendszergazda"), QStringLiteral("Rendszergazda"), false, G::Rights},
        {QStringLiteral("torzsszerkeszt"), QStringLiteral("Törzsadattárakat szerkesztheti"), false, G::Rights},
        {QStringLiteral("napzar"), QStringLiteral("Fizetési módot módosíthat"), false, G::Rights},
        {QStringLiteral("nyomtathat"), QStringLiteral("Listákat nyomtathat"), false, G::Rights},
        {QStringLiteral("keszletnyom"), QStringLiteral("Készletlistát nyomtathat"), false, G::Rights},
        {QStringLiteral("rendtorol"), QStringLiteral("Rendelést törölhet"), false, G::Rights},
        {QStringLiteral("rendmodosit"), QStringLiteral("Rendelést módosíthat"), false, G::Rights},
        {QStringLiteral("futarmodosit"), QStringLiteral("Futárt módosíthat"), false, G::Rights},
        {QStringLiteral("regitorol"), QStringLiteral("Régi adatok törlése"), false, G::Rights},
        {QStringLiteral("armodosit"), QStringLiteral("Rendelés felvételkor árat módosíthat"), false, G::Rights},
        {QStringLiteral("futelszamolhat"), QStringLiteral("Futárt elszámoltathat"), false, G::Rights},
        {QStringLiteral("lehetkedv"), QStringLiteral("Kedvezményt adhat"), false, G::Rights},
        {QStringLiteral("elokiad"), QStringLiteral("Előrendelést futárnak kiadhat"), false, G::Rights},
        {QStringLiteral("osszegzolatszik"), QStringLiteral("Főképernyőn összegző látszik"), true, G::Rights},
        {QStringLiteral("kiadas"), QStringLiteral("Kiadhat"), false, G::Rights},
        {QStringLiteral("bevetelezes"), QStringLiteral("Bevételezhet"), false, G::Rights},
        {QStringLiteral("selejtezes"), QStringLiteral("Selejtezhet"), false, G::Rights},
        {QStringLiteral("leltarozhat"), QStringLiteral("Leltározhat"), false, G::Rights},
        {QStringLiteral("csakfutar"), QStringLiteral("Csak a futár programot használhatja"), false, G::Restrictions},
        {QStringLiteral("csakmainyomtat"), QStringLiteral("Listákat nyomtathat: csak a mai napot"), false,
         G::Restrictions},
        {QStringLiteral("ofutar"), QStringLiteral("Ő egy futár"), false, G::SelfService},
        {QStringLiteral("webbetekinto"), QStringLiteral("Webes betekintő használata"), false, G::SelfService},
    };
    return flags;
}

QStringList UserListQueryLines()
{
    // Only the shown columns: the password digests stay out of the grid's model.
    return {QStringLiteral("SELECT felhasznalo, felhasznalo_nev, rendszergazda, torzsszerkeszt, napzar, nyomtathat "
                           "FROM felhasznalo"),
            QStringLiteral("WHERE ") + kBaseCondition, QStringLiteral("ORDER BY felhasznalo;")};
}

// The base condition stays in front, so the search text narrows the list of active users instead
// of replacing that filter.
QString UserListCondition(const QString& searchText)
{
    return kBaseCondition + SqlLikeFilter(kSearchColumns, searchText, true);
}

// Accepts digits, the plain Latin letters and the accented Hungarian ones. A space, punctuation or
// a foreign letter such as "ä" does not count.
bool IsUserSearchKey(QChar c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    return QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ").contains(c);
}

// Returns the message to show, or an empty string when the login can be used. The original name is
// empty for a new user.
QString UserLoginProblem(const QString& login, const QString& originalName)
{
    if (login.isEmpty())
        return QStringLiteral("A belépőkód nem lehet üres.");
    // The key's collation ignores case, so "Anna" and "anna" are one login;
    // the edited user's own row does not count.
    QString sql = QStringLiteral("SELECT torolve FROM felhasznalo WHERE felhasznalo = ?");
    QVariantList params{login};
    // Excluding the own row lets "anna" be saved unchanged or respelled as "Anna"; changing it to
    // another user's login still finds that user's row.
    if (!originalName.isEmpty()) {
        sql += QStringLiteral(" AND felhasznalo <> ?");
        params << originalName;
    }
    // Deleted users are searched as well, because their rows remain in the table; the value of
    // torolve only selects the message.
    QSqlQuery q = RunBound(sql, params);
    QString problem;
    if (q.next())
        problem = q.value(0).toString() == QLatin1String("I")
            ? QStringLiteral("Ez a belépőkód egy törölt felhasználóé, nem adható ki újra.")
            : QStringLiteral("Ez a belépőkód már létezik.");
    DrainResults(q);
    return problem;
}

// True only if the user is an administrator and no other active one exists. With anna and bela as
// administrators, asking for anna counts self 1 and others 1, so false; once bela is gone, others
// is 0 and the answer is true. For a user without the right self is 0, so the answer is false.
bool IsLastAdministrator(const QString& user)
{
    // The administrators' rows stay locked until the caller's transaction
    // ends: two stations cannot each take away one of the last two.
    QSqlQuery q = RunBound(QStringLiteral("SELECT felhasznalo = ? FROM felhasznalo "
                                          "WHERE torolve = 'N' AND rendszergazda = 'I' FOR UPDATE"),
                           {user});
    int self = 0, others = 0;
    // The server compares the names, so a difference in case does not turn the user into one of
    // the others.
    while (q.next())
        ++(q.value(0).toInt() == 1 ? self : others);
    DrainResults(q);
    return self > 0 && others == 0;
}

// --- Tfrm_Felhasznalo -------------------------------------------------------------

namespace {

// The query's six columns, the six widths and the titles set by the window's constructor belong
// together by position; a new column needs an entry in each.
ListWindow::Declaration UserListDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kListName;
    d.title = QStringLiteral("Felhasználók adatai");
    d.size = QSize(760, 480);
    d.caption = QStringLiteral("Felhasználók");
    d.query = UserListQueryLines();
    d.keyField = QStringLiteral("felhasznalo");
    d.sortField = QStringLiteral("felhasznalo");
    d.widths = kColumnWidths;
    d.lowerTypedKey = true;
    d.enterInSearchToGrid = false;
    d.stretchLastColumn = false;
    return d;
}

} // namespace

Tfrm_Felhasznalo::Tfrm_Felhasznalo(QWidget* parent) : ListWindow(UserListDeclaration(), parent)
{
    // newUser and editCurrent open the editor through this function object, so it can be replaced
    // without touching them.
    editUser = [](const QString& userName, QWidget* owner) { return EditUser(userName, owner); };
    aUj = addCommand({"aUj", QStringLiteral("Új Felhasználó"), {QKeySequence(Qt::Key_Insert)}, [this] { newUser(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editCurrent(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCurrent(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    // The flag columns read as check marks, never as letters.
    QStringList titles;
    // The titles are matched by position, so they follow the column order of UserListQueryLines.
    for (const char* title : {"Felh.kód", "Felhasználó neve", "Rendszergazda", "Törzs szerkeszt", "Nap zárás",
                              "Nyomtathat"})
        titles << Translate(QString::fromUtf8(title));
    model()->setTitles(titles);
    model()->setFlagFields({QStringLiteral("rendszergazda"), QStringLiteral("torzsszerkeszt"), QStringLiteral("napzar"),
                            QStringLiteral("nyomtathat")});
    grid->horizontalHeader()->setHighlightSections(false);
    // Triggers the action instead of calling editCurrent, so a double click takes the same path as
    // F2.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { aSzerkeszt->trigger(); });
    finishLayout();
}

// Shift is not among the excluded modifiers, so capitals start a search, while Ctrl, Alt and Meta
// combinations remain shortcuts. Keys without a text, such as the arrows, fail the length test.
bool Tfrm_Felhasznalo::startsSearch(const QKeyEvent* key) const
{
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = key->text();
    return plain && text.size() == 1 && IsUserSearchKey(text.at(0));
}

QString Tfrm_Felhasznalo::currentUser() const
{
    return currentKeyValue().toString();
}

void Tfrm_Felhasznalo::newUser()
{
    // An empty name asks the editor for a new user. An empty answer means that nothing was saved,
    // and the list is left as it is.
    const QString saved = editUser(QString(), this);
    if (!saved.isEmpty())
        reopen(saved);
}

void Tfrm_Felhasznalo::editCurrent()
{
    if (!requireCurrent())
        return;
    // The login itself can be changed in the editor, so the list is reopened on the returned name
    // and not on the one passed in.
    const QString saved = editUser(currentUser(), this);
    if (!saved.isEmpty())
        reopen(saved);
}

void Tfrm_Felhasznalo::deleteCurrent()
{
    // Read now, while the row is current; the deletion log below needs the name.
    const QString name = currentText(QStringLiteral("felhasznalo_nev"));
    // An early answer before the deletion starts. It does not decide the matter, as the locks of
    // this check do not last until the deletion; the check is repeated inside the transaction.
    if (hasCurrent() && IsLastAdministrator(currentUser())) {
        ShowErrorTr(QString::fromUtf8(kLastAdministratorDeleted), this);
        return;
    }
    deleteCurrentRow([this, name](const QVariant& key) {
        const QString user = key.toString();
        bool lastAdministrator = false;
        RunTransaction([&] {
            // another station may have taken the right from the others meanwhile
            lastAdministrator = IsLastAdministrator(user);
            if (lastAdministrator)
                return;
            // The log entry and the mark are written in one transaction, so neither stays without
            // the other.
            LogDeletion(QStringLiteral("felhasznalo"), user + QStringLiteral(" - ") + name, CurrentSession().userName);
            ExecSql(QStringLiteral("UPDATE felhasznalo SET torolve = 'I' WHERE felhasznalo = ") + SqlQuote(user)
                    + QStringLiteral(";"));
        });
        // Reported after the transaction has ended, so the administrators' rows are not locked
        // while the message waits for the user.
        if (lastAdministrator) {
            ShowErrorTr(QString::fromUtf8(kLastAdministratorDeleted), this);
            return false;
        }
        return true;
    });
}

// --- Tfrm_FelhasznaloSzerkeszt ----------------------------------------------------

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(QWidget* parent) : QDialog(parent), m_courier(NullText())
{
    // Set first, because runAction passes the object name on as the name of the window.
    setObjectName(kEditorName);
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));

    eFelhasznalo = new QLineEdit(this);
    eFelhasznalo->setObjectName(QStringLiteral("eFelhasznalo"));
    eFelhasznalo->setMaxLength(50);
    eFelhasznaloNev = new QLineEdit(this);
    eFelhasznaloNev->setObjectName(QStringLiteral("eFelhasznaloNev"));
    eFelhasznaloNev->setMaxLength(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Belépőkód"), eFelhasznalo);
    form->addRow(QStringLiteral("Felhasználó"), eFelhasznaloNev);

    lInduloJelszo = new QLabel(QStringLiteral("Induló jelszó: pirosfa"), this);
    lInduloJelszo->setObjectName(QStringLiteral("lInduloJelszo"));
    bJelszo = new QPushButton(QStringLiteral("Jelszó megadás"), this);
    bJelszo->setObjectName(QStringLiteral("bJelszo"));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(lInduloJelszo, 1);
    passwordRow->addWidget(bJelszo);

    gbJogok = new QGroupBox(QStringLiteral("Jogok"), this);
    gbKorlatozasok = new QGroupBox(QStringLiteral("Korlátozások"), this);
    gbFutar = new QGroupBox(QStringLiteral("Futár önkiszolgáló (Android-iOS)"), this);
    auto* rightsLayout = new QGridLayout(gbJogok);
    auto* limitsLayout = new QVBoxLayout(gbKorlatozasok);
    auto* courierLayout = new QGridLayout(gbFutar);
    int rights = 0;
    int selfService = 0;
    // Rights fill the first column downwards, then the second: index 8 goes to row 8 of column 0,
    // index 9 to row 0 of column 1. The 18 rights of UserFlags fill both columns exactly.
    const int rightRows = 9;   // two columns of rights
    for (const UserFlag& f : UserFlags()) {
        auto* box = new QCheckBox(f.caption, this);
        box->setObjectName(QStringLiteral("cb") + f.column);
        // load and save find a box by its column name through this map, so each entry of UserFlags
        // must have its box here.
        m_flags.insert(f.column, box);
        switch (f.group) {
        case UserFlag::Group::Rights:
            rightsLayout->addWidget(box, rights % rightRows, rights / rightRows);
            ++rights;
            break;
        case UserFlag::Group::Restrictions:
            limitsLayout->addWidget(box);
            break;
        case UserFlag::Group::SelfService:
            // Spans four columns because the courier row below needs four: label, field and two
            // buttons. After the loop selfService is the number of the next free row, which that
            // row takes.
            courierLayout->addWidget(box, selfService++, 0, 1, 4);
            break;
        }
    }

    eFutar = new QLineEdit(this);
    eFutar->setObjectName(QStringLiteral("eFutar"));
    // The field only displays the code. The value that is saved is m_courier, so the two are
    // always changed together, by load, chooseCourier and clearCourier.
    eFutar->setReadOnly(true);
    eFutar->setFocusPolicy(Qt::NoFocus);
    bFutarValaszt = new QPushButton(QStringLiteral("Választ"), this);
    bFutarValaszt->setObjectName(QStringLiteral("bFutarValaszt"));
    bFutarTorol = new QPushButton(QStringLiteral("Töröl"), this);
    bFutarTorol->setObjectName(QStringLiteral("bFutarTorol"));
    courierLayout->addWidget(new QLabel(QStringLiteral("Futár"), this), selfService, 0);
    courierLayout->addWidget(eFutar, selfService, 1);
    courierLayout->addWidget(bFutarValaszt, selfService, 2);
    courierLayout->addWidget(bFutarTorol, selfService, 3);

    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    // In a dialog, push buttons are auto-default, and Enter in a field would press one of them.
    // Switching this off leaves the buttons to a click or their own key press.
    for (QPushButton* b : {bJelszo, bFutarValaszt, bFutarTorol, bOk, bMegsem})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(passwordRow);
    layout->addWidget(gbJogok);
    layout->addWidget(gbKorlatozasok);
    layout->addWidget(gbFutar);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bJelszo, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bJelszo"), [this] { askPassword(); }); });
    connect(bFutarValaszt, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bFutarValaszt"), [this] { chooseCourier(); }); });
    connect(bFutarTorol, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bFutarTorol"), [this] { clearCourier(); }); });
    connect(bOk, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save. Otherwise it stays open with everything
        // the user entered.
        runAction(QStringLiteral("bOk"), [this] {
            if (save())
                accept();
        });
    });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormConventions(this);
    // Qt runs the filter installed last first, so eventFilter sees a key before any filter put on
    // this field earlier.
    eFelhasznaloNev->installEventFilter(this);
}

void Tfrm_FelhasznaloSzerkeszt::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

// Prepares the window for a new user (empty name) or an existing one. Returns false when no active
// user has exactly this name; the caller must not show the dialog then.
bool Tfrm_FelhasznaloSzerkeszt::load(const QString& userName)
{
    // Cleared first, so that a second load does not carry over the name, digest or courier of the
    // previous user.
    m_original.clear();
    m_newDigest.clear();
    m_courier = NullText();
    if (userName.isEmpty()) {
        eFelhasznalo->clear();
        eFelhasznaloNev->clear();
        for (const UserFlag& f : UserFlags())
            m_flags.value(f.column)->setChecked(f.newUserDefault);
        eFutar->clear();
        // A new user starts with the digest of the initial password, so the insert has a value for
        // jelszomd5 even if no password is given. askPassword replaces it.
        m_newDigest = PasswordDigest(QString::fromLatin1(kInitialPassword));
        return true;
    }
    QSqlQuery q = RunBound(QStringLiteral("SELECT * FROM felhasznalo WHERE felhasznalo = ? AND torolve = 'N'"), {userName});
    bool found = false;
    // The key's collation ignores case; the editor takes the exact name only.
    while (!found && q.next()) {
        // With "anna" asked for and "Anna" stored, the query returns the row but the comparison
        // skips it, and the user counts as not found.
        const QSqlRecord row = q.record();
        if (row.value(QStringLiteral("felhasznalo")).toString() != userName)
            continue;
        found = true;
        m_original = userName;
        eFelhasznalo->setText(userName);
        eFelhasznaloNev->setText(row.value(QStringLiteral("felhasznalo_nev")).toString());
        // Only "I" ticks the box; "N", NULL or any other value leaves it empty.
        for (const UserFlag& f : UserFlags())
            m_flags.value(f.column)->setChecked(row.value(f.column).toString() == QLatin1String("I"));
        const QVariant courier = row.value(QStringLiteral("futar"));
        // NULL is kept as NULL, so saving an untouched user does not turn a missing courier into
        // an empty text.
        m_courier = courier.isNull() ? NullText() : QVariant(courier.toString());
        eFutar->setText(courier.toString());
    }
    DrainResults(q);
    return found;
}

// Checks the login, collects columns and values, and writes them in one transaction. Returns false
// with the dialog unchanged when the login is refused or the last administrator would lose the
// right.
bool Tfrm_FelhasznaloSzerkeszt::save()
{
    // Blanks around the login are dropped before the check, so a login of blanks only is refused
    // as empty.
    const QString login = eFelhasznalo->text().trimmed();
    const QString problem = UserLoginProblem(login, m_original);
    if (!problem.isEmpty()) {
        ShowErrorTr(problem, this);
        eFelhasznalo->setFocus();
        return false;
    }
    // The two lists run in parallel: the value at an index belongs to the column at the same
    // index, so whatever is appended to one must be appended to the other.
    QStringList columns{QStringLiteral("felhasznalo"), QStringLiteral("felhasznalo_nev"), QStringLiteral("futar")};
    QVariantList values{login, eFelhasznaloNev->text(), m_courier};
    for (const UserFlag& f : UserFlags()) {
        columns << f.column;
        values << (m_flags.value(f.column)->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
    }
    // Editing never touches the stored digest unless a password was given here.
    if (!m_newDigest.isEmpty()) {
        // Left out for an existing user without a new password; the update then does not mention
        // the column at all.
        columns << QStringLiteral("jelszomd5");
        values << m_newDigest;
    }
    // Run again after a conflict with another station: each run starts from
    // the values as the window holds them and checks the administrators anew.
    bool lastAdministrator = false;
    RunTransaction([&] {
        // Copies, because both branches append to them. Appending to the outer lists would give a
        // repeated run raktar and torolve twice, or one value too many for the update.
        QStringList cols = columns;
        QVariantList vals = values;
        // The administrators' rows are read and locked only when an existing user is saved with
        // the box empty; the earlier conditions stop the evaluation in the other cases.
        lastAdministrator = !isNew() && !m_flags.value(QStringLiteral("rendszergazda"))->isChecked()
            && IsLastAdministrator(m_original);
        if (lastAdministrator)
            return;
        if (isNew()) {
            cols << QStringLiteral("raktar") << QStringLiteral("torolve");
            vals << 1 << QStringLiteral("N");
            // One placeholder for each column. A new user has 3 base columns, 22 flags, the digest
            // and the 2 added above, so 28 of each.
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            ExecBound(QStringLiteral("INSERT INTO felhasznalo (") + cols.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                      vals);
        } else {
            QStringList assignments;
            for (const QString& c : cols)
                assignments << c + QStringLiteral(" = ?");
            // The last placeholder belongs to the WHERE clause, so this value must come after
            // those of the assignments. It is the old login, because the row is still stored under
            // it while the update sets the new one.
            vals << m_original;
            ExecBound(QStringLiteral("UPDATE felhasznalo SET ") + assignments.join(QStringLiteral(", "))
                          + QStringLiteral(" WHERE felhasznalo = ? AND torolve = 'N'"),
                      vals);
        }
    });
    // The message waits until the transaction is over, so no locks are held behind an open dialog.
    if (lastAdministrator) {
        ShowErrorTr(QString::fromUtf8(kLastAdministratorRight), this);
        return false;
    }
    // Set only after the write went through; EditUser hands the name on to the list.
    m_saved = login;
    return true;
}

// Asks twice and keeps the digest only when both entries agree. Cancelling either question or a
// mismatch leaves m_newDigest as it was.
void Tfrm_FelhasznaloSzerkeszt::askPassword()
{
    QString first;
    if (!AskText(QStringLiteral("Jelszó"), QStringLiteral("Add meg a jelszót!"), first, 0, -1, true, true))
        return;
    QString second;
    if (!AskText(QStringLiteral("Jelszó ismétlés"), QStringLiteral("Add meg a jelszót még egyszer!"), second, 0, -1,
                 true, true))
        return;
    if (first != second) {
        ShowErrorTr(QStringLiteral("A megadott jelszavak nem egyeznek."), this);
        return;
    }
    // Nothing is written yet: the digest goes to the database with save, so leaving the editor
    // with Mégsem drops it.
    m_newDigest = PasswordDigest(first);
}

void Tfrm_FelhasznaloSzerkeszt::chooseCourier()
{
    // An empty code means that no courier was picked; the courier and the login then stay as they
    // are.
    const QString code = PickCourier(this);
    if (code.isEmpty())
        return;
    // the user logs in with the courier's code from now on
    m_courier = code;
    eFutar->setText(code);
    // Replaces whatever login was entered. The field remains editable, and save checks its content
    // like a typed login.
    eFelhasznalo->setText(code);
}

// Takes away the link to the courier only. The login keeps its text, even if it came from the
// courier's code.
void Tfrm_FelhasznaloSzerkeszt::clearCourier()
{
    m_courier = NullText();
    eFutar->clear();
}

void Tfrm_FelhasznaloSzerkeszt::showEvent(QShowEvent* event)
{
    // The focus is set after the base class has handled the event, so the login field has it each
    // time the dialog appears.
    QDialog::showEvent(event);
    eFelhasznalo->setFocus();
}

// Handles single letters typed into the user's name without Ctrl, Alt or Meta. Digits, Backspace,
// shortcuts and pasted text go on to the normal handling.
bool Tfrm_FelhasznaloSzerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eFelhasznaloNev && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isLetter()) {
            // The letter is passed with the text and cursor position from before the insertion.
            // insert replaces a selection just as typing does.
            eFelhasznaloNev->insert(
                UpperWordStartKey(eFelhasznaloNev->text(), eFelhasznaloNev->cursorPosition(), text));
            // Marks the key as handled; otherwise the field would insert the letter a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Entry functions --------------------------------------------------------------

void ShowUsers(QWidget* parent)
{
    // The query is opened before exec, so the window appears with its rows. exec blocks until the
    // list is closed.
    RunAction(kListName, QStringLiteral("ShowUsers"), [&] {
        Tfrm_Felhasznalo window(parent);
        window.openQuery();
        window.exec();
    });
}

// Returns the saved login, or an empty string when the user was not found or the editor was
// cancelled. An empty name opens the editor for a new user.
QString EditUser(const QString& userName, QWidget* parent)
{
    QString saved;
    RunAction(kEditorName, QStringLiteral("EditUser"), [&] {
        Tfrm_FelhasznaloSzerkeszt dialog(parent);
        if (!dialog.load(userName)) {
            // The dialog has not been shown at this point, so the message belongs to the parent
            // window.
            ShowErrorTr(QStringLiteral("A felhasználó nem található."), parent);
            return;
        }
        // The name is read while the dialog still exists; it is destroyed at the end of this
        // block.
        if (dialog.exec() == QDialog::Accepted)
            saved = dialog.savedName();
    });
    return saved;
}
