#include "core/codepage.h"

#include "core/text_util.h"
#include "core/xml_text.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

#include <optional>
#include <string>
#include <utility>

namespace {

struct AccentedLetter {
    char16_t letter;
    uchar pc852;
    uchar pc850;
    char16_t plain;
};

// The 18 Hungarian accented letters. Code page 850 lacks the double acute
// letters, so the printers get the nearest letter with a diaeresis.
constexpr AccentedLetter kAccentedLetters[] = {
    {u'Á', 181, 181, u'A'}, {u'É', 144, 144, u'E'}, {u'Í', 214, 214, u'I'},
    {u'Ó', 224, 224, u'O'}, {u'Ö', 153, 153, u'O'}, {u'Ő', 138, 153, u'O'},
    {u'Ú', 233, 233, u'U'}, {u'Ü', 154, 154, u'U'}, {u'Ű', 235, 154, u'U'},
    {u'á', 160, 160, u'a'}, {u'é', 130, 130, u'e'}, {u'í', 161, 161, u'i'},
    {u'ó', 162, 162, u'o'}, {u'ö', 148, 148, u'o'}, {u'ő', 139, 148, u'o'},
    {u'ú', 163, 163, u'u'}, {u'ü', 129, 129, u'u'}, {u'ű', 251, 129, u'u'},
};

const AccentedLetter* FindAccented(QChar c)
{
    for (const AccentedLetter& entry : kAccentedLetters)
        if (entry.letter == c.unicode())
            return &entry;
    return nullptr;
}

// Without the codec (a Qt build lacking ICU) only ASCII survives.
QByteArray EncodeWith(QTextCodec* codec, const QString& text)
{
    if (codec)
        return codec->fromUnicode(text);
    QByteArray bytes;
    for (char32_t code : text.toUcs4())
        bytes += code < 128 ? char(code) : '?';
    return bytes;
}

QByteArray EncodeWith(const char* codecName, const QString& text)
{
    return EncodeWith(QTextCodec::codecForName(codecName), text);
}

QString DecodeWith(const char* codecName, const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

enum class ControlChars { Blank, Keep };

// The accented letters come from the table, everything else from the code
// page's codec; runs between table letters are encoded in one go so that
// surrogate pairs stay together.
QByteArray EncodeForPrinter(const QString& text, uchar AccentedLetter::*column,
                            const char* codecName, ControlChars control)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    QByteArray bytes;
    QString run;
    for (QChar c : text) {
        if (control == ControlChars::Blank && c.unicode() < 32 && c != u'\r' && c != u'\n')
            c = u' ';
        if (const AccentedLetter* accented = FindAccented(c)) {
            bytes += EncodeWith(codec, run);
            run.clear();
            bytes += char(accented->*column);
        } else {
            run += c;
        }
    }
    return bytes + EncodeWith(codec, run);
}

// Second bytes of two-byte UTF-8 sequences (after C5 was turned into C3)
// and the windows-1250 letter each one stands for. Some entries catch the
// look-alike letters (õ, û, ñ) that other systems send instead.
constexpr std::pair<uchar, uchar> kUtf8Tails[] = {
    {0xA1, 0xE1}, {0xA9, 0xE9}, {0xAD, 0xED}, {0xB3, 0xF3}, {0xB6, 0xF6},
    {0xB5, 0xF5}, {0x91, 0xF5}, {0xBA, 0xFA}, {0xBC, 0xFC}, {0xBB, 0xFB},
    {0x81, 0xC1}, {0x89, 0xC9}, {0x8D, 0xCD}, {0x93, 0xD3}, {0x96, 0xD6},
    {0x90, 0xD5}, {0x9A, 0xDA}, {0x9C, 0xDC}, {0xB1, 0xDB}, {0xB0, 0xDB},
};

// Letters followed by a combining acute accent (CC 81).
constexpr std::pair<uchar, uchar> kCombiningAcute[] = {
    {'a', 0xE1}, {'e', 0xE9}, {'i', 0xED},
};

template <std::size_t N>
bool MapByte(const std::pair<uchar, uchar> (&table)[N], char& byte)
{
    for (const auto& [from, to] : table) {
        if (uchar(byte) == from) {
            byte = char(to);
            return true;
        }
    }
    return false;
}

bool IsByte(const QByteArray& bytes, qsizetype i, uchar value)
{
    return i >= 0 && i < bytes.size() && uchar(bytes[i]) == value;
}

QString RemoveAllIgnoringCase(QString text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        text = ReplaceAll(text, QString::fromLatin1(part), {});
    return text;
}

} // namespace

