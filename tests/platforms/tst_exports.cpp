// Stored data exports against the real server: separators, text qualifiers
// (doubled inside values), memo columns, code pages, the clipboard, the
// refusal of anything but one SELECT statement (nothing runs, nothing is
// lost), the read-only run, the upload to an FTP server on loopback, and
// that a failed export or upload never says "Export kész.".

#include "core/codepage.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/session.h"
#include "platforms/exports.h"
#include "sim/ftp_server.h"
#include "support/db_rows.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The simulated FTP server is started with this account, and the wrong-password test keeps the
// user name and changes only the password.
const QString kExpUser = QStringLiteral("exportuser");
const QString kExpPassword = QStringLiteral("Titok-42");

// Reads raw bytes without text translation, so the CR LF line ends are compared exactly. A file
// that cannot be opened yields "<missing>" and not an empty array, so an absent file is not
// mistaken for an empty export.
QByteArray ExpReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sets only what a file export needs; tests fill in the code page and FTP fields afterwards. As
// the format rows show, separators 0 to 3 are semicolon, tab, comma and bar, and qualifiers 0 to 2
// are double quote, apostrophe and none. A bare file name ends up in the temporary workstation's
// folder.
ExportDefinition ExpDefinition(const QString& sql, int hatarolo, int szovegjelolo, const QString& file = QStringLiteral("ki.csv"))
{
    ExportDefinition d;
    d.id = 1;
    d.name = QStringLiteral("Próba");
    d.sql = sql;
    d.fileLocal = file;
    d.hatarolo = hatarolo;
    d.szovegjelolo = szovegjelolo;
    return d;
}

// Compares whole messages, so the clipboard's own wording, "Export vágólapra kész.", does not
// count as a finished file export.
bool ExpSaysDone(const PromptRecorder& prompts)
{
    return prompts.texts().contains(QStringLiteral("Export kész."));
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function, and around each
// data row where there is a _data partner. The database and its exp_minta table last for the whole
// run, while the workstation, prompt recorder and clipboard text are renewed each time. Tests
// therefore rely on exp_minta keeping its three original rows; one that changed them would break
// the exact texts expected elsewhere.
class TestExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formats_data();
    void formats();
    void memoColumnsAndValues();
    void codePages();
    void clipboardGetsTheFileText();
    void refusedStatements_data();
    void refusedStatements();
    void acceptedStatements_data();
    void acceptedStatements();
    void writingFunctionRunsReadOnly();
    void ftpUpload();
    void ftpWrongPasswordIsReported();
    void failedExportUploadsNothing();
    void listWindowCommandsAndRights();

private:
    TestDatabase m_db;
    // Owned here: created in init and deleted in cleanup, so files written by one data row are not
    // there for the next.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // Filled by the writer installed in init, which stands in for the desktop clipboard.
    QString m_clipboard;
};

// The three rows cover separate cases: row 1 holds both kinds of quote, row 2 holds NULLs and a
// zero price, and row 3 holds Hungarian letters, an empty memo and a negative price. The table is
// stored in latin2, which has ő and ű.
void TestExports::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("CREATE TABLE exp_minta (id INT PRIMARY KEY, nev VARCHAR(50), megj TEXT, ar DECIMAL(14,2), "
                           "datum DATE) DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci"));
    // The doubled apostrophe is SQL escaping, so the stored name is O'Brien "Kis". The price
    // 1250.5 goes into a DECIMAL(14,2) column, which is why the export shows 1250.50.
    ExecSql(QStringLiteral("INSERT INTO exp_minta VALUES (1, 'O''Brien \"Kis\"', 'hosszú szöveg', 1250.5, '2024-03-01'), "
                           "(2, NULL, NULL, 0, NULL), (3, 'Árvíztűrő tükörfúrógép', '', -3, '2024-12-31')"));
}

// Gives each data row a reopened connection, default rights and an empty csvexp table, so a
// changed right or a stored definition cannot leak from one test into the next.
void TestExports::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    m_clipboard = QStringLiteral("<untouched>");
    // The lambda captures this object, so cleanup replaces it with an empty writer before the next
    // round.
    SetClipboardWriter([this](const QString& text) { m_clipboard = text; });
    CurrentSession().rights = UserRights();
    ExecSql(QStringLiteral("DELETE FROM csvexp"));
}

