/*
 * Builds and prints two paper forms: the voucher of one order and the list of the bonus window.
 * The voucher path reads the order's row into a MemTable, builds a report definition over it, lays
 * it out and sends it to the receipt printer. The list path rewrites the window's query so that
 * rows of one status follow each other, as the group on statusz needs, and leaves reading and
 * output to LaunchReport. Both take their left margin from the workstation's settings.
 */
#include "tickets/bonus_voucher.h"
#include "tickets/ticket_text.h"

#include "core/db.h"
#include "core/mem_table.h"
#include "core/text_util.h"
#include "core/workstation_settings.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "report/report_output.h"
#include "tickets/receipt.h"

#include <QSqlQuery>

namespace {


// Moves and stretches every element across a new printable width.
void ScaleBand(ReportBand& band, double factor)
{
    // Horizontal measures alone are scaled; top, height and font stay as they were. With a factor
    // of 0.5 an element at x 40 and 30 wide moves to x 20 and becomes 15 wide.
    for (ReportElement& e : band.elements)
        e.rect = QRectF(e.rect.x() * factor, e.rect.y(), e.rect.width() * factor, e.rect.height());
}

} // namespace

ReportDefinition BuildBonusVoucherReport(MemTable& row, const QString& ownerName, const QString& ownerAddress,
                                         const QString& ownerPhone, double leftMargin)
{
    ReportDefinition r;
    r.name = QStringLiteral("QrBonusz");
    // An empty table has no cell to read, so the title then uses order number 0.
    const int order = row.rowCount() > 0 ? NullToInt(row.value(0, row.fieldIndex(QStringLiteral("rendeles")))) : 0;
    r.title = QStringLiteral("B") + ZeroPad(order, 5);
    r.page.width = 75;
    r.page.height = 1000;
    r.page.roll = true;
    r.page.leftMargin = leftMargin;
    r.page.rightMargin = 1;
    const double width = r.page.printableWidth();
    const QString arial = QStringLiteral("Arial");

    // The kitchen's own data, framed.
    ReportBand& title = r.titleBand;
    double y = 0.8;
    for (const auto& [text, font] : {std::pair{ownerName, MakeReportFont(arial, 11, true)},
                                     std::pair{ownerAddress, MakeReportFont(arial, 9, true)},
                                     std::pair{ownerPhone, MakeReportFont(arial, 9, true)}}) {
        title.addLabel(QRectF(0, y, width, ReportRowHeight(font)), text, font, Qt::AlignHCenter);
        y += ReportRowHeight(font);
    }
    y += 0.8;
    // The frame is added after the lines because its height is the y they ended at; the band then
    // leaves 2 mm below it.
    title.addRect(QRectF(0, 0, width, y));
    title.height = y + 2;

    // The voucher itself: the order's one row.
    ReportBand& detail = r.detail;
    y = 0;
    const QFont name = MakeReportFont(arial, 10, true);
    detail.addField(QRectF(0, y, width, ReportRowHeight(name)), QStringLiteral("ugyfel_nev"), name, Qt::AlignHCenter);
    y += ReportRowHeight(name) + 1;
    const QFont amount = MakeReportFont(arial, 16, true);
    detail.addField(QRectF(0, y, width, ReportRowHeight(amount)), QStringLiteral("bonuszft"), amount, Qt::AlignHCenter,
                    QStringLiteral("### ### ##0"));
    y += ReportRowHeight(amount) + 1;
    // 67 modules of 0.4 mm.
    constexpr double kBarsWidth = 67 * 0.4;
    // The bars are centred: a printable width of 72 leaves 45.2 beside the 26.8 of bars, so they
    // start at 22.6. The step of 18 afterwards leaves 2 under the 16 high bars.
    detail.addBarcode(QRectF((width - kBarsWidth) / 2, y, kBarsWidth, 16), BarcodeKind::Ean8,
                      QStringLiteral("bonuszkod"), true).name = QStringLiteral("qrBonuszkod");
    y += 18;
    const QFont text = MakeReportFont(arial, 9);
    detail.addLabel(QRectF(0, y, width, ReportRowHeight(text)), QStringLiteral("Következő rendelésénél felhasználható bónusz"),
                    text, Qt::AlignHCenter);
    y += ReportRowHeight(text);
    const QFont keep = MakeReportFont(arial, 9, true);
    detail.addLabel(QRectF(0, y, width, ReportRowHeight(keep)), QStringLiteral("Őrizze meg ezt a szelvényt!"), keep,
                    Qt::AlignHCenter);
    y += ReportRowHeight(keep);
    detail.height = y + 4;
    r.data = &row;
    return r;
}

