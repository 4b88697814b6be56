// The database side of settling with couriers against the real server: the
// open totals of a courier, the business date with its two o'clock rule,
// tying the orders to a settlement and refusing when they changed, the
// settlement's rows for the sheets, and the cash desk bookings.

#include "core/db.h"
#include "core/sql_text.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Filled positionally by brace lists in the tests, so the field order matters and a new field
// belongs at the end. An order with the defaults is handed over, not cancelled, paid in cash and
// earns address money.
struct Order {
    QString courier;
    double ar;
    int fiztip = 1;          // 1 cash, 2 paid in advance
    int szallmod = 1;        // 1 with address money, 2 without
    // 'I' means yes and 'N' no, here and in storno. AddOrder also derives statusz from this flag:
    // 4 when handed over, 2 otherwise.
    QString kiadva = QStringLiteral("I");
    QString storno = QStringLiteral("N");
    double foodpanda = 0;
};

// Inserts one order for today and returns its id. The customer is fixed to 1, the row that init()
// creates again before each test, and the price goes into both ar and brutto. The hand-over date
// and time are filled even for an order with kiadva 'N', so only kiadva and statusz mark it as not
// handed over.
int AddOrder(const Order& o)
{
    // Keeps counting across all tests, so ssz never repeats within one run even though the orders
    // are deleted between tests.
    static int serial = 0;
    ExecBound(QStringLiteral("INSERT INTO rendeles (ssz, datum, ugyfel, ar, brutto, foodpanda, fiztip, szallmod, "
                             "statusz, lezarva, futar, kiadva, dat_kiadva, ido_kiadva, storno) "
                             "VALUES (?, CURDATE(), 1, ?, ?, ?, ?, ?, ?, 'I', ?, ?, CURDATE(), CURTIME(), ?)"),
              {++serial, o.ar, o.ar, o.foodpanda, o.fiztip, o.szallmod, o.kiadva == QLatin1String("I") ? 4 : 2,
               o.courier, o.kiadva, o.storno});
    // LAST_INSERT_ID() belongs to the connection and to its latest insert, so no other insert may
    // come between the two statements.
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), -1);
}

// A settlement row as the dialog posts it.
int InsertSettlement(const QString& courier, int cimek, double forgalom, double forgalom2 = 0)
{
    // The wage figures are constants that do not depend on the orders: 8000 + 6000 + 500 gives the
    // 14500 that tieOrders expects as the sum. Only cimek, forgalom and forgalom2 vary, and the
    // tie tests use these to make a settlement match or miss the open orders.
    ExecBound(QStringLiteral("INSERT INTO futarszamol (futar, datum, cimek, forgalom, forgalom2, napidij, cimpenz, "
                             "kiszallas, leadando) VALUES (?, CURDATE(), ?, ?, ?, 8000, 6000, 500, 0)"),
              {courier, cimek, forgalom, forgalom2});
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), -1);
}

} // namespace

// Qt Test finds the tests through the private slots and runs init() before each one, and again
// before each row of a _data slot. The tests share one database but none relies on rows left by
// another.
class TestSettlementDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void openTotals();
    void extraPremiumInTotals_data();
    void extraPremiumInTotals();
    void businessDate_data();
    void businessDate();
    void tieOrders();
    void tieRefusedWhenOrdersChanged();
    void tieRefusedForOtherCourier();
    void settleableRows();
    void settlementsOfDay();
    void cashBooking();
    void cashBookingUnknownType();
    void cashBookingByCode();

private:
    // One database for the whole run. It is created in initTestCase(), and only the tables and
    // settings named in init() are reset between tests.
    TestDatabase m_db;
};

void TestSettlementDb::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so the error text is passed on as
    // the message.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestSettlementDb::init()
{
    // businessDate and cashBooking freeze the session clock, and it stays frozen on the
    // connection. DEFAULT gives the real time back, otherwise CURDATE() in later tests would still
    // return the frozen day.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    for (const char* table : {"rendeles", "futarszamol", "kassza", "kasszaegyenleg", "ugyfel", "cimek", "futar", "fiztip", "szallmod",
                              "irsz"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // extraPremiumInTotals changes these settings, so they are put back each time. With a premium
    // of 0 the other tests get totals without any extra deduction.
    ExecSql(QStringLiteral("UPDATE beallit SET extracimdb = 100, extracimft = 0, alapfiztip = 1, berkoltseg = 3"));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve, ntak_fiztip) VALUES "
                           "(1, 'Készpénz', 'N', 'KESZPENZ_HUF'), (2, 'Online', 'I', 'EGYEB')"));
    // vancimpenz decides whether an order earns address money; it is what the szallmod values 1
    // and 2 in Order refer to.
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev, vancimpenz) VALUES "
                           "(1, 'Kiszállítás', 'I'), (2, 'Elvitel', 'N')"));
    // The 500 is the address money per order. The customer below has the same postcode, so each
    // order with szallmod 1 adds 500.
    ExecSql(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz) VALUES (1, '1111', 'Budapest', 0, 500)"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_cim, cim_hazszam) VALUES "
                           "(1, 'Kiss Anna', '1111', 'Fő utca', '1.')"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('BELA', 'Futár Béla'), ('GEZA', 'Futár Géza')"));
}

