/*
 * Checks the XML helpers that read and change XML as plain text, from fetching one element's
 * content to listing the tags of a fragment. Every check is a pair of slots: the one ending in
 * _data fills a table, and Qt Test runs its partner once per row. The reading helpers share one
 * convention, that a missing or unusable element is no error: text falls back to the caller's
 * default, dates come back invalid and numbers as 0. The rows share no state, so a case can be
 * added or removed on its own.
 */
#include "core/xml_text.h"
#include "support/test_main.h"

#include <QLocale>
#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test finds a table by name: getText() gets its rows from getText_data(). Renaming only one of
// the two leaves the test without its data.
class TestXmlText : public QObject {
    Q_OBJECT

private slots:
    void getText_data();
    void getText();
    void getDate_data();
    void getDate();
    void getDateTime_data();
    void getDateTime();
    void getDateTimeLocales_data();
    void getDateTimeLocales();
    void getNumbers_data();
    void getNumbers();
    void removeElement_data();
    void removeElement();
    void normalize_data();
    void normalize();
    void childTags_data();
    void childTags();
};

void TestXmlText::getText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Always the element "a" with default "def".
    QTest::newRow("simple") << "<x><a>Pék</a></x>" << "Pék";
    QTest::newRow("first of several") << "<a>1</a><a>2</a>" << "1";
    // The closing tag has to be searched for after the opening one. The stray "</a>" at the start
    // would otherwise end the element before it begins.
    QTest::newRow("closing tag before the opening one") << "</a><a>x</a>" << "x";
    // The content comes back as raw markup, so a caller can pass it on to read the inner elements.
    QTest::newRow("child elements kept") << "<a><b>1</b></a>" << "<b>1</b>";
    QTest::newRow("blanks kept") << "<a> 1 </a>" << " 1 ";
    QTest::newRow("missing") << "<b>1</b>" << "def";
    // An empty element gives the default just as a missing one does; the caller cannot tell them
    // apart.
    QTest::newRow("empty content") << "<a></a>" << "def";
    QTest::newRow("unclosed") << "<a>1" << "def";
    QTest::newRow("names are case-sensitive") << "<A>1</A>" << "def";
    // The name has to match up to the closing bracket; "<a" as a mere beginning is not enough.
    QTest::newRow("longer name is another element") << "<ab>1</ab>" << "def";
    QTest::newRow("empty text") << "" << "def";
}

void TestXmlText::getText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(XmlGetText(u"a"_s, text, u"def"_s), expected);
}

void TestXmlText::getDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("points") << "<d>2024.05.01</d>" << QDate(2024, 5, 1);
    QTest::newRow("Hungarian trailing point") << "<d>2024.05.01.</d>" << QDate(2024, 5, 1);
    QTest::newRow("hyphens") << "<d>2024-12-31</d>" << QDate(2024, 12, 31);
    QTest::newRow("slashes, no leading zeros") << "<d>2024/2/9</d>" << QDate(2024, 2, 9);
    // 2023 is not a leap year. The result is an invalid date and does not roll over to 1 March.
    QTest::newRow("not a day of the month") << "<d>2023.02.29</d>" << QDate();
    QTest::newRow("zero") << "<d>0</d>" << QDate();
    QTest::newRow("text") << "<d>tegnap</d>" << QDate();
    QTest::newRow("missing") << "<x>2024.05.01</x>" << QDate();
}

void TestXmlText::getDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    const QDate date = XmlGetDate(u"d"_s, text);
    // Validity is compared first, and the value only for valid dates: for a refused text it is
    // enough that the result is invalid.
    QCOMPARE(date.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(date, expected);
}

void TestXmlText::getDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime moment(QDate(2024, 5, 1), QTime(10, 20, 30));
    // The short format carries no seconds, so the expected moment for that row is 10:20:00.
    const QDateTime minute(QDate(2024, 5, 1), QTime(10, 20));
    // The text is made with the locale of the machine running the test, so the row does not depend
    // on one country's format.
    const QString workstation = QLocale::system().toString(minute, QLocale::ShortFormat);

    QTest::newRow("workstation format") << "<t>" + workstation + "</t>" << minute;
    QTest::newRow("ISO") << "<t>2024-05-01T10:20:30</t>" << moment;
    QTest::newRow("Hungarian") << "<t>2024.05.01 10:20:30</t>" << moment;
    // XmlGetText() keeps blanks around the content, so reading a date and time has to tolerate
    // them.
    QTest::newRow("blanks around") << "<t> 2024.05.01 10:20:30 </t>" << moment;
    QTest::newRow("text") << "<t>holnap</t>" << QDateTime();
    QTest::newRow("zero") << "<t>0</t>" << QDateTime();
    QTest::newRow("missing") << "<x>2024-05-01T10:20:30</x>" << QDateTime();
}

void TestXmlText::getDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const QDateTime value = XmlGetDateTime(u"t"_s, text);
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value, expected);
}

