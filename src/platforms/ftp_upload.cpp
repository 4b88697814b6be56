/*
 * Sends one local file to an FTP server with a blocking libcurl transfer. FtpUploadFile checks the
 * target and opens the file, FtpAddress turns the target into a URL, and libcurl then pulls the
 * contents through FtpReadChunk. Every failure leaves through the one lambda that fills the error
 * text and returns false; on success the caller's error text stays untouched.
 */
#include "platforms/ftp_upload.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace {

// Returning 0 tells libcurl that the file has ended. A read error gives -1, which must become the
// abort code, because cast to size_t it would be a huge byte count.
size_t FtpReadChunk(char* buffer, size_t size, size_t count, void* file)
{
    auto* f = static_cast<QFile*>(file);
    const qint64 n = f->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// ftp://host:port/folder/name with every path part percent-encoded.
QString FtpAddress(const FtpTarget& t, const QString& fileName)
{
    QString host = t.host.trimmed();
    if (host.startsWith(QStringLiteral("ftp://"), Qt::CaseInsensitive))
        host = host.mid(6);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    int port = t.port;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !host.contains(QLatin1Char(']'), Qt::CaseInsensitive)) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            if (port <= 0)
                port = p;
            host.truncate(colon);
        }
    }
    if (port <= 0)
        port = 21;
    QString path;
    // Empty parts are skipped, so leading, trailing and doubled slashes vanish: "/a//b c/" becomes
    // "/a/b%20c".
    for (const QString& part : t.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    return QStringLiteral("ftp://") + QString::fromLatin1(QUrl::toAce(host)) + QLatin1Char(':') + QString::number(port)
           + path;
}

} // namespace

bool FtpUploadFile(const FtpTarget& target, const QString& localFile, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (target.host.trimmed().isEmpty())
        return fail(QStringLiteral("Nincs megadva az FTP kiszolgáló."));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("A feltöltendő állomány nem nyitható meg: ") + localFile + QStringLiteral(" (")
                    + file.errorString() + QLatin1Char(')'));

    // Runs once per process, at the first upload that gets this far. The result is kept, so a
    // failed start also refuses the later uploads.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return fail(QStringLiteral("Az FTP kliens nem indítható."));
    // The deleter frees the handle on every return below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return fail(QStringLiteral("Az FTP kliens nem indítható."));

    const QByteArray url = FtpAddress(target, QFileInfo(localFile).fileName()).toUtf8();
    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    char curlError[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &FtpReadChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    // With the size announced, libcurl can notice an upload that ends short.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(target.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(target.timeoutSeconds));
    // Less than one byte per second for timeoutSeconds ends the transfer. This limits a
    // standstill, not the total time, so a large file may take longer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(target.timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        long response = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
        QString why;
        switch (rc) {
        case CURLE_LOGIN_DENIED: why = QStringLiteral("Az FTP bejelentkezés sikertelen (hibás felhasználó vagy jelszó)."); break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_OPERATION_TIMEDOUT: why = QStringLiteral("Az FTP kiszolgáló nem érhető el."); break;
        case CURLE_REMOTE_ACCESS_DENIED: why = QStringLiteral("Az FTP mappa nem érhető el."); break;
        default: why = QStringLiteral("Az FTP feltöltés sikertelen."); break;
        }
        // libcurl's own message is the more exact one; when it left none, the general text of the
        // code stands in.
        QString detail = QString::fromUtf8(curlError).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(rc));
        // The test is needed because QString::replace with an empty search text would put "***"
        // between all the characters.
        if (!password.isEmpty())
            detail.replace(target.password, QStringLiteral("***"));
        return fail(why + QStringLiteral(" (") + detail
                    + (response > 0 ? QStringLiteral(", válasz: ") + QString::number(response) : QString())
                    + QLatin1Char(')'));
    }
    return true;
}