// Three of BELA's orders count: 20000 + 22000 + 10000 = 52000, of which 22000 is paid in advance.
// Two of them earn address money, 2 x 500 = 1000, which leaves 52000 - 1000 = 51000 to hand in.
// Neither the prepaid part nor the 300 of foodpanda is taken off that amount.
void TestSettlementDb::openTotals()
{
    AddOrder({QStringLiteral("BELA"), 20000, 1, 1, QStringLiteral("I"), QStringLiteral("N"), 300});
    AddOrder({QStringLiteral("BELA"), 22000, 2, 1});              // paid in advance
    AddOrder({QStringLiteral("BELA"), 10000, 1, 2});              // no address money
    AddOrder({QStringLiteral("BELA"), 7000, 1, 1, QStringLiteral("I"), QStringLiteral("I")});   // cancelled
    AddOrder({QStringLiteral("BELA"), 8000, 1, 1, QStringLiteral("N")});                        // not handed over
    AddOrder({QStringLiteral("GEZA"), 9000});
    const int settled = AddOrder({QStringLiteral("BELA"), 5000});
    // Any value in futarszamol marks the order as settled and takes it out of the open totals; no
    // settlement 99 is inserted.
    ExecSql(QStringLiteral("UPDATE rendeles SET futarszamol = 99 WHERE rendeles = %1").arg(settled));

    // The date is compared inside the query, so the third field is 1 when it matches. That way the
    // test passes both before and after two o'clock.
    QCOMPARE(QueryRow(QStringLiteral("SELECT futar, futar_nev, datum = IF(CURTIME() < '02:00:00', CURDATE() - INTERVAL 1 DAY, "
                                "CURDATE()), rendelesszam, foodpanda, forgalom, forgalom2, cimpenz, leadando "
                                "FROM vw_futarszamol WHERE futar = 'BELA'")),
             QStringLiteral("BELA|Futár Béla|1|3|300|52000|22000|1000|51000"));
    // A courier without open orders has no row at all in the view, not a row of zeros.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM vw_futarszamol WHERE futar = 'NINCS'")), QStringLiteral("0"));
}

// The premium is due once the order count reaches the limit, and it is taken off once, not for
// every ten orders: 10 x 1000 - 1500 = 8500 and 25 x 1000 - 1500 = 23500. With a limit of 0 a
// single order is enough, and the amount may go negative: 1000 - 1500 = -500.
void TestSettlementDb::extraPremiumInTotals_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("fromCount");
    QTest::addColumn<QString>("leadando");
    QTest::newRow("9 of 10") << 9 << 10 << QStringLiteral("9000");
    QTest::newRow("10 of 10") << 10 << 10 << QStringLiteral("8500");
    QTest::newRow("25 of 10") << 25 << 10 << QStringLiteral("23500");
    QTest::newRow("from 0") << 1 << 0 << QStringLiteral("-500");
}

void TestSettlementDb::extraPremiumInTotals()
{
    QFETCH(int, orders);
    QFETCH(int, fromCount);
    QFETCH(QString, leadando);
    ExecSql(QStringLiteral("UPDATE beallit SET extracimdb = %1, extracimft = 1500").arg(fromCount));
    // szallmod 2 keeps address money out of the sum, so the premium is the only deduction.
    for (int i = 0; i < orders; ++i)
        AddOrder({QStringLiteral("BELA"), 1000, 1, 2});
    QCOMPARE(QueryRow(QStringLiteral("SELECT leadando FROM vw_futarszamol WHERE futar = 'BELA'")), leadando);
}

// Exactly 02:00 already belongs to the new day; before that the view shows the previous date.
void TestSettlementDb::businessDate_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    QTest::newRow("01:30") << QStringLiteral("01:30:00") << QStringLiteral("2026-12-13");
    QTest::newRow("02:00") << QStringLiteral("02:00:00") << QStringLiteral("2026-12-14");
    QTest::newRow("23:59") << QStringLiteral("23:59:00") << QStringLiteral("2026-12-14");
}

