/*
 * Joins the kind letter and the number zero-padded to five digits.
 */
#include "stock/stock_ledger.h"

#include "core/text_util.h"

QString StockDocumentText(const QString& kind, int number)
{
    return kind + ZeroPad(number, 5);
}
