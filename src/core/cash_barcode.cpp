#include "core/cash_barcode.h"

#include "core/text_util.h"

#include <cmath>

namespace {

// Halves go to the even neighbour, as the fiscal registers round.
qint64 RoundToWhole(double amount)
{
    return std::isfinite(amount) ? qint64(std::nearbyint(amount)) : 0;
}

struct CashSteps {
    qint64 whole;    // the amount in whole forints
    qint64 rounded;  // the nearest multiple of 5
};

CashSteps RoundForCash(double amount)
{
    // The nudge away from zero makes x.5 always round up in magnitude,
    // whatever the binary representation of the amount.
    const qint64 whole = RoundToWhole(amount < 0 ? amount - 0.001 : amount + 0.001);
    const qint64 magnitude = whole < 0 ? -whole : whole;
    const qint64 remainder = magnitude % 5;
    const qint64 rounded = magnitude - remainder + (remainder >= 3 ? 5 : 0);
    return {whole, whole < 0 ? -rounded : rounded};
}

bool IsDigitString(const QString& text, int length)
{
    return text.size() == length && DigitsOnly(text) == text;
}

int DigitAt(const QString& text, int i)
{
    return text[i].unicode() - u'0';
}

} // namespace

double CashRound(double amount)
{
    return double(RoundForCash(amount).rounded);
}

double CashRoundDiff(double amount)
{
    const CashSteps steps = RoundForCash(amount);
    return double(steps.rounded - steps.whole);
}

int EanCheckDigit(const QString& digits)
{
    const QString plain = DigitsOnly(digits);
    int sum = 0;
    int weight = 3;
    for (int i = plain.size() - 1; i >= 0; --i) {
        sum += DigitAt(plain, i) * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

QString Ean13FontText(const QString& code)
{
    // Which of digits 2..7 use number set B, decided by the first digit.
    static const char* const kParity[10] = {
        "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
        "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
    };
    if (!IsDigitString(code, 13))
        return {};
    const char* parity = kParity[DigitAt(code, 0)];
    QString text = code.left(1);
    for (int i = 1; i <= 6; ++i)
        text += QChar(char16_t((parity[i - 1] == 'A' ? u'A' : u'K') + DigitAt(code, i)));
    text += u'*';
    for (int i = 7; i <= 12; ++i)
        text += QChar(char16_t(u'a' + DigitAt(code, i)));
    return text + u'+';
}

QString ReceiptBarcodeNumber(const QString& prefix, int first, int second, double amount)
{
    return prefix + ZeroPad(first, 4, u'0') + QString::number(second)
        + ZeroPad(RoundToWhole(amount), 5, u'0');
}

QString Ean8Code(const QString& seven)
{
    if (!IsDigitString(seven, 7))
        return {};
    return seven + QString::number(EanCheckDigit(seven));
}
