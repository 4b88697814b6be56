#pragma once
// A small HTTP/1.0 file server on the loopback interface (ephemeral port) in
// the test's own thread: it answers while the client waits in an event loop.
// Each path gets its bytes or a status; unknown paths get 404. It can also
// drop every connection without answering.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

class HttpFileServer : public QObject {
    Q_OBJECT
public:
    HttpFileServer();
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;
    void serve(const QString& path, const QByteArray& body, int status = 200);
    // Connections are closed as soon as a request arrives.
    void setDropping(bool on) { m_dropping = on; }
    const QStringList& requests() const { return m_requests; }

private:
    void answer(class QTcpSocket* socket);
    QTcpServer m_server;
    QHash<QString, QPair<int, QByteArray>> m_files;
    QStringList m_requests;
    bool m_dropping = false;
};
