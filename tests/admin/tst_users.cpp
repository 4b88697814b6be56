// The user list and the user editor against the real server: what reaches the
// table `felhasznalo`, what the login then accepts, and what the user is told.

#include "admin/users.h"
#include "core/db.h"
#include "core/password.h"
#include "core/session.h"
#include "couriers/courier_picker.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rejects a modal dialog still open after a while, so a test never hangs; it
// ends with the test, so it can never close a later test's dialog.
void AddUser(const QString& login, const QString& name, const QString& password, const QString& extraColumns = {},
             const QString& extraValues = {})
{
    // The two extra fragments are spliced into the statement text, so each must begin with its own
    // comma and both must list the same number of items, as in ", torolve" with ", 'I'". The login
    // and the name are bound instead.
    ExecBound(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev%1) VALUES (?, ?%2)")
                  .arg(extraColumns, extraValues),
              {login, name});
    // Comes after the insert, because the password is set on the row of that login.
    SetUserPassword(login, password);
}

// Gives an empty record when no row matches, so isEmpty() on the result tells that a user is gone.
QSqlRecord UserRow(const QString& login)
{
    QSqlQuery q = RunBound(QStringLiteral("SELECT * FROM felhasznalo WHERE felhasznalo = ?"), {login});
    return q.next() ? q.record() : QSqlRecord();
}

// A missing row, an unknown column and a NULL all come back as an empty string. Where NULL itself
// matters, the tests ask isNull() on the record from UserRow().
QString Column(const QString& login, const QString& column)
{
    return UserRow(login).value(column).toString();
}

// Counts deleted users too, since they stay in the table with torolve set. The fallback of -1 can
// never equal a real count.
int UserCount()
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM felhasznalo"), -1);
}

// Keeps the order of the grid, so comparing the result checks the sorting as well as the content.
QStringList ListedUsers(const Tfrm_Felhasznalo& w)
{
    QStringList users;
    for (int r = 0; r < w.rowCount(); ++r)
        users << w.userAt(r);
    return users;
}

// Answers the password question with a text, or cancels it (nullopt); the
// next answer is armed before this one closes, so both questions are met.
void AnswerPasswords(QList<std::optional<QString>> answers)
{
    if (answers.isEmpty())
        return;
    // The lambda is mutable because it takes the first answer off its own copy of the list and
    // arms the rest. With {a, b} the first dialog takes a and arms {b}; the second takes b and
    // arms an empty list, which ends the recursion.
    WhenModal<Tfrm_InpStr>([answers](Tfrm_InpStr* d) mutable {
        const std::optional<QString> answer = answers.takeFirst();
        AnswerPasswords(answers);
        if (!answer) {
            d->bMegsem->click();
            return;
        }
        d->eInp->setText(*answer);
        d->bOk->click();
    });
}

} // namespace

// One database serves the whole run, while the workstation and the prompt recorder are made anew
// for each test. Qt Test runs init() and cleanup() around each data row too, so a row never sees
// the users or prompts of the one before. A slot ending in _data supplies the rows for the test of
// the same name.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newUserStartsWithInitialPasswordAndDefaults();
    void editChangesRightsAndNameNotPassword();
    void loginNameRefused_data();
    void loginNameRefused();
    void passwordFromEditor_data();
    void passwordFromEditor();
    void courierLinkCleared();
    void courierChosenRenamesUser();
    void missingUserNotEdited();

    void listShowsLiveUsersWithFlags();
    void searchNarrowsList_data();
    void searchNarrowsList();
    void typingInGridStartsSearch();
    void titleClickSorts();
    void deleteIsSoft_data();
    void deleteIsSoft();
    void newAndEditFromList();
    void lastAdministratorStays_data();
    void lastAdministratorStays();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
};

void TestUsers::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestUsers::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // A fresh session, so nothing a previous test left in it carries over.
    CurrentSession() = Session();
    // Both tables start empty, which makes exact counts possible: three AddUser() calls must give
    // a UserCount() of 3, and a line found in torolnaplo belongs to the running test.
    ExecSql(QStringLiteral("DELETE FROM felhasznalo"));
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
}

void TestUsers::cleanup()
{
    // Released in the reverse order of their creation in init().
    m_prompts.reset();
    m_ws.reset();
}

