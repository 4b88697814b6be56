// The three programs start on a workstation with a stored connection, open
// their main window and exit cleanly; a wrong database version stops them
// (the weekly menu program only warns).

#include "core/ini_file.h"
#include "core/stored_connections.h"
#include "core/db.h"
#include "core/workstation.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

// Runs the real executables as child processes and judges them by exit code, standard error, saved
// screenshots and log files. The set-up stores one connection to the test database, and each test
// then goes through run(), which points the child at the shared temporary workstation. Tests
// change rows or a procedure in that same database before a run and put them back straight after
// it, ahead of the checks, because a failing check leaves the function at once. There is no
// per-test reset, so a change left behind would reach the tests that follow.
class TestProgramsStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsAndExits_data();
    void startsAndExits();
    void loginWindowShownWhenAsked();
    void versionMismatchStops_data();
    void versionMismatchStops();
    void startupErrorIsLogged_data();
    void startupErrorIsLogged();
    void menuProgramWarnsOfAnotherVersion();

private:
    struct Run { int exitCode; QString errors; };
    Run run(const QString& program, const QStringList& args, const QString& home = QString());
    TestDatabase m_db;
    TempWorkstation m_ws;
};

void TestProgramsStart::initTestCase()
{
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    // With 'N' no login is asked for, which the other tests rely on; loginWindowShownWhenAsked
    // switches to 'I' for one run and back.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
    IniFile ini(IniPath());
    ConnectionParams p = m_db.params();
    p.displayName = QStringLiteral("Teszt konyha");
    p.host = QStringLiteral("127.0.0.1");
    StoreConnection(ini, p.toConnectionString());
    // The children are separate processes and can only see the connection once it is on disk.
    QVERIFY(ini.save());
}

// Blocks until the child ends and folds the outcome into one number: the program's own exit code
// after a normal end, -2 after a crash, -1 when it does not finish in 30 seconds or cannot be
// started. An empty home selects m_ws.
TestProgramsStart::Run TestProgramsStart::run(const QString& program, const QStringList& args, const QString& home)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVIO_HOME"), home.isEmpty() ? m_ws.path() : home);
    // The offscreen platform plugin lets the windows be built and painted without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RAVIO_NO_LOGO"), QStringLiteral("1"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(RAVIO_BIN_DIR "/") + program, args);
    if (!proc.waitForFinished(30000)) {
        proc.kill();
        proc.waitForFinished(5000);
        return {-1, QStringLiteral("timed out")};
    }
    return {proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2, QString::fromUtf8(proc.readAllStandardError())};
}

void TestProgramsStart::startsAndExits_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("main") << "RavioFutar";
    QTest::newRow("dispatch") << "Futar";
    QTest::newRow("menu") << "RavioMenu";
}

void TestProgramsStart::startsAndExits()
{
    QFETCH(QString, program);
    const QString shot = m_ws.file(program + QStringLiteral(".png"));
    const Run r = run(program, {QStringLiteral("--screenshot"), shot});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    QVERIFY2(!r.errors.contains(QStringLiteral("Hiba:")), qPrintable(r.errors));
    QImage image(shot);
    // A QImage built from a missing or unreadable file is null, so this also proves that the
    // screenshot was written.
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 200 && image.height() > 100);
}

void TestProgramsStart::loginWindowShownWhenAsked()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    const QString shot = m_ws.file(QStringLiteral("login.png"));
    const Run r = run(QStringLiteral("RavioFutar"), {QStringLiteral("--screenshot"), shot});
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    QVERIFY(!QImage(shot).isNull());
}

void TestProgramsStart::versionMismatchStops_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("main") << "RavioFutar";
    QTest::newRow("dispatch") << "Futar";
}

void TestProgramsStart::versionMismatchStops()
{
    QFETCH(QString, program);
    ExecSql(QStringLiteral("INSERT INTO verzio (verzio) VALUES ('26.0.0.709')"));
    const Run r = run(program, {QStringLiteral("--quit-after"), QStringLiteral("200")});
    ExecSql(QStringLiteral("DELETE FROM verzio WHERE verzio = '26.0.0.709'"));
    QCOMPARE(r.exitCode, 1);
    // The text quotes both sides: 709 is the row inserted above, 708 the program's own version, so
    // these literals have to move along with the program's version.
    QVERIFY2(r.errors.contains(QStringLiteral("Eltérő verziók, hiba lehetséges, frissítse programját, adatbázisát\r\n"
                                              "adatbázis : 26.0.0.709\r\nprogram: 26.0.0.708")),
             qPrintable(r.errors));
}

void TestProgramsStart::startupErrorIsLogged_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("main") << "RavioFutar";
    QTest::newRow("dispatch") << "Futar";
}

// A step of the start-up that the database refuses (here a procedure
// missing from it): the program ends, and the error stands in the program's
// own log file in its workstation folder.
void TestProgramsStart::startupErrorIsLogged()
{
    QFETCH(QString, program);
    QSqlQuery show = RunSql(QStringLiteral("SHOW CREATE PROCEDURE sp_gdpr"));
    QVERIFY(show.next());
    // Column 2 of SHOW CREATE PROCEDURE holds the full CREATE statement, kept here to rebuild the
    // procedure after the run.
    const QString create = show.value(2).toString();
    DrainResults(show);
    // Checked before the drop: the column is NULL when the account may not read the body, and the
    // procedure could then not be restored.
    QVERIFY(create.startsWith(QStringLiteral("CREATE")));
    ExecSql(QStringLiteral("DROP PROCEDURE sp_gdpr"));
    // A log from an earlier run could already name sp_gdpr and would satisfy the last check.
    QFile::remove(m_ws.file(program + QStringLiteral(".log")));
    const Run r = run(program, {QStringLiteral("--quit-after"), QStringLiteral("200")});
    ExecSql(create);
    QCOMPARE(r.exitCode, 1);
    QFile log(m_ws.file(program + QStringLiteral(".log")));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(r.errors));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("sp_gdpr")));
}

void TestProgramsStart::menuProgramWarnsOfAnotherVersion()
{
    ExecSql(QStringLiteral("INSERT INTO verzio (verzio) VALUES ('26.0.0.709')"));
    const QString shot = m_ws.file(QStringLiteral("menu-version.png"));
    const Run r = run(QStringLiteral("RavioMenu"), {QStringLiteral("--screenshot"), shot});
    ExecSql(QStringLiteral("DELETE FROM verzio WHERE verzio = '26.0.0.709'"));
    // the weekly menu program warns and opens its window all the same
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    // Exit code 0 alone would not show that the mismatch was noticed; the warning has to reach
    // standard error too.
    QVERIFY2(r.errors.contains(QStringLiteral("adatbázis : 26.0.0.709")), qPrintable(r.errors));
    QVERIFY(!QImage(shot).isNull());
}

RAVIO_TEST_GUILESS_MAIN(TestProgramsStart)
#include "tst_programs_start.moc"
