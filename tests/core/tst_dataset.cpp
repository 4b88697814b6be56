// Dataset helpers against the real server: INSERT scripts and dumps,
// statement builders over a working copy, exports, XML row imports.

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/schema_loader.h"
#include "core/sql_text.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

// Checks the dataset helpers by comparing the text they produce with exact literals and, for the
// INSERT scripts, the dump and the built INSERT, also by running that text on the server and
// reading the rows back. The tests share one database and one table, minta, created once before
// the first of them. There is no per-test setup or cleanup, so a test that adds rows to minta
// deletes them at its end; later tests reuse keys 1 and 2 and expect an empty table. Scripts
// return to the server through runScript, which cuts them into single statements.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void insertScriptInHundreds();
    void dumpRestoresValuesExactly();
    void buildInsertAndUpdate();
    void copyRowsToMemTable();
    void delimited();
    void formatFloat_data();
    void formatFloat();
    void fillComboBox();
    void importXmlRows();
    void importXmlRowsRefusesUnknownElement();
    void upperKeys();

private:
    // Runs generated SQL the way a restore would, one statement at a time and in script order.
    void runScript(const QString& script);
    TestDatabase m_db;
};

void TestDataset::initTestCase()
{
    // A failed check here makes Qt Test skip the remaining tests, which could not run without the
    // database.
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    // One column for each kind of value the helpers have to write: integer, short and long text,
    // two decimal scales, date, date with time, time and binary. The columns other than the key
    // and torolve accept NULL, and torolve has a default, so a row can be inserted with nothing
    // but its key.
    ExecSql(QStringLiteral(
        "CREATE TABLE minta (minta INT NOT NULL PRIMARY KEY, minta_nev VARCHAR(100), megj TEXT, "
        "ar DECIMAL(14,2), db DECIMAL(14,3), datum DATE, ido DATETIME, ora TIME, kep BLOB, torolve CHAR(1) NOT NULL DEFAULT 'N')"));
}

void TestDataset::runScript(const QString& script)
{
    // The split has to respect quoted text: the dump test sends a value holding semicolons, quotes
    // and line breaks through here, and a cut inside it would break the statement. An error from
    // ExecSql leaves the loop, so the statements after it do not run.
    for (const QString& statement : SplitSqlScript(script))
        ExecSql(statement);
}

void TestDataset::insertScriptInHundreds()
{
    ExecSql(QStringLiteral("CREATE TABLE sok (sok INT NOT NULL PRIMARY KEY, nev VARCHAR(20))"));
    // seq_1_to_250 is a virtual table of MariaDB's Sequence engine, so the test depends on that
    // server. 250 rows give two full blocks of a hundred and a partial one.
    ExecSql(QStringLiteral("INSERT INTO sok SELECT seq, CONCAT('n', seq) FROM seq_1_to_250"));
    const QString sql = TableToInsertSql(QStringLiteral("sok"), false, QStringLiteral("sok2"));
    const QStringList lines = sql.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.count(QStringLiteral("INSERT  INTO sok2 (sok,nev) VALUES")), 3);
    // 250 row lines plus 3 INSERT lines make 253, with no empty line after the last row. Index 0
    // is the first INSERT line, 1 to 100 are rows 1 to 100, 101 is the second INSERT line and 102
    // to 201 are rows 101 to 200. That is why row 200 stands at index 201, and why rows 100, 200
    // and 250 end in a semicolon instead of a comma.
    QCOMPARE(lines.size(), 253);
    QCOMPARE(lines.at(1), QStringLiteral("(1,'n1'),"));
    QCOMPARE(lines.at(100), QStringLiteral("(100,'n100');"));
    QCOMPARE(lines.at(201), QStringLiteral("(200,'n200');"));
    QCOMPARE(lines.last(), QStringLiteral("(250,'n250');"));
    ExecSql(QStringLiteral("CREATE TABLE sok2 LIKE sok"));
    runScript(sql);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM sok2"), 0), 250);
    ExecSql(QStringLiteral("CREATE TABLE ures2 (a INT)"));
    // A table without rows gives an empty string, not an INSERT with no values, which would be a
    // syntax error.
    QCOMPARE(TableToInsertSql(QStringLiteral("ures2"), true), QString());
    QVERIFY(TableToInsertSql(QStringLiteral("sok"), true).startsWith(QStringLiteral("INSERT IGNORE INTO sok (sok,nev) VALUES\r\n")));
    ExecSql(QStringLiteral("DROP TABLE sok, sok2, ures2"));
}

