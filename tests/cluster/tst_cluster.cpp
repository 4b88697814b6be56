// The order desk on a three-node MariaDB Galera cluster (scripts/cluster.sh
// start; scripts/test.sh runs this suite when the cluster came up in time,
// and it is skipped without RAVIO_CLUSTER_HOSTS): two stations on two nodes
// handing over the same orders at once hand each over exactly once and
// register each sale once; the daily serial numbers stay unique while three
// nodes take orders, and a read on one node sees what another just wrote; a
// node outside the primary component is passed over; a node killed in the
// middle of the evening's orders leaves its workstation going on on another
// node with nothing lost and nothing doubled. The times measured are
// printed for the README.

#include "core/db.h"
#include "core/schema_loader.h"
#include "core/session.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "couriers/hand_over.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <latch>
#include <thread>

namespace {

QStringList ClusterHosts()
{
    return qEnvironmentVariable("RAVIO_CLUSTER_HOSTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString ErrorOf(const QSqlQuery& q)
{
    return q.lastError().text() + QStringLiteral(" (%1)").arg(q.lastError().nativeErrorCode());
}

// One statement on a connection of a thread; the error text, empty when done.
QString Run(QSqlQuery& q, const QString& sql)
{
    return q.exec(sql) ? QString() : ErrorOf(q);
}

// The rest of a CALL's results; an error that came with a later one.
QString Drain(QSqlQuery& q)
{
    while (q.nextResult()) {
    }
    return q.lastError().isValid() && q.lastError().type() != QSqlError::NoError ? ErrorOf(q) : QString();
}

bool IsConflict(const QString& error)
{
    return error.contains(QLatin1String("(1213)"));
}

// The statements run in one transaction on a thread's connection, run again
// after a conflict (as RunTransaction does on the main connection); the
// last error, empty when committed.
QString RunTransactionOn(QSqlQuery& q, const std::function<QString()>& body)
{
    QString error;
    for (int attempt = 0; attempt < 8; ++attempt) {
        error = Run(q, QStringLiteral("START TRANSACTION"));
        if (error.isEmpty())
            error = body();
        if (error.isEmpty())
            error = Run(q, QStringLiteral("COMMIT"));
        if (error.isEmpty())
            return error;
        Run(q, QStringLiteral("ROLLBACK"));
        if (!IsConflict(error))
            return error;
        QThread::msleep(10 + 20 * attempt);
    }
    return error;
}

int NodePid(int node)
{
    QFile f(qEnvironmentVariable("RAVIO_CLUSTER_DIR") + QStringLiteral("/node%1/launch.pid").arg(node));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed().toInt() : 0;
}

// The second station's hand-over of an order on its own connection: the
// claim, the device (counted), the booking, each run again after a conflict.
void OtherStationOrder(const QString& name, const ConnectionParams& params, qint64 order, std::latch& start,
                       std::atomic<int>& registeredThere, int& handedThere, QStringList& otherErrors)
{
    QSqlDatabase db;
    try {
        db = OpenNamedConnection(name, params);
    } catch (const DbError& e) {
        otherErrors << e.message();
        start.arrive_and_wait();
        return;
    }
    QSqlQuery q(db);

    const QString token = QStringLiteral("allomas2_%1").arg(order);
    start.arrive_and_wait();
    bool toRegister = false;
    QString error = RunTransactionOn(q, [&] {
        const QString e = Run(q, QStringLiteral("CALL sp_kiadasfoglal(%1, '%2')").arg(order).arg(token));
        if (!e.isEmpty())
            return e;
        if (q.next())
            toRegister = q.value(0).toString() == QLatin1String("N");
        return Drain(q);
    });
    if (!error.isEmpty()) {
        if (!error.contains(QLatin1String("(1644)")))
            otherErrors << error;
        return;   // refused: another station hands it over
    }
    if (toRegister) {
        error = RunTransactionOn(q, [&] {
            QString e = Run(q, QStringLiteral("CALL sp_kiadhato(%1)").arg(order));
            if (e.isEmpty())
                e = Drain(q);
            if (e.isEmpty()) {
                ++registeredThere;
                QThread::msleep(30);
                e = Run(q, QStringLiteral("UPDATE kiadas_foglalas SET kod = '0' WHERE rendeles = %1 AND jel = '%2'")
                               .arg(order)
                               .arg(token));
            }
            return e;
        });
    }
    if (error.isEmpty())
        error = RunTransactionOn(q, [&] {
            QString e = Run(q, QStringLiteral("CALL sp_konyvel(%1, 'B')").arg(order));
            if (e.isEmpty())
                e = Run(q, QStringLiteral("DELETE FROM kiadas_foglalas WHERE rendeles = %1").arg(order));
            return e;
        });
    if (error.isEmpty())
        ++handedThere;
    else if (!error.contains(QLatin1String("(1644)")))
        otherErrors << error;
}

} // namespace

class TestCluster : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void handOverOnTwoNodesAtOnce();
    void dailySerialsUniqueAcrossNodes();
    void nodeOutsideThePrimaryComponentIsPassedOver();
    void killedNodeLeavesTheWorkstationGoingOn();

private:
    // The test database on node n (from 1) alone.
    ConnectionParams node(int n) const;
    // A connection of its own, named, on node n.
    QSqlDatabase openOn(const QString& name, int n) const;
    qint64 closedOrder();
    QString nodeStatus(int n, const QString& variable) const;

    ConnectionParams m_params;   // the database over the whole host list
    std::unique_ptr<TempWorkstation> m_ws;
    qint64 m_next = 1000;
};

ConnectionParams TestCluster::node(int n) const
{
    ConnectionParams p = m_params;
    p.host = ClusterHosts().value(n - 1);
    return p;
}

QSqlDatabase TestCluster::openOn(const QString& name, int n) const
{
    return OpenNamedConnection(name, node(n));
}

QString TestCluster::nodeStatus(int n, const QString& variable) const
{
    const QString name = QStringLiteral("allapot_%1").arg(n);
    QString value;
    {
        ConnectionParams p = node(n);
        p.database.clear();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        const HostAddress h = ConnectionHosts(p).first();
        db.setHostName(h.host);
        db.setPort(h.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SHOW STATUS LIKE '%1'").arg(variable)) && q.next())
                value = q.value(1).toString();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

void TestCluster::initTestCase()
{
    if (ClusterHosts().size() != 3)
        QSKIP("No cluster: scripts/cluster.sh start, then RAVIO_CLUSTER_HOSTS and the others from its cluster.env");
    m_params.host = ClusterHosts().join(QLatin1Char(','));
    m_params.user = qEnvironmentVariable("RAVIO_CLUSTER_USER");
    m_params.password = qEnvironmentVariable("RAVIO_CLUSTER_PASSWORD");
    m_params.database = QStringLiteral("ravio_cluster_%1").arg(QCoreApplication::applicationPid());
    m_ws = std::make_unique<TempWorkstation>();
    try {
        CreateDatabaseWithSchema(node(1), false);
        OpenMainConnection(m_params);
        ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fiscatpgep) VALUES (7, 'Készpénz', 'P')"));
        ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('A', 'Első'), ('B', 'Második')"));
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(nodeStatus(n, QStringLiteral("wsrep_ready")), QStringLiteral("ON"));
}

void TestCluster::init()
{
    if (!MainConnectionOpen() || MainConnectionParams().host != m_params.host)
        OpenMainConnection(m_params);
}

void TestCluster::cleanupTestCase()
{
    if (m_params.database.isEmpty())
        return;
    FiscalRegister().send = nullptr;
    Workstation().penztargepTipus = 0;
    try {
        OpenMainConnection(m_params);
        ExecSql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_params.database));
    } catch (const DbError&) {
    }
    CloseMainConnection();
}

// A closed order with one dish, ready for the courier.
qint64 TestCluster::closedOrder()
{
    const qint64 order = ++m_next;
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, fiztip, kiszdij, statusz, brutto, lezarva) "
                           "VALUES (%1, 7, 300, 2, 950, 'I')").arg(order));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, storno) "
                           "VALUES (%1, 1, 'L1', 'Lángos', 1, 650, 27, 'N')").arg(order));
    return order;
}

