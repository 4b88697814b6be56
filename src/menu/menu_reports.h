#pragma once
// The weekly menu's prints for one week: the delivery list, the detailed
// delivery list, the production list ("Összesített igény") and the weekly
// value summary ("Heti összesítő") on the receipt roll, and the delivery
// receipt of one customer for one day.
//
// Each Build* function reads the rows and returns the laid-out definition
// (tests look at it without printing); each Print* function sends it to
// printer 1 of the registry, or to the preview when printer 1 is missing
// (the receipt: to the default printer, never a preview).

#include "menu/menu_week.h"
#include "report/report_output.h"

class MemTable;

// tour -1: every tour.
ReportDefinition BuildDeliveryList(const MenuWeek& week, int day, int tour, MemTable& rows);
ReportDefinition BuildDeliveryListDetailed(const MenuWeek& week, int day, int tour, MemTable& rows);
ReportDefinition BuildProductionList(const MenuWeek& week, int day, int tour, MemTable& rows);
ReportDefinition BuildWeekSummary(const MenuWeek& week, int tour, MemTable& rows);
ReportDefinition BuildDeliveryReceipt(const MenuWeek& week, int day, qint64 customer, MemTable& rows);

// "MN" + day + the customer's number in five digits: "MN300042".
QString DeliveryReceiptJobName(int day, qint64 customer);

ReportOutcome PrintDeliveryList(const MenuWeek& week, int day, int tour);
ReportOutcome PrintDeliveryListDetailed(const MenuWeek& week, int day, int tour);
ReportOutcome PrintProductionList(const MenuWeek& week, int day, int tour);
ReportOutcome PrintWeekSummary(const MenuWeek& week, int tour);
// False after a failed print was shown.
bool PrintDeliveryReceipt(const MenuWeek& week, int day, qint64 customer);
