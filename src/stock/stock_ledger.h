#pragma once
// What every stock window shares: the stock matrix rows and the document
// numbers as the user reads them. The stock itself (keszlet, gyujto.db and
// the ledger keszletmozgas) changes only through the database routines.

#include <QString>

// Makes the missing rows of the stock matrix: one per warehouse and stock
// item. Rows are never deleted here.
void FillStockRows();

// The document number as printed and shown: the kind letter and the number
// within the kind on five digits ("B" and 12 give "B00012").
QString StockDocumentText(const QString& kind, int number);
