/*
 * Writes the records of a table model to a delimited text, XML or xlsx file, or puts them on the
 * clipboard as tab-separated text. ExportColumns describes the model's columns, the window narrows
 * them to the ticked ones, and a builder or writer then walks the rows and reads the stored values
 * through the model. After each record the writer calls back into the window, which moves the
 * progress bar and handles pending events, so the stop flag can change during the loop. Writers
 * report failure by throwing ExportError, and startExport turns that into a message. A stop is no
 * failure: the output is completed with the records reached so far.
 */
#include "ui/export_dialog.h"

#include "core/dataset.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "ui/form_conventions.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kExportWindow = QStringLiteral("frm_Hatarolt");
// ChooseExportFile splits this at ";;" and starts from the second entry, so the order of the kinds
// matters. The extension in brackets also becomes the default suffix, so the pattern has to stay
// in the text.
const QString kFilters = QStringLiteral(
    "Excel munkalap (*.xls);;CSV állományok (*.csv);;Text állományok (*.txt);;XML (*.xml);;Minden állomány (*.*)");

// Replacements for the file dialog and for opening the finished file, shared by all export
// windows. While they are empty, the built-in Qt ways are used.
ExportFileChooser g_chooser;
ExportFileOpener g_opener;

// MySQL's codes of the TEXT and BLOB column types; the driver reports TEXT
// columns as strings, so these codes are what tells a memo from a short text.
bool IsMySqlLongType(int typeId)
{
    // Both ends of the range count. ExportColumns asks this just for string fields, so a column
    // delivered as a byte array becomes a Blob and not a Memo.
    return typeId >= 249 && typeId <= 252;
}

// Bool is left out on purpose of the result: the sheet export gives it a boolean cell of its own.
// The function is asked both about a value's type and about the column's declared type, which can
// differ.
bool IsNumericType(int type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The model that knows the field names and types: proxies that keep the
// columns as they are are looked through.
const QAbstractItemModel* FieldModel(const QAbstractItemModel* model)
{
    const QAbstractItemModel* source = model;
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(source)) {
        // The column count is the whole test, and names and types are later matched by position. A
        // proxy that swaps columns without changing their number must therefore not sit between
        // the model and its field source.
        if (!proxy->sourceModel() || proxy->sourceModel()->columnCount() != proxy->columnCount())
            break;
        source = proxy->sourceModel();
    }
    return source;
}

// The text form shared by the delimited and XML exports. Null gives an empty string, dates run
// from year to second whatever the locale, and fractions are dropped from times. Floating-point
// values go through FloatText with a point, so a decimal comma cannot clash with a comma
// separator.
QString PlainText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatText(QLatin1Char('.'), value.toDouble());
    default:
        return value.toString();
    }
}

// Looks at the value itself, not at the column. This catches bytes in a column whose type
// ExportColumns could not find out, as with a model that is neither an SQL model nor a MemTable.
bool IsBlobValue(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QByteArray;
}

// Sets the flag back when the export leaves, whichever way it leaves.
class BusyScope {
public:
    explicit BusyScope(std::function<void(bool)> set) : m_set(std::move(set)) { m_set(true); }
    ~BusyScope() { m_set(false); }
    // A copy would call m_set(false) a second time when it is destroyed, and could free the
    // window's controls while the export is still running.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
private:
    std::function<void(bool)> m_set;
};

// XML 1.0 cannot carry most control characters; a carriage return is kept
// as a character reference, or a reader would fold CR LF into LF.
void WriteXmlText(QXmlStreamWriter& w, const QString& text)
{
    QString chunk;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r')) {
            // Text gathered so far must go out before the reference, or the characters would
            // change order. "a\r\nb" is written as "a", then the reference, then "\nb".
            if (!chunk.isEmpty())
                w.writeCharacters(chunk);
            chunk.clear();
            w.writeEntityReference(QStringLiteral("#13"));
        } else if ((c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() >= 0xFFFE) {
            chunk += QChar(0xFFFD);
        } else {
            chunk += c;
        }
    }
    if (!chunk.isEmpty())
        w.writeCharacters(chunk);
}

