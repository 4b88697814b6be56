#include "tickets/kitchen_ticket.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "tickets/ticket_text.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

std::function<int(int)>& RandomSource()
{
    static std::function<int(int)> random;
    return random;
}

// Printer numbers the 60 mm layout tries, whatever the registry holds.
constexpr int kNarrowPrinterCount = 10;

const QString kCustomerDataset = QStringLiteral("ugyfel");

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString TimeText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

QString DateTimeText(const QDate& date, const QTime& time)
{
    return DateText(date) + QLatin1Char(' ') + TimeText(time);
}

// --- Reading the order ---------------------------------------------------------------

// The four printer numbers of every live line's item: one statement for all
// printers.
QVector<std::array<int, 4>> LinePrinters(qint64 order)
{
    QSqlQuery q = RunBound(QStringLiteral("SELECT c.nyomtato, c.nyomtato2, c.nyomtato3, c.nyomtato4 "
                                          "FROM rendeles_sor s INNER JOIN cikkszam c ON (s.cikkszam = c.cikkszam) "
                                          "WHERE s.rendeles = ? AND s.storno = 'N'"),
                           {order});
    QVector<std::array<int, 4>> out;
    while (q.next())
        out.append({NullToInt(q.value(0)), NullToInt(q.value(1)), NullToInt(q.value(2)), NullToInt(q.value(3))});
    DrainResults(q);
    return out;
}

const QString kPrinterFilter = QStringLiteral(
    "(nyomtato = ? OR nyomtato2 = ? OR nyomtato3 = ? OR nyomtato4 = ?)");

// The standard layout's lines of the order for printer n. Grouped: one row
// per item and extra text with the quantities and boxes summed.
QString StandardItemSql(bool grouped)
{
    const QString common = QStringLiteral(
        "r.rendeles, r.datum, r.dat_kiadni, r.ido, r.ido_kiadni, c.cikkszam, s.cikkszam_nev, "
        "ca.cikkat_nev AS tipus, s.extra, r.megjegyzes, r.ssz, r.pld, r.storno, "
        "c.nyomtato, c.nyomtato2, c.nyomtato3, c.nyomtato4");
    const QString from = QStringLiteral(
        " FROM rendeles r INNER JOIN rendeles_sor s ON (s.rendeles = r.rendeles)"
        " INNER JOIN cikkszam c ON (c.cikkszam = s.cikkszam)"
        " LEFT JOIN cikkat ca ON (ca.cikkat = c.cikkat)"
        " WHERE s.storno = 'N' AND r.rendeles = ?"
        " AND (c.nyomtato = ? OR c.nyomtato2 = ? OR c.nyomtato3 = ? OR c.nyomtato4 = ?)");
    if (!grouped)
        return QStringLiteral("SELECT ") + common
            + QStringLiteral(", COALESCE(c.dobozszam, 0) * s.db AS dobozdb, s.sor, s.db") + from
            + QStringLiteral(" ORDER BY r.rendeles, s.sor");
    return QStringLiteral("SELECT ") + common
        + QStringLiteral(", SUM(COALESCE(c.dobozszam, 0) * s.db) AS dobozdb, MAX(s.sor) AS sor, SUM(s.db) AS db")
        + from + QStringLiteral(" GROUP BY ") + QString(common).replace(QStringLiteral("ca.cikkat_nev AS tipus"),
                                                                          QStringLiteral("ca.cikkat_nev"))
        + QStringLiteral(" ORDER BY ca.cikkat_nev, c.cikkszam, sor");
}

QString NarrowItemSql(bool grouped)
{
    return grouped ? QStringLiteral("SELECT * FROM vw_konyhablokk1 WHERE rendeles = ? AND ") + kPrinterFilter
                         + QStringLiteral(" ORDER BY tipus, cikkszam, sor")
                   : QStringLiteral("SELECT * FROM vw_konyhablokk2 WHERE rendeles = ? AND ") + kPrinterFilter
                         + QStringLiteral(" ORDER BY rendeles, sor");
}

