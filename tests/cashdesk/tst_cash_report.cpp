// The cash desk's prints against the real server: the cash report of a
// period day by day with its totals, as a PDF turned into pictures
// (build/artifacts/cashdesk) for people to look at; the income per payment
// type, date and shift with its three levels of totals; the launchers'
// period and their refusal of a period that ends before it starts.

#include "cashdesk/cash_desk.h"
#include "cashdesk/cash_report.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "report/report_render.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Books one cash movement as if it happened at the moment in when, which lets a test build a
// history over several days. The amount carries its own sign: the tests pair "B" with positive
// amounts and "K" with negative ones. The value the booking function returns is used as the kassza
// key of the new row.
void CashReportBook(const char* when, int fiztip, const char* code, double amount, const QString& text, int shift = 1)
{
    // Setting timestamp fixes what NOW() returns on this connection. It stays fixed after the
    // call, so later statements of the test also see this moment until the next booking or
    // cleanup() changes it.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(QLatin1String(when)));
    const int booking = QueryInt(QStringLiteral("SELECT fn_kasszaad(%1, '%2', 1, -1, 1, %3, 0, -1, '%4')")
                                     .arg(fiztip)
                                     .arg(QLatin1String(code))
                                     .arg(amount)
                                     .arg(text),
                                 -1);
    // The shift is not handed to the booking function, so a shift other than 1 is written into the
    // row afterwards. With shift 1 the row stays as it was booked.
    if (shift != 1)
        ExecSql(QStringLiteral("UPDATE kassza SET muszak = %1 WHERE kassza = %2").arg(shift).arg(booking));
}

// Compares whole texts, not parts: "2 500" would not be satisfied by "-2 500". A failed check
// leaves only this helper, so the calling test runs on although it is already marked as failed.
void CheckTexts(const QStringList& texts, const QStringList& expected)
{
    for (const QString& text : expected)
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" missing from ") + texts.join(u'|')));
}

} // namespace

// One database serves all the tests, while workstation, prompts, session and output hooks are set
// up anew by init() for each of them. Prints end in the preview hook, which collects the laid-out
// documents in m_shown, so a test can read the texts of a report without a printer or a window.
class TestCashReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void statements();
    void cashReportDayByDay();
    void incomePerPaymentType();
    void windowPrintsInItsOrder();
    void launcherPeriod();
    void launcherRefusesReversedPeriod();

private:
    // Created once in initTestCase() and kept for the whole run, so rows booked by one test are
    // still there when the next one starts. init() therefore empties the tables the reports read.
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    // The documents previewed during the running test, in order. Its size also proves that a
    // cancelled or refused print produced nothing.
    QVector<ReportDocument> m_shown;
};

void TestCashReport::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so they need no check of the
    // database of their own.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCashReport::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    CurrentSession() = Session();
    // The launchers and the cash window take their starting period from this date and not from the
    // clock, which keeps the expected dates below fixed.
    CurrentSession().businessDate = QDate(2024, 3, 2);
    Beall() = TBeall();
    // Left-over bookings would change the balances, because the closing figures of a report
    // include what was booked before its period.
    for (const char* table : {"kassza", "kasszaegyenleg", "fiztip", "felhasznalo"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, ntak_fiztip) VALUES "
                           "(1, 'Készpénz', 'KESZPENZ_HUF'), (2, 'Bankkártya', 'BANKKARTYA')"));
    // raktar is not emptied above, so from the second test on the row is already there. IGNORE
    // lets the insert pass over the duplicate key.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev) VALUES ('anna', 'Kiss Anna')"));
    // A user variable of the connection that tells the database who is booking. The report test
    // expects the matching name, Kiss Anna, on its rows.
    ExecSql(QStringLiteral("SET @felhasznalo = 'anna'"));
    m_shown.clear();
    ReportOutputHooks h;
    h.registeredPrinter = [](int) { return QString(); };
    // The lambda keeps a pointer to this test object, so the hook must not outlive it; cleanup()
    // takes it out after each test.
    h.preview = [this](const ReportDocument& document, const QString&) { m_shown << document; };
    SetReportOutputHooks(h);
}

void TestCashReport::cleanup()
{
    ResetReportOutputHooks();
    // Both values belong to the connection, which stays open between tests. Without this the next
    // test would start with the clock of the last booking.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT, @felhasznalo = NULL"));
    m_prompts.reset();
    m_ws.reset();
}

