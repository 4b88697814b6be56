#include "stock/stock_stub_b.h"

#include "core/db.h"

// The first warehouse (or -1), so the document windows can be driven.
int PickWarehouse(int current, bool, bool, const QString&, QString* name, QWidget*)
{
    const int w = current >= 0 ? current : QueryInt(QStringLiteral("SELECT MIN(raktar) FROM raktar;"), -1);
    if (name && w >= 0)
        *name = QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar=") + QString::number(w), QString());
    return w;
}

bool PickTwoWarehouses(int* from, int* to, QWidget*)
{
    *from = -1;
    *to = -1;
    return false;
}

qint64 EditStockItem(qint64, QWidget*)
{
    return -1;
}

void PrintDeliveryNote(int, QWidget*)
{
}
