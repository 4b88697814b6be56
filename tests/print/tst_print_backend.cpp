// The print backend: where port names lead, writing to a mapped port, a raw
// job to a printer the print system does not know, the spool folder's
// printers and job files, and the choice of backend.

#include "core/ini_file.h"
#include "core/workstation.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "support/print_spool.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Records the jobs handed to it; prints nothing.
class RecordingBackend final : public PrintBackend {
public:
    QStringList printerNames() override { return {QStringLiteral("Próba")}; }
    QString defaultPrinterName() override { return QStringLiteral("Próba"); }
    // Joins the three arguments with '|' so that one string comparison checks printer, document
    // and data together. Latin-1 turns each byte into one character, so no byte is lost. The error
    // argument is left untouched on success.
    bool rawJob(const QString& printer, const QString& documentName, const QByteArray& data, QString*) override
    {
        raw << printer + u'|' + documentName + u'|' + QString::fromLatin1(data);
        return true;
    }
    // Refuses the write with a fixed reason, so a test can follow that reason into the message
    // shown to the user. It writes through error without a null check, so a caller has to pass a
    // real string.
    bool portWrite(const QString&, const QByteArray&, QString* error) override
    {
        *error = QStringLiteral("foglalt");
        return false;
    }
    // Refusal is a null job plus a reason, the form callers have to test for before they draw.
    std::unique_ptr<GraphicJob> graphicJob(const GraphicJobOptions&, QString* error) override
    {
        *error = QStringLiteral("nincs");
        return nullptr;
    }
    QStringList raw;
};

// A file that cannot be opened gives the same empty array as an empty file. The callers compare
// with non-empty bytes, so a missing file still fails the test.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPrintBackend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void portTarget_data();
    void portTarget();
    void systemPortWrite();
    void systemPortMissingDevice();
    void comPortIsOpenedRaw_data();
    void comPortIsOpenedRaw();
    void systemRawJobUnknownPrinter();
    void spoolPrinters();
    void spoolNumbersJobs();
    void abandonedGraphicJobLeavesNothing();
    void backendFollowsEnvironment();
    void installedBackendIsUsed();

private:
    // Made anew for each test function and each data row, so ini files and port files never carry
    // over.
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestPrintBackend::init()
{
    m_ws = std::make_unique<TempWorkstation>();
}

void TestPrintBackend::cleanup()
{
    // Qt Test calls cleanup even when a failed check has returned early from the test. Clearing
    // here keeps a pointer to a test's local backend from reaching the next test.
    SetPrintBackend(nullptr);
    m_ws.reset();
}

// Each row gives a port name and the [PortMap] text, then the expected path or the expected
// reason. Where one of the last two is filled, the other is empty.
void TestPrintBackend::portTarget_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("portMap");   // "key=value" lines of [PortMap]
    QTest::addColumn<QString>("target");    // "@" stands for the workstation folder
    QTest::addColumn<QString>("error");

    // Port numbers start at 1 and device numbers at 0, so LPT3 leads to lp2 and COM6 to ttyS5.
    QTest::newRow("LPT1") << "LPT1" << "" << "/dev/usb/lp0" << "";
    QTest::newRow("LPT3") << "LPT3" << "" << "/dev/usb/lp2" << "";
    QTest::newRow("COM1") << "COM1" << "" << "/dev/ttyS0" << "";
    QTest::newRow("COM6 in lower case") << "com6" << "" << "/dev/ttyS5" << "";
    QTest::newRow("FILE") << "FILE" << "" << "@/FILE" << "";
    // The key is written in lower case and the port in upper case: the map lookup ignores case.
    QTest::newRow("mapped device") << "LPT2" << "lpt2=/dev/usb/lp7" << "/dev/usb/lp7" << "";
    // A relative path is taken from the workstation folder, while the absolute path in the row
    // above stays as it is.
    QTest::newRow("mapped relative file") << "COM4" << "COM4=ki/com4.txt" << "@/ki/com4.txt" << "";
    QTest::newRow("other port's map") << "LPT1" << "LPT2=/tmp/x" << "/dev/usb/lp0" << "";
    QTest::newRow("unknown") << "LPT4" << "" << "" << "Ismeretlen nyomtatóport: \"LPT4\".";
    QTest::newRow("a path is no port") << "/etc/passwd" << "" << "" << "Ismeretlen nyomtatóport: \"/etc/passwd\".";
    // A map entry does not turn a name into a port: PRN is refused although it has a target.
    QTest::newRow("mapped but unknown") << "PRN" << "PRN=/tmp/prn" << "" << "Ismeretlen nyomtatóport: \"PRN\".";
}

