#pragma once
// The logs of the fiscal devices: one text file per device kind in the
// workstation folder, each line stamped with the time, so a conversation
// with a register or a fiscal printer can be followed afterwards.

#include <QString>

// Appends "yyyy.MM.dd hh:mm:ss.zzz " + line to the log file of that name in
// the workstation folder (created when missing). A failing write is ignored:
// a log never stops a registration.
void AppendFiscalLog(const QString& fileName, const QString& line);
