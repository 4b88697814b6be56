/*
 * Sends an order's document to the printer driver over a socket that is kept between calls, and
 * turns the reply into a FiscalOutcome. RegisterMolsoftDocument builds the document and judges the
 * reply's ResCode; exchange does the conversation, with ensureConnected supplying the socket and
 * MolsoftWait the waiting. Waiting runs a nested event loop, so timers and socket signals are
 * still served meanwhile. An exchange that ends without the closing tag drops the socket, and the
 * next one connects anew.
 */
#include "fiscal/fiscal_tcp.h"

#include "core/codepage.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/xml_text.h"
#include "fiscal/fiscal_log.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Doubles as a mark: RegisterMolsoftDocument compares the answer's error with this text to decide
// whether to show the error box itself.
const QString MolsoftNoAnswer = QStringLiteral("Nincs válasz.");
const QString MolsoftResultEnd = QStringLiteral("</XmlResult>");

// Runs the event loop until done() holds, the socket fails or the time is up.
template <typename Done>
bool MolsoftWait(QTcpSocket& socket, int timeoutMs, Done done)
{
    // When the condition already holds, no further signal may come, and the loop would then run
    // until the timeout.
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done() || socket.state() == QAbstractSocket::UnconnectedState)
            loop.quit();
    };
    // With the loop as context object the connections end when it is destroyed on return, so the
    // lambdas cannot run after the locals they capture by reference are gone.
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, check);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, check);
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, check);
    QObject::connect(&socket, &QTcpSocket::stateChanged, &loop, check);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] { loop.quit(); });
    timer.start(timeoutMs);
    // Clicks and key presses are held back, so the user cannot start another action in the middle
    // of an exchange.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Asked once more, so a condition met just as the time ran out or the connection closed still
    // counts as success.
    return done();
}

// A piece of a broken answer fit for a message: one line, no control characters.
QString MolsoftShownPart(const QString& text)
{
    QString line = LeftText(JoinLines(text), 80);
    // Control characters still in the line become blanks one for one; trimming comes last so that
    // those at the ends disappear too.
    for (QChar& c : line)
        if (c.unicode() < 0x20)
            c = u' ';
    return line.trimmed();
}

// Decodes all the bytes received so far, not the latest piece: a UTF-8 character split between two
// reads comes out right once its rest has arrived. Zero bytes are removed first, as they would
// otherwise stay in the text as characters.
QString MolsoftAnswerText(const QByteArray& bytes)
{
    QByteArray clean = bytes;
    clean.replace('\0', QByteArray());
    return Utf8ToAnsiHu(QString::fromUtf8(clean));
}

}   // namespace

// Defined here because the header only declares QTcpSocket, and unique_ptr needs the complete type
// to delete it.
MolsoftDriver::MolsoftDriver() = default;
MolsoftDriver::~MolsoftDriver() = default;

bool MolsoftDriver::connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool MolsoftDriver::ensureConnected(const MolsoftSettings& settings)
{
    if (connected()) {
        // Lets the socket notice a connection the driver closed since the
        // last document; stray bytes of an earlier answer are dropped.
        m_socket->waitForReadyRead(0);
        m_socket->readAll();
        if (connected())
            return true;
    }
    m_socket = std::make_unique<QTcpSocket>();
    // Host and port are used only when a new socket is opened; a connection that is still up is
    // reused without comparing them.
    m_socket->connectToHost(settings.host, settings.port);
    // Counted before the result is known, so a failed attempt counts as well.
    ++m_opened;
    QTcpSocket& socket = *m_socket;
    if (!MolsoftWait(socket, settings.timeoutMs,
                     [&] { return socket.state() == QAbstractSocket::ConnectedState; })) {
        m_socket.reset();
        return false;
    }
    return true;
}

