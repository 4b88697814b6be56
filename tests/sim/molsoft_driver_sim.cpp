#include "sim/molsoft_driver_sim.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

bool MolsoftSimWellFormed(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !rootSeen) {
            if (reader.name() != QLatin1String("XmlCommand"))
                return false;
            rootSeen = true;
        }
    }
    // Both parts count: "<XmlCommand>" cut off there has shown its root but ends in a reader
    // error, and an empty document never shows a root.
    return rootSeen && !reader.hasError();
}

}   // namespace

MolsoftDriverSim::MolsoftDriverSim(quint16 port)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            if (m_refusing) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_accepted;
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    m_server->listen(QHostAddress::LocalHost, port);
    m_port = m_server->serverPort();
}

MolsoftDriverSim::~MolsoftDriverSim() = default;

void MolsoftDriverSim::dropConnections()
{
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        // abort() emits disconnected at once; cutting our handlers first keeps that handler from
        // running for a socket already handled here.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void MolsoftDriverSim::readFrom(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    int end;
    // One read may hold several documents or part of one: "a\0b\0c" answers a and b and leaves c
    // for the next read.
    while ((end = buffer.indexOf('\0')) >= 0) {
        const QByteArray document = buffer.left(end);
        buffer.remove(0, end + 1);
        answer(socket, document);
        // A Drop fault removes the entry, and buffer would then refer to nothing.
        if (!m_buffers.contains(socket))
            return;
    }
}

void MolsoftDriverSim::answer(QTcpSocket* socket, const QByteArray& document)
{
    m_documents << document;
    // The document is already in the list, so numbering starts at 1 and runs on across
    // connections.
    const Fault fault = m_faults.value(int(m_documents.size()), Fault::None);
    QByteArray result;
    // Being malformed outranks Error and NoResult, while the faults in the switch below still
    // apply.
    if (!MolsoftSimWellFormed(document)) {
        ++m_malformed;
        result = "<XmlResult><ResCode>12</ResCode><Message>Hibás XML dokumentum</Message><Data></Data></XmlResult>";
    } else if (fault == Fault::NoResult) {
        result = "<XmlResult>busy</XmlResult>";
    } else if (fault == Fault::Error) {
        result = "<XmlResult><ResCode>5</ResCode><Message>Nincs papír a nyomtatóban</Message><Data></Data></XmlResult>";
    } else {
        result = "<XmlResult><ResCode>0</ResCode><Message>Rendben</Message><Data>MS-"
            + QByteArray::number(m_documents.size()) + "</Data></XmlResult>";
    }
    result += '\0';

    switch (fault) {
    case Fault::Silence:
        return;
    case Fault::Drop:
        m_buffers.remove(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    case Fault::Garbage:
        socket->write("\x01\x02 busy busy busy");
        return;
    // The cut also loses the closing zero byte; disconnectFromHost() sends what is queued before
    // it closes.
    case Fault::HalfAnswer:
        socket->write(result.left(result.size() / 2));
        socket->disconnectFromHost();
        return;
    default:
        break;
    }
    // The answer in two pieces, the second a little later.
    const int half = int(result.size() / 2);
    socket->write(result.left(half));
    socket->flush();
    // The client may be gone within the 20 ms, in which case the pointer is null or the state has
    // changed.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(20, this, [guarded, rest = result.mid(half)] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
            guarded->write(rest);
    });
}
