#pragma once
// The printed stock reports.

class QWidget;

// The stock items with their stock per warehouse.
void PrintStockItemsReport(QWidget* parent);
// The differences of the running stock count of a warehouse.
void PrintStockCountReport(int warehouse, QWidget* parent);
