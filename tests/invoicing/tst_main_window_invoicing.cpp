// The main window's commands of the customer account and the invoices:
// enabled with their captions, "Számláz" hands the current order's invoice
// to the invoicing program and does nothing for an order without customer.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/workstation_settings.h"
#include "invoicing/invoice_xml.h"
#include "orders/board.h"
#include "support/main_window_setup.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QtTest>

#include <memory>

// Opens the real main window on a test database and works its commands by action name. One test
// checks that the commands are enabled and have the expected captions and shortcuts; the other
// selects an order on the board and triggers "aSzla", following the invoice to the recorded
// program start. init() gives each test a new workstation folder and clears the orders before a
// window is built, and cleanup() removes the replaced starter and editor, then the folder, and
// reopens the main connection.
class TestMainWindowInvoicing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsEnabled();
    void invoiceOfTheCurrentOrder();

private:
    TestDatabase m_db;
    // A member and not a local, because the folder must live from init() until cleanup() has run.
    std::unique_ptr<TempWorkstation> m_ws;
    ScriptedDialogs m_dialogs;
};

void TestMainWindowInvoicing::initTestCase()
{
    // Has to be set before the first Tfrm_Main is built; doing it here covers all the tests.
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestMainWindowInvoicing::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    QVERIFY(StoreTestConnection(m_db));
}

void TestMainWindowInvoicing::cleanup()
{
    // The starter in invoiceOfTheCurrentOrder() writes into a local list by reference. That list
    // is gone once the test returns, also after a failed check, so the starter must go as well.
    SetProgramArgsStarter({});
    SetInvoiceBuyerEditor({});
    m_ws.reset();
    ReopenMainConnection(m_db);
}

void TestMainWindowInvoicing::commandsEnabled()
{
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    const QList<QPair<const char*, const char*>> commands{
        {"aBefizet", "Befizet"},
        {"aEgyenleg", "Egyenleg"},
        {"aUgyfForg", "Kiszállíítások egy ügyfélnek"},
        {"aKorabbi", "Történet"},
        {"aToroltAdatok", "Törölt adatok"},
        {"aRendelBong", "Rendelések böngészése"},
        {"aRendelBong1Etel", "Rendelések egy ételre"},
    };
    for (const auto& c : commands) {
        QAction* a = w.action(QLatin1String(c.first));
        // A missing action ends the test here, before the pointer is used, and the message names
        // the action.
        QVERIFY2(a, c.first);
        QVERIFY2(a->isEnabled(), c.first);
        // The captions contain accented letters and need UTF-8; the action names are plain ASCII.
        QCOMPARE(a->text(), QString::fromUtf8(c.second));
    }
    QCOMPARE(w.action(QStringLiteral("aUgyfForg"))->toolTip(), QStringLiteral("Ügyfél forgalom"));
    QCOMPARE(w.action(QStringLiteral("aRendelBong"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    QCOMPARE(w.action(QStringLiteral("aRendelBong1Etel"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F3));
    w.close();
}

void TestMainWindowInvoicing::invoiceOfTheCurrentOrder()
{
    // init() does not empty ugyfel here, so customer 5 may exist already; the insert then just
    // sets the name.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (5, 'Teszt Elek') "
                           "ON DUPLICATE KEY UPDATE ugyfel_nev = 'Teszt Elek'"));
    // The two orders differ only in number and customer: 32 has none. What the command does
    // differently can therefore come only from that. Both are in place before the window opens, as
    // the test asks for no reload.
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, "
                           "ugyfel) VALUES (31, CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, 2, 'I', 5), "
                           "(32, CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, 2, 'I', NULL)"));
    QStringList started;
    SetProgramArgsStarter([&](const QString& path, const QStringList& args, const QString&) {
        started << path + QLatin1Char(' ') + args.join(u' ');
        return true;
    });
    SetInvoiceBuyerEditor([](InvoiceBuyer&, QWidget*) { return true; });
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    Workstation().tallor = QStringLiteral("/opt/tallor/Tallor");
    PromptRecorder prompts;
    // The order without customer goes first, while the list is still empty. The exact comparison
    // further down then also proves that order 31 caused a single start.
    QVERIFY(w.board()->locate(32));
    w.trigger(QStringLiteral("aSzla"));
    QVERIFY(started.isEmpty());
    QVERIFY(w.board()->locate(31));
    w.trigger(QStringLiteral("aSzla"));
    // Customer 5, order 31 and the last number 2 give 00005, 00031 and 00002.
    QCOMPARE(started, QStringList{QStringLiteral("/opt/tallor/Tallor file=") + m_ws->file(QStringLiteral("000050003100002.xml"))});
    QVERIFY(QFile::exists(m_ws->file(QStringLiteral("000050003100002.xml"))));
    // Covers both triggers: the order without customer is passed over without an error message.
    QVERIFY(prompts.errors().isEmpty());
    w.close();
}

RAVIO_TEST_MAIN(TestMainWindowInvoicing)
#include "tst_main_window_invoicing.moc"
