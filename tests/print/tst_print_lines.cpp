// Printing a list of lines on a registered printer, through the spool
// backend: the exact bytes of raw and port tickets per brand and code page,
// graphic pages, the preview, and what happens when printing cannot work.
// The expected bytes are written out in hexadecimal in the tables below.

#include "print/print_backend.h"
#include "print/print_preview.h"
#include "print/printers.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// ű and ő tell the code pages apart: 852 and 1250 have them, 850 and 437 do not. On 850 they
// become ü and ö (81 and 94); on 437 the tests expect the bare letters "Tuzogep".
const QString kWord = QStringLiteral("Tűzőgép");

// The kind is a plain int, so a test can also register one that does not exist, such as 7. The
// defaults describe a printer without cutter or extra feed lines.
TNyomtato LinesPrinter(int number, int kind, const QString& name, int codePage = kCodePage1250, int brand = kBrandOther,
                  bool cutter = false, int extra = 0)
{
    // PrinterRecord takes number and name before the kind, and extra before cutter, unlike the
    // order here. The 32 is what the preview test later reads back as its margin column.
    TNyomtato p = PrinterRecord(number, name, kind, codePage, brand, 32, extra, cutter);
    p.betutipus = QStringLiteral("DejaVu Sans Mono");
    p.betumeret = 9;
    return p;
}

QByteArray Hex(const char* hex)
{
    // fromHex() skips characters that are not hex digits, so the spaces in the tables merely group
    // the bytes.
    return QByteArray::fromHex(hex);
}

} // namespace

class TestPrintLines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rawTicket_data();
    void rawTicket();
    void portTicket_data();
    void portTicket();
    void pc852TicketKeepsItsLines();
    void callersLinesUnchanged();
    void failures_data();
    void failures();
    void printRawNamesTheDocument();
    void graphicPages();
    void graphicUnknownPrinterUsesDefault();
    void previewPrintsOnChosenPrinter();
    void previewOfUnregisteredPrinterHidesPrint();
    void previewStaysOpenAfterFailure();

private:
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PrintSpool> m_spool;
    std::unique_ptr<PromptRecorder> m_prompts;
};

void TestPrintLines::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    // No name is starred, so Konyha, the first, is the default. The '!' makes Elakadt a printer
    // that is known but refuses jobs.
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Konyha"), QStringLiteral("Pult"),
                                                       QStringLiteral("!Elakadt")});
    m_prompts = std::make_unique<PromptRecorder>();
}

void TestPrintLines::cleanup()
{
    // Taken down in the reverse order of init(), so the recorder and the spool go while the
    // workstation folder still exists.
    m_prompts.reset();
    m_spool.reset();
    m_ws.reset();
}

void TestPrintLines::rawTicket_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("brand");
    QTest::addColumn<bool>("cutter");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray end = Hex("0d0a 2e0d0a");   // the word's line end and the closing "." line
    // One word in four encodings. 852 and 850 differ in ű and ő alone: fb and 8b against 81 and
    // 94, while é is 82 in both.
    const QByteArray pc852 = Hex("54fb7a8b678270"), pc850 = Hex("54817a94678270");
    const QByteArray cp1250 = Hex("54fb7af567e970"), plain = QByteArray("Tuzogep");
    // A raw ticket is prefix, text, line end, closing "." line and cut. The Star prefix is the
    // same for 852 and 850, so these two rows differ in the text bytes and the cut.
    QTest::newRow("Star 852 cutter") << int(kCodePage852) << int(kBrandStar) << true << 0
                                     << Hex("1b1d7405 1b4d 0d0a") + pc852 + end + Hex("1b6430");
    QTest::newRow("Star 850 no cutter") << int(kCodePage850) << int(kBrandStar) << false << 0
                                        << Hex("1b1d7405 1b4d 0d0a") + pc850 + end;
    QTest::newRow("Star 1250 cutter") << int(kCodePage1250) << int(kBrandStar) << true << 0
                                      << Hex("1b1d7421 1b4d 0d0a") + cp1250 + end + Hex("1b6430");
    QTest::newRow("Star 437") << int(kCodePage437) << int(kBrandStar) << false << 0
                              << Hex("1b1d7401 1b4d 0d0a") + plain + end;
    // A code page that is not known drops the whole prefix and the text falls back to 1250, yet
    // the cut at the end is still sent.
    QTest::newRow("Star unknown code page") << 7 << int(kBrandStar) << true << 0 << cp1250 + end + Hex("1b6430");
    QTest::newRow("Samsung cutter") << int(kCodePage1250) << int(kBrandSamsung) << true << 0
                                    << Hex("1b40 1b2001 1b2101 0d0a") + cp1250 + end + Hex("1d5601");
    QTest::newRow("Samsung no cutter") << int(kCodePage1250) << int(kBrandSamsung) << false << 0
                                       << Hex("1b40 1b2001 1b2101 0d0a") + cp1250 + end;
    // For Elzab and for other brands neither a prefix nor a cut is sent, even with the cutter
    // switched on. The text is still converted to the printer's code page.
    QTest::newRow("Elzab cutter") << int(kCodePage852) << int(kBrandElzab) << true << 0 << pc852 + end;
    QTest::newRow("other brand cutter") << int(kCodePage850) << int(kBrandOther) << true << 0 << pc850 + end;
    // Each extra line is one blank and a line end, placed between the text and the closing "."
    // line.
    QTest::newRow("five extra lines") << int(kCodePage437) << int(kBrandElzab) << false << 5
                                      << plain + Hex("0d0a") + QByteArray(" \r\n").repeated(5) + Hex("2e0d0a");
}

