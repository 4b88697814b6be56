/*
 * Two report entry points with empty bodies; calling them prints nothing.
 */
#include "stock/stock_reports.h"

void PrintStockItemsReport(QWidget*) {}
void PrintStockCountReport(int, QWidget*) {}
