// The schema loader: script splitting and loading the files into a database.

#include "core/db.h"
#include "core/schema_loader.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test that needs MySQL makes its own TestDatabase as a local, so one test's tables do not
// depend on another having run first. Only the splitting test works on plain strings.
class TestSchemaLoader : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void failureNamesTheFile();
    void fullSchemaWithDemo();
    void createBenchmark();
};

void TestSchemaLoader::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "SELECT 1;\nSELECT 2;\n" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("no final delimiter") << "SELECT 1" << QStringList{"SELECT 1"};
    QTest::newRow("delimiter in quotes") << "INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`);"
                                         << QStringList{"INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`)"};
    // After C++ unescaping the script holds 'x\';y'. The backslash keeps the quote from closing
    // the literal, so the semicolon behind it does not split, and the one after y' does.
    QTest::newRow("escaped and doubled quotes") << "SELECT 'it''s;', 'x\\';y';SELECT 3;"
                                                << QStringList{"SELECT 'it''s;', 'x\\';y'", "SELECT 3"};
    // Comments vanish together with their semicolons, and the text around them is trimmed, so
    // neither statement starts with a blank or a leftover line break.
    QTest::newRow("comments") << "-- a; b\nSELECT 1; # c;d\n/* e; f */SELECT 2;"
                              << QStringList{"SELECT 1", "SELECT 2"};
    // MySQL starts a comment at a double dash only when a blank or control character follows, so
    // this is 5 minus -1 and must stay whole.
    QTest::newRow("double dash without blank is an operator") << "SELECT 5--1;" << QStringList{"SELECT 5--1"};
    // DELIMITER is a client command that the server does not know, so its lines must not show up
    // as statements. While // is in force the semicolons inside the body are ordinary text.
    QTest::newRow("procedure body")
        << "DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND //\nDELIMITER ;\nSELECT 3;"
        << QStringList{"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND", "SELECT 3"};
}

void TestSchemaLoader::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitSqlScript(script), statements);
}

// The second CREATE TABLE repeats the first, which MySQL rejects with error 1050, table already
// exists. The loader has to put the file name before the message and still keep the server's code.
void TestSchemaLoader::failureNamesTheFile()
{
    TestDatabase db;
    QVERIFY2(db.create(), qPrintable(db.error()));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("05_rossz.sql")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE jo (a INT);\nCREATE TABLE jo (a INT);\n");
    // Closing flushes QFile's buffer; without it the loader could read an empty or partial script.
    f.close();
    QSqlDatabase main = MainDb();
    try {
        ApplySqlFiles(main, SqlFilesIn(dir.path()));
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("05_rossz.sql: ")), qPrintable(e.message()));
        QCOMPARE(e.code(), 1050);
    }
}

void TestSchemaLoader::fullSchemaWithDemo()
{
    TestDatabase db;
    QVERIFY2(db.create(true), qPrintable(db.error()));
    QCOMPARE(QueryStr(QStringLiteral("SELECT MAX(verzio) FROM verzio;"), QString()), QStringLiteral("26.0.0.708"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM beallit"), 0), 1);
    // The fallback of -1 differs from the expected 0, so a query that yields nothing cannot pass
    // as the lowest number.
    QCOMPARE(QueryInt(QStringLiteral("SELECT MIN(raktar) FROM raktar;"), -1), 0);
    QCOMPARE(QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar = 0"), QString()), QStringLiteral("Demó konyha"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT jelszomd5 FROM felhasznalo WHERE felhasznalo = 'admin'"), QString()),
             QStringLiteral("75b12fcc55f495054df71c5cc8ac4d6b"));
    // Every table is latin2 with the Hungarian collation.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                     "AND table_type = 'BASE TABLE' AND table_collation <> 'latin2_hungarian_ci'"), -1), 0);
    // A table made without naming a character set gets the database's, and
    // the Hungarian collation sorts accented letters where a reader expects them.
    ExecSql(QStringLiteral("CREATE TABLE nevek (x VARCHAR(20))"));
    // The names go in unsorted. By byte value Ákos and Ödön would come after Zoltán, so the
    // expected order needs the collation.
    ExecSql(QStringLiteral("INSERT INTO nevek VALUES ('Péter'), ('Ödön'), ('Olga'), ('Zoltán'), ('Ákos'), ('Csaba'), ('Cecil')"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(x ORDER BY x) FROM nevek"), QString()),
             QStringLiteral("Ákos,Cecil,Csaba,Olga,Ödön,Péter,Zoltán"));
}

// How long the fixture takes to give a test program its database (run the
// program with -iterations 10 for a steadier figure).
void TestSchemaLoader::createBenchmark()
{
    // The fixture is built and destroyed inside the measured block, so both count towards the
    // figure.
    QBENCHMARK {
        TestDatabase db;
        QVERIFY2(db.create(), qPrintable(db.error()));
    }
}

RAVIO_TEST_GUILESS_MAIN(TestSchemaLoader)
#include "tst_schema_loader.moc"
