/*
 * Connects reports and list windows to their output choice and HTML export; the hooks left empty
 * here keep whatever was installed before.
 */
#include "report/report_services.h"

#include "print/output_dialogs.h"
#include "report/report_html_export.h"
#include "report/report_output.h"
#include "ui/list_window.h"

void InstallReportServices()
{
    ReportOutputHooks hooks;
    hooks.askOutputKind = [] { return AskOutputKind(); };
    SetReportOutputHooks(hooks);
    ListHtmlExporter() = [](QTableView* grid, const QString& title, const QString& subtitle, const QString& totals) {
        ExportGridHtml(grid, title, subtitle, totals);
    };
}
