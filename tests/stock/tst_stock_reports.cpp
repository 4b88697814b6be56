// The stock reports against the real server, laid out and read back as the
// texts they draw: the current stock of one warehouse with its category and
// overall values, the stock items of every warehouse, the count differences,
// the movements grouped per document, the delivery note of each document
// kind, the consumption report and its plain-text form; and the launchers
// of the main window, which print nothing when a choice is cancelled.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/print_preview.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "stock/consumption.h"
#include "stock/stock_ledger.h"
#include "stock/stock_reports.h"
#include "stock/warehouses.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Books documents and orders through the server's own routines, builds each report from the
// resulting rows and compares the drawn texts in drawing order, so queries, grouping, number
// formats and layout are checked together. init empties the stock tables and puts the global
// settings back before every test row, so row counts and document numbers do not depend on the
// order of the tests. The report tests read their texts through texts(), which fixes the print
// time; the launcher tests read m_previews, filled by the hook that recordPreviews installs.
// cleanup takes the hooks and the clock back and checks that no unexpected question was asked.
class TestStockReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void currentStockOfOneWarehouse();
    void stockItemsOfEveryWarehouse();
    void countDifferencesOfOneWarehouse();
    void movementsGroupedPerDocument();
    void deliveryNoteNamesItsKind_data();
    void deliveryNoteNamesItsKind();
    void consumptionReportAndItsTextForm();

    void movementLauncherAsksTheMonth();
    void consumptionBrowserPeriod_data();
    void consumptionBrowserPeriod();
    void currentStockLauncher();

private:
    int addItem(const QString& code, const QString& name, int category, double price);
    // A booked document of kind with lines (item, quantity, unit price) dated date.
    int bookedDocument(const QString& kind, int warehouse, const QList<QVariantList>& lines,
                       const QDate& date = QDate(), int warehouse2 = -1);
    QStringList texts(ReportDefinition report) const;
    void recordPreviews();

    TestDatabase m_db;
    // Made anew in init and released in cleanup, the prompts before the workstation, which is the
    // reverse of the order they are made in.
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    QStringList m_previews;   // the texts of every report shown
};

// Reports that draw their print time show 2026.12.15 10:00:00 from this value, so the expected
// texts can be written out in full.
const QDateTime kSrPrintTime(QDate(2026, 12, 15), QTime(10, 0));

void TestStockReports::initTestCase()
{
    // Qt Test runs none of the test functions when initTestCase fails, so a missing server gives
    // this one message instead of a failure per test.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestStockReports::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // These globals outlive a test, and the tests change them: one sets formatdbklt to 0.0, one
    // turns grafikus off, one sets csakmainyomtat. Without the reset, the next test would inherit
    // the change.
    Workstation() = WorkstationSettings();
    Beall() = TBeall();
    CurrentSession() = Session();
    CurrentSession().userName = QStringLiteral("raktaros");
    // Line tables come before their headers, and the tables that refer to items before gyujto, an
    // order that also holds where foreign keys are enforced. Clearing mozgasszam goes with the
    // expected numbers, which start again at B00001 in each test.
    for (const char* table : {"keszletmozgas", "mozgas_sorok", "mozgas", "mozgasszam", "keszlet", "cikkgyujto",
                              "gyujto", "rendeles_sor", "rendeles", "beszallito", "cikkszam"})
        ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Warehouse 0 stays: the launcher tests delete the others again and expect their reports under
    // its name, Alap raktár.
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Pince'), (2, 'Büfé')"));
    // Supplier 7 is the one that bookedDocument passes for receipts.
    ExecSql(QStringLiteral("INSERT INTO beszallito (beszallito, beszallito_nev) VALUES (7, 'Zöldség Kft.')"));
    m_previews.clear();
    recordPreviews();
}

void TestStockReports::cleanup()
{
    // The preview hook holds this fixture and writes into m_previews, and
    // movementLauncherAsksTheMonth replaces the clock, so both are taken back after each row.
    ResetReportOutputHooks();
    SetClock({});
    // The count has to be read while the recorder still exists. As cleanup runs after each row, a
    // failure is reported with the row that caused it.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
    m_ws.reset();
}