void TestExports::cleanup()
{
    // A question the test did not foresee fails it here, even when its own checks have passed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    SetClipboardWriter({});
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights();
}

// The separator follows each field, the last one included, so lines end in a separator and then CR
// LF. NULL becomes an empty field: "" with a qualifier, nothing without one.
void TestExports::formats_data()
{
    QTest::addColumn<int>("hatarolo");
    QTest::addColumn<int>("szovegjelolo");
    QTest::addColumn<QByteArray>("expected");
    // In the name, each inner double quote is doubled, so Kis" turns into Kis"" and the closing
    // qualifier makes three quotes in a row. The apostrophe stays single because it is not the
    // qualifier here.
    QTest::newRow("semicolon, double quote doubled") << 0 << 0
        << QByteArray("\"id\";\"nev\";\r\n\"1\";\"O'Brien \"\"Kis\"\"\";\r\n\"2\";\"\";\r\n");
    QTest::newRow("tab, no qualifier") << 1 << 2
        << QByteArray("id\tnev\t\r\n1\tO'Brien \"Kis\"\t\r\n2\t\t\r\n");
    // The mirror case: the apostrophe in O'Brien is doubled and the double quotes around Kis are
    // left alone.
    QTest::newRow("comma, apostrophe doubled") << 2 << 1
        << QByteArray("'id','nev',\r\n'1','O''Brien \"Kis\"',\r\n'2','',\r\n");
    QTest::newRow("bar") << 3 << 2 << QByteArray("id|nev|\r\n1|O'Brien \"Kis\"|\r\n2||\r\n");
    QTest::newRow("unknown separator is a semicolon") << 7 << 2
        << QByteArray("id;nev;\r\n1;O'Brien \"Kis\";\r\n2;;\r\n");
}

// The query's closing semicolon is deliberate input and must not count as a second statement.
// Leaving out row 3 keeps the expected bytes plain ASCII; accented text is covered by codePages.
void TestExports::formats()
{
    QFETCH(int, hatarolo);
    QFETCH(int, szovegjelolo);
    QFETCH(QByteArray, expected);
    const ExportDefinition d =
        ExpDefinition(QStringLiteral("SELECT id, nev FROM exp_minta WHERE id < 3 ORDER BY id;"), hatarolo, szovegjelolo);
    // The second argument picks the target: false writes the file, true sends the text to the
    // clipboard.
    QVERIFY(RunExport(d, false));
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))), expected);
    QVERIFY(m_prompts->errors().isEmpty());
}

// The column type decides the BLOB text, not the value: row 2 has a NULL memo and row 3 an empty
// one, yet both give BLOB. Elsewhere NULL is empty, as in row 2's date. Dates use dots, so
// 2024-03-01 becomes 2024.03.01.
void TestExports::memoColumnsAndValues()
{
    const ExportDefinition d = ExpDefinition(
        QStringLiteral("SELECT id AS `Sorszám`, megj, ar, datum FROM exp_minta ORDER BY id"), 0, 0);
    QVERIFY(RunExport(d, false));
    // The label is the column's alias; memo columns are BLOB, NULL is empty.
    QCOMPARE(FromCp1250(ExpReadFile(m_ws->file(QStringLiteral("ki.csv")))),
             QStringLiteral("\"Sorszám\";\"megj\";\"ar\";\"datum\";\r\n"
                            "\"1\";\"BLOB\";\"1250.50\";\"2024.03.01\";\r\n"
                            "\"2\";\"BLOB\";\"0.00\";\"\";\r\n"
                            "\"3\";\"BLOB\";\"-3.00\";\"2024.12.31\";\r\n"));
}

