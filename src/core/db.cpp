#include "core/db.h"

#include "core/codepage.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QTimeZone>
#include <optional>

namespace {

QString g_lastStatement;
std::function<void(const QString&)> g_statementObserver;
QString g_lastAction;
ConnectionParams g_mainParams;
int g_transactionDepth = 0;
bool g_rollbackOnly = false;
// Every (re)open of the main connection starts a new generation; a
// transaction remembers the one it began on and never commits on another.
int g_generation = 0;
int g_transactionGeneration = -1;
// The main connection was lost: the next statement opens it again (never
// from inside the error that found it lost, so a reopen cannot recurse).
bool g_mainLost = false;
std::function<void(bool)> g_mainWatcher;
// The host of the list the main connection is open to (-1: none yet); a
// reopen after a loss begins with the one after it.
int g_hostIndex = -1;
QString g_hostText;

void TellMainWatcher(bool up)
{
    if (g_mainWatcher)
        g_mainWatcher(up);
}

const QString kLostText = QStringLiteral("Megszakadt a kapcsolat az adatbázissal.");

void Configure(QSqlDatabase& db, const ConnectionParams& p, int connectTimeoutCap)
{
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    // A half-open link ends in an error after the time-out instead of a
    // window that never answers.
    const int timeout = p.ioTimeout > 0 ? p.ioTimeout : 30;
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(std::min(timeout, connectTimeoutCap)),
                        QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(timeout),
                        QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(timeout)};
    if (p.compress)
        options << QStringLiteral("CLIENT_COMPRESS");
    if (!p.socket.isEmpty()) {
        options << QStringLiteral("UNIX_SOCKET=") + p.socket;
        db.setHostName(QStringLiteral("localhost"));
    } else {
        db.setHostName(p.host);
        db.setPort(p.port > 0 ? p.port : 3306);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

// The server's text with its code, never empty.
QString ErrorText(const QSqlError& error, int code)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = kLostText;
    if (code > 0 && !text.contains(QStringLiteral("(%1)").arg(code)))
        text += QStringLiteral(" (%1)").arg(code);
    return text;
}

// A cluster node that is not in the primary component refuses work (1047).
constexpr int kNodeNotReady = 1047;

// On a node of a Galera cluster: refuses a node outside the primary
// component (it would refuse or lose what is written) and makes every read
// wait until the node has applied what other nodes committed before it.
// A server without Galera has nothing to check.
void CheckClusterNode(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@wsrep_on"))) {
        // a server built without Galera knows no such variable
        if (q.lastError().nativeErrorCode().toInt() == kNodeNotReady)
            ThrowDbError(q.lastError());
        return;
    }
    if (!q.next() || q.value(0).toInt() != 1)
        return;
    if (!q.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")))
        ThrowDbError(q.lastError());
    const QString ready = q.next() ? q.value(1).toString() : QString();
    if (ready.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Az adatbázis szerver nincs a fürt működő részében (wsrep_ready %1). (%2)")
                          .arg(ready.isEmpty() ? QStringLiteral("?") : ready)
                          .arg(kNodeNotReady),
                      kNodeNotReady);
    if (!q.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1")))
        ThrowDbError(q.lastError());
}

// Opens a connection to one host and applies the session settings; errors
// are thrown as they are, touching no other connection.
void OpenOne(QSqlDatabase& db, const ConnectionParams& p, int connectTimeoutCap)
{
    Configure(db, p, connectTimeoutCap);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const int code = e.nativeErrorCode().toInt();
        throw DbError(ErrorText(e, code), code);
    }
    try {
        CheckClusterNode(db);
        ApplySessionSettings(db, p);
    } catch (...) {
        db.close();
        throw;
    }
}

// Opens the connection on the first host of the list that answers and is
// fit for work, beginning with host number first; returns the host's number.
// A host that does not answer, or a cluster node outside the primary
// component, gets a line in the log and the next one is tried; any other
// refusal (a wrong password, a missing database) ends the attempt at once.
// A single host that is outside the primary component gets its line too.
int Open(QSqlDatabase& db, const ConnectionParams& p, int first = 0)
{
    const QVector<HostAddress> hosts = ConnectionHosts(p);
    if (!p.socket.isEmpty() || hosts.size() <= 1) {
        ConnectionParams one = p;
        if (p.socket.isEmpty() && hosts.size() == 1) {   // "host:port" names its own port
            one.host = hosts.first().host;
            one.port = hosts.first().port;
        }
        try {
            OpenOne(db, one, 30);
        } catch (const DbError& e) {
            if (e.code() == kNodeNotReady)
                AppendLogLine(QStringLiteral("Adatbázis: a(z) %1 szerver nem használható: %2")
                                  .arg(hosts.isEmpty() ? p.host : hosts.first().text(), e.message()));
            throw;
        }
        return 0;
    }
    std::optional<DbError> last;
    for (int i = 0; i < hosts.size(); ++i) {
        const int index = (first + i) % hosts.size();
        ConnectionParams one = p;
        one.host = hosts.at(index).host;
        one.port = hosts.at(index).port;
        try {
            // a host that does not answer must not hold up the others long
            OpenOne(db, one, 5);
            if (i > 0)
                AppendLogLine(QStringLiteral("Adatbázis: kapcsolat a(z) %1 szerverrel.").arg(hosts.at(index).text()));
            return index;
        } catch (const DbError& e) {
            // 2005: a name that does not resolve is as good as a dead host
            if (!IsLostConnectionCode(e.code()) && e.code() != 2005)
                throw;
            AppendLogLine(QStringLiteral("Adatbázis: a(z) %1 szerver nem használható, a következő jön: %2")
                              .arg(hosts.at(index).text(), e.message()));
            last = e;
        }
    }
    throw *last;
}

void OpenMain(QSqlDatabase& db)
{
    if (db.isOpen())
        db.close();
    const int first = g_hostIndex < 0 ? 0 : g_hostIndex + 1;
    g_hostIndex = -1;
    g_hostText.clear();
    const int index = Open(db, g_mainParams, first);
    const QVector<HostAddress> hosts = ConnectionHosts(g_mainParams);
    g_hostIndex = index;
    g_hostText = hosts.isEmpty() ? QString() : hosts.at(index % hosts.size()).text();
    ++g_generation;
    g_mainLost = false;
}

bool IsMain(const QSqlDatabase& db)
{
    return db.connectionName() == QLatin1String(kMainConnection);
}

[[noreturn]] void ThrowLost(const QString& detail = QString())
{
    throw DbError(detail.isEmpty() ? kLostText + QStringLiteral(" (2013)") : detail, 2013);
}

} // namespace

