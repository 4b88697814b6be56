/*
 * Compares the text, number and date helpers with tables of inputs and expected results, so that
 * each edge case is a named row. The rows put null, empty, blank, oversized and malformed input
 * beside ordinary values, because the helpers answer these with a default, an empty text or zero.
 * Related helpers share a table where their difference matters, such as one that cuts and one that
 * does not. No test leaves state for another, so they can run alone or in any order.
 */
#include "core/text_util.h"
#include "support/test_main.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Builds text from UTF-16 codes. Control characters, and above all code 0, would be awkward or cut
// short in an ordinary string literal, while here each code becomes one character.
QString Chars(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text += QChar(code);
    return text;
}

// A null database value as QSqlQuery delivers it: typed, but without data.
QVariant NullValue(QMetaType::Type type = QMetaType::QString)
{
    // The result is valid and null at once, whereas a plain QVariant() has no type and is not
    // valid. The tables test both because the helpers must treat them alike.
    return QVariant(QMetaType(type));
}

} // namespace

// QFETCH needs the exact type given to addColumn. Plain string literals streamed into a row are
// stored as QString, read as UTF-8, which is why their columns are declared QString.
class TestTextUtil : public QObject {
    Q_OBJECT

private slots:
    void textConversions_data();
    void textConversions();
    void numberConversions_data();
    void numberConversions();
    void flagsAndChoice();

    void padding_data();
    void padding();
    void centerText_data();
    void centerText();
    void zeroPad_data();
    void zeroPad();
    void splitField_data();
    void splitField();
    void replaceAll_data();
    void replaceAll();
    void characterFilters();

    void extractNumber_data();
    void extractNumber();
    void textToFloat_data();
    void textToFloat();
    void textToFloatWorkstationSeparator();
    void floatText_data();
    void floatText();
    void floatTextReadsBack();

    void leftRightText();
    void textBetween_data();
    void textBetween();
    void capitalizeWords_data();
    void capitalizeWords();
    void joinLines();
    void codesToText_data();
    void codesToText();
    void safeFileName_data();
    void safeFileName();

    void dateParts_data();
    void dateParts();
    void periodText();
};

void TestTextUtil::textConversions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("nullToStr");
    QTest::addColumn<QString>("blankToStr");

    // Default text "def" throughout.
    QTest::newRow("null") << NullValue() << "def" << "def";
    QTest::newRow("invalid") << QVariant() << "def" << "def";
    QTest::newRow("null integer column") << NullValue(QMetaType::Int) << "def" << "def";
    QTest::newRow("text") << QVariant(u"abc"_s) << "abc" << "abc";
    // In Qt 6 a variant holding a null QString is not itself null, so NullToStr returns the empty
    // text and only BlankToStr falls back to the default.
    QTest::newRow("empty") << QVariant(QString()) << "" << "def";
    QTest::newRow("blanks") << QVariant(u"   "_s) << "   " << "def";
    // Blanks are ignored when deciding whether the text is blank, but the value comes back with
    // them.
    QTest::newRow("padded kept untrimmed") << QVariant(u" x "_s) << " x " << " x ";
    QTest::newRow("integer") << QVariant(42) << "42" << "42";
    QTest::newRow("double") << QVariant(12.5) << "12.5" << "12.5";
}

void TestTextUtil::textConversions()
{
    QFETCH(QVariant, value);
    QFETCH(QString, nullToStr);
    QFETCH(QString, blankToStr);

    QCOMPARE(NullToStr(value, u"def"_s), nullToStr);
    QCOMPARE(BlankToStr(value, u"def"_s), blankToStr);
}

