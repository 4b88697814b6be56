// The customer import window against the real server: the column list built
// from the header, updates and new customers, the "new only" mode, files in
// UTF-8 and windows-1250, downloads from a loopback HTTP server (good and
// failed), bad files, and a large import.

#include "core/codepage.h"
#include "core/db.h"
#include "customers/customer_import.h"
#include "sim/http_file_server.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace {

// Text, order and check state of the column list in one comparable value: a ticked entry ends in
// "+", any other in "-".
QStringList ListEntries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return entries;
}

// Name, phone and code of every customer, ordered by code.
QStringList CustomerRows()
{
    QStringList rows;
    // tiltott comes as a fourth value, so a row reads like "7|Új Név|0611111111|I". A NULL name or
    // phone looks the same as an empty one here; tests that have to tell them apart query the
    // column themselves.
    QSqlQuery q = RunSql(QStringLiteral(
        "SELECT ugyfelkod, COALESCE(ugyfel_nev, ''), COALESCE(telefon, ''), tiltott FROM ugyfel ORDER BY ugyfelkod"));
    // The arg() call with several strings replaces all markers in one pass, so a "%1" inside a
    // customer's name would not be filled in again.
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toString(), q.value(3).toString());
    return rows;
}

} // namespace

// Each test gets a fresh ImportWindow on an empty customer table. Most go through importBytes(),
// which writes a file, loads it and starts the import; a test that has to change something between
// loading and importing makes those calls itself. Results are checked in three places: the ugyfel
// table, the messages held by the recorder, and the reports that the window hands to the viewer
// set in init().
class TestCustomerImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headerGivesEntriesAndKeepsFieldPositions();
    void updatesCheckedNonEmptyFieldsAndCreatesNew();
    void newOnlySecondRunCreatesNothing();
    void missingCodeColumnWritesNothing();
    void encodingsArriveIntact_data();
    void encodingsArriveIntact();
    void badLinesAreReportedAndBadDateChangesNothing();
    void downloadLoadsFile();
    void failedDownloadChangesNothing_data();
    void failedDownloadChangesNothing();
    void tenMegabytesOfTextGiveAShortReport();
    void twentyThousandLinesInSeconds();
    void reportWindowShowsCaretAndCount();

private:
    // Loads a file with the bytes into a fresh window and imports it.
    bool importBytes(const QByteArray& bytes, ImportMode mode = ImportMode::LoadAndUpdate);

    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    ImportWindow* m_window = nullptr;
    // Each entry is caption, line feed, text. It stays empty when an import stops before its
    // report, which the failure tests check.
    QStringList m_reports;
};

void TestCustomerImport::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCustomerImport::init()
{
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // Lets tests name the keys of new customers outright, such as 1 or "2,3". It has to follow the
    // DELETE, since the counter cannot be set below a key still in the table.
    ExecSql(QStringLiteral("ALTER TABLE ugyfel AUTO_INCREMENT = 1"));
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    m_window = new ImportWindow(CustomerImportSpec());
    m_reports.clear();
    // Takes the place of the report window, so an import does not stop to show one and the text
    // can be compared.
    m_window->setReportViewer([this](const QString& caption, const QString& text) {
        m_reports << caption + QLatin1Char('\n') + text;
    });
}

void TestCustomerImport::cleanup()
{
    // The window goes first, while the recorder and the workstation that were there before it
    // still exist.
    delete m_window;
    delete m_prompts;
    delete m_ws;
}

// False means that writing, loading or importing failed, so a test expecting false also checks the
// message to know which. The file name is the same on every call, so a second call in one test
// overwrites the first file and loads it into the same window.
bool TestCustomerImport::importBytes(const QByteArray& bytes, ImportMode mode)
{
    const QString path = m_ws->write(QStringLiteral("ugyfel.csv"), bytes);
    if (path.isEmpty() || !m_window->loadFile(path))
        return false;
    m_window->setMode(mode);
    return m_window->startImport();
}

