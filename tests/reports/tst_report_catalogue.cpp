// The printed statistics on the demo database: every report of the
// catalogue against an independent SQL count and sum (and a PDF of each
// turned into pictures in build/artifacts/reports), empty and reversed
// periods, the period rules and rights, a missing printer, the text forms
// byte for byte with a fixed clock, and the charts against their reports.

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/codepage.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "report/report_render.h"
#include "reports/chart_windows.h"
#include "reports/report_catalogue.h"
#include "reports/report_launchers.h"
#include "reports/text_reports.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The handed-over, live orders of yesterday and today.
const QString kLive = QStringLiteral(" FROM rendeles r WHERE r.dat_kiadva BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE() "
                                     "AND r.kiadva = 'I' AND r.storno = 'N'");
// The same orders as in kLive, joined with their lines that are not cancelled, so there is one row
// per line. Values are taken from s.db * s.ar here: r.ar would be repeated for every line, and an
// order with three lines would count three times.
const QString kLines = QStringLiteral(" FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N' "
                                      "WHERE r.dat_kiadva BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE() "
                                      "AND r.kiadva = 'I' AND r.storno = 'N'");

// "### ### ##0" in SQL
QString F(const QString& expr)
{
    // FORMAT rounds to whole numbers and groups with commas, which REPLACE turns into spaces:
    // 17300 becomes '17,300' and then '17 300'. COALESCE turns the NULL that SUM gives over no
    // rows into 0.
    return QStringLiteral("REPLACE(FORMAT(COALESCE(") + expr + QStringLiteral(",0),0),',',' ')");
}

// Adds up one column of the report's own rows, to be set against a sum the server works out
// separately. A table without rows gives 0.
double ColumnSum(const MemTable& t, const QString& column)
{
    const int f = t.fieldIndex(column);
    double sum = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        sum += t.value(r, f).toDouble();
    return sum;
}

QStringList DumpTexts(const ReportDocument& doc)
{
    return ReportDumpTexts(ReportLayoutDump(doc).split(u'\n'));
}

// The golden text forms: Windows-1250 as printed; to regenerate, run with
// RAVIO_WRITE_GOLDEN=1 and look at the files before committing them.
void CompareGolden(const QStringList& lines, const QString& name)
{
    // Lines are joined with CRLF and there is none after the last, so a golden file must not end
    // in a line break unless the last line is empty.
    const QByteArray actual = ToCp1250(lines.join(QStringLiteral("\r\n")));
    const QString path = QStringLiteral(RAVIO_TEST_DATA_DIR "/data/") + name;
    // With the variable set the file is written first and then read back below, so the comparison
    // holds by itself. Such a run renews the files but checks nothing.
    if (qEnvironmentVariableIsSet("RAVIO_WRITE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    // The writing QFile was closed at the end of the block above, so its buffered bytes are on
    // disk by now.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = f.readAll();
    if (actual != expected) {
        // The bytes decide whether the texts match; they are decoded only to name the first line
        // that differs in readable form.
        const QStringList e = FromCp1250(expected).split(QStringLiteral("\r\n"));
        // The loop runs to the end of the longer text. value(i) gives an empty string past the end
        // of a list, so a missing or an extra line is reported like any other difference.
        for (int i = 0; i < std::max(e.size(), lines.size()); ++i)
            if (e.value(i) != lines.value(i))
                QFAIL(qPrintable(QStringLiteral("line %1: expected \"%2\", got \"%3\"").arg(i + 1).arg(e.value(i), lines.value(i))));
    }
}

} // namespace

// All tests use one demo database, whose dates are judged against the server's current day. A test
// that changes orders has to put them back: itemSumsFollowEveryChange() rolls back and textForms()
// deletes what it added.
class TestReportCatalogue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyReportRenders_data();
    void everyReportRenders();
    void everyCatalogueEntryHasAReport();
    void itemSumsFollowEveryChange();
    void emptyPeriodPrintsZeroTotals();
    void todayOnlyUserIsNotAsked();
    void periodRules();
    void reversedPeriodIsRefused();
    void rankingAsksTheNumber();
    void missingPrinterFallsBackToPreview();
    void courierBlockOfTheGroup();
    void textForms();
    void textFormInsteadOfGraphic();
    void chartsShowTheReportsFigures();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    // The documents that reached the preview hook in the current test; init() empties it.
    QVector<ReportDocument> m_shown;
};

void TestReportCatalogue::initTestCase()
{
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    // a zero-value line and a FoodPanda fee on the demo's orders
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (5, 3, 'LIMO', 'Házi limonádé', 1, 0)"));
    // With this, one of the demo orders carries a fee in the foodpanda column while the reports
    // are compared.
    ExecSql(QStringLiteral("UPDATE rendeles SET foodpanda = 500 WHERE rendeles = 4"));
}

void TestReportCatalogue::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // Replaces the whole session, so neither the rights set by one test nor the owner's data set
    // by textForms() reach the next.
    CurrentSession() = Session();
    Beall() = TBeall();
    m_shown.clear();
    ReportOutputHooks h;
    // No printer is registered, so printing ends in the preview hook and the document lands in
    // m_shown.
    h.registeredPrinter = [](int) { return QString(); };
    h.preview = [this](const ReportDocument& document, const QString&) { m_shown << document; };
    SetReportOutputHooks(h);
}

void TestReportCatalogue::cleanup()
{
    ResetReportOutputHooks();
    // textForms() fixes the clock. It is released here and not at the end of that test, because a
    // failing check leaves the test function early.
    SetClock({});
    // Undoes textFormInsteadOfGraphic(), for the same reason in cleanup() and not in the test.
    Workstation().grafikus = true;
    m_prompts.reset();
    m_ws.reset();
}

