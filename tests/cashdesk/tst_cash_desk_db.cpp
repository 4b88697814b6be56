// The cash desk's database side against the real server: bookings land on
// the business day under the session's user and kitchen, an unknown payment
// type books under cash, the booking list keeps every row with its running
// balance, the payment type list ends with the "all" row, and the income
// per payment type, date and shift.

#include "core/db.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <latch>
#include <thread>

namespace {

// Books ten cash-ins of 100 on a connection of its own once both threads
// are ready; a refusal goes to *error.
void BookTenOn(const ConnectionParams& params, const QString& name, std::latch* start, QString* error)
{
    {
        // Qt allows a connection to be used only in the thread that opened it, so each thread
        // opens its own under its own name. The inner block destroys the connection and query
        // objects before removeDatabase() below, which must not run while either exists.
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery q(db);
        // The two stations may hold each other up on the same rows; a wait of up to 20 seconds
        // keeps normal queueing from being reported as an error.
        q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
        // Neither thread books before the other is connected, so the two series really overlap.
        start->arrive_and_wait();
        // Stops at the first refusal. An error still empty at the end therefore means that all ten
        // bookings went through.
        for (int i = 0; i < 10 && error->isEmpty(); ++i)
            if (!q.exec(QStringLiteral("SELECT fn_kasszaad(1, 'B', 1, -1, 1, 100, 0, 1, 'x')")))
                *error = q.lastError().databaseText();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

int CashDbBook(int fiztip, const QString& code, double amount, const QString& text)
{
    return QueryInt(QStringLiteral("SELECT fn_kasszaad(%1, '%2', 1, -1, 1, %3, 0, -1, '%4')")
                        .arg(fiztip)
                        .arg(code)
                        .arg(amount, 0, 'f', 2)
                        .arg(text),
                    -1);
}

} // namespace

// Tests the server's functions, procedures and views by SQL alone, with no window. Each test sets
// the clock, user, kitchen or shifts it needs as session variables or table rows, books through
// CashDbBook or sp_kasszaad, and compares whole rows joined with "|". There is no cleanup():
// init() resets both session and tables, so a test that stops halfway does not disturb the next
// one.
class TestCashDeskDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void bookingOnBusinessDay();
    void bookingOnOldestOpenShift();
    void paymentTypeOfBooking_data();
    void paymentTypeOfBooking();
    void runningBalancePerPaymentType();
    void balanceFromTwoWorkstationsAtOnce();
    void noBookingDropsOut();
    void paymentTypeListEndsWithAll();
    void incomePerPaymentType();

private:
    // Besides the main connection it supplies the parameters with which the worker threads open
    // theirs.
    TestDatabase m_db;
};

void TestCashDeskDb::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCashDeskDb::init()
{
    // Session variables outlive a test on the shared connection: one test leaves the clock at
    // 21:15 and another sets a user and kitchen, and both have to go before the next begins.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT, @felhasznalo = NULL, @raktar = NULL"));
    // kasszaegyenleg is emptied along with kassza, so the running balances of every test start
    // from 0.
    for (const char* table : {"kassza", "kasszaegyenleg", "fiztip", "felhasznalo"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    ExecSql(QStringLiteral("DELETE FROM naplezar"));
    // Turns off what bookingOnOldestOpenShift turns on; with 'I' left in place, bookings could
    // land on an open shift and not on the day of the clock.
    ExecSql(QStringLiteral("UPDATE beallit SET alapfiztip = 1, vanntak = 'N'"));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve, ntak_fiztip) VALUES "
                           "(1, 'Készpénz', 'N', 'KESZPENZ_HUF'), (2, 'Bankkártya', 'I', 'BANKKARTYA')"));
    // raktar is not emptied between tests, so the rows may already be there.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha'), (2, 'Pest')"));
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev) VALUES ('anna', 'Kiss Anna')"));
}