// Inserts an item with unit 3, which the count report prints as kg, and 27 % VAT, which the
// delivery note test multiplies in as 1.27. The returned id is what the lines of bookedDocument
// start with.
int TestStockReports::addItem(const QString& code, const QString& name, int category, double price)
{
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, ar) "
                           "VALUES (%1, %2, %3, 3, 27, %4)")
                .arg(SqlQuote(code), SqlQuote(name))
                .arg(category)
                .arg(price));
    // Read straight after the insert: LAST_INSERT_ID() follows the latest auto-increment insert of
    // the connection, so a later statement could change it.
    const int id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // A warehouse added after this call has no stock rows yet, which currentStockOfOneWarehouse
    // uses for its empty report.
    FillStockRows();
    return id;
}

// Goes through the three server steps in their order: open the document, add its lines, book it.
// The result is the document's key, the value BuildDeliveryNote and PrintDeliveryNote take, and
// not the printed number such as B00001.
int TestStockReports::bookedDocument(const QString& kind, int warehouse, const QList<QVariantList>& lines,
                                     const QDate& date, int warehouse2)
{
    // Only a receipt (B) names a supplier; the other kinds pass -1. warehouse2 is also -1 unless
    // the document is a transfer (M).
    const int doc = QueryInt(QStringLiteral("SELECT fn_ujmozgas(%1, %2, 'raktaros', %3, %4)")
                                 .arg(SqlQuote(kind))
                                 .arg(kind == QLatin1String("B") ? 7 : -1)
                                 .arg(warehouse)
                                 .arg(warehouse2),
                             0);
    // The date is changed while the document is still open, before the booking call. The default
    // QDate() is invalid and leaves the date the server gave.
    if (date.isValid())
        ExecSql(QStringLiteral("UPDATE mozgas SET datum = %1 WHERE mozgas = %2").arg(SqlDate(date)).arg(doc));
    for (const QVariantList& line : lines)
        ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, %3, %4)")
                    .arg(doc)
                    .arg(line.at(0).toInt())
                    .arg(SqlNumber(line.at(1).toDouble()), SqlNumber(line.at(2).toDouble())));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'raktaros', 1)").arg(doc));
    return doc;
}

// Lays the report out, dumps the layout as lines and keeps the drawn texts from them. The
// definition is taken by value, so the fixed print time goes into a copy and the caller's report
// keeps its own.
QStringList TestStockReports::texts(ReportDefinition report) const
{
    report.printTime = kSrPrintTime;
    return ReportDumpTexts(ReportLayoutDump(LayoutReport(report)).split(u'\n'));
}

void TestStockReports::recordPreviews()
{
    ReportOutputHooks h;
    // An empty name means that no printer is registered, which sends the output flow to the
    // preview hook below instead of to a printer.
    h.registeredPrinter = [](int) { return QString(); };
    // Each report shown becomes one string with its texts joined by |, so the size of m_previews
    // is the number of reports shown.
    h.preview = [this](const ReportDocument& document, const QString&) {
        m_previews << ReportDumpTexts(ReportLayoutDump(document).split(u'\n')).join(u'|');
    };
    SetReportOutputHooks(h);
}

// --- The reports ----------------------------------------------------------------------