void TestXmlText::getDateTimeLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime minute(QDate(2024, 5, 1), QTime(10, 20));
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale american(QLocale::English, QLocale::UnitedStates);

    QTest::newRow("Hungarian format") << hungarian << "<t>2024. 05. 01. 10:20</t>" << minute;
    // Qt by itself reads a two-digit year as 19xx, which would make this 1924. The expected year
    // is 2024. The German order is day first: 01.05 is 1 May.
    QTest::newRow("two-digit year is this century") << german << "<t>01.05.24 10:20</t>" << minute;
    // The American order is month first, so 5/1 is 1 May here as well.
    QTest::newRow("American format") << american << "<t>5/1/24 10:20 AM</t>" << minute;
    QTest::newRow("ISO in any locale") << german << "<t>2024-05-01T10:20:00</t>" << minute;
    // The text is valid, but not in the given locale. It is refused and not tried in other
    // locales, since 5/1 could mean two different days.
    QTest::newRow("other locale's format") << german << "<t>5/1/24 10:20 AM</t>" << QDateTime();
}

void TestXmlText::getDateTimeLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const QDateTime value = XmlGetDateTime(u"t"_s, text, locale);
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value, expected);
}

void TestXmlText::getNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("asFloat");
    QTest::addColumn<int>("asInt");

    // A fraction is not cut to 12 for the integer: a text that is not a whole number gives 0.
    QTest::newRow("decimal point") << "<n>12.5</n>" << 12.5 << 0;
    QTest::newRow("decimal comma") << "<n>12,5</n>" << 12.5 << 0;
    QTest::newRow("negative integer") << "<n>-3</n>" << -3.0 << -3;
    // The blank between the digits is a thousands separator and the unit is ignored, so both
    // readings give 1234.
    QTest::newRow("unit and blanks") << "<n> 1 234 Ft</n>" << 1234.0 << 1234;
    QTest::newRow("text") << "<n>sok</n>" << 0.0 << 0;
    QTest::newRow("empty") << "<n></n>" << 0.0 << 0;
    // Missing, empty and unreadable content all give 0, the same as a real zero.
    QTest::newRow("missing") << "<m>5</m>" << 0.0 << 0;
}

void TestXmlText::getNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, asFloat);
    QFETCH(int, asInt);

    QCOMPARE(XmlGetFloat(u"n"_s, text), asFloat);
    QCOMPARE(XmlGetInt(u"n"_s, text), asInt);
}

void TestXmlText::removeElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Always the element "a".
    QTest::newRow("first of two elements") << "<a>1</a><b>2</b>" << "<b>2</b>";
    QTest::newRow("surrounding text kept") << "x<a>1</a>y" << "xy";
    QTest::newRow("only the first occurrence") << "<a>1</a><a>2</a>" << "<a>2</a>";
    QTest::newRow("empty element") << "<a></a>z" << "z";
    QTest::newRow("missing") << "<b>2</b>" << "<b>2</b>";
    // Without a closing tag the end of the element is unknown. Cutting to the end of the text
    // would take the <b> element along.
    QTest::newRow("unclosed left alone") << "<a>1<b>2</b>" << "<a>1<b>2</b>";
}

void TestXmlText::removeElement()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The helper changes its argument in place; QFETCH made a local copy, so the table row stays
    // as it was.
    XmlRemoveElement(u"a"_s, text);
    QCOMPARE(text, expected);
}

void TestXmlText::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Line breaks and tabs between the tags go, and the ns2: prefix goes from both the opening and
    // the closing tag.
    QTest::newRow("layout removed") << "<a>\r\n\t<ns2:b>1</ns2:b>\r\n</a>" << "<a><b>1</b></a>";
    QTest::newRow("blank between tags") << "<a> <b>" << "<a><b>";
    // Within text a run of blanks shrinks to one and does not vanish, so words stay apart.
    QTest::newRow("five blanks") << "x     y" << "x y";
    QTest::newRow("prefixes ignore case") << "<NS3:a><N1:b/></NS3:a>" << "<a><b/></a>";
    // The markers stand here without their outer angle brackets: "![CDATA[" and "]]" are removed
    // and the x between them stays.
    QTest::newRow("CDATA markers") << "<a>![CDATA[x]]</a>" << "<a>x</a>";
    // Prefixes are not stripped by a general rule: n1:, ns2: and ns3: go, ns1: stays.
    QTest::newRow("ns1 is not removed") << "<ns1:a/>" << "<ns1:a/>";
}

void TestXmlText::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(XmlNormalize(text), expected);
}

void TestXmlText::childTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("count");

    // Each name is followed by ";", the last one too. Only the top level counts, so the c inside b
    // is not listed.
    QTest::newRow("three elements") << "<a>1</a><b><c>2</c></b><d></d>" << "a;b;d;" << 3;
    QTest::newRow("text after the elements") << "<a>1</a> tail" << "a;" << 1;
    QTest::newRow("blank") << "  " << "" << 0;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("no element") << "plain text" << "" << 0;
    // Tags without a matching closing tag must not stall the loop.
    QTest::newRow("self-closing") << "<a/><b>1</b>" << "a/;b;" << 2;
    // An element that never closes is still listed once, and the scan ends there.
    QTest::newRow("unclosed") << "<a>1" << "a;" << 1;
    QTest::newRow("no closing bracket") << "<a" << "a;" << 1;
}

void TestXmlText::childTags()
{
    QFETCH(QString, text);
    QFETCH(QString, names);
    QFETCH(int, count);

    // The start value -1 cannot be a count, so a 0 in the table must really have been written by
    // the function.
    int found = -1;
    QCOMPARE(XmlChildTags(text, &found), names);
    QCOMPARE(found, count);
    // The count is optional; the names must be the same without it.
    QCOMPARE(XmlChildTags(text), names);
}

RAVIO_TEST_GUILESS_MAIN(TestXmlText)
#include "tst_xml_text.moc"
