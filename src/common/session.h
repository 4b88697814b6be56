#pragma once
// Session state shared by the helpers: who is logged in, the flags of the
// settings row that the shared helpers themselves need. The start-up fills it.

#include <QString>

struct Session {
    QString userName = QStringLiteral("rendszergazda");
    bool logActions = false;   // beallit.vannaplozas
    int language = 0;          // [Lang] Lang of the workstation INI
    QString ownerName;         // tulajdonos.tulajdonos
    QString displayName;       // sixth field of the connection string
    QString programName;       // file name of the running program, without extension
};

Session& CurrentSession();
