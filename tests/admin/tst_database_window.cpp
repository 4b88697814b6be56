// The stored connections window: what reaches the workstation INI file when
// it closes, the connection test, and the backups started from it, against
// the real server.

#include "admin/backup.h"
#include "admin/database_window.h"
#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/workstation.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The map key becomes the number in the ConStr key, so a test can store connections with gaps
// between them. It writes to the current workstation's INI file, which init() has to set up first.
void WriteConnections(const QMap<int, QString>& entries)
{
    IniFile ini(IniPath());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr%1").arg(it.key()), ScrambleText(it.value()));
    // A key of the same section that is no connection; a window that rewrites its connections must
    // leave it alone.
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("Megjegyzes"), QStringLiteral("marad"));
    QVERIFY(ini.save());
}

// Every ConStr key of the file, unscrambled.
QMap<QString, QString> StoredConnectionKeys()
{
    // Keyed by name and not just listed, so an old numbered key that was left behind shows in a
    // comparison.
    const IniFile ini(IniPath());
    QMap<QString, QString> out;
    for (const QString& key : ini.keys(QStringLiteral("Adatbazis")))
        if (key.startsWith(QLatin1String("ConStr"), Qt::CaseInsensitive))
            out.insert(key, UnscrambleText(ini.readString(QStringLiteral("Adatbazis"), key)));
    return out;
}

// Reads the first column from top to bottom, that is, in the order shown, so it also reveals the
// sorting.
QStringList DisplayNames(const Tfrm_Adatbazis& w)
{
    QStringList names;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        names << w.grid()->item(r, 0)->text();
    return names;
}

} // namespace

// The database is shared by all tests, while the INI file and the prompt recorder are new for
// each. Answers are queued in the recorder before the action that asks, since the question comes
// up while trigger() or click() is still running.
class TestDatabaseWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closingRewritesConnectionsContiguously();
    void incompleteConnectionKeptAndTold();
    void newRowStartsWithDefaultPort();
    void titleClickSorts();
    void choosingReturnsConnectionText();
    void editorKeepsFieldsApart();
    void connectionTest();
    void backupFromWindow();
    void fullDumpFromWindow();

private:
    ConnectionRow testRow(const QString& name) const;
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
};

// Builds a stored connection that reaches the test database. It carries no socket, so the host is
// given as a TCP address.
ConnectionRow TestDatabaseWindow::testRow(const QString& name) const
{
    const ConnectionParams p = m_db.params();
    ConnectionRow r;
    r.displayName = name;
    r.database = p.database;
    r.host = QStringLiteral("127.0.0.1");
    r.port = p.port;
    r.user = p.user;
    r.password = p.password;
    return r;
}

void TestDatabaseWindow::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
}

void TestDatabaseWindow::init()
{
    m_ws.reset();
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
}

void TestDatabaseWindow::cleanup()
{
    // Runs after each test: a question nobody prepared an answer for fails the test even if its
    // own checks passed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
}

