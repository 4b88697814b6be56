/*
 * Turns an article code into EAN bars in three steps, each usable alone. BarcodeDigits trims and
 * completes the code, BarcodeModules calls it and spells the digits as a string of dark and light
 * modules, and BarRuns joins neighbouring dark modules into bars to draw. An unusable code comes
 * out as an empty string and so ends as an empty list of runs.
 */
#include "report/report_barcode.h"

#include "core/cash_barcode.h"

#include <algorithm>

namespace {

// Left-hand odd (set A) patterns; even (set B) is set C reversed, and set C
// is set A with every module inverted.
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};

// Set A or B for the six left digits of EAN-13, chosen by the leading digit.
const char* const kLeftSets[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                   "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

QString SetC(int digit)
{
    QString p = QString::fromLatin1(kSetA[digit]);
    for (QChar& c : p)
        c = c == u'1' ? u'0' : u'1';
    return p;
}

QString SetB(int digit)
{
    QString p = SetC(digit);
    std::reverse(p.begin(), p.end());
    return p;
}

// Accepts ASCII digits only, because Digit subtracts '0' and the result indexes the ten-entry
// tables. Empty text is refused too.
bool AllDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

int Digit(const QString& s, int i)
{
    return s.at(i).unicode() - u'0';
}

} // namespace

QString BarcodeDigits(BarcodeKind kind, const QString& code)
{
    const QString c = code.trimmed();
    const int full = kind == BarcodeKind::Ean13 ? 13 : 8;
    if (!AllDigits(c))
        return {};
    if (c.size() == full)
        return c;
    if (c.size() == full - 1)
        return c + QString::number(EanCheckDigit(c));
    return {};
}

QString BarcodeModules(BarcodeKind kind, const QString& code)
{
    const QString digits = BarcodeDigits(kind, code);
    if (digits.isEmpty())
        return {};
    const QString guard = QStringLiteral("101");
    const QString centre = QStringLiteral("01010");
    QString out = guard;
    if (kind == BarcodeKind::Ean13) {
        // The leading digit gets no modules of its own; the choice of sets carries it. With 5 the
        // row is ABBAAB, so digits 2, 3 and 6 use set B.
        const char* sets = kLeftSets[Digit(digits, 0)];
        for (int i = 1; i <= 6; ++i)
            out += sets[i - 1] == 'A' ? QString::fromLatin1(kSetA[Digit(digits, i)]) : SetB(Digit(digits, i));
        out += centre;
        for (int i = 7; i <= 12; ++i)
            out += SetC(Digit(digits, i));
    } else {
        for (int i = 0; i < 4; ++i)
            out += QString::fromLatin1(kSetA[Digit(digits, i)]);
        out += centre;
        for (int i = 4; i < 8; ++i)
            out += SetC(Digit(digits, i));
    }
    return out + guard;
}

QVector<BarRun> BarRuns(const QString& modules)
{
    QVector<BarRun> runs;
    for (int i = 0; i < modules.size(); ++i) {
        if (modules.at(i) != u'1')
            continue;
        // A dark module extends the last run when it directly follows it: "1101" gives {0, 2} and
        // {3, 1}.
        if (!runs.isEmpty() && runs.last().start + runs.last().width == i)
            ++runs.last().width;
        else
            runs.append({i, 1});
    }
    return runs;
}