MolsoftAnswer MolsoftDriver::exchange(const MolsoftSettings& settings, const QString& document)
{
    MolsoftAnswer answer;
    if (!ensureConnected(settings)) {
        answer.error = MolsoftNoAnswer;
        return answer;
    }
    QTcpSocket& socket = *m_socket;
    QByteArray bytes = ToUtf8(document);
    bytes.append('\0');
    // This only queues the bytes; they go out while the event loop in MolsoftWait runs.
    socket.write(bytes);

    QByteArray received;
    // The answer gets its own time, apart from connecting: with the default 30000 ms, an exchange
    // that needs a new connection can take up to about 60 seconds.
    const QDeadlineTimer deadline(settings.timeoutMs);
    // Not a pure test: each call also moves the waiting bytes from the socket into received, so
    // data that arrived just before a disconnect is still collected.
    const auto whole = [&] {
        received += socket.readAll();
        return MolsoftAnswerText(received).contains(MolsoftResultEnd);
    };
    // The deadline may pass between the check and the call, hence the minimum of 1 ms.
    while (!whole() && !deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState)
        MolsoftWait(socket, int(qMax<qint64>(1, deadline.remainingTime())), whole);

    answer.text = MolsoftAnswerText(received);
    if (answer.text.contains(MolsoftResultEnd)) {
        answer.received = true;
        return answer;
    }
    answer.error = answer.text.trimmed().isEmpty()
        ? MolsoftNoAnswer
        : QStringLiteral("Hiányos válasz a nyomtatótól: ") + MolsoftShownPart(answer.text);
    m_socket->abort();
    m_socket.reset();
    return answer;
}

// The code starts as "999" and keeps that value for empty rows, a missing or partial answer and an
// answer without ResCode. A refusal carries the printer's own ResCode, success "0".
FiscalOutcome RegisterMolsoftDocument(MolsoftDriver& driver, const MolsoftSettings& settings,
                                      const QVector<MolsoftRow>& rows, qint64 order, const QString& stornoNo,
                                      double received, bool cancel, QWidget* owner)
{
    const QString orderText = QString::number(order);
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Penztargep.log"), QStringLiteral("Biz: ") + orderText
                            + QStringLiteral(", StBiz: ") + stornoNo + QStringLiteral(", Kapott összeg: ")
                            + FloatText(u'.', received));
    FiscalOutcome outcome;
    outcome.code = QStringLiteral("999");
    if (rows.isEmpty()) {
        outcome.message = QStringLiteral("Nincs nyomtatható tétel.");
        return outcome;
    }
    const QString document = MolsoftDocument(rows, received, cancel);
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Molsoft.log"), RemoveChars(document, QStringLiteral("\t\r\n")));

    const MolsoftAnswer answer = driver.exchange(settings, document);
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Molsoft.log"), QStringLiteral("Res: ") + answer.text);
    // Returns a copy of outcome and leaves code and shown alone, so both have to be set before it
    // is called.
    const auto failed = [&](const QString& message) {
        outcome.message = message;
        if (settings.logging) {
            AppendFiscalLog(QStringLiteral("Penztargep.log"), QStringLiteral("*** HIBA *** Biz: ") + orderText
                                + QStringLiteral(", StBiz: ") + stornoNo + QStringLiteral(", Mess: ") + message);
            AppendFiscalLog(QStringLiteral("Molsoft.log"), QStringLiteral("*** HIBA *** ") + answer.text);
        }
        return outcome;
    };
    if (!answer.received) {
        if (answer.error == MolsoftNoAnswer) {
            ShowError(MolsoftNoAnswer, owner);
            outcome.shown = true;
        }
        return failed(answer.error);
    }
    const QString resCode = XmlGetText(QStringLiteral("ResCode"), answer.text).trimmed();
    const QString message = XmlGetText(QStringLiteral("Message"), answer.text);
    if (resCode.isEmpty())
        return failed(QStringLiteral("A nyomtató válasza nem értelmezhető: ") + MolsoftShownPart(answer.text));
    if (resCode != QLatin1String("0")) {
        outcome.code = resCode;
        // With an empty Message the code itself is shown: ResCode 12 gives "A nyomtató hibát
        // jelzett (12)".
        return failed(message.isEmpty() ? QStringLiteral("A nyomtató hibát jelzett (") + resCode + u')' : message);
    }
    outcome.code = QStringLiteral("0");
    outcome.message = message;
    outcome.documentNo = XmlGetText(QStringLiteral("Data"), answer.text).trimmed();
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Penztargep.log"), QStringLiteral("*** RENDBEN *** Biz: ") + orderText
                            + QStringLiteral(", StBiz: ") + stornoNo + QStringLiteral(", Mess: ") + message);
    return outcome;
}
