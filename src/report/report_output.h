#pragma once
// The common output flow of the graphic reports and the launch steps every
// report launcher shares.
//
// OutputReport: printer 1 of the workstation's registry, when it names an
// installed printer, prints the report (after asking preview / print /
// export when the setting elobbnyomkep is on); otherwise the preview opens.

#include "report/report_engine.h"

#include <QString>
#include <functional>

class GraphicJob;
class MemTable;

// What the output flow did.
enum class ReportOutcome { Previewed, Printed, Exported, Cancelled, Failed, TextForm };

// The outside steps of the flow, replaceable one by one (tests, and the
// programs that have a richer dialog). Empty members keep the default.
struct ReportOutputHooks {
    // The printer name of registered printer n; empty when n is not registered.
    std::function<QString(int n)> registeredPrinter;
    std::function<bool(const QString& name)> printerInstalled;
    // Prints the document on the named printer (the default printer when
    // empty); false after the failure has been shown.
    std::function<bool(const ReportDocument& document, const QString& printer)> print;
    // The modal preview; its "Nyomtat" prints on the printer given.
    std::function<void(const ReportDocument& document, const QString& printer)> preview;
    // 0 preview, 1 print, 2 export of the rows, -1 cancelled. The default
    // asks with AskOutputKind ("Nyomtatás típusa").
    std::function<int()> askOutputKind;
    // The rows of the report to the delimited export.
    std::function<void(MemTable* rows, const QString& reportName)> exportRows;
};

void SetReportOutputHooks(const ReportOutputHooks& hooks);
void ResetReportOutputHooks();

// Prints a laid-out report through the print backend (a printer of the
// system, or the spool folder's PDF and item list). False after the failure
// has been shown ("Hiba nyomtatás közben:").
bool PrintReportDocument(const ReportDocument& document, const QString& printer);
// Paints the pages on a job opened by the print backend and records the
// layout dump as the job's items. False with the reason when a page cannot
// be started.
bool PaintReportOnJob(const ReportDocument& document, GraphicJob& job, QString* error);

// The common output step for a report whose rows are in report.data.
ReportOutcome OutputReport(const ReportDefinition& report);

// The launch steps after the report has been built: translation, the left
// margin from [Alapertek] BalMargo, the subtitle, the plain-text form when
// [Nyomtatas] Grafikus is off, the dataset opened (statement recorded for the
// error handler), its number formats, and the output. Database errors and
// mistakes of the definition are thrown before anything is output.
struct ReportLaunch {
    QString sql;                       // query text or "CALL ..." with its values
    bool translate = false;            // pass the labels through the translation table
    bool setSubtitle = false;
    QString subtitle;
    bool stockFormats = false;         // the stock reports' number formats
    std::function<void()> textForm;    // the plain-text form, when the report has one
};
ReportOutcome LaunchReport(ReportDefinition& report, MemTable& rows, const ReportLaunch& launch);