void TestUsers::newUserStartsWithInitialPasswordAndDefaults()
{
    Tfrm_FelhasznaloSzerkeszt dlg;
    // An empty login name loads the editor for a new user.
    QVERIFY(dlg.load(QString()));
    QVERIFY(dlg.isNew());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Felhasználó adatainak szerkesztése"));
    QCOMPARE(dlg.lInduloJelszo->text(), QStringLiteral("Induló jelszó: pirosfa"));
    // The blanks around the name are deliberate: the save must trim them, and savedName() must
    // give the name as stored, "kata".
    dlg.eFelhasznalo->setText(QStringLiteral("  kata "));
    dlg.eFelhasznaloNev->setText(QStringLiteral("Kiss Kata"));
    QVERIFY(dlg.save());
    QCOMPARE(dlg.savedName(), QStringLiteral("kata"));
    QVERIFY(m_prompts->entries().isEmpty());

    QVERIFY(CheckUserPassword(QStringLiteral("kata"), QStringLiteral("pirosfa")));
    // The password check is case-sensitive, so the capital P must fail.
    QVERIFY(!CheckUserPassword(QStringLiteral("kata"), QStringLiteral("Pirosfa")));
    const QSqlRecord row = UserRow(QStringLiteral("kata"));
    QCOMPARE(row.value(QStringLiteral("felhasznalo_nev")).toString(), QStringLiteral("Kiss Kata"));
    // Neither raktar nor torolve is entered in this test, so these are the values a new user gets
    // without being asked.
    QCOMPARE(row.value(QStringLiteral("raktar")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("torolve")).toString(), QStringLiteral("N"));
    // Without a courier the column has to be NULL; an empty string would look the same through
    // toString().
    QVERIFY(row.value(QStringLiteral("futar")).isNull());
    // Walks the whole flag list instead of naming columns, so a flag added to UserFlags() is
    // checked too. It must then start as 'N', as only osszegzolatszik starts as 'I'.
    for (const UserFlag& f : UserFlags())
        QCOMPARE(row.value(f.column).toString(), f.column == QLatin1String("osszegzolatszik") ? QStringLiteral("I")
                                                                                               : QStringLiteral("N"));
    // The login loads what was stored.
    QVERIFY(!RightsFromRecord(row).rendszergazda);
    QVERIFY(RightsFromRecord(row).osszegzolatszik);
}

void TestUsers::editChangesRightsAndNameNotPassword()
{
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("titok"),
            QStringLiteral(", raktar, nyomtathat"), QStringLiteral(", 3, 'I'"));
    // Kept from before the edit, so the later comparison shows that the save left the stored
    // digest as it was.
    const QString digest = Column(QStringLiteral("anna"), QStringLiteral("jelszomd5"));

    Tfrm_FelhasznaloSzerkeszt dlg;
    QVERIFY(dlg.load(QStringLiteral("anna")));
    QVERIFY(!dlg.isNew());
    QCOMPARE(dlg.eFelhasznaloNev->text(), QStringLiteral("Kovács Anna"));
    QVERIFY(dlg.flagBox(QStringLiteral("nyomtathat"))->isChecked());
    QVERIFY(!dlg.flagBox(QStringLiteral("rendszergazda"))->isChecked());
    dlg.eFelhasznaloNev->setText(QStringLiteral("Kovács Anna Mária"));
    // Flags are changed in both directions: nyomtathat goes from on to off, the other three from
    // off to on. A save that only ever set or only ever cleared flags would fail below.
    dlg.flagBox(QStringLiteral("rendszergazda"))->setChecked(true);
    dlg.flagBox(QStringLiteral("nyomtathat"))->setChecked(false);
    dlg.flagBox(QStringLiteral("csakmainyomtat"))->setChecked(true);
    dlg.flagBox(QStringLiteral("webbetekinto"))->setChecked(true);
    QVERIFY(dlg.save());

    const QSqlRecord row = UserRow(QStringLiteral("anna"));
    QCOMPARE(row.value(QStringLiteral("felhasznalo_nev")).toString(), QStringLiteral("Kovács Anna Mária"));
    QCOMPARE(row.value(QStringLiteral("rendszergazda")).toString(), QStringLiteral("I"));
    QCOMPARE(row.value(QStringLiteral("nyomtathat")).toString(), QStringLiteral("N"));
    QCOMPARE(row.value(QStringLiteral("csakmainyomtat")).toString(), QStringLiteral("I"));
    QCOMPARE(row.value(QStringLiteral("webbetekinto")).toString(), QStringLiteral("I"));
    QCOMPARE(row.value(QStringLiteral("raktar")).toInt(), 3);   // not the editor's to change
    QCOMPARE(row.value(QStringLiteral("jelszomd5")).toString(), digest);
    QVERIFY(CheckUserPassword(QStringLiteral("anna"), QStringLiteral("titok")));

    // A new login name renames the row and keeps its password.
    Tfrm_FelhasznaloSzerkeszt rename;
    QVERIFY(rename.load(QStringLiteral("anna")));
    rename.eFelhasznalo->setText(QStringLiteral("annam"));
    QVERIFY(rename.save());
    // Still one row: the rename changed the existing user and did not add a second one.
    QCOMPARE(UserCount(), 1);
    QVERIFY(CheckUserPassword(QStringLiteral("annam"), QStringLiteral("titok")));
    // The right given in the first edit must survive the rename.
    QCOMPARE(Column(QStringLiteral("annam"), QStringLiteral("rendszergazda")), QStringLiteral("I"));
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestUsers::loginNameRefused_data()
{
    // An empty "edited" opens the editor for a new user; otherwise it names the user to be
    // renamed. "login" is what gets typed, "error" the one message expected.
    QTest::addColumn<QString>("edited");   // empty: a new user
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("error");
    const QString exists = QStringLiteral("Ez a belépőkód már létezik.");
    QTest::newRow("new, empty") << QString() << QString() << QStringLiteral("A belépőkód nem lehet üres.");
    // Blanks are trimmed first, so three of them count as an empty name.
    QTest::newRow("new, blanks") << QString() << QStringLiteral("   ") << QStringLiteral("A belépőkód nem lehet üres.");
    QTest::newRow("new, existing") << QString() << QStringLiteral("anna") << exists;
    // The check for a taken name ignores case, unlike load(), which accepts the exact name only
    // (see missingUserNotEdited).
    QTest::newRow("new, existing other case") << QString() << QStringLiteral("ANNA") << exists;
    // A deleted user still occupies the login name, and the message differs from the one for a
    // live user.
    QTest::newRow("new, deleted user's")
        << QString() << QStringLiteral("regi") << QStringLiteral("Ez a belépőkód egy törölt felhasználóé, nem adható ki újra.");
    // A rename has to pass the same checks as a new name.
    QTest::newRow("rename to another's") << QStringLiteral("bela") << QStringLiteral("anna") << exists;
    QTest::newRow("rename to empty") << QStringLiteral("bela") << QString() << QStringLiteral("A belépőkód nem lehet üres.");
}

