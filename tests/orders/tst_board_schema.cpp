// The order tables, the board views and the order procedures against the
// real server: which orders the board lists, the daily summary, the status
// move of pre-orders, the once-only automatic print across workstations,
// cancelling, marking, deleting old data, the order view and the GDPR
// housekeeping.

#include "core/db.h"
#include "core/sql_text.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Fixed so that offsets always give the same dates; server-side CURDATE() agrees with it only
// after SetBoardClock().
const QDate kSchemaToday(2026, 3, 10);

// The date comes back already quoted for SQL, so it goes into a statement without further quotes:
// Day(-30) is '2026-02-08'.
QString Day(int offset)
{
    return SqlQuote(kSchemaToday.addDays(offset).toString(Qt::ISODate));
}

// Freezes the server clock of the main connection at kSchemaToday + time.
void SetBoardClock(const QString& time)
{
    // SET timestamp changes what NOW() and CURDATE() return in this session alone, so another
    // connection keeps the real time. It stays in force until init() sets it back to DEFAULT.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1 %2')").arg(kSchemaToday.toString(Qt::ISODate), time));
}

// Takes the text of an INSERT ... SET list, so string values must arrive quoted; columns left out
// get the table's defaults. The new id is read with LAST_INSERT_ID(), which is kept per
// connection, so both statements have to run on the same one.
int AddOrder(const QString& assignments)
{
    ExecSql(QStringLiteral("INSERT INTO rendeles SET ") + assignments);
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
}

void AddBoardLine(int order, int line, const QString& name, double qty, double price, bool live = true)
{
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) "
                           "VALUES (%1, %2, 'K%2', %3, %4, %5, '%6')")
                .arg(order).arg(line).arg(SqlQuote(name)).arg(qty).arg(price)
                .arg(live ? QLatin1Char('N') : QLatin1Char('I')));
}

QList<int> ReadIds(QSqlQuery& q)
{
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // A CALL sends a closing status result after its rows. It has to be read off, or the
    // connection cannot take the next statement.
    while (q.nextResult()) {
    }
    return ids;
}

// Claiming changes data: the ids returned here are not returned by a later call unless the claim
// is rolled back.
QList<int> ClaimOnMain(int kitchen)
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_nyomtatni(%1);").arg(kitchen));
    return ReadIds(q);
}

// Runs the claim on another workstation's connection; an error comes back as
// its code in *error.
QList<int> ClaimOn(QSqlDatabase& db, int kitchen, int* error = nullptr)
{
    QSqlQuery q(db);
    // Has to be set before exec() to take effect on this query's results.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("CALL sp_nyomtatni(%1);").arg(kitchen))) {
        if (error)
            *error = q.lastError().nativeErrorCode().toInt();
        // An empty list also means that nothing was waiting to be printed, so a caller that must
        // tell a failure from that has to pass error.
        return {};
    }
    if (error)
        *error = 0;
    return ReadIds(q);
}

} // namespace

// One database serves the whole class. QtTest calls init() before each test function and each data
// row, so a test starts with empty order tables and the default settings, and can run alone or in
// any order.
class TestBoardSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void boardRows_data();
    void boardRows();
    void boardColumns();
    void dailySummary();
    void setStatusz_data();
    void setStatusz();
    void autoPrintOnceAcrossWorkstations();
    void cancelOrder_data();
    void cancelOrder();
    void cancelTwiceRefused();
    void markToggles();
    void deleteOldData();
    void orderView();
    void gdprHousekeeping();

private:
    TestDatabase m_db;
};