void TestStockReports::currentStockOfOneWarehouse()
{
    // Flour is entered before sugar, yet CUKOR is expected above LISZT: within a category the rows
    // come in the order of their codes, not of entry.
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int sugar = addItem(QStringLiteral("CUKOR"), QStringLiteral("Kristálycukor"), 1, 450);
    const int cola = addItem(QStringLiteral("KOLA"), QStringLiteral("Kóla 0,5"), 2, 250);
    bookedDocument(QStringLiteral("B"), 1, {{flour, 12.5, 300}, {sugar, 2, 450}, {cola, 24, 250}});
    // another warehouse's stock stays out of the report
    bookedDocument(QStringLiteral("B"), 2, {{flour, 100, 300}, {cola, 1000, 250}});

    // The builder leaves one row per item here. Category names, category sums and the overall
    // total appear only in the layout, so three items give three rows.
    MemTable rows;
    const QStringList shown = texts(BuildCurrentStockReport(1, rows));
    QCOMPARE(rows.rowCount(), 3);
    // 12.5 x 300 + 2 x 450 = 4 650 of raw materials, 24 x 250 = 6 000 of drinks
    const QStringList expected{
        "Pillanatnyi készletek", "Pince", "Megnevezés", "Ár", "Készlet", "Érték",
        "Alapanyag",
        "CUKOR", "450", "2.000", "900", "Kristálycukor",
        "LISZT", "300", "12.500", "3 750", "Finomliszt",
        "4 650",
        "Ital",
        "KOLA", "250", "24.000", "6 000", "Kóla 0,5",
        "6 000",
        "10 650",
    };
    // The leading texts must match one by one, in order. What follows them is left open, apart
    // from the last text checked below.
    QCOMPARE(shown.mid(0, expected.size()), expected);
    QCOMPARE(shown.mid(expected.size()).last(), QStringLiteral("qrNyomKlt"));

    // the stock quantity format of the settings
    Beall().formatdbklt = QStringLiteral("0.0");
    // The report is built again after the setting has changed, so the quantity that was drawn as
    // 12.500 now comes out as 12.5.
    QVERIFY(texts(BuildCurrentStockReport(1, rows)).contains(QStringLiteral("12.5")));

    // a warehouse without stock rows still prints its header and a zero total
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (3, 'Új üzlet')"));
    const QStringList empty = texts(BuildCurrentStockReport(3, rows));
    // The table still held the three rows of warehouse 1, so a builder that only appended would
    // fail here.
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(empty.mid(0, 7), (QStringList{"Pillanatnyi készletek", "Új üzlet", "Megnevezés", "Ár", "Készlet",
                                           "Érték", "0"}));
}

void TestStockReports::stockItemsOfEveryWarehouse()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int cola = addItem(QStringLiteral("KOLA"), QStringLiteral("Kóla"), 2, 250);
    addItem(QStringLiteral("REGI"), QStringLiteral("Törölt"), 2, 999);
    // The item is flagged and not removed, so only the report's own condition can keep it out of
    // the list.
    ExecSql(QStringLiteral("UPDATE gyujto SET torolve = 'I' WHERE gyujto_kod = 'REGI'"));
    bookedDocument(QStringLiteral("B"), 1, {{flour, 10, 300}, {cola, 4, 250}});
    bookedDocument(QStringLiteral("B"), 2, {{flour, 1, 300}});

    MemTable rows;
    const QStringList shown = texts(BuildStockItemsReport(rows));
    QCOMPARE(shown.mid(0, 5), (QStringList{"Pillanatnyi készletek", "2026.12.15 10:00:00", "Kód", "Név",
                                           "Teljes készlet"}));
    // a row per live stock item with its stock in every warehouse together,
    // the value summed per category and overall
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(shown.count(QStringLiteral("Finomliszt")), 1);
    // 10 in warehouse 1 and 1 in warehouse 2, drawn as a single sum.
    QVERIFY(shown.contains(QStringLiteral("11.000")));
    QVERIFY(!shown.contains(QStringLiteral("Törölt")));
    const int drinks = shown.indexOf(QStringLiteral("Ital"));
    // indexOf gives -1 when the heading is missing, and at(drinks - 1) below needs a valid index.
    QVERIFY(drinks > 0);
    QCOMPARE(shown.at(drinks - 1), QStringLiteral("3 300"));   // 10 x 300 + 1 x 300
    // Searched only from the second category's heading on: 4 x 250 = 1 000 for drinks, then 3 300
    // + 1 000 = 4 300 overall.
    QVERIFY(shown.mid(drinks).contains(QStringLiteral("1 000")));
    QVERIFY(shown.mid(drinks).contains(QStringLiteral("4 300")));
    QCOMPARE(shown.last(), QStringLiteral("qrGyujto"));
}

