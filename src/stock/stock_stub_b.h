#pragma once
// Stand-ins for the warehouse, stock item and delivery note entry points
// until their own files are in this branch.

#include <QString>

class QWidget;

int PickWarehouse(int current, bool pickMode, bool readOnly, const QString& caption, QString* name = nullptr,
                  QWidget* parent = nullptr);
bool PickTwoWarehouses(int* from, int* to, QWidget* parent = nullptr);
qint64 EditStockItem(qint64 id, QWidget* parent = nullptr);
void PrintDeliveryNote(int document, QWidget* parent);
