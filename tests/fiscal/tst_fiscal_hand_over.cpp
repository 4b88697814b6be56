// The courier hand-over through a fiscal printer, end to end: the real
// database, the register link with the printers' own conversations, and the
// Fiscat service and Molsoft driver simulators. A receipt printed means a
// booked hand-over with its receipt number; a printer's refusal leaves the
// order as it was and is shown once; a second workstation handing over the
// same order waits for the first and never registers the sale again.

#include "core/db.h"
#include "core/device_conversation.h"
#include "core/ini_file.h"
#include "core/workstation_settings.h"
#include "couriers/hand_over.h"
#include "fiscal/register_link.h"
#include "fiscal/register_settings.h"
#include "sim/fiscat_service_sim.h"
#include "sim/molsoft_driver_sim.h"
#include "support/db_rows.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <latch>
#include <thread>


namespace {

QList<QByteArray> HandOverVerbs(const FiscatServiceSim& sim)
{
    QList<QByteArray> verbs;
    for (const QByteArray& command : sim.commands())
        verbs << command.left(3);
    return verbs;
}

}   // namespace

class TestFiscalHandOver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fiscatReceiptBooksTheHandOver();
    void fiscatRefusalLeavesTheOrder_data();
    void fiscatRefusalLeavesTheOrder();
    void molsoftKeepsItsConnection();
    void molsoftRefusalIsShownOnce();
    void secondStationIsRefusedWithoutRegistering();
    void claimsOfOtherHandOvers();
    void timersWaitDuringTheConversation();
    void claimedOrderIsNotCancelled_data();
    void claimedOrderIsNotCancelled();
    void demoSimulatorProgram();

private:
    qint64 addOrder();
    void startLink(int kind, quint16 port, int answerSeconds = 30);
    QString orderState(qint64 order);
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_folder;
    qint64 m_next = 500;
};

void TestFiscalHandOver::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fiscatpgep) VALUES (7, 'Készpénz', 'P')"));
}

void TestFiscalHandOver::init()
{
    m_folder = std::make_unique<TempWorkstation>();
}

void TestFiscalHandOver::cleanup()
{
    EndRegisterLink();
    ResetFiscalPrinterProtocols();
    Workstation().penztargepTipus = 0;
    m_folder.reset();
}

// A closed order in the kitchen: two dishes and the delivery charge.
qint64 TestFiscalHandOver::addOrder()
{
    const qint64 order = ++m_next;
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, fiztip, kiszdij, statusz, brutto) VALUES (%1, 7, 300, 2, 2050)")
                .arg(order));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, storno) VALUES "
                           "(%1, 1, 'L1', 'Lángos sajttal', 2, 650, 27, 'N'), (%1, 2, 'K1', 'Kóla', 1, 450, 5, 'N')")
                .arg(order));
    return order;
}

void TestFiscalHandOver::startLink(int kind, quint16 port, int answerSeconds)
{
    RegisterSettings s;
    s.penztargepTipus = kind;
    s.penztarGepLog = true;
    s.fiscatLnk = QStringLiteral("http://127.0.0.1:%1/Request").arg(port);
    s.molsoftPort = port;
    s.valaszIdo = answerSeconds;
    QVERIFY(SaveRegisterSettings(s));
    Workstation().penztargepTipus = kind;
    StartRegisterLink();
}

// status | kiadva | courier | kept receipt numbers
QString TestFiscalHandOver::orderState(qint64 order)
{
    return QueryRow(QStringLiteral("SELECT r.statusz, r.kiadva, COALESCE(r.futar, ''), "
                                   "COALESCE((SELECT GROUP_CONCAT(CONCAT(n.tipus, ' ', n.nyugta, ' ', COALESCE(n.nyugta2, '')) "
                                   "ORDER BY n.tipus) FROM penztargep_nyugta n WHERE n.rendeles = r.rendeles), '') "
                                   "FROM rendeles r WHERE r.rendeles = %1")
                        .arg(order));
}

