// Couriers in the database against the real server: booking a hand-over and
// its refusals, two workstations handing over the same order, the courier's
// return, the money a courier holds, trip counts and the orders still to be
// settled, and the search conditions of the courier lists.

#include "core/db.h"
#include "core/lookups.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "couriers/courier_picker.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

#include <latch>
#include <thread>

namespace {

// Hands the order over on a connection of its own once every thread is
// ready; the refusal text (empty on success) goes to *result.
void HandOverOn(const ConnectionParams& params, const QString& name, qint64 order, const QString& courier,
                std::latch* start, QString* result)
{
    {
        // A Qt database connection may only be used in the thread that opened it, so each thread
        // opens its own here, under a name of its own.
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery s(db);
        // The thread that comes second has to wait until the first one's booking is through. A
        // generous limit makes it end with the refusal and not with a lock timeout.
        s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
        // Connecting takes varying time. Waiting here until both threads are connected lets the
        // two calls start close together, which is what the test is about.
        start->arrive_and_wait();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CALL sp_konyvel(%1, '%2')").arg(order).arg(courier)))
            *result = q.lastError().databaseText();
        db.close();
    }
    // Qt wants no connection object or query left alive when a name is removed; the inner block
    // has destroyed both by now.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// The tests share one database, created once, and init() puts the courier register back before
// each of them and each data row. Most statements run on the connection of the SQL helpers; tests
// that need a second workstation open a named connection with the parameters from m_db.
class TestCourierDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void handOverBooked();
    void refusals_data();
    void refusals();
    void refusalKeepsLogAndOrderUnchanged();
    void sameOrderFromTwoWorkstations();
    void lockedOrderWaitsForTheOther();
    void courierReturns();
    void bonusEarnedAtHandOver();
    void correctionAndUndoGuards_data();
    void correctionAndUndoGuards();
    void moneyTripsAndSettleable();
    void listSearches_data();
    void listSearches();

private:
    qint64 addOrder(int status, const QString& courier = QString(), const QString& extra = QString());
    TestDatabase m_db;
};

void TestCourierDb::initTestCase()
{
    // When this check fails, Qt Test skips the tests of the class, so none of them runs without a
    // database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCourierDb::init()
{
    // Orders go first, because they name couriers, addresses and customers. The tables beallit and
    // fiztip are not emptied here, so changes a test makes in them remain for the later ones.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM naplozas"));
    ExecSql(QStringLiteral("DELETE FROM futar"));
    ExecSql(QStringLiteral("DELETE FROM cimek"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // Three couriers belong in the picker's list; each of the other three fails one condition:
    // FARKAS has ofutar 'N', VARGA is marked deleted and MASIK is in kitchen 1. The O'Brien name
    // carries an apostrophe and, after C++ and SQL have both taken their escapes, a single
    // backslash, for the search tests. listSearches() counts on six rows.
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, telefon, rendszam, raktar, ofutar, torolve) VALUES "
                           "('KOVACS', 'Kovács Bence', '+36 30 111', 'ABC-123', 0, 'I', 'N'),"
                           "('SZABO', 'Szabó Dániel', '+36 20 222', 'KLM-456', 0, 'I', 'N'),"
                           "('OBRIEN', 'O''Brien \\\\ Kft', '+36 70 333', 'XYZ-789', 0, 'I', 'N'),"
                           "('FARKAS', 'Farkas Péter', NULL, NULL, 0, 'N', 'N'),"
                           "('VARGA', 'Varga Tamás', NULL, NULL, 0, 'I', 'I'),"
                           "('MASIK', 'Másik Konyhás', NULL, NULL, 1, 'I', 'N')"));
    // The session is shared by the whole program, so it is replaced and not just adjusted. The log
    // test needs both the user name and logActions set here.
    CurrentSession() = Session();
    CurrentSession().userName = QStringLiteral("pult");
    CurrentSession().logActions = true;
}

// Inserts a closed order of today in kitchen 0 with a price of 1000 and returns its number. A
// status of 3 or more also sets kiadva to 'I' and the hand-over date to today, so the row looks as
// if it had been handed over; a lower status gives 'N' and no date.
qint64 TestCourierDb::addOrder(int status, const QString& courier, const QString& extra)
{
    // extra: "column=value" pairs separated by ";" set after the insert
    const bool handedOver = status >= 3;
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, raktar, statusz, lezarva, ar, brutto, futar, kiadva, dat_kiadva) "
                           "VALUES (CURDATE(), CURTIME(), 0, %1, 'I', 1000, 1000, %2, %3, %4)")
                .arg(status)
                .arg(courier.isEmpty() ? QStringLiteral("NULL") : SqlQuote(courier))
                .arg(handedOver ? QStringLiteral("'I'") : QStringLiteral("'N'"))
                .arg(handedOver ? QStringLiteral("CURDATE()") : QStringLiteral("NULL")));
    // LAST_INSERT_ID() is kept per connection, so orders booked by another connection cannot
    // disturb it. It has to be read before the next insert.
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // The text goes into SET as it stands, so several columns are separated by commas, as in
    // "ugyfel=7, ar=3290". It runs after the insert and therefore overrides what the status
    // implied: with status 3 and "statusz=2, kiadva='N'" the order counts as not handed over.
    if (!extra.isEmpty())
        ExecSql(QStringLiteral("UPDATE rendeles SET %1 WHERE rendeles = %2").arg(extra).arg(id));
    return id;
}

