// The start-up against the real server: database choice, connection, version,
// settings, login, the rights and the workstation INI file.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/stored_connections.h"
#include "core/workstation_settings.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"
#include "ui/connection_dialogs.h"
#include "ui/login_dialog.h"
#include "ui/startup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// A file that is missing or cannot be opened gives an empty array, so comparing two reads also
// works when there is no file.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// init and cleanup run around each test and each data row, giving it a new workstation folder and
// empty global settings and session. The database is created once and shared, so a test that
// changes rows or settings sets them back itself.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noStoredConnectionAsksForOne();
    void newConnectionCancelledEndsSilently();
    void chosenConnectionStarts();
    void choiceCancelledEndsSilently();
    void serverDownOrWrongPort_data();
    void serverDownOrWrongPort();
    void versionMismatchStopsAndSavesNothing();
    void withoutLoginAdministratorDefaults();
    void loginCancelledEndsSilently();
    void courierOnlyUserEndsSilently();
    void loggedInUserRights();
    void settingsRules();
    void alapfiztipRepaired();
    void passwordCheck_data();
    void passwordCheck();
    void loginDialog();
    void newPasswordChange();
    void singleWorkingConnectionNeedsNoChoice();
    void choiceDialogKeysAndErrors();
    void connectionDialog();
    void iniRoundTrip();
    void malformedIni();

private:
    QString connectionString(const QString& name = QStringLiteral("Teszt")) const;
    void storeConnection(const QString& text);
    void setSetting(const QString& assignment);
    TestDatabase m_db;
    // Held by pointer so that init can make a new folder for each test and cleanup can drop it.
    std::unique_ptr<TempWorkstation> m_ws;
};

// No test creates beallit, felhasznalo, fiztip or verzio; they count on this call leaving those
// tables behind, filled.
void TestStartup::initTestCase()
{
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

void TestStartup::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    // Workstation() and CurrentSession() are global to the program. Without the reset a test could
    // pass on what the previous start-up loaded.
    Workstation() = WorkstationSettings();
    CurrentSession() = Session();
    // A start-up that fails can leave the main connection closed or on other parameters, and the
    // statement below needs one.
    if (!MainConnectionOpen())
        OpenMainConnection(m_db.params());
    // Login is off unless a test turns it on, so start-ups that are about something else do not
    // stop at the login dialog.
    setSetting(QStringLiteral("vanbelep = 'N'"));
}

// Runs after a failed check too, so the next test finds an open connection whatever this one did.
void TestStartup::cleanup()
{
    m_ws.reset();
    if (!MainConnectionOpen())
        OpenMainConnection(m_db.params());
}

// The text holds database, host, port, user, password and display name, separated by semicolons.
// The host is given as an address because MySQL clients may take "localhost" to mean a socket,
// which would ignore the port.
QString TestStartup::connectionString(const QString& name) const
{
    ConnectionParams p = m_db.params();
    p.host = QStringLiteral("127.0.0.1");
    p.displayName = name;
    return p.toConnectionString();
}

// Reads the INI file again on each call, so several calls add up and the connections are numbered
// 1, 2, 3 in the order stored. A failed check in here ends only this helper; the test that called
// it goes on.
void TestStartup::storeConnection(const QString& text)
{
    IniFile ini(IniPath());
    StoreConnection(ini, text);
    QVERIFY(ini.save());
}

// Takes the SET part as SQL text, so the caller quotes its values and may give several assignments
// separated by commas. There is no WHERE: the settings are read as a single row.
void TestStartup::setSetting(const QString& assignment)
{
    if (!MainConnectionOpen())
        OpenMainConnection(m_db.params());
    ExecSql(QStringLiteral("UPDATE beallit SET ") + assignment);
}

