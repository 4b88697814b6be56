// The item import window against the real server: the column list and its
// marks, the three methods, the defaults of a new item, the finishing
// procedure, the "UTF8" choice, the clipboard, and an import the database
// refuses part of (nothing of it stays).

#include "catalogue/item_import.h"
#include "core/codepage.h"
#include "core/db.h"
#include "core/settings.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace {

// Turns each list row into its text plus "+" when checked and "-" otherwise, in list order, so one
// QCOMPARE covers the names, their order and the marks. A ticked ar column reads "[ar]+".
QStringList ItemListEntries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return entries;
}

// code|name|price|category of every item, by code.
QStringList ItemRows()
{
    QStringList rows;
    // The cast makes the price text independent of the column's decimal places: 2100.5 is read as
    // "2100.5", with no trailing zeros. The fixed order lets the tests compare the whole table
    // with a literal list.
    QSqlQuery q = RunSql(QStringLiteral("SELECT cikkszam, cikkszam_nev, CAST(ar AS DOUBLE), cikkat FROM cikkszam ORDER BY cikkszam"));
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toString(), q.value(3).toString());
    return rows;
}

} // namespace

// One test database serves the whole run, while Qt Test calls init() and cleanup() around each
// test and each data row, giving it a new window, prompt recorder and workstation and the same two
// items. Most tests go through importItems() and then compare the tables, the window's last result
// or the captured reports with exact expected values.
class TestItemImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headerMarksColumns();
    void loadAndUpdate();
    void onlyUpdateSkipsUnknownCodes();
    void onlyNewCreatesOnceAndSkipsExisting();
    void refusedLineChangesNothing_data();
    void refusedLineChangesNothing();
    void categoryByNameIsResolved();
    void utf8ChoiceAndWindows1250_data();
    void utf8ChoiceAndWindows1250();
    void clipboardTextStartsWithoutStockColumns();

private:
    bool importItems(const QByteArray& bytes, ImportMode mode, bool utf8 = true);

    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    ImportWindow* m_window = nullptr;
    // Filled by the viewer set in init(), one entry per report shown. An empty list therefore
    // proves that no report came up.
    QStringList m_reports;
};

void TestItemImport::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Inserted once, because init() resets only the items. The tests count on Levesek being 1 and
    // Italok being 2.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, sorrend) VALUES (1, 'Levesek', 1), (2, 'Italok', 2)"));
}

void TestItemImport::init()
{
    // The items are put back with fixed keys and values, so no test depends on what an earlier one
    // imported. GULYAS starts with aktiv 'N' and a non-zero ar2, which lets loadAndUpdate() see
    // both a changed field and an untouched one.
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    ExecSql(QStringLiteral(
        "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, ar2, cikkat, ntak_kat, aktiv) VALUES "
        "(1, 'GULYAS', 'Gulyásleves', 1890, 1500, 1, 5, 'N'), "
        "(2, 'KOLA', 'Kóla', 300, 0, 2, 5, 'I')"));
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // Four different numbers, so that a default written to the wrong field shows up. They come
    // back as 8|1|27|5 in the new BAB item of loadAndUpdate().
    Beall().defafakod = 8;
    Beall().defafakod2 = 1;
    Beall().defafakulcs = 27;
    Beall().defafakulcs2 = 5;
    m_window = new ImportWindow(ItemImportSpec());
    m_reports.clear();
    // Collects the report as caption, newline, text instead of displaying it. The lambda holds
    // this, and the window that keeps it is deleted in cleanup().
    m_window->setReportViewer([this](const QString& caption, const QString& text) {
        m_reports << caption + QLatin1Char('\n') + text;
    });
}

void TestItemImport::cleanup()
{
    // Reverse order of creation: the window goes while the recorder and the workstation still
    // exist.
    delete m_window;
    delete m_prompts;
    delete m_ws;
}