void TestDataset::dumpRestoresValuesExactly()
{
    TempWorkstation ws;
    // Holds what breaks careless escaping: both quote marks, a backslash before a letter, before a
    // quote and at a word's end, CR LF as well as a lone LF, letters outside ASCII, and the
    // semicolon at which a script splitter might cut.
    const QString tricky = QStringLiteral("O'Hara \"x\" C:\\temp\\ \\' \\\\n\r\nsor2\nsor3 ő Ű ;,");
    // The byte array is given its length, 5, because it starts with a zero byte and would
    // otherwise be taken as an empty C string. The decimals are bound as text, so no binary
    // floating point value comes between the literal and the column.
    ExecBound(QStringLiteral("INSERT INTO minta (minta, minta_nev, megj, ar, db, datum, ido, ora, kep) VALUES (?,?,?,?,?,?,?,?,?)"),
              {1, QStringLiteral("Első"), tricky, QStringLiteral("1234.56"), QStringLiteral("0.125"), QDate(2026, 2, 28),
               QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58)), QTime(7, 8, 9), QByteArray("\x00\x01'\\\xff", 5)});
    ExecSql(QStringLiteral("INSERT INTO minta (minta) VALUES (2)"));   // NULLs
    // A key with a binary collation (the driver hands it over as bytes) and a
    // generated column (the server computes it again on restore).
    ExecSql(QStringLiteral("CREATE TABLE kulcsos (kod VARCHAR(20) COLLATE latin2_bin NOT NULL PRIMARY KEY, "
                           "nev VARCHAR(50), nagy VARCHAR(50) AS (UPPER(nev)) VIRTUAL) DEFAULT CHARSET=latin2"));
    ExecBound(QStringLiteral("INSERT INTO kulcsos (kod, nev) VALUES (?, ?), (?, ?)"),
              {QStringLiteral("ő1"), QStringLiteral("tűz 'x' \\ \"y\"\nz"), QStringLiteral("Ő1"), QVariant()});
    // CONCAT_WS leaves out NULL arguments, so a missing field would just shorten the row's text.
    // The ISNULL flags record whether megj and kep were NULL, and HEX makes the binary column
    // comparable as text. Row 2 comes out as 2|1|1.
    const QString before = QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', minta, minta_nev, megj, ar, db, datum, ido, ora, "
                                                   "HEX(kep), ISNULL(megj), ISNULL(kep)) ORDER BY minta SEPARATOR '#') FROM minta"),
                                    QString());
    const QString file = ws.file(QStringLiteral("mentes.sql"));
    QList<QPair<int, int>> steps;
    DumpDatabaseToFile(file, [&](int done, int total) { steps << qMakePair(done, total); });
    QVERIFY(!steps.isEmpty());
    // The last progress call has to report 0 as its first number, not the total; a caller can take
    // that as the end of the run.
    QCOMPARE(steps.last().first, 0);

    const QString keysBefore = QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', kod, COALESCE(nev, 'NULL'), "
                                                       "COALESCE(nagy, 'NULL')) ORDER BY kod SEPARATOR '#') FROM kulcsos"),
                                        QString());
    // The tables are emptied before the script runs, so the rows compared afterwards can only come
    // from the dump. The INSERT IGNORE statements would also pass silently over keys that were
    // still there.
    ExecSql(QStringLiteral("DELETE FROM minta"));
    ExecSql(QStringLiteral("DELETE FROM verzio"));
    ExecSql(QStringLiteral("DELETE FROM kulcsos"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Decoded as UTF-8 to match the SET NAMES utf8mb4 at the head of the script, although kulcsos
    // itself stores latin2.
    const QString script = QString::fromUtf8(f.readAll());
    QVERIFY(!script.contains(QStringLiteral("vw_")));   // views are never dumped
    QVERIFY(script.startsWith(QStringLiteral("SET NAMES utf8mb4;")));
    QVERIFY(script.contains(QStringLiteral("INSERT IGNORE INTO kulcsos (kod,nev) VALUES")));   // the generated column is left out
    runScript(script);
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', kod, COALESCE(nev, 'NULL'), COALESCE(nagy, 'NULL')) "
                                     "ORDER BY kod SEPARATOR '#') FROM kulcsos"),
                      QString()),
             keysBefore);
    // Under the binary collation the lower-case and upper-case keys are different values, so
    // exactly one row may match. Two rows, or none, would mean the key changed on its way through
    // the dump.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kulcsos WHERE kod = 'ő1'"), 0), 1);
    ExecSql(QStringLiteral("DROP TABLE kulcsos"));
    const QString after = QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', minta, minta_nev, megj, ar, db, datum, ido, ora, "
                                                  "HEX(kep), ISNULL(megj), ISNULL(kep)) ORDER BY minta SEPARATOR '#') FROM minta"),
                                   QString());
    QCOMPARE(after, before);
    QCOMPARE(QueryStr(QStringLiteral("SELECT megj FROM minta WHERE minta = 1"), QString()), tricky);
    QCOMPARE(QueryInt(QStringLiteral("SELECT megj IS NULL FROM minta WHERE minta = 2"), 0), 1);
    // This class never fills verzio itself; the value shows that the dump also carried a table the
    // test did not create.
    QCOMPARE(QueryStr(QStringLiteral("SELECT MAX(verzio) FROM verzio"), QString()), QStringLiteral("26.0.0.708"));
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

