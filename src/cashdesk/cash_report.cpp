/*
 * Assembles two cash desk reports, each from a layout built in code, a SQL statement and a launch
 * record that says how the two are to be treated. The print functions hand these to LaunchReport
 * together with a row table that lives for the length of the call. The build functions take the
 * same parts through CashPrepared, which stops before the output and leaves the rows with the
 * caller. The launchers loop on the period dialog until the dates pass CashPeriodError or the user
 * cancels. Layout and launch helpers serve both routes, so a change in them shows on paper and in
 * the prepared report alike.
 */
#include "cashdesk/cash_report.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation_settings.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "ui/ask_dialogs.h"

namespace {

// Shared by the money columns of both reports; the pattern has no decimal places.
const QString kCashReportMoney = QStringLiteral("### ### ##0");

ReportDefinition CashReportBands(const QDate& from, const QDate& to)
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrKassza"), QStringLiteral("Kassza"), false);
    report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    // Read after SetupStandardReport, which prepares the page this width comes from.
    const double width = report.page.printableWidth();
    // The title at the left, the period at the right of the same row.
    if (ReportElement* title = report.pageHeader.find(QStringLiteral("lCim"))) {
        title->alignment = Qt::AlignLeft;
        // Taken as a copy, because addLabel below adds to the same band and the title pointer is
        // not needed after that.
        const QRectF rect = title->rect;
        report.pageHeader.addLabel(QRectF(width / 2, rect.top(), width / 2, rect.height()), PeriodText(from, to),
                                   ReportSubtitleFont(), Qt::AlignRight | Qt::AlignVCenter)
            .name = QStringLiteral("lIdoszak");
    }
    SetReportColumns(report, {
                                 {QStringLiteral("Idő"), QStringLiteral("ido"), 1.1},
                                 {QStringLiteral("Dolgozó"), QStringLiteral("pincer_nev"), 2.2},
                                 {QStringLiteral("Összeg"), QStringLiteral("osszeg"), 1.4, Qt::AlignRight,
                                  kCashReportMoney},
                                 {QStringLiteral("Záró"), QStringLiteral("zaro"), 1.4, Qt::AlignRight, kCashReportMoney},
                             });
    // The widths 0.3 and 5.8 add up to 6.1, the same as the four columns above (1.1 + 2.2 + 1.4 +
    // 1.4), so the text spans the row with a small indent.
    AddReportSecondLine(report, {{QString(), QString(), 0.3}, {QString(), QStringLiteral("szoveg"), 5.8}});

    // Grouping by date relies on rows arriving in date order, which CashReportSql ensures by
    // putting datum first in its ORDER BY.
    ReportGroup& day = AddReportGroup(report, QStringLiteral("datum"), QStringLiteral("datmusz"));
    const QFont font = ReportDetailFont();
    const double line = ReportRowHeight(font);
    const double top = AppendReportRow(day.header, line);
    day.header.addField(QRectF(0.5, top, width - 1, line), QStringLiteral("fiztip_nev"), font).name =
        QStringLiteral("lFiztip");

    // This is an expression, not plain text: the inner quotes mark the fixed parts and COUNT is
    // joined between them, so a count of 12 gives "Összesen: 12 tétel".
    SetReportSummary(report, QStringLiteral("'Összesen: '+COUNT+' tétel'"));
    return report;
}

ReportDefinition PaymentTypeIncomeBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrCassaFiztip"), QStringLiteral("Bevétel fizetési módonként"), true);
    report.page.rightMargin = 0;
    // Kept in a variable because the group footers and the grand total are laid out from the same
    // columns and must line up with them.
    const QVector<ReportColumn> columns{
        {QStringLiteral("Fizetési mód"), QStringLiteral("fiztip_nev"), 2.4},
        {QStringLiteral("Összeg"), QStringLiteral("osszeg"), 1.4, Qt::AlignRight, kCashReportMoney},
        {QStringLiteral("Borravaló"), QStringLiteral("borravalo"), 1.4, Qt::AlignRight, kCashReportMoney},
    };
    SetReportColumns(report, columns);
    // One sum per money column; with a label in front they make three cells, matching the three
    // columns. A new column needs a cell here too.
    const QStringList sums{SumExpression(QStringLiteral("osszeg")), SumExpression(QStringLiteral("borravalo"))};
    {
        // The block ends the reference before the next AddReportGroup call, which adds to the same
        // report.
        ReportGroup& day = AddReportGroup(report, QStringLiteral("datum"));
        AddReportColumnTotals(day.footer, report.page, columns, QStringList{QStringLiteral("'Dátum összesen'")} + sums);
    }
    {
        ReportGroup& shift = AddReportGroup(report, QStringLiteral("muszak"));
        AddReportColumnTotals(shift.footer, report.page, columns,
                              QStringList{QStringLiteral("'Műszak összesen'")} + sums);
    }
    // The grand totals above the standard footer.
    SetReportSummaryColumnTotals(report, columns, {QStringList{QStringLiteral("'Mindösszesen'")} + sums});
    return report;
}