// Sets the UTF8 choice, writes and loads the file, then sets the method and starts the import.
// False means that the write, the load or the import failed; only a failed import logs the
// recorded error texts.
bool TestItemImport::importItems(const QByteArray& bytes, ImportMode mode, bool utf8)
{
    m_window->setUtf8(utf8);
    const QString path = m_ws->write(QStringLiteral("cikk.csv"), bytes);
    if (path.isEmpty() || !m_window->loadFile(path))
        return false;
    m_window->setMode(mode);
    const bool ok = m_window->startImport();
    if (!ok)
        qWarning("%s", qPrintable(m_prompts->errors().join(QLatin1Char('\n'))));
    return ok;
}

void TestItemImport::headerMarksColumns()
{
    m_window->setUtf8(true);
    // Eight header fields give seven entries: names are trimmed and lower-cased, and the empty one
    // gets no row. The db, xyz and cikkazon columns start unticked.
    QVERIFY(m_window->loadFile(m_ws->write("h.csv", "CIKKSZAM; Cikkszam_nev ;ar;db;xyz;cikkazon;;ar2\n")));
    QCOMPARE(ItemListEntries(m_window->columnList()),
             QStringList({"[cikkszam]+", "[cikkszam_nev]+", "[ar]+", "[db]-", "[xyz]-", "[cikkazon]-", "[ar2]+"}));
    // Marks the user sets back on are taken off again at the import.
    for (int i = 0; i < m_window->columnList()->count(); ++i)
        m_window->columnList()->item(i)->setCheckState(Qt::Checked);
    // The text is typed into the page, so the import has to work from the page and not from the
    // loaded file. SKIP stands under the empty header name and must be dropped without shifting
    // 280 away from ar2.
    m_window->textPage()->setPlainText("CIKKSZAM; Cikkszam_nev ;ar;db;xyz;cikkazon;;ar2\n"
                                       "KOLA;Kóla 0,5;350;9;z;77;SKIP;280\n");
    QVERIFY(m_window->startImport());
    QCOMPARE(ItemListEntries(m_window->columnList()),
             QStringList({"[cikkszam]+", "[cikkszam_nev]+", "[ar]+", "[db]-", "[xyz]-", "[cikkazon]-", "[ar2]+"}));
    // The key is still 2, not the 77 given in the line, although the cikkazon column had been
    // ticked by hand.
    QCOMPARE(QueryStr("SELECT CONCAT(cikkazon, '|', cikkszam_nev, '|', CAST(ar AS DOUBLE), '|', CAST(ar2 AS DOUBLE)) FROM cikkszam "
                      "WHERE cikkszam = 'KOLA'", ""),
             QStringLiteral("2|Kóla 0,5|350|280"));
}

void TestItemImport::loadAndUpdate()
{
    QVERIFY(importItems("cikkszam;cikkszam_nev;ar;aktiv;ntak_kat\n"
                        "gulyas;;2100,5;I;\n"          // existing (any case): only non-empty fields
                        ";Kód nélkül;100;I;1\n"        // never imported
                        "BAB;Babgulyás;1690;;\n"        // new: defaults, then the line's values
                        "MENU;Napi menü;abc;N;3\n",     // an unreadable number becomes 0
                        ImportMode::LoadAndUpdate));
    QCOMPARE(ItemRows(), QStringList({"BAB|Babgulyás|1690|0", "GULYAS|Gulyásleves|2100.5|1", "KOLA|Kóla|300|2",
                                      "MENU|Napi menü|0|0"}));
    // Joined without separators: aktiv "I" from the file, ntak_kat "5" kept because its field is
    // empty, and ar2 "1500" kept because the file has no such column.
    QCOMPARE(QueryStr("SELECT CONCAT(aktiv, ntak_kat, CAST(ar2 AS DOUBLE)) FROM cikkszam WHERE cikkszam = 'GULYAS'", ""),
             QStringLiteral("I51500"));
    QCOMPARE(QueryStr("SELECT CONCAT_WS('|', aktiv, web, vankedv, kellar, ntak_kat, ntak_mert, afakod, afakod2, "
                      "CAST(afakulcs AS DOUBLE), CAST(afakulcs2 AS DOUBLE), szin, torolve) FROM cikkszam WHERE cikkszam = 'BAB'", ""),
             QStringLiteral("I|I|I|N|24|DARAB|8|1|27|5|10494368|N"));
    QCOMPARE(QueryStr("SELECT CONCAT(aktiv, ntak_kat) FROM cikkszam WHERE cikkszam = 'MENU'", ""),
             QStringLiteral("N3"));
    // Every new item gets a key of its own.
    QCOMPARE(QueryInt("SELECT COUNT(DISTINCT cikkazon) FROM cikkszam", -1), 4);
    const QString date = ServerDate().toString("yyyy.MM.dd");
    // Comparing the whole list also proves that exactly one report was shown. The updated item is
    // GULYAS, and the line without a code is in neither count.
    QCOMPARE(m_reports, QStringList({"Eredmény\n" + date + "\r\n\r\nFrissített cikkek száma: 1\r\nÚj cikkek száma: 2\r\n"
                                     "\r\nÚj cikkek:\r\n\r\nBAB;Babgulyás\r\nMENU;Napi menü\r\n"
                                     "\r\nMegjegyzések:\r\nÜres kódú sorok, kihagyva: 1\r\n  3. sor"}));
}

