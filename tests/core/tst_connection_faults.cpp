// The main connection under a real evening's faults, with a loopback proxy
// between the program and the test server: a dropped link in the middle of a
// statement, a server that refuses the reopen, a transaction whose connection
// went away (with a helper that swallows its own errors inside it), a link
// that stops answering, a procedure whose error comes after its first result,
// and a failure of another connection. Each ends in the lost-connection
// message, commits nothing, never reopens from inside a reopen, and the next
// statement works once the server answers again.

#include "core/db.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "sim/tcp_proxy.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// The reaction the central handler chooses for an error.
QString HandlerText(const DbError& e)
{
    const ErrorReaction r = ChooseErrorReaction(QStringLiteral("x.y-") + e.message(), QString(), QString());
    return r.prompts.isEmpty() ? QString() : r.prompts.first().text;
}

const QString kLostMessage = QStringLiteral("Internet kapcsolat megszakadt. Ellenőrizze, majd próbálja újra: a program "
                                            "magától újra kapcsolódik.");

} // namespace

class TestConnectionFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void droppedLinkIsReportedThenRecovers();
    void refusedReopenIsReportedAndTriedAgain();
    void transactionNeverCommitsAcrossTheLoss();
    void silentLinkEndsInTheTimeOut();
    void errorAfterTheFirstResultIsReported();
    void otherConnectionLeavesTheMainAlone();

private:
    // Opens the main connection through the proxy.
    void openThroughProxy(int ioTimeout = 30);
    int rows();

    TestDatabase m_db;
    std::unique_ptr<TcpProxy> m_proxy;
};

void TestConnectionFaults::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("CREATE TABLE hiba_proba (id INT NOT NULL PRIMARY KEY, nev VARCHAR(50)) DEFAULT CHARSET=latin2"));
    ExecSql(QStringLiteral("CREATE PROCEDURE sp_utana_hiba() BEGIN SELECT 1 AS egy; "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Második eredmény után.'; END"));
}

void TestConnectionFaults::init()
{
    const ConnectionParams server = TestDatabase::serverParams();
    QVERIFY2(qEnvironmentVariableIntValue("RAVIO_DB_PORT") > 0, "the test server's TCP port is needed");
    m_proxy = std::make_unique<TcpProxy>(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host,
                                         quint16(qEnvironmentVariableIntValue("RAVIO_DB_PORT")));
    openThroughProxy();
    ExecSql(QStringLiteral("DELETE FROM hiba_proba"));
}

void TestConnectionFaults::cleanup()
{
    // Back on the direct connection for the next test (and the drop).
    OpenMainConnection(m_db.params());
    m_proxy.reset();
}

void TestConnectionFaults::cleanupTestCase()
{
    m_db.drop();
}

void TestConnectionFaults::openThroughProxy(int ioTimeout)
{
    ConnectionParams p = m_db.params();
    p.socket.clear();
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_proxy->port();
    p.ioTimeout = ioTimeout;
    OpenMainConnection(p);
}

int TestConnectionFaults::rows()
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM hiba_proba"), -1);
}

void TestConnectionFaults::droppedLinkIsReportedThenRecovers()
{
    const int generation = MainConnectionGeneration();
    m_proxy->cut();
    try {
        ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (1, 'elveszett')"));
        QFAIL("a statement on a dropped link must fail, not be repeated");
    } catch (const DbError& e) {
        QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
        QVERIFY(!e.message().trimmed().isEmpty());
        QCOMPARE(HandlerText(e), kLostMessage);
    }
    // The next statement opens the connection again, with the session settings.
    QCOMPARE(rows(), 0);
    QVERIFY(MainConnectionGeneration() > generation);
    QVERIFY(QueryStr(QStringLiteral("SELECT @@SESSION.sql_mode"), QString()).contains(QStringLiteral("STRICT_TRANS_TABLES")));
}