bool IsLostConnectionCode(int code)
{
    return code == 2002 || code == 2003 || code == 2006 || code == 2013 || code == 2055 || code == kNodeNotReady;
}

bool IsRetryableConflict(const DbError& error)
{
    return error.code() == 1213;
}

QString HostAddress::text() const
{
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return h + QLatin1Char(':') + QString::number(port);
}

QVector<HostAddress> ConnectionHosts(const ConnectionParams& params)
{
    QVector<HostAddress> hosts;
    const int defaultPort = params.port > 0 ? params.port : 3306;
    for (const QString& part : params.host.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        HostAddress a;
        a.port = defaultPort;
        QString portText;
        if (item.startsWith(QLatin1Char('['))) {   // [IPv6]:port
            const int close = item.indexOf(QLatin1Char(']'));
            a.host = item.mid(1, close < 0 ? -1 : close - 1);
            if (close >= 0 && item.mid(close + 1).startsWith(QLatin1Char(':')))
                portText = item.mid(close + 2);
        } else if (item.count(QLatin1Char(':')) == 1) {
            const int colon = item.indexOf(QLatin1Char(':'));
            a.host = item.left(colon).trimmed();
            portText = item.mid(colon + 1).trimmed();
        } else {
            a.host = item;   // a bare IPv6 address or a plain name
        }
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (ok && port > 0 && port < 65536)
            a.port = port;
        hosts << a;
    }
    if (hosts.isEmpty())
        hosts << HostAddress{params.host.trimmed(), defaultPort};
    return hosts;
}

