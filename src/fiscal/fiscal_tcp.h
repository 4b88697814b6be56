#pragma once
// The Molsoft fiscal printer behind its local driver: one XML document per
// TCP message (UTF-8, ended by a zero byte), the answer an XmlResult with
// ResCode, Message and Data. One connection is kept open and reused by the
// following registrations; it is opened again when the driver dropped it.

#include "fiscal/fiscal_commands.h"
#include "fiscal/fiscal_outcome.h"

#include <QString>
#include <QVector>
#include <memory>

class QTcpSocket;
class QWidget;

struct MolsoftSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 6811;
    int timeoutMs = FiscalAnswerTimeoutMs;
    bool logging = false;   // Molsoft.log and Penztargep.log
};

struct MolsoftAnswer {
    bool received = false;   // a whole XmlResult came back
    QString text;            // what came back (also a part of an answer)
    QString error;           // why no whole answer came
};

class MolsoftDriver {
public:
    MolsoftDriver();
    ~MolsoftDriver();
    MolsoftDriver(const MolsoftDriver&) = delete;
    MolsoftDriver& operator=(const MolsoftDriver&) = delete;

    // Sends one document and waits for its answer. After a failure the
    // connection is closed, so a late answer can never be taken for the
    // answer of the next document.
    MolsoftAnswer exchange(const MolsoftSettings& settings, const QString& document);
    bool connected() const;
    // Connections opened so far.
    int connectionsOpened() const { return m_opened; }

private:
    bool ensureConnected(const MolsoftSettings& settings);
    std::unique_ptr<QTcpSocket> m_socket;
    int m_opened = 0;
};

// Registers an order from its sp_molsoft rows. received: the amount paid (0:
// the rows' amount); cancel: the document voids an earlier one. An
// unreachable driver is shown to the user ("Nincs válasz."); any other
// failure is the driver's Message, returned for the caller to show. On
// success documentNo is the answer's Data, for sp_molsoft_kesz.
FiscalOutcome RegisterMolsoftDocument(MolsoftDriver& driver, const MolsoftSettings& settings,
                                      const QVector<MolsoftRow>& rows, qint64 order, const QString& stornoNo,
                                      double received, bool cancel, QWidget* owner = nullptr);
