// Backups against the real server: a script backup restored by the console's
// script runner gives back every value unchanged, the zipped form touches no
// other file, and the full dump hands the password to the dump tool only in
// a private option file.

#include "admin/backup.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/workstation.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Callers that read
// a log of a tool that never ran therefore get nothing rather than a failure.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of the backup tables as hex text, so a single changed byte shows.
QStringList BackupTablesContent()
{
    // Rows come back in id order, bk_values first and bk_many after it, so two lists taken before
    // and after a restore can be compared directly.
    QStringList rows;
    // HEX of NULL is NULL and HEX of an empty value is empty text. The IS NULL columns state the
    // difference a second time, independently of how the driver hands over the hex text.
    for (const char* sql : {"SELECT id, HEX(txt), HEX(memo), HEX(bin), n, d, txt IS NULL, bin IS NULL FROM bk_values ORDER BY id",
                            "SELECT id, name, amount FROM bk_many ORDER BY id"}) {
        QSqlQuery q = RunSql(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("<NULL>") : q.value(i).toString());
            // A bk_many row reads like "4|sor 4|0.5": the id, the name and 4 / 8.
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Returns an empty string on success, otherwise the first 200 characters of the failing statement
// and the server's error. Comparing the result with QString() thus prints the cause when a restore
// fails.
QString RestoreScript(const QByteArray& script)
{
    QSqlDatabase db = MainDb();
    const ScriptResult r = RunSqlScript(db, QString::fromUtf8(script));
    return r.ok ? QString() : r.statement.left(200) + QStringLiteral(": ") + r.error;
}

// Groups the dump log by the first word of each line and keeps the order within a group. The lines
// "ARG --a" and "ARG --b" become the single entry ARG with the value "--a\n--b\n". A missing log
// gives an empty map.
QMap<QString, QString> LoggedOptions(const QString& log)
{
    QMap<QString, QString> out;
    for (const QString& line : QString::fromUtf8(ReadAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        // Everything after the first blank is kept, further blanks included, so paths and
        // passwords containing blanks survive.
        out[kind] += line.section(QLatin1Char(' '), 1) + QLatin1Char('\n');
    }
    return out;
}

} // namespace

// The tests share one database but not its contents: init() rebuilds the bk_ tables and the
// workstation folder before each test function and each data row, so a test may damage them
// freely.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // Runs once; if the database cannot be created, the failed check keeps the other tests from
    // running.
    void initTestCase();
    void init();

    void scriptBackupRestoresEveryValue();
    void zippedBackupLeavesOtherFilesAlone();
    void backupOfUnreachableServerWritesNothing();
    void archivingErrorLeavesNoScript();
    void fullDumpPasswordOnlyInPrivateOptionFile();
    void fullDumpOfAClusterAndABadName();
    void fullDumpFailures_data();
    void fullDumpFailures();
    void fullDumpWithRealTool();
    void scriptWithProcedureBody();
    void scriptStopsAtFirstError();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestBackup::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
}

void TestBackup::init()
{
    m_ws.reset();   // the previous folder is given back before a new one is made
    m_ws = std::make_unique<TempWorkstation>();
    // Leftovers are dropped at the start of a test and not at its end, so a test that stopped
    // halfway does not disturb the next one. IF EXISTS covers the first run.
    ExecSql(QStringLiteral("DROP VIEW IF EXISTS bk_view"));
    ExecSql(QStringLiteral("DROP TABLE IF EXISTS bk_values, bk_many"));
    ExecSql(QStringLiteral("CREATE TABLE bk_values (id INT PRIMARY KEY, txt VARCHAR(200) NULL, memo TEXT NULL, "
                           "bin BLOB NULL, n DECIMAL(14,2) NULL, d DATETIME NULL) "
                           "CHARACTER SET latin2 COLLATE latin2_hungarian_ci"));
    // Holds each byte value from 0 to 255 once, including the zero byte, quotes, backslash and
    // line ends, which a script has to carry without change.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    // Each text holds something a script writer or splitter can trip over: quotes, backslashes
    // that look like escapes, a semicolon and a DELIMITER line inside a value, and accented
    // letters. The last entry is a typed null string.
    const QVariantList texts{QStringLiteral("O'Brien \"idéző\" `x`"), QStringLiteral("C:\\mentes\\uj\\n nem sortörés \\"),
                             QStringLiteral("első sor\r\nmásodik;\nDELIMITER $$\n-- nem megjegyzés;"),
                             QStringLiteral("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ"), QVariant(QMetaType(QMetaType::QString))};
    // Spreads the special cases over ids 1 to 5. The memo takes the next text in a circle, so id 4
    // gets the null and id 5 the first text. The binary is full for ids 1 to 3, an empty array for
    // id 4 and null for id 5; the number is null only for id 3.
    for (int i = 0; i < texts.size(); ++i)
        ExecBound(QStringLiteral("INSERT INTO bk_values VALUES (?, ?, ?, ?, ?, ?)"),
                  {i + 1, texts.at(i), texts.value((i + 1) % texts.size()),
                   i == 4 ? QVariant(QMetaType(QMetaType::QByteArray)) : (i == 3 ? QVariant(QByteArray()) : QVariant(binary)),
                   i == 2 ? QVariant() : QVariant(QStringLiteral("-1234.56")),
                   QStringLiteral("2026-12-31 23:59:0%1").arg(i)});
    ExecSql(QStringLiteral("CREATE TABLE bk_many (id INT PRIMARY KEY, name VARCHAR(40) NOT NULL, amount DOUBLE NULL)"));
    // seq_1_to_250 is a virtual table of MariaDB's Sequence engine, so the test server must have
    // it. Eighths are exact in a binary DOUBLE, so an amount that differs after a restore is a
    // real change and no rounding effect.
    ExecSql(QStringLiteral("INSERT INTO bk_many SELECT seq, CONCAT('sor ', seq), seq / 8 FROM seq_1_to_250"));
    ExecSql(QStringLiteral("CREATE VIEW bk_view AS SELECT id FROM bk_many"));
}

void TestBackup::scriptBackupRestoresEveryValue()
{
    const QStringList before = BackupTablesContent();
    // 5 rows of bk_values and 250 of bk_many. The fixed count keeps the later comparison from
    // passing on two empty lists.
    QCOMPARE(before.size(), 255);
    const QString file = m_ws->file(QStringLiteral("mentes.sql"));
    QList<QPair<int, int>> steps;
    BackupConnection(m_db.params(), file, [&](int done, int total) { steps << qMakePair(done, total); });
    const QByteArray script = ReadAll(file);
    QVERIFY(!script.contains("bk_view"));   // views are not tables to fill
    QVERIFY(script.contains("INSERT IGNORE INTO `bk_many`"));
    // The 250 rows are split into 100, 100 and 50.
    QCOMPARE(script.count("INSERT IGNORE INTO `bk_many`"), 3);   // at most 100 rows a statement
    QVERIFY(!steps.isEmpty());
    // Progress starts with 1 done and closes with a report of 0, which marks the end.
    QCOMPARE(steps.last().first, 0);
    QCOMPARE(steps.first().first, 1);

    // The damage covers changed values, missing rows and a row that was not in the backup. INSERT
    // IGNORE skips a row whose key already exists and removes nothing, so the comparison holds
    // only if the script also clears the tables before filling them.
    ExecSql(QStringLiteral("UPDATE bk_values SET txt = 'x', bin = NULL, memo = NULL"));
    ExecSql(QStringLiteral("DELETE FROM bk_many WHERE id > 10"));
    ExecSql(QStringLiteral("INSERT INTO bk_many VALUES (9999, 'új', 1)"));
    QCOMPARE(RestoreScript(script), QString());
    QCOMPARE(BackupTablesContent(), before);
}

void TestBackup::zippedBackupLeavesOtherFilesAlone()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("x.zip"));
    const QString beside = dir.filePath(QStringLiteral("x.sql"));
    // The file has the very name the script gets inside the archive, so a script written beside
    // the archive under that name would overwrite it.
    QFile f(beside);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a felhasználó saját állománya");
    f.close();
    QFile old(zip);   // an earlier archive of the chosen name is replaced
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a zip");
    old.close();

    const QStringList before = BackupTablesContent();
    BackupConnection(m_db.params(), zip);
    QCOMPARE(ZipEntryNames(zip), QStringList{QStringLiteral("x.sql")});
    QCOMPARE(ReadAll(beside), QByteArray("a felhasználó saját állománya"));
    // Hidden files are listed too, so a temporary file left in the folder would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("x.sql"), QStringLiteral("x.zip")}));

    ExecSql(QStringLiteral("DELETE FROM bk_values"));
    QCOMPARE(RestoreScript(ZipEntry(zip, QStringLiteral("x.sql"))), QString());
    QCOMPARE(BackupTablesContent(), before);
}

