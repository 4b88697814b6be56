/*
 * Sends rows of bytes to a cash register over a serial port and reports each row that failed.
 * WriteSerialRows opens the port when the first row needs it, keeps it open across rows, and
 * closes it after an error so that the next row starts with a fresh open. Each row must have left
 * both Qt's buffer and the driver's before it counts as written.
 */
#include "fiscal/serial_register.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <termios.h>

namespace {

// Time allowed for one row to leave the driver: a row of a few kilobytes at
// 1200 baud takes tens of seconds.
int SerialRowTimeoutMs(const SerialSettings& s, qsizetype bytes)
{
    // A missing or negative rate counts as 1200, which also avoids a division by zero.
    const int baud = s.baud > 0 ? s.baud : 1200;
    // Ten bits per byte, doubled, plus five seconds. For 2048 bytes at 1200 baud that is 17066 ms,
    // doubled to 34132, so 39132 ms in all.
    return 5000 + int(bytes * 10 * 1000 / baud) * 2;
}

bool OpenSerialPort(QSerialPort& port, const SerialSettings& s)
{
    port.setPortName(SerialDeviceName(s.port));
    if (!port.open(QIODevice::ReadWrite))
        return false;
    // Any refused setting closes the port again, so a failed open never leaves it half configured
    // and isOpen() stays a reliable test in WriteSerialRows.
    if (!port.setBaudRate(s.baud) || !port.setDataBits(QSerialPort::DataBits(s.dataBits))
        || !port.setParity(QSerialPort::Parity(s.parity)) || !port.setStopBits(QSerialPort::StopBits(s.stopBits))
        || !port.setFlowControl(QSerialPort::FlowControl(s.flowControl))) {
        port.close();
        return false;
    }
    // the modem lines: a device without them (a pseudo-terminal) still talks
    port.setDataTerminalReady(s.dtr);
    // Under hardware flow control the driver runs the RTS line itself, and Qt refuses to set it by
    // hand.
    if (s.flowControl != QSerialPort::HardwareControl)
        port.setRequestToSend(s.rts);
    // A refused modem line leaves an error in the port; left there, it would make WriteSerialRow
    // report the first row as failed.
    port.clearError();
    return true;
}

bool WriteSerialRow(QSerialPort& port, const SerialSettings& s, const QByteArray& row)
{
    if (port.write(row) != row.size())
        return false;
    QDeadlineTimer deadline(SerialRowTimeoutMs(s, row.size()));
    while (port.bytesToWrite() > 0) {
        // At least 1 ms is passed on, because a negative wait would mean no time limit. If the
        // wait fails, the row still counts as written when the buffer has emptied.
        if (deadline.hasExpired() || !port.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return port.bytesToWrite() == 0;
    }
    // the driver's own buffer: wait until the last byte is on the line
    const int fd = int(port.handle());
    if (fd >= 0)
        tcdrain(fd);
    return port.error() == QSerialPort::NoError;
}

}   // namespace

QString SerialDeviceName(const QString& port)
{
    if (port.contains(QLatin1Char('/')))
        return port;
    if (port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = port.mid(3).toInt(&ok);
        // "COM3" becomes "/dev/ttyS2". "COM0", or "COM" without a number, falls through and is
        // returned unchanged.
        if (ok && n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return port;
}

bool WriteSerialRows(const SerialSettings& settings, const QList<QByteArray>& rows, int pauseMs,
                     const std::function<void(int row)>& onError)
{
    QSerialPort port;
    bool allOk = true;
    for (int i = 0; i < rows.size(); ++i) {
        // After a failed open the port is still closed, so each later row tries to open it again.
        bool ok = port.isOpen() || OpenSerialPort(port, settings);
        if (ok)
            ok = WriteSerialRow(port, settings, rows.at(i));
        if (!ok) {
            allOk = false;
            if (onError)
                onError(i);
            // Closing on a port error forces a reopen for the next row; the failed row itself is
            // not sent again.
            if (port.isOpen() && port.error() != QSerialPort::NoError) {
                port.close();
            }
            port.clearError();
        }
        // The pause follows failed rows too, which spaces out the attempts to reopen.
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    if (port.isOpen())
        port.close();
    return allOk;
}