// Differs from PlainText in date-times alone: they get a "T" between date and time, as in
// 2024-03-05T14:07:00, the form XML readers expect.
QString XmlValueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
    default:
        return PlainText(value);
    }
}

QString LxwMessage(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// The message is kept twice: as UTF-8 for what(), and as a QString so that the window can show it
// without converting back.
ExportError::ExportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

// Entry i of the result describes model column i; the window's constructor relies on this when it
// picks columns by number. Labels come from the outer model, as the user sees them, while names
// and types come from the source below the proxies. A null model gives an empty list.
QVector<ExportColumn> ExportColumns(const QAbstractItemModel* model)
{
    QVector<ExportColumn> columns;
    if (!model)
        return columns;
    const QAbstractItemModel* source = FieldModel(model);
    const QStringList names = ModelFieldNames(source);
    const auto* sql = qobject_cast<const QSqlQueryModel*>(source);
    const auto* mem = qobject_cast<const MemTable*>(source);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    for (int c = 0; c < model->columnCount(); ++c) {
        ExportColumn col;
        col.column = c;
        col.label = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A column without a field name of its own falls back on its label, so the XML attributes
        // and the "original names" header still have something to show.
        col.name = names.value(c, col.label);
        int type = QMetaType::UnknownType;
        if (sql && c < record.count()) {
            const QSqlField field = record.field(c);
            type = field.metaType().id();
            if (type == QMetaType::QString && IsMySqlLongType(field.typeID()))
                col.kind = ExportFieldKind::Memo;
        } else if (mem && c < mem->fields().size()) {
            type = mem->fields().at(c).type;
        }
        col.type = type;
        // Stands after both branches so that byte arrays are marked the same way for an SQL model
        // and for a MemTable.
        if (type == QMetaType::QByteArray)
            col.kind = ExportFieldKind::Blob;
        columns << col;
    }
    return columns;
}

// Turns one value into text that fits on one line, before any quoting. Bytes are replaced by the
// word BLOB, and so are memos when multi-line fields are switched off.
QString ExportValueText(const QVariant& value, ExportFieldKind kind, const ExportOptions& options)
{
    if (kind == ExportFieldKind::Blob || IsBlobValue(value) || (kind == ExportFieldKind::Memo && !options.multiLine))
        return QStringLiteral("BLOB");
    QString text = PlainText(value);
    // Backslashes are doubled before line breaks are turned into "\n". A typed backslash followed
    // by n comes out as "\\n" and a real line break as "\n", so a reader can tell them apart; in
    // the other order the backslash just inserted would be doubled too.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A Windows, an old Mac or a Unix line break each become one "\n", so
    // texts typed here (LF only) keep their line breaks too.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    text.replace(lineBreak, QStringLiteral("\\n"));
    // In a memo the separator gives way to a comma: with ";" chosen, "a;b" becomes "a,b" and needs
    // no quotes. With a comma as separator nothing changes here, and QualifyExportText has to
    // protect the text.
    if (kind == ExportFieldKind::Memo)
        text.replace(options.separator, QLatin1Char(','));
    return text;
}

// With a qualifier chosen, each text is wrapped in it, numbers included. With none, double quotes
// are added just where the text holds the separator or a double quote: under ";" the text a;"b"
// becomes "a;""b""", while plain ab stays as it is.
QString QualifyExportText(const QString& text, const ExportOptions& options)
{
    QString q = options.qualifier.isNull() ? QString() : QString(options.qualifier);
    if (q.isEmpty()) {
        if (!text.contains(options.separator) && !text.contains(QLatin1Char('"')))
            return text;
        q = QStringLiteral("\"");
    }
    QString inner = text;
    // Doubling the qualifier inside the text lets a reader find the real end: with an apostrophe
    // chosen, it's becomes 'it''s'.
    inner.replace(q, q + q);
    return q + inner + q;
}

// Returns finished lines without line ends, because the file and the clipboard each add their own.
// The header comes first when asked for, even if the model is null or has no rows. The fields
// follow the order of the columns argument, not that of the model.
QStringList BuildExportLines(const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                             const ExportOptions& options, const bool* stopFlag,
                             const std::function<void(int)>& afterRecord)
{
    QStringList lines;
    if (options.withHeader) {
        // The header keeps its trailing separator, as the files always had it.
        QString line;
        for (const ExportColumn& c : columns)
            line += QualifyExportText(options.originalNames ? c.name : c.label, options) + options.separator;
        lines << line;
    }
    const int rows = model ? model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // The flag is read again before each record, as afterRecord may have let the user press
        // stop. A record once begun is finished, so no line is cut short.
        if (stopFlag && *stopFlag)
            break;
        QStringList fields;
        fields.reserve(columns.size());
        // The stored value, as in the sheet and XML exports: a grid shows flags
        // as ticks and amounts rounded, the file carries I/N and every decimal.
        for (const ExportColumn& c : columns)
            fields << QualifyExportText(
                ExportValueText(model->data(model->index(r, c.column), Qt::EditRole), c.kind, options), options);
        lines << fields.join(options.separator);
        if (afterRecord)
            afterRecord(r);
    }
    return lines;
}

