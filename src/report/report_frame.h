#pragma once
// The common frame of the lists printed on the receipt roll: a page header
// with the title, the subtitle and the column titles, the detail band with
// an optional second line for long texts, group bands with their totals,
// the summary with its totals and the standard footer (print time, version
// label, the vendor's web address, the report's name).

#include "report/report_engine.h"

#include <QFont>
#include <QString>
#include <QVector>

QFont ReportTitleFont();         // Arial 10 bold
QFont ReportSubtitleFont();      // Arial 7 bold
QFont ReportColumnTitleFont();   // Segoe UI 7 italic
QFont ReportDetailFont();        // Segoe UI 7
QFont ReportBoldDetailFont();    // Segoe UI 7 bold
QFont ReportFooterFont();        // Courier New 5

// A new row at the bottom of a band (its height grows by height); returns
// the row's top.
double AppendReportRow(ReportBand& band, double height);

// The fixed total format of the lists and the expressions of the totals.
inline const QString kReportTotalFormat = QStringLiteral("### ### ##0");
// "FORMATNUMERIC('### ### ##0',SUM(Qry.column))"
QString SumExpression(const QString& column, const QString& format = kReportTotalFormat);
// The same with the workstation's money format ([Format] FormatFt), the
// format ApplyNumberFormats gives money fields.
QString MoneySumExpression(const QString& column);

struct ReportColumn {
    ReportColumn() = default;
    ReportColumn(const QString& title, const QString& field, double weight = 1,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString& format = QString(), bool bold = false)
        : title(title), field(field), weight(weight), alignment(alignment), format(format), bold(bold)
    {
    }

    QString title;               // column title in the page header; may be empty
    QString field;               // column of the data
    double weight = 1;           // share of the printable width
    Qt::Alignment alignment = Qt::AlignLeft;
    QString format;              // empty: the field's display format
    bool bold = false;
};

// Roll paper 75 mm wide (the page ends at the content, 1000 mm at most)
// with 2 mm margins but the workstation's left one ([Alapertek] BalMargo); the page header with the title and,
// when withSubtitle, the subtitle line; the summary band with the standard
// footer. Sets the report's name and job title.
void SetupStandardReport(ReportDefinition& report, const QString& name, const QString& title,
                         bool withSubtitle = true);
// Sets the left margin; a report laid out for another margin has its
// elements moved and narrowed to the printable width that is left.
void SetReportLeftMargin(ReportDefinition& report, double margin);
// The subtitle line's text (period, warehouse, ...), set at run time.
void SetReportSubtitle(ReportDefinition& report, const QString& subtitle);

// Where the columns lie across the printable width, in the order given.
QVector<QRectF> ReportColumnRects(const ReportPage& page, const QVector<ReportColumn>& columns, double top,
                                  double height);

// The column titles under the page header's titles (when any is given) and
// the fields as the first line of the detail band.
void SetReportColumns(ReportDefinition& report, const QVector<ReportColumn>& columns);
// A second line of the detail band, below the first: long texts wrap.
void AddReportSecondLine(ReportDefinition& report, const QVector<ReportColumn>& columns);
// A group on breakColumn whose header shows shownField in bold (the break
// column itself when empty) and whose footer shows the totals expression
// (no footer when empty).
ReportGroup& AddReportGroup(ReportDefinition& report, const QString& breakColumn, const QString& shownField = QString(),
                            const QString& footerExpression = QString());
// A totals line (bold, right-aligned) in a band, above what it holds.
void AddReportTotalsLine(ReportBand& band, const ReportPage& page, const QString& expression);
// The summary's totals line above the standard footer.
void SetReportSummary(ReportDefinition& report, const QString& expression);
// Lines of column totals (see AddReportColumnTotals), one per expression
// list, above the summary's standard footer.
void SetReportSummaryColumnTotals(ReportDefinition& report, const QVector<ReportColumn>& columns,
                                  const QList<QStringList>& lines);
// A line of totals under their columns (bold): expressions[i] goes under
// columns[i] with its alignment; an empty expression leaves the column empty.
void AddReportColumnTotals(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns,
                           const QStringList& expressions);
