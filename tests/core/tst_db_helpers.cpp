// Statement helpers against the real server: conversions, registers, soft
// delete with its log, translation, transactions, the connection's settings.

#include "core/db.h"
#include "core/lookups.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

// Runs the statement helpers on one live database that is created once, with its work tables
// emptied again before every test. The tests share that database, the main connection behind the
// helpers, CurrentSession() and the loaded translations, so a test that changes one of these puts
// it back before it ends. Most tests write through ExecSql and read the effect back through
// QueryInt or QueryStr; the ones about connection settings and a lost connection open a second,
// named connection beside the main one. The nyelv table is not among those emptied, so the
// translation tests use texts that do not collide with each other.
class TestDbHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void queryIntConversions_data();
    void queryIntConversions();
    void queryStrFloatDate();
    void execBlankStillRecords();
    void nextId();
    void lookupNames();
    void softDeleteWithLog();
    void logDeletionSwallowsErrors();
    void logActionFollowsSetting();
    void serverMd5AndBase64();
    void userTextRoundTrip_data();
    void userTextRoundTrip();
    void databaseErrorCarriesCode();
    void sessionSettingsPinned();
    void sessionTimeZone();
    void procedureResultsDrained();
    void transactionRollsBackUnlessCommitted();
    void nestedTransactionFailureRollsBackAll();
    void lostConnectionIsReportedThenRecovers();
    void translateRegistersOnce();
    void translateUsesTable();
    void translateForm();

private:
    // Lives as long as the test object, so the database outlasts every test. Its params() also
    // serve to open the extra named connections.
    TestDatabase m_db;
};

void TestDbHelpers::initTestCase()
{
    // Has to come first: the ExecSql calls below need the open connection. When it fails, QVERIFY2
    // leaves the function and Qt Test runs none of the tests.
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    // The key column bears the table's name and the name column adds _nev, because LookupName and
    // SoftDeleteById are given only a table name. The 100 character limit of proba_nev is what the
    // too-long test exceeds by one; szoveg is TEXT so that long and doubled texts fit.
    ExecSql(QStringLiteral("CREATE TABLE proba (proba INT NOT NULL PRIMARY KEY, proba_nev VARCHAR(100), "
                           "szoveg TEXT, torolve CHAR(1) NOT NULL DEFAULT 'N') DEFAULT CHARSET=latin2"));
    // Has a key and nothing else. It serves the cases with no row and the key counting in nextId.
    ExecSql(QStringLiteral("CREATE TABLE ures (ures INT NOT NULL PRIMARY KEY)"));
    // A text key, unlike the integer key of proba, so that LookupNameByText can be tried with keys
    // that contain quotes.
    ExecSql(QStringLiteral("CREATE TABLE kod (kod VARCHAR(30) NOT NULL PRIMARY KEY, kod_nev VARCHAR(100)) DEFAULT CHARSET=latin2"));
}

