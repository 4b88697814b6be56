#pragma once
// Discounts and loyalty: the line-price rule, the manual discounts of an
// order, discount categories, happy hours, the promotions above an order
// value and bonus vouchers.

#include <QString>

// The percent a discountable item gets on a new line: its happy-hour percent
// now (the server's weekday and hour), else the order's percent. Percents
// keep their decimals: a 12.5 % happy hour gives 12.5, not 12 or 0.
double LineDiscountPercent(const QString& code, double orderPercent);
// Unit price after the percent, rounded to a whole forint (half to even).
double DiscountedPrice(double price, double percent);

// The item's happy-hour percent at the server's current weekday and hour;
// 0 when none applies.
double HappyHourPercent(const QString& code);

// "Kedvezmény %" and "Kedvezmény összeg" of order entry: rights, the
// discount item, the question, then sp_kedvhozza. True when a discount was
// booked.
bool AskPercentDiscount(qint64 order);
bool AskAmountDiscount(qint64 order);

// What the manual discounts share, without any dialog:
// the refusal for the logged-in user and the settings (empty when allowed);
QString ManualDiscountRefusal();
// the value a discount is measured against, the database's own
// (fn_kedvalap): live lines without discounts and gifts;
double ManualDiscountBase(qint64 order);
// the refusal of a percent on an order of that value (empty when valid):
// 0 < percent <= 100 and a value above 0;
QString CheckManualDiscount(double percent, double orderValue);
// the booking itself.
void BookManualDiscount(qint64 order, double percent);

// Tfrm_TorzsKedvKat. In pick mode returns the chosen id (or -1) with its name
// and percent.
qint64 PickDiscountCategory(qint64 preselect, bool selectable, QString* name = nullptr, double* percent = nullptr);

// Tfrm_Happy, Tfrm_Ajandek, Tfrm_Bonusz (for a customer).
void ShowHappyHours();
void EditPromotions();
void ShowBonuses(qint64 customer);

// Redeems a voucher code typed in the courier settlement dialog; shows the
// outcome. True when the voucher was accepted and marked used (the caller
// clears its input box then).
bool RedeemBonusVoucher(const QString& code);
