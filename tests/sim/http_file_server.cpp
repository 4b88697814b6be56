/*
 * Serves in-memory bodies over loopback HTTP, one reply per connection. Each request's path is
 * logged first, then either the connection is dropped or the entry stored under that path is sent.
 */
#include "sim/http_file_server.h"

#include <QHostAddress>
#include <QTcpSocket>

HttpFileServer::HttpFileServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString HttpFileServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpFileServer::serve(const QString& path, const QByteArray& body, int status)
{
    // Serving a path again replaces its entry. The key is compared with the raw request target, so
    // a query string or percent-encoding must match exactly.
    m_files.insert(path, {status, body});
}

void HttpFileServer::answer(QTcpSocket* socket)
{
    // Partial requests are kept as a property of the socket, so they vanish with it.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET /a.bin HTTP/1.1" gives "/a.bin"; a line without a space gives an empty path.
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString();
    m_requests << path;
    if (m_dropping) {
        socket->abort();
        return;
    }
    const auto file = m_files.value(path, {404, QByteArray("not found")});
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(file.first) + (file.first == 200 ? " OK" : " Error")
        + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(file.second.size())
        + "\r\nConnection: close\r\n\r\n" + file.second;
    socket->write(reply);
    socket->disconnectFromHost();
}