void TestDbHelpers::init()
{
    // Every test starts from empty work tables, whatever the previous one left.
    for (const char* table : {"proba", "ures", "kod", "torolnaplo", "naplozas"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The tests restore the session themselves, but a failing QCOMPARE returns before those lines.
    // Resetting here keeps one failure from spreading into the next test.
    CurrentSession().userName = QStringLiteral("rendszergazda");
    CurrentSession().logActions = false;
}

// Each expression is pasted after SELECT and read with the default -99. The rows separate two
// outcomes: a value that is present but is no integer gives 0, while NULL gives the default.
void TestDbHelpers::queryIntConversions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("integer text with blanks") << "' 12 '" << 12;
    // The server delivers a scale of two, 12.00, and that still counts as the integer 12.
    QTest::newRow("decimal with zero fraction") << "CAST(12 AS DECIMAL(14,2))" << 12;
    // The value is neither cut to 12 nor replaced by the default; it is treated like any other
    // text that is not an integer.
    QTest::newRow("fraction is not an integer") << "12.5" << 0;
    QTest::newRow("text") << "'abc'" << 0;
    QTest::newRow("null gives the default") << "NULL" << -99;
}

void TestDbHelpers::queryIntConversions()
{
    QFETCH(QString, expression);
    QFETCH(int, expected);
    // Only the NULL row expects -99, so a conversion that wrongly fell back to the default would
    // show up in the other rows.
    QCOMPARE(QueryInt(QStringLiteral("SELECT ") + expression + QStringLiteral(";"), -99), expected);
}

// Walks the other typed readers through the same three cases: no row, NULL, and a value that does
// not convert.
void TestDbHelpers::queryStrFloatDate()
{
    QCOMPARE(QueryInt(QStringLiteral("SELECT ures FROM ures;"), 77), 77);   // no row
    QCOMPARE(QueryStr(QStringLiteral("SELECT ures FROM ures;"), QStringLiteral("nincs")), QStringLiteral("nincs"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT 'Árvíztűrő';"), QString()), QStringLiteral("Árvíztűrő"));
    QCOMPARE(QueryFloat(QStringLiteral("SELECT CAST(1234.56 AS DECIMAL(14,2));"), -1), 1234.56);
    // Text that is not a number gives 0.0, not the default -1; the NULL on the next line is what
    // gives -1.
    QCOMPARE(QueryFloat(QStringLiteral("SELECT 'x';"), -1), 0.0);
    QCOMPARE(QueryFloat(QStringLiteral("SELECT NULL;"), -1), -1.0);
    QCOMPARE(QueryDateTime(QStringLiteral("SELECT CAST('2026-02-03 04:05:06' AS DATETIME);"), QDateTime()),
             QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    QCOMPARE(QueryDateTime(QStringLiteral("SELECT '2026-02-03';"), QDateTime()).date(), QDate(2026, 2, 3));
    // The default passed here is a valid moment, so an invalid result proves that unreadable text
    // does not fall back to it.
    QVERIFY(!QueryDateTime(QStringLiteral("SELECT 'nem dátum';"), QDateTime::currentDateTime()).isValid());
    // Freezes the clock of this session only, which makes the server's date and time exact values
    // to compare with.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-12-14 10:30:00')"));
    QCOMPARE(ServerDate(), QDate(2026, 12, 14));
    QCOMPARE(ServerTime(), QTime(10, 30, 0));
    // Lets the session clock run again. Left frozen, it would break sessionTimeZone, which
    // compares NOW() on this same connection with the local clock.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
}

// LastStatement() must give back the text exactly as it was passed, because error reports quote
// it. The test covers a blank statement, a query, and a helper that leaves the record alone.
void TestDbHelpers::execBlankStillRecords()
{
    ExecSql(QStringLiteral("SELECT 1;"));
    // A statement of nothing but white space raises no error, yet it replaces the recorded SELECT
    // 1 with its blanks and line break intact.
    ExecSql(QStringLiteral("   \r\n "));
    QCOMPARE(LastStatement(), QStringLiteral("   \r\n "));
    QueryInt(QStringLiteral("SELECT 2;"), 0);
    QCOMPARE(LastStatement(), QStringLiteral("SELECT 2;"));
    // NextId asks the server too, but the recorded statement stays the caller's own SELECT 2.
    NextId(QStringLiteral("ures"), QString());   // not recorded
    QCOMPARE(LastStatement(), QStringLiteral("SELECT 2;"));
}

void TestDbHelpers::nextId()
{
    // With no rows there is no highest key, and numbering starts at 1.
    QCOMPARE(NextId(QStringLiteral("ures"), QString()), 1);
    ExecSql(QStringLiteral("INSERT INTO ures VALUES (41)"));
    // The highest key is 41, so the next one is 42. The key column is named here, while the call
    // above leaves it out; both forms work on this table.
    QCOMPARE(NextId(QStringLiteral("ures"), QStringLiteral("ures")), 42);
    ExecSql(QStringLiteral("DELETE FROM ures"));
}

// Looks names up by integer and by text key. A key without a row gives the caller's fallback, and
// quotes in keys or names come through unchanged.
void TestDbHelpers::lookupNames()
{
    ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (1, 'Első'), (2, 'O''Brien')"));
    QCOMPARE(LookupName(1, QStringLiteral("proba"), QStringLiteral("?")), QStringLiteral("Első"));
    QCOMPARE(LookupName(9, QStringLiteral("proba"), QStringLiteral("?")), QStringLiteral("?"));
    // The text "2" finds the row whose integer key is 2, so the text variant also works on tables
    // with integer keys.
    QCOMPARE(LookupNameByText(QStringLiteral("2"), QStringLiteral("proba"), QString()), QStringLiteral("O'Brien"));
    ExecSql(QStringLiteral("INSERT INTO kod VALUES ('A''1', 'Idézőjeles'), ('B', 'Bé')"));
    QCOMPARE(LookupNameByText(QStringLiteral("A'1"), QStringLiteral("kod"), QString()), QStringLiteral("Idézőjeles"));
    // The whole string is compared as one key value and matches no row, hence the fallback. If its
    // quotes ended the literal, the condition would hold for existing rows and a name would come
    // back.
    QCOMPARE(LookupNameByText(QStringLiteral("x' OR '1'='1"), QStringLiteral("kod"), QStringLiteral("-")), QStringLiteral("-"));
    ExecSql(QStringLiteral("DELETE FROM proba"));
}

// A soft delete keeps the row, sets torolve to 'I' and writes one row to torolnaplo. Both the
// integer and the text key variant must do all of this.
void TestDbHelpers::softDeleteWithLog()
{
    // Set before the deletion because the log row takes its user from the session.
    CurrentSession().userName = QStringLiteral("kovacs");
    ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (5, 'Törlendő'), (6, 'Marad')"));
    SoftDeleteById(QStringLiteral("proba"), 5);
    // Ordered by key, "I,N" means that row 5 is marked and row 6 is untouched, and also that both
    // rows still exist.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(torolve ORDER BY proba) FROM proba"), QString()), QStringLiteral("I,N"));
    // The log holds the name of the deleted row, not its key, so it must be read from proba_nev
    // using the table name and the key alone.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(tabla,'|',ertek,'|',felhasznalo) FROM torolnaplo"), QString()),
             QStringLiteral("proba|Törlendő|kovacs"));
    SoftDelete(QStringLiteral("proba"), QStringLiteral("6"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba WHERE torolve = 'I'"), 0), 2);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo"), 0), 2);
    ExecSql(QStringLiteral("DELETE FROM proba"));
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
    CurrentSession().userName = QStringLiteral("rendszergazda");
}

// A deletion must not fail because its log entry could not be written, so LogDeletion keeps
// database errors to itself. Here the user is an argument and not taken from the session.
void TestDbHelpers::logDeletionSwallowsErrors()
{
    LogDeletion(QStringLiteral("ugyfel"), QStringLiteral("Kiss Anna"), QStringLiteral("pult"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo WHERE ertek = 'Kiss Anna'"), 0), 1);
    // A value too long for the column fails in strict mode; the helper swallows it.
    LogDeletion(QStringLiteral("ugyfel"), QString(400, QLatin1Char('x')), QStringLiteral("pult"));
    // Still 1: the long value was neither stored cut short nor reported, and the earlier entry
    // survived.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo"), 0), 1);
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
}

// LogAction writes only while logActions is on, and it takes the user from the session at the time
// of the call.
void TestDbHelpers::logActionFollowsSetting()
{
    CurrentSession().logActions = false;
    LogAction(QStringLiteral("nem kerül be"));
    // The default -1 keeps a missing value apart from a real count of 0.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas"), -1), 0);
    CurrentSession().logActions = true;
    CurrentSession().userName = QStringLiteral("pult");
    LogAction(QStringLiteral("Futárnak kiad: 42 - KOVACS"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(felhasznalo, '|', mit) FROM naplozas"), QString()),
             QStringLiteral("pult|Futárnak kiad: 42 - KOVACS"));
    CurrentSession().logActions = false;
    CurrentSession().userName = QStringLiteral("rendszergazda");
    ExecSql(QStringLiteral("DELETE FROM naplozas"));
}

void TestDbHelpers::serverMd5AndBase64()
{
    QCOMPARE(ServerMd5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(ServerMd5(QStringLiteral("pirosfa")), QStringLiteral("75b12fcc55f495054df71c5cc8ac4d6b"));
    QCOMPARE(ServerBase64(QStringLiteral("a?b>c"), true, false), QStringLiteral("YT9iPmM="));
    // The third argument drops the padding sign at the end; the rest equals the line above.
    QCOMPARE(ServerBase64(QStringLiteral("a?b>c"), true, true), QStringLiteral("YT9iPmM"));
    QCOMPARE(ServerBase64(QStringLiteral("ő"), true, false), QStringLiteral("xZE="));
    // The second argument chooses the encoding of the bytes. With true the letter takes two bytes,
    // hence one padding sign above; with false it takes one byte, hence two signs here.
    QCOMPARE(ServerBase64(QStringLiteral("ő"), false, false), QStringLiteral("9Q=="));
    // The server's own TO_BASE64 of the UTF-8 bytes agrees.
    QCOMPARE(QueryStr(QStringLiteral("SELECT TO_BASE64(CONVERT(") + SqlQuote(QStringLiteral("Fő utca ~~~?>"))
                          + QStringLiteral(" USING utf8mb4))"), QString()),
             ServerBase64(QStringLiteral("Fő utca ~~~?>"), true, false));
}

// Texts that are easily damaged on the way through a quoted literal. Each row runs through the
// whole test below, once with SqlQuote and once with bound values.
void TestDbHelpers::userTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("O'Hara \"Pub\" ''");
    // The text ends in backslashes, so they stand directly before the closing quote of the
    // literal, and a backslash also stands before a quote in the middle.
    QTest::newRow("backslashes") << QStringLiteral("C:\\Temp\\new \\' \\\\");
    QTest::newRow("line breaks") << QStringLiteral("első sor\r\nmásodik\nharmadik\r");
    // These are backslashes followed by letters, not real line breaks. They must come back as such
    // and not turn into the breaks of the row above.
    QTest::newRow("escaped line break text") << QStringLiteral("literal \\r\\n and \\\\r\\\\n");
    QTest::newRow("statement breaker") << QStringLiteral("x'); DROP TABLE proba; -- ");
    QTest::newRow("accents") << QStringLiteral("Árvíztűrő tükörfúrógép ŐŰőű");
    // The percent sign and underscore must get no escape from SqlQuote: outside LIKE patterns the
    // server keeps the backslash in \% and \_, so the stored text would change.
    QTest::newRow("wildcards") << QStringLiteral("100% _x_");
}

void TestDbHelpers::userTextRoundTrip()
{
    QFETCH(QString, text);
    // The first 100 characters go into the VARCHAR(100) column and the whole text into the TEXT
    // column, so a longer row added later would not trip over the strict length check.
    ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev, szoveg) VALUES (1, ") + SqlQuote(text.left(100))
            + QStringLiteral(", ") + SqlQuote(text) + QStringLiteral(");"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT szoveg FROM proba WHERE proba = 1"), QString()), text);
    // Quoting must work in a condition as well as in a stored value: the same literal has to find
    // the row it was written with.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba WHERE szoveg = ") + SqlQuote(text), 0), 1);
    // The bound value is the text doubled, so reading it back proves that the update took place
    // and not merely that the first insert was right.
    ExecBound(QStringLiteral("UPDATE proba SET szoveg = ? WHERE proba = ?"), {text + text, 1});
    QCOMPARE(QueryStr(QStringLiteral("SELECT szoveg FROM proba WHERE proba = 1"), QString()), text + text);
    ExecSql(QStringLiteral("DELETE FROM proba"));
    // The table is still there, so the row with DROP TABLE was stored as text and not executed.
    QVERIFY(QueryInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                    "AND table_name = 'proba'"), 0) == 1);
}

void TestDbHelpers::databaseErrorCarriesCode()
{
    try {
        ExecSql(QStringLiteral("SELEC 1"));
        // Reached only when no exception came. QFAIL records the failure and returns from the
        // test.
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), 1064);
        QVERIFY(e.message().contains(QStringLiteral("check the manual that")));
        // The code closes the message in parentheses. ChooseErrorReaction receives only text and
        // is tested with messages of this same shape.
        QVERIFY(e.message().endsWith(QStringLiteral("(1064)")));
    }
    // The statement is recorded even though it failed, which lets an error report include the text
    // that caused the error.
    QCOMPARE(LastStatement(), QStringLiteral("SELEC 1"));
    try {
        // 101 characters for a column of 100, the smallest length that must be refused.
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (1, ") + SqlQuote(QString(101, QLatin1Char('x')))
                + QStringLiteral(")"));
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), 1406);   // strict mode: too long is an error, not a cut
    }
    // The refused insert left no shortened row behind.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 0);
}