void TestCluster::handOverOnTwoNodesAtOnce()
{
    // station 1: this program on node 1, with a fiscal printer that takes a
    // moment for each receipt; station 2: the same steps on node 2
    OpenMainConnection(node(1));
    Workstation().penztargepTipus = 3;
    std::atomic<int> registeredHere{0};
    FiscalRegister().send = [&](qint64) {
        ++registeredHere;
        QThread::msleep(30);
        return QStringLiteral("0");
    };
    constexpr int kOrders = 12;
    QList<qint64> orders;
    for (int i = 0; i < kOrders; ++i)
        orders << closedOrder();
    // the orders have reached node 2 before the stations start
    {
        QSqlDatabase db = openOn(QStringLiteral("masodik_allomas"), 2);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE rendeles IN (%1)")
                           .arg(QStringLiteral("%1").arg(orders.first()) + QStringLiteral(",%1").arg(orders.last()))));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    int handedHere = 0;
    int refusedHere = 0;
    std::atomic<int> registeredThere{0};
    int handedThere = 0;
    QStringList otherErrors;
    QElapsedTimer clock;
    clock.start();
    for (const qint64 order : orders) {
        std::latch start(2);
        std::thread other([&, order] {
            const QString name = QStringLiteral("masodik_%1").arg(order);
            OtherStationOrder(name, node(2), order, start, registeredThere, handedThere, otherErrors);
            QSqlDatabase::removeDatabase(name);
        });
        start.arrive_and_wait();
        try {
            if (HandOverOrder(order, QStringLiteral("A")))
                ++handedHere;
        } catch (const DbError& e) {
            QVERIFY2(!RefusalText(e).isEmpty() || e.code() == 1644, qPrintable(e.message()));
            ++refusedHere;
        }
        other.join();
    }
    const qint64 ms = clock.elapsed();
    QVERIFY2(otherErrors.isEmpty(), qPrintable(otherErrors.join(QLatin1Char('\n'))));
    // every order handed over exactly once, each sale registered once
    QCOMPARE(handedHere + handedThere, kOrders);
    QCOMPARE(registeredHere + registeredThere, kOrders);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE kiadva = 'I' AND statusz = 3 "
                                     "AND futar IN ('A', 'B') AND rendeles > 1000"),
                      -1),
             kOrders);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kiadas_foglalas"), -1), 0);
    qInfo("two stations, %d orders: %d handed over here, %d there, %d refused here, %lld ms", kOrders, handedHere,
          handedThere, refusedHere, ms);
    FiscalRegister().send = nullptr;
    Workstation().penztargepTipus = 0;
}

