// The stock ledger against the real server: booking and cancelling stock
// documents (also from two workstations at once), transfers, the stock an
// order's recipes consume at the hand-over and give back on cancellation,
// the stock count, the supplier's staging rows, warehouse deletion and the
// consumption figures. Stock figures and the stock card must always add up
// to the ledger.

#include "core/db.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "stock/stock_ledger.h"
#include "support/db_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <latch>
#include <thread>

namespace {

// Runs sql on a connection of its own once both threads are ready; the
// server's refusal text (empty on success) goes to *result.
void RunOnOwnConnection(const ConnectionParams& params, const QString& name, const QString& sql, std::latch* start,
                        QString* result)
{
    {
        // Opened inside the thread, because Qt allows a database connection to be used only by the
        // thread that created it. The inner block destroys the handle and both queries before
        // removeDatabase(), which would otherwise find the connection still in use.
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery s(db);
        // The later of the two calls may have to wait for the other's row locks. Twenty seconds
        // let it go on to the procedure's own refusal instead of ending in a lock timeout.
        s.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
        // Blocks until both threads have connected, so that connection time does not put the calls
        // one after the other. Each thread must arrive exactly once, or the other waits forever.
        start->arrive_and_wait();
        QSqlQuery q(db);
        if (!q.exec(sql))
            *result = q.lastError().databaseText();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Gives "warehouse stock|total of the item over all warehouses": "6.75|10" is 6.75 here and 10
// altogether. Comparing both figures at once shows a booking that changed one table and not the
// other.
QString StockOf(int warehouse, int item)
{
    return QueryRow(QStringLiteral("SELECT k.db, g.db FROM keszlet k JOIN gyujto g ON g.gyujto = k.gyujto "
                                   "WHERE k.raktar = %1 AND k.gyujto = %2").arg(warehouse).arg(item));
}

} // namespace

class TestStockDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void receiptBookedAndCancelled();
    void bookingRefusals_data();
    void bookingRefusals();
    void sameDocumentFromTwoWorkstations();
    void transferMovesBetweenWarehouses();
    void documentNumbersPerKind();
    void orderConsumesRecipesOnce();
    void orderConsumptionFollowsUndoAndCancel();
    void countAppliesToOneWarehouse();
    void supplierRowsBecomeLines();
    void warehouseDeletion_data();
    void warehouseDeletion();
    void consumptionOfAPeriod();
    void ledgerAddsUpToStock();

private:
    int addItem(const QString& code, const QString& name, double price = 0);
    // The default of -1 stands for no second warehouse; only a transfer passes one.
    int newDocument(const QString& kind, int warehouse, int warehouse2 = -1);
    // date is put into the statement as SQL, not as a value. A fixed day must therefore bring its
    // own quotes, as in "'2026-03-01'", while the default is a function call.
    qint64 addOrder(const QString& item, double quantity, const QString& date = QStringLiteral("CURDATE()"));
    TestDatabase m_db;
};

void TestStockDb::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestStockDb::init()
{
    // Lines and ledger rows are deleted before the documents, orders and items they point to.
    for (const char* table : {"keszletmozgas", "mozgas_sorok", "mozgas", "mozgasszam", "md", "keszlet", "cikkgyujto",
                              "gyujto", "rendeles_sor", "rendeles", "beszallito", "cikkszam"})
        ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    // With the kept warehouse 0 this makes three warehouses, hence the three stock rows that
    // supplierRowsBecomeLines() expects for a new item.
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Pince'), (2, 'Büfé')"));
    // newDocument() uses this supplier number, 7, for receipts.
    ExecSql(QStringLiteral("INSERT INTO beszallito (beszallito, beszallito_nev) VALUES (7, 'Zöldség Kft.')"));
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = 'I', defgymert = 3, afa1 = 27"));
    // Replaces the whole session, so nothing from an earlier test remains in it.
    CurrentSession() = Session();
    CurrentSession().userName = QStringLiteral("raktaros");
}

int TestStockDb::addItem(const QString& code, const QString& name, double price)
{
    // Code and name go in through one two-argument arg() call, which replaces both in a single
    // pass. A "%" in a name, as in "Olaj 100%", is then not taken for a placeholder of the other
    // one.
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto_kod, gyujto_nev, mert, afakulcs, ar) VALUES (%1, %2, 3, 27, %3)")
                .arg(SqlQuote(code), SqlQuote(name))
                .arg(price));
    // Must be read before FillStockRows(), because a later insert on the same connection may
    // change LAST_INSERT_ID().
    const int id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // Gives the new item its row in each warehouse. Tests that set stock with a plain UPDATE need
    // the row to be there, as an UPDATE without a matching row changes nothing.
    FillStockRows();
    return id;
}

int TestStockDb::newDocument(const QString& kind, int warehouse, int warehouse2)
{
    // Returns the key of the new document, or 0 when the query yields none. Only a receipt ("B")
    // names a supplier; the other kinds pass -1.
    return QueryInt(QStringLiteral("SELECT fn_ujmozgas(%1, %2, 'raktaros', %3, %4)")
                        .arg(SqlQuote(kind))
                        .arg(kind == QLatin1String("B") ? 7 : -1)
                        .arg(warehouse)
                        .arg(warehouse2),
                    0);
}

