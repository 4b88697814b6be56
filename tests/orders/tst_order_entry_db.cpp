// The database side of order entry against the real server: the new order's
// header, the daily serial number across workstations, line numbering and
// deletion, line components, closing, repricing with the promotions above an
// order value, the manual discount, giving up a new order, the bonus voucher
// code, the totals, extras and owner views, and garnishes.

#include "core/db.h"
#include "core/sql_text.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

#include <latch>
#include <memory>

namespace {

// The expected strings in newOrderHeader and deleteLine spell this date out, and dailySerialNumber
// inserts a row dated two days after it. Change those literals along with the constant.
const QDate kEntryToday(2026, 3, 10);   // a Tuesday

// Sets the server's session variable timestamp, so NOW() and CURDATE() on this connection stand
// still at the given moment until the next call. UNIX_TIMESTAMP reads the text in the session's
// time zone, which is why the same wall-clock time comes back out. Other connections keep the real
// clock; init() puts this one back with DEFAULT.
void SetEntryClock(const QDate& day, const QString& time)
{
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1 %2')").arg(day.toString(Qt::ISODate), time));
}

// Builds the text the tests expect from StatementError when a procedure refuses: the message, then
// the server's error number in parentheses. 1644 is what MySQL reports for a SIGNAL raised in a
// stored program, so a match also shows that the procedure refused on purpose and did not fail on,
// say, a constraint.
QString Refusal(const QString& text)
{
    return text + QStringLiteral(" (1644)");
}

// The leading -1 asks sp_ujrendeles for a new order; an address of -1 stands for the customer's
// own address. Returns the new order's key, or -1 when the call gives no row.
int NewOrder(int customer, int address = -1, const QString& note = QString())
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_ujrendeles(-1, %1, %2, %3);").arg(customer).arg(SqlQuote(note)).arg(address));
    const int order = q.next() ? q.value(QStringLiteral("rendeles")).toInt() : -1;
    // A CALL sends a closing status after its rows, and the connection takes no further statement
    // until that is read. Draining comes after the key was read, because it moves past the row.
    DrainResults(q);
    return order;
}

// Adds a line through sp_sorhozza and returns the number it got, or -1 without a row. The price is
// stored as passed: the caller takes off the customer's discount first, as in 1890 less 10 % =
// 1701.
int AddLine(int order, const QString& code, double qty, double price, const QString& extra = QString())
{
    // The four texts go into one arg() call, which fills %2 to %5 in a single pass. With chained
    // calls a %3 inside a typed extra would be taken for a placeholder.
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_sorhozza(%1, %2, %3, %4, %5);")
                             .arg(order).arg(SqlQuote(code), SqlNumber(qty), SqlQuote(extra), SqlNumber(price)));
    const int line = q.next() ? q.value(QStringLiteral("sor")).toInt() : -1;
    DrainResults(q);
    return line;
}

// The order's lines as "sor:cikkszam:db:ar:storno:sorfajta", by number.
QString Lines(int order)
{
    // Adding 0e0 turns a DECIMAL into a double, so the text reads 2 and 1.5 without trailing zeros
    // and does not depend on the column's scale. COALESCE keeps the item's place in the text,
    // since CONCAT_WS leaves out NULL values. For an order without lines GROUP_CONCAT gives NULL,
    // which the tests compare as an empty string.
    return QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', sor, COALESCE(cikkszam, '-'), db + 0e0, ar + 0e0, "
                                   "storno, sorfajta) ORDER BY sor SEPARATOR ' ') FROM rendeles_sor WHERE rendeles=%1")
                        .arg(order),
                    QString());
}

// Everything of an order that a repeated run must leave as it was.
QString Snapshot(int order)
{
    // rogzitve is part of the text so that a line deleted and added again with the same values
    // still shows up as a change. Quantities and prices stay in their exact decimal form here,
    // unlike in Lines(). Both %1 are filled by the one arg().
    return QueryStr(QStringLiteral("SELECT CONCAT_WS('#', (SELECT GROUP_CONCAT(CONCAT_WS(':', sor, COALESCE(cikkszam, '-'), "
                                   "cikkszam_nev, db, ar, storno, sorfajta, rogzitve) ORDER BY sor) FROM rendeles_sor "
                                   "WHERE rendeles=%1), (SELECT CONCAT_WS(':', ar, brutto, kiszdij) FROM rendeles "
                                   "WHERE rendeles=%1))").arg(order),
                    QString());
}

// Component rows of a line as "komponens_nev:kell", by name.
QString Components(int order, int line)
{
    // Sorted by name, so the expected text does not depend on the order of insertion. A component
    // stored twice would appear twice, which is how the tests notice duplicates.
    return QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(k.komponens_nev, ':', rk.kell) ORDER BY k.komponens_nev) "
                                   "FROM rendeles_sor_komponens rk JOIN komponens k ON (k.komponens=rk.komponens) "
                                   "WHERE rk.rendeles=%1 AND rk.sor=%2").arg(order).arg(line),
                    QString());
}

// The fallback is -1 because several tests expect 0, and a missing row must not pass for that.
double DbValue(const QString& sql)
{
    return QueryFloat(sql, -1);
}

// Checks length, digits and the EAN-8 check digit independently of the server's fn_ean8, so an
// error there cannot confirm itself.
bool ValidEan8(const QString& code)
{
    if (code.size() != 8)
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        if (!code.at(i).isDigit())
            return false;
        // The first seven digits are weighted 3, 1, 3, 1 and so on from the left. For 9638507 that
        // is 27 + 6 + 9 + 8 + 15 + 0 + 21 = 86.
        if (i < 7)
            sum += code.at(i).digitValue() * (i % 2 == 0 ? 3 : 1);
    }
    // The check digit fills the sum up to the next multiple of ten: 86 needs 4, hence 96385074.
    // The outer % 10 turns the 10 that a sum such as 80 would give into 0.
    return (10 - sum % 10) % 10 == code.at(7).digitValue();
}

// Creates count orders on a connection of its own; serial numbers in *serials,
// the first error in *error.
void CreateOrdersOn(const ConnectionParams& params, const QString& name, int count, std::latch* start,
                    QList<int>* serials, QString* error)
{
    // Runs on a worker thread. A QSqlDatabase connection may be used only by the thread that
    // opened it, so the station opens its own here instead of borrowing the test's.
    try {
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery s(db);
        // The stations compete for the same counter, so one may have to wait for the other's lock.
        // A wait of more than 20 seconds ends as an error in *error rather than as a hang.
        s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
        // Holds the station until both are connected. Without it the first could finish its orders
        // before the second had opened its connection, and nothing would overlap.
        start->arrive_and_wait();
        for (int i = 0; i < count && error->isEmpty(); ++i) {
            QSqlQuery q(db);
            // Has to be set before exec(); it lets the driver fetch the rows as they are read.
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("CALL sp_ujrendeles(-1, 1, '', -1);"))) {
                *error = q.lastError().text();
                break;
            }
            // The serial number is in the first result set, so it is read before nextResult()
            // moves on.
            if (q.next())
                *serials << q.value(QStringLiteral("ssz")).toInt();
            // Reads off the remaining results of the CALL; the next round's statement on this
            // connection would otherwise be rejected as out of sequence.
            while (q.nextResult()) {
            }
        }
        db.close();
    } catch (const DbError& e) {
        *error = e.message();
        // A station that could not connect never reached the latch. It counts itself off here, or
        // the other station would wait for it without end.
        start->count_down();
    }
    // Stands outside the try block because db and the queries must be gone first: Qt wants no open
    // handle on a connection that is being removed.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Qt Test runs the slots in the order declared: initTestCase once, then init before each test
// function and again before each row of its _data slot. The tests share one database and one
// session, so whatever a test leaves in the tables or session variables lasts until the next init.
// A test that uses a new table or setting has to have it reset there.
class TestOrderEntryDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newOrderHeader_data();
    void newOrderHeader();
    void existingOrderReturned();
    void dailySerialNumber();
    void serialsOfTwoWorkstations();
    void serialsUnderLoad();
    void lineNumbering();
    void lineFromItem();
    void deleteLine_data();
    void deleteLine();
    void lineComponents();
    void closeOrder_data();
    void closeOrder();
    void reprice_data();
    void reprice();
    void repriceKeepsOperatorPrices();
    void repriceFollowsTheOrder();
    void repriceLeavesHandedOverOrder();
    void manualDiscountReplaces();
    void manualDiscountRefused_data();
    void manualDiscountRefused();
    void giveUpNewOrder();
    void bonusVoucher();
    void bonusCodesUnique();
    void extrasAsTyped_data();
    void extrasAsTyped();
    void totalsView();
    void deliveryFee();
    void ownerView();
    void garnishes();

private:
    // Created in initTestCase and kept for the whole run. Its params() let the two concurrency
    // tests open further connections to the same database.
    TestDatabase m_db;
};