void TestCashDeskDb::bookingOnBusinessDay()
{
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-01 21:15:00')"));
    // The booking call names neither user nor kitchen among the values compared; they come from
    // these two variables.
    ExecSql(QStringLiteral("SET @felhasznalo = 'anna', @raktar = 2"));
    const int booking = CashDbBook(1, QStringLiteral("K"), -2500, QStringLiteral("x"));
    QVERIFY(booking > 0);
    // The signed amount is split into two columns that are never negative: -2500 gives bevetel 0,
    // kiadas 2500 and szorzo -1. The final 1 means that a fresh booking has no earlier text.
    QCOMPARE(QueryRow(QStringLiteral("SELECT datum, ido, muszak, raktar, pincer, pincer_nev, kasszatip_kod, osszeg, "
                                     "bevetel, kiadas, szorzo, datmusz, szoveg, eredetiszoveg IS NULL "
                                     "FROM vw_kassza WHERE kassza = %1").arg(booking)),
             QStringLiteral("2024-03-01|21:15:00|1|2|anna|Kiss Anna|K|-2500|0|2500|-1|2024.03.01 1. műszak|x|1"));
    // Without a session the first kitchen (the base one) and no employee.
    ExecSql(QStringLiteral("SET @felhasznalo = NULL, @raktar = NULL"));
    // The opposite case: 1000 gives bevetel 1000, kiadas 0 and szorzo 1. The missing employee is
    // stored as NULL but shown as an empty name.
    const int second = CashDbBook(1, QStringLiteral("B"), 1000, QString());
    QCOMPARE(QueryRow(QStringLiteral("SELECT raktar, pincer IS NULL, pincer_nev, bevetel, kiadas, szorzo FROM vw_kassza "
                                     "WHERE kassza = %1").arg(second)),
             QStringLiteral("0|1||1000|0|1"));
}

// With NTAK reporting the day stays open until it is closed: a booking made
// on a later date still belongs to the oldest open shift.
void TestCashDeskDb::bookingOnOldestOpenShift()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'I'"));
    // One closed shift and two open ones on different days. The booking has to skip the closed 28
    // February shift 1 and take shift 2 of that day, not the later open one of 29 February.
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2024-02-28', 1, 'I'), "
                           "('2024-02-28', 2, 'N'), ('2024-02-29', 1, 'N')"));
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-01 09:00:00')"));
    const int booking = CashDbBook(1, QStringLiteral("K"), -100, QStringLiteral("késő"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT datum, muszak FROM kassza WHERE kassza = %1").arg(booking)),
             QStringLiteral("2024-02-28|2"));
    // The procedure has to find the shift by the same rule as the function.
    ExecSql(QStringLiteral("CALL sp_kasszaad(-200, 3, 'futár', 0)"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT datum, muszak FROM kassza WHERE szoveg = 'futár'")),
             QStringLiteral("2024-02-28|2"));
}

void TestCashDeskDb::paymentTypeOfBooking_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("booked");
    QTest::newRow("card stays card") << 2 << 2;
    // Only types 1 and 2 exist here, so 9999, -1 and 55 are all unknown to the server and end up
    // as 1.
    QTest::newRow("all row books cash") << 9999 << 1;
    QTest::newRow("none books cash") << -1 << 1;
    QTest::newRow("unknown books cash") << 55 << 1;
}

