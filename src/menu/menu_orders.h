#pragma once
// What the weekly menu window does in the database, without widgets: the
// weeks, the subscribers and their delivery order, the order rows and the
// closing of a day. Each step that changes several rows is one transaction.

#include "menu/menu_week.h"

#include <QString>
#include <array>

// Whether the week has any order row.
bool MenuWeekHasRows(const MenuWeek& week);
// The week after current; created from current (sp_mn_ujhet) when it has
// no rows yet.
MenuWeek StepToNextWeek(const MenuWeek& current);

// A day counts as closed when the week's closed state says so or any row of
// the week has its flag.
bool MenuDayClosed(const MenuWeek& week, int day);
// The closed state of days 1 .. 7 (index 0 .. 6), read at once.
std::array<bool, 7> MenuClosedDays(const MenuWeek& week);
// Closes the day for every customer of the week and books it, in one
// transaction; booking a closed day again books nothing more.
void CloseMenuDay(const MenuWeek& week, int day);

// Subscribes the customer (or moves a subscriber) to the end of the delivery
// order and into the tour. Throws a refusal for a deleted customer.
void SubscribeCustomer(qint64 customer, int tour);
// Ends the subscription; the customer's order rows stay.
void EndSubscription(qint64 customer);
void MoveCustomerToTour(qint64 customer, int tour);
// Swaps the customer's delivery number with the subscriber's just before
// (direction -1) or after (1) it, in one transaction. False, changing
// nothing, when there is no such subscriber.
bool MoveInDeliveryOrder(qint64 customer, int direction);
// The customer's delivery number (0 when none).
int DeliveryNumber(qint64 customer);

// A menu item for the customer's week (once; a second add keeps one row).
void AddMenuItem(const MenuWeek& week, qint64 customer, const QString& code);
// Every orderable menu item the customer's week has not got yet.
void AddAllMenuItems(const MenuWeek& week, qint64 customer);
// The portions of the open days of a row; the closed days' flags and
// portions are never written from here.
void SaveMenuPortions(qint64 row, const std::array<int, 7>& portions);

// "Érvénytelen érték megadás" unless the text is a whole number 0 .. 999.
bool ParsePortions(const QString& text, int* value, QString* refusal);

// The statement of the customers whose delivery receipts "Összes" prints.
QString ReceiptCustomersSql(const MenuWeek& week, int day, int tour);