void TestStartup::noStoredConnectionAsksForOne()
{
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    // The scripted dialogs hand this text to the start-up as if the user had filled in the
    // connection window.
    dialogs.newConnectionAnswer = connectionString();
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(startup.run());
    // With nothing stored there is nothing to choose from, so the choice window is skipped and the
    // new connection is asked for directly.
    QCOMPARE(dialogs.chooseCalls, 0);
    QCOMPARE(dialogs.newCalls, 1);
    QCOMPARE(CurrentSession().displayName, QStringLiteral("Teszt"));
    QVERIFY(prompts.entries().isEmpty());
}

void TestStartup::newConnectionCancelledEndsSilently()
{
    PromptRecorder prompts;
    // No answer is set, which the start-up takes as a cancelled window.
    ScriptedDialogs dialogs;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(!startup.run());
    QCOMPARE(dialogs.newCalls, 1);
    QVERIFY(prompts.entries().isEmpty());
    // Cancelling must not leave an INI file behind, or the next start would not find things as
    // they were.
    QVERIFY(!QFile::exists(IniPath()));
}

void TestStartup::chosenConnectionStarts()
{
    storeConnection(QStringLiteral("x;h;1;u;p;"));   // no display name: never offered
    storeConnection(connectionString(QStringLiteral("Első")));
    storeConnection(connectionString(QStringLiteral("Második")));
    ScriptedDialogs dialogs;
    // An index into the entries offered, not a stored number: 1 picks the second entry, which is
    // stored as number 3.
    dialogs.chooseAnswer = 1;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(startup.run());
    // The entry without a name still uses up number 1, so the offered ones keep their stored
    // numbers 2 and 3.
    QCOMPARE(dialogs.entriesSeen, (QStringList{QStringLiteral("2; Első"), QStringLiteral("3; Második")}));
    QCOMPARE(CurrentSession().displayName, QStringLiteral("Második"));
    QCOMPARE(dialogs.newCalls, 0);
}

void TestStartup::choiceCancelledEndsSilently()
{
    storeConnection(connectionString());
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    // -1 stands for closing the window without a choice.
    dialogs.chooseAnswer = -1;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(!startup.run());
    QVERIFY(prompts.entries().isEmpty());
}

// The failures happen at different points, from a port where nothing listens to a text that is too
// short to use, but the user is to see the same message for each.
void TestStartup::serverDownOrWrongPort_data()
{
    QTest::addColumn<QString>("connection");
    QTest::newRow("refused port") << "ravio;127.0.0.1;1;u;p;Nincs szerver";
    // User and password go into one arg call, which fills both places in a single pass. With
    // separate calls, a %3 inside the user name would be replaced by the password.
    QTest::newRow("unknown database") << QStringLiteral("nincs_ilyen_db;127.0.0.1;%1;%2;%3;Rossz")
                                             .arg(m_db.params().port)
                                             .arg(m_db.params().user, m_db.params().password);
    QTest::newRow("wrong password") << QStringLiteral("%1;127.0.0.1;%2;%3;rossz;Rossz jelszó")
                                           .arg(m_db.params().database)
                                           .arg(m_db.params().port)
                                           .arg(m_db.params().user);
    QTest::newRow("too few fields") << "ravio;127.0.0.1";
}

void TestStartup::serverDownOrWrongPort()
{
    QFETCH(QString, connection);
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    dialogs.newConnectionAnswer = connection;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(!startup.run());
    // Exactly one message: the start-up neither reports a failure twice nor goes on to the next
    // question.
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Adatbázis megnyitás sikertelen")});
}