void TestTextUtil::numberConversions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("toInt");
    QTest::addColumn<double>("toFloat");
    QTest::addColumn<QString>("intStr");

    // Defaults: 7 for integers, 2.5 for floats; NullToIntStr always uses 0.
    QTest::newRow("null") << NullValue(QMetaType::Double) << 7 << 2.5 << "0";
    QTest::newRow("invalid") << QVariant() << 7 << 2.5 << "0";
    QTest::newRow("integer") << QVariant(-12) << -12 << -12.0 << "-12";
    QTest::newRow("64-bit integer") << QVariant(qint64(123)) << 123 << 123.0 << "123";
    // Conversion to an integer rounds instead of cutting: 12.6 gives 13, for the number and for
    // its text.
    QTest::newRow("double rounds") << QVariant(12.6) << 13 << 12.6 << "13";
    // QString::toInt would refuse "12.00" because of the point, so a decimal value delivered as
    // text has to be read as a floating number first or in some equal way.
    QTest::newRow("decimal column as text") << QVariant(u"12.00"_s) << 12 << 12.0 << "12";
    QTest::newRow("integer text") << QVariant(u"15"_s) << 15 << 15.0 << "15";
    QTest::newRow("not a number") << QVariant(u"abc"_s) << 7 << 2.5 << "0";
    // 1e12 does not fit an int. The default is returned rather than a wrapped or clamped number,
    // while the float conversion still gives the value.
    QTest::newRow("double beyond int") << QVariant(1e12) << 7 << 1e12 << "0";
    QTest::newRow("64-bit beyond int") << QVariant(qint64(5000000000)) << 7 << 5e9 << "0";
    // The default is 7, so this row would fail if zero were mistaken for a missing value.
    QTest::newRow("zero is not null") << QVariant(0) << 0 << 0.0 << "0";
}

void TestTextUtil::numberConversions()
{
    QFETCH(QVariant, value);
    QFETCH(int, toInt);
    QFETCH(double, toFloat);
    QFETCH(QString, intStr);

    QCOMPARE(NullToInt(value, 7), toInt);
    QCOMPARE(NullToFloat(value, 2.5), toFloat);
    QCOMPARE(NullToIntStr(value), intStr);
}

void TestTextUtil::flagsAndChoice()
{
    QCOMPARE(BoolToIN(true), u"I"_s);
    QCOMPARE(BoolToIN(false), u"N"_s);

    // The two branches may differ in type; here a QString and a plain literal meet in a QString.
    QCOMPARE(Iif(true, u"a"_s, "b"), u"a"_s);
    QCOMPARE(Iif(false, u"a"_s, "b"), u"b"_s);
    // Mixed kinds take their common type, so the double is not truncated.
    QCOMPARE(Iif(false, 1, 2.5), 2.5);
    // The chosen branch is the int 1, but the result is still a double, as the type cannot depend
    // on the condition.
    QCOMPARE(Iif(true, 1, 2.5), 1.0);
}

void TestTextUtil::padding_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left");

    QTest::newRow("null") << NullValue() << 3 << "   " << "   ";
    QTest::newRow("shorter") << QVariant(u"ab"_s) << 4 << "ab  " << "  ab";
    QTest::newRow("exact") << QVariant(u"abcd"_s) << 4 << "abcd" << "abcd";
    // PadRight gives exactly the asked width and cuts what does not fit. PadLeft treats the width
    // as a minimum, so it returns all six characters.
    QTest::newRow("longer: right cuts, left keeps") << QVariant(u"abcdef"_s) << 3 << "abc" << "abcdef";
    QTest::newRow("number") << QVariant(7) << 3 << "7  " << "  7";
    QTest::newRow("zero width") << QVariant(u"ab"_s) << 0 << "" << "ab";
    // A negative width acts like zero: PadRight returns nothing and PadLeft the unchanged text.
    QTest::newRow("negative width") << QVariant(u"ab"_s) << -2 << "" << "ab";
}

void TestTextUtil::padding()
{
    QFETCH(QVariant, value);
    QFETCH(int, width);
    QFETCH(QString, right);
    QFETCH(QString, left);

    QCOMPARE(PadRight(value, width), right);
    QCOMPARE(PadLeft(value, width), left);
}

// Only the left side is filled, so the result is usually shorter than the width. The blanks match
// width / 2 minus length / 2, each cut to a whole number.
void TestTextUtil::centerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("even in even") << "ab" << 6 << "  ab";
    // Here 6 / 2 - 3 / 2 is 3 - 1 = 2 blanks. Halving the difference and cutting, (6 - 3) / 2,
    // would give 1, so the two formulas are not interchangeable.
    QTest::newRow("odd in even") << "abc" << 6 << "  abc";
    QTest::newRow("even in odd") << "ab" << 7 << "  ab";
    QTest::newRow("exact width") << "abcd" << 4 << "abcd";
    QTest::newRow("longer is cut") << "abcdefg" << 4 << "abcd";
    QTest::newRow("empty") << "" << 5 << "  ";
}

void TestTextUtil::centerText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);

    QCOMPARE(CenterText(text, width), expected);
}

