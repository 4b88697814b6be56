#pragma once
// The stored database connections of the workstation INI file: section
// [Adatbazis], keys ConStr1 ... ConStr100, each a connection string
// "database;server;port;user;password;display name" scrambled.

#include <QString>
#include <QStringList>
#include <QVector>

class IniFile;

struct StoredConnection {
    int number = 0;
    QString connectionString;   // unscrambled
    QString displayName;
};

// Every entry with a display name, in key order.
QVector<StoredConnection> ReadStoredConnections(const IniFile& ini);
// Writes a connection under the lowest free number (0 when all 100 are used)
// and returns the number used. With replaceSameName an entry with the same
// display name is overwritten instead (the set-up scripts run again and again).
int StoreConnection(IniFile& ini, const QString& connectionString, bool replaceSameName = false);
// Every non-empty entry unscrambled, in key order, whatever it holds (an
// entry with fewer fields too).
QStringList ReadStoredConnectionTexts(const IniFile& ini);
// Removes ConStr1 ... ConStr100 and writes the connections as ConStr1,
// ConStr2 ... in their order (other keys of the section stay); the file is
// to be written private. The caller saves it.
void RewriteStoredConnections(IniFile& ini, const QStringList& connectionStrings);