void TestOrderEntryDb::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so they do not each fail again for
    // want of a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestOrderEntryDb::init()
{
    // Lets the clock run again after a test that stopped it with SetEntryClock.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    // User variables belong to the session and would outlive the test that set them;
    // newOrderHeader sets both and also has rows that need @raktar unset.
    ExecSql(QStringLiteral("SET @felhasznalo = NULL, @raktar = NULL"));
    // An order's components and lines are deleted before the order itself. Emptying rendeles
    // together with rendeles_ssz lets the daily numbering start from 1 in each test, which the
    // serial number tests count on.
    for (const char* table : {"rendeles_sor_komponens", "rendeles_sor", "rendeles", "rendeles_ssz", "ugyfel", "cimek",
                              "cikkszam", "cikkszam_komponens", "cikkszam_koret", "komponens", "irsz", "szallmod",
                              "fiztip", "tulajdonos"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Kitchen 0 stays: it is what a new order gets when @raktar is not set.
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    // The settings row is updated in place, not deleted. With the three promotions off, a test
    // that does not switch one on gets no automatic line from sp_arbeallit.
    ExecSql(QStringLiteral("UPDATE beallit SET kedvcikk='KEDV', alapfiztip=1, vanakcio='N', vanakcio2='N', vanakcio3='N', "
                           "ertektol=0, ertektol2=0, ertektol3=0, akcszaz=0, akcszaz2=0, akcszaz3=0, "
                           "kedvcikkszam=NULL, kedvcikkszam2=NULL, kedvcikkszam3=NULL"));
    // The odd rows each serve a case. REGI is deleted but shares category 2 with PORKOLT, LECSO
    // and TOKANY; AJANDEK is marked as a gift; ITAL has category 0, which garnishes() uses as no
    // category. The two VAT columns differ for the dishes so that a line shows which one it was
    // filled from.
    ExecSql(QStringLiteral(
        "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, afakulcs, afakulcs2, nyomtato, tipus, "
        "ezajandek, ezkoret, torolve) VALUES "
        "(1, 'GULYAS', 'Gulyásleves', 1, 1890, 5, 27, 1, 'leves', 'N', 'N', 'N'), "
        "(2, 'PORKOLT', 'Marhapörkölt', 2, 2580, 5, 27, 2, 'főétel', 'N', 'N', 'N'), "
        "(3, 'LECSO', 'Kolbászos lecsó', 2, 2990, 5, 27, 2, 'főétel', 'N', 'N', 'N'), "
        "(4, 'GALUSKA', 'Galuska', 3, 450, 5, 27, 2, NULL, 'N', 'I', 'N'), "
        "(5, 'RIZS', 'Párolt rizs', 3, 400, 5, 27, 2, NULL, 'N', 'I', 'N'), "
        "(6, 'KEDV', 'Kedvezmény', 9, 0, 27, 27, 0, NULL, 'N', 'N', 'N'), "
        "(7, 'AJANDEK', 'Ajándék desszert', 9, 0, 5, 27, 1, NULL, 'I', 'N', 'N'), "
        "(8, 'TOKANY', 'Tokány', 2, 2700, 5, 27, 2, NULL, 'N', 'N', 'N'), "
        "(9, 'REGI', 'Régi főétel', 2, 1000, 5, 27, 2, NULL, 'N', 'N', 'I'), "
        "(10, 'ITAL', 'Limonádé', 0, 500, 5, 27, 0, NULL, 'N', 'N', 'N')"));
    // The third component is marked deleted while PORKOLT below still refers to it; it must not
    // reach an order line.
    ExecSql(QStringLiteral("INSERT INTO komponens (komponens, komponens_nev, torolve) VALUES "
                           "(1, 'hagyma', 'N'), (2, 'tejföl', 'N'), (3, 'csípős paprika', 'I'), (4, 'kolbász', 'N')"));
    // PORKOLT lists component 1 twice and the deleted 3, so its four rows have to come out as two.
    ExecSql(QStringLiteral("INSERT INTO cikkszam_komponens (cikkszam, komponens) VALUES "
                           "('PORKOLT', 1), ('PORKOLT', 2), ('PORKOLT', 3), ('PORKOLT', 1), ('LECSO', 1), ('LECSO', 4)"));
    // kiszdij and cimpenz differ in both rows, so a fee taken from the wrong column shows: 400 and
    // 300 are the values the tests expect.
    ExecSql(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz) VALUES "
                           "(1, '1137', 'Budapest', 400, 450), (2, '1052', 'Budapest', 300, 400)"));
    // vankiszdij decides whether the delivery fee applies; deliveryFee() switches between these
    // two modes.
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev, vankiszdij) VALUES "
                           "(1, 'Házhozszállítás', 'I'), (2, 'Személyes átvétel', 'N')"));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz'), (2, 'Bankkártya')"));
    // Customer 1 has 10 % discount, 5 % bonus and a payment type of its own. Customer 2 has none
    // of these, and a postal code that irsz does not know, so the fallbacks apply and its orders
    // carry no fee.
    ExecSql(QStringLiteral(
        "INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_varos, cim_cim, fiztip, kedvezmeny, bonusz, "
        "tejerzekeny, glutenerzekeny) VALUES "
        "(1, 'Nagy Katalin', '1137', 'Budapest', 'Pozsonyi út', 2, 10, 5, 'I', 'N'), "
        "(2, 'Tóth Gábor', '9999', 'Sehol', 'Nincs utca', NULL, 0, 0, 'N', 'I')"));
    // Belongs to customer 1 but lies in the other postal code, so an order sent here costs 300
    // instead of 400.
    ExecSql(QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_cim) VALUES "
                           "(5, 1, '1052', 'Budapest', 'Váci utca')"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (3, 'Második konyha')"));
}

void TestOrderEntryDb::newOrderHeader_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("kitchen");   // @raktar, empty: not set
    QTest::addColumn<QString>("expected");  // ugyfel|cimek|kiszdij|ar|fiztip|kedvezmeny|raktar|tej|gluten
    // A new order without lines already has a total, namely its delivery fee: kiszdij 400 and ar
    // 400.
    QTest::newRow("own address") << 1 << -1 << "" << "1|-1|400|400|2|10|0|I|N";
    QTest::newRow("own address given as 0") << 1 << 0 << "" << "1|-1|400|400|2|10|0|I|N";
    // The fee follows the delivery address, 300 for 1052, while discount, payment type and
    // allergies still come from the customer. The kitchen is the one in @raktar.
    QTest::newRow("delivery address") << 1 << 5 << "3" << "1|5|300|300|2|10|3|I|N";
    // No row for postal code 9999 means a fee of 0, and a customer without a payment type gets
    // alapfiztip, here 1.
    QTest::newRow("unknown postal code, no payment type") << 2 << -1 << "" << "2|-1|0|0|1|0|0|N|I";
    // An unknown customer number is not refused: the order is made under it with the fallback
    // values.
    QTest::newRow("no such customer") << 99 << -1 << "" << "99|-1|0|0|1|0|0|N|N";
}