void TestReportCatalogue::everyReportRenders_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("dayFrom");      // days from today
    QTest::addColumn<int>("dayTo");
    QTest::addColumn<QString>("rowsSql");  // the number of rows the report must have
    // The column is summed over the rows in memory, sumSql on the server; the two must agree.
    QTest::addColumn<QString>("column");   // a column whose sum is checked
    QTest::addColumn<QString>("sumSql");
    QTest::addColumn<QString>("totalSql"); // a total text the report must print
    // These pieces are bracketed subqueries, so they can stand after SELECT as well as inside
    // CONCAT or F().
    const QString all = QStringLiteral("(SELECT COUNT(*)") + kLive + QStringLiteral(")");
    const QString sumAr = QStringLiteral("(SELECT SUM(r.ar)") + kLive + QStringLiteral(")");
    const QString lines = QStringLiteral("(SELECT COUNT(*)") + kLines + QStringLiteral(")");
    const QString sumLines = QStringLiteral("(SELECT SUM(s.db * s.ar)") + kLines + QStringLiteral(")");
    // Builds a query whose result is the printed sentence, such as "Mindösszesen: 5 tétel, 12 300
    // értékben". n and sum are SQL expressions, while unit is pasted into a quoted literal and so
    // has to be plain text without an apostrophe.
    auto grand = [](const QString& n, const QString& unit, const QString& sum) {
        return QStringLiteral("SELECT CONCAT('Mindösszesen: ', ") + n + QStringLiteral(", ' ") + unit
               + QStringLiteral(", ', ") + F(sum) + QStringLiteral(", ' értékben')");
    };
    auto total = [](const QString& sum) { return QStringLiteral("SELECT CONCAT('Összesen: ', ") + F(sum) + QStringLiteral(")"); };

    // This report lists the same orders three times in one table: by payment type, by delivery
    // mode and by courier. So its row count is the sum of three counts and its column adds up to
    // three times the turnover, while the printed total has it once.
    QTest::newRow("napi forgalom") << "aNyomNapi" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.fiztip) + COUNT(DISTINCT r.szallmod) + COUNT(DISTINCT r.futar)") + kLive
        << "ossz" << QStringLiteral("SELECT 3 * SUM(r.ar)") + kLive << total(sumAr);
    // One row per order, so the row count and the count in the printed total are the same.
    QTest::newRow("fizetési módonként") << "aNyomFiztip" << -1 << 0 << QStringLiteral("SELECT ") + all << "ar"
        << QStringLiteral("SELECT ") + sumAr << grand(all, QStringLiteral("tétel"), sumAr);
    // The payment type 1 in these queries has to match args.paymentType in everyReportRenders().
    QTest::newRow("egy fizetési mód") << "aNyomFiztip2" << -1 << 0
        << QStringLiteral("SELECT COUNT(*)") + kLive + QStringLiteral(" AND r.fiztip = 1") << "ar"
        << QStringLiteral("SELECT SUM(r.ar)") + kLive + QStringLiteral(" AND r.fiztip = 1")
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*), ' tétel, ', ") + F(QStringLiteral("SUM(r.ar)"))
               + QStringLiteral(", ' értékben')") + kLive + QStringLiteral(" AND r.fiztip = 1");
    // One row per day and payment type; two types used on both days would give four rows.
    QTest::newRow("fizetési mód összesítő") << "aNyomFiztipOssz" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.dat_kiadva, r.fiztip)") + kLive << "ft" << QStringLiteral("SELECT ") + sumAr
        << grand(QStringLiteral("(SELECT COUNT(DISTINCT r.dat_kiadva, r.fiztip)") + kLive + QStringLiteral(")"),
                 QStringLiteral("tétel"), sumAr);
    QTest::newRow("futárok szerint") << "aNyomFutarSzerint" << -1 << 0 << QStringLiteral("SELECT ") + all << "ar"
        << QStringLiteral("SELECT ") + sumAr << grand(all, QStringLiteral("tétel"), sumAr);
    // The courier in these queries has to match args.courier in everyReportRenders().
    QTest::newRow("egy futár") << "aNyomFutarSzerint2" << -1 << 0
        << QStringLiteral("SELECT COUNT(*)") + kLive + QStringLiteral(" AND r.futar = 'KOVACS'") << "ar"
        << QStringLiteral("SELECT SUM(r.ar)") + kLive + QStringLiteral(" AND r.futar = 'KOVACS'")
        << QStringLiteral("SELECT CONCAT('Mindösszesen: ', COUNT(*), ' tétel, ', ") + F(QStringLiteral("SUM(r.ar)"))
               + QStringLiteral(", ' értékben')") + kLive + QStringLiteral(" AND r.futar = 'KOVACS'");
    // One row per courier, but the printed count is the number of orders. This total also ends in
    // a full stop, unlike the "Mindösszesen" sentence.
    QTest::newRow("futárok összesen") << "aNyomFutarSzerintOssz" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.futar)") + kLive << "ft" << QStringLiteral("SELECT ") + sumAr
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*), ' cím, ', ") + F(QStringLiteral("SUM(r.ar)"))
               + QStringLiteral(", ' értékben.')") + kLive;
    // Shaped like the courier summary above, with the delivery fee kiszdij in place of the order
    // value.
    QTest::newRow("kiszállítási díj") << "aKiszDijFutarOssz" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.futar)") + kLive << "ft" << QStringLiteral("SELECT SUM(r.kiszdij)") + kLive
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*), ' cím, ', ") + F(QStringLiteral("SUM(r.kiszdij)"))
               + QStringLiteral(", ' értékben.')") + kLive;
    // The column counts orders and holds no money, so it adds up to the number of orders. The
    // empty last field skips the check of a printed total.
    QTest::newRow("rendelések száma") << "aNyomRendelSzam" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.futar)") + kLive << "ossz" << QStringLiteral("SELECT ") + all << QString();
    // One row per order line, so both the count and the value come from kLines.
    QTest::newRow("futáronként részletes") << "aNyomRendelFutar" << -1 << 0 << QStringLiteral("SELECT ") + lines << "ar"
        << QStringLiteral("SELECT ") + sumLines << grand(lines, QStringLiteral("tétel"), sumLines);
    // One row per item number, however many orders contain it.
    QTest::newRow("ételek szerint") << "aNyomEtelSzerint" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT s.cikkszam)") + kLines << "osszar" << QStringLiteral("SELECT ") + sumLines
        << grand(QStringLiteral("(SELECT COUNT(DISTINCT s.cikkszam)") + kLines + QStringLiteral(")"), QStringLiteral("tétel"),
                 sumLines);
    // COUNT(DISTINCT a, b) leaves out combinations with a NULL. COALESCE makes an empty name of a
    // missing category, so lines without one count as one group per day.
    QTest::newRow("kategóriánként") << "aNyomRendelIdoszak" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT r.dat_kiadva, COALESCE(k.cikkat_nev, '')) FROM rendeles r "
                          "JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N' "
                          "LEFT JOIN cikkszam i ON i.cikkszam = s.cikkszam LEFT JOIN cikkat k ON k.cikkat = i.cikkat "
                          "WHERE r.dat_kiadva BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE() AND r.kiadva = 'I' AND r.storno = 'N'")
        << "ossz" << QStringLiteral("SELECT ") + sumLines << QString();
    QTest::newRow("ügyfelek") << "aNyomUgyfelIdoszak" << -1 << 0 << QStringLiteral("SELECT COUNT(DISTINCT r.ugyfel)") + kLive
        << "ossz" << QStringLiteral("SELECT ") + sumAr << total(sumAr);
    // Customer 3 has to match args.customer in everyReportRenders(). All orders of the period fall
    // into one row.
    QTest::newRow("egy ügyfél") << "aNyomUgyfelIdoszak2" << -1 << 0 << QStringLiteral("SELECT 1") << "ossz"
        << QStringLiteral("SELECT SUM(r.ar)") + kLive + QStringLiteral(" AND r.ugyfel = 3")
        << total(QStringLiteral("(SELECT SUM(r.ar)") + kLive + QStringLiteral(" AND r.ugyfel = 3)"));
    // The 2 matches args.limit. LEAST covers fewer than two customers, and the sums are ordered
    // and cut in the inner query before they are added up.
    QTest::newRow("top") << "aTop50" << -1 << 0 << QStringLiteral("SELECT LEAST(2, COUNT(DISTINCT r.ugyfel))") + kLive << "ertek"
        << QStringLiteral("SELECT SUM(e) FROM (SELECT SUM(r.ar) AS e") + kLive
               + QStringLiteral(" GROUP BY r.ugyfel ORDER BY 1 DESC LIMIT 2) t")
        << QStringLiteral("SELECT CONCAT('Összesen: ', ") + F(QStringLiteral("SUM(e)"))
               + QStringLiteral(") FROM (SELECT SUM(r.ar) AS e") + kLive + QStringLiteral(" GROUP BY r.ugyfel ORDER BY 1 DESC LIMIT 2) t");
    // The period is tomorrow alone. The expected figures are those of demo order 8, which has two
    // items.
    QTest::newRow("előrendelések ételenként") << "aRendCikk2" << 1 << 1 << QStringLiteral("SELECT 2") << "osszar"
        << QStringLiteral("SELECT SUM(db * ar) FROM rendeles_sor WHERE rendeles = 8")
        << grand(QStringLiteral("2"), QStringLiteral("tétel"), QStringLiteral("(SELECT SUM(db * ar) FROM rendeles_sor WHERE rendeles = 8)"));
    QTest::newRow("előrendelések") << "aElorendelesLista" << 1 << 1 << QStringLiteral("SELECT 1") << "ar"
        << QStringLiteral("SELECT ar FROM rendeles WHERE rendeles = 8")
        << grand(QStringLiteral("1"), QStringLiteral("rendelés"), QStringLiteral("(SELECT ar FROM rendeles WHERE rendeles = 8)"));
    // The period is judged by datum here, not by the hand-over day. The inner join with cikkszam
    // leaves out lines whose item is not in that table, while items without a classification form
    // one group with an empty name.
    QTest::newRow("besorolásonként") << "aForgBesMost" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT COALESCE(b.besorolas_nev, '')) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                          "AND s.storno = 'N' JOIN cikkszam i ON i.cikkszam = s.cikkszam LEFT JOIN besorolas b ON b.besorolas = i.besorolas "
                          "WHERE r.kiadva = 'I' AND r.storno = 'N' AND r.datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << "osszar"
        << QStringLiteral("SELECT SUM(s.db * s.ar) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N' "
                          "JOIN cikkszam i ON i.cikkszam = s.cikkszam "
                          "WHERE r.kiadva = 'I' AND r.storno = 'N' AND r.datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << QString();
    // Neither kiadva nor storno is looked at here, so orders not handed over and cancelled ones
    // count too. The rows are weekdays, so two days in a row give at most two.
    QTest::newRow("hét napjai") << "aForgHet" << -1 << 0
        << QStringLiteral("SELECT COUNT(DISTINCT WEEKDAY(datum)) FROM rendeles WHERE datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << "osszar" << QStringLiteral("SELECT SUM(ar) FROM rendeles WHERE datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << total(QStringLiteral("(SELECT SUM(ar) FROM rendeles WHERE datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE())"));
    // A year back instead of a day. The line with price 0 that initTestCase() adds to order 5 is
    // of the kind counted here. The sum of the prices is 0 by definition, so the row count and the
    // printed count carry the check.
    QTest::newRow("nulla értékű sorok") << "aNullaErtek" << -365 << 0
        << QStringLiteral("SELECT COUNT(*) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                          "WHERE s.ar = 0 AND r.raktar = 0 AND r.dat_kiadva BETWEEN CURDATE() - INTERVAL 365 DAY AND CURDATE()")
        << "ar" << QStringLiteral("SELECT 0")
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*)) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                          "WHERE s.ar = 0 AND r.raktar = 0 AND r.dat_kiadva BETWEEN CURDATE() - INTERVAL 365 DAY AND CURDATE()");
    // The cancelled lines themselves, with the quantity summed instead of the value.
    QTest::newRow("törölt sorok") << "aToroltSorok" << -1 << 0
        << QStringLiteral("SELECT COUNT(*) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                          "WHERE s.storno = 'I' AND r.datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << "db" << QStringLiteral("SELECT SUM(s.db) FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                                  "WHERE s.storno = 'I' AND r.datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()")
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*), ' törölt sor') FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                          "WHERE s.storno = 'I' AND r.datum BETWEEN CURDATE() - INTERVAL 1 DAY AND CURDATE()");
    // A gyujto can have several stock rows, so their sum is compared with the minimum, and one
    // without any stock counts as 0. MAX picks the minimum once per group: a minimum of 10 joined
    // to three stock rows would otherwise add up to 30.
    QTest::newRow("minimumkészlet alatt") << "aNyomMinKlt" << 0 << 0
        << QStringLiteral("SELECT COUNT(*) FROM (SELECT g.gyujto FROM gyujto g LEFT JOIN keszlet k ON k.gyujto = g.gyujto "
                          "WHERE g.torolve = 'N' AND g.minkeszlet > 0 GROUP BY g.gyujto "
                          "HAVING COALESCE(SUM(k.db), 0) < MAX(g.minkeszlet)) t")
        << "minkeszlet"
        << QStringLiteral("SELECT SUM(m) FROM (SELECT MAX(g.minkeszlet) AS m FROM gyujto g LEFT JOIN keszlet k ON k.gyujto = g.gyujto "
                          "WHERE g.torolve = 'N' AND g.minkeszlet > 0 GROUP BY g.gyujto "
                          "HAVING COALESCE(SUM(k.db), 0) < MAX(g.minkeszlet)) t")
        << QStringLiteral("SELECT CONCAT('Összesen: ', COUNT(*), ' tétel') FROM (SELECT g.gyujto FROM gyujto g "
                          "LEFT JOIN keszlet k ON k.gyujto = g.gyujto WHERE g.torolve = 'N' AND g.minkeszlet > 0 "
                          "GROUP BY g.gyujto HAVING COALESCE(SUM(k.db), 0) < MAX(g.minkeszlet)) t");
}

