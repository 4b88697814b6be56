/*
 * Runs RegisterFiscatReceipt against a simulated printer service and checks both sides of the
 * exchange: the commands the simulator collected, and the outcome, prompts and logs left on the
 * caller's side. A receipt goes out as a chain of commands in a set order, so a test can place a
 * fault on a chosen step by its request number. Each test body first builds its own workstation,
 * prompt recorder and simulator, and the simulator supplies the port for the settings. The rows
 * come from one helper and are altered where a test needs a buyer or a second payment.
 */
#include "fiscal/fiscal_http.h"
#include "fiscal_test_rows.h"
#include "sim/fiscat_service_sim.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>


namespace {

// The timeout bounds how long a silent service can hold up a failure row. Logging is on because
// receiptFollowsTheSequence reads the log back; buyerAndTwoPayments turns it off in its own copy.
FiscatSettings FiscatTestSettings(quint16 port)
{
    FiscatSettings settings;
    settings.port = port;
    settings.timeoutMs = 1500;
    settings.logging = true;
    return settings;
}

QVector<FiscatRow> FiscatTestReceipt()
{
    FiscatRow first = FiscatTestRow(QStringLiteral("Rántott sajt"), 1290, 1.5);
    first.megjegyzes = QStringLiteral("Kérem a hátsó bejáratnál csengessen, a kapukód 1234, köszönöm!");
    // The copy carries the long note along, so both rows hold the same megjegyzes, yet the receipt
    // is expected to send one pcd command and not two.
    FiscatRow second = first;
    second.cikkszam_nev = QStringLiteral("Ásványvíz");
    second.brutto = 350;
    second.db = 1;
    return {first, second};
}

// Cuts each command to its first three bytes, the verb, so that the order of a whole receipt can
// be compared without its fields.
QList<QByteArray> FiscatVerbs(const FiscatServiceSim& sim)
{
    QList<QByteArray> verbs;
    for (const QByteArray& command : sim.commands())
        verbs << command.left(3);
    return verbs;
}

// An unreadable file gives an empty array, so a missing golden file shows up as a failed
// comparison with the command that was sent.
QByteArray FiscatGoldenFile(const QString& name)
{
    QFile file(QStringLiteral(RAVIO_TEST_DATA_DIR "/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}   // namespace

class TestFiscatService : public QObject {
    Q_OBJECT

private slots:
    void receiptFollowsTheSequence();
    void buyerAndTwoPayments();
    void failedStepStopsTheReceipt_data();
    void failedStepStopsTheReceipt();
    void nothingToPrint();
};

void TestFiscatService::receiptFollowsTheSequence()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    FiscatServiceSim sim;
    const FiscalOutcome outcome =
        RegisterFiscatReceipt(FiscatTestSettings(sim.port()), FiscatTestReceipt(), 5501, QStringLiteral("0"), 1233);

    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    // The service answers with both numbers in one element, "0042, 101", and the outcome holds
    // them apart. They are compared as text, so the leading zeros must survive.
    QCOMPARE(outcome.documentNo, QStringLiteral("0042"));
    QCOMPARE(outcome.documentNo2, QStringLiteral("101"));
    QVERIFY(prompts.errors().isEmpty());
    QCOMPARE(FiscatVerbs(sim), QList<QByteArray>({"ofr", "sbt", "sbt", "pcd", "pmt", "cfr"}));
    QCOMPARE(sim.sequenceErrors(), 0);
    QCOMPARE(sim.badBodies(), 0);
    // commands() counts from 0 while setFault counts from 1: at(3) is request 4, the comment, and
    // at(4) is request 5, the payment.
    QCOMPARE(sim.commands().at(0), FiscatGoldenFile(QStringLiteral("fiscat_open_plain.bin")));
    QCOMPARE(sim.commands().at(1), FiscatGoldenFile(QStringLiteral("fiscat_sale_line.bin")));
    QCOMPARE(sim.commands().at(3), FiscatGoldenFile(QStringLiteral("fiscat_comment.bin")));
    // Cash: 1233 is paid as 1235.
    QCOMPARE(sim.commands().at(4), FiscatGoldenFile(QStringLiteral("fiscat_payment_cash.bin")));

    QFile log(workstation.file(QStringLiteral("Fiscat.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    // The log spells each tab as the text [TAB], which keeps empty fields visible, while the line
    // itself ends in a real CR LF.
    QVERIFY(logText.startsWith(QStringLiteral("ofr[TAB]0[TAB]000000[TAB]0[TAB][TAB]\r\n")));
    QVERIFY(logText.contains(QStringLiteral("\npmt[TAB][TAB][TAB]P[TAB]1235[TAB]\r\n")));
    QVERIFY(logText.contains(QStringLiteral("<ReceiptNo>0042, 101</ReceiptNo>")));
    QFile registerLog(workstation.file(QStringLiteral("Penztargep.log")));
    QVERIFY(registerLog.open(QIODevice::ReadOnly));
    QVERIFY(registerLog.readAll().contains("Biz: 5501, StBiz: 0"));
}

void TestFiscatService::buyerAndTwoPayments()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    FiscatServiceSim sim;
    QVector<FiscatRow> rows = FiscatTestReceipt();
    for (FiscatRow& row : rows) {
        row.szamlazni = QStringLiteral("I");
        row.ugyfel_nev = QStringLiteral("Kiss & Fia");
        // Without a note no pcd is sent and the later steps move up by one: ofr is 1, sbt 2 and 3,
        // pmt 4 and 5, cfr 6. The fault number below relies on this.
        row.megjegyzes.clear();
        row.fiztip1osszeg = 1001;
        row.fiztip2 = QStringLiteral("K");
    }
    // The second payment's answer is not checked.
    sim.setFault(5, FiscatServiceSim::Fault::Error);
    FiscatSettings settings = FiscatTestSettings(sim.port());
    settings.logging = false;
    const FiscalOutcome outcome = RegisterFiscatReceipt(settings, rows, 5502, QStringLiteral("0"), 0);

    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(FiscatVerbs(sim), QList<QByteArray>({"ofr", "sbt", "sbt", "pmt", "pmt", "cfr"}));
    // The expected bytes come from the program's own builder, so this proves only that the buyer
    // form of the opening was sent. The next check looks at the content itself: the & of the name
    // must go out as "and".
    QCOMPARE(sim.commands().at(0), FiscatOpenWithBuyer(rows.first()).bytes);
    QVERIFY(sim.commands().at(0).contains("\tKiss and Fia\t"));
    // The 1001 of the first payment is rounded to 1000, as 1233 is to 1235 in the test above.
    QCOMPARE(sim.commands().at(3), QByteArray("pmt\t\t\tP\t1000\t"));
    QCOMPARE(sim.commands().at(4), QByteArray("pmt\t\t\tK\t0\t"));
    QVERIFY(prompts.errors().isEmpty());
}

void TestFiscatService::failedStepStopsTheReceipt_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<FiscatServiceSim::Fault>("fault");
    QTest::addColumn<QString>("shown");

    // ofr = 1, sbt = 2 and 3, pcd = 4, pmt = 5, cfr = 6
    QTest::newRow("paper out on the second line") << 3 << FiscatServiceSim::Fault::PaperOut << "F999: Kifogyott a papír";
    QTest::newRow("cover open at the opening") << 1 << FiscatServiceSim::Fault::CoverOpen
                                               << "F999: Csukd be a nyomtató fedelét";
    QTest::newRow("payment refused") << 5 << FiscatServiceSim::Fault::Error << "F042: Hibás adat";
    QTest::newRow("silent at the closing") << 6 << FiscatServiceSim::Fault::Silence << "Nincs válasz.";
    QTest::newRow("connection refused") << 1 << FiscatServiceSim::Fault::Refuse << "Nincs válasz.";
    QTest::newRow("answer cut short at the payment") << 5 << FiscatServiceSim::Fault::CutShort << "Nincs válasz.";
    QTest::newRow("garbage for a line") << 2 << FiscatServiceSim::Fault::Garbage
                                        << "A nyomtató válasza nem értelmezhető: Internal server trouble, try again later";
    // An answer that cannot be parsed is quoted in the message as it arrived, here broken off
    // inside ErrorCode. CutShort above is reported as no answer at all.
    QTest::newRow("half an answer for the comment") << 4 << FiscatServiceSim::Fault::HalfAnswer
                                                    << "A nyomtató válasza nem értelmezhető: <Answer><Status>00-00-00</Status><ErrorCode>F0";
}

void TestFiscatService::failedStepStopsTheReceipt()
{
    QFETCH(int, request);
    QFETCH(FiscatServiceSim::Fault, fault);
    QFETCH(QString, shown);

    TempWorkstation workstation;
    PromptRecorder prompts;
    FiscatServiceSim sim;
    sim.setFault(request, fault);
    const FiscalOutcome outcome =
        RegisterFiscatReceipt(FiscatTestSettings(sim.port()), FiscatTestReceipt(), 5503, QStringLiteral("0"), 1233);

    QVERIFY(!outcome.ok());
    // The code is 999 in every row, even where the printer said F042; the printer's own code is
    // kept only in the message.
    QCOMPARE(outcome.code, QStringLiteral("999"));
    QCOMPARE(outcome.message, shown);
    QVERIFY(outcome.documentNo.isEmpty());
    QVERIFY(outcome.shown);
    QCOMPARE(prompts.errors(), QStringList{shown});
    // Nothing after the failed step was sent, and no receipt was closed.
    QCOMPARE(sim.commands().size(), request);
    QCOMPARE(sim.receiptsClosed(), 0);
}

void TestFiscatService::nothingToPrint()
{
    TempWorkstation workstation;
    PromptRecorder prompts;
    FiscatServiceSim sim;
    FiscalOutcome outcome = RegisterFiscatReceipt(FiscatTestSettings(sim.port()), {}, 5504, QStringLiteral("0"), 0);
    QCOMPARE(outcome.code, QStringLiteral("999"));
    QCOMPARE(outcome.message, QStringLiteral("Nincs nyomtatható tétel."));
    QVERIFY(sim.commands().isEmpty());

    // A service that is not running at all.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. It has to be read while probe is listening; the
        // end of the block then closes the listener, so nobody answers on that port.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    outcome = RegisterFiscatReceipt(FiscatTestSettings(closedPort), FiscatTestReceipt(), 5504, QStringLiteral("0"), 0);
    QVERIFY(!outcome.ok());
    // One prompt after two failed calls: the receipt without rows returned its message but showed
    // nothing.
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs válasz.")});
}

RAVIO_TEST_GUILESS_MAIN(TestFiscatService)
#include "tst_fiscat_service.moc"