void TestOrderEntryDb::newOrderHeader()
{
    QFETCH(int, customer);
    QFETCH(int, address);
    QFETCH(QString, kitchen);
    QFETCH(QString, expected);
    // Stopping the clock makes datum, ido and rogzitve predictable; they are compared to the
    // second below.
    SetEntryClock(kEntryToday, QStringLiteral("11:42:05"));
    ExecSql(QStringLiteral("SET @felhasznalo = 'Pultos Petra'"));
    if (!kitchen.isEmpty())
        ExecSql(QStringLiteral("SET @raktar = ") + kitchen);

    QStringList columns;
    const QList<QStringList> sets = QueryResultSets(QStringLiteral("CALL sp_ujrendeles(-1, %1, 'Kapukód: 34', %2);")
                                                   .arg(customer).arg(address), &columns);
    // Exactly one result set with one row, so whoever calls this can take the first row without
    // looking further.
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.first().size(), 1);
    // Names and order of the returned columns are fixed here. Adding a column to the procedure's
    // answer means extending this list as well.
    QCOMPARE(columns, QStringList({"rendeles", "ssz", "datum", "ido", "ugyfel", "ar", "futar", "kiadva", "dat_kiadva",
                                   "ido_kiadva", "storno", "dat_kiadni", "ido_kiadni", "futelszamol", "pld", "kedvkat",
                                   "kedvezmeny", "etkezesijegy", "kiszdij", "megjegyzes", "cimek", "fiztip",
                                   "szamlazando", "tejerzekeny", "glutenerzekeny", "raktar", "szallmod", "lezarva",
                                   "futarszamol", "fizmod", "forras", "rogzitve", "statusz", "felhasznalo"}));
    const QStringList row = sets.first().first().split(QLatin1Char('|'));
    // Looks a value up by column name. A name that is not there gives index -1, for which value()
    // returns an empty string, so the comparison fails and nothing is read out of range.
    auto col = [&](const char* name) { return row.value(columns.indexOf(QLatin1String(name))); };
    // Going through a double brings amounts to one form: 400.00 from the server becomes 400, as
    // the data rows write it.
    const QString got = QStringList({col("ugyfel"), col("cimek"), QString::number(col("kiszdij").toDouble()),
                                     QString::number(col("ar").toDouble()), col("fiztip"),
                                     QString::number(col("kedvezmeny").toDouble()), col("raktar"), col("tejerzekeny"),
                                     col("glutenerzekeny")}).join(QLatin1Char('|'));
    QCOMPARE(got, expected);
    QCOMPARE(col("ssz"), QStringLiteral("1"));
    QCOMPARE(col("datum"), QStringLiteral("2026-03-10"));
    QCOMPARE(col("ido"), QStringLiteral("11:42:05"));
    QCOMPARE(col("statusz"), QStringLiteral("1"));
    QCOMPARE(col("lezarva"), QStringLiteral("N"));
    QCOMPARE(col("kiadva"), QStringLiteral("N"));
    QCOMPARE(col("storno"), QStringLiteral("N"));
    QCOMPARE(col("forras"), QStringLiteral("TE"));
    QCOMPARE(col("megjegyzes"), QStringLiteral("Kapukód: 34"));
    QCOMPARE(col("felhasznalo"), QStringLiteral("Pultos Petra"));
    // No requested delivery date is filled in for a new order.
    QVERIFY(col("dat_kiadni").isEmpty());
    // The same row is what the table holds.
    const int order = col("rendeles").toInt();
    // Fields 2 and 3 of the expected text, counted from 0, are the fee and the total; the total is
    // compared with brutto here, so ar and brutto have to start out equal.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', ugyfel, cimek, kiszdij + 0e0, brutto + 0e0, DATE_FORMAT(rogzitve, "
                                     "'%H:%i:%s')) FROM rendeles WHERE rendeles=%1").arg(order), QString()),
             QStringLiteral("%1|%2|%3|%4|11:42:05").arg(col("ugyfel"), col("cimek"), expected.section(QLatin1Char('|'), 2, 2),
                                                        expected.section(QLatin1Char('|'), 3, 3)));
}

void TestOrderEntryDb::existingOrderReturned()
{
    const int order = NewOrder(1);
    // Changes the header by hand, so that the answer can be told apart from a freshly filled one.
    ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes='Csengessen', szallmod=2, futar='KOVACS' WHERE rendeles=%1").arg(order));
    // The order was made while this flag was still N. The answer below has I, so the allergies
    // follow the customer's present record.
    ExecSql(QStringLiteral("UPDATE ugyfel SET glutenerzekeny='I' WHERE ugyfel=1"));
    QStringList columns;
    // The other arguments are ignored for an existing order.
    const QList<QStringList> sets = QueryResultSets(QStringLiteral("CALL sp_ujrendeles(%1, 2, 'más', 5);").arg(order), &columns);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.first().size(), 1);
    const QStringList row = sets.first().first().split(QLatin1Char('|'));
    auto col = [&](const char* name) { return row.value(columns.indexOf(QLatin1String(name))); };
    // Customer, note and address are still those of the order, not the 2, 'más' and 5 passed in
    // the call.
    QCOMPARE(QStringList({col("rendeles"), col("ugyfel"), col("megjegyzes"), col("szallmod"), col("futar"),
                          col("cimek"), col("tejerzekeny"), col("glutenerzekeny")}).join(QLatin1Char('|')),
             QStringLiteral("%1|1|Csengessen|2|KOVACS|-1|I|I").arg(order));
    // Looking an order up must not insert another one.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), -1), 1);
    // The order tables hold one order, so its key plus 100 is sure not to exist.
    QCOMPARE(StatementError(QStringLiteral("CALL sp_ujrendeles(%1, 1, '', -1);").arg(order + 100)),
             Refusal(QStringLiteral("A rendelés nem található.")));
}

void TestOrderEntryDb::dailySerialNumber()
{
    // Reads the number back from the table, not from the answer of the call, so it checks what was
    // stored.
    auto serial = [](int order) {
        return QueryInt(QStringLiteral("SELECT ssz FROM rendeles WHERE rendeles=%1").arg(order), -1);
    };
    SetEntryClock(kEntryToday, QStringLiteral("10:00:00"));
    QCOMPARE(serial(NewOrder(1)), 1);
    QCOMPARE(serial(NewOrder(2)), 2);
    // A given-up order's number is not given out again.
    ExecSql(QStringLiteral("CALL sp_rendelestorol(%1);").arg(NewOrder(1)));
    // The numbers so far are 1, 2 and a deleted 3. Taking the highest number left in rendeles
    // would give 3 again; the counter remembers it and gives 4.
    QCOMPARE(serial(NewOrder(1)), 4);
    // A new day starts again from 1, and the old day goes on where it was.
    SetEntryClock(kEntryToday.addDays(1), QStringLiteral("00:05:00"));
    QCOMPARE(serial(NewOrder(1)), 1);
    // Orders written without the counter (older data) are never numbered over.
    ExecSql(QStringLiteral("INSERT INTO rendeles (ssz, datum) VALUES (7, '2026-03-12')"));
    // This is the day of the row inserted above. It has no counter yet but already holds a 7, so
    // the numbering has to start at 7 + 1 = 8.
    SetEntryClock(kEntryToday.addDays(2), QStringLiteral("09:00:00"));
    QCOMPARE(serial(NewOrder(1)), 8);
    SetEntryClock(kEntryToday, QStringLiteral("23:59:00"));
    // Back on the first day, whose last number was 4. The result 5 shows that each date has a
    // count of its own.
    QCOMPARE(serial(NewOrder(1)), 5);
}

void TestOrderEntryDb::serialsOfTwoWorkstations()
{
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_munkahely"), m_db.params());
    // Makes an order on the second connection and returns its serial number. On failure it returns
    // -1 with the server's error number in *error, so that a lock timeout can be told from other
    // errors.
    auto newOrderOnOther = [&](int* error) {
        QSqlQuery q(other);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("CALL sp_ujrendeles(-1, 2, '', -1);"))) {
            *error = q.lastError().nativeErrorCode().toInt();
            return -1;
        }
        *error = 0;
        const int serial = q.next() ? q.value(QStringLiteral("ssz")).toInt() : -1;
        // The second connection serves several calls in this test, so what is left of this one has
        // to be read off first.
        while (q.nextResult()) {
        }
        return serial;
    };
    {
        // One second instead of the server's usual wait, because the blocked call below is meant
        // to run into the limit. The block ends the query's life well before the connection is
        // removed.
        QSqlQuery s(other);
        QVERIFY(s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    }
    int error = 0;
    {
        // While this workstation's new order is not committed, the other one
        // waits for the counter (here: gives up) instead of taking the same number.
        Transaction t;
        // The call took number 1 inside the open transaction, and its lock on the counter lasts
        // until the commit.
        const int mine = NewOrder(1);
        QCOMPARE(QueryInt(QStringLiteral("SELECT ssz FROM rendeles WHERE rendeles=%1").arg(mine), -1), 1);
        QCOMPARE(newOrderOnOther(&error), -1);
        // 1205 is MySQL's lock wait timeout: the other workstation was held up, not given a
        // duplicate number.
        QCOMPARE(error, 1205);
        t.commit();
    }
    // After the commit the lock is gone. The attempt that timed out used up no number, so the next
    // one is 2.
    QCOMPARE(newOrderOnOther(&error), 2);
    QCOMPARE(error, 0);
    // A new order rolled back with its caller's transaction gives its number back.
    {
        // Goes out of scope without commit(), which undoes the order and the step of the counter
        // together.
        Transaction t;
        NewOrder(1);
    }
    // 3 was taken and given back by the rollback. This differs from an order deleted with
    // sp_rendelestorol, whose number stays used.
    QCOMPARE(newOrderOnOther(&error), 3);
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(ssz ORDER BY ssz) FROM rendeles"), QString()), QStringLiteral("1,2,3"));
    other.close();
    // Drops this handle before the removal; Qt warns that a connection is still in use while a
    // copy of it exists.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("masik_munkahely"));
}

