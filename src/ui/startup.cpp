/*
 * Runs the start-up as one chain of steps, from the workstation settings through database,
 * version, login and kitchen to the owner's data and the printers. Startup::run guards the chain
 * and Startup::steps holds its order, stopping at the first step that fails or is cancelled. The
 * user is asked through StartupDialogs, and the program is told of each stage reached through
 * StartupHooks. Results collect in the shared session and workstation settings, and later steps
 * read what earlier ones put there, so the order matters.
 */
#include "ui/startup.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/ini_file.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/stored_connections.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "ui/connection_dialogs.h"
#include "ui/login_dialog.h"
#include "ui/program_start.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

int StartupDialogs::chooseDatabase(const QStringList& entries, const QStringList& connections, const QString& caption,
                                   QString* newConnection)
{
    return ChooseDatabase(entries, connections, caption, newConnection);
}

bool StartupDialogs::newConnection(QString& connectionString)
{
    return NewConnection(connectionString);
}

bool StartupDialogs::login()
{
    return Login();
}

StartupDialogs& DefaultStartupDialogs()
{
    static StartupDialogs dialogs;
    return dialogs;
}

// The caller installs a loader by assigning to the returned reference. As a local static it exists
// from the first call on, whichever source file asks first.
std::function<int()>& PrinterRegistryLoader()
{
    static std::function<int()> loader;
    return loader;
}

int StartupHooks::loadPrinters()
{
    const std::function<int()>& loader = PrinterRegistryLoader();
    // Without an installed loader the count is simply 0.
    return loader ? loader() : 0;
}

Startup::Startup(StartupDialogs& dialogs, StartupHooks& hooks, StartupOptions options)
    : m_dialogs(dialogs), m_hooks(hooks), m_options(std::move(options))
{
}

bool Startup::run()
{
    m_failed = false;
    try {
        m_failed = !steps();
    } catch (...) {
        // Must be called inside the handler, since current_exception() is null outside it. An
        // exception thus ends the start-up with false, just like a cancelled dialog, but is
        // reported first.
        HandleException(std::current_exception());
        m_failed = true;
    }
    return !m_failed;
}

// False means cancelled. True with the string left empty means that no connection is stored, and
// steps() then asks for a new one.
bool Startup::chooseConnection(QString& connectionString)
{
    const IniFile ini(IniPath());
    const QVector<StoredConnection> stored = ReadStoredConnections(ini);
    if (stored.isEmpty())
        return true;
    QStringList entries, connections;
    // Both lists are filled in step, so one index serves both: number 2 named "Helyi" is shown as
    // "2; Helyi" and its connection string stands at the same position.
    for (const StoredConnection& c : stored) {
        entries << QStringLiteral("%1; %2").arg(c.number).arg(c.displayName);
        connections << c.connectionString;
    }
    QString created;
    const int chosen = m_dialogs.chooseDatabase(entries, connections, m_options.chooseCaption, &created);
    if (chosen < 0)
        return false;
    // With three stored connections, 0 to 2 pick one of them, and 3 takes the string the dialog
    // wrote into created.
    connectionString = chosen < connections.size() ? connections.at(chosen) : created;
    return true;
}

bool Startup::connect(const QString& connectionString)
{
    ConnectionParams p = ParseConnectionString(connectionString);
    // The time zone comes from the INI file, not from the connection string, and has to be set
    // before the connection is opened.
    p.timeZone = IniReadString(QStringLiteral("Alapertek"), QStringLiteral("IdoZona")).trimmed();
    try {
        OpenMainConnection(p);
    } catch (const DbError& e) {
        // The details go to the log only; the user sees the short text. Exceptions other than
        // DbError pass on to run().
        AppendLogLine(QStringLiteral("Adatbázis megnyitás sikertelen: ") + e.message());
        ShowError(QStringLiteral("Adatbázis megnyitás sikertelen"));
        return false;
    }
    CurrentSession().displayName = p.displayName;
    return true;
}

