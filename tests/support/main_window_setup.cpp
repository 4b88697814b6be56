/*
 * Resets the program's global settings and session between tests, and stores a connection to the
 * test database in the workstation's INI file. The reset also reopens the main connection when it
 * is closed; storing works on the INI file alone.
 */
#include "support/main_window_setup.h"

#include "core/ini_file.h"
#include "core/vendor_links.h"
#include "core/session.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "support/test_database.h"

void ResetProgramState(const TestDatabase& db)
{
    Workstation() = WorkstationSettings();
    CurrentSession() = Session();
    ReopenMainConnection(db);
}

void ReopenMainConnection(const TestDatabase& db)
{
    // A connection that is already open stays untouched, so repeated calls do nothing.
    if (!MainConnectionOpen())
        OpenMainConnection(db.params());
}

bool StoreTestConnection(const TestDatabase& db, const QString& displayName, int port)
{
    ConnectionParams p = db.params();
    p.host = QStringLiteral("127.0.0.1");
    // With port 0 the port from db.params() stays.
    if (port > 0)
        p.port = port;
    p.displayName = displayName;
    IniFile ini(IniPath());
    StoreConnection(ini, p.toConnectionString());
    // NTAK closings go nowhere outside: a closed loopback port refuses at once
    if (!ini.hasKey(QStringLiteral("NTAK"), QStringLiteral("Kuldo"))) {
        // Written only when Kuldo is absent, so a relay address set earlier survives together with
        // its time-out.
        ini.writeString(QStringLiteral("NTAK"), QStringLiteral("Kuldo"), QStringLiteral("http://127.0.0.1:1/ntak/ntakSender.php"));
        ini.writeInt(QStringLiteral("NTAK"), QStringLiteral("ValaszIdo"), 1000);
    }
    // the main window's notices never ask the real vendor from a test
    ini.writeString(QStringLiteral("Szolgaltato"), VendorKey::Notices, QString());
    ini.writeString(QStringLiteral("Szolgaltato"), VendorKey::News, QString());
    return ini.save();
}
