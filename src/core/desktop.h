#pragma once
// Outside effects of the desktop behind replaceable functions, so tests see
// what would have been opened or copied.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Opens a web address in the default browser. Only http and https addresses
// are opened; anything else is refused (false).
bool OpenWebUrl(const QUrl& url);
void SetUrlOpener(std::function<bool(const QUrl&)> opener);   // empty restores the desktop's

// Opens a local file with the desktop's program for its kind.
bool OpenLocalFile(const QString& file);
void SetFileOpener(std::function<bool(const QString&)> opener);   // empty restores the desktop's

// Hands a message with one attached file to the desktop's mail program
// (xdg-email, started with an argument list): 0 when handed over, -1 when no
// mail program can be started.
using MailSender = std::function<int(const QString& subject, const QString& body, const QString& file)>;
void SetMailSender(MailSender sender);   // empty restores the desktop's
int SendFileByMail(const QString& subject, const QString& body, const QString& file);

void SetClipboardText(const QString& text);
void SetClipboardWriter(std::function<void(const QString&)> writer);

// Downloads a http/https address into a file; false on any error (the file
// is then left as it was), with the reason in error when given. Waits at
// most timeoutMs.
bool DownloadFile(const QUrl& url, const QString& fileName, int timeoutMs = 30000, QString* error = nullptr);

// Plays a sound file; false with the reason when it cannot be played.
// Tests and machines without sound replace it.
using SoundPlayer = std::function<bool(const QString& file, QString* error)>;
void SetSoundPlayer(SoundPlayer player);   // empty restores the default (aplay)
bool PlaySoundFile(const QString& file, QString* error);
// Starts a program (its path, no shell, no arguments) and lets it run on
// its own; false when it cannot be started.
bool StartProgram(const QString& path);
void SetProgramStarter(std::function<bool(const QString&)> starter);   // empty restores the desktop's
// Starts a program by its path with an argument list (no shell: an argument
// is handed over as it is, whatever it holds) in the working folder given
// (empty: the program's own folder) and lets it run on its own; false when
// it cannot be started (missing, not executable).
using ProgramArgsStarter =
    std::function<bool(const QString& path, const QStringList& arguments, const QString& workingFolder)>;
bool StartProgramWithArguments(const QString& path, const QStringList& arguments, const QString& workingFolder = QString());
void SetProgramArgsStarter(ProgramArgsStarter starter);   // empty restores the desktop's

// Waits ms milliseconds running the event loop (user input aside), so the
// windows keep painting; the plain sleeps between the rows of a resend.
void WaitKeepingPaint(int ms);

// The system's warning beep.
void Beep();
void SetBeeper(std::function<void()> beeper);