void TestStartup::versionMismatchStopsAndSavesNothing()
{
    storeConnection(connectionString());
    // Taken after storing the connection, so any later difference comes from the start-up itself.
    const QByteArray before = FileBytes(IniPath());
    ExecSql(QStringLiteral("INSERT INTO verzio (verzio) VALUES ('26.0.0.709')"));
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    // The result is kept and checked only after the extra version row is deleted. A check that
    // failed here would return at once and leave the row to stop the start-ups of the tests that
    // follow.
    const bool ok = startup.run();
    // The DELETE needs the main connection, whatever state the stopped start-up left it in.
    OpenMainConnection(m_db.params());
    ExecSql(QStringLiteral("DELETE FROM verzio WHERE verzio = '26.0.0.709'"));
    QVERIFY(!ok);
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Eltérő verziók, hiba lehetséges, frissítse programját, "
                                                          "adatbázisát\r\nadatbázis : 26.0.0.709\r\nprogram: 26.0.0.708")});
    QCOMPARE(FileBytes(IniPath()), before);
}

void TestStartup::withoutLoginAdministratorDefaults()
{
    storeConnection(connectionString());
    ScriptedDialogs dialogs;
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(startup.run());
    // init has set vanbelep to 'N', so the start-up goes on without the dialog and gives the
    // session the administrator's name and rights.
    QCOMPARE(dialogs.loginCalls, 0);
    const Session& s = CurrentSession();
    QCOMPARE(s.userName, QStringLiteral("rendszergazda"));
    QVERIFY(s.rights.rendszergazda && s.rights.torzsszerkeszt && s.rights.osszegzolatszik);
    QVERIFY(!s.rights.leltarozhat);   // stock counts need a login with the right
    QVERIFY(!s.rights.csakfutar);
    // Kitchen and owner are filled from the database during the start-up, not by a login, so they
    // are there without one as well.
    QCOMPARE(s.kitchen, 0);
    QCOMPARE(s.kitchenName, QStringLiteral("Demó konyha"));
    QCOMPARE(s.ownerName, QStringLiteral("Demó Étterem Kft."));
    QCOMPARE(s.ownerAddress, QStringLiteral("1011 Budapest, Fő utca 1."));
}

void TestStartup::loginCancelledEndsSilently()
{
    storeConnection(connectionString());
    setSetting(QStringLiteral("vanbelep = NULL"));   // null still asks for a login
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    // No login user is set, which counts as a cancelled login.
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(!startup.run());
    QCOMPARE(dialogs.loginCalls, 1);
    QVERIFY(prompts.entries().isEmpty());
}

// The same user and the same stored connection are tried twice: a start-up with default options
// turns a courier-only user away without a message, and one with refuseCourierOnly off lets him
// in.
void TestStartup::courierOnlyUserEndsSilently()
{
    storeConnection(connectionString());
    setSetting(QStringLiteral("vanbelep = 'I'"));
    // The 'I' in csakfutar is what makes the user courier-only.
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszomd5, csakfutar) VALUES ('futi', '', 'I')"));
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("futi");
    StartupHooks hooks;
    Startup main(dialogs, hooks);
    QVERIFY(!main.run());
    QVERIFY(prompts.entries().isEmpty());
    StartupOptions dispatch;
    dispatch.refuseCourierOnly = false;
    Startup station(dialogs, hooks, dispatch);
    QVERIFY(station.run());
    // Works on the connection that the second, successful start-up left open.
    ExecSql(QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = 'futi'"));
}

void TestStartup::loggedInUserRights()
{
    storeConnection(connectionString());
    // The action log is switched on as well, since the login is recorded only while vannaplozas is
    // 'I'.
    setSetting(QStringLiteral("vanbelep = 'I', vannaplozas = 'I'"));
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(startup.run());
    const UserRights& r = CurrentSession().rights;
    QCOMPARE(CurrentSession().userName, QStringLiteral("pult"));
    QVERIFY(r.nyomtathat && r.rendmodosit && r.osszegzolatszik);
    // Rights that the start-up without login grants in full must be missing here: they come from
    // the user's own row.
    QVERIFY(!r.rendszergazda && !r.torzsszerkeszt && !r.napzar);
    // the login is in the action log
    QCOMPARE(QueryStr(QStringLiteral("SELECT mit FROM naplozas WHERE felhasznalo = 'pult' ORDER BY naplozas DESC LIMIT 1"),
                      QString()),
             QStringLiteral("Belépés a rendszerbe"));
    // init resets only vanbelep, so this setting would otherwise stay on for the later tests.
    setSetting(QStringLiteral("vannaplozas = 'N'"));
}