void TestItemImport::onlyUpdateSkipsUnknownCodes()
{
    // This file is separated by "|", others by semicolon or tab. UJ is unknown, so it is neither
    // created nor listed as new.
    QVERIFY(importItems("cikkszam|ar\nKOLA|320\nUJ|999\n", ImportMode::OnlyUpdate));
    QCOMPARE(ItemRows(), QStringList({"GULYAS|Gulyásleves|1890|1", "KOLA|Kóla|320|2"}));
    QCOMPARE(m_window->lastResult().updated, 1);
    QCOMPARE(m_window->lastResult().created, 0);
    QVERIFY(m_window->lastResult().newLines.isEmpty());
}

void TestItemImport::onlyNewCreatesOnceAndSkipsExisting()
{
    // KOLA comes with another name and price, so an unwanted update would show in the rows.
    const QByteArray file = "cikkszam\tcikkszam_nev\tar\nKOLA\tMás kóla\t1\nVIZ\tÁsványvíz\t250\n";
    QVERIFY(importItems(file, ImportMode::OnlyNew));
    QCOMPARE(ItemRows(), QStringList({"GULYAS|Gulyásleves|1890|1", "KOLA|Kóla|300|2", "VIZ|Ásványvíz|250|0"}));
    QCOMPARE(m_window->lastResult().newLines, QStringList({"VIZ;Ásványvíz"}));
    // On the second run VIZ exists too, so nothing is created and the count stays at 3.
    QVERIFY(importItems(file, ImportMode::OnlyNew));
    QCOMPARE(m_window->lastResult().created, 0);
    QCOMPARE(QueryInt("SELECT COUNT(*) FROM cikkszam", -1), 3);
}

void TestItemImport::refusedLineChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("name too long") << QByteArray("cikkszam;cikkszam_nev\nKOLA;Átírva\nUJ;" + QByteArray(60, 'n') + "\n")
                                   << "A(z) 3. sort (UJ) az adatbázis nem fogadta el:";
    QTest::newRow("code too long") << QByteArray("cikkszam;cikkszam_nev\nKOLA;Átírva\nNAGYONHOSSZUKOD123;Új\n")
                                   << "A(z) 3. sort (NAGYONHOSSZUKOD123) az adatbázis nem fogadta el:";
}

void TestItemImport::refusedLineChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QStringList before = ItemRows();
    QVERIFY(!importItems(bytes, ImportMode::LoadAndUpdate));
    QCOMPARE(ItemRows(), before);
    QCOMPARE(m_prompts->errors().size(), 1);
    // Only the start and the end are compared, which leaves room for the database's own message
    // between them.
    QVERIFY2(m_prompts->errors().first().startsWith(error), qPrintable(m_prompts->errors().first()));
    QVERIFY(m_prompts->errors().first().endsWith("Az import nem történt meg, az adatok nem változtak."));
    QVERIFY(m_reports.isEmpty());
}