void TestCourierDb::handOverBooked()
{
    // The order starts with jelolve 'I', so that the 'N' expected below can only come from the
    // hand-over.
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum, raktar, statusz, lezarva, jelolve) "
                           "VALUES (42, CURDATE(), 0, 2, 'I', 'I')"));
    // Setting timestamp fixes NOW() and CURDATE() for this connection, also inside the stored
    // procedures it calls. That makes the date and time of the hand-over predictable.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-03-10 12:34:56')"));
    BookHandOver(42, QStringLiteral("KOVACS"));
    SetOrderStatus(42, 3);
    // The clock of the connection must run again, because later tests compare with CURDATE() on
    // it.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT statusz, futar, kiadva, dat_kiadva, ido_kiadva, jelolve, storno "
                                "FROM rendeles WHERE rendeles = 42")),
             QStringLiteral("3|KOVACS|I|2026-03-10|12:34:56|N|N"));
    // Comparing the whole column also proves that exactly one line was written. The user in it
    // comes from the session set in init().
    QCOMPARE(QueryColumn(QStringLiteral("SELECT CONCAT(felhasznalo, ': ', mit) FROM naplozas")),
             QStringList{QStringLiteral("pult: Futárnak kiad: 42 - KOVACS")});
}

void TestCourierDb::refusals_data()
{
    QTest::addColumn<QString>("setup");   // the order's columns
    QTest::addColumn<QString>("courier");
    QTest::addColumn<QString>("refusal");
    const QString taken = QStringLiteral("Ez a tétel már ki lett adva futárnak.");
    // An empty refusal stands for a hand-over that goes through. The setup is applied to an order
    // with status 2.
    QTest::newRow("pre-order: the database leaves the right to the program") << "statusz=1" << "KOVACS" << "";
    QTest::newRow("in the kitchen") << "statusz=2" << "KOVACS" << "";
    QTest::newRow("handed over") << "statusz=3, kiadva='I', futar='SZABO'" << "KOVACS" << taken;
    QTest::newRow("delivered") << "statusz=4, kiadva='I', futar='SZABO'" << "KOVACS" << taken;
    QTest::newRow("settled") << "statusz=5, kiadva='I', futar='SZABO'" << "KOVACS" << taken;
    // The kiadva flag decides on its own; putting the status back to 2 does not free the order.
    QTest::newRow("handed over, status put back by hand") << "statusz=2, kiadva='I'" << "KOVACS" << taken;
    // A cancelled order gets the same refusal text as one already handed over, although no courier
    // has it.
    QTest::newRow("cancelled") << "statusz=2, storno='I'" << "KOVACS" << taken;
    QTest::newRow("no courier") << "statusz=2" << "" << "Nincs futár megadva.";
    // A courier code of blanks only counts as none.
    QTest::newRow("blank courier") << "statusz=2" << "  " << "Nincs futár megadva.";
}

