/*
 * Turns lists of text lines into ticket printer output and keeps the registry file that describes
 * the printers. A print starts from a printer record, usually found by LoadPrinter, and
 * PrintLinesOn picks one of three paths by output kind: drawing, raw bytes to a queue, or bytes to
 * a port. The two byte paths share the same line splitting, prefix and cut, while the graphic path
 * uses only the feed lines. Reading and writing the registry both follow one column table, so the
 * two directions stay in step. The registry is read from disk at each lookup, so a saved change
 * counts from the next print. The printing functions report their own failures to the user,
 * whereas the registry functions just return them.
 */
#include "print/printers.h"

#include "core/codepage.h"
#include "core/session.h"
#include "core/text_util.h"
#include "core/vendor_links.h"
#include "core/version.h"
#include "core/workstation.h"
#include "print/print_backend.h"
#include "print/print_preview.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QSaveFile>

#include <algorithm>
#include <variant>

// --- Display texts ------------------------------------------------------------------------

const QStringList& OutputKindNames()
{
    // The position is the code: entry 0 belongs to kPrintGraphic, 1 to kPrintRaw, 2 to kPrintPort.
    // Reordering the texts would mislabel printers.
    static const QStringList names = {QStringLiteral("Windows nyomtatás (grafikus)"),
                                      QStringLiteral("Windows nyomtatás (szöveges)"),
                                      QStringLiteral("Direkt nyomtatás (Port)")};
    return names;
}

const QStringList& CodePageNames()
{
    // Must stay in the order of PrinterCodePage, because the code is used as the index.
    static const QStringList names = {QStringLiteral("Windows1250"), QStringLiteral("PC850"), QStringLiteral("PC852"),
                                      QStringLiteral("PC437")};
    return names;
}

const QStringList& BrandNames()
{
    // Must stay in the order of PrinterBrand; index 3 is kBrandOther.
    static const QStringList names = {QStringLiteral("Star"), QStringLiteral("Samsung"), QStringLiteral("Elzab"),
                                      QStringLiteral("Egyéb nyomtató")};
    return names;
}

void SetPrinterDisplayTexts(TNyomtato& printer)
{
    auto set = [](QString& text, const QStringList& names, int code) {
        // Both ends are tested because a registry row may hold -1 or a code up to 99, and at()
        // must not get an index outside the list.
        if (code >= 0 && code < names.size())
            text = names.at(code);
    };
    set(printer.nyomtipus_nev, OutputKindNames(), printer.nyomtipus);
    set(printer.kodlapkonv_nev, CodePageNames(), printer.kodlapkonv);
    set(printer.marka_nev, BrandNames(), printer.marka);
}

// --- The registry file ------------------------------------------------------------------------