void TestUsers::loginNameRefused()
{
    QFETCH(QString, edited);
    QFETCH(QString, login);
    QFETCH(QString, error);
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("b"));
    // The third user is already deleted; the row that types "regi" relies on it.
    AddUser(QStringLiteral("regi"), QStringLiteral("Régi Rita"), QStringLiteral("r"), QStringLiteral(", torolve"),
            QStringLiteral(", 'I'"));

    Tfrm_FelhasznaloSzerkeszt dlg;
    QVERIFY(dlg.load(edited));
    dlg.eFelhasznalo->setText(login);
    // A different full name is typed along with the refused login, so a save that stored part of
    // the form would show up in the name checks below.
    dlg.eFelhasznaloNev->setText(QStringLiteral("Valaki Más"));
    QVERIFY(!dlg.save());
    // Compares the whole list, so a second message would fail the test as well.
    QCOMPARE(m_prompts->errors(), QStringList{error});
    // The same three rows as before: the refused save added none.
    QCOMPARE(UserCount(), 3);
    QCOMPARE(Column(QStringLiteral("anna"), QStringLiteral("felhasznalo_nev")), QStringLiteral("Kovács Anna"));
    QCOMPARE(Column(QStringLiteral("bela"), QStringLiteral("felhasznalo_nev")), QStringLiteral("Nagy Béla"));
    QCOMPARE(Column(QStringLiteral("regi"), QStringLiteral("torolve")), QStringLiteral("I"));
}

void TestUsers::passwordFromEditor_data()
{
    QTest::addColumn<QString>("edited");   // empty: a new user
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    // The password that must work after the save: the newly typed one on success, otherwise the
    // old "titok" or, for a new user, the initial "pirosfa".
    QTest::addColumn<QString>("loginPassword");
    QTest::addColumn<QString>("error");
    using Answers = QList<std::optional<QString>>;
    const QString mismatch = QStringLiteral("A megadott jelszavak nem egyeznek.");
    QTest::newRow("existing, both equal") << QStringLiteral("anna") << Answers{u"Új Jelszó"_s, u"Új Jelszó"_s}
                                          << QStringLiteral("Új Jelszó") << QString();
    QTest::newRow("existing, differ") << QStringLiteral("anna") << Answers{u"egy"_s, u"kettő"_s}
                                      << QStringLiteral("titok") << mismatch;
    // The two entries are compared with their case: "Egy" and "egy" do not match.
    QTest::newRow("existing, case differs") << QStringLiteral("anna") << Answers{u"Egy"_s, u"egy"_s}
                                            << QStringLiteral("titok") << mismatch;
    // One answer only, because cancelling the first question must end the matter. A second
    // question would find nothing armed to answer it.
    QTest::newRow("existing, first cancelled") << QStringLiteral("anna") << Answers{std::nullopt}
                                               << QStringLiteral("titok") << QString();
    // Cancelling the second question drops the first entry too, without an error message.
    QTest::newRow("existing, second cancelled") << QStringLiteral("anna") << Answers{u"egy"_s, std::nullopt}
                                                << QStringLiteral("titok") << QString();
    QTest::newRow("new, both equal") << QString() << Answers{u"saját"_s, u"saját"_s} << QStringLiteral("saját")
                                     << QString();
    QTest::newRow("new, differ") << QString() << Answers{u"egy"_s, u"kettő"_s} << QStringLiteral("pirosfa")
                                 << mismatch;
}