void PrintBonusVoucher(qint64 order)
{
    MemTable row;
    QSqlQuery q = RunBound(QStringLiteral("SELECT rendeles.rendeles, rendeles.bonuszft, ugyfel.ugyfel_nev, "
                                          "rendeles.bonuszkod "
                                          "FROM rendeles JOIN ugyfel ON (rendeles.ugyfel = ugyfel.ugyfel) "
                                          "WHERE rendeles = ?"),
                           {order});
    ReadReportData(q, row);
    if (row.rowCount() == 0)
        return;
    const OwnerLines owner = ReadOwnerLines();
    const ReportDocument document =
        LayoutReport(BuildBonusVoucherReport(row, owner.name, owner.address, owner.phone, Workstation().balMargo));
    PrintReportDocument(document, ReceiptPrinterName());
}

ReportDefinition BuildBonusListReport(double leftMargin)
{
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrBonuszLista"), QStringLiteral("Bónusz"), false);
    const QVector<ReportColumn> columns{
        {QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev"), 3},
        {QStringLiteral("Kiadva"), QStringLiteral("datum"), 1.6},
        {QStringLiteral("Bónusz"), QStringLiteral("bonuszft"), 1.4, Qt::AlignRight}};
    SetReportColumns(r, columns);
    AddReportSecondLine(r, {{QString(), QString(), 3}, {QString(), QStringLiteral("bonuszfelhdatum"), 3}});
    AddReportGroup(r, QStringLiteral("statusz"), QStringLiteral("statusz_nev"), MoneySumExpression(QStringLiteral("bonuszft")));
    SetReportSummary(r, MoneySumExpression(QStringLiteral("bonuszft")));

    // The list's own roll: 69.1 mm, no margins but the left one (the
    // workstation's) and the bottom one.
    const double laidOut = r.page.printableWidth();
    // The columns were laid out on the standard page, so its printable width has to be read before
    // r.page is replaced. Widths of 190 before and 67.1 after would give a factor of about 0.353,
    // and a column of 50 would shrink to about 17.7.
    ReportPage page;
    page.width = 69.1;
    page.leftMargin = leftMargin;
    page.topMargin = 0;
    page.rightMargin = 0;
    page.roll = true;
    const double factor = page.printableWidth() / laidOut;
    for (ReportBand* band : {&r.titleBand, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter})
        ScaleBand(*band, factor);
    // The bands of the groups are held apart from the report's own and would keep the standard
    // width without this loop.
    for (ReportGroup& group : r.groups) {
        ScaleBand(group.header, factor);
        ScaleBand(group.footer, factor);
    }
    r.page = page;
    return r;
}

// Looks for the first line that starts with ORDER BY, in any letter case, and puts statusz in
// front of its columns: "ORDER BY datum DESC;" becomes "ORDER BY statusz, datum DESC;".
QString BonusListSql(const QString& windowSql)
{
    QStringList lines = windowSql.split(QLatin1Char('\n'));
    const QString orderBy = QStringLiteral("ORDER BY ");
    for (QString& line : lines)
        if (line.trimmed().startsWith(orderBy, Qt::CaseInsensitive)) {
            line = orderBy + QStringLiteral("statusz, ") + line.trimmed().mid(orderBy.size());
            return lines.join(QLatin1Char('\n'));
        }
    // No such line was found. One closing semicolon is cut so that the new clause still belongs to
    // the statement.
    QString sql = windowSql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql + QStringLiteral("\nORDER BY statusz;");
}

void PrintBonusList(const QString& sql)
{
    ReportDefinition r = BuildBonusListReport(Workstation().balMargo);
    MemTable rows;
    ReportLaunch launch;
    launch.sql = BonusListSql(sql);
    LaunchReport(r, rows, launch);
}