void TestReportCatalogue::everyReportRenders()
{
    QFETCH(QString, action);
    QFETCH(int, dayFrom);
    QFETCH(int, dayTo);
    QFETCH(QString, rowsSql);
    QFETCH(QString, column);
    QFETCH(QString, sumSql);
    QFETCH(QString, totalSql);
    // The server's day, because the expected queries use CURDATE(); the workstation's own date
    // could differ from it.
    const QDate today = ServerDate();
    ReportArgs args;
    args.from = today.addDays(dayFrom);
    args.to = today.addDays(dayTo);
    args.kitchen = 0;
    // Only the ranking's expected figures depend on this limit: its row in the data table counts
    // on two customers.
    args.limit = 2;
    if (action == QLatin1String("aNyomUgyfelIdoszak2"))
        args.customer = 3;
    if (action == QLatin1String("aNyomFutarSzerint2"))
        args.courier = QStringLiteral("KOVACS");
    if (action == QLatin1String("aNyomFiztip2"))
        args.paymentType = 1;
    MemTable rows;
    ReportDefinition report = BuildCatalogueReport(action, args, rows);
    // The fallback -1 can never equal a row count, so an expected query without a result fails
    // here.
    QCOMPARE(rows.rowCount(), QueryInt(rowsSql, -1));
    // Without this a report with no rows would agree with an expected count of 0 and prove
    // nothing.
    QVERIFY(rows.rowCount() > 0);
    // QCOMPARE allows a tiny relative difference between doubles, so the order of the additions
    // does not matter.
    QCOMPARE(ColumnSum(rows, column), QueryFloat(sumSql, -1));
    const ReportDocument doc = LayoutReport(report);
    const QStringList texts = DumpTexts(doc);
    const CatalogueEntry* entry = FindCatalogueEntry(action);
    QVERIFY(entry);
    // The name from the catalogue has to be printed as a text of its own, not inside a longer one.
    QVERIFY2(texts.contains(entry->name), qPrintable(texts.join(u'|')));
    if (!totalSql.isEmpty()) {
        const QString expected = QueryStr(totalSql, QString());
        QVERIFY2(texts.contains(expected), qPrintable(expected + QStringLiteral(" missing from ") + texts.join(u'|')));
    }
    const QString dir = ArtifactsFolder(QStringLiteral("reports"));
    // Named after the action, which differs in every row of the data table, so no report
    // overwrites another's PDF.
    const QString pdf = dir + QLatin1Char('/') + action + QStringLiteral(".pdf");
    QString error;
    QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));
    if (HavePdfToPng())
        QVERIFY2(!PdfToPng(pdf, dir + QLatin1Char('/') + action, 110, &error).isEmpty(), qPrintable(error));
}

