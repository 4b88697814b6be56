#pragma once
// Order entry: the order window (Tfrm_Rendel), the line dialog (Tfrm_Tetel)
// and the garnish list of an item (Tfrm_Koret).

#include <QString>

// -1 creates a new order for the customer and address (-1: the customer's
// own); otherwise edits the order. Returns the order number, or -1 when the
// window was cancelled.
qint64 EditOrder(qint64 order, qint64 customer, qint64 address);

// The garnishes offered with an item (by id).
void ShowItemGarnishes(qint64 itemId);