void TestOrderEntryDb::serialsUnderLoad()
{
    const int perStation = 15;
    // Counts the two stations. With a third thread the number has to go up too, or the start is no
    // longer common to them.
    std::latch start(2);
    // Each thread writes to its own list and error text, and the test reads them after wait() has
    // returned, so they need no lock. They are captured by reference and have to outlive the
    // threads.
    QList<int> a, b;
    QString errorA, errorB;
    const ConnectionParams params = m_db.params();
    std::unique_ptr<QThread> ta(QThread::create([&] { CreateOrdersOn(params, QStringLiteral("allomas_a"), perStation, &start, &a, &errorA); }));
    std::unique_ptr<QThread> tb(QThread::create([&] { CreateOrdersOn(params, QStringLiteral("allomas_b"), perStation, &start, &b, &errorB); }));
    ta->start();
    tb->start();
    // Up to two minutes per thread, far above the 20 seconds a single call may wait for a lock.
    QVERIFY(ta->wait(120000));
    QVERIFY(tb->wait(120000));
    QVERIFY2(errorA.isEmpty(), qPrintable(errorA));
    QVERIFY2(errorB.isEmpty(), qPrintable(errorB));
    QList<int> all = a + b;
    // How the two stations take turns is left to chance, so only the set of numbers can be
    // compared, not their order.
    std::sort(all.begin(), all.end());
    QList<int> expected;
    // Fifteen orders from each station have to give exactly 1 to 30: a duplicate or a gap makes
    // the lists differ.
    for (int i = 1; i <= 2 * perStation; ++i)
        expected << i;
    QCOMPARE(all, expected);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(DISTINCT ssz) FROM rendeles"), -1), 2 * perStation);
}

void TestOrderEntryDb::lineNumbering()
{
    const int order = NewOrder(1);
    // 1701 is the list price 1890 less customer 1's 10 %. The other prices of this order are
    // reckoned the same way, such as 2580 to 2322.
    QCOMPARE(AddLine(order, QStringLiteral("GULYAS"), 1, 1701), 1);
    QCOMPARE(AddLine(order, QStringLiteral("PORKOLT"), 2, 2322), 2);
    // A cancelled line keeps its number; the next line goes above it.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 2, 'N', 'pult');").arg(order));
    QCOMPARE(AddLine(order, QStringLiteral("LECSO"), 1, 2691), 3);
    // A line deleted from a new order frees its number.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 3, 'I', 'pult');").arg(order));
    QCOMPARE(AddLine(order, QStringLiteral("TOKANY"), 1, 2430), 3);
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:1:1701:N:T 2:PORKOLT:2:2322:I:T 3:TOKANY:1:2430:N:T"));
    // Numbering is per order.
    QCOMPARE(AddLine(NewOrder(2), QStringLiteral("GULYAS"), 1, 1890), 1);

    // An unknown item, an unknown order and an order a courier took get no line.
    QCOMPARE(StatementError(QStringLiteral("CALL sp_sorhozza(%1, 'NINCS', 1, '', 100);").arg(order)),
             Refusal(QStringLiteral("Nem létező cikkszám.")));
    // Unlike an unknown customer in a new order, an unknown order is refused, so no line can be
    // stored without its header.
    QCOMPARE(StatementError(QStringLiteral("CALL sp_sorhozza(%1, 'GULYAS', 1, '', 100);").arg(order + 100)),
             Refusal(QStringLiteral("A rendelés nem található.")));
    // Sets the state of an order that a courier has taken, directly in the table.
    ExecSql(QStringLiteral("UPDATE rendeles SET kiadva='I', statusz=3 WHERE rendeles=%1").arg(order));
    QCOMPARE(StatementError(QStringLiteral("CALL sp_sorhozza(%1, 'GULYAS', 1, '', 100);").arg(order)),
             Refusal(QStringLiteral("A rendelés már le lett zárva.")));
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelessortorol(%1, 1, 'N', 'pult');").arg(order)),
             Refusal(QStringLiteral("A rendelés már le lett zárva.")));
    // The refused calls left nothing half done: same lines, same cancelled flag.
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:1:1701:N:T 2:PORKOLT:2:2322:I:T 3:TOKANY:1:2430:N:T"));
}

void TestOrderEntryDb::lineFromItem()
{
    const int order = NewOrder(1);
    // The item is found without regard to case, and the line takes over the item's own spelling,
    // as the next check shows.
    QCOMPARE(AddLine(order, QStringLiteral("porkolt"), 1.5, 2322.5, QStringLiteral("csípősen")), 1);
    // Name, type and printer are copied from the item. The VAT rate is 27, so it comes from
    // afakulcs2 and not from the 5 in afakulcs.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', cikkszam, cikkszam_nev, tipus, extra, db + 0e0, ar + 0e0, "
                                     "afakulcs + 0e0, nyomtato, storno, sorfajta) FROM rendeles_sor WHERE rendeles=%1")
                          .arg(order), QString()),
             QStringLiteral("PORKOLT|Marhapörkölt|főétel|csípősen|1.5|2322.5|27|2|N|T"));
    // Prices with more decimals than a line keeps are rounded, not refused.
    QCOMPARE(AddLine(order, QStringLiteral("GULYAS"), 1, 1700.456), 2);
    // The line keeps two decimals: 1700.456 becomes 1700.46.
    QCOMPARE(DbValue(QStringLiteral("SELECT ar FROM rendeles_sor WHERE rendeles=%1 AND sor=2").arg(order)), 1700.46);
    // Without quantity and price the line takes 1 and the item's price.
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_sorhozza(%1, 'LECSO', NULL, NULL, NULL);").arg(order));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("sor")).toInt(), 3);
    DrainResults(q);
    // The price is the full list price 2990 although customer 1 has 10 % off, so the procedure
    // itself applies no discount. The extra stays NULL, shown here as a dash.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', db + 0e0, ar + 0e0, COALESCE(extra, '-')) FROM rendeles_sor "
                                     "WHERE rendeles=%1 AND sor=3").arg(order), QString()),
             QStringLiteral("1|2990|-"));
}

void TestOrderEntryDb::deleteLine_data()
{
    QTest::addColumn<QString>("newOrder");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("new order") << "I" << "N" << true;
    QTest::newRow("existing order") << "N" << "N" << false;
    QTest::newRow("existing closed order") << "N" << "I" << false;
    // A stale new-order flag never deletes a line of a closed order.
    QTest::newRow("closed order flagged new") << "I" << "I" << false;
}

void TestOrderEntryDb::deleteLine()
{
    QFETCH(QString, newOrder);
    QFETCH(QString, closed);
    QFETCH(bool, deleted);
    SetEntryClock(kEntryToday, QStringLiteral("12:00:00"));
    const int order = NewOrder(1);
    // The component rows are made before the line exists, at the number it is going to get, as
    // when the dialog opens before the line is added.
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(order));
    AddLine(order, QStringLiteral("PORKOLT"), 1, 2322);
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 2, 'LECSO');").arg(order));
    AddLine(order, QStringLiteral("LECSO"), 1, 2691);
    // Written directly to the table, so the case does not depend on sp_kesz.
    ExecSql(QStringLiteral("UPDATE rendeles SET lezarva='%1' WHERE rendeles=%2").arg(closed).arg(order));

    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 1, %2, 'Pultos Petra');").arg(order).arg(SqlQuote(newOrder)));
    if (deleted) {
        // The remaining line keeps its number 2; deleting does not renumber.
        QCOMPARE(Lines(order), QStringLiteral("2:LECSO:1:2691:N:T"));
        // The choices go with the line, or they would turn up at the next line that gets number 1.
        QCOMPARE(Components(order, 1), QString());
    } else {
        // Cancelling changes the line's storno flag and leaves quantity and price as they were.
        QCOMPARE(Lines(order), QStringLiteral("1:PORKOLT:1:2322:I:T 2:LECSO:1:2691:N:T"));
        // Who cancelled and when is recorded; the user is the fourth argument and the time is the
        // stopped clock's.
        QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', storno_felhasznalo, storno_ido) FROM rendeles_sor "
                                         "WHERE rendeles=%1 AND sor=1").arg(order), QString()),
                 QStringLiteral("Pultos Petra|2026-03-10 12:00:00"));
        // A cancelled line keeps its component choices.
        QCOMPARE(Components(order, 1), QStringLiteral("hagyma:I,tejföl:I"));
    }
    QCOMPARE(Components(order, 2), QStringLiteral("hagyma:I,kolbász:I"));
}

void TestOrderEntryDb::lineComponents()
{
    const int order = NewOrder(1);
    // Live components of the item, each once.
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(order));
    // Four rows in cikkszam_komponens give two here: the second hagyma is dropped, and so is the
    // component marked deleted.
    QCOMPARE(Components(order, 1), QStringLiteral("hagyma:I,tejföl:I"));
    // The dialog was cancelled; opening it again for another item at the same
    // number clears what was left.
    ExecSql(QStringLiteral("UPDATE rendeles_sor_komponens SET kell='N' WHERE rendeles=%1").arg(order));
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'LECSO');").arg(order));
    QCOMPARE(Components(order, 1), QStringLiteral("hagyma:I,kolbász:I"));
    // The customer leaves out the onion; the line is added with its choices.
    ExecSql(QStringLiteral("UPDATE rendeles_sor_komponens SET kell='N' WHERE rendeles=%1 AND komponens=1").arg(order));
    QCOMPARE(AddLine(order, QStringLiteral("LECSO"), 1, 2691), 1);
    // Adding the line keeps the N set beforehand: these rows match the item being added.
    QCOMPARE(Components(order, 1), QStringLiteral("hagyma:N,kolbász:I"));
    // An item without components gets none, and the rows of an existing line
    // are never touched.
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 2, 'GULYAS');").arg(order));
    QCOMPARE(Components(order, 2), QString());
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(order));
    QCOMPARE(Components(order, 1), QStringLiteral("hagyma:N,kolbász:I"));
    // Rows left at a number by another item's dialog do not follow a line
    // added there without a dialog (a garnish).
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 2, 'PORKOLT');").arg(order));
    QCOMPARE(AddLine(order, QStringLiteral("GALUSKA"), 1, 405), 2);
    // The goulash-free garnish has no components of its own, so the stew's two rows have to
    // disappear when it takes number 2.
    QCOMPARE(Components(order, 2), QString());
    // Other orders keep theirs.
    const int other = NewOrder(2);
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(other));
    QCOMPARE(Components(order, 1), QStringLiteral("hagyma:N,kolbász:I"));
    // Component rows go by order and line together: both orders have a line number 1 with
    // different contents.
    QCOMPARE(Components(other, 1), QStringLiteral("hagyma:I,tejföl:I"));
}

