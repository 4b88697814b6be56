#pragma once
// Bulk import of delimited text into one table (items, customers): the text
// is read, its header line names the table's columns, every further line
// creates a row or updates the row with the line's code. One engine serves
// every import window; the windows only say which table, which code column
// and what a new row starts with.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <stdexcept>

// Field separators of an import line.
inline constexpr const char* kImportSeparators = ";|\t";

// Decodes a file's bytes. A byte-order mark is dropped and wins; otherwise
// UTF-8 when asked for and the bytes are valid UTF-8, else windows-1250 (the
// Hungarian Windows code page).
QString DecodeImportBytes(const QByteArray& bytes, bool utf8);
// Lines of a text with CR LF, LF or lone CR line ends (mixed ones too); a
// final line end gives no empty last line.
QStringList ImportLines(const QString& text);
// The fields of a line, each trimmed.
QStringList ImportFields(const QString& line);

// One entry of the column list: the header's name (lower-cased, trimmed) and
// the position (from 1) of the field it stands for in every line.
struct ImportColumn {
    QString name;
    int field = 0;
    bool checked = true;
    QString entryText() const { return QLatin1Char('[') + name + QLatin1Char(']'); }
};
// Entries of the header line's fields 1..maxFields; an empty name gives no
// entry but the entries after it keep their own field positions.
QVector<ImportColumn> ImportHeader(const QString& headerLine, int maxFields);

// How a table column is filled from a field.
enum class ImportKind { Text, Integer, Float, Date, Other };
struct ImportTableColumn {
    QString name;
    ImportKind kind = ImportKind::Other;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool generated = false;   // computed by the server, never written
};
// The table's columns as the server describes them now (lower-case names).
QHash<QString, ImportTableColumn> ImportTableColumns(const QString& table);
// A date field: "yyyy.MM.dd" (the program's format, a closing dot allowed)
// or "yyyy-MM-dd"; invalid when neither.
QDate ImportDate(const QString& text);

// A fault that stops the import; nothing of it stays written.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message);
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

enum class ImportMode { LoadAndUpdate, OnlyNew, OnlyUpdate };

struct ImportSpec {
    QString table;          // from code
    QString codeColumn;     // the column that identifies a row (never the key)
    ImportMode mode = ImportMode::LoadAndUpdate;
    // Columns never written from the file besides non-columns and the key.
    QStringList excluded;
    // Values a new row starts with before the line's own.
    std::function<void(QVariantMap& row)> newRowDefaults;
    // The report line of a created row.
    std::function<QString(const QVariantMap& row)> newRowLine;
    // A line the database refuses: true stops the whole import (nothing
    // stays written), false skips the line and lists it in the notes.
    bool refusalStops = true;
    // Statement run after the lines, inside the same transaction.
    QString finishSql;
    // Told every line (done, total); may process events.
    std::function<void(int done, int total)> progress;
};

struct ImportResult {
    int updated = 0;
    int created = 0;
    QStringList newLines;   // newRowLine of each created row, in import order
    QStringList notes;      // lines skipped or shortened, for the report
};

// Unchecks the entries that are not columns of the table, the key column,
// computed columns and the excluded ones. Returns the table's columns.
QHash<QString, ImportTableColumn> UncheckForeignColumns(QVector<ImportColumn>& columns, const QString& table,
                                                       const QStringList& excluded);

// Imports lines 2.. of the text in one transaction. Throws ImportError (with
// the line's number) for a field that is not a valid date, and for a refused
// line when refusalStops; the database is then as it was before.
ImportResult RunImport(const ImportSpec& spec, QVector<ImportColumn> columns, const QStringList& lines);

// The report: date, counts, the created rows, then any notes.
QString ImportReportText(const QDate& date, const QString& updatedLabel, const QString& createdLabel,
                         const QString& listLabel, const ImportResult& result);