qint64 TestStockDb::addOrder(const QString& item, double quantity, const QString& date)
{
    // The order belongs to warehouse 1, so its ingredients are taken from there, and it is not
    // handed over yet.
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, raktar, statusz, lezarva, ar, brutto) "
                           "VALUES (%1, CURTIME(), 1, 2, 'I', 1000, 1000)").arg(date));
    // Read before the line is inserted, while LAST_INSERT_ID() still means the order.
    const qint64 order = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // Takes line number 1, so a test that adds lines of its own starts at 2.
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (%1, 1, %2, 'Étel', %3, 1000)").arg(order).arg(SqlQuote(item)).arg(quantity));
    return order;
}

void TestStockDb::receiptBookedAndCancelled()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Finomliszt"), 300);
    // The opening stock of 2 is written to both tables by hand, since StockOf() reads both. No
    // ledger line stands behind it, so the stock card must open at 2 and not at 0.
    ExecSql(QStringLiteral("UPDATE keszlet SET db = 2 WHERE raktar = 1 AND gyujto = %1").arg(flour));
    ExecSql(QStringLiteral("UPDATE gyujto SET db = 2 WHERE gyujto = %1").arg(flour));
    const int doc = newDocument(QStringLiteral("B"), 1);
    QVERIFY(doc > 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT mozgazstr, raktar_nev, beszallito_nev, konyvelve, storno, datum = CURDATE() "
                                     "FROM vw_mozgas WHERE mozgas = %1").arg(doc)),
             QStringLiteral("B00001|Pince|Zöldség Kft.|N|N|1"));
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 1.5, 1290.5)").arg(doc).arg(flour));
    // The document's net value is 1.5 * 1290.5 = 1935.75.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM mozgas WHERE mozgas = %1").arg(doc)), QStringLiteral("1935.75"));
    // With 27% VAT that is 1935.75 * 1.27 = 2458.4025, which the view gives as 2458.4.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM vw_mozgas_ossz WHERE mozgas = %1").arg(doc)),
             QStringLiteral("2458.4"));
    QCOMPARE(StockOf(1, flour), QStringLiteral("2|2"));   // nothing moves before booking

    // The last argument is the direction: 1 books the document, -1 cancels it.
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'raktaros', 1)").arg(doc));
    QCOMPARE(StockOf(1, flour), QStringLiteral("3.5|3.5"));
    // Warehouse 0 got nothing; only the item's total, the second figure, has grown by 1.5.
    QCOMPARE(StockOf(0, flour), QStringLiteral("0|3.5"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT konyvelve, konyvelo, storno FROM mozgas WHERE mozgas = %1").arg(doc)),
             QStringLiteral("I|raktaros|N"));
    // a booked document keeps its lines
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 1, 1)").arg(doc).arg(flour)),
             QStringLiteral("A bizonylat már könyvelve lett!"));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_sortorol(%1, 1)").arg(doc)),
             QStringLiteral("A bizonylat már könyvelve lett!"));

    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'fonok', -1)").arg(doc));
    QCOMPARE(StockOf(1, flour), QStringLiteral("2|2"));
    // A cancelled document stays marked as booked, and the user who cancelled it is kept in a
    // column of its own.
    QCOMPARE(QueryRow(QStringLiteral("SELECT konyvelve, storno, storno_felhasznalo FROM mozgas WHERE mozgas = %1").arg(doc)),
             QStringLiteral("I|I|fonok"));
    // the stock card: the booking and its reversal, each from the stock before it
    QCOMPARE(QueryRows(QStringLiteral("SELECT prntip, mozgasstr, ugyfel, nyito, db, zaro, storno FROM vw_karton "
                                      "WHERE gyujto = %1 AND raktar = 1 ORDER BY karton").arg(flour)),
             (QStringList{QStringLiteral("B|B00001|Zöldség Kft.|2|1.5|3.5|N"),
                          QStringLiteral("B|B00001|Zöldség Kft.|3.5|-1.5|2|I")}));
}