// The last extension decides, in upper or lower case: "lista.XLS" is a workbook, "lista.xml.txt"
// is delimited. A name with no extension or an unknown one is written as delimited text.
ExportFormat ExportFormatOfFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return ExportFormat::Excel;
    if (suffix == QLatin1String("xml"))
        return ExportFormat::Xml;
    return ExportFormat::Delimited;
}

void WriteDelimitedFile(const QString& fileName, const QStringList& lines)
{
    // Through a save file: a failed export leaves the previous file untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw ExportError(fileName + QStringLiteral(": ") + f.errorString());
    // Spreadsheets read a delimited file as UTF-8 only when the mark says so.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // A short write skips commit(), and commit() is what puts the new file in place of the old
    // one. Both failures therefore end in the same error with the target unchanged.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw ExportError(fileName + QStringLiteral(": ") + f.errorString());
}

// Writes the field list first and the rows after it, each value carrying its field name. There are
// no export options here: memos and bytes go out in full, whatever the window's settings for
// multi-line fields are.
void WriteXmlExport(const QString& fileName, const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                    const bool* stopFlag, const std::function<void(int)>& afterRecord)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw ExportError(fileName + QStringLiteral(": ") + f.errorString());
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("dataset"));
    w.writeStartElement(QStringLiteral("fields"));
    for (const ExportColumn& c : columns) {
        // Attributes belong to the element opened last, so they have to be written straight after
        // it, before any other element or text.
        w.writeEmptyElement(QStringLiteral("field"));
        w.writeAttribute(QStringLiteral("name"), c.name);
        w.writeAttribute(QStringLiteral("label"), c.label);
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("rows"));
    const int rows = model ? model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        if (stopFlag && *stopFlag)
            break;
        w.writeStartElement(QStringLiteral("row"));
        for (const ExportColumn& c : columns) {
            const QVariant value = model->data(model->index(r, c.column), Qt::EditRole);
            // Null gets an empty element marked null="1", so a reader can tell it from an empty
            // string, which is written without the mark.
            if (value.isNull() || !value.isValid()) {
                w.writeEmptyElement(QStringLiteral("value"));
                w.writeAttribute(QStringLiteral("field"), c.name);
                w.writeAttribute(QStringLiteral("null"), QStringLiteral("1"));
                continue;
            }
            w.writeStartElement(QStringLiteral("value"));
            w.writeAttribute(QStringLiteral("field"), c.name);
            if (c.kind == ExportFieldKind::Blob || IsBlobValue(value)) {
                // Raw bytes are not valid XML text, so they travel as base64, and the attribute
                // tells the reader to decode them.
                w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
                w.writeCharacters(QString::fromLatin1(value.toByteArray().toBase64()));
            } else {
                WriteXmlText(w, XmlValueText(value));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        if (afterRecord)
            afterRecord(r);
    }
    // Reached after a stop as well: rows and dataset are closed here, so a shortened export is
    // still a well-formed document.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // A writer error is looked at first, so a damaged document is never committed. The save file
    // is then dropped when f goes out of scope.
    if (w.hasError() || !f.commit())
        throw ExportError(fileName + QStringLiteral(": ") + f.errorString());
}

