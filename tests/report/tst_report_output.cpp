// Where a report goes: PDF pages (turned into pictures kept under
// build/artifacts/reports), printer 1 of the registry or the preview, the
// output question, print failures, the preview window, and the launch steps
// that read a procedure's rows from the database.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/mem_table.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/output_dialogs.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_engine.h"
#include "report/report_frame.h"
#include "report/report_output.h"
#include "report/report_preview.h"
#include "report/report_render.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QtTest>

namespace {

// The same name is used for registry entry 1 and for the spool's list of installed printers; a
// report is printed only when the two agree.
const QString kPrinter = QStringLiteral("Blokknyomtato");

// sor 1..n; 75 lines fit on the short page, so 76 make two pages.
void FillOutputRows(MemTable& t, int rows)
{
    t.addField(QStringLiteral("sor"), QMetaType::Int);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    // Counting from 1 makes sor equal to the printed line number, and ar is ten times that: the
    // second row holds 2 and 20.
    for (int r = 1; r <= rows; ++r) {
        t.appendRow();
        t.setValue(QStringLiteral("sor"), r);
        t.setValue(QStringLiteral("ar"), 10.0 * r);
    }
}

// The definition keeps a pointer to the rows, so the table must outlive both the definition and
// each layout made from it.
ReportDefinition ShortOutputReport(MemTable& rows)
{
    ReportDefinition r;
    r.name = QStringLiteral("QrTeszt");
    r.title = QStringLiteral("Teszt lista");
    r.page.height = 2 + 8 + 75 * 4 + 2;
    const QFont font = MakeReportFont(QStringLiteral("Arial"), 9, true);
    r.pageHeader.height = 8;
    r.pageHeader.addLabel(QRectF(0, 0, 71, 6), QStringLiteral("Teszt lista"), font);
    r.detail.height = 4;
    r.detail.addField(QRectF(0, 0, 30, 4), QStringLiteral("sor"), font);
    r.data = &rows;
    return r;
}

// Counts the page objects in the raw bytes of the file, so it sees only those that are not packed
// into compressed streams. A file that cannot be opened gives -1, which no expected count matches.
int PdfPageCount(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead rejects a following letter, so the /Pages node of the page tree is not counted
    // as a page. Latin-1 turns each byte into one character, so binary data between the objects
    // does no harm.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// Bounding box of the dark pixels of a picture.
QRect DarkBox(const QImage& image)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. A picture
    // without dark pixels therefore returns an empty box, which callers test with isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// What the replaced output steps saw.
struct Calls {
    // An empty name in this list means the preview was opened without a usable printer.
    QStringList previews;     // printer given to each preview
    int asks = 0;
    // Stays -1 while nothing is exported, so an export of zero rows can be told apart; a null
    // table is recorded as -1 too.
    int exportedRows = -1;
    QString exportedName;
    // A copy of the document, so a test can still examine the layout after the output call has
    // returned.
    ReportDocument lastPreview;
};

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pdfHasTwoPagesAndTurnsIntoPictures();
    void outputFollowsPrinterOne_data();
    void outputFollowsPrinterOne();
    void spooledJobKeepsThePaperOrigin();
    void refusingPrinterIsReportedAsFailure();
    void previewWindow();
    void defaultPreviewOpensWhenPrinterIsMissing();
    void launchReadsAProcedure();
    void launchPrintsTheTextFormWhenNotGraphic();
    void launchErrorOutputsNothing();
    void columnsStayInsideTheMargins_data();
    void columnsStayInsideTheMargins();
    void outputChoiceIsAskedWithoutInstalling();
    void dataFromModels();
    void sampleListPicture();

private:
    void setRegistry(const QString& printerName);
    void installRecordingHooks(int answer);

    // Created once for the whole run, unlike the workstation and the call records, which are new
    // for every test. A test that creates something in it has to remove it again.
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    Calls m_calls;
};

// Runs once before the tests. When it fails, Qt Test runs none of them, so they need not check for
// a missing database.
void TestReportOutput::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
}

// Several tests change global settings such as balMargo, grafikus and elobbnyomkep or install
// hooks. Putting all of them back here means that no test or data row depends on the one before.
void TestReportOutput::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    Workstation() = WorkstationSettings();
    Beall() = TBeall();
    m_calls = Calls();
    ResetReportOutputHooks();
}

