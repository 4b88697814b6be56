// Set-up steps for the scripts: create a database from db/, store a connection
// in a workstation INI file. Passwords come from an environment variable, never
// from the command line.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/schema_loader.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
#include "fiscal/register_settings.h"
#include "print/printers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ravio set-up: create-database | store-connection | demo-printers | demo-fiscal"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create-database, store-connection, demo-printers or demo-fiscal"));
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Server host"), QStringLiteral("host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Server port"), QStringLiteral("port"), QStringLiteral("3306")},
        {QStringLiteral("socket"), QStringLiteral("Unix socket"), QStringLiteral("path")},
        {QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("user")},
        {QStringLiteral("password-env"), QStringLiteral("Environment variable holding the password"), QStringLiteral("name")},
        {QStringLiteral("database"), QStringLiteral("Database name"), QStringLiteral("name")},
        {QStringLiteral("demo"), QStringLiteral("Load the demo data too")},
        {QStringLiteral("workstation"), QStringLiteral("Workstation folder"), QStringLiteral("dir")},
        {QStringLiteral("connection"), QStringLiteral("Connection string database;server;port;user;password;name"),
         QStringLiteral("text")},
        {QStringLiteral("spool"), QStringLiteral("Print spool folder whose printer list the demo printers join"),
         QStringLiteral("dir")},
        {QStringLiteral("kind"), QStringLiteral("demo-fiscal: the fiscal device kind (0: none, 3: Fiscat, 4: Molsoft)"),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("device-port"), QStringLiteral("demo-fiscal: the simulated device's port"), QStringLiteral("port")},
        {QStringLiteral("connection-env"),
         QStringLiteral("Environment variable holding the connection string (keeps the password off the command line)"),
         QStringLiteral("name")},
    });
    parser.process(app);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    try {
        if (command == QLatin1String("create-database")) {
            ConnectionParams p;
            p.host = parser.value(QStringLiteral("host"));
            p.port = parser.value(QStringLiteral("port")).toInt();
            p.socket = parser.value(QStringLiteral("socket"));
            p.user = parser.value(QStringLiteral("user"));
            if (parser.isSet(QStringLiteral("password-env")))
                p.password = qEnvironmentVariable(parser.value(QStringLiteral("password-env")).toLocal8Bit().constData());
            p.database = parser.value(QStringLiteral("database"));
            CreateDatabaseWithSchema(p, parser.isSet(QStringLiteral("demo")));
            return 0;
        }
        if (command == QLatin1String("store-connection")) {
            const QString dir = parser.value(QStringLiteral("workstation"));
            QDir().mkpath(dir);
            SetWorkstationFolder(QDir(dir).absolutePath());
            IniFile ini(IniPath());
            const QString connection = parser.isSet(QStringLiteral("connection-env"))
                ? qEnvironmentVariable(parser.value(QStringLiteral("connection-env")).toLocal8Bit().constData())
                : parser.value(QStringLiteral("connection"));
            const int n = StoreConnection(ini, connection, true);
            if (!ini.save()) {
                err << "Cannot write " << IniPath() << "\n";
                return 1;
            }
            err << "Stored as ConStr" << n << " in " << IniPath() << "\n";
            return 0;
        }
        if (command == QLatin1String("demo-printers")) {
            // Two printers for a demo workstation, both drawing (the demo
            // prints graphically, [Nyomtatas] Grafikus): the kitchen's
            // (printer 1) gets the kitchen tickets of every item, the
            // counter's (printer 2) the receipts. A registry of the user's
            // own is kept; the earlier demo's, whose kitchen printer took
            // plain text only, is replaced.
            const QString dir = parser.value(QStringLiteral("workstation"));
            QDir().mkpath(dir);
            SetWorkstationFolder(QDir(dir).absolutePath());
            const std::optional<QVector<TNyomtato>> old = ReadPrinterRegistry(PrinterRegistryPath());
            const bool earlierDemo = old && old->size() == 2 && old->at(0).nyomtato_nev == QLatin1String("Konyha")
                && old->at(0).nyomtipus == kPrintRaw && old->at(1).nyomtato_nev == QLatin1String("Pult");
            if (!QFile::exists(PrinterRegistryPath()) || earlierDemo) {
                auto drawing = [](int number, const QString& name) {
                    TNyomtato p;
                    p.nyomtato = number;
                    p.nyomtato_nev = name;
                    p.nyomtipus = kPrintGraphic;
                    p.betutipus = QStringLiteral("Courier New");
                    p.betumeret = 9;
                    p.szeles = 40;
                    p.extrasor = 3;
                    p.marka = kBrandOther;
                    SetPrinterDisplayTexts(p);
                    return p;
                };
                QString error;
                if (!WritePrinterRegistry(PrinterRegistryPath(),
                                          {drawing(1, QStringLiteral("Konyha")), drawing(2, QStringLiteral("Pult"))},
                                          &error)) {
                    err << error << "\n";
                    return 1;
                }
            }
            // The graphic receipt goes to the counter's printer, not to the
            // kitchen's plain-text one.
            IniFile ini(IniPath());
            if (ini.readString(QStringLiteral("Alapertek"), QStringLiteral("GrafNyomtato")).isEmpty()) {
                ini.writeString(QStringLiteral("Alapertek"), QStringLiteral("GrafNyomtato"), QStringLiteral("2"));
                if (!ini.save()) {
                    err << "Cannot write " << IniPath() << "\n";
                    return 1;
                }
            }
            // The spool folder pretends to have both printers, the counter's
            // as the default.
            const QString spool = parser.value(QStringLiteral("spool"));
            if (!spool.isEmpty()) {
                QDir().mkpath(spool);
                QFile list(QDir(spool).filePath(QStringLiteral("printers.txt")));
                if (!list.exists()) {
                    if (!list.open(QIODevice::WriteOnly)
                        || list.write("# the demo's printers; \"*\" marks the default\n*Pult\nKonyha\n") < 0) {
                        err << "Cannot write " << list.fileName() << "\n";
                        return 1;
                    }
                }
            }
            return 0;
        }
        if (command == QLatin1String("demo-fiscal")) {
            // The demo workstation's fiscal printer on the simulator
            // (ravio-fiscal-sim), or, with kind 0, no device again; settings
            // a user made without the simulator are left alone.
            const QString dir = parser.value(QStringLiteral("workstation"));
            QDir().mkpath(dir);
            SetWorkstationFolder(QDir(dir).absolutePath());
            const int kind = parser.value(QStringLiteral("kind")).toInt();
            const QString registerIni = QDir(dir).filePath(QStringLiteral("Penztargep.ini"));
            const QString marker = QStringLiteral("Szimulator");
            if (kind == 0 && IniFile(registerIni).readString(QStringLiteral("Demo"), marker).isEmpty())
                return 0;
            RegisterSettings s = LoadRegisterSettings();
            s.penztargepTipus = kind;
            s.penztarGepLog = kind != 0;
            const int port = parser.value(QStringLiteral("device-port")).toInt();
            if (kind == 3)
                s.fiscatLnk = QStringLiteral("http://127.0.0.1:%1/Request").arg(port);
            if (kind == 4)
                s.molsoftPort = port;
            IniFile main(IniPath());
            main.writeInt(QStringLiteral("Penztargep"), QStringLiteral("PenztargepTipus"), kind);
            if (!SaveRegisterSettings(s) || !main.save()) {
                err << "Cannot write the fiscal settings in " << dir << "\n";
                return 1;
            }
            IniFile demo(registerIni);
            if (kind == 0)
                demo.eraseSection(QStringLiteral("Demo"));
            else
                demo.writeString(QStringLiteral("Demo"), marker, QStringLiteral("1"));
            if (!demo.save()) {
                err << "Cannot write " << registerIni << "\n";
                return 1;
            }
            return 0;
        }
    } catch (const DbError& e) {
        err << e.message() << "\n";
        return 1;
    }
    parser.showHelp(2);
}
