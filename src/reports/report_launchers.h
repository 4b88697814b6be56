#pragma once
// The main window's report commands: who may run them, the period each
// asks for by its rule, the further questions (number of customers,
// courier, payment type), then the report.

#include "reports/report_catalogue.h"

#include <QDate>

struct UserRights;
class QWidget;

// Whether the rights open a report of the rule.
bool ReportAllowed(PeriodRule rule, const UserRights& rights);
// The period of a report: a user restricted to today's prints gets
// today–today on the rule-T reports without a question; anyone else is
// asked, preset by the rule. A period whose end comes before its start is
// refused and asked again. False when cancelled.
bool AskReportPeriod(PeriodRule rule, const UserRights& rights, const QDate& today, QDate& from, QDate& to);
// Runs the main window's report command (the caller has checked the right);
// customer: the customer panel's current customer for the one-customer list.
void RunCatalogueReport(const QString& action, qint64 customer = -1, QWidget* parent = nullptr);