void TestReportOutput::cleanup()
{
    // The recording hooks capture this object, so they must not stay installed once the tests are
    // over.
    ResetReportOutputHooks();
    m_ws.reset();
}

// Stores the name as printer 1; an empty name leaves the registry without one. A failed check in
// here returns from this helper alone, so a caller that must not go on has to ask
// QTest::currentTestFailed().
void TestReportOutput::setRegistry(const QString& printerName)
{
    if (printerName.isEmpty())
        return;
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = printerName;
    SetPrinterDisplayTexts(p);
    RegisterPrinters({p});
    // Read back through LoadPrinter, so a registry that did not keep the name fails here and not
    // later as a puzzling output result.
    TNyomtato back;
    QVERIFY(LoadPrinter(1, back));
    QCOMPARE(back.nyomtato_nev, printerName);
}

// Replaces the preview, the question and the export with recorders, so no window opens. Printing
// is not replaced: jobs still go to the print backend, where PrintSpool collects them.
void TestReportOutput::installRecordingHooks(int answer)
{
    ReportOutputHooks h;
    h.preview = [this](const ReportDocument& doc, const QString& printer) {
        m_calls.previews << printer;
        m_calls.lastPreview = doc;
    };
    // The answer is captured by value because the hook is called after this function has returned.
    // The codes are 0 for preview, 1 for print, 2 for export and -1 for cancel.
    h.askOutputKind = [this, answer] {
        ++m_calls.asks;
        return answer;
    };
    h.exportRows = [this](MemTable* rows, const QString& name) {
        m_calls.exportedRows = rows ? rows->rowCount() : -1;
        m_calls.exportedName = name;
    };
    SetReportOutputHooks(h);
}

void TestReportOutput::pdfHasTwoPagesAndTurnsIntoPictures()
{
    MemTable rows;
    FillOutputRows(rows, 76);
    const ReportDocument doc = LayoutReport(ShortOutputReport(rows));
    QCOMPARE(doc.pages.size(), 2);
    const QString dir = ArtifactsFolder(QStringLiteral("reports"));
    const QString pdf = dir + QStringLiteral("/76_sor.pdf");
    QString error;
    QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));
    QCOMPARE(PdfPageCount(pdf), 2);
    // Any printer takes the same pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/76_sor_printer.pdf"));
    QVERIFY(RenderReport(doc, printer));
    // The printer was created without full page mode or a paper size. RenderReport set both, so
    // positions count from the paper's edge and not from the printable area.
    QVERIFY(printer.fullPage());
    QCOMPARE(printer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(75, 312));
    QCOMPARE(PdfPageCount(dir + QStringLiteral("/76_sor_printer.pdf")), 2);

    // The page counts and the paper size are already checked at this point; only the comparison of
    // pictures is left out when the tool is missing.
    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QStringList pngs = PdfToPng(pdf, dir + QStringLiteral("/76_sor"), 100, &error);
    QVERIFY2(!pngs.isEmpty(), qPrintable(error));
    QCOMPARE(pngs.size(), 2);
    // At 100 dpi a millimetre is about 3.94 pixels, so 75 x 312 mm should give about 295 x 1228.
    const QImage first(pngs.at(0));
    const QImage second(pngs.at(1));
    // 75 x 312 mm at 100 dpi (the tool rounds up).
    QVERIFY2(std::abs(first.width() - 295) <= 1 && std::abs(first.height() - 1228) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(first.width()).arg(first.height())));
    // Page 2: the header at the top and line 76 right under it, then white.
    const QRect box = DarkBox(second);
    // Checked before the position, since an empty box has no meaningful top and bottom.
    QVERIFY2(!box.isEmpty(), "page 2 is blank");
    QVERIFY2(box.top() < 20 && box.bottom() < 70, qPrintable(QStringLiteral("%1..%2").arg(box.top()).arg(box.bottom())));
    // Page 1 is printed down to its last line.
    QVERIFY(DarkBox(first).bottom() > 1100);
}