bool Startup::steps()
{
    Session& s = CurrentSession();
    // 3. The workstation's own settings and its folders.
    WorkstationSettings& ws = Workstation();
    ws.load(IniFile(IniPath()), WorkstationFolder());
    QDir().mkpath(WorkstationFolder() + QStringLiteral("/Html"));
    if (!ws.kepek.isEmpty())
        QDir().mkpath(ws.kepek);
    m_hooks.iniLoaded();

    // 4-5. The database: a stored connection, or a new one.
    QString connectionString;
    if (!chooseConnection(connectionString))
        return false;
    // The dialog opens only when the string is still empty, that is when nothing was stored or
    // chosen.
    if (connectionString.isEmpty() && !m_dialogs.newConnection(connectionString))
        return false;

    // 6-7. Connection and version.
    if (!connect(connectionString))
        return false;
    const QString mismatch = VersionMismatchText(QueryStr(QStringLiteral("SELECT MAX(verzio) FROM verzio;"), QString()));
    if (!mismatch.isEmpty()) {
        // The option decides whether differing versions end the start-up or only give a warning.
        if (m_options.versionMismatchStops) {
            ShowError(mismatch);
            return false;
        }
        ShowWarning(mismatch);
    }

    // 9-10. Translations and settings.
    s.language = ws.lang;
    LoadTranslations(ws.lang);
    // Has to precede the login step, because vanbelep, which decides whether a login is asked, is
    // read from these settings.
    LoadSettings();
    m_hooks.settingsLoaded();

    // 11. Login, or the administrator's defaults when no login is asked.
    if (Beall().vanbelep) {
        if (!m_dialogs.login())
            return false;
    } else {
        s.userName = QStringLiteral("rendszergazda");
        // Assigns a fresh object, so no rights from an earlier login remain in the session.
        s.rights = UserRights();
    }
    m_hooks.loggedIn(Beall().vanbelep);

    // 12. The kitchen of this workstation; a courier-only user stops here silently.
    s.kitchen = QueryInt(QStringLiteral("SELECT MIN(raktar) FROM raktar;"), 0);
    if (s.kitchen == -1)
        return false;
    // Possible only after the login step, which sets the rights.
    if (m_options.refuseCourierOnly && s.rights.csakfutar)
        return false;
    s.kitchenName = LookupName(s.kitchen, QStringLiteral("raktar"), QString());

    // 13. The restaurant's own data for headers and the caption.
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT tulajdonos, irsz, varos, cim, telefon FROM tulajdonos LIMIT 1;"));
        if (q.next()) {
            s.ownerName = NullToStr(q.value(0));
            // Builds "irsz varos, cim"; the blank and the comma are written even when the columns
            // are empty. Without a row the owner fields keep their earlier values.
            s.ownerAddress = NullToStr(q.value(1)) + QLatin1Char(' ') + NullToStr(q.value(2)) + QStringLiteral(", ")
                + NullToStr(q.value(3));
            s.ownerPhone = NullToStr(q.value(4));
        }
        DrainResults(q);
    }
    m_hooks.ownerLoaded();

    // 14-18.
    LogAction(QStringLiteral("Belépés a rendszerbe"));
    ExecSql(QStringLiteral("CALL sp_gdpr();"));
    m_hooks.datasetsReady();
    s.printerCount = m_hooks.loadPrinters();
    m_hooks.timersReady();
    return true;
}

void SaveWorkstationOnExit()
{
    WorkstationSettings& ws = Workstation();
    // Both values are copied from the settings into the workstation object before it is saved,
    // replacing what it held.
    ws.ntakForgalom = Beall().ntak_curl1;
    ws.ntakZaras = Beall().ntak_curl2;
    IniFile ini(IniPath());
    ini.setPrivate(true);
    ws.save(ini);
    ini.save();
}

void SetDefaultBusinessDay()
{
    Session& s = CurrentSession();
    s.businessDate = ServerDate();
    s.shift = 1;
}