void TestOrderEntryDb::closeOrder_data()
{
    // A piece of SQL for the SET part of an UPDATE, which puts the order into the state to be
    // tested.
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("refusal");
    // Sets what a new order has anyway, so this is the plain case of closing for the first time.
    QTest::newRow("being entered") << "kiadva='N'" << QString();
    // Closing a closed order is allowed, because it can be changed and closed again until it is
    // handed over or cancelled.
    QTest::newRow("closed again after a change") << "lezarva='I'" << QString();
    QTest::newRow("handed over") << "kiadva='I', statusz=3, futar='KOVACS'" << QStringLiteral("A rendelés már le lett zárva.");
    QTest::newRow("cancelled") << "storno='I'" << QStringLiteral("A rendelés már le lett zárva.");
}

void TestOrderEntryDb::closeOrder()
{
    QFETCH(QString, assignments);
    QFETCH(QString, refusal);
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("GULYAS"), 1, 1701);
    ExecSql(QStringLiteral("UPDATE rendeles SET %1 WHERE rendeles=%2").arg(assignments).arg(order));
    // One text with the order's state, its total and the cancelled flags of its lines, so that a
    // refused call can be compared as a whole before and after.
    const QString row = QStringLiteral("SELECT CONCAT_WS('|', r.lezarva, r.kiadva, r.storno, r.statusz, r.ar, "
                                       "(SELECT GROUP_CONCAT(CONCAT(sor, storno)) FROM rendeles_sor s WHERE s.rendeles=r.rendeles)) "
                                       "FROM rendeles r WHERE r.rendeles=%1").arg(order);
    const QString before = QueryStr(row, QString());
    const QString error = StatementError(QStringLiteral("CALL sp_kesz(%1);").arg(order));
    if (refusal.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(QueryStr(QStringLiteral("SELECT lezarva FROM rendeles WHERE rendeles=%1").arg(order), QString()),
                 QStringLiteral("I"));
        // Closing sets lezarva and leaves statusz at the 1 a new order has.
        QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles=%1").arg(order), -1), 1);
    } else {
        QCOMPARE(error, Refusal(refusal));
        // The refusal must come before anything is written.
        QCOMPARE(QueryStr(row, QString()), before);
    }
    QCOMPARE(StatementError(QStringLiteral("CALL sp_kesz(%1);").arg(order + 100)),
             Refusal(QStringLiteral("A rendelés nem található.")));
}

void TestOrderEntryDb::reprice_data()
{
    // Promotions: 1 a gift dessert from 5 000, 2 ten percent from 10 000,
    // 3 fifteen percent from 20 000 (given in a different order on purpose).
    QTest::addColumn<double>("goulashes");   // quantity of soup at 1 000 Ft
    // One letter for each setting, in column order: vanakcio is ten percent from 10 000, vanakcio2
    // the gift from 5 000, vanakcio3 fifteen percent from 20 000. So NIN leaves the gift on.
    QTest::addColumn<QString>("switchedOn"); // which promotions are on
    QTest::addColumn<QString>("autoLine");   // cikkszam:db:ar of the automatic line, empty: none
    QTest::newRow("below every threshold") << 4.0 << "III" << "";
    QTest::newRow("gift reached") << 6.0 << "III" << "AJANDEK:1:0";
    // The threshold itself counts as reached: 5 × 1 000 = 5 000.
    QTest::newRow("exactly at the threshold") << 5.0 << "III" << "AJANDEK:1:0";
    // 12 500 passes both 5 000 and 10 000; the ten percent wins and the gift is not given as well.
    QTest::newRow("ten percent reached") << 12.5 << "III" << "KEDV:1:-1250";
    // 15 % of 25 000 is 3 750. Ten percent on top would have made it 6 250.
    QTest::newRow("highest reached applies once") << 25.0 << "III" << "KEDV:1:-3750";
    // With the highest promotion off, the next lower one that is reached applies: 10 % of 25 000.
    QTest::newRow("highest switched off") << 25.0 << "IIN" << "KEDV:1:-2500";
    QTest::newRow("only the gift on") << 25.0 << "NIN" << "AJANDEK:1:0";
    QTest::newRow("all off") << 25.0 << "NNN" << "";
    // 12 345 gives a discount of 1 234.5, which becomes 1 235: halves are rounded up in amount.
    QTest::newRow("rounded to a whole forint") << 12.345 << "III" << "KEDV:1:-1235";
}

void TestOrderEntryDb::reprice()
{
    QFETCH(double, goulashes);
    QFETCH(QString, switchedOn);
    QFETCH(QString, autoLine);
    // The thresholds are not in rising order across the columns, so the procedure has to choose by
    // value and not by position. The third promotion has no item and is booked with kedvcikk,
    // which init() sets to KEDV.
    ExecSql(QStringLiteral("UPDATE beallit SET "
                           "vanakcio='%1', ertektol=10000, akcszaz=10, kedvcikkszam='KEDV', "
                           "vanakcio2='%2', ertektol2=5000, akcszaz2=0, kedvcikkszam2='AJANDEK', "
                           "vanakcio3='%3', ertektol3=20000, akcszaz3=15, kedvcikkszam3=NULL")
                .arg(switchedOn.at(0)).arg(switchedOn.at(1)).arg(switchedOn.at(2)));
    SetEntryClock(kEntryToday, QStringLiteral("12:00:00"));
    const int order = NewOrder(1);   // delivery fee 400
    AddLine(order, QStringLiteral("GULYAS"), goulashes, 1000);
    // Neither a gift typed by the operator nor a cancelled line counts.
    AddLine(order, QStringLiteral("AJANDEK"), 1, 5000);
    AddLine(order, QStringLiteral("PORKOLT"), 10, 2000);
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 3, 'N', 'pult');").arg(order));

    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    const QString typed = QStringLiteral("1:GULYAS:%1:1000:N:T 2:AJANDEK:1:5000:N:T 3:PORKOLT:10:2000:I:T").arg(goulashes);
    // The automatic line comes after the typed ones, as number 4 with sorfajta A.
    QCOMPARE(Lines(order), autoLine.isEmpty() ? typed : typed + QStringLiteral(" 4:") + autoLine + QStringLiteral(":N:A"));
    // The typed gift of 5 000 counts in the total although not towards the thresholds; the
    // cancelled line counts in neither. For 12.5 soups: 12 500 + 5 000 - 1 250 = 16 250, and 16
    // 650 with the fee.
    const double lines = qRound(goulashes * 1000 * 100) / 100.0 + 5000
                         + (autoLine.isEmpty() ? 0 : autoLine.section(QLatin1Char(':'), 2).toDouble());
    QCOMPARE(DbValue(QStringLiteral("SELECT ar FROM rendeles WHERE rendeles=%1").arg(order)), lines + 400);
    QCOMPARE(DbValue(QStringLiteral("SELECT brutto FROM rendeles WHERE rendeles=%1").arg(order)), lines + 400);
    // The view adds the lines up by itself, so this checks the stored total against a second
    // reckoning.
    QCOMPARE(DbValue(QStringLiteral("SELECT osszar + kiszdij FROM vw_ossz WHERE rendeles=%1").arg(order)), lines + 400);

    // Running it again changes nothing.
    const QString once = Snapshot(order);
    SetEntryClock(kEntryToday, QStringLiteral("12:05:00"));   // a re-added line would carry the later rogzitve
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    // The procedure runs whenever an order is worked on, so a second run must leave the lines, the
    // totals and even the time of the automatic line alone.
    QCOMPARE(Snapshot(order), once);
}

