/*
 * Opens web addresses and fills the clipboard, through a replacement function if one is set and
 * through Qt otherwise.
 */
#include "common/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace {
std::function<bool(const QUrl&)> g_opener;
std::function<void(const QString&)> g_clipboard;
} // namespace

bool OpenWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Tested before the opener is chosen, so a replacement sees only http and https addresses too.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = std::move(opener);
}

void SetClipboardText(const QString& text)
{
    if (g_clipboard) {
        g_clipboard(text);
        return;
    }
    // Without an application object there is no clipboard, and the text is dropped.
    if (QGuiApplication::instance())
        QGuiApplication::clipboard()->setText(text);
}

void SetClipboardWriter(std::function<void(const QString&)> writer)
{
    g_clipboard = std::move(writer);
}
