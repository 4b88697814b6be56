#pragma once

// Null-safe conversions of database values, text and number handling and
// date parts shared by all three programs. None of these throws: a value
// that cannot be converted yields the documented default.

#include <QChar>
#include <QDate>
#include <QString>
#include <QVariant>

#include <type_traits>

// --- Database values that may be null --------------------------------------

QString NullToStr(const QVariant& value, const QString& def = {});
// Unlike NullToStr, an all-blank text also counts as missing; a text that is
// kept is returned untrimmed.
QString BlankToStr(const QVariant& value, const QString& def = {});
// Decimal columns arrive as text ("12.00") or double; both are rounded to
// the nearest integer. A value that is no number at all gives the default.
int NullToInt(const QVariant& value, int def = 0);
double NullToFloat(const QVariant& value, double def = 0);
QString NullToIntStr(const QVariant& value);
QString BoolToIN(bool flag);

// Both branches are evaluated, as with any function call.
template <typename A, typename B>
std::common_type_t<A, B> Iif(bool flag, A a, B b)
{
    if (flag)
        return a;
    return b;
}

// --- Text -------------------------------------------------------------------

QString PadRight(const QVariant& value, int width);
QString PadLeft(const QVariant& value, int width);
QString CenterText(const QString& text, int width);
// A text between double quotes as JSON writes it: quote, backslash and the
// control characters escaped, every other letter as it is.
QString JsonString(const QString& text);
QString ZeroPad(qint64 number, int width, QChar fill = u'0');
// Field n (from 1) of text; every character of separators ends a field.
QString SplitField(const QString& separators, const QString& text, int n);
QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);
QString ReplaceChar(const QVariant& value, QChar from, QChar to);
QString RemoveChar(const QString& text, QChar c);
QString RemoveChars(const QString& text, const QString& chars);
QString RemoveBlanks(const QString& text);
QString DigitsOnly(const QString& text);
QString KeepNumericChars(const QString& text);
// Digits with an optional leading "-" and the first "," or "." kept.
QString ExtractNumber(const QString& text);
int TextToInt(const QString& text);
qint64 TextToInt64(const QString& text);
// Accepts both "," and "." as decimal separator; uses the workstation's
// separator to decide which one wins.
double TextToFloat(const QString& text, double def);
double TextToFloat(const QString& text, double def, QChar decimalSeparator);
// At most 15 significant digits, never in exponent notation; the text used
// for numbers inside SQL statements (with ".").
QString FloatText(QChar separator, double value);
QString LeftText(const QString& text, int n);
QString RightText(const QString& text, int n);
QString TextBetween(const QString& text, QChar open, QChar close);
QString CapitalizeWords(const QString& text);
QString JoinLines(const QString& text);
// "27,112,0" -> the three characters with those codes (printer commands).
QString CodesToText(const QString& list);
QString SafeFileName(const QString& text);

// --- Dates ------------------------------------------------------------------

int YearOfDate(const QDate& date);
int MonthOfDate(const QDate& date);
int DayOfDate(const QDate& date);
int WeekOfDate(const QDate& date);
QString PeriodText(const QDate& from, const QDate& to);
