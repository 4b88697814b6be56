#pragma once
// The Fiscat fiscal printer behind its local HTTP service: one command per
// request ("Command=" + the command's bytes, POSTed to /Request), the answer
// an XML text with Status, ErrorCode, Response, Data and ReceiptNo.

#include "fiscal/fiscal_commands.h"
#include "fiscal/fiscal_outcome.h"

#include <QString>
#include <QVector>

class QWidget;

struct FiscatSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 15000;
    QString path = QStringLiteral("/Request");
    int timeoutMs = FiscalAnswerTimeoutMs;
    bool logging = false;   // Fiscat.log and Penztargep.log
};

struct FiscatAnswer {
    QString errorCode;   // "F000": done
    QString message;
    QString text;        // the whole answer, empty when none came
    bool ok() const { return errorCode == QLatin1String("F000"); }
};

// One command exchange. wantResponse: the message is the answer's Response
// instead of its Data. Paper out and an open cover are read from the status.
FiscatAnswer SendFiscatCommand(const FiscatSettings& settings, const FiscatCommand& command, bool wantResponse);

// Prints the receipt of an order from its sp_fiscatsuper rows. received: the
// amount paid (0 from the courier hand-over). A failed step shows its error
// box and stops; on success documentNo/documentNo2 hold the two parts of the
// printer's receipt number for sp_fiscat_kesz.
FiscalOutcome RegisterFiscatReceipt(const FiscatSettings& settings, const QVector<FiscatRow>& rows, qint64 order,
                                    const QString& stornoNo, double received, QWidget* owner = nullptr);