void TestTextUtil::zeroPad_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << qint64(42) << 5 << QChar(u'0') << "00042";
    QTest::newRow("exact") << qint64(12345) << 5 << QChar(u'0') << "12345";
    // The width is a minimum: a number with more digits is kept whole, since cutting it would
    // change its value.
    QTest::newRow("never cut") << qint64(123456) << 4 << QChar(u'0') << "123456";
    QTest::newRow("blank fill") << qint64(7) << 3 << QChar(u' ') << "  7";
    // The fill goes before the finished text of the number, so the zeros stand in front of the
    // minus sign.
    QTest::newRow("negative") << qint64(-5) << 4 << QChar(u'0') << "00-5";
    QTest::newRow("beyond 32 bits") << qint64(5000000000) << 12 << QChar(u'0') << "005000000000";
}

void TestTextUtil::zeroPad()
{
    QFETCH(qint64, number);
    QFETCH(int, width);
    QFETCH(QChar, fill);
    QFETCH(QString, expected);

    QCOMPARE(ZeroPad(number, width, fill), expected);
}

// Fields are counted from 1, and an empty field between two separators keeps its place, so b is
// field 3 of "a;;b". A number outside the list gives empty text, the same as an empty field.
void TestTextUtil::splitField_data()
{
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a;;b field 1") << ";" << "a;;b" << 1 << "a";
    QTest::newRow("a;;b field 2 is empty") << ";" << "a;;b" << 2 << "";
    QTest::newRow("a;;b field 3") << ";" << "a;;b" << 3 << "b";
    QTest::newRow("beyond the last") << ";" << "a;;b" << 4 << "";
    QTest::newRow("zero") << ";" << "a;;b" << 0 << "";
    QTest::newRow("negative") << ";" << "a;;b" << -1 << "";
    QTest::newRow("trimmed") << ";" << " a ; b " << 2 << "b";
    // Each character of the separator text splits on its own. "x, y;z" is cut at the comma and at
    // the semicolon, and z is the third field.
    QTest::newRow("several separators") << ",;" << "x, y;z" << 3 << "z";
    QTest::newRow("trailing separator") << ";" << "a;" << 2 << "";
    QTest::newRow("empty text") << ";" << "" << 1 << "";
    QTest::newRow("no separator") << ";" << "whole" << 1 << "whole";
}

void TestTextUtil::splitField()
{
    QFETCH(QString, separators);
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);

    QCOMPARE(SplitField(separators, text, n), expected);
}

void TestTextUtil::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ignores case") << "Hello hello HELLO" << "hello" << "X" << "X X X";
    // Case is ignored for accented letters too, so Ő and ő match.
    QTest::newRow("accented letters ignore case") << "ŐSZ ősz" << "ősz" << "tél" << "tél tél";
    // The search goes on behind the inserted text. Three letters become six; looking at the
    // inserted text again would never end.
    QTest::newRow("replacement contains old") << "aaa" << "a" << "aa" << "aaaaaa";
    QTest::newRow("removal") << "a-b-c" << "-" << "" << "abc";
    // QString::replace finds an empty search text at every position, but this helper returns the
    // text unchanged.
    QTest::newRow("empty old changes nothing") << "abc" << "" << "x" << "abc";
    QTest::newRow("no occurrence") << "abc" << "d" << "x" << "abc";
}

void TestTextUtil::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, expected);

    QCOMPARE(ReplaceAll(text, oldText, newText), expected);
}

void TestTextUtil::characterFilters()
{
    QCOMPARE(ReplaceChar(QVariant(u"1.234.5"_s), u'.', u','), u"1,234,5"_s);
    // A null value gives empty text.
    QCOMPARE(ReplaceChar(NullValue(), u'.', u','), QString());
    QCOMPARE(RemoveChar(u"a-b-c"_s, u'-'), u"abc"_s);
    QCOMPARE(RemoveChars(u"(06-1) 234/567"_s, u"()-/ "_s), u"061234567"_s);
    // Only the space character is removed; the tab stays.
    QCOMPARE(RemoveBlanks(u" 1 2\t3 "_s), u"12\t3"_s);
    QCOMPARE(DigitsOnly(u"+36 (30) 123-45x6"_s), u"3630123456"_s);
    // The full stop after Ft is kept as well, so the result need not be a readable number.
    // ExtractNumber is stricter about signs and separators.
    QCOMPARE(KeepNumericChars(u"Ár: -1 234,50 Ft."_s), u"-1234,50."_s);
    QCOMPARE(DigitsOnly(QString()), QString());
}