void TestStockDb::bookingRefusals_data()
{
    QTest::addColumn<QString>("before");   // calls made first, ";"-separated, %1 = the document
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("second booking") << "CALL sp_mozgkonyvel(%1, 'a', 1)" << "CALL sp_mozgkonyvel(%1, 'b', 1)"
                                    << "A bizonylat már könyvelve lett!";
    QTest::newRow("second cancellation") << "CALL sp_mozgkonyvel(%1, 'a', 1);CALL sp_mozgkonyvel(%1, 'a', -1)"
                                         << "CALL sp_mozgkonyvel(%1, 'b', -1)" << "A bizonylat már sztornózva lett!";
    // Gets the same answer as a second booking, because cancelling leaves the booked mark on the
    // document.
    QTest::newRow("booking a cancelled one") << "CALL sp_mozgkonyvel(%1, 'a', 1);CALL sp_mozgkonyvel(%1, 'a', -1)"
                                             << "CALL sp_mozgkonyvel(%1, 'b', 1)" << "A bizonylat már könyvelve lett!";
    QTest::newRow("cancelling an unbooked one") << "" << "CALL sp_mozgkonyvel(%1, 'b', -1)"
                                                << "A bizonylat nincs könyvelve.";
    // The server does the addition, which gives a key far above the only document there is.
    QTest::newRow("unknown document") << "" << "CALL sp_mozgkonyvel(%1 + 1000, 'b', 1)" << "A bizonylat nem található.";
    // The test adds a single item, so MIN(gyujto) finds it without its key being known in the data
    // table.
    QTest::newRow("zero quantity") << "" << "CALL sp_ujmozgassor(%1, (SELECT MIN(gyujto) FROM gyujto), 0, 5)"
                                   << "A mennyiség nem lehet nulla.";
    // The item is marked deleted after the document already has a line of it; only the new line is
    // refused.
    QTest::newRow("deleted stock item") << "UPDATE gyujto SET torolve = 'I'"
                                        << "CALL sp_ujmozgassor(%1, (SELECT MIN(gyujto) FROM gyujto), 1, 5)"
                                        << "A gyűjtő nem található.";
}

void TestStockDb::bookingRefusals()
{
    QFETCH(QString, before);
    QFETCH(QString, call);
    QFETCH(QString, refusal);
    const int item = addItem(QStringLiteral("SO"), QStringLiteral("Só"), 100);
    // A scrapping document with one line is the common start for all rows. The steps in "before"
    // then bring it into the state the row is about.
    const int doc = newDocument(QStringLiteral("S"), 1);
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 2, 100)").arg(doc).arg(item));
    // An empty "before" gives no parts, so those rows go straight to the refused call.
    for (const QString& sql : before.split(u';', Qt::SkipEmptyParts))
        ExecSql(QString(sql).replace(QStringLiteral("%1"), QString::number(doc)));
    // Stock, ledger and document header are noted after the preparing steps and before the refused
    // call. Comparing them afterwards shows that the refusal left no half-done work, whatever
    // state the row started from.
    const QString stock = StockOf(1, item);
    const QString ledger = QueryRow(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(db), 0) FROM keszletmozgas"));
    const QString header = QueryRow(QStringLiteral("SELECT konyvelve, storno, ar FROM mozgas WHERE mozgas = %1").arg(doc));
    QCOMPARE(StatementRefusal(call.arg(doc)), refusal);
    QCOMPARE(StockOf(1, item), stock);
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(db), 0) FROM keszletmozgas")), ledger);
    QCOMPARE(QueryRow(QStringLiteral("SELECT konyvelve, storno, ar FROM mozgas WHERE mozgas = %1").arg(doc)), header);
}

void TestStockDb::sameDocumentFromTwoWorkstations()
{
    const int item = addItem(QStringLiteral("OLAJ"), QStringLiteral("Napraforgóolaj"), 900);
    // Each round sends the same call from two connections at once and expects one to succeed and
    // the other to be refused.
    for (const QString& kind : {QStringLiteral("book"), QStringLiteral("cancel")}) {
        const int doc = newDocument(QStringLiteral("B"), 1);
        ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 4, 900)").arg(doc).arg(item));
        // Noted before the booking that the cancel round makes first, so after the one
        // cancellation the stock has to be back at this figure.
        const QString before = StockOf(1, item);
        const int direction = kind == QLatin1String("book") ? 1 : -1;
        if (direction < 0)
            ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(doc));
        const QString sql = QStringLiteral("CALL sp_mozgkonyvel(%1, 'x', %2)").arg(doc).arg(direction);
        // A latch cannot be reset, so each round needs its own. It and the two result strings are
        // reached by pointer from the threads and must live until both are joined.
        std::latch start(2);
        QString first, second;
        std::thread a(RunOnOwnConnection, m_db.params(), QStringLiteral("ws1"), sql, &start, &first);
        std::thread b(RunOnOwnConnection, m_db.params(), QStringLiteral("ws2"), sql, &start, &second);
        a.join();
        b.join();
        QStringList results{first, second};
        // Either workstation may win. Sorting puts the empty result of the winner first, so the
        // comparison does not depend on which one it was.
        results.sort();
        const QString refusal = direction > 0 ? QStringLiteral("A bizonylat már könyvelve lett!")
                                              : QStringLiteral("A bizonylat már sztornózva lett!");
        QCOMPARE(results, (QStringList{QString(), refusal}));
        // One booking of 4 gives "4|4"; had both gone through, it would be "8|8".
        QCOMPARE(StockOf(1, item), direction > 0 ? QStringLiteral("4|4") : before);
        // Back to zero, so the next round can expect its figures without the 4 booked in this one.
        ExecSql(QStringLiteral("UPDATE keszlet SET db = 0"));
        ExecSql(QStringLiteral("UPDATE gyujto SET db = 0"));
    }
}