void TestReportOutput::outputFollowsPrinterOne_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("askFirst");
    // Given to the question hook in every row, but used only when the question is really asked.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("previews");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("exported");
    // A second printer is always installed, so a job sent to just some printer would show up as a
    // wrong target.
    const QStringList installed{QStringLiteral("Iroda"), kPrinter};
    const QStringList none;
    // The answer would be "print" here. A preview without a question proves that a missing printer
    // 1 is decided before asking.
    QTest::newRow("no registry") << QString() << installed << true << 1 << int(ReportOutcome::Previewed)
                                 << QStringList{QString()} << 0 << -1;
    // Registered but not installed counts the same as not registered: no question, and a preview
    // with an empty printer name.
    QTest::newRow("printer not installed") << kPrinter << QStringList{QStringLiteral("Iroda")} << true << 1
                                           << int(ReportOutcome::Previewed) << QStringList{QString()} << 0 << -1;
    // The prepared answer 0 would mean preview, so a printed job shows that the question was
    // skipped.
    QTest::newRow("print at once") << kPrinter << installed << false << 0 << int(ReportOutcome::Printed) << none << 1
                                   << -1;
    // A preview the user chose gets the printer's name, unlike the two rows above where there is
    // no printer to name.
    QTest::newRow("asked: preview") << kPrinter << installed << true << 0 << int(ReportOutcome::Previewed)
                                    << QStringList{kPrinter} << 0 << -1;
    QTest::newRow("asked: print") << kPrinter << installed << true << 1 << int(ReportOutcome::Printed) << none << 1
                                  << -1;
    // The export receives all three data rows, and nothing is spooled.
    QTest::newRow("asked: export") << kPrinter << installed << true << 2 << int(ReportOutcome::Exported) << none << 0
                                   << 3;
    QTest::newRow("asked: cancelled") << kPrinter << installed << true << -1 << int(ReportOutcome::Cancelled) << none
                                      << 0 << -1;
}

void TestReportOutput::outputFollowsPrinterOne()
{
    QFETCH(QString, registered);
    QFETCH(QStringList, installed);
    QFETCH(bool, askFirst);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QFETCH(QStringList, previews);
    QFETCH(int, printed);
    QFETCH(int, exported);

    // The spool stands in for the installed printers and has to live until its jobs have been
    // read.
    PrintSpool spool(installed);
    setRegistry(registered);
    // setRegistry() cannot stop this function when one of its own checks fails, so that is tested
    // here.
    if (QTest::currentTestFailed())
        return;
    // Makes sure the print backend really sees the list given to the spool; otherwise the outcomes
    // below would say nothing about the choice.
    QCOMPARE(Printing().hasPrinter(kPrinter), installed.contains(kPrinter));
    Beall().elobbnyomkep = askFirst;
    installRecordingHooks(answer);
    PromptRecorder prompts;
    MemTable rows;
    FillOutputRows(rows, 3);
    const ReportDefinition report = ShortOutputReport(rows);

    QCOMPARE(int(OutputReport(report)), outcome);
    // Checked in every row, so a job that is printed and previewed as well would be noticed.
    QCOMPARE(m_calls.previews, previews);
    // The question comes only when printer 1 is there and the setting asks for it.
    QCOMPARE(m_calls.asks, askFirst && installed.contains(registered) ? 1 : 0);
    QCOMPARE(m_calls.exportedRows, exported);
    if (exported >= 0)
        QCOMPARE(m_calls.exportedName, QStringLiteral("QrTeszt"));
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), printed);
    // None of these outcomes may show a message, not even the fallback to the preview.
    QVERIFY(prompts.texts().isEmpty());
    // The guard is needed because first() must not be called on an empty list. Three lines of data
    // fit on one page, hence the single page below.
    if (printed) {
        const SpoolJob& job = jobs.first();
        QCOMPARE(job.kind, QStringLiteral("graphic"));
        QCOMPARE(job.target, kPrinter);
        QCOMPARE(job.document, QStringLiteral("Teszt lista"));
        QCOMPARE(PdfPageCount(job.file), 1);
        // The spool keeps the layout dump of what was drawn.
        QCOMPARE(job.items().join(u'\n') + u'\n', ReportLayoutDump(LayoutReport(report)));
    }
}