void TestBoardSchema::initTestCase()
{
    // When this check fails in initTestCase(), QtTest does not run the remaining tests, so none of
    // them meets a missing database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestBoardSchema::init()
{
    // A clock frozen by the previous test would otherwise carry over, since all tests share the
    // main connection. Tests that never call SetBoardClock() therefore run on the real date.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    // DELETE does not restart the id counter, so order ids go on rising from test to test; tests
    // keep the id AddOrder() returns instead of assuming 1. The table fiztip is not emptied here.
    for (const char* table : {"rendeles_sor", "rendeles", "cimek", "ugyfel", "futar", "szallmod", "torolnaplo"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Baseline that tests rely on without repeating it: a 60 minute delivery time, no cancelling
    // after hand-over, and erasure off. The statement changes existing rows only, so the settings
    // row must already be there.
    ExecSql(QStringLiteral("UPDATE beallit SET szallido = 60, lehetstorno = 'N', gdpr_torol = NULL"));
}

void TestBoardSchema::cleanupTestCase()
{
    // Qt wants no QSqlDatabase copy alive when a connection is removed. The handle in
    // autoPrintOnceAcrossWorkstations() is a local variable, so it is gone by the time this runs.
    QSqlDatabase::removeDatabase(QStringLiteral("masik_munkahely"));
}

void TestBoardSchema::boardRows_data()
{
    QTest::addColumn<int>("orderDay");
    QTest::addColumn<int>("deliveryDay");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cancelled");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("listed");
    // The first rows show that an order of today is listed whatever its state, even when it is
    // both cancelled and settled.
    QTest::newRow("today in the kitchen") << 0 << 0 << 2 << "N" << "I" << true;
    QTest::newRow("today settled") << 0 << 0 << 5 << "N" << "I" << true;
    QTest::newRow("today cancelled") << 0 << 0 << 2 << "I" << "I" << true;
    QTest::newRow("today cancelled and settled") << 0 << 0 << 5 << "I" << "I" << true;
    QTest::newRow("ordered earlier for later") << -3 << 2 << 1 << "N" << "I" << true;
    // A cancelled order stays listed while its delivery day is still ahead, here in two days. Once
    // both days are past it goes, as "old cancelled in the kitchen" shows.
    QTest::newRow("cancelled pre-order for later") << -3 << 2 << 1 << "I" << "I" << true;
    QTest::newRow("old pre-order never moved") << -10 << -9 << 1 << "N" << "I" << true;
    QTest::newRow("old delivered, not settled") << -5 << -5 << 4 << "N" << "I" << true;
    QTest::newRow("old with the courier") << -1 << -1 << 3 << "N" << "I" << true;
    // Status 5 alone does not take an old order off the board: with lezarva 'N' it is still
    // listed. The last row has the same lezarva but is cancelled, and there cancelling wins.
    QTest::newRow("old unfinished") << -5 << -5 << 5 << "N" << "N" << true;
    QTest::newRow("yesterday settled") << -1 << -1 << 5 << "N" << "I" << false;
    QTest::newRow("old settled") << -40 << -40 << 5 << "N" << "I" << false;
    QTest::newRow("old cancelled in the kitchen") << -5 << -5 << 2 << "I" << "I" << false;
    QTest::newRow("old cancelled unfinished") << -5 << -5 << 1 << "I" << "N" << false;
}

void TestBoardSchema::boardRows()
{
    QFETCH(int, orderDay);
    QFETCH(int, deliveryDay);
    QFETCH(int, status);
    QFETCH(QString, cancelled);
    QFETCH(QString, closed);
    QFETCH(bool, listed);
    SetBoardClock(QStringLiteral("12:00:00"));
    // The two-argument arg() fills %1 and %2 in one pass; each later call fills the lowest markers
    // still left, so the order of the calls must follow the numbering.
    const int order = AddOrder(QStringLiteral("datum=%1, ido='10:00', dat_kiadni=%2, ido_kiadni='11:00', statusz=%3, "
                                              "storno='%4', lezarva='%5', raktar=1")
                                   .arg(Day(orderDay), Day(deliveryDay)).arg(status).arg(cancelled, closed));
    // The id in the condition keeps the count to this order, and -1 can match neither expected
    // value.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM vw_fuggo WHERE rendeles=%1").arg(order), -1), listed ? 1 : 0);
}

void TestBoardSchema::boardColumns()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_varos, cim_cim, cim_hazszam, cim_ajto, menuzik) "
                           "VALUES (7, 'Nagy Katalin', '1137', 'Budapest', 'Pozsonyi út', '12.', '3/4', 'I')"));
    // This address has no door, so its cimstr must end at "76." with nothing after it, while the
    // customer's own address above ends in "3/4".
    ExecSql(QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_cim, cim_hazszam) "
                           "VALUES (3, 7, '1134', 'Budapest', 'Váci út', '76.')"));
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev) VALUES (1, 'Házhozszállítás')"));
    // REPLACE is used because init() leaves fiztip alone, so a row with this key may already exist
    // and a plain INSERT would then fail.
    ExecSql(QStringLiteral("REPLACE INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz')"));
    // The three orders take the three ways to an address: cimek -1 uses the customer's own, cimek
    // 3 uses the row in cimek, and customer 99 does not exist, yet its order must still appear on
    // the board.
    const int own = AddOrder(QStringLiteral("datum=CURDATE(), ugyfel=7, cimek=-1, statusz=3, raktar=2, fiztip=1, szallmod=1"));
    const int other = AddOrder(QStringLiteral("datum=CURDATE(), ugyfel=7, cimek=3, statusz=2, raktar=1"));
    const int noCustomer = AddOrder(QStringLiteral("datum=CURDATE(), ugyfel=99, statusz=1"));
    auto row = [](int order) {
        // CONCAT_WS leaves out NULL values without a gap, which would shift the later fields.
        // COALESCE puts a '-' in the places where the joined row may be absent.
        return QueryStr(QStringLiteral("SELECT CONCAT_WS('|', ugyfel_nev, cimstr, cim_irsz, cim_cim, statusz_nev, "
                                       "COALESCE(fiztip_nev, '-'), COALESCE(szallmod_nev, '-'), menuzik, raktar) "
                                       "FROM vw_fuggo WHERE rendeles=%1").arg(order), QStringLiteral("nincs sor"));
    };
    QCOMPARE(row(own), QStringLiteral("Nagy Katalin|1137 Budapest, Pozsonyi út 12. 3/4|1137|Pozsonyi út|Futárnak kiadva|"
                                      "Készpénz|Házhozszállítás|I|2"));
    QCOMPARE(row(other), QStringLiteral("Nagy Katalin|1134 Budapest, Váci út 76.|1134|Váci út|Konyhán|-|-|I|1"));
    // Plain CONCAT gives NULL as soon as one part is NULL, so the expected "[]" also shows that
    // cimstr is an empty string and not NULL when there is no customer.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT('[', cimstr, ']', statusz_nev) FROM vw_fuggo WHERE rendeles=%1")
                          .arg(noCustomer), QString()),
             QStringLiteral("[]Előrendelés"));
    // The board's filter and sort run on the view's own column names.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM vw_fuggo WHERE (statusz=2) AND (storno='N') AND (raktar=1) "
                                     "ORDER BY rendeles DESC"), -1), 1);
    const QStringList columns = {"rendeles", "ssz", "dat_kiadni", "ido_kiadni", "datum", "ido", "futar", "szallmod_nev",
                                 "ugyfel", "ugyfel_nev", "cimstr", "fiztip_nev", "brutto", "pld", "jelolve", "statusz",
                                 "statusz_nev", "storno", "kiadva", "dat_kiadva", "ido_kiadva", "menuzik", "szamlazando",
                                 "megjegyzes", "rmegjegyzes", "raktar", "ar", "futelszamol", "kedvkat", "kedvezmeny",
                                 "etkezesijegy", "kiszdij", "gugli", "lezarva", "cim_irsz", "cim_cim"};
    // Each column is looked up in the server's catalogue by itself, so a failure prints the name
    // of the one that is absent from the view.
    for (const QString& column : columns)
        QVERIFY2(QueryInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() "
                                         "AND table_name='vw_fuggo' AND column_name=%1").arg(SqlQuote(column)), 0) == 1,
                 qPrintable(column));
}

