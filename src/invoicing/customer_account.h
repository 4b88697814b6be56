#pragma once
// The customer's account: a payment into the balance (the cash booking and
// the balance move together or not at all) and the balance statement.

#include "report/report_output.h"

#include <QString>

class QWidget;

// The cash booking of a payment: payment type, the cash-desk entry code of
// the settings' bevforg and the amount (decimal point).
QString BalanceCashSql(int paymentType, const QString& entryCode, double amount);
// The balance booking of a payment.
QString BalancePaymentSql(qint64 customer, double amount);
// Books a payment of amount into the customer's balance: one cash-desk row
// and the balance, in one transaction. A refusal or error throws and leaves
// both as they were.
void BookBalancePayment(qint64 customer, int paymentType, double amount);
// "Befizet": proposes the customer's balance, asks the payment type and the
// amount, books them. True when booked.
bool PayIntoBalance(qint64 customer, QWidget* parent = nullptr);

// The statement query of a customer.
QString BalanceStatementSql(qint64 customer);
// "Egyenleg": the customer's balance movements through the common report
// flow, "Befizetés" for a payment, "Egyenleg most:" with the closing balance.
ReportOutcome PrintBalanceStatement(qint64 customer);