void ReadItems(MemTable& rows, qint64 order, int printer, bool narrow, bool grouped)
{
    QSqlQuery q = RunBound(narrow ? NarrowItemSql(grouped) : StandardItemSql(grouped),
                           {order, printer, printer, printer, printer});
    ReadReportData(q, rows);
}

// The customer's name and the delivery address of the order (the order's own
// address row when it has one, else the customer's address).
void ReadCustomer(qint64 order, MemTable& customer)
{
    auto part = [](const char* column) {
        return QStringLiteral("COALESCE(IF(c.cimek IS NULL, u.%1, c.%1), '')").arg(QLatin1String(column));
    };
    const QString sql = QStringLiteral("SELECT u.ugyfel_nev, TRIM(CONCAT(") + part("cim_irsz")
        + QStringLiteral(", ' ', ") + part("cim_varos") + QStringLiteral(", ', ', ") + part("cim_kerulet")
        + QStringLiteral(", ' ', ") + part("cim_cim") + QStringLiteral(", ' ', ") + part("cim_hazszam")
        + QStringLiteral(", ' ', ") + part("cim_ajto")
        + QStringLiteral(")) AS cimstr FROM rendeles r LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)"
                         " LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0) WHERE r.rendeles = ?");
    QSqlQuery q = RunBound(sql, {order});
    ReadReportData(q, customer);
}

QVariant RowValue(const MemTable& rows, int row, const QString& column)
{
    const int f = rows.fieldIndex(column);
    return f >= 0 ? rows.value(row, f) : QVariant();
}

KitchenTicketData TicketData(const MemTable& rows, qint64 order)
{
    KitchenTicketData data;
    data.order = order;
    if (rows.rowCount() > 0) {
        data.serial = NullToInt(RowValue(rows, 0, QStringLiteral("ssz")));
        data.orderDate = RowValue(rows, 0, QStringLiteral("datum")).toDate();
        data.orderTime = RowValue(rows, 0, QStringLiteral("ido")).toTime();
        data.requestedDate = RowValue(rows, 0, QStringLiteral("dat_kiadni")).toDate();
        data.requestedTime = RowValue(rows, 0, QStringLiteral("ido_kiadni")).toTime();
        data.comment = NullToStr(RowValue(rows, 0, QStringLiteral("megjegyzes")));
        data.cancelled = NullToStr(RowValue(rows, 0, QStringLiteral("storno"))) == QLatin1String("I");
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        KitchenTicketRow row;
        row.category = NullToStr(RowValue(rows, r, QStringLiteral("tipus")));
        row.code = NullToStr(RowValue(rows, r, QStringLiteral("cikkszam")));
        row.name = NullToStr(RowValue(rows, r, QStringLiteral("cikkszam_nev")));
        row.extra = NullToStr(RowValue(rows, r, QStringLiteral("extra")));
        row.quantity = NullToFloat(RowValue(rows, r, QStringLiteral("db")));
        data.rows.append(row);
    }
    return data;
}

// --- The graphic layouts -----------------------------------------------------------

// What a graphic ticket shows besides its rows.
struct TicketLook {
    QString fontFamily;      // setting betutipus
    int baseSize = 8;        // [Nyomtatas] KonyhaBlokkBetuMeret
    double leftMargin = 2;   // [Alapertek] BalMargo
    bool withAddress = false;
    bool grouped = false;
    bool withItemCode = false;
    bool withBoxes = false;
    QString serialText;      // sorszamstr
    QString label;           // empty: hidden
};

// A text element's height when printed: its wrapped lines, at least its box.
double PrintedHeight(const ReportElement& e, const ReportContext& c)
{
    if (e.kind != ReportElementKind::Label && !e.compute)
        return e.rect.height();   // a plain field or system data: one line
    const QString text = e.kind == ReportElementKind::Label ? e.text : e.compute(c);
    if (text.isEmpty())
        return 0;
    const int lines = e.wordWrap ? int(WrapReportText(text, e.font, e.rect.width()).size()) : 1;
    return std::max(e.rect.height(), lines * ReportLineHeight(e.font));
}