void TestOrderEntryDb::repriceKeepsOperatorPrices()
{
    // A threshold of 3 000 lies below the typed lines' 3 467, so the promotion applies beside the
    // manual discount.
    ExecSql(QStringLiteral("UPDATE beallit SET vanakcio='I', ertektol=3000, akcszaz=10, kedvcikkszam='KEDV'"));
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("GULYAS"), 2, 1701);   // the customer's 10 % off
    AddLine(order, QStringLiteral("PORKOLT"), 1, 999);   // a price the operator typed
    ExecSql(QStringLiteral("UPDATE rendeles_sor SET ar=1234 WHERE rendeles=%1 AND sor=1").arg(order));   // changed later
    ExecSql(QStringLiteral("CALL sp_kedvhozza(%1, 5);").arg(order));   // 5 % of 3 467 (2*1234 + 999)
    // The list prices today are different; nothing follows them.
    ExecSql(QStringLiteral("UPDATE cikkszam SET ar = ar * 2"));
    // Has to rebuild the promotion and the total while leaving the typed prices and the K line as
    // they are.
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    // The promotion is reckoned from the typed lines alone, not the discount.
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:2:1234:N:T 2:PORKOLT:1:999:N:T 3:KEDV:1:-173:N:K 4:KEDV:1:-347:N:A"));
    // 5 % of 3 467 is 173.35 and 10 % is 346.7, booked as 173 and 347. Together with the fee of
    // 400 the total is 3 347.
    QCOMPARE(DbValue(QStringLiteral("SELECT ar FROM rendeles WHERE rendeles=%1").arg(order)), 3467.0 - 173 - 347 + 400);
}

void TestOrderEntryDb::repriceFollowsTheOrder()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanakcio='I', ertektol=5000, akcszaz=10, kedvcikkszam=NULL, "
                           "vanakcio2='I', ertektol2=3000, akcszaz2=0, kedvcikkszam2='AJANDEK'"));
    const int order = NewOrder(2);   // no delivery fee
    // 6 000 reaches both thresholds, 3 000 and 5 000.
    AddLine(order, QStringLiteral("GULYAS"), 6, 1000);
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    // Without an item of its own the discount is booked with kedvcikk.
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:6:1000:N:T 2:KEDV:1:-600:N:A"));
    // A smaller order gets the lower promotion instead, in place of the old line.
    ExecSql(QStringLiteral("UPDATE rendeles_sor SET db=4 WHERE rendeles=%1 AND sor=1").arg(order));
    // 4 000 is still enough for the gift from 3 000 but not for the discount.
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    // The old automatic line is gone and the gift has its number 2, so promotions do not pile up
    // as the order changes.
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:4:1000:N:T 2:AJANDEK:1:0:N:A"));
    // An automatic line the operator took off comes back.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 2, 'I', 'pult');").arg(order));
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:4:1000:N:T 2:AJANDEK:1:0:N:A"));
    // Below every threshold the promotion goes, and the total follows.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 1, 'I', 'pult');").arg(order));
    // With the soup deleted only the automatic gift is left, and that alone does not keep the
    // promotion alive.
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    QCOMPARE(Lines(order), QString());
    // Customer 2 pays no delivery fee, so an order without lines comes to exactly 0.
    QCOMPARE(DbValue(QStringLiteral("SELECT ar FROM rendeles WHERE rendeles=%1").arg(order)), 0.0);
    // A gift item that does not exist gives nothing.
    ExecSql(QStringLiteral("UPDATE beallit SET kedvcikkszam2='NINCS'"));
    AddLine(order, QStringLiteral("GULYAS"), 4, 1000);
    // The gift's threshold is reached with 4 000, but its item code is not in cikkszam, and the
    // order stays without an automatic line.
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:4:1000:N:T"));
    // An order given up meanwhile is no error.
    ExecSql(QStringLiteral("CALL sp_rendelestorol(%1);").arg(order));
    QCOMPARE(StatementError(QStringLiteral("CALL sp_arbeallit(%1);").arg(order)), QString());
}

void TestOrderEntryDb::repriceLeavesHandedOverOrder()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanakcio='I', ertektol=1000, akcszaz=10, kedvcikkszam='KEDV'"));
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("GULYAS"), 2, 1000);
    // 2 400 is 2 × 1 000 plus the fee of 400. A run that still took effect would add a discount of
    // 200 and lower the total.
    ExecSql(QStringLiteral("UPDATE rendeles SET kiadva='I', statusz=3, ar=2400, brutto=2400 WHERE rendeles=%1").arg(order));
    const QString before = Snapshot(order);
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
    // Neither lines nor totals change once a courier has the order, and the call returns without
    // an error.
    QCOMPARE(Snapshot(order), before);
}

void TestOrderEntryDb::manualDiscountReplaces()
{
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("GULYAS"), 2, 1500);
    AddLine(order, QStringLiteral("AJANDEK"), 1, 0);
    // 20 % of 2 × 1 500 is 600, stored as a negative price on a line with sorfajta K.
    ExecSql(QStringLiteral("CALL sp_kedvhozza(%1, 20);").arg(order));
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:2:1500:N:T 2:AJANDEK:1:0:N:T 3:KEDV:1:-600:N:K"));
    AddLine(order, QStringLiteral("LECSO"), 1, 1000);
    // The new discount replaces the earlier one, from the lines without it.
    ExecSql(QStringLiteral("CALL sp_kedvhozza(%1, 10);").arg(order));
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:2:1500:N:T 2:AJANDEK:1:0:N:T 3:KEDV:1:-400:N:K 4:LECSO:1:1000:N:T"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', cikkszam_nev, afakulcs + 0e0) FROM rendeles_sor "
                                     "WHERE rendeles=%1 AND sor=3").arg(order), QString()),
             QStringLiteral("Kedvezmény|27"));
    // A fractional percent from an amount: 12.345 % of 4 000.
    ExecSql(QStringLiteral("CALL sp_kedvhozza(%1, 12.345);").arg(order));
    // 493.8 is booked as 494, since discounts are whole forints.
    QCOMPARE(DbValue(QStringLiteral("SELECT ar FROM rendeles_sor WHERE rendeles=%1 AND sorfajta='K'").arg(order)), -494.0);
    // After the earlier discount was taken off, the next one is a line of its own.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 3, 'N', 'pult');").arg(order));
    ExecSql(QStringLiteral("CALL sp_kedvhozza(%1, 100);").arg(order));
    QCOMPARE(Lines(order), QStringLiteral("1:GULYAS:2:1500:N:T 2:AJANDEK:1:0:N:T 3:KEDV:1:-494:I:K "
                                          "4:LECSO:1:1000:N:T 5:KEDV:1:-4000:N:K"));
    // The cancelled 494 no longer counts: 3 000 + 0 + 1 000 - 4 000 is 0. osszar leaves out the
    // delivery fee.
    QCOMPARE(DbValue(QStringLiteral("SELECT osszar FROM vw_ossz WHERE rendeles=%1").arg(order)), 0.0);
}

void TestOrderEntryDb::manualDiscountRefused_data()
{
    // A text and not a number, so that NULL can be passed to the procedure as well.
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("lineValue");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("refusal");
    const QString invalid = QStringLiteral("Érvénytelen érték megadás");
    QTest::newRow("zero percent") << "0" << 1000.0 << "" << invalid;
    QTest::newRow("above 100 percent") << "150" << 1000.0 << "" << invalid;
    QTest::newRow("negative percent") << "-5" << 1000.0 << "" << invalid;
    QTest::newRow("no percent") << "NULL" << 1000.0 << "" << invalid;
    // A percentage of nothing would add a discount line of 0, so it is refused like an invalid
    // percent.
    QTest::newRow("order value 0") << "10" << 0.0 << "" << invalid;
    QTest::newRow("no discount item") << "10" << 1000.0 << "UPDATE beallit SET kedvcikk=''"
                                      << QStringLiteral("Nincs beállítva kedvezmény cikk.");
    // Needs no WHERE: init() emptied the table, and the test's own order is the single row in it.
    QTest::newRow("handed over") << "10" << 1000.0 << "UPDATE rendeles SET kiadva='I', statusz=3"
                                 << QStringLiteral("A rendelés már le lett zárva.");
}

void TestOrderEntryDb::manualDiscountRefused()
{
    QFETCH(QString, percent);
    QFETCH(double, lineValue);
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("GULYAS"), 1, lineValue);
    // Runs after the line was added, because a handed-over order would refuse the line too.
    if (!setup.isEmpty())
        ExecSql(setup);
    const QString before = Lines(order);
    QCOMPARE(StatementError(QStringLiteral("CALL sp_kedvhozza(%1, %2);").arg(order).arg(percent)), Refusal(refusal));
    // A refused discount leaves no line behind.
    QCOMPARE(Lines(order), before);
}