void TestCourierDb::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, courier);
    QFETCH(QString, refusal);
    const qint64 order = addOrder(2, QString(), setup);
    // The whole row is kept as text, so after a refusal a change in any column would be noticed,
    // not only in the three checked after a success.
    const QString before = QueryRow(QStringLiteral("SELECT * FROM rendeles WHERE rendeles = %1").arg(order));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, %2)").arg(order).arg(SqlQuote(courier))), refusal);
    if (refusal.isEmpty())
        QCOMPARE(QueryRow(QStringLiteral("SELECT statusz, futar, kiadva FROM rendeles WHERE rendeles = %1").arg(order)),
                 QStringLiteral("3|KOVACS|I"));
    else
        QCOMPARE(QueryRow(QStringLiteral("SELECT * FROM rendeles WHERE rendeles = %1").arg(order)), before);
}

void TestCourierDb::refusalKeepsLogAndOrderUnchanged()
{
    // An unknown order is refused as well.
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(999999, 'KOVACS')")), QStringLiteral("A rendelés nem található."));
    // The log line and the hand-over go together: a refused hand-over leaves no line.
    const qint64 order = addOrder(3, QStringLiteral("SZABO"));
    QString error;
    // The refusal arrives as an exception and leaves the block before commit(), and the
    // Transaction then rolls back on destruction. Without it, a log line written ahead of the
    // refused call would remain.
    try {
        Transaction t;
        BookHandOver(order, QStringLiteral("KOVACS"));
        SetOrderStatus(order, 3);
        t.commit();
    } catch (const DbError& e) {
        error = RefusalText(e);
    }
    QCOMPARE(error, QStringLiteral("Ez a tétel már ki lett adva futárnak."));
    // The fallback -1 keeps a failed query from passing as the expected 0.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas"), -1), 0);
    QCOMPARE(QueryStr(QStringLiteral("SELECT futar FROM rendeles WHERE rendeles = %1").arg(order), QString()),
             QStringLiteral("SZABO"));
}

void TestCourierDb::sameOrderFromTwoWorkstations()
{
    // Which thread wins is a matter of timing, so the race is run several times, each time on a
    // fresh order.
    for (int round = 0; round < 5; ++round) {
        const qint64 order = addOrder(2);
        // The latch waits for two arrivals, one from each thread. It and both result strings live
        // on this stack frame, so the threads have to be joined before the round ends.
        std::latch start(2);
        QString first, second;
        std::thread a(HandOverOn, m_db.params(), QStringLiteral("munkahely_a"), order, QStringLiteral("KOVACS"), &start, &first);
        std::thread b(HandOverOn, m_db.params(), QStringLiteral("munkahely_b"), order, QStringLiteral("SZABO"), &start, &second);
        // The results are written by the threads without a lock; they may be read only after both
        // joins.
        a.join();
        b.join();
        // exactly one gets through; the other is told why
        QVERIFY2(first.isEmpty() != second.isEmpty(), qPrintable(first + QStringLiteral(" / ") + second));
        const QString refusal = first.isEmpty() ? second : first;
        QCOMPARE(refusal, QStringLiteral("Ez a tétel már ki lett adva futárnak."));
        // An empty refusal marks the winner: if first is empty, KOVACS got through, and the row
        // must show him and not a mix of both.
        const QString winner = first.isEmpty() ? QStringLiteral("KOVACS") : QStringLiteral("SZABO");
        QCOMPARE(QueryRow(QStringLiteral("SELECT statusz, futar, kiadva FROM rendeles WHERE rendeles = %1").arg(order)),
                 QStringLiteral("3|%1|I").arg(winner));
    }
}