void TestReportOutput::spooledJobKeepsThePaperOrigin()
{
    PrintSpool spool({kPrinter});
    MemTable rows;
    FillOutputRows(rows, 76);
    ReportDefinition report = ShortOutputReport(rows);
    // Copies travel as a number with the job: the spooled file has the two pages of the layout,
    // not four.
    report.copies = 2;
    const ReportDocument doc = LayoutReport(report);
    QVERIFY(PrintReportDocument(doc, kPrinter));
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().copies, 2);
    QCOMPARE(PdfPageCount(jobs.first().file), 2);

    // The spooled page looks like the page written directly: same size, same place.
    const QString dir = ArtifactsFolder(QStringLiteral("reports"));
    // Written without a printer, this file is the reference for the spooled one.
    const QString direct = dir + QStringLiteral("/origin_direct.pdf");
    QVERIFY(WriteReportPdf(doc, direct));
    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QString error;
    const QStringList a = PdfToPng(direct, dir + QStringLiteral("/origin_direct"), 100, &error);
    QVERIFY2(!a.isEmpty(), qPrintable(error));
    const QStringList b = PdfToPng(jobs.first().file, dir + QStringLiteral("/origin_spool"), 100, &error);
    QVERIFY2(!b.isEmpty(), qPrintable(error));
    QCOMPARE(b.size(), 2);
    const QImage directPage(a.first());
    const QImage spoolPage(b.first());
    // Sizes must agree exactly before the corners are compared, because pixel positions mean the
    // same place only on pictures of equal size.
    QCOMPARE(spoolPage.size(), directPage.size());
    // The top left dark pixel shows a shifted origin. One pixel at 100 dpi is about a quarter of a
    // millimetre, so a printer margin added by mistake would exceed the tolerance.
    const QRect da = DarkBox(directPage);
    const QRect sb = DarkBox(spoolPage);
    QVERIFY2(std::abs(da.left() - sb.left()) <= 1 && std::abs(da.top() - sb.top()) <= 1,
             qPrintable(QStringLiteral("direct %1,%2 spool %3,%4").arg(da.left()).arg(da.top()).arg(sb.left()).arg(sb.top())));
}

void TestReportOutput::refusingPrinterIsReportedAsFailure()
{
    // The exclamation mark tells the spool to refuse jobs for this printer. The registry gets the
    // plain name, so the printer is found and the failure comes only while printing.
    PrintSpool spool({QStringLiteral("!") + kPrinter});
    setRegistry(kPrinter);
    PromptRecorder prompts;
    MemTable rows;
    FillOutputRows(rows, 2);
    QCOMPARE(OutputReport(ShortOutputReport(rows)), ReportOutcome::Failed);
    QCOMPARE(spool.jobs().size(), 0);
    // Exactly one message: the failure must not be reported a second time further up the call
    // chain.
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY2(prompts.errors().first().startsWith(QStringLiteral("Hiba nyomtatás közben:\r\n")),
             qPrintable(prompts.errors().first()));
}

void TestReportOutput::previewWindow()
{
    MemTable rows;
    FillOutputRows(rows, 76);
    const ReportDocument doc = LayoutReport(ShortOutputReport(rows));
    int printed = 0;
    // The window does not print by itself; its print button calls the function given here, so
    // counting the calls is enough.
    Tfrm_Elonezet preview(doc, [&printed] { ++printed; });
    QCOMPARE(preview.windowTitle(), QStringLiteral("Nyomtatási kép"));
    // The label counts pages from 1, while page() and showPage() count from 0.
    QCOMPARE(preview.lOldal->text(), QStringLiteral("1 / 2"));
    QVERIFY(!preview.bElozo->isEnabled());
    const int width = preview.pageImage().width();
    QTest::mouseClick(preview.bKovetkezo, Qt::LeftButton);
    QCOMPARE(preview.page(), 1);
    QCOMPARE(preview.lOldal->text(), QStringLiteral("2 / 2"));
    QVERIFY(!preview.bKovetkezo->isEnabled());
    // A page number past the end leaves the window on the last page, index 1 of two.
    preview.showPage(7);
    QCOMPARE(preview.page(), 1);
    QTest::mouseClick(preview.bElso, Qt::LeftButton);
    QCOMPARE(preview.page(), 0);
    // The entry is looked up by its text, so the test does not depend on the order of the zoom
    // list.
    preview.cbNagyitas->setCurrentIndex(preview.cbNagyitas->findText(QStringLiteral("200%")));
    QCOMPARE(preview.zoom(), 2.0);
    // The first width was taken at the starting zoom, which must be 100% for this to be double.
    // One pixel is allowed for rounding.
    QVERIFY(std::abs(preview.pageImage().width() - 2 * width) <= 1);
    QTest::mouseClick(preview.bNyomtat, Qt::LeftButton);
    QCOMPARE(printed, 1);

    // Without a print function there is no print button. isHidden() is used because the window is
    // never shown, and an unshown window's buttons are all invisible anyway.
    Tfrm_Elonezet noPrint(doc, {});
    QVERIFY(noPrint.bNyomtat->isHidden());
}

