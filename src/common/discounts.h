#pragma once
// Discounts and loyalty: the line-price rule, the manual discounts of an
// order, discount categories, happy hours, the promotions above an order
// value and bonus vouchers.

#include <QString>

// The percent a discountable item gets on a new line: its happy-hour percent
// now (the server's weekday and hour), else the order's percent.
double LineDiscountPercent(const QString& code, double orderPercent);
// Unit price after the percent, rounded to a whole forint (half to even).
double DiscountedPrice(double price, double percent);

// "Kedvezmény %" and "Kedvezmény összeg" of order entry: rights, the
// discount item, the question, then sp_kedvhozza. True when a discount was
// booked.
bool AskPercentDiscount(qint64 order);
bool AskAmountDiscount(qint64 order);

// Tfrm_TorzsKedvKat. In pick mode returns the chosen id (or -1) with its name
// and percent.
qint64 PickDiscountCategory(qint64 preselect, bool selectable, QString* name = nullptr, double* percent = nullptr);

// Tfrm_Happy, Tfrm_Ajandek, Tfrm_Bonusz (for a customer).
void ShowHappyHours();
void EditPromotions();
void ShowBonuses(qint64 customer);

// Redeems a voucher code typed in the courier settlement dialog; shows the
// outcome. True when the voucher was accepted and marked used.
bool RedeemBonusVoucher(const QString& code);