void TestDatabaseWindow::closingRewritesConnectionsContiguously()
{
    // The numbers 1, 4 and 9 leave gaps, and the second password is "p;2". A text has six fields,
    // so the surplus piece there has to be read as part of the password for the name to come out
    // as "Második".
    WriteConnections({{1, "a;h1;3306;u1;p1;Első;"}, {4, "b;h2;3307;u2;p;2;Második;"}, {9, "c;h3;3308;u3;p3;Harmadik;"}});
    {
        Tfrm_Adatbazis w(true, false);
        QCOMPARE(DisplayNames(w), (QStringList{"Első", "Második", "Harmadik"}));
        w.setCurrentRow(1);
        m_prompts->answerYesNo(true);
        w.aTorol->trigger();
        w.eMysqlDump->setText(QStringLiteral("/usr/local/bin/mariadb-dump"));
        w.aBezar->trigger();
    }
    QCOMPARE(m_prompts->entries().first().text, QStringLiteral("Valóban töröljem az adatbázist a listából?"));
    QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Megerősítés"));
    // The second connection was deleted, so number 9 moves up to 2 and no ConStr4 or ConStr9
    // remains.
    QCOMPARE(StoredConnectionKeys(), (QMap<QString, QString>{{"ConStr1", "a;h1;3306;u1;p1;Első;"},
                                                             {"ConStr2", "c;h3;3308;u3;p3;Harmadik;"}}));
    const IniFile ini(IniPath());
    QCOMPARE(ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("Megjegyzes")), QStringLiteral("marad"));
    QCOMPARE(ini.readString(QStringLiteral("frm_Adatbazis"), QStringLiteral("MysqlDump")), QStringLiteral("/usr/local/bin/mariadb-dump"));
    // The file holds passwords, so neither the group nor others may read it; the masked
    // permissions must be empty.
    QCOMPARE(QFile(IniPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // a refused question removes nothing
    Tfrm_Adatbazis again(true, false);
    // The second window has read the rewritten file, so its two rows also show that the new
    // numbering loads again.
    m_prompts->answerYesNo(false);
    again.aTorol->trigger();
    QCOMPARE(again.rows().size(), 2);
}

void TestDatabaseWindow::incompleteConnectionKeptAndTold()
{
    // The first entry has only database, host and port, three of the six fields.
    WriteConnections({{1, "regi;szerver;3307"}, {2, "a;h;3306;u;p;Teljes;"}});
    {
        Tfrm_Adatbazis w(true, false);
        // The message comes from the constructor; nothing has been clicked yet.
        QCOMPARE(m_prompts->entries().size(), 1);
        QVERIFY2(m_prompts->texts().first().startsWith(QStringLiteral("A(z) 1. tárolt kapcsolat hiányos: 3 mező")),
                 qPrintable(m_prompts->texts().first()));
        QCOMPARE(w.rows().size(), 2);
        QCOMPARE(w.rows().first().database, QStringLiteral("regi"));
        QCOMPARE(w.rows().first().port, 3307);
        w.aBezar->trigger();
    }
    // nothing lost: written back with the missing fields empty
    QCOMPARE(StoredConnectionKeys().value(QStringLiteral("ConStr1")), QStringLiteral("regi;szerver;3307;;;;"));
    QCOMPARE(StoredConnectionKeys().value(QStringLiteral("ConStr2")), QStringLiteral("a;h;3306;u;p;Teljes;"));
}

void TestDatabaseWindow::newRowStartsWithDefaultPort()
{
    Tfrm_Adatbazis w(true, false);
    int offeredPort = 0;
    // Takes the place of the editor dialog. It notes the port the window put into the new row,
    // fills in two fields and returns true, as if the person had accepted.
    w.editRow = [&](ConnectionRow& row, QWidget*) {
        offeredPort = row.port;
        row.displayName = QStringLiteral("Új");
        row.database = QStringLiteral("uj");
        return true;
    };
    w.aUj->trigger();
    QCOMPARE(offeredPort, 3306);
    QCOMPARE(w.rows().size(), 1);
    QCOMPARE(w.currentRow(), 0);
    w.editRow = [](ConnectionRow&, QWidget*) { return false; };   // cancelled: unchanged
    w.aSzerkeszt->trigger();
    QCOMPARE(w.rows().first().displayName, QStringLiteral("Új"));
}

void TestDatabaseWindow::titleClickSorts()
{
    // The ports run opposite to the names, so the second sort cannot pass with the order left by
    // the first.
    WriteConnections({{1, "b;h;3306;u;p;Béla;"}, {2, "a;h;3310;u;p;Anna;"}, {3, "c;h;3300;u;p;Cecil;"}});
    Tfrm_Adatbazis w(true, false);
    w.sortByColumn(0);
    QCOMPARE(DisplayNames(w), (QStringList{"Anna", "Béla", "Cecil"}));
    // The full backup panel is shown only so that it appears in the saved picture.
    w.pTeljesMentes->show();
    w.show();
    QVERIFY(w.grab().save(ArtifactsFolder(QStringLiteral("admin")) + QStringLiteral("/databases.png")));
    // By port: 3300 Cecil, 3306 Béla, 3310 Anna.
    w.sortByColumn(3);
    QCOMPARE(DisplayNames(w), (QStringList{"Cecil", "Béla", "Anna"}));
}

void TestDatabaseWindow::choosingReturnsConnectionText()
{
    WriteConnections({{1, "a;h1;3306;u1;p1;Első;"}, {2, "b;h2;3307;u2;p2;Második;"}});
    // Opened for choosing: with the first argument false the list cannot be changed, so new and
    // delete are disabled.
    Tfrm_Adatbazis w(false, true);
    QVERIFY(!w.aUj->isEnabled());
    QVERIFY(!w.aTorol->isEnabled());
    w.setCurrentRow(1);
    w.aValaszt->trigger();
    // The caller gets the readable connection text, not the scrambled form kept in the file.
    QCOMPARE(w.chosen(), QStringLiteral("b;h2;3307;u2;p2;Második;"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestDatabaseWindow::editorKeepsFieldsApart()
{
    ConnectionRow row;
    row.password = QStringLiteral("a;b");
    Tfrm_Tarhely e(row);
    QCOMPARE(e.eJelszo->echoMode(), QLineEdit::Password);
    e.bJelszoMutat->click();
    QCOMPARE(e.eJelszo->echoMode(), QLineEdit::Normal);
    // A semicolon separates the fields of the stored text, so the editor drops it from the name
    // and "Fő;telep" becomes "Főtelep".
    e.eNev->setText(QStringLiteral("Fő;telep"));
    e.eAdatbazis->setText(QStringLiteral("etterem"));
    e.ePort->setText(QStringLiteral("3307"));
    const ConnectionRow r = e.row();
    QCOMPARE(r.displayName, QStringLiteral("Főtelep"));
    // The password may keep its semicolon: when the other fields have none, any surplus pieces in
    // the middle belong to it.
    QCOMPARE(ConnectionRowFromText(r.text()).password, QStringLiteral("a;b"));
    QCOMPARE(ConnectionRowFromText(r.text()).displayName, QStringLiteral("Főtelep"));
}

void TestDatabaseWindow::connectionTest()
{
    ConnectionRow bad = testRow(QStringLiteral("Rossz"));
    // One extra character makes the login fail while the server stays reachable.
    bad.password += QStringLiteral("x");
    WriteConnections({{1, testRow(QStringLiteral("Jó")).text()}, {2, bad.text()}});
    Tfrm_Adatbazis w(true, false);
    w.setCurrentRow(0);
    w.aTeszt->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Kapcsolat vizsgálata sikeres")});
    // A successful test fills the version column of the row with what the database reports.
    QCOMPARE(w.grid()->item(0, 5)->text(), QStringLiteral("26.0.0.708"));
    // Cleared so that the checks below see only the messages of the second test.
    m_prompts->clear();
    w.setCurrentRow(1);
    w.aTeszt->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(QLatin1String("Hiba: ")), qPrintable(m_prompts->errors().first()));
    // The error is shown on screen, so the password must not appear in it.
    QVERIFY(!m_prompts->errors().first().contains(bad.password));
    QCOMPARE(w.grid()->item(1, 5)->text(), QString());
}

void TestDatabaseWindow::backupFromWindow()
{
    ConnectionRow bad = testRow(QStringLiteral("Rossz"));
    // The login data stay right; only the connection itself fails.
    bad.port = 1;
    WriteConnections({{1, testRow(QStringLiteral("Jó")).text()}, {2, bad.text()}});
    Tfrm_Adatbazis w(true, false);
    w.setCurrentRow(0);
    const QString zip = m_ws->file(QStringLiteral("mentes.zip"));
    m_prompts->answerFile(zip);
    w.aMentes->trigger();
    QCOMPARE(m_prompts->errors(), QStringList());
    // The ending of the chosen name decides the form: .zip gives an archive whose entry has the
    // same base name with .sql.
    QCOMPARE(ZipEntryNames(zip), QStringList{QStringLiteral("mentes.sql")});
    QVERIFY(ZipEntry(zip, QStringLiteral("mentes.sql")).contains("INSERT IGNORE INTO `verzio`"));
    QVERIFY(!w.progress->isVisible());
    // the proposed name: the database, "-" and the time
    QVERIFY(m_prompts->entries().first().kind == PromptRecorder::Entry::Kind::File);

    m_prompts->clear();
    w.setCurrentRow(1);
    // The name is given without an ending, and the last check looks for it with .sql, the form a
    // script would be saved under.
    const QString file = m_ws->file(QStringLiteral("rossz"));
    m_prompts->answerFile(file);
    w.aMentes->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().startsWith(QLatin1String("Hiba: ")));
    QVERIFY(!QFile::exists(file + QStringLiteral(".sql")));
}

void TestDatabaseWindow::fullDumpFromWindow()
{
    WriteConnections({{1, testRow(QStringLiteral("Jó")).text()}});
    const QString log = m_ws->file(QStringLiteral("dump.log"));
    qputenv("FAKE_DUMP_LOG", log.toLocal8Bit());
    Tfrm_Adatbazis w(true, false);
    w.setCurrentRow(0);
    // The action only opens the panel; the dump starts with the button on it.
    w.aTeljesMentes->trigger();
    QVERIFY(!w.pTeljesMentes->isHidden());
    w.eMysqlDump->setText(QStringLiteral(RAVIO_TEST_DATA_DIR "/fake_dump.sh"));
    // The ending is added to the chosen name, so "teljes" is reported and passed to the tool as
    // "teljes.sql".
    m_prompts->answerFile(m_ws->file(QStringLiteral("teljes")));
    w.bTeljesMentes->click();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("A teljes mentés elkészült: ") + m_ws->file(QStringLiteral("teljes.sql")));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(f.readAll());
    QVERIFY(logged.contains(QStringLiteral("ARG --result-file=") + m_ws->file(QStringLiteral("teljes.sql"))));
    const QString password = m_db.params().password;
    // An empty password is left out because each string contains the empty string, and the check
    // would fail without cause.
    for (const QString& line : logged.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("ARG")) && !password.isEmpty())
            QVERIFY2(!line.contains(password), qPrintable(line));

    m_prompts->clear();
    // A path in the temporary folder where no program exists; the window must report it by its
    // full name.
    w.eMysqlDump->setText(m_ws->file(QStringLiteral("nincs-ilyen-program")));
    m_prompts->answerFile(m_ws->file(QStringLiteral("teljes2.sql")));
    w.bTeljesMentes->click();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A mentő program nem található: ") + m_ws->file(QStringLiteral("nincs-ilyen-program"))});
    qunsetenv("FAKE_DUMP_LOG");
}

RAVIO_TEST_MAIN(TestDatabaseWindow)
#include "tst_database_window.moc"
