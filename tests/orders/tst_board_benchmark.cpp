// The board on years of history: its queries must use the indexes, not read
// every order ever taken. The QBENCHMARK figures are for people comparing
// changes (run the program with -iterations 20); the assertions only check
// the plans.

#include "core/db.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

class TestBoardBenchmark : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kitchenFilterUsesIndex();
    void boardQuery_data();
    void boardQuery();

private:
    TestDatabase m_db;
};

void TestBoardBenchmark::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // About three years of settled orders of two kitchens, and today's live ones.
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, kiadva, "
                           "futelszamol, brutto, ssz) "
                           "SELECT CURDATE() - INTERVAL (1 + seq DIV 100) DAY, '12:00', CURDATE() - INTERVAL (1 + seq DIV 100) DAY, "
                           "'12:30', seq MOD 2, 5, 'I', 'I', 'I', 1000 + seq MOD 5000, seq MOD 100 FROM seq_1_to_100000"));
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, brutto, ssz) "
                           "SELECT CURDATE(), '12:00', CURDATE(), '12:30', 0, 2, 'I', 2000, seq FROM seq_1_to_40"));
    ExecSql(QStringLiteral("ANALYZE TABLE rendeles"));
}

void TestBoardBenchmark::kitchenFilterUsesIndex()
{
    QSqlQuery q = RunSql(QStringLiteral("EXPLAIN SELECT * FROM vw_fuggo WHERE (statusz=2) AND (storno='N') AND (raktar=0) "
                                        "ORDER BY rendeles"));
    qint64 examined = 0;
    while (q.next())
        if (q.record().value(QStringLiteral("table")).toString() == QLatin1String("r"))
            examined = q.record().value(QStringLiteral("rows")).toLongLong();
    DrainResults(q);
    QVERIFY2(examined > 0 && examined < 1000, qPrintable(QStringLiteral("rows examined: %1").arg(examined)));
}

void TestBoardBenchmark::boardQuery_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("kitchen, status 2") << "(statusz=2) AND (storno='N') AND (raktar=0)";
    QTest::newRow("kitchen, all live") << "(storno='N') AND (raktar=0)";
    QTest::newRow("cancelled") << "(storno='I') AND (raktar=0)";
}

void TestBoardBenchmark::boardQuery()
{
    QFETCH(QString, condition);
    int rows = 0;
    QBENCHMARK {
        QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_fuggo WHERE ") + condition + QStringLiteral(" ORDER BY rendeles"));
        rows = 0;
        while (q.next())
            ++rows;
        DrainResults(q);
    }
    QVERIFY(rows <= 40);   // history that is settled never reaches the board
}

RAVIO_TEST_GUILESS_MAIN(TestBoardBenchmark)
#include "tst_board_benchmark.moc"