void TestUsers::passwordFromEditor()
{
    QFETCH(QString, edited);
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(QString, loginPassword);
    QFETCH(QString, error);
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("titok"));

    // A new user needs some login name before the save can succeed; an existing one keeps its own.
    const QString login = edited.isEmpty() ? QStringLiteral("uj") : edited;
    {
        // The dialog lives in its own block, so the last checks run after it is gone and rest on
        // the table alone.
        Tfrm_FelhasznaloSzerkeszt dlg;
        QVERIFY(dlg.load(edited));
        dlg.eFelhasznalo->setText(login);
        // Armed before the click, because click() returns only after the modal questions have
        // closed.
        AnswerPasswords(answers);
        ModalGuard guard(8000);
        dlg.bJelszo->click();
        // A mismatch is reported while the editor is still open, and a cancelled question reports
        // nothing.
        QCOMPARE(m_prompts->errors(), error.isEmpty() ? QStringList() : QStringList{error});
        // Nothing is stored before OK.
        if (!edited.isEmpty())
            QVERIFY(CheckUserPassword(login, QStringLiteral("titok")));
        // The save goes through even after a mismatch or a cancelled question; the password is
        // then simply not replaced.
        QVERIFY(dlg.save());
    }
    QVERIFY(CheckUserPassword(login, loginPassword));
    // The clear password never reaches the table.
    QCOMPARE(Column(login, QStringLiteral("jelszomd5")), PasswordDigest(loginPassword));
}

void TestUsers::courierLinkCleared()
{
    AddUser(QStringLiteral("F12"), QStringLiteral("Futár Feri"), QStringLiteral("f"), QStringLiteral(", ofutar, futar"),
            QStringLiteral(", 'I', 'F12'"));
    Tfrm_FelhasznaloSzerkeszt dlg;
    QVERIFY(dlg.load(QStringLiteral("F12")));
    QCOMPARE(dlg.eFutar->text(), QStringLiteral("F12"));
    QVERIFY(dlg.flagBox(QStringLiteral("ofutar"))->isChecked());
    // Clearing empties only the link. The ofutar flag is a separate setting and must still be 'I'
    // after the save.
    dlg.bFutarTorol->click();
    QVERIFY(dlg.eFutar->text().isEmpty());
    QVERIFY(dlg.save());
    const QSqlRecord row = UserRow(QStringLiteral("F12"));
    // A cleared link is stored as NULL, not as an empty string.
    QVERIFY(row.value(QStringLiteral("futar")).isNull());
    QCOMPARE(row.value(QStringLiteral("ofutar")).toString(), QStringLiteral("I"));

    // Without clearing, the link survives an edit.
    ExecSql(QStringLiteral("UPDATE felhasznalo SET futar = 'F12'"));
    // A new editor reads the row again, so the restored link comes from the table and not from the
    // fields of the first dialog.
    Tfrm_FelhasznaloSzerkeszt again;
    QVERIFY(again.load(QStringLiteral("F12")));
    QVERIFY(again.save());
    QCOMPARE(Column(QStringLiteral("F12"), QStringLiteral("futar")), QStringLiteral("F12"));
}

