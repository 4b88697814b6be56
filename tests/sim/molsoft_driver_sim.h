#pragma once
// A Molsoft fiscal driver on loopback: a TCP server reading zero-terminated
// XML documents, checking that each is well-formed, and answering each with
// an XmlResult (sent in two pieces, as a real network may split it). Faults
// can be set for the n-th document. Lives in the test's thread; binds
// 127.0.0.1 on an ephemeral port and stops with the object.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class MolsoftDriverSim : public QObject {
public:
    enum class Fault {
        None,
        Error,        // ResCode 5, Message "Nincs papír a nyomtatóban"
        Silence,      // takes the document, never answers
        Drop,         // closes the connection without an answer
        Garbage,      // bytes that are no answer, connection kept open
        HalfAnswer,   // the first half of an answer, then the connection closes
        NoResult,     // an XmlResult without a ResCode
    };

    // port 0: an ephemeral port
    explicit MolsoftDriverSim(quint16 port = 0);
    ~MolsoftDriverSim() override;

    quint16 port() const { return m_port; }
    void setFault(int document, Fault fault) { m_faults.insert(document, fault); }
    // Closes every open connection (the driver restarted).
    void dropConnections();
    // New connections are accepted and closed at once.
    void setRefusing(bool on) { m_refusing = on; }

    // The documents received (bytes between zero bytes), in order.
    const QList<QByteArray>& documents() const { return m_documents; }
    // Documents that were not well-formed XML with an XmlCommand root.
    int malformed() const { return m_malformed; }
    int connectionsAccepted() const { return m_accepted; }
    int openConnections() const { return int(m_buffers.size()); }

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& document);

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    bool m_refusing = false;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<int, Fault> m_faults;
    QList<QByteArray> m_documents;
    int m_malformed = 0;
    int m_accepted = 0;
};

Q_DECLARE_METATYPE(MolsoftDriverSim::Fault)
