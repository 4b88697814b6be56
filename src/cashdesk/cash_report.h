#pragma once
// The cash desk's prints on the receipt roll: the cash report of a period
// ("Kassza", the bookings day by day) and the income per payment type,
// date and shift ("qrCassaFiztip"); and the main window's launchers that
// ask for the period first.

#include "report/report_output.h"

#include <QDate>
#include <QString>

class MemTable;
class QWidget;

// The statement of the cash report: the bookings of the period ordered by
// date and then by sortColumn (the cash desk's sort column; a name that is
// no plain column name orders by the booking number).
QString CashReportSql(const QString& sortColumn, const QDate& from, const QDate& to);
// The statement of the income per payment type (every shift).
QString PaymentTypeIncomeSql(const QDate& from, const QDate& to);

// The reports over rows read with their number formats, as they go to the
// output (for laying them out without printing).
ReportDefinition BuildCashReport(const QString& sortColumn, const QDate& from, const QDate& to, MemTable& rows);
ReportDefinition BuildPaymentTypeIncomeReport(const QDate& from, const QDate& to, MemTable& rows);

// Read the rows and send the report to printer 1 (or the preview, or the export).
ReportOutcome PrintCashReport(const QString& sortColumn, const QDate& from, const QDate& to, QWidget* parent = nullptr);
ReportOutcome PrintPaymentTypeIncomeReport(const QDate& from, const QDate& to, QWidget* parent = nullptr);

// The period the main window's cash prints offer: one month back from the
// business day (the server date without one) to the business day.
void CashReportPeriod(QDate& from, QDate& to);
// The error for a chosen period, empty when it can be printed.
QString CashPeriodError(const QDate& from, const QDate& to);

// Main window launchers ("Kassza nyomtatás", aKasszaNyom; "Bevétel fizetési
// módonként időszakra", aKasszaFiztipNyom): the period, then the report.
// The caller has checked the right; a cancelled period prints nothing.
void RunCashReport(QWidget* parent = nullptr);
void RunPaymentTypeIncomeReport(QWidget* parent = nullptr);
