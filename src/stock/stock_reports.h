#pragma once
// The stock reports on the receipt roll: the stock item list ("qrGyujto"),
// the stock count differences ("qrGyujto2"), the current stock of one
// warehouse ("qrNyomKlt"), the document movements of a warehouse
// ("QrMozgas"), the delivery note of one stock document ("qrBevSzall") and
// the computed raw material consumption ("QrAlapanyagFogy"); and the main
// window's launchers that ask for the warehouse and the period first.
//
// Each Build* function goes through the launch steps of the output flow up
// to the output itself (translation, left margin, subtitle, rows read with
// their number formats) and returns the report over rows, so it can be laid
// out without printing. Each Print* function runs the same steps and sends
// the report to printer 1, the preview or the export.

#include "report/report_output.h"

#include <QDate>
#include <QString>
#include <QStringList>

class MemTable;
class QWidget;

ReportDefinition BuildStockItemsReport(MemTable& rows);
ReportDefinition BuildStockCountReport(int warehouse, MemTable& rows);
ReportDefinition BuildCurrentStockReport(int warehouse, MemTable& rows);
ReportDefinition BuildMovementReport(int warehouse, const QDate& from, const QDate& to, MemTable& rows);
ReportDefinition BuildDeliveryNote(int document, MemTable& rows);
// kitchen -1: every kitchen.
ReportDefinition BuildConsumptionReport(int kitchen, const QDate& from, const QDate& to, MemTable& rows);

// The plain-text form of the consumption report between the standard header
// and footer: the period line, the column titles and one line per row of
// rows (read with their display formats).
QStringList ConsumptionTextBody(const MemTable& rows, const QDate& from, const QDate& to);

void PrintStockItemsReport(QWidget* parent = nullptr);
void PrintStockCountReport(int warehouse, QWidget* parent = nullptr);
void PrintCurrentStockReport(int warehouse, QWidget* parent = nullptr);
void PrintMovementReport(int warehouse, const QDate& from, const QDate& to, QWidget* parent = nullptr);
void PrintDeliveryNote(int document, QWidget* parent = nullptr);
// With graphic printing off ([Nyomtatas] Grafikus) the plain-text form
// goes to printer 1 instead, for every kitchen.
void PrintConsumptionReport(int kitchen, const QDate& from, const QDate& to, QWidget* parent = nullptr);

// The first and the last day of the month of a date.
void MonthOfDay(const QDate& day, QDate& first, QDate& last);

// Main window launchers; the caller has checked the rights. A cancelled
// warehouse or period choice prints nothing.
// "Raktári készletek": the warehouse, then its current stock.
void RunCurrentStockReport(QWidget* parent = nullptr);
// "Raktári mozgások": the warehouse, then the period (preset to the current
// month), then the movements.
void RunMovementReport(QWidget* parent = nullptr);
// "Alapanyagfogyás böngésző": a user restricted to today's reports gets
// today without being asked; anyone else chooses the period (preset to
// today). Then the consumption browser.
void RunConsumptionBrowser(QWidget* parent = nullptr);
