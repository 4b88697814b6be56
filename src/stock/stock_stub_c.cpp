// Temporary stand-in for the warehouse choice until the warehouse register
// is merged: the lowest warehouse, or -1 when there is none.
#include "stock/warehouses.h"

#include "core/db.h"

int PickWarehouse(int, bool, bool, const QString&, QString* name, QWidget*)
{
    const int id = QueryInt(QStringLiteral("SELECT MIN(raktar) FROM raktar;"), -1);
    if (name && id >= 0)
        *name = LookupName(id, QStringLiteral("raktar"), QString());
    return id;
}