void TestFiscalHandOver::fiscatReceiptBooksTheHandOver()
{
    FiscatServiceSim sim;
    startLink(3, sim.port());
    PromptRecorder prompts;
    const qint64 order = addOrder();
    QVERIFY(HandOverOrder(order, QStringLiteral("KOVACS")));
    QCOMPARE(HandOverVerbs(sim), (QList<QByteArray>{"ofr", "sbt", "sbt", "sbt", "pmt", "cfr"}));
    QCOMPARE(sim.sequenceErrors(), 0);
    QCOMPARE(orderState(order), QStringLiteral("3|I|KOVACS|FISCAT 0042 101"));
    QVERIFY(prompts.errors().isEmpty());

    // the next order is a receipt of its own
    const qint64 second = addOrder();
    QVERIFY(HandOverOrder(second, QStringLiteral("KOVACS")));
    QCOMPARE(sim.receiptsClosed(), 2);
    QCOMPARE(orderState(second), QStringLiteral("3|I|KOVACS|FISCAT 0042 102"));
}

void TestFiscalHandOver::fiscatRefusalLeavesTheOrder_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<FiscatServiceSim::Fault>("fault");
    QTest::addColumn<QString>("shown");
    QTest::newRow("paper out at the opening") << 1 << FiscatServiceSim::Fault::PaperOut
                                              << QStringLiteral("F999: Kifogyott a papír");
    QTest::newRow("cover open at a line") << 3 << FiscatServiceSim::Fault::CoverOpen
                                          << QStringLiteral("F999: Csukd be a nyomtató fedelét");
    QTest::newRow("error at the closing") << 6 << FiscatServiceSim::Fault::Error << QStringLiteral("F042: Hibás adat");
    QTest::newRow("no answer to the payment") << 5 << FiscatServiceSim::Fault::Silence << QStringLiteral("Nincs válasz.");
}