QString MainConnectionHost()
{
    return MainConnectionOpen() ? g_hostText : QString();
}

bool IsLostConnection(const DbError& error)
{
    return IsLostConnectionCode(error.code());
}

QSqlDatabase ReadyMainDb()
{
    QSqlDatabase db = MainDb();
    if (!db.isValid())
        return db;
    if (g_mainLost || !db.isOpen()) {
        // Work begun on the lost connection is gone with it: a transaction
        // never goes on, half done, on a new one.
        if (g_transactionDepth > 0)
            ThrowLost();
        const bool wasLost = g_mainLost;
        OpenMain(db);   // a failure is thrown; the next statement tries again
        if (wasLost)
            TellMainWatcher(true);
    }
    if (g_transactionDepth > 0 && g_generation != g_transactionGeneration)
        ThrowLost();
    return db;
}

int MainConnectionGeneration()
{
    return g_generation;
}

DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

QString ConnectionParams::toConnectionString() const
{
    return QStringList{database, host, QString::number(port), user, password, displayName}.join(QLatin1Char(';'));
}

ConnectionParams ParseConnectionString(const QString& text)
{
    // The password may itself hold ";" only if nothing follows it but the display
    // name, so fields are taken from both ends.
    ConnectionParams p;
    QStringList f = text.split(QLatin1Char(';'));
    if (f.size() > 6 && f.last().isEmpty())
        f.removeLast();
    auto field = [&](int i) { return i < f.size() ? f.at(i).trimmed() : QString(); };
    p.database = field(0);
    p.host = field(1);
    p.port = field(2).isEmpty() ? 3306 : TextToInt(field(2));
    p.user = field(3);
    if (f.size() > 6) {
        p.displayName = f.last().trimmed();
        p.password = f.mid(4, f.size() - 5).join(QLatin1Char(';'));
    } else {
        p.password = f.size() > 4 ? f.at(4) : QString();
        p.displayName = field(5);
    }
    return p;
}

ConnectionParams ServerParamsFromEnvironment()
{
    ConnectionParams p;
    p.host = qEnvironmentVariable("RAVIO_DB_HOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariableIntValue("RAVIO_DB_PORT");
    p.socket = qEnvironmentVariable("RAVIO_DB_SOCKET");
    p.user = qEnvironmentVariable("RAVIO_DB_USER");
    p.password = qEnvironmentVariable("RAVIO_DB_PASSWORD");
    return p;
}

QSqlDatabase MainDb()
{
    return QSqlDatabase::database(QLatin1String(kMainConnection), false);
}

void OpenMainConnection(const ConnectionParams& params)
{
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(kMainConnection))
        ? QSqlDatabase::database(QLatin1String(kMainConnection), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(kMainConnection));
    g_mainParams = params;
    g_transactionDepth = 0;
    g_rollbackOnly = false;
    g_hostIndex = -1;
    OpenMain(db);
}

void CloseMainConnection()
{
    if (!QSqlDatabase::contains(QLatin1String(kMainConnection)))
        return;
    {
        QSqlDatabase db = MainDb();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kMainConnection));
}

bool MainConnectionLost()
{
    return g_mainLost;
}

void SetMainConnectionWatcher(std::function<void(bool up)> watcher)
{
    g_mainWatcher = std::move(watcher);
}

bool MainConnectionOpen()
{
    return QSqlDatabase::contains(QLatin1String(kMainConnection)) && MainDb().isOpen();
}

const ConnectionParams& MainConnectionParams()
{
    return g_mainParams;
}

QSqlDatabase OpenNamedConnection(const QString& name, const ConnectionParams& params)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    if (db.isOpen())
        db.close();
    Open(db, params);
    return db;
}