void TestBackup::backupOfUnreachableServerWritesNothing()
{
    ConnectionParams p = m_db.params();
    // With a socket set the client could still reach the real server; clearing it makes the host
    // and port below count.
    p.socket.clear();
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1;
    const QString file = m_ws->file(QStringLiteral("semmi.sql"));
    QVERIFY_THROWS_EXCEPTION(DbError, BackupConnection(p, file));
    QVERIFY(!QFile::exists(file));
}

void TestBackup::archivingErrorLeavesNoScript()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("x.zip"));
    QVERIFY(QDir().mkpath(zip));   // the archive cannot be written over a folder
    // Written out as try and catch because the text of the error is checked, not just its type.
    try {
        BackupConnection(m_db.params(), zip);
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Hiba az archiválás közben\r\n")), qPrintable(e.message()));
    }
    // The folder standing in the archive's place must be the only entry left; a script written for
    // archiving must be gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("x.zip")});
}

// A connection naming several cluster servers is dumped from its first; a
// database name the tool would read as an option is refused before it runs.
void TestBackup::fullDumpOfAClusterAndABadName()
{
    ConnectionParams p;
    p.database = QStringLiteral("etterem");
    // The port written after the first server, 3310, wins over the separate port field, 3306.
    p.host = QStringLiteral("node1:3310,node2");
    p.port = 3306;
    p.user = QStringLiteral("mento");
    const QStringList args = FullDumpArguments(p, QStringLiteral("/tmp/x.sql"));
    QVERIFY(args.contains(QStringLiteral("--host=node1")));
    QVERIFY(args.contains(QStringLiteral("--port=3310")));
    p.database = QStringLiteral("--all-databases");
    const FullDumpResult r = RunFullDump(QStringLiteral(RAVIO_TEST_DATA_DIR "/fake_dump.sh"), p, m_ws->file(QStringLiteral("x.sql")), 20000);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Érvénytelen adatbázis név: --all-databases"));
    QVERIFY(!QFile::exists(m_ws->file(QStringLiteral("x.sql"))));
}

