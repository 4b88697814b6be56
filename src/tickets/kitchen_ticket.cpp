/*
 * Prints an order's kitchen tickets, one for each printer its items name, as plain text or as a
 * graphic report. PrintKitchenTickets drives it: it collects the printer numbers, checks them
 * against the registry, reads the rows of one printer at a time and turns them into
 * KitchenTicketData. From there either KitchenTicketLines writes the text, or one of two builders
 * fills a ReportDefinition that PrintGraphicTicket lays out. The graphic bands hold functions
 * instead of finished texts; these run during layout, when the current row is known, and StackRows
 * settles the positions in bands that can grow.
 */
#include "tickets/kitchen_ticket.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "tickets/ticket_text.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

// One source for the whole program, held in a function's static so that it exists at its first use
// whatever the start-up order. It is empty until SetKitchenTicketRandom fills it, and is handed as
// it is to DisguisedSerial.
std::function<int(int)>& RandomSource()
{
    static std::function<int(int)> random;
    return random;
}

// PrintGraphicTicket registers the customer table under this name and the header functions look it
// up by the same one, so both must use this constant.
const QString kCustomerDataset = QStringLiteral("ugyfel");

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString TimeText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

// The space stays even when a part is invalid and therefore empty: a date without a time ends in a
// space.
QString DateTimeText(const QDate& date, const QTime& time)
{
    return DateText(date) + QLatin1Char(' ') + TimeText(time);
}

// --- Reading the order ---------------------------------------------------------------