void TestStockReports::countDifferencesOfOneWarehouse()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int sugar = addItem(QStringLiteral("CUKOR"), QStringLiteral("Cukor"), 1, 450);
    const int cola = addItem(QStringLiteral("KOLA"), QStringLiteral("Kóla"), 2, 250);
    bookedDocument(QStringLiteral("B"), 1, {{flour, 10, 300}, {sugar, 2, 450}, {cola, 24, 250}});
    // A value in ujdb is what makes a row counted. Sugar has a stock of 2 in warehouse 1 but gets
    // no ujdb there, so it must be missing from the report.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 8 WHERE raktar = 1 AND gyujto = %1").arg(flour));
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 25 WHERE raktar = 1 AND gyujto = %1").arg(cola));
    // A count of the same sugar in the other warehouse, which must not bring it into the report of
    // warehouse 1.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 3 WHERE raktar = 2 AND gyujto = %1").arg(sugar));

    MemTable rows;
    // The difference is the counted quantity less the computed one: 8 - 10 = -2 for flour, 25 - 24
    // = 1 for cola. The category sums -600 and 250 add up to -350.
    const QStringList shown = texts(BuildStockCountReport(1, rows));
    // only the counted rows of the warehouse: -2 x 300 and +1 x 250
    const QStringList expected{
        "Leltár eltérések", "Raktár: Pince", "2026.12.15 10:00:00",
        "Egys.ár", "Számított", "Felvett", "Eltérés", "Eltérés ár",
        "Alapanyag",
        "LISZT", "Finomliszt", "kg", "300", "10.000", "8.000", "-2.000", "-600",
        "-600",
        "Ital",
        "KOLA", "Kóla", "kg", "250", "24.000", "25.000", "1.000", "250",
        "250",
        "-350",
    };
    QCOMPARE(shown.mid(0, expected.size()), expected);
    QCOMPARE(shown.last(), QStringLiteral("qrGyujto2"));
}

void TestStockReports::movementsGroupedPerDocument()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int cola = addItem(QStringLiteral("KOLA"), QStringLiteral("Kóla"), 2, 250);
    const QDate day(2026, 11, 10);
    bookedDocument(QStringLiteral("B"), 1, {{flour, 10, 300}, {cola, 20, 250}}, day);
    // Lines are entered with positive quantities for each kind. The report gives the direction:
    // these 2 are expected as -2.000 with the value -600.
    bookedDocument(QStringLiteral("K"), 1, {{flour, 2, 300}}, day.addDays(1));
    // A transfer from warehouse 1 to 2, which the report has to show from both sides with opposite
    // signs.
    bookedDocument(QStringLiteral("M"), 1, {{cola, 5, 250}}, day.addDays(2), 2);
    bookedDocument(QStringLiteral("B"), 2, {{flour, 7, 300}}, day);                 // other warehouse
    bookedDocument(QStringLiteral("B"), 1, {{flour, 1, 300}}, QDate(2026, 10, 31));  // before the period
    // bookedDocument always books, so the open document is made by calling the server routines
    // directly and leaving out the booking call.
    const int open = QueryInt(QStringLiteral("SELECT fn_ujmozgas('S', -1, 'raktaros', 1, -1)"), 0);
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 1, 300)").arg(open).arg(flour));   // not booked

    MemTable rows;
    // Of the five booked documents three belong to this warehouse and period. Each kind has its
    // own numbering, hence B00001, K00001 and M00001 side by side.
    const QStringList shown = texts(BuildMovementReport(1, QDate(2026, 11, 1), QDate(2026, 11, 30), rows));
    const QStringList expected{
        "Raktári forgalom", "Pince: 2026.11.01 - 2026.11.30", "Gyűjtő", "Egys.ár", "Mennyiség", "Érték",
        "B00001", "Zöldség Kft.",
        "Finomliszt", "300", "10.000", "3 000",
        "Kóla", "250", "20.000", "5 000",
        "8 000",
        "K00001",
        "Finomliszt", "300", "-2.000", "-600",
        "-600",
        "M00001", "Büfé",
        "Kóla", "250", "-5.000", "-1 250",
        "-1 250",
    };
    QCOMPARE(shown.mid(0, expected.size()), expected);
    // Built from the program's own constant, so a new version number does not break the test.
    QVERIFY(shown.contains(QStringLiteral("Ravio V") + kProgramVersion));
    QCOMPARE(shown.last(), QStringLiteral("QrMozgas"));

    // the receiving warehouse sees the transfer coming in from the other one
    const QStringList other = texts(BuildMovementReport(2, QDate(2026, 11, 1), QDate(2026, 11, 30), rows));
    // For the receiver the quantity is positive and the partner is the giving warehouse, Pince. 5
    // x 250 = 1 250 appears twice, as the line's value and as the document's sum.
    QVERIFY(other.join(u'|').contains(QStringLiteral("M00001|Pince|Kóla|250|5.000|1 250|1 250")));
}