void TestPrintBackend::portTarget()
{
    QFETCH(QString, port);
    QFETCH(QString, portMap);
    QFETCH(QString, target);
    QFETCH(QString, error);
    IniFile ini;
    // The ini lives in memory and is handed straight to PortTarget. An empty portMap leaves just
    // the section header and a blank line, which is the unmapped case.
    ini.fromText(QStringLiteral("[PortMap]\r\n") + portMap + QStringLiteral("\r\n"));
    QString reason;

    const QString got = PortTarget(port, ini, &reason);

    // Works on a copy because replace() changes the string in place. Rows without '@', such as
    // /dev/usb/lp0, pass through unchanged.
    QCOMPARE(got, QString(target).replace(u'@', m_ws->path()));
    // On success the reason has to stay empty. QCOMPARE treats a null string and an empty one as
    // equal, so an untouched reason passes.
    QCOMPARE(reason, error);
}

void TestPrintBackend::systemPortWrite()
{
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("PortMap"), QStringLiteral("LPT1"), QStringLiteral("lpt1.prn"));
    // portWrite() takes no ini argument, so the mapping has to be on disk before the first write.
    QVERIFY(ini.save());
    const std::unique_ptr<PrintBackend> backend = MakeSystemPrintBackend();
    QString error;

    // The lower-case name has to reach the entry saved as LPT1. The write to FILE that follows
    // goes to another file and must not disturb this one.
    QVERIFY2(backend->portWrite(QStringLiteral("lpt1"), QByteArray("\x1b@első\r\n"), &error), qPrintable(error));
    QVERIFY2(backend->portWrite(QStringLiteral("FILE"), QByteArray("x\r\n"), &error), qPrintable(error));
    // One byte after a longer write: if the old content were not cut off, its tail would still
    // follow the "B".
    QVERIFY2(backend->portWrite(QStringLiteral("LPT1"), QByteArray("B"), &error), qPrintable(error));

    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("lpt1.prn"))), QByteArray("B"));   // each write replaces the last
    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("FILE"))), QByteArray("x\r\n"));
}

void TestPrintBackend::systemPortMissingDevice()
{
    const QString device = QStringLiteral("/dev/ravio-teszt-nincs-ilyen-port");
    // The test rests on this path being absent. If it existed, the write below would go to it.
    QVERIFY(!QFile::exists(device));
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("PortMap"), QStringLiteral("COM2"), device);
    QVERIFY(ini.save());
    QString error;

    // The result is stored and not checked yet, because a failing QVERIFY returns at once and
    // would skip the removal of a stray file below.
    const bool written = MakeSystemPrintBackend()->portWrite(QStringLiteral("COM2"), QByteArray("x"), &error);

    const bool created = QFile::exists(device);
    if (created)
        QFile::remove(device);
    QVERIFY(!written);
    QVERIFY(!created);   // a missing device never becomes a plain file
    // The message has to begin with the device path, so the user sees which target failed. The
    // text after the colon is left open.
    QVERIFY2(error.startsWith(device + QStringLiteral(": ")), qPrintable(error));
}