void TestPrintLines::rawTicket()
{
    QFETCH(int, codePage);
    QFETCH(int, brand);
    QFETCH(bool, cutter);
    QFETCH(int, extra);
    QFETCH(QByteArray, expected);
    // Printer 1 is a graphic one on another queue, so a mix-up of numbers would show in both the
    // kind and the target of the job.
    RegisterPrinters({LinesPrinter(1, kPrintGraphic, QStringLiteral("Konyha")),
                      LinesPrinter(2, kPrintRaw, QStringLiteral("Pult"), codePage, brand, cutter, extra)});

    // The last argument true prints at once; with false the preview window opens first.
    QVERIFY(PrintLines(2, {kWord}, true));

    // A successful ticket must not put any message before the user.
    QCOMPARE(m_prompts->texts(), QStringList());
    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().kind, QStringLiteral("raw"));
    QCOMPARE(jobs.first().target, QStringLiteral("Pult"));
    QCOMPARE(jobs.first().document, QStringLiteral("Pincér"));
    COMPARE_BYTES(jobs.first().bytes(), expected);
}

void TestPrintLines::portTicket_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("brand");
    QTest::addColumn<bool>("cutter");
    QTest::addColumn<QByteArray>("expected");

    // The prefix is a line of its own (its own CR LF then one more), and so is the cut.
    QTest::newRow("Star 852 cutter on LPT1")
        << QStringLiteral("LPT1") << int(kCodePage852) << int(kBrandStar) << true
        << Hex("1b1d7405 1b4d 0d0a 0d0a 54fb7a8b678270 0d0a 2e0d0a 1b6430 0d0a");
    // Without a cutter the last line is empty, but its line end is still sent. So the ticket
    // closes with 2e 0d0a followed by one more 0d0a.
    QTest::newRow("Samsung without cutter on COM3")
        << QStringLiteral("COM3") << int(kCodePage1250) << int(kBrandSamsung) << false
        << Hex("1b40 1b2001 1b2101 0d0a 0d0a 54fb7af567e970 0d0a 2e0d0a 0d0a");
    // Elzab has neither prefix nor cut, which leaves a bare line end before the word and another
    // after the "." line. A raw ticket for the same printer has neither.
    QTest::newRow("Elzab on FILE: empty prefix and cut lines")
        << QStringLiteral("FILE") << int(kCodePage850) << int(kBrandElzab) << true
        << Hex("0d0a 54817a94678270 0d0a 2e0d0a 0d0a");
}

void TestPrintLines::portTicket()
{
    QFETCH(QString, port);
    QFETCH(int, codePage);
    QFETCH(int, brand);
    QFETCH(bool, cutter);
    QFETCH(QByteArray, expected);
    RegisterPrinters({LinesPrinter(1, kPrintPort, port, codePage, brand, cutter)});

    QVERIFY(PrintLines(1, {kWord}, true));

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().kind, QStringLiteral("port"));
    // For a port job the target is the port's name and not the device or file it leads to.
    QCOMPARE(jobs.first().target, port);
    COMPARE_BYTES(jobs.first().bytes(), expected);
}

