/*
 * Runs a receipt through the Fiscat printer as a series of separate HTTP requests and condenses
 * the XML answers into one FiscalOutcome. RegisterFiscatReceipt sets the order: open, one sale
 * line per row, an optional comment, payment, close. Each command goes through SendFiscatCommand,
 * which has FiscatPost do the exchange and then judges the answer by its Status and ErrorCode.
 * Transport failures, bad HTTP statuses and truncated bodies all come up as an empty answer, so
 * the upper layers handle them as one case. No state outlives a call.
 */
#include "fiscal/fiscal_http.h"

#include "core/cash_barcode.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/xml_text.h"
#include "fiscal/fiscal_log.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>

namespace {

const QString FiscatNoAnswer = QStringLiteral("Nincs válasz.");

// Fiscat.log holds the commands and answers as they are, without time stamps.
void FiscatLogLine(const QString& line)
{
    AppendLogLine(line, QStringLiteral("Fiscat.log"), false);
}

// Decodes a chunked HTTP body; empty when it is cut short.
QByteArray FiscatUnchunk(const QByteArray& body)
{
    // Each round reads a size line and then that many bytes. For "5\r\nhello\r\n0\r\n\r\n" the
    // first line ends at 1, the data starts at 3 and pos moves to 1 + 2 + 5 + 2 = 10, where the
    // size 0 ends the body.
    QByteArray out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return {};
        bool ok = false;
        // Sizes are hexadecimal and may carry an extension after ';', which is dropped: "1A;x"
        // means 26 bytes.
        const qsizetype size = body.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok)
            return {};
        // Only the zero chunk counts as a proper end. Data that runs out earlier gives an empty
        // result, never the part decoded so far.
        if (size == 0)
            return out;
        if (body.size() < lineEnd + 2 + size)
            return {};
        out += body.mid(lineEnd + 2, size);
        pos = lineEnd + 2 + size + 2;
    }
}

// One request on a connection of its own, written by hand rather than
// through QNetworkAccessManager: that one sends a request again on a new
// connection when the first was closed before the answer, and a fiscal
// printer must never get a command twice. The body of the answer, or empty
// when the request failed, was cut short or timed out.
QByteArray FiscatPost(const FiscatSettings& settings, const QByteArray& body)
{
    QTcpSocket socket;
    QByteArray received;
    // Set only once the answer is known to be whole. A timeout or a refused connection leaves it
    // false, and bytes already received are then discarded.
    bool done = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // connectToHost returns before the connection stands, so the request is written from this
    // handler. Content-Length counts the encoded bytes of the body, not its characters.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        socket.write("POST " + settings.path.toUtf8() + " HTTP/1.1\r\nHost: " + settings.host.toUtf8() + ':'
                     + QByteArray::number(settings.port)
                     + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    });
    const auto headerEnd = [&] { return received.indexOf("\r\n\r\n"); };
    // Gives -1 when the header is absent, which differs from a stated length of 0. Lines are
    // lowered first because header names may come in any case; 15 is the length of
    // "content-length:".
    const auto contentLength = [&]() -> qsizetype {
        for (const QByteArray& line : received.left(headerEnd()).split('\n')) {
            const QByteArray header = line.trimmed().toLower();
            if (header.startsWith("content-length:"))
                return header.mid(15).trimmed().toLongLong();
        }
        return -1;
    };
    // The 4 is the blank line's "\r\n\r\n". With the headers ending at 40 and a length of 100, the
    // answer is whole at 144 bytes.
    const auto complete = [&] {
        const qsizetype end = headerEnd();
        const qsizetype length = end < 0 ? -1 : contentLength();
        return length >= 0 && received.size() >= end + 4 + length;
    };
    // An answer may arrive in several pieces, so the test is repeated on everything gathered so
    // far. With a known length the wait ends here, without waiting for the printer to close the
    // connection.
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        if (complete()) {
            done = true;
            loop.quit();
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        received += socket.readAll();
        // Without a length the answer ends with the connection.
        done = complete() || (headerEnd() >= 0 && contentLength() < 0);
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The other side closing is the normal end of an answer without a length, so the
        // disconnected handler judges that case. Other errors end the wait at once.
        if (error != QAbstractSocket::RemoteHostClosedError)
            loop.quit();
    });
    // Started before connecting, so the limit covers connecting, sending and waiting together.
    timer.start(settings.timeoutMs);
    socket.connectToHost(settings.host, settings.port);
    // The caller is blocked while timers and sockets keep running. User input is held back, so a
    // click cannot start another registration in the middle of this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // the loop is gone: closing must not run its handlers again
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();
    if (!done)
        return {};

    const qsizetype end = headerEnd();
    const QByteArray head = received.left(end);
    // "HTTP/1.1 200 OK" splits into three parts, and the second must begin with 2. Any other
    // status is treated like no answer.
    const QList<QByteArray> status = head.left(head.indexOf("\r\n")).split(' ');
    if (status.size() < 2 || !status.at(1).startsWith('2'))
        return {};
    QByteArray answer = received.mid(end + 4);
    const qsizetype length = contentLength();
    if (length >= 0)
        return answer.left(length);
    // Reached only when there is no Content-Length, so the connection has closed by now. A chunked
    // body broken off by that close is caught by FiscatUnchunk.
    if (head.toLower().contains("transfer-encoding: chunked"))
        return FiscatUnchunk(answer);
    return answer;
}

