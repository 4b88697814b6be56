/*
 * Drives RegisterMolsoftDocument against a simulated printer driver and checks the connection, the
 * documents received, the outcome and the logs. The MolsoftDriver object keeps its connection
 * between calls, so tests pass the same object to several registrations and count the connections.
 * The simulator numbers documents MS-1, MS-2 and so on, which tells a test which document an
 * answer belongs to. Failures come in two kinds: those already shown to the user, which the prompt
 * recorder collects, and those only returned in the outcome.
 */
#include "fiscal/fiscal_tcp.h"
#include "fiscal_test_rows.h"
#include "sim/molsoft_driver_sim.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>


namespace {

MolsoftSettings MolsoftTestSettings(quint16 port)
{
    MolsoftSettings settings;
    settings.port = port;
    settings.timeoutMs = 1500;
    settings.logging = true;
    return settings;
}

// A missing log reads as an empty string, so the contains() checks fail on it like on a log
// without the expected text.
QString MolsoftLogText(const TempWorkstation& workstation, const QString& name)
{
    QFile file(workstation.file(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}   // namespace

class TestMolsoftDriver : public QObject {
    Q_OBJECT

private slots:
    void registrationsShareOneConnection();
    void droppedConnectionIsReopened();
    void failureCountsNothing_data();
    void failureCountsNothing();
    void unreachableDriver();
};

void TestMolsoftDriver::registrationsShareOneConnection()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    MolsoftDriverSim sim;
    // Both registrations must go through this one object; a driver for each call would open two
    // connections and break the counts of 1 below.
    MolsoftDriver driver;
    const MolsoftSettings settings = MolsoftTestSettings(sim.port());
    QVector<MolsoftRow> rows = MolsoftTestRows();
    // A raw < or & in the name would make the XML ill-formed, so the expected malformed() count of
    // 0 depends on the name being escaped. The tab, quotes and line break are there to strain the
    // same path.
    rows[0].SellItem_ItemName = QStringLiteral("Sajt\t<&> \"Bolond\"\r\nextra");

    const FiscalOutcome first = RegisterMolsoftDocument(driver, settings, rows, 7001, QStringLiteral("0"), 0, false);
    // The last argument turns this into the MSCANCEL document checked below, and "12" comes back
    // as StBiz in the register log.
    const FiscalOutcome second = RegisterMolsoftDocument(driver, settings, rows, 7002, QStringLiteral("12"), 0, true);

    QVERIFY2(first.ok(), qPrintable(first.message));
    QVERIFY2(second.ok(), qPrintable(second.message));
    QCOMPARE(first.documentNo, QStringLiteral("MS-1"));
    QCOMPARE(second.documentNo, QStringLiteral("MS-2"));
    QCOMPARE(sim.connectionsAccepted(), 1);
    QCOMPARE(driver.connectionsOpened(), 1);
    QCOMPARE(sim.malformed(), 0);
    QCOMPARE(sim.documents().size(), 2);
    // The builder gets the same rows, 0 and false as the first registration, so the bytes received
    // must match its UTF-8 text exactly.
    QCOMPARE(sim.documents().at(0), MolsoftDocument(rows, 0, false).toUtf8());
    QVERIFY(sim.documents().at(1).contains("<Value>MSCANCEL</Value>"));
    QVERIFY(prompts.errors().isEmpty());

    const QString molsoftLog = MolsoftLogText(workstation, QStringLiteral("Molsoft.log"));
    QVERIFY(molsoftLog.contains(QStringLiteral("<XmlCommand><Command>SZ</Command><customer>")));
    QVERIFY(molsoftLog.contains(QStringLiteral("Res: <XmlResult><ResCode>0</ResCode>")));
    const QString registerLog = MolsoftLogText(workstation, QStringLiteral("Penztargep.log"));
    QVERIFY(registerLog.contains(QStringLiteral("Biz: 7002, StBiz: 12, Kapott összeg: 0")));
    QVERIFY(registerLog.contains(QStringLiteral("*** RENDBEN *** Biz: 7001, StBiz: 0, Mess: Rendben")));
}

void TestMolsoftDriver::droppedConnectionIsReopened()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    MolsoftDriverSim sim;
    MolsoftDriver driver;
    const MolsoftSettings settings = MolsoftTestSettings(sim.port());
    QVERIFY(RegisterMolsoftDocument(driver, settings, MolsoftTestRows(), 7003, QStringLiteral("0"), 0, false).ok());
    // The driver object is not told about the drop. The next call has to notice the dead
    // connection and open another one without bothering the user.
    sim.dropConnections();

    const FiscalOutcome outcome = RegisterMolsoftDocument(driver, settings, MolsoftTestRows(), 7004, QStringLiteral("0"), 0, false);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    // MS-2 and not MS-3: reconnecting must not register the document twice.
    QCOMPARE(outcome.documentNo, QStringLiteral("MS-2"));
    QCOMPARE(sim.connectionsAccepted(), 2);
    QVERIFY(prompts.errors().isEmpty());
}

void TestMolsoftDriver::failureCountsNothing_data()
{
    QTest::addColumn<MolsoftDriverSim::Fault>("fault");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // True where no answer came at all and the user has already been prompted; false where some
    // answer arrived, even an unusable one. A caller can tell from it whether the message still
    // has to be shown.
    QTest::addColumn<bool>("shown");

    QTest::newRow("driver error") << MolsoftDriverSim::Fault::Error << "5" << "Nincs papír a nyomtatóban" << false;
    QTest::newRow("silent driver") << MolsoftDriverSim::Fault::Silence << "999" << "Nincs válasz." << true;
    QTest::newRow("connection dropped") << MolsoftDriverSim::Fault::Drop << "999" << "Nincs válasz." << true;
    QTest::newRow("garbage") << MolsoftDriverSim::Fault::Garbage << "999"
                             << QStringLiteral("Hiányos válasz a nyomtatótól: busy busy busy") << false;
    // This answer is closed properly but has no ResCode, so it gets a different message from the
    // ones that break off.
    QTest::newRow("answer without a result code") << MolsoftDriverSim::Fault::NoResult << "999"
                                                  << "A nyomtató válasza nem értelmezhető: <XmlResult>busy</XmlResult>" << false;
    // The fragment already contains ResCode 0, the code of a success. It must still fail, because
    // the answer never reaches its end.
    QTest::newRow("half an answer") << MolsoftDriverSim::Fault::HalfAnswer << "999"
                                    << "Hiányos válasz a nyomtatótól: <XmlResult><ResCode>0</ResCode><Message>Ren" << false;
}

void TestMolsoftDriver::failureCountsNothing()
{
    QFETCH(MolsoftDriverSim::Fault, fault);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, shown);

