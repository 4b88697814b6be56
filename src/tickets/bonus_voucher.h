#pragma once
// The bonus voucher printed with an order that earned a bonus, and the
// printed list of the bonus window.

#include "report/report_engine.h"

#include <QString>

class MemTable;

// The voucher of the row (rendeles, bonuszft, ugyfel_nev, bonuszkod) with
// the kitchen's name, address and phone: the receipt roll's page, the bonus
// amount and the voucher code as an EAN-8 bar code with its digits. The
// report reads the row's table, which must outlive it.
ReportDefinition BuildBonusVoucherReport(MemTable& row, const QString& ownerName, const QString& ownerAddress,
                                         const QString& ownerPhone, double leftMargin);

// Prints the voucher of an order at once on the receipt's printer (the
// registered printer GrafNyomtato when installed, else the default one).
// Prints nothing for an unknown order.
void PrintBonusVoucher(qint64 order);

// The bonus window's list: its rows grouped by the order's status, with the
// bonus totals in the workstation's money format.
ReportDefinition BuildBonusListReport(double leftMargin);
// The statement of the list: the window's query with its rows kept together
// by status (the window's own order inside each status).
QString BonusListSql(const QString& windowSql);
// "Nyomtat" of the bonus window: the list of the window's current query
// through the common report output.
void PrintBonusList(const QString& sql);
