/*
 * Saves a MySQL or MariaDB database in two ways and runs SQL scripts. The program's own backup
 * works on a connection opened for it: it reads the columns from information_schema, streams the
 * rows of each table inside one read-only snapshot, and writes TRUNCATE and INSERT statements to a
 * file, which may then be packed into a zip archive. The full dump starts the external dump tool
 * instead and gives it the password in a temporary option file. The first way throws DbError on
 * failure, while the full dump and the script runner report theirs in a result struct.
 */
#include "admin/backup.h"

#include "core/ini_file.h"
#include "core/schema_loader.h"
#include "core/workstation.h"

#include <cstring>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUuid>

#include <QSqlDriver>

#include <mysql.h>
#include <zip.h>

namespace {

// A backquote inside the name is doubled, so a`b becomes `a``b` and cannot end the name early.
QString BackQuoted(const QString& name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

void ExecOn(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Registered before the statement runs, so that it is already known when ThrowDbError is
    // reached.
    SetLastStatement(sql);
    if (!q.exec(sql))
        ThrowDbError(q.lastError(), &db);
}

// One column as information_schema describes it. dataType is in lower case, because KindOf
// compares it exactly.
struct BackupColumn {
    QString name;
    QString dataType;
    bool binary = false;
};

enum class LiteralKind { Text, Number, Binary };

// Binary is decided first, with bit among it because its values arrive as raw bytes. Whatever is
// not in the numeric list, such as dates, times and enums, is written as quoted text, which the
// server converts back on restore.
LiteralKind KindOf(const BackupColumn& c)
{
    static const QStringList numeric{QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                     QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("decimal"),
                                     QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("year")};
    if (c.binary || c.dataType == QLatin1String("bit"))
        return LiteralKind::Binary;
    return numeric.contains(c.dataType) ? LiteralKind::Number : LiteralKind::Text;
}

// A text literal escaped once, line breaks included (a restored value keeps
// them, and every row of the script stays on one line). UTF-8 bytes of
// other characters never hold these bytes. Writes at most 2 * length + 2
// bytes at p and returns the end.
char* WriteQuoted(char* p, const char* value, unsigned long length)
{
    *p++ = '\'';
    // Each byte gives one or two bytes, hence the bound. The 3 bytes a'b become 'a\'b', which is 6
    // of the 8 bytes allowed.
    for (unsigned long i = 0; i < length; ++i) {
        const char c = value[i];
        char escaped = 0;
        switch (c) {
        case '\0': escaped = '0'; break;
        case '\n': escaped = 'n'; break;
        case '\r': escaped = 'r'; break;
        case '\\': escaped = '\\'; break;
        case '\'': escaped = '\''; break;
        case '"': escaped = '"'; break;
        case '\x1a': escaped = 'Z'; break;
        // continue belongs to the for loop: an ordinary byte is copied here and skips the two
        // writes of the escaped form below.
        default: *p++ = c; continue;
        }
        *p++ = '\\';
        *p++ = escaped;
    }
    *p++ = '\'';
    return p;
}

// Binary bytes as a hex literal (an empty value as ''): at most
// 2 * length + 2 bytes.
char* WriteHex(char* p, const char* value, unsigned long length)
{
    // 0x without digits is not a valid literal, so an empty value needs its own form.
    if (length == 0) {
        *p++ = '\'';
        *p++ = '\'';
        return p;
    }
    static const char digits[] = "0123456789ABCDEF";
    *p++ = '0';
    *p++ = 'x';
    for (unsigned long i = 0; i < length; ++i) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and index
        // outside the digits. As unsigned it gives 14 and 9, that is E9.
        const auto b = static_cast<unsigned char>(value[i]);
        *p++ = digits[b >> 4];
        *p++ = digits[b & 15];
    }
    return p;
}

// The client library's connection under Qt's driver: rows are streamed from
// the server one at a time instead of the whole table held in memory.
MYSQL* NativeHandle(QSqlDatabase& db)
{
    // The variant holds the pointer under one of two type names. The name is checked before the
    // cast below, since another driver would hand over something that is no MYSQL pointer.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        throw DbError(QStringLiteral("A mentéshez MySQL/MariaDB kapcsolat kell."), 0);
    // constData() points at the stored pointer, hence the extra dereference. The handle still
    // belongs to Qt's driver and must not be closed by the callers.
    MYSQL* handle = *static_cast<MYSQL* const*>(v.constData());
    if (!handle)
        throw DbError(QStringLiteral("A kapcsolat nincs nyitva."), 0);
    return handle;
}

[[noreturn]] void ThrowNativeError(MYSQL* mysql)
{
    // The server's error number goes into the text for the user and into the exception's code for
    // the program.
    throw DbError(QString::fromUtf8(mysql_error(mysql)) + QStringLiteral(" (%1)").arg(mysql_errno(mysql)),
                  int(mysql_errno(mysql)));
}

// Collects output and writes it in pieces of about one megabyte. A failed write is only
// remembered, so the writer must ask failed() at the end. There is no flush on destruction: what
// was added last reaches the file only through flush().
class BufferedOut {
public:
    explicit BufferedOut(QSaveFile& f) : m_file(f) { m_buffer.reserve(1 << 20); }
    void add(const QByteArray& bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 20))
            flush();
    }
    // fromRawData does not copy, which is enough here because the other add() appends the bytes to
    // the buffer before it returns.
    void add(const char* bytes) { add(QByteArray::fromRawData(bytes, qsizetype(qstrlen(bytes)))); }
    // Appending directly; flushed at the next add() or flush().
    QByteArray& buffer() { return m_buffer; }
    void flush()
    {
        // A short write counts as a failure too, as on a full disk.
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.resize(0);   // keeps its capacity
    }
    bool failed() const { return m_failed; }
