#pragma once
// The start-up of a program, from the workstation INI file to a logged-in
// session: database choice, connection, version check, translations,
// settings, login, kitchen and owner data. One failure flag: a step that sets
// it ends the start-up, and nothing is saved at exit.

#include <QString>
#include <QStringList>
#include <functional>

// What the start-up asks of a person. The default shows the real dialogs;
// tests answer from a script.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    virtual int chooseDatabase(const QStringList& entries, const QStringList& connections, const QString& caption,
                               QString* newConnection);
    virtual bool newConnection(QString& connectionString);
    virtual bool login();
};

// The real dialogs, for a window that is given none.
StartupDialogs& DefaultStartupDialogs();

// The window's side of the start-up: each step tells the window what it may
// now show. Later parts of the program fill these in.
class StartupHooks {
public:
    virtual ~StartupHooks() = default;
    virtual void iniLoaded() {}
    virtual void settingsLoaded() {}
    virtual void loggedIn(bool loginRequired) { (void)loginRequired; }
    virtual void ownerLoaded() {}
    virtual void datasetsReady() {}
    // Printer registry: returns the number of registered printers (through
    // PrinterRegistryLoader() unless a window does it itself).
    virtual int loadPrinters();
    virtual void timersReady() {}
};

// Reads the workstation's printer registry and returns its number of printers.
// The print layer sits above the start-up, so each program installs it before
// the start-up runs; without it no registry is read and the count is 0.
std::function<int()>& PrinterRegistryLoader();

struct StartupOptions {
    // A courier-only user may not start the main program (the dispatch station is theirs).
    bool refuseCourierOnly = true;
    QString chooseCaption = QStringLiteral("Ravio.Futár program adatbázis választás");
    // A database of another version stops the start-up; otherwise it is a
    // warning and the program goes on (the weekly menu program).
    bool versionMismatchStops = true;
};

class Startup {
public:
    Startup(StartupDialogs& dialogs, StartupHooks& hooks, StartupOptions options = {});
    // Runs every step while none failed; true when the program may go on.
    bool run();
    bool failed() const { return m_failed; }

private:
    bool chooseConnection(QString& connectionString);
    bool connect(const QString& connectionString);
    bool steps();

    StartupDialogs& m_dialogs;
    StartupHooks& m_hooks;
    StartupOptions m_options;
    bool m_failed = false;
};

// Writes the workstation settings and the main window's placement back to the
// INI file (the exit of a program whose start-up succeeded).
void SaveWorkstationOnExit();

// The business day of a session without NTAK reporting: the server's date, shift 1.
void SetDefaultBusinessDay();