// An empty kindName or supplier means that the note draws no such text at all, so the test leaves
// it out of the expected list instead of expecting an empty string.
void TestStockReports::deliveryNoteNamesItsKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QString>("supplier");
    // The test first books a receipt to have stock, and that one takes B00001. The other kinds
    // start their own numbering at 1.
    QTest::newRow("receipt") << "B" << "B00002" << "Bevétjegy" << "Zöldség Kft.";
    QTest::newRow("issue") << "K" << "K00001" << "Áru kiadás" << "";
    QTest::newRow("scrapping") << "S" << "S00001" << "Selejtezés" << "";
    QTest::newRow("transfer") << "M" << "M00001" << "" << "";
}

void TestStockReports::deliveryNoteNamesItsKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, kindName);
    QFETCH(QString, supplier);
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int cola = addItem(QStringLiteral("KOLA"), QStringLiteral("Kóla"), 2, 250);
    bookedDocument(QStringLiteral("B"), 2, {{flour, 100, 300}, {cola, 100, 250}});   // stock to give out
    // The line price 1290.4 differs from the item's own 300, which shows that the note takes its
    // prices from the document. A transfer goes from warehouse 2 to warehouse 1.
    const int doc = bookedDocument(kind, 2, {{flour, 1.5, 1290.4}, {cola, 4, 250}}, QDate(2026, 12, 1),
                                   kind == QLatin1String("M") ? 1 : -1);
    ExecSql(QStringLiteral("UPDATE mozgas SET eredetibiz = 'SZ-2026/117' WHERE mozgas = %1").arg(doc));

    MemTable rows;
    // The unit price is drawn net and the line value gross, both without decimals: 1 290.40 as 1
    // 290 and 2 458.21 as 2 458. The total is 2 458 + 1 270 = 3 728.
    QStringList shown = texts(BuildDeliveryNote(doc, rows));
    // 1.5 x 1 290.40 x 1.27 = 2 458.21 and 4 x 250 x 1.27 = 1 270, gross
    QStringList expected{number};
    if (!kindName.isEmpty())
        expected << kindName;
    expected << "Dátum" << "2026.12.01" << "Beszállító";
    if (!supplier.isEmpty())
        expected << supplier;
    expected << "Eredeti bizonylat" << "SZ-2026/117" << "Termék" << "Érték"
             << "Finomliszt" << "1 290" << "x" << "1.500" << "2 458"
             << "Kóla" << "250" << "x" << "4.000" << "1 270"
             << "3 728";
    QCOMPARE(shown.mid(0, expected.size()), expected);
    QCOMPARE(shown.last(), QStringLiteral("qrBevSzall"));

    // printed through the output flow: the preview when printer 1 is not registered
    PrintDeliveryNote(doc);
    QCOMPARE(m_previews.size(), 1);
    // Only the start is compared, because this print does not pass through texts() and so does not
    // carry the fixed print time.
    QVERIFY(m_previews.first().startsWith(expected.join(u'|')));
}