void TestPrintLines::pc852TicketKeepsItsLines()
{
    // Brand "other" adds no prefix and no cut, so the expected bytes are just the lines and the
    // closing ".".
    RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Konyha"), kCodePage852, kBrandOther)});
    // a wrapped comment arrives as one item holding a line break; a stray
    // control character must not reach the printer as a command
    const QStringList lines = {QStringLiteral("Első"), QString(), QStringLiteral("Megj. :\r\nÁrvíztűrő\x1b")};

    QVERIFY(PrintLines(1, lines, true));

    // The empty item becomes a bare line end, the break inside the third item is kept as it is,
    // and the 1b at its end becomes a blank. value(0) gives an empty job when nothing was printed,
    // so the test fails on the comparison and does not stop on a bad index.
    COMPARE_BYTES(m_spool->jobs().value(0).bytes(), QByteArray("Els\x8b\r\n\r\nMegj. :\r\n\xb5rv\xa1zt\xfbr\x8b \r\n.\r\n"));
}

void TestPrintLines::callersLinesUnchanged()
{
    // Prefix, three feed lines and cut are all switched on, so there is something to add at both
    // ends of the list.
    RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Konyha"), kCodePage852, kBrandStar, true, 3)});
    const QStringList original = {QStringLiteral("Gulyásleves"), QStringLiteral("  2 x 1 290.-")};
    QStringList lines = original;

    QVERIFY(PrintLines(1, lines, true));
    // The same list is printed twice: if the first call had added its feed lines to the caller's
    // list, the second ticket would come out longer.
    QVERIFY(PrintLines(1, lines, true));

    QCOMPARE(lines, original);
    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(1).bytes(), jobs.at(0).bytes());
    // The order at the end is fixed: feed lines, the "." line, then the cut, which must come last
    // to leave the text above the knife.
    QVERIFY(jobs.at(0).bytes().endsWith(QByteArray(" \r\n").repeated(3) + ".\r\n\x1b\x64\x30"));
}

// The rows fail at different stages: finding the record, choosing the output kind, finding the
// printer or port, and handing over the job. Each has its own reason.
void TestPrintLines::failures_data()
{
    QTest::addColumn<bool>("withRegistry");
    QTest::addColumn<int>("printer");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no registry") << false << 1 << QStringLiteral("A(z) 1. nyomtató nincs beállítva.");
    // The registry built in failures() holds 1, 2, 3, 5 and 6, so 4 is a gap between registered
    // numbers and not merely past the end.
    QTest::newRow("unregistered number") << true << 4 << QStringLiteral("A(z) 4. nyomtató nincs beállítva.");
    QTest::newRow("printer not installed") << true << 1 << QStringLiteral("A nyomtató nem található: Nincs ilyen");
    QTest::newRow("printer refuses the job") << true << 2
                                             << QStringLiteral("A nyomtató nem fogadta el a nyomtatást: Elakadt");
    QTest::newRow("unknown port") << true << 3 << QStringLiteral("Ismeretlen nyomtatóport: \"LPT9\".");
    QTest::newRow("unknown output kind") << true << 5 << QStringLiteral("A(z) 5. nyomtató nyomtatási módja ismeretlen.");
    // Elakadt is in the spool's list, so the graphic job must report the refusal and not move to
    // the default printer.
    QTest::newRow("graphic on a refusing printer")
        << true << 6 << QStringLiteral("A nyomtató nem fogadta el a nyomtatást: Elakadt");
}

