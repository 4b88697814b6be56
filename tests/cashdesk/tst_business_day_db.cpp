// The business day in the database against the real server: which day and
// shift the workstations work in with and without NTAK reporting, closing a
// shift and refusing a second closing, the closed shifts still to be sent,
// a function that asks for the business day (no result set in the way), and
// workstations opening the day at the same moment.

#include "core/db.h"
#include "core/sql_text.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <latch>
#include <thread>

namespace {

// Opens the business day on a connection of its own once every thread is
// ready; "nap|muszak", or the error.
void OpenDayOn(const ConnectionParams& params, const QString& name, std::latch* start, QString* result)
{
    {
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery s(db);
        s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
        start->arrive_and_wait();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CALL sp_napnyit()")))
            *result = q.lastError().databaseText();
        else if (q.next())
            *result = q.value(0).toDate().toString(Qt::ISODate) + QLatin1Char('|') + q.value(1).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString DayRelative(int days)
{
    return QStringLiteral("CURDATE() + INTERVAL %1 DAY").arg(days);
}

} // namespace

class TestBusinessDayDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void withoutNtakTheServersDay();
    void dayAndShiftToWorkIn_data();
    void dayAndShiftToWorkIn();
    void closingAShift();
    void unsentClosings();
    void functionAsksForTheDay();
    void workstationsOpenTheSameDay();

private:
    QString openDay();   // "days from today|shift"
    TestDatabase m_db;
};

void TestBusinessDayDb::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestBusinessDayDb::init()
{
    ExecSql(QStringLiteral("DELETE FROM naplezar"));
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'I'"));
}

QString TestBusinessDayDb::openDay()
{
    const QString got = QueryRow(QStringLiteral("CALL sp_napnyit()"));
    const QDate day = QDate::fromString(got.section(QLatin1Char('|'), 0, 0), Qt::ISODate);
    return QString::number(ServerDate().daysTo(day)) + QLatin1Char('|') + got.section(QLatin1Char('|'), 1);
}

void TestBusinessDayDb::withoutNtakTheServersDay()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'N'"));
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak) VALUES (%1, 3)").arg(DayRelative(-5)));
    QCOMPARE(QueryRow(QStringLiteral("CALL sp_napnyit()")),
             ServerDate().toString(Qt::ISODate) + QStringLiteral("|1"));
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 1);   // nothing opened
}

void TestBusinessDayDb::dayAndShiftToWorkIn_data()
{
    // rows present: "days from today,shift,closed" ; expected "days|shift" ; rows afterwards
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("nothing yet: today's shift 1") << QStringList{} << "0|1" << 1;
    QTest::newRow("open today") << QStringList{"0,1,N"} << "0|1" << 1;
    QTest::newRow("an older day left open comes first")
        << QStringList{"-3,2,N", "-3,1,I", "0,1,N"} << "-3|2" << 3;
    QTest::newRow("the older shift of two open ones") << QStringList{"-1,2,N", "-1,1,N"} << "-1|1" << 2;
    QTest::newRow("yesterday closed: today opens") << QStringList{"-1,1,I"} << "0|1" << 2;
    QTest::newRow("today's shift closed: the next one") << QStringList{"-1,1,I", "0,1,I"} << "0|2" << 3;
    QTest::newRow("after today's last closed shift") << QStringList{"0,1,I", "0,2,I", "0,3,I"} << "0|4" << 4;
}

void TestBusinessDayDb::dayAndShiftToWorkIn()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    QFETCH(int, rowsAfter);
    for (const QString& r : rows) {
        const QStringList f = r.split(QLatin1Char(','));
        ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (%1, %2, %3)")
                    .arg(DayRelative(f.at(0).toInt()))
                    .arg(f.at(1).toInt())
                    .arg(SqlQuote(f.at(2))));
    }
    QCOMPARE(openDay(), expected);
    // asking again changes nothing
    QCOMPARE(openDay(), expected);
    QCOMPARE(CountRows(QStringLiteral("naplezar")), rowsAfter);
    // the day worked in has its open row
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE nap = CURDATE() + INTERVAL %1 DAY "
                                     "AND muszak = %2 AND lezarva = 'N'")
                          .arg(expected.section(QLatin1Char('|'), 0, 0).toInt())
                          .arg(expected.section(QLatin1Char('|'), 1).toInt()),
                      -1),
             1);
}

