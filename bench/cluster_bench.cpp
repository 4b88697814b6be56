// Order close and hand-over on one server and on a three-node Galera cluster:
// each step as the program runs it (one transaction, run again after a
// conflict), on a fresh database, median of a number of runs. The server or
// cluster comes from the environment: RAVIO_BENCH_HOSTS (a host list, else
// the private server of RAVIO_DB_*), RAVIO_BENCH_USER / _PASSWORD (else
// RAVIO_DB_USER / _PASSWORD). Run through bench/cluster_run.sh.

#include "core/db.h"
#include "core/schema_loader.h"
#include "core/workstation_settings.h"
#include "couriers/fiscal_register.h"
#include "couriers/hand_over.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

double Median(QVector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

int NewOrder()
{
    int order = 0;
    RunTransaction([&] { order = QueryInt(QStringLiteral("CALL sp_ujrendeles(-1, 0, 'mérés', -1)"), 0); });
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, storno) "
                           "VALUES (%1, 1, 'L1', 'Lángos', 2, 650, 27, 'N')")
                .arg(order));
    return order;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 101;
    ConnectionParams p = ServerParamsFromEnvironment();
    const QString hosts = qEnvironmentVariable("RAVIO_BENCH_HOSTS");
    if (!hosts.isEmpty()) {
        p.socket.clear();
        p.host = hosts;
        p.user = qEnvironmentVariable("RAVIO_BENCH_USER", p.user);
        p.password = qEnvironmentVariable("RAVIO_BENCH_PASSWORD", p.password);
    }
    p.database = QStringLiteral("ravio_cluster_bench");
    try {
        CreateDatabaseWithSchema(p, false);
        OpenMainConnection(p);
        ExecSql(QStringLiteral("SET @felhasznalo = 'meres', @raktar = 0"));
        ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('A', 'Futár')"));
        QVector<double> close, handOver, handOverDevice;
        // a fiscal printer that answers at once: the claim, the kept answer and the booking
        const auto device = [](qint64) { return QStringLiteral("0"); };
        for (int i = 0; i < runs; ++i) {
            const int order = NewOrder();
            QElapsedTimer t;
            t.start();
            RunTransaction([&] {
                ExecSql(QStringLiteral("CALL sp_kesz(%1);").arg(order));
                ExecSql(QStringLiteral("CALL sp_arbeallit(%1);").arg(order));
            });
            close << t.nsecsElapsed() / 1e6;
            Workstation().penztargepTipus = i % 2 == 0 ? 0 : 3;
            FiscalRegister().send = i % 2 == 0 ? std::function<QString(qint64)>() : device;
            t.restart();
            HandOverOrder(order, QStringLiteral("A"));
            (i % 2 == 0 ? handOver : handOverDevice) << t.nsecsElapsed() / 1e6;
        }
        out << QStringLiteral("server: %1\n").arg(hosts.isEmpty() ? QStringLiteral("one server") : hosts);
        out << QStringLiteral("order close: %1 ms\n").arg(Median(close), 0, 'f', 2);
        out << QStringLiteral("hand-over: %1 ms\n").arg(Median(handOver), 0, 'f', 2);
        out << QStringLiteral("hand-over on a fiscal printer: %1 ms\n").arg(Median(handOverDevice), 0, 'f', 2);
        ExecSql(QStringLiteral("DROP DATABASE ravio_cluster_bench"));
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 1;
    }
    return 0;
}