void TestPrintLines::failures()
{
    QFETCH(bool, withRegistry);
    QFETCH(int, printer);
    QFETCH(QString, reason);
    // Without this call no printers are registered at all, which has to give the same reason as a
    // missing number.
    if (withRegistry)
        RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Nincs ilyen")),
                          LinesPrinter(2, kPrintRaw, QStringLiteral("Elakadt")), LinesPrinter(3, kPrintPort, QStringLiteral("LPT9")),
                          LinesPrinter(5, 7, QStringLiteral("Konyha")), LinesPrinter(6, kPrintGraphic, QStringLiteral("Elakadt"))});

    QVERIFY(!PrintLines(printer, {kWord}, true));

    // Exactly one message, with the reason under the common heading. A second report of the same
    // failure would break this check.
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Hiba nyomtatás közben:\r\n") + reason});
    QCOMPARE(m_spool->jobs().size(), 0);
    QDir spool(m_spool->path());
    // Besides having no jobs, the spool folder must hold no partly written file.
    QCOMPARE(spool.entryList(QDir::Files), QStringList{QStringLiteral("printers.txt")});
    // the program's log keeps the reason
    QByteArray log;
    // The log's name is not assumed: all the .log files in the workstation folder are read into
    // one array and searched together.
    for (const QString& name : QDir(m_ws->path()).entryList({QStringLiteral("*.log")})) {
        QFile f(m_ws->file(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        log += f.readAll();
    }
    // The reasons contain accented letters, so the text is compared in the log's UTF-8 form. On
    // failure the whole log is printed.
    QVERIFY2(log.contains(reason.toUtf8()), log.constData());
}

void TestPrintLines::printRawNamesTheDocument()
{
    // No document name is given, so the job gets Pincér. The bytes go out unchanged, without the
    // prefix or the closing "." line that PrintLines adds.
    QVERIFY(PrintRaw(QStringLiteral("Pult"), QByteArray("N\r\nP1,1\r\n")));
    QVERIFY(PrintRaw(QStringLiteral("Konyha"), QByteArray("x"), QStringLiteral("Címke")));
    // No printer name: the call returns false, leaves no job and reports one message, so the job
    // count below stays at two.
    QVERIFY(!PrintRaw(QString(), QByteArray("x")));

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).document, QStringLiteral("Pincér"));
    QCOMPARE(jobs.at(0).bytes(), QByteArray("N\r\nP1,1\r\n"));
    QCOMPARE(jobs.at(1).document, QStringLiteral("Címke"));
    QCOMPARE(jobs.at(1).target, QStringLiteral("Konyha"));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Hiba nyomtatás közben:\r\nNincs megadva nyomtató.")});
}

void TestPrintLines::graphicPages()
{
    // Star, code page 852 and a cutter would add control bytes to a raw ticket. Here they must
    // have no effect; of these settings, the two extra lines alone show in the output.
    RegisterPrinters({LinesPrinter(1, kPrintGraphic, QStringLiteral("Pult"), kCodePage852, kBrandStar, true, 2)});
    QStringList lines;
    // 80 lines, two feed lines and the "." make 83 items, enough to run over onto a second page.
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("%1. sor Tűzőgép").arg(i);

    QVERIFY(PrintLines(1, lines, true));

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    const SpoolJob job = jobs.first();
    QCOMPARE(job.kind, QStringLiteral("graphic"));
    QCOMPARE(job.target, QStringLiteral("Pult"));
    QVERIFY(job.bytes().startsWith("%PDF"));
    // no code page and no control sequences: the texts as they are, then the feed lines
    QCOMPARE(job.texts(), lines + QStringList({QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(".")}));
    const QStringList items = job.items();
    // An item is split at tabs: column 0 is its kind, 1 the page, 2 x, 3 y, and the text follows.
    // The line index counts from 0, so index 74 is the 75th line.
    auto field = [&](int line, int column) { return items.at(line).section(u'\t', column, column).toInt(); };
    QCOMPARE(field(0, 1), 1);    // page
    QCOMPARE(field(0, 2), 2);    // x
    QCOMPARE(field(0, 3), 30);   // y of the first line
    QCOMPARE(field(74, 1), 1);   // the 75th line still on page 1, lower down
    QVERIFY(field(74, 3) > field(73, 3));
    QCOMPARE(field(75, 1), 2);   // the 76th starts page 2 at the top again
    QCOMPARE(field(75, 3), 30);
    // Index 82 is the closing "." line, which follows the text on page 2 and does not open a third
    // page.
    QCOMPARE(field(82, 1), 2);
}

void TestPrintLines::graphicUnknownPrinterUsesDefault()
{
    // The registered name is not among the spool's printers. A graphic job then goes to the
    // default printer, whereas a raw job in the same position fails with "not found".
    RegisterPrinters({LinesPrinter(1, kPrintGraphic, QStringLiteral("Régi nyomtató"))});
    QVERIFY(PrintLines(1, {kWord}, true));
    QCOMPARE(m_spool->jobs().value(0).target, QStringLiteral("Konyha"));
    QCOMPARE(m_spool->jobs().value(0).texts(), (QStringList{kWord, QStringLiteral(".")}));
}