void TestStockDb::transferMovesBetweenWarehouses()
{
    const int rice = addItem(QStringLiteral("RIZS"), QStringLiteral("Rizs"), 500);
    QCOMPARE(StatementRefusal(QStringLiteral("SELECT fn_ujmozgas('M', -1, 'a', 1, 1)")),
             QStringLiteral("Kiadó, és bevét raktár nem lehet egyező."));
    QCOMPARE(StatementRefusal(QStringLiteral("SELECT fn_ujmozgas('M', -1, 'a', 1, -1)")),
             QStringLiteral("Az átvevő raktár nem található."));
    QCOMPARE(StatementRefusal(QStringLiteral("SELECT fn_ujmozgas('X', -1, 'a', 1, -1)")),
             QStringLiteral("Ismeretlen bizonylattípus."));
    // The three refused calls must not leave a document header behind.
    QCOMPARE(CountRows(QStringLiteral("mozgas")), 0);

    const int in = newDocument(QStringLiteral("B"), 1);
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 10, 500)").arg(in).arg(rice));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(in));
    const int move = newDocument(QStringLiteral("M"), 1, 2);
    QCOMPARE(QueryRow(QStringLiteral("SELECT mozgazstr, raktar_nev, raktar2_nev FROM vw_mozgas WHERE mozgas = %1").arg(move)),
             QStringLiteral("M00001|Pince|Büfé"));
    // No price is given here, and the line is expected to get 500, which is both the item's price
    // and the price of the receipt.
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 3.25, NULL)").arg(move).arg(rice));
    QCOMPARE(QueryRow(QStringLiteral("SELECT ar FROM mozgas_sorok WHERE mozgas = %1").arg(move)), QStringLiteral("500"));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(move));
    // 10 - 3.25 = 6.75 leaves warehouse 1 and 3.25 arrives in warehouse 2. The total stays 10,
    // because a transfer only moves stock.
    QCOMPARE(StockOf(1, rice), QStringLiteral("6.75|10"));
    QCOMPARE(StockOf(2, rice), QStringLiteral("3.25|10"));
    // One document writes two ledger lines, and each names the warehouse on the other side as the
    // partner.
    QCOMPARE(QueryRows(QStringLiteral("SELECT raktar, ugyfel, db FROM vw_karton WHERE mozgas = %1 ORDER BY raktar").arg(move)),
             (QStringList{QStringLiteral("1|Büfé|-3.25"), QStringLiteral("2|Pince|3.25")}));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', -1)").arg(move));
    QCOMPARE(StockOf(1, rice), QStringLiteral("10|10"));
    QCOMPARE(StockOf(2, rice), QStringLiteral("0|10"));
    // scrapping and issue take out of the warehouse
    for (const QString& kind : {QStringLiteral("S"), QStringLiteral("K")}) {
        const int doc = newDocument(kind, 1);
        ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 1, 500)").arg(doc).arg(rice));
        ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(doc));
    }
    // Two documents, one of each kind, take 1 each: 10 - 2 = 8.
    QCOMPARE(StockOf(1, rice), QStringLiteral("8|8"));
}

void TestStockDb::documentNumbersPerKind()
{
    QStringList numbers;
    // The kinds are mixed on purpose: the second receipt must be B00002 although a scrapping came
    // between, so each kind counts on its own.
    for (const QString& kind : {QStringLiteral("B"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("K"),
                                QStringLiteral("B")})
        numbers << QueryRow(QStringLiteral("SELECT mozgazstr FROM vw_mozgas WHERE mozgas = %1").arg(newDocument(kind, 0)));
    QCOMPARE(numbers, (QStringList{QStringLiteral("B00001"), QStringLiteral("S00001"), QStringLiteral("B00002"),
                                   QStringLiteral("K00001"), QStringLiteral("B00003")}));
    // The text made in the program must match the form the view gives: the kind, then the number
    // padded to five digits.
    QCOMPARE(StockDocumentText(QStringLiteral("B"), 12), QStringLiteral("B00012"));
}

void TestStockDb::orderConsumesRecipesOnce()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Liszt"), 300);
    const int cheese = addItem(QStringLiteral("SAJT"), QStringLiteral("Trappista"), 3000);
    // The water gets no recipe, so its order line must be passed over without an error and without
    // a ledger line.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'PIZZA', 'Pizza'), "
                           "(2, 'VIZ', 'Víz')"));
    // One pizza takes 0.25 of flour and 0.1 of cheese.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, %1, 0.25), (1, %2, 0.1)")
                .arg(flour)
                .arg(cheese));
    const qint64 order = addOrder(QStringLiteral("PIZZA"), 2);
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (%1, 2, 'VIZ', 'Víz', 3, 300), (%1, 3, 'PIZZA', 'Pizza', 1, 2000)").arg(order));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) "
                           "VALUES (%1, 4, 'PIZZA', 'Pizza', 5, 2000, 'I')").arg(order));
    // nothing before the hand-over
    ExecSql(QStringLiteral("CALL sp_rendelesfogyas(%1)").arg(order));
    QCOMPARE(CountRows(QStringLiteral("keszletmozgas")), 0);

    ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
    // 3 * 0.25 = 0.75 of flour is taken from a stock of 0. Stock may go negative; the hand-over is
    // not held up by it.
    QCOMPARE(StockOf(1, flour), QStringLiteral("-0.75|-0.75"));
    // 3 * 0.1 = 0.3 of cheese; with the cancelled line it would be 0.8.
    QCOMPARE(StockOf(1, cheese), QStringLiteral("-0.3|-0.3"));
    // however often the booking runs again, and a second hand-over is refused
    for (int i = 0; i < 3; ++i)
        ExecSql(QStringLiteral("CALL sp_rendelesfogyas(%1)").arg(order));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order)),
             QStringLiteral("Ez a tétel már ki lett adva futárnak."));
    QCOMPARE(StockOf(1, flour), QStringLiteral("-0.75|-0.75"));
    // One ledger line for each ingredient, although two order lines contain pizza, and nothing
    // added by the three repeated calls.
    QCOMPARE(CountRows(QStringLiteral("keszletmozgas")), 2);
    // The card shows the order as "R" and its number padded to five digits, next to a text with
    // the plain number.
    QCOMPARE(QueryRow(QStringLiteral("SELECT prntip, mozgasstr, asztal_nev, datum = CURDATE() FROM vw_karton "
                                     "WHERE gyujto = %1").arg(flour)),
             QStringLiteral("R|R%1|Rendelés %2|1").arg(order, 5, 10, QLatin1Char('0')).arg(order));

    ExecSql(QStringLiteral("CALL sp_rendelstorno(%1, 'pult')").arg(order));
    QCOMPARE(StockOf(1, flour), QStringLiteral("0|0"));
    QCOMPARE(StockOf(1, cheese), QStringLiteral("0|0"));
    // The reversal starts at the -0.3 the hand-over left and ends at 0, so the card keeps both
    // steps.
    QCOMPARE(QueryRows(QStringLiteral("SELECT nyito, db, zaro, storno FROM vw_karton WHERE gyujto = %1 AND raktar = 1 "
                                      "ORDER BY karton").arg(cheese)),
             (QStringList{QStringLiteral("0|-0.3|-0.3|N"), QStringLiteral("-0.3|0.3|0|I")}));
}

