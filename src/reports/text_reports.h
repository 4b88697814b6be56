#pragma once
// The plain-text forms of the reports, printed on registered printer 1
// through the ticket path (preview first) when the workstation does not
// print graphically: fixed-width lines between the standard header and
// footer.

#include "reports/report_catalogue.h"

#include <QStringList>

// The lines of a report's text form over rows read for it (only the period
// reaches the statement). Empty for a report without a text form.
QStringList TextReportLines(const QString& action, const ReportArgs& args);
// The same from rows already read (the statement of TextReportSql).
QStringList TextReportLinesFrom(const QString& action, const ReportArgs& args, MemTable& rows);
// The statement of a text form: the report's own with the kitchen and the
// customer left open.
QString TextReportSql(const QString& action, const ReportArgs& args);
bool HasTextReport(const QString& action);
// Builds the lines and prints them on printer 1 with the preview first.
bool PrintTextReport(const QString& action, const ReportArgs& args);