void TestReportCatalogue::everyCatalogueEntryHasAReport()
{
    const QDate today = ServerDate();
    for (const CatalogueEntry& e : ReportCatalogue()) {
        // Only the presence of a statement is checked for each entry; running them is the job of
        // everyReportRenders().
        ReportArgs args{today, today, 0};
        QVERIFY2(!CatalogueSql(QLatin1String(e.action), args).isEmpty(), e.action);
    }
    // An unknown action throws; it does not come back as an empty statement.
    QVERIFY_THROWS_EXCEPTION(ReportError, CatalogueSql(QStringLiteral("aNincsIlyen"), ReportArgs{}));
}

void TestReportCatalogue::itemSumsFollowEveryChange()
{
    // the item reports' day sums against the lines themselves
    const QString sums = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', nap, raktar, cikkszam, tipus, db + 0, ertek + 0) "
                                        "ORDER BY nap, raktar, cikkszam, tipus SEPARATOR '|') FROM forgalom_tetel");
    // Works out from the orders and lines what forgalom_tetel should hold and writes it in the
    // same form and order as the query above. Both give one string, so a wrong day, kitchen, item,
    // type, quantity or value shows up as a difference. The casts fix the decimals, since text is
    // compared.
    const QString lines = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('/', nap, raktar, cikkszam, tipus, db + 0, ertek + 0) "
        "ORDER BY nap, raktar, cikkszam, tipus SEPARATOR '|') FROM ("
        "SELECT r.dat_kiadva AS nap, r.raktar, COALESCE(s.cikkszam, '') AS cikkszam, COALESCE(s.tipus, '') AS tipus, "
        "CAST(SUM(s.db) AS DECIMAL(20,3)) AS db, CAST(SUM(s.db * s.ar) AS DECIMAL(30,5)) AS ertek "
        "FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N' "
        "WHERE r.kiadva = 'I' AND r.storno = 'N' AND r.dat_kiadva IS NOT NULL GROUP BY 1, 2, 3, 4) t");
    // Two empty results would be equal as well, so there has to be something to compare.
    QVERIFY(!QueryStr(sums, QString()).isEmpty());
    QCOMPARE(QueryStr(sums, QString()), QueryStr(lines, QString()));
    // The steps alter and delete demo orders that other tests count, so they all run in one
    // transaction that is undone at the end.
    ExecSql(QStringLiteral("START TRANSACTION"));
    const QStringList steps{
        // a hand-over, a cancellation, a hand-over moved to another day and kitchen
        QStringLiteral("UPDATE rendeles SET kiadva = 'I', dat_kiadva = CURDATE(), futar = 'SZABO' WHERE rendeles = 6"),
        QStringLiteral("UPDATE rendeles SET storno = 'I' WHERE rendeles = 3"),
        QStringLiteral("UPDATE rendeles SET dat_kiadva = CURDATE() - INTERVAL 3 DAY, raktar = 1 WHERE rendeles = 4"),
        // lines taken off, changed, added, deleted on counted orders
        QStringLiteral("UPDATE rendeles_sor SET storno = 'I' WHERE rendeles = 5 AND sor = 1"),
        QStringLiteral("UPDATE rendeles_sor SET db = 4, ar = 1000.5, tipus = 'Leves' WHERE rendeles = 4 AND sor = 1"),
        QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) VALUES (2, 9, 'LIMO', 'Házi limonádé', 0.5, 270)"),
        QStringLiteral("DELETE FROM rendeles_sor WHERE rendeles = 1 AND sor = 2"),
        QStringLiteral("UPDATE rendeles_sor SET storno = 'N' WHERE rendeles = 6 AND sor = 4"),
        // an order undone, and an order deleted with its lines
        QStringLiteral("UPDATE rendeles SET kiadva = 'N', dat_kiadva = NULL WHERE rendeles = 5"),
        QStringLiteral("DELETE FROM rendeles_sor WHERE rendeles = 2"),
        QStringLiteral("DELETE FROM rendeles WHERE rendeles = 2"),
        QStringLiteral("DELETE FROM rendeles WHERE rendeles = 1"),
    };
    // Compared after every single step, so a failure points to the kind of change that was missed.
    // The test itself never recalculates the sums.
    for (const QString& step : steps) {
        ExecSql(step);
        QCOMPARE(QueryStr(sums, QString()), QueryStr(lines, QString()));
    }
    ExecSql(QStringLiteral("ROLLBACK"));
    // The rollback has to take the day sums back together with the orders.
    QCOMPARE(QueryStr(sums, QString()), QueryStr(lines, QString()));
}

