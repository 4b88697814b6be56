#pragma once
// What a registration on a fiscal printer hands back to the register link.

#include <QString>

struct FiscalOutcome {
    // "0": registered; anything else ("999" until decided): not registered
    // (message says why).
    QString code = QStringLiteral("999");
    QString message;
    // The printer's document number: Fiscat's ReceiptNo split at "," (both
    // parts trimmed); Molsoft's Data in first, second empty.
    QString documentNo;
    QString documentNo2;
    // The failure was already shown to the user in an error box.
    bool shown = false;

    bool ok() const { return code == QLatin1String("0"); }
};

// The default time a fiscal service or driver has to answer, in milliseconds.
constexpr int FiscalAnswerTimeoutMs = 30000;