void TestStartup::settingsRules()
{
    // Mixes nulls, a lower-case letter and plain values in one row, to show how each kind is read.
    setSetting(QStringLiteral("vanbelep = NULL, vannaplozas = 'i', erintos = 'I', "
                              "fuggoforditottsorrend = 'I', idokoz = NULL, betutipus = NULL, akcszaz = 12.5, defafakod = 4"));
    LoadSettings();
    // Null counts as on for this flag, so a database where it was not filled in asks for a login.
    QVERIFY(Beall().vanbelep);
    QVERIFY(!Beall().vannaplozas);   // lower-case 'i' is off
    QVERIFY(Beall().erintos);
    QVERIFY(!Beall().csakegykonyha);
    // Not kept as a flag but as a piece of SQL: 'I' gives DESC, and 'N' gives an empty text.
    QCOMPARE(Beall().fuggoforditottsorrend, QStringLiteral("DESC"));
    // A null number takes its default of 5.
    QCOMPARE(Beall().idokoz, 5);
    QCOMPARE(Beall().betutipus, QStringLiteral("Segoe UI"));   // a null text takes the default shown for it
    QCOMPARE(Beall().akcszaz, 12.5);
    // The setting holds only the code 4; loading turns it into the rate that belongs to it.
    QCOMPARE(Beall().defafakulcs, 5.0);
    QCOMPARE(Beall().defafakulcs2, 27.0);
    // Puts the shared row back, and the second load shows that the values switch off again and do
    // not stick from the first.
    setSetting(QStringLiteral("vanbelep = 'N', vannaplozas = 'N', erintos = 'N', fuggoforditottsorrend = 'N', idokoz = 5, "
                              "betutipus = 'Segoe UI', akcszaz = 0, defafakod = 8"));
    LoadSettings();
    QVERIFY(!Beall().vanbelep);
    QVERIFY(Beall().fuggoforditottsorrend.isEmpty());
}

// Loading the settings also repairs them: when the default payment type is deleted or does not
// exist, another one is taken and written back to beallit.
void TestStartup::alapfiztipRepaired()
{
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'I' WHERE fiztip = 1"));
    // Type 1 is marked as deleted, so the load moves on to 2.
    setSetting(QStringLiteral("alapfiztip = 1"));
    LoadSettings();
    QCOMPARE(Beall().alapfiztip, 2);
    // Read from the table and not from Beall(), to see that the repair was stored.
    QCOMPARE(QueryInt(QStringLiteral("SELECT alapfiztip FROM beallit"), 0), 2);
    // No such type exists. Type 1 is still deleted at this point, so the repair arrives at 2 once
    // more.
    setSetting(QStringLiteral("alapfiztip = 99"));
    LoadSettings();
    QCOMPARE(QueryInt(QStringLiteral("SELECT alapfiztip FROM beallit"), 0), 2);
    // Type 1 has to be usable again before it becomes the default, or the next load would change
    // it back to 2.
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'N' WHERE fiztip = 1"));
    setSetting(QStringLiteral("alapfiztip = 1"));
}

void TestStartup::passwordCheck_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << "";
    // These letters exist in latin2 but not in latin1, so the digest comes out right only with the
    // proper encoding.
    QTest::newRow("accented") << "tűzőgép Ő";
    // Characters that end or escape an SQL string if they are not quoted.
    QTest::newRow("quotes and backslash") << "a'b\"c\\d";
}