void TestReportOutput::defaultPreviewOpensWhenPrinterIsMissing()
{
    // No hook is installed and printer 1 is not registered, so the real preview window opens.
    PrintSpool spool({QStringLiteral("Iroda")});
    MemTable rows;
    FillOutputRows(rows, 76);
    QString seen;
    // Set up before OutputReport, which does not return until the modal window is closed. The
    // label is read first, because the window may be gone after the click.
    WhenModal<Tfrm_Elonezet>([&seen](Tfrm_Elonezet* preview) {
        seen = preview->lOldal->text();
        preview->bBezar->click();
    });
    // If an unexpected modal window opens, it is rejected after ten seconds and the test fails
    // instead of hanging.
    RejectStrayModalsAfter(10000);
    QCOMPARE(OutputReport(ShortOutputReport(rows)), ReportOutcome::Previewed);
    QCOMPARE(seen, QStringLiteral("1 / 2"));
    QCOMPARE(spool.jobs().size(), 0);
}

void TestReportOutput::launchReadsAProcedure()
{
    // A run that stopped early may have left the procedure behind, and CREATE would then fail.
    ExecSql(QStringLiteral("DROP PROCEDURE IF EXISTS sp_teszt_lista"));
    ExecSql(QStringLiteral("CREATE PROCEDURE sp_teszt_lista(IN pd1 DATE) BEGIN "
                           "SELECT 'Leves' AS tipus, 2 AS osszdb, CAST(1500.4 AS DECIMAL(14,2)) AS ossz, pd1 AS nap "
                           "UNION ALL SELECT 'Pizza', 1, 123456, pd1; END"));
    // Printer 1 is not registered here, so the answer is never asked for; the hooks serve to catch
    // the previewed document.
    installRecordingHooks(1);
    Workstation().balMargo = 5;
    // The money format comes from the ini file, so it has to be saved before the report is built
    // and launched. It puts " Ft" after each amount, in the rows and in the sum.
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("Format"), QStringLiteral("FormatFt"), QStringLiteral("### ### ##0 Ft"));
    QVERIFY(ini.save());
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrRendKat"), QStringLiteral("Rendelések kategóriánként"));
    SetReportColumns(report, {{QStringLiteral("Típus"), QStringLiteral("tipus"), 3},
                              {QStringLiteral("Összeg"), QStringLiteral("ossz"), 2, Qt::AlignRight}});
    // The summary is an expression: a quoted text joined to the sum of a column. The sum is 1500.4
    // + 123456 = 124956.4, printed as 124 956 Ft.
    SetReportSummary(report, QStringLiteral("'Összesen: ' + ") + MoneySumExpression(QStringLiteral("ossz")));
    MemTable rows;
    ReportLaunch launch;
    launch.sql = QStringLiteral("CALL sp_teszt_lista('2024-05-01');");
    launch.setSubtitle = true;
    launch.subtitle = QStringLiteral("2024.05.01 - 2024.05.01");
    QCOMPARE(LaunchReport(report, rows, launch), ReportOutcome::Previewed);
    // Must be checked before the next query, which becomes the last statement itself.
    QCOMPARE(LastStatement(), launch.sql);
    // The connection is free again: the procedure's extra result was consumed.
    QCOMPARE(QueryInt(QStringLiteral("SELECT 7"), 0), 7);

    QCOMPARE(rows.rowCount(), 2);
    // Taken over from balMargo, which was set to 5 above.
    QCOMPARE(report.page.leftMargin, 5.0);
    const QString dump = ReportLayoutDump(m_calls.lastPreview);
    QVERIFY2(dump.contains(QStringLiteral("\"2024.05.01 - 2024.05.01\"")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("\"1 500 Ft\"")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("\"123 456 Ft\"")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("\"Összesen: 124 956 Ft\"")), qPrintable(dump));
    // Every text starts at the run-time left margin or right of it.
    for (const ReportPageLayout& page : m_calls.lastPreview.pages)
        for (const ReportItem& item : page.items)
            QVERIFY(item.rect.left() >= 5.0 - 1e-6);
    ExecSql(QStringLiteral("DROP PROCEDURE sp_teszt_lista"));
}

