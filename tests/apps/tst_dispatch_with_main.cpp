// The main program and the dispatch station on one database: an order
// closed in the main program reaches the station's board at its next
// refresh, the station's hand-over shows in the main program, a board row
// that another station changed meanwhile is never handed over twice, and
// when both stations hand over the same order at once one of them wins.

#include "apps/futar/main_window.h"
#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "couriers/courier_picker.h"
#include "customers/customer_panel.h"
#include "orders/board.h"
#include "orders/order_entry.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_window.h"
#include "orders/order_printing.h"
#include "print/printers.h"
#include "support/courier_steps.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/install_prints.h"

#include <QAction>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

#include <future>
#include <memory>
#include <thread>

namespace {

int HandOverLines(qint64 order)
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas WHERE mit LIKE 'Futárnak kiad: %1 -%%'").arg(order), -1);
}

bool Lists(const OrderBoard* board, qint64 order)
{
    const int c = board->model->record().indexOf(QStringLiteral("rendeles"));
    for (int r = 0; r < board->rowCount(); ++r)
        if (board->model->data(board->model->index(r, c), Qt::EditRole).toLongLong() == order)
            return true;
    return false;
}

// The other workstation's hand-over on a connection of its own: the log
// line and the booking in one transaction, held open (with the order's row
// locked) until *release is set, so that this workstation's hand-over
// meets it at the same moment.
void OtherStationHandsOver(const ConnectionParams& params, qint64 order, const QString& courier,
                           std::promise<QString>* booked, std::shared_future<void> release)
{
    const QString name = QStringLiteral("masik_allomas");
    QString error;
    {
        QSqlDatabase db = OpenNamedConnection(name, params);
        QSqlQuery q(db);
        const QStringList steps{
            QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"),
            QStringLiteral("START TRANSACTION"),
            QStringLiteral("INSERT INTO naplozas (felhasznalo, mit) VALUES ('masik', 'Futárnak kiad: %1 - %2')").arg(order).arg(courier),
            QStringLiteral("CALL sp_konyvel(%1, '%2')").arg(order).arg(courier),
        };
        for (const QString& sql : steps)
            if (error.isEmpty() && !q.exec(sql))
                error = q.lastError().text();
        booked->set_value(error);
        release.wait_for(std::chrono::seconds(10));
        // give the waiting hand-over time to queue on the row
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (error.isEmpty() && !q.exec(QStringLiteral("COMMIT")))
            error = q.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

class TestDispatchWithMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closedInTheMainProgramReachesTheStation();
    void staleRowIsNotHandedOverTwice_data();
    void staleRowIsNotHandedOverTwice();
    void bothAtOnceOneWins_data();
    void bothAtOnceOneWins();

private:
    qint64 addOrder();
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PrintSpool> m_spool;
    ScriptedDialogs m_dialogs;
};

void TestDispatchWithMain::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    for (const char* sql : {
             "INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek')",
             "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, vankedv, ezkoret, cikkat, nyomtato, nyomtato2, "
             "afakulcs, torolve) VALUES (1, 'GUL', 'Gulyásleves', 1490, 'N', 'N', 1, 1, 0, 27, 'N')",
             "INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz')",
             "INSERT INTO futar (futar, futar_nev, beosztas, ofutar, raktar, torolve) VALUES "
             "('KOVACS', 'Kovács Bence', 'Futár', 'I', 0, 'N'), ('SZABO', 'Szabó Dániel', 'Futár', 'I', 0, 'N')",
             "INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, fiztip, cim_irsz, cim_varos, cim_cim, cim_hazszam) VALUES "
             "(1, 'Kovács Anna', '06301234567', 1, '1134', 'Budapest', 'Váci út', '12.')",
         })
        ExecSql(QString::fromUtf8(sql));
}

void TestDispatchWithMain::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Konyha"), QStringLiteral("Pult")});
    ResetProgramState(m_db);
    Beall() = TBeall();
    ResetOrderEntryCalls();
    InstallOrderPrinters();
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintGraphic, kCodePage852, kBrandStar, 40)});
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vannaplozas = 'I', toroljelszo = NULL"));
    ExecSql(QStringLiteral("DELETE FROM naplozas"));
    QVERIFY(StoreTestConnection(m_db));
}

void TestDispatchWithMain::cleanup()
{
    OrderPrinters() = OrderPrinting();
    ResetOrderEntryCalls();
    m_spool.reset();
    m_ws.reset();
    ReopenMainConnection(m_db);
}

qint64 TestDispatchWithMain::addOrder()
{
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, ar, brutto, ugyfel) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, 2, 'I', 1490, 1490, 1)"));
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1 WHERE rendeles = %1").arg(id));
    return id;
}

