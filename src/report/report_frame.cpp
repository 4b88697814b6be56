/*
 * Builds a ReportDefinition for roll-printed lists by adding positioned elements to its bands;
 * nothing is measured against data or painted here. A band's height serves as the cursor:
 * appending a row returns the old height as the row's top and moves the bottom down.
 * SetupStandardReport comes first, because it replaces the page, page header, summary and detail
 * and clears the groups. The column, group and totals helpers then read the printable width from
 * the page, so a later margin change has to go through SetReportLeftMargin, which rescales what is
 * already placed.
 */
#include "report/report_frame.h"

#include "core/dataset.h"
#include "core/sql_text.h"
#include "core/workstation_settings.h"

namespace {

// Room above and below a text line, mm.
constexpr double kLineGap = 0.3;
// Room between two columns, mm.
constexpr double kColumnGap = 0.6;

double LineOf(const QFont& font)
{
    return ReportLineHeight(font) + kLineGap;
}

// A new row at the top of a band: everything already there moves down.
void InsertRowAtTop(ReportBand& band, double height)
{
    // Element rectangles count from the band's top, so this shift frees the strip from 0 to height
    // for the caller's elements. With a height of 3, an element at 1.5 ends up at 4.5.
    for (ReportElement& e : band.elements)
        e.rect.translate(0, height);
    band.height += height;
}

QFont ColumnFont(const ReportColumn& c)
{
    QFont f = ReportDetailFont();
    f.setBold(c.bold);
    return f;
}

// Places one row of fields at top but does not grow the band; the caller provides the height.
// Rectangles are computed for all columns, so a column without a field still takes up its share of
// the width and the others stay under their titles.
void AddColumnFields(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns, double top,
                     bool wrap)
{
    const double height = LineOf(ReportDetailFont());
    const QVector<QRectF> rects = ReportColumnRects(page, columns, top, height);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        if (c.field.isEmpty())
            continue;
        // The reference holds only until the next element is added, so the name and wrapping are
        // set before the loop goes on.
        ReportElement& e = band.addField(rects.at(i), c.field, ColumnFont(c), c.alignment, c.format);
        e.name = QStringLiteral("f_") + c.field;
        e.wordWrap = wrap;
    }
}

} // namespace

// With a band 3 mm high, a row of 1.5 returns 3 and leaves the height at 4.5. Callers that ignore
// the result use the row as blank space.
double AppendReportRow(ReportBand& band, double height)
{
    const double top = band.height;
    band.height += height;
    return top;
}

QFont ReportBoldDetailFont()
{
    QFont f = ReportDetailFont();
    f.setBold(true);
    return f;
}

QFont ReportTitleFont()
{
    return MakeReportFont(QStringLiteral("Arial"), 10, true);
}

QFont ReportSubtitleFont()
{
    return MakeReportFont(QStringLiteral("Arial"), 7, true);
}

QFont ReportColumnTitleFont()
{
    return MakeReportFont(QStringLiteral("Segoe UI"), 7, false, true);
}

QFont ReportDetailFont()
{
    return MakeReportFont(QStringLiteral("Segoe UI"), 7);
}

QFont ReportFooterFont()
{
    return MakeReportFont(QStringLiteral("Courier New"), 5);
}

// The picture is quoted as a text literal, while the column goes in as it is and so must be a name
// the expression parser can read after "Qry.".
QString SumExpression(const QString& column, const QString& format)
{
    return QStringLiteral("FORMATNUMERIC(") + SqlQuote(format) + QStringLiteral(",SUM(Qry.") + column
        + QStringLiteral("))");
}

QString MoneySumExpression(const QString& column)
{
    // The same format the number fields of the report get (ApplyNumberFormats).
    return SumExpression(column, NumberFormatForTag(0, false));
}