QString FiscatErrorText(const FiscatAnswer& answer)
{
    // Paper out and an open cover keep their own texts; otherwise the
    // printer's Data says what went wrong.
    QString detail = XmlGetText(QStringLiteral("Data"), answer.text);
    // F999 is set by SendFiscatCommand itself together with its own message, which Data must not
    // replace. An answer without Data falls back on the message too.
    if (answer.errorCode == QLatin1String("F999") || detail.isEmpty())
        detail = answer.message;
    return answer.errorCode.isEmpty() ? detail : answer.errorCode + QStringLiteral(": ") + detail;
}

}   // namespace

FiscatAnswer SendFiscatCommand(const FiscatSettings& settings, const FiscatCommand& command, bool wantResponse)
{
    if (settings.logging)
        FiscatLogLine(command.logText);
    const QByteArray raw = FiscatPost(settings, QByteArrayLiteral("Command=") + command.bytes);
    FiscatAnswer answer;
    answer.text = QString::fromUtf8(raw);
    if (settings.logging)
        FiscatLogLine(JoinLines(answer.text));

    // errorCode stays empty here, so ok() is false and the error text is shown without a code in
    // front.
    if (answer.text.trimmed().isEmpty()) {
        answer.message = FiscatNoAnswer;
        return answer;
    }
    // The third "-" part of Status is tested before ErrorCode, so C3 or A0 makes the command fail
    // even when the answer carries F000.
    const QString status = SplitField(QStringLiteral("-"), XmlGetText(QStringLiteral("Status"), answer.text), 3);
    if (status == QLatin1String("C3")) {
        answer.errorCode = QStringLiteral("F999");
        answer.message = QStringLiteral("Kifogyott a papír");
        return answer;
    }
    if (status == QLatin1String("A0")) {
        answer.errorCode = QStringLiteral("F999");
        answer.message = QStringLiteral("Csukd be a nyomtató fedelét");
        return answer;
    }
    answer.errorCode = XmlGetText(QStringLiteral("ErrorCode"), answer.text).trimmed();
    answer.message = XmlGetText(wantResponse ? QStringLiteral("Response") : QStringLiteral("Data"), answer.text);
    // Without an ErrorCode the answer cannot count as done. The message quotes at most 80
    // characters of it, and FiscatErrorText uses it only when there is no Data.
    if (answer.errorCode.isEmpty())
        answer.message = QStringLiteral("A nyomtató válasza nem értelmezhető: ") + LeftText(JoinLines(answer.text), 80);
    return answer;
}

FiscalOutcome RegisterFiscatReceipt(const FiscatSettings& settings, const QVector<FiscatRow>& rows, qint64 order,
                                    const QString& stornoNo, double received, QWidget* owner)
{
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Penztargep.log"),
                        QStringLiteral("Biz: ") + QString::number(order) + QStringLiteral(", StBiz: ") + stornoNo);
    // The code stays "999" until the close has succeeded, so each early return below reports a
    // failure.
    FiscalOutcome outcome;
    outcome.code = QStringLiteral("999");
    if (rows.isEmpty()) {
        outcome.message = QStringLiteral("Nincs nyomtatható tétel.");
        return outcome;
    }

    FiscatAnswer last;
    // Keeps the latest checked answer in last, which the end of the function reads after the
    // close. On failure it sets shown, so the courier hand-over does not put up a second box.
    const auto step = [&](const FiscatCommand& command, bool wantResponse) {
        last = SendFiscatCommand(settings, command, wantResponse);
        if (last.ok())
            return true;
        outcome.message = FiscatErrorText(last);
        ShowError(outcome.message, owner);
        outcome.shown = true;
        return false;
    };

    // The buyer, comment and payment fields are taken from the first row alone; the other rows add
    // only their sale lines.
    const FiscatRow& head = rows.first();
    // Anything but "N", an empty value included, opens the receipt with the buyer's data.
    if (!step(head.szamlazni.trimmed() != QLatin1String("N") ? FiscatOpenWithBuyer(head) : FiscatOpenPlain(), false))
        return outcome;
    for (const FiscatRow& row : rows)
        if (!step(FiscatSaleLine(row), false))
            return outcome;
    const FiscatCommand comment = FiscatComment(head.megjegyzes);
    if (!comment.bytes.isEmpty() && !step(comment, false))
        return outcome;

    const QString type = head.fiztip1.trimmed();
    // Amounts become whole numbers first, 1234.5 giving 1235. Only type "P" then goes through
    // CashRound.
    const auto payable = [&](double amount) {
        const double whole = std::round(amount);
        return type == QLatin1String("P") ? CashRound(whole) : whole;
    };
    const QString second = head.fiztip2.trimmed();
    // An empty value or "." means a single payment type. Two types take the first amount from the
    // row and leave received unused; a single type pays received.
    if (!second.isEmpty() && second != QLatin1String(".")) {
        if (!step(FiscatPayment(type, payable(head.fiztip1osszeg)), true))
            return outcome;
        // The rest goes to the second type; its answer is not checked.
        SendFiscatCommand(settings, FiscatPayment(second, 0), false);
    } else if (!step(FiscatPayment(type, payable(received)), true)) {
        return outcome;
    }
    if (!step(FiscatClose(), true))
        return outcome;

    // last is the answer to the close. A ReceiptNo of "12, 34" gives documentNo "12" and
    // documentNo2 "34".
    const QString receiptNo = XmlGetText(QStringLiteral("ReceiptNo"), last.text);
    outcome.documentNo = SplitField(QStringLiteral(","), receiptNo, 1).trimmed();
    outcome.documentNo2 = SplitField(QStringLiteral(","), receiptNo, 2).trimmed();
    outcome.code = QStringLiteral("0");
    outcome.message = last.message;
    return outcome;
}
