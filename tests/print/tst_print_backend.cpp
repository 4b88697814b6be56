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

namespace {

// Records the jobs handed to it; prints nothing.
class RecordingBackend final : public PrintBackend {
public:
    QStringList printerNames() override { return {QStringLiteral("Próba")}; }
    QString defaultPrinterName() override { return QStringLiteral("Próba"); }
    bool rawJob(const QString& printer, const QString& documentName, const QByteArray& data, QString*) override
    {
        raw << printer + u'|' + documentName + u'|' + QString::fromLatin1(data);
        return true;
    }
    bool portWrite(const QString&, const QByteArray&, QString* error) override
    {
        *error = QStringLiteral("foglalt");
        return false;
    }
    std::unique_ptr<GraphicJob> graphicJob(const GraphicJobOptions&, QString* error) override
    {
        *error = QStringLiteral("nincs");
        return nullptr;
    }
    QStringList raw;
};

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
    void systemRawJobUnknownPrinter();
    void spoolPrinters();
    void spoolNumbersJobs();
    void abandonedGraphicJobLeavesNothing();
    void backendFollowsEnvironment();
    void installedBackendIsUsed();

private:
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestPrintBackend::init()
{
    m_ws = std::make_unique<TempWorkstation>();
}

void TestPrintBackend::cleanup()
{
    SetPrintBackend(nullptr);
    m_ws.reset();
}

void TestPrintBackend::portTarget_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("portMap");   // "key=value" lines of [PortMap]
    QTest::addColumn<QString>("target");    // "@" stands for the workstation folder
    QTest::addColumn<QString>("error");

    QTest::newRow("LPT1") << "LPT1" << "" << "/dev/usb/lp0" << "";
    QTest::newRow("LPT3") << "LPT3" << "" << "/dev/usb/lp2" << "";
    QTest::newRow("COM1") << "COM1" << "" << "/dev/ttyS0" << "";
    QTest::newRow("COM6 in lower case") << "com6" << "" << "/dev/ttyS5" << "";
    QTest::newRow("FILE") << "FILE" << "" << "@/FILE" << "";
    QTest::newRow("mapped device") << "LPT2" << "lpt2=/dev/usb/lp7" << "/dev/usb/lp7" << "";
    QTest::newRow("mapped relative file") << "COM4" << "COM4=ki/com4.txt" << "@/ki/com4.txt" << "";
    QTest::newRow("other port's map") << "LPT1" << "LPT2=/tmp/x" << "/dev/usb/lp0" << "";
    QTest::newRow("unknown") << "LPT4" << "" << "" << "Ismeretlen nyomtatóport: \"LPT4\".";
    QTest::newRow("a path is no port") << "/etc/passwd" << "" << "" << "Ismeretlen nyomtatóport: \"/etc/passwd\".";
    QTest::newRow("mapped but unknown") << "PRN" << "PRN=/tmp/prn" << "" << "Ismeretlen nyomtatóport: \"PRN\".";
}

void TestPrintBackend::portTarget()
{
    QFETCH(QString, port);
    QFETCH(QString, portMap);
    QFETCH(QString, target);
    QFETCH(QString, error);
    IniFile ini;
    ini.fromText(QStringLiteral("[PortMap]\r\n") + portMap + QStringLiteral("\r\n"));
    QString reason;

    const QString got = PortTarget(port, ini, &reason);

    QCOMPARE(got, QString(target).replace(u'@', m_ws->path()));
    QCOMPARE(reason, error);
}

void TestPrintBackend::systemPortWrite()
{
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("PortMap"), QStringLiteral("LPT1"), QStringLiteral("lpt1.prn"));
    QVERIFY(ini.save());
    const std::unique_ptr<PrintBackend> backend = MakeSystemPrintBackend();
    QString error;

    QVERIFY2(backend->portWrite(QStringLiteral("lpt1"), QByteArray("\x1b@első\r\n"), &error), qPrintable(error));
    QVERIFY2(backend->portWrite(QStringLiteral("FILE"), QByteArray("x\r\n"), &error), qPrintable(error));
    QVERIFY2(backend->portWrite(QStringLiteral("LPT1"), QByteArray("B"), &error), qPrintable(error));

    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("lpt1.prn"))), QByteArray("B"));   // each write replaces the last
    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("FILE"))), QByteArray("x\r\n"));
}

void TestPrintBackend::systemPortMissingDevice()
{
    const QString device = QStringLiteral("/dev/ravio-teszt-nincs-ilyen-port");
    QVERIFY(!QFile::exists(device));
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("PortMap"), QStringLiteral("COM2"), device);
    QVERIFY(ini.save());
    QString error;

    const bool written = MakeSystemPrintBackend()->portWrite(QStringLiteral("COM2"), QByteArray("x"), &error);

    const bool created = QFile::exists(device);
    if (created)
        QFile::remove(device);
    QVERIFY(!written);
    QVERIFY(!created);   // a missing device never becomes a plain file
    QVERIFY2(error.startsWith(device + QStringLiteral(": ")), qPrintable(error));
}