void TestCustomerImport::headerGivesEntriesAndKeepsFieldPositions()
{
    // An empty header name between two others: the entries after it keep
    // their own fields, the key column is never taken from the file.
    QVERIFY(importBytes("Ugyfelkod; Ugyfel_nev ;Telefon;Kedvenc;;megjegyzes;ugyfel\r\n"
                        "5;Kiss Anna;06301234567;pizza;SKIP;törzsvendég;999\r\n"));
    // Seven header names give six entries, as the empty one gets none. Blanks around a name and
    // capital letters are gone: " Ugyfel_nev " became [ugyfel_nev]. The entries kedvenc and ugyfel
    // are listed but not ticked.
    QCOMPARE(ListEntries(m_window->columnList()),
             QStringList({"[ugyfelkod]+", "[ugyfel_nev]+", "[telefon]+", "[kedvenc]-", "[megjegyzes]+", "[ugyfel]-"}));
    // megjegyzes was filled from the sixth field and not from "SKIP" in the fifth, so the skipped
    // name did not shift the fields. The key is 1, from the table's counter, and not the 999 in
    // the file.
    QCOMPARE(QueryStr("SELECT CONCAT(ugyfel, '|', ugyfel_nev, '|', telefon, '|', megjegyzes) FROM ugyfel", ""),
             QStringLiteral("1|Kiss Anna|06301234567|törzsvendég"));
    QVERIFY(m_prompts->errors().isEmpty());

    // Fields after the hundredth are no columns: telefon as field 101 is not read.
    QByteArray wide = "ugyfelkod;ugyfel_nev";
    // Two names plus x3 to x100 make exactly 100, which puts the telefon appended below at
    // position 101.
    for (int i = 3; i <= 100; ++i)
        wide += ";x" + QByteArray::number(i);
    // "Széles" is field 2, and 99 separators after it lead to field 2 + 99 = 101, so the phone
    // number stands exactly under the telefon heading.
    QVERIFY(importBytes(wide + ";telefon\n6;Széles" + QByteArray(99, ';') + "06309999999\n"));
    QCOMPARE(m_window->columnList()->count(), 100);
    // The index counts from 0, so item 99 is the hundredth and last column taken.
    QCOMPARE(m_window->columnList()->item(99)->text(), QStringLiteral("[x100]"));
    QCOMPARE(QueryStr("SELECT CONCAT(ugyfel_nev, '|', COALESCE(telefon, '-')) FROM ugyfel WHERE ugyfelkod = 6", ""),
             QStringLiteral("Széles|-"));
}

void TestCustomerImport::updatesCheckedNonEmptyFieldsAndCreatesNew()
{
    // The existing customer has a value in each field the import might damage: a phone, a note and
    // the flag tiltott = 'I'.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, ugyfelkod, telefon, megjegyzes, tiltott) "
                           "VALUES (1, 'Régi Név', 7, '0611111111', 'marad', 'I')"));
    // Loading and importing are separate here, because the tick has to be removed after the column
    // list exists and before the import reads it.
    QVERIFY(m_window->loadFile(m_ws->write("a.csv", "ugyfelkod;ugyfel_nev;telefon;megjegyzes\n"
                                                    "7;Új Név;;felülírva\n"
                                                    "8;Nagy Béla;0622222222;x\n"
                                                    "9;Tóth Cili;0633333333;y\n")));
    // The user unchecks megjegyzes: the existing customer keeps his.
    m_window->columnList()->item(3)->setCheckState(Qt::Unchecked);
    QVERIFY(m_window->startImport());
    // Customer 7 has an empty phone field in the file and keeps 0611111111, as empty fields do not
    // overwrite. His tiltott stays "I", while new customers get "N".
    QCOMPARE(CustomerRows(), QStringList({"7|Új Név|0611111111|I", "8|Nagy Béla|0622222222|N", "9|Tóth Cili|0633333333|N"}));
    // An unticked column is ignored for new customers too: their notes "x" and "y" are not stored.
    QCOMPARE(QueryStr("SELECT GROUP_CONCAT(COALESCE(megjegyzes, '-') ORDER BY ugyfel) FROM ugyfel", ""),
             QStringLiteral("marad,-,-"));
    // Two new customers on a table whose highest key is 1 get 2 and 3.
    QCOMPARE(QueryStr("SELECT GROUP_CONCAT(ugyfel ORDER BY ugyfel) FROM ugyfel WHERE ugyfelkod > 7", ""),
             QStringLiteral("2,3"));
    // The date is asked of the server, so the expected report does not depend on the clock of the
    // machine running the test.
    const QString date = ServerDate().toString("yyyy.MM.dd");
    // The line feed after "Napló" comes from the viewer in init(); inside the report, lines end in
    // CR LF. Updated customers are only counted, new ones are also listed by name.
    QCOMPARE(m_reports, QStringList({"Napló\n" + date + "\r\n\r\nFrissített ügyfelek száma: 1\r\nÚj ügyfelek száma: 2"
                                     "\r\n\r\nÚj ügyfelek:\r\n\r\nNagy Béla\r\nTóth Cili"}));
}

