/*
 * Turns database rows into raw EPL2 label jobs. A print reads the template file first, then the
 * rows; RowValues makes display texts of a row, FillLabelTemplate puts them into the placeholders,
 * and LabelJobBytes adds the print command and encodes the job like the template. The bytes are
 * saved to the workstation folder before they go to the printer. Closing labels take one job per
 * row, a side-dish label exactly one, and both draw the disguised serial once per print.
 */
#include "tickets/labels.h"

#include "catalogue/item_picker.h"
#include "core/codepage.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_engine.h"
#include "tickets/ticket_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

const QString kMissingTemplate = QStringLiteral("Nem létező file.");

// The display text of a label column; `rendeles` is printed on five digits.
QString LabelText(const QString& column, const QVariant& value)
{
    if (column == QLatin1String("rendeles") && !value.isNull())
        return ZeroPad(NullToInt(value), 5);
    if (column == QLatin1String("vanbix"))
        return QString::number(NullToInt(value));
    return ReportValueText(value, QString());
}

// The columns of a row, the disguised serial number filled in.
LabelValues RowValues(const MemTable& rows, int row, const QString& disguisedSerial)
{
    // Every column of the row becomes a placeholder name, so a column added to the query is
    // available to templates without a change here.
    LabelValues values;
    for (int f = 0; f < rows.fields().size(); ++f) {
        const QString name = rows.fields().at(f).name;
        values.append({name, name == QLatin1String("extrasorszam") ? disguisedSerial
                                                                   : LabelText(name, rows.value(row, f))});
    }
    return values;
}

int ColumnInt(const MemTable& rows, int row, const QString& column)
{
    // A missing column or a negative row counts as 0; PrintClosingLabels passes row -1 when the
    // order has no label rows.
    const int f = rows.fieldIndex(column);
    return f < 0 || row < 0 ? 0 : NullToInt(rows.value(row, f));
}

// Writes the job's copy into the workstation folder; a failure only goes to the log.
void SaveLabelCopy(const QString& fileName, const QByteArray& bytes)
{
    // Truncate makes each job replace the one before, so after a print of several labels the file
    // holds only the last one saved.
    QFile file(QDir(WorkstationFolder()).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        AppendLogLine(QStringLiteral("A címke nem menthető: ") + file.fileName() + QStringLiteral(" ")
                      + file.errorString());
}

// Checks the template; shows the message when it is missing.
bool LoadTemplate(LabelTemplate& result, QWidget* owner)
{
    const QString path = LabelTemplatePath();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !ReadLabelTemplate(path, result)) {
        ShowErrorTr(kMissingTemplate, owner);
        return false;
    }
    return true;
}

} // namespace

QString CleanLabelValue(const QString& value)
{
    // A line break left in a value would be split into a separate command line by LabelJobBytes,
    // and a bare quote would end the EPL2 string. Example: 5" becomes 5\".
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
            continue;   // a CR LF pair becomes one blank
        if (c == u'\r' || c == u'\n' || c == u'\t')
            out += u' ';
        else if (c == u'\\' || c == u'"')
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out;
}

QString FillLabelTemplate(const QString& text, const LabelValues& values)
{
    // Values are cleaned once here, however often the template uses them. When a column name
    // occurs twice, the first one counts.
    QHash<QString, QString> byName;
    for (const auto& [name, value] : values)
        if (!byName.contains(name))
            byName.insert(name, CleanLabelValue(value));
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(u'{', i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const int close = text.indexOf(u'}', open + 1);
        const auto found = close < 0 ? byName.constEnd() : byName.constFind(text.mid(open + 1, close - open - 1));
        // An unknown or unclosed placeholder stays as text: only its brace is copied and the
        // search resumes right behind it, so a known one inside is still found. With nev = Ann,
        // "{x{nev}" gives "{xAnn".
        if (found == byName.constEnd()) {
            out += u'{';
            i = open + 1;
            continue;
        }
        out += found.value();
        i = close + 1;
    }
    return out;
}

bool ReadLabelTemplate(const QString& path, LabelTemplate& result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    result = LabelTemplate();
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        // The mark is cut off so that it does not become part of the first command; LabelJobBytes
        // does not put it back.
        bytes.remove(0, bom.size());
        result.utf8 = true;
    } else {
        // Without a byte order mark a file is UTF-8 only when it is valid
        // UTF-8 with letters beyond ASCII; otherwise it is an ANSI file.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder; hasError() says nothing about the
        // bytes before it. Stateless makes a sequence cut off at the end of the file count as an
        // error too.
        const QString probe = decoder(bytes);
        Q_UNUSED(probe);
        bool ascii = true;
        for (const char b : bytes)
            ascii = ascii && (static_cast<unsigned char>(b) < 0x80);
        // The choice also fixes the encoding of the inserted values: with a pure ASCII template
        // "ő" is sent as the single windows-1250 byte F5, with a UTF-8 one as C5 91.
        result.utf8 = !decoder.hasError() && !ascii;
    }
    result.text = result.utf8 ? QString::fromUtf8(bytes) : FromCp1250(bytes);
    // One CR LF anywhere decides for the whole job. A text without any LF keeps the default of
    // LabelTemplate.
    if (result.text.contains(QLatin1String("\r\n")))
        result.lineBreak = QStringLiteral("\r\n");
    else if (result.text.contains(u'\n'))
        result.lineBreak = QStringLiteral("\n");
    return true;
}