// Speeds are the termios constants cast to int, so they can be compared with what cfgetospeed()
// returns. 12345 is a proper number but no rate on offer, and "gyors" is no number; both have to
// be refused.
void TestPrintBackend::comPortIsOpenedRaw_data()
{
    QTest::addColumn<QString>("baud");        // [PortMap] COM3Baud, empty: not set
    QTest::addColumn<int>("speed");           // termios speed; 0: refused
    QTest::newRow("default 9600") << QString() << int(B9600);
    QTest::newRow("19200") << QStringLiteral("19200") << int(B19200);
    QTest::newRow("115200") << QStringLiteral("115200") << int(B115200);
    QTest::newRow("a rate no line runs at") << QStringLiteral("12345") << 0;
    QTest::newRow("not a number") << QStringLiteral("gyors") << 0;
}

// A pseudo-terminal stands in for the serial line: its far end receives
// exactly the bytes written, and the line keeps the settings it was given.
void TestPrintBackend::comPortIsOpenedRaw()
{
    QFETCH(QString, baud);
    QFETCH(int, speed);
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Closes the descriptor on every way out, including the early returns hidden in QVERIFY and
    // QCOMPARE.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeMaster{master};
    // Both calls have to succeed before the line's own end can be opened, so they come before its
    // name is put into the map.
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // ptsname() returns a pointer to static storage, so the name is copied into a QString at once.
    const QString line = QString::fromLocal8Bit(::ptsname(master));
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("PortMap"), QStringLiteral("COM3"), line);
    // The key is left out altogether for the default row; an empty value would be a different case
    // from no value.
    if (!baud.isEmpty())
        ini.writeString(QStringLiteral("PortMap"), QStringLiteral("COM3Baud"), baud);
    QVERIFY(ini.save());
    // line ends and control bytes a cooked terminal would change
    const QByteArray bytes("\x1b@A\nB\r\n\x1d\x56\x01\x03\x11\x13\xf5", 14);
    QString error;

    const bool written = MakeSystemPrintBackend()->portWrite(QStringLiteral("COM3"), bytes, &error);

    // For a refused rate the message has to name the port. Nothing is expected on the line, so the
    // test ends here and does not wait for bytes.
    if (speed == 0) {
        QVERIFY(!written);
        QVERIFY2(error.startsWith(QStringLiteral("Érvénytelen átviteli sebesség a(z) COM3 porton")), qPrintable(error));
        return;
    }
    QVERIFY2(written, qPrintable(error));
    QByteArray received;
    // The bytes may arrive in pieces, so they are collected until all 14 are in. The 50 rounds of
    // at most 100 ms end the wait after about five seconds when some are missing.
    for (int i = 0; i < 50 && received.size() < bytes.size(); ++i) {
        pollfd p{master, POLLIN, 0};
        // Without the poll, a read on a silent line would block and hang the test.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
    }
    // Compared as spaced hex so that a mismatch is readable. With newline translation on, each 0a
    // would arrive as 0d 0a and the 14 bytes would become 16.
    QCOMPARE(received.toHex(' '), bytes.toHex(' '));

    // The settings are read back from the line's own end. The master is still open here, so the
    // terminal and the settings the backend left on it still exist.
    const int slave = ::open(line.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(slave >= 0);
    Closer closeSlave{slave};
    termios tio{};
    QVERIFY(::tcgetattr(slave, &tio) == 0);
    QCOMPARE(int(::cfgetospeed(&tio)), speed);
    // Eight data bits, and in the next check no parity and one stop bit: a clear CSTOPB means one.
    // With fewer data bits, a byte such as f5 would not fit.
    QCOMPARE(int(tio.c_cflag & CSIZE), int(CS8));
    QCOMPARE(int(tio.c_cflag & (PARENB | CSTOPB)), 0);
    // OPOST off means the terminal driver passes output through unprocessed.
    QCOMPARE(int(tio.c_oflag & OPOST), 0);
}