void TestCustomerImport::newOnlySecondRunCreatesNothing()
{
    // Separated by "|" instead of ";": the separator is recognised from the file, without a
    // setting.
    const QByteArray file = "ugyfelkod|ugyfel_nev\n1|Első\n2|Második\n";
    QVERIFY(importBytes(file, ImportMode::OnlyNew));
    QCOMPARE(m_window->lastResult().created, 2);
    // A code twice in one file: the second line updates the customer the
    // first one created.
    QVERIFY(importBytes("ugyfelkod|ugyfel_nev\n4|Negyedik\n4|Negyedik javítva\n"));
    // Two lines with one code count once as created and once as updated, and the later name is the
    // one that stays.
    QCOMPARE(m_window->lastResult().created, 1);
    QCOMPARE(m_window->lastResult().updated, 1);
    QCOMPARE(QueryStr("SELECT ugyfel_nev FROM ugyfel WHERE ugyfelkod = 4", ""), QStringLiteral("Negyedik javítva"));
    // Removed so that the "new only" checks start again from codes 1 and 2 alone.
    ExecSql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfelkod = 4"));
    // A name that differs from the file gives an unwanted update away: it would turn "Átírt" back
    // into "Első".
    ExecSql(QStringLiteral("UPDATE ugyfel SET ugyfel_nev = 'Átírt' WHERE ugyfelkod = 1"));
    QVERIFY(importBytes(file + "3|Harmadik\n", ImportMode::OnlyNew));
    QCOMPARE(m_window->lastResult().created, 1);
    QCOMPARE(m_window->lastResult().updated, 0);
    QCOMPARE(CustomerRows(), QStringList({"1|Átírt||N", "2|Második||N", "3|Harmadik||N"}));
    QVERIFY(importBytes(file + "3|Harmadik\n", ImportMode::OnlyNew));
    QCOMPARE(m_window->lastResult().created, 0);
    QCOMPARE(QueryInt("SELECT COUNT(*) FROM ugyfel", -1), 3);
}

void TestCustomerImport::missingCodeColumnWritesNothing()
{
    // A heading "kod" is not taken for ugyfelkod. Without the code column no line can be matched
    // to a customer, so the import ends with a message, and without a report.
    QVERIFY(!importBytes("kod;ugyfel_nev\n1;Valaki\n"));
    QCOMPARE(m_prompts->errors(), QStringList({"Nem található ügyfélkód az állományban. [ugyfelkod]"}));
    QCOMPARE(QueryInt("SELECT COUNT(*) FROM ugyfel", -1), 0);
    QVERIFY(m_reports.isEmpty());
}