QString SessionTimeZone(const ConnectionParams& params)
{
    if (!params.timeZone.isEmpty())
        return params.timeZone;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? QString() : QString::fromLatin1(id);
}

void ApplySessionSettings(QSqlDatabase& db, const ConnectionParams& params)
{
    // Backslash escapes must stay on: SqlQuote relies on them.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,"
                               "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'")))
        ThrowDbError(q.lastError());
    // Dates (CURDATE(), NOW()) follow the restaurant's clock even on a server
    // kept in another zone. A server without time zone tables knows no
    // names; the current offset stands in then.
    const QString zone = SessionTimeZone(params);
    if (zone.isEmpty() || q.exec(QStringLiteral("SET SESSION time_zone = ") + SqlQuote(zone)))
        return;
    const QTimeZone tz(zone.toLatin1());
    if (!tz.isValid() && !params.timeZone.isEmpty())
        ThrowDbError(q.lastError());   // a misspelt setting is an error, not a silent guess
    const int offset = (tz.isValid() ? tz.offsetFromUtc(QDateTime::currentDateTimeUtc())
                                     : QDateTime::currentDateTime().offsetFromUtc()) / 60;
    const QString text = QStringLiteral("%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    if (!q.exec(QStringLiteral("SET SESSION time_zone = ") + SqlQuote(text)))
        ThrowDbError(q.lastError());
}

QString LastStatement() { return g_lastStatement; }
void SetLastStatement(const QString& sql)
{
    g_lastStatement = sql;
    if (g_statementObserver)
        g_statementObserver(sql);
}

void SetStatementObserver(std::function<void(const QString& sql)> observer)
{
    g_statementObserver = std::move(observer);
}
QString LastAction() { return g_lastAction; }
void SetLastAction(const QString& action) { g_lastAction = action; }

void ThrowDbError(const QSqlError& error, QSqlDatabase* db)
{
    const int code = error.nativeErrorCode().toInt();
    const QString text = ErrorText(error, code);
    // The failed statement is reported, never repeated; the next statement
    // on the main connection opens it again. Another connection's failure
    // leaves the main one alone.
    if (IsLostConnectionCode(code) && db != nullptr && IsMain(*db) && !g_mainLost) {
        g_mainLost = true;
        db->close();
        TellMainWatcher(false);
    }
    throw DbError(text, code);
}

void DrainResults(QSqlQuery& q)
{
    while (q.nextResult()) {
    }
    // An error raised after the first result set arrives with a later one.
    const QSqlError error = q.lastError();
    if (error.isValid() && error.type() != QSqlError::NoError) {
        QSqlDatabase main = MainDb();
        const bool onMain = main.isValid() && q.driver() == main.driver();
        ThrowDbError(error, onMain ? &main : nullptr);
    }
}

QSqlQuery RunSql(const QString& sql, bool record)
{
    if (record)
        SetLastStatement(sql);
    QSqlDatabase db = ReadyMainDb();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Sent exactly as built: turning escaped line breaks back into real ones
    // here would change a user's text that holds a literal "\\r\\n".
    if (!q.exec(sql))
        ThrowDbError(q.lastError(), &db);
    return q;
}

QSqlQuery RunBound(const QString& sql, const QVariantList& params, bool record)
{
    if (record)
        SetLastStatement(sql);
    QSqlDatabase db = ReadyMainDb();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        ThrowDbError(q.lastError(), &db);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        // Text the latin2 tables cannot hold is folded where it enters the database.
        q.bindValue(i, v.metaType().id() == QMetaType::QString ? QVariant(FoldToLatin2(v.toString())) : v);
    }
    if (!q.exec())
        ThrowDbError(q.lastError(), &db);
    return q;
}

void ExecSql(const QString& sql)
{
    SetLastStatement(sql);
    if (sql.trimmed().isEmpty())
        return;
    QSqlQuery q = RunSql(sql, false);
    DrainResults(q);
}

