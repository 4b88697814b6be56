#pragma once
// INI files in the Windows format: "[Section]" lines and "key=value" lines,
// section and key names compared without regard to case, the value taken raw
// after the first "=". Read as UTF-8 (an older file in windows-1250 is read
// too), written as UTF-8 with CR LF line ends, atomically.

#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    // Reads the file; a missing file gives an empty INI.
    void load(const QString& path);
    // Writes the file; false when it could not be written.
    bool save(const QString& path = QString()) const;
    // Files holding passwords are written readable by the owner only.
    void setPrivate(bool on) { m_private = on; }

    QString path() const { return m_path; }
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    int readInt(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Text form of the whole file.
    QString toText() const;
    void fromText(const QString& text);

private:
    struct Entry { QString key; QString value; QString rawLine; };   // rawLine: comments and blank lines
    struct Section { QString name; QVector<Entry> entries; };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QString m_path;
    QVector<Section> m_sections;   // the first may have an empty name: lines before any section
    bool m_private = false;
};

// The workstation INI file (Ravio.Futár.ini in the workstation folder): each
// call opens the file, reads or writes one key and closes it.
QString IniReadString(const QString& section, const QString& key, const QString& def = QString());
void IniWriteString(const QString& section, const QString& key, const QString& value);
int IniReadInt(const QString& section, const QString& key, int def);
void IniWriteInt(const QString& section, const QString& key, int value);