QByteArray ToPC852(const QString& text)
{
    return EncodeForPrinter(text, &AccentedLetter::pc852, "IBM852", ControlChars::Blank);
}

QByteArray ToPC850(const QString& text)
{
    return EncodeForPrinter(text, &AccentedLetter::pc850, "IBM850", ControlChars::Keep);
}

QByteArray ToCp1250(const QString& text)
{
    return EncodeWith("windows-1250", text);
}

QString FromCp1250(const QByteArray& bytes)
{
    return DecodeWith("windows-1250", bytes);
}

QByteArray ToLatin2(const QString& text)
{
    return EncodeWith("ISO-8859-2", text);
}

QString FromLatin2(const QByteArray& bytes)
{
    return DecodeWith("ISO-8859-2", bytes);
}

namespace {

// The characters ISO-8859-2 holds, by their Unicode value.
const QSet<char32_t>& Latin2Characters()
{
    static const QSet<char32_t> set = [] {
        QSet<char32_t> chars;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        for (const char32_t c : DecodeWith("ISO-8859-2", all).toUcs4())
            chars.insert(c);
        return chars;
    }();
    return set;
}

} // namespace

QString FoldToLatin2(const QString& text)
{
    const QSet<char32_t>& latin2 = Latin2Characters();
    // Most texts need nothing: check before building a new one.
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && (c.unicode() == 0xA0 || c.isSurrogate() || !latin2.contains(c.unicode()))) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == 0xA0) {   // a non-breaking blank pasted from a document
            out.append(QLatin1Char(' '));
            continue;
        }
        if (c < 0x80 || latin2.contains(c)) {
            out.append(QString::fromUcs4(&c, 1));
            continue;
        }
        switch (c) {
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x00AB: case 0x00BB: case 0x2033:
            out.append(QLatin1Char('"'));
            break;
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2039: case 0x203A: case 0x2032:
            out.append(QLatin1Char('\''));
            break;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            out.append(QLatin1Char('-'));
            break;
        case 0x2026:
            out.append(QStringLiteral("..."));
            break;
        case 0x20AC:
            out.append(QStringLiteral("EUR"));
            break;
        case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007:
        case 0x2008: case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000:
            out.append(QLatin1Char(' '));
            break;
        case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
            break;
        default:
            out.append(QLatin1Char('?'));
            break;
        }
    }
    return out;
}

QString ToPlainLetters(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (const AccentedLetter* accented = FindAccented(c))
            c = QChar(accented->plain);
    return result;
}

QByteArray ToUtf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray Utf8ToAnsiHuBytes(const QByteArray& bytes)
{
    QByteArray result = bytes;
    result.replace("\xC5\xB1", "\xFB").replace("\xC2\xAE", "").replace("\xE2\x84", "");
    result.replace('\xC5', '\xC3');
    // From the end, so that a rewritten byte is never read again as the
    // start of a sequence.
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (IsByte(result, i - 1, 0xC3))
            MapByte(kUtf8Tails, result[i]);
        if (IsByte(result, i + 1, 0xCC) && IsByte(result, i + 2, 0x81))
            MapByte(kCombiningAcute, result[i]);
    }
    result.removeIf([](char byte) {
        const uchar b = uchar(byte);
        return b == 0x81 || b == 0xC3 || b == 0xCC;
    });
    return result;
}

QString Utf8ToAnsiHu(const QString& text)
{
    return FromCp1250(Utf8ToAnsiHuBytes(ToCp1250(text)));
}