void TestFiscalHandOver::fiscatRefusalLeavesTheOrder()
{
    QFETCH(int, request);
    QFETCH(FiscatServiceSim::Fault, fault);
    QFETCH(QString, shown);
    FiscatServiceSim sim;
    sim.setFault(request, fault);
    startLink(3, sim.port(), 1);
    PromptRecorder prompts;
    const qint64 order = addOrder();
    const int logLines = QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas"), -1);
    QVERIFY(!HandOverOrder(order, QStringLiteral("KOVACS")));
    QCOMPARE(sim.commands().size(), request);   // nothing after the refused step
    QCOMPARE(orderState(order), QStringLiteral("2|N||"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas"), -1), logLines);
    // no claim is left to hold the order's next hand-over
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kiadas_foglalas"), -1), 0);
    QCOMPARE(prompts.errors(), QStringList{shown});
}

void TestFiscalHandOver::molsoftKeepsItsConnection()
{
    MolsoftDriverSim sim;
    startLink(4, sim.port());
    PromptRecorder prompts;
    const qint64 first = addOrder();
    const qint64 second = addOrder();
    QVERIFY(HandOverOrder(first, QStringLiteral("KOVACS")));
    QVERIFY(HandOverOrder(second, QStringLiteral("SZABO")));
    QCOMPARE(sim.documents().size(), 2);
    QCOMPARE(sim.malformed(), 0);
    QCOMPARE(sim.connectionsAccepted(), 1);
    QVERIFY(sim.documents().first().contains("<ItemName>Lángos sajttal</ItemName>"));
    QCOMPARE(orderState(first), QStringLiteral("3|I|KOVACS|MOLSOFT MS-1 "));
    QCOMPARE(orderState(second), QStringLiteral("3|I|SZABO|MOLSOFT MS-2 "));
    QVERIFY(prompts.errors().isEmpty());

    // the driver restarted: the next registration connects again
    sim.dropConnections();
    const qint64 third = addOrder();
    QVERIFY(HandOverOrder(third, QStringLiteral("KOVACS")));
    QCOMPARE(sim.connectionsAccepted(), 2);
    QCOMPARE(orderState(third), QStringLiteral("3|I|KOVACS|MOLSOFT MS-3 "));
}

void TestFiscalHandOver::molsoftRefusalIsShownOnce()
{
    {
        MolsoftDriverSim sim;
        sim.setFault(1, MolsoftDriverSim::Fault::Error);
        startLink(4, sim.port(), 1);
        PromptRecorder prompts;
        const qint64 order = addOrder();
        QVERIFY(!HandOverOrder(order, QStringLiteral("KOVACS")));
        QCOMPARE(orderState(order), QStringLiteral("2|N||"));
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs papír a nyomtatóban")});
        EndRegisterLink();
    }
    // nobody listens on the driver's port any more
    MolsoftDriverSim gone;
    const quint16 port = gone.port();
    gone.setRefusing(true);
    startLink(4, port, 1);
    PromptRecorder prompts;
    const qint64 order = addOrder();
    QVERIFY(!HandOverOrder(order, QStringLiteral("KOVACS")));
    QCOMPARE(orderState(order), QStringLiteral("2|N||"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs válasz.")});
}

// Another workstation hands the order over while this one starts to: this
// one waits for the order, is refused with the database's message, and the
// printer never hears of the order.
void TestFiscalHandOver::secondStationIsRefusedWithoutRegistering()
{
    FiscatServiceSim sim;
    startLink(3, sim.port());
    const qint64 order = addOrder();
    std::latch locked(1);
    QString otherError;
    std::thread other([&, params = m_db.params()] {
        {
            QSqlDatabase db = OpenNamedConnection(QStringLiteral("masik_pult"), params);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("START TRANSACTION")) || !q.exec(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order)))
                otherError = q.lastError().text();
            locked.count_down();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (!q.exec(QStringLiteral("COMMIT")))
                otherError = q.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("masik_pult"));
    });
    locked.wait();
    QString refusal;
    try {
        HandOverOrder(order, QStringLiteral("KOVACS"));
    } catch (const DbError& e) {
        refusal = RefusalText(e);
    }
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(refusal, QStringLiteral("Ez a tétel már ki lett adva futárnak."));
    QVERIFY(sim.commands().isEmpty());
    QCOMPARE(orderState(order), QStringLiteral("3|I|SZABO|"));
}

// A claim left by another hand-over: one registering now refuses this one
// before the device; one that registered and stopped before its booking is
// booked without registering again; one left without an answer long ago is
// taken over. Each booking removes the claim.
void TestFiscalHandOver::claimsOfOtherHandOvers()
{
    FiscatServiceSim sim;
    startLink(3, sim.port());
    PromptRecorder prompts;
    const auto claims = [] { return QueryInt(QStringLiteral("SELECT COUNT(*) FROM kiadas_foglalas"), -1); };

    const qint64 busy = addOrder();
    ExecSql(QStringLiteral("INSERT INTO kiadas_foglalas (rendeles, jel) VALUES (%1, 'masik')").arg(busy));
    QString refusal;
    try {
        HandOverOrder(busy, QStringLiteral("KOVACS"));
    } catch (const DbError& e) {
        refusal = RefusalText(e);
    }
    QCOMPARE(refusal, QStringLiteral("A rendelést egy másik munkaállomás éppen kiadja."));
    QVERIFY(sim.commands().isEmpty());
    QCOMPARE(orderState(busy), QStringLiteral("2|N||"));
    QCOMPARE(claims(), 1);

    const qint64 registered = addOrder();
    ExecSql(QStringLiteral("INSERT INTO kiadas_foglalas (rendeles, jel, kod) VALUES (%1, 'leallt', '0')").arg(registered));
    QVERIFY(HandOverOrder(registered, QStringLiteral("KOVACS")));
    QVERIFY(sim.commands().isEmpty());
    QCOMPARE(orderState(registered), QStringLiteral("3|I|KOVACS|"));
    QCOMPARE(claims(), 1);

    ExecSql(QStringLiteral("UPDATE kiadas_foglalas SET foglalva = NOW() - INTERVAL 10 MINUTE WHERE rendeles = %1").arg(busy));
    QVERIFY(HandOverOrder(busy, QStringLiteral("KOVACS")));
    QCOMPARE(sim.receiptsClosed(), 1);
    QCOMPARE(orderState(busy), QStringLiteral("3|I|KOVACS|FISCAT 0042 101"));
    QCOMPARE(claims(), 0);
    QVERIFY(prompts.errors().isEmpty());
}

// While the printer is spoken to, the windows' timers skip their work; the
// cash registers' conversations count too.
void TestFiscalHandOver::timersWaitDuringTheConversation()
{
    QList<bool> during;
    SetFiscalPrinterProtocols(
        [&](RegisterLink&, qint64, qint64, double, bool, RegisterResult& r) {
            during << DeviceConversationRunning();
            r.code = QStringLiteral("0");
        },
        {});
    startLink(3, 1);
    QVERIFY(!DeviceConversationRunning());
    QVERIFY(HandOverOrder(addOrder(), QStringLiteral("KOVACS")));
    QCOMPARE(during, QList<bool>{true});
    QVERIFY(!DeviceConversationRunning());
}

void TestFiscalHandOver::claimedOrderIsNotCancelled_data()
{
    QTest::addColumn<QString>("claim");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("device being spoken to") << "NOW(), NULL" << "A rendelést egy másik munkaállomás éppen kiadja.";
    QTest::newRow("registered, booking to come") << "NOW() - INTERVAL 1 HOUR, '0'"
                                                 << "A rendelést egy másik munkaállomás éppen kiadja.";
    QTest::newRow("left by a stopped station") << "NOW() - INTERVAL 10 MINUTE, NULL" << "";
}

// A cancellation meets the hand-over's claim, which every node of a cluster
// sees, and leaves the order alone while the sale is being registered or has
// been registered without its booking yet.
void TestFiscalHandOver::claimedOrderIsNotCancelled()
{
    QFETCH(QString, claim);
    QFETCH(QString, refusal);
    const qint64 order = addOrder();
    ExecSql(QStringLiteral("INSERT INTO kiadas_foglalas (rendeles, jel, foglalva, kod) VALUES (%1, 'masik', %2)")
                .arg(order)
                .arg(claim));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_rendelstorno(%1, 'pult')").arg(order)), refusal);
    QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()),
             refusal.isEmpty() ? QStringLiteral("I") : QStringLiteral("N"));
}

