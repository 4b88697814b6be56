#pragma once
// The NTAK relay's sender endpoint on loopback: an HTTP server taking the
// multipart file field "json" and answering from a script (one answer per
// request, in order; the default answer when the script is used up). It
// runs on a thread of its own, because the program's send blocks its
// thread while it waits; binds 127.0.0.1 on an ephemeral port, answers at
// most one request at a time and stops with the object (or by itself after
// a few minutes). Every request is recorded.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class NtakRelaySim {
public:
    enum class Kind {
        Accept,        // 200, a transaction id on the first line
        Refuse,        // 200, an error text ("Hibás adószám…")
        WrongLength,   // 200, an id one character short
        ErrorText36,   // 200, an error text of exactly 36 characters
        ErrorStatus,   // 500 with a transaction-id-like body
        Html,          // 200, an HTML page
        Empty,         // 200, no body
        Delay,         // the accepting answer, after delayMs
        Drop,          // the connection closed without an answer
    };
    struct Reply {
        Kind kind = Kind::Accept;
        int delayMs = 0;
    };
    struct Request {
        QByteArray path;
        QByteArray head;        // request line and headers
        QByteArray jsonField;   // the content of the "json" part
        QByteArray fileName;    // its file name
    };

    NtakRelaySim();
    ~NtakRelaySim();
    NtakRelaySim(const NtakRelaySim&) = delete;
    NtakRelaySim& operator=(const NtakRelaySim&) = delete;

    quint16 port() const { return m_port; }
    // The sender address of this relay.
    QString url() const;
    void script(Kind kind, int delayMs = 0);
    void setDefault(Kind kind) { m_default = {kind, 0}; }
    QList<Request> requests() const;
    int requestCount() const;

    // The id, the error texts and the bodies the answers carry.
    static QByteArray transactionId();
    static QByteArray refusalText();
    static QByteArray errorText36();
    static QByteArray bodyFor(Kind kind);

private:
    void run();
    void serve(int fd);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<Reply> m_script;
    Reply m_default;
    QList<Request> m_requests;
};