void WriteXlsxExport(const QString& fileName, const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                     const ExportOptions& options, const bool* stopFlag, const std::function<void(int)>& afterRecord)
{
    // The modern Open XML workbook stands in for the old binary .xls sheet:
    // every spreadsheet program reads it, whichever of the two names was chosen.
    // It is written beside the target first, so a failed export leaves the
    // previous file untouched.
    const QFileInfo target(fileName);
    // Lies in the target's own folder so that the closing rename stays within one file system. The
    // object also owns the file: on each throw below, its destructor removes the half-made
    // workbook.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.ravio_export_XXXXXX.xlsx"));
    if (!temp.open())
        throw ExportError(fileName + QStringLiteral(": ") + temp.errorString());
    const QString tempName = temp.fileName();
    // Only the name is needed from here on, since the workbook library opens the file by itself.
    // Closing does not end the ownership; temp must live until the end of the function.
    temp.close();

    lxw_workbook* book = workbook_new(QFile::encodeName(tempName).constData());
    if (!book)
        throw ExportError(fileName + QStringLiteral(": ") + QStringLiteral("a munkafüzet nem hozható létre."));
    // The sheet and the formats belong to the workbook and are freed by workbook_close(), so they
    // must not be released or used separately after it.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    lxw_format* timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "hh:mm:ss");

    // Holds the first failure. Each loop below tests it, so writing ends there and a later success
    // cannot cover it up.
    lxw_error error = LXW_NO_ERROR;
    lxw_row_t row = 0;
    if (options.withHeader) {
        for (int i = 0; i < columns.size() && error == LXW_NO_ERROR; ++i) {
            const QByteArray text = (options.originalNames ? columns.at(i).name : columns.at(i).label).toUtf8();
            error = worksheet_write_string(sheet, row, lxw_col_t(i), text.constData(), bold);
        }
        // Moves the records below the header. Without a header the first record goes into row 0,
        // which is why row is counted apart from the model's r.
        ++row;
    }
    const int rows = model ? model->rowCount() : 0;
    for (int r = 0; r < rows && error == LXW_NO_ERROR; ++r, ++row) {
        if (stopFlag && *stopFlag)
            break;
        for (int i = 0; i < columns.size() && error == LXW_NO_ERROR; ++i) {
            const ExportColumn& c = columns.at(i);
            const lxw_col_t col = lxw_col_t(i);
            const QVariant value = model->data(model->index(r, c.column), Qt::EditRole);
            // The cell stays blank, so a spreadsheet's sums and counts do not meet a made-up zero
            // or text.
            if (value.isNull() || !value.isValid())
                continue;
            const int type = value.metaType().id();
            if (c.kind == ExportFieldKind::Blob || IsBlobValue(value) || (c.kind == ExportFieldKind::Memo && !options.multiLine)) {
                error = worksheet_write_string(sheet, row, col, "BLOB", nullptr);
            } else if (type == QMetaType::Bool) {
                error = worksheet_write_boolean(sheet, row, col, value.toBool(), nullptr);
            } else if (IsNumericType(type)) {
                error = worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
            } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
                const QDateTime dt = type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
                // Starts as all zeros. For a time without a date the year, month and day stay
                // zero, and the cell holds just the part of the day: 12:00 is stored as 0.5.
                lxw_datetime when{};
                if (type != QMetaType::QTime) {
                    when.year = dt.date().year();
                    when.month = dt.date().month();
                    when.day = dt.date().day();
                }
                const QTime t = type == QMetaType::QTime ? value.toTime() : dt.time();
                when.hour = t.hour();
                when.min = t.minute();
                // The seconds field takes fractions, so 7 s and 250 ms become 7.25.
                when.sec = t.second() + t.msec() / 1000.0;
                lxw_format* format = type == QMetaType::QDate ? dateFormat : type == QMetaType::QTime ? timeFormat : dateTimeFormat;
                error = worksheet_write_datetime(sheet, row, col, &when, format);
            } else {
                bool isNumber = false;
                // Here the declared column type decides, not the look of the text. "12.50" in a
                // numeric column becomes the number 12.5, while "0036" in a text column keeps its
                // zeros. Text that does not parse is written as text.
                const double number = IsNumericType(c.type) ? value.toString().toDouble(&isNumber) : 0.0;
                if (isNumber) {   // exact decimals arrive as text
                    error = worksheet_write_number(sheet, row, col, number, nullptr);
                } else {
                    const QByteArray text = value.toString().toUtf8();
                    if (!text.isEmpty())
                        error = worksheet_write_string(sheet, row, col, text.constData(), nullptr);
                }
            }
        }
        if (error == LXW_NO_ERROR && afterRecord)
            afterRecord(r);
    }
    // Called after an error too, because it frees the workbook; it is also the step that writes
    // the file. Its own error counts just when no earlier one was found.
    const lxw_error closeError = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closeError;
    if (error != LXW_NO_ERROR)
        throw ExportError(fileName + QStringLiteral(": ") + LxwMessage(error));
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw ExportError(fileName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

// Puts another chooser in place of the file dialog for all later choices; an empty one brings the
// dialog back. An empty string returned by it counts as cancelled.
void SetExportFileChooser(ExportFileChooser chooser)
{
    g_chooser = std::move(chooser);
}

void SetExportFileOpener(ExportFileOpener opener)
{
    g_opener = std::move(opener);
}

namespace {

QString ChooseExportFile(QWidget* owner, const QString& currentName, const QString& filters)
{
    if (g_chooser)
        return g_chooser(owner, currentName, filters);
    QFileDialog dialog(owner, QStringLiteral("Mentés másként"), currentName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList list = filters.split(QStringLiteral(";;"));
    dialog.setNameFilters(list);
    // The extension follows the chosen kind; csv when the kind has none.
    auto suffixOf = [](const QString& filter) {
        // Finds the first extension made of letters or digits, so "(*.csv)" gives "csv". The "*.*"
        // pattern does not match and falls back to csv.
        static const QRegularExpression re(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch m = re.match(filter);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("csv");
    };
    const QString suffix = QFileInfo(currentName).suffix().toLower();
    QString selected = list.value(1);
    for (const QString& filter : list)
        if (!suffix.isEmpty() && suffixOf(filter) == suffix)
            selected = filter;
    dialog.selectNameFilter(selected);
    dialog.setDefaultSuffix(suffixOf(selected));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool OpenExportedFile(const QString& fileName)
{
    if (g_opener)
        return g_opener(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// A relative name is placed in the documents folder and a full path is kept. A blank suggestion
// becomes File001.csv, and if no documents folder is known the bare name is used.
QString DefaultExportFile(const QString& suggested)
{
    const QString folder = DocumentsFolder();
    const QString name = suggested.trimmed().isEmpty() ? QStringLiteral("File001.csv") : suggested.trimmed();
    if (!QFileInfo(name).isRelative() || folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

} // namespace

Tfrm_Hatarolt::Tfrm_Hatarolt(QAbstractItemModel* model, const std::optional<QVector<int>>& columns, const QString& suggestedFile,
                             QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(kExportWindow);
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    const QVector<ExportColumn> all = ExportColumns(model);
    // No list at all means all columns, whereas an empty list means none. A given list sets the
    // order too, and numbers outside the model are dropped.
    if (!columns) {
        m_columns = all;
    } else {
        for (int c : *columns)
            if (c >= 0 && c < all.size())
                m_columns << all.at(c);
    }

    lbMezok = new QListWidget(this);
    // Item i of the list stands for m_columns[i], and checkedColumns() pairs them by position.
    // Sorting or rearranging the list alone would export the wrong columns.
    for (const ExportColumn& c : m_columns) {
        auto* item = new QListWidgetItem(c.label.isEmpty() ? c.name : c.label, lbMezok);
        item->setToolTip(c.name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    bOsszes = new QPushButton(QStringLiteral("Összes"), this);
    bEgyikSem = new QPushButton(QStringLiteral("Egyik sem"), this);
    auto* fieldButtons = new QHBoxLayout;
    fieldButtons->addWidget(bOsszes);
    fieldButtons->addWidget(bEgyikSem);
    auto* fieldsBox = new QGroupBox(QStringLiteral("Mezők"), this);
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(lbMezok, 1);
    fieldsLayout->addLayout(fieldButtons);

    eFile = new QLineEdit(DefaultExportFile(suggestedFile), this);
    bFile = new QToolButton(this);
    bFile->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Fájl:"), this));
    fileRow->addWidget(eFile, 1);
    fileRow->addWidget(bFile);

    auto* separatorBox = new QGroupBox(QStringLiteral("Határoló karakter"), this);
    // Radio buttons exclude each other within one parent. The two group boxes as parents keep the
    // separator and the qualifier as independent choices.
    rbPontosvesszo = new QRadioButton(QStringLiteral("Pontosvessző (;)"), separatorBox);
    rbTabulator = new QRadioButton(QStringLiteral("Tabulátor"), separatorBox);
    rbVesszo = new QRadioButton(QStringLiteral("Vessző (,)"), separatorBox);
    rbCso = new QRadioButton(QStringLiteral("Cső (|)"), separatorBox);
    rbPontosvesszo->setChecked(true);
    auto* separatorLayout = new QVBoxLayout(separatorBox);
    for (QRadioButton* b : {rbPontosvesszo, rbTabulator, rbVesszo, rbCso})
        separatorLayout->addWidget(b);

    auto* qualifierBox = new QGroupBox(QStringLiteral("Szövegjelölő"), this);
    rbIdezojel = new QRadioButton(QStringLiteral("\""), qualifierBox);
    rbAposztrof = new QRadioButton(QStringLiteral("'"), qualifierBox);
    rbSemmi = new QRadioButton(QStringLiteral("Semmi"), qualifierBox);
    rbSemmi->setChecked(true);
    auto* qualifierLayout = new QVBoxLayout(qualifierBox);
    for (QRadioButton* b : {rbIdezojel, rbAposztrof, rbSemmi})
        qualifierLayout->addWidget(b);

    auto* choices = new QHBoxLayout;
    choices->addWidget(separatorBox);
    choices->addWidget(qualifierBox);

    cbNincsFejlec = new QCheckBox(QStringLiteral("Fejléc nem kell (az első sorban)"), this);
    cbEredetiNevek = new QCheckBox(QStringLiteral("Eredeti mezőneveket használja"), this);
    cbTobbsoros = new QCheckBox(QStringLiteral("Többsoros mezőket is kiírja"), this);
    cbTobbsoros->setChecked(true);
    cbMegnyitas = new QCheckBox(QStringLiteral("Export után megnyitás"), this);

    progress = new QProgressBar(this);
    progress->setTextVisible(false);
    progress->setValue(0);

    bExport = new QPushButton(QStringLiteral("Export indítás"), this);
    bMegallit = new QPushButton(QStringLiteral("Megállít"), this);
    bVagolap = new QPushButton(QStringLiteral("Vágólapra!"), this);
    bMegallit->setEnabled(false);
    // QDialog presses an auto-default button on Enter, so without this Enter in the file name
    // could start an export or change the ticks.
    for (QPushButton* b : {bOsszes, bEgyikSem, bExport, bMegallit, bVagolap})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bExport);
    buttons->addWidget(bMegallit);
    buttons->addStretch(1);
    buttons->addWidget(bVagolap);

    auto* right = new QVBoxLayout;
    right->addLayout(fileRow);
    right->addLayout(choices);
    right->addWidget(cbNincsFejlec);
    right->addWidget(cbEredetiNevek);
    right->addWidget(cbTobbsoros);
    right->addWidget(cbMegnyitas);
    right->addStretch(1);
    right->addWidget(progress);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fieldsBox, 1);
    layout->addLayout(right, 2);

    connect(bOsszes, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(bEgyikSem, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(bFile, &QToolButton::clicked, this, &Tfrm_Hatarolt::chooseFile);
    connect(bExport, &QPushButton::clicked, this, &Tfrm_Hatarolt::startExport);
    connect(bMegallit, &QPushButton::clicked, this, &Tfrm_Hatarolt::stop);
    connect(bVagolap, &QPushButton::clicked, this, &Tfrm_Hatarolt::copyToClipboard);

    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
}

// Reads the controls into a plain value, so a running export does not depend on the widgets. The
// first checkbox is worded as a negative, hence the inversion for withHeader. With "Semmi" chosen
// the qualifier is left at its initial value.
ExportOptions Tfrm_Hatarolt::options() const
{
    ExportOptions o;
    if (rbTabulator->isChecked())
        o.separator = QLatin1Char('\t');
    else if (rbVesszo->isChecked())
        o.separator = QLatin1Char(',');
    else if (rbCso->isChecked())
        o.separator = QLatin1Char('|');
    else
        o.separator = QLatin1Char(';');
    if (rbIdezojel->isChecked())
        o.qualifier = QLatin1Char('"');
    else if (rbAposztrof->isChecked())
        o.qualifier = QLatin1Char('\'');
    o.withHeader = !cbNincsFejlec->isChecked();
    o.originalNames = cbEredetiNevek->isChecked();
    o.multiLine = cbTobbsoros->isChecked();
    return o;
}

QVector<ExportColumn> Tfrm_Hatarolt::checkedColumns() const
{
    QVector<ExportColumn> checked;
    for (int i = 0; i < lbMezok->count() && i < m_columns.size(); ++i)
        if (lbMezok->item(i)->checkState() == Qt::Checked)
            checked << m_columns.at(i);
    return checked;
}

void Tfrm_Hatarolt::setAllChecked(bool checked)
{
    for (int i = 0; i < lbMezok->count(); ++i)
        lbMezok->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Runs through BusyScope at the start and end of an export. The controls are locked because
// afterRecord handles events in the middle of the loop, and a click could otherwise start a second
// export or change the settings.
void Tfrm_Hatarolt::setBusy(bool busy)
{
    m_exporting = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{lbMezok, bOsszes, bEgyikSem, eFile, bFile, bExport, bVagolap,
                                                      cbNincsFejlec, cbEredetiNevek, cbTobbsoros, cbMegnyitas})
        w->setEnabled(!busy);
    bMegallit->setEnabled(busy);
    if (busy) {
        // Clears a stop left over from the previous run, which would end the new one before its
        // first record.
        m_stop = false;
        // A range of 0 to 0 would make the bar show endless movement, so an empty model gets a
        // maximum of 1.
        progress->setRange(0, qMax(1, m_model ? m_model->rowCount() : 0));
    }
    progress->setValue(0);
}

void Tfrm_Hatarolt::afterRecord(int row)
{
    progress->setValue(row + 1);
    // Lets "Megállít" be pressed while the records are written.
    QCoreApplication::processEvents();
}

void Tfrm_Hatarolt::stop()
{
    // Just raises the flag; the writing loop sees it before the next record and ends by itself.
    m_stop = true;
}

// Both Esc and the window's close button arrive here through QDialog, so this one override covers
// both.
void Tfrm_Hatarolt::reject()
{
    // Closing mid-export would pull the window from under the running loop:
    // it stops the export instead.
    if (m_exporting) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

void Tfrm_Hatarolt::chooseFile()
{
    const QString chosen = ChooseExportFile(this, eFile->text().trimmed(), kFilters);
    if (!chosen.isEmpty())
        eFile->setText(chosen);
}

void Tfrm_Hatarolt::startExport()
{
    if (m_exporting)
        return;
    RunAction(objectName(), QStringLiteral("bExport"), [this] {
        // A blank name opens the file choice once; if that is cancelled, the export ends without a
        // message.
        if (eFile->text().trimmed().isEmpty()) {
            chooseFile();
            if (eFile->text().trimmed().isEmpty())
                return;
        }
        // File, columns and options are fixed before the first record, as events are handled
        // during the writing.
        const QString file = eFile->text().trimmed();
        const QVector<ExportColumn> columns = checkedColumns();
        const ExportOptions opts = options();
        const auto step = [this](int row) { afterRecord(row); };
        QString error;
        {
            // The inner block ends the busy state before any message appears. The controls work
            // again by then, and the window can be closed, which reject() would refuse during an
            // export.
            BusyScope busy([this](bool on) { setBusy(on); });
            try {
                switch (ExportFormatOfFile(file)) {
                case ExportFormat::Excel:
                    WriteXlsxExport(file, m_model, columns, opts, &m_stop, step);
                    break;
                case ExportFormat::Xml:
                    WriteXmlExport(file, m_model, columns, &m_stop, step);
                    break;
                case ExportFormat::Delimited:
                    WriteDelimitedFile(file, BuildExportLines(m_model, columns, opts, &m_stop, step));
                    break;
                }
            } catch (const ExportError& e) {
                error = e.message();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        if (!error.isEmpty()) {
            ShowError(QStringLiteral("Hiba: ") + error, this);
            return;
        }
        ShowInfo(file + QStringLiteral(" file kész."), this);
        if (cbMegnyitas->isChecked()) {
            OpenExportedFile(file);
            accept();
        }
    });
}

void Tfrm_Hatarolt::copyToClipboard()
{
    if (m_exporting)
        return;
    RunAction(objectName(), QStringLiteral("bVagolap"), [this] {
        ExportOptions opts = options();
        // Tab replaces the chosen separator because spreadsheets split pasted text into cells at
        // tabs. The other settings of the window still apply.
        opts.separator = QLatin1Char('\t');
        QStringList lines;
        {
            BusyScope busy([this](bool on) { setBusy(on); });
            lines = BuildExportLines(m_model, checkedColumns(), opts, &m_stop, [this](int row) { afterRecord(row); });
        }
        // Lines are joined with a line feed and the last one gets one too, so two lines give
        // "a\nb\n". With no header and no records the clipboard text is empty, not a lone line
        // feed.
        SetClipboardText(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    });
}

void ExportDataset(QAbstractItemModel* model, const QString& suggestedFile, bool clipboardOnly)
{
    Tfrm_Hatarolt window(model, std::nullopt, suggestedFile);
    // The window is built but not shown, so its starting settings apply: all columns, a header
    // with labels, memos included and no qualifier.
    if (clipboardOnly) {
        window.copyToClipboard();
        return;
    }
    window.exec();
}

void ExportDataset(QTableView* grid, const QString& suggestedFile)
{
    if (!grid || !grid->model())
        return;
    QVector<int> columns;
    const QHeaderView* header = grid->horizontalHeader();
    // Walks the columns in the order seen on screen and keeps their model numbers. If columns 0,
    // 1, 2 were dragged so that 2 stands first, and 1 is hidden, the list is 2, 0.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid->isColumnHidden(logical))
            columns << logical;
    }
    // Takes the grid's own model, proxies included, so the file has the same rows in the same
    // order as the grid.
    Tfrm_Hatarolt window(grid->model(), columns, suggestedFile);
    window.exec();
}