// Asks for no subtitle, since CashReportBands has already put the period in the page header.
ReportLaunch CashReportLaunch(const QString& sortColumn, const QDate& from, const QDate& to)
{
    ReportLaunch launch;
    launch.sql = CashReportSql(sortColumn, from, to);
    return launch;
}

// The period travels as the subtitle, which is why PaymentTypeIncomeBands takes no dates.
ReportLaunch PaymentTypeIncomeLaunch(const QDate& from, const QDate& to)
{
    ReportLaunch launch;
    launch.sql = PaymentTypeIncomeSql(from, to);
    launch.translate = true;
    launch.setSubtitle = true;
    launch.subtitle = PeriodText(from, to);
    return launch;
}

// Up to the output: what LaunchReport does before it prints.
ReportDefinition CashPrepared(ReportDefinition report, MemTable& rows, const ReportLaunch& launch)
{
    // Translation comes before the subtitle is set, so the period text does not pass through it.
    if (launch.translate)
        TranslateReport(report);
    SetReportLeftMargin(report, Workstation().balMargo);
    if (launch.setSubtitle)
        SetReportSubtitle(report, launch.subtitle);
    // The rows must be open before ApplyNumberFormats can work on their fields.
    OpenReportData(rows, launch.sql);
    ApplyNumberFormats(rows, false);
    // The report merely points at rows: the caller must keep the table alive for as long as it
    // uses the returned report.
    report.data = &rows;
    return report;
}

// Returns true just for a period that CashPeriodError accepts. After an error the dialog opens
// again with the dates as they were entered.
bool CashAskPeriod(QDate& from, QDate& to)
{
    CashReportPeriod(from, to);
    for (;;) {
        if (!AskPeriod(from, to))
            return false;
        const QString error = CashPeriodError(from, to);
        if (error.isEmpty())
            return true;
        ShowError(error);
    }
}

} // namespace

QString CashReportSql(const QString& sortColumn, const QDate& from, const QDate& to)
{
    // The name becomes part of the statement text, so it has to be a plain identifier; otherwise
    // the sort falls back to kassza.
    const QString column = IsSqlIdentifier(sortColumn) ? sortColumn : QStringLiteral("kassza");
    QStringList lines{QStringLiteral("SELECT * FROM vw_kassza"), QStringLiteral("WHERE datum BETWEEN :d1 AND :d2"),
                      QStringLiteral("ORDER BY kassza;")};
    // Replaces the ORDER BY line above: with sortColumn "osszeg" the rows are sorted by
    // datum,osszeg.
    SetSqlOrderBy(lines, QStringLiteral("datum,") + column, false);
    return lines.join(QLatin1Char('\n'))
        .replace(QStringLiteral(":d1"), SqlDate(from))
        .replace(QStringLiteral(":d2"), SqlDate(to));
}

QString PaymentTypeIncomeSql(const QDate& from, const QDate& to)
{
    return QStringLiteral("CALL sp_kasszafiztip(") + SqlDate(from) + QLatin1Char(',') + SqlDate(to)
           + QStringLiteral(",-1);");
}

ReportDefinition BuildCashReport(const QString& sortColumn, const QDate& from, const QDate& to, MemTable& rows)
{
    return CashPrepared(CashReportBands(from, to), rows, CashReportLaunch(sortColumn, from, to));
}

ReportDefinition BuildPaymentTypeIncomeReport(const QDate& from, const QDate& to, MemTable& rows)
{
    return CashPrepared(PaymentTypeIncomeBands(), rows, PaymentTypeIncomeLaunch(from, to));
}

ReportOutcome PrintCashReport(const QString& sortColumn, const QDate& from, const QDate& to, QWidget*)
{
    // Declared before the report so that it is destroyed after it.
    MemTable rows;
    ReportDefinition report = CashReportBands(from, to);
    return LaunchReport(report, rows, CashReportLaunch(sortColumn, from, to));
}

ReportOutcome PrintPaymentTypeIncomeReport(const QDate& from, const QDate& to, QWidget*)
{
    MemTable rows;
    ReportDefinition report = PaymentTypeIncomeBands();
    return LaunchReport(report, rows, PaymentTypeIncomeLaunch(from, to));
}

// addMonths falls back to the last day of a shorter month: 31 March gives 28 February, or 29 in a
// leap year. The end date has to be set first, because the start is counted from it.
void CashReportPeriod(QDate& from, QDate& to)
{
    to = CurrentSession().businessDate.isValid() ? CurrentSession().businessDate : ServerDate();
    from = to.addMonths(-1);
}

// Validity is tested first, as comparing makes sense for real dates alone. Equal dates pass, so a
// single day can be printed.
QString CashPeriodError(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Érvénytelen dátum.");
    if (to < from)
        return QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél.");
    return QString();
}

void RunCashReport(QWidget* parent)
{
    QDate from;
    QDate to;
    // "Kassza" passes the identifier check, so the bookings within a date are sorted by that
    // column.
    if (CashAskPeriod(from, to))
        PrintCashReport(QStringLiteral("Kassza"), from, to, parent);
}

void RunPaymentTypeIncomeReport(QWidget* parent)
{
    QDate from;
    QDate to;
    if (CashAskPeriod(from, to))
        PrintPaymentTypeIncomeReport(from, to, parent);
}
