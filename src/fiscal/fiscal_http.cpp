#include "fiscal/fiscal_http.h"

#include "core/cash_barcode.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/xml_text.h"
#include "fiscal/fiscal_log.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {

const QString FiscatNoAnswer = QStringLiteral("Nincs válasz.");

// The body of the answer, or empty when the request failed or timed out.
QByteArray FiscatPost(const FiscatSettings& settings, const QByteArray& body)
{
    QNetworkAccessManager manager;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(settings.host);
    url.setPort(settings.port);
    url.setPath(QStringLiteral("/Request"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(settings.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QByteArray answer;
    if (reply->error() == QNetworkReply::NoError)
        answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

QString FiscatErrorText(const FiscatAnswer& answer)
{
    // Paper out and an open cover keep their own texts; otherwise the
    // printer's Data says what went wrong.
    QString detail = XmlGetText(QStringLiteral("Data"), answer.text);
    if (answer.errorCode == QLatin1String("F999") || detail.isEmpty())
        detail = answer.message;
    return answer.errorCode.isEmpty() ? detail : answer.errorCode + QStringLiteral(": ") + detail;
}

}   // namespace

FiscatAnswer SendFiscatCommand(const FiscatSettings& settings, const FiscatCommand& command, bool wantResponse)
{
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Fiscat.log"), command.logText);
    const QByteArray raw = FiscatPost(settings, QByteArrayLiteral("Command=") + command.bytes);
    FiscatAnswer answer;
    answer.text = QString::fromUtf8(raw);
    if (settings.logging)
        AppendFiscalLog(QStringLiteral("Fiscat.log"), JoinLines(answer.text));

    if (answer.text.trimmed().isEmpty()) {
        answer.message = FiscatNoAnswer;
        return answer;
    }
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
    FiscalOutcome outcome;
    outcome.code = QStringLiteral("999");
    if (rows.isEmpty()) {
        outcome.message = QStringLiteral("Nincs nyomtatható tétel.");
        return outcome;
    }

    FiscatAnswer last;
    const auto step = [&](const FiscatCommand& command, bool wantResponse) {
        last = SendFiscatCommand(settings, command, wantResponse);
        if (last.ok())
            return true;
        outcome.message = FiscatErrorText(last);
        ShowError(outcome.message, owner);
        outcome.shown = true;
        return false;
    };

    const FiscatRow& head = rows.first();
    if (!step(head.szamlazni.trimmed() != QLatin1String("N") ? FiscatOpenWithBuyer(head) : FiscatOpenPlain(), false))
        return outcome;
    for (const FiscatRow& row : rows)
        if (!step(FiscatSaleLine(row), false))
            return outcome;
    const FiscatCommand comment = FiscatComment(head.megjegyzes);
    if (!comment.bytes.isEmpty() && !step(comment, false))
        return outcome;

    const QString type = head.fiztip1.trimmed();
    const auto payable = [&](double amount) {
        const double whole = std::round(amount);
        return type == QLatin1String("P") ? CashRound(whole) : whole;
    };
    const QString second = head.fiztip2.trimmed();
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

    const QString receiptNo = XmlGetText(QStringLiteral("ReceiptNo"), last.text);
    outcome.documentNo = SplitField(QStringLiteral(","), receiptNo, 1).trimmed();
    outcome.documentNo2 = SplitField(QStringLiteral(","), receiptNo, 2).trimmed();
    outcome.code = QStringLiteral("0");
    outcome.message = last.message;
    return outcome;
}
