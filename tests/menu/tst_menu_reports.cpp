// The weekly menu's prints against the real server, read back as the texts
// they draw: the delivery lists, the production list of one and of every
// tour, the weekly summary's header, the delivery receipt with its cash
// rounding and job name, printer 1 or the preview; and the prints through
// the spool as PDF pages turned into pictures (build/artifacts/menu) for
// people to look at.

#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "menu/menu_orders.h"
#include "menu/menu_reports.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "support/main_window_setup.h"
#include "support/menu_rows.h"
#include "support/pdf_pictures.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

// Builds the menu reports from one fixed week of orders and compares the texts they draw, then
// sends them through the Print functions into a PrintSpool to check target, job name and page
// width. initTestCase makes the database and the owner row once, while init clears and refills the
// menu rows before each test and each data row. A test may therefore add rows of its own but must
// not count on those of another. Days count from 1 for Monday, and a tour of -1 stands for every
// tour.
const MenuWeek kRepWeek{2020, 53};
// A Wednesday inside that week, so it is the day that argument 3 selects.
const QDateTime kRepPrintTime(QDate(2020, 12, 30), QTime(9, 30));

// Lays the report out, dumps the layout as lines and keeps the drawn texts in dump order. The
// report comes by value, so pinning its print time leaves the caller's definition alone and keeps
// the clock out of the result.
QStringList RepTexts(ReportDefinition report)
{
    report.printTime = kRepPrintTime;
    return ReportDumpTexts(ReportLayoutDump(LayoutReport(report)).split(u'\n'));
}

// The text right after the first text equal to label.
QString RepAfter(const QStringList& texts, const QString& label)
{
    // Only an exact match counts. A missing label, or one that is the last text, gives "(no
    // fizetendő)" or the like, so the comparison fails with a readable value instead of reading
    // past the end of the list.
    const int i = texts.indexOf(label);
    return i >= 0 && i + 1 < texts.size() ? texts.at(i + 1) : QStringLiteral("(no %1)").arg(label);
}

} // namespace

class TestMenuReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deliveryLists();
    void productionListOfOneAndEveryTour();
    void weekSummaryHeader();
    void receiptRounding_data();
    void receiptRounding();
    void receiptJobAndPrinter();
    void listsGoToPrinterOneOrThePreview();
    void pictures();

private:
    // Declared first and so destroyed last, after the workstation and the prompt recorder.
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    // Ids handed back by the Add helpers in init. The tests use these instead of fixed numbers;
    // only receiptJobAndPrinter inserts a subscriber with a number of its own, 42.
    int m_morning = 0, m_afternoon = 0;
    qint64 m_anna = 0, m_bela = 0, m_cili = 0;
};

void TestMenuReports::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Leaves exactly one owner row, whose name, address and phone receiptJobAndPrinter expects as
    // the first three texts of the receipt.
    ExecSql(QStringLiteral("DELETE FROM tulajdonos"));
    ExecSql(QStringLiteral("INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim, telefon) "
                           "VALUES ('Menü Konyha Kft.', '1011', 'Budapest', 'Fő utca 1.', '+36 1 555 0100')"));
}

// The order matters: the old rows go first, then come the tours, because subscribers take a tour
// id, and the orders are last, because they take subscriber ids and item codes.
void TestMenuReports::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // Back to default settings, since listsGoToPrinterOneOrThePreview switches one on and the
    // object outlives the test.
    Beall() = TBeall();
    m_prompts = std::make_unique<PromptRecorder>();
    ClearMenuRows();
    m_morning = AddMenuTour(QStringLiteral("Délelőtt"));
    m_afternoon = AddMenuTour(QStringLiteral("Délután"));
    AddMenuItemRow(QStringLiteral("MENU-A"), QStringLiteral("A menü"), 1890);
    AddMenuItemRow(QStringLiteral("MENU-B"), QStringLiteral("B menü"), 2290);
    m_anna = AddMenuSubscriber(QStringLiteral("Anna Kovács"), m_morning, 1, QStringLiteral("+36 30 111 2222"));
    m_bela = AddMenuSubscriber(QStringLiteral("Béla Nagy"), m_morning, 2);
    m_cili = AddMenuSubscriber(QStringLiteral("Cili Tóth"), m_afternoon, 3);
    // Portions run from Monday to Sunday, so index 2 is day 3. On that Wednesday Anna has 2 + 1,
    // Béla has none and Cili has 3 + 4: every tour together needs 5 of each menu, the morning tour
    // alone 2 and 1. Nobody orders for Sunday, which gives the empty list its day.
    AddMenuOrderRow(kRepWeek, m_anna, QStringLiteral("MENU-A"), {1, 1, 2, 1, 1, 0, 0});
    AddMenuOrderRow(kRepWeek, m_anna, QStringLiteral("MENU-B"), {0, 0, 1, 0, 0, 0, 0});
    AddMenuOrderRow(kRepWeek, m_bela, QStringLiteral("MENU-A"), {1, 0, 0, 0, 0, 0, 0});
    AddMenuOrderRow(kRepWeek, m_cili, QStringLiteral("MENU-A"), {0, 0, 3, 0, 0, 0, 0});
    AddMenuOrderRow(kRepWeek, m_cili, QStringLiteral("MENU-B"), {0, 0, 4, 0, 0, 0, 0});
}