// Starts the layout over, so columns, groups or totals added earlier are lost; titleBand,
// pageFooter and the data pointers are left alone. With a left margin of 2 the width to share is
// 75 - 2 - 2 = 71 mm.
void SetupStandardReport(ReportDefinition& report, const QString& name, const QString& title, bool withSubtitle)
{
    report.name = name;
    report.title = title;
    report.page = ReportPage();
    report.page.roll = true;
    // The workstation's left margin is known before any column is laid
    // out, so the columns share the width that is really left.
    report.page.leftMargin = Workstation().balMargo;
    const double width = report.page.printableWidth();

    report.pageHeader = ReportBand();
    double top = AppendReportRow(report.pageHeader, LineOf(ReportTitleFont()));
    report.pageHeader.addLabel(QRectF(0, top, width, LineOf(ReportTitleFont())), title, ReportTitleFont(),
                               Qt::AlignHCenter).name = QStringLiteral("lCim");
    // Without this row there is no "lAlcim" element, and SetReportSubtitle then does nothing.
    if (withSubtitle) {
        top = AppendReportRow(report.pageHeader, LineOf(ReportSubtitleFont()));
        report.pageHeader.addLabel(QRectF(0, top, width, LineOf(ReportSubtitleFont())), QString(),
                                   ReportSubtitleFont(), Qt::AlignHCenter).name = QStringLiteral("lAlcim");
    }
    // Blank space under the titles; column titles added later go below it.
    AppendReportRow(report.pageHeader, 1);

    // The standard footer closes the summary.
    report.summary = ReportBand();
    const QFont font = ReportFooterFont();
    const double line = LineOf(font);
    // Blank gap that keeps the footer lines off whatever is printed above them.
    AppendReportRow(report.summary, 1.5);
    top = AppendReportRow(report.summary, line);
    report.summary.addSystemData(QRectF(0, top, width / 2, line), ReportSystemData::PrintDateTime, font)
        .name = QStringLiteral("lNyomtatva");
    report.summary.addSystemData(QRectF(width / 2, top, width / 2, line), ReportSystemData::VersionLabel, font,
                                 Qt::AlignRight).name = QStringLiteral("lVerzio");
    top = AppendReportRow(report.summary, line);
    // The second footer line is split 60 to 40 instead of in halves: 42.6 and 28.4 mm of a 71 mm
    // width.
    report.summary.addSystemData(QRectF(0, top, width * 0.6, line), ReportSystemData::WebAddress, font)
        .name = QStringLiteral("lHonlap");
    report.summary.addSystemData(QRectF(width * 0.6, top, width * 0.4, line), ReportSystemData::ReportName, font,
                                 Qt::AlignRight).name = QStringLiteral("lNev");

    report.detail = ReportBand();
    report.groups.clear();
}

void SetReportSubtitle(ReportDefinition& report, const QString& subtitle)
{
    if (ReportElement* e = report.pageHeader.find(QStringLiteral("lAlcim")))
        e->text = subtitle;
}

// Shares the printable width by weight. Weights 1, 2, 1 on 71 mm give 17.75, 35.5 and 17.75; with
// half the gap taken off each side, the first rectangle starts at 0.3 and is 17.15 wide. A
// negative weight counts as 0, and if no weight is positive the widths are all 0.
QVector<QRectF> ReportColumnRects(const ReportPage& page, const QVector<ReportColumn>& columns, double top,
                                  double height)
{
    double total = 0;
    for (const ReportColumn& c : columns)
        total += std::max(c.weight, 0.0);
    QVector<QRectF> rects;
    double x = 0;
    for (const ReportColumn& c : columns) {
        const double w = total > 0 ? page.printableWidth() * std::max(c.weight, 0.0) / total : 0;
        // The gap takes at most half of a narrow column: one of 0.8 mm keeps 0.4 instead of
        // shrinking to 0.2.
        const double gap = std::min(kColumnGap, w / 2);
        rects << QRectF(x + gap / 2, top, w - gap, height);
        x += w;
    }
    return rects;
}

// Titles and fields get their rectangles from the same page and columns, which keeps each title
// over its field. Both are added to what the bands hold, so a second call without a new setup
// would print them twice.
void SetReportColumns(ReportDefinition& report, const QVector<ReportColumn>& columns)
{
    bool titled = false;
    for (const ReportColumn& c : columns)
        titled = titled || !c.title.isEmpty();
    if (titled) {
        const QFont font = ReportColumnTitleFont();
        const double line = LineOf(font);
        const double top = AppendReportRow(report.pageHeader, line);
        const QVector<QRectF> rects = ReportColumnRects(report.page, columns, top, line);
        for (int i = 0; i < columns.size(); ++i)
            if (!columns.at(i).title.isEmpty())
                report.pageHeader.addLabel(rects.at(i), columns.at(i).title, font, columns.at(i).alignment);
        // The rule lies 0.2 mm into this row, leaving 0.6 mm free before the band ends.
        const double rule = AppendReportRow(report.pageHeader, 0.8);
        report.pageHeader.addLine(QRectF(0, rule + 0.2, report.page.printableWidth(), 0));
    }
    const double line = LineOf(ReportDetailFont());
    AddColumnFields(report.detail, report.page, columns, 0, false);
    // The fields were placed at 0 without growing the band; a band that is already taller keeps
    // its height.
    report.detail.height = std::max(report.detail.height, line);
}