// Plays two workstations in a single thread: the helpers' connection holds the order in an open
// transaction while the second connection tries to book it. The steps come in a fixed order, so
// unlike in the race above the outcome does not depend on timing.
void TestCourierDb::lockedOrderWaitsForTheOther()
{
    const qint64 order = addOrder(2);
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_munkahely"), m_db.params());
    {
        QSqlQuery s(other);
        // The wait below is meant to run out. One second keeps it short, since nobody can commit
        // while this thread is waiting.
        QVERIFY(s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    }
    // Gives an empty text on success, otherwise the server's error number and message, so that a
    // lock timeout can be told from a refusal.
    auto callOnOther = [&] {
        QSqlQuery q(other);
        return q.exec(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order))
                   ? QString()
                   : q.lastError().nativeErrorCode() + QLatin1Char(' ') + q.lastError().databaseText();
    };
    {
        // While this workstation's hand-over is not committed, the other one
        // waits for the order (here: gives up) instead of booking it as well.
        Transaction t;
        ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
        // 1205 is MySQL's error for a lock wait that timed out. A refusal at this point would be
        // wrong, as the first hand-over could still be rolled back.
        QVERIFY(callOnOther().startsWith(QStringLiteral("1205")));
        // The commit releases the lock on the order and makes the hand-over visible to the other
        // connection.
        t.commit();
    }
    // 1644 is the number MySQL gives to an error raised by SIGNAL, so this time the procedure
    // itself has refused.
    QCOMPARE(callOnOther(), QStringLiteral("1644 Ez a tétel már ki lett adva futárnak."));
    {
        // a hand-over rolled back with its caller leaves the order free
        const qint64 free = addOrder(2);
        {
            // The block ends without commit(), so the hand-over to KOVACS is rolled back and its
            // lock released.
            Transaction t;
            ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(free));
        }
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(free)));
        QCOMPARE(QueryStr(QStringLiteral("SELECT futar FROM rendeles WHERE rendeles = %1").arg(free), QString()),
                 QStringLiteral("SZABO"));
    }
    other.close();
    // The handle has to be emptied before the name is removed, or Qt warns that the connection is
    // still in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("masik_munkahely"));
}

// Builds one order for each case the return has to tell apart. Only orders of this courier that
// have status 3 and are not cancelled move on to 4; the settled one must not fall back from 5 to
// 4.
void TestCourierDb::courierReturns()
{
    const qint64 onTheWay1 = addOrder(3, QStringLiteral("KOVACS"));
    const qint64 onTheWay2 = addOrder(3, QStringLiteral("KOVACS"));
    const qint64 cancelled = addOrder(3, QStringLiteral("KOVACS"), QStringLiteral("storno='I'"));
    const qint64 settled = addOrder(5, QStringLiteral("KOVACS"));
    const qint64 kitchen = addOrder(2);
    const qint64 otherCourier = addOrder(3, QStringLiteral("SZABO"));
    ExecSql(QStringLiteral("CALL sp_futarvissza('KOVACS')"));
    auto status = [](qint64 order) {
        return QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1);
    };
    QCOMPARE(status(onTheWay1), 4);
    QCOMPARE(status(onTheWay2), 4);
    QCOMPARE(status(cancelled), 3);
    QCOMPARE(status(settled), 5);
    QCOMPARE(status(kitchen), 2);
    QCOMPARE(status(otherCourier), 3);
    // an unknown courier changes nothing
    ExecSql(QStringLiteral("CALL sp_futarvissza('NINCS')"));
    QCOMPARE(status(otherCourier), 3);
}

