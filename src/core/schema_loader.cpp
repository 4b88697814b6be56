/*
 * Loads .sql scripts into a MariaDB database through Qt. CreateDatabaseWithSchema makes the empty
 * database over one connection, then opens a second one on it for ApplySchema, which picks the
 * files; ApplySqlFiles reads each, has SplitSqlScript cut it into statements and runs them in
 * order. Errors travel up as exceptions, and nothing here undoes the statements that ran before
 * one.
 */
#include "core/schema_loader.h"

#include "core/db.h"
#include "core/sql_text.h"
#include "core/workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

QStringList SplitSqlScript(const QString& script)
{
    QStringList out;
    QString delimiter = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    bool atLineStart = true;
    auto flush = [&]() {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            out << s;
        current.clear();
    };
    while (i < n) {
        // DELIMITER works only as a client command at the start of a line
        if (atLineStart && current.trimmed().isEmpty()) {
            int j = i;
            while (j < n && (script[j] == QLatin1Char(' ') || script[j] == QLatin1Char('\t')))
                ++j;
            if (script.mid(j, 10).compare(QLatin1String("DELIMITER "), Qt::CaseInsensitive) == 0) {
                int e = script.indexOf(QLatin1Char('\n'), j);
                if (e < 0)
                    e = n;
                // For "DELIMITER //" with j = 0 the newline is at e = 12, so mid(10, 2) gives
                // "//"; trimming also drops the carriage return of a CRLF file.
                delimiter = script.mid(j + 10, e - j - 10).trimmed();
                current.clear();
                i = e + 1;
                continue;
            }
        }
        const QChar c = script[i];
        atLineStart = false;
        // Quoted text is copied whole, so a delimiter or comment sign within it does not count:
        // 'a;b' stays in one statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            current += c;
            ++i;
            while (i < n) {
                const QChar d = script[i];
                current += d;
                ++i;
                // A backslash takes the next character with it, so an escaped quote does not close
                // the string; between backquotes it is an ordinary character.
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i < n) {
                    current += script[i];
                    ++i;
                } else if (d == c) {
                    if (i < n && script[i] == c) {   // doubled quote
                        current += script[i];
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        if ((c == QLatin1Char('-') && i + 2 < n && script[i + 1] == QLatin1Char('-')
             && script[i + 2].isSpace())
            || c == QLatin1Char('#')) {
            int e = script.indexOf(QLatin1Char('\n'), i);
            if (e < 0)
                e = n;
            i = e;   // the newline itself is kept
            continue;
        }
        // The comment becomes one blank so that the words on its two sides do not merge; an
        // unclosed one runs to the end of the script.
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int e = script.indexOf(QLatin1String("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            current += QLatin1Char(' ');
            i = e;
            continue;
        }
        // Tested after quotes and comments. While the delimiter is "//", the semicolons inside a
        // procedure body are plain text and the body stays one statement.
        if (script.mid(i, delimiter.size()) == delimiter) {
            flush();
            i += delimiter.size();
            continue;
        }
        current += c;
        if (c == QLatin1Char('\n'))
            atLineStart = true;
        ++i;
    }
    flush();
    return out;
}

QString SchemaRoot()
{
    const QString over = qEnvironmentVariable("RAVIO_DB_DIR_OVERRIDE");
    if (!over.isEmpty())
        return over;
    // applicationDirPath() needs an application object. A folder is accepted only if it has a
    // "schema" subfolder.
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        for (const QString& rel : {QStringLiteral("/db"), QStringLiteral("/../db"), QStringLiteral("/../share/ravio/db")})
            if (QFileInfo::exists(app + rel + QStringLiteral("/schema")))
                return QDir::cleanPath(app + rel);
    }
    return QStringLiteral(RAVIO_DB_DIR);
}

// Name order is execution order, so a file must sort after those it depends on. A missing folder
// gives an empty list, not an error.
QStringList SqlFilesIn(const QString& folder)
{
    QDir dir(folder);
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

void ApplySqlFiles(QSqlDatabase& db, const QStringList& files)
{
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Nem olvasható fájl: ") + path, 0);
        const QStringList statements = SplitSqlScript(QString::fromUtf8(f.readAll()));
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                const QSqlError e = q.lastError();
                throw DbError(QFileInfo(path).fileName() + QStringLiteral(": ") + e.databaseText()
                                  + QStringLiteral(" (%1)").arg(e.nativeErrorCode()),
                              e.nativeErrorCode().toInt());
            }
            // A CALL can return several results; left unread, they would make the next statement
            // on this connection fail as out of sync.
            while (q.nextResult()) {
            }
        }
    }
}

void ApplySchema(QSqlDatabase& db, bool withDemo)
{
    const QString root = SchemaRoot();
    QStringList files = SqlFilesIn(root + QStringLiteral("/schema"));
    if (withDemo)
        files << SqlFilesIn(root + QStringLiteral("/demo"));
    ApplySqlFiles(db, files);
}

void CreateDatabaseWithSchema(const ConnectionParams& params, bool withDemo)
{
    if (!IsSqlIdentifier(params.database))
        throw DbError(QStringLiteral("Érvénytelen adatbázis név: ") + params.database, 0);
    const QString serverName = QStringLiteral("ravio_schema_server");
    const QString dbName = QStringLiteral("ravio_schema_db");
    {
        // The database does not exist yet, so this connection names none. The block ends the life
        // of s and q before removeDatabase(), which Qt wants called with no handle or query left.
        ConnectionParams server = params;
        server.database.clear();
        QSqlDatabase s = OpenNamedConnection(serverName, server);
        QSqlQuery q(s);
        // Without IF NOT EXISTS an existing database is an error, so the schema is never loaded
        // over one.
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                        .arg(params.database)))
            ThrowDbError(q.lastError());
        s.close();
    }
    QSqlDatabase::removeDatabase(serverName);
    {
        QSqlDatabase d = OpenNamedConnection(dbName, params);
        ApplySchema(d, withDemo);
        d.close();
    }
    QSqlDatabase::removeDatabase(dbName);
}