// Must follow SetReportColumns: the row starts at the detail band's current height, and on an
// empty band that is 0, where the first line's fields go.
void AddReportSecondLine(ReportDefinition& report, const QVector<ReportColumn>& columns)
{
    const double top = AppendReportRow(report.detail, LineOf(ReportDetailFont()));
    AddColumnFields(report.detail, report.page, columns, top, true);
}

// Groups are appended, so call this for the outermost first and keep within kMaxReportGroups. The
// returned reference points into report.groups; finish changing the group through it before adding
// another, which may move the vector's storage.
ReportGroup& AddReportGroup(ReportDefinition& report, const QString& breakColumn, const QString& shownField,
                            const QString& footerExpression)
{
    ReportGroup group;
    group.breakColumn = breakColumn;
    QFont bold = ReportDetailFont();
    bold.setBold(true);
    const double line = LineOf(bold);
    const double top = AppendReportRow(group.header, line);
    group.header.addField(QRectF(0.5, top, report.page.printableWidth() - 1, line),
                          shownField.isEmpty() ? breakColumn : shownField, bold)
        .name = QStringLiteral("lCsoport");
    if (!footerExpression.isEmpty())
        AddReportTotalsLine(group.footer, report.page, footerExpression);
    report.groups.append(group);
    return report.groups.last();
}

void AddReportTotalsLine(ReportBand& band, const ReportPage& page, const QString& expression)
{
    QFont bold = ReportDetailFont();
    bold.setBold(true);
    const double line = LineOf(bold);
    const double top = AppendReportRow(band, line + 0.6);
    band.addLine(QRectF(page.printableWidth() / 3, top + 0.2, page.printableWidth() * 2 / 3, 0));
    band.addExpression(QRectF(0, top + 0.5, page.printableWidth(), line), expression, bold, Qt::AlignRight)
        .name = QStringLiteral("lOsszesen");
}

// The totals are built in a band of their own to learn their height, then the summary's content
// moves down by that much. Prepending one by one reverses their order in the list, but their place
// on paper comes from the rectangles. Further calls stack upwards, the latest on top.
void SetReportSummary(ReportDefinition& report, const QString& expression)
{
    ReportBand totals;
    AddReportTotalsLine(totals, report.page, expression);
    InsertRowAtTop(report.summary, totals.height);
    for (const ReportElement& e : totals.elements)
        report.summary.elements.prepend(e);
}

void SetReportSummaryColumnTotals(ReportDefinition& report, const QVector<ReportColumn>& columns,
                                  const QList<QStringList>& lines)
{
    ReportBand totals;
    for (const QStringList& expressions : lines)
        AddReportColumnTotals(totals, report.page, columns, expressions);
    InsertRowAtTop(report.summary, totals.height);
    report.summary.elements = totals.elements + report.summary.elements;
}

// Pass the same columns as for the detail fields, or the totals will not stand under them.
// Expressions beyond the last column are ignored, and the row takes its height even when all
// expressions are empty.
void AddReportColumnTotals(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns,
                           const QStringList& expressions)
{
    QFont bold = ReportDetailFont();
    bold.setBold(true);
    const double line = LineOf(bold);
    const double top = AppendReportRow(band, line);
    const QVector<QRectF> rects = ReportColumnRects(page, columns, top, line);
    for (int i = 0; i < columns.size() && i < expressions.size(); ++i)
        if (!expressions.at(i).isEmpty())
            band.addExpression(rects.at(i), expressions.at(i), bold, columns.at(i).alignment);
}

void SetReportLeftMargin(ReportDefinition& report, double margin)
{
    const double before = report.page.printableWidth();
    report.page.leftMargin = margin;
    const double after = report.page.printableWidth();
    // The new margin stays set, but without a positive width on both sides there is no usable
    // factor, and an equal width needs no scaling.
    if (before <= 0 || after <= 0 || qFuzzyCompare(before, after))
        return;
    // Everything laid out for the old width moves and narrows with it.
    const double factor = after / before;
    // Only x and width change, so rows keep their heights and fonts their sizes. Going from a
    // margin of 2 to 7 gives 66 / 71, and an element at 35.5 with width 35.5 becomes 33 and 33.
    auto scale = [factor](ReportBand& band) {
        for (ReportElement& e : band.elements)
            e.rect = QRectF(e.rect.x() * factor, e.rect.y(), e.rect.width() * factor, e.rect.height());
    };
    for (ReportBand* band : {&report.titleBand, &report.pageHeader, &report.detail, &report.summary, &report.pageFooter})
        scale(*band);
    for (ReportGroup& group : report.groups) {
        scale(group.header);
        scale(group.footer);
    }
}