void TestCourierDb::bonusEarnedAtHandOver()
{
    // Customer 7 earns 5 percent and customer 8 nothing, so the two orders of the same price
    // differ only in the rate.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, bonusz) VALUES (7, 'Nagy Katalin', 5), "
                           "(8, 'Kiss Anna', 0)"));
    const qint64 order = addOrder(2, QString(), QStringLiteral("ugyfel=7, ar=3290"));
    const qint64 noRate = addOrder(2, QString(), QStringLiteral("ugyfel=8, ar=3290"));
    // Gives amount, used flag and code check as one text. Adding 0e0 turns the decimal into a
    // floating-point number, so it prints as 165 without trailing zeros. The third part computes
    // the EAN-8 again from the first seven digits and compares it with the stored code; COALESCE
    // makes it 0 when there is no code.
    auto bonus = [](qint64 o) {
        return QueryRow(QStringLiteral("SELECT bonuszft + 0e0, bonuszfelh, COALESCE(fn_ean8(LEFT(bonuszkod, 7)) = bonuszkod, 0) "
                                       "FROM rendeles WHERE rendeles = %1").arg(o));
    };
    auto code = [](qint64 o) {
        return QueryStr(QStringLiteral("SELECT COALESCE(bonuszkod, '') FROM rendeles WHERE rendeles = %1").arg(o), QString());
    };
    QCOMPARE(bonus(order), QStringLiteral("0|N|0"));   // nothing before the hand-over
    for (qint64 o : {order, noRate})
        QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(o)), QString());
    // 5 % of 3 290 is 164.5: a whole forint, with an EAN-8 code
    QCOMPARE(bonus(order), QStringLiteral("165|N|1"));
    QCOMPARE(bonus(noRate), QStringLiteral("0|N|0"));
    const QString first = code(order);
    // The view lists just the order that earned something; the one with rate 0 does not appear.
    QCOMPARE(QueryRow(QStringLiteral("SELECT rendeles, ugyfel, bonuszft FROM vw_bonusz")),
             QStringLiteral("%1|7|165").arg(order));
    // a refused second hand-over changes nothing
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order)),
             QStringLiteral("Ez a tétel már ki lett adva futárnak."));
    // The code must survive a refused call: a new one would make the first code, perhaps already
    // printed for the customer, worthless.
    QCOMPARE(code(order), first);

    // Undone before it was used: the bonus goes; the next hand-over earns it once again.
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futartorol(%1, 3, 'KOVACS')").arg(order)), QString());
    QCOMPARE(bonus(order), QStringLiteral("0|N|0"));
    QCOMPARE(CountRows(QStringLiteral("vw_bonusz")), 0);
    // The courier is now SZABO, so the next undo has to name him; it compares the courier it is
    // given with the stored one.
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order)), QString());
    QCOMPARE(bonus(order), QStringLiteral("165|N|1"));

    // A used bonus stays when the hand-over is undone, and is not earned twice.
    ExecSql(QStringLiteral("UPDATE rendeles SET bonuszfelh = 'I', bonuszfelhdatum = NOW() WHERE rendeles = %1").arg(order));
    // The code is read again, because the hand-over after the undo has earned the bonus anew.
    const QString used = code(order);
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futartorol(%1, 3, 'SZABO')").arg(order)), QString());
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order)), QString());
    QCOMPARE(bonus(order), QStringLiteral("165|I|1"));
    QCOMPARE(code(order), used);
    // One row in the view shows that the hand-over after the undo has added no second bonus.
    QCOMPARE(CountRows(QStringLiteral("vw_bonusz")), 1);
}