void TestBackup::fullDumpPasswordOnlyInPrivateOptionFile()
{
    const QString log = m_ws->file(QStringLiteral("dump.log"));
    // The dump tool runs as a child process and inherits this variable, which names the file the
    // fake tool logs to.
    qputenv("FAKE_DUMP_LOG", log.toLocal8Bit());
    ConnectionParams p;
    p.database = QStringLiteral("etterem");
    p.host = QStringLiteral("db.example");
    p.port = 3307;
    p.user = QStringLiteral("mentő");
    // Combines a quote, a backslash, blanks and shell characters, so wrong quoting at any stage
    // changes the text the tool reads.
    p.password = QStringLiteral("t\"itok\\ $(rm) ;x");
    const QString result = m_ws->file(QStringLiteral("teljes mentés.sql"));
    const FullDumpResult r = RunFullDump(QStringLiteral(RAVIO_TEST_DATA_DIR "/fake_dump.sh"), p, result, 20000);
    QVERIFY2(r.ok, qPrintable(r.message));
    const QMap<QString, QString> logged = LoggedOptions(log);
    const QStringList args = logged.value(QStringLiteral("ARG")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // MySQL and MariaDB client programs accept this option only as the first argument.
    QVERIFY(args.first().startsWith(QLatin1String("--defaults-extra-file=")));
    // FullDumpArguments() does not know about the option file; the run puts that argument in front
    // of the list.
    QCOMPARE(args.mid(1), FullDumpArguments(p, result));
    QVERIFY(args.contains(QStringLiteral("--result-file=") + result));   // one argument, blanks and all
    // The fragment "itok" has no special characters, so it would be found in an argument even if
    // the rest of the password were escaped.
    for (const QString& a : args)
        QVERIFY2(!a.contains(QLatin1String("itok")), qPrintable(a));
    // Read and write for the owner alone, as seen by the tool while it runs.
    QCOMPARE(logged.value(QStringLiteral("MODE")), QStringLiteral("600\n"));
    // Inside the quoted value the quote and the backslash each get a backslash in front; blanks, $
    // and ; stay as they are.
    QCOMPARE(logged.value(QStringLiteral("OPT")), QStringLiteral("[client]\npassword=\"t\\\"itok\\\\ $(rm) ;x\"\n"));
    const QString optionFile = args.first().section(QLatin1Char('='), 1);
    // The option file lives only as long as the run.
    QVERIFY(!QFile::exists(optionFile));
    QVERIFY(QFile::exists(result));
    qunsetenv("FAKE_DUMP_LOG");
}

void TestBackup::fullDumpFailures_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // No process starts here, so the exit code is not used and no log is written.
    QTest::newRow("missing tool") << QStringLiteral("/nincs/ilyen/mariadb-dump") << 0
                                  << QStringLiteral("A mentő program nem található: /nincs/ilyen/mariadb-dump");
    // The message joins the tool's exit code with what it wrote to its error output.
    QTest::newRow("tool fails") << QStringLiteral(RAVIO_TEST_DATA_DIR "/fake_dump.sh") << 2
                                << QStringLiteral("A teljes mentés nem sikerült (hibakód: 2).\r\nAccess denied");
}

