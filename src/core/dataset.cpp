/*
 * Moves rows between queries, memory tables, combo boxes, XML files, delimited text and SQL
 * scripts, and formats numbers and dates for showing. SqlLiteral is the step shared by the insert,
 * update and export builders: they choose the columns and it turns each value into SQL text. The
 * XML import binds its values instead. The database dump calls the table export once for each base
 * table inside one transaction. ModelFieldNames gives the delimited export and the column
 * highlighting one way to read field names from different models. Import and dump report their
 * failures by throwing DbError.
 */
#include "core/dataset.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/mem_table.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/xml_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

bool IsNumeric(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Double:
    case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString QuoteEscaped(const QString& text)
{
    return SqlQuote(text);   // escaped once, quotes doubled
}

} // namespace

QString SqlLiteral(const QVariant& value, QMetaType::Type type, bool forDump)
{
    // This test comes before the type switch, so a null number or date is written as NULL and not
    // as 0 or an empty string.
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return QuoteEscaped(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        // Taking the text as it stands keeps every digit; a detour through double could change the
        // last ones of a long decimal.
        if (value.metaType().id() == QMetaType::QString)   // exact decimal text from the server
            return value.toString().replace(QLatin1Char(','), QLatin1Char('.'));
        return FloatText(QLatin1Char('.'), value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QuoteEscaped(value.toTime().toString(QStringLiteral("hh:mm:ss")));
    case QMetaType::QDateTime:
        if (forDump)
            return QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
        return QuoteEscaped(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // A bare 0x without digits is not a valid literal, so empty bytes are written as an empty
        // string.
        if (b.isEmpty())
            return QStringLiteral("''");
        return QStringLiteral("0x") + QString::fromLatin1(b.toHex());
    }
    default:
        // Numbers stand unquoted, so a decimal comma would split one value into two list items; it
        // becomes a point. Types not handled above and not numeric are quoted as text.
        if (IsNumeric(type))
            return value.toString().replace(QLatin1Char(','), QLatin1Char('.'));
        return QuoteEscaped(value.toString());
    }
}

namespace {
// Clears the box and adds the optional first item and the first column of every row.
void FillItems(QComboBox* box, const QString& sql, const QString& firstItem)
{
    SetLastStatement(sql);
    box->clear();
    if (!firstItem.isEmpty())
        box->addItem(firstItem);
    QSqlQuery q = RunSql(sql, false);
    while (q.next())
        box->addItem(NullToStr(q.value(0)));
    DrainResults(q);
}
} // namespace

void FillComboBox(QComboBox* box, const QString& sql, const QString& firstItem)
{
    FillItems(box, sql, firstItem);
    // An editable box shows the first item as its text, and a fixed list goes to its first entry.
    // FillDbComboBox leaves this step out and sets no selection of its own.
    if (!firstItem.isEmpty() && box->isEditable())
        box->setEditText(firstItem);
    else if (!box->isEditable() && box->count() > 0)
        box->setCurrentIndex(0);
}

void FillDbComboBox(QComboBox* box, const QString& sql, const QString& firstItem)
{
    FillItems(box, sql, firstItem);
}

// Appends the first column of each row; entries already in the list stay.
void FillStrings(QStringList& list, const QString& sql)
{
    QSqlQuery q = RunSql(sql);
    while (q.next())
        list << NullToStr(q.value(0));
    DrainResults(q);
}

// Copies the query's current row into a new row of target. Fields are matched by name, so the two
// sides may order them differently, and a target field that the query lacks is not set.
void CopyRecordToMemTable(const QSqlQuery& source, MemTable& target)
{
    const QSqlRecord rec = source.record();
    target.appendRow();
    for (int f = 0; f < target.fields().size(); ++f) {
        const int i = rec.indexOf(target.fields().at(f).name);
        if (i >= 0)
            target.setValue(target.current(), f, source.value(i));
    }
}

void CopyRowsToMemTable(QSqlQuery& source, MemTable& target)
{
    // next() runs before the first copy, so the query must still stand before its first row; a row
    // it already stands on would be passed over.
    while (source.next())
        CopyRecordToMemTable(source, target);
}

// Writes the first row of the table as one INSERT and moves the table to that row. A field is left
// out when its tag is 1 or more, when it is calculated, or when the database table has no column
// of that name, ignoring case.
QString BuildInsertSql(MemTable& table, const QString& tableName)
{
    const QSqlRecord columns = MainDb().record(tableName);
    table.first();
    QStringList names, literals;
    for (int f = 0; f < table.fields().size(); ++f) {
        const MemTable::Field& field = table.fields().at(f);
        if (field.tag >= 1 || field.calculated)
            continue;
        bool isColumn = false;
        for (int c = 0; c < columns.count() && !isColumn; ++c)
            isColumn = columns.fieldName(c).compare(field.name, Qt::CaseInsensitive) == 0;
        if (!isColumn)
            continue;
        names << field.name;
        literals << SqlLiteral(table.value(table.current(), f), field.type);
    }
    return QStringLiteral("INSERT INTO ") + tableName + QStringLiteral(" (") + names.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + literals.join(QLatin1Char(',')) + QStringLiteral(");");
}

// Writes the current row, not the first as BuildInsertSql does, and does not compare the fields
// with the database columns. Extra fields must therefore be marked by a tag of 1 or more or as
// calculated.
QString BuildUpdateSql(const MemTable& table, const QString& tableName, const QString& keyField)
{
    QStringList pairs;
    QVariant key;
    for (int f = 0; f < table.fields().size(); ++f) {
        const MemTable::Field& field = table.fields().at(f);
        // The key is picked out before the tag is tested, so a key field that is tagged still
        // supplies the WHERE value. It never enters the SET list. The name must match exactly,
        // including case.
        if (field.name == keyField) {
            key = table.value(table.current(), f);
            continue;
        }
        if (field.tag >= 1 || field.calculated)
            continue;
        pairs << field.name + QLatin1Char('=') + SqlLiteral(table.value(table.current(), f), field.type);
    }
    return QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET ") + pairs.join(QLatin1Char(','))
        + QStringLiteral(" WHERE ") + keyField + QLatin1Char('=') + SqlQuote(NullToStr(key)) + QLatin1Char(';');
}

QString NumberFormatForTag(int tag, bool withoutGrouping)
{
    QString format;
    // The sign is ignored here but not in the SQL builders: tags 1 and -1 give the same format,
    // yet only the field tagged 1 is left out of the INSERT and UPDATE texts.
    switch (std::abs(tag)) {
    case 0: format = IniReadString(QStringLiteral("Format"), QStringLiteral("FormatFt"), QStringLiteral("### ### ##0")); break;
    case 1: format = IniReadString(QStringLiteral("Format"), QStringLiteral("FormatDb"), QStringLiteral("### ### ##0")); break;
    case 2: format = QStringLiteral("### ### ##0.000"); break;
    default: return QString();
    }
    // The blanks are the grouping marks of the pattern: "### ### ##0" becomes "########0".
    if (withoutGrouping)
        format.remove(QLatin1Char(' '));
    return format;
}

void ApplyNumberFormats(MemTable& table, bool withoutGrouping)
{
    for (int f = 0; f < table.fields().size(); ++f) {
        MemTable::Field& field = table.field(f);
        if (field.type != QMetaType::Double && field.type != QMetaType::Float)
            continue;
        const QString format = NumberFormatForTag(field.tag, withoutGrouping);
        // A tag without a format leaves the field's own display format in place.
        if (!format.isEmpty())
            field.displayFormat = format;
    }
}

// Fills a pattern of "0" and "#" places with the digits of the value, the integer part from the
// right and the fraction from the left. For 1234.5 and "### ### ##0.000" the integer digits give
// "1 234" and the fraction "500", so the result is "1 234.500". Infinite values and NaN give an
// empty text.
QString FormatFloat(const QString& format, double value)
{
    if (!std::isfinite(value))
        return QString();
    const int dot = format.indexOf(QLatin1Char('.'));
    const QString intPattern = dot >= 0 ? format.left(dot) : format;
    const QString fracPattern = dot >= 0 ? format.mid(dot + 1) : QString();
    int fracPlaces = 0;
    for (const QChar c : fracPattern)
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++fracPlaces;
    const bool negative = value < 0;
    // Rounding is done once, before the digits are split, so a carry reaches the integer part:
    // 999.9996 with three places becomes 1000.000. The sign is put back at the end.
    const QString fixed = QString::number(std::fabs(value), 'f', fracPlaces);
    const int point = fixed.indexOf(QLatin1Char('.'));
    QString intDigits = point >= 0 ? fixed.left(point) : fixed;
    const QString fracDigits = point >= 0 ? fixed.mid(point + 1) : QString();
    // A zero integer part counts as no digits, so only a "0" place can show it: 0.5 with "#.##"
    // gives ".5", with "0.##" it gives "0.5".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();

    // Integer part: digits fill the places from the right; a literal shows
    // only when a digit stands to its left.
    QString intOut;
    // Index of the next digit to place, counted down from the last; below zero when all are used.
    int d = intDigits.size() - 1;
    int lastPlace = -1;
    for (int i = 0; i < intPattern.size(); ++i)
        if (intPattern[i] == QLatin1Char('0') || intPattern[i] == QLatin1Char('#')) {
            // The leftmost digit place is the last one the loop below reaches, so it must take the
            // digits for which the pattern has no place: 12345 with "#0" puts 5 in the right place
            // and 1234 in the left.
            lastPlace = i;
            break;
        }
    for (int i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (d >= 0) {
                if (i == lastPlace) {   // the leftmost place takes every remaining digit
                    intOut.prepend(intDigits.left(d + 1));
                    d = -1;
                } else {
                    intOut.prepend(intDigits[d--]);
                }
            } else if (c == QLatin1Char('0')) {
                intOut.prepend(QLatin1Char('0'));
            }
        } else {
            // A "0" place further left prints even when the digits have run out, so the literal
            // between must show as well: 5 with "000 000" gives "000 005". With only "#" places
            // left it is dropped, and 12 with "### ##0" has no leading blank.
            bool placeLeft = false;
            for (int j = i - 1; j >= 0; --j)
                if (intPattern[j] == QLatin1Char('0')) {
                    placeLeft = true;
                    break;
                }
            if (d >= 0 || placeLeft)
                intOut.prepend(c);
        }
    }
    // A pattern without any digit place still shows the number, in front of its literals.
    if (lastPlace < 0 && d >= 0)
        intOut.prepend(intDigits.left(d + 1));

    QString fracOut;
    int k = 0;
    int keep = 0;   // trailing "#" places drop their zeros
    for (const QChar c : fracPattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const QChar digit = k < fracDigits.size() ? fracDigits[k] : QLatin1Char('0');
            fracOut += digit;
            ++k;
            if (c == QLatin1Char('0') || digit != QLatin1Char('0'))
                keep = fracOut.size();
        } else {
            fracOut += c;
        }
    }
    // Cuts after the last digit worth showing: 1.5 with "0.##" gives "1.5". For 2 nothing is left,
    // and the point is then dropped too.
    fracOut.truncate(keep);
    QString out = intOut;
    if (!fracOut.isEmpty())
        out += QLatin1Char('.') + fracOut;
    // A zero in a pattern of "#" places alone has produced nothing so far.
    if (out.isEmpty())
        out = QStringLiteral("0");
    // Tests the finished text and not the value, because rounding may have left only zeros: -0.4
    // with "##0" shows "0", not "-0".
    const bool allZero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negative && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString RecordPositionText(int count, int current)
{
    return QStringLiteral("%1: %2").arg(count).arg(current);
}

