// Finding customers: the phone form shared with the database, the caller-ID
// lookup through the phone index, the filter query, and the order counters.

#include "core/db.h"
#include "core/sql_text.h"
#include "customers/customer_search.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlQuery>
#include <QtTest>

class TestCustomerSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void normalize_data();
    void normalize();
    void phoneLookup();
    void filterFindsLiterally_data();
    void filterFindsLiterally();
    void orderCounters();

private:
    QList<qint64> filter(const QString& text);
    TestDatabase m_db;
};

void TestCustomerSearch::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCustomerSearch::init()
{
    // Tests reuse ids such as 1, 2 and 3 and compare whole result lists, so a row left by the
    // previous run would change what they find. Orders go before the customers they refer to.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
}

void TestCustomerSearch::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trunk prefix") << "06301234567" << "301234567";
    QTest::newRow("country code with plus") << "+36 30 123-4567" << "301234567";
    // The digits are 0036301234567; without the 0036 they leave 301234567, the same as after 06 or
    // +36.
    QTest::newRow("country code with zeros") << "0036-30-1234567" << "301234567";
    QTest::newRow("national form") << "30/123 4567" << "301234567";
    QTest::newRow("Budapest") << "06 1 555 0100" << "15550100";
    QTest::newRow("short local") << "555-0100" << "5550100";
    // Seven digits are a local number, so its leading 36 must not be taken for the country code
    // and cut to 12345.
    QTest::newRow("36 inside a short number stays") << "3612345" << "3612345";
    QTest::newRow("no digits") << "nincs" << "";
}

void TestCustomerSearch::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NormalizePhone(text), expected);
    // the database's form is the same, so the index and the lookup agree
    QCOMPARE(QueryStr(QStringLiteral("SELECT fn_telefonnorm(") + SqlQuote(text) + QStringLiteral(")"), QString()), expected);
}

void TestCustomerSearch::phoneLookup()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon) VALUES "
                           "(1, 'Kiss Anna', '06-30/123-4567, +36 1 555 0100'), "
                           "(2, 'Nagy Béla', '70 987 6543 vagy 06 20 111 2222'), "
                           "(3, 'Törölt', '06301234567')"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET torolve = 'I' WHERE ugyfel = 3"));
    // Customer 3 has this same number but is marked deleted, so only 1 may come back. Customer 1
    // is found by the first of two numbers kept in one field.
    QCOMPARE(FindCustomersByPhone(QStringLiteral("06301234567")), QList<qint64>{1});
    QCOMPARE(FindCustomersByPhone(QStringLiteral("+3615550100")), QList<qint64>{1});
    // Same length and same start as customer 2's number, but 209111222 is not 201112222: the whole
    // number has to match.
    QCOMPARE(FindCustomersByPhone(QStringLiteral("06209111222")), QList<qint64>{});
    QCOMPARE(FindCustomersByPhone(QStringLiteral("0620 111 2222")), QList<qint64>{2});
    QCOMPARE(FindCustomersByPhone(QStringLiteral("06709876543")), QList<qint64>{2});
    QCOMPARE(FindCustomersByPhone(QStringLiteral("12")), QList<qint64>{});   // too short to be a number
    // a changed phone moves the index with it
    ExecSql(QStringLiteral("UPDATE ugyfel SET telefon = '06 30 999 8888' WHERE ugyfel = 1"));
    QCOMPARE(FindCustomersByPhone(QStringLiteral("06301234567")), QList<qint64>{});
    QCOMPARE(FindCustomersByPhone(QStringLiteral("06309998888")), QList<qint64>{1});
    ExecSql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel = 1"));
    // Deleting the customer has to clear its index rows too.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM ugyfel_telefon WHERE ugyfel = 1"), -1), 0);
}

QList<qint64> TestCustomerSearch::filter(const QString& text)
{
    QList<qint64> out;
    QSqlQuery q = RunSql(CustomerFilterLines(text, QStringLiteral("ugyfel")).join(QLatin1Char('\n')));
    while (q.next())
        out << q.value(QStringLiteral("ugyfel")).toLongLong();
    // Clears what is left of the result before the connection is used again.
    DrainResults(q);
    return out;
}