QString XmlEscape(const QString& text)
{
    return QString(text)
        .replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'\'', QStringLiteral("&apos;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

QString XmlValueText(const QString& text)
{
    QString value = XmlEscape(text).trimmed();
    if (value.endsWith(u'.'))
        value.chop(1);
    if (value.endsWith(u','))
        value.chop(1);
    return value;
}

QString XmlTagText(const QString& tag, const QString& text)
{
    const QString clean = RemoveAllIgnoringCase(
        text, {"]]", "![CDATA[", "n0:", "n1:", "n2:", "n3:", "ns1:", "ns2:", "ns3:", "ns4:", "ns5:"});
    return XmlGetText(tag, clean);
}

QString CompactXmlText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString compact;
    for (const QString& line : QString(text).replace(u'\t', u' ').split(lineBreak))
        compact += line.trimmed();
    for (int blanks : {6, 5, 4, 3, 2})
        compact.replace(QString(blanks, u' '), QStringLiteral(" "));
    return compact.replace(QStringLiteral("> <"), QStringLiteral("><"));
}

QString BreakJsonLines(const QString& text)
{
    return Utf8ToAnsiHu(text)
        .replace(QStringLiteral("},"), QStringLiteral("},\r\n"))
        .replace(QStringLiteral("["), QStringLiteral("[\r\n"))
        .replace(QStringLiteral("]"), QStringLiteral("\r\n]\r\n"));
}

QString RestoreLineBreaks(const QVariant& value)
{
    const QString crLf = QStringLiteral("\r\n");
    const QString doubled = ReplaceAll(NullToStr(value), QStringLiteral(R"(\\r\\n)"), crLf);
    return ReplaceAll(doubled, QStringLiteral(R"(\r\n)"), crLf);
}

QString EscapeLineBreaks(const QVariant& value)
{
    // Texts typed on this system end lines with LF alone, those from the
    // Windows workstations with CR LF; both must become one "\n".
    const QString newLine = QStringLiteral(R"(\n)");
    return NullToStr(value)
        .replace(u'\\', QStringLiteral(R"(\\)"))
        .replace(QStringLiteral("\r\n"), newLine)
        .replace(u'\r', newLine)
        .replace(u'\n', newLine);
}

namespace {
// The shift works on windows-1250 codes, as the INI files written on Windows
// hold them, so their stored connections read back the same here. A character
// that code page lacks is shifted as a Unicode code point instead.
QTextCodec* ScrambleCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("windows-1250");
    return codec;
}

std::optional<uchar> Cp1250Byte(char32_t code)
{
    QTextCodec* codec = ScrambleCodec();
    if (!codec || code > 0xFFFF)
        return std::nullopt;
    const QString one = QString(QChar(char16_t(code)));
    if (!codec->canEncode(one))
        return std::nullopt;
    const QByteArray b = codec->fromUnicode(one);
    if (b.size() != 1)
        return std::nullopt;
    return uchar(b[0]);
}

// Characters of the first plane that windows-1250 cannot shift are moved to
// plane 16 (private use), where no shifted windows-1250 character can land.
constexpr char32_t kEscapePlane = 0x100000;

QString FromCode(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

std::optional<QString> ShiftCp1250(char32_t code, int by)
{
    const std::optional<uchar> byte = Cp1250Byte(code);
    if (!byte)
        return std::nullopt;
    const int shifted = int(*byte) + by;
    if (shifted < 1 || shifted > 255)
        return std::nullopt;
    const QString back = ScrambleCodec()->toUnicode(QByteArray(1, char(shifted)));
    if (back.size() != 1 || back[0] == QChar::ReplacementCharacter)
        return std::nullopt;
    return back;
}

QString ScrambleChar(char32_t code)
{
    // A tab or form feed would become a line break, which an INI value cannot hold.
    if (const std::optional<QString> c = ShiftCp1250(code, +1); c && *c != u"\n" && *c != u"\r")
        return *c;
    // Characters beyond the first plane keep the plain shift (plane 16 itself is not supported).
    return code <= 0xFFFF ? FromCode(code + kEscapePlane) : FromCode(code + 1);
}

QString UnscrambleChar(char32_t code)
{
    if (code >= kEscapePlane)
        return FromCode(code - kEscapePlane);
    if (const std::optional<QString> c = ShiftCp1250(code, -1))
        return *c;
    return FromCode(code - 1);
}
} // namespace

QString ScrambleText(const QString& text, QRandomGenerator* random)
{
    QRandomGenerator* source = random ? random : QRandomGenerator::global();
    const auto padding = [source] { return QChar(char16_t(source->bounded(33, 88))); };
    QString scrambled;
    for (int i = 0; i < 3; ++i)
        scrambled += padding();
    for (char32_t code : text.toUcs4()) {
        scrambled += ScrambleChar(code);
        scrambled += padding();
    }
    return scrambled;
}

QString UnscrambleText(const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    QString plain;
    for (qsizetype i = 3; i < codes.size(); i += 2)
        if (codes[i] > 0)
            plain += UnscrambleChar(codes[i]);
    return plain;
}