void TestReportCatalogue::emptyPeriodPrintsZeroTotals()
{
    // The expected zeros rely on the demo data having no orders in January 2001.
    const ReportArgs args{QDate(2001, 1, 1), QDate(2001, 1, 31), 0};
    // These three share the sentence "Mindösszesen: ... tétel", so one expected text fits them
    // all. A sum over no rows must print as 0 and not as a blank.
    for (const char* action : {"aNyomFutarSzerint", "aNyomFiztip", "aNyomEtelSzerint"}) {
        // Emptied for each report, so that the size check below means exactly one document per
        // print.
        m_shown.clear();
        QCOMPARE(PrintCatalogueReport(QLatin1String(action), args), ReportOutcome::Previewed);
        QCOMPARE(m_shown.size(), 1);
        const QStringList texts = DumpTexts(m_shown.first());
        QVERIFY2(texts.contains(QStringLiteral("Mindösszesen: 0 tétel, 0 értékben")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("2001.01.01 - 2001.01.31")));
    }
    MemTable rows;
    // The courier summary words its total differently, so it is checked apart from the loop.
    const ReportDocument doc = LayoutReport(BuildCatalogueReport(QStringLiteral("aNyomFutarSzerintOssz"), args, rows));
    QVERIFY(DumpTexts(doc).contains(QStringLiteral("Összesen: 0 cím, 0 értékben.")));
}

