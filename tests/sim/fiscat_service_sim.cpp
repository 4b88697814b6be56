/*
 * Plays an HTTP printer service on loopback for a client to be tried against. Bytes gather per
 * socket until a request is whole, then its command is recorded, checked against the receipt stage
 * and answered in XML, after which the connection is closed. A fault set for a request number can
 * replace, shorten or withhold that answer. The receipt stage belongs to the simulator rather than
 * to a connection, so one receipt can span many connections.
 */
#include "sim/fiscat_service_sim.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

FiscatServiceSim::FiscatServiceSim(quint16 port)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    m_server->listen(QHostAddress::LocalHost, port);
    // serverPort() gives the real port when 0 was asked for, and 0 when listening failed, which
    // lets a caller detect the failure.
    m_port = m_server->serverPort();
}

FiscatServiceSim::~FiscatServiceSim() = default;

void FiscatServiceSim::readFrom(QTcpSocket* socket)
{
    // A request may arrive in several pieces, so an incomplete one stays in the map until the next
    // readyRead.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Stays 0 without a Content-Length header, so the request then counts as whole with an empty
    // body.
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            length = trimmed.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    // A copy, since abort() in handle() can emit disconnected at once and remove the map entry
    // behind buffer; don't touch buffer after that call.
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    handle(socket, body);
}

void FiscatServiceSim::handle(QTcpSocket* socket, const QByteArray& body)
{
    static const QByteArray prefix = "Command=";
    QByteArray command;
    if (body.startsWith(prefix))
        command = body.mid(prefix.size());
    else
        ++m_badBodies;
    m_commands << command;
    // Looked up after the append, so requests count from 1, and bodies without the prefix count
    // too.
    const Fault fault = m_faults.value(int(m_commands.size()), Fault::None);
    if (fault == Fault::Silence)
        return;
    if (fault == Fault::Refuse) {
        socket->abort();
        return;
    }
    const QByteArray answer = answerFor(command, fault);
    if (fault == Fault::CutShort) {
        // Announces the full length but sends half, so the client sees the connection end early.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n"
                      + answer.left(answer.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
    socket->disconnectFromHost();
}

QByteArray FiscatServiceSim::answerFor(const QByteArray& command, Fault fault)
{
    const QByteArray verb = command.left(command.indexOf('\t') < 0 ? command.size() : command.indexOf('\t'));
    QByteArray status = "00-00-00";
    QByteArray code = "F000";
    QByteArray data = "OK";
    QByteArray receiptNo;

    // The printer's receipt sequence.
    bool inSequence = true;
    // The stage moves even when the command is out of sequence: a second ofr gets F101 yet leaves
    // the stage at Open.
    if (verb == "ofr") {
        inSequence = m_stage == Stage::Idle;
        m_stage = Stage::Open;
    } else if (verb == "sbt") {
        inSequence = m_stage == Stage::Open || m_stage == Stage::Lines;
        m_stage = Stage::Lines;
    } else if (verb == "pcd") {
        inSequence = m_stage == Stage::Lines;
    } else if (verb == "pmt") {
        inSequence = m_stage == Stage::Lines || m_stage == Stage::Paid;
        m_stage = Stage::Paid;
    } else if (verb == "cfr") {
        inSequence = m_stage == Stage::Paid;
        m_stage = Stage::Idle;
        if (inSequence) {
            ++m_receiptsClosed;
            // The first receipt closed gives "0042, 101".
            receiptNo = "<ReceiptNo>0042, " + QByteArray::number(100 + m_receiptsClosed) + "</ReceiptNo>";
        }
    } else {
        inSequence = false;
    }
    if (!inSequence) {
        ++m_sequenceErrors;
        code = "F101";
        data = "Sorrendi hiba";
    }

    // Runs after the sequence step, so a faulted command has still moved the stage, and a fault's
    // code replaces F101.
    switch (fault) {
    case Fault::PaperOut:
        status = "00-00-C3";
        code = "F003";
        data = "Printer error";
        break;
    case Fault::CoverOpen:
        status = "00-00-A0";
        code = "F004";
        data = "Printer error";
        break;
    case Fault::Error:
        code = "F042";
        data = "Hibás adat";
        break;
    case Fault::Garbage:
        return "Internal server trouble, try again later";
    default:
        break;
    }
    const QByteArray answer = "<Answer><Status>" + status + "</Status><ErrorCode>" + code + "</ErrorCode><Response>"
        + data + "</Response><Data>" + data + "</Data>" + receiptNo + "</Answer>";
    // The tag is 11 characters long, so +13 keeps two of the code: F000 ends as "F0".
    if (fault == Fault::HalfAnswer)
        return answer.left(answer.indexOf("<ErrorCode>") + 13);
    return answer;
}
