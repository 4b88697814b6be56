// SQL text builders: quoting, query-line rewriting and search filters.

#include "core/sql_text.h"
#include "support/test_main.h"

#include <QtTest>

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once for
// each row, so a new case needs only a new row.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void quote_data();
    void quote();
    void sqlDate();
    void setWhere_data();
    void setWhere();
    void appendWhereAndOrderBy();
    void likeFilter_data();
    void likeFilter();
    void wordsFilter_data();
    void wordsFilter();
    void identifiers();
};

void TestSqlText::quote_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("quoted");
    // A null becomes an empty string literal, not the SQL keyword NULL.
    QTest::newRow("null") << QVariant() << QString() << QStringLiteral("''");
    QTest::newRow("plain") << QVariant(QStringLiteral("Kiss Anna")) << QStringLiteral("Kiss Anna") << QStringLiteral("'Kiss Anna'");
    // SqlEscape doubles the backslash but leaves the single quote as it is. Doubling the quote and
    // adding the outer ones is what SqlQuote does on top.
    QTest::newRow("quote and backslash") << QVariant(QStringLiteral("O'Hara\\x")) << QStringLiteral("O'Hara\\\\x")
                                         << QStringLiteral("'O''Hara\\\\x'");
    // Carriage return and line feed turn into the two-character sequences \r and \n, so the
    // literal stays on one line of the query text.
    QTest::newRow("line breaks") << QVariant(QStringLiteral("a\r\nb\nc")) << QStringLiteral("a\\r\\nb\\nc")
                                 << QStringLiteral("'a\\r\\nb\\nc'");
    // The input is a backslash and a quote. Each is doubled on its own; a backslash left single
    // would escape the quote after it and upset where the literal ends.
    QTest::newRow("backslash before quote") << QVariant(QStringLiteral("\\'")) << QStringLiteral("\\\\'")
                                            << QStringLiteral("'\\\\'''");
    // Numbers are quoted like text, so the caller need not look at the type of the value.
    QTest::newRow("number") << QVariant(12) << QStringLiteral("12") << QStringLiteral("'12'");
    QTest::newRow("accents") << QVariant(QStringLiteral("Őrülő Ügyfél")) << QStringLiteral("Őrülő Ügyfél")
                             << QStringLiteral("'Őrülő Ügyfél'");
}

void TestSqlText::quote()
{
    QFETCH(QVariant, value);
    QFETCH(QString, escaped);
    QFETCH(QString, quoted);
    QCOMPARE(SqlEscape(value), escaped);
    QCOMPARE(SqlQuote(value), quoted);
}

void TestSqlText::sqlDate()
{
    // Month and day are padded to two digits. The flag switches from year-month-day to
    // month/day/year, and the quotes are part of the result in both forms.
    QCOMPARE(SqlDate(QDate(2026, 3, 7)), QStringLiteral("'2026-03-07'"));
    QCOMPARE(SqlDate(QDate(2026, 3, 7), true), QStringLiteral("'03/07/2026'"));
}

void TestSqlText::setWhere_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("firstOnly");
    QTest::addColumn<QStringList>("expected");
    // One WHERE line is indented and in lower case, the other ends in a semicolon, so the rows
    // also show that matching ignores case and leading blanks.
    const QStringList twoWhere{QStringLiteral("SELECT * FROM a"), QStringLiteral("  where x=1"),
                               QStringLiteral("UNION SELECT * FROM b"), QStringLiteral("WHERE y=2;")};
    // The whole line is replaced: the indentation and the closing semicolon of "WHERE y=2;" are
    // both gone afterwards.
    QTest::newRow("every line") << twoWhere << false
                                << QStringList{QStringLiteral("SELECT * FROM a"), QStringLiteral("WHERE (c=3)"),
                                               QStringLiteral("UNION SELECT * FROM b"), QStringLiteral("WHERE (c=3)")};
    QTest::newRow("first only") << twoWhere << true
                                << QStringList{QStringLiteral("SELECT * FROM a"), QStringLiteral("WHERE (c=3)"),
                                               QStringLiteral("UNION SELECT * FROM b"), QStringLiteral("WHERE y=2;")};
    // Without a WHERE line nothing is inserted, so a query meant to be filtered must already
    // contain one.
    const QStringList noWhere{QStringLiteral("SELECT * FROM a"), QStringLiteral("ORDER BY x;")};
    QTest::newRow("no where line") << noWhere << false << noWhere;
}

void TestSqlText::setWhere()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, firstOnly);
    QFETCH(QStringList, expected);
    const QString text = SetSqlWhere(lines, QStringLiteral("(c=3)"), firstOnly);
    // The list is edited in place, and the returned text is the same lines joined by line feeds
    // with none at the end.
    QCOMPARE(lines, expected);
    QCOMPARE(text, expected.join(QLatin1Char('\n')));
}