// Lays the band's text elements out one row under the other: elements that
// were added at the same top form a row, a row whose texts are all empty
// takes no room, and a wrapped text pushes the rows below it down.
void StackRows(ReportBand& band, const ReportContext& c, double gap = 0.3)
{
    QVector<double> tops;
    for (const ReportElement& e : band.elements)
        if (!tops.contains(e.rect.top()))
            tops.append(e.rect.top());
    std::sort(tops.begin(), tops.end());
    double y = tops.isEmpty() ? 0 : tops.first();
    for (double top : tops) {
        double height = 0;
        for (const ReportElement& e : band.elements)
            if (e.rect.top() == top)
                height = std::max(height, PrintedHeight(e, c));
        for (ReportElement& e : band.elements)
            if (e.rect.top() == top)
                e.rect.moveTop(y);
        if (height > 0)
            y += height + gap;
    }
    band.height = y;
}

ReportElement& AddText(ReportBand& band, const QRectF& rect, const std::function<QString(const ReportContext&)>& text,
                       const QFont& font, Qt::Alignment alignment = Qt::AlignLeft, bool wrap = false)
{
    ReportElement& e = band.addComputed(rect, text, font, alignment);
    e.wordWrap = wrap;
    return e;
}

// A text of the current row.
std::function<QString(const ReportContext&)> Column(const QString& column)
{
    return [column](const ReportContext& c) { return c.text(column); };
}

std::function<QString(const ReportContext&)> DateTimeOf(const QString& date, const QString& time)
{
    return [date, time](const ReportContext& c) { return c.text(date) + QLatin1Char(' ') + c.text(time); };
}

std::function<QString(const ReportContext&)> Fixed(const QString& text)
{
    return [text](const ReportContext&) { return text; };
}

// The delivery address in at most two lines of the given width.
std::function<QString(const ReportContext&)> AddressLines(const QFont& font, double width)
{
    return [font, width](const ReportContext& c) {
        return WrapReportText(c.datasetText(kCustomerDataset, QStringLiteral("cimstr")), font, width)
            .mid(0, 2)
            .join(QLatin1Char('\n'));
    };
}

// The category name over its rows (grouped tickets only).
void AddCategoryHeader(ReportDefinition& report, const QFont& font)
{
    ReportGroup group;
    group.breakColumn = QStringLiteral("tipus");
    group.header.height = ReportLineHeight(font) + 1.5;
    AddText(group.header, QRectF(0, 1, report.page.printableWidth(), ReportLineHeight(font)),
            Column(QStringLiteral("tipus")), font);
    report.groups.append(group);
}

void SetupPage(ReportDefinition& report, double width, double leftMargin)
{
    report.page.width = width;
    report.page.height = 1000;
    report.page.leftMargin = leftMargin;
    report.page.rightMargin = 2;
    report.page.topMargin = 2;
    report.page.bottomMargin = 2;
    report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
}

