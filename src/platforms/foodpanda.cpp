/*
 * Exports the price list of the live items and produces the FoodPanda summary of a period. The
 * bands and the launch settings are each built in one place and used on two paths:
 * PrintFoodPandaSummary hands them to LaunchReport, while BuildFoodPandaSummary does the
 * translation, margin, subtitle and data opening itself and returns the filled report. The report
 * only points at its MemTable, so the table must outlive it.
 */
#include "platforms/foodpanda.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation_settings.h"
#include "couriers/courier_turnover.h"
#include "report/report_data.h"
#include "report/report_engine.h"
#include "report/report_frame.h"
#include "ui/export_dialog.h"

#include <QSqlError>
#include <QSqlQueryModel>

namespace {

ReportDefinition FoodPandaBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrFoodPanda"), QStringLiteral("FoodPanda összesítő"), true);
    report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    const QVector<ReportColumn> columns{
        {QStringLiteral("Ügyfél"), QStringLiteral("ugyfel_nev"), 2.6},
        {QStringLiteral("FoodPanda"), QStringLiteral("foodpanda"), 1.2, Qt::AlignRight, kReportTotalFormat},
        {QStringLiteral("Érték"), QStringLiteral("ar"), 1.2, Qt::AlignRight, kReportTotalFormat},
    };
    SetReportColumns(report, columns);
    // The two totals above the standard footer.
    const QVector<ReportColumn> totals{{QString(), QString(), 2.6}, {QString(), QString(), 2.4, Qt::AlignRight}};
    // The widths 2.6 + 2.4 make 5.0, the same as 2.6 + 1.2 + 1.2 above, so the totals end at the
    // right edge of the value column. The inner apostrophes make the labels text literals beside
    // the sum expressions.
    SetReportSummaryColumnTotals(report, totals,
                                 {{QStringLiteral("'Rendelések értéke'"), SumExpression(QStringLiteral("ar"))},
                                  {QStringLiteral("'FoodPanda díj'"), SumExpression(QStringLiteral("foodpanda"))}});
    return report;
}

ReportLaunch FoodPandaLaunch(const QDate& from, const QDate& to)
{
    ReportLaunch launch;
    launch.sql = QStringLiteral("CALL sp_foodpanda(") + SqlDate(from) + QLatin1Char(',') + SqlDate(to) + QStringLiteral(");");
    launch.translate = true;
    launch.setSubtitle = true;
    launch.subtitle = PeriodText(from, to);
    return launch;
}

} // namespace

QString PlatformPriceListSql()
{
    return QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, ck.cikkat_nev, ar\n"
                          "FROM cikkszam c JOIN cikkat ck ON (c.cikkat = ck.cikkat)\n"
                          "WHERE (c.torolve = 'N') AND (c.aktiv = 'I');");
}

void ExportPlatformPriceList(QWidget*)
{
    QSqlQueryModel model;
    // Recorded before the query runs, so the statement is already noted when ThrowDbError is
    // reached.
    SetLastStatement(PlatformPriceListSql());
    model.setQuery(PlatformPriceListSql(), ReadyMainDb());
    // setQuery does not throw; a failure shows only in lastError, and without this test an empty
    // list would go to the export.
    if (model.lastError().isValid())
        ThrowDbError(model.lastError());
    // QSqlQueryModel loads a large result in portions. Without this loop the export could see only
    // the first one.
    while (model.canFetchMore())
        model.fetchMore();
    ExportDataset(&model, QStringLiteral("arlista.csv"));
}

ReportDefinition BuildFoodPandaSummary(const QDate& from, const QDate& to, MemTable& rows)
{
    ReportDefinition report = FoodPandaBands();
    const ReportLaunch launch = FoodPandaLaunch(from, to);
    TranslateReport(report);
    SetReportLeftMargin(report, Workstation().balMargo);
    SetReportSubtitle(report, launch.subtitle);
    // The data is opened before the number formats are applied, as they work on the table's opened
    // columns.
    OpenReportData(rows, launch.sql);
    ApplyNumberFormats(rows, false);
    report.data = &rows;
    return report;
}

ReportOutcome PrintFoodPandaSummary(const QDate& from, const QDate& to)
{
    MemTable rows;
    ReportDefinition report = FoodPandaBands();
    return LaunchReport(report, rows, FoodPandaLaunch(from, to));
}

void RunFoodPandaSummary(QWidget*)
{
    QDate from;
    QDate to;
    // When the period function gives false, the two dates are not used and nothing is printed.
    if (CourierTurnoverPeriod(ServerDate(), from, to))
        PrintFoodPandaSummary(from, to);
}
