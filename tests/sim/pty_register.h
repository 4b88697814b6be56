#pragma once
// A cash register on a pseudo-terminal: the program opens slavePath() as its
// serial port, and every byte it writes is recorded with the time it
// arrived, so a test can check what a register received and how the rows
// were spaced.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

class PtyRegister {
public:
    struct Chunk {
        qint64 ms;          // since the register was created
        QByteArray bytes;
    };

    PtyRegister();
    ~PtyRegister();
    PtyRegister(const PtyRegister&) = delete;
    PtyRegister& operator=(const PtyRegister&) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    QByteArray received() const;
    // The received bytes cut after every line feed, each line with the time
    // its first byte arrived.
    QList<Chunk> lines() const;
    // Waits (at most timeoutMs) until at least count bytes have arrived.
    bool waitForBytes(qsizetype count, int timeoutMs = 10000) const;
    void clear();

private:
    void run();

    int m_master = -1;
    int m_keepOpen = -1;   // a slave descriptor of our own: the line stays up between the program's sessions
    QString m_slavePath;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<Chunk> m_chunks;
    std::thread m_reader;
};