// The demo's pieces: the simulator as a program of its own, the set-up step
// that points the workstation at it, a hand-over registered there, and the
// set-up step that takes the simulator's settings away again.
void TestFiscalHandOver::demoSimulatorProgram()
{
    QProcess sim;
    const QString portFile = m_folder->file(QStringLiteral("ports"));
    sim.start(QStringLiteral(RAVIO_BIN_DIR "/ravio-fiscal-sim"),
              {QStringLiteral("--fiscat-port"), QStringLiteral("0"), QStringLiteral("--molsoft-port"), QStringLiteral("0"),
               QStringLiteral("--port-file"), portFile, QStringLiteral("--watch-pid"),
               QString::number(QCoreApplication::applicationPid())});
    QVERIFY(sim.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portFile), 5000);
    QFile ports(portFile);
    QVERIFY(ports.open(QIODevice::ReadOnly));
    const QString fiscatPort = QString::fromUtf8(ports.readAll()).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('='), 1);
    QVERIFY(fiscatPort.toInt() > 0);

    const auto setup = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(RAVIO_BIN_DIR "/ravio-setup"),
                QStringList{QStringLiteral("demo-fiscal"), QStringLiteral("--workstation"), m_folder->path()} + args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    QVERIFY(setup({QStringLiteral("--kind"), QStringLiteral("3"), QStringLiteral("--device-port"), fiscatPort}));
    QCOMPARE(IniFile(IniPath()).readInt(QStringLiteral("Penztargep"), QStringLiteral("PenztargepTipus"), -1), 3);
    Workstation().penztargepTipus = 3;
    StartRegisterLink();
    const qint64 order = addOrder();
    QVERIFY(HandOverOrder(order, QStringLiteral("KOVACS")));
    QCOMPARE(orderState(order), QStringLiteral("3|I|KOVACS|FISCAT 0042 101"));
    QByteArray shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown += sim.readAllStandardOutput()).contains("Fiscat: cfr"), 5000);
    QVERIFY(shown.contains("Fiscat: ofr[TAB]0[TAB]000000"));
    sim.kill();
    sim.waitForFinished(5000);

    QVERIFY(setup({QStringLiteral("--kind"), QStringLiteral("0")}));
    QCOMPARE(LoadRegisterSettings().penztargepTipus, 0);
    QCOMPARE(IniFile(IniPath()).readInt(QStringLiteral("Penztargep"), QStringLiteral("PenztargepTipus"), -1), 0);
    // a device the user set up himself stays
    RegisterSettings own;
    own.penztargepTipus = 4;
    QVERIFY(SaveRegisterSettings(own));
    QVERIFY(setup({QStringLiteral("--kind"), QStringLiteral("0")}));
    QCOMPARE(LoadRegisterSettings().penztargepTipus, 4);
}

RAVIO_TEST_MAIN(TestFiscalHandOver)
#include "tst_fiscal_hand_over.moc"