void TestPrintBackend::systemRawJobUnknownPrinter()
{
    QString error;
    QElapsedTimer timer;
    timer.start();

    const bool printed = MakeSystemPrintBackend()->rawJob(QStringLiteral("Ravio teszt nincs ilyen"), kRawDocumentName,
                                                          QByteArray("x"), &error);

    QVERIFY(!printed);
    QVERIFY2(error.startsWith(QStringLiteral("A nyomtató nem található: Ravio teszt nincs ilyen")), qPrintable(error));
    QVERIFY(!MakeSystemPrintBackend()->rawJob(QString(), kRawDocumentName, QByteArray("x"), &error));
    QCOMPARE(error, QStringLiteral("Nincs megadva nyomtató."));
    QVERIFY(timer.elapsed() < 60000);
}

void TestPrintBackend::spoolPrinters()
{
    PrintSpool spool({QStringLiteral("# a comment"), QStringLiteral("Pult"), QString(), QStringLiteral("*Konyha"),
                      QStringLiteral("!Elakadt"), QStringLiteral("  Bár  ")});
    const std::unique_ptr<PrintBackend> backend = MakeSpoolPrintBackend(spool.path());

    QCOMPARE(backend->printerNames(),
             (QStringList{QStringLiteral("Pult"), QStringLiteral("Konyha"), QStringLiteral("Elakadt"), QStringLiteral("Bár")}));
    QCOMPARE(backend->defaultPrinterName(), QStringLiteral("Konyha"));
    QVERIFY(backend->hasPrinter(QStringLiteral("Bár")));
    QVERIFY(!backend->hasPrinter(QStringLiteral("bár")));

    spool.setPrinters({QStringLiteral("Pult"), QStringLiteral("Konyha")});
    QCOMPARE(backend->defaultPrinterName(), QStringLiteral("Pult"));   // read anew, the first by default
    spool.setPrinters({});
    QCOMPARE(backend->printerNames(), QStringList());
    QString error;
    QVERIFY(!backend->graphicJob(GraphicJobOptions(), &error));
    QCOMPARE(error, QStringLiteral("Nincs elérhető nyomtató."));
}

void TestPrintBackend::spoolNumbersJobs()
{
    PrintSpool spool;
    PrintBackend& backend = Printing();
    QString error;

    QVERIFY(backend.rawJob(QStringLiteral("Pult"), QStringLiteral("Pincér"), QByteArray("\x00\x01", 2), &error));
    QVERIFY(backend.portWrite(QStringLiteral("com1"), QByteArray("port"), &error));
    GraphicJobOptions options;
    options.printer = QStringLiteral("Konyha");
    options.title = QStringLiteral("RK00012-1");
    options.copies = 2;
    std::unique_ptr<GraphicJob> job = backend.graphicJob(options, &error);
    QVERIFY2(job, qPrintable(error));
    job->drawText(QPointF(10, 20), QStringLiteral("Gulyás\tleves"));
    job->record(QStringLiteral("frame\t1\t0\t0\t100\t50"));
    QVERIFY(job->newPage());
    job->drawText(QPointF(10, 20), QStringLiteral("második lap"));
    QVERIFY2(job->finish(&error), qPrintable(error));

    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 3);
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
        std::unique_ptr<GraphicJob> job = Printing().graphicJob(GraphicJobOptions(), &error);
        QVERIFY(job);
        QCOMPARE(job->printerName(), QStringLiteral("Konyha"));
        job->drawText(QPointF(0, 0), QStringLiteral("félbehagyva"));
    }
    QCOMPARE(spool.jobs().size(), 0);
    QCOMPARE(QDir(spool.path()).entryList(QDir::Files), QStringList{QStringLiteral("printers.txt")});
}

void TestPrintBackend::backendFollowsEnvironment()
{
    auto first = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Első")});
    QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Első")});
    {
        PrintSpool second({QStringLiteral("Második")});
        QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Második")});
    }
    QCOMPARE(Printing().printerNames(), QStringList{QStringLiteral("Első")});
    first.reset();
    QVERIFY(!qEnvironmentVariableIsSet("RAVIO_PRINT_SPOOL"));
}

void TestPrintBackend::installedBackendIsUsed()
{
    PrintSpool spool;
    PromptRecorder prompts;
    RecordingBackend recording;
    SetPrintBackend(&recording);
    TNyomtato port;
    port.nyomtato_nev = QStringLiteral("LPT1");

    QVERIFY(PrintRaw(QStringLiteral("Próba"), QByteArray("abc")));
    QVERIFY(!PrintLinesPort(port, {QStringLiteral("x")}));

    QCOMPARE(recording.raw, QStringList{QStringLiteral("Próba|Pincér|abc")});
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Hiba nyomtatás közben:\r\nfoglalt")});
    QCOMPARE(spool.jobs().size(), 0);
}

RAVIO_TEST_MAIN(TestPrintBackend)
#include "tst_print_backend.moc"
