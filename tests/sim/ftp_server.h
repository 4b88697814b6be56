#pragma once
// An FTP server on the loopback interface for tests: Debian's pyftpdlib in a
// child process, on an ephemeral port, with one account of the test's own
// whose home is a folder of the test. It stops when the object goes, when
// the test program ends (its stdin closes) and in any case after a time
// limit.

#include <QProcess>
#include <QString>

class FtpServerSim {
public:
    FtpServerSim() = default;
    ~FtpServerSim() { stop(); }
    FtpServerSim(const FtpServerSim&) = delete;
    FtpServerSim& operator=(const FtpServerSim&) = delete;

    // Starts serving root; waits at most timeoutMs for the port. False with
    // the reason in error() when it did not start.
    bool start(const QString& root, const QString& user, const QString& password, int lifetimeSeconds = 240,
               int timeoutMs = 15000);
    void stop();
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
