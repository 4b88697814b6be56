#include "sim/ntak_relay_sim.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kRelayLifetimeMs = 5 * 60 * 1000;
constexpr int kRelayReadMs = 5000;

QByteArray HeaderValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// The "json" part of a multipart body and its file name.
void ReadJsonPart(const QByteArray& head, const QByteArray& body, NtakRelaySim::Request& r)
{
    const QByteArray type = HeaderValue(head, "content-type");
    const int b = type.indexOf("boundary=");
    if (b < 0)
        return;
    QByteArray boundary = type.mid(b + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size() + 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", start);
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (headEnd < 0 || next < 0)
            return;
        const QByteArray partHead = body.mid(start, headEnd - start);
        if (partHead.contains("name=\"json\"")) {
            r.jsonField = body.mid(headEnd + 4, next - headEnd - 4);
            const int f = partHead.indexOf("filename=\"");
            if (f >= 0)
                r.fileName = partHead.mid(f + 10, partHead.indexOf('"', f + 10) - f - 10);
            return;
        }
        pos = next + 2;
    }
}

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

NtakRelaySim::NtakRelaySim()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listen, 8) != 0)
        return;
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

NtakRelaySim::~NtakRelaySim()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

QString NtakRelaySim::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/ntak/ntakSender.php").arg(m_port);
}

void NtakRelaySim::script(Kind kind, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.append({kind, delayMs});
}

QList<NtakRelaySim::Request> NtakRelaySim::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int NtakRelaySim::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_requests.size());
}

QByteArray NtakRelaySim::transactionId()
{
    return "3f2b8c1e-9a4d-4e6b-8f0a-1c2d3e4f5a6b";
}

QByteArray NtakRelaySim::refusalText()
{
    return QStringLiteral("Hibás adószám, az üzenet elutasítva.").toUtf8();
}

QByteArray NtakRelaySim::errorText36()
{
    return "HIBA: ismeretlen cegazonosito 000042";   // 36 characters, no id
}

QByteArray NtakRelaySim::bodyFor(Kind kind)
{
    switch (kind) {
    case Kind::Accept:
    case Kind::Delay: return transactionId() + "\r\nRendben\r\n";
    case Kind::Refuse: return refusalText() + "\r\n";
    case Kind::WrongLength: return transactionId().left(35) + "\r\n";
    case Kind::ErrorText36: return errorText36() + "\r\n";
    case Kind::ErrorStatus: return transactionId() + "\r\nBelső hiba\r\n";
    case Kind::Html: return "<html><body><h1>Bad Gateway</h1></body></html>\r\n";
    case Kind::Empty:
    case Kind::Drop: break;
    }
    return {};
}

void NtakRelaySim::run()
{
    QElapsedTimer alive;
    alive.start();
    while (!m_stop && alive.elapsed() < kRelayLifetimeMs) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void NtakRelaySim::serve(int fd)
{
    QByteArray in;
    QElapsedTimer t;
    t.start();
    qsizetype headEnd = -1;
    qsizetype length = -1;
    while (!m_stop && t.elapsed() < kRelayReadMs) {
        if (headEnd >= 0 && length >= 0 && in.size() >= headEnd + 4 + length)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        in.append(buf, n);
        if (headEnd < 0) {
            headEnd = in.indexOf("\r\n\r\n");
            if (headEnd >= 0)
                length = HeaderValue(in.left(headEnd), "content-length").toLongLong();
        }
    }
    if (headEnd < 0)
        return;

    Request r;
    r.head = in.left(headEnd);
    const QList<QByteArray> requestLine = r.head.left(r.head.indexOf("\r\n")).split(' ');
    r.path = requestLine.value(1);
    ReadJsonPart(r.head, in.mid(headEnd + 4, length), r);
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append(r);
        reply = m_script.isEmpty() ? m_default : m_script.takeFirst();
    }

    if (reply.kind == Kind::Drop)
        return;
    if (reply.kind == Kind::Delay) {
        QElapsedTimer wait;
        wait.start();
        while (!m_stop && wait.elapsed() < reply.delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const QByteArray body = bodyFor(reply.kind);
    const QByteArray status = reply.kind == Kind::ErrorStatus ? "500 Internal Server Error" : "200 OK";
    const QByteArray type = reply.kind == Kind::Html ? "text/html" : "text/plain; charset=utf-8";
    WriteAll(fd, "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}