void TestConnectionFaults::refusedReopenIsReportedAndTriedAgain()
{
    m_proxy->setRefusing(true);
    m_proxy->cut();
    const int before = m_proxy->accepted();
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        try {
            QueryInt(QStringLiteral("SELECT 1"), 0);
            QFAIL("a refused reopen must be reported");
        } catch (const DbError& e) {
            QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
            QCOMPARE(HandlerText(e), kLostMessage);
        }
        QVERIFY2(clock.elapsed() < 10000, "a refused reopen must not keep trying in a loop");
    }
    // One statement, at most one new connection: nothing reopens from inside a reopen.
    QVERIFY2(m_proxy->accepted() - before <= 3, qPrintable(QString::number(m_proxy->accepted() - before)));
    m_proxy->setRefusing(false);
    QCOMPARE(QueryInt(QStringLiteral("SELECT 1"), 0), 1);
}

void TestConnectionFaults::transactionNeverCommitsAcrossTheLoss()
{
    // The exception goes up and the transaction unwinds: nothing stays.
    try {
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (1, 'fél munka')"));
        m_proxy->cut();
        LogDeletion(QStringLiteral("hiba_proba"), QStringLiteral("1"), QStringLiteral("teszt"));
        QFAIL("a helper that swallows its own errors must still pass a lost connection on");
    } catch (const DbError& e) {
        QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
    }
    QCOMPARE(rows(), 0);

    // A caller that catches inside and goes on: no statement runs on a new
    // connection outside the transaction, and commit refuses.
    {
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (2, 'első')"));
        m_proxy->cut();
        const int generation = MainConnectionGeneration();
        QVERIFY_THROWS_EXCEPTION(DbError, ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (3, 'második')")));
        QVERIFY_THROWS_EXCEPTION(DbError, ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (4, 'harmadik')")));
        QCOMPARE(MainConnectionGeneration(), generation);
        try {
            t.commit();
            QFAIL("a transaction must never commit across a lost connection");
        } catch (const DbError& e) {
            QVERIFY2(IsLostConnection(e), qPrintable(e.message()));
        }
    }
    QCOMPARE(rows(), 0);
    ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (5, 'utána')"));
    QCOMPARE(rows(), 1);
}

void TestConnectionFaults::silentLinkEndsInTheTimeOut()
{
    openThroughProxy(1);
    QCOMPARE(QueryInt(QStringLiteral("SELECT 1"), 0), 1);
    m_proxy->setSilent(true);
    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(DbError, QueryInt(QStringLiteral("SELECT 2"), 0));
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    m_proxy->setSilent(false);
    QCOMPARE(QueryInt(QStringLiteral("SELECT 3"), 0), 3);
}

void TestConnectionFaults::errorAfterTheFirstResultIsReported()
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_utana_hiba()"));
    bool refused = false;
    try {
        while (q.next()) {
        }
        DrainResults(q);
    } catch (const DbError& e) {
        refused = true;
        QCOMPARE(RefusalText(e), QStringLiteral("Második eredmény után."));
    }
    QVERIFY2(refused, "an error after the first result set must not be lost");
    QCOMPARE(QueryInt(QStringLiteral("SELECT 7"), 0), 7);
}

void TestConnectionFaults::otherConnectionLeavesTheMainAlone()
{
    OpenMainConnection(m_db.params());   // the main one directly
    ConnectionParams p = m_db.params();
    p.socket.clear();
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_proxy->port();
    {
        QSqlDatabase other = OpenNamedConnection(QStringLiteral("proba_kapcsolat"), p);
        const int generation = MainConnectionGeneration();
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (1, 'fő')"));
        m_proxy->cut();
        QSqlQuery q(other);
        QVERIFY(!q.exec(QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(DbError, ThrowDbError(q.lastError(), &other));
        QCOMPARE(MainConnectionGeneration(), generation);
        ExecSql(QStringLiteral("INSERT INTO hiba_proba VALUES (2, 'fő')"));
        t.commit();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("proba_kapcsolat"));
    QCOMPARE(rows(), 2);
}

RAVIO_TEST_MAIN(TestConnectionFaults)
#include "tst_connection_faults.moc"