// Query models and memory tables give their real field names, which may differ from the captions
// in the header. Any other model is known only by its header texts.
QStringList ModelFieldNames(const QAbstractItemModel* model)
{
    QStringList names;
    if (auto* sql = qobject_cast<const QSqlQueryModel*>(model)) {
        const QSqlRecord rec = sql->record();
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        return names;
    }
    if (auto* mem = qobject_cast<const MemTable*>(model)) {
        for (const MemTable::Field& f : mem->fields())
            names << f.name;
        return names;
    }
    for (int c = 0; c < model->columnCount(); ++c)
        names << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return names;
}

// Gives one string per row, each cell followed by the separator, the last one included. The
// excluded fields come as a list split at semicolons and must match the field names exactly,
// including case.
QStringList DataSetToDelimited(const QAbstractItemModel* model, bool withHeader, bool numbered, QChar separator,
                               const QString& excludedFields)
{
    const QStringList excluded = excludedFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList names = ModelFieldNames(model);
    QVector<int> columns;
    for (int c = 0; c < names.size(); ++c)
        if (!excluded.contains(names.at(c)))
            columns << c;
    QStringList lines;
    if (withHeader) {
        QString line;
        for (int c : columns)
            line += names.at(c) + separator;
        lines << line;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QString line;
        if (numbered)
            line += QString::number(r + 1) + separator;
        for (int c : columns) {
            QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
            // Semicolons are replaced whatever the separator is, so with a semicolon as separator
            // a cell cannot open an extra column.
            text.replace(QLatin1Char(';'), QLatin1Char(','));
            line += text + separator;
        }
        lines << line;
    }
    return lines;
}