// The four printer numbers of every live line's item: one statement for all
// printers.
QVector<std::array<int, 4>> LinePrinters(qint64 order)
{
    // Lines whose storno is not 'N' and lines whose item is not in cikkszam drop out here, so they
    // call for no ticket. Numbers may repeat from line to line; KitchenTicketPrinters removes the
    // duplicates.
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

// An item can name the printer in any of its four columns, so the number has to be bound four
// times, after the order. Because the query runs once per printer, an item with two printers
// appears on both tickets.
const QString kPrinterFilter = QStringLiteral(
    "(nyomtato = ? OR nyomtato2 = ? OR nyomtato3 = ? OR nyomtato4 = ?)");

// The lines of the order for printer n, with the left-out components of
// each. Grouped: one row per item, extra text and set of left-out
// components, with the quantities and boxes summed.
QString ItemSql(bool grouped)
{
    // Sorting by tipus keeps each category in one run, which the category header needs: its group
    // breaks whenever tipus changes. The ungrouped query keeps the order of the lines instead.
    return grouped ? QStringLiteral("SELECT * FROM vw_konyhablokk1 WHERE rendeles = ? AND ") + kPrinterFilter
                         + QStringLiteral(" ORDER BY tipus, cikkszam, sor")
                   : QStringLiteral("SELECT * FROM vw_konyhablokk2 WHERE rendeles = ? AND ") + kPrinterFilter
                         + QStringLiteral(" ORDER BY rendeles, sor");
}

void ReadItems(MemTable& rows, qint64 order, int printer, bool grouped)
{
    QSqlQuery q = RunBound(ItemSql(grouped),
                           {order, printer, printer, printer, printer});
    ReadReportData(q, rows);
}

// The customer's name and the delivery address of the order (the order's own
// address row when it has one, else the customer's address).
void ReadCustomer(qint64 order, MemTable& customer)
{
    // The choice is made by row, not by field: once the order has its own address row, an empty
    // field there is not filled from the customer. COALESCE is needed because CONCAT in MySQL
    // returns NULL as soon as one argument is NULL, which would lose the whole address.
    auto part = [](const char* column) {
        return QStringLiteral("COALESCE(IF(c.cimek IS NULL, u.%1, c.%1), '')").arg(QLatin1String(column));
    };
    // Both joins are outer joins and the cimek > 0 test sits in the ON part, so an order without
    // its own address still yields its row.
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

// The order's serial, times, comment and cancelled mark are read from the first row; with no rows
// they keep their defaults. PrintKitchenTickets skips a printer without rows before it gets here.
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
        const QString leftOut = NullToStr(RowValue(rows, r, QStringLiteral("nemkell")));
        // Splitting an empty text would give one empty entry, not an empty list, and so print a
        // blank component line.
        if (!leftOut.isEmpty())
            row.leftOut = leftOut.split(QLatin1Char('\n'));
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
    bool components = false; // setting kellblokkrakomponens: the left-out components
    QString serialText;      // sorszamstr
    QString label;           // empty: hidden
};

// A text element's height when printed: its wrapped lines, at least its box.
double PrintedHeight(const ReportElement& e, const ReportContext& c)
{
    if (e.kind != ReportElementKind::Label && !e.compute)
        return e.rect.height();   // a plain field or system data: one line
    const QString text = e.kind == ReportElementKind::Label ? e.text : e.compute(c);
    // Zero tells StackRows that this element needs no room; a caption beside it in the same row
    // still keeps the row open.
    if (text.isEmpty())
        return 0;
    // Three wrapped lines at a line height of 3.5 need 10.5, even if the box was added 3.5 high; a
    // short text keeps the height of its box.
    const int lines = e.wordWrap ? int(WrapReportText(text, e.font, e.rect.width()).size()) : 1;
    return std::max(e.rect.height(), lines * ReportLineHeight(e.font));
}

// Lays the band's text elements out one row under the other: elements that
// were added at the same top form a row, a row whose texts are all empty
// takes no room, and a wrapped text pushes the rows below it down.
void StackRows(ReportBand& band, const ReportContext& c, double gap = 0.3)
{
    // Tops are compared exactly, so elements meant for one row must be added with the very same
    // value. Builders that stack their bands use steps such as 1, 2, 3 as row numbers: the values
    // set the order, and the real positions come from here.
    QVector<double> tops;
    for (const ReportElement& e : band.elements)
        if (!tops.contains(e.rect.top()))
            tops.append(e.rect.top());
    std::sort(tops.begin(), tops.end());
    // The first row keeps its top, and the others follow by height and gap. Tops 1, 2 and 3 with
    // heights 7, 0 and 3.5 and a gap of 0.5 put the rows at 1, 8.5 and 8.5, and the band ends at
    // 12.5.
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
    // The name is captured by copy because the function runs at layout time, after the builder has
    // returned.
    return [column](const ReportContext& c) { return c.text(column); };
}

// A quantity of the current row as tickets print it.
std::function<QString(const ReportContext&)> Quantity(const QString& column)
{
    return [column](const ReportContext& c) { return KitchenQuantityText(NullToFloat(c.value(column))); };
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
    // Anything past the second line is cut off; the standard header reserves exactly two lines for
    // the address inside its box.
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

// Has to run before a builder places anything, because the builders take their whole width from
// printableWidth(), which depends on the page set up here.
void SetupPage(ReportDefinition& report, double width, double leftMargin)
{
    report.page.width = width;
    report.page.height = 1000;
    report.page.roll = true;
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
    // The units convert at 96 to the inch: 88 come to about 23.3 mm and 116 to about 30.7 mm. They
    // serve as the least height of an item block, not as a fixed one.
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
        // Two lines and three gaps of 1: with line heights of 3.5 and 5 the box is 11.5 high and
        // the label starts 5.5 below its top.
        const double h = line + labelLine + 3;
        header.addRect(QRectF(0, y, w, h));
        header.addLabel(QRectF(1, y + 1, 16, line), QStringLiteral("Sorszám"), base);
        AddText(header, QRectF(18, y + 1, w - 19, line), Fixed(serial), baseBold);
        AddText(header, QRectF(1, y + 2 + line, w - 2, labelLine), Fixed(label), labelFont, Qt::AlignRight);
        y += h + 1;
    }
    // The top is kept because the box can be drawn only when the rows inside it have settled its
    // height.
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

    // One framed block per row. Its rows lie one under the other: a long
    // name, extra text or list of left-out components pushes the rows below
    // it down instead of running into them.
    ReportBand& detail = report.detail;
    detail.frame = true;
    const double nameHeight = 2 * ReportLineHeight(nameFont);
    // The tops 1 to 5 in this band are row numbers for StackRows, not positions. A new row needs a
    // number of its own, and a shared number puts texts side by side.
    AddText(detail, QRectF(1, 1, w - 2, nameHeight), Column(QStringLiteral("cikkszam_nev")), nameFont,
            Qt::AlignHCenter, true);
    AddText(detail, QRectF(1, 2, w - 2, ReportLineHeight(quantityFont)), Quantity(QStringLiteral("db")), quantityFont,
            Qt::AlignHCenter);
    if (look.withItemCode) {
        AddText(detail, QRectF(1, 3, 13, line), Column(QStringLiteral("cikkszam")), base);
        // Leaving 15 free on both sides keeps the extra text centred on the ticket although the
        // code stands to its left.
        AddText(detail, QRectF(15, 3, w - 30, line), Column(QStringLiteral("extra")), base, Qt::AlignHCenter, true);
    } else {
        AddText(detail, QRectF(1, 3, w - 2, line), Column(QStringLiteral("extra")), base, Qt::AlignHCenter, true);
    }
    if (look.components)
        AddText(detail, QRectF(3, 4, w - 4, line), Column(QStringLiteral("nemkell")), base, Qt::AlignLeft, true);
    if (look.withBoxes) {
        detail.addRect(QRectF(1, 5, w - 2, line + 1));
        AddText(detail, QRectF(2, 5, 30, line + 1), Fixed(QStringLiteral("Dobozok száma")), base,
                Qt::AlignLeft | Qt::AlignVCenter);
        AddText(detail, QRectF(w - 22, 5, 20, line + 1), Quantity(QStringLiteral("dobozdb")), baseBold,
                Qt::AlignRight | Qt::AlignVCenter);
    }
    const double minHeight = look.withBoxes ? kRowWithBoxesHeight : kRowHeight;
    detail.height = minHeight;
    // The final height is known per row, once its texts are. Stacked texts ending at 18 leave a
    // block without boxes at its minimum of about 23.3, and texts ending at 27 make it 27.5.
    detail.beforePrint = [minHeight](ReportBand& band, const ReportContext& c) {
        StackRows(band, c, 0.5);
        band.height = std::max(band.height + 0.5, minHeight);
    };

    // Summary: the boxes in total, the print time, the version, the web
    // address and the order's comment.
    ReportBand& summary = report.summary;
    y = 1;
    if (look.withBoxes) {
        summary.addRect(QRectF(0, y, w, line + 1));
        summary.addLabel(QRectF(1, y + 0.5, 30, line), QStringLiteral("Dobozok száma"), base);
        // The table holds the rows of one printer, so this total covers the boxes on this ticket,
        // not those of the whole order.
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
    // Each call takes the next row number, and caption and value share it, so a value that wraps
    // pushes down the rows after it while its caption stays beside the first line. The real
    // distances come from StackRows in beforePrint.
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
    // The closing line is added after the stacking, both because its place depends on the result
    // and because StackRows would treat it as a row. Texts ending at 20 put the line at 20.5 and
    // the band's end at 21.5.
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
    // Name and quantity share top 0 and split the width: of 56 the name gets 44 and the quantity
    // the last 12. A long name wraps within its part and does not run under the quantity.
    AddText(detail, QRectF(0, 0, w - 12, itemLine), Column(QStringLiteral("cikkszam_nev")), itemFont, Qt::AlignLeft,
            true);
    AddText(detail, QRectF(w - 12, 0, 12, itemLine), Quantity(QStringLiteral("db")), itemFont, Qt::AlignRight);
    AddText(detail, QRectF(2, 1, w - 2, line), Column(QStringLiteral("extra")), base, Qt::AlignLeft, true);
    AddText(detail, QRectF(2, 2, w - 2, line), Column(QStringLiteral("nemkell")), base, Qt::AlignLeft, true);
    detail.beforePrint = [](ReportBand& band, const ReportContext& c) { StackRows(band, c, 0.2); };

    ReportBand& summary = report.summary;
    // The comment comes first and may wrap or be empty; the stacking then moves the print time and
    // the version line to fit.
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
    // Marked before ApplyNumberFormats runs, so that the marks are in place by then. A column the
    // view does not have is passed over.
    for (const QString& column : {QStringLiteral("db"), QStringLiteral("dobozdb")}) {
        const int f = rows.fieldIndex(column);
        if (f >= 0)
            rows.field(f).tag = 1;   // quantities
    }
    ApplyNumberFormats(rows, false);
    report.data = &rows;
    // The report holds pointers to both tables, so they must stay alive while LayoutReport reads
    // them.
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

// True when delivery is asked for later than the order came in. A later day decides alone, even
// without times; on the same day both times must be valid, so 18:00 with 19:30 is a time order and
// 18:00 with 18:00 is not. An invalid date on either side gives false.
bool IsTimeOrder(const QDate& orderDate, const QTime& orderTime, const QDate& requestedDate,
                 const QTime& requestedTime)
{
    if (!orderDate.isValid() || !requestedDate.isValid())
        return false;
    if (requestedDate > orderDate)
        return true;
    return requestedDate == orderDate && orderTime.isValid() && requestedTime.isValid() && orderTime < requestedTime;
}

// Cancelled is tested first, so that a time order that was cancelled still shows the cancellation.
// reprint changes the wording of time orders alone; an ordinary order gets an empty label, new or
// reprinted.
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

// Returns each number once, in rising order, and drops those below 1 or above lastPrinter: lines
// naming 3, 1, 0, 0 and 3, 7, 0, 0 give 1, 3, 7 with a limit of 7 and 1, 3 with a limit of 5.
QVector<int> KitchenTicketPrinters(const QVector<std::array<int, 4>>& linePrinters, int lastPrinter)
{
    // By the numbers the lines name, never by counting up to the highest.
    QVector<int> out;
    for (const std::array<int, 4>& p : linePrinters)
        for (int n : p)
            if (n >= 1 && n <= lastPrinter && !out.contains(n))
                out.append(n);
    std::sort(out.begin(), out.end());
    return out;
}

QString KitchenQuantityText(double quantity)
{
    return TicketQuantityText(Workstation().formatDb, quantity);
}

// Gathers the settings into a plain value, so that KitchenTicketLines takes these choices from its
// arguments. The first two come from the workstation, the others from Beall().
KitchenTicketOptions KitchenTicketOptions::current()
{
    KitchenTicketOptions o;
    o.hideSerial = Workstation().sorszamNemLatszik;
    o.hideRequested = Workstation().datumNemLatszik;
    o.disguisedSerial = Beall().extrasorszam;
    o.nameOnOwnLine = Beall().nevujsor;
    o.components = Beall().kellblokkrakomponens;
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
    // The optional tells "no category yet" apart from an empty category name, so the first row
    // gets a heading in either case. Headings follow changes: with ungrouped rows a category can
    // appear more than once.
    std::optional<QString> category;
    for (const KitchenTicketRow& row : data.rows) {
        if (!category || *category != row.category) {
            lines << QString() << QString() << QStringLiteral("*** ") + row.category << QString();
            category = row.category;
        }
        const QString quantity = KitchenQuantityText(row.quantity);
        // Two layouts: the name padded to 36 with the quantity right-aligned on a line after the
        // extras, or name and quantity side by side, padded to 16 and 15.
        if (options.nameOnOwnLine) {
            lines << PadRight(row.name, 36);
            if (!row.extra.isEmpty())
                lines << QStringLiteral("  ") + row.extra;
            if (options.components)
                for (const QString& component : row.leftOut)
                    lines << QStringLiteral("  ") + component;
            lines << PadLeft(quantity, 36);
        } else {
            lines << PadRight(row.name, 16) + PadLeft(quantity, 15);
            if (!row.extra.isEmpty())
                lines << QStringLiteral("  ") + row.extra;
            if (options.components)
                for (const QString& component : row.leftOut)
                    lines << QStringLiteral("  ") + component;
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
    // The 60 mm setting implies graphic printing even when grafikus is off, and it wins over the
    // standard layout when both are on.
    const bool graphic = narrow || ws.grafikus;
    const bool grouped = settings.kblokkkatsorba;

    // Every printer an item names must be registered: a ticket for a
    // printer nobody set up would be lost without a word.
    const QVector<std::array<int, 4>> linePrinters = LinePrinters(order);
    // The limit is the highest number named, so KitchenTicketPrinters drops nothing but numbers
    // below 1 here. Starting from 0 covers an order without live lines.
    int highest = 0;
    for (const std::array<int, 4>& p : linePrinters)
        highest = std::max(highest, *std::max_element(p.begin(), p.end()));
    const QVector<int> printers = KitchenTicketPrinters(linePrinters, highest);
    // A registry read that yields no value counts as empty, so every named printer is then
    // reported as not registered.
    const QVector<TNyomtato> registry = ReadPrinterRegistry(PrinterRegistryPath()).value_or(QVector<TNyomtato>());
    auto registered = [&registry](int n) {
        return std::any_of(registry.begin(), registry.end(), [n](const TNyomtato& p) { return p.nyomtato == n; });
    };

    MemTable customer;
    // Read once for all printers, and left out for text tickets, which print no customer data.
    if (graphic && !printers.isEmpty())
        ReadCustomer(order, customer);

    // One disguised serial number for every ticket of this print. A failed
    // ticket does not stop the other printers' tickets.
    bool printed = true;
    QStringList missing;
    std::optional<QString> disguised;
    for (int n : printers) {
        if (!registered(n)) {
            missing << PrinterNotRegisteredText(n);
            printed = false;
            continue;
        }
        MemTable rows;
        ReadItems(rows, order, n, grouped);
        if (rows.rowCount() == 0)
            continue;
        KitchenTicketData data = TicketData(rows, order);
        if (!disguised)
            disguised = DisguisedSerial(data.serial, RandomSource());
        data.disguisedSerial = *disguised;

        if (!graphic) {
            // The print call stands to the left of the && so that it runs in any case: the other
            // way round, one failure would short-circuit the calls for the later printers.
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
        look.components = settings.kellblokkrakomponens;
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
    if (!missing.isEmpty())
        ReportPrintError(missing.join(QStringLiteral("\r\n")));
    // Counted only when every ticket reached its printer; an order with
    // nothing to print counts too.
    if (printed)
        ExecSql(QStringLiteral("UPDATE rendeles SET pld=COALESCE(pld,0)+1 WHERE rendeles=") + QString::number(order));
    return printed;
}