void TestMenuReports::cleanup()
{
    // Comes before the check because a failing QCOMPARE returns at once, and a test's hooks may
    // hold references to its local variables, which are gone by now.
    ResetReportOutputHooks();
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
    m_ws.reset();
}

void TestMenuReports::deliveryLists()
{
    MemTable rows;
    const QStringList all = RepTexts(BuildDeliveryList(kRepWeek, 3, -1, rows));
    QCOMPARE(rows.rowCount(), 2);
    // Béla is left out because his only portion is on Monday. Cili has no phone, so "Telefon" is
    // followed directly by the next label: an empty value leaves no text in the dump.
    const QStringList expected{"Kiszállítási lista", "Szerda",
                               "Anna Kovács", "Cím", "1111 Budapest, Fő utca 1.", "Telefon", "+36 30 111 2222", "Csengő", "Anna",
                               "Cili Tóth", "Cím", "1111 Budapest, Fő utca 1.", "Telefon", "Csengő", "Cili",
                               "Összesen: 2"};
    QCOMPARE(all.mid(0, expected.size()), expected);
    QVERIFY(all.contains(QStringLiteral("Ravio.Futár V26.0.0.708")));

    MemTable rows2;
    const QStringList detailed = RepTexts(BuildDeliveryListDetailed(kRepWeek, 3, m_afternoon, rows2));
    // The total counts the item lines, not subscribers or portions: Cili alone has two lines with
    // 3 + 4 portions, and the list ends with 2.
    const QStringList expected2{"Kiszállítási lista (részletes)", "Szerda", "Kód", "Megnevezés", "Adag",
                                "Cili Tóth", "Cím", "1111 Budapest, Fő utca 1.", "Telefon", "Csengő", "Cili",
                                "MENU-A", "A menü", "3", "MENU-B", "B menü", "4", "Összesen: 2"};
    QCOMPARE(detailed.mid(0, expected2.size()), expected2);

    // a day without portions: an empty list with a zero total
    MemTable rows3;
    const QStringList empty = RepTexts(BuildDeliveryList(kRepWeek, 7, -1, rows3));
    QCOMPARE(rows3.rowCount(), 0);
    QCOMPARE(empty.mid(0, 3), (QStringList{"Kiszállítási lista", "Vasárnap", "Összesen: 0"}));
}

void TestMenuReports::productionListOfOneAndEveryTour()
{
    MemTable rows;
    const QStringList all = RepTexts(BuildProductionList(kRepWeek, 3, -1, rows));
    const QStringList expected{"Összesített igény", "Szerda", "Kód", "Megnevezés", "Adag",
                               "MENU-A", "A menü", "5", "MENU-B", "B menü", "5", "Összesen: 10"};
    QCOMPARE(all.mid(0, expected.size()), expected);
    MemTable rows2;
    const QStringList morning = RepTexts(BuildProductionList(kRepWeek, 3, m_morning, rows2));
    // Skips the five heading texts, from the title to "Adag". Only Anna's 2 + 1 portions remain,
    // as Béla has nothing on Wednesday.
    QCOMPARE(morning.mid(5, 7), (QStringList{"MENU-A", "A menü", "2", "MENU-B", "B menü", "1", "Összesen: 3"}));
}

void TestMenuReports::weekSummaryHeader()
{
    MemTable rows;
    const QStringList all = RepTexts(BuildWeekSummary(kRepWeek, -1, rows));
    // Anna 6 x 1890 + 2290, Béla 1890, Cili 3 x 1890 + 4 x 2290
    QCOMPARE(all.mid(0, 11), (QStringList{"Heti összesítő", "Összes turnus 53. hét", "Ügyfél", "Érték", "Anna Kovács",
                                          "13 630", "Béla Nagy", "1 890", "Cili Tóth", "14 830", "Összesen: 30 350"}));
    MemTable rows2;
    const QStringList one = RepTexts(BuildWeekSummary(kRepWeek, m_afternoon, rows2));
    // With a single tour its name takes the place of "Összes turnus" in the subtitle.
    QCOMPARE(one.mid(0, 2), (QStringList{"Heti összesítő", "Délután 53. hét"}));
}