void TestSettlementDb::businessDate()
{
    QFETCH(QString, time);
    QFETCH(QString, date);
    // Fixes CURDATE() and CURTIME() for this session, so it must come before AddOrder. The order
    // is stamped 2026-12-14 in each row, also at 01:30, where the view has to answer 2026-12-13.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-12-14 %1')").arg(time));
    AddOrder({QStringLiteral("BELA"), 1000});
    QCOMPARE(QueryRow(QStringLiteral("SELECT datum FROM vw_futarszamol WHERE futar = 'BELA'")), date);
}

void TestSettlementDb::tieOrders()
{
    const int a = AddOrder({QStringLiteral("BELA"), 20000});
    const int b = AddOrder({QStringLiteral("BELA"), 32000, 2});
    AddOrder({QStringLiteral("GEZA"), 9000});
    // Must agree with the open orders in all three figures: 2 orders, 20000 + 32000 = 52000 in
    // total and 32000 paid in advance.
    const int settlement = InsertSettlement(QStringLiteral("BELA"), 2, 52000, 32000);
    // An empty refusal text means that the server accepted the call.
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futarszamolas('BELA', %1)").arg(settlement)), QString());

    QCOMPARE(QueryRows(QStringLiteral("SELECT rendeles, futarszamol, statusz, futelszamol FROM rendeles "
                                 "WHERE futar = 'BELA' ORDER BY rendeles")),
             (QStringList{QStringLiteral("%1|%2|5|I").arg(a).arg(settlement),
                          QStringLiteral("%1|%2|5|I").arg(b).arg(settlement)}));
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'BELA'")), 0);
    QCOMPARE(CountRows(QStringLiteral("vw_futarszamol WHERE futar = 'BELA'")), 0);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'GEZA'")), 1);

    // the sheet's rows: grouped by payment type, with the hand-over date
    QStringList columns;
    {
        // Run as a raw query because the column names are needed, not the values. A CALL returns a
        // further result after its rows, so the query is drained and closed in its own block
        // before the connection is used again.
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_elszamolt(%1)").arg(settlement));
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i);
        DrainResults(q);
    }
    QCOMPARE(columns, QStringList({"rendeles", "rendel", "datum", "ugyfel_nev", "futar", "futar_nev", "ar", "ugyfcim",
                                   "fiztip", "fiztip_nev", "futarszamol", "foodpanda", "brutto"}));
    QCOMPARE(QueryRows(QStringLiteral("CALL sp_elszamolt(%1)").arg(settlement)).size(), 2);
    // Only fields 3 to 10 are compared, from the turnover on. The last one is the sum of the wage
    // parts, 8000 + 6000 + 500 = 14500.
    QCOMPARE(QueryRow(QStringLiteral("CALL sp_elszamoltossz(%1)").arg(settlement)).section(QLatin1Char('|'), 3, 10),
             QStringLiteral("52000|2|8000|6000|500|0|0|14500"));
}

void TestSettlementDb::tieRefusedWhenOrdersChanged()
{
    const int a = AddOrder({QStringLiteral("BELA"), 20000});
    AddOrder({QStringLiteral("BELA"), 32000});
    const QString changed =
        QStringLiteral("A futár elszámolható rendelései közben megváltoztak. Kérem, kezdje újra az elszámolást.");
    // counted one order less than there are now: another was handed over meanwhile
    const int settlement = InsertSettlement(QStringLiteral("BELA"), 1, 20000);
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futarszamolas('BELA', %1)").arg(settlement)), changed);
    // the same orders and turnover, but one of them is paid in advance by now
    ExecSql(QStringLiteral("UPDATE rendeles SET fiztip = 2 WHERE rendeles = %1").arg(a));
    // Count and turnover are right here; only the prepaid part differs, 0 in the settlement
    // against 20000 in the orders. That alone has to be enough for a refusal.
    const int stale = InsertSettlement(QStringLiteral("BELA"), 2, 52000, 0);
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futarszamolas('BELA', %1)").arg(stale)), changed);
    // Checked after both refusals: a refused call must leave every order untied and in its old
    // status.
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE futarszamol IS NOT NULL OR statusz = 5")), 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT futelszamol FROM rendeles WHERE rendeles = %1").arg(a)), QStringLiteral("N"));
}

void TestSettlementDb::tieRefusedForOtherCourier()
{
    AddOrder({QStringLiteral("BELA"), 20000});
    // The settlement exists but belongs to GEZA, and it gets the same answer as the missing number
    // 12345 below.
    const int settlement = InsertSettlement(QStringLiteral("GEZA"), 0, 0);
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futarszamolas('BELA', %1)").arg(settlement)),
             QStringLiteral("Az elszámolás nem található."));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_futarszamolas('BELA', 12345)")),
             QStringLiteral("Az elszámolás nem található."));
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE futarszamol IS NOT NULL")), 0);
}

