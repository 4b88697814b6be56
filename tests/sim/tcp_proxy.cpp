/*
 * Forwards bytes between accepted clients and a target server, one socket pair per client.
 * TcpProxyWorker lives in the proxy's thread and owns the listener and the sockets; TcpProxy is
 * the handle in the test's thread. Calls that touch sockets are sent to the worker and waited for,
 * while the two switches and the counter are atomics reached directly from either thread.
 */
#include "sim/tcp_proxy.h"

#include <QHostAddress>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>

class TcpProxyWorker : public QObject {
public:
    TcpProxyWorker(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}

    // Has to run in the worker's thread: the QTcpServer is created here, not in the constructor,
    // so that it belongs to that thread.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
        m_server->listen(QHostAddress::LocalHost, 0);
        return m_server->serverPort();
    }

    void cut()
    {
        const auto pairs = m_pairs;
        m_pairs.clear();
        for (const Pair& p : pairs) {
            if (p.client)
                p.client->abort();
            if (p.server)
                p.server->abort();
        }
    }

    std::atomic<bool> refusing{false};
    std::atomic<bool> silent{false};
    std::atomic<int> accepted{0};

private:
    struct Pair {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
    };

    void acceptAll()
    {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            // Counted before the refusing check, so refused connections are included.
            ++accepted;
            if (refusing) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto* server = new QTcpSocket(this);
            client->setParent(this);
            m_pairs.append(Pair{client, server});
            // Bytes that can't be passed on stay in the source socket. After silence ends, the
            // next readyRead sends them along with the new ones.
            const auto pass = [this](QTcpSocket* from, QTcpSocket* to) {
                if (silent || to->state() != QAbstractSocket::ConnectedState)
                    return;
                to->write(from->readAll());
            };
            QObject::connect(client, &QTcpSocket::readyRead, this, [=] { pass(client, server); });
            QObject::connect(server, &QTcpSocket::readyRead, this, [=] { pass(server, client); });
            // A client may write before the target is connected; this sends on what has waited
            // since then.
            QObject::connect(server, &QTcpSocket::connected, this, [=] { pass(client, server); });
            // When one side closes, the other follows, after its queued bytes have been written.
            QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
            QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            server->connectToHost(m_host, m_port);
        }
    }

    QString m_host;
    quint16 m_port;
    QTcpServer* m_server = nullptr;
    QList<Pair> m_pairs;
};

TcpProxy::TcpProxy(const QString& targetHost, quint16 targetPort) : m_thread(std::make_unique<QThread>())
{
    m_worker = new TcpProxyWorker(targetHost, targetPort);
    m_worker->moveToThread(m_thread.get());
    // The worker is deleted through its own thread as that thread ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Waits for the result, so port() is valid once the constructor returns. The thread must
    // already be running, or this call would block forever.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

TcpProxy::~TcpProxy()
{
    // The sockets are closed while the event loop still runs; quit() comes after.
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->cut(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait(5000);
}

void TcpProxy::cut()
{
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->cut(); }, Qt::BlockingQueuedConnection);
}

void TcpProxy::setRefusing(bool on)
{
    m_worker->refusing = on;
}

void TcpProxy::setSilent(bool on)
{
    m_worker->silent = on;
}

int TcpProxy::accepted() const
{
    return m_worker->accepted;
}
