// The program's own script backup beside the server's dump tool on the same
// data: a table of one million rows (text with quotes and line breaks,
// money, times, binary codes, NULLs) in a database with the full schema.
// Each is run three times, alternating; the medians and their ratio are
// printed. Run through bench/run.sh backup [rows].

#include "admin/backup.h"
#include "core/db.h"
#include "core/schema_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

// Taken by value, so the sort leaves the caller's list in run order. The list must not be empty;
// with the three runs of main the result is element 1, the middle one.
double MedianOf(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The dump tool as an administrator would run it by hand: no compression,
// the password from the server's client option file.
double PlainDump(const QString& tool, const ConnectionParams& p, const QString& file)
{
    QProcess process;
    // The MySQL tools accept --defaults-extra-file only as the first argument, so it has to stay
    // at the head of the list.
    QStringList args{QStringLiteral("--defaults-extra-file=") + qEnvironmentVariable("RAVIO_DB_DIR_RUN") + QStringLiteral("/client.cnf"),
                     QStringLiteral("--host=") + p.host, QStringLiteral("--port=%1").arg(p.port),
                     QStringLiteral("--result-file=") + file, QStringLiteral("--databases"), p.database};
    QElapsedTimer t;
    t.start();
    process.start(tool, args);
    // -1 waits without a limit; false also comes back when the tool could not be started at all.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        out << "dump tool failed: " << process.readAllStandardError() << "\n";
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    ConnectionParams p = ServerParamsFromEnvironment();
    if (p.user.isEmpty()) {
        out << "Run through bench/run.sh backup (the RAVIO_DB_* variables are not set).\n";
        return 2;
    }
    // The process id keeps the databases of two benches running at once apart.
    p.database = QStringLiteral("ravio_bench_backup_%1").arg(QCoreApplication::applicationPid());
    // One INSERT fills the whole table, so a statement may run long. BackupConnection raises the
    // timeout to at least 600 and leaves a larger one, so 1800 holds for the backup too.
    p.ioTimeout = 1800;
    const QString tool = DumpToolPath();
    QTemporaryDir dir;
    int status = 0;
    try {
        CreateDatabaseWithSchema(p, false);
        OpenMainConnection(p);
        ExecSql(QStringLiteral("CREATE TABLE bench_mentes (id INT PRIMARY KEY, nev VARCHAR(60) NOT NULL, megj TEXT NULL, "
                               "osszeg DECIMAL(14,2) NOT NULL, ido DATETIME NOT NULL, kod VARBINARY(16) NULL) "
                               "CHARACTER SET latin2 COLLATE latin2_hungarian_ci"));
        QElapsedTimer fill;
        fill.start();
        // The rows cover the cases the script writer treats apart. In row 35, 35 MOD 7 = 0 puts
        // both kinds of quotes in the name, 35 MOD 5 = 0 makes megj NULL, osszeg is 0.35, and 35
        // MOD 3 = 2 gives a 16-byte kod. Where megj is filled it holds a line break and a
        // backslash.
        ExecSql(QStringLiteral(
            "INSERT INTO bench_mentes SELECT seq, CONCAT('Vevő ', seq, IF(seq MOD 7 = 0, ' \"Kft\" O''Neil', '')), "
            "IF(seq MOD 5 = 0, NULL, CONCAT('Kapucsengő: ', seq MOD 90, '\\nemelet\\\\ajtó')), "
            "(seq MOD 100000) / 100, '2026-01-01' + INTERVAL seq MINUTE, IF(seq MOD 3 = 0, NULL, UNHEX(MD5(seq))) "
            "FROM seq_1_to_%1").arg(rows));
        out << QStringLiteral("%1 rows filled in %2 s; dump tool: %3\n").arg(rows).arg(fill.elapsed() / 1000.0, 0, 'f', 1).arg(tool);
        out.flush();
        QVector<double> ours, plain, product;
        for (int run = 0; run < 3; ++run) {
            const QString script = dir.filePath(QStringLiteral("sajat.sql"));
            QElapsedTimer t;
            t.start();
            // The measured time includes opening and closing the backup's own connection, just as
            // the dump tool's time includes its start and login.
            BackupConnection(p, script);
            ours << t.nsecsElapsed() / 1e6;
            plain << PlainDump(tool, p, dir.filePath(QStringLiteral("dump.sql")));
            t.restart();
            const FullDumpResult r = RunFullDump(tool, p, dir.filePath(QStringLiteral("teljes.sql")));
            // The full dump is only printed; it has no part in the ratio or the exit status.
            product << (r.ok ? t.nsecsElapsed() / 1e6 : -1);
            out << QStringLiteral("run %1: script backup %2 ms (%3 MB), dump tool %4 ms (%5 MB), full dump as the window runs it %6 ms\n")
                       .arg(run + 1)
                       .arg(ours.last(), 0, 'f', 0)
                       .arg(QFileInfo(script).size() / 1e6, 0, 'f', 1)
                       .arg(plain.last(), 0, 'f', 0)
                       .arg(QFileInfo(dir.filePath(QStringLiteral("dump.sql"))).size() / 1e6, 0, 'f', 1)
                       .arg(product.last(), 0, 'f', 0);
            out.flush();
        }
        const double ratio = MedianOf(ours) / MedianOf(plain);
        out << QStringLiteral("median: script backup %1 ms, dump tool %2 ms, ratio %3 (limit 2.00)\n")
                   .arg(MedianOf(ours), 0, 'f', 0)
                   .arg(MedianOf(plain), 0, 'f', 0)
                   .arg(ratio, 0, 'f', 2);
        // 0 means within the limit, a ratio of exactly 2.00 included; 1 also stands for a database
        // error and 2 for a missing environment.
        status = ratio <= 2.0 ? 0 : 1;
    } catch (const DbError& e) {
        out << "error: " << e.message() << "\n";
        status = 1;
    }
    // Runs after success and after an error alike; a failing DROP is swallowed so that the status
    // found above is still returned.
    try {
        ExecSql(QStringLiteral("DROP DATABASE IF EXISTS ") + p.database);
    } catch (const DbError&) {
    }
    return status;
}
