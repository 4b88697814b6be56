/*
 * Keeps an INI file in memory as an ordered list of sections, each with its entries in file order,
 * so that comments, blank lines and the order of keys come back when the text is written again.
 * Loading decodes the bytes and hands them to the parser; saving builds the text anew and replaces
 * the file in one step. Name lookups ignore case and take the first match. The free functions at
 * the end load the workstation file afresh on each call, so they keep no state between calls.
 */
#include "core/ini_file.h"

#include "core/workstation.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextCodec>

IniFile::IniFile(const QString& path)
{
    load(path);
}

void IniFile::load(const QString& path)
{
    // The path is kept even when the file cannot be opened, so a later save without a path can
    // create it.
    m_path = path;
    m_sections.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Asked only after the conversion above, because the decoder records malformed bytes while it
    // converts. Text in windows-1250 with accented letters is rarely valid UTF-8, which is what
    // selects the fallback.
    if (utf8.hasError()) {
        QTextCodec* cp1250 = QTextCodec::codecForName("windows-1250");
        text = cp1250 ? cp1250->toUnicode(bytes) : QString::fromLatin1(bytes);
    }
    // A byte order mark left in place would stand before the first "[" and keep that line from
    // being taken as a section header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    fromText(text);
}

void IniFile::fromText(const QString& text)
{
    m_sections.clear();
    // The unnamed first section takes the lines that come before any header, so last() below has a
    // section to work on from the first line.
    m_sections.append(Section{});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Text that ends in a line break splits into one extra empty piece: "a=1\r\n" gives
        // "a=1\r" and "". Dropping it keeps each load and save from adding a blank line.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString t = line.trimmed();
        // Tested before the "=" search, so "[a=b]" is a section named "a=b" and not a key.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || eq < 0) {
            m_sections.last().entries.append(Entry{QString(), QString(), line});
            continue;
        }
        // The key is trimmed but the value is not: "Port = 5" gives the key "Port" and the value "
        // 5". A further "=" stays in the value.
        m_sections.last().entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1), QString()});
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section& s : m_sections) {
        if (!s.name.isEmpty())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries) {
            if (e.key.isEmpty())
                out += e.rawLine + QStringLiteral("\r\n");
            else
                out += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        }
    }
    return out;
}

bool IniFile::save(const QString& path) const
{
    const QString target = path.isEmpty() ? m_path : path;
    if (target.isEmpty())
        return false;
    // The text goes to a temporary file that replaces the target only in commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Done after open, when the temporary file exists, and before the text goes into it.
    if (m_private)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(toText().toUtf8());
    // The result of write is not needed above, as commit also returns false after an earlier write
    // error.
    return f.commit();
}

// Unnamed sections are passed over, so an empty name finds nothing. The pointer goes into
// m_sections and must not be used after a section is added or removed.
IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& s : m_sections)
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    return const_cast<IniFile*>(this)->findSection(name);
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const QString v = readString(section, key).trimmed();
    // "0x1F" is read as 31 and "12" as 12. Missing, non-numeric or overflowing text leaves ok
    // false and gives the default.
    const int i = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? i : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any number but 0 counts as true. A word such as "yes" does not parse, so it gives the
    // default.
    return readInt(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A value cannot span lines in this format.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        // Taken after the append, which may have moved the sections in memory.
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            // Only the value changes, so the key keeps its place and its spelling in the file.
            e.value = v;
            return;
        }
    }
    // Keep the new key before the blank lines that separate sections.
    int at = s->entries.size();
    // Comments have no key either, but their text is not blank, so they stop the walk. With two
    // keys and two blank lines, at goes from 4 to 2 and the new key becomes the third entry.
    while (at > 0 && s->entries.at(at - 1).key.isEmpty() && s->entries.at(at - 1).rawLine.trimmed().isEmpty())
        --at;
    s->entries.insert(at, Entry{key, v, QString()});
}

void IniFile::writeInt(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    if (Section* s = findSection(section))
        for (int i = 0; i < s->entries.size(); ++i)
            if (!s->entries.at(i).key.isEmpty() && s->entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0) {
                s->entries.removeAt(i);
                return;
            }
}

void IniFile::eraseSection(const QString& section)
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (!m_sections.at(i).name.isEmpty() && m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return;
        }
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        if (!s.name.isEmpty())
            out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty())
                out << e.key;
    return out;
}

QString IniReadString(const QString& section, const QString& key, const QString& def)
{
    return IniFile(IniPath()).readString(section, key, def);
}

void IniWriteString(const QString& section, const QString& key, const QString& value)
{
    // The whole file is loaded first, so the save below carries over the other keys unchanged.
    IniFile ini(IniPath());
    ini.setPrivate(true);   // the workstation INI holds the stored connections
    ini.writeString(section, key, value);
    ini.save();
}

int IniReadInt(const QString& section, const QString& key, int def)
{
    return IniFile(IniPath()).readInt(section, key, def);
}

void IniWriteInt(const QString& section, const QString& key, int value)
{
    IniWriteString(section, key, QString::number(value));
}
