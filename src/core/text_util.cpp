/*
 * Turns null, blank or loosely typed values into usable text and numbers, and numbers, dates and
 * texts into the forms other code needs. NullToStr is the base of the padding and replacing
 * functions that take database values, and KeepIf is the filter behind the functions that keep or
 * drop sets of characters. Typed numbers are filtered first and parsed afterwards; FloatText goes
 * the other way. Texts are passed in as constants, so each change is made on a copy.
 */
#include "core/text_util.h"

#include "core/codepage.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

bool IsAsciiDigit(QChar c)
{
    // Compares with 0 to 9 directly because QChar::isDigit also accepts the digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

bool IsNumericChar(QChar c)
{
    return IsAsciiDigit(c) || c == u',' || c == u'-' || c == u'.';
}

template <typename Keep>
QString KeepIf(const QString& text, Keep keep)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (keep(c))
            result += c;
    return result;
}

// QString::number(v, 'g', 15) switches to exponent notation for large and
// tiny numbers, which SQL and the fiscal texts must not see; move the
// decimal point instead so the same 15 significant digits stay.
QString WithoutExponent(const QString& text)
{
    const int e = text.indexOf(u'e');
    if (e < 0)
        return text;
    const int exponent = text.mid(e + 1).toInt();
    QString mantissa = text.left(e);
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    const QString digits = RemoveChar(mantissa, u'.');
    // The number of digits before the decimal mark. "1.5e+20" has digits "15" and point 21, so 19
    // zeros are appended; "1.5e-07" has point -6, so six zeros go between "0." and "15".
    const int point = exponent + 1;
    QString plain;
    if (point <= 0)
        plain = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        plain = digits + QString(point - digits.size(), u'0');
    else
        plain = digits.left(point) + u'.' + digits.mid(point);
    return negative ? u'-' + plain : plain;
}

} // namespace

QString NullToStr(const QVariant& value, const QString& def)
{
    return value.isNull() ? def : value.toString();
}

QString BlankToStr(const QVariant& value, const QString& def)
{
    // Null becomes an empty text here and so takes the same path to def as a text of blanks.
    const QString text = NullToStr(value);
    return text.trimmed().isEmpty() ? def : text;
}

int NullToInt(const QVariant& value, int def)
{
    if (value.isNull())
        return def;
    // Through double: QVariant::toInt() wraps values beyond the int range
    // around instead of failing, and every int is exact as a double.
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The half on each side admits values that still round into the int range: 2147483647.4 gives
    // 2147483647, while 2147483647.5 gives def. NaN needs its own test because every comparison
    // with it is false.
    if (!ok || std::isnan(number) || number <= std::numeric_limits<int>::min() - 0.5
        || number >= std::numeric_limits<int>::max() + 0.5)
        return def;
    return qRound(number);
}

double NullToFloat(const QVariant& value, double def)
{
    if (value.isNull())
        return def;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : def;
}

QString NullToIntStr(const QVariant& value)
{
    return QString::number(NullToInt(value, 0));
}

QString BoolToIN(bool flag)
{
    return flag ? QStringLiteral("I") : QStringLiteral("N");
}

QString PadRight(const QVariant& value, int width)
{
    // Cuts a longer text to width, so the result has exactly that many characters; a negative
    // width counts as 0 and gives an empty text.
    return NullToStr(value).leftJustified(qMax(width, 0), u' ', true);
}

QString PadLeft(const QVariant& value, int width)
{
    // Unlike PadRight, a text longer than width stays whole, so a number never loses digits but
    // may overrun its column.
    return NullToStr(value).rightJustified(width, u' ', false);
}

QString CenterText(const QString& text, int width)
{
    if (text.size() > width)
        return PadRight(text, width);
    // Pads only on the left. Both halves are integer divisions: width 10 and a text of 3 give 5 -
    // 1 = 4 spaces.
    return QString(width / 2 - text.size() / 2, u' ') + text;
}

QString ZeroPad(qint64 number, int width, QChar fill)
{
    const QString digits = QString::number(number);
    if (digits.size() >= width)
        return digits;
    return QString(width - digits.size(), fill) + digits;
}

QString SplitField(const QString& separators, const QString& text, int n)
{
    if (n < 1)
        return {};
    int field = 1;
    int start = 0;
    // Runs one step past the last character so that the end of the text closes the last field too.
    // For "a;b" and n = 2, the ";" at 1 moves start to 2, and i = 3 returns "b". Adjacent
    // separators produce empty fields, which look the same to the caller as a field that does not
    // exist.
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text[i]))
            continue;
        if (field == n)
            return text.mid(start, i - start).trimmed();
        ++field;
        start = i + 1;
    }
    return {};
}

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText)
{
    // QString::replace with an empty search text would insert newText between the characters.
    if (oldText.isEmpty())
        return text;
    return QString(text).replace(oldText, newText, Qt::CaseInsensitive);
}

QString ReplaceChar(const QVariant& value, QChar from, QChar to)
{
    return NullToStr(value).replace(from, to);
}