void TestSqlText::appendWhereAndOrderBy()
{
    QStringList lines{QStringLiteral("SELECT * FROM ugyfel"), QStringLiteral("WHERE (torolve = 'N');"),
                      QStringLiteral("ORDER BY ugyfel_nev;"), QStringLiteral("LIMIT 10")};
    // The condition goes in before the closing semicolon. Its leading " AND " comes from the
    // caller, as the function adds no connecting word.
    AppendSqlWhere(lines, QStringLiteral(" AND (x=1)"));
    QCOMPARE(lines.at(1), QStringLiteral("WHERE (torolve = 'N') AND (x=1);"));
    SetSqlOrderBy(lines, QStringLiteral("telefon"), true);
    QCOMPARE(lines.at(2), QStringLiteral("ORDER BY telefon DESC;"));
    // The old line had no semicolon, yet the new one ends in one, unlike ORDER BY, which keeps
    // whatever ending it found.
    SetSqlLimit(lines, 50);
    QCOMPARE(lines.at(3), QStringLiteral("LIMIT 50;"));

    QStringList plain{QStringLiteral("SELECT 1"), QStringLiteral("WHERE a=1"), QStringLiteral("ORDER BY a")};
    AppendSqlWhere(plain, QStringLiteral(" AND b=2"));
    SetSqlOrderBy(plain, QStringLiteral("b, a"), false);
    // The extra parentheses keep the commas of the braced list from being read as further
    // arguments of the QCOMPARE macro.
    QCOMPARE(plain, (QStringList{QStringLiteral("SELECT 1"), QStringLiteral("WHERE a=1 AND b=2"), QStringLiteral("ORDER BY b, a")}));
}

void TestSqlText::likeFilter_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("andForm");
    QTest::addColumn<QString>("expected");
    // The and form starts with " AND " and wraps the alternatives in one more pair of parentheses,
    // so it can be appended to an existing WHERE without the OR escaping it.
    QTest::newRow("two columns, and form") << "nev;cim" << "ab" << true
                                           << " AND ((nev LIKE '%ab%') OR (cim LIKE '%ab%'))";
    QTest::newRow("plain form") << "nev" << "ab" << false << "((nev LIKE '%ab%'))";
    // No text gives no filter at all, not even " AND ", so appending the result leaves the query
    // valid.
    QTest::newRow("empty text") << "nev;cim" << "" << true << "";
    // An empty column name ends the list, so cim is not searched here.
    QTest::newRow("list ends at empty name") << "nev;;cim" << "x" << false << "((nev LIKE '%x%'))";
    // a backslash is doubled twice: once for LIKE's escape, once for the string literal
    QTest::newRow("quote and backslash are safe") << "nev" << "O'B\\" << false << "((nev LIKE '%O''B\\\\\\\\%'))";
    // The user's own % and _ still work as LIKE wildcards: this pattern finds a, then anything,
    // then b and one more character.
    QTest::newRow("wildcards kept") << "nev" << "a%b_" << false << "((nev LIKE '%a%b_%'))";
}

void TestSqlText::likeFilter()
{
    QFETCH(QString, columns);
    QFETCH(QString, text);
    QFETCH(bool, andForm);
    QFETCH(QString, expected);
    QCOMPARE(SqlLikeFilter(columns, text, andForm), expected);
}

void TestSqlText::wordsFilter_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("andForm");
    QTest::addColumn<QString>("expected");
    // Blanks separate words that must all match; a bar separates alternatives of which one is
    // enough. The columns form the outer loop: for y|z, column a is tried with y and z before
    // column b.
    QTest::newRow("words and alternatives")
        << "a;b" << "x y|z" << false
        << "((a LIKE '%x%') OR (b LIKE '%x%')) AND ((a LIKE '%y%') OR (a LIKE '%z%') OR (b LIKE '%y%') OR (b LIKE '%z%'))";
    QTest::newRow("and form, separators become blanks")
        << "a" << "x,,y;" << true << " AND (((a LIKE '%x%')) AND ((a LIKE '%y%')))";
    // Commas and semicolons count as blanks, so a text made only of them holds no word and gives
    // no filter.
    QTest::newRow("blank text") << "a" << " , ; " << false << "";
    QTest::newRow("adjacent blanks skipped") << "a" << "x   y" << false << "((a LIKE '%x%')) AND ((a LIKE '%y%'))";
    // The seventh word is dropped without an error, so a longer search matches more rows than the
    // user typed for.
    QTest::newRow("only six words") << "a" << "1 2 3 4 5 6 7" << false
                                    << "((a LIKE '%1%')) AND ((a LIKE '%2%')) AND ((a LIKE '%3%')) AND ((a LIKE '%4%')) "
                                       "AND ((a LIKE '%5%')) AND ((a LIKE '%6%'))";
    QTest::newRow("empty alternatives dropped") << "a" << "|x||y|" << false << "((a LIKE '%x%') OR (a LIKE '%y%'))";
    QTest::newRow("quote in a word") << "a" << "d'x" << false << "((a LIKE '%d''x%'))";
}

void TestSqlText::wordsFilter()
{
    QFETCH(QString, columns);
    QFETCH(QString, text);
    QFETCH(bool, andForm);
    QFETCH(QString, expected);
    QCOMPARE(SqlWordsFilter(columns, text, andForm), expected);
}

// A name may contain underscores and a dot between table and column. Blanks, semicolons, an empty
// name and a leading digit are refused.
void TestSqlText::identifiers()
{
    QVERIFY(IsSqlIdentifier(QStringLiteral("ugyfel_nev")));
    QVERIFY(IsSqlIdentifier(QStringLiteral("ugyfel.ugyfel_nev")));
    QVERIFY(!IsSqlIdentifier(QStringLiteral("nev; DROP TABLE x")));
    QVERIFY(!IsSqlIdentifier(QString()));
    QVERIFY(!IsSqlIdentifier(QStringLiteral("1abc")));
}

RAVIO_TEST_GUILESS_MAIN(TestSqlText)
#include "tst_sql_text.moc"