void TestReportCatalogue::todayOnlyUserIsNotAsked()
{
    CurrentSession().rights.nyomtathat = true;
    // The user may print, but for today only, which leaves nothing to ask.
    CurrentSession().rights.csakmainyomtat = true;
    const QDate today = ServerDate();
    // no period dialog: a dialog would wait here until the bounded wait ends
    for (const CatalogueEntry& e : ReportCatalogue()) {
        if (e.rule != PeriodRule::Today)
            continue;
        // Both dates start out invalid, so the comparisons below show that the call filled them
        // in.
        QDate from, to;
        QVERIFY(AskReportPeriod(e.rule, CurrentSession().rights, today, from, to));
        QCOMPARE(from, today);
        QCOMPARE(to, today);
    }
    // Takes the whole way from the action through the period decision to the preview, where the
    // loop above only tried the decision.
    RunCatalogueReport(QStringLiteral("aNyomNapi"));
    QCOMPARE(m_shown.size(), 1);
    // Counts today's orders only; a report that took in yesterday as well would print another
    // total.
    const QString total = QueryStr(QStringLiteral("SELECT CONCAT('Összesen: ', ") + F(QStringLiteral("SUM(ar)"))
                                       + QStringLiteral(") FROM rendeles WHERE dat_kiadva = CURDATE() AND kiadva = 'I' AND storno = 'N'"),
                                   QString());
    QVERIFY(DumpTexts(m_shown.first()).contains(total));
    // restricted to today: only the rule-T reports are open
    UserRights onlyToday;
    onlyToday.nyomtathat = false;
    onlyToday.csakmainyomtat = true;
    // csakmainyomtat is enough for a report of the day but does not open one that covers a month.
    QVERIFY(ReportAllowed(PeriodRule::Today, onlyToday));
    QVERIFY(!ReportAllowed(PeriodRule::Month, onlyToday));
    onlyToday.csakmainyomtat = false;
    // With both rights off not even the report of the day is open.
    QVERIFY(!ReportAllowed(PeriodRule::Today, onlyToday));
}

void TestReportCatalogue::periodRules()
{
    // The day is handed to AskReportPeriod(), so a fixed date gives fixed periods and no clock has
    // to be set.
    const QDate today(2024, 5, 10);
    UserRights rights;
    // With this right off the dialog comes up for every rule, even for Today, which
    // todayOnlyUserIsNotAsked() gets without one.
    rights.csakmainyomtat = false;
    struct Case { PeriodRule rule; QDate from; QDate to; };
    // Month and Year start on the same day one month or one year earlier: 10 April 2024 and 10 May
    // 2023 for 10 May 2024. Tomorrow begins and ends on the 11th.
    for (const Case& c : {Case{PeriodRule::Today, today, today}, Case{PeriodRule::Month, QDate(2024, 4, 10), today},
                          Case{PeriodRule::Year, QDate(2023, 5, 10), today}, Case{PeriodRule::Day, today, today},
                          Case{PeriodRule::Tomorrow, QDate(2024, 5, 11), QDate(2024, 5, 11)}}) {
        // Set up before the call, because the dialog blocks AskReportPeriod() until the handler
        // closes it. The handler checks the period offered and accepts it unchanged.
        WhenModal<Tfrm_Idoszak>([c](Tfrm_Idoszak* d) {
            QCOMPARE(d->period(), (Period{c.from, c.to}));
            d->bOk->click();
        });
        QDate from, to;
        QVERIFY(AskReportPeriod(c.rule, rights, today, from, to));
        QCOMPARE(from, c.from);
        QCOMPARE(to, c.to);
    }
    // cancelled: nothing prints
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) { d->reject(); });
    // Goes through the same dialog, which the handler above rejects, so no document may reach the
    // preview.
    RunCatalogueReport(QStringLiteral("aNyomFiztip"));
    QVERIFY(m_shown.isEmpty());
}

void TestReportCatalogue::reversedPeriodIsRefused()
{
    // The start is set to 5 March and the end to 1 March, so OK has to be refused.
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        d->eAlso->setDate(QDate(2024, 3, 5));
        d->eFelso->setDate(QDate(2024, 3, 1));
        d->bOk->click();
        // The user is asked again after the refusal. This second handler gives up, otherwise
        // RunCatalogueReport() would go on waiting for a period.
        WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* again) { again->reject(); });
    });
    RunCatalogueReport(QStringLiteral("aNyomEtelSzerint"));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél.")});
    QVERIFY(m_shown.isEmpty());
}

void TestReportCatalogue::rankingAsksTheNumber()
{
    // Limits the user to today, so no period is asked and the number is the only dialog to answer.
    CurrentSession().rights.csakmainyomtat = true;
    QString preset;
    // The value offered is only noted here and compared after the run; then 1 replaces it to get a
    // ranking of a single customer.
    WhenModal<Tfrm_Inp>([&preset](Tfrm_Inp* d) {
        preset = d->eInp->text();
        d->eInp->setText(QStringLiteral("1"));
        d->bOk->click();
    });
    RunCatalogueReport(QStringLiteral("aTop50"));
    QCOMPARE(preset, QStringLiteral("50"));
    QCOMPARE(m_shown.size(), 1);
    // today's best customer only, highest value first
    const QString ranking = QStringLiteral("SELECT u.ugyfel_nev FROM rendeles r JOIN ugyfel u ON u.ugyfel = r.ugyfel "
                                           "WHERE r.dat_kiadva = CURDATE() AND r.storno = 'N' GROUP BY u.ugyfel_nev "
                                           "ORDER BY SUM(r.ar) DESC LIMIT 1 OFFSET %1");
    const QStringList texts = DumpTexts(m_shown.first());
    // OFFSET 0 gives the best customer of the day, who must be printed. OFFSET 1 gives the second,
    // who must be missing because the limit was 1.
    QVERIFY(texts.contains(QueryStr(ranking.arg(0), QString())));
    QVERIFY(!texts.contains(QueryStr(ranking.arg(1), QString())));
    // a cancelled number prints nothing
    WhenModal<Tfrm_Inp>([](Tfrm_Inp* d) { d->bMegsem->click(); });
    RunCatalogueReport(QStringLiteral("aTop50"));
    // Still the one document of the first run.
    QCOMPARE(m_shown.size(), 1);
}