QString RemoveChar(const QString& text, QChar c)
{
    return QString(text).remove(c);
}

QString RemoveChars(const QString& text, const QString& chars)
{
    return KeepIf(text, [&chars](QChar c) { return !chars.contains(c); });
}

QString RemoveBlanks(const QString& text)
{
    return RemoveChar(text, u' ');
}

QString DigitsOnly(const QString& text)
{
    return KeepIf(text, IsAsciiDigit);
}

QString KeepNumericChars(const QString& text)
{
    return KeepIf(text, IsNumericChar);
}

QString ExtractNumber(const QString& text)
{
    const QString kept = KeepNumericChars(text.trimmed());
    QString result;
    bool separatorKept = false;
    for (int i = 0; i < kept.size(); ++i) {
        const QChar c = kept[i];
        // The sign counts only as the first kept character, so "12-3" becomes "123". Later
        // separators are dropped while their digits stay: "1.234,5" becomes "1.2345".
        if (IsAsciiDigit(c) || (c == u'-' && i == 0)) {
            result += c;
        } else if ((c == u',' || c == u'.') && !separatorKept) {
            result += c;
            separatorKept = true;
        }
    }
    if (result == u"." || result == u"," || result == u"-")
        return {};
    return result;
}

int TextToInt(const QString& text)
{
    bool ok = false;
    // A kept decimal mark makes toInt fail, so "12 db" gives 12 but "12.5" gives 0.
    const int number = ExtractNumber(text).trimmed().toInt(&ok);
    return ok ? number : 0;
}

qint64 TextToInt64(const QString& text)
{
    bool ok = false;
    const qint64 number = ExtractNumber(text).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

double TextToFloat(const QString& text, double def)
{
    const QString separator = QLocale::system().decimalPoint();
    return TextToFloat(text, def, separator.isEmpty() ? QChar(u'.') : separator.at(0));
}

double TextToFloat(const QString& text, double def, QChar decimalSeparator)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return def;
    QString number = KeepNumericChars(trimmed);
    if (decimalSeparator == u'.')
        number.replace(u',', u'.');
    else
        number.replace(u'.', decimalSeparator).replace(decimalSeparator, u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : def;
}

QString FloatText(QChar separator, double value)
{
    // NaN or infinity would produce invalid SQL; zero must not come out as "-0".
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // The separator is put in last because WithoutExponent looks for a "." in the mantissa.
    // Fifteen digits also hide binary rounding noise: 0.1 + 0.2 comes out as 0.3.
    return WithoutExponent(QString::number(value, 'g', 15)).replace(u'.', separator);
}

QString LeftText(const QString& text, int n)
{
    return n > 0 ? text.left(n) : QString();
}

QString RightText(const QString& text, int n)
{
    return n > 0 ? text.right(n) : QString();
}

QString TextBetween(const QString& text, QChar open, QChar close)
{
    const int start = text.indexOf(open);
    if (start < 0)
        return {};
    // Searching after the opening character lets open and close be the same, as with quotes.
    // Without a closing character the rest of the text is returned.
    const int end = text.indexOf(close, start + 1);
    return end < 0 ? text.mid(start + 1) : text.mid(start + 1, end - start - 1);
}

QString CapitalizeWords(const QString& text)
{
    QString result = text.toLower();
    for (int i = 0; i < result.size(); ++i)
        if (i == 0 || result[i - 1] == u' ')
            result[i] = result[i].toUpper();
    return result;
}

QString JoinLines(const QString& text)
{
    return RemoveChars(text, QStringLiteral("\r\n"));
}

QString CodesToText(const QString& list)
{
    QString result;
    // Reads at most ten codes. Empty or non-numeric fields fail toInt and are skipped, so the loop
    // needs no field count.
    for (int i = 1; i <= 10; ++i) {
        bool ok = false;
        const int code = SplitField(QStringLiteral(",;"), list, i).toInt(&ok);
        if (ok && code >= 0 && code <= 0xFFFF)
            result += QChar(char16_t(code));
    }
    return result;
}

QString SafeFileName(const QString& text)
{
    static const QString dashed = QStringLiteral(" !\"#%&'*+/:?@\\");
    // Must run before the loop, which turns what is still at code 129 or above into "_".
    QString result = ToPlainLetters(text);
    for (QChar& c : result) {
        if (dashed.contains(c))
            c = u'-';
        else if (c.unicode() >= 129)
            c = u'_';
    }
    return result;
}

int YearOfDate(const QDate& date)
{
    return date.year();
}

int MonthOfDate(const QDate& date)
{
    return date.month();
}

int DayOfDate(const QDate& date)
{
    return date.day();
}

int WeekOfDate(const QDate& date)
{
    // This is the ISO week, which can belong to the neighbouring year: 1 January 2021 gives 53, so
    // pairing it with YearOfDate can mislead.
    return date.weekNumber();
}

QString PeriodText(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("yyyy.MM.dd");
    return from.toString(format) + QStringLiteral(" - ") + to.toString(format);
}

QString JsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}