void TestStartup::passwordCheck()
{
    QFETCH(QString, password);
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev) VALUES ('proba', 'Próba')"));
    SetUserPassword(QStringLiteral("proba"), password);
    QVERIFY(CheckUserPassword(QStringLiteral("proba"), password));
    // One character more must fail, which also shows that an empty password is not a free pass:
    // with "" stored, "x" is refused.
    QVERIFY(!CheckUserPassword(QStringLiteral("proba"), password + QLatin1Char('x')));
    QVERIFY(!CheckUserPassword(QStringLiteral("PROBA"), password));   // the name is compared exactly
    // The password must not appear in the SQL text. Each string contains the empty one, so for the
    // empty password a control character that does not occur is looked for instead.
    QVERIFY(!LastStatement().contains(password.isEmpty() ? QStringLiteral("\x01") : password));
    // A digest the server computed over latin2 text (older databases) is the same.
    QCOMPARE(QueryStr(QStringLiteral("SELECT MD5(CONVERT(") + SqlQuote(password) + QStringLiteral(" USING latin2))"), QString()),
             PasswordDigest(password));
    // The row stays and the password still matches; only the torolve mark makes the check fail.
    ExecSql(QStringLiteral("UPDATE felhasznalo SET torolve = 'I' WHERE felhasznalo = 'proba'"));
    QVERIFY(!CheckUserPassword(QStringLiteral("proba"), password));   // a deleted user cannot log in
    // The next data row inserts 'proba' again and would run into the existing one.
    ExecSql(QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = 'proba'"));
}

void TestStartup::loginDialog()
{
    PromptRecorder prompts;
    Tfrm_Login dlg;
    dlg.eUser->setText(QStringLiteral("admin"));
    dlg.ePassword->setText(QStringLiteral("rossz"));
    // Called directly, without an event loop. Rejected is also the result a new dialog starts
    // with, so it is the recorded message that shows the attempt was made.
    dlg.tryAccept();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Érvénytelen felhasználó, vagy jelszó")});
    dlg.ePassword->setText(QStringLiteral("pirosfa"));
    dlg.tryAccept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Accepting the dialog only confirms the password; name and rights get into the session
    // through this call.
    LoadUserRights(dlg.eUser->text());
    QCOMPARE(CurrentSession().userName, QStringLiteral("admin"));
    // The start-up without a login does not give this right, so it has to come from admin's own
    // row.
    QVERIFY(CurrentSession().rights.leltarozhat);

    // By keyboard: the name, Enter, the password, one Enter.
    for (const bool right : {false, true}) {
        prompts.clear();
        // A new dialog for each round, so the result of the first cannot pass for that of the
        // second.
        Tfrm_Login keys;
        keys.show();
        // Keyboard focus works only in an active window; without the wait the focus check below
        // could fail by chance.
        QVERIFY(QTest::qWaitForWindowActive(&keys));
        keys.eUser->setFocus();
        QTest::keyClicks(keys.eUser, QStringLiteral("admin"));
        QTest::keyClick(keys.eUser, Qt::Key_Return);
        // Enter in the name field must move on and not submit. The focus may change only when
        // events are processed, so the check is repeated until it holds or times out.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(keys.ePassword));
        QTest::keyClicks(keys.ePassword, right ? QStringLiteral("pirosfa") : QStringLiteral("rossz"));
        QTest::keyClick(keys.ePassword, Qt::Key_Return);
        QCOMPARE(keys.result(), right ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // a wrong password is told once, and the dialog stays for another try
        QCOMPARE(prompts.errors().size(), right ? 0 : 1);
        // The accepted dialog closes itself.
        QCOMPARE(keys.isVisible(), !right);
    }
}

void TestStartup::newPasswordChange()
{
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo) VALUES ('valto')"));
    SetUserPassword(QStringLiteral("valto"), QStringLiteral("regi"));
    PromptRecorder prompts;
    Tfrm_Login dlg;
    dlg.eUser->setText(QStringLiteral("valto"));
    dlg.ePassword->setText(QStringLiteral("regi"));
    // Arms a reply for the next input window: it types the text and presses OK. The text is
    // captured by value because the reply runs after this function has returned.
    auto answer = [](const QString& text) {
        WhenModal<Tfrm_InpStr>([text](Tfrm_InpStr* d) {
            d->eInp->setText(text);
            d->bOk->click();
        });
    };
    // different answers: refused, nothing changes
    answer(QStringLiteral("új1"));
    // changePassword blocks while its two questions are open, so the second reply is armed by a
    // timer that fires inside that wait. Armed together with the first, it could answer the same
    // window.
    QTimer::singleShot(300, [&] { answer(QStringLiteral("új2")); });
    dlg.changePassword();
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("A megadott jelszavak nem egyezőek")});
    // The old password must still work, which shows that nothing was written before the two
    // answers were compared.
    QVERIFY(CheckUserPassword(QStringLiteral("valto"), QStringLiteral("regi")));
    // equal answers: stored
    answer(QStringLiteral("Őszibarack"));
    QTimer::singleShot(300, [&] { answer(QStringLiteral("Őszibarack")); });
    dlg.changePassword();
    // The last text, because the earlier refusal is still in the recorder.
    QCOMPARE(prompts.texts().last(), QStringLiteral("Jelszó változtatás kész."));
    QVERIFY(CheckUserPassword(QStringLiteral("valto"), QStringLiteral("Őszibarack")));
    // a wrong current password: no questions at all
    prompts.clear();
    // The current password is checked before the questions. No reply is armed here, so a question
    // that opened would have nobody to answer it.
    dlg.ePassword->setText(QStringLiteral("rossz"));
    dlg.changePassword();
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Érvénytelen felhasználó, vagy jelszó")});
    ExecSql(QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = 'valto'"));
}

