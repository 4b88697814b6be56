#pragma once
// For tests that open the main program's windows on the test database: the
// program's state reset between test functions, and the test database stored
// as the workstation's connection so that the main window's start-up finds it.

#include <QString>

class TestDatabase;

// Fresh workstation settings and session, and the main connection open on
// the test database again if a test closed it.
void ResetProgramState(const TestDatabase& db);

// Opens the main connection on the test database again if a test closed it.
void ReopenMainConnection(const TestDatabase& db);

// Stores the test database (over 127.0.0.1) as the connection of the
// current workstation folder under the display name; false when the INI file
// could not be written. The vendor notices are switched off there.
// A port other than 0 stands for the server's (a proxy in front of it).
bool StoreTestConnection(const TestDatabase& db, const QString& displayName = QStringLiteral("Teszt"), int port = 0);