// The procedures take what the calling workstation last saw and refuse when the row says
// otherwise. sp_futarjavit gets the order, the courier and settled flag as seen, and the new
// courier; sp_futartorol gets the order with the status and courier as seen. Each refusal row
// breaks one condition.
void TestCourierDb::correctionAndUndoGuards_data()
{
    QTest::addColumn<QString>("setup");      // the order's columns besides a hand-over to SZABO
    QTest::addColumn<bool>("lateCancel");    // lehetstorno
    QTest::addColumn<QString>("call");       // %1: the order
    QTest::addColumn<QString>("refusal");    // empty: done
    const QString changed = QStringLiteral("A rendelést közben egy másik munkahely megváltoztatta.");
    const QString settled = QStringLiteral("Ez a tétel már el lett számolva futárnak, nem törölhető");
    QTest::newRow("correct") << "" << false << "CALL sp_futarjavit(%1, 'SZABO', 'N', 'KOVACS')" << "";
    // %1 is replaced by the order's number and the server does the addition, which gives a number
    // that no order has.
    QTest::newRow("correct: unknown order") << "" << false << "CALL sp_futarjavit(%1 + 1000, 'SZABO', 'N', 'KOVACS')"
                                            << "A rendelés nem található.";
    QTest::newRow("correct: no courier given") << "" << false << "CALL sp_futarjavit(%1, 'SZABO', 'N', ' ')"
                                               << "Nincs futár megadva.";
    // The caller believes OBRIEN has the order, but the row says SZABO, so somebody else changed
    // it in the meantime.
    QTest::newRow("correct: another courier by now") << "" << false
                                                     << "CALL sp_futarjavit(%1, 'OBRIEN', 'N', 'KOVACS')" << changed;
    // The courier matches, but the caller passes 'N' for settled while the row has 'I'.
    QTest::newRow("correct: settled by now") << "statusz=5, futelszamol='I'" << false
                                             << "CALL sp_futarjavit(%1, 'SZABO', 'N', 'KOVACS')" << changed;
    QTest::newRow("correct: settled, no late cancel") << "statusz=5, futelszamol='I'" << false
                                                      << "CALL sp_futarjavit(%1, 'SZABO', 'I', 'KOVACS')" << "";
    // The caller's view matches the row this time. It is the lehetstorno setting that turns the
    // same call from accepted to refused.
    QTest::newRow("correct: settled, late cancel allowed") << "statusz=5, futelszamol='I'" << true
                                                           << "CALL sp_futarjavit(%1, 'SZABO', 'I', 'KOVACS')" << settled;
    QTest::newRow("undo") << "" << false << "CALL sp_futartorol(%1, 3, 'SZABO')" << "";
    QTest::newRow("undo: unknown order") << "" << false << "CALL sp_futartorol(%1 + 1000, 3, 'SZABO')"
                                         << "A rendelés nem található.";
    // The caller saw status 3 while the row is at 4 by now, so undoing would wipe out the
    // delivery.
    QTest::newRow("undo: delivered by now") << "statusz=4" << false << "CALL sp_futartorol(%1, 3, 'SZABO')" << changed;
    QTest::newRow("undo: cancelled by now") << "storno='I'" << false << "CALL sp_futartorol(%1, 3, 'SZABO')" << changed;
    // Status 2 and the empty courier match the row, so the check for a change passes and the
    // missing hand-over itself is reported.
    QTest::newRow("undo: not handed over") << "statusz=2, futar='', kiadva='N'" << false
                                           << "CALL sp_futartorol(%1, 2, '')" << "Nincs kiadva.";
    QTest::newRow("undo: settled, no late cancel") << "statusz=5, futelszamol='I'" << false
                                                   << "CALL sp_futartorol(%1, 5, 'SZABO')" << "";
    QTest::newRow("undo: settled, late cancel allowed") << "statusz=5, futelszamol='I'" << true
                                                        << "CALL sp_futartorol(%1, 5, 'SZABO')" << settled;
}

void TestCourierDb::correctionAndUndoGuards()
{
    QFETCH(QString, setup);
    QFETCH(bool, lateCancel);
    QFETCH(QString, call);
    QFETCH(QString, refusal);
    // The setting applies to the whole program, so it is written for each row, also when the row
    // wants 'N'.
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = '%1'").arg(lateCancel ? QLatin1Char('I') : QLatin1Char('N')));
    // The order starts as handed over to SZABO; the setup text then overrides single columns, such
    // as the status.
    const qint64 order = addOrder(3, QStringLiteral("SZABO"), setup);
    const QString before = QueryRow(QStringLiteral("SELECT * FROM rendeles WHERE rendeles = %1").arg(order));
    QCOMPARE(StatementRefusal(call.arg(order)), refusal);
    const QString after = QueryRow(QStringLiteral("SELECT * FROM rendeles WHERE rendeles = %1").arg(order));
    // On success a changed row is enough here; on refusal not a single column may differ.
    if (refusal.isEmpty())
        QVERIFY(after != before);
    else
        QCOMPARE(after, before);
    // init() does not touch this setting, so it is put back here for the tests that follow.
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = 'N'"));
}