namespace {

using ColumnMember = std::variant<int TNyomtato::*, QString TNyomtato::*, bool TNyomtato::*>;

// Ties a column of the file to a member of TNyomtato. The kind of member pointer held by the
// variant also decides the column's type, so no separate type field has to be kept in step.
struct RegistryColumn {
    QString name;
    ColumnMember member;
    int size;   // texts only
};

const QVector<RegistryColumn>& RegistryColumns()
{
    // This order is the field order of the file. ParsePrinterRegistry compares the header with
    // these entries one by one, so adding, renaming, reordering or resizing a column makes
    // existing files unreadable unless the parser also learns the old layout.
    static const QVector<RegistryColumn> columns = {
        {QStringLiteral("nyomtato"), &TNyomtato::nyomtato, 0},
        {QStringLiteral("nyomtato_nev"), &TNyomtato::nyomtato_nev, 50},
        {QStringLiteral("nyomtipus"), &TNyomtato::nyomtipus, 0},
        {QStringLiteral("kodlapkonv"), &TNyomtato::kodlapkonv, 0},
        {QStringLiteral("betutipus"), &TNyomtato::betutipus, 20},
        {QStringLiteral("betumeret"), &TNyomtato::betumeret, 0},
        {QStringLiteral("szeles"), &TNyomtato::szeles, 0},
        {QStringLiteral("extrasor"), &TNyomtato::extrasor, 0},
        {QStringLiteral("marka"), &TNyomtato::marka, 0},
        {QStringLiteral("cutter"), &TNyomtato::cutter, 0},
        {QStringLiteral("nyomtipus_nev"), &TNyomtato::nyomtipus_nev, 50},
        {QStringLiteral("kodlapkonv_nev"), &TNyomtato::kodlapkonv_nev, 50},
        {QStringLiteral("marka_nev"), &TNyomtato::marka_nev, 50},
    };
    return columns;
}

QString Quoted(const QString& text)
{
    // A quote inside is doubled, so 5" roll is written as "5"" roll". Commas and line breaks need
    // no escape, since SplitCsv takes them as plain characters between quotes.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Builds the header entry for writing and the expected entry for parsing, for example
// nyomtato:Integer or betutipus:String:20.
QString ColumnDefinition(const RegistryColumn& column)
{
    if (std::holds_alternative<int TNyomtato::*>(column.member))
        return column.name + QStringLiteral(":Integer");
    if (std::holds_alternative<bool TNyomtato::*>(column.member))
        return column.name + QStringLiteral(":Boolean");
    return column.name + QStringLiteral(":String:") + QString::number(column.size);
}

QString FieldText(const TNyomtato& printer, const RegistryColumn& column)
{
    // get_if yields a pointer to the stored member pointer, so one star reads that and the .*
    // operator applies it to the printer.
    if (auto m = std::get_if<int TNyomtato::*>(&column.member))
        return QString::number(printer.**m);
    if (auto m = std::get_if<bool TNyomtato::*>(&column.member))
        return printer.**m ? QStringLiteral("True") : QStringLiteral("False");
    // Integers and booleans have returned by now, so the variant must hold a text member and
    // std::get cannot throw.
    return Quoted(printer.*std::get<QString TNyomtato::*>(column.member));
}

// The reverse of FieldText, fed with fields whose quotes SplitCsv has already removed. False means
// that a number or a flag could not be read; a text is taken unchanged, spaces included.
bool SetField(TNyomtato& printer, const RegistryColumn& column, const QString& text)
{
    if (auto m = std::get_if<int TNyomtato::*>(&column.member)) {
        const QString digits = text.trimmed();
        // Starts as true so that an empty field counts as a valid 0. toInt clears it for text that
        // is not a number and for values too large for an int.
        bool ok = true;
        printer.**m = digits.isEmpty() ? 0 : digits.toInt(&ok);
        return ok;
    }
    if (auto m = std::get_if<bool TNyomtato::*>(&column.member)) {
        const QString flag = text.trimmed();
        // An empty flag counts as False, just as an empty number counts as 0; other words reject
        // the field.
        if (flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            printer.**m = true;
        else if (flag.isEmpty() || flag.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            printer.**m = false;
        else
            return false;
        return true;
    }
    printer.*std::get<QString TNyomtato::*>(column.member) = text;
    return true;
}

// Records of a comma-separated text with double-quoted fields; nullopt when
// a quote is left open or text follows a closing quote.
std::optional<QVector<QStringList>> SplitCsv(const QString& text)
{
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool closed = false;     // the field's closing quote has been read
    bool started = false;    // the field has a character or an opening quote
    // Stores the field even when it is empty, so a,,b keeps its three columns. Both flags must be
    // reset here, or the next field could not open with a quote.
    auto endField = [&] {
        record << field;
        field.clear();
        closed = started = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // Between quotes only a quote is special. A doubled one adds a single quote and the
            // extra step of i skips its twin; a lone one closes the field.
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else {
                inQuotes = false;
                closed = true;
            }
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // a record ends; an empty line holds none
            if (started || !record.isEmpty())
                endField();
            // With CR LF the CR ends the record and the LF then finds nothing started, so the pair
            // does not produce an extra record.
            if (!record.isEmpty())
                records << record;
            record.clear();
        } else if (c == u'"' && !started) {
            // A quote opens a field only as its first character. Even a space before it makes it a
            // stray quote, which the next branch refuses.
            inQuotes = started = true;
        } else if (closed || c == u'"') {
            return std::nullopt;
        } else {
            field += c;
            started = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last record may lack a line break. The test on record also catches a text ending in a
    // comma: a, yields two fields, the second empty.
    if (started || !record.isEmpty())
        endField();
    if (!record.isEmpty())
        records << record;
    return records;
}

// A damaged file must not make a print allocate or feed without bound:
// every number stays within what a ticket printer can mean.
bool PrinterValuesInRange(const TNyomtato& p)
{
    // Both bounds are included: a paper width of 200 passes, while 201 makes the parser reject the
    // entire registry.
    auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    // Codes outside their lists are kept (they print nothing, or plainly),
    // but never below a new row's -1.
    return within(p.nyomtato, 1, kMaxPrinterNumber) && within(p.nyomtipus, -1, kMaxPrinterCode)
        && within(p.kodlapkonv, -1, kMaxPrinterCode) && within(p.marka, -1, kMaxPrinterCode)
        && within(p.betumeret, 0, kMaxPrinterFontSize) && within(p.szeles, 0, kMaxPaperWidth)
        && within(p.extrasor, 0, kMaxExtraLines);
}

} // namespace

QString PrinterRegistryPath()
{
    return QDir(WorkstationFolder()).filePath(kPrinterRegistryFile);
}

QString PrinterRegistryText(const QVector<TNyomtato>& printers)
{
    // The header is written for an empty list too. That lets the file read back as a registry
    // without printers, which differs from an unreadable one.
    QStringList header;
    for (const RegistryColumn& column : RegistryColumns())
        header << Quoted(ColumnDefinition(column));
    QString text = header.join(u',') + QStringLiteral("\r\n");
    for (const TNyomtato& printer : printers) {
        QStringList fields;
        for (const RegistryColumn& column : RegistryColumns())
            fields << FieldText(printer, column);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text;
}

std::optional<QVector<TNyomtato>> ParsePrinterRegistry(const QString& text)
{
    QString body = text;
    // A byte order mark left in the text would count as the first character of the first field,
    // and the quote after it would make SplitCsv fail.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const std::optional<QVector<QStringList>> records = SplitCsv(body);
    const QVector<RegistryColumn>& columns = RegistryColumns();
    if (!records || records->isEmpty() || records->first().size() != columns.size())
        return std::nullopt;
    // Count, order, names, types and text sizes must all match; only letter case and outer spaces
    // are forgiven. Values can then be assigned by position.
    for (int c = 0; c < columns.size(); ++c)
        if (records->first().at(c).trimmed().compare(ColumnDefinition(columns.at(c)), Qt::CaseInsensitive) != 0)
            return std::nullopt;
    QVector<TNyomtato> printers;
    // Record 0 is the header. One bad row drops the whole result, so callers never get a partly
    // read list.
    for (qsizetype r = 1; r < records->size(); ++r) {
        const QStringList& fields = records->at(r);
        if (fields.size() != columns.size())
            return std::nullopt;
        TNyomtato printer;
        for (int c = 0; c < columns.size(); ++c)
            if (!SetField(printer, columns.at(c), fields.at(c)))
                return std::nullopt;
        if (!PrinterValuesInRange(printer))
            return std::nullopt;
        printers << printer;
    }
    // Rows sharing a number are not refused. The stable sort keeps them in file order, and
    // LoadPrinter takes the first.
    std::stable_sort(printers.begin(), printers.end(),
                     [](const TNyomtato& a, const TNyomtato& b) { return a.nyomtato < b.nyomtato; });
    return printers;
}

std::optional<QVector<TNyomtato>> ReadPrinterRegistry(const QString& path)
{
    QFile file(path);
    // The size is checked before reading so that an oversized file is refused, not cut short. A
    // file of exactly 1,048,576 bytes is still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRegistryFileSize)
        return std::nullopt;
    return ParsePrinterRegistry(QString::fromUtf8(file.read(kMaxRegistryFileSize)));
}

bool WritePrinterRegistry(const QString& path, const QVector<TNyomtato>& printers, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the real one in commit(). When an earlier
    // step fails, commit() is not reached and the previous registry stays in place.
    QSaveFile file(path);
    const QByteArray bytes = PrinterRegistryText(printers).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The caller may pass null when it does not need the reason.
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

QString PrinterNotRegisteredText(int n)
{
    return QStringLiteral("A(z) %1. nyomtató nincs beállítva.").arg(n);
}

bool LoadPrinter(int n, TNyomtato& printer)
{
    // Cleared before the lookup, so a failure leaves default values and not the caller's earlier
    // data. ReportWidth relies on this.
    printer = TNyomtato();
    const std::optional<QVector<TNyomtato>> printers = ReadPrinterRegistry(PrinterRegistryPath());
    if (!printers)
        return false;
    for (const TNyomtato& row : *printers) {
        if (row.nyomtato == n) {
            printer = row;
            return true;
        }
    }
    return false;
}

int RegisteredPrinterCount()
{
    const std::optional<QVector<TNyomtato>> printers = ReadPrinterRegistry(PrinterRegistryPath());
    // A readable registry without rows gives 0; the fallback of 1 applies only when reading or
    // parsing failed.
    return printers ? int(printers->size()) : 1;
}

// --- Building the bytes -----------------------------------------------------------------------

QStringList WithFeedLines(const QStringList& lines, int extrasor)
{
    // A copy, so the caller's list stays unchanged. With extrasor 2 the result has three more
    // lines: two single blanks and the dot.
    QStringList result = lines;
    for (int i = 0; i < extrasor; ++i)
        result << QStringLiteral(" ");
    result << QStringLiteral(".");
    return result;
}

QByteArray PrinterCodePageBytes(const QString& text, int kodlapkonv)
{
    switch (kodlapkonv) {
    case kCodePage850:
        return ToPC850(text);
    case kCodePage852:
        return ToPC852(text);
    case kCodePage437:
        // This code page has no encoder of its own here: the text goes through ToPlainLetters
        // first and is then encoded as windows-1250.
        return ToCp1250(ToPlainLetters(text));
    default:
        return ToCp1250(text);
    }
}

QByteArray PrinterPrefix(const TNyomtato& printer)
{
    if (printer.marka == kBrandStar) {
        char page = 0;
        switch (printer.kodlapkonv) {
        case kCodePage1250: page = 0x21; break;
        case kCodePage850:
        case kCodePage852: page = 0x05; break;
        case kCodePage437: page = 0x01; break;
        // An unknown code page drops the whole Star prefix, not just the code page selection.
        default: return QByteArray();
        }
        // The parts are 3, 1 and 4 bytes long, and the lengths are given by hand, so a changed
        // sequence needs its number changed too. The prefix ends with its own line break.
        return QByteArray("\x1B\x1D\x74", 3) + page + QByteArray("\x1B\x4D\r\n", 4);
    }
    if (printer.marka == kBrandSamsung)
        return QByteArray("\x1B\x40\x1B\x20\x01\x1B\x21\x01\r\n", 10);
    return QByteArray();
}

QByteArray PrinterCut(const TNyomtato& printer)
{
    // A cut needs both the cutter flag and a brand with a known sequence; for Elzab and other
    // printers the result is empty even with the flag set.
    if (!printer.cutter)
        return QByteArray();
    if (printer.marka == kBrandStar)
        return QByteArray("\x1B\x64\x30", 3);
    if (printer.marka == kBrandSamsung)
        return QByteArray("\x1D\x56\x01", 3);
    return QByteArray();
}

namespace {

// The lines with the feed lines, converted as one text and split again, so
// that a line holding a line break still prints as two lines.
QList<QByteArray> TicketLines(const TNyomtato& printer, const QStringList& lines)
{
    // Joining before the split is what breaks up embedded line breaks: the single line a\nb with
    // extrasor 0 comes out as a, b and the closing dot.
    const QString text = WithFeedLines(lines, printer.extrasor).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = PrinterCodePageBytes(text, printer.kodlapkonv);
    QList<QByteArray> result;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // Empty lines are kept here, unlike in SplitCsv, because they are vertical space on the
        // ticket. CR LF counts as one break, and a lone CR or LF also ends a line.
        if (c == '\r' || c == '\n') {
            result << line;
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        result << line;
    return result;
}

} // namespace

QByteArray RawTicketBytes(const TNyomtato& printer, const QStringList& lines)
{
    // Nothing is put between the prefix and the first line: the Star and Samsung prefixes bring
    // their own line break, and other brands have no prefix.
    QByteArray bytes = PrinterPrefix(printer);
    for (const QByteArray& line : TicketLines(printer, lines))
        bytes += line + "\r\n";
    return bytes + PrinterCut(printer);
}

QByteArray PortTicketBytes(const TNyomtato& printer, const QStringList& lines)
{
    // The line break is added even when the prefix is empty, and likewise after the cut. For an
    // Elzab printer with extrasor 0, the line x becomes CR LF, x CR LF, dot CR LF, CR LF.
    QByteArray bytes = PrinterPrefix(printer) + "\r\n";
    for (const QByteArray& line : TicketLines(printer, lines))
        bytes += line + "\r\n";
    return bytes + PrinterCut(printer) + "\r\n";
}

// --- Printing ---------------------------------------------------------------------------------

bool PrintRaw(const QString& printerName, const QByteArray& bytes, const QString& documentName)
{
    // The error text is filled by the backend and shown here, so callers need only the result and
    // should not report again.
    QString error;
    if (Printing().rawJob(printerName, documentName, bytes, &error))
        return true;
    ReportPrintError(error);
    return false;
}

bool PrintLinesRaw(const TNyomtato& printer, const QStringList& lines)
{
    return PrintRaw(printer.nyomtato_nev, RawTicketBytes(printer, lines));
}

bool PrintLinesPort(const TNyomtato& printer, const QStringList& lines)
{
    QString error;
    if (Printing().portWrite(printer.nyomtato_nev, PortTicketBytes(printer, lines), &error))
        return true;
    ReportPrintError(error);
    return false;
}

bool PrintLinesGraphic(const TNyomtato& printer, const QStringList& lines)
{
    // Lines per page of a ticket printer's endless paper.
    constexpr int kLinesPerPage = 75;
    constexpr qreal kLeft = 2, kTop = 30;

    GraphicJobOptions options;
    options.printer = printer.nyomtato_nev;
    options.title = ApplicationTitle();
    QString error;
    std::unique_ptr<GraphicJob> job = Printing().graphicJob(options, &error);
    if (!job) {
        ReportPrintError(error);
        return false;
    }
    QFont font(printer.betutipus.isEmpty() ? QStringLiteral("Courier New") : printer.betutipus);
    // Size 0 is valid in the registry and means the default of 10 points; setPointSize needs a
    // value above zero.
    font.setPointSize(printer.betumeret > 0 ? printer.betumeret : 10);
    QPainter& painter = job->painter();
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    // Measured on the job's device and not on the screen, so the line spacing matches the
    // resolution being printed on.
    const qreal lineHeight = QFontMetricsF(font, job->device()).height();

    const QStringList all = WithFeedLines(lines, printer.extrasor);
    int onPage = 0;
    for (qsizetype j = 0; j < all.size(); ++j) {
        // The break comes before a line is drawn, so exactly 75 lines fill one page without an
        // empty second one. With 76, feed lines included, index 75 opens page two, and resetting
        // onPage puts it at the top.
        if (j > 0 && j % kLinesPerPage == 0) {
            if (!job->newPage()) {
                ReportPrintError(QStringLiteral("Új lap nem kezdhető: %1").arg(job->printerName()));
                return false;
            }
            onPage = 0;
        }
        job->drawText(QPointF(kLeft, kTop + onPage * lineHeight), all.at(j));
        ++onPage;
    }
    // Success is known only after finish(), so its failure counts as a failed print even though
    // the lines were drawn.
    if (!job->finish(&error)) {
        ReportPrintError(error);
        return false;
    }
    return true;
}

bool PrintLinesOn(const TNyomtato& printer, const QStringList& lines)
{
    // The default branch can be reached: the registry accepts kinds from -1 to 99, and one without
    // an output path must end in a message, not in silence.
    switch (printer.nyomtipus) {
    case kPrintGraphic:
        return PrintLinesGraphic(printer, lines);
    case kPrintRaw:
        return PrintLinesRaw(printer, lines);
    case kPrintPort:
        return PrintLinesPort(printer, lines);
    default:
        ReportPrintError(QStringLiteral("A(z) %1. nyomtató nyomtatási módja ismeretlen.").arg(printer.nyomtato));
        return false;
    }
}

bool PrintLines(int n, const QStringList& lines, bool direct)
{
    // The preview gets the number, not a record. The lookup below serves direct printing only.
    if (!direct)
        return PreviewAndPrintLines(n, lines);
    TNyomtato printer;
    if (!LoadPrinter(n, printer)) {
        ReportPrintError(PrinterNotRegisteredText(n));
        return false;
    }
    return PrintLinesOn(printer, lines);
}

// --- Text reports -----------------------------------------------------------------------------

QString ReportWebText()
{
    QString web = VendorLink(VendorKey::Web);
    // Letter case is ignored when the scheme is cut. An empty link passes through both loops
    // unchanged, and AddReportFooter tests for that.
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")})
        if (web.startsWith(scheme, Qt::CaseInsensitive))
            web.remove(0, scheme.size());
    while (web.endsWith(u'/'))
        web.chop(1);
    return web;
}

namespace {

// Printer 1's line width; the standard width when it is not registered.
int ReportWidth()
{
    TNyomtato printer;
    // The result can be ignored: on failure the record holds defaults, so szeles is 0 and the
    // standard 40 is used, as it is for a registered printer with width 0.
    LoadPrinter(1, printer);
    return printer.szeles > 0 ? printer.szeles : kStandardPaperWidth;
}

} // namespace

void AddReportHeader(QStringList& lines, const QString& title)
{
    // Centring follows printer 1 even if the report is later printed on another one. Seven lines
    // are appended to what the list already holds.
    const int width = ReportWidth();
    const Session& s = CurrentSession();
    lines << QString() << CenterText(s.ownerName, width) << CenterText(s.ownerAddress, width)
          << CenterText(s.ownerPhone, width) << QString() << CenterText(title, width) << QString();
}

void AddReportFooter(QStringList& lines)
{
    // The web address takes the last 21 characters of the product line.
    constexpr int kWebWidth = 21;
    // At width 40 the product text is padded to 19 characters and the web address to 21, which
    // fills the line. Without an address the product may take the full width.
    const int width = ReportWidth();
    const QString product = QStringLiteral("Ravio.Futár V") + kProgramVersion;
    const QString web = ReportWebText();
    lines << QString() << Now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))
          << (web.isEmpty() ? LeftText(product, width) : PadRight(product, width - kWebWidth) + PadLeft(web, kWebWidth));
    for (int i = 0; i < 4; ++i)
        lines << QString();
}