void TestReportOutput::launchPrintsTheTextFormWhenNotGraphic()
{
    installRecordingHooks(1);
    // Two things lead to the text form: this setting is off and the launch has a textForm
    // function. The second half of the test takes the function away and leaves the setting.
    Workstation().grafikus = false;
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrTop50"), QStringLiteral("Ügyfél TOP50"));
    MemTable rows;
    int textForms = 0;
    ReportLaunch launch;
    launch.sql = QStringLiteral("SELECT * FROM nincs_ilyen_tabla");   // never opened
    launch.textForm = [&textForms] { ++textForms; };
    QCOMPARE(LaunchReport(report, rows, launch), ReportOutcome::TextForm);
    QCOMPARE(textForms, 1);
    QVERIFY(m_calls.previews.isEmpty());

    // A report without a text form stays graphic.
    launch.textForm = {};
    // The statement is replaced because the graphic way does open it, and the table named before
    // does not exist.
    launch.sql = QStringLiteral("SELECT 1 AS egy");
    QCOMPARE(LaunchReport(report, rows, launch), ReportOutcome::Previewed);
}

void TestReportOutput::columnsStayInsideTheMargins_data()
{
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("changedAfterBuilding");   // the margin set only when the report is launched
    for (double margin : {0.0, 2.0, 5.0, 10.0}) {
        // %g drops needless zeros, so the row names read "0 mm", "2 mm" and so on.
        QTest::addRow("%g mm", margin) << margin << false;
        QTest::addRow("%g mm, set at launch", margin) << margin << true;
    }
}

// A money column right-aligned at the right edge stays inside the paper's
// right margin whatever the left margin is.
void TestReportOutput::columnsStayInsideTheMargins()
{
    QFETCH(double, margin);
    QFETCH(bool, changedAfterBuilding);
    installRecordingHooks(1);
    // For the late case the report is built with a margin of 2 and launched with the real one, so
    // LaunchReport has to place the columns again and not just store the new margin.
    Workstation().balMargo = changedAfterBuilding ? 2 : margin;
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrForgalom"), QStringLiteral("Forgalom"));
    SetReportColumns(report, {{QStringLiteral("Nap"), QStringLiteral("nap"), 2},
                              {QStringLiteral("Tétel"), QStringLiteral("db"), 1, Qt::AlignRight},
                              {QStringLiteral("Összeg"), QStringLiteral("ossz"), 2, Qt::AlignRight}});
    SetReportSummary(report, MoneySumExpression(QStringLiteral("ossz")));
    // Must stand between the building of the report and LaunchReport; set any earlier, the late
    // case would be the same as the early one.
    Workstation().balMargo = margin;
    MemTable rows;
    ReportLaunch launch;
    // Rounds to 98 765 433, a wide figure in a right-aligned column, so it is the text most likely
    // to cross the right edge.
    launch.sql = QStringLiteral("SELECT '2024.05.01' AS nap, 12 AS db, CAST(98765432.7 AS DECIMAL(14,2)) AS ossz");
    QCOMPARE(LaunchReport(report, rows, launch), ReportOutcome::Previewed);

    const ReportDocument& doc = m_calls.lastPreview;
    QCOMPARE(report.page.leftMargin, margin);
    const double right = doc.width - report.page.rightMargin;
    bool money = false;
    for (const ReportPageLayout& page : doc.pages)
        for (const ReportItem& item : page.items) {
            // The small tolerance takes up rounding in the sums of column widths.
            QVERIFY2(item.rect.left() >= margin - 1e-6 && item.rect.right() <= right + 1e-6,
                     qPrintable(QStringLiteral("%1: %2 .. %3").arg(item.lines.join(u' ')).arg(item.rect.left())
                                    .arg(item.rect.right())));
            // Remembers that the amount was really laid out. Without this the loops would also
            // pass on a document that has no items.
            money = money || item.lines.contains(QStringLiteral("98 765 433"));
        }
    QVERIFY(money);
}