// Runs one definition three times, changing one setting between runs. With no code page set the
// file is windows-1250; the second run overwrites that same file in UTF-8.
void TestExports::codePages()
{
    ExportDefinition d = ExpDefinition(QStringLiteral("SELECT nev FROM exp_minta WHERE id = 3"), 0, 2);
    const QString text = QStringLiteral("nev;\r\nÁrvíztűrő tükörfúrógép;\r\n");
    QVERIFY(RunExport(d, false));
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))), ToCp1250(text));
    // ő and ű are single bytes 0xF5 and 0xFB in windows-1250
    QVERIFY(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))).contains("t\xfb"));
    d.kodlap = QStringLiteral("UTF-8");
    QVERIFY(RunExport(d, false));
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))), text.toUtf8());
    // an absolute target lies where it says
    QTemporaryDir elsewhere;
    d.fileLocal = elsewhere.filePath(QStringLiteral("abs.csv"));
    QVERIFY(RunExport(d, false));
    QCOMPARE(ExpReadFile(d.fileLocal), text.toUtf8());
}

// The clipboard run must leave an existing target file as it was. Only the second run replaces it,
// and its decoded content must equal the clipboard text.
void TestExports::clipboardGetsTheFileText()
{
    const QString file = m_ws->write(QStringLiteral("ki.csv"), "régi tartalom");
    const ExportDefinition d = ExpDefinition(QStringLiteral("SELECT id, nev FROM exp_minta ORDER BY id"), 0, 0);
    QVERIFY(RunExport(d, true));
    QCOMPARE(ExpReadFile(file), QByteArray("régi tartalom"));
    // Copied before the file run, so the comparison uses the first run's text whatever the second
    // does to the clipboard.
    const QString clip = m_clipboard;
    QVERIFY(RunExport(d, false));
    QCOMPARE(FromCp1250(ExpReadFile(file)), clip);
}

// Pairs each statement with its exact message, so a row also fails when the statement is refused
// for a different reason than the one meant.
void TestExports::refusedStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const QString notSelect = QStringLiteral("Hiba: Az export lekérdezése csak SELECT (vagy WITH) utasítás lehet.");
    const QString two = QStringLiteral("Hiba: Az export lekérdezése csak egyetlen utasítás lehet.");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM exp_minta") << notSelect;
    QTest::newRow("update") << QStringLiteral("  update exp_minta set nev = 'x'") << notSelect;
    // The leading comment has to be skipped before the first keyword is judged.
    QTest::newRow("drop after a comment") << QStringLiteral("/* lista */ DROP TABLE exp_minta") << notSelect;
    QTest::newRow("second statement") << QStringLiteral("SELECT * FROM exp_minta; DELETE FROM exp_minta") << two;
    // The semicolon inside 'a;b' is text; the one after x separates the statements.
    QTest::newRow("second statement after a text") << QStringLiteral("SELECT 'a;b' AS x;DELETE FROM exp_minta;") << two;
    QTest::newRow("second statement after an escaped quote")
        << QStringLiteral("SELECT 'it\\'s' AS x; DELETE FROM exp_minta") << two;
    QTest::newRow("executable comment")
        << QStringLiteral("SELECT 1 /*! ; DELETE FROM exp_minta */")
        << QStringLiteral("Hiba: Az export lekérdezése nem tartalmazhat végrehajtható megjegyzést (/*! */).");
    QTest::newRow("executable comment of MariaDB")
        << QStringLiteral("SELECT 1 /*M!100000 ; DELETE FROM exp_minta */")
        << QStringLiteral("Hiba: Az export lekérdezése nem tartalmazhat végrehajtható megjegyzést (/*! */).");
    // Starts with SELECT and is a single statement, so it passes the other rules, but it would
    // write a file on the database server.
    QTest::newRow("into outfile") << QStringLiteral("SELECT * FROM exp_minta INTO OUTFILE '/tmp/x.csv'")
                                  << QStringLiteral("Hiba: Az export lekérdezése nem írhat állományba.");
    QTest::newRow("unclosed text") << QStringLiteral("SELECT 'abc; DELETE FROM exp_minta")
                                   << QStringLiteral("Hiba: Az export lekérdezése hibás: lezáratlan idézőjel.");
    // With the comment and the semicolon set aside nothing is left, which counts as empty and not
    // as a statement other than SELECT.
    QTest::newRow("empty") << QStringLiteral(" -- semmi\n ;") << QStringLiteral("Hiba: Az export lekérdezése üres.");
}