// The standard layout on 69.1 mm paper.
void BuildStandardTicket(ReportDefinition& report, const TicketLook& look)
{
    // Block heights of the item rows (88 and 116 screen units).
    constexpr double kRowHeight = 88 * 25.4 / 96;
    constexpr double kRowWithBoxesHeight = 116 * 25.4 / 96;

    report.name = QStringLiteral("TqrKonyhaBlokk");
    SetupPage(report, 69.1, look.leftMargin);
    const double w = report.page.printableWidth();
    const QFont base = MakeReportFont(look.fontFamily, look.baseSize);
    const QFont baseBold = MakeReportFont(look.fontFamily, look.baseSize, true);
    const QFont nameFont = MakeReportFont(look.fontFamily, look.baseSize + 3, true);
    const QFont labelFont = MakeReportFont(QStringLiteral("Arial"), 11, true);
    const QFont quantityFont = MakeReportFont(QStringLiteral("Arial"), 11, true);
    const QFont categoryFont = MakeReportFont(QStringLiteral("Arial"), look.baseSize + 2, true);
    const double line = ReportLineHeight(base);
    const double labelLine = ReportLineHeight(labelFont);
    const QString label = look.label;
    const QString serial = look.serialText;

    // Header: the top box (serial and label, or the label alone), then the
    // box of the customer and the times.
    ReportBand& header = look.withAddress ? report.pageHeader : report.titleBand;
    double y = 0;
    if (look.withAddress) {
        const double h = labelLine + 2;
        header.addRect(QRectF(0, y, w, h));
        AddText(header, QRectF(1, y + 1, w - 2, labelLine), Fixed(label), labelFont, Qt::AlignRight);
        y += h + 1;
    } else {
        const double h = line + labelLine + 3;
        header.addRect(QRectF(0, y, w, h));
        header.addLabel(QRectF(1, y + 1, 16, line), QStringLiteral("Sorszám"), base);
        AddText(header, QRectF(18, y + 1, w - 19, line), Fixed(serial), baseBold);
        AddText(header, QRectF(1, y + 2 + line, w - 2, labelLine), Fixed(label), labelFont, Qt::AlignRight);
        y += h + 1;
    }
    const double boxTop = y;
    y += 1;
    if (look.withAddress) {
        AddText(header, QRectF(1, y, w - 2, line), [](const ReportContext& c) {
            return c.datasetText(kCustomerDataset, QStringLiteral("ugyfel_nev"));
        }, baseBold);
        y += line;
        AddText(header, QRectF(1, y, w - 2, 2 * line), AddressLines(base, w - 2), base, Qt::AlignLeft, true);
        y += 2 * line;
    }
    header.addLabel(QRectF(1, y, 27, line), QStringLiteral("Beérkezett"), base);
    AddText(header, QRectF(29, y, w - 30, line), DateTimeOf(QStringLiteral("datum"), QStringLiteral("ido")), base);
    y += line;
    header.addLabel(QRectF(1, y, 27, line), QStringLiteral("Kért kiszállítás"), base);
    AddText(header, QRectF(29, y, w - 30, line), DateTimeOf(QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni")),
            baseBold);
    y += line + 1;
    header.addRect(QRectF(0, boxTop, w, y - boxTop));
    header.height = y + 1;

    if (look.grouped)
        AddCategoryHeader(report, categoryFont);

    // One framed block per row.
    ReportBand& detail = report.detail;
    detail.frame = true;
    const double nameHeight = 2 * ReportLineHeight(nameFont);
    y = 0.5;
    AddText(detail, QRectF(1, y, w - 2, nameHeight), Column(QStringLiteral("cikkszam_nev")), nameFont,
            Qt::AlignHCenter, true);
    y += nameHeight + 0.5;
    detail.addField(QRectF(1, y, w - 2, ReportLineHeight(quantityFont)), QStringLiteral("db"), quantityFont,
                    Qt::AlignHCenter);
    y += ReportLineHeight(quantityFont) + 0.5;
    if (look.withItemCode) {
        AddText(detail, QRectF(1, y, 13, line), Column(QStringLiteral("cikkszam")), base);
        AddText(detail, QRectF(15, y, w - 30, line), Column(QStringLiteral("extra")), base, Qt::AlignHCenter, true);
    } else {
        AddText(detail, QRectF(1, y, w - 2, line), Column(QStringLiteral("extra")), base, Qt::AlignHCenter, true);
    }
    y += 2 * line + 0.5;
    if (look.withBoxes) {
        detail.addRect(QRectF(1, y, w - 2, line + 1));
        detail.addLabel(QRectF(2, y + 0.5, 30, line), QStringLiteral("Dobozok száma"), base);
        detail.addField(QRectF(w - 22, y + 0.5, 20, line), QStringLiteral("dobozdb"), baseBold, Qt::AlignRight);
        y += line + 1.5;
    }
    detail.height = std::max(look.withBoxes ? kRowWithBoxesHeight : kRowHeight, y);

    // Summary: the boxes in total, the print time, the version, the web
    // address and the order's comment.
    ReportBand& summary = report.summary;
    y = 1;
    if (look.withBoxes) {
        summary.addRect(QRectF(0, y, w, line + 1));
        summary.addLabel(QRectF(1, y + 0.5, 30, line), QStringLiteral("Dobozok száma"), base);
        AddText(summary, QRectF(w - 22, y + 0.5, 20, line), [](const ReportContext& c) {
            return KitchenQuantityText(c.sum(QStringLiteral("dobozdb")));
        }, baseBold, Qt::AlignRight);
        y += line + 2;
    }
    summary.addSystemData(QRectF(0, y, w, line), ReportSystemData::PrintDateTime, base);
    y += line;
    summary.addSystemData(QRectF(0, y, w / 2, line), ReportSystemData::VersionLabel, base);
    summary.addSystemData(QRectF(w / 2, y, w / 2, line), ReportSystemData::WebAddress, base, Qt::AlignRight);
    y += line + 1;
    AddText(summary, QRectF(0, y, w, line), Column(QStringLiteral("megjegyzes")), baseBold, Qt::AlignLeft, true);
    summary.height = y + line;
}

// The layout of 60 mm paper.
void BuildNarrowTicket(ReportDefinition& report, const TicketLook& look)
{
    report.name = QStringLiteral("TqrKonyhaBlokk60");
    SetupPage(report, 60, 2);
    const double w = report.page.printableWidth();
    const QFont base = MakeReportFont(look.fontFamily, look.baseSize);
    const QFont baseBold = MakeReportFont(look.fontFamily, look.baseSize, true);
    const QFont itemFont = MakeReportFont(look.fontFamily, look.baseSize + 2, true);
    const QFont labelFont = MakeReportFont(QStringLiteral("Arial"), 11, true);
    const QFont categoryFont = MakeReportFont(QStringLiteral("Arial"), look.baseSize + 2, true);
    const double line = ReportLineHeight(base);
    const double caption = 20;   // width of the captions

    ReportBand& header = look.withAddress ? report.pageHeader : report.titleBand;
    double y = 0;
    AddText(header, QRectF(0, y, w, ReportLineHeight(labelFont)), Fixed(look.label), labelFont, Qt::AlignRight);
    y += 1;
    auto captioned = [&](const QString& text, const std::function<QString(const ReportContext&)>& value,
                         const QFont& font, bool wrap = false) {
        y += 1;
        header.addLabel(QRectF(0, y, caption, line), text, base);
        AddText(header, QRectF(caption, y, w - caption, line), value, font, Qt::AlignLeft, wrap);
    };
    if (look.withAddress) {
        captioned(QStringLiteral("Vevő"), [](const ReportContext& c) {
            return c.datasetText(kCustomerDataset, QStringLiteral("ugyfel_nev"));
        }, baseBold);
        captioned(QStringLiteral("Cím"), AddressLines(base, w - caption), base, true);
    } else {
        captioned(QStringLiteral("Sorszám"), Fixed(look.serialText), baseBold);
    }
    captioned(QStringLiteral("Beérkezett"), DateTimeOf(QStringLiteral("datum"), QStringLiteral("ido")), base);
    captioned(QStringLiteral("Kért kiszállítás"), DateTimeOf(QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni")),
              baseBold);
    header.beforePrint = [w](ReportBand& band, const ReportContext& c) {
        StackRows(band, c);
        band.addLine(QRectF(0, band.height + 0.5, w, 0));
        band.height += 1.5;
    };

    if (look.grouped)
        AddCategoryHeader(report, categoryFont);

    // Name and quantity on one line, the extra text and the left-out
    // components under them.
    ReportBand& detail = report.detail;
    const double itemLine = ReportLineHeight(itemFont);
    AddText(detail, QRectF(0, 0, w - 12, itemLine), Column(QStringLiteral("cikkszam_nev")), itemFont, Qt::AlignLeft,
            true);
    detail.addField(QRectF(w - 12, 0, 12, itemLine), QStringLiteral("db"), itemFont, Qt::AlignRight);
    AddText(detail, QRectF(2, 1, w - 2, line), Column(QStringLiteral("extra")), base, Qt::AlignLeft, true);
    AddText(detail, QRectF(2, 2, w - 2, line), Column(QStringLiteral("nemkell")), base, Qt::AlignLeft, true);
    detail.beforePrint = [](ReportBand& band, const ReportContext& c) { StackRows(band, c, 0.2); };

    ReportBand& summary = report.summary;
    AddText(summary, QRectF(0, 1, w, line), Column(QStringLiteral("megjegyzes")), baseBold, Qt::AlignLeft, true);
    summary.addSystemData(QRectF(0, 2, w, line), ReportSystemData::PrintDateTime, base);
    summary.addSystemData(QRectF(0, 3, w / 2, line), ReportSystemData::VersionLabel, base);
    summary.addSystemData(QRectF(w / 2, 3, w / 2, line), ReportSystemData::WebAddress, base, Qt::AlignRight);
    summary.beforePrint = [](ReportBand& band, const ReportContext& c) { StackRows(band, c); };
}

// Prints one graphic ticket on printer n's Windows printer (the default
// printer when it has none).
bool PrintGraphicTicket(ReportDefinition& report, MemTable& rows, MemTable& customer, int printer)
{
    for (const QString& column : {QStringLiteral("db"), QStringLiteral("dobozdb")}) {
        const int f = rows.fieldIndex(column);
        if (f >= 0)
            rows.field(f).tag = 1;   // quantities
    }
    ApplyNumberFormats(rows, false);
    report.data = &rows;
    report.datasets.insert(kCustomerDataset, &customer);
    report.printTime = Now();
    const ReportDocument document = LayoutReport(report);
    TNyomtato registered;
    LoadPrinter(printer, registered);
    return PrintReportDocument(document, registered.nyomtato_nev);
}

} // namespace

// --- The pieces ------------------------------------------------------------------------

void SetKitchenTicketRandom(std::function<int(int)> random)
{
    RandomSource() = std::move(random);
}

bool IsTimeOrder(const QDate& orderDate, const QTime& orderTime, const QDate& requestedDate,
                 const QTime& requestedTime)
{
    if (!orderDate.isValid() || !requestedDate.isValid())
        return false;
    if (requestedDate > orderDate)
        return true;
    return requestedDate == orderDate && orderTime.isValid() && requestedTime.isValid() && orderTime < requestedTime;
}

QString KitchenTicketLabel(bool timeOrder, bool cancelled, bool reprint)
{
    if (cancelled)
        return QStringLiteral("*** STORNO ***");
    if (timeOrder)
        return reprint ? QStringLiteral("Időrend.újra") : QStringLiteral("IDŐRENDELÉS");
    return QString();
}

QString KitchenTicketTitle(qint64 order, int printer)
{
    return QStringLiteral("RK") + ZeroPad(order, 5) + QLatin1Char('-') + QString::number(printer);
}

QVector<int> KitchenTicketPrinters(const QVector<std::array<int, 4>>& linePrinters, int lastPrinter)
{
    QVector<int> out;
    for (int n = 1; n <= lastPrinter; ++n) {
        const bool used = std::any_of(linePrinters.begin(), linePrinters.end(), [n](const std::array<int, 4>& p) {
            return std::find(p.begin(), p.end(), n) != p.end();
        });
        if (used)
            out.append(n);
    }
    return out;
}

QString KitchenQuantityText(double quantity)
{
    return FloatText(QLatin1Char(','), quantity);
}

KitchenTicketOptions KitchenTicketOptions::current()
{
    KitchenTicketOptions o;
    o.hideSerial = Workstation().sorszamNemLatszik;
    o.hideRequested = Workstation().datumNemLatszik;
    o.disguisedSerial = Beall().extrasorszam;
    o.nameOnOwnLine = Beall().nevujsor;
    return o;
}

QStringList KitchenTicketLines(const KitchenTicketData& data, const KitchenTicketOptions& options,
                               const QDateTime& now)
{
    QStringList lines{QStringLiteral("*** Konyha példánya")};
    // Without this line a cancelled order's ticket would read as a new order
    // to cook.
    if (data.cancelled)
        lines << QStringLiteral("*** STORNO ***");
    if (!options.hideSerial)
        lines << QStringLiteral("Ssz: ")
                + SerialText(options.disguisedSerial, data.disguisedSerial, data.serial, data.orderDate)
              << QString();
    lines << CommentLines(data.comment);
    lines << QStringLiteral("Rendelés ideje : ") + DateTimeText(data.orderDate, data.orderTime);
    lines << QStringLiteral("Nyomtatás ideje: ") + now.toString(QStringLiteral("yyyy.MM.dd. hh:mm:ss"));
    if (!options.hideRequested)
        lines << QStringLiteral("Kért szállítás : ") + DateTimeText(data.requestedDate, data.requestedTime);
    std::optional<QString> category;
    for (const KitchenTicketRow& row : data.rows) {
        if (!category || *category != row.category) {
            lines << QString() << QString() << QStringLiteral("*** ") + row.category << QString();
            category = row.category;
        }
        const QString quantity = KitchenQuantityText(row.quantity);
        if (options.nameOnOwnLine) {
            lines << PadRight(row.name, 36);
            if (!row.extra.isEmpty())
                lines << QStringLiteral("  ") + row.extra;
            lines << PadLeft(quantity, 36);
        } else {
            lines << PadRight(row.name, 16) + PadLeft(quantity, 15);
            if (!row.extra.isEmpty())
                lines << QStringLiteral("  ") + row.extra;
        }
    }
    for (int i = 0; i < 7; ++i)
        lines << QString();
    return lines;
}

// --- Printing ------------------------------------------------------------------------

bool PrintKitchenTickets(qint64 order, bool direct, bool reprint)
{
    const WorkstationSettings& ws = Workstation();
    const TBeall& settings = Beall();
    const bool narrow = ws.konyhaNyom60;
    const bool graphic = narrow || ws.grafikus;
    const bool grouped = settings.kblokkkatsorba;

    // Counts the print once, however many stations get a ticket.
    ExecSql(QStringLiteral("UPDATE rendeles SET pld=COALESCE(pld,0)+1 WHERE rendeles=") + QString::number(order));

    const int lastPrinter = narrow ? kNarrowPrinterCount : RegisteredPrinterCount();
    const QVector<int> printers = KitchenTicketPrinters(LinePrinters(order), lastPrinter);
    if (printers.isEmpty())
        return true;

    MemTable customer;
    if (graphic)
        ReadCustomer(order, customer);

    // One disguised serial number for every ticket of this print. A failed
    // ticket does not stop the other printers' tickets.
    bool printed = true;
    std::optional<QString> disguised;
    for (int n : printers) {
        MemTable rows;
        ReadItems(rows, order, n, narrow, grouped);
        if (rows.rowCount() == 0)
            continue;
        KitchenTicketData data = TicketData(rows, order);
        if (!disguised)
            disguised = DisguisedSerial(data.serial, RandomSource());
        data.disguisedSerial = *disguised;

        if (!graphic) {
            printed = PrintLines(n, KitchenTicketLines(data, KitchenTicketOptions::current(), Now()), direct) && printed;
            continue;
        }
        TicketLook look;
        look.fontFamily = settings.betutipus.isEmpty() ? QStringLiteral("Segoe UI") : settings.betutipus;
        look.baseSize = ws.konyhaBlokkBetuMeret > 0 ? ws.konyhaBlokkBetuMeret : 8;
        look.leftMargin = ws.balMargo;
        look.withAddress = settings.konyhablokkoncim;
        look.grouped = grouped;
        look.withItemCode = settings.konyhablokkoncikkszam;
        look.withBoxes = settings.vandobozszam;
        look.serialText = SerialText(settings.extrasorszam, data.disguisedSerial, data.serial, data.orderDate);
        look.label = KitchenTicketLabel(
            IsTimeOrder(data.orderDate, data.orderTime, data.requestedDate, data.requestedTime), data.cancelled,
            reprint);
        ReportDefinition report;
        if (narrow)
            BuildNarrowTicket(report, look);
        else
            BuildStandardTicket(report, look);
        report.title = KitchenTicketTitle(order, n);
        printed = PrintGraphicTicket(report, rows, customer, n) && printed;
    }
    return printed;
}