void TestBoardSchema::dailySummary()
{
    // The orders below are dated with Day(), while the last one uses CURDATE(); the frozen clock
    // makes both mean the same day.
    SetBoardClock(QStringLiteral("15:00:00"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('KOVACS', 'Kovács Bence'), ('SZABO', 'Szabó Dániel')"));
    const QString handed = QStringLiteral("datum=%1, futar='%2', kiadva='I', dat_kiadva=%3, statusz=%4, storno='%5', "
                                          "raktar=%6, brutto=%7");
    // Only the first three orders belong in the sum for KOVACS in kitchen 1: 1000 + 2500.5 + 400 =
    // 3900.5. Those that must stay out of every sum carry 9000, so a wrongly counted one shows at
    // once in the total.
    AddOrder(handed.arg(Day(0), "KOVACS", Day(0)).arg(3).arg("N").arg(1).arg(1000));
    AddOrder(handed.arg(Day(0), "KOVACS", Day(0)).arg(4).arg("N").arg(1).arg(2500.5));
    // Ordered yesterday but handed over today: the summary goes by dat_kiadva, not by datum.
    AddOrder(handed.arg(Day(-1), "KOVACS", Day(0)).arg(5).arg("N").arg(1).arg(400));   // a pre-order delivered today
    AddOrder(handed.arg(Day(0), "KOVACS", Day(0)).arg(3).arg("I").arg(1).arg(9000));   // cancelled
    AddOrder(handed.arg(Day(-1), "KOVACS", Day(-1)).arg(5).arg("N").arg(1).arg(9000)); // yesterday's
    AddOrder(handed.arg(Day(0), "KOVACS", Day(0)).arg(3).arg("N").arg(2).arg(700));    // other kitchen
    AddOrder(handed.arg(Day(0), "SZABO", Day(0)).arg(5).arg("N").arg(1).arg(1200));
    AddOrder(QStringLiteral("datum=CURDATE(), statusz=2, raktar=1, brutto=9000"));     // still in the kitchen
    // The sort fixes the row order, which the comparison of the whole list depends on.
    QSqlQuery q = RunSql(QStringLiteral("SELECT raktar, futar, futar_nev, db, ar FROM vw_osszegzo ORDER BY raktar, futar"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString())
                    .arg(q.value(3).toInt()).arg(q.value(4).toDouble());
    QCOMPARE(rows, QStringList({"1|KOVACS|Kovács Bence|3|3900.5", "1|SZABO|Szabó Dániel|1|1200", "2|KOVACS|Kovács Bence|1|700"}));
}

void TestBoardSchema::setStatusz_data()
{
    // The clock stands at 12:00; beallit.szallido is 60, so anything
    // requested up to 13:30 is due.
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<int>("expected");
    // The date is filled in here, before the rows add their own text. In each row arg() binds to
    // the literal it follows and not to the joined string, so both halves can use %1.
    const QString pre = QStringLiteral("datum=%1, statusz=1, storno='N', lezarva='I', ").arg(Day(0));
    QTest::newRow("due within the window") << pre + QStringLiteral("dat_kiadni=%1, ido_kiadni='13:20'").arg(Day(0)) << 2;
    // The limit is inclusive: 13:30 is exactly 90 minutes after 12:00 and moves, while 13:40 in
    // the next row does not.
    QTest::newRow("at the window's edge") << pre + QStringLiteral("dat_kiadni=%1, ido_kiadni='13:30'").arg(Day(0)) << 2;
    QTest::newRow("not yet due") << pre + QStringLiteral("dat_kiadni=%1, ido_kiadni='13:40'").arg(Day(0)) << 1;
    QTest::newRow("already late") << pre + QStringLiteral("dat_kiadni=%1, ido_kiadni='11:00'").arg(Day(0)) << 2;
    // The clock time 11:00 has passed, but the date is tomorrow. Date and time must be compared
    // together, or this order would go to the kitchen a day early.
    QTest::newRow("tomorrow earlier in the day") << pre + QStringLiteral("dat_kiadni=%1, ido_kiadni='11:00'").arg(Day(1)) << 1;
    // Without a requested date and time there is nothing to wait for, so the order moves at once.
    QTest::newRow("no requested time") << pre + QStringLiteral("dat_kiadni=NULL, ido_kiadni=NULL") << 2;
    QTest::newRow("time without date uses the order date")
        << pre + QStringLiteral("dat_kiadni=NULL, ido_kiadni='12:30'") << 2;
    // An order still being taken (lezarva 'N') must not move even though its time has come. One
    // arg() call fills both places of %1.
    QTest::newRow("not closed yet")
        << QStringLiteral("datum=%1, statusz=1, lezarva='N', ido_kiadni='12:00', dat_kiadni=%1").arg(Day(0)) << 1;
    QTest::newRow("cancelled")
        << QStringLiteral("datum=%1, statusz=1, storno='I', lezarva='I', ido_kiadni='12:00', dat_kiadni=%1").arg(Day(0)) << 1;
    QTest::newRow("handed over stays")
        << QStringLiteral("datum=%1, statusz=3, lezarva='I', ido_kiadni='12:00', dat_kiadni=%1").arg(Day(0)) << 3;
}

void TestBoardSchema::setStatusz()
{
    QFETCH(QString, assignments);
    QFETCH(int, expected);
    SetBoardClock(QStringLiteral("12:00:00"));
    const int order = AddOrder(assignments);
    // The procedure gets no order id and works through the table; init() has emptied it, so the
    // order just added is the only one it can move.
    ExecSql(QStringLiteral("CALL sp_setstatusz();"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles=%1").arg(order), -1), expected);
}

void TestBoardSchema::autoPrintOnceAcrossWorkstations()
{
    const int a = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I'"));
    const int b = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I'"));
    const int otherKitchen = AddOrder(QStringLiteral("datum=CURDATE(), raktar=2, autonyomtat='I'"));
    AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='N'"));
    // This cancelled order must not come back from a claim, yet its print flag is cleared all the
    // same, as the check after the first claims shows.
    const int cancelled = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I', storno='I'"));

    // A second connection has its own session and transactions, so to the server it is a separate
    // workstation.
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_munkahely"), m_db.params());
    {
        QSqlQuery s(other);
        // Makes a blocked claim on this connection give up after one second instead of the
        // server's much longer default wait.
        QVERIFY(s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    }
    // Whoever claims first gets both orders, in the order they were taken; the second station and
    // a repeated call get nothing.
    QCOMPARE(ClaimOnMain(1), QList<int>({a, b}));
    QCOMPARE(ClaimOn(other, 1), QList<int>());
    QCOMPARE(ClaimOnMain(1), QList<int>());
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles=%1").arg(cancelled), QString()),
             QStringLiteral("N"));

    // An order arriving later is returned once, to whichever station asks first.
    const int c = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I'"));
    QCOMPARE(ClaimOn(other, 1), QList<int>({c}));
    QCOMPARE(ClaimOnMain(1), QList<int>());
    // The claims for kitchen 1 have not touched the order of kitchen 2, which is still waiting.
    QCOMPARE(ClaimOn(other, 2), QList<int>({otherKitchen}));

    // While one station's claim is not committed, the other waits for it
    // (here: times out) and afterwards finds nothing left.
    const int d = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I'"));
    int error = 0;
    {
        // The open transaction keeps the claimed row locked until commit(), so the claim on the
        // other connection below runs into the lock.
        Transaction t;
        QCOMPARE(ClaimOnMain(1), QList<int>({d}));
        QCOMPARE(ClaimOn(other, 1, &error), QList<int>());
        // 1205 is the server's code for a lock wait timeout. It separates a claim that was blocked
        // from one that found nothing, which the empty list cannot do.
        QCOMPARE(error, 1205);
        t.commit();
    }
    QCOMPARE(ClaimOn(other, 1, &error), QList<int>());
    QCOMPARE(error, 0);

    // A claim rolled back with its caller's transaction is not lost.
    const int e = AddOrder(QStringLiteral("datum=CURDATE(), raktar=1, autonyomtat='I'"));
    {
        // The block ends without commit(), so the claim is undone when t goes out of scope and the
        // order counts as unprinted again. The other station can then get it.
        Transaction t;
        QCOMPARE(ClaimOnMain(1), QList<int>({e}));
    }
    QCOMPARE(ClaimOn(other, 1), QList<int>({e}));
    QCOMPARE(ClaimOnMain(1), QList<int>());
    other.close();
}

void TestBoardSchema::cancelOrder_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cancelled");
    QTest::addColumn<QString>("allowAfterHandOver");
    QTest::addColumn<QString>("refusal");
    // An empty refusal means that the cancelling must succeed; otherwise the column holds the
    // exact text the procedure has to raise.
    QTest::newRow("in the kitchen") << 2 << "N" << "N" << QString();
    QTest::newRow("pre-order") << 1 << "N" << "N" << QString();
    QTest::newRow("already cancelled") << 2 << "I" << "N" << QStringLiteral("Ez a rendelés már sztornózva van.");
    QTest::newRow("handed over") << 3 << "N" << "N" << QStringLiteral("Ez a tétel már ki lett adva");
    QTest::newRow("delivered") << 4 << "N" << "N" << QStringLiteral("Ez a tétel már ki lett adva");
    // The setting lehetstorno 'I' opens cancelling for an order already handed over, but the next
    // row shows that a settled one, status 5, is refused even then.
    QTest::newRow("delivered, cancelling allowed") << 4 << "N" << "I" << QString();
    QTest::newRow("settled, cancelling allowed") << 5 << "N" << "I"
                                                 << QStringLiteral("Ez a tétel már el lett számolva futárnak, nem törölhető");
}

void TestBoardSchema::cancelOrder()
{
    QFETCH(int, status);
    QFETCH(QString, cancelled);
    QFETCH(QString, allowAfterHandOver);
    QFETCH(QString, refusal);
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno='%1'").arg(allowAfterHandOver));
    // Both flags start as 'I' so that a successful cancelling can be seen to clear them, and a
    // refused one to leave them.
    const int order = AddOrder(QStringLiteral("datum=CURDATE(), statusz=%1, storno='%2', jelolve='I', autonyomtat='I'")
                                   .arg(status).arg(cancelled));
    // Snapshot for the refused case, where the row must be the same after the call as before it.
    const QString before = QueryStr(QStringLiteral("SELECT CONCAT_WS('|', statusz, storno, jelolve, autonyomtat) "
                                                   "FROM rendeles WHERE rendeles=%1").arg(order), QString());
    const QString error = StatementError(QStringLiteral("CALL sp_rendelstorno(%1, %2);").arg(order).arg(SqlQuote(QStringLiteral("Pultos Petra"))));
    if (refusal.isEmpty()) {
        QCOMPARE(error, QString());
        // Success keeps the status, clears the mark and the print flag, and records the user and
        // the time. For status 2 the expected text is "2|I|N|N|Pultos Petra|1", its last 1 being
        // the result of IS NOT NULL.
        QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', statusz, storno, jelolve, autonyomtat, storno_felhasznalo, "
                                         "storno_ido IS NOT NULL) FROM rendeles WHERE rendeles=%1").arg(order), QString()),
                 QStringLiteral("%1|I|N|N|Pultos Petra|1").arg(status));
    } else {
        // 1644 is the server's code for an error raised by SIGNAL, so the message comes from the
        // procedure itself and not from a failed statement inside it.
        QCOMPARE(error, refusal + QStringLiteral(" (1644)"));
        QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', statusz, storno, jelolve, autonyomtat) "
                                         "FROM rendeles WHERE rendeles=%1").arg(order), QString()), before);
    }
}