void TestDispatchWithMain::closedInTheMainProgramReachesTheStation()
{
    RejectStrayModalsAfter(60000);
    PromptRecorder prompts;
    dispatch::Tfrm_Main station(&m_dialogs);
    QVERIFY(!station.startupFailed());
    Tfrm_Main main(&m_dialogs);
    QVERIFY(!main.startupFailed());

    // the order is taken and closed in the main program
    OrderEntryServices().pickOrderItem = [](QString& code, PickedItem* item) {
        static bool given = false;
        if (given) {
            given = false;
            code.clear();
            return false;
        }
        given = true;
        code = QStringLiteral("GUL");
        item->id = 1;
        item->code = code;
        item->name = QStringLiteral("Gulyásleves");
        item->price = 1490;
        item->discountable = false;
        return true;
    };
    OrderEntryServices().enterOrderLine = [](qint64, const QString&, const QString&, QString&, QString&, double& quantity,
                                             double, int, qint64) {
        quantity = 1;
        return true;
    };
    QVERIFY(main.customers()->showCustomer(1));
    WhenModal<Tfrm_Rendel>([](Tfrm_Rendel* e) {
        e->aUj->trigger();
        e->aNyomtat->trigger();   // "Lezár"
    });
    main.trigger(QStringLiteral("aRendeles"));
    const qint64 order = main.board()->currentOrder();
    QVERIFY(order > 0);
    QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));

    // the station sees it at its next refresh, not before
    QVERIFY(!Lists(station.board(), order));
    station.autoRefresh();
    QVERIFY(Lists(station.board(), order));

    // handed over at the station
    QVERIFY(station.board()->locate(order));
    PickCourierNext(QStringLiteral("KOVACS"));
    station.trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    QVERIFY(!Lists(station.board(), order));

    // ...and so in the main program after its refresh
    main.autoRefresh();
    QVERIFY(!Lists(main.board(), order));
    main.trigger(QStringLiteral("aSzur3"));
    QVERIFY(main.board()->locate(order));
    QCOMPARE(main.board()->currentValue(QStringLiteral("futar")).toString(), QStringLiteral("KOVACS"));
    QCOMPARE(main.board()->currentValue(QStringLiteral("statusz")).toInt(), 3);
    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(HandOverLines(order), 1);
    station.close();
}

void TestDispatchWithMain::staleRowIsNotHandedOverTwice_data()
{
    QTest::addColumn<bool>("stationFirst");
    QTest::newRow("the main program first, then the station") << false;
    QTest::newRow("the station first, then the main program") << true;
}

// Both boards show the order; one hands it over, the other still shows the
// old row and presses F4 on it: its refresh finds the order gone from the
// kitchen's list and nothing happens, no picker, no second hand-over.
void TestDispatchWithMain::staleRowIsNotHandedOverTwice()
{
    QFETCH(bool, stationFirst);
    const qint64 order = addOrder();
    dispatch::Tfrm_Main station(&m_dialogs);
    Tfrm_Main main(&m_dialogs);
    main.board()->refresh();
    QVERIFY(station.board()->locate(order));
    QVERIFY(main.board()->locate(order));
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    if (stationFirst)
        station.trigger(QStringLiteral("aKiadFutar"));
    else
        main.trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));

    {
        ModalGuard guard(3000);   // a picker would be a fault: it is closed, and the test fails below
        int pickers = 0;
        WhenModal<Tfrm_FutarValaszt>([&pickers](Tfrm_FutarValaszt* d) {
            ++pickers;
            d->locateCode(QStringLiteral("SZABO"));
            d->bKivalaszt->click();
        }, 1500);
        if (stationFirst) {
            QCOMPARE(main.board()->currentOrder(), order);   // the stale row
            main.trigger(QStringLiteral("aKiadFutar"));
        } else {
            QCOMPARE(station.board()->currentOrder(), order);
            station.trigger(QStringLiteral("aKiadFutar"));
        }
        QTest::qWait(1600);
        QCOMPARE(pickers, 0);
    }
    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    QCOMPARE(HandOverLines(order), 1);
    station.close();
}

void TestDispatchWithMain::bothAtOnceOneWins_data()
{
    QTest::addColumn<bool>("atStation");   // the window here is the station's (else the main program's)
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the station meets the main program") << true << "Ez a tétel már ki lett adva futárnak.";
    QTest::newRow("the main program meets the station") << false << "Hiba: Ez a tétel már ki lett adva futárnak.";
}

// The courier is chosen here while the other workstation books the same
// order on its own connection; this hand-over waits for the other's lock
// and is then refused: the order is handed over once, to the other's courier.
void TestDispatchWithMain::bothAtOnceOneWins()
{
    QFETCH(bool, atStation);
    QFETCH(QString, refusal);
    const qint64 order = addOrder();
    std::unique_ptr<dispatch::Tfrm_Main> station;
    std::unique_ptr<Tfrm_Main> main;
    if (atStation)
        station = std::make_unique<dispatch::Tfrm_Main>(&m_dialogs);
    else
        main = std::make_unique<Tfrm_Main>(&m_dialogs);
    OrderBoard* board = atStation ? station->board() : main->board();
    QVERIFY(board->locate(order));

    std::promise<QString> booked;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread other;
    QString otherError = QStringLiteral("not started");
    bool released_ = false;
    WhenModal<Tfrm_FutarValaszt>([&](Tfrm_FutarValaszt* d) {
        other = std::thread(OtherStationHandsOver, m_db.params(), order, QStringLiteral("SZABO"), &booked, released);
        auto f = booked.get_future();
        if (f.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            otherError = f.get();
        release.set_value();
        released_ = true;
        QVERIFY(d->locateCode(QStringLiteral("KOVACS")));
        d->bKivalaszt->click();
    });
    PromptRecorder prompts;
    if (atStation)
        station->trigger(QStringLiteral("aKiadFutar"));
    else
        main->trigger(QStringLiteral("aKiadFutar"));
    if (!released_)
        release.set_value();
    if (other.joinable())
        other.join();
    QCOMPARE(otherError, QString());
    QCOMPARE(prompts.errors(), QStringList{refusal});
    QCOMPARE(HandOverState(order), QStringLiteral("3|SZABO|I|N"));
    QCOMPARE(HandOverLines(order), 1);
    // the station's board shows the winner's hand-over at once
    if (atStation)
        QVERIFY(!Lists(board, order));
    if (station)
        station->close();
    if (main)
        main->close();
}

RAVIO_TEST_MAIN(TestDispatchWithMain)
#include "tst_dispatch_with_main.moc"