void TestCustomerSearch::filterFindsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("name, any case") << "kiss" << QList<qint64>{1};
    QTest::newRow("bell name") << "csengő" << QList<qint64>{2};
    QTest::newRow("phone") << "555" << QList<qint64>{1};
    QTest::newRow("company") << "O'Brien" << QList<qint64>{3};
    QTest::newRow("note with a backslash") << "C:\\" << QList<qint64>{2};
    QTest::newRow("street") << "Váci" << QList<qint64>{3};
    QTest::newRow("blank text lists everyone live") << "  " << QList<qint64>{1, 2, 3};
    QTest::newRow("accented letters in any case") << "TÓTH" << QList<qint64>{3};
    // Kiss Anna's phone starts with 06, so joining name and phone without a separator would
    // produce this match.
    QTest::newRow("a match never spans two fields") << "anna06" << QList<qint64>{};
    QTest::newRow("a deleted customer never shows") << "Rejtett" << QList<qint64>{};
}

void TestCustomerSearch::filterFindsLiterally()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    // Customer 2's note is stored as C:\temp: four backslashes in the source are two in the SQL
    // text and one in the row.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, csengonev, cegnev, megjegyzes, cim_cim, torolve) VALUES "
                           "(1, 'Kiss Anna', '06 1 555 0100', NULL, NULL, NULL, 'Fő utca', 'N'), "
                           "(2, 'Nagy Béla', NULL, 'Csengő Nagy', NULL, 'kulcs: C:\\\\temp', NULL, 'N'), "
                           "(3, 'Tóth Gábor', NULL, NULL, 'O''Brien Kft.', NULL, 'Váci út', 'N'), "
                           "(4, 'Rejtett Rita', NULL, NULL, NULL, NULL, NULL, 'I')"));
    QCOMPARE(filter(text), expected);
}

void TestCustomerSearch::orderCounters()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (7, 'Számláló'), (8, 'Másik')"));
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, ugyfel, datum, lezarva, brutto) VALUES "
                           "(101, 7, '2026-12-01', 'I', 1000), (102, 7, '2026-12-10', 'I', 2500), (103, 7, '2026-12-12', 'N', 900)"));
    auto counters = [] {
        // CONCAT_WS skips NULL, so without IFNULL a customer with no last order would lose the
        // third part.
        return QueryStr(QStringLiteral("SELECT CONCAT_WS('|', mszam, mertek, IFNULL(urendel, '-')) FROM ugyfel WHERE ugyfel = 7"), QString());
    };
    // Orders 101 and 102 are closed: 1000 + 2500 = 3500. The later order 103 is still open and
    // counts nowhere, not even in the date.
    QCOMPARE(counters(), QStringLiteral("2|3500.00|2026-12-10"));
    ExecSql(QStringLiteral("UPDATE rendeles SET lezarva = 'I' WHERE rendeles = 103"));   // closed
    QCOMPARE(counters(), QStringLiteral("3|4400.00|2026-12-12"));
    ExecSql(QStringLiteral("UPDATE rendeles SET storno = 'I' WHERE rendeles = 102"));    // cancelled
    // 1000 + 900 remain once the 2500 is cancelled.
    QCOMPARE(counters(), QStringLiteral("2|1900.00|2026-12-12"));
    ExecSql(QStringLiteral("UPDATE rendeles SET ugyfel = 8 WHERE rendeles = 103"));      // moved to another customer
    // The date goes back to 2026-12-01, so it has to be worked out from the orders that remain,
    // not just raised by newer ones.
    QCOMPARE(counters(), QStringLiteral("1|1000.00|2026-12-01"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT mszam FROM ugyfel WHERE ugyfel = 8"), -1), 1);
    ExecSql(QStringLiteral("DELETE FROM rendeles WHERE rendeles = 101"));
    // Only the cancelled order 102 is left, which gives zeros and no date.
    QCOMPARE(counters(), QStringLiteral("0|0.00|-"));
}

// The class is declared in a .cpp file, so its moc output has to be included below it.
RAVIO_TEST_GUILESS_MAIN(TestCustomerSearch)
#include "tst_customer_search.moc"
