// ravio-fiscal-sim: the fiscal printer simulators as a program of their own,
// for trying the hand-over without a device. Listens on loopback only:
//   --fiscat-port N     the Fiscat printer service (HTTP, POST /Request); 0: any free port
//   --molsoft-port N    the Molsoft driver (TCP, zero-terminated XML); 0: any free port
//   --port-file FILE    writes "fiscat=N" and "molsoft=N" there once listening
//   --paper-out N       the Fiscat service reports paper out for its n-th request
//   --watch-pid PID     ends when that process has ended
// Every command and document received is printed on standard output.

#include "sim/fiscat_service_sim.h"
#include "sim/molsoft_driver_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fiscal printer simulators on loopback"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("fiscat-port"), QStringLiteral("Port of the Fiscat service (0: any free port)"), QStringLiteral("port"),
         QStringLiteral("15000")},
        {QStringLiteral("molsoft-port"), QStringLiteral("Port of the Molsoft driver (0: any free port)"), QStringLiteral("port"),
         QStringLiteral("6811")},
        {QStringLiteral("port-file"), QStringLiteral("File to write the ports into"), QStringLiteral("file")},
        {QStringLiteral("paper-out"), QStringLiteral("The Fiscat request that finds no paper"), QStringLiteral("n")},
        {QStringLiteral("watch-pid"), QStringLiteral("End with this process"), QStringLiteral("pid")},
    });
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    FiscatServiceSim fiscat(quint16(parser.value(QStringLiteral("fiscat-port")).toUInt()));
    MolsoftDriverSim molsoft(quint16(parser.value(QStringLiteral("molsoft-port")).toUInt()));
    if (fiscat.port() == 0 || molsoft.port() == 0) {
        err << "ravio-fiscal-sim: a port is in use or cannot be opened\n";
        return 1;
    }
    if (parser.isSet(QStringLiteral("paper-out")))
        fiscat.setFault(parser.value(QStringLiteral("paper-out")).toInt(), FiscatServiceSim::Fault::PaperOut);
    if (parser.isSet(QStringLiteral("port-file"))) {
        QSaveFile f(parser.value(QStringLiteral("port-file")));
        if (!f.open(QIODevice::WriteOnly)
            || f.write("fiscat=" + QByteArray::number(fiscat.port()) + "\nmolsoft=" + QByteArray::number(molsoft.port())
                       + "\n") < 0
            || !f.commit()) {
            err << "ravio-fiscal-sim: cannot write " << parser.value(QStringLiteral("port-file")) << "\n";
            return 1;
        }
    }
    out << "Fiscat service on 127.0.0.1:" << fiscat.port() << "/Request, Molsoft driver on 127.0.0.1:" << molsoft.port()
        << Qt::endl;

    // What came in, as it came.
    qsizetype commandsShown = 0;
    qsizetype documentsShown = 0;
    const qint64 watched = parser.value(QStringLiteral("watch-pid")).toLongLong();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (; commandsShown < fiscat.commands().size(); ++commandsShown) {
            QByteArray shown = fiscat.commands().at(commandsShown);
            shown.replace('\t', "[TAB]").replace('\r', "[CR]").replace('\n', "[LF]");
            out << "Fiscat: " << QString::fromUtf8(shown) << Qt::endl;
        }
        for (; documentsShown < molsoft.documents().size(); ++documentsShown) {
            QByteArray shown = molsoft.documents().at(documentsShown);
            shown.replace('\t', "").replace('\r', "").replace('\n', "");
            out << "Molsoft: " << QString::fromUtf8(shown) << Qt::endl;
        }
        if (watched > 0 && ::kill(pid_t(watched), 0) != 0)
            app.quit();
    });
    tick.start(250);
    return app.exec();
}