void TestCashDeskDb::paymentTypeOfBooking()
{
    QFETCH(int, given);
    QFETCH(int, booked);
    const int booking = CashDbBook(given, QStringLiteral("B"), 5000, QStringLiteral("be"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT fiztip FROM kassza WHERE kassza = %1").arg(booking), -1), booked);
}

void TestCashDeskDb::runningBalancePerPaymentType()
{
    CashDbBook(1, QStringLiteral("B"), 10000, QStringLiteral("nyitó"));
    CashDbBook(2, QStringLiteral("B"), 700, QStringLiteral("kártya"));
    CashDbBook(1, QStringLiteral("K"), -2500, QStringLiteral("x"));
    CashDbBook(1, QStringLiteral("B"), 300.5, QStringLiteral("apró"));
    ExecSql(QStringLiteral("CALL sp_kasszaad(-1200, 3, 'futár', 0)"));
    ExecSql(QStringLiteral("CALL sp_kasszaad(-50, 3, 'másik konyha', 1)"));   // a site of its own
    // Cash runs 10000, 7500, 7800.5, 6600.5, while the card's 700 in between leaves it alone. The
    // last row starts its own balance at -50, because the procedure was called with 1 as its last
    // argument.
    QCOMPARE(QueryRows(QStringLiteral("SELECT fiztip, osszeg, zaro FROM vw_kassza ORDER BY kassza")),
             (QStringList{QStringLiteral("1|10000|10000"), QStringLiteral("2|700|700"), QStringLiteral("1|-2500|7500"),
                          QStringLiteral("1|300.5|7800.5"), QStringLiteral("1|-1200|6600.5"),
                          QStringLiteral("1|-50|-50")}));
    // A filter narrows the rows, never the balance they carry.
    QCOMPARE(QueryRows(QStringLiteral("SELECT zaro FROM vw_kassza WHERE kassza > 0 AND szoveg = 'apró'")),
             QStringList{QStringLiteral("7800.5")});
}

void TestCashDeskDb::balanceFromTwoWorkstationsAtOnce()
{
    // each booking's balance is the one before it plus its amount, in the
    // order they were made, however the two stations' bookings interleave;
    // a booking deleted later does not change the balances after it
    std::latch start(2);
    // One string for each thread, so they never write to the same one; they are read only after
    // both joins.
    QString first, second;
    // The threads hold pointers to the latch and the strings on this stack, so both must be joined
    // before the test returns.
    std::thread a(BookTenOn, m_db.params(), QStringLiteral("ws1"), &start, &first);
    std::thread b(BookTenOn, m_db.params(), QStringLiteral("ws2"), &start, &second);
    a.join();
    b.join();
    // Checked before the balances, so a refused booking shows its own message and not just a
    // shorter list.
    QCOMPARE(first, QString());
    QCOMPARE(second, QString());
    QStringList expected;
    // Twenty bookings of 100 have to give 100, 200 and so on to 2000. If both stations had read
    // the same balance, a figure would appear twice and the end would fall short.
    for (int i = 1; i <= 20; ++i)
        expected << QString::number(i * 100);
    QCOMPARE(QueryColumn(QStringLiteral("SELECT zaro FROM vw_kassza WHERE kassza > 0 ORDER BY kassza")), expected);
    // Removes the five oldest bookings, 500 in all.
    ExecSql(QStringLiteral("DELETE FROM kassza ORDER BY kassza LIMIT 5"));
    QueryInt(QStringLiteral("SELECT fn_kasszaad(1, 'K', 1, -1, 1, -300, 0, 1, 'y')"), 0);
    // 2000 - 300 = 1700: the new balance goes on from the last one. Adding up the remaining rows
    // would give 1500 - 300 = 1200.
    QCOMPARE(QueryRow(QStringLiteral("SELECT zaro FROM vw_kassza WHERE szoveg = 'y'")), QStringLiteral("1700"));
}

void TestCashDeskDb::noBookingDropsOut()
{
    CashDbBook(2, QStringLiteral("B"), 700, QStringLiteral("kártya"));
    // This type has no code to book by, so the booking is made as "B" and moved to type 9 by the
    // UPDATE.
    ExecSql(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, bevet) VALUES (9, 'Régi', 'I')"));
    CashDbBook(1, QStringLiteral("B"), 100, QStringLiteral("régi típus"));
    ExecSql(QStringLiteral("UPDATE kassza SET kasszatip = 9, pincer = 'nincs' WHERE szoveg = 'régi típus'"));
    // Deleted only after the bookings refer to them, which leaves rows whose type, employee or
    // payment type no longer exists.
    ExecSql(QStringLiteral("DELETE FROM kasszatip WHERE kasszatip = 9"));
    ExecSql(QStringLiteral("DELETE FROM fiztip WHERE fiztip = 2"));
    // Both rows are still listed. A missing payment type or booking type gives an empty name,
    // while an unknown employee is shown by the stored key, "nincs".
    QCOMPARE(QueryRows(QStringLiteral("SELECT fiztip, fiztip_nev, kasszatip_nev, pincer_nev, szoveg FROM vw_kassza "
                                      "ORDER BY kassza")),
             (QStringList{QStringLiteral("2||Kp berakás||kártya"), QStringLiteral("1|Készpénz||nincs|régi típus")}));
}

void TestCashDeskDb::paymentTypeListEndsWithAll()
{
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (3, 'Törölt'), (4, 'Törölt, könyvelt')"));
    CashDbBook(1, QStringLiteral("B"), 10000, QString());
    // Booked while type 4 is still in use; it is marked as deleted only afterwards.
    CashDbBook(4, QStringLiteral("B"), 700, QString());
    CashDbBook(1, QStringLiteral("K"), -2500, QString());
    // deleted payment types: the one with bookings stays in the list
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'I' WHERE fiztip IN (3, 4)"));
    // Type 2 is listed with 0 although nothing was booked on it, type 3 is left out as deleted and
    // unused, and type 4 stays with its 700. The closing row adds them up: 7500 + 0 + 700 = 8200.
    QCOMPARE(QueryRows(QStringLiteral("SELECT fiztip, fiztip_nev, osszeg FROM vw_kasszaossz ORDER BY sorrend, fiztip")),
             (QStringList{QStringLiteral("1|Készpénz|7500"), QStringLiteral("2|Bankkártya|0"),
                          QStringLiteral("4|Törölt, könyvelt|700"), QStringLiteral("9999|Összes|8200")}));
}

void TestCashDeskDb::incomePerPaymentType()
{
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-01 10:00:00')"));
    CashDbBook(1, QStringLiteral("B"), 1000, QString());
    CashDbBook(1, QStringLiteral("B"), 500, QString());
    CashDbBook(2, QStringLiteral("B"), 700, QString());
    CashDbBook(1, QStringLiteral("K"), -300, QString());            // money out is no income
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-02 10:00:00')"));
    CashDbBook(1, QStringLiteral("B"), 200, QString());
    // Moves the second day to shift 2 and gives it a tip, so that the shift filter and the last
    // column have something to show.
    ExecSql(QStringLiteral("UPDATE kassza SET muszak = 2, borravalo = 50 WHERE datum = '2024-03-02'"));
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-05 10:00:00')"));
    CashDbBook(1, QStringLiteral("B"), 9000, QString());            // after the period
    // -1 takes every shift. The two cash deposits of the first day come as one row, 1000 + 500 =
    // 1500, and the last day of the period is included.
    QCOMPARE(QueryRows(QStringLiteral("CALL sp_kasszafiztip('2024-03-01', '2024-03-02', -1)")),
             (QStringList{QStringLiteral("2024-03-01|1|1|Készpénz|1500|0"),
                          QStringLiteral("2024-03-01|1|2|Bankkártya|700|0"),
                          QStringLiteral("2024-03-02|2|1|Készpénz|200|50")}));
    // With shift 2 asked for, only the booking of 2 March is left.
    QCOMPARE(QueryRows(QStringLiteral("CALL sp_kasszafiztip('2024-03-01', '2024-03-02', 2)")),
             QStringList{QStringLiteral("2024-03-02|2|1|Készpénz|200|50")});
}

// No widget is created in these tests, so they run without a GUI application.
RAVIO_TEST_GUILESS_MAIN(TestCashDeskDb)
#include "tst_cash_desk_db.moc"
