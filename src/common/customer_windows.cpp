/*
 * Hands out one shared context, created on first use; the window functions return -1 or false
 * without opening anything.
 */
#include "common/customer_windows.h"

CustomerContext& CustomerWindowContext()
{
    static CustomerContext context;
    return context;
}

qint64 EditCustomer(qint64) { return -1; }
qint64 PickCustomer(qint64) { return -1; }
bool DeleteCustomerAsked(qint64) { return false; }
qint64 ShowAddresses(qint64, bool) { return -1; }
qint64 EditAddress(qint64, qint64) { return -1; }