void ExecBound(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = RunBound(sql, params);
    DrainResults(q);
}

QVariant QueryValue(const QString& sql)
{
    QSqlQuery q = RunSql(sql);
    QVariant v;
    if (q.next()) {
        v = q.value(0);
        if (!v.isValid())
            v = QVariant(QString());
    }
    DrainResults(q);
    return v;
}

namespace {
// Integer text, or a decimal whose fraction is zero ("12.00" from a DECIMAL
// column); anything else is 0.
int ToIntLenient(const QVariant& v)
{
    const QString text = v.toString().trimmed();
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    if (ok && d == static_cast<double>(static_cast<qint64>(d)) && d >= INT_MIN && d <= INT_MAX)
        return static_cast<int>(d);
    return 0;
}
} // namespace

int QueryInt(const QString& sql, int def)
{
    const QVariant v = QueryValue(sql);
    if (!v.isValid() || v.isNull())
        return def;
    return ToIntLenient(v);
}

QString QueryStr(const QString& sql, const QString& def)
{
    const QVariant v = QueryValue(sql);
    if (!v.isValid() || v.isNull())
        return def;
    return v.toString();
}

double QueryFloat(const QString& sql, double def)
{
    const QVariant v = QueryValue(sql);
    if (!v.isValid() || v.isNull())
        return def;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);   // "." whatever the locale
    return ok ? d : 0.0;
}

QDateTime QueryDateTime(const QString& sql, const QDateTime& def)
{
    const QVariant v = QueryValue(sql);
    if (!v.isValid() || v.isNull())
        return def;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    const QString text = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid()) {
        const QTime t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
        if (t.isValid())
            dt = QDateTime(QDate(1899, 12, 30), t);
    }
    return dt;   // invalid: not convertible
}

int NextId(const QString& keyColumn, const QString& table)
{
    const QString t = table.isEmpty() ? keyColumn : table;
    QSqlQuery q = RunSql(QStringLiteral("SELECT MAX(") + keyColumn + QStringLiteral(") AS maxid FROM ") + t
                             + QStringLiteral(";"),
                         false);
    int max = 0;
    if (q.next() && !q.value(0).isNull())
        max = ToIntLenient(q.value(0));
    DrainResults(q);
    return max + 1;
}

QString LookupName(qint64 id, const QString& table, const QString& def)
{
    return QueryStr(QStringLiteral("SELECT %1_nev FROM %1 WHERE %1=%2;").arg(table).arg(id), def);
}

QString LookupNameByText(const QString& key, const QString& table, const QString& def)
{
    return QueryStr(QStringLiteral("SELECT %1_nev FROM %1 WHERE %1=").arg(table) + SqlQuote(key) + QStringLiteral(";"), def);
}

QDate ServerDate()
{
    return QueryDateTime(QStringLiteral("SELECT CURDATE();"), QDateTime()).date();
}

QTime ServerTime()
{
    return QueryDateTime(QStringLiteral("SELECT CURTIME();"), QDateTime()).time();
}

QString ServerMd5(const QString& text)
{
    return QueryStr(QStringLiteral("SELECT MD5(") + SqlQuote(text) + QStringLiteral(");"), QString());
}

QString ServerBase64(const QString& text, bool toUtf8, bool urlSafe)
{
    // Computed here rather than by the server: the same result, and the text
    // (often a credential) never travels in a statement.
    const QByteArray bytes = toUtf8 ? text.toUtf8() : ToCp1250(text);
    QString out = QString::fromLatin1(bytes.toBase64());
    if (urlSafe) {
        out.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
        out.remove(QLatin1Char('='));
    }
    return out;
}

