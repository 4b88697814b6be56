#pragma once
// The two printed sheets of a courier settlement on the receipt roll: the
// orders a courier still has to settle ("Elszámolható címek") and the sheet
// of a recorded settlement ("Rendelések futárok szerint").

#include "report/report_output.h"

#include <QString>

class MemTable;

// The report definitions over their rows; the further dataset (the totals
// or the settlement record) is named "ossz". No database work here.
void BuildSettleableSheet(ReportDefinition& report, MemTable& rows, MemTable& totals);
void BuildSettlementSheet(ReportDefinition& report, int settlement, MemTable& rows, MemTable& record);

// Read the rows and send the sheet to printer 1 (or the preview).
ReportOutcome PrintSettleableSheet(const QString& courier);
ReportOutcome PrintSettlementSheet(int settlement);