void TestReportCatalogue::missingPrinterFallsBackToPreview()
{
    ReportOutputHooks h;
    // Unlike in init() a printer is registered here, but the next hook reports that it is not
    // installed.
    h.registeredPrinter = [](int) { return QStringLiteral("Nincs ilyen nyomtató"); };
    h.printerInstalled = [](const QString&) { return false; };
    bool printed = false;
    // Notes the call and reports success, so a report sent to the missing printer would be noticed
    // by the check at the end.
    h.print = [&printed](const ReportDocument&, const QString&) { return printed = true; };
    h.preview = [this](const ReportDocument& document, const QString&) { m_shown << document; };
    // Replaces the hooks of init(); cleanup() removes these in the same way.
    SetReportOutputHooks(h);
    const QDate today = ServerDate();
    QCOMPARE(PrintCatalogueReport(QStringLiteral("aNyomNapi"), ReportArgs{today, today, 0}), ReportOutcome::Previewed);
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(!printed);
}

void TestReportCatalogue::courierBlockOfTheGroup()
{
    // Kovács's two settlements of yesterday and today, summed under his name
    const QDate today = ServerDate();
    MemTable rows;
    ReportArgs args{today.addDays(-1), today, 0};
    // Limits the report to one courier, so the other courier's name must not turn up anywhere.
    args.courier = QStringLiteral("KOVACS");
    const QStringList texts = DumpTexts(LayoutReport(BuildCatalogueReport(QStringLiteral("aNyomFutarSzerint2"), args, rows)));
    QVERIFY(texts.contains(QStringLiteral("Kovács Bence")));
    QVERIFY(!texts.contains(QStringLiteral("Szabó Dániel")));
    // The captions are UTF-8 literals held as char pointers, so they are converted before the
    // search; the same pointer serves as the failure message.
    for (const char* caption : {"Forgalom", "Címek száma", "Leadandó", "Előre fizetve", "Megtett km", "Extra címpénz"})
        QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
    QVERIFY(texts.contains(QStringLiteral("9 640")));    // 4480 + 5160
    QVERIFY(texts.contains(QStringLiteral("9 040")));    // 4180 + 4860
    // Two settlements fall into the period, but the caption appears once: they are added up in one
    // block and not printed one after the other.
    QCOMPARE(texts.count(QStringLiteral("Forgalom")), 1);
}

void TestReportCatalogue::textForms()
{
    // Three orders of one courier and a second courier's one, in May 2024.
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('TOTH', 'Tóth Péter')"));
    // Numbers above 900 mark the rows of this test for the clean-up at its end. The first courier
    // has 1000 + 2000 + 500 = 3500 from three orders; the other's 1290 brings the period to 4790.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (rendeles, ssz, datum, raktar, ugyfel, fiztip, szallmod, ar, kiszdij, kiadva, dat_kiadva, ido_kiadva, futar, statusz) VALUES "
        "(901, 7, '2024-05-10', 0, 1, 1, 1, 1000, 300, 'I', '2024-05-10', '11:00', 'TOTH', 4),"
        "(902, 8, '2024-05-10', 0, 2, 1, 1, 2000, 300, 'I', '2024-05-10', '12:00', 'TOTH', 4),"
        "(903, 9, '2024-05-11', 0, 3, 2, 1, 500, 0, 'I', '2024-05-11', '12:00', 'TOTH', 4),"
        "(904, 1, '2024-05-11', 0, 4, 2, 1, 1290, 0, 'I', '2024-05-11', '13:00', 'SZABO', 4)"));
    // Each order has one line worth the same as the order, so reports built on orders and on lines
    // must come to the same totals.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, tipus, db, ar) VALUES "
        "(901, 1, 'GULYAS', 'Gulyásleves', 'Leves', 1, 1000), (902, 1, 'PORKOLT', 'Marhapörkölt galuskával', 'Főétel', 1, 2000),"
        "(903, 1, 'PALACS', 'Túrós palacsinta', 'Desszert', 1, 500), (904, 1, 'GULYAS', 'Gulyásleves', 'Leves', 1, 1290)"));
    // The golden files are compared byte for byte, so the owner's data and the clock get fixed
    // values before any text is made.
    CurrentSession().ownerName = QStringLiteral("Ravio Konyha Kft.");
    CurrentSession().ownerAddress = QStringLiteral("1137 Budapest, Pozsonyi út 12.");
    CurrentSession().ownerPhone = QStringLiteral("+36 1 234 5678");
    SetClock([] { return QDateTime(QDate(2024, 5, 31), QTime(18, 30, 5)); });
    ReportArgs args{QDate(2024, 5, 1), QDate(2024, 5, 31), 0};
    // Stays set for the later calls as well, but the item report does not follow it: its total is
    // 4790, with the other courier's 1290 included.
    args.courier = QStringLiteral("TOTH");
    const QStringList courier = TextReportLines(QStringLiteral("aNyomFutarSzerint2"), args);
    // The courier line carries the number of orders, 3, and their value, 3500.
    QVERIFY(courier.contains(QStringLiteral(" *** Futár : Tóth Péter  3          3500")));
    QVERIFY(courier.contains(QStringLiteral("Összesen                            3500")));
    CompareGolden(courier, QStringLiteral("futar_forg.txt"));
    const QStringList items = TextReportLines(QStringLiteral("aNyomEtelSzerint"), args);
    QVERIFY(items.contains(QStringLiteral("Összesen                            4790")));
    CompareGolden(items, QStringLiteral("rend_cikk.txt"));
    // the detailed courier list centres the period in 42 characters
    const QStringList detailed = TextReportLines(QStringLiteral("aNyomRendelFutar"), args);
    // The period is 23 characters long. In a width of 42 that leaves 19, and the line starts with
    // 10 spaces, so the odd one goes to the front.
    QVERIFY(detailed.contains(QStringLiteral("          2024.05.01 - 2024.05.31")));
    // the product line follows CharCount
    Workstation().charCount = -5;
    const QStringList top = TextReportLines(QStringLiteral("aTop50"), args);
    // With charCount at -5 the product text keeps its first 20 of 23 characters, directly followed
    // by the web text.
    QVERIFY(top.contains(QStringLiteral("Ravio.Futár V26.0.0.708").left(20) + ReportWebText()));
    // Put back here, since cleanup() restores only the grafikus setting.
    Workstation().charCount = 0;
    // an empty period: header, period, zero totals, footer
    const QStringList empty = TextReportLines(QStringLiteral("aNyomFutarSzerint"), ReportArgs{QDate(2001, 1, 1), QDate(2001, 1, 2)});
    // Four leading spaces here against ten in the detailed list above: the forms centre the period
    // in different widths.
    QVERIFY(empty.contains(QStringLiteral("    2001.01.01 - 2001.01.02")));
    QVERIFY(empty.contains(QStringLiteral("Összesen                               0")));
    // Without orders no courier heading may be printed, only the zero total.
    QVERIFY(!empty.join(u'\n').contains(QStringLiteral("*** Futár")));
    // The database is shared with the tests that follow, so the May orders go again, lines before
    // their orders. The added courier stays.
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor WHERE rendeles > 900"));
    ExecSql(QStringLiteral("DELETE FROM rendeles WHERE rendeles > 900"));
}

