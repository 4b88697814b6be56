#pragma once

// Cash rounding to the 5-forint coins and the barcode texts printed on
// receipts and vouchers.

#include <QString>

// Nearest multiple of 5 forints (7 -> 5, 8 -> 10, 2.5 -> 5, -8 -> -10).
double CashRound(double amount);
// CashRound(amount) minus the amount rounded to whole forints (-2 .. 2).
double CashRoundDiff(double amount);
// EAN/GTIN check digit of the digits given (without the check digit).
int EanCheckDigit(const QString& digits);
// Text drawn by an EAN-13 barcode font for a full 13-digit code; empty for
// anything that is not exactly 13 digits.
QString Ean13FontText(const QString& code);
// The number of a receipt's barcode: prefix, first number on 4 digits,
// second number, amount in whole forints on at least 5 digits.
QString ReceiptBarcodeNumber(const QString& prefix, int first, int second, double amount);
// Seven digits followed by their check digit; empty unless exactly seven
// digits are given.
QString Ean8Code(const QString& seven);
