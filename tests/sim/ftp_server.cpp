#include "sim/ftp_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace {

// argv: root, user, password, lifetime in seconds.
const char* const kFtpServerScript = R"PY(
import os, sys, threading, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.ERROR)
root, user, password, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0.05
Handler.timeout = 60
server = FTPServer(("127.0.0.1", 0), Handler)
server.max_cons = 16
print(server.socket.getsockname()[1], flush=True)
def parent_gone():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=parent_gone, daemon=True).start()
threading.Timer(lifetime, lambda: os._exit(0)).start()
server.serve_forever(timeout=0.2)
)PY";

QString FtpPython()
{
    // Debian's interpreter: its pyftpdlib package is installed for it.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

} // namespace

bool FtpServerSim::start(const QString& root, const QString& user, const QString& password, int lifetimeSeconds,
                         int timeoutMs)
{
    stop();
    m_error.clear();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(FtpPython(), {QStringLiteral("-c"), QString::fromUtf8(kFtpServerScript), root, user, password,
                                  QString::number(lifetimeSeconds)});
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    QByteArray line;
    while (!deadline.hasExpired() && !m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        m_process.waitForReadyRead(int(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    }
    if (m_process.canReadLine())
        line = m_process.readLine().trimmed();
    bool ok = false;
    const uint port = line.toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        m_error = QStringLiteral("the FTP server gave no port (is python3-pyftpdlib installed?)");
        stop();
        return false;
    }
    m_port = quint16(port);
    return true;
}

void FtpServerSim::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    m_port = 0;
}