void TestBoardSchema::cancelTwiceRefused()
{
    const int order = AddOrder(QStringLiteral("datum=CURDATE(), statusz=2"));
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelstorno(%1, 'pult');").arg(order)), QString());
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelstorno(%1, 'admin');").arg(order)),
             QStringLiteral("Ez a rendelés már sztornózva van. (1644)"));
    // The refused second attempt by 'admin' must not overwrite who cancelled the order first.
    QCOMPARE(QueryStr(QStringLiteral("SELECT storno_felhasznalo FROM rendeles WHERE rendeles=%1").arg(order), QString()),
             QStringLiteral("pult"));
    // The table holds a single order, so an id 100 higher is certain not to exist.
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelstorno(%1, 'pult');").arg(order + 100)),
             QStringLiteral("A rendelés nem található. (1644)"));
    // Inside the caller's transaction the refusal leaves the rollback to the caller.
    bool threw = false;
    {
        Transaction t;
        ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes='közben' WHERE rendeles=%1").arg(order));
        // The exception is caught inside the block, so t is still open at that point and is rolled
        // back only when the block ends. The note written before the refusal has to be gone
        // afterwards.
        try {
            ExecSql(QStringLiteral("CALL sp_rendelstorno(%1, 'pult');").arg(order));
        } catch (const DbError&) {
            threw = true;
        }
    }
    QVERIFY(threw);
    QCOMPARE(QueryStr(QStringLiteral("SELECT COALESCE(megjegyzes, '') FROM rendeles WHERE rendeles=%1").arg(order), QStringLiteral("?")),
             QString());
}