void TestPrintBackend::systemRawJobUnknownPrinter()
{
    QString error;
    QElapsedTimer timer;
    timer.start();

    const bool printed = MakeSystemPrintBackend()->rawJob(QStringLiteral("Ravio teszt nincs ilyen"), kRawDocumentName,
                                                          QByteArray("x"), &error);

    // The reason begins with the fixed text and the printer's name; whatever follows is left open.
    QVERIFY(!printed);
    QVERIFY2(error.startsWith(QStringLiteral("A nyomtató nem található: Ravio teszt nincs ilyen")), qPrintable(error));
    // An empty name has its own reason, which has to replace the text left in error by the first
    // call.
    QVERIFY(!MakeSystemPrintBackend()->rawJob(QString(), kRawDocumentName, QByteArray("x"), &error));
    QCOMPARE(error, QStringLiteral("Nincs megadva nyomtató."));
    // A bound on both calls together: looking for a printer that does not exist must give up
    // within a minute.
    QVERIFY(timer.elapsed() < 60000);
}

void TestPrintBackend::spoolPrinters()
{
    // The list covers the whole format: a '#' line and an empty line are skipped, '*' marks the
    // default, '!' is a mark and not part of the name, and blanks around a name are trimmed.
    PrintSpool spool({QStringLiteral("# a comment"), QStringLiteral("Pult"), QString(), QStringLiteral("*Konyha"),
                      QStringLiteral("!Elakadt"), QStringLiteral("  Bár  ")});
    const std::unique_ptr<PrintBackend> backend = MakeSpoolPrintBackend(spool.path());

    QCOMPARE(backend->printerNames(),
             (QStringList{QStringLiteral("Pult"), QStringLiteral("Konyha"), QStringLiteral("Elakadt"), QStringLiteral("Bár")}));
    // The starred printer wins although Pult comes before it.
    QCOMPARE(backend->defaultPrinterName(), QStringLiteral("Konyha"));
    QVERIFY(backend->hasPrinter(QStringLiteral("Bár")));
    // Printer names are matched with case, unlike port names.
    QVERIFY(!backend->hasPrinter(QStringLiteral("bár")));

    spool.setPrinters({QStringLiteral("Pult"), QStringLiteral("Konyha")});
    QCOMPARE(backend->defaultPrinterName(), QStringLiteral("Pult"));   // read anew, the first by default
    spool.setPrinters({});
    QCOMPARE(backend->printerNames(), QStringList());
    QString error;
    // Default options name no printer, and with an empty list there is no default to fall back on,
    // so the job is refused with a reason.
    QVERIFY(!backend->graphicJob(GraphicJobOptions(), &error));
    QCOMPARE(error, QStringLiteral("Nincs elérhető nyomtató."));
}

void TestPrintBackend::spoolNumbersJobs()
{
    // The spool has to exist before Printing() is called, since its environment variable is what
    // leads Printing() to this folder.
    PrintSpool spool;
    PrintBackend& backend = Printing();
    QString error;

    // The explicit length is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    QVERIFY(backend.rawJob(QStringLiteral("Pult"), QStringLiteral("Pincér"), QByteArray("\x00\x01", 2), &error));
    // The port is given in lower case; the job's target and file name carry it as COM1.
    QVERIFY(backend.portWrite(QStringLiteral("com1"), QByteArray("port"), &error));
    GraphicJobOptions options;
    options.printer = QStringLiteral("Konyha");
    options.title = QStringLiteral("RK00012-1");
    options.copies = 2;
    std::unique_ptr<GraphicJob> job = backend.graphicJob(options, &error);
    QVERIFY2(job, qPrintable(error));
    // The tab is part of the text. The text is the last field of the item, so the tab can stay in
    // it.
    job->drawText(QPointF(10, 20), QStringLiteral("Gulyás\tleves"));
    // record() stores the line as given, with its own page number, in order between the drawn
    // texts.
    job->record(QStringLiteral("frame\t1\t0\t0\t100\t50"));
    // Texts drawn after this carry page 2 in their items.
    QVERIFY(job->newPage());
    job->drawText(QPointF(10, 20), QStringLiteral("második lap"));
    QVERIFY2(job->finish(&error), qPrintable(error));

    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 3);
    // One counter runs through raw, port and graphic jobs, padded to four digits. Accents are
    // dropped in the file name, so Pincér becomes Pincer.
    QCOMPARE(QFileInfo(jobs.at(0).file).fileName(), QStringLiteral("0001-raw-Pincer.prn"));
    QCOMPARE(jobs.at(0).bytes(), QByteArray("\x00\x01", 2));
    QCOMPARE(QFileInfo(jobs.at(1).file).fileName(), QStringLiteral("0002-port-COM1.prn"));
    QCOMPARE(jobs.at(1).target, QStringLiteral("COM1"));
    QCOMPARE(QFileInfo(jobs.at(2).file).fileName(), QStringLiteral("0003-graphic-RK00012-1.pdf"));
    QCOMPARE(jobs.at(2).number, 3);
    QCOMPARE(jobs.at(2).target, QStringLiteral("Konyha"));
    QCOMPARE(jobs.at(2).document, QStringLiteral("RK00012-1"));
    QCOMPARE(jobs.at(2).copies, 2);
    QCOMPARE(jobs.at(2).items(), (QStringList{QStringLiteral("text\t1\t10\t20\tGulyás\tleves"),
                                              QStringLiteral("frame\t1\t0\t0\t100\t50"),
                                              QStringLiteral("text\t2\t10\t20\tmásodik lap")}));
    QVERIFY(jobs.at(2).bytes().startsWith("%PDF"));
}