void TestCustomerImport::encodingsArriveIntact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("names");
    const QString name = QStringLiteral("Árvíztűrő Tükörfúrógép");
    // Three kinds of line end in one file: CR LF, a bare LF and a bare CR. Each has to end a line,
    // otherwise two customers would run together.
    const QString text = "ugyfelkod;ugyfel_nev\r\n1;" + name + "\n2;Ő Ű ő ű\r3;„Kati” – 😀 €\r\n";
    // The names as GROUP_CONCAT joins them, with commas. Hungarian letters stay as they are, while
    // typographic quotes become plain ones, the dash a hyphen, the emoji "?" and the euro sign
    // "EUR".
    const QString stored = name + ",Ő Ű ő ű,\"Kati\" - ? EUR";
    QTest::newRow("UTF-8, mixed line ends") << text.toUtf8() << stored;
    // If the byte order mark were not removed, it would stick to the first heading, and ugyfelkod
    // would not be found.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << stored;
    // Windows-1250 cannot hold the emoji: the file has "?" there already.
    QTest::newRow("windows-1250") << ToCp1250(text) << name + ",Ő Ű ő ű,\"Kati\" - ? EUR";
}

void TestCustomerImport::encodingsArriveIntact()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, names);
    QVERIFY(importBytes(bytes));
    QCOMPARE(ListEntries(m_window->columnList()), QStringList({"[ugyfelkod]+", "[ugyfel_nev]+"}));
    QCOMPARE(QueryStr("SELECT GROUP_CONCAT(ugyfel_nev ORDER BY ugyfelkod) FROM ugyfel", ""), names);
    // The text page shows the decoded text as well, so the encoding is right on screen and not
    // just in the table.
    QVERIFY(m_window->textPage()->toPlainText().contains(QStringLiteral("Árvíztűrő Tükörfúrógép")));
}

void TestCustomerImport::badLinesAreReportedAndBadDateChangesNothing()
{
    // Empty codes, a code that is no number, surplus fields and a name too
    // long for the column: reported, the good lines imported.
    const QByteArray longName(60, 'x');
    QVERIFY(importBytes("ugyfelkod;ugyfel_nev;urendel\n"
                        ";Kód nélkül;\n"
                        "abc;Betűkód;\n"
                        "1;Jó Ember;2026.03.01;többlet;mező\n"
                        "2;" + longName + ";\n"
                        "\n"
                        "3;Másik Jó;2026-03-02\n"));
    QCOMPARE(CustomerRows(), QStringList({"1|Jó Ember||N", "3|Másik Jó||N"}));
    // Dates are read both with dots and with hyphens, and the two surplus fields of customer 1 did
    // not disturb his date.
    QCOMPARE(QueryStr("SELECT GROUP_CONCAT(urendel ORDER BY ugyfelkod) FROM ugyfel", ""),
             QStringLiteral("2026-03-01,2026-03-02"));
    // value(0) gives an empty string when there is no report, so the checks below fail with a
    // message instead of reading past the end of the list.
    const QString report = m_reports.value(0);
    QVERIFY2(report.contains("Új ügyfelek száma: 2\r\n"), qPrintable(report));
    QVERIFY(report.contains("Üres kódú sorok, kihagyva: 1\r\n  2. sor"));
    QVERIFY(report.contains("Érvénytelen kódú sorok, kihagyva: 1\r\n  3. sor: abc"));
    QVERIFY(report.contains("Sorok a fejlécnél több mezővel (a többlet mezők kimaradtak): 1\r\n  4. sor"));
    QVERIFY(report.contains("Az adatbázis által visszautasított sorok: 1\r\n  5. sor (2): "));
    QVERIFY(m_prompts->errors().isEmpty());

    // A date that cannot be read stops the import: nothing of it stays.
    m_reports.clear();
    QVERIFY(!importBytes("ugyfelkod;ugyfel_nev;urendel\n1;Átnevezve;\n4;Új;\n5;Rossz dátum;2026.13.45\n6;Utána;\n"));
    QCOMPARE(CustomerRows(), QStringList({"1|Jó Ember||N", "3|Másik Jó||N"}));
    QCOMPARE(m_prompts->errors(),
             QStringList({"A(z) 4. sor „urendel” mezője nem érvényes dátum: 2026.13.45\r\n"
                          "Az import nem történt meg, az adatok nem változtak."}));
    QVERIFY(m_reports.isEmpty());
}