void TestBoardSchema::markToggles()
{
    const int order = AddOrder(QStringLiteral("datum=CURDATE(), statusz=2"));
    const int neighbour = AddOrder(QStringLiteral("datum=CURDATE(), statusz=2, jelolve='I'"));
    // Gives one letter for each order, by rising id: "NI" means that the first order is unmarked
    // and its neighbour marked. Reading both shows that a call changes only the order it names.
    const QString marks = QStringLiteral("SELECT GROUP_CONCAT(jelolve ORDER BY rendeles SEPARATOR '') FROM rendeles");
    ExecSql(QStringLiteral("CALL sp_jelol(%1);").arg(order));
    QCOMPARE(QueryStr(marks, QString()), QStringLiteral("II"));
    ExecSql(QStringLiteral("CALL sp_jelol(%1);").arg(order));
    QCOMPARE(QueryStr(marks, QString()), QStringLiteral("NI"));
    ExecSql(QStringLiteral("CALL sp_jelol(%1);").arg(neighbour));
    QCOMPARE(QueryStr(marks, QString()), QStringLiteral("NN"));
}

void TestBoardSchema::deleteOldData()
{
    // The texts are plain C strings because QVERIFY2 takes its message in that form, which lets a
    // failure name the case.
    struct Order { const char* name; int day; int status; const char* cancelled; bool deleted; };
    const QList<Order> orders = {
        {"old settled", -40, 5, "N", true},
        {"old cancelled", -40, 2, "I", true},
        {"settled the day before", -31, 5, "N", true},
        {"old delivered, not settled", -40, 4, "N", false},
        {"old pre-order", -40, 1, "N", false},
        {"settled on the date", -30, 5, "N", false},
        {"settled today", 0, 5, "N", false},
    };
    QMap<int, Order> byId;
    for (const Order& o : orders) {
        const int id = AddOrder(QStringLiteral("datum=%1, statusz=%2, storno='%3'").arg(Day(o.day)).arg(o.status).arg(o.cancelled));
        // Every order gets one live line, one cancelled line and one component row, so a kept
        // order must still show 2 lines and 1 component, and a deleted one none of either.
        AddBoardLine(id, 1, QStringLiteral("Gulyásleves"), 1, 1890);
        AddBoardLine(id, 2, QStringLiteral("Palacsinta"), 2, 450, false);
        ExecSql(QStringLiteral("INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell) VALUES (%1, 1, 1, 'N')")
                    .arg(id));
        byId.insert(id, o);
    }
    ExecSql(QStringLiteral("CALL sp_torol(%1, 'admin');").arg(Day(-30)));
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        const int expected = it->deleted ? 0 : 1;
        QVERIFY2(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE rendeles=%1").arg(it.key()), -1) == expected,
                 it->name);
        QVERIFY2(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles=%1").arg(it.key()), -1) == 2 * expected,
                 it->name);
        // no component row is left behind an order that is gone
        QVERIFY2(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles=%1").arg(it.key()), -1)
                     == expected,
                 it->name);
    }
    // The run writes a single log row with the number of orders removed. Three of the cases above
    // are marked as deleted, and the date is the cut-off, 2026.02.08.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', tabla, ertek, felhasznalo) FROM torolnaplo"), QString()),
             QStringLiteral("rendeles|%1 előtti rendelések: 3|admin").arg(kSchemaToday.addDays(-30).toString(QStringLiteral("yyyy.MM.dd"))));
}

