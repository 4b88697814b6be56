#include "stock/stock_ledger.h"

#include "core/db.h"
#include "core/text_util.h"

void FillStockRows()
{
    ExecSql(QStringLiteral("INSERT IGNORE INTO keszlet (raktar,gyujto) SELECT raktar.raktar,gyujto.gyujto FROM raktar,gyujto;"));
}

QString StockDocumentText(const QString& kind, int number)
{
    return kind + ZeroPad(number, 5);
}
