#pragma once
// What the three programs share from start to the first window: the
// connection to the database chosen from the workstation INI file, the version
// check, and the command-line options of an unattended run.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QMainWindow;
class QTimer;
class QWidget;

// The version message, or empty when the versions agree.
QString VersionMismatchText(const QString& databaseVersion);

// In an unattended run (--screenshot or --quit-after) no dialog may wait for
// a person: messages go to the standard error stream and questions are
// answered No. Call before the first message can appear.
void PrepareUnattendedRun(const QStringList& arguments);

// "--screenshot FILE": saves the window as a picture shortly after it is shown
// and quits; "--quit-after MS": quits after so many milliseconds.
void ApplyRunOptions(QWidget* window, const QStringList& arguments);

// The common life of the dispatch station and the weekly menu program:
// application object, workstation paths, the start-up (database choice,
// connection, version, settings, login), the main window from makeWindow, the
// event loop, and at the end the connection closed and the workstation
// settings written back. Returns the exit code (1 when the start-up failed).
struct StartupOptions;
int RunProgram(int argc, char** argv, const QString& displayName, const StartupOptions& options,
               const std::function<std::unique_ptr<QWidget>()>& makeWindow);

// The life of a program whose main window runs the start-up itself (the
// main program and the dispatch station): application object, workstation
// paths, installServices (the prints and services the program links),
// makeWindow (which tells whether the window's start-up failed: the
// program ends with 1), the event loop, and the connection closed at the end.
int RunMainWindow(int argc, char** argv, const std::function<void()>& installServices,
                  const std::function<std::unique_ptr<QWidget>(bool& startupFailed)>& makeWindow);

// A main window's caption once the owner is known: the program's name, its
// version, the restaurant and the connection's display name.
QString MainWindowCaption(const QString& programName);

// The red panel at the right of a main window's status bar that says the
// database cannot be reached; hidden until then.
QLabel* AddConnectionPanel(QMainWindow* window);

// The short timer that closes a main window whose start-up failed, 100 ms
// after it is started (once the window has been shown).
QTimer* AddCloseTimer(QWidget* window);

// A main window when first shown: the whole work area with [Kepernyo]
// TeljesKep, else the placement the INI file keeps; the workstation's font size.
void PlaceMainWindow(QWidget* window);
// The exit of a main window whose start-up succeeded: the connection
// closed, its placement and the workstation settings written back.
void SaveMainWindowOnExit(QWidget* window);

// Set when an unattended run saved its screenshot: the program ends with 0
// even when the screenshot was of a dialog of the start-up.
bool ScreenshotTaken();