void TestOrderEntryDb::giveUpNewOrder()
{
    // A second order with the same item and components, to show that giving up the other one does
    // not reach it.
    const int kept = NewOrder(2);
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(kept));
    AddLine(kept, QStringLiteral("PORKOLT"), 1, 2580);
    const int order = NewOrder(1);
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 1, 'PORKOLT');").arg(order));
    AddLine(order, QStringLiteral("PORKOLT"), 1, 2322);
    AddLine(order, QStringLiteral("GALUSKA"), 1, 405);
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1, 3, 'LECSO');").arg(order));   // a dialog cancelled
    ExecSql(QStringLiteral("CALL sp_rendelestorol(%1);").arg(order));
    // The component rows at number 3 belong to no line, so they have to be deleted by order and
    // not by way of the lines.
    for (const char* table : {"rendeles", "rendeles_sor", "rendeles_sor_komponens"})
        QVERIFY2(QueryInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE rendeles=%2").arg(QLatin1String(table)).arg(order), -1) == 0,
                 table);
    QCOMPARE(Lines(kept), QStringLiteral("1:PORKOLT:1:2580:N:T"));
    QCOMPARE(Components(kept, 1), QStringLiteral("hagyma:I,tejföl:I"));
    // Again (the window's second try) is no error.
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelestorol(%1);").arg(order)), QString());

    // A closed or handed-over order is only ever cancelled, never deleted.
    ExecSql(QStringLiteral("CALL sp_kesz(%1);").arg(kept));
    QCOMPARE(StatementError(QStringLiteral("CALL sp_rendelestorol(%1);").arg(kept)),
             Refusal(QStringLiteral("A rendelés már le lett zárva.")));
    // The refusal is followed by a check of header, lines and components, so a partial delete
    // would show.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE rendeles=%1").arg(kept), -1), 1);
    QCOMPARE(Lines(kept), QStringLiteral("1:PORKOLT:1:2580:N:T"));
    QCOMPARE(Components(kept, 1), QStringLiteral("hagyma:I,tejföl:I"));

    // Inside the caller's transaction the deletes stand or fall with it.
    const int third = NewOrder(2);
    AddLine(third, QStringLiteral("GULYAS"), 1, 1890);
    {
        // Ends without commit(), so leaving the block rolls back. This works only as long as
        // sp_rendelestorol neither commits nor starts a transaction of its own, which in MySQL
        // commits the open one.
        Transaction t;
        ExecSql(QStringLiteral("CALL sp_rendelestorol(%1);").arg(third));
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles=%1").arg(third), -1), 0);
    }
    // The line is back after the rollback.
    QCOMPARE(Lines(third), QStringLiteral("1:GULYAS:1:1890:N:T"));
}

void TestOrderEntryDb::bonusVoucher()
{
    const int order = NewOrder(1);   // bonus 5 %
    AddLine(order, QStringLiteral("LECSO"), 1, 2890);
    // Has to come before sp_bonusz, because it brings the order's total up to date and the voucher
    // is a share of that total.
    ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));   // 2 890 + 400
    ExecSql(QStringLiteral("CALL sp_bonusz(%1);").arg(order));
    const QString code = QueryStr(QStringLiteral("SELECT bonuszkod FROM rendeles WHERE rendeles=%1").arg(order), QString());
    QVERIFY2(ValidEan8(code), qPrintable(code));
    // The codes issued begin with 2; the remaining six digits before the check digit may vary.
    QVERIFY(code.startsWith(QLatin1Char('2')));
    // 5 % of 3 290 is 164.5, rounded to 165.
    QCOMPARE(DbValue(QStringLiteral("SELECT bonuszft FROM rendeles WHERE rendeles=%1").arg(order)), 165.0);   // 164.5
    QCOMPARE(QueryStr(QStringLiteral("SELECT bonuszfelh FROM rendeles WHERE rendeles=%1").arg(order), QString()), QStringLiteral("N"));
    // Calling it again changes nothing, even after the voucher was cancelled.
    ExecSql(QStringLiteral("CALL sp_bonusz(%1);").arg(order));
    QCOMPARE(QueryStr(QStringLiteral("SELECT bonuszkod FROM rendeles WHERE rendeles=%1").arg(order), QString()), code);
    ExecSql(QStringLiteral("UPDATE rendeles SET bonuszft=0 WHERE rendeles=%1").arg(order));
    // The code is what marks the voucher as issued. Although the amount is 0 by now, no new code
    // and no new amount are written.
    ExecSql(QStringLiteral("CALL sp_bonusz(%1);").arg(order));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', bonuszkod, bonuszft + 0e0) FROM rendeles WHERE rendeles=%1").arg(order),
                      QString()),
             code + QStringLiteral("|0"));

    // No bonus rate, a cancelled order, an order without value: nothing.
    const int noRate = NewOrder(2);
    AddLine(noRate, QStringLiteral("LECSO"), 1, 2990);
    const int cancelled = NewOrder(1);
    AddLine(cancelled, QStringLiteral("LECSO"), 1, 2990);
    const int empty = NewOrder(1);
    // A new order's total would otherwise be the fee of 400, and this one is meant to have no
    // value at all.
    ExecSql(QStringLiteral("UPDATE rendeles SET kiszdij=0 WHERE rendeles=%1").arg(empty));
    for (int o : {noRate, cancelled, empty})
        ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(o));
    // Cancelled after the repricing, so this order does have a total and a bonus rate; storno
    // alone is the reason it gets no voucher.
    ExecSql(QStringLiteral("UPDATE rendeles SET storno='I' WHERE rendeles=%1").arg(cancelled));
    for (int o : {noRate, cancelled, empty}) {
        ExecSql(QStringLiteral("CALL sp_bonusz(%1);").arg(o));
        // The code has to stay NULL, not become an empty text; COALESCE shows the difference as a
        // dash.
        QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', COALESCE(bonuszkod, '-'), bonuszft + 0e0) FROM rendeles "
                                         "WHERE rendeles=%1").arg(o), QString()),
                 QStringLiteral("-|0"));
    }
}

void TestOrderEntryDb::bonusCodesUnique()
{
    QList<int> orders;
    for (int i = 0; i < 3; ++i) {
        const int order = NewOrder(1);
        AddLine(order, QStringLiteral("GULYAS"), 1, 1000);
        ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
        orders << order;
    }
    // The same random sequence each time: the first code is taken, so the
    // later orders get the next free ones.
    for (int order : orders) {
        // Fixes the sequence that RAND() gives in this session. The second and third order first
        // draw the code already taken, so the procedure has to notice and draw again.
        ExecSql(QStringLiteral("SET SESSION rand_seed1 = 12345, rand_seed2 = 67890"));
        ExecSql(QStringLiteral("CALL sp_bonusz(%1);").arg(order));
    }
    QSqlQuery q = RunSql(QStringLiteral("SELECT bonuszkod FROM rendeles WHERE bonuszkod IS NOT NULL ORDER BY rendeles"));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    QCOMPARE(codes.size(), 3);
    // A set drops duplicates, so three entries mean three different codes.
    QCOMPARE(QSet<QString>(codes.cbegin(), codes.cend()).size(), 3);
    for (const QString& code : codes)
        QVERIFY2(ValidEan8(code), qPrintable(code));
    // The database itself refuses a second order with the same code.
    const int other = NewOrder(2);
    // 1062 is MySQL's duplicate key error. The unique key holds even if two workstations draw the
    // same code at once.
    QVERIFY(StatementError(QStringLiteral("UPDATE rendeles SET bonuszkod=%1 WHERE rendeles=%2").arg(SqlQuote(codes.first())).arg(other))
                .endsWith(QLatin1String("(1062)")));
    // 2 × 3 + 1 × 3 = 9, so the check digit is 1.
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_ean8('2000001')"), QString()), QStringLiteral("20000011"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_ean8('9638507')"), QString()), QStringLiteral("96385074"));
    // A character that is not a digit gives NULL, shown as x.
    QCOMPARE(QueryStr(QStringLiteral("SELECT COALESCE(fn_ean8('12a4567'), 'x')"), QString()), QStringLiteral("x"));
}