// A program that installs nothing still asks how to output (elobbnyomkep).
void TestReportOutput::outputChoiceIsAskedWithoutInstalling()
{
    PrintSpool spool({kPrinter});
    setRegistry(kPrinter);
    Beall().elobbnyomkep = true;
    // Only the preview is replaced. The question hook stays empty, so the program's own dialog has
    // to come up.
    ReportOutputHooks h;
    h.preview = [this](const ReportDocument& doc, const QString& printer) {
        m_calls.previews << printer;
        m_calls.lastPreview = doc;
    };
    SetReportOutputHooks(h);
    RejectStrayModalsAfter(10000);
    QStringList asked;
    // Chooses printing in the dialog and accepts it. The title is added to a list, so a dialog
    // that came up twice would show as two entries.
    WhenModal<Tfrm_NyomValaszt>([&asked](Tfrm_NyomValaszt* d) {
        asked << d->windowTitle();
        d->rbNyomtatas->setChecked(true);
        d->bOk->click();
    });
    MemTable rows;
    FillOutputRows(rows, 3);
    QCOMPARE(OutputReport(ShortOutputReport(rows)), ReportOutcome::Printed);
    QCOMPARE(asked, QStringList{QStringLiteral("Nyomtatás típusa")});
    QCOMPARE(spool.jobs().size(), 1);
    QVERIFY(m_calls.previews.isEmpty());
}

void TestReportOutput::launchErrorOutputsNothing()
{
    installRecordingHooks(1);
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrTeszt"), QStringLiteral("Teszt"));
    MemTable rows;
    ReportLaunch launch;
    launch.sql = QStringLiteral("CALL sp_nincs_ilyen_eljaras(1);");
    // The error reaches the caller as an exception; it is not turned into a ReportOutcome. The
    // statement that failed is still the one LastStatement() returns.
    QVERIFY_THROWS_EXCEPTION(DbError, LaunchReport(report, rows, launch));
    QCOMPARE(LastStatement(), launch.sql);
    QVERIFY(m_calls.previews.isEmpty());

    // A column the report names but the data lacks stops the output too.
    SetReportColumns(report, {{QString(), QStringLiteral("nincs_ilyen"), 1}});
    // This statement itself succeeds, so the exception below comes from the report's column check
    // and has a different type from the database error.
    launch.sql = QStringLiteral("SELECT 1 AS egy");
    QVERIFY_THROWS_EXCEPTION(ReportError, LaunchReport(report, rows, launch));
    QVERIFY(m_calls.previews.isEmpty());
}

void TestReportOutput::dataFromModels()
{
    QSqlQueryModel sql;
    sql.setQuery(QStringLiteral("SELECT 'Kovács' AS nev, CAST(12.5 AS DECIMAL(14,2)) AS ar "
                                "UNION ALL SELECT 'Szabó', 3"),
                 MainDb());
    MemTable fromSql;
    // The rows are copied into a MemTable with field names and types. The DECIMAL column arrives
    // as Double, so it can be summed and formatted like other amounts.
    CopyModelToReportData(&sql, fromSql);
    QCOMPARE(fromSql.rowCount(), 2);
    QCOMPARE(fromSql.fields().at(1).name, QStringLiteral("ar"));
    QCOMPARE(fromSql.fields().at(1).type, QMetaType::Double);
    QCOMPARE(fromSql.value(1, 0).toString(), QStringLiteral("Szabó"));
    QCOMPARE(fromSql.value(0, 1).toDouble(), 12.5);

    MemTable source;
    FillOutputRows(source, 2);
    // A display format exists only on a MemTable field; the copy has to carry it along or amounts
    // would be printed without it.
    source.field(1).displayFormat = QStringLiteral("0.00");
    MemTable copy;
    CopyModelToReportData(&source, copy);
    QCOMPARE(copy.rowCount(), 2);
    QCOMPARE(copy.fields().at(1).displayFormat, QStringLiteral("0.00"));
    // Row 1 is the second row, so its ar is 10 x 2 = 20.
    QCOMPARE(copy.value(1, 1).toDouble(), 20.0);
}

