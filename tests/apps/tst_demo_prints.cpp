// The demo workstation prints out of the box: after the set-up step that the
// demo script runs, closing an order taken on the demo database prints the
// kitchen ticket on the kitchen's printer and the receipt on the counter's,
// both into the spool folder, and the order counts as printed.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "orders/order_entry.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_window.h"
#include "orders/order_printing.h"
#include "print/printer_settings.h"
#include "print/printers.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/install_prints.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

class TestDemoPrints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void closingPrintsKitchenTicketAndReceipt_data();
    void closingPrintsKitchenTicketAndReceipt();

private:
    TestDatabase m_db;
};

void TestDemoPrints::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

void TestDemoPrints::cleanup()
{
    OrderPrinters() = OrderPrinting();
    ResetOrderEntryCalls();
}

void TestDemoPrints::closingPrintsKitchenTicketAndReceipt_data()
{
    QTest::addColumn<bool>("earlierDemo");
    QTest::newRow("new workstation") << false;
    // the earlier demo's registry: a plain-text kitchen printer that got drawings
    QTest::newRow("earlier demo's workstation") << true;
}

void TestDemoPrints::closingPrintsKitchenTicketAndReceipt()
{
    QFETCH(bool, earlierDemo);
    TempWorkstation ws;
    PrintSpool spool;
    QFile::remove(spool.path() + QStringLiteral("/printers.txt"));
    if (earlierDemo) {
        TNyomtato kitchen;
        kitchen.nyomtato = 1;
        kitchen.nyomtato_nev = QStringLiteral("Konyha");
        kitchen.nyomtipus = kPrintRaw;
        kitchen.kodlapkonv = kCodePage852;
        kitchen.marka = kBrandStar;
        TNyomtato counter;
        counter.nyomtato = 2;
        counter.nyomtato_nev = QStringLiteral("Pult");
        QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), {kitchen, counter}, nullptr));
    }

    QProcess setup;
    setup.start(QStringLiteral(RAVIO_BIN_DIR "/ravio-setup"),
                {QStringLiteral("demo-printers"), QStringLiteral("--workstation"), ws.path(), QStringLiteral("--spool"),
                 spool.path()});
    QVERIFY(setup.waitForFinished(30000));
    QCOMPARE(setup.exitCode(), 0);
    const std::optional<QVector<TNyomtato>> registry = ReadPrinterRegistry(PrinterRegistryPath());
    QVERIFY(registry && registry->size() == 2);

    // the program's start: the workstation's INI file and the settings row
    CurrentSession() = Session();
    Workstation() = WorkstationSettings();
    Workstation().load(IniFile(IniPath()), ws.path());
    LoadSettings();
    ResetOrderEntryCalls();
    InstallOrderPrinters();
    PromptRecorder prompts;

    auto picked = std::make_shared<int>(0);
    OrderEntryServices().pickOrderItem = [picked](QString& code, PickedItem* item) {
        if ((*picked)++ > 0) {   // one line only
            code.clear();
            return false;
        }
        code = QStringLiteral("GULYAS");
        item->id = 1;
        item->code = code;
        item->name = QStringLiteral("Gulyásleves");
        item->price = 1890;
        item->discountable = true;
        return true;
    };
    OrderEntryServices().enterOrderLine = [](qint64, const QString&, const QString&, QString&, QString&, double& quantity,
                                             double, int, qint64) {
        quantity = 1;
        return true;
    };
    const qint64 customer = QueryInt(QStringLiteral("SELECT MIN(ugyfel) FROM ugyfel"), -1);
    RejectStrayModalsAfter(20000);
    WhenModal<Tfrm_Rendel>([](Tfrm_Rendel* w) {
        w->aUj->trigger();
        w->aNyomtat->trigger();   // "Lezár"
    });
    const qint64 order = EditOrder(-1, customer, -1);
    QVERIFY(order > 0);

    QCOMPARE(prompts.errors(), QStringList());
    // nothing for the printer list to warn about
    QCOMPARE(GraphicOnPlainTextWarnings(*registry, Workstation().grafNyomtato, Workstation().grafikus), QStringList());
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 2);
    // the kitchen ticket on the kitchen's printer
    QCOMPARE(jobs.at(0).kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
    QCOMPARE(jobs.at(0).document, QStringLiteral("RK%1-1").arg(order, 5, 10, QLatin1Char('0')));
    QVERIFY(jobs.at(0).texts().contains(QStringLiteral("Gulyásleves")));
    // the receipt, drawn, on the counter's printer
    QCOMPARE(jobs.at(1).kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.at(1).target, QStringLiteral("Pult"));
    QCOMPARE(jobs.at(1).document, QStringLiteral("R%1").arg(order, 5, 10, QLatin1Char('0')));
    QVERIFY(jobs.at(1).texts().contains(QStringLiteral("Gulyásleves")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT pld FROM rendeles WHERE rendeles = %1").arg(order), -1), 2);
}

RAVIO_TEST_MAIN(TestDemoPrints)
#include "tst_demo_prints.moc"
