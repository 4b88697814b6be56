#pragma once
// Rows of the weekly menu for tests: a clean slate, tours, subscribers, menu
// items and order rows, on the test database.

#include "menu/menu_week.h"

#include <QString>
#include <array>

// Removes every weekly menu row, tour, subscriber and item the helpers add.
void ClearMenuRows();
// A tour; returns its key.
int AddMenuTour(const QString& name);
// A subscriber of the tour with the delivery number; returns the customer.
qint64 AddMenuSubscriber(const QString& name, int tour, int order, const QString& phone = QString(),
                         const QString& email = QString());
// A sellable menu item (ezmenu 'I') at the price; returns its cikkazon.
int AddMenuItemRow(const QString& code, const QString& name, double price, bool menu = true);
// An order row of the week with the portions of Monday .. Sunday.
qint64 AddMenuOrderRow(const MenuWeek& week, qint64 customer, const QString& code, const std::array<int, 7>& portions);
// The stored portions of day (1 .. 7) of a row, and its closed flag.
int MenuPortions(qint64 row, int day);
QString MenuClosedFlag(qint64 row, int day);