void TestSettlementDb::settleableRows()
{
    AddOrder({QStringLiteral("BELA"), 20000});
    AddOrder({QStringLiteral("BELA"), 12500});
    AddOrder({QStringLiteral("GEZA"), 9000});
    const QStringList rows = QueryRows(QStringLiteral("CALL sp_elszamolhato('BELA')"));
    QCOMPARE(rows.size(), 2);
    // The first three columns are skipped and the rest is compared as one string. The expected
    // 20000 also means that the order inserted first comes first.
    QCOMPARE(rows.first().section(QLatin1Char('|'), 3), QStringLiteral("Kiss Anna|BELA|Futár Béla|20000|Fő utca 1."));
    // the amount to hand in is the open totals' one: 32 500 less 2 x 500 address money
    QCOMPARE(QueryRow(QStringLiteral("CALL sp_elszamolhatoossz('BELA')")), QStringLiteral("32500|2|31500"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT leadando FROM vw_futarszamol WHERE futar = 'BELA'")), QStringLiteral("31500"));
    // Unlike the view, which has no row for an unknown courier, the procedure answers with zeros.
    QCOMPARE(QueryRow(QStringLiteral("CALL sp_elszamolhatoossz('NINCS')")), QStringLiteral("0|0|0"));
}

void TestSettlementDb::settlementsOfDay()
{
    // BELA's NULL in kiszallas must count as zero in the wage sum: 8000 + 6000 = 14000. GEZA's row
    // is on the next day and must not be listed.
    ExecSql(QStringLiteral("INSERT INTO futarszamol (futar, datum, napidij, cimpenz, kiszallas, leadando) VALUES "
                           "('BELA', '2026-12-13', 8000, 6000, NULL, 1), ('GEZA', '2026-12-14', 1, 2, 3, 4)"));
    const QStringList rows = QueryRows(QStringLiteral("CALL sp_futarszamol('2026-12-13')"));
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().contains(QStringLiteral("|BELA|Futár Béla|2026-12-13|")), qPrintable(rows.first()));
    QVERIFY2(rows.first().endsWith(QStringLiteral("|14000")), qPrintable(rows.first()));   // berkolt
}

void TestSettlementDb::cashBooking()
{
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-12-14 10:00:00')"));
    // raktar is not emptied by init(), so the row may already be there; the update then changes
    // nothing and just avoids a duplicate key error.
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (2, 'Második') "
                           "ON DUPLICATE KEY UPDATE raktar_nev = raktar_nev"));
    // The call passes neither payment type, date nor shift, yet the row must have all three: type
    // 1, the date of the frozen clock and shift 1.
    ExecSql(QStringLiteral("CALL sp_kasszaad(-15500, 3, 'Elsz: BELA 2026.12.14', 2)"));
    QCOMPARE(QueryRows(QStringLiteral("SELECT osszeg, kasszatip, fiztip, raktar, datum, muszak, szoveg FROM kassza")),
             QStringList{QStringLiteral("-15500|3|1|2|2026-12-14|1|Elsz: BELA 2026.12.14")});
}

void TestSettlementDb::cashBookingUnknownType()
{
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_kasszaad(-100, 999, 'x', 0)")),
             QStringLiteral("Ismeretlen kassza típus. (Beállítások)"));
    // The refusal has to come without a booking being left behind.
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
}

void TestSettlementDb::cashBookingByCode()
{
    // The function books as a side effect of the SELECT and returns a positive number. If no value
    // comes back, the fallback -1 fails the check.
    QVERIFY(QueryInt(QStringLiteral("SELECT fn_kasszaad(2, 'K', 1, -1, 1, -2500, 0, -1, 'kivét')"), -1) > 0);
    // The join turns the stored type back into its code, to show that 'K' was resolved. The order
    // column must be NULL, although -1 is passed in two places.
    QCOMPARE(QueryRows(QStringLiteral("SELECT k.osszeg, t.kasszatip_kod, k.fiztip, k.raktar, k.rendeles IS NULL, k.szoveg "
                                 "FROM kassza k JOIN kasszatip t ON (t.kasszatip = k.kasszatip)")),
             QStringList{QStringLiteral("-2500|K|2|0|1|kivét")});
    QCOMPARE(StatementRefusal(QStringLiteral("SELECT fn_kasszaad(1, 'X', 1, -1, 1, 10, 0, -1, '')")),
             QStringLiteral("Ismeretlen kassza típus. (Beállítások)"));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it, or
// the test will not link.
RAVIO_TEST_GUILESS_MAIN(TestSettlementDb)
#include "tst_settlement_db.moc"
