#pragma once
// The printed statistics of the main program (turnover by day, payment
// type, courier, item and category, customer rankings, pre-orders, deleted
// lines, FoodPanda): each one a declaration of its statement, columns,
// groups and totals over the common report frame, built and sent to the
// common output flow by one routine. The main window's launchers ask for
// the period by the report's rule first (report_launchers.h).

#include "report/report_output.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class MemTable;

// What a report is run for.
struct ReportArgs {
    QDate from;
    QDate to;
    int kitchen = -1;          // praktar; -1 every kitchen
    int customer = -1;         // pugyfel
    QString courier;           // one courier's code; empty every courier
    int paymentType = -1;      // pfiztip
    int limit = 50;            // the customer ranking's number of rows
};

// How the main window asks for the period: T today (a user restricted to
// today's prints is not asked), M one month back, Y twelve months back,
// D today without a right, N tomorrow without a right; None: no period
// (right nyomtathat).
enum class PeriodRule { Today, Month, Year, Day, Tomorrow, None };

struct CatalogueEntry {
    const char* action;        // main window action ("aNyomNapi")
    QString caption;           // its caption
    QString name;              // the report's name label ("QrNyomNapi")
    PeriodRule rule = PeriodRule::Today;
};

// Every report of the catalogue, in menu order.
const QVector<CatalogueEntry>& ReportCatalogue();
const CatalogueEntry* FindCatalogueEntry(const QString& action);

// Only one courier's rows (the courier lists for one courier).
void KeepCourier(MemTable& rows, const QString& courier);

// The statement a report reads (values written by code: dates, numbers,
// quoted codes). Throws ReportError for an unknown action.
QString CatalogueSql(const QString& action, const ReportArgs& args);
// The report laid out over rows read now, with the number formats and the
// subtitle set, as it goes to the output (tests lay it out without printing).
ReportDefinition BuildCatalogueReport(const QString& action, const ReportArgs& args, MemTable& rows);
// Reads the rows and sends the report to printer 1 (the preview when that
// printer is missing); the text form when the workstation does not print
// graphically and the report has one.
ReportOutcome PrintCatalogueReport(const QString& action, const ReportArgs& args);