// The other helpers rely on these settings, so the connection must set them itself and not inherit
// whatever the server is configured with.
void TestDbHelpers::sessionSettingsPinned()
{
    const QString mode = QueryStr(QStringLiteral("SELECT @@SESSION.sql_mode"), QString());
    QVERIFY(mode.contains(QStringLiteral("STRICT_TRANS_TABLES")));
    // In that mode a backslash is an ordinary character, and the escapes that SqlQuote adds would
    // be stored as part of the text.
    QVERIFY(!mode.contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
    QCOMPARE(QueryStr(QStringLiteral("SELECT @@character_set_client"), QString()), QStringLiteral("utf8mb4"));
    // The database differs from the client on purpose: statements travel as utf8mb4 and the server
    // converts them to latin2 when storing.
    QCOMPARE(QueryStr(QStringLiteral("SELECT @@character_set_database"), QString()), QStringLiteral("latin2"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT @@collation_database"), QString()), QStringLiteral("latin2_hungarian_ci"));
}

void TestDbHelpers::sessionTimeZone()
{
    // The main connection runs in the workstation's zone: the server's clock
    // read through it agrees with the local clock.
    const QDateTime serverNow = QueryDateTime(QStringLiteral("SELECT NOW()"), QDateTime());
    // Two minutes allow for a slow run, while a wrong zone would move the clock much further.
    QVERIFY(qAbs(serverNow.secsTo(QDateTime::currentDateTime())) < 120);
    // A copy, so changing the zone below does not affect the settings kept in m_db.
    ConnectionParams p = m_db.params();
    p.timeZone = QStringLiteral("+05:30");
    {
        // The braces end the life of both the connection handle and its query before
        // removeDatabase; Qt requires that no copy is still in use when a connection is removed.
        QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik"), p);
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("SELECT @@session.time_zone")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("+05:30"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("masik"));
    p.timeZone = QStringLiteral("Nincs/Ilyen_Zona");
    // An unknown zone name must raise an error at opening, since silently keeping the server's
    // zone would give wrong times later.
    QVERIFY_THROWS_EXCEPTION(DbError, OpenNamedConnection(QStringLiteral("rossz"), p));
    QSqlDatabase::removeDatabase(QStringLiteral("rossz"));
}

// A procedure call returns a closing status after its rows. If that is left unread, the next
// statement on the connection fails, so every CALL here is followed by a simple query.
void TestDbHelpers::procedureResultsDrained()
{
    for (int i = 0; i < 3; ++i) {
        // ExecSql clears the remaining results by itself. Three rounds show that nothing piles up
        // on the connection.
        ExecSql(QStringLiteral("CALL sp_nyelv(1);"));
        QCOMPARE(QueryInt(QStringLiteral("SELECT 5;"), 0), 5);
    }
    // RunSql hands the open query to the caller, who then has to drain it before using the
    // connection again.
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_nyelv(2);"));
    DrainResults(q);
    QCOMPARE(QueryInt(QStringLiteral("SELECT 6;"), 0), 6);
}

// A Transaction that goes out of scope without commit() rolls back, whether the block ended
// normally or through an exception.
void TestDbHelpers::transactionRollsBackUnlessCommitted()
{
    {
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (10, 'a')"));
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 0);
    try {
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (10, 'a')"));
        // The key 10 is already taken, so this throws 1062 and commit() is not reached. Unwinding
        // destroys t before the handler runs, and the first insert is undone with it.
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (10, 'duplikált')"));
        t.commit();
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), 1062);
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 0);
    {
        Transaction t;
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (11, 'b')"));
        t.commit();
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 1);
    ExecSql(QStringLiteral("DELETE FROM proba"));
}

// Nested objects share one outcome. An inner part that ends without commit() spoils the whole, and
// the outer commit() must then throw and not quietly save half the work.
void TestDbHelpers::nestedTransactionFailureRollsBackAll()
{
    bool threw = false;
    {
        Transaction outer;
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (20, 'külső')"));
        {
            Transaction inner;
            ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (21, 'belső')"));
            // leaves without commit: the part failed
        }
        try {
            outer.commit();
        } catch (const DbError&) {
            threw = true;
        }
    }
    // Checked after the outer block has closed, so that its destructor has already rolled back
    // when the rows are counted.
    QVERIFY(threw);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 0);
    {
        Transaction outer;
        {
            Transaction inner;
            ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (22, 'ok')"));
            // With both levels committed, the inner one first, the row stays.
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 1);
    ExecSql(QStringLiteral("DELETE FROM proba"));
}

void TestDbHelpers::lostConnectionIsReportedThenRecovers()
{
    // The server's number for the main connection, needed to end it from outside and later to tell
    // the new connection from the old.
    const int id = QueryInt(QStringLiteral("SELECT CONNECTION_ID()"), 0);
    {
        QSqlDatabase killer = OpenNamedConnection(QStringLiteral("killer"), m_db.params());
        QSqlQuery q(killer);
        QVERIFY(q.exec(QStringLiteral("KILL %1").arg(id)));
        killer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killer"));
    try {
        ExecSql(QStringLiteral("INSERT INTO proba (proba, proba_nev) VALUES (30, 'elveszett')"));
        QFAIL("the statement on the lost connection must fail, not be repeated");
    } catch (const DbError& e) {
        // Which of these codes arrives depends on how the client notices the loss, so each of them
        // is accepted.
        QVERIFY2(e.code() == 2006 || e.code() == 2013 || e.code() == 1927, qPrintable(e.message()));
    }
    // This query opens the connection again by itself. The count of 0 shows that the failed insert
    // was not quietly repeated on the new connection.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba"), -1), 0);
    QVERIFY(QueryInt(QStringLiteral("SELECT CONNECTION_ID()"), 0) != id);
    // Session settings end with the connection, so reconnecting has to apply them again.
    QVERIFY(QueryStr(QStringLiteral("SELECT @@SESSION.sql_mode"), QString()).contains(QStringLiteral("STRICT_TRANS_TABLES")));
}

// In a foreign language an unknown text is returned as it is and also added to nyelv, once, so
// that it can be translated later.
void TestDbHelpers::translateRegistersOnce()
{
    SetTranslations(1, {});
    QCOMPARE(Translate(QStringLiteral("Új rendelés")), QStringLiteral("Új rendelés"));
    QCOMPARE(Translate(QStringLiteral("Új rendelés")), QStringLiteral("Új rendelés"));
    LoadTranslations(1);   // a restart: the table no longer remembers it
    QCOMPARE(Translate(QStringLiteral("Új rendelés")), QStringLiteral("Új rendelés"));
    // Three calls, one of them after a reload, still leave a single row.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM nyelv WHERE nyelv = 'Új rendelés'"), 0), 1);
    // Exact comparison: a text differing only in case is a text of its own.
    Translate(QStringLiteral("ÚJ RENDELÉS"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM nyelv WHERE nyelv IN ('Új rendelés', 'ÚJ RENDELÉS')"), 0), 2);
    Translate(QStringLiteral("Kis 'idézet' \\ jel"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM nyelv WHERE nyelv = ") + SqlQuote(QStringLiteral("Kis 'idézet' \\ jel")), 0), 1);
    // Language 0 registers nothing, which the last check confirms. It is also the state the other
    // tests expect.
    SetTranslations(0, {});
    Translate(QStringLiteral("Magyarul nem regisztrál"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM nyelv WHERE nyelv = 'Magyarul nem regisztrál'"), -1), 0);
}

void TestDbHelpers::translateUsesTable()
{
    // The language number selects the column: 1 reads forditas1 and 2 reads forditas2.
    ExecSql(QStringLiteral("INSERT INTO nyelv (nyelv, forditas1, forditas2) VALUES ('Mentés', 'Save', 'Speichern'), ('Üres', '', NULL)"));
    LoadTranslations(2);
    QCOMPARE(Translate(QStringLiteral("Mentés")), QStringLiteral("Speichern"));
    // For language 2 this row holds NULL, so the original text is shown and not a blank label.
    QCOMPARE(Translate(QStringLiteral("Üres")), QStringLiteral("Üres"));
    LoadTranslations(1);
    QCOMPARE(Translate(QStringLiteral("Mentés")), QStringLiteral("Save"));
    // Only the capitalised form has a translation, and the lookup does not ignore case.
    QCOMPARE(Translate(QStringLiteral("mentés")), QStringLiteral("mentés"));
    SetTranslations(0, {});
}

// One call on the window must reach its title, child widgets, tab captions and actions.
void TestDbHelpers::translateForm()
{
    SetTranslations(1, {{QStringLiteral("Ablak"), QStringLiteral("Window")},
                        {QStringLiteral("Mentés"), QStringLiteral("Save")},
                        {QStringLiteral("Név"), QStringLiteral("Name")},
                        {QStringLiteral("Lap"), QStringLiteral("Page")}});
    QWidget w;
    w.setWindowTitle(QStringLiteral("Ablak"));
    auto* button = new QPushButton(QStringLiteral("Mentés"), &w);
    auto* label = new QLabel(QStringLiteral("Név"), &w);
    auto* tabs = new QTabWidget(&w);
    tabs->addTab(new QWidget, QStringLiteral("Lap"));
    // Belongs to the window only as a child object and is in no menu or toolbar, so TranslateForm
    // has to find actions through ownership.
    auto* action = new QAction(QStringLiteral("Mentés"), &w);
    TranslateForm(&w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Window"));
    QCOMPARE(button->text(), QStringLiteral("Save"));
    QCOMPARE(label->text(), QStringLiteral("Name"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Page"));
    QCOMPARE(action->text(), QStringLiteral("Save"));
    SetTranslations(0, {});
}

RAVIO_TEST_MAIN(TestDbHelpers)
#include "tst_db_helpers.moc"