namespace {
// Shows dates in the program's own form. An empty result from ProgramDateText, as for other types
// or an invalid date, falls back to Qt's usual text.
class ProgramItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString date = ProgramDateText(value);
        return date.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : date;
    }
};

// Derives from the date delegate because a view has one general delegate at a time; a highlighted
// view thus keeps the program's date format.
class HighlightDelegate : public ProgramItemDelegate {
public:
    HighlightDelegate(int column, QObject* parent) : ProgramItemDelegate(parent), m_column(column) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Must follow the base call, which sets the brush from the model's background and would
        // overwrite this one.
        if (index.column() == m_column)
            option->backgroundBrush = HighlightColor();
    }
private:
    int m_column;
};
} // namespace

// Decides by the stored type of the value, so a date held as a string gives an empty text. Callers
// take empty to mean "not a date".
QString ProgramDateText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    default:
        return QString();
    }
}

// Replaces the whole delegate, so calling this after HighlightColumn removes the highlight; in the
// other order both effects hold.
void UseProgramDateFormat(QAbstractItemView* view)
{
    QAbstractItemDelegate* old = view->itemDelegate();
    view->setItemDelegate(new ProgramItemDelegate(view));
    // Setting a delegate does not delete the former one. Only a delegate owned by this view is
    // disposed of, since one with another parent may still serve elsewhere.
    if (old && old->parent() == view)
        old->deleteLater();
}

