#include "support/main_window_setup.h"

#include "common/ini_file.h"
#include "common/session.h"
#include "common/stored_connections.h"
#include "common/workstation.h"
#include "common/workstation_settings.h"
#include "support/test_database.h"

void ResetProgramState(const TestDatabase& db)
{
    Workstation() = WorkstationSettings();
    CurrentSession() = Session();
    ReopenMainConnection(db);
}

void ReopenMainConnection(const TestDatabase& db)
{
    if (!MainConnectionOpen())
        OpenMainConnection(db.params());
}

bool StoreTestConnection(const TestDatabase& db, const QString& displayName)
{
    ConnectionParams p = db.params();
    p.host = QStringLiteral("127.0.0.1");
    p.displayName = displayName;
    IniFile ini(IniPath());
    StoreConnection(ini, p.toConnectionString());
    return ini.save();
}