void TestReportCatalogue::textFormInsteadOfGraphic()
{
    // Asks for text forms in place of the graphic reports; cleanup() switches it back.
    Workstation().grafikus = false;
    const QDate today = ServerDate();
    // no text form: the graphic report as ever
    QCOMPARE(PrintCatalogueReport(QStringLiteral("aNyomNapi"), ReportArgs{today, today, 0}), ReportOutcome::Previewed);
    QCOMPARE(m_shown.size(), 1);
    // The text form comes up in a dialog of its own, which has to be closed for the next call to
    // return.
    WhenModal<QDialog>([](QDialog* d) { d->reject(); });
    QCOMPARE(PrintCatalogueReport(QStringLiteral("aNyomEtelSzerint"), ReportArgs{today, today, 0}), ReportOutcome::TextForm);
    // Unchanged, as the text form did not go through the graphic preview.
    QCOMPARE(m_shown.size(), 1);
}

void TestReportCatalogue::chartsShowTheReportsFigures()
{
    const QDate today = ServerDate();
    const ReportArgs args{today.addDays(-1), today, 0};
    {
        Tfrm_chFutar chart(args.from, args.to);
        MemTable rows;
        // Called only to fill rows; the report definition it returns is not needed.
        BuildCatalogueReport(QStringLiteral("aNyomFutarSzerintOssz"), args, rows);
        const QVector<ChartPoint> points = chart.points();
        QCOMPARE(points.size(), rows.rowCount());
        // Compared position by position, so the chart must keep the order of the report's rows as
        // well as their figures.
        for (int i = 0; i < points.size(); ++i) {
            QCOMPARE(points.at(i).label, rows.value(i, rows.fieldIndex(QStringLiteral("futar"))).toString());
            QCOMPARE(points.at(i).value, rows.value(i, rows.fieldIndex(QStringLiteral("ft"))).toDouble());
        }
        QCOMPARE(chart.windowTitle(), QStringLiteral("Bevételek megoszlása futárok szerint"));
        const QString png = ArtifactsFolder(QStringLiteral("reports")) + QStringLiteral("/chFutar.png");
        chart.resize(640, 480);
        // Only the saving is checked; the picture itself is for people to look at.
        QVERIFY(chart.chartImage().save(png));
    }
    {
        Tfrm_chMegoszlas chart(args.from, args.to);
        MemTable rows;
        BuildCatalogueReport(QStringLiteral("aNyomEtelSzerint"), args, rows);
        // The report has a row per item but the chart a point per type, so the rows are added up
        // by tipus first. The hash starts a new type at 0.
        QHash<QString, double> perType;
        for (int r = 0; r < rows.rowCount(); ++r)
            perType[rows.value(r, rows.fieldIndex(QStringLiteral("tipus"))).toString()] +=
                rows.value(r, rows.fieldIndex(QStringLiteral("osszar"))).toDouble();
        // The equal number of points matters: value() gives 0 for an unknown label, so the loop
        // alone would not notice a type that the chart left out.
        QCOMPARE(chart.points().size(), perType.size());
        for (const ChartPoint& p : chart.points())
            QCOMPARE(p.value, perType.value(p.label));
    }
    {
        Tfrm_chArbevetel chart(args.from, args.to);
        MemTable rows;
        BuildCatalogueReport(QStringLiteral("aNyomNapi"), args, rows);
        double total = 0;
        for (const ChartPoint& p : chart.points())
            total += p.value;
        // The daily report holds the turnover three times, by payment type, delivery mode and
        // courier, while the chart has it once.
        QCOMPARE(total * 3, ColumnSum(rows, QStringLiteral("ossz")));
        // The period is yesterday and today, and the chart has one point for each day.
        QCOMPARE(chart.points().size(), 2);
        const QString png = ArtifactsFolder(QStringLiteral("reports")) + QStringLiteral("/chArbevetel.png");
        chart.resize(640, 480);
        QVERIFY(chart.chartImage().save(png));
    }
    {
        Tfrm_chNyereseg chart(QDate(2001, 1, 1), QDate(2001, 1, 2));
        // A period without orders gives no points at all, not points with the value 0.
        QVERIFY(chart.points().isEmpty());
    }
}

RAVIO_TEST_MAIN(TestReportCatalogue)
#include "tst_report_catalogue.moc"