// Only one column is highlighted at a time: a second call replaces the delegate that carried the
// first column.
void HighlightColumn(QAbstractItemView* view, int column)
{
    QAbstractItemDelegate* old = view->itemDelegate();
    view->setItemDelegate(new HighlightDelegate(column, view));
    if (old && old->parent() == view)
        old->deleteLater();
    view->viewport()->update();
}

// Without a model, or when no field has the name, the view keeps its present delegate and any
// earlier highlight.
void HighlightFieldColumn(QAbstractItemView* view, const QString& fieldName)
{
    if (!view->model())
        return;
    const QStringList names = ModelFieldNames(view->model());
    for (int c = 0; c < names.size(); ++c)
        if (names.at(c).compare(fieldName, Qt::CaseInsensitive) == 0) {
            HighlightColumn(view, c);
            return;
        }
}

QString UpperFirstKey(const QString& currentText, const QString& key)
{
    return currentText.isEmpty() ? key.toUpper() : key;
}

// A key is raised at the start of an empty text or directly after a blank: with "Kis " and the
// cursor at 4, the character at 3 is a blank, so "p" becomes "P". With the cursor at 0 in a filled
// text the key stays as typed. The range test guards the read before the cursor.
QString UpperWordStartKey(const QString& currentText, int cursorPosition, const QString& key)
{
    if (currentText.isEmpty())
        return key.toUpper();
    if (cursorPosition > 0 && cursorPosition <= currentText.size() && currentText.at(cursorPosition - 1) == QLatin1Char(' '))
        return key.toUpper();
    return key;
}