    TempWorkstation workstation;
    PromptRecorder prompts;
    MolsoftDriverSim sim;
    MolsoftDriver driver;
    const MolsoftSettings settings = MolsoftTestSettings(sim.port());
    // Only the first document is hit, so the registration at the end of the test runs against a
    // healthy simulator over the same driver object.
    sim.setFault(1, fault);

    const FiscalOutcome failed = RegisterMolsoftDocument(driver, settings, MolsoftTestRows(), 7005, QStringLiteral("0"), 0, false);
    QVERIFY(!failed.ok());
    // A code sent by the driver, such as 5, is passed on unchanged; 999 stands for failures found
    // on this side.
    QCOMPARE(failed.code, code);
    QCOMPARE(failed.message, message);
    QVERIFY(failed.documentNo.isEmpty());
    QCOMPARE(failed.shown, shown);
    QCOMPARE(prompts.errors(), shown ? QStringList{message} : QStringList());
    QVERIFY(MolsoftLogText(workstation, QStringLiteral("Penztargep.log"))
                .contains(QStringLiteral("*** HIBA *** Biz: 7005, StBiz: 0, Mess: ") + message));

    // The next registration gets its own answer, never a late one of the
    // failed document.
    const FiscalOutcome next = RegisterMolsoftDocument(driver, settings, MolsoftTestRows(), 7006, QStringLiteral("0"), 0, false);
    QVERIFY2(next.ok(), qPrintable(next.message));
    // The failed document has used up the simulator's first number, so a late answer to it would
    // carry MS-1.
    QCOMPARE(next.documentNo, QStringLiteral("MS-2"));
}

void TestMolsoftDriver::unreachableDriver()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    MolsoftDriver driver;
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // Taken before the block ends, since the port is free again once probe is destroyed and
        // connecting to it then fails.
        closedPort = probe.serverPort();
    }
    const FiscalOutcome outcome =
        RegisterMolsoftDocument(driver, MolsoftTestSettings(closedPort), MolsoftTestRows(), 7007, QStringLiteral("0"), 0, false);
    QCOMPARE(outcome.code, QStringLiteral("999"));
    QCOMPARE(outcome.message, QStringLiteral("Nincs válasz."));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs válasz.")});

    // The driver that has just failed is used again, now towards a simulator that refuses. The
    // prompts are not cleared in between, so the second failure brings their count to 2.
    MolsoftDriverSim sim;
    sim.setRefusing(true);
    QVERIFY(!RegisterMolsoftDocument(driver, MolsoftTestSettings(sim.port()), MolsoftTestRows(), 7008, QStringLiteral("0"), 0, false).ok());
    QCOMPARE(prompts.errors().size(), 2);
}

RAVIO_TEST_GUILESS_MAIN(TestMolsoftDriver)
#include "tst_molsoft_driver.moc"