void TestStockDb::orderConsumptionFollowsUndoAndCancel()
{
    const int beans = addItem(QStringLiteral("BAB"), QStringLiteral("Bab"), 400);
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (5, 'GULYAS', 'Gulyás')"));
    // One portion takes 0.2, and the order is for one.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (5, %1, 0.2)").arg(beans));
    const qint64 order = addOrder(QStringLiteral("GULYAS"), 1);
    ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
    // Moves the order on to status 3 by hand; the call that undoes the hand-over below is given
    // the same 3.
    ExecSql(QStringLiteral("UPDATE rendeles SET statusz = 3 WHERE rendeles = %1").arg(order));
    QCOMPARE(StockOf(1, beans), QStringLiteral("-0.2|-0.2"));
    // the hand-over undone gives the stock back; handing over again takes it once more
    ExecSql(QStringLiteral("CALL sp_futartorol(%1, 3, 'KOVACS')").arg(order));
    QCOMPARE(StockOf(1, beans), QStringLiteral("0|0"));
    ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'SZABO')").arg(order));
    QCOMPARE(StockOf(1, beans), QStringLiteral("-0.2|-0.2"));
    // the recipe changed since: the booking stays, however often it runs, and
    // cancelling gives back what the hand-over took
    ExecSql(QStringLiteral("UPDATE cikkgyujto SET db = 0.5 WHERE cikkazon = 5"));
    ExecSql(QStringLiteral("CALL sp_rendelesfogyas(%1)").arg(order));
    // A booking made again from the new recipe would show -0.5 here.
    QCOMPARE(StockOf(1, beans), QStringLiteral("-0.2|-0.2"));
    ExecSql(QStringLiteral("CALL sp_rendelstorno(%1, 'pult')").arg(order));
    // Giving back by the new recipe would leave 0.3 too much in stock.
    QCOMPARE(StockOf(1, beans), QStringLiteral("0|0"));
    // Two hand-overs and two reversals make four lines: -0.2, 0.2, -0.2 and 0.2, which add up to
    // 0.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*), SUM(db) FROM keszletmozgas WHERE rendeles = %1").arg(order)),
             QStringLiteral("4|0"));
}