void SoftDeleteById(const QString& table, qint64 id)
{
    ExecSql(QStringLiteral("UPDATE %1 SET torolve = 'I' WHERE %1 = %2;").arg(table).arg(id));
    try {
        ExecSql(QStringLiteral("INSERT INTO torolnaplo (tabla, ertek, felhasznalo) SELECT ") + SqlQuote(table)
                + QStringLiteral(", %1_nev, ").arg(table) + SqlQuote(CurrentSession().userName)
                + QStringLiteral(" FROM %1 WHERE %1 = %2;").arg(table).arg(id));
    } catch (const DbError& e) {
        if (IsLostConnection(e))
            throw;
    }
}

void SoftDelete(const QString& table, const QString& key)
{
    ExecSql(QStringLiteral("UPDATE %1 SET torolve = 'I' WHERE %1 = ").arg(table) + SqlQuote(key) + QStringLiteral(";"));
    try {
        ExecSql(QStringLiteral("INSERT INTO torolnaplo (tabla, ertek, felhasznalo) SELECT ") + SqlQuote(table)
                + QStringLiteral(", %1_nev, ").arg(table) + SqlQuote(CurrentSession().userName)
                + QStringLiteral(" FROM %1 WHERE %1 = ").arg(table) + SqlQuote(key) + QStringLiteral(";"));
    } catch (const DbError& e) {
        if (IsLostConnection(e))
            throw;
    }
}

void LogDeletion(const QString& table, const QString& value, const QString& userName)
{
    try {
        ExecSql(QStringLiteral("INSERT INTO torolnaplo (tabla, ertek, felhasznalo) VALUES (") + SqlQuote(table)
                + QStringLiteral(", ") + SqlQuote(value) + QStringLiteral(", ") + SqlQuote(userName)
                + QStringLiteral(");"));
    } catch (const DbError& e) {
        // The log row may fail on its own; a lost connection is not its to hide.
        if (IsLostConnection(e))
            throw;
    }
}

void RunTransaction(const std::function<void()>& body, int attempts)
{
    if (g_transactionDepth > 0) {
        body();   // the outermost transaction decides on running again
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t;
            body();
            t.commit();
            return;
        } catch (const DbError& e) {
            if (!IsRetryableConflict(e) || attempt >= attempts)
                throw;
            // the other workstation's transaction gets ahead meanwhile
            QThread::msleep(QRandomGenerator::global()->bounded(5, 20 + 30 * attempt));
        }
    }
}

Transaction::Transaction()
{
    if (g_transactionDepth == 0) {
        QSqlDatabase db = ReadyMainDb();
        m_outer = true;
        g_rollbackOnly = false;
        SetLastStatement(QStringLiteral("START TRANSACTION"));
        if (!db.transaction())
            ThrowDbError(db.lastError(), &db);
        g_transactionGeneration = g_generation;
    }
    ++g_transactionDepth;
    m_generation = g_transactionGeneration;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    if (g_transactionDepth > 0)
        --g_transactionDepth;
    if (m_outer) {
        // On a lost connection the server has rolled back already.
        QSqlDatabase db = MainDb();
        if (!g_mainLost && g_generation == m_generation && db.isOpen())
            db.rollback();
        g_rollbackOnly = false;
    } else {
        g_rollbackOnly = true;   // an inner part failed: the whole must not commit
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (g_transactionDepth > 0)
        --g_transactionDepth;
    if (!m_outer)
        return;
    QSqlDatabase db = MainDb();
    if (g_mainLost || g_generation != m_generation) {
        g_rollbackOnly = false;
        ThrowLost();   // what was written went with the old connection
    }
    if (g_rollbackOnly) {
        db.rollback();
        g_rollbackOnly = false;
        throw DbError(QStringLiteral("A tranzakció egy része sikertelen volt, a változások visszavonva."), 0);
    }
    SetLastStatement(QStringLiteral("COMMIT"));
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        if (!g_mainLost)
            db.rollback();
        ThrowDbError(e, &db);
    }
}

QString RefusalText(const DbError& error)
{
    if (error.code() != 1644)
        return QString();
    QString text = error.message();
    const QString suffix = QStringLiteral(" (1644)");
    if (text.endsWith(suffix))
        text.chop(suffix.size());
    return text.trimmed();
}
