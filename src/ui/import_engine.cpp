/*
 * Turns delimited text into inserts and updates on one table, driven by the table's live schema.
 * The bytes are decoded, split into lines, and the header line becomes a list of columns with
 * field positions. RunImport then maps those columns to typed targets, loads the table's codes
 * into a map and walks the lines, choosing update, insert or skip by that map and the mode. The
 * statements run inside one transaction committed after the last line, so an exception on the way
 * ends the import before the commit. Skipped lines end up in the notes of the report.
 */
#include "ui/import_engine.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/sql_text.h"
#include "core/text_util.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

// At most this many single lines are listed per kind of note; the rest are counted.
constexpr int kListedNotes = 30;

bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Types not listed, such as datetime or text, become Other, and RunImport never writes a column of
// that kind from a field.
ImportKind KindOfType(const QString& dataType)
{
    const QString t = dataType.toLower();
    if (t == QLatin1String("char") || t == QLatin1String("varchar"))
        return ImportKind::Text;
    if (t == QLatin1String("tinyint") || t == QLatin1String("smallint") || t == QLatin1String("mediumint")
        || t == QLatin1String("int") || t == QLatin1String("bigint"))
        return ImportKind::Integer;
    if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("decimal"))
        return ImportKind::Float;
    if (t == QLatin1String("date"))
        return ImportKind::Date;
    return ImportKind::Other;
}

// Several lines of one kind: the first ones listed, the rest counted.
class NoteList {
public:
    explicit NoteList(QString title) : m_title(std::move(title)) {}
    void add(const QString& line)
    {
        // With 35 lines added, the first 30 are kept and m_count reaches 35, so appendTo prints 35
        // in the title line, the 30 lines and a closing line for the other 5.
        if (m_lines.size() < kListedNotes)
            m_lines << line;
        ++m_count;
    }
    void appendTo(QStringList& notes) const
    {
        if (m_count == 0)
            return;
        notes << m_title + QStringLiteral(": ") + QString::number(m_count);
        for (const QString& l : m_lines)
            notes << QStringLiteral("  ") + l;
        if (m_count > m_lines.size())
            notes << QStringLiteral("  … és további %1 sor").arg(m_count - m_lines.size());
    }
private:
    QString m_title;
    QStringList m_lines;
    int m_count = 0;
};

// Prepared statements by their text: thousands of lines share a few shapes.
class StatementCache {
public:
    // Runs the statement; returns the key an insert gave its row.
    QVariant exec(const QString& sql, const QVariantList& values)
    {
        SetLastStatement(sql);
        auto it = m_queries.find(sql);
        if (it == m_queries.end()) {
            QSqlDatabase db = ReadyMainDb();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                ThrowDbError(q.lastError(), &db);
            it = m_queries.insert(sql, q);
        }
        QSqlQuery& q = it.value();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            // Text the latin2 tables cannot hold is folded where it enters the database.
            q.bindValue(i, v.metaType().id() == QMetaType::QString ? QVariant(FoldToLatin2(v.toString())) : v);
        }
        if (!q.exec())
            ThrowDbError(q.lastError());
        const QVariant id = q.lastInsertId();
        q.finish();
        return id;
    }
private:
    QHash<QString, QSqlQuery> m_queries;
};

} // namespace

ImportError::ImportError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString DecodeImportBytes(const QByteArray& bytes, bool utf8)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The conversion to QString does the decoding, so hasError() has a meaning only after this
        // line. One invalid sequence sends the whole text to the windows-1250 path.
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return FromCp1250(bytes);
}

