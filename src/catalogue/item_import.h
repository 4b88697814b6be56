#pragma once
// The item import (Tfrm_CikktorzsFrissit, "Cikktörzs frissítés"): items
// created or refreshed from a delimited text whose header names the cikkszam
// columns; the column cikkszam identifies the item.

#include "ui/import_window.h"

class QWidget;

// The values a new item starts with when it has no category: prices 0, the
// flags' defaults, no unit, category or classification, the default VAT codes and their rates, NTAK category 24
// and unit "DARAB".
void FillNewItemDefaults(QVariantMap& row);
// The window's description (the import engine's part included).
ImportWindowSpec ItemImportSpec();
// Opens the window modally; returns when it is closed.
void ImportItems(QWidget* parent = nullptr);