void TestCluster::dailySerialsUniqueAcrossNodes()
{
    // each node numbers its own keys apart from the others'
    QCOMPARE(QueryInt(QStringLiteral("SELECT @@auto_increment_increment"), 0), 3);
    const int before = QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE datum = CURDATE()"), -1);
    constexpr int kPerStation = 15;
    QStringList errors[2];
    std::latch start(3);
    std::vector<std::thread> stations;
    for (int s = 0; s < 2; ++s) {
        stations.emplace_back([&, s] {
            const QString name = QStringLiteral("rendelo_%1").arg(s);
            {
                QSqlDatabase db = openOn(name, s + 2);
                QSqlQuery q(db);
                start.arrive_and_wait();
                for (int i = 0; i < kPerStation; ++i) {
                    const QString e = RunTransactionOn(q, [&] {
                        const QString r = Run(q, QStringLiteral("CALL sp_ujrendeles(-1, 0, 'állomás %1', -1)").arg(s));
                        return r.isEmpty() ? Drain(q) : r;
                    });
                    if (!e.isEmpty())
                        errors[s] << e;
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    OpenMainConnection(node(1));
    start.arrive_and_wait();
    for (int i = 0; i < kPerStation; ++i)
        RunTransaction([] { QueryValue(QStringLiteral("CALL sp_ujrendeles(-1, 0, 'ez az állomás', -1)")); });
    for (std::thread& t : stations)
        t.join();
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0].join(QLatin1Char('\n'))));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1].join(QLatin1Char('\n'))));
    const QString today = QStringLiteral("FROM rendeles WHERE datum = CURDATE()");
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) ") + today, -1), before + 3 * kPerStation);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(DISTINCT ssz) ") + today, -1), before + 3 * kPerStation);
    QCOMPARE(QueryInt(QStringLiteral("SELECT MAX(ssz) ") + today, -1), before + 3 * kPerStation);

    // a read on another node right after a write sees it
    QSqlDatabase other = openOn(QStringLiteral("olvaso"), 3);
    for (int i = 0; i < 20; ++i) {
        ExecSql(QStringLiteral("UPDATE beallit SET idokoz = %1 WHERE beallit = 1").arg(100 + i));
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("SELECT idokoz FROM beallit WHERE beallit = 1")) && q.next());
        QCOMPARE(q.value(0).toInt(), 100 + i);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("olvaso"));
}

