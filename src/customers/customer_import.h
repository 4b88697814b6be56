#pragma once
// The customer import (Tfrm_UgyfelFrissit, "Ügyfelek adatainak frissítése"):
// customers created or refreshed from a delimited UTF-8 text whose header
// names the ugyfel columns; the column ugyfelkod identifies the customer.

#include "ui/import_window.h"

class QWidget;

ImportWindowSpec CustomerImportSpec();
// Opens the window modally.
void ImportCustomers(QWidget* parent = nullptr);