// Sets up orders that differ in one respect each and then reads the courier views over the same
// rows, so that their totals can be checked against one another.
void TestCourierDb::moneyTripsAndSettleable()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_cim, cim_hazszam, cim_ajto) "
                           "VALUES (7, 'Nagy Katalin', 'Pozsonyi út', '12.', '3/4')"));
    ExecSql(QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_cim, cim_hazszam) VALUES (3, 7, 'Váci út', '76.')"));
    // This order names no address of its own, so the list below shows the customer's main address
    // with the door. The next one points to address 3 and has to show that instead.
    const qint64 own = addOrder(3, QStringLiteral("KOVACS"), QStringLiteral("ar=1500, ugyfel=7, ssz=4, fiztip=1"));
    const qint64 office = addOrder(4, QStringLiteral("KOVACS"), QStringLiteral("ar=2250.5, ugyfel=7, cimek=3, ssz=5"));
    addOrder(4, QStringLiteral("KOVACS"), QStringLiteral("ar=9999, futarszamol=1"));   // settled already
    addOrder(3, QStringLiteral("KOVACS"), QStringLiteral("ar=8888, storno='I'"));       // cancelled
    addOrder(2, QStringLiteral("KOVACS"), QStringLiteral("ar=7777"));                   // not handed over
    addOrder(3, QStringLiteral("SZABO"), QStringLiteral("ar=100"));
    // paid in advance: settleable, but the courier holds none of its money
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve) VALUES (91, 'Online fizetve', 'I'), "
                           "(92, 'Készpénz', 'N')"));
    const qint64 online = addOrder(4, QStringLiteral("KOVACS"), QStringLiteral("ar=4000, fiztip=91, ssz=6, ugyfel=7"));
    addOrder(3, QStringLiteral("SZABO"), QStringLiteral("ar=200, fiztip=92"));

    // 1500 + 2250.5 = 3750.5. The settled, cancelled, not handed over and prepaid orders stay out;
    // each has a price that would stand out in the sum.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM vw_futarok WHERE futar = 'KOVACS'")).toDouble(), 3750.5);
    // 100 + 200: an order without a payment type counts as money held, just like one whose type is
    // not paid in advance.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM vw_futarok WHERE futar = 'SZABO'")).toDouble(), 300.0);
    // what the courier holds is what the settlement says is not paid in advance
    QCOMPARE(QueryRow(QStringLiteral("SELECT forgalom - forgalom2 FROM vw_futarszamol WHERE futar = 'KOVACS'")).toDouble(),
             3750.5);
    // A courier without orders holds 0.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM vw_futarok WHERE futar = 'FARKAS'")).toDouble(), 0.0);
    // every register column is there
    QCOMPARE(QueryRow(QStringLiteral("SELECT futar_nev, telefon, rendszam, ofutar, raktar, torolve, beosztas, web "
                                "FROM vw_futarok WHERE futar = 'KOVACS'")),
             QStringLiteral("Kovács Bence|+36 30 111|ABC-123|I|0|N|Futár|N"));
    // trips: handed over and not cancelled, settled ones too
    QCOMPARE(QueryColumn(QStringLiteral("SELECT CONCAT(futar, '=', fuvar) FROM vw_futarossz ORDER BY futar")),
             (QStringList{QStringLiteral("KOVACS=4"), QStringLiteral("SZABO=2")}));
    // Couriers without any order, such as OBRIEN, do not appear in this view.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT CONCAT(futar, '=', COALESCE(futar_nev, '')) FROM vw_futar ORDER BY futar")),
             (QStringList{QStringLiteral("KOVACS=Kovács Bence"), QStringLiteral("SZABO=Szabó Dániel")}));
    // CONCAT_WS leaves out NULL fields, so the second order, which has no payment type, ends after
    // the price, while the other two have a sixth field.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT CONCAT_WS('|', rendeles, rendel, ugyfel_nev, ugyfcim, ar, fiztip) "
                                   "FROM vw_elszamolhatok WHERE futar = 'KOVACS' ORDER BY rendeles")),
             (QStringList{QStringLiteral("%1|4|Nagy Katalin|Pozsonyi út 12. 3/4|1500.00|1").arg(own),
                          QStringLiteral("%1|5|Nagy Katalin|Váci út 76.|2250.50").arg(office),
                          QStringLiteral("%1|6|Nagy Katalin|Pozsonyi út 12. 3/4|4000.00|91").arg(online)}));
    // Three orders of KOVACS and two of SZABO make 5.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM vw_elszamolhatok WHERE datum = CURDATE()")), QStringLiteral("5"));
}