void TestCustomerImport::downloadLoadsFile()
{
    HttpFileServer server;
    server.serve("/ugyfel.csv", QStringLiteral("ugyfelkod;ugyfel_nev\n11;Letöltött Lili\n").toUtf8());
    m_window->setHttp(true);
    QVERIFY(m_window->downloadAction()->isVisible() && m_window->downloadAction()->isEnabled());
    // isHidden() is asked because a child widget's isVisible() is false as long as its window is
    // not shown. A QAction keeps its own flag, so isVisible() works for it.
    QVERIFY(!m_window->downloadButton()->isHidden() && m_window->downloadButton()->isEnabled());
    m_window->linkBox()->setText(server.url("/ugyfel.csv"));
    m_window->httpPathBox()->setText(m_ws->file("letoltve.csv"));
    QVERIFY(m_window->download());
    QCOMPARE(m_prompts->texts(), QStringList({"File letöltés kész."}));
    // The saved file's path is entered and its columns are listed without a loadFile() call, so
    // the import can start straight after the download.
    QCOMPARE(m_window->filePathBox()->text(), m_ws->file("letoltve.csv"));
    QCOMPARE(ListEntries(m_window->columnList()), QStringList({"[ugyfelkod]+", "[ugyfel_nev]+"}));
    QVERIFY(m_window->startImport());
    QCOMPARE(CustomerRows(), QStringList({"11|Letöltött Lili||N"}));
    // One download makes a single request.
    QCOMPARE(server.requests(), QStringList({"/ugyfel.csv"}));

    m_window->setHttp(false);
    QVERIFY(!m_window->downloadAction()->isVisible() && !m_window->downloadAction()->isEnabled());
    QVERIFY(m_window->downloadButton()->isHidden());
}

void TestCustomerImport::failedDownloadChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString failed = QStringLiteral(
        "Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\nspeciális proxibeállítások szükségesek\r\n");
    // The first column is a key that the test turns into a fault; the second is how the message
    // has to begin. The first four share one text, and the missing folder differs because there it
    // is the local file that cannot be created.
    QTest::newRow("not found") << "404" << failed;
    QTest::newRow("dropped connection") << "drop" << failed;
    QTest::newRow("nobody listening") << "closed" << failed;
    QTest::newRow("no http link") << "ftp" << failed;
    QTest::newRow("folder missing") << "folder" << QStringLiteral("File létrehozási hiba");
}

void TestCustomerImport::failedDownloadChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // A loaded file stays loaded, with its column list.
    const QByteArray previous = "ugyfelkod;telefon\n1;0611\n";
    // The loaded file is also the download target in all cases but "folder", so a download that
    // emptied its target before succeeding would be noticed.
    const QString target = m_ws->write("letoltve.csv", previous);
    QVERIFY(m_window->loadFile(target));
    m_window->filePathBox()->setText(target);

    // Held by pointer so that the "closed" case can destroy the server during the test.
    auto server = std::make_unique<HttpFileServer>();
    server->serve("/ok.csv", "ugyfelkod;ugyfel_nev\n2;Nem kellene\n");
    // The address is taken while the server still runs. After reset() it names a port on which
    // nobody listens.
    QString link = server->url(fault == "404" ? "/nincs.csv" : "/ok.csv");
    if (fault == "drop")
        server->setDropping(true);
    if (fault == "closed")
        server.reset();
    if (fault == "ftp")
        link = "ftp://127.0.0.1/ok.csv";
    m_window->setHttp(true);
    m_window->linkBox()->setText(link);
    m_window->httpPathBox()->setText(fault == "folder" ? m_ws->file("nincs/ilyen/mappa.csv") : target);

    QVERIFY(!m_window->download());
    // One fault gives one message, not a second one from a later step.
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(message), qPrintable(m_prompts->errors().first()));
    QVERIFY(!m_prompts->texts().contains("File letöltés kész."));
    QCOMPARE(ListEntries(m_window->columnList()), QStringList({"[ugyfelkod]+", "[telefon]+"}));
    // Window and file are both compared with the earlier content, so neither the page shown nor
    // the bytes on disk may have changed.
    QCOMPARE(m_window->textPage()->toPlainText(), QString::fromUtf8(previous));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), previous);
    QCOMPARE(QueryInt("SELECT COUNT(*) FROM ugyfel", -1), 0);
}

