#pragma once
// Lookups and small order helpers shared by the windows of all programs.

#include <QString>

class MemTable;

QString CustomerName(qint64 customer);
QString CustomerNote(qint64 customer);
QString CustomerStreetText(qint64 customer);
QString AddressStreetText(qint64 address);
QString OrderStreetText(qint64 order);
QString DiscountCategoryName(qint64 category);
QString ItemCategoryName(qint64 category);
int ItemCategoryByName(const QString& name);
QString ItemNameById(qint64 itemId);
QString LastExtraText(qint64 customer, const QString& itemCode);
QString StockMovementKindName(const QString& kind);

void SetOrderStatus(qint64 order, int status);
void BookHandOver(qint64 order, const QString& courierCode);
// Writes the action log row when the settings ask for it.
void LogAction(const QString& text);
// Every kitchen gets a stock row for every stock item.
void FillStockRows();
// The new-order sound: the INI's [Nyomtatas] HangFile when it exists, else
// the warning beep. A file that cannot be played is reported once and not
// tried again until the program restarts.
void PlayNewOrderSound();
// Float fields: tag 0 money format, tag 1 the stock quantity format.
void ApplyStockFormats(MemTable& table, const QString& stockFormat, bool withoutGrouping);