void TestPrintLines::previewPrintsOnChosenPrinter()
{
    RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Konyha"), kCodePage852, kBrandElzab),
                      LinesPrinter(2, kPrintRaw, QStringLiteral("Pult"), kCodePage852, kBrandElzab)});
    // what the window showed; checked after it closed, so a mismatch never leaves it open
    QStringList shown;
    // These are filled inside the window's callback and outlive it, so the checks can run once
    // PrintLines() has returned.
    int preset = 0, margin = 0;
    bool printVisible = false, readOnly = false;
    // Has to be set up before PrintLines(), which does not return until the modal window is
    // closed.
    WhenModal<Tfrm_NyomtatKep>([&](Tfrm_NyomtatKep* w) {
        // The radio buttons count from 0 and the printers from 1, so index 3 is labelled as
        // printer 4.
        shown << w->windowTitle() << w->rgNyomtato->title() << w->rbNyomtato[3]->text() << w->tvSzoveg->toPlainText();
        preset = w->chosenPrinter();
        margin = w->tvSzoveg->marginColumn();
        printVisible = w->bNyomtat->isVisible();
        readOnly = w->tvSzoveg->isReadOnly();
        // Moves the choice from the preset printer 2 to printer 1, so the job's target shows which
        // of the two was used.
        w->rbNyomtato[0]->setChecked(true);
        w->bNyomtat->click();
        // A failed print leaves the window open, and PrintLines() would then wait for good.
        // Closing it here turns the failure into a false result.
        if (w->isVisible())   // printing failed
            w->reject();
    });
    const QStringList lines = {QStringLiteral("Első sor"), kWord};

    QVERIFY(PrintLines(2, lines, false));

    // The preview shows the caller's lines alone; the closing "." line is added when they are
    // printed.
    QCOMPARE(shown, (QStringList{"Blokknyomtatás", "Nyomtató", "4. nyomtató", "Első sor\nTűzőgép"}));
    QCOMPARE(preset, 2);
    QCOMPARE(margin, 32);
    QVERIFY(printVisible);
    QVERIFY(readOnly);
    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().target, QStringLiteral("Konyha"));
    // The text from the preview is still converted to the chosen printer's code page: ő becomes
    // 8b, ű fb and é 82.
    COMPARE_BYTES(jobs.first().bytes(), QByteArray("Els\x8b sor\r\nT\xfbz\x8bg\x82p\r\n.\r\n"));
}

// Printers 1 and 2 are registered and the preview is asked for 3. The window still opens with 3
// preset, but offers no print button.
void TestPrintLines::previewOfUnregisteredPrinterHidesPrint()
{
    RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Konyha")), LinesPrinter(2, kPrintRaw, QStringLiteral("Pult"))});
    bool hidden = false;
    int preset = 0;
    WhenModal<Tfrm_NyomtatKep>([&](Tfrm_NyomtatKep* w) {
        hidden = !w->bNyomtat->isVisible();
        preset = w->chosenPrinter();
        w->bBezar->click();
    });

    // Closing the preview without printing counts as not printed, so the call returns false.
    QVERIFY(!PrintLines(3, {kWord}, false));

    QVERIFY(hidden);
    QCOMPARE(preset, 3);
    QCOMPARE(m_spool->jobs().size(), 0);
}

void TestPrintLines::previewStaysOpenAfterFailure()
{
    // Printer 1 is registered, so the print button is there to click; the failure comes from the
    // choice made in the window.
    RegisterPrinters({LinesPrinter(1, kPrintRaw, QStringLiteral("Konyha"))});
    bool stillOpen = false;
    WhenModal<Tfrm_NyomtatKep>([&](Tfrm_NyomtatKep* w) {
        // Index 3 selects printer 4, which has no record.
        w->rbNyomtato[3]->setChecked(true);
        w->bNyomtat->click();
        // Read straight after the click and before the close button is pressed, so it tells
        // whether the failed print had closed the window.
        stillOpen = w->isVisible();
        w->bBezar->click();
    });

    // The result is false although the printer asked for is a working one: what counts is that
    // nothing was printed before the window closed.
    QVERIFY(!PrintLines(1, {kWord}, false));

    QVERIFY(stillOpen);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Hiba nyomtatás közben:\r\nA(z) 4. nyomtató nincs beállítva.")});
    QCOMPARE(m_spool->jobs().size(), 0);
}

RAVIO_TEST_MAIN(TestPrintLines)
#include "tst_print_lines.moc"
