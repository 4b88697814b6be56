#pragma once
// A loopback TCP forwarder in a thread of its own, between a client in the
// test and a real server: the test can cut every forwarded connection at
// once (a dropped link), refuse new connections (a server gone away) or stay
// silent (a half-open link that never answers). Binds 127.0.0.1 only, on an
// ephemeral port.

#include <QString>
#include <QtGlobal>
#include <memory>

class QThread;
class TcpProxyWorker;

class TcpProxy {
public:
    TcpProxy(const QString& targetHost, quint16 targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    quint16 port() const { return m_port; }
    // Closes every forwarded connection, both sides.
    void cut();
    // New connections are accepted and closed at once.
    void setRefusing(bool on);
    // Bytes are no longer passed on in either direction; connections stay open.
    void setSilent(bool on);
    // Connections accepted so far.
    int accepted() const;

private:
    std::unique_ptr<QThread> m_thread;
    TcpProxyWorker* m_worker = nullptr;
    quint16 m_port = 0;
};
