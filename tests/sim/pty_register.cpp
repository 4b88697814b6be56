/*
 * Records what is written to the slave side of a pseudo-terminal by reading its master side in a
 * separate thread. run() stamps each read and appends it to m_chunks; the test's thread gets
 * copies through received() and lines(), with m_mutex guarding the list between the two. If the
 * terminal can't be set up, m_master stays -1 and no reader starts.
 */
#include "sim/pty_register.h"

#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// One steady clock for the whole process, started by the first call, so stamps of several
// registers can be compared.
qint64 PtyClockMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}   // namespace

PtyRegister::PtyRegister()
{
    PtyClockMs();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    m_keepOpen = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    m_reader = std::thread([this] { run(); });
}

PtyRegister::~PtyRegister()
{
    // The reader sees the flag after at most one poll timeout; it is joined before the descriptors
    // it polls are closed.
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
    if (m_keepOpen >= 0)
        ::close(m_keepOpen);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyRegister::run()
{
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
            // With a hangup pending poll() returns at once, so without this pause the loop would
            // spin.
            if (p.revents & (POLLHUP | POLLERR))
                QThread::msleep(5);
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks.append({PtyClockMs(), QByteArray(buffer, int(n))});
    }
}

QByteArray PtyRegister::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray all;
    for (const Chunk& c : m_chunks)
        all += c.bytes;
    return all;
}

QList<PtyRegister::Chunk> PtyRegister::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Chunk> result;
    // Kept across chunks: "AB" at 5 ms and "C\nD" at 9 ms give "ABC\n" at 5 and an unfinished "D"
    // at 9.
    bool open = false;
    for (const Chunk& c : m_chunks) {
        for (char b : c.bytes) {
            if (!open) {
                result.append({c.ms, QByteArray()});
                open = true;
            }
            result.last().bytes += b;
            if (b == '\n')
                open = false;
        }
    }
    return result;
}

// count is the total since the last clear(), not the number of further bytes.
bool PtyRegister::waitForBytes(qsizetype count, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    while (received().size() < count) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

void PtyRegister::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chunks.clear();
}