void TestCashReport::statements()
{
    // A plain column name is kept as written, capital letter included. datum stays in front of it,
    // so the chosen column sorts only within a day and the report can still break by day.
    QCOMPARE(CashReportSql(QStringLiteral("Kassza"), QDate(2024, 3, 1), QDate(2024, 3, 31)),
             QStringLiteral("SELECT * FROM vw_kassza\nWHERE datum BETWEEN '2024-03-01' AND '2024-03-31'\n"
                            "ORDER BY datum,Kassza;"));
    // A sort column that is no plain name never reaches the statement.
    QCOMPARE(CashReportSql(QStringLiteral("x; DROP TABLE kassza"), QDate(2024, 3, 1), QDate(2024, 3, 1)),
             QStringLiteral("SELECT * FROM vw_kassza\nWHERE datum BETWEEN '2024-03-01' AND '2024-03-01'\n"
                            "ORDER BY datum,kassza;"));
    QCOMPARE(PaymentTypeIncomeSql(QDate(2024, 3, 1), QDate(2024, 3, 31)),
             QStringLiteral("CALL sp_kasszafiztip('2024-03-01','2024-03-31',-1);"));
}

void TestCashReport::cashReportDayByDay()
{
    // Lies one day before the period. It must not be listed, but its 99 has to be in the opening
    // balance of the first day.
    CashReportBook("2024-02-29 18:00:00", 1, "B", 99, QStringLiteral("előző nap"));
    CashReportBook("2024-03-01 08:00:00", 1, "B", 10000, QStringLiteral("nyitó"));
    CashReportBook("2024-03-01 12:30:00", 1, "K", -2500, QStringLiteral("bevásárlás"));
    CashReportBook("2024-03-02 09:15:00", 1, "B", 1250, QStringLiteral("aprópénz"));
    QCOMPARE(PrintCashReport(QStringLiteral("kassza"), QDate(2024, 3, 1), QDate(2024, 3, 2)), ReportOutcome::Previewed);
    QCOMPARE(m_shown.size(), 1);
    const ReportDocument& doc = m_shown.first();
    const QStringList texts = ReportDumpTexts(ReportLayoutDump(doc).split(u'\n'));
    // The balances run on from the 99 of the day before: 99 + 10000 = 10099, then - 2500 = 7599,
    // then + 1250 = 8849 on the second day. The count of 3 leaves out the earlier booking.
    CheckTexts(texts, {QStringLiteral("Kassza"), QStringLiteral("2024.03.01 - 2024.03.02"), QStringLiteral("Idő"),
                       QStringLiteral("Dolgozó"), QStringLiteral("Összeg"), QStringLiteral("Záró"),
                       QStringLiteral("2024.03.01 1. műszak"), QStringLiteral("2024.03.02 1. műszak"),
                       QStringLiteral("Készpénz"), QStringLiteral("Kiss Anna"), QStringLiteral("10 000"),
                       QStringLiteral("10 099"), QStringLiteral("-2 500"), QStringLiteral("7 599"),
                       QStringLiteral("8 849"), QStringLiteral("bevásárlás"), QStringLiteral("Összesen: 3 tétel"),
                       QStringLiteral("Ravio V26.0.0.708"), QStringLiteral("QrKassza")});
    QVERIFY(!texts.contains(QStringLiteral("előző nap")));
    // Day by day: the first day's rows come before the second day's header.
    QVERIFY(texts.indexOf(QStringLiteral("bevásárlás")) < texts.indexOf(QStringLiteral("2024.03.02 1. műszak")));

    const QString dir = ArtifactsFolder(QStringLiteral("cashdesk"));
    const QString pdf = dir + QStringLiteral("/kassza.pdf");
    QString error;
    QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));
    QCOMPARE(qRound(PdfPageSizeMm(pdf).width()), 75);
    // Ends the test as skipped. The content, the PDF and its page width have been checked by then,
    // so only the pictures are lost.
    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QStringList pngs = PdfToPng(pdf, dir + QStringLiteral("/kassza"), 150, &error);
    QVERIFY2(!pngs.isEmpty(), qPrintable(error));
    QVERIFY(QFileInfo(pngs.first()).size() > 0);
}

