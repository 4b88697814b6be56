/*
 * Builds the two courier sheets and hands them to the report launcher. Each Build function fills a
 * definition without touching the database and points it at two in-memory tables: the order rows
 * for the detail band, and a second table under a fixed key for the figures in the courier's group
 * header. Each Print function opens that second table itself and leaves the row query to
 * LaunchReport. The definition holds bare pointers to the tables, so they have to live until the
 * launch returns.
 */
#include "couriers/settlement_sheets.h"

#include "core/mem_table.h"
#include "core/sql_text.h"
#include "report/report_data.h"
#include "report/report_frame.h"

namespace {

// AddValueRow writes this key into its fields, and the Build functions register the second table
// under it. Both sides must use the same text, or the header values have no table to read from.
const QString kTotalsDataset = QStringLiteral("ossz");
// TotalsLine spells out the same format inside its expression, so a change here has to be repeated
// there to keep the amounts on a sheet alike.
const QString kAmount = QStringLiteral("### ### ##0");

// Returns an expression for the report to evaluate, not finished text: the caption becomes a
// quoted literal joined to the row count and the formatted sum of the ar column. The caption is
// inserted as it is, so it must hold no apostrophe, which would end the literal early.
QString TotalsLine(const QString& caption)
{
    return QStringLiteral("'") + caption + QStringLiteral("'+ COUNT+' tétel, '+FORMATNUMERIC('### ### ##0',SUM(Qry.ar))"
                                                         "+' értékben'");
}

// "Caption ........ value" rows of the group header, the value taken from
// the further dataset.
void AddValueRow(ReportBand& band, const ReportPage& page, const QString& caption, const QString& column,
                 const QString& format, bool bold)
{
    QFont captionFont = ReportColumnTitleFont();
    QFont valueFont = ReportDetailFont();
    valueFont.setBold(bold);
    const double line = ReportRowHeight(valueFont);
    // The band's current height is where this row starts, and the band then grows by one line.
    // Successive calls therefore stack downwards in the order they are made.
    const double top = band.height;
    band.height += line;
    const double width = page.printableWidth();
    band.addLabel(QRectF(0.5, top, width * 0.55, line), caption, captionFont);
    // The value takes the right 45 percent and stops 0.5 short of the edge: with a width of 70 it
    // starts at 38.5 and ends at 69.5.
    ReportElement& value = band.addField(QRectF(width * 0.55, top, width * 0.45 - 0.5, line), column, valueFont,
                                         Qt::AlignRight, format);
    value.dataset = kTotalsDataset;
    // The element count makes the name distinct, even when two fields of the band show the same
    // column.
    value.name = QStringLiteral("v_") + column + QLatin1Char('_') + QString::number(band.elements.size());
}

// Puts the titles at the bottom of the group header, so they stand directly above the courier's
// rows. A column without a title still takes up its width, which keeps the later titles in place.
void AddColumnTitles(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns)
{
    const QFont font = ReportColumnTitleFont();
    const double line = ReportRowHeight(font);
    const double top = band.height;
    band.height += line;
    const QVector<QRectF> rects = ReportColumnRects(page, columns, top, line);
    for (int i = 0; i < columns.size(); ++i)
        if (!columns.at(i).title.isEmpty())
            band.addLabel(rects.at(i), columns.at(i).title, font, columns.at(i).alignment);
    // The rule is drawn 0.2 below the titles and the band grows by 0.8, which leaves 0.6 of space
    // between the rule and the first row.
    band.height += 0.8;
    band.addLine(QRectF(0, top + line + 0.2, page.printableWidth(), 0));
}

} // namespace