// The amount to pay goes to the nearest 5 forints, and the rounding is what was added to the
// whole-forint sum: 1253 gives 1255 and 2, 1251 gives 1250 and -1. The fraction 1252.6 becomes
// 1253 first, so its rounding is 2 and not 2.4.
void TestMenuReports::receiptRounding_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("toPay");
    QTest::addColumn<QString>("rounding");
    QTest::newRow("1 253 rounds up") << 1253.0 << "1 255" << "2";
    QTest::newRow("1 251 rounds down") << 1251.0 << "1 250" << "-1";
    QTest::newRow("a fraction first to forints") << 1252.6 << "1 255" << "2";
    QTest::newRow("exact") << 1250.0 << "1 250" << "0";
}

void TestMenuReports::receiptRounding()
{
    QFETCH(double, price);
    QFETCH(QString, toPay);
    QFETCH(QString, rounding);
    AddMenuItemRow(QStringLiteral("T-EGY"), QStringLiteral("Egyedi menü"), price);
    const qint64 dora = AddMenuSubscriber(QStringLiteral("Dóra Kiss"), m_morning, 4);
    // One portion on the printed day makes the receipt's sum equal to the price of the data row.
    AddMenuOrderRow(kRepWeek, dora, QStringLiteral("T-EGY"), {0, 0, 1, 0, 0, 0, 0});
    Workstation().udvozlet = QStringLiteral("Jó étvágyat!");
    MemTable rows;
    const QStringList texts = RepTexts(BuildDeliveryReceipt(kRepWeek, 3, dora, rows));
    QCOMPARE(RepAfter(texts, QStringLiteral("fizetendő")), toPay);
    QCOMPARE(RepAfter(texts, QStringLiteral("kerekítés")), rounding);
    QVERIFY(texts.contains(QStringLiteral("Jó étvágyat!")));
    QVERIFY(texts.contains(QStringLiteral("Ravio V26.0.0.708")));
}

void TestMenuReports::receiptJobAndPrinter()
{
    // The day comes first, then the subscriber number filled up with zeros to five digits: 3 and
    // 00042.
    QCOMPARE(DeliveryReceiptJobName(3, 42), QStringLiteral("MN300042"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cegnev, csengonev, telefon, fiztip, menuzik, mn_turnus, "
                           "menusorrend) VALUES (42, 'Zoltán Vég', 'Vég és Fia Bt.', 'Vég', '+36 20 000 4242', 1, 'I', %1, 9)")
                .arg(m_morning));
    AddMenuOrderRow(kRepWeek, 42, QStringLiteral("MENU-A"), {0, 0, 2, 0, 0, 0, 0});
    AddMenuOrderRow(kRepWeek, 42, QStringLiteral("MENU-B"), {0, 0, 1, 0, 0, 0, 0});
    CloseMenuDay(kRepWeek, 3);

    MemTable rows;
    const QStringList texts = RepTexts(BuildDeliveryReceipt(kRepWeek, 3, 42, rows));
    // The subscriber was inserted without an address, so "cím" is followed at once by "csengő".
    const QStringList head{"Menü Konyha Kft.", "1011 Budapest, Fő utca 1.", "+36 1 555 0100", "megrendelő adatok",
                           "vevő", "Zoltán Vég", "cím", "csengő", "Vég", "cég", "Vég és Fia Bt.", "telefon",
                           "+36 20 000 4242", "turnus", "Délelőtt", "fizetési mód"};
    QCOMPARE(texts.mid(0, head.size()), head);
    QCOMPARE(texts.mid(head.size(), 6), (QStringList{"A menü", "1 890 X 2", "3 780", "B menü", "2 290 X 1", "2 290"}));
    // 2 x 1890 + 2290 = 6070, already a multiple of 5, so rounding leaves it unchanged.
    QCOMPARE(RepAfter(texts, QStringLiteral("fizetendő")), QStringLiteral("6 070"));

    // printer 1 when it is there, else the default printer; never a preview
    PrintSpool spool({QStringLiteral("*Alap"), QStringLiteral("Pult")});
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40)});
    QVERIFY(PrintDeliveryReceipt(kRepWeek, 3, 42));
    // Printer 1 is registered again under a name the spool does not have, which sends the second
    // receipt to the default printer, the one marked with a star.
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Elveszett"), kPrintGraphic, -1, -1, 40)});
    QVERIFY(PrintDeliveryReceipt(kRepWeek, 3, 42));
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).document, QStringLiteral("MN300042"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Pult"));
    QCOMPARE(jobs.at(0).copies, 1);
    QCOMPARE(jobs.at(1).target, QStringLiteral("Alap"));
    QVERIFY(jobs.at(0).texts().contains(QStringLiteral("6 070")));
}