void TestStockReports::consumptionReportAndItsTextForm()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    const int oil = addItem(QStringLiteral("OLAJ"), QStringLiteral("Napraforgó étolaj, 1 literes"), 1, 900);
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'LANGOS', 'Lángos')"));
    // One LANGOS takes 0.2 of flour and 0.05 of oil; the expected consumption is the pieces
    // ordered times these amounts.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, %1, 0.2), (1, %2, 0.05)")
                .arg(flour)
                .arg(oil));
    // orders of kitchens 1 and 2 handed over in the period, one before it
    const struct {
        int kitchen;
        const char* date;
        int quantity;
    } orders[] = {{1, "2026-03-05", 4}, {2, "2026-03-06", 8}, {1, "2026-02-28", 50}};
    for (const auto& o : orders) {
        ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, raktar, statusz, lezarva, ar, brutto) "
                               "VALUES ('%1', CURTIME(), %2, 2, 'I', 1000, 1000)")
                    .arg(QLatin1String(o.date))
                    .arg(o.kitchen));
        // The key is needed for the order's line, so it is read before that line is inserted.
        const qint64 order = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
        ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                               "VALUES (%1, 1, 'LANGOS', 'Lángos', %2, 250)")
                    .arg(order)
                    .arg(o.quantity));
        // Booked only once the line is in, since the consumption is worked out from what the order
        // contains.
        ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
    }
    const QDate from(2026, 3, 1);
    const QDate to(2026, 3, 31);
    // The two decimals of the expected quantities, such as 0.80, follow this ini entry, while the
    // stock report takes its format from Beall().
    IniWriteString(QStringLiteral("Format"), QStringLiteral("FormatDb"), QStringLiteral("### ##0.00"));

    MemTable rows;
    // Kitchen 1 has 4 pieces in the period: 4 x 0.2 = 0.80 and 4 x 0.05 = 0.20. The closing 1 is
    // the sum of these quantities, not a number of orders or items.
    QStringList shown = texts(BuildConsumptionReport(1, from, to, rows));
    QStringList expected{"Számított alapanyag fogyás", "2026.03.01 - 2026.03.31", "Kód", "Gyűjtő", "Mennyiség",
                         "LISZT", "Finomliszt", "0.80",
                         "OLAJ", "Napraforgó étolaj, 1 literes", "0.20",
                         "Összesen: 1"};
    QCOMPARE(shown.mid(0, expected.size()), expected);
    QCOMPARE(shown.last(), QStringLiteral("QrAlapanyagFogy"));
    // every kitchen
    shown = texts(BuildConsumptionReport(-1, from, to, rows));
    // Both kitchens make 4 + 8 = 12 pieces: 2.40 of flour and 0.60 of oil, 3 together. The 50
    // pieces of February stay out.
    QVERIFY(shown.join(u'|').contains(QStringLiteral("LISZT|Finomliszt|2.40|OLAJ|Napraforgó étolaj, 1 literes|0.60|Összesen: 3")));

    // graphic printing off: the text form of every kitchen in the line preview
    Workstation().grafikus = false;
    QString previewText;
    // Set before the print call, because a modal window runs its own event loop and the call
    // returns only after the window is closed.
    WhenModal<Tfrm_NyomtatKep>([&previewText](Tfrm_NyomtatKep* w) {
        previewText = w->tvSzoveg->toPlainText();
        w->reject();
    });
    // The kitchen passed here does not narrow the text form: the expected 2.40 and 0.60 are the
    // amounts of both kitchens.
    PrintConsumptionReport(1, from, to);
    // The graphic hook must not have been reached; the text went to the line preview alone.
    QVERIFY(m_previews.isEmpty());
    // Columns have fixed widths, 8 characters for the code and 20 for the name, so the oil's name
    // is cut after "étolaj, 1". Quantities are aligned to the right under their heading.
    const QStringList body{
        QStringLiteral("    2026.03.01 - 2026.03.31"),
        QString(),
        QStringLiteral("Kód     Gyűjtő               Mennyiség"),
        QString(),
        QStringLiteral("LISZT   Finomliszt                2.40"),
        QStringLiteral("OLAJ    Napraforgó étolaj, 1      0.60"),
    };
    QVERIFY2(previewText.contains(body.join(u'\n')), qPrintable(previewText));
    QVERIFY(previewText.contains(QStringLiteral("*** Számított alapanyag fogyás")));
}

// --- The launchers ----------------------------------------------------------------------

void TestStockReports::currentStockLauncher()
{
    ModalGuard guard(20000);
    addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 1, 300);
    // the warehouse window cancelled: nothing printed
    bool asked = false;
    // init leaves warehouses 0, 1 and 2, so the launcher has to ask which one is meant.
    WhenModal<Tfrm_TorzsRaktar>([&asked](Tfrm_TorzsRaktar* w) {
        asked = true;
        w->reject();
    });
    RunCurrentStockReport();
    // Without this check, a launcher that returned before asking would also pass with zero
    // previews.
    QVERIFY(asked);
    QCOMPARE(m_previews.size(), 0);
    // with the default warehouse alone it is taken without asking
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    RunCurrentStockReport();
    QCOMPARE(m_previews.size(), 1);
    QVERIFY(m_previews.first().startsWith(QStringLiteral("Pillanatnyi készletek|Alap raktár|")));
}

