// Set-up steps for the scripts: create a database from db/, store a connection
// in a workstation INI file. Passwords come from an environment variable, never
// from the command line.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/schema_loader.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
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
    parser.setApplicationDescription(QStringLiteral("Ravio set-up: create-database | store-connection | demo-printers"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create-database, store-connection or demo-printers"));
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
            // Two printers for a demo workstation, when it has none yet: the
            // kitchen's ticket printer (plain text, Star, code page 852, cutter)
            // and the counter's graphic printer for receipts and lists.
            const QString dir = parser.value(QStringLiteral("workstation"));
            QDir().mkpath(dir);
            SetWorkstationFolder(QDir(dir).absolutePath());
            if (QFile::exists(PrinterRegistryPath()))
                return 0;
            TNyomtato kitchen;
            kitchen.nyomtato = 1;
            kitchen.nyomtato_nev = QStringLiteral("Konyha");
            kitchen.nyomtipus = kPrintRaw;
            kitchen.kodlapkonv = kCodePage852;
            kitchen.szeles = 40;
            kitchen.extrasor = 3;
            kitchen.marka = kBrandStar;
            kitchen.cutter = true;
            TNyomtato counter;
            counter.nyomtato = 2;
            counter.nyomtato_nev = QStringLiteral("Pult");
            counter.nyomtipus = kPrintGraphic;
            counter.betutipus = QStringLiteral("Courier New");
            counter.betumeret = 9;
            counter.szeles = 40;
            for (TNyomtato* p : {&kitchen, &counter})
                SetPrinterDisplayTexts(*p);
            QString error;
            if (!WritePrinterRegistry(PrinterRegistryPath(), {kitchen, counter}, &error)) {
                err << error << "\n";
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