void TestCourierDb::listSearches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("picker");     // codes the picker's search finds
    QTest::addColumn<QStringList>("registry");   // codes the register's search finds in kitchen 0
    QTest::newRow("empty: the first lists again")
        << "" << QStringList{"KOVACS", "OBRIEN", "SZABO"} << QStringList{"FARKAS", "KOVACS", "OBRIEN", "SZABO"};
    // The search text is in lower case and the register has "Kovács", so case must not matter.
    QTest::newRow("name part") << "kovács" << QStringList{"KOVACS"} << QStringList{"KOVACS"};
    // The blank is part of the search: "20 2" is found inside "+36 20 222".
    QTest::newRow("phone part") << "20 2" << QStringList{"SZABO"} << QStringList{"SZABO"};
    QTest::newRow("vehicle") << "xyz" << QStringList{"OBRIEN"} << QStringList{"OBRIEN"};
    // The apostrophe has to be escaped in the condition, or it would end the SQL string early.
    QTest::newRow("apostrophe") << "o'b" << QStringList{"OBRIEN"} << QStringList{"OBRIEN"};
    // The text is a single backslash. It is an escape character both in SQL strings and in LIKE
    // patterns, so it has to be escaped for each to match itself.
    QTest::newRow("backslash matches itself") << "\\" << QStringList{"OBRIEN"} << QStringList{"OBRIEN"};
    // The whole text is searched for as a name and finds nothing. The row count at the end of
    // listSearches() shows that no statement in it was run.
    QTest::newRow("quote and semicolon stay text") << "'; DELETE FROM futar; --" << QStringList{} << QStringList{};
    // the picker never widens to a cook, a deleted person or another kitchen
    QTest::newRow("cook, deleted, other kitchen") << "a" << QStringList{"KOVACS", "SZABO"}
                                                  << QStringList{"FARKAS", "KOVACS", "SZABO"};
    // FARKAS is in the kitchen but not a courier, so the register finds him and the picker does
    // not.
    QTest::newRow("the cook by name") << "farkas" << QStringList{} << QStringList{"FARKAS"};
    QTest::newRow("the deleted courier by code") << "varga" << QStringList{} << QStringList{};
    QTest::newRow("the other kitchen's courier by name") << "konyhás" << QStringList{} << QStringList{};
}

void TestCourierDb::listSearches()
{
    QFETCH(QString, text);
    QFETCH(QStringList, picker);
    QFETCH(QStringList, registry);
    // The condition is pasted straight after WHERE, so it has to be complete in itself, also for
    // an empty search text. Sorting makes the result comparable with the list.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT futar FROM vw_futarok WHERE ") + CourierPickerSearchCondition(0, text)
                    + QStringLiteral(" ORDER BY 1")),
             picker);
    // The register's condition is written for this join, where futar alone would be ambiguous. The
    // LEFT JOIN keeps couriers without trips, and here that is all of them, since init() removed
    // the orders.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT futar.futar FROM futar LEFT JOIN vw_futarossz ON (futar.futar = vw_futarossz.futar) "
                                   "WHERE ")
                    + CourierRegisterCondition(0, text) + QStringLiteral(" ORDER BY 1")),
             registry);
    // All six couriers from init() must still be there, whatever was searched for.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM futar"), 0), 6);
    // the picker's first list: the kitchen's couriers, not deleted
    QCOMPARE(QueryColumn(QStringLiteral("SELECT futar FROM vw_futarok WHERE ") + CourierPickerBaseCondition(0)
                    + QStringLiteral(" ORDER BY 1")),
             (QStringList{QStringLiteral("KOVACS"), QStringLiteral("OBRIEN"), QStringLiteral("SZABO")}));
}

RAVIO_TEST_GUILESS_MAIN(TestCourierDb)
#include "tst_courier_db.moc"