void TestReportOutput::sampleListPicture()
{
    // A list in the standard frame, kept as a picture for people to look at.
    MemTable rows;
    rows.addField(QStringLiteral("futar_nev"), QMetaType::QString);
    rows.addField(QStringLiteral("ugyfel_nev"), QMetaType::QString);
    rows.addField(QStringLiteral("datum"), QMetaType::QDate);
    rows.addField(QStringLiteral("ar"), QMetaType::Double);
    rows.addField(QStringLiteral("ugyfcim"), QMetaType::QString);
    rows.addField(QStringLiteral("bonuszkod"), QMetaType::QString);
    // The rows stand in futar_nev order: two for the first name, then one for the second. Keep
    // that order when adding rows, since the group below is formed on this field.
    const struct {
        const char* futar;
        const char* ugyfel;
        int day;
        double ar;
        const char* cim;
    } data[] = {
        {"Kiss Péter", "Nagy Árpád", 1, 3450, "1134 Budapest, Váci út 12. 3/4"},
        {"Kiss Péter", "Őry Zsuzsanna", 1, 12990, "1051 Budapest, Október 6. utca 7. fsz. 2., kapucsengő: Őry, a lépcsőház hátul"},
        {"Tóth Ilona", "Gyümölcsös Bt.", 2, 24500, "1117 Budapest, Irinyi József utca 4-20."},
    };
    for (const auto& d : data) {
        rows.appendRow();
        rows.setValue(QStringLiteral("futar_nev"), QString::fromUtf8(d.futar));
        rows.setValue(QStringLiteral("ugyfel_nev"), QString::fromUtf8(d.ugyfel));
        rows.setValue(QStringLiteral("datum"), QDate(2024, 5, d.day));
        rows.setValue(QStringLiteral("ar"), d.ar);
        rows.setValue(QStringLiteral("ugyfcim"), QString::fromUtf8(d.cim));
        // Seven digits for an EAN-8 code, whose eighth is a check digit. For 1234567 the weighted
        // sum is 3+2+9+4+15+6+21 = 60, so the check digit is 0.
        rows.setValue(QStringLiteral("bonuszkod"), QStringLiteral("1234567"));
    }
    rows.field(3).displayFormat = QStringLiteral("### ### ##0");
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrFutarForg"), QStringLiteral("Rendelések futárok szerint"));
    SetReportSubtitle(r, QStringLiteral("2024.05.01 - 2024.05.31"));
    const QVector<ReportColumn> columns{{QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev"), 4},
                                        {QStringLiteral("Dátum"), QStringLiteral("datum"), 2},
                                        {QStringLiteral("érték"), QStringLiteral("ar"), 2, Qt::AlignRight}};
    SetReportColumns(r, columns);
    AddReportSecondLine(r, {{QString(), QStringLiteral("ugyfcim"), 1}});
    // Builds an expression, not the finished text: COUNT and the sum are worked out per group. The
    // first group has 2 rows and 3450 + 12990 = 16440.
    const QString totals = QStringLiteral("'Összesen: ' + COUNT + ' tétel, ' + ") + SumExpression(QStringLiteral("ar"))
        + QStringLiteral(" + ' értékben'");
    // AddReportGroup returns the group it added, so the frame of its header can be set directly.
    AddReportGroup(r, QStringLiteral("futar_nev"), QString(), totals).header.frame = true;
    SetReportSummary(r, QStringLiteral("'Mindösszesen: ' + COUNT + ' tétel, ' + ") + SumExpression(QStringLiteral("ar"))
                            + QStringLiteral(" + ' értékben'"));
    // Placed 1 mm under the summary line, so SetReportSummary must already have given the band its
    // height.
    r.summary.addBarcode(QRectF(15, r.summary.height + 1, 40, 14), BarcodeKind::Ean8, QStringLiteral("bonuszkod"));
    // Makes room for the barcode: 1 mm above it, 14 for the code and 1 below. Raising the height
    // before addBarcode would push the code out of the band.
    r.summary.height += 16;
    r.data = &rows;
    const ReportDocument doc = LayoutReport(r);
    QCOMPARE(doc.pages.size(), 1);
    const QString dir = ArtifactsFolder(QStringLiteral("reports"));
    QVERIFY(WriteReportPdf(doc, dir + QStringLiteral("/minta_lista.pdf")));
    const QImage page = RenderReportPage(doc, 0, 300);
    // Only the top 80 mm are saved: 80 / 25.4 * 300 is about 945 pixels at 300 dpi.
    QVERIFY(page.copy(0, 0, page.width(), qRound(80 / 25.4 * 300)).save(dir + QStringLiteral("/minta_lista.png")));
    // The picture is judged by people; the test itself just asks that the page is not blank.
    QVERIFY(!DarkBox(page).isEmpty());
}

RAVIO_TEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