void TestMenuReports::listsGoToPrinterOneOrThePreview()
{
    QStringList previewed;
    ReportOutputHooks h;
    // Records the report name instead of opening a window. The list is captured by reference, so
    // the hook must not be called after this test ends; cleanup resets it.
    h.preview = [&previewed](const ReportDocument& d, const QString&) { previewed << d.name; };
    int asked = 0;
    h.askOutputKind = [&asked] {
        ++asked;
        return 0;
    };
    SetReportOutputHooks(h);
    PrintSpool spool({QStringLiteral("*Pult")});
    // printer 1 missing: the preview
    QCOMPARE(PrintProductionList(kRepWeek, 3, -1), ReportOutcome::Previewed);
    // printer 1 there: straight to it
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40)});
    QCOMPARE(PrintProductionList(kRepWeek, 3, -1), ReportOutcome::Printed);
    QCOMPARE(spool.jobs().size(), 1);
    // with "elobbnyomkep" the preview comes first
    Beall().elobbnyomkep = true;
    QCOMPARE(PrintDeliveryList(kRepWeek, 3, -1), ReportOutcome::Previewed);
    // Three lists have been printed by now and the output question came up once. The list that
    // went straight to the printer added no name to the previews.
    QCOMPARE(asked, 1);
    QCOMPARE(previewed, (QStringList{"qrGyartLista", "qrKiszallLista"}));
    // receipts never preview
    QVERIFY(PrintDeliveryReceipt(kRepWeek, 3, m_anna));
    QCOMPARE(asked, 1);
    // One job from the production list and one from the receipt, which went to the printer
    // although the preview setting is still on.
    QCOMPARE(spool.jobs().size(), 2);
}

void TestMenuReports::pictures()
{
    ExecSql(QStringLiteral("UPDATE ugyfel SET cegnev = 'Kovács Műhely' WHERE ugyfel = %1").arg(m_anna));
    CloseMenuDay(kRepWeek, 3);
    PrintSpool spool({QStringLiteral("*Pult")});
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40)});
    // These five calls must stay in the order of the names below, because jobs and names are
    // paired by index.
    QCOMPARE(PrintDeliveryList(kRepWeek, 3, -1), ReportOutcome::Printed);
    QCOMPARE(PrintDeliveryListDetailed(kRepWeek, 3, -1), ReportOutcome::Printed);
    QCOMPARE(PrintProductionList(kRepWeek, 3, -1), ReportOutcome::Printed);
    QCOMPARE(PrintWeekSummary(kRepWeek, -1), ReportOutcome::Printed);
    QVERIFY(PrintDeliveryReceipt(kRepWeek, 3, m_anna));
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 5);
    const QStringList names{"kiszallitasi_lista", "kiszallitasi_lista_reszletes", "osszesitett_igeny", "heti_osszesito",
                            "kiszallitas_blokk"};
    const QString dir = ArtifactsFolder(QStringLiteral("menu"));
    for (int i = 0; i < jobs.size(); ++i) {
        const QString pdf = dir + QLatin1Char('/') + names.at(i) + QStringLiteral(".pdf");
        // QFile::copy does not overwrite, so a picture left by an earlier run would make the copy
        // fail.
        QFile::remove(pdf);
        QVERIFY(QFile::copy(jobs.at(i).file, pdf));
        // Rounded because PDF pages are measured in points, and 75 mm is not a whole number of
        // them.
        QCOMPARE(qRound(PdfPageSizeMm(pdf).width()), 75);
    }
    // Skipping only here means the PDFs are already copied and their width checked even without
    // the converter.
    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    for (const QString& name : names) {
        QString error;
        const QStringList pngs = PdfToPng(dir + QLatin1Char('/') + name + QStringLiteral(".pdf"), dir + QLatin1Char('/') + name,
                                          150, &error);
        QVERIFY2(!pngs.isEmpty(), qPrintable(error));
        QVERIFY(QFileInfo(pngs.first()).size() > 0);
    }
}

RAVIO_TEST_MAIN(TestMenuReports)
#include "tst_menu_reports.moc"