void TestStockReports::movementLauncherAsksTheMonth()
{
    ModalGuard guard(20000);
    // With warehouse 0 alone the launcher goes straight to the period window, the only one this
    // test answers.
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    // A day in the middle of February: the window must offer the first and the last day of that
    // month, and 2026 is no leap year, so the 28th.
    SetClock([] { return QDateTime(QDate(2026, 2, 14), QTime(9, 0)); });
    QDate presetFrom;
    QDate presetTo;
    WhenModal<Tfrm_Idoszak>([&](Tfrm_Idoszak* d) {
        presetFrom = d->eAlso->date();
        presetTo = d->eFelso->date();
        d->bMegsem->click();
    });
    RunMovementReport();
    QCOMPARE(presetFrom, QDate(2026, 2, 1));
    QCOMPARE(presetTo, QDate(2026, 2, 28));
    QCOMPARE(m_previews.size(), 0);

    // Only the start is changed. The end keeps the offered 28 February, which is why the title
    // below reads 2026.01.01 - 2026.02.28.
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        d->eAlso->setDate(QDate(2026, 1, 1));
        d->bOk->click();
    });
    RunMovementReport();
    QCOMPARE(m_previews.size(), 1);
    QVERIFY(m_previews.first().startsWith(QStringLiteral("Raktári forgalom|Alap raktár: 2026.01.01 - 2026.02.28|")));
}

void TestStockReports::consumptionBrowserPeriod_data()
{
    QTest::addColumn<bool>("todayOnly");
    QTest::addColumn<bool>("cancel");
    // With the right limited to today the period window must not appear; in the other two rows it
    // appears once and is accepted or cancelled.
    QTest::newRow("today only") << true << false;
    QTest::newRow("chosen") << false << false;
    QTest::newRow("cancelled") << false << true;
}

void TestStockReports::consumptionBrowserPeriod()
{
    QFETCH(bool, todayOnly);
    QFETCH(bool, cancel);
    ModalGuard guard(20000);
    CurrentSession().rights.csakmainyomtat = todayOnly;
    // Today is asked from the server, whose date may differ from that of the machine running the
    // test.
    const QDate today = ServerDate();
    // shared with the dialog watchers, which may outlive the test row
    struct Seen {
        // These start values stay when a window never opens: zero questions and invalid dates,
        // which the checks at the end count on.
        int periodAsked = 0;
        QDate preset;
        QDate from;
        QDate to;
    };
    auto seen = std::make_shared<Seen>();
    // A watcher is set only for a window that the row expects, so none is left waiting for one
    // that never comes.
    if (!todayOnly)
        WhenModal<Tfrm_Idoszak>([seen, cancel, today](Tfrm_Idoszak* d) {
            ++seen->periodAsked;
            seen->preset = d->eAlso->date();
            if (cancel) {
                d->bMegsem->click();
                return;
            }
            d->eAlso->setDate(today.addDays(-3));
            d->bOk->click();
        });
    if (!cancel)
        WhenModal<Tfrm_AlapanyagFogy>([seen](Tfrm_AlapanyagFogy* w) {
            seen->from = w->from();
            seen->to = w->to();
            w->reject();
        });
    RunConsumptionBrowser();
    QCOMPARE(seen->periodAsked, todayOnly ? 0 : 1);
    if (!todayOnly)
        QCOMPARE(seen->preset, today);
    // After a cancel the browser never opens, so both dates are still invalid. In the chosen row
    // only the start was moved, three days back, and the end stays today.
    QCOMPARE(seen->from, cancel ? QDate() : todayOnly ? today : today.addDays(-3));
    QCOMPARE(seen->to, cancel ? QDate() : today);
}

// The class with Q_OBJECT is declared in a .cpp, so the generated .moc has to be included after
// it.
RAVIO_TEST_MAIN(TestStockReports)
#include "tst_stock_reports.moc"
