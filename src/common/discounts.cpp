/*
 * Computes discounted prices and passes the order's percent through as the line percent.
 */
#include "common/discounts.h"

#include <cmath>

double LineDiscountPercent(const QString&, double orderPercent) { return orderPercent; }
// In the default rounding mode 25 less 10 percent is 22.5 and gives 22.
double DiscountedPrice(double price, double percent) { return std::nearbyint(price - price * percent / 100.0); }
bool AskPercentDiscount(qint64) { return false; }
bool AskAmountDiscount(qint64) { return false; }
qint64 PickDiscountCategory(qint64, bool, QString*, double*) { return -1; }
void ShowHappyHours() {}
void EditPromotions() {}
void ShowBonuses(qint64) {}
bool RedeemBonusVoucher(const QString&) { return false; }