void TestUsers::courierChosenRenamesUser()
{
    // init() does not empty this table, so the test puts its own couriers in place. There are two,
    // so that picking F8 is a real choice between rows.
    ExecSql(QStringLiteral("DELETE FROM futar"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, ofutar, raktar, torolve) VALUES "
                           "('F7', 'Futár Feri', 'I', 0, 'N'), ('F8', 'Gyors Gizi', 'I', 0, 'N')"));
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    Tfrm_FelhasznaloSzerkeszt dlg;
    QVERIFY(dlg.load(QStringLiteral("anna")));
    QVERIFY(dlg.bFutarValaszt->isEnabled());

    // a cancelled choice changes nothing
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) { d->bMegsem->click(); });
    // The handler above has to be armed first, as this click blocks until the picker closes.
    dlg.bFutarValaszt->click();
    QCOMPARE(dlg.eFelhasznalo->text(), QStringLiteral("anna"));
    QVERIFY(dlg.eFutar->text().isEmpty());

    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
        QVERIFY(d->locateCode(QStringLiteral("F8")));
        d->bKivalaszt->click();
    });
    dlg.bFutarValaszt->click();
    QCOMPARE(dlg.eFutar->text(), QStringLiteral("F8"));
    // Choosing a courier also writes the courier's code into the login name, so the save that
    // follows is a rename.
    QCOMPARE(dlg.eFelhasznalo->text(), QStringLiteral("F8"));
    QVERIFY(dlg.save());
    // the same user, now under the courier's code, with the password kept
    QVERIFY(UserRow(QStringLiteral("anna")).isEmpty());
    QCOMPARE(Column(QStringLiteral("F8"), QStringLiteral("futar")), QStringLiteral("F8"));
    // Only the code is taken over: the full name stays "Kovács Anna" and does not become "Gyors
    // Gizi".
    QCOMPARE(Column(QStringLiteral("F8"), QStringLiteral("felhasznalo_nev")), QStringLiteral("Kovács Anna"));
    QVERIFY(CheckUserPassword(QStringLiteral("F8"), QStringLiteral("a")));
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestUsers::missingUserNotEdited()
{
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    AddUser(QStringLiteral("regi"), QStringLiteral("Régi Rita"), QStringLiteral("r"), QStringLiteral(", torolve"),
            QStringLiteral(", 'I'"));
    Tfrm_FelhasznaloSzerkeszt dlg;
    // A deleted user cannot be loaded, even by the exact login name.
    QVERIFY(!dlg.load(QStringLiteral("regi")));
    QVERIFY(!dlg.load(QStringLiteral("ANNA")));   // the exact name only
    QVERIFY(!dlg.load(QStringLiteral("nincs")));

    ModalGuard guard(3000);   // the editor must not open at all
    // EditUser() answers with an empty name when there is nobody to edit.
    QVERIFY(EditUser(QStringLiteral("regi")).isEmpty());
    // Exactly one message, from EditUser(): the three failed load() calls above must have shown
    // none.
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A felhasználó nem található.")});
}

