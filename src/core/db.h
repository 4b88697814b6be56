#pragma once
// The one database connection of a program and the statement helpers over it.
// Every helper records the statement it sends (the error handler reports it)
// and throws DbError on a database error; nothing here swallows errors unless
// its description says so.

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

// A database error: the server's text with its code, the way the central error
// handler's rules expect it ("... (1213)").
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int code);
    const QString& message() const { return m_message; }
    int code() const { return m_code; }
private:
    QString m_message;
    int m_code;
};

// The text of a refusal a procedure raised with SIGNAL (error 1644), without
// the error number; empty for any other error. Such a refusal is a message
// for the user, not a fault to report.
QString RefusalText(const DbError& error);

// database;server;port;user;password;display name. The server may name
// several hosts of a database cluster, tried in their order:
// "host1:port1,host2,[::1]:3307" (a host without a port uses port).
struct ConnectionParams {
    QString database;
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString displayName;
    QString socket;    // optional unix socket, used instead of host/port when set
    QString timeZone;  // session time zone ("+01:00", "Europe/Budapest"); empty: the workstation's
    int ioTimeout = 30;   // seconds a read or write may wait for the server
    bool compress = true; // compressed protocol (a bulk read is quicker without it on a fast link)

    QString toConnectionString() const;
};
ConnectionParams ParseConnectionString(const QString& text);

// One server of a connection's host list.
struct HostAddress {
    QString host;
    int port = 3306;
    QString text() const;   // "host:port"
};
// The hosts the server field names, in their order (one for a plain host).
QVector<HostAddress> ConnectionHosts(const ConnectionParams& params);
// "host:port" of the server the main connection is open to (empty: none).
QString MainConnectionHost();
// The server of the scripts' private MariaDB (RAVIO_DB_HOST, _PORT, _SOCKET,
// _USER, _PASSWORD), without a database; tests and benchmarks use it.
ConnectionParams ServerParamsFromEnvironment();

// Name of the program's one connection in QSqlDatabase's registry.
inline constexpr const char* kMainConnection = "mySQLDatabase1";

QSqlDatabase MainDb();
// The main connection ready for a statement: after a lost connection it is
// opened again here (a failure throws; the next statement tries again).
// Throws when a transaction was open on the lost connection, so that its
// work never goes on half done on a new one.
QSqlDatabase ReadyMainDb();
// Counts the (re)opens of the main connection.
int MainConnectionGeneration();
// Errors of a lost or unreachable server (2002, 2003, 2006, 2013, 2055), and
// of a cluster node that left the cluster's primary component (1047): the
// next statement opens the connection again, on the next host of the list.
bool IsLostConnectionCode(int code);
bool IsLostConnection(const DbError& error);
// Opens (or reopens) the main connection; throws DbError when it fails.
void OpenMainConnection(const ConnectionParams& params);
void CloseMainConnection();
bool MainConnectionOpen();
const ConnectionParams& MainConnectionParams();
// True from a lost main connection until it is open again.
bool MainConnectionLost();
// Told when the main connection is found lost (false) and when it is open
// again after a loss (true). The watcher must not run statements itself.
void SetMainConnectionWatcher(std::function<void(bool up)> watcher);

// Opens a connection under its own name (test connections of the dialogs, the
// tests' second workstation). Throws DbError when it fails.
QSqlDatabase OpenNamedConnection(const QString& name, const ConnectionParams& params);
// The zone a session runs in: the connection's own setting, else the
// workstation's system zone.
QString SessionTimeZone(const ConnectionParams& params);
// sql_mode and time zone; run after every (re)connect.
void ApplySessionSettings(QSqlDatabase& db, const ConnectionParams& params);

// Registers read by the central error handler.
QString LastStatement();
void SetLastStatement(const QString& sql);
// Told of every statement sent on the main connection (a test counts them);
// empty: nobody is told.
void SetStatementObserver(std::function<void(const QString& sql)> observer);
QString LastAction();
void SetLastAction(const QString& action);

// Runs a statement on the main connection and returns the positioned-before-
// first query; records it. Further result sets of a CALL are drained when the
// returned query is destroyed or by DrainResults.
QSqlQuery RunSql(const QString& sql, bool record = true);
// The same with bound parameters ("?" placeholders).
QSqlQuery RunBound(const QString& sql, const QVariantList& params, bool record = true);
void DrainResults(QSqlQuery& q);
[[noreturn]] void ThrowDbError(const QSqlError& error, QSqlDatabase* db = nullptr);

void ExecSql(const QString& sql);
void ExecBound(const QString& sql, const QVariantList& params);
int QueryInt(const QString& sql, int def);
QString QueryStr(const QString& sql, const QString& def);
double QueryFloat(const QString& sql, double def);
QDateTime QueryDateTime(const QString& sql, const QDateTime& def);
// The first column of the first row, or an invalid QVariant when there is none.
QVariant QueryValue(const QString& sql);

int NextId(const QString& keyColumn, const QString& table);
QString LookupName(qint64 id, const QString& table, const QString& def);
QString LookupNameByText(const QString& key, const QString& table, const QString& def);
QDate ServerDate();
QTime ServerTime();
QString ServerMd5(const QString& text);
QString ServerBase64(const QString& text, bool toUtf8, bool urlSafe);

void SoftDeleteById(const QString& table, qint64 id);
void SoftDelete(const QString& table, const QString& key);
void LogDeletion(const QString& table, const QString& value, const QString& userName);

// A certification conflict of a database cluster or a deadlock (1213): the
// server rolled the whole transaction back, and running it again may succeed.
bool IsRetryableConflict(const DbError& error);

// Runs body in one transaction and commits it. When the server rolls it back
// for a conflict with another workstation (IsRetryableConflict), the whole
// body runs again, at most attempts times in all, after a short random
// pause; so the body must read again what it decides on and must not talk to
// the outside world (devices, files, mail) before its last statement. Any
// other error goes on to the caller with everything rolled back. Inside a
// transaction already open the body simply joins it: only the outermost
// transaction can be run again.
void RunTransaction(const std::function<void()>& body, int attempts = 5);

// Statements that belong together: rolls back unless commit() was called.
// Nested objects join the outermost transaction.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Throws instead of committing when the connection was lost or opened
    // again since the transaction began.
    void commit();
private:
    bool m_done = false;
    bool m_outer = false;
    int m_generation = -1;
};