QStringList ImportLines(const QString& text)
{
    QString t = text;
    // CR LF has to go first: turning lone CRs into line feeds before it would make two line ends
    // of each pair. "a\r\nb\rc\n" gives a, b, c.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Only a single trailing empty line is dropped; earlier ones stay and keep the reported line
    // numbers right.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Empty fields are kept, so "a;;b" has three fields and positions stay true. Quote marks have no
// special meaning: a separator between them splits the line as well.
QStringList ImportFields(const QString& line)
{
    static const QRegularExpression sep(QStringLiteral("[;|\\t]"));
    QStringList fields = line.split(sep);
    for (QString& f : fields)
        f = f.trimmed();
    return fields;
}

QVector<ImportColumn> ImportHeader(const QString& headerLine, int maxFields)
{
    QVector<ImportColumn> columns;
    const QStringList fields = ImportFields(headerLine);
    for (int i = 0; i < fields.size() && i < maxFields; ++i) {
        const QString name = fields.at(i).toLower();
        if (!name.isEmpty())
            columns.append(ImportColumn{name, i + 1, true});
    }
    return columns;
}

QHash<QString, ImportTableColumn> ImportTableColumns(const QString& table)
{
    QHash<QString, ImportTableColumn> columns;
    QSqlQuery q = RunBound(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_KEY, EXTRA "
                                          "FROM information_schema.COLUMNS "
                                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                           {table});
    while (q.next()) {
        ImportTableColumn c;
        c.name = q.value(0).toString().toLower();
        c.kind = KindOfType(q.value(1).toString());
        c.primaryKey = q.value(2).toString() == QLatin1String("PRI");
        c.autoIncrement = q.value(3).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        c.generated = q.value(3).toString().contains(QLatin1String("generated"), Qt::CaseInsensitive);
        if (c.generated)
            c.kind = ImportKind::Other;
        columns.insert(c.name, c);
    }
    return columns;
}

QDate ImportDate(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // The two-digit forms are tried first, then the ones that accept a single digit for month and
    // day. A text that fits none gives an invalid date, which RunImport treats as a fault.
    for (const char* format : {"yyyy.MM.dd", "yyyy-MM-dd", "yyyy.M.d", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Only clears check marks and never sets one, so an entry the user unchecked stays so. Names are
// compared as they are, which means that the excluded list has to be in lower case.
QHash<QString, ImportTableColumn> UncheckForeignColumns(QVector<ImportColumn>& columns, const QString& table,
                                                       const QStringList& excluded)
{
    const QHash<QString, ImportTableColumn> tableColumns = ImportTableColumns(table);
    for (ImportColumn& c : columns) {
        const auto it = tableColumns.constFind(c.name);
        if (it == tableColumns.constEnd() || it->primaryKey || it->generated || excluded.contains(c.name))
            c.checked = false;
    }
    return tableColumns;
}

// Expects the header as the first line. The columns are a copy, so unchecking here does not reach
// the caller.
ImportResult RunImport(const ImportSpec& spec, QVector<ImportColumn> columns, const QStringList& lines)
{
    if (!IsPlainIdentifier(spec.table) || !IsPlainIdentifier(spec.codeColumn))
        throw std::invalid_argument("import: table and code column must be plain identifiers");
    const QHash<QString, ImportTableColumn> tableColumns =
        UncheckForeignColumns(columns, spec.table, spec.excluded);
    const ImportTableColumn codeColumn = tableColumns.value(spec.codeColumn);
    // Fields count from 1, so 0 means that no entry names the code column. Its check mark is not
    // looked at: the code is needed to find the row whether or not the column is ticked.
    int codeField = 0;
    for (const ImportColumn& c : columns)
        if (c.name == spec.codeColumn)
            codeField = c.field;
    ImportTableColumn keyColumn;
    for (const ImportTableColumn& c : tableColumns)
        if (c.primaryKey)
            keyColumn = c;
    if (codeField == 0 || keyColumn.name.isEmpty())
        throw std::invalid_argument("import: no code field or no key column");

    // The columns written from a line: checked, of the table, of a kind we fill.
    struct Target { QString name; int field; ImportKind kind; };
    QVector<Target> targets;
    for (const ImportColumn& c : columns) {
        if (!c.checked || c.name == spec.codeColumn)
            continue;
        const ImportTableColumn& tc = tableColumns[c.name];
        if (tc.kind != ImportKind::Other)
            targets.append(Target{c.name, c.field, tc.kind});
    }
    // Counted from the header line rather than from the columns, because nameless fields and those
    // past the column limit have no entry but are still part of the header.
    const int headerFields = lines.isEmpty() ? 0 : ImportFields(lines.first()).size();

    const bool integerCode = codeColumn.kind == ImportKind::Integer;
    // Gives file codes and stored codes one form to be compared in. Integer codes go through a
    // number, so "007" and "7" both become "7"; text codes are folded and lower-cased, so "AB1"
    // matches "ab1". A field that is no number or overflows sets ok to false and must not be used,
    // since its result reads "0".
    auto codeKey = [integerCode](const QString& field, bool* ok) {
        if (integerCode) {
            const qint64 n = field.toLongLong(ok);
            return QString::number(n);
        }
        *ok = true;
        return FoldToLatin2(field).toLower();
    };

    ImportResult result;
    NoteList emptyCode(QStringLiteral("Üres kódú sorok, kihagyva"));
    NoteList badCode(QStringLiteral("Érvénytelen kódú sorok, kihagyva"));
    NoteList surplus(QStringLiteral("Sorok a fejlécnél több mezővel (a többlet mezők kimaradtak)"));
    NoteList existing(QStringLiteral("Már meglévő kódok, kihagyva"));
    NoteList unknown(QStringLiteral("Ismeretlen kódok, kihagyva"));
    NoteList refused(QStringLiteral("Az adatbázis által visszautasított sorok"));

    Transaction transaction;
    // Every code of the table once: one map instead of a lookup per line.
    QHash<QString, QVariant> keyByCode;
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT %1, %2 FROM %3").arg(keyColumn.name, spec.codeColumn, spec.table));
        while (q.next()) {
            bool ok = false;
            const QString k = codeKey(q.value(1).toString().trimmed(), &ok);
            // A NULL code reads as empty text, so without the isNull() check such a row would be
            // entered under the empty code. If two rows share a code, the one read last is kept.
            if (ok && !q.value(1).isNull())
                keyByCode.insert(k, q.value(0));
        }
    }
    // Without auto-increment the keys are counted here: a highest key of 41 gives 42 for the first
    // new row, and COALESCE makes an empty table start at 1. The maximum is read once, then
    // nextKey goes up by one after each successful insert.
    qint64 nextKey = 0;
    if (!keyColumn.autoIncrement)
        nextKey = QueryValue(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(keyColumn.name, spec.table))
                      .toLongLong();

    StatementCache statements;
    const int total = int(lines.size()) - 1;
    for (int i = 1; i < lines.size(); ++i) {
        if (spec.progress)
            spec.progress(i, total);
        const int lineNo = i + 1;
        const QStringList fields = ImportFields(lines.at(i));
        const QString code = fields.value(codeField - 1);
        if (code.isEmpty()) {
            if (!lines.at(i).trimmed().isEmpty())
                emptyCode.add(QStringLiteral("%1. sor").arg(lineNo));
            continue;
        }
        bool codeOk = false;
        const QString key = codeKey(code, &codeOk);
        if (!codeOk) {
            badCode.add(QStringLiteral("%1. sor: %2").arg(lineNo).arg(code));
            continue;
        }
        if (fields.size() > headerFields)
            surplus.add(QStringLiteral("%1. sor").arg(lineNo));

        // The line's values by column, typed from the live schema.
        QVector<QPair<QString, QVariant>> values;
        for (const Target& t : targets) {
            const QString f = fields.value(t.field - 1);
            // An empty field leaves its column out of the statement: an update keeps the stored
            // value and an insert keeps what newRowDefaults or the table's own default gives. A
            // field therefore cannot be used to blank a column.
            if (f.isEmpty())
                continue;
            switch (t.kind) {
            case ImportKind::Text: values.append({t.name, f}); break;
            case ImportKind::Integer: values.append({t.name, TextToInt(f)}); break;
            case ImportKind::Float: values.append({t.name, TextToFloat(f, 0)}); break;
            case ImportKind::Date: {
                const QDate d = ImportDate(f);
                if (!d.isValid())
                    throw ImportError(QStringLiteral("A(z) %1. sor „%2” mezője nem érvényes dátum: %3")
                                          .arg(lineNo).arg(t.name, f));
                values.append({t.name, d});
                break;
            }
            case ImportKind::Other: break;
            }
        }

        const auto found = keyByCode.constFind(key);
        const bool exists = found != keyByCode.constEnd();
        try {
            if (exists && spec.mode != ImportMode::OnlyNew) {
                // With no values the SET list would be empty and the SQL invalid, so nothing is
                // run; the line still counts as updated.
                if (!values.isEmpty()) {
                    QStringList sets;
                    QVariantList binds;
                    for (const auto& v : values) {
                        sets << v.first + QStringLiteral(" = ?");
                        binds << v.second;
                    }
                    binds << found.value();
                    statements.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                        .arg(spec.table, sets.join(QStringLiteral(", ")), keyColumn.name),
                                    binds);
                }
                ++result.updated;
            } else if (exists) {
                existing.add(QStringLiteral("%1. sor: %2").arg(lineNo).arg(code));
            } else if (spec.mode == ImportMode::OnlyUpdate) {
                unknown.add(QStringLiteral("%1. sor: %2").arg(lineNo).arg(code));
            } else {
                // Filled in rising priority: the defaults, then the code, then the line's values,
                // each replacing an entry of the same name. The map is sorted by name, so lines
                // filling the same columns give the same SQL text and share one prepared
                // statement.
                QVariantMap row;
                if (spec.newRowDefaults)
                    spec.newRowDefaults(row);
                row.insert(spec.codeColumn, integerCode ? QVariant(key.toLongLong()) : QVariant(code));
                for (const auto& v : values)
                    row.insert(v.first, v.second);
                row.remove(keyColumn.name);
                if (!keyColumn.autoIncrement)
                    row.insert(keyColumn.name, nextKey);
                QStringList names;
                QStringList marks;
                QVariantList binds;
                for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                    // Entries that are no columns of the table stay in row for newRowLine but are
                    // left out of the INSERT.
                    if (!tableColumns.contains(it.key()))
                        continue;
                    names << it.key();
                    marks << QStringLiteral("?");
                    binds << it.value();
                }
                const QVariant insertedId = statements.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(spec.table, names.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", "))),
                                      binds);
                const QVariant newKey = keyColumn.autoIncrement ? insertedId : QVariant(nextKey);
                if (!newKey.isValid() || newKey.isNull())
                    throw ImportError(QStringLiteral("A(z) %1. sor új sorának kulcsa nem olvasható.").arg(lineNo));
                if (!keyColumn.autoIncrement)
                    ++nextKey;
                row.insert(keyColumn.name, newKey);
                // A later line with the same code now finds this row, so it is updated or noted as
                // existing instead of being inserted twice.
                keyByCode.insert(key, newKey);
                ++result.created;
                if (spec.newRowLine)
                    result.newLines << spec.newRowLine(row);
            }
        } catch (const DbError& e) {
            // A lost connection is not the fault of one line, and the following lines could not be
            // written either, so it ends the import in both settings of refusalStops.
            if (IsLostConnection(e))
                throw;
            if (spec.refusalStops)
                throw ImportError(QStringLiteral("A(z) %1. sort (%2) az adatbázis nem fogadta el:\r\n%3")
                                      .arg(lineNo).arg(code, e.message()));
            refused.add(QStringLiteral("%1. sor (%2): %3").arg(lineNo).arg(code, e.message()));
        }
    }
    if (!spec.finishSql.isEmpty())
        ExecSql(spec.finishSql);
    transaction.commit();

    for (const NoteList* n : {&emptyCode, &badCode, &surplus, &existing, &unknown, &refused})
        n->appendTo(result.notes);
    return result;
}

QString ImportReportText(const QDate& date, const QString& updatedLabel, const QString& createdLabel,
                         const QString& listLabel, const ImportResult& result)
{
    QStringList lines;
    // The labels must bring their own spacing, as the number follows them directly. Empty strings
    // become blank lines between the parts.
    lines << date.toString(QStringLiteral("yyyy.MM.dd")) << QString()
          << updatedLabel + QString::number(result.updated) << createdLabel + QString::number(result.created)
          << QString() << listLabel << QString();
    lines << result.newLines;
    if (!result.notes.isEmpty())
        lines << QString() << QStringLiteral("Megjegyzések:") << result.notes;
    return lines.join(QStringLiteral("\r\n"));
}