void TestUsers::listShowsLiveUsersWithFlags()
{
    // Added before anna on purpose: the list has to come out ordered by login name, not by
    // insertion.
    AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("b"));
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"),
            QStringLiteral(", rendszergazda, napzar"), QStringLiteral(", 'I', 'I'"));
    AddUser(QStringLiteral("regi"), QStringLiteral("Régi Rita"), QStringLiteral("r"), QStringLiteral(", torolve"),
            QStringLiteral(", 'I'"));

    Tfrm_Felhasznalo w;
    // The argument names the user the list should stand on. bela is the second of two rows, hence
    // "2: 2" in the status bar, count before position.
    w.openQuery(QStringLiteral("bela"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Felhasználók adatai"));
    QCOMPARE(ListedUsers(w), (QStringList{QStringLiteral("anna"), QStringLiteral("bela")}));
    QCOMPARE(w.currentUser(), QStringLiteral("bela"));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("2: 2"));

    const QAbstractItemModel* model = w.grid->model();
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Felh.kód"));
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Nyomtathat"));
    // anna: rendszergazda and napzar on, torzsszerkeszt and nyomtathat off.
    const QVector<Qt::CheckState> annaFlags{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    // Columns 2 to 5 are the flags, so c - 2 gives the place in annaFlags. bela in row 1 was added
    // without rights and shows all four unchecked.
    for (int c = 2; c < 6; ++c) {
        QCOMPARE(model->index(0, c).data(Qt::CheckStateRole).value<Qt::CheckState>(), annaFlags.at(c - 2));
        QCOMPARE(model->index(1, c).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // A flag cell shows its check mark alone; the stored 'I' or 'N' must not appear as text
        // beside it.
        QVERIFY(model->index(0, c).data(Qt::DisplayRole).toString().isEmpty());
    }

    // The text columns share what the flags leave: 33 % and 67 %.
    w.resize(900, 400);
    w.show();
    // The grid gets its real width only once the window is laid out and shown, so the widths are
    // measured after this.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With a grid 864 wide, 500 would be left for the text columns: 165 for the login name and 335
    // for the full name. Each flag column checked below keeps a fixed 80.
    const int rest = w.grid->width() - 364;
    QCOMPARE(w.grid->columnWidth(0), qRound(rest * 0.33));
    QCOMPARE(w.grid->columnWidth(1), qRound(rest * 0.67));
    QCOMPARE(w.grid->columnWidth(2), 80);
    w.close();
}

void TestUsers::searchNarrowsList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty: all live") << QString() << QStringList{u"anna"_s, u"bela"_s, u"pista"_s} << u"anna"_s
                                     << u"3: 1"_s;
    // "ann" begins both anna and annus, but annus is deleted and must stay out.
    QTest::newRow("login name, not the deleted one") << u"ann"_s << QStringList{u"anna"_s} << u"anna"_s << u"1: 1"_s;
    // The search looks into the full name too and ignores case: "NAGY" finds Nagy Béla.
    QTest::newRow("full name, any case") << u"NAGY"_s << QStringList{u"bela"_s} << u"bela"_s << u"1: 1"_s;
    // The text may stand anywhere: "tv" is found inside "István".
    QTest::newRow("inside a name") << u"tv"_s << QStringList{u"pista"_s} << u"pista"_s << u"1: 1"_s;
    // Both match; the row whose login name begins with the text is current.
    QTest::newRow("located by prefix") << u"b"_s << QStringList{u"bela"_s, u"pista"_s} << u"bela"_s << u"2: 1"_s;
    // "p" finds anna through "Piroska" and pista through the login name. anna comes first in the
    // list, but only pista begins with the text, so the position is 2.
    QTest::newRow("prefix not first") << u"p"_s << QStringList{u"anna"_s, u"pista"_s} << u"pista"_s << u"2: 2"_s;
    // With no row left there is no current user, and count and position are both 0.
    QTest::newRow("nothing") << u"zzz"_s << QStringList{} << QString() << u"0: 0"_s;
    // An apostrophe must be searched for as plain text. If it broke the statement, the check for
    // errors in the test would show it.
    QTest::newRow("quote") << u"O'B"_s << QStringList{} << QString() << u"0: 0"_s;
}

void TestUsers::searchNarrowsList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    QFETCH(QString, status);
    // The third name is there for the "p" row, which must find anna by her full name only.
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna Piroska"), QStringLiteral("a"));
    AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("b"));
    AddUser(QStringLiteral("pista"), QStringLiteral("Szabó István"), QStringLiteral("p"));
    AddUser(QStringLiteral("annus"), QStringLiteral("Törölt Anna"), QStringLiteral("t"), QStringLiteral(", torolve"),
            QStringLiteral(", 'I'"));
    Tfrm_Felhasznalo w;
    w.openQuery();
    // The list must follow the text at once, with no key or button in between. The empty row
    // leaves the field as it was, so it checks the list as first opened.
    w.eKeres->setText(text);
    QCOMPARE(ListedUsers(w), listed);
    QCOMPARE(w.currentUser(), current);
    QCOMPARE(w.statusBar->currentMessage(), status);
    QVERIFY(m_prompts->errors().isEmpty());
    // Clearing the search lists everybody again.
    w.eKeres->clear();
    // Three and not four: clearing brings back the live users, while the deleted annus stays
    // hidden.
    QCOMPARE(w.rowCount(), 3);
}

void TestUsers::typingInGridStartsSearch()
{
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("b"));
    Tfrm_Felhasznalo w;
    w.openQuery();
    // The key goes to the grid, yet the character must land in the search field, as a small "b",
    // and narrow the list right away.
    QTest::keyClick(w.grid, 'B');
    QCOMPARE(w.eKeres->text(), QStringLiteral("b"));
    QCOMPARE(ListedUsers(w), QStringList{QStringLiteral("bela")});
    // A character outside the search keys changes nothing.
    QTest::keyClick(w.grid, Qt::Key_Plus);
    QCOMPARE(w.eKeres->text(), QStringLiteral("b"));
}

void TestUsers::titleClickSorts()
{
    // The full names are chosen so that their order differs from that of the logins: Kis, Tóth,
    // Zöld gives bela, cili, anna.
    AddUser(QStringLiteral("anna"), QStringLiteral("Zöld Anna"), QStringLiteral("a"));
    AddUser(QStringLiteral("bela"), QStringLiteral("Kis Béla"), QStringLiteral("b"));
    AddUser(QStringLiteral("cili"), QStringLiteral("Tóth Cili"), QStringLiteral("c"));
    Tfrm_Felhasznalo w;
    w.openQuery(QStringLiteral("cili"));
    // Emitting the header's signal stands in for a click on the title of column 1, the full name.
    emit w.grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(w.sortColumn(), QStringLiteral("felhasznalo_nev"));
    QCOMPARE(ListedUsers(w), (QStringList{QStringLiteral("bela"), QStringLiteral("cili"), QStringLiteral("anna")}));
    QCOMPARE(w.currentUser(), QStringLiteral("cili"));   // the grid stays on its user
    // The last query line holds the ORDER BY, which has to name the clicked column now.
    QVERIFY(w.queryLines().last().contains(QStringLiteral("felhasznalo_nev")));
    // The search now locates by the full name.
    w.eKeres->setText(QStringLiteral("z"));
    QCOMPARE(ListedUsers(w), QStringList{QStringLiteral("anna")});
    QCOMPARE(w.currentUser(), QStringLiteral("anna"));
}