void TestCluster::nodeOutsideThePrimaryComponentIsPassedOver()
{
    // a workstation at work on node 2 when node 2 is cut off from the others:
    // it answers, but is no longer part of the cluster
    ConnectionParams p = m_params;
    p.host = ClusterHosts().value(1) + QLatin1Char(',') + ClusterHosts().value(2);
    OpenMainConnection(p);
    QCOMPARE(MainConnectionHost(), ClusterHosts().value(1));
    ExecSql(QStringLiteral("UPDATE beallit SET idokoz = 7 WHERE beallit = 1"));
    {
        QSqlDatabase db = openOn(QStringLiteral("elvago"), 2);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("elvago"));
    QElapsedTimer wait;
    wait.start();
    while (nodeStatus(2, QStringLiteral("wsrep_ready")) != QLatin1String("OFF") && wait.elapsed() < 30000)
        QThread::msleep(200);
    QCOMPARE(nodeStatus(2, QStringLiteral("wsrep_ready")), QStringLiteral("OFF"));

    // its next write is refused there and reported, never repeated; the
    // statement after it runs on node 3
    try {
        ExecSql(QStringLiteral("UPDATE beallit SET idokoz = 8 WHERE beallit = 1"));
        QFAIL("a node outside the primary component must not take a write");
    } catch (const DbError& e) {
        QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT idokoz FROM beallit WHERE beallit = 1"), 0), 7);
    QCOMPARE(MainConnectionHost(), ClusterHosts().value(2));

    // a new connection with the cut-off node first moves on at once
    OpenMainConnection(p);
    QCOMPARE(MainConnectionHost(), ClusterHosts().value(2));
    ExecSql(QStringLiteral("UPDATE beallit SET idokoz = 5 WHERE beallit = 1"));
    QFile log(m_ws->file(ProgramName() + QStringLiteral(".log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(ClusterHosts().value(1) + QStringLiteral(" szerver nem használható"))
                 && text.contains(QStringLiteral("wsrep_ready OFF")),
             qPrintable(text));

    // back into the cluster; it catches up before the next test
    {
        ConnectionParams two = node(2);
        two.database.clear();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("visszavevo"));
        const HostAddress h = ConnectionHosts(two).first();
        db.setHostName(h.host);
        db.setPort(h.port);
        db.setUserName(two.user);
        db.setPassword(two.password);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("visszavevo"));
    wait.restart();
    while (nodeStatus(2, QStringLiteral("wsrep_local_state_comment")) != QLatin1String("Synced") && wait.elapsed() < 60000)
        QThread::msleep(200);
    QCOMPARE(nodeStatus(2, QStringLiteral("wsrep_local_state_comment")), QStringLiteral("Synced"));
}

void TestCluster::killedNodeLeavesTheWorkstationGoingOn()
{
    // the workstation works on node 3; node 3's power goes in the middle of the evening
    ConnectionParams p = m_params;
    p.host = ClusterHosts().value(2) + QLatin1Char(',') + ClusterHosts().value(0) + QLatin1Char(',') + ClusterHosts().value(1);
    OpenMainConnection(p);
    QCOMPARE(MainConnectionHost(), ClusterHosts().value(2));
    const int pid = NodePid(3);
    QVERIFY(pid > 1);
    ExecSql(QStringLiteral("SET @felhasznalo = 'este'"));

    constexpr int kOrders = 30;
    QList<int> made;
    int failed = 0;
    qint64 continuedMs = -1;
    QElapsedTimer sinceKill;
    for (int i = 0; made.size() < kOrders && i < kOrders + 10; ++i) {
        if (made.size() == kOrders / 2 && !sinceKill.isValid()) {
            QCOMPARE(::kill(pid, SIGKILL), 0);
            sinceKill.start();
        }
        try {
            int order = 0;
            RunTransaction([&] {
                order = QueryInt(QStringLiteral("CALL sp_ujrendeles(-1, 0, 'este', -1)"), 0);
                ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, "
                                       "storno) VALUES (%1, 1, 'L1', 'Lángos', 1, 650, 27, 'N')")
                            .arg(order));
            });
            made << order;
            if (sinceKill.isValid() && continuedMs < 0)
                continuedMs = sinceKill.elapsed();
        } catch (const DbError& e) {
            // the user sees the lost connection and takes the order again
            QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
            ++failed;
        }
    }
    QVERIFY(continuedMs >= 0);
    QVERIFY(MainConnectionHost() != ClusterHosts().value(2));
    QCOMPARE(made.size(), kOrders);
    QVERIFY(failed <= 1);
    // every order taken is there once, with its line, and nothing else
    QStringList ids;
    for (int id : made)
        ids << QString::number(id);
    const QString mine = QStringLiteral("FROM rendeles WHERE megjegyzes = 'este'");
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) ") + mine, -1), kOrders);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) ") + mine + QStringLiteral(" AND rendeles IN (%1)").arg(ids.join(',')), -1),
             kOrders);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles IN (%1)").arg(ids.join(',')), -1),
             kOrders);
    // the other surviving node holds the same
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("tulelo"), MainConnectionHost() == ClusterHosts().value(0) ? node(2) : node(1));
    QSqlQuery q(other);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) ") + mine) && q.next());
    QCOMPARE(q.value(0).toInt(), kOrders);
    q = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tulelo"));
    qInfo("node killed: the workstation went on after %lld ms (%d order failed and was taken again)", continuedMs, failed);
}

RAVIO_TEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
