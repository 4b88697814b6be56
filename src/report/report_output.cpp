/*
 * Turns a built report into an outcome. LaunchReport prepares the definition and opens its rows,
 * OutputReport lays it out and picks preview, print or export, and PrintReportDocument paints the
 * pages on a print job. OutputReport reaches printers, dialogs and the export through one
 * process-wide set of hooks, so a replaced hook affects all later reports until the defaults are
 * restored.
 */
#include "report/report_output.h"

#include "core/dataset.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/output_dialogs.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "report/report_preview.h"
#include "report/report_render.h"
#include "ui/export_dialog.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPageLayout>

namespace {

ReportOutputHooks DefaultHooks()
{
    ReportOutputHooks h;
    // The name is trimmed, so a registered printer with a blank name counts as unregistered in
    // OutputReport.
    h.registeredPrinter = [](int n) {
        TNyomtato printer;
        return LoadPrinter(n, printer) ? printer.nyomtato_nev.trimmed() : QString();
    };
    h.printerInstalled = [](const QString& name) { return Printing().hasPrinter(name); };
    h.print = PrintReportDocument;
    // The print action holds its own copies of the document and the printer name, so it does not
    // depend on the caller's references.
    h.preview = [](const ReportDocument& document, const QString& printer) {
        ShowReportPreview(document, [document, printer] { PrintReportDocument(document, printer); });
    };
    // Every program that prints asks the same way, installed or not.
    h.askOutputKind = [] { return AskOutputKind(); };
    h.exportRows = [](MemTable* rows, const QString& name) {
        if (rows)
            ExportDataset(rows, QDir(WorkstationFolder()).filePath(name + QStringLiteral(".csv")));
    };
    return h;
}

ReportOutputHooks& Hooks()
{
    static ReportOutputHooks hooks = DefaultHooks();
    return hooks;
}

// An empty std::function is skipped, so a caller can set one hook and leave the others. A hook can
// therefore not be cleared this way, only replaced or reset.
template <typename F>
void Replace(F& target, const F& source)
{
    if (source)
        target = source;
}

} // namespace

void SetReportOutputHooks(const ReportOutputHooks& hooks)
{
    ReportOutputHooks& h = Hooks();
    Replace(h.registeredPrinter, hooks.registeredPrinter);
    Replace(h.printerInstalled, hooks.printerInstalled);
    Replace(h.print, hooks.print);
    Replace(h.preview, hooks.preview);
    Replace(h.askOutputKind, hooks.askOutputKind);
    Replace(h.exportRows, hooks.exportRows);
}

void ResetReportOutputHooks()
{
    Hooks() = DefaultHooks();
}

bool PaintReportOnJob(const ReportDocument& document, GraphicJob& job, QString* error)
{
    QPagedPaintDevice* device = job.device();
    QPainter& painter = job.painter();
    // Device dots per millimetre: 600 dpi gives 600 / 25.4, about 23.6.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    // The job's painter starts inside the device's margins; the layout
    // counts from the paper's corner.
    const QPoint origin = device->pageLayout().paintRectPixels(device->logicalDpiX()).topLeft();
    const QStringList dump = ReportLayoutDump(document).split(u'\n', Qt::SkipEmptyParts);
    int line = 0;
    for (int p = 0; p < document.pages.size(); ++p) {
        // The job already stands on its first page, so a new one is requested from the second page
        // on.
        if (p > 0 && !job.newPage()) {
            if (error)
                *error = QStringLiteral("Új oldal nem kezdhető.");
            return false;
        }
        painter.save();
        painter.translate(-origin);
        PaintReportPage(painter, document.pages.at(p), sx, sy);
        painter.restore();
        // The dump's lines of this page: its "page" line and its items.
        const int end = line + 1 + document.pages.at(p).items.size();
        for (; line < end && line < dump.size(); ++line)
            job.record(dump.at(line));
    }
    return true;
}

bool PrintReportDocument(const ReportDocument& document, const QString& printer)
{
    GraphicJobOptions options;
    options.printer = printer;
    options.title = document.title.isEmpty() ? document.name : document.title;
    options.copies = std::max(1, document.copies);
    options.pageSize = QPageSize(QSizeF(document.width, document.height), QPageSize::Millimeter);
    QString error;
    std::unique_ptr<GraphicJob> job = Printing().graphicJob(options, &error);
    // Each step runs only if the one before it succeeded, so a job whose pages were not all
    // painted is not finished here.
    if (!job || !PaintReportOnJob(document, *job, &error) || !job->finish(&error)) {
        ReportPrintError(error);
        return false;
    }
    return true;
}

ReportOutcome OutputReport(const ReportDefinition& report)
{
    ReportOutputHooks& h = Hooks();
    const ReportDocument document = LayoutReport(report);
    const QString printer = h.registeredPrinter(1);
    // Without a usable printer the preview gets an empty name, and by default printing from it
    // goes to the default printer.
    if (printer.isEmpty() || !h.printerInstalled(printer)) {
        h.preview(document, QString());
        return ReportOutcome::Previewed;
    }
    int kind = 1;
    if (Beall().elobbnyomkep)
        kind = h.askOutputKind();
    switch (kind) {
    case 0:
        h.preview(document, printer);
        return ReportOutcome::Previewed;
    case 1:
        return h.print(document, printer) ? ReportOutcome::Printed : ReportOutcome::Failed;
    case 2:
        // The export takes the rows themselves, not the laid-out pages.
        h.exportRows(report.data, report.name);
        return ReportOutcome::Exported;
    default:
        return ReportOutcome::Cancelled;
    }
}

ReportOutcome LaunchReport(ReportDefinition& report, MemTable& rows, const ReportLaunch& launch)
{
    // Translation comes before the subtitle is set, so launch.subtitle is not passed through it.
    if (launch.translate)
        TranslateReport(report);
    SetReportLeftMargin(report, Workstation().balMargo);
    if (launch.setSubtitle)
        SetReportSubtitle(report, launch.subtitle);
    // Returns before the rows are opened, so launch.sql is not run here for the text form.
    if (launch.textForm && !Workstation().grafikus) {
        launch.textForm();
        return ReportOutcome::TextForm;
    }
    OpenReportData(rows, launch.sql);
    if (launch.stockFormats)
        ApplyStockFormats(rows, Beall().formatdbklt, false);
    else
        ApplyNumberFormats(rows, false);
    // Only the address is stored, so rows must outlive any later use of report.data.
    report.data = &rows;
    return OutputReport(report);
}