QByteArray LabelJobBytes(const LabelTemplate& labelTemplate, const LabelValues& values, int copies)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // Splitting at every kind of break and joining again gives mixed templates one uniform break.
    // "N\nA\n" with 2 copies splits into N, A and an empty part; the empty part is dropped and the
    // job becomes N, A, P1,2. Only one empty end is dropped, so a blank last line of the template
    // survives.
    QStringList lines = FillLabelTemplate(labelTemplate.text, values).split(breaks);
    // A final line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines << QStringLiteral("P1,") + QString::number(copies);
    const QString text = lines.join(labelTemplate.lineBreak) + labelTemplate.lineBreak;
    return labelTemplate.utf8 ? text.toUtf8() : ToCp1250(text);
}

QString LabelTemplatePath()
{
    const QString name = Workstation().bixFile.trimmed();
    // Without this check an empty name would resolve to the workstation folder itself.
    if (name.isEmpty())
        return QString();
    return QDir(WorkstationFolder()).absoluteFilePath(name);
}

void PrintClosingLabels(qint64 order, QWidget* parent, bool askSideDishes)
{
    LabelTemplate labelTemplate;
    // The template is checked before the database is read and serves all the labels of the print.
    if (!LoadTemplate(labelTemplate, parent))
        return;
    MemTable rows;
    OpenReportData(rows, QStringLiteral("SELECT * FROM vw_bix WHERE rendeles = ") + QString::number(order)
                             + QStringLiteral(" ORDER BY sor"));
    // One disguised number for every label of this print.
    const QString serial = DisguisedSerial(ColumnInt(rows, rows.rowCount() > 0 ? 0 : -1, QStringLiteral("ssz")));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QByteArray bytes =
            LabelJobBytes(labelTemplate, RowValues(rows, r, serial), ColumnInt(rows, r, QStringLiteral("vanbix")));
        // Saved before printing, so the copy exists even when the printer refuses the job.
        SaveLabelCopy(QStringLiteral("Nesze1.txt"), bytes);
        // A failed job ends the whole print: the remaining rows are not sent and the side-dish
        // question is not asked.
        if (!PrintRaw(Workstation().bixNyomtato, bytes))
            return;
    }
    // Testing askSideDishes first keeps the question from appearing when the caller does not want
    // it. An order without label rows still gets the question.
    if (askSideDishes && AskYesNoTr(QStringLiteral("Köretekhez nyomtassak címkét?"), QStringLiteral("Kérdés"), parent))
        ShowSideDishLabels(order);
}

void PrintSideDishLabel(qint64 order, const QString& itemCode)
{
    LabelTemplate labelTemplate;
    if (!LoadTemplate(labelTemplate, nullptr))
        return;
    MemTable rows;
    // The aliases are the placeholder names of the template. rendeles carries the serial ssz here,
    // which LabelText pads to five digits, and extrasorszam is selected only so that RowValues has
    // a column to fill. An order without a customer keeps its row through the LEFT JOIN; an
    // unknown item or order gives no row and prints nothing.
    QSqlQuery q = RunBound(
        QStringLiteral("SELECT (SELECT MAX(t.tulajdonos) FROM tulajdonos t) AS tulajdonos, "
                       "TRIM(CONCAT(c.cikkszam_nev, ' ', COALESCE(c.suly, ''))) AS cikkszam_nev, "
                       "u.ugyfel_nev, r.datum AS dat_kiadva, r.ido AS ido_kiadva, c.vanbix, "
                       "r.ssz AS rendeles, CAST('' AS CHAR(10)) AS extrasorszam, "
                       "r.datum + INTERVAL 1 DAY AS lejarat, r.ssz "
                       "FROM rendeles r "
                       "JOIN cikkszam c ON (c.cikkszam = ?) "
                       "LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel) "
                       "WHERE r.rendeles = ?"),
        {itemCode, order});
    ReadReportData(q, rows);
    if (rows.rowCount() == 0)
        return;
    const QString serial = DisguisedSerial(ColumnInt(rows, 0, QStringLiteral("ssz")));
    // One copy whatever the item's vanbix says; that column only feeds a placeholder here.
    const QByteArray bytes = LabelJobBytes(labelTemplate, RowValues(rows, 0, serial), 1);
    SaveLabelCopy(QStringLiteral("Nesze2.txt"), bytes);
    PrintRaw(Workstation().bixNyomtato, bytes);
}