void TestBackup::fullDumpFailures()
{
    QFETCH(QString, tool);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString log = m_ws->file(QStringLiteral("dump.log"));
    qputenv("FAKE_DUMP_LOG", log.toLocal8Bit());
    qputenv("FAKE_DUMP_EXIT", QByteArray::number(exitCode));
    qputenv("FAKE_DUMP_STDERR", "Access denied");
    ConnectionParams p = m_db.params();
    const FullDumpResult r = RunFullDump(tool, p, m_ws->file(QStringLiteral("t.sql")), 20000);
    // The variables are removed before the checks, because a failed check leaves the function at
    // once and later tests would inherit them.
    qunsetenv("FAKE_DUMP_EXIT");
    qunsetenv("FAKE_DUMP_STDERR");
    qunsetenv("FAKE_DUMP_LOG");
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    // Takes the path after the first "=" of the first logged argument. It is empty when the tool
    // never ran; otherwise the file must be gone after a failed dump as well.
    const QString optionFile = LoggedOptions(log).value(QStringLiteral("ARG")).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('='), 1);
    QVERIFY(optionFile.isEmpty() || !QFile::exists(optionFile));
}

void TestBackup::fullDumpWithRealTool()
{
    // the tool from the INI setting, else from PATH
    IniWriteString(QStringLiteral("frm_Adatbazis"), QStringLiteral("MysqlDump"), QStringLiteral("/opt/sajat/mysqldump"));
    QCOMPARE(DumpToolPath(), QStringLiteral("/opt/sajat/mysqldump"));
    IniWriteString(QStringLiteral("frm_Adatbazis"), QStringLiteral("MysqlDump"), QString());
    const QString tool = DumpToolPath();
    // The checks above need no installed tool; only the real dump below is skipped without one.
    if (!QFileInfo(tool).isExecutable())
        QSKIP("no dump tool on this machine");
    const QString result = m_ws->file(QStringLiteral("teljes.sql"));
    const FullDumpResult r = RunFullDump(tool, m_db.params(), result, 120000);
    QVERIFY2(r.ok, qPrintable(r.message));
    const QByteArray dump = ReadAll(result);
    QVERIFY(dump.contains("CREATE TABLE `bk_many`"));
    QVERIFY(dump.contains("PROCEDURE"));   // the procedures belong to a full backup
}

void TestBackup::scriptWithProcedureBody()
{
    const QString script = QStringLiteral(
        "DROP PROCEDURE IF EXISTS bk_proc;\n"
        "DELIMITER $$\n"
        "CREATE PROCEDURE bk_proc(IN pn INT)\n"
        "BEGIN\n"
        "  DELETE FROM bk_many WHERE id > pn;\n"
        "  INSERT INTO bk_many VALUES (pn + 1000, 'eljárás', NULL);\n"
        "END$$\n"
        "DELIMITER ;\n"
        "CALL bk_proc(5);\n"
        "SELECT COUNT(*) FROM bk_many");   // the last statement needs no delimiter
    QSqlDatabase db = MainDb();
    const ScriptResult r = RunSqlScript(db, script);
    QVERIFY2(r.ok, qPrintable(r.error));
    // DROP, CREATE, CALL and SELECT are counted. The DELIMITER lines are instructions to the
    // runner, and the semicolons inside the body do not split it.
    QCOMPARE(r.executed, 4);
    // The call keeps ids 1 to 5 and adds 5 + 1000 = 1005, which makes six rows.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM bk_many"), -1), 6);
    QCOMPARE(QueryStr(QStringLiteral("SELECT name FROM bk_many WHERE id = 1005"), QString()), QStringLiteral("eljárás"));
    // init() rebuilds only the tables and the view, so the procedure has to be dropped here.
    ExecSql(QStringLiteral("DROP PROCEDURE bk_proc"));
}

void TestBackup::scriptStopsAtFirstError()
{
    QSqlDatabase db = MainDb();
    QList<int> steps;
    const ScriptResult r = RunSqlScript(db, QStringLiteral("DELETE FROM bk_many WHERE id = 1;\n\nINSERT INTO nincs_ilyen VALUES (1);\n"
                                                           "DELETE FROM bk_many;"),
                                        [&](int done, int total) { steps << done * 10 + total; });
    QVERIFY(!r.ok);
    QCOMPARE(r.executed, 1);
    QCOMPARE(r.statement, QStringLiteral("INSERT INTO nincs_ilyen VALUES (1)"));
    // Each report is packed as done * 10 + total: 0 of 3, 1 of 3, then 3 of 3. After the error the
    // progress still jumps to its end, and the blank line in the script is not counted as a
    // statement.
    QCOMPARE(steps, (QList<int>{3, 13, 33}));
    QVERIFY2(r.error.contains(QLatin1String("nincs_ilyen")), qPrintable(r.error));
    // One of the 250 rows went with the first statement; the last one, which would empty the
    // table, was not run.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM bk_many"), -1), 249);
}

RAVIO_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