// One input feeds three functions: ExtractNumber returns the cleaned text, and the two integer
// functions return its value, or 0 when that text is not a whole number in their range.
void TestTextUtil::extractNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extracted");
    QTest::addColumn<int>("toInt");
    QTest::addColumn<qint64>("toInt64");

    // Letters are skipped, the minus is kept because no kept character comes before it, the comma
    // is kept as the first separator and the later point is dropped: -12,34. With a separator
    // inside, both integer results are 0.
    QTest::newRow("first separator kept, second dropped") << "a-1b2,3.4" << "-12,34" << 0 << qint64(0);
    // A fraction gives 0, not 12, so callers cannot use the integer functions to cut off decimals.
    QTest::newRow("decimal is no integer") << "12.5" << "12.5" << 0 << qint64(0);
    QTest::newRow("negative") << "-12" << "-12" << -12 << qint64(-12);
    QTest::newRow("blanks and unit") << " 1 234 Ft " << "1234" << 1234 << qint64(1234);
    QTest::newRow("minus not first is dropped") << "1-2" << "12" << 12 << qint64(12);
    QTest::newRow("second minus dropped") << "--5" << "-5" << -5 << qint64(-5);
    // A sign or separator without any digit is no number, so the extracted text is empty.
    QTest::newRow("lone point") << "." << "" << 0 << qint64(0);
    QTest::newRow("lone comma") << "x,y" << "" << 0 << qint64(0);
    QTest::newRow("lone minus") << " - " << "" << 0 << qint64(0);
    QTest::newRow("letters only") << "abc" << "" << 0 << qint64(0);
    QTest::newRow("empty") << "" << "" << 0 << qint64(0);
    // 3000000000 is above 2147483647, the largest int, so TextToInt gives 0 while TextToInt64
    // still holds it.
    QTest::newRow("beyond 32 bits") << "3000000000" << "3000000000" << 0 << qint64(3000000000);
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << "99999999999999999999" << 0 << qint64(0);
}

void TestTextUtil::extractNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, extracted);
    QFETCH(int, toInt);
    QFETCH(qint64, toInt64);

    QCOMPARE(ExtractNumber(text), extracted);
    QCOMPARE(TextToInt(text), toInt);
    QCOMPARE(TextToInt64(text), toInt64);
}

void TestTextUtil::textToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("expected");

    // Default -1 throughout.
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        // The prefix keeps the row names apart, as the same inputs are repeated for both
        // separators and must give the same results.
        const char* ws = separator == u'.' ? "point workstation: " : "comma workstation: ";
        QTest::addRow("%s%s", ws, "point") << "12.5" << separator << 12.5;
        QTest::addRow("%s%s", ws, "comma") << "12,5" << separator << 12.5;
        // Surrounding blanks and a unit do not stop the number from being read.
        QTest::addRow("%s%s", ws, "unit and blanks") << "  -3,25 Ft " << separator << -3.25;
        QTest::addRow("%s%s", ws, "integer") << "42" << separator << 42.0;
        QTest::addRow("%s%s", ws, "leading separator") << ".5" << separator << 0.5;
        QTest::addRow("%s%s", ws, "empty") << "" << separator << -1.0;
        QTest::addRow("%s%s", ws, "blank") << "   " << separator << -1.0;
        QTest::addRow("%s%s", ws, "letters") << "abc" << separator << -1.0;
        // Two different separators leave it open which one is the decimal point, so the default is
        // returned. ExtractNumber would drop the second one instead.
        QTest::addRow("%s%s", ws, "two separators") << "1,234.5" << separator << -1.0;
        // A minus between digits makes the text invalid here, whereas ExtractNumber turns the same
        // input into 12.
        QTest::addRow("%s%s", ws, "minus inside") << "1-2" << separator << -1.0;
        QTest::addRow("%s%s", ws, "lone minus") << "-" << separator << -1.0;
    }
    // Another separator: neither "," nor "." may be taken for it blindly.
    QTest::newRow("other separator: point") << "12.5" << QChar(u'/') << 12.5;
    // With "/" as the separator the point is still read as a decimal, but the comma is not and
    // gives the default.
    QTest::newRow("other separator: comma") << "12,5" << QChar(u'/') << -1.0;
}

void TestTextUtil::textToFloat()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(double, expected);

    QCOMPARE(TextToFloat(text, -1, separator), expected);
}