void TestUsers::deleteIsSoft_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

void TestUsers::deleteIsSoft()
{
    QFETCH(bool, yes);
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("titok"));
    AddUser(QStringLiteral("cili"), QStringLiteral("Tóth Cili"), QStringLiteral("c"));
    Tfrm_Felhasznalo w;
    w.openQuery(QStringLiteral("bela"));
    // Set before the trigger, because the question is asked and answered inside trigger().
    m_prompts->answerYesNo(yes);
    w.aTorol->trigger();

    // One prompt and no more: after the question neither outcome may show a further message.
    QCOMPARE(m_prompts->entries().size(), 1);
    QCOMPARE(m_prompts->entries().at(0).text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().at(0).caption, QStringLiteral("Megerősítés"));
    QCOMPARE(UserCount(), 3);   // the row always stays
    QCOMPARE(Column(QStringLiteral("bela"), QStringLiteral("torolve")), yes ? QStringLiteral("I") : QStringLiteral("N"));
    // A deleted user can no longer pass the password check, though the row is still there; after a
    // refusal the password works as before.
    QCOMPARE(CheckUserPassword(QStringLiteral("bela"), QStringLiteral("titok")), !yes);
    QCOMPARE(Column(QStringLiteral("anna"), QStringLiteral("torolve")), QStringLiteral("N"));
    if (yes) {
        QCOMPARE(ListedUsers(w), (QStringList{QStringLiteral("anna"), QStringLiteral("cili")}));
        // bela stood between anna and cili, so the list moves on to the row that followed.
        QCOMPARE(w.currentUser(), QStringLiteral("cili"));
        // The deletion leaves a log line built from the login name and the full name.
        QCOMPARE(QueryStr(QStringLiteral("SELECT ertek FROM torolnaplo WHERE tabla = 'felhasznalo'"), QString()),
                 QStringLiteral("bela - Nagy Béla"));
    } else {
        QCOMPARE(w.rowCount(), 3);
        QCOMPARE(w.currentUser(), QStringLiteral("bela"));
    }
}

