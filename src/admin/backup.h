#pragma once
// Backups of a database: the SQL script written by the program (optionally
// zipped), the full dump by the server's dump tool, and the script runner of
// the SQL console, which also restores a script backup.

#include "core/db.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// progress(done, total): called before each table (done counts from 1) and
// with done 0 at the end.
using BackupProgress = std::function<void(int done, int total)>;

// Writes a script restoring every base table of the connection's database
// (views skipped): per table "TRUNCATE t;" and INSERT IGNORE statements of at
// most 100 rows; text escaped once (line breaks as \n, \r), binary columns
// as hex, NULL as NULL. All tables are read in one snapshot. The file is
// replaced only when the whole script was written. Throws DbError.
void WriteSqlBackup(QSqlDatabase& db, const QString& fileName, const BackupProgress& progress = {});

// The script of the connection into a zip archive: the archive (replaced
// when it exists) holds one entry, the archive's base name + ".sql". The
// script is written to a temporary file first, so no file beside the
// archive is touched. Throws DbError; an archiving error as
// "Hiba az archiválás közben\r\n" + reason.
void WriteZippedSqlBackup(QSqlDatabase& db, const QString& zipFileName, const BackupProgress& progress = {});

// The names inside a zip archive and the bytes of one entry (tests, checks).
QStringList ZipEntryNames(const QString& zipFileName);
QByteArray ZipEntry(const QString& zipFileName, const QString& entry);

// The backup of a stored connection, by the chosen file's extension
// (".zip": zipped). Connects a connection of its own and closes it.
void BackupConnection(const ConnectionParams& params, const QString& fileName, const BackupProgress& progress = {});

// --- The full dump by the server's dump tool -------------------------------------

// The path of the dump tool: the INI key MysqlDump of section frm_Adatbazis,
// else mariadb-dump (or mysqldump) from PATH.
QString DumpToolPath();

struct FullDumpResult {
    bool ok = false;
    QString message;   // what the user is told
};
// Runs the dump tool with an argument list (never a shell): the password in
// a private option file (mode 0600) in a private temporary folder, removed
// when the tool has ended. Waits for the tool at most timeoutMs (-1: as long
// as it runs), keeping the window painted.
FullDumpResult RunFullDump(const QString& toolPath, const ConnectionParams& params, const QString& resultFile,
                           int timeoutMs = -1);
// The tool's arguments after the option file (tests show what it got).
QStringList FullDumpArguments(const ConnectionParams& params, const QString& resultFile);

// --- Scripts ------------------------------------------------------------------------

struct ScriptResult {
    bool ok = true;
    int executed = 0;
    QString error;       // the server's text of the failed statement
    QString statement;   // the failed statement
};
// Runs a script one statement at a time on the connection (split by
// SplitSqlScript: "DELIMITER x" lines, quotes and comments honoured, a last
// statement without delimiter included), stopping at the first error.
// progress(done, total) counts the statements.
ScriptResult RunSqlScript(QSqlDatabase& db, const QString& script,
                          const std::function<void(int done, int total)>& progress = {});