void TestCustomerImport::tenMegabytesOfTextGiveAShortReport()
{
    QByteArray bytes = "ugyfelkod;ugyfel_nev\r\n";
    // 101 bytes without a code: a semicolon, 98 letters and CR LF. The header has 22 bytes, so it
    // takes 103820 such lines to reach 10 MB.
    const QByteArray line = ";" + QByteArray(98, 'a') + "\r\n";
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += line;
    bytes += "1;Az utolsó sor\r\n";
    // Includes the header and the one good line, hence the "- 2" below, which leaves 103820 lines
    // with an empty code.
    const int lines = bytes.count('\n');
    QVERIFY(importBytes(bytes));
    QCOMPARE(CustomerRows(), QStringList({"1|Az utolsó sor||N"}));
    const QString report = m_reports.value(0);
    QVERIFY(report.contains(QStringLiteral("Üres kódú sorok, kihagyva: %1\r\n").arg(lines - 2)));
    // The first 30 lines are listed and the rest only counted: 103820 - 30 = 103790.
    QVERIFY(report.contains(QStringLiteral("  … és további %1 sor").arg(lines - 2 - 30)));
    QVERIFY2(report.size() < 2000, qPrintable(QString::number(report.size())));
}

void TestCustomerImport::twentyThousandLinesInSeconds()
{
    // Half of the codes exist: 10 000 updates and 10 000 new customers.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, ugyfelkod, telefon) "
                           "SELECT CONCAT('Régi ', seq), seq, '0600' FROM seq_1_to_10000"));
    QByteArray bytes = "ugyfelkod;ugyfel_nev;telefon;cim_varos\n";
    for (int i = 1; i <= 20000; ++i)
        bytes += QByteArray::number(i) + ";Ügyfél " + QByteArray::number(i) + ";06" +
                 QByteArray::number(300000000 + i) + ";Győr\n";
    QElapsedTimer timer;
    timer.start();
    QVERIFY(importBytes(bytes));
    // Read before the checks, so their queries do not count into the time.
    const qint64 ms = timer.elapsed();
    QCOMPARE(m_window->lastResult().updated, 10000);
    QCOMPARE(m_window->lastResult().created, 10000);
    // Town and new name are both required, so an existing customer counts only if his row was
    // really rewritten.
    QCOMPARE(QueryInt("SELECT COUNT(*) FROM ugyfel WHERE cim_varos = 'Győr' AND ugyfel_nev LIKE 'Ügyfél %'", -1), 20000);
    qInfo("20 000 lines: %lld ms", ms);   // a figure to read, not a limit
}

void TestCustomerImport::reportWindowShowsCaretAndCount()
{
    ImportReportWindow report(QStringLiteral("Napló"), QStringLiteral("első\nmásodik sor"));
    QCOMPARE(report.windowTitle(), QStringLiteral("Napló"));
    QTextCursor c = report.editor()->textCursor();
    // The first line and its break take 5 characters, which leaves 4 before the caret in the
    // second line; columns count from 1, hence "2:5".
    c.setPosition(9);   // "első\nmás|odik"
    report.editor()->setTextCursor(c);
    QCOMPARE(report.caretText(), QStringLiteral("2:5"));
    // 4 + 11 letters and blanks plus the line break, which counts as one character.
    QCOMPARE(report.countText(), QStringLiteral("16 karakter"));
    // save() asks for a file name, so the answer has to be ready before the call.
    m_prompts->answerFile(m_ws->file("naplo.txt"));
    report.save();
    QFile f(m_ws->file("naplo.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The editor holds a bare line feed, while the file gets CR LF and is written in UTF-8.
    QCOMPARE(f.readAll(), QStringLiteral("első\r\nmásodik sor").toUtf8());
}

RAVIO_TEST_MAIN(TestCustomerImport)
#include "tst_customer_import.moc"