// The earlier file is put in place first, to show that a refusal neither empties nor replaces the
// target.
void TestExports::refusedStatements()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    const QString file = m_ws->write(QStringLiteral("ki.csv"), "előző export");
    QVERIFY(!RunExport(ExpDefinition(sql, 0, 0), false));
    QCOMPARE(m_prompts->errors(), QStringList{message});
    QVERIFY(!ExpSaysDone(*m_prompts));
    // nothing ran, nothing was lost
    QCOMPARE(CountRows(QStringLiteral("exp_minta")), 3);
    // The row count alone would miss the update row, which would set nev to 'x' without removing
    // anything.
    QCOMPARE(QueryStr(QStringLiteral("SELECT nev FROM exp_minta WHERE id = 3"), {}), QStringLiteral("Árvíztűrő tükörfúrógép"));
    QCOMPARE(ExpReadFile(file), QByteArray("előző export"));
}

// Counterpart of the refused rows: harmless semicolons and comments that a cruder check would
// reject. No qualifier is used, so the values appear bare.
void TestExports::acceptedStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("expected");
    // The output line is the value ";" followed by the field separator, hence two semicolons.
    QTest::newRow("semicolon in a text, closing semicolon") << QStringLiteral("SELECT ';' AS x;  ")
                                                             << QByteArray("x;\r\n;;\r\n");
    QTest::newRow("with") << QStringLiteral("WITH a AS (SELECT 2 AS n) SELECT n FROM a") << QByteArray("n;\r\n2;\r\n");
    // Puts a semicolon into each of the three comment styles: double dash, hash and slash-star.
    QTest::newRow("comments") << QStringLiteral("-- a lista; fejléc\nSELECT 1 AS n # ; vége\n/* ; */")
                              << QByteArray("n;\r\n1;\r\n");
    // Only M followed by an exclamation mark opens a MariaDB executable comment; here M is just
    // the first letter of a word.
    QTest::newRow("comment starting with M") << QStringLiteral("SELECT 4 AS n /*Megjegyzés; nem kód*/")
                                             << QByteArray("n;\r\n4;\r\n");
    QTest::newRow("parenthesis") << QStringLiteral("(SELECT 3 AS n)") << QByteArray("n;\r\n3;\r\n");
}

void TestExports::acceptedStatements()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, expected);
    QVERIFY(RunExport(ExpDefinition(sql, 0, 2), false));
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))), expected);
}

// The statement is one plain SELECT, so checking its text cannot reveal that the function writes.
// The refusal has to come from the server while the query runs, and neither table may change.
void TestExports::writingFunctionRunsReadOnly()
{
    ExecSql(QStringLiteral("CREATE TABLE IF NOT EXISTS exp_nyom (n INT) ENGINE=InnoDB"));
    ExecSql(QStringLiteral("DELETE FROM exp_nyom"));
    ExecSql(QStringLiteral("DROP FUNCTION IF EXISTS fn_exp_ir"));
    // Writes to two tables, so a run that got through would show twice: exp_nyom would have one
    // row instead of none, and exp_minta two instead of three.
    ExecSql(QStringLiteral("CREATE FUNCTION fn_exp_ir() RETURNS INT MODIFIES SQL DATA "
                           "BEGIN INSERT INTO exp_nyom VALUES (1); DELETE FROM exp_minta WHERE id = 2; RETURN 1; END"));
    const QString file = m_ws->write(QStringLiteral("ki.csv"), "előző");
    QVERIFY(!RunExport(ExpDefinition(QStringLiteral("SELECT fn_exp_ir() AS x"), 0, 0), false));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(QStringLiteral("Hiba: ")), qPrintable(m_prompts->errors().first()));
    QCOMPARE(CountRows(QStringLiteral("exp_nyom")), 0);
    QCOMPARE(CountRows(QStringLiteral("exp_minta")), 3);
    QCOMPARE(ExpReadFile(file), QByteArray("előző"));
    // the connection is usable and outside any transaction afterwards
    QCOMPARE(QueryInt(QStringLiteral("SELECT @@in_transaction"), -1), 0);
    // An ordinary insert must work again, which shows that the read-only state did not outlast the
    // export.
    ExecSql(QStringLiteral("INSERT INTO exp_nyom VALUES (5)"));
    QCOMPARE(CountRows(QStringLiteral("exp_nyom")), 1);
}

