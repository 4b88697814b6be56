#pragma once
// The platforms' lists of the main window: the price list export for the
// ordering platforms (FoodPanda, Falatozz…) and the FoodPanda summary report.

#include "report/report_output.h"

#include <QDate>
#include <QString>

class MemTable;
class QWidget;

// The live, active items with their category names, for ExportDataset.
QString PlatformPriceListSql();
// Opens the export window (file, columns, format) on the price list.
void ExportPlatformPriceList(QWidget* parent = nullptr);

// "FoodPanda összesítő" of a period on sp_foodpanda: one line per order
// with the customer, the FoodPanda fee and the value; the totals of both.
ReportDefinition BuildFoodPandaSummary(const QDate& from, const QDate& to, MemTable& rows);
ReportOutcome PrintFoodPandaSummary(const QDate& from, const QDate& to);
// The period by the user's rights, then the report.
void RunFoodPandaSummary(QWidget* parent = nullptr);