private:
    QSaveFile& m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

[[noreturn]] void ThrowFileError(const QString& fileName, const QString& reason)
{
    throw DbError(QStringLiteral("A mentés állománya nem írható: ") + fileName + QStringLiteral("\r\n") + reason, 0);
}

[[noreturn]] void ThrowZipError(const QString& reason)
{
    throw DbError(QStringLiteral("Hiba az archiválás közben\r\n") + reason, 0);
}

} // namespace

// Leaves either a complete script under fileName or whatever was there before: QSaveFile writes to
// a temporary file and puts it in place only at commit().
void WriteSqlBackup(QSqlDatabase& db, const QString& fileName, const BackupProgress& progress)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        ThrowFileError(fileName, f.errorString());
    BufferedOut out(f);
    // The tables are emptied and filled in the order of their names, not of their references, so
    // the checks must be off until the last line of the script.
    out.add("SET NAMES utf8mb4;\r\nSET FOREIGN_KEY_CHECKS = 0;\r\n");

    // one snapshot: orders and their lines from the same moment
    MYSQL* mysql = NativeHandle(db);
    // The Qt queries and the native calls below share this one connection, so both read from the
    // same snapshot.
    ExecOn(db, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    try {
        QStringList tables;
        QHash<QString, QVector<BackupColumn>> columns;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Views are left out, and so are generated columns, since the server computes those
            // itself and takes no values for them. The ordering matters as well: the loop below
            // starts a new table whenever the name changes, so the columns of a table must come
            // together.
            const QString sql = QStringLiteral(
                "SELECT c.TABLE_NAME, c.COLUMN_NAME, LOWER(c.DATA_TYPE), "
                "c.DATA_TYPE IN ('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob') "
                "OR c.CHARACTER_SET_NAME = 'binary' "
                "FROM information_schema.COLUMNS c JOIN information_schema.TABLES t "
                "ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
                "WHERE c.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
                "AND COALESCE(c.GENERATION_EXPRESSION, '') = '' AND c.EXTRA NOT LIKE '%GENERATED%' "
                "ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION");
            SetLastStatement(sql);
            if (!q.exec(sql))
                ThrowDbError(q.lastError(), &db);
            while (q.next()) {
                const QString table = q.value(0).toString();
                if (tables.isEmpty() || tables.last() != table)
                    tables << table;
                columns[table].append({q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
            }
        }
        for (int i = 0; i < tables.size(); ++i) {
            const QString& table = tables.at(i);
            if (progress)
                progress(i + 1, tables.size());
            // Written for empty tables too, so a restore also clears a table that had no rows at
            // the time of the backup.
            out.add((QStringLiteral("TRUNCATE ") + BackQuoted(table) + QStringLiteral(";\r\n")).toUtf8());
            QStringList names;
            QStringList selected;
            QVector<LiteralKind> kinds;
            // The three lists are filled in step, so field i of a result row belongs to kinds[i].
            // The SELECT uses the names as stored and the script uses them in lower case; column
            // names are not case-sensitive on the server.
            for (const BackupColumn& c : columns.value(table)) {
                names << BackQuoted(c.name.toLower());
                selected << BackQuoted(c.name);
                kinds << KindOf(c);
            }
            const QByteArray header = (QStringLiteral("INSERT IGNORE INTO ") + BackQuoted(table) + QStringLiteral(" (")
                                       + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES\r\n")).toUtf8();
            const QString sql = QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                + BackQuoted(table);
            SetLastStatement(sql);
            const QByteArray query = sql.toUtf8();
            if (mysql_real_query(mysql, query.constData(), static_cast<unsigned long>(query.size())) != 0)
                ThrowNativeError(mysql);
            // With mysql_use_result the rows stay on the server's side until fetched. The
            // connection can take no other statement before the last row has been read and the
            // result freed.
            MYSQL_RES* result = mysql_use_result(mysql);
            if (!result)
                ThrowNativeError(mysql);
            const int fields = int(mysql_num_fields(result));
            qint64 rows = 0;
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                // The lengths hold for the current row only. They are needed because a value may
                // contain zero bytes, so its end cannot be searched for.
                const unsigned long* lengths = mysql_fetch_lengths(result);
                // A new INSERT begins after each 100 rows, which keeps single statements short.
                // 250 rows give three of them, opened at rows 0, 100 and 200.
                if (rows % 100 == 0) {
                    if (rows > 0)
                        out.add(";\r\n");
                    out.add(header);
                } else {
                    out.add(",\r\n");
                }
                // room for the row at its longest, then filled through a pointer
                qsizetype room = 2;
                // 2 bytes are for the brackets. A field takes at most 2 * length + 2 bytes as a
                // literal and one for the comma, while NULL has length 0 and takes 4 and a comma,
                // so 5 covers both cases. A smaller reserve would let the writers below run past
                // the buffer.
                for (int i = 0; i < fields; ++i)
                    room += qsizetype(lengths[i]) * 2 + 5;
                QByteArray& buffer = out.buffer();
                const qsizetype at = buffer.size();
                buffer.resize(at + room);
                // Taken after the resize, which may have moved the buffer.
                char* p = buffer.data() + at;
                *p++ = '(';
                for (int i = 0; i < fields; ++i) {
                    if (i > 0)
                        *p++ = ',';
                    // SQL NULL arrives as a null pointer; an empty value has a pointer and length
                    // 0 and becomes ''.
                    if (!row[i]) {
                        memcpy(p, "NULL", 4);
                        p += 4;
                    } else if (kinds[i] == LiteralKind::Number) {
                        memcpy(p, row[i], lengths[i]);
                        p += lengths[i];
                    } else if (kinds[i] == LiteralKind::Binary) {
                        p = WriteHex(p, row[i], lengths[i]);
                    } else {
                        p = WriteQuoted(p, row[i], lengths[i]);
                    }
                }
                *p++ = ')';
                // Cuts off the unused part of the reserve, so the next text follows right after
                // the bracket.
                buffer.resize(p - buffer.constData());
                ++rows;
            }
            // mysql_fetch_row returns null at the end and also when the transfer breaks off; only
            // the error number tells them apart. The result is freed in either case, as the
            // ROLLBACK could not be sent otherwise.
            const bool failed = mysql_errno(mysql) != 0;
            mysql_free_result(result);
            if (failed)
                ThrowNativeError(mysql);
            out.add(rows > 0 ? ";\r\n" : "\r\n");
        }
        ExecOn(db, QStringLiteral("COMMIT"));
        // The call with 0 comes after the last table; the ones before it count from 1.
        if (progress)
            progress(0, tables.size());
    } catch (...) {
        // The outcome of the ROLLBACK is ignored, so that the caller gets the error that stopped
        // the backup. cancelWriting() then makes sure the half-written script does not replace an
        // earlier file.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        f.cancelWriting();
        throw;
    }
    out.add("SET FOREIGN_KEY_CHECKS = 1;\r\n");
    out.flush();
    // After a failed write commit() is not called at all, and the temporary file is dropped with
    // f.
    if (out.failed() || !f.commit())
        ThrowFileError(fileName, f.errorString());
}

// The whole script is written first and packed afterwards, so the folder needs room for both for a
// while.
void WriteZippedSqlBackup(QSqlDatabase& db, const QString& zipFileName, const BackupProgress& progress)
{
    const QFileInfo info(zipFileName);
    // a file of our own beside the archive, never one that is already there
    QTemporaryFile script(info.absoluteDir().filePath(QStringLiteral(".ravio-mentes-XXXXXX.sql")));
    if (!script.open())
        ThrowFileError(zipFileName, script.errorString());
    // Only the unique name is needed from here on, since WriteSqlBackup opens and replaces the
    // file by name. script still removes it at the end of the function.
    script.close();
    WriteSqlBackup(db, script.fileName(), progress);

    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(info.absoluteFilePath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // There is no archive object to ask after a failed open, so the message has to be made
        // from the code.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        ThrowZipError(reason);
    }
    // libzip reads the source only in zip_close, so the script file must exist until then; 0 and
    // -1 stand for the whole file.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(script.fileName()).constData(), 0, -1);
    // Only the last suffix is replaced: bolt.heti.zip holds bolt.heti.sql.
    const QByteArray entry = (info.completeBaseName() + QStringLiteral(".sql")).toUtf8();
    if (!source || zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        // zip_file_add takes over the source only when it succeeds; after a failure it is still
        // ours to free.
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        ThrowZipError(reason);
    }
    // the archive is written to a temporary file of libzip's and renamed, so
    // a failure leaves an earlier archive as it was
    if (zip_close(archive) < 0) {
        // The text belongs to the archive, so it is copied before zip_discard. A failed zip_close
        // leaves the archive open, and it has to be discarded here.
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        ThrowZipError(reason);
    }
}

// An archive that cannot be opened gives an empty list, the same as one without entries.
QStringList ZipEntryNames(const QString& zipFileName)
{
    QStringList names;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipFileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return names;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    return names;
}

// An archive that cannot be opened and a missing entry both give an empty array, so the caller
// cannot tell them from an empty entry.
QByteArray ZipEntry(const QString& zipFileName, const QString& entry)
{
    QByteArray bytes;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipFileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return bytes;
    if (zip_file_t* file = zip_fopen(archive, entry.toUtf8().constData(), 0)) {
        char chunk[65536];
        zip_int64_t got;
        while ((got = zip_fread(file, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, int(got));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

// Runs on a connection of its own, which leaves the transactions of the program's other
// connections alone. The ending of fileName chooses between the archive and the plain script.
void BackupConnection(const ConnectionParams& params, const QString& fileName, const BackupProgress& progress)
{
    const QString name = QStringLiteral("mentes-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // removeDatabase wants no QSqlDatabase of that name left in use. db is therefore declared
    // inside the try block, so it is gone before either call of release(). The false keeps
    // database() from opening the connection again.
    auto release = [&name] {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    };
    // the server's dump tool reads uncompressed as well; a whole database
    // through the compressed protocol takes twice as long on a fast link
    ConnectionParams bulk = params;
    bulk.compress = false;
    // A limit of 30 becomes 600, while one of 1800 stays.
    bulk.ioTimeout = qMax(params.ioTimeout, 600);
    try {
        QSqlDatabase db = OpenNamedConnection(name, bulk);
        if (fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            WriteZippedSqlBackup(db, fileName, progress);
        else
            WriteSqlBackup(db, fileName, progress);
    } catch (...) {
        release();
        throw;
    }
    release();
}

// --- Full dump -----------------------------------------------------------------------

QString DumpToolPath()
{
    const QString configured = IniFile(IniPath()).readString(QStringLiteral("frm_Adatbazis"), QStringLiteral("MysqlDump")).trimmed();
    if (!configured.isEmpty())
        return configured;
    // Without a configured path the newer name is tried before the older one. If neither is found
    // the bare name is returned, and RunFullDump reports it as missing.
    QString found = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
    return found.isEmpty() ? QStringLiteral("mariadb-dump") : found;
}

QStringList FullDumpArguments(const ConnectionParams& params, const QString& resultFile)
{
    // a connection naming several servers of a cluster is dumped from its first
    const QVector<HostAddress> hosts = ConnectionHosts(params);
    const HostAddress server = hosts.isEmpty() ? HostAddress{params.host, params.port} : hosts.first();
    // The password is deliberately not among the arguments, since other users can see a command
    // line; RunFullDump passes it in a file.
    QStringList args{QStringLiteral("-c"), QStringLiteral("-C"), QStringLiteral("--force"), QStringLiteral("--routines"),
                     QStringLiteral("--databases"), params.database,
                     QStringLiteral("--port=%1").arg(server.port),
                     QStringLiteral("--host=") + server.host,
                     QStringLiteral("--user=") + params.user};
    if (!params.socket.isEmpty())
        args << QStringLiteral("--socket=") + params.socket;
    args << QStringLiteral("--result-file=") + resultFile;
    return args;
}

namespace {
// A value of an option file in double quotes, with the escapes the server's
// option file reader knows.
QString OptionFileValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        // A backslash or quote gets a backslash in front, and a line break becomes two characters
        // because the value must stay on its line: a"b\c is written as "a\"b\\c".
        if (c == u'\\' || c == u'"')
            out += QLatin1Char('\\');
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}
} // namespace

// Waits for the tool in a local event loop and reports each failure in the result's message. A
// negative timeoutMs means no limit.
FullDumpResult RunFullDump(const QString& toolPath, const ConnectionParams& params, const QString& resultFile,
                           int timeoutMs)
{
    FullDumpResult result;
    // the name stands alone on the tool's command line: one beginning with
    // "-" would be taken for an option
    if (params.database.isEmpty() || params.database.startsWith(QLatin1Char('-'))) {
        result.message = QStringLiteral("Érvénytelen adatbázis név: ") + params.database;
        return result;
    }
    QString tool = toolPath.trimmed();
    // A bare name is looked up on the PATH; findExecutable gives an empty string if it is not
    // there, which the next check catches.
    if (!tool.contains(QLatin1Char('/')))
        tool = QStandardPaths::findExecutable(tool);
    const QFileInfo toolInfo(tool);
    if (tool.isEmpty() || !toolInfo.isFile() || !toolInfo.isExecutable()) {
        result.message = QStringLiteral("A mentő program nem található: ") + toolPath;
        return result;
    }
    // The password reaches the tool only through this file: created readable
    // by the owner alone, removed when the tool has ended.
    QTemporaryFile options(QDir::temp().filePath(QStringLiteral("ravio-mentes-XXXXXX.cnf")));
    if (!options.open()) {
        result.message = QStringLiteral("A mentés beállításai nem írhatók: ") + options.errorString();
        return result;
    }
    options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    options.write(QStringLiteral("[client]\npassword=%1\n").arg(OptionFileValue(params.password)).toUtf8());
    // The tool opens the file by name, so the text must have left Qt's buffer before the process
    // starts.
    if (!options.flush()) {
        result.message = QStringLiteral("A mentés beállításai nem írhatók: ") + options.errorString();
        return result;
    }
    QProcess process;
    process.setProgram(tool);
    // The option file has to be the first argument, before those built by FullDumpArguments, or
    // the tool does not accept it.
    process.setArguments(QStringList{QStringLiteral("--defaults-extra-file=") + options.fileName()}
                         + FullDumpArguments(params, resultFile));
    process.setWorkingDirectory(WorkstationFolder());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // finished is not emitted for a program that could not start, so this case must end the loop
    // itself. After other errors, such as a crash, finished still follows.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { timedOut = true; loop.quit(); });
    process.start();
    if (timeoutMs >= 0)
        limit.start(timeoutMs);
    // A start that failed at once has already called quit() on a loop not yet running, and
    // entering it now would wait for nothing. User input is held back meanwhile, so the window
    // repaints but takes no clicks.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart) {
        result.message = QStringLiteral("A mentő program nem indítható: ") + toolPath + QStringLiteral("\r\n") + process.errorString();
        return result;
    }
    if (timedOut) {
        // Waits up to five seconds for the killed process to end, before process and the option
        // file are destroyed on return.
        process.kill();
        process.waitForFinished(5000);
        result.message = QStringLiteral("A mentő program nem fejeződött be időben, leállítottam.");
        return result;
    }
    // Only the last 2000 characters are kept, enough for a message window.
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().right(2000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.message = QStringLiteral("A teljes mentés nem sikerült (hibakód: %1).").arg(process.exitCode())
            + (errors.isEmpty() ? QString() : QStringLiteral("\r\n") + errors);
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("A teljes mentés elkészült: ") + resultFile;
    return result;
}

// --- Scripts ---------------------------------------------------------------------------

ScriptResult RunSqlScript(QSqlDatabase& db, const QString& script, const std::function<void(int, int)>& progress)
{
    ScriptResult result;
    const QStringList statements = SplitSqlScript(script);
    for (int i = 0; i < statements.size(); ++i) {
        if (progress)
            progress(i, int(statements.size()));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        SetLastStatement(statements.at(i));
        if (!q.exec(statements.at(i))) {
            result.ok = false;
            result.error = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
            result.statement = statements.at(i);
            break;
        }
        // A statement such as CALL may return several results; they are stepped through before the
        // next statement uses the connection.
        while (q.nextResult()) {
        }
        ++result.executed;
    }
    // Reports the full count after a failure too, so a progress display always reaches its end.
    if (progress)
        progress(int(statements.size()), int(statements.size()));
    return result;
}
