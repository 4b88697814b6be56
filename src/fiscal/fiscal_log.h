#pragma once
// The logs of the fiscal devices: one text file per device kind in the
// workstation folder, one line per entry stamped with the time, so a
// conversation with a register or a fiscal printer can be followed
// afterwards. A failing write is ignored: a log never stops a registration.

#include "core/workstation.h"

inline void AppendFiscalLog(const QString& fileName, const QString& line)
{
    AppendLogLine(line, fileName, true);
}
