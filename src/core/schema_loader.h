#pragma once
// Applies the schema files of db/ (the same files the stock mariadb client can
// run) to a database: tables, views, functions, procedures, seed and demo data.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Splits a script into statements: honours "DELIMITER x" lines, quotes,
// backquotes and comments; statements come without their delimiter.
QStringList SplitSqlScript(const QString& script);

// The db/ folder: $RAVIO_DB_DIR_OVERRIDE, the folder "db" beside the program
// or above it, else the source tree's.
QString SchemaRoot();
// *.sql files of a folder in name order.
QStringList SqlFilesIn(const QString& folder);

// Runs every statement of the files on the connection; throws DbError naming
// the file at the first failure.
void ApplySqlFiles(QSqlDatabase& db, const QStringList& files);
// db/schema, then db/demo when asked.
void ApplySchema(QSqlDatabase& db, bool withDemo);

// Creates the database (latin2 / latin2_hungarian_ci) through a server-level
// connection and loads the schema into it; the connection parameters name the
// new database.
struct ConnectionParams;
void CreateDatabaseWithSchema(const ConnectionParams& params, bool withDemo);