void TestBoardSchema::orderView()
{
    const int order = AddOrder(QStringLiteral("datum=CURDATE(), kiszdij=300"));
    AddBoardLine(order, 1, QStringLiteral("Gulyásleves"), 2, 1890);
    AddBoardLine(order, 2, QStringLiteral("Palacsinta"), 1, 450, false);
    AddBoardLine(order, 3, QStringLiteral("Limonádé"), 1.5, 333.33);
    // Only the first line gets an extra text; for the others the field reads as an empty string.
    ExecSql(QStringLiteral("UPDATE rendeles_sor SET extra='csípősen' WHERE rendeles=%1 AND sor=1").arg(order));
    const int empty = AddOrder(QStringLiteral("datum=CURDATE()"));

    // Fields are fetched by name, so the order of the procedure's columns does not matter. A NULL
    // number reads as 0 here.
    auto rows = [](int id) {
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_nezeget(%1);").arg(id));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.value(QStringLiteral("sor")).toInt())
                       .arg(q.value(QStringLiteral("cikkszam_nev")).toString(), q.value(QStringLiteral("extra")).toString())
                       .arg(q.value(QStringLiteral("db")).toDouble())
                       .arg(q.value(QStringLiteral("ar")).toDouble())
                       .arg(q.value(QStringLiteral("ertek")).toDouble());
        DrainResults(q);
        return out;
    };
    QCOMPARE(rows(order), QStringList({"1|Gulyásleves|csípősen|2|1890|3780",
                                       "3|Limonádé||1.5|333.33|500",
                                       "998|Kiszállítási díj||1|300|300",
                                       "999|Összesen||0|0|4580"}));
    // Without a delivery charge there is no 998 row, but the total row is there even for an order
    // with no lines.
    QCOMPARE(rows(empty), QStringList({"999|Összesen||0|0|0"}));
}