void TestStockDb::countAppliesToOneWarehouse()
{
    const int a = addItem(QStringLiteral("A1"), QStringLiteral("Alma"), 100);
    const int b = addItem(QStringLiteral("B1"), QStringLiteral("Banán"), 200);
    const int c = addItem(QStringLiteral("C1"), QStringLiteral("Citrom"), 300);
    // Warehouses 1 and 2 hold 5 of each item and warehouse 0 nothing, so the totals set next are
    // 10.
    ExecSql(QStringLiteral("UPDATE keszlet SET db = 5 WHERE raktar IN (1, 2)"));
    ExecSql(QStringLiteral("UPDATE gyujto SET db = 10"));
    // "Minden 0" on warehouse 1, one item counted, another warehouse mid-count
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 0 WHERE raktar = 1"));
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 7.5 WHERE raktar = 1 AND gyujto = %1").arg(b));
    // This open count in warehouse 2 must still be there after warehouse 1 has been applied.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 1 WHERE raktar = 2 AND gyujto = %1").arg(a));
    // The difference is count minus stock: 0 - 5 = -5, and 7.5 - 5 = 2.5 for B1, of which more was
    // found than booked.
    QCOMPARE(QueryRows(QStringLiteral("SELECT gyujto_kod, db, ujdb, kulonbseg FROM vw_keszlet WHERE raktar = 1 "
                                      "ORDER BY gyujto_kod")),
             (QStringList{QStringLiteral("A1|5|0|-5"), QStringLiteral("B1|5|7.5|2.5"),
                          QStringLiteral("C1|5|0|-5")}));
    // The value is the difference times the item's price: -5 * 100 = -500, 2.5 * 200 = 500 and -5
    // * 300 = -1500.
    QCOMPARE(QueryRows(QStringLiteral("SELECT gyujto_kod, elteres, ertek FROM vw_rpt_gyujto2 WHERE raktar = 1 "
                                      "ORDER BY gyujto_kod")),
             (QStringList{QStringLiteral("A1|-5|-500"), QStringLiteral("B1|2.5|500"),
                          QStringLiteral("C1|-5|-1500")}));
    ExecSql(QStringLiteral("CALL sp_keszletmodosit('leltaros', 1)"));
    // Counts are NULL again in warehouse 1 only. The count of warehouse 2 reads 1.000 because
    // COALESCE with "-" turns the column into text, which keeps its decimals.
    QCOMPARE(QueryRows(QStringLiteral("SELECT raktar, gyujto_kod, db, COALESCE(ujdb, '-') FROM vw_keszlet "
                                      "WHERE raktar IN (1, 2) ORDER BY raktar, gyujto_kod")),
             (QStringList{QStringLiteral("1|A1|0|-"), QStringLiteral("1|B1|7.5|-"), QStringLiteral("1|C1|0|-"),
                          QStringLiteral("2|A1|5|1.000"), QStringLiteral("2|B1|5|-"),
                          QStringLiteral("2|C1|5|-")}));
    // The total loses only what warehouse 1 lost: 10 - 5 = 5, all of it in warehouse 2.
    QCOMPARE(QueryRow(QStringLiteral("SELECT db FROM gyujto WHERE gyujto = %1").arg(c)), QStringLiteral("5"));
    // Not limited to a warehouse, so this also shows that no line was written for warehouse 2.
    QCOMPARE(QueryRows(QStringLiteral("SELECT gyujto_kod, prntip, mozgasstr, felhasznalo, nyito, db, zaro FROM vw_karton "
                                      "ORDER BY gyujto_kod")),
             (QStringList{QStringLiteral("A1|L|Leltár|leltaros|5|-5|0"),
                          QStringLiteral("B1|L|Leltár|leltaros|5|2.5|7.5"),
                          QStringLiteral("C1|L|Leltár|leltaros|5|-5|0")}));
    // applying again changes nothing
    ExecSql(QStringLiteral("CALL sp_keszletmodosit('leltaros', 1)"));
    // The first run set the counts to NULL, so the second finds nothing to apply and the three
    // lines stay three.
    QCOMPARE(CountRows(QStringLiteral("keszletmozgas")), 3);
}

void TestStockDb::supplierRowsBecomeLines()
{
    const int known = addItem(QStringLiteral("PAPRIKA"), QStringLiteral("Őrölt fűszerpaprika"), 800);
    const int doc = newDocument(QStringLiteral("B"), 1);
    // "paprika" differs from the stored code only in case and must find the existing item. TEJFOL
    // is unknown and has to be created from the row's name, unit and VAT rate.
    ExecSql(QStringLiteral("INSERT INTO md (Code, Name, Quantity, Unit, Price, Vat) VALUES "
                           "('paprika', 'Őrölt fűszerpaprika', 2, 'kg', 850, 27), "
                           "('TEJFOL', 'Tejföl 20%', 12.5, 'liter', 410.5, 18)"));
    // another workstation's staging rows are not taken
    {
        // The block ends the life of the handle and the query before removeDatabase() is called
        // for the connection.
        QSqlDatabase other = OpenNamedConnection(QStringLiteral("other"), m_db.params());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO md (Code, Quantity) VALUES ('MASIK', 1)")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    ExecSql(QStringLiteral("CALL sp_md_feltolt(%1)").arg(doc));
    // The lines take quantity and price from the supplier's row: PAPRIKA comes in at 850, not at
    // the item's own 800.
    QCOMPARE(QueryRows(QStringLiteral("SELECT sor, gyujto_kod, gyujto_nev, mert_nev, db, ar, afakulcs FROM vw_mozgas_sorok "
                                      "WHERE mozgas = %1 ORDER BY sor").arg(doc)),
             (QStringList{QStringLiteral("1|PAPRIKA|Őrölt fűszerpaprika|kg|2|850|27"),
                          QStringLiteral("2|TEJFOL|Tejföl 20%|liter|12.5|410.5|18")}));
    // The line points to the item that was there before, so no second PAPRIKA was made.
    QCOMPARE(QueryRow(QStringLiteral("SELECT gyujto FROM mozgas_sorok WHERE mozgas = %1 AND sor = 1").arg(doc)),
             QString::number(known));
    // The new item has a stock row in each of the three warehouses.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM keszlet k JOIN gyujto g ON g.gyujto = k.gyujto "
                                     "WHERE g.gyujto_kod = 'TEJFOL'")),
             QStringLiteral("3"));
    // The rows taken over are gone from the table, and the other workstation's row remains.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT Code FROM md")), QStringList{QStringLiteral("MASIK")});

    // a row without a quantity: nothing of the file is taken, the caller's transaction rolls back
    ExecSql(QStringLiteral("DELETE FROM md"));
    // The good row comes before the bad one, so a procedure that kept what it had already done
    // would leave SO behind.
    ExecSql(QStringLiteral("INSERT INTO md (Code, Quantity) VALUES ('SO', 1), ('BORS', NULL)"));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_md_feltolt(%1)").arg(doc)),
             QStringLiteral("A szállítói fájl egyik sorában nincs mennyiség."));
    // Still the two lines from the first file.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = %1").arg(doc)), QStringLiteral("2"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM gyujto WHERE gyujto_kod = 'SO'")), QStringLiteral("0"));
    ExecSql(QStringLiteral("DELETE FROM md"));
    // Once the document is booked, even a correct supplier row is refused.
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(doc));
    ExecSql(QStringLiteral("INSERT INTO md (Code, Quantity) VALUES ('SO', 1)"));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_md_feltolt(%1)").arg(doc)),
             QStringLiteral("A bizonylat már könyvelve lett!"));
}