void TestOrderEntryDb::extrasAsTyped_data()
{
    QTest::addColumn<QString>("extra");
    QTest::newRow("quote") << QStringLiteral("O'Brien módra, 'nagyon' csípősen");
    QTest::newRow("backslash") << QStringLiteral("C:\\konyha\\ \\' \\\\");
    QTest::newRow("double quotes") << QStringLiteral("\"extra\" sajt");
    QTest::newRow("accented letters") << QStringLiteral("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
    // Has to be stored as plain text; if it ended the string it would empty the order table, which
    // the count in the test would show.
    QTest::newRow("statement text") << QStringLiteral("'); DELETE FROM rendeles; --");
}

void TestOrderEntryDb::extrasAsTyped()
{
    QFETCH(QString, extra);
    // An earlier order with another wish, so that the view has something older to fall back on at
    // the end.
    const int older = NewOrder(1);
    AddLine(older, QStringLiteral("LECSO"), 1, 2691, QStringLiteral("régi kérés"));
    const int order = NewOrder(1);
    AddLine(order, QStringLiteral("LECSO"), 1, 2691, extra);
    AddLine(order, QStringLiteral("GULYAS"), 1, 1701);   // no extra: not a remembered wish
    // Read back byte for byte as typed, with nothing added or lost by quoting.
    QCOMPARE(QueryStr(QStringLiteral("SELECT extra FROM rendeles_sor WHERE rendeles=%1 AND sor=1").arg(order), QString()), extra);
    // Both orders are still there, whatever the text contained.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), -1), 2);
    // The customer's last wish for the item, as LastExtraText reads it.
    QCOMPARE(QueryStr(QStringLiteral("SELECT extra FROM vw_extra WHERE (ugyfel = 1) AND (cikkszam = 'LECSO') "
                                     "ORDER BY rendeles DESC LIMIT 1;"), QString()), extra);
    // A line with an empty extra does not appear in the view, so it cannot hide an earlier wish.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM vw_extra WHERE cikkszam = 'GULYAS'"), -1), 0);
    // A cancelled line's wish is not offered.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 1, 'N', 'pult');").arg(order));
    // With the newer line cancelled, the older order's wish is the last one again.
    QCOMPARE(QueryStr(QStringLiteral("SELECT extra FROM vw_extra WHERE (ugyfel = 1) AND (cikkszam = 'LECSO') "
                                     "ORDER BY rendeles DESC LIMIT 1;"), QString()), QStringLiteral("régi kérés"));
}

void TestOrderEntryDb::totalsView()
{
    const int order = NewOrder(1);   // fee 400
    AddLine(order, QStringLiteral("GULYAS"), 2, 1701);
    AddLine(order, QStringLiteral("LECSO"), 1.5, 333.33);
    AddLine(order, QStringLiteral("PORKOLT"), 1, 2322);
    // The 2 322 of this line has to be missing from the sum and the line from the count.
    ExecSql(QStringLiteral("CALL sp_rendelessortorol(%1, 3, 'N', 'pult');").arg(order));
    const int empty = NewOrder(2);
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', kiszdij + 0e0, osszar + 0e0, sordb) FROM vw_ossz WHERE (rendeles=%1);")
                          .arg(order), QString()),
             QStringLiteral("400|3902|2"));   // 3402 + 500.00 (499.995 rounded)
    // An order without lines still has a row in the view, with zeros and not NULL, so a reader
    // needs no special case for it.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', kiszdij + 0e0, osszar + 0e0, sordb) FROM vw_ossz WHERE (rendeles=%1);")
                          .arg(empty), QString()),
             QStringLiteral("0|0|0"));
    // The lookup of one order reads that order only.
    QSqlQuery q = RunSql(QStringLiteral("EXPLAIN SELECT * FROM vw_ossz WHERE rendeles=%1").arg(order));
    // ALL in EXPLAIN means reading a whole table. Checking each step of the plan makes sure the
    // view still uses an index when it is asked for one order; the message names the table that
    // does not.
    while (q.next())
        QVERIFY2(q.value(QStringLiteral("type")).toString() != QLatin1String("ALL"), qPrintable(q.value(QStringLiteral("table")).toString()));
}

void TestOrderEntryDb::deliveryFee()
{
    const int order = NewOrder(1);   // own address, 1137: 400
    QCOMPARE(DbValue(QStringLiteral("SELECT kiszdij FROM rendeles WHERE rendeles=%1").arg(order)), 400.0);
    ExecSql(QStringLiteral("UPDATE rendeles SET cimek=5, szallmod=1 WHERE rendeles=%1").arg(order));
    // The fee is not kept up by the UPDATE itself; sp_kiszdij has to be called after a change of
    // address or delivery mode.
    ExecSql(QStringLiteral("CALL sp_kiszdij(%1);").arg(order));
    QCOMPARE(DbValue(QStringLiteral("SELECT kiszdij FROM rendeles WHERE rendeles=%1").arg(order)), 300.0);
    ExecSql(QStringLiteral("UPDATE rendeles SET szallmod=2 WHERE rendeles=%1").arg(order));   // personal pickup
    ExecSql(QStringLiteral("CALL sp_kiszdij(%1);").arg(order));
    // Mode 2 has vankiszdij N, which outweighs the fee of the address.
    QCOMPARE(DbValue(QStringLiteral("SELECT kiszdij FROM rendeles WHERE rendeles=%1").arg(order)), 0.0);
    ExecSql(QStringLiteral("UPDATE rendeles SET szallmod=1, cimek=-1, kiadva='I' WHERE rendeles=%1").arg(order));
    ExecSql(QStringLiteral("CALL sp_kiszdij(%1);").arg(order));   // handed over: stays
    // Worked out afresh, this would be 400 again for the customer's own address; a handed-over
    // order keeps what it had.
    QCOMPARE(DbValue(QStringLiteral("SELECT kiszdij FROM rendeles WHERE rendeles=%1").arg(order)), 0.0);
}

void TestOrderEntryDb::ownerView()
{
    ExecSql(QStringLiteral("INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim, telefon) "
                           "VALUES ('Demó Étterem Kft.', '1011', 'Budapest', 'Fő utca 1.', '+36 1 555 0100')"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', tulajdonos, irszvaroscim, telefon) FROM vw_tulajdonos"), QString()),
             QStringLiteral("Demó Étterem Kft.|1011 Budapest, Fő utca 1.|+36 1 555 0100"));
    // Postal code and street are missing in two ways, NULL and empty. Neither may leave a stray
    // space or comma in the joined address.
    ExecSql(QStringLiteral("UPDATE tulajdonos SET irsz=NULL, varos='Budapest', cim=''"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT irszvaroscim FROM vw_tulajdonos"), QString()), QStringLiteral("Budapest"));
}

void TestOrderEntryDb::garnishes()
{
    // Inserted out of alphabetical order, to show that the list below comes back sorted. TOKANY
    // serves as a garnish and is itself an item of PORKOLT's category.
    ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES "
                           "(2, 'PORKOLT', 5, 'RIZS'), (2, 'PORKOLT', 4, 'GALUSKA'), (2, 'PORKOLT', 8, 'TOKANY'), "
                           "(8, 'TOKANY', 5, 'RIZS')"));
    QStringList columns;
    const QList<QStringList> sets = QueryResultSets(QStringLiteral("CALL sp_koret(2);"), &columns);
    QCOMPARE(sets.size(), 1);
    // The last two columns, name and price, are the garnish's and not the dish's.
    QCOMPARE(columns, QStringList({"cikkazon", "cikkszam", "koret_cikkazon", "koret_cikkszam", "rogzitve", "cikkszam_nev", "ar"}));
    QStringList garnishes;
    // Picks fields 3, 5 and 6, counted from 0: the garnish's code, name and price. They have to
    // follow any change in the column order checked above.
    for (const QString& row : sets.first())
        garnishes << row.section(QLatin1Char('|'), 3, 3) + QLatin1Char(':') + row.section(QLatin1Char('|'), 5, 5)
                         + QLatin1Char(':') + QString::number(row.section(QLatin1Char('|'), 6, 6).toDouble());
    QCOMPARE(garnishes, QStringList({"GALUSKA:Galuska:450", "RIZS:Párolt rizs:400", "TOKANY:Tokány:2700"}));

    // The category's other live items get the same garnishes; what they had
    // stays, and an item is never its own garnish.
    ExecSql(QStringLiteral("CALL sp_korethozza('PORKOLT');"));
    const QString byItem = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(cikkszam, '>', koret_cikkszam) ORDER BY cikkszam, koret_cikkszam) "
                                          "FROM cikkszam_koret");
    // LECSO gets three, and TOKANY gets GALUSKA beside the RIZS it had but not itself. REGI is in
    // the same category but deleted, so it gets none. With PORKOLT's own three that is eight rows.
    QCOMPARE(QueryStr(byItem, QString()),
             QStringLiteral("LECSO>GALUSKA,LECSO>RIZS,LECSO>TOKANY,PORKOLT>GALUSKA,PORKOLT>RIZS,PORKOLT>TOKANY,"
                            "TOKANY>GALUSKA,TOKANY>RIZS"));
    // The new rows carry the receiving item's own key 3, not the 2 of the item they were copied
    // from.
    QCOMPARE(QueryInt(QStringLiteral("SELECT cikkazon FROM cikkszam_koret WHERE cikkszam='LECSO' LIMIT 1"), -1), 3);
    // Again: nothing new; an item without a category gives nothing.
    ExecSql(QStringLiteral("CALL sp_korethozza('PORKOLT');"));
    // ITAL has category 0. Its one garnish would be spread to other items if 0 were treated as a
    // category like the rest.
    ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES (10, 'ITAL', 5, 'RIZS')"));
    ExecSql(QStringLiteral("CALL sp_korethozza('ITAL');"));
    // The eight rows from before and ITAL's own one.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam_koret"), -1), 9);
}

// Supplies main() for the test class. The .moc file has to be included after it because a class
// with Q_OBJECT that is declared in a .cpp file gets its generated code that way.
RAVIO_TEST_GUILESS_MAIN(TestOrderEntryDb)
#include "tst_order_entry_db.moc"