void TestUsers::newAndEditFromList()
{
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"));
    Tfrm_Felhasznalo w;
    w.openQuery();

    // A new user through the real editor: the list then stands on it.
    WhenModal<Tfrm_FelhasznaloSzerkeszt>([](Tfrm_FelhasznaloSzerkeszt* d) {
        d->eFelhasznalo->setText(QStringLiteral("zoli"));
        d->eFelhasznaloNev->setText(QStringLiteral("Zöld Zoltán"));
        d->bOk->click();
    });
    // Stays in force to the end of the function, so it covers all three editor dialogs opened
    // below.
    ModalGuard guard(8000);
    w.aUj->trigger();
    QCOMPARE(ListedUsers(w), (QStringList{QStringLiteral("anna"), QStringLiteral("zoli")}));
    QCOMPARE(w.currentUser(), QStringLiteral("zoli"));
    QVERIFY(CheckUserPassword(QStringLiteral("zoli"), QStringLiteral("pirosfa")));

    // A refused name keeps the editor open; cancelling it stores nothing.
    bool stayedOpen = false;
    // Capturing stayedOpen by reference works because trigger() returns only after the dialog has
    // closed, while the variable is still in scope.
    WhenModal<Tfrm_FelhasznaloSzerkeszt>([&stayedOpen](Tfrm_FelhasznaloSzerkeszt* d) {
        d->eFelhasznalo->setText(QStringLiteral("anna"));
        d->bOk->click();
        // Read between the two clicks: after the refused OK the editor must still be visible, and
        // only the cancel that follows closes it.
        stayedOpen = d->isVisible();
        d->bMegsem->click();
    });
    w.aUj->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Ez a belépőkód már létezik.")});
    // anna and zoli only: the refused and cancelled third entry left no row.
    QCOMPARE(UserCount(), 2);
    QCOMPARE(w.currentUser(), QStringLiteral("zoli"));

    // Editing the current user from the list.
    WhenModal<Tfrm_FelhasznaloSzerkeszt>([](Tfrm_FelhasznaloSzerkeszt* d) {
        d->flagBox(QStringLiteral("torzsszerkeszt"))->setChecked(true);
        d->bOk->click();
    });
    w.aSzerkeszt->trigger();
    QCOMPARE(Column(QStringLiteral("zoli"), QStringLiteral("torzsszerkeszt")), QStringLiteral("I"));
    // Row 1 is zoli and column 3 is torzsszerkeszt, so the list must have read the changed row
    // again after the editor closed.
    QCOMPARE(w.grid->model()->index(1, 3).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Editing a flag must leave the initial password in place.
    QVERIFY(CheckUserPassword(QStringLiteral("zoli"), QStringLiteral("pirosfa")));
}

void TestUsers::lastAdministratorStays_data()
{
    QTest::addColumn<QString>("other");      // the other administrator: none, live, deleted
    QTest::addColumn<bool>("viaEditor");     // the right taken away in the editor, else the user deleted
    QTest::addColumn<bool>("refused");
    QTest::newRow("delete, only administrator") << "none" << false << true;
    // A deleted administrator does not count, so anna is still the last one and the action is
    // refused.
    QTest::newRow("delete, other one deleted") << "deleted" << false << true;
    QTest::newRow("delete, another administrator") << "live" << false << false;
    QTest::newRow("right off, only administrator") << "none" << true << true;
    QTest::newRow("right off, other one deleted") << "deleted" << true << true;
    QTest::newRow("right off, another administrator") << "live" << true << false;
}

void TestUsers::lastAdministratorStays()
{
    QFETCH(QString, other);
    QFETCH(bool, viaEditor);
    QFETCH(bool, refused);
    AddUser(QStringLiteral("anna"), QStringLiteral("Kovács Anna"), QStringLiteral("a"), QStringLiteral(", rendszergazda"),
            QStringLiteral(", 'I'"));
    // A live user without the right: what counts is the last administrator, not the last user.
    AddUser(QStringLiteral("pult"), QStringLiteral("Pultos Péter"), QStringLiteral("p"));
    // For "none" bela is not created at all. Otherwise she has the right in both cases, and only
    // torolve tells live from deleted.
    if (other != QLatin1String("none"))
        AddUser(QStringLiteral("bela"), QStringLiteral("Nagy Béla"), QStringLiteral("b"),
                QStringLiteral(", rendszergazda, torolve"),
                other == QLatin1String("live") ? QStringLiteral(", 'I', 'N'") : QStringLiteral(", 'I', 'I'"));
    const QString message = viaEditor
        ? QStringLiteral("Az utolsó rendszergazda jogú felhasználótól a Rendszergazda jog nem vehető el.")
        : QStringLiteral("Az utolsó rendszergazda jogú felhasználó nem törölhető.");
    if (viaEditor) {
        Tfrm_FelhasznaloSzerkeszt dlg;
        QVERIFY(dlg.load(QStringLiteral("anna")));
        dlg.flagBox(QStringLiteral("rendszergazda"))->setChecked(false);
        // Changed together with the right, so that a refused save can be seen to drop the whole
        // form and not just the flag.
        dlg.eFelhasznaloNev->setText(QStringLiteral("Kovács Anna Mária"));
        QCOMPARE(dlg.save(), !refused);
    } else {
        Tfrm_Felhasznalo w;
        w.openQuery(QStringLiteral("anna"));
        // The answer is yes in all delete rows, so when anna stays it is due to the rule and not
        // to a refused question.
        m_prompts->answerYesNo(true);
        w.aTorol->trigger();
    }
    QCOMPARE(m_prompts->errors(), refused ? QStringList{message} : QStringList());
    // a refusal changes nothing at all; otherwise the change is made
    const QString row = Column(QStringLiteral("anna"), QStringLiteral("torolve")) + Column(QStringLiteral("anna"), QStringLiteral("rendszergazda"))
        + QLatin1Char('|') + Column(QStringLiteral("anna"), QStringLiteral("felhasznalo_nev"));
    if (refused)
        QCOMPARE(row, QStringLiteral("NI|Kovács Anna"));
    else
        QCOMPARE(row, viaEditor ? QStringLiteral("NN|Kovács Anna Mária") : QStringLiteral("II|Kovács Anna"));
    // The single entry is the error message; a question asked before it would have made two.
    if (refused && !viaEditor)   // refused before the question, not after it
        QCOMPARE(m_prompts->entries().size(), 1);
}

RAVIO_TEST_MAIN(TestUsers)
#include "tst_users.moc"