void TestStockDb::warehouseDeletion_data()
{
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("refusal");
    // An empty setup runs no statement, and an empty refusal means the deletion must succeed.
    QTest::newRow("default warehouse") << 0 << "" << "Alap raktár nem törölhető.";
    QTest::newRow("unused") << 2 << "" << "";
    // Half a unit is enough to keep the warehouse.
    QTest::newRow("stock left") << 2 << "UPDATE keszlet SET db = 0.5 WHERE raktar = 2" << "A raktárban még van készlet, nem törölhető.";
    QTest::newRow("document") << 2 << "SELECT fn_ujmozgas('S', -1, 'a', 2, -1)" << "A raktárhoz bizonylatok tartoznak, nem törölhető.";
    // Warehouse 2 appears only as the receiver here, so the check must look at both warehouse
    // columns of a document.
    QTest::newRow("receiving side of a transfer") << 2 << "SELECT fn_ujmozgas('M', -1, 'a', 1, 2)"
                                                  << "A raktárhoz bizonylatok tartoznak, nem törölhető.";
    QTest::newRow("kitchen with orders") << 2 << "INSERT INTO rendeles (datum, raktar) VALUES (CURDATE(), 2)"
                                         << "A raktárt rendelések vagy futárok használják, nem törölhető.";
}

void TestStockDb::warehouseDeletion()
{
    QFETCH(int, warehouse);
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    // Gives every warehouse one stock row, so there is something that must disappear with the
    // warehouse or stay with it.
    addItem(QStringLiteral("X"), QStringLiteral("Valami"));
    if (!setup.isEmpty())
        ExecSql(setup);
    QCOMPARE(StatementRefusal(QStringLiteral("DELETE FROM raktar WHERE raktar = %1").arg(warehouse)), refusal);
    // With a single item, the warehouse row and its stock rows have the same expected number: 0
    // after a deletion, 1 after a refusal.
    const int left = refusal.isEmpty() ? 0 : 1;
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM raktar WHERE raktar = %1").arg(warehouse), -1), left);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet WHERE raktar = %1").arg(warehouse), -1), left);
}

void TestStockDb::consumptionOfAPeriod()
{
    const int flour = addItem(QStringLiteral("LISZT"), QStringLiteral("Liszt"));
    const int oil = addItem(QStringLiteral("OLAJ"), QStringLiteral("Olaj 100%"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'LANGOS', 'Lángos')"));
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, %1, 0.2), (1, %2, 0.05)")
                .arg(flour)
                .arg(oil));
    // Only the second order should count: the first lies a day before the period, and the third is
    // cancelled. Their large quantities, 10 and 100, would show clearly in the sums.
    const qint64 early = addOrder(QStringLiteral("LANGOS"), 10, QStringLiteral("'2026-03-01'"));
    const qint64 inside = addOrder(QStringLiteral("LANGOS"), 4, QStringLiteral("'2026-03-05'"));
    const qint64 cancelled = addOrder(QStringLiteral("LANGOS"), 100, QStringLiteral("'2026-03-06'"));
    // All three are handed over now, so it is the date of the order that places it inside or
    // outside the period.
    for (qint64 order : {early, inside, cancelled})
        ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
    ExecSql(QStringLiteral("CALL sp_rendelstorno(%1, 'pult')").arg(cancelled));
    // The order for 4 takes 4 * 0.2 = 0.8 of flour and 4 * 0.05 = 0.2 of oil. The empty third
    // argument means no filter by name.
    QCOMPARE(QueryRows(QStringLiteral("CALL sp_alapanyagfogyas('2026-03-02', '2026-03-31', '')")),
             (QStringList{QStringLiteral("%1|LISZT|Liszt|kg|0.8").arg(flour),
                          QStringLiteral("%1|OLAJ|Olaj 100%|kg|0.2").arg(oil)}));
    // The third argument is a LIKE pattern. The server gets %100\%%, where the escaped sign is a
    // real percent, so only "Olaj 100%" matches.
    QCOMPARE(QueryColumn(QStringLiteral("CALL sp_alapanyagfogyas('2026-03-01', '2026-03-31', '%100\\%%')")),
             QStringList{QString::number(oil)});
    // The orders belong to warehouse 1, so warehouse 2 has used nothing, while -1 asks for all
    // warehouses and finds both items.
    QCOMPARE(QueryRows(QStringLiteral("CALL sp_alapanyagfogy(2, '2026-03-01', '2026-03-31')")), QStringList());
    QCOMPARE(QueryColumn(QStringLiteral("CALL sp_alapanyagfogy(-1, '2026-03-01', '2026-03-31')")).size(), 2);
}