void TestItemImport::categoryByNameIsResolved()
{
    QVERIFY(importItems("cikkszam;cikkszam_nev;cikkat_tmp\nLEVES2;Húsleves;Levesek\nX1;Ismeretlen;Nincs ilyen\n",
                        ImportMode::LoadAndUpdate));
    // The known name becomes category 1 and cikkat_tmp is emptied. COALESCE makes that NULL
    // visible as "-", since CONCAT_WS would silently skip it.
    QCOMPARE(QueryStr("SELECT CONCAT_WS('|', cikkat, kategoria, COALESCE(cikkat_tmp, '-')) FROM cikkszam "
                      "WHERE cikkszam = 'LEVES2'", ""),
             QStringLiteral("1|Levesek|-"));
    // An unknown name leaves the category at 0 and stays in cikkat_tmp.
    QCOMPARE(QueryStr("SELECT CONCAT_WS('|', cikkat, cikkat_tmp) FROM cikkszam WHERE cikkszam = 'X1'", ""),
             QStringLiteral("0|Nincs ilyen"));
}

void TestItemImport::utf8ChoiceAndWindows1250_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    // Mixes CRLF, a lone CR and LF as line ends. The letters ő and ű are missing from Latin-1, so
    // a wrong decoding cannot pass unnoticed.
    const QString text = QStringLiteral("cikkszam;cikkszam_nev\r\nTFG;Tűzőgép árvíztűrő\rOO;Őrölt ÜŰ\n");
    QTest::newRow("UTF-8, UTF8 checked") << text.toUtf8() << true;
    // The byte order mark has to win over the unticked box.
    QTest::newRow("UTF-8 with BOM, UTF8 unchecked") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << false;
    QTest::newRow("windows-1250, UTF8 unchecked") << ToCp1250(text) << false;
    QTest::newRow("windows-1250, UTF8 checked by mistake") << ToCp1250(text) << true;
}

void TestItemImport::utf8ChoiceAndWindows1250()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QVERIFY(importItems(bytes, ImportMode::LoadAndUpdate, utf8));
    QVERIFY(m_window->textPage()->toPlainText().contains(QStringLiteral("Tűzőgép árvíztűrő")));
    // OO sorts before TFG, hence the order of the names, which GROUP_CONCAT joins with a comma.
    QCOMPARE(QueryStr("SELECT GROUP_CONCAT(cikkszam_nev ORDER BY cikkszam) FROM cikkszam WHERE cikkszam IN ('TFG', 'OO')", ""),
             QStringLiteral("Őrölt ÜŰ,Tűzőgép árvíztűrő"));
}

void TestItemImport::clipboardTextStartsWithoutStockColumns()
{
    // An old path is put in first, to show that taking the clipboard clears it.
    m_window->filePathBox()->setText(QStringLiteral("/valami/regi.csv"));
    m_window->setUtf8(true);
    // UTF-8 that reached the clipboard read as windows-1250 is repaired.
    QGuiApplication::clipboard()->setText(FromCp1250(QStringLiteral("cikkszam;ar;foglalva;bizomanyban;cikkszam_nev\n"
                                                                    "KOLA;330;1;2;Kóla tűzőgép\n").toUtf8()));
    // Text that was just set but reads back empty means there is no working clipboard, so the test
    // is skipped, not failed.
    if (QGuiApplication::clipboard()->text().isEmpty())
        QSKIP("the platform has no clipboard");
    m_window->takeClipboard();
    QVERIFY(m_window->filePathBox()->text().isEmpty());
    QCOMPARE(ItemListEntries(m_window->columnList()),
             QStringList({"[cikkszam]+", "[ar]+", "[foglalva]-", "[bizomanyban]-", "[cikkszam_nev]+"}));
    QVERIFY(m_window->textPage()->toPlainText().contains(QStringLiteral("Kóla tűzőgép")));
    QVERIFY(m_window->startImport());
    // The repaired text must reach the database as well as the page.
    QCOMPARE(QueryStr("SELECT CONCAT(CAST(ar AS DOUBLE), ' ', cikkszam_nev) FROM cikkszam WHERE cikkszam = 'KOLA'", ""),
             QStringLiteral("330 Kóla tűzőgép"));
}

RAVIO_TEST_MAIN(TestItemImport)
#include "tst_item_import.moc"