void TestBoardSchema::gdprHousekeeping()
{
    SetBoardClock(QStringLiteral("08:00:00"));
    // rogzitve of each customer, then its orders (day offset, status, cancelled)
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, cim_cim, rogzitve) VALUES "
                           "(1, 'Régi, rendelés nélkül', '111', 'Fő utca', %1), "
                           "(2, 'Régi, csak régi rendeléssel', '222', 'Fő utca', %1), "
                           "(3, 'Régi, friss rendeléssel', '333', 'Fő utca', %1), "
                           "(4, 'Régi, el nem számolt régi rendeléssel', '444', 'Fő utca', %1), "
                           "(5, 'Új, rendelés nélkül', '555', 'Fő utca', %2), "
                           "(6, 'Régi, friss sztornóval', '666', 'Fő utca', %1), "
                           "(7, 'Régi, befejezetlen régi rendeléssel', '777', 'Fő utca', %1)")
                .arg(Day(-4000), Day(-10)));
    // Fills the remaining personal columns of every customer, so that finding them NULL later
    // proves they were erased and not just never set.
    ExecSql(QStringLiteral("UPDATE ugyfel SET csengonev='Kiss', emil='kiss@example.hu', cegnev='Kiss Kft.', "
                           "adoszam='12345678-1-42', belsomegjegyzes='kutya', cim_kerulet='13'"));
    // One address belongs to a customer who will be erased and one to a customer who stays, to
    // show that addresses follow their owner.
    ExecSql(QStringLiteral("INSERT INTO cimek (ugyfel, cim_cim, cim_kerulet, csengonev) VALUES "
                           "(2, 'Iroda utca', '05', 'Kiss'), (3, 'Iroda utca', '05', 'Kiss')"));
    AddOrder(QStringLiteral("ugyfel=2, datum=%1, lezarva='I', statusz=5").arg(Day(-1000)));
    AddOrder(QStringLiteral("ugyfel=3, datum=%1, lezarva='I', statusz=5").arg(Day(-1000)));
    AddOrder(QStringLiteral("ugyfel=3, datum=%1, lezarva='I', statusz=5").arg(Day(-100)));
    // Too old to count as recent, but not settled, so customer 4 must be kept; customer 7 is kept
    // because its order is not closed.
    AddOrder(QStringLiteral("ugyfel=4, datum=%1, lezarva='I', statusz=4").arg(Day(-1000)));
    // A cancelled order still counts as recent activity and protects its customer.
    AddOrder(QStringLiteral("ugyfel=6, datum=%1, lezarva='I', statusz=2, storno='I'").arg(Day(-5)));
    AddOrder(QStringLiteral("ugyfel=7, datum=%1, lezarva='N', statusz=5").arg(Day(-1000)));
    // Shows id, torolve flag and whether a phone number is left: "2I-" is customer 2, erased and
    // without a phone, and "3N+" is customer 3, untouched.
    const QString state = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ugyfel, torolve, IF(telefon IS NULL, '-', '+')) "
                                         "ORDER BY ugyfel SEPARATOR ' ') FROM ugyfel");

    ExecSql(QStringLiteral("CALL sp_gdpr();"));   // the setting is off
    QCOMPARE(QueryStr(state, QString()), QStringLiteral("1N+ 2N+ 3N+ 4N+ 5N+ 6N+ 7N+"));

    ExecSql(QStringLiteral("UPDATE beallit SET gdpr_torol = 2"));
    ExecSql(QStringLiteral("CALL sp_gdpr();"));
    // With the setting at 2, customers 1 and 2 go: one has no orders, the other only a settled one
    // from 1000 days ago. Customer 3 also has an order from 100 days ago, which is recent enough
    // to keep it.
    QCOMPARE(QueryStr(state, QString()), QStringLiteral("1I- 2I- 3N+ 4N+ 5N+ 6N+ 7N+"));
    // The row itself stays, with a fixed text in place of the name and the time of the erasure
    // filled in.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', ugyfel_nev, COALESCE(cim_cim, '-'), gdpr_torolve IS NOT NULL) "
                                     "FROM ugyfel WHERE ugyfel=2"), QString()),
             QStringLiteral("Törölt ügyfél|-|1"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ugyfel, torolve, COALESCE(cim_cim, '-')) ORDER BY ugyfel) FROM cimek"),
                      QString()),
             QStringLiteral("2I-,3NIroda utca"));
    // No personal data is left in any column of an erased customer or address.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', COALESCE(csengonev, '-'), COALESCE(emil, '-'), COALESCE(cegnev, '-'), "
                                     "COALESCE(adoszam, '-'), COALESCE(belsomegjegyzes, '-'), COALESCE(cim_kerulet, '-')) "
                                     "FROM ugyfel WHERE ugyfel=2"), QString()),
             QStringLiteral("-|-|-|-|-|-"));
    // Reads as customer 2 with both fields empty, then customer 3 with district 05 and bell name
    // Kiss.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ugyfel, COALESCE(cim_kerulet, '-'), COALESCE(csengonev, '-')) "
                                     "ORDER BY ugyfel) FROM cimek"), QString()),
             QStringLiteral("2--,305Kiss"));
    // The old order keeps its customer.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE ugyfel=2"), -1), 1);
    // Unlike sp_torol, which logs once for a whole run, erasing leaves one log row for each
    // customer.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo WHERE tabla='ugyfel'"), -1), 2);

    ExecSql(QStringLiteral("CALL sp_gdpr();"));   // nothing more to do
    // Customers already erased are not taken again, so the call can be repeated without adding to
    // the log.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo WHERE tabla='ugyfel'"), -1), 2);
}

RAVIO_TEST_GUILESS_MAIN(TestBoardSchema)
#include "tst_board_schema.moc"
