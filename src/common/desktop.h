#pragma once
// Outside effects of the desktop behind replaceable functions, so tests see
// what would have been opened or copied.

#include <QString>
#include <QUrl>
#include <functional>

// Opens a web address in the default browser. Only http and https addresses
// are opened; anything else is refused (false).
bool OpenWebUrl(const QUrl& url);
void SetUrlOpener(std::function<bool(const QUrl&)> opener);   // empty restores the desktop's

void SetClipboardText(const QString& text);
void SetClipboardWriter(std::function<void(const QString&)> writer);