// Follows a definition through both stages, the local file and then its upload. The remote name
// joins the folder in fileFtp and the local file name: partner/be and arlista.csv.
void TestExports::ftpUpload()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("partner/be")));
    FtpServerSim ftp;
    QVERIFY2(ftp.start(root.path(), kExpUser, kExpPassword), qPrintable(ftp.error()));
    ExportDefinition d = ExpDefinition(QStringLiteral("SELECT id, nev FROM exp_minta ORDER BY id"), 0, 0,
                                       QStringLiteral("arlista.csv"));
    d.ftpKell = true;
    // The port travels inside the host field, after a colon, because the simulator does not listen
    // on the default one.
    d.hostFtp = QStringLiteral("127.0.0.1:") + QString::number(ftp.port());
    d.ftpUser = kExpUser;
    d.ftpJelszo = kExpPassword;
    d.fileFtp = QStringLiteral("partner/be");
    const QString remote = root.filePath(QStringLiteral("partner/be/arlista.csv"));
    // An older, longer remote file is placed first. The new export is only 77 bytes, so an upload
    // that overwrote without truncating would leave a tail and fail the comparison.
    QFile stale(remote);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("régi állomány a szerveren, hosszabb mint az új export szövege........................................");
    stale.close();
    QVERIFY(RunFtpExport(d));
    // One message for the whole job: the local stage must not announce success separately before
    // the upload.
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Export kész.")});
    QCOMPARE(ExpReadFile(remote), ExpReadFile(m_ws->file(QStringLiteral("arlista.csv"))));
    // Needed beside the comparison above, which would also hold if both reads returned
    // "<missing>".
    QVERIFY(ExpReadFile(remote).startsWith("\"id\";\"nev\";\r\n"));
}

// Covers two failures with one definition: a refused login, then a server that is gone. Each must
// give exactly one error and no success message.
void TestExports::ftpWrongPasswordIsReported()
{
    QTemporaryDir root;
    FtpServerSim ftp;
    QVERIFY2(ftp.start(root.path(), kExpUser, kExpPassword), qPrintable(ftp.error()));
    ExportDefinition d = ExpDefinition(QStringLiteral("SELECT id FROM exp_minta"), 0, 0);
    d.ftpKell = true;
    d.hostFtp = QStringLiteral("127.0.0.1");
    d.ftpUser = kExpUser;
    d.ftpJelszo = QStringLiteral("rossz-jelszo");
    // the port through the host field or the default; here the host field
    d.hostFtp += QLatin1Char(':') + QString::number(ftp.port());
    QVERIFY(!RunFtpExport(d));
    QCOMPARE(m_prompts->errors().size(), 1);
    const QString error = m_prompts->errors().first();
    QVERIFY2(error.startsWith(QStringLiteral("Hiba: Az FTP bejelentkezés sikertelen")), qPrintable(error));
    // The error text is shown to the user, so it must not repeat the password.
    QVERIFY(!error.contains(QStringLiteral("rossz-jelszo")));
    QVERIFY(!ExpSaysDone(*m_prompts));
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());

    // nobody listening
    m_prompts->clear();
    // The port is read while the server still runs, then reused once nothing listens there.
    const quint16 port = ftp.port();
    ftp.stop();
    d.hostFtp = QStringLiteral("127.0.0.1:") + QString::number(port);
    // The password is now correct, so the error can only come from the failed connection.
    d.ftpJelszo = kExpPassword;
    QVERIFY(!RunFtpExport(d));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(QStringLiteral("Hiba: Az FTP kiszolgáló nem érhető el.")),
             qPrintable(m_prompts->errors().first()));
    QVERIFY(!ExpSaysDone(*m_prompts));
}

// The query passes the text checks as a single SELECT but names a column that does not exist, so
// it fails on the server. The upload stage must then be skipped: one error, an empty server folder
// and an untouched local file.
void TestExports::failedExportUploadsNothing()
{
    QTemporaryDir root;
    FtpServerSim ftp;
    QVERIFY2(ftp.start(root.path(), kExpUser, kExpPassword), qPrintable(ftp.error()));
    // an older export lies on disk: it must not go out as if it were new
    m_ws->write(QStringLiteral("ki.csv"), "tegnapi export");
    ExportDefinition d = ExpDefinition(QStringLiteral("SELECT nincs_ilyen FROM exp_minta"), 0, 0);
    d.ftpKell = true;
    d.hostFtp = QStringLiteral("127.0.0.1:") + QString::number(ftp.port());
    d.ftpUser = kExpUser;
    d.ftpJelszo = kExpPassword;
    QVERIFY(!RunFtpExport(d));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().startsWith(QStringLiteral("Hiba: ")));
    QVERIFY(!ExpSaysDone(*m_prompts));
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("ki.csv"))), QByteArray("tegnapi export"));
}