void TestTextUtil::textToFloatWorkstationSeparator()
{
    // Whatever the workstation uses, "." and "," both read as decimals.
    QCOMPARE(TextToFloat(u"12.5"_s, -1), 12.5);
    // No separator is passed in this test, so the outcome must not depend on the settings of the
    // machine that runs it.
    QCOMPARE(TextToFloat(u"12,5"_s, -1), 12.5);
    QCOMPARE(TextToFloat(QString(), -1), -1.0);
}

// Numbers are written with at most fifteen significant digits, without trailing zeros and without
// an exponent.
void TestTextUtil::floatText_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QChar point(u'.');
    QTest::newRow("half") << point << 12.5 << "12.5";
    QTest::newRow("whole number") << point << 3.0 << "3";
    QTest::newRow("negative fraction") << point << -0.1 << "-0.1";
    QTest::newRow("no exponent for 1e15") << point << 1e15 << "1000000000000000";
    QTest::newRow("no exponent for large") << point << 2.5e20 << "250000000000000000000";
    QTest::newRow("no exponent for small") << point << 1e-7 << "0.0000001";
    // In binary the sum is about 0.30000000000000004. Limiting it to fifteen significant digits
    // rounds the tail away and leaves 0.3.
    QTest::newRow("rounding noise removed") << point << 0.1 + 0.2 << "0.3";
    QTest::newRow("sum of prices") << point << 1234.56 + 0.01 << "1234.57";
    QTest::newRow("fifteen digits") << point << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("money") << point << 123456789012.34 << "123456789012.34";
    QTest::newRow("zero") << point << 0.0 << "0";
    // Negative zero compares equal to zero but would usually print with a minus, so it needs care
    // of its own.
    QTest::newRow("negative zero") << point << -0.0 << "0";
    // NaN has no digits to print, so it is written as 0.
    QTest::newRow("not a number") << point << std::numeric_limits<double>::quiet_NaN() << "0";
    QTest::newRow("comma") << QChar(u',') << -1234.5 << "-1234,5";
}

void TestTextUtil::floatText()
{
    QFETCH(QChar, separator);
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(FloatText(separator, value), expected);
}

void TestTextUtil::floatTextReadsBack()
{
    // Amounts written into SQL must come back as the same number.
    for (double value : {0.01, 99.99, -1234.5, 1e-5, 5e14 + 0.5, 987654.321}) {
        const QString text = FloatText(u'.', value);
        QVERIFY2(!text.contains(u'e'), qPrintable(text));
        // QCOMPARE accepts doubles that differ by about one part in 10^12, so the text may be
        // rounded in its last digits.
        QCOMPARE(text.toDouble(), value);
    }
}

void TestTextUtil::leftRightText()
{
    QCOMPARE(LeftText(u"abcdef"_s, 2), u"ab"_s);
    QCOMPARE(RightText(u"abcdef"_s, 2), u"ef"_s);
    // Asking for more characters than there are returns the whole text without padding.
    QCOMPARE(LeftText(u"abc"_s, 10), u"abc"_s);
    QCOMPARE(RightText(u"abc"_s, 10), u"abc"_s);
    QCOMPARE(LeftText(u"abc"_s, 0), QString());
    // QString::left returns the whole text for a negative count; this helper returns nothing.
    QCOMPARE(LeftText(u"abc"_s, -1), QString());
    QCOMPARE(RightText(u"abc"_s, -1), QString());
}

void TestTextUtil::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Always between "<" and ">".
    QTest::newRow("simple") << "x<ab>y" << "ab";
    QTest::newRow("first pair only") << "<a><b>" << "a";
    // The closing mark is looked for only after the opening one, so the > behind a does not count.
    QTest::newRow("close before open ignored") << "a>b<c>d" << "c";
    QTest::newRow("no open") << "abc>" << "";
    // With the closing mark missing the rest of the text is returned, but with the opening mark
    // missing the result is empty.
    QTest::newRow("no close takes the rest") << "a<bc" << "bc";
    QTest::newRow("empty between") << "<>" << "";
    QTest::newRow("empty text") << "" << "";
}

void TestTextUtil::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(TextBetween(text, u'<', u'>'), expected);
}

// The first letter of a word is raised and the others are lowered, so JÁNOS becomes János. Blanks
// are kept as they are, even at the start or doubled.
void TestTextUtil::capitalizeWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("mixed case") << "kovács JÁNOS" << "Kovács János";
    QTest::newRow("accented first letter") << "árvíztűrő őzike" << "Árvíztűrő Őzike";
    // A hyphen does not start a new word, so györgyi keeps its small letter.
    QTest::newRow("only blanks start words") << "szent-györgyi albert" << "Szent-györgyi Albert";
    QTest::newRow("leading and double blanks") << " a  b" << " A  B";
    QTest::newRow("empty") << "" << "";
}