void TestDataset::buildInsertAndUpdate()
{
    MemTable t;
    t.addField(QStringLiteral("minta"), QMetaType::Int);
    t.addField(QStringLiteral("MINTA_NEV"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    t.addField(QStringLiteral("datum"), QMetaType::QDate);
    t.addField(QStringLiteral("kijelzo"), QMetaType::QString, 1);   // display only
    t.addField(QStringLiteral("nincs_ilyen"), QMetaType::QString);  // not a column
    t.appendRow();
    t.setValue(QStringLiteral("minta"), 7);
    // The field was added as MINTA_NEV and is set here in lower case: the lookup ignores case,
    // while the built SQL keeps the spelling given to addField.
    t.setValue(QStringLiteral("minta_nev"), QStringLiteral("Kis'Nagy\\"));
    t.setValue(QStringLiteral("ar"), 1990.5);
    t.setValue(QStringLiteral("datum"), QDate(2026, 1, 2));
    t.setValue(QStringLiteral("kijelzo"), QStringLiteral("x"));
    const QString insert = BuildInsertSql(t, QStringLiteral("minta"));
    // The quote is doubled and so is the backslash; the four backslashes in the C++ literal are
    // two in the SQL. Neither the display-only field nor nincs_ilyen appears, so the server
    // accepts the statement.
    QCOMPARE(insert, QStringLiteral("INSERT INTO minta (minta,MINTA_NEV,ar,datum) VALUES (7,'Kis''Nagy\\\\',1990.5,'2026-01-02');"));
    ExecSql(insert);
    t.setValue(QStringLiteral("minta_nev"), QVariant());
    // As a double the sum is 0.30000000000000004; the statement must say 0.3, without the rounding
    // noise.
    t.setValue(QStringLiteral("ar"), 0.1 + 0.2);
    const QString update = BuildUpdateSql(t, QStringLiteral("minta"), QStringLiteral("minta"));
    // The key is left out of SET and appears quoted in WHERE. Unlike the INSERT, the UPDATE does
    // list nincs_ilyen, which minta does not have, so this text is only compared; a hand-written
    // UPDATE with the same name and price goes to the server below.
    QCOMPARE(update, QStringLiteral("UPDATE minta SET MINTA_NEV=NULL,ar=0.3,datum='2026-01-02',nincs_ilyen=NULL WHERE minta='7';"));
    t.deleteRow(0);
    t.addField(QStringLiteral("x"), QMetaType::Int);
    ExecSql(QStringLiteral("UPDATE minta SET minta_nev = NULL, ar = 0.3 WHERE minta = '7'"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', ar, ISNULL(minta_nev)) FROM minta"), QString()), QStringLiteral("0.30|1"));
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

void TestDataset::copyRowsToMemTable()
{
    ExecSql(QStringLiteral("INSERT INTO minta (minta, minta_nev, ar) VALUES (1, 'a', 10), (2, 'b', 20.75)"));
    MemTable t;
    t.addField(QStringLiteral("minta_nev"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    t.addField(QStringLiteral("sajat"), QMetaType::QString);
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM minta ORDER BY minta"));
    // Fields are paired by name, not position: the query returns all columns of minta, starting
    // with the key, while the table's first field is minta_nev. Columns without a field are
    // dropped, and sajat, which the query does not return, stays null.
    CopyRowsToMemTable(q, t);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.value(1, 0).toString(), QStringLiteral("b"));
    QCOMPARE(t.value(1, 1).toDouble(), 20.75);
    QVERIFY(t.value(1, 2).isNull());
    ApplyNumberFormats(t, false);
    QCOMPARE(t.data(t.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("21"));   // money format rounds to forints
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

void TestDataset::delimited()
{
    ExecSql(QStringLiteral("INSERT INTO minta (minta, minta_nev, megj) VALUES (1, 'Kiss; Anna', 'x'), (2, 'Nagy', NULL)"));
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT minta, minta_nev, megj FROM minta ORDER BY minta"), MainDb());
    // With both flags on there is a heading line, and the rows start with a running number that
    // has no heading of its own. The named column, megj, is left out. The semicolon in the name
    // turns into a comma even though the separator here is a tab, and each line ends with a
    // separator.
    QCOMPARE(DataSetToDelimited(&model, true, true, QLatin1Char('\t'), QStringLiteral("megj")),
             (QStringList{QStringLiteral("minta\tminta_nev\t"), QStringLiteral("1\t1\tKiss, Anna\t"), QStringLiteral("2\t2\tNagy\t")}));
    // With both flags off only the data remains. The NULL in megj becomes an empty field, so the
    // second row ends in two semicolons and keeps its field count.
    QCOMPARE(DataSetToDelimited(&model, false, false, QLatin1Char(';')),
             (QStringList{QStringLiteral("1;Kiss, Anna;x;"), QStringLiteral("2;Nagy;;")}));
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

// Qt Test runs formatFloat once for each row added here, pairing the two functions by the _data
// suffix.
void TestDataset::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small") << "### ### ##0" << 5.0 << "5";
    QTest::newRow("zero") << "### ### ##0" << 0.0 << "0";
    QTest::newRow("thousands") << "### ### ##0" << 1234567.0 << "1 234 567";
    QTest::newRow("rounds") << "### ### ##0" << 1499.5 << "1 500";
    QTest::newRow("negative") << "### ### ##0" << -12345.0 << "-12 345";
    // A picture shorter than the number must not cut digits: all six stay, and with no spaces in
    // the picture they are not grouped.
    QTest::newRow("beyond the picture") << "##0" << 123456.0 << "123456";
    QTest::newRow("quantity") << "### ### ##0.000" << 1234.5 << "1 234.500";
    QTest::newRow("without grouping") << "########0.000" << 0.125 << "0.125";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
    QTest::newRow("optional decimals whole") << "0.##" << 2.0 << "2";
    // -0.2 rounds to zero, and the minus sign must go with it.
    QTest::newRow("negative zero") << "##0" << -0.2 << "0";
}

void TestDataset::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(format, value), expected);
}

void TestDataset::fillComboBox()
{
    ExecSql(QStringLiteral("INSERT INTO minta (minta, minta_nev) VALUES (1, 'Alma'), (2, 'Körte'), (3, NULL)"));
    QComboBox list;
    FillComboBox(&list, QStringLiteral("SELECT minta_nev FROM minta ORDER BY minta"), QStringLiteral("Mind"));
    // The lead item and three rows make four: the NULL name is kept as an empty item instead of
    // being skipped, so item positions still follow the rows.
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.itemText(2), QStringLiteral("Körte"));
    QCOMPARE(list.itemText(3), QString());
    QCOMPARE(list.currentIndex(), 0);
    QComboBox editable;
    editable.setEditable(true);
    FillComboBox(&editable, QStringLiteral("SELECT minta_nev FROM minta ORDER BY minta"), QStringLiteral("Válassz"));
    QCOMPARE(editable.currentText(), QStringLiteral("Válassz"));
    QStringList names{QStringLiteral("előtte")};
    // FillStrings appends; what the list already held stays in front.
    FillStrings(names, QStringLiteral("SELECT minta_nev FROM minta WHERE minta_nev IS NOT NULL ORDER BY minta"));
    QCOMPARE(names, (QStringList{QStringLiteral("előtte"), QStringLiteral("Alma"), QStringLiteral("Körte")}));
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

void TestDataset::importXmlRows()
{
    TempWorkstation ws;
    const QString file = ws.write(QStringLiteral("sorok.xml"), QStringLiteral("<?xml version=\"1.0\"?>\n<lista>\n  <sor>\n    <minta>1</minta>\n    <minta_nev>Túró Rudi</minta_nev>\n"
                           "    <ar>199,5</ar>\n    <datum>2026.03.04</datum>\n  </sor>\n"
                           "  <sor><minta>2</minta><minta_nev>Bejgli &amp; co</minta_nev><ar>12</ar><datum>nem</datum></sor>\n</lista>\n")
                                                                      .toUtf8());
    QCOMPARE(ImportXmlRows(QStringLiteral("minta"), file, QStringLiteral("lista"), QStringLiteral("sor")), 2);
    // The decimal comma is accepted, so 199,5 is stored as 199.50, and the dotted date is
    // converted. The text nem is no date and becomes NULL, shown as - by IFNULL because CONCAT_WS
    // would drop it. The ampersand entity is stored as written in the file, not decoded.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', minta, minta_nev, ar, IFNULL(datum, '-')) ORDER BY minta) FROM minta"), QString()),
             QStringLiteral("1|Túró Rudi|199.50|2026-03-04,2|Bejgli &amp; co|12.00|-"));
    ExecSql(QStringLiteral("DELETE FROM minta"));
}

void TestDataset::importXmlRowsRefusesUnknownElement()
{
    TempWorkstation ws;
    const QString file = ws.write(QStringLiteral("rossz.xml"),
                                  "<lista><sor><minta>1</minta><`x`=1;DROP TABLE minta>2</`x`=1;DROP TABLE minta></sor></lista>");
    // An element that is not a column of minta must stop the import with a DbError, even when its
    // name contains SQL. The valid key before it in the same row is not kept either. The fallback
    // of -1 in the count cannot be mistaken for the expected 0.
    QVERIFY_THROWS_EXCEPTION(DbError, ImportXmlRows(QStringLiteral("minta"), file, QStringLiteral("lista"), QStringLiteral("sor")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM minta"), -1), 0);
    // ...also when only a later row names it: the rows before it are not kept either.
    const QString later = ws.write(QStringLiteral("rossz2.xml"),
                                   "<lista><sor><minta>1</minta></sor><sor><minta>2</minta><nincs>x</nincs></sor></lista>");
    QVERIFY_THROWS_EXCEPTION(DbError, ImportXmlRows(QStringLiteral("minta"), later, QStringLiteral("lista"), QStringLiteral("sor")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM minta"), -1), 0);
}

void TestDataset::upperKeys()
{
    // The key is raised only while the text is still empty, and accented letters count too.
    QCOMPARE(UpperFirstKey(QString(), QStringLiteral("á")), QStringLiteral("Á"));
    QCOMPARE(UpperFirstKey(QStringLiteral("K"), QStringLiteral("a")), QStringLiteral("a"));
    // The number is the cursor position. At 5 the character before it is the space, so a new word
    // starts; at 4 it is the last s of Kiss, and the key stays as typed.
    QCOMPARE(UpperWordStartKey(QStringLiteral("Kiss "), 5, QStringLiteral("a")), QStringLiteral("A"));
    QCOMPARE(UpperWordStartKey(QStringLiteral("Kiss "), 4, QStringLiteral("a")), QStringLiteral("a"));
}

RAVIO_TEST_MAIN(TestDataset)
#include "tst_dataset.moc"