// Drives the list window through its actions: first with no rows, then with one plain and one FTP
// definition, and last under reduced rights. Rows and rights are set before each window is built.
void TestExports::listWindowCommandsAndRights()
{
    ModalGuard hangGuard(20000);
    {
        Tfrm_TorzsCsvExp empty;
        // With no current row, each command reports the problem once instead of running an export.
        empty.aExport->trigger();
        empty.aVagolapra->trigger();
        QCOMPARE(m_prompts->errors(), (QStringList{QStringLiteral("Nincs sor kiválasztva."), QStringLiteral("Nincs sor kiválasztva.")}));
        QVERIFY(!empty.aFtpExport->isVisible());
    }
    m_prompts->clear();
    // The ftp_kell value, N or I, decides whether the FTP command is visible for the current row.
    // Separator and qualifier are left to the table's defaults, which give semicolons and double
    // quotes below.
    ExecSql(QStringLiteral("INSERT INTO csvexp (csvexp, csvexp_nev, kategoria, szoveg_sql, file_local, ftp_kell) VALUES "
                           "(1, 'Árlista', 'Partner', 'SELECT id FROM exp_minta ORDER BY id', 'a.csv', 'N'), "
                           "(2, 'Bolt', 'Web', 'SELECT nev FROM exp_minta WHERE id = 1', 'b.csv', 'I')"));
    Tfrm_TorzsCsvExp w;
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.currentKeyValue().toInt(), 1);
    QVERIFY(!w.aFtpExport->isVisible());
    w.aExport->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Export kész.")});
    QCOMPARE(ExpReadFile(m_ws->file(QStringLiteral("a.csv"))), QByteArray("\"id\";\r\n\"1\";\r\n\"2\";\r\n\"3\";\r\n"));
    // Model rows count from zero, so this selects the second definition, Bolt, and the FTP command
    // must appear with the change of row.
    w.grid->setCurrentIndex(w.grid->model()->index(1, 0));
    QVERIFY(w.aFtpExport->isVisible());
    m_prompts->clear();
    w.aVagolapra->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Export vágólapra kész.")});
    QCOMPARE(m_clipboard, QStringLiteral("\"nev\";\r\n\"O'Brien \"\"Kis\"\"\";\r\n"));
    QVERIFY(!QFile::exists(m_ws->file(QStringLiteral("b.csv"))));
    // the search narrows by every word
    w.search(QStringLiteral("bo we"));
    QCOMPARE(w.rowCount(), 1);
    w.search(QString());

    // editing needs rendszergazda; torzsszerkeszt only shows the commands
    m_prompts->clear();
    CurrentSession().rights = UserRights();
    CurrentSession().rights.rendszergazda = false;
    CurrentSession().rights.torzsszerkeszt = true;
    Tfrm_TorzsCsvExp limited;
    // Visible does not mean permitted: both commands are offered here, yet triggering them gives
    // one refusal each and csvexp keeps its two rows.
    QVERIFY(limited.aUj->isVisible());
    limited.aTorol->trigger();
    limited.aUj->trigger();
    QCOMPARE(m_prompts->errors(), (QStringList{QStringLiteral("Nincs jogosultság a művelethez."),
                                              QStringLiteral("Nincs jogosultság a művelethez.")}));
    QCOMPARE(CountRows(QStringLiteral("csvexp")), 2);
    CurrentSession().rights.torzsszerkeszt = false;
    // With neither right, the new-record command is hidden and the edit command is disabled.
    Tfrm_TorzsCsvExp reader;
    QVERIFY(!reader.aUj->isVisible());
    QVERIFY(!reader.aSzerkeszt->isEnabled());
}

RAVIO_TEST_MAIN(TestExports)
#include "tst_exports.moc"