void TestPrintBackend::abandonedGraphicJobLeavesNothing()
{
    PrintSpool spool;
    QString error;
    {
        // With no printer named, the job goes to the default one. It is destroyed at the end of
        // the block without finish(), which has to discard it.
        std::unique_ptr<GraphicJob> job = Printing().graphicJob(GraphicJobOptions(), &error);
        QVERIFY(job);
        QCOMPARE(job->printerName(), QStringLiteral("Konyha"));
        job->drawText(QPointF(0, 0), QStringLiteral("félbehagyva"));
    }
    QCOMPARE(spool.jobs().size(), 0);
    // The folder itself is listed too, so a half-written file is noticed however jobs() reads the
    // folder.
    QCOMPARE(QDir(spool.path()).entryList(QDir::Files), QStringList{QStringLiteral("printers.txt")});
}

void TestPrintBackend::backendFollowsEnvironment()
{
    // Held by pointer so that it can be destroyed before the last check.
    auto first = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Első")});
    QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Első")});
    {
        // While it lives, the second spool takes over. Its destructor has to put back the earlier
        // value and not merely clear the variable, or the next check would lose the first spool.
        PrintSpool second({QStringLiteral("Második")});
        QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Második")});
    }
    QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Első")});
    first.reset();
    QVERIFY(!qEnvironmentVariableIsSet("RAVIO_PRINT_SPOOL"));
}

void TestPrintBackend::installedBackendIsUsed()
{
    // A spool is active as well, so if the installed backend were passed over, the job would turn
    // up here.
    PrintSpool spool;
    PromptRecorder prompts;
    RecordingBackend recording;
    // The backend is a local object and is passed by address, so it stays owned by this test;
    // cleanup() takes it out again.
    SetPrintBackend(&recording);
    TNyomtato port;
    // For a port printer this field holds the port's name.
    port.nyomtato_nev = QStringLiteral("LPT1");

    QVERIFY(PrintRaw(QStringLiteral("Próba"), QByteArray("abc")));
    QVERIFY(!PrintLinesPort(port, {QStringLiteral("x")}));

    QCOMPARE(recording.raw, QStringList{QStringLiteral("Próba|Pincér|abc")});
    // The backend's reason appears under the common heading, and the successful raw job before it
    // adds no message.
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Hiba nyomtatás közben:\r\nfoglalt")});
    QCOMPARE(spool.jobs().size(), 0);
}

RAVIO_TEST_MAIN(TestPrintBackend)
#include "tst_print_backend.moc"
