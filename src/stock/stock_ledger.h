#pragma once
// What every stock window shares. The stock itself (keszlet, gyujto.db and
// the ledger keszletmozgas) changes only through the database routines; the
// stock matrix rows are made by FillStockRows (core/lookups.h).

#include "core/lookups.h"

#include <QString>

// The document number as printed and shown: the kind letter and the number
// within the kind on five digits ("B" and 12 give "B00012").
QString StockDocumentText(const QString& kind, int number);
