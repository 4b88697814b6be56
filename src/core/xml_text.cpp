/*
 * Finds elements by plain string search and turns their content into text, dates and numbers. The
 * typed readers take their content from XmlGetText, which gets its positions from FindElement;
 * XmlRemoveElement and XmlChildTags cut elements out by the same positions. No state is kept
 * between calls, so every lookup starts again at the beginning of the text it is given.
 */
#include "core/xml_text.h"

#include "core/text_util.h"

#include <optional>

namespace {

struct ElementSpan {
    qsizetype start;        // the "<" of the opening tag
    qsizetype contentStart;
    qsizetype contentEnd;   // the "<" of the closing tag
    qsizetype end;          // just after the closing tag
};

// Matches the exact text "<tag>", so an opening tag with attributes is not found. The closing tag
// is searched from contentStart, which keeps an earlier stray one from being paired. For tag "a"
// in "<a>12</a>" the offsets are 0, 3, 5 and 9.
std::optional<ElementSpan> FindElement(const QString& tag, const QString& text)
{
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype contentStart = start + open.size();
    const qsizetype contentEnd = text.indexOf(close, contentStart);
    if (contentEnd < 0)
        return std::nullopt;
    return ElementSpan{start, contentStart, contentEnd, contentEnd + close.size()};
}

// Qt 6.4 reads a two-digit year as 19xx; short formats of many locales
// have one, so put the year into the century nearest to today.
QDateTime WithNearestCentury(const QDateTime& value, const QString& format)
{
    if (!value.isValid() || format.contains(u"yyyy") || !format.contains(u"yy"))
        return value;
    // In 2025 the earliest year is 1975: 1924 moves to 2024, while 1980 stays.
    const int earliest = QDate::currentDate().year() - 50;
    int year = value.date().year();
    while (year < earliest)
        year += 100;
    return value.addYears(year - value.date().year());
}

} // namespace

QString XmlGetText(const QString& tag, const QString& text, const QString& def)
{
    const std::optional<ElementSpan> span = FindElement(tag, text);
    if (!span || span->contentEnd == span->contentStart)
        return def;
    return text.mid(span->contentStart, span->contentEnd - span->contentStart);
}

QDate XmlGetDate(const QString& tag, const QString& text)
{
    const QString content = XmlGetText(tag, text);
    const QString separators = QStringLiteral("./-");
    // Fields count from 1: "2024-03-15" gives 2024, 3 and 15.
    return QDate(TextToInt(SplitField(separators, content, 1)),
                 TextToInt(SplitField(separators, content, 2)),
                 TextToInt(SplitField(separators, content, 3)));
}

QDateTime XmlGetDateTime(const QString& tag, const QString& text)
{
    return XmlGetDateTime(tag, text, QLocale::system());
}

QDateTime XmlGetDateTime(const QString& tag, const QString& text, const QLocale& workstation)
{
    const QString content = XmlGetText(tag, text).trimmed();
    if (content.isEmpty())
        return {};
    const QString format = workstation.dateTimeFormat(QLocale::ShortFormat);
    // The century is corrected only for this first attempt; the fixed pattern below spells out all
    // four digits of the year.
    QDateTime value = WithNearestCentury(workstation.toDateTime(content, format), format);
    if (!value.isValid())
        value = QDateTime::fromString(content, Qt::ISODate);
    if (!value.isValid())
        value = QDateTime::fromString(content, QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    return value;
}

double XmlGetFloat(const QString& tag, const QString& text)
{
    return TextToFloat(XmlGetText(tag, text), 0);
}

int XmlGetInt(const QString& tag, const QString& text)
{
    return TextToInt(XmlGetText(tag, text));
}

void XmlRemoveElement(const QString& tag, QString& text)
{
    if (const std::optional<ElementSpan> span = FindElement(tag, text))
        text.remove(span->start, span->end - span->start);
}

QString XmlNormalize(const QString& text)
{
    QString normal = RemoveChars(text, QStringLiteral("\t\n\r"));
    // Longest run first: seven blanks become four, then two, then one.
    for (int blanks : {4, 3, 2})
        normal.replace(QString(blanks, u' '), QStringLiteral(" "));
    // Has to follow the blank replacement, because it matches exactly one blank between two tags.
    normal.replace(QStringLiteral("> <"), QStringLiteral("><"));
    for (const char* part : {"ns2:", "ns3:", "ns4:", "![CDATA[", "]]", "n0:", "n1:", "n2:", "n3:"})
        normal = ReplaceAll(normal, QString::fromLatin1(part), {});
    return normal;
}

// Works on a copy and removes each element whole, so nested tags are not listed:
// "<a><b>1</b></a><d>2</d>" gives "a;d;" and a count of 2.
QString XmlChildTags(const QString& text, int* count)
{
    QString rest = text;
    QString names;
    int found = 0;
    while (!rest.trimmed().isEmpty()) {
        const qsizetype open = rest.indexOf(u'<');
        if (open < 0)
            break;
        const QString name = TextBetween(rest, u'<', u'>');
        names += name + u';';
        ++found;
        if (const std::optional<ElementSpan> span = FindElement(name, rest)) {
            rest.remove(span->start, span->end - span->start);
        } else {
            // A self-closing, unclosed or attributed tag has no matching
            // "</name>"; dropping just the tag keeps the loop moving.
            const qsizetype close = rest.indexOf(u'>', open);
            if (close < 0)
                break;
            rest.remove(open, close - open + 1);
        }
    }
    if (count)
        *count = found;
    return names;
}