void TestBusinessDayDb::closingAShift()
{
    QCOMPARE(openDay(), QStringLiteral("0|1"));
    ExecSql(QStringLiteral("SET @felhasznalo = 'anna'"));
    ExecSql(QStringLiteral("CALL sp_napzar(CURDATE(), 1)"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT lezarva, lezarta, zarasidopontja IS NOT NULL, ntak_kuldve FROM naplezar "
                                     "WHERE nap = CURDATE() AND muszak = 1")),
             QStringLiteral("I|anna|1|N"));
    // a second closing is refused and changes nothing
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_napzar(CURDATE(), 1)")), QStringLiteral("Lezárt műszak."));
    QCOMPARE(QueryStr(QStringLiteral("SELECT lezarta FROM naplezar WHERE nap = CURDATE() AND muszak = 1"), QString()),
             QStringLiteral("anna"));
    // the next start works in the next shift
    QCOMPARE(openDay(), QStringLiteral("0|2"));
    // a shift without a row (opened before the reporting was on) gets one, closed
    ExecSql(QStringLiteral("SET @felhasznalo = 'anna'"));
    ExecSql(QStringLiteral("CALL sp_napzar(%1, 1)").arg(DayRelative(-7)));
    QCOMPARE(QueryRow(QStringLiteral("SELECT lezarva FROM naplezar WHERE nap = %1").arg(DayRelative(-7))),
             QStringLiteral("I"));
    QVERIFY(!StatementRefusal(QStringLiteral("CALL sp_napzar(CURDATE(), 0)")).isEmpty());
}

void TestBusinessDayDb::unsentClosings()
{
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva, ntak_kuldve) VALUES "
                           "(%1, 1, 'I', 'N'), (%2, 2, 'I', 'N'), (%2, 1, 'I', 'I'), (%3, 1, 'N', 'N')")
                .arg(DayRelative(-1), DayRelative(-2), DayRelative(0)));
    QCOMPARE(QueryRows(QStringLiteral("SELECT DATEDIFF(nap, CURDATE()), muszak FROM vw_nincslezarva")),
             (QStringList{QStringLiteral("-2|2"), QStringLiteral("-1|1")}));
    ExecSql(QStringLiteral("UPDATE naplezar SET ntak_kuldve = 'I' WHERE nap = %1").arg(DayRelative(-2)));
    QCOMPARE(QueryRows(QStringLiteral("SELECT DATEDIFF(nap, CURDATE()), muszak FROM vw_nincslezarva")),
             QStringList{QStringLiteral("-1|1")});
}

void TestBusinessDayDb::functionAsksForTheDay()
{
    // The cash desk's bookings ask for the business day inside a function:
    // the rule must answer there and open the day the same way.
    ExecSql(QStringLiteral("DROP FUNCTION IF EXISTS fn_teszt_nap"));
    ExecSql(QStringLiteral("CREATE FUNCTION fn_teszt_nap() RETURNS VARCHAR(20) BEGIN "
                           "DECLARE d DATE; DECLARE m INT; CALL sp_uzletinap(d, m); "
                           "RETURN CONCAT(DATEDIFF(d, CURDATE()), '|', m); END"));
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (CURDATE(), 1, 'I')"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_teszt_nap()"), QString()), QStringLiteral("0|2"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_teszt_nap()"), QString()), QStringLiteral("0|2"));
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 2);
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'N'"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_teszt_nap()"), QString()), QStringLiteral("0|1"));
    ExecSql(QStringLiteral("DROP FUNCTION fn_teszt_nap"));
}

void TestBusinessDayDb::workstationsOpenTheSameDay()
{
    constexpr int kStations = 4;
    for (int round = 0; round < 4; ++round) {
        // round 0 opens today's first shift; each later one follows a closed shift
        if (round > 0)
            ExecSql(QStringLiteral("UPDATE naplezar SET lezarva = 'I'"));
        std::latch start(kStations);
        QString results[kStations];
        std::vector<std::thread> threads;
        for (int i = 0; i < kStations; ++i)
            threads.emplace_back(OpenDayOn, m_db.params(), QStringLiteral("munkahely_%1").arg(i), &start, &results[i]);
        for (std::thread& t : threads)
            t.join();
        const QString expected = ServerDate().toString(Qt::ISODate) + QStringLiteral("|%1").arg(round + 1);
        for (const QString& r : results)
            QCOMPARE(r, expected);
        QCOMPARE(CountRows(QStringLiteral("naplezar")), round + 1);
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE lezarva = 'N'"), -1), 1);
    }
}

RAVIO_TEST_GUILESS_MAIN(TestBusinessDayDb)
#include "tst_business_day_db.moc"
