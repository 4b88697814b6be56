// A stored connection naming several hosts (a database cluster): the host
// list read from the server field, old strings unchanged; a dead host first
// is passed over with a line in the log; a host lost in the evening ends in
// the reported failure of its statement (never repeated) and the next
// statement runs on the next host. The transaction runner repeats a body
// the server rolled back for a conflict, a bounded number of times, and
// nothing else.

#include "core/db.h"
#include "core/workstation.h"
#include "sim/tcp_proxy.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>
#include <memory>

namespace {

// A loopback port nobody listens on.
int DeadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QString LogText(const TempWorkstation& ws)
{
    QFile f(ws.file(ProgramName() + QStringLiteral(".log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestHostList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { m_db.drop(); }

    void hostsOfTheServerField_data();
    void hostsOfTheServerField();
    void oldStringsStayAsTheyWere();
    void deadHostFirstIsPassedOver();
    void lostHostGoesOnOnTheNext();
    void conflictRunsTheBodyAgain();
    void otherErrorsAreNotRepeated();
    void innerRunJoinsTheOuterTransaction();

private:
    int rows() { return QueryInt(QStringLiteral("SELECT COUNT(*) FROM hoszt_proba"), -1); }
    ConnectionParams over(const QString& hosts) const
    {
        ConnectionParams p = m_db.params();
        p.socket.clear();
        p.host = hosts;
        return p;
    }

    TestDatabase m_db;
};

void TestHostList::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    QVERIFY2(qEnvironmentVariableIntValue("RAVIO_DB_PORT") > 0, "the test server's TCP port is needed");
    ExecSql(QStringLiteral("CREATE TABLE hoszt_proba (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, szoveg VARCHAR(20))"));
}

void TestHostList::cleanup()
{
    OpenMainConnection(m_db.params());
    ExecSql(QStringLiteral("DELETE FROM hoszt_proba"));
}

void TestHostList::hostsOfTheServerField_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("hosts");
    QTest::newRow("one host") << "db.local" << 3306 << QStringList{"db.local:3306"};
    QTest::newRow("the field's port") << "10.0.0.5" << 3310 << QStringList{"10.0.0.5:3310"};
    QTest::newRow("list") << "a:3307,b , c:3309" << 3310 << QStringList{"a:3307", "b:3310", "c:3309"};
    QTest::newRow("empty items") << "a,,b:1," << 3306 << QStringList{"a:3306", "b:1"};
    QTest::newRow("IPv6") << "[::1]:3307,::1" << 3306 << QStringList{"[::1]:3307", "[::1]:3306"};
    QTest::newRow("bad port keeps the field's") << "a:x,b:99999" << 3306 << QStringList{"a:3306", "b:3306"};
}

void TestHostList::hostsOfTheServerField()
{
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QStringList, hosts);
    ConnectionParams p;
    p.host = server;
    p.port = port;
    QStringList got;
    for (const HostAddress& h : ConnectionHosts(p))
        got << h.text();
    QCOMPARE(got, hosts);
}

void TestHostList::oldStringsStayAsTheyWere()
{
    for (const QString& text : {QStringLiteral("ravio;127.0.0.1;3306;ravio;titok;Bolt"),
                                QStringLiteral("ravio;n1:3307,n2:3308,n3:3309;3306;ravio;ti;tok;Lánc")}) {
        const ConnectionParams p = ParseConnectionString(text);
        QCOMPARE(p.toConnectionString(), text);
    }
    const ConnectionParams list = ParseConnectionString(QStringLiteral("ravio;n1:3307,n2:3308;3306;u;p;Lánc"));
    QCOMPARE(ConnectionHosts(list).size(), 2);
    QCOMPARE(ConnectionHosts(list).at(1).port, 3308);
    QCOMPARE(list.password, QStringLiteral("p"));
}

void TestHostList::deadHostFirstIsPassedOver()
{
    TempWorkstation ws;
    const int dead = DeadPort();
    const QString live = QStringLiteral("127.0.0.1:%1").arg(qEnvironmentVariableIntValue("RAVIO_DB_PORT"));
    QElapsedTimer clock;
    clock.start();
    OpenMainConnection(over(QStringLiteral("127.0.0.1:%1,").arg(dead) + live));
    QVERIFY2(clock.elapsed() < 5000, "a refused host must not hold up the next one");
    QCOMPARE(MainConnectionHost(), live);
    QCOMPARE(QueryInt(QStringLiteral("SELECT 1"), 0), 1);
    const QString log = LogText(ws);
    QVERIFY2(log.contains(QStringLiteral("127.0.0.1:%1 szerver nem használható").arg(dead)), qPrintable(log));

    // a name that does not resolve is passed over the same way (untimed: it
    // is up to the resolver)
    OpenMainConnection(over(QStringLiteral("ravio-nincs-ilyen.invalid,") + live));
    QCOMPARE(MainConnectionHost(), live);
    QVERIFY2(LogText(ws).contains(QStringLiteral("ravio-nincs-ilyen.invalid:%1 szerver nem használható")
                                      .arg(over(QString()).port)),
             qPrintable(LogText(ws)));
    QVERIFY2(log.contains(QStringLiteral("kapcsolat a(z) %1 szerverrel").arg(live)), qPrintable(log));

    // every host dead: the last failure, as a lost connection
    try {
        OpenMainConnection(over(QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(dead).arg(DeadPort())));
        QFAIL("no host answers: the open must fail");
    } catch (const DbError& e) {
        QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
    }
}

void TestHostList::lostHostGoesOnOnTheNext()
{
    TempWorkstation ws;
    const quint16 port = quint16(qEnvironmentVariableIntValue("RAVIO_DB_PORT"));
    TcpProxy first(QStringLiteral("127.0.0.1"), port);
    TcpProxy second(QStringLiteral("127.0.0.1"), port);
    const QString a = QStringLiteral("127.0.0.1:%1").arg(first.port());
    const QString b = QStringLiteral("127.0.0.1:%1").arg(second.port());
    OpenMainConnection(over(a + QLatin1Char(',') + b));
    QCOMPARE(MainConnectionHost(), a);
    ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('első')"));

    // the first host dies in the middle of the evening
    first.setRefusing(true);
    first.cut();
    try {
        ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('elveszett')"));
        QFAIL("the statement on the lost host must fail");
    } catch (const DbError& e) {
        QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
    }
    // reported, not repeated on the next host; the next statement runs there
    QCOMPARE(rows(), 1);
    QCOMPARE(MainConnectionHost(), b);
    ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('második')"));
    QCOMPARE(rows(), 2);

    // a transaction begun on the lost host never goes on on the next one
    first.setRefusing(false);
    Transaction t;
    ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('félbe')"));
    second.setRefusing(true);
    second.cut();
    QVERIFY_THROWS_EXCEPTION(DbError, ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('maradék')")));
    QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
    QCOMPARE(rows(), 2);
    QCOMPARE(MainConnectionHost(), a);   // round the list: the first answers again
}

void TestHostList::conflictRunsTheBodyAgain()
{
    int runs = 0;
    RunTransaction([&] {
        ++runs;
        ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('futás %1')").arg(runs));
        if (runs < 3)
            throw DbError(QStringLiteral("Deadlock found when trying to get lock; try restarting transaction (1213)"), 1213);
    });
    QCOMPARE(runs, 3);
    // only the last run's rows are there: the others were rolled back
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(szoveg) FROM hoszt_proba"), QString()), QStringLiteral("futás 3"));

    // bounded: a conflict every time ends in the error after the attempts
    runs = 0;
    try {
        RunTransaction([&] {
            ++runs;
            ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('soha')"));
            throw DbError(QStringLiteral("Deadlock (1213)"), 1213);
        }, 4);
        QFAIL("the conflict must reach the caller in the end");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), 1213);
    }
    QCOMPARE(runs, 4);
    QCOMPARE(rows(), 1);
}

void TestHostList::otherErrorsAreNotRepeated()
{
    for (const int code : {1644, 1062, 1205, 2013}) {
        int runs = 0;
        try {
            RunTransaction([&] {
                ++runs;
                ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('hiba')"));
                throw DbError(QStringLiteral("hiba (%1)").arg(code), code);
            });
            QFAIL("the error must reach the caller");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), code);
        }
        QCOMPARE(runs, 1);
        QCOMPARE(rows(), 0);
    }
}

void TestHostList::innerRunJoinsTheOuterTransaction()
{
    int inner = 0;
    int outer = 0;
    RunTransaction([&] {
        ++outer;
        ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('külső')"));
        RunTransaction([&] {
            ++inner;
            ExecSql(QStringLiteral("INSERT INTO hoszt_proba (szoveg) VALUES ('belső')"));
            if (inner == 1)
                throw DbError(QStringLiteral("Deadlock (1213)"), 1213);
        });
    });
    // the conflict rolled back the whole: the outer body ran again, not the inner alone
    QCOMPARE(outer, 2);
    QCOMPARE(inner, 2);
    QCOMPARE(rows(), 2);
}

RAVIO_TEST_GUILESS_MAIN(TestHostList)
#include "tst_host_list.moc"
