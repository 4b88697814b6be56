#pragma once
// A Fiscat printer service on loopback: an HTTP server taking "Command=" +
// command per POST to /Request and answering like the printer, following the
// receipt sequence (ofr, sbt..., pcd, pmt..., cfr). Faults can be set for the
// n-th request. Lives in the test's thread; binds 127.0.0.1 on an ephemeral
// port and stops with the object.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

class FiscatServiceSim : public QObject {
public:
    enum class Fault {
        None,
        PaperOut,     // status ...-C3
        CoverOpen,    // status ...-A0
        Error,        // ErrorCode F042, Data "Hibás adat"
        Silence,      // takes the request, never answers
        Refuse,       // closes the connection without an answer
        Garbage,      // an answer that is no printer answer
        HalfAnswer,   // the answer's XML cut in the middle
        CutShort,     // the connection closes before the announced length came
    };

    // port 0: an ephemeral port
    explicit FiscatServiceSim(quint16 port = 0);
    ~FiscatServiceSim() override;

    quint16 port() const { return m_port; }
    // The fault for request n (from 1).
    void setFault(int request, Fault fault) { m_faults.insert(request, fault); }
    // The command bytes received, in order (without "Command=").
    const QList<QByteArray>& commands() const { return m_commands; }
    // Requests whose body did not start with "Command=".
    int badBodies() const { return m_badBodies; }
    // Commands that came out of the receipt sequence.
    int sequenceErrors() const { return m_sequenceErrors; }
    int receiptsClosed() const { return m_receiptsClosed; }

private:
    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const QByteArray& body);
    QByteArray answerFor(const QByteArray& command, Fault fault);

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<int, Fault> m_faults;
    QList<QByteArray> m_commands;
    int m_badBodies = 0;
    int m_sequenceErrors = 0;
    int m_receiptsClosed = 0;
    enum class Stage { Idle, Open, Lines, Paid } m_stage = Stage::Idle;
};

Q_DECLARE_METATYPE(FiscatServiceSim::Fault)