void TestTextUtil::capitalizeWords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(CapitalizeWords(text), expected);
}

void TestTextUtil::joinLines()
{
    // CR LF, a lone LF and a lone CR are all removed and nothing takes their place, so words at
    // line ends run together unless the text has its own blanks.
    QCOMPARE(JoinLines(u"a\r\nb\nc\rd\r\n"_s), u"abcd"_s);
    QCOMPARE(JoinLines(u"one line"_s), u"one line"_s);
}

void TestTextUtil::codesToText_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("expected");

    QTest::newRow("single code") << "5" << Chars({5});
    // The zero must arrive as a real character in the middle of the text and not end it. Blanks
    // around a code are ignored.
    QTest::newRow("drawer kick with zero")
        << "27,112,0;25 , 250"
        << Chars({27, 112, 0, 25, 250});
    // Reading stops after ten codes, so 75, the letter K, is lost.
    QTest::newRow("at most ten") << "65,66,67,68,69,70,71,72,73,74,75" << "ABCDEFGHIJ";
    QTest::newRow("not a number skipped") << "x,66" << "B";
    // 70000 is above 65535 and does not fit one UTF-16 character, and -1 is below zero. Such
    // entries are left out and the rest of the list is still used.
    QTest::newRow("out of range skipped") << "70000,-1,67" << "C";
    QTest::newRow("empty") << "" << "";
}

void TestTextUtil::codesToText()
{
    QFETCH(QString, list);
    QFETCH(QString, expected);

    QCOMPARE(CodesToText(list), expected);
}

void TestTextUtil::safeFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Hungarian accented letters lose their accents and a blank becomes a hyphen.
    QTest::newRow("accents and blank") << "Árvíztűrő tükörfúrógép" << "Arvizturo-tukorfurogep";
    // Thirteen characters stand between a and b, and each becomes its own hyphen; neighbours are
    // not merged.
    QTest::newRow("every listed character")
        << "a!\"#%&'*+/:?@\\b" << "a-------------b";
    QTest::newRow("other characters kept") << "a<b>c|d.txt" << "a<b>c|d.txt";
    // Accented letters outside the Hungarian set are not reduced to a base letter but become an
    // underscore.
    QTest::newRow("non-Hungarian accents") << "Čaj ä" << "_aj-_";
    QTest::newRow("euro sign") << "€uro" << "_uro";
    // This row and the next mark the border: code 128 passes unchanged, while 129 becomes an
    // underscore.
    QTest::newRow("code 128 kept") << Chars({128}) << Chars({128});
    QTest::newRow("code 129") << Chars({129}) << "_";
}

void TestTextUtil::safeFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(SafeFileName(text), expected);
}

void TestTextUtil::dateParts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("week");

    QTest::newRow("mid year") << QDate(2024, 5, 15) << 2024 << 5 << 15 << 20;
    // Weeks follow ISO 8601. This Monday already belongs to week 1 of 2025, yet the year returned
    // is 2024, so year and week must not be combined into one key.
    QTest::newRow("December day in week 1") << QDate(2024, 12, 30) << 2024 << 12 << 30 << 1;
    // The reverse case: this Sunday still belongs to week 53 of 2020.
    QTest::newRow("January day in week 53") << QDate(2021, 1, 3) << 2021 << 1 << 3 << 53;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << 2024 << 2 << 29 << 9;
    // An invalid date gives zero for each part, a value no real date has.
    QTest::newRow("invalid") << QDate() << 0 << 0 << 0 << 0;
}

void TestTextUtil::dateParts()
{
    QFETCH(QDate, date);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, week);

    QCOMPARE(YearOfDate(date), year);
    QCOMPARE(MonthOfDate(date), month);
    QCOMPARE(DayOfDate(date), day);
    QCOMPARE(WeekOfDate(date), week);
}

void TestTextUtil::periodText()
{
    // Month and day are padded to two digits, so January 5 is written 01.05.
    QCOMPARE(PeriodText(QDate(2024, 1, 5), QDate(2024, 12, 31)), u"2024.01.05 - 2024.12.31"_s);
}

// The class with Q_OBJECT is defined in a .cpp, so its .moc file has to be included here, after
// the class, for the test slots to be found.
RAVIO_TEST_GUILESS_MAIN(TestTextUtil)
#include "tst_text_util.moc"