void BuildSettleableSheet(ReportDefinition& report, MemTable& rows, MemTable& totals)
{
    SetupStandardReport(report, QStringLiteral("QrElszamolhato"), QStringLiteral("Elszámolható címek"), false);
    const QVector<ReportColumn> columns{
        {QStringLiteral("Ssz."), QStringLiteral("rendel"), 0.8},
        {QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev"), 2.6},
        {QStringLiteral("Dátum"), QStringLiteral("datum"), 1.4},
        {QStringLiteral("Érték"), QStringLiteral("ar"), 1.2, Qt::AlignRight, kAmount},
    };
    ReportGroup& group = AddReportGroup(report, QStringLiteral("futar"), QStringLiteral("futar_nev"),
                                        TotalsLine(QStringLiteral("Összesen: ")));
    AddValueRow(group.header, report.page, QStringLiteral("Forgalom"), QStringLiteral("osszar"), kAmount, true);
    AddValueRow(group.header, report.page, QStringLiteral("Címek száma"), QStringLiteral("cimek"), kAmount, false);
    // the amount the settlement dialog starts from, not the bare turnover
    AddValueRow(group.header, report.page, QStringLiteral("Leadandó"), QStringLiteral("leadando"), kAmount, true);
    AddColumnTitles(group.header, report.page, columns);

    // The detail rows reuse the same columns so that they line up with the titles in the group
    // header. Their own titles are cleared here, otherwise they would be handed over a second
    // time.
    QVector<ReportColumn> detail = columns;
    for (ReportColumn& c : detail)
        c.title.clear();
    SetReportColumns(report, detail);
    // The empty first column is as wide as the number column, so the address starts under the
    // customer's name. Both lines add up to 6.0: 0.8 + 5.2 here, 0.8 + 2.6 + 1.4 + 1.2 above.
    AddReportSecondLine(report, {{QString(), QString(), 0.8}, {QString(), QStringLiteral("ugyfcim"), 5.2}});
    report.data = &rows;
    report.datasets.insert(kTotalsDataset, &totals);
}

void BuildSettlementSheet(ReportDefinition& report, int settlement, MemTable& rows, MemTable& record)
{
    SetupStandardReport(report, QStringLiteral("qrFutarForg3"), QStringLiteral("Rendelések futárok szerint"), false);
    // Replaces the title given to the standard setup, so that settlement 42 is titled
    // "qrFutarForg3-42".
    report.title = QStringLiteral("qrFutarForg3-") + QString::number(settlement);
    SetReportColumns(report, {
                                 {QStringLiteral("Ssz."), QStringLiteral("rendel"), 0.8},
                                 {QStringLiteral("Vendég"), QStringLiteral("ugyfel_nev"), 2.6},
                                 {QStringLiteral("Dátum"), QStringLiteral("datum"), 1.4},
                                 {QStringLiteral("Érték"), QStringLiteral("brutto"), 1.2, Qt::AlignRight, kAmount},
                             });
    AddReportSecondLine(report, {{QString(), QString(), 0.8}, {QString(), QStringLiteral("ugyfcim"), 5.2}});

    ReportGroup& courier = AddReportGroup(report, QStringLiteral("futar"), QStringLiteral("futar_nev"),
                                          TotalsLine(QStringLiteral("Összesen: ")));
    const struct {
        const char* caption;
        const char* column;
        bool bold;
    } values[] = {
        {"Forgalom", "forgalom", true},      {"Címek száma", "cimek", false},
        {"Napidíj", "napidij", false},       {"Címpénz", "cimpenz", false},
        {"Kiszállás", "kiszallas", false},   {"Jegy", "jegy", false},
        {"Bérköltség", "berkolt", true},     {"Leadandó", "leadando", true},
        {"Előre fizetve", "forgalom2", true}, {"Megtett km", "km", false},
        {"Extra címpénz", "extracimpenz", false}, {"Foodpanda", "foodpanda", false},
    };
    // The captions hold accented letters and are decoded as UTF-8, while the column names are
    // plain ASCII. The table order is the printing order.
    for (const auto& v : values)
        AddValueRow(courier.header, report.page, QString::fromUtf8(v.caption), QLatin1String(v.column), kAmount,
                    v.bold);
    AddReportGroup(report, QStringLiteral("fiztip"), QStringLiteral("fiztip_nev"),
                   TotalsLine(QStringLiteral("Fiz. mód összesen: ")));
    SetReportSummary(report, TotalsLine(QStringLiteral("Mindösszesen: ")));
    report.data = &rows;
    report.datasets.insert(kTotalsDataset, &record);
}

ReportOutcome PrintSettleableSheet(const QString& courier)
{
    MemTable rows;
    MemTable totals;
    // The totals are read here because LaunchReport is given just the row query. The courier is
    // text and goes through SqlQuote, whereas the settlement number of the other sheet is an
    // integer and needs no quoting.
    OpenReportData(totals, QStringLiteral("CALL sp_elszamolhatoossz(") + SqlQuote(courier) + QStringLiteral(");"));
    ReportDefinition report;
    BuildSettleableSheet(report, rows, totals);
    ReportLaunch launch;
    launch.sql = QStringLiteral("CALL sp_elszamolhato(") + SqlQuote(courier) + QStringLiteral(");");
    launch.translate = true;
    return LaunchReport(report, rows, launch);
}

ReportOutcome PrintSettlementSheet(int settlement)
{
    MemTable rows;
    MemTable record;
    OpenReportData(record, QStringLiteral("CALL sp_elszamoltossz(") + QString::number(settlement)
                               + QStringLiteral(");"));
    ReportDefinition report;
    BuildSettlementSheet(report, settlement, rows, record);
    ReportLaunch launch;
    launch.sql = QStringLiteral("CALL sp_elszamolt(") + QString::number(settlement) + QStringLiteral(");");
    launch.translate = true;
    return LaunchReport(report, rows, launch);
}