void TestStockDb::ledgerAddsUpToStock()
{
    // a mixed day: documents, a count and orders; keszlet and gyujto always
    // equal the ledger's sums, and each card line starts where the last ended
    const int a = addItem(QStringLiteral("A"), QStringLiteral("Egy"), 10);
    const int b = addItem(QStringLiteral("B"), QStringLiteral("Kettő"), 20);
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'ETEL', 'Étel')"));
    // One ETEL takes 1 of a and 0.5 of b.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, %1, 1), (1, %2, 0.5)").arg(a).arg(b));
    const int in = newDocument(QStringLiteral("B"), 1);
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 20, 10)").arg(in).arg(a));
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 8, 20)").arg(in).arg(b));
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 2, 10)").arg(in).arg(a));
    // Removes the line of b before booking, so the receipt brings in 20 + 2 = 22 of a and none of
    // b.
    ExecSql(QStringLiteral("CALL sp_sortorol(%1, 2)").arg(in));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(in));
    const int move = newDocument(QStringLiteral("M"), 1, 2);
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(%1, %2, 5, 10)").arg(move).arg(a));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', 1)").arg(move));
    // Three orders for 2 each take 6 of a and 3 of b from warehouse 1, which leaves b at -3 there.
    for (int i = 0; i < 3; ++i)
        ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(addOrder(QStringLiteral("ETEL"), 2)));
    // The count finds 3 of each item in warehouse 2. For a that is 2 fewer than the 5 transferred,
    // for b it is 3 more than the 0 on record.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 3 WHERE raktar = 2"));
    ExecSql(QStringLiteral("CALL sp_keszletmodosit('a', 2)"));
    // The transfer is cancelled after the count on purpose: the full 5 goes back, not just the 3
    // the count left.
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(%1, 'a', -1)").arg(move));

    // The query lists the rows that do not agree, so an empty result is the pass. It holds because
    // stock starts at 0 here and no step writes keszlet.db directly; a stock set by hand would
    // have no ledger line behind it.
    QCOMPARE(QueryRows(QStringLiteral("SELECT k.raktar, k.gyujto, k.db FROM keszlet k "
                                      "WHERE k.db <> (SELECT COALESCE(SUM(m.db), 0) FROM keszletmozgas m "
                                      "WHERE m.raktar = k.raktar AND m.gyujto = k.gyujto)")),
             QStringList());
    // Second level of the same rule: an item's total must equal the sum of its warehouse rows.
    QCOMPARE(QueryRows(QStringLiteral("SELECT g.gyujto FROM gyujto g WHERE g.db <> "
                                      "(SELECT COALESCE(SUM(k.db), 0) FROM keszlet k WHERE k.gyujto = g.gyujto)")),
             QStringList());
    // Each line must end at its start plus its change, and start where the previous line of the
    // same item and warehouse ended. The first line has no previous one and must start at 0.
    QCOMPARE(QueryRows(QStringLiteral("SELECT karton FROM vw_karton v WHERE v.zaro <> v.nyito + v.db OR v.nyito <> "
                                      "COALESCE((SELECT p.zaro FROM keszletmozgas p WHERE p.raktar = v.raktar "
                                      "AND p.gyujto = v.gyujto AND p.keszletmozgas < v.karton "
                                      "ORDER BY p.keszletmozgas DESC LIMIT 1), 0)")),
             QStringList());
    // The second figure is the sum of the warehouses: 16 - 2 + 0 = 14.
    QCOMPARE(StockOf(1, a), QStringLiteral("16|14"));   // 22 in, 5 out and back, 6 eaten
    QCOMPARE(StockOf(2, a), QStringLiteral("-2|14"));   // counted 3, then the transfer's 5 taken back
}

// The class with Q_OBJECT stands in this source file, so the moc output has to be included after
// it.
RAVIO_TEST_GUILESS_MAIN(TestStockDb)
#include "tst_stock_db.moc"