// Inserts each row element found inside the list element and returns how many went in. The child
// elements of the first row fix the column list, and one statement built from it serves all rows.
int ImportXmlRows(const QString& table, const QString& fileName, const QString& listTag, const QString& rowTag)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Nem olvasható fájl: ") + fileName, 0);
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are taken as windows-1250, which the decoder's error flag
    // reveals only after the whole file has been decoded.
    if (utf8.hasError())
        text = FromCp1250(bytes);
    text = Utf8ToAnsiHu(text);
    QString body = XmlNormalize(XmlGetText(listTag, text));

    const QSqlRecord columns = MainDb().record(table);
    // An empty record means that the database knows no such table; the name goes into the
    // statement only after this test.
    if (columns.isEmpty())
        throw DbError(QStringLiteral("Ismeretlen tábla: ") + table, 0);
    const QString firstRow = XmlGetText(rowTag, body);
    QStringList names = XmlChildTags(firstRow).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVector<QSqlField> fields;
    for (const QString& n : names) {
        const int i = columns.indexOf(n);
        if (i < 0)   // element names never reach a statement unchecked
            throw DbError(QStringLiteral("Ismeretlen mező: ") + n, 0);
        fields << columns.field(i);
    }
    if (fields.isEmpty())
        return 0;
    QStringList quotedNames, marks;
    for (const QSqlField& fld : fields) {
        quotedNames << QLatin1Char('`') + fld.name() + QLatin1Char('`');
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO `") + table + QStringLiteral("` (") + quotedNames.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');

    // The commit comes after the last row. An exception from a check or an insert leaves the
    // function before it.
    Transaction t;
    int count = 0;
    for (;;) {
        // Always reads the first row still in body; the loop advances because that element is
        // removed after its insert. An empty row element ends the import just as a missing one
        // does.
        const QString row = XmlGetText(rowTag, body);
        if (row.trimmed().isEmpty())
            break;
        // A later row may name an element the first did not: it is checked too.
        for (const QString& n : XmlChildTags(row).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (columns.indexOf(n) < 0)
                throw DbError(QStringLiteral("Ismeretlen mező: ") + n, 0);
        QVariantList values;
        for (const QSqlField& fld : fields) {
            const QString n = fld.name();
            switch (fld.metaType().id()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
            case QMetaType::SChar:
                values << XmlGetInt(n, row);
                break;
            case QMetaType::Double: case QMetaType::Float:
                values << XmlGetFloat(n, row);
                break;
            case QMetaType::QDate: {
                const QDate d = XmlGetDate(n, row);
                // A missing or unreadable date is bound as a null that still carries the date
                // type.
                values << (d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime d = XmlGetDateTime(n, row);
                values << (d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime)));
                break;
            }
            case QMetaType::QString:
                values << XmlGetText(n, row);
                break;
            default:
                values << QVariant();
            }
        }
        ExecBound(sql, values);
        ++count;
        const int before = body.size();
        XmlRemoveElement(rowTag, body);
        if (body.size() >= before)
            break;   // a malformed row that cannot be removed would loop forever
    }
    t.commit();
    return count;
}

// Reads the column list first, then the rows, and returns INSERT statements joined by CR LF. The
// result is empty when the table has no usable column or no row. Without a targetTable the
// statements name the source table.
QString TableToInsertSql(const QString& sourceTable, bool withIgnore, const QString& targetTable)
{
    const QString target = targetTable.isEmpty() ? sourceTable : targetTable;
    // The columns from the server's catalogue: generated ones are left out
    // (the server computes them again), and text columns are known as text
    // even with a binary collation (the driver hands those over as bytes).
    QStringList names;
    QStringList selected;
    // Kept in step with names and selected: a skipped column is skipped in all three, so position
    // i means the same column here and in the query's record.
    QVector<bool> isText;
    {
        QSqlQuery c = RunBound(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_SET_NAME IS NOT NULL, "
                                              "COALESCE(GENERATION_EXPRESSION, '') <> '' OR EXTRA LIKE '%GENERATED%' "
                                              "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                              "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                               {sourceTable});
        while (c.next()) {
            if (c.value(2).toInt() != 0)
                continue;
            const QString name = c.value(0).toString();
            names << name.toLower();
            // A backtick inside a name is doubled, so that it does not end the quoted name.
            selected << QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
            isText << (c.value(1).toInt() != 0);
        }
        DrainResults(c);
    }
    if (names.isEmpty())
        return QString();
    QSqlDatabase db = ReadyMainDb();
    QSqlQuery q(db);
    // Rows are read once from first to last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    // Asks the driver for numbers as exact text, which SqlLiteral then writes without going
    // through double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString sql = QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM `")
        + QString(sourceTable).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    SetLastStatement(sql);
    if (!q.exec(sql))
        ThrowDbError(q.lastError(), &db);
    const QSqlRecord rec = q.record();
    const QString header = QStringLiteral("INSERT ") + (withIgnore ? QStringLiteral("IGNORE") : QString())
        + QStringLiteral(" INTO ") + target + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES");
    QStringList lines;
    int rows = 0;
    while (q.next()) {
        // A statement holds at most 100 rows: 250 rows give three statements of 100, 100 and 50.
        // Closing the old one only when a further row has arrived means that exactly 200 rows
        // leave no header without values behind.
        if (rows > 0 && rows % 100 == 0) {
            // Each row line ends in a comma; the last of a statement trades it for the semicolon.
            lines.last().chop(1);
            lines.last() += QLatin1Char(';');
            lines << header;
        }
        if (rows == 0)
            lines << header;
        QStringList literals;
        for (int i = 0; i < rec.count(); ++i) {
            QVariant value = q.value(i);
            QMetaType::Type type = static_cast<QMetaType::Type>(rec.field(i).metaType().id());
            if (i < isText.size() && isText.at(i) && type == QMetaType::QByteArray) {
                if (!value.isNull())
                    value = QString::fromUtf8(value.toByteArray());
                // The type changes along with the value, so the text is quoted and not written as
                // a hex literal.
                type = QMetaType::QString;
            }
            literals << SqlLiteral(value, type, true);
        }
        lines << QLatin1Char('(') + literals.join(QLatin1Char(',')) + QStringLiteral("),");
        ++rows;
    }
    DrainResults(q);
    if (rows == 0)
        return QString();
    lines.last().chop(1);
    lines.last() += QLatin1Char(';');
    return lines.join(QStringLiteral("\r\n"));
}

// Writes a script that empties and refills every base table. Progress gets the table's number,
// from 1, and the table count before each table, and a closing call with number 0.
void DumpDatabaseToFile(const QString& fileName, const std::function<void(int, int)>& progress)
{
    // Writes to a temporary file that takes the place of the old one only on commit, so an
    // exception during the dump leaves an existing file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Cannot create file ") + fileName, 0);
    // The script is UTF-8 and says so; tables that refer to each other are
    // emptied and filled in any order.
    f.write("SET NAMES utf8mb4;\r\nSET FOREIGN_KEY_CHECKS = 0;\r\n");
    QStringList tables;
    {
        // Every table read in one snapshot: orders and their lines from the same moment.
        Transaction snapshot;
        {
            // Views are left out, because they hold no rows of their own to empty and refill.
            QSqlQuery q = RunSql(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"));
            while (q.next())
                tables << q.value(0).toString();
            DrainResults(q);
        }
        for (int i = 0; i < tables.size(); ++i) {
            if (progress)
                progress(i + 1, tables.size());
            // Written for tables without rows too, so that running the script empties them as
            // well.
            f.write((QStringLiteral("TRUNCATE ") + tables.at(i) + QStringLiteral(";\r\n")).toUtf8());
            f.write((TableToInsertSql(tables.at(i), true) + QStringLiteral("\r\n")).toUtf8());
        }
        snapshot.commit();
    }
    f.write("SET FOREIGN_KEY_CHECKS = 1;\r\n");
    if (progress)
        progress(0, tables.size());
    // Also fails when an earlier write did, so the single writes above need no test of their own.
    if (!f.commit())
        throw DbError(QStringLiteral("Cannot create file ") + fileName, 0);
}
