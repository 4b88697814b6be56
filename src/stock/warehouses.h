#pragma once
// Temporary: the warehouse choice until the warehouse register is merged.

#include <QString>

class QWidget;

int PickWarehouse(int current, bool pickMode, bool readOnly, const QString& caption, QString* name = nullptr,
                  QWidget* parent = nullptr);