void TestStartup::singleWorkingConnectionNeedsNoChoice()
{
    // Keeps the test from hanging: should a window open after all, it is closed after three
    // seconds.
    RejectStrayModalsAfter(3000);
    QElapsedTimer t;
    t.start();
    // The result is an index into the two lists, so 0 is the only entry. It is taken without
    // asking because its connection works.
    QCOMPARE(ChooseDatabase({QStringLiteral("1; Teszt")}, {connectionString()}, QStringLiteral("x")), 0);
    // Below the three seconds above, so a window that was closed by force cannot pass as a direct
    // return.
    QVERIFY(t.elapsed() < 2500);   // returned without a window waiting for a person
    // one entry that does not work: the window opens (and is closed here)
    WhenModal<Tfrm_AdatbazisNyit>([](Tfrm_AdatbazisNyit* d) { d->bCancel->click(); });
    PromptRecorder prompts;
    // Cancelling gives -1, which cannot be mixed up with the index 0 of the entry.
    QCOMPARE(ChooseDatabase({QStringLiteral("1; Rossz")}, {QStringLiteral("x;127.0.0.1;1;u;p;Rossz")}, QStringLiteral("x")), -1);
}

void TestStartup::choiceDialogKeysAndErrors()
{
    PromptRecorder prompts;
    // One entry that is refused, one that works and one that is no connection text at all; the
    // window lists them without trying them first.
    Tfrm_AdatbazisNyit dlg({QStringLiteral("1; A"), QStringLiteral("2; B"), QStringLiteral("3; C")},
                           {QStringLiteral("x;127.0.0.1;1;u;p;A"), connectionString(QStringLiteral("B")), QStringLiteral("c")},
                           QStringLiteral("Ravio.Futár program adatbázis választás"));
    QCOMPARE(dlg.ListBox1->currentRow(), 0);
    // The selection wraps around: Up from the first row goes to the last, and Down from there back
    // to the first.
    QTest::keyClick(dlg.ListBox1, Qt::Key_Up);
    QCOMPARE(dlg.ListBox1->currentRow(), 2);
    QTest::keyClick(dlg.ListBox1, Qt::Key_Down);
    QCOMPARE(dlg.ListBox1->currentRow(), 0);
    dlg.acceptSelected();   // the first does not work: message, the dialog stays
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().startsWith(QStringLiteral("Hiba: ")));
    // Until a connection has worked, chosen() keeps its -1, even though a row is selected.
    QCOMPARE(dlg.chosen(), -1);
    dlg.ListBox1->setCurrentRow(1);
    dlg.acceptSelected();
    QCOMPARE(dlg.chosen(), 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestStartup::connectionDialog()
{
    PromptRecorder prompts;
    const ConnectionParams p = m_db.params();
    // Fills in all the fields; only the port decides whether the connection works. Port 1 is
    // refused, the test database's own port answers.
    auto fill = [&](Tfrm_Init* d, int port) {
        d->eServer->setText(QStringLiteral("127.0.0.1"));
        d->eUser->setText(p.user);
        d->ePassword->setText(p.password);
        d->eDatabase->setText(p.database);
        d->eDisplayName->setText(QStringLiteral("Új kapcsolat"));
        d->ePort->setText(QString::number(port));
    };
    {
        Tfrm_Init dlg;
        QCOMPARE(dlg.ePort->text(), QStringLiteral("3306"));
        // OK opens only after a successful test, so a connection that was not tried cannot be
        // stored.
        QVERIFY(!dlg.bOk->isEnabled());
        fill(&dlg, 1);
        dlg.testConnection();
        // A failed test tells the error and leaves OK closed.
        QVERIFY(!dlg.bOk->isEnabled());
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY(prompts.errors().first().startsWith(QStringLiteral("Hiba: ")));
        fill(&dlg, p.port);
        dlg.testConnection();
        QVERIFY(dlg.bOk->isEnabled());
        QTest::keyClicks(dlg.eDatabase, QStringLiteral("x"));   // a change needs a new test
        QVERIFY(!dlg.bOk->isEnabled());
    }
    // Accepted through NewConnection: stored under the lowest free number, scrambled.
    storeConnection(QStringLiteral("a;b;1;c;d;Meglévő"));
    // Armed before the call below, which does not return until the window is closed.
    WhenModal<Tfrm_Init>([&](Tfrm_Init* d) {
        fill(d, p.port);
        // The test has to come first: a click on a disabled OK does nothing, and the window would
        // stay open.
        d->bTest->click();
        d->bOk->click();
    });
    QString created;
    QVERIFY(NewConnection(created));
    const QVector<StoredConnection> stored = ReadStoredConnections(IniFile(IniPath()));
    QCOMPARE(stored.size(), 2);
    // Number 1 is taken by the entry stored above, so the new one gets 2.
    QCOMPARE(stored.at(1).number, 2);
    QCOMPARE(stored.at(1).connectionString, created);
    QCOMPARE(ParseConnectionString(created).displayName, QStringLiteral("Új kapcsolat"));
    // Looks for the plain password bytes in the file. This needs a test database with a password,
    // since an empty one is found in any content.
    QVERIFY(!FileBytes(IniPath()).contains(p.password.toUtf8()));
}

void TestStartup::iniRoundTrip()
{
    // The switches and numbers also checked in the defaults below have other values here, for
    // example FontSize 11 against 9 and Sleep 500 against 1000, so a setting that was not read
    // would show.
    const QByteArray text =
        "[Alapertek]\r\nHtmlUt=/tmp/html\r\nGrafNyomtato=3\r\nBalMargo=4\r\nMindentKeres=0\r\nCsakRogzit=1\r\n"
        "NyomtatHaUj=1\r\nAlapVaros=Szeged\r\nNyomtatPld=2\r\nUdvozlet=Viszlát, ő!\r\nFutarUtanNyom=1\r\n"
        "ValasztLista=1\r\n[Kepernyo]\r\nTeljesKep=0\r\n[Screen]\r\nFontSize=11\r\n[Halozat]\r\nAutoFrissit=0\r\n"
        "[Lang]\r\nLang=2\r\n[Format]\r\nFormatFt=# ##0.00\r\nFormatDb=0.0\r\n[Kepek]\r\nKepek=/tmp/kepek\r\n"
        "[Szamla]\r\nSzlaImpMappa=/tmp/szla\r\n[ATInputFile]\r\nATInputFile=/tmp/cid.txt\r\n"
        "[Nyomtatas]\r\nKonyhaBlokkBetuMeret=10\r\nHangFile=/tmp/a.wav\r\nKonyhaNyom60=1\r\nBixNyomtato=Címke\r\n"
        "BixFile=/tmp/c.txt\r\nSorszamNemLatszik=1\r\nDatumNemLatszik=1\r\nKonyhaNyomtato=2\r\nCimUjsorba=1\r\n"
        "Grafikus=0\r\n[Printers]\r\nnw2=1\r\nnw3=1\r\nnw4=1\r\nCharCount=-3\r\n[Tallor]\r\nVanTallor=1\r\n"
        "Tallor=/opt/tallor\r\n[Penztargep]\r\nPenztargepTipus=2\r\n[MolSoft]\r\nSleep=500\r\nTerminalSleep=50\r\n"
        "[Barcode]\r\nBarcodeEnabled=1\r\nBarcodePrefix=29\r\nBarcodeFont=EAN\r\nBarcodeFontSize=20\r\nBarcodeHelye=1\r\n";
    const QString path = m_ws->write(QStringLiteral("Ravio.Futár.ini"), text);
    WorkstationSettings ws;
    ws.load(IniFile(path), m_ws->path());
    QCOMPARE(ws.lang, 2);
    // Negative values are kept as they are.
    QCOMPARE(ws.charCount, -3);
    QCOMPARE(ws.udvozlet, QStringLiteral("Viszlát, ő!"));
    QVERIFY(!ws.mindentKeres);
    // save writes into this object in memory only. The file on disk stays as it was, so it can be
    // read again as the original.
    IniFile out(path);
    ws.save(out);
    const IniFile original(path);
    // Goes by the keys of the original, so each of them must come back as the same text, down to
    // the format strings and accented letters.
    for (const QString& section : original.sections())
        for (const QString& key : original.keys(section))
            QCOMPARE(out.readString(section, key), original.readString(section, key));
    // defaults of an empty file
    WorkstationSettings d;
    // The folder passed in is the base of the default paths: /ws gives /ws/Html and /ws/Kepek.
    d.load(IniFile(), QStringLiteral("/ws"));
    QCOMPARE(d.htmlUt, QStringLiteral("/ws/Html"));
    QCOMPARE(d.kepek, QStringLiteral("/ws/Kepek"));
    QCOMPARE(d.udvozlet, QStringLiteral("Köszönjük, hogy nálunk vásárolt"));
    QVERIFY(d.teljesKep && d.autoFrissit && d.mindentKeres && d.grafikus);
    QCOMPARE(d.fontSize, 9);
    QCOMPARE(d.barcodeFontSize, 32);
    QCOMPARE(d.molSoftSleep, 1000);
}

void TestStartup::malformedIni()
{
    // Broken in several ways at once: bytes that are not valid UTF-8, a section that does not
    // close, a key without a value, a value without a key and text where a number belongs.
    m_ws->write(QStringLiteral("Ravio.Futár.ini"), QByteArray("\xff\xfe[[Adatbazis\r\nConStr1\r\n=x\r\n[Screen]\r\nFontSize=abc\r\n\0\0", 60));
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    dialogs.newConnectionAnswer = connectionString();
    StartupHooks hooks;
    Startup startup(dialogs, hooks);
    QVERIFY(startup.run());   // nothing usable stored: a new connection is asked for
    QCOMPARE(dialogs.newCalls, 1);
    // FontSize=abc is not taken as 0; the result is 9, the same as for an empty file.
    QCOMPARE(Workstation().fontSize, 9);
}

RAVIO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
