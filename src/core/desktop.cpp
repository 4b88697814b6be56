/*
 * Each outside effect first looks at a replaceable function held in a file-level variable and
 * falls back to Qt or a started process when that is empty. The setters only swap these variables,
 * so a replacement holds for the whole process until it is set again. StartProgram falls through
 * to StartProgramWithArguments, so a replacement set for the latter also catches plain starts.
 * DownloadFile has no replacement; like WaitKeepingPaint it blocks its caller in a local event
 * loop, where timers and network events still run and can re-enter the program.
 */
#include "core/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {
std::function<bool(const QUrl&)> g_opener;
std::function<bool(const QString&)> g_fileOpener;
MailSender g_mailSender;
std::function<void(const QString&)> g_clipboard;
SoundPlayer g_player;
std::function<void()> g_beeper;
} // namespace

bool OpenWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = std::move(opener);
}

bool OpenLocalFile(const QString& file)
{
    return g_fileOpener ? g_fileOpener(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void SetFileOpener(std::function<bool(const QString&)> opener)
{
    g_fileOpener = std::move(opener);
}

void SetMailSender(MailSender sender)
{
    g_mailSender = std::move(sender);
}

int SendFileByMail(const QString& subject, const QString& body, const QString& file)
{
    if (g_mailSender)
        return g_mailSender(subject, body, file);
    const bool started = QProcess::startDetached(
        QStringLiteral("xdg-email"),
        {QStringLiteral("--subject"), subject, QStringLiteral("--body"), body, QStringLiteral("--attach"), file});
    // 0 tells only that xdg-email was started, not that a message was sent.
    return started ? 0 : -1;
}

void SetClipboardText(const QString& text)
{
    if (g_clipboard) {
        g_clipboard(text);
        return;
    }
    // Without an application object there is no clipboard, and the text is dropped silently.
    if (QGuiApplication::instance())
        QGuiApplication::clipboard()->setText(text);
}

void SetClipboardWriter(std::function<void(const QString&)> writer)
{
    g_clipboard = std::move(writer);
}

bool DownloadFile(const QUrl& url, const QString& fileName, int timeoutMs, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return fail(QStringLiteral("Érvénytelen link: ") + url.toString());
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout above restarts whenever bytes move, so a slow trickle could outlast it;
    // this timer caps the whole wait. With loop as its context it dies with loop, before manager
    // deletes the reply.
    QTimer::singleShot(timeoutMs, &loop, [reply] { reply->abort(); });
    // A reply already finished has emitted its signal, and the loop would then miss its quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Integer division accepts 200 to 299; a 304 without a network error fails as "HTTP 304".
    const bool ok = reply->error() == QNetworkReply::NoError && status / 100 == 2;
    QString reason;
    if (!ok)
        reason = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                          : QStringLiteral("HTTP %1").arg(status);
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    reply->deleteLater();
    if (!ok)
        return fail(reason);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which also
    // fails after a failed write, so the result of write() needs no check of its own.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    f.write(body);
    if (!f.commit())
        return fail(f.errorString());
    return true;
}

void SetSoundPlayer(SoundPlayer player)
{
    g_player = std::move(player);
}

bool PlaySoundFile(const QString& file, QString* error)
{
    if (g_player)
        return g_player(file, error);
    // Checked beforehand because a detached aplay cannot report back that it failed to read the
    // file; true later means only that playing was started.
    if (!QFileInfo(file).isReadable()) {
        if (error)
            *error = QStringLiteral("A fájl nem olvasható: ") + file;
        return false;
    }
    const QString aplay = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (aplay.isEmpty() || !QProcess::startDetached(aplay, {QStringLiteral("-q"), file})) {
        if (error)
            *error = QStringLiteral("Nincs hanglejátszó (aplay).");
        return false;
    }
    return true;
}

void Beep()
{
    if (g_beeper)
        g_beeper();
    else if (QApplication::instance())
        QApplication::beep();
}

void SetBeeper(std::function<void()> beeper)
{
    g_beeper = std::move(beeper);
}

namespace {
std::function<bool(const QString&)> g_programStarter;
}

bool StartProgram(const QString& path)
{
    if (g_programStarter)
        return g_programStarter(path);
    return StartProgramWithArguments(path, {});
}

void SetProgramStarter(std::function<bool(const QString&)> starter)
{
    g_programStarter = std::move(starter);
}

namespace {
ProgramArgsStarter g_programArgsStarter;
}

bool StartProgramWithArguments(const QString& path, const QStringList& arguments, const QString& workingFolder)
{
    if (g_programArgsStarter)
        return g_programArgsStarter(path, arguments, workingFolder);
    const QFileInfo program(path);
    // isFile() is needed because a folder can carry the execute permission too.
    if (path.isEmpty() || !program.isFile() || !program.isExecutable())
        return false;
    const QString folder = workingFolder.isEmpty() ? program.absolutePath() : workingFolder;
    // The absolute path keeps a bare name from being searched for in PATH.
    return QProcess::startDetached(program.absoluteFilePath(), arguments, folder);
}

void SetProgramArgsStarter(ProgramArgsStarter starter)
{
    g_programArgsStarter = std::move(starter);
}

void WaitKeepingPaint(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // User input is held back, not lost: it is delivered once the outer event loop runs again.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
