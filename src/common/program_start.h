#pragma once
// What the three programs share from start to the first window: the
// connection to the database chosen from the workstation INI file, the version
// check, and the command-line options of an unattended run.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// Opens the main connection from the first stored connection that works and
// checks the database version. Shows the Hungarian message and returns false
// when that is not possible.
bool ConnectFromWorkstation();

// The version message, or empty when the versions agree.
QString VersionMismatchText(const QString& databaseVersion);

// In an unattended run (--screenshot or --quit-after) no dialog may wait for
// a person: messages go to the standard error stream and questions are
// answered No. Call before the first message can appear.
void PrepareUnattendedRun(const QStringList& arguments);

// "--screenshot FILE": saves the window as a picture shortly after it is shown
// and quits; "--quit-after MS": quits after so many milliseconds.
void ApplyRunOptions(QWidget* window, const QStringList& arguments);

// The common life of a program: application object, workstation paths,
// connection and version check, the main window from makeWindow, the event
// loop, and the connection closed at the end. Returns the exit code (1 when
// the start-up could not reach its database).
int RunProgram(int argc, char** argv, const QString& displayName,
               const std::function<std::unique_ptr<QWidget>()>& makeWindow);