void TestCashReport::incomePerPaymentType()
{
    CashReportBook("2024-03-01 08:00:00", 1, "B", 1000, QString());
    CashReportBook("2024-03-01 09:00:00", 2, "B", 700, QString());
    CashReportBook("2024-03-01 10:00:00", 1, "K", -300, QString());
    CashReportBook("2024-03-01 18:00:00", 1, "B", 400, QString(), 2);
    CashReportBook("2024-03-02 08:00:00", 2, "B", 2000, QString());
    MemTable rows;
    // The five bookings give four rows, one per date, shift and payment type: cash and card in the
    // first shift of 1 March, cash in its second shift, card on 2 March.
    ReportDefinition report = BuildPaymentTypeIncomeReport(QDate(2024, 3, 1), QDate(2024, 3, 2), rows);
    QCOMPARE(rows.rowCount(), 4);
    const ReportDocument doc = LayoutReport(report);
    const QStringList texts = ReportDumpTexts(ReportLayoutDump(doc).split(u'\n'));
    // The -300 booked with "K" is not income and stays out of the sums: the first shift gives 1000
    // + 700 = 1700, the day 1700 + 400 = 2100, the period 2100 + 2000 = 4100.
    CheckTexts(texts, {QStringLiteral("Bevétel fizetési módonként"), QStringLiteral("2024.03.01 - 2024.03.02"),
                       QStringLiteral("Fizetési mód"), QStringLiteral("Összeg"), QStringLiteral("Borravaló"),
                       QStringLiteral("Műszak összesen"), QStringLiteral("Dátum összesen"),
                       QStringLiteral("Mindösszesen"), QStringLiteral("1 700"), QStringLiteral("2 100"),
                       QStringLiteral("4 100"), QStringLiteral("qrCassaFiztip")});
    // One total for each shift that has rows, two on 1 March and one on 2 March, and one for each
    // of the two dates.
    QCOMPARE(texts.count(QStringLiteral("Műszak összesen")), 3);
    QCOMPARE(texts.count(QStringLiteral("Dátum összesen")), 2);

    const QString dir = ArtifactsFolder(QStringLiteral("cashdesk"));
    QString error;
    QVERIFY2(WriteReportPdf(doc, dir + QStringLiteral("/bevetel_fiztip.pdf"), &error), qPrintable(error));
    // A plain condition instead of QSKIP, because the print through PrintPaymentTypeIncomeReport()
    // below has to be checked even where no pictures can be made.
    if (HavePdfToPng())
        QVERIFY2(!PdfToPng(dir + QStringLiteral("/bevetel_fiztip.pdf"), dir + QStringLiteral("/bevetel_fiztip"), 150,
                           &error)
                      .isEmpty(),
                 qPrintable(error));
    QCOMPARE(PrintPaymentTypeIncomeReport(QDate(2024, 3, 1), QDate(2024, 3, 2)), ReportOutcome::Previewed);
}

void TestCashReport::windowPrintsInItsOrder()
{
    // The texts are out of step with the booking times: the 08:00 row starts with b and the 09:00
    // row with a. An order by time or key would therefore fail the checks below.
    CashReportBook("2024-03-02 08:00:00", 1, "B", 100, QStringLiteral("b második"));
    CashReportBook("2024-03-02 09:00:00", 1, "B", 200, QStringLiteral("a első"));
    CashReportBook("2024-03-02 10:00:00", 2, "B", 300, QStringLiteral("c kártya"));
    Tfrm_Kassza window;
    window.sortByField(QStringLiteral("szoveg"));
    window.aNyomtat->trigger();
    QCOMPARE(m_shown.size(), 1);
    const QStringList texts = ReportDumpTexts(ReportLayoutDump(m_shown.first()).split(u'\n'));
    // The window's period, every payment type, in the window's order within the day.
    CheckTexts(texts, {QStringLiteral("2024.03.02 - 2024.03.02"), QStringLiteral("c kártya"),
                       QStringLiteral("Összesen: 3 tétel")});
    QVERIFY(texts.indexOf(QStringLiteral("a első")) < texts.indexOf(QStringLiteral("b második")));
    QVERIFY(texts.indexOf(QStringLiteral("b második")) < texts.indexOf(QStringLiteral("c kártya")));
}

void TestCashReport::launcherPeriod()
{
    QDate from;
    QDate to;
    // The period runs from one month before the business date up to that date: 2 March 2024 gives
    // 2 February to 2 March.
    CashReportPeriod(from, to);
    QCOMPARE(from, QDate(2024, 2, 2));
    QCOMPARE(to, QDate(2024, 3, 2));
    CashReportBook("2024-02-15 08:00:00", 1, "B", 1000, QStringLiteral("február"));
    // Registered before the launcher is called, because RunCashReport() does not return until its
    // dialog is closed. The handler runs while the dialog is open.
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        QCOMPARE(d->period(), (Period{QDate(2024, 2, 2), QDate(2024, 3, 2)}));
        d->bOk->click();
    });
    RunCashReport();
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(ReportDumpTexts(ReportLayoutDump(m_shown.first()).split(u'\n')).contains(QStringLiteral("február")));
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) { d->reject(); });
    RunPaymentTypeIncomeReport();
    // Still the one document of the cash report above, so cancelling the dialog printed nothing.
    QCOMPARE(m_shown.size(), 1);
}

void TestCashReport::launcherRefusesReversedPeriod()
{
    QCOMPARE(CashPeriodError(QDate(2024, 3, 5), QDate(2024, 3, 1)),
             QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél."));
    // A period of a single day is allowed; only an end before the start gives a message.
    QVERIFY(CashPeriodError(QDate(2024, 3, 1), QDate(2024, 3, 1)).isEmpty());
    // Asked again after the message; cancelled then, nothing prints.
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        d->eAlso->setDate(QDate(2024, 3, 5));
        d->eFelso->setDate(QDate(2024, 3, 1));
        d->bOk->click();
        // Registered from inside the first handler and after the click on OK, so it catches the
        // dialog when it comes up again and not the one being handled.
        WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* again) { again->reject(); });
    });
    RunCashReport();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél.")});
    QVERIFY(m_shown.isEmpty());
}

RAVIO_TEST_MAIN(TestCashReport)
#include "tst_cash_report.moc"
