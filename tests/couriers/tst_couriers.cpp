// Couriers in the main program against the real server: the hand-over from
// the board (one order or the marked ones) with its guards, the fiscal
// register and the prints after it, correcting and undoing a hand-over, the
// courier's return, the register window with its editor, and the picker.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "couriers/courier_picker.h"
#include "couriers/courier_register.h"
#include "couriers/dispatch_actions.h"
#include "couriers/fiscal_register.h"
#include "fiscal/register_link.h"
#include "fiscal/register_settings.h"
#include "fiscal/register_window.h"
#include "sim/fiscat_service_sim.h"
#include "sim/pty_register.h"
#include "orders/board.h"
#include "orders/discount_bonus.h"
#include "orders/order_printing.h"
#include "support/courier_steps.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {

// The messages are compared whole with what the program shows, so a change of wording there needs
// the same change here. This one is expected for orders in status 3, 4 and 5, and also for a
// marked order that has been cancelled.
const QString kTaken = QStringLiteral("Ez a tétel már ki lett adva futárnak.");
// Expected only from correcting and undoing a settled order while lehetstorno is 'I'. The
// hand-over itself answers a settled order with kTaken.
const QString kSettled = QStringLiteral("Ez a tétel már el lett számolva futárnak, nem törölhető");

// Finds the order on the board under whichever status filter shows it.
bool Locate(Tfrm_Main& w, qint64 order)
{
    // The filter that finds the order stays in force, so an action triggered afterwards works on
    // that order as the board's current one. The order of the filters does not matter to the
    // callers, since the search stops at the first that shows it.
    for (const char* filter : {"aSzur0", "aSzur1", "aSzur2", "aSzur3", "aSzur4", "aSzur5"}) {
        w.trigger(QLatin1String(filter));
        if (w.board()->locate(order))
            return true;
    }
    return false;
}

// Reads the list as a user would, by selecting each row in turn. It therefore leaves the last row
// selected: a test that needs a certain person current has to select or locate that person after
// this call.
QStringList Codes(const CourierListWindow& w)
{
    QStringList out;
    for (int r = 0; r < w.rowCount(); ++r) {
        w.grid->selectRow(r);
        out << w.currentCode();
    }
    return out;
}

} // namespace

// Each test follows the same path: addOrder puts orders in the database, openWindow reads them
// onto a board, PickCourierNext queues the answer of the modal picker, and trigger runs the action
// as the menu would. The outcome is then read back from three sides: the order's row through
// HandOverState, the messages through PromptRecorder, and the log through CourierLogLines. The
// settings, the session and the printing and register hooks are shared by the whole program, so
// init and cleanup bring them back between tests.
class TestCouriers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around every data row, not just around every test function, so
    // each row starts with the same six people and no orders.
    void init();
    void cleanup();
    void handOverCurrentOrder();
    void handOverGuards_data();
    void handOverGuards();
    void closedShiftRefuses();
    void cancelledPickerChangesNothing();
    void batchHandsOverMarkedOrders();
    void batchStopsAtError();
    void fiscalRegister_data();
    void fiscalRegister();
    void batchStopsAtFiscalRefusal();
    void cashRegisterFollowsTheBox();
    void fiscalPrinterStopsTheBatch();
    void registerSettingsChangeTheWindow();
    void printsAfterHandOver();
    void correctCourier_data();
    void correctCourier();
    void undoHandOver_data();
    void undoHandOver();
    void undoWithDeletionPassword();
    void changedMeanwhile_data();
    void changedMeanwhile();
    void courierReturns();
    void registerSearchAndSort();
    void registerNeedsRight();
    void newPersonRefusals_data();
    void newPersonRefusals();
    void newPersonSavedAndEdited();
    void registerDeletes();
    void pickerListAndSearch();

private:
    // The extra text is a list of SQL assignments put into the statement as it stands, such as
    // "futar='SZABO', kiadva='I'", so the caller must quote the values.
    qint64 addOrder(int status, const QString& extra = QString());
    std::unique_ptr<Tfrm_Main> openWindow();
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    // Every window gets a pointer to this object. The windows are locals of the tests, so the
    // member outlives them.
    ScriptedDialogs m_dialogs;
};

void TestCouriers::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCouriers::init()
{
    // A new workstation for each data row, made before the connection is stored, so settings saved
    // by one test do not reach the next.
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // The common starting point: no deletion password and lehetstorno off. A test that changes
    // this table must call LoadSettings again, as correctCourier does, because the program works
    // from the loaded copy.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', lehetstorno = 'N', toroljelszo = NULL, vannaplozas = 'I', "
                           "vanfutarnalavan = 'N'"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM naplozas"));
    // registerDeletes reads this table without a condition, so a row left by an earlier test would
    // be taken for its own.
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
    ExecSql(QStringLiteral("DELETE FROM futar"));
    // IGNORE because nothing here deletes the kitchen, so from the second test on it is already
    // there. Both the courier MASIK and one order of the batch test belong to it.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Másik konyha')"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, telefon, rendszam, beosztas, raktar, ofutar, torolve) VALUES "
                           "('KOVACS', 'Kovács Bence', '+36 30 111', 'ABC-123', 'Futár', 0, 'I', 'N'),"
                           "('SZABO', 'Szabó Dániel', '+36 20 222', 'KLM-456', 'Futár', 0, 'I', 'N'),"
                           "('OBRIEN', 'O''Brien \\\\ Kft', '+36 70 333', NULL, 'Futár', 0, 'I', 'N'),"
                           "('FARKAS', 'Farkas Péter', NULL, NULL, 'Szakács', 0, 'N', 'N'),"
                           "('VARGA', 'Varga Tamás', NULL, NULL, 'Futár', 0, 'I', 'I'),"
                           "('MASIK', 'Másik Konyhás', NULL, NULL, 'Futár', 1, 'I', 'N')"));
    QVERIFY(StoreTestConnection(m_db));
    // Last, so that the copy in memory holds the values written to beallit above.
    LoadSettings();
}

void TestCouriers::cleanup()
{
    // The hooks are global and the tests fill them with lambdas that refer to their own local
    // lists. Left in place, they would write into variables that no longer exist when the next
    // test hands an order over.
    OrderPrinters() = OrderPrinting();
    FiscalRegister() = FiscalRegistration();
    m_ws.reset();
    ReopenMainConnection(m_db);
}

qint64 TestCouriers::addOrder(int status, const QString& extra)
{
    // Gives a closed order of today in kitchen 0, priced 1500. The price matters where a test
    // computes from it; such a test overrides it through the extra text.
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, ar, brutto) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, %1, 'I', 1500, 1500)")
                .arg(status));
    // LAST_INSERT_ID belongs to the connection, so it must be read on the same one, before another
    // insert. Rows added by other connections do not disturb it.
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // A second statement, since ssz is set to the id, which is known only after the insert. With
    // id 17 and the extra "jelolve='I'" it becomes SET ssz = 17, jelolve='I' WHERE rendeles = 17.
    // An extra that names statusz replaces the inserted status, which is how correctCourier_data
    // sets up its orders.
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1%2 WHERE rendeles = %1")
                .arg(id)
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
    return id;
}

std::unique_ptr<Tfrm_Main> TestCouriers::openWindow()
{
    auto w = std::make_unique<Tfrm_Main>(&m_dialogs);
    // Puts every test on the same filter. Orders that this filter may not show are looked for with
    // Locate instead of the board's own locate.
    w->trigger(QStringLiteral("aSzur0"));
    return w;
}

void TestCouriers::handOverCurrentOrder()
{
    // Inserted by hand rather than with addOrder, so the id is known beforehand and the log line
    // can be compared as fixed text.
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, ssz, datum, raktar, statusz, lezarva) VALUES (42, 1, CURDATE(), 0, 2, 'I')"));
    auto w = openWindow();
    QVERIFY(!w->startupFailed());
    QVERIFY(w->board()->locate(42));
    // Created after the window, so only what the action itself shows is recorded.
    PromptRecorder prompts;
    // Must come before the trigger: the picker is modal, and the trigger returns only once it has
    // been answered.
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(prompts.entries().isEmpty());
    // The parts are the status, the courier, kiadva and the mark (jelolve). An order in status 2
    // with no courier reads 2||N|N, and the same order marked reads 2||N|I.
    QCOMPARE(HandOverState(42), QStringLiteral("3|KOVACS|I|N"));
    QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futárnak kiad: 42 - KOVACS")});
    QCOMPARE(w->board()->currentOrder(), 42);   // the board shows the new state
    QCOMPARE(w->board()->currentValue(QStringLiteral("statusz")).toInt(), 3);
    // The action has to be usable again after every outcome, so the success, cancel, batch and
    // error tests each check it.
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestCouriers::handOverGuards_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("preOrderRight");
    QTest::addColumn<QString>("refusal");   // empty: handed over
    // The two rows of status 1 differ only in the right, so the right alone decides. The later
    // rows have the right and are still refused, which ties their refusal to the status.
    QTest::newRow("pre-order without the right") << 1 << false << "Hibás státusz";
    QTest::newRow("pre-order with the right") << 1 << true << "";
    QTest::newRow("handed over") << 3 << true << kTaken;
    QTest::newRow("delivered") << 4 << true << kTaken;
    QTest::newRow("settled") << 5 << true << kTaken;
}

void TestCouriers::handOverGuards()
{
    QFETCH(int, status);
    QFETCH(bool, preOrderRight);
    QFETCH(QString, refusal);
    // From status 3 on the order gets a courier and kiadva 'I', as a real hand-over would leave
    // it.
    const qint64 order = addOrder(status, status >= 3 ? QStringLiteral("futar='SZABO', kiadva='I'") : QString());
    auto w = openWindow();
    // Set when the window is already open, so the test also shows that the right is looked at when
    // the action runs and not when the window is built.
    CurrentSession().rights.elokiad = preOrderRight;
    QVERIFY(Locate(*w, order));
    const QString before = HandOverState(order);
    PromptRecorder prompts;
    // Queued only where a hand-over is expected. A refusal has to come before the picker opens, so
    // an answer queued for it would never be used.
    if (refusal.isEmpty())
        PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    if (refusal.isEmpty()) {
        QVERIFY(prompts.errors().isEmpty());
        QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    } else {
        QCOMPARE(prompts.errors(), QStringList{refusal});
        // Compared with the state read before the action, not with a fixed text, because the
        // expected state differs by row.
        QCOMPARE(HandOverState(order), before);
        QVERIFY(CourierLogLines().isEmpty());
    }
    w->close();
}

void TestCouriers::closedShiftRefuses()
{
    const qint64 order = addOrder(2);
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    w->setShiftClosed(true);
    QVERIFY(!w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    PromptRecorder prompts;
    // Triggered although the action is disabled: the handler has to check the shift itself and say
    // why it refuses, whatever path leads to it.
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Lezárt műszak.")});
    QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));
    w->setShiftClosed(false);
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestCouriers::cancelledPickerChangesNothing()
{
    const qint64 current = addOrder(2);
    auto w = openWindow();
    QVERIFY(w->board()->locate(current));
    PromptRecorder prompts;
    // An empty code makes the picker end as cancelled.
    PickCourierNext(QString());
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(HandOverState(current), QStringLiteral("2||N|N"));
    // the batch path as well
    const qint64 marked = addOrder(2, QStringLiteral("jelolve='I'"));
    // A marked order now exists, so the action takes the batch path and needs an answer of its
    // own. Cancelling must leave the mark in place for the next try.
    PickCourierNext(QString());
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(HandOverState(marked), QStringLiteral("2||N|I"));
    QVERIFY(prompts.entries().isEmpty());
    QVERIFY(CourierLogLines().isEmpty());
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestCouriers::batchHandsOverMarkedOrders()
{
    const qint64 current = addOrder(2);
    const qint64 a = addOrder(2, QStringLiteral("jelolve='I'"));
    const qint64 b = addOrder(2, QStringLiteral("jelolve='I', raktar=1"));   // any kitchen
    const qint64 c = addOrder(2, QStringLiteral("jelolve='I'"));
    // A marked order that is still a pre-order is passed over without a message. It neither stops
    // the batch nor loses its mark.
    const qint64 markedPreOrder = addOrder(1, QStringLiteral("jelolve='I'"));
    auto w = openWindow();
    QVERIFY(w->board()->locate(current));
    PromptRecorder prompts;
    // One answer for three orders: the picker is asked once and its courier holds for the whole
    // batch.
    PickCourierNext(QStringLiteral("SZABO"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(prompts.entries().isEmpty());
    for (qint64 order : {a, b, c})
        QCOMPARE(HandOverState(order), QStringLiteral("3|SZABO|I|N"));
    // the cursor's unmarked order is not part of the batch; a mark not handed over stays
    QCOMPARE(HandOverState(current), QStringLiteral("2||N|N"));
    QCOMPARE(HandOverState(markedPreOrder), QStringLiteral("1||N|I"));
    // The log follows the order in which the orders were added. The extra brackets around the list
    // are needed because QCOMPARE is a macro and would take the commas between the braces for
    // argument separators.
    QCOMPARE(CourierLogLines(), (QStringList{QStringLiteral("Futárnak kiad: %1 - SZABO").arg(a),
                                      QStringLiteral("Futárnak kiad: %1 - SZABO").arg(b),
                                      QStringLiteral("Futárnak kiad: %1 - SZABO").arg(c)}));
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestCouriers::batchStopsAtError()
{
    const qint64 a = addOrder(2, QStringLiteral("jelolve='I'"));
    // cancelled at another workstation after it was marked
    const qint64 b = addOrder(2, QStringLiteral("jelolve='I', storno='I'"));
    const qint64 c = addOrder(2, QStringLiteral("jelolve='I'"));
    auto w = openWindow();
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(prompts.errors(), QStringList{kTaken});
    // The batch is not one transaction over all the orders. The first hand-over stands with its
    // log line though the second failed.
    QCOMPARE(HandOverState(a), QStringLiteral("3|KOVACS|I|N"));
    QCOMPARE(HandOverState(b), QStringLiteral("2||N|I"));
    QCOMPARE(HandOverState(c), QStringLiteral("2||N|I"));
    QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futárnak kiad: %1 - KOVACS").arg(a)});
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestCouriers::fiscalRegister_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("hooked");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("handedOver");
    // Kinds 1 and 2 are the cash register and 3 and 4 the fiscal printer. For a cash register the
    // box decides whether the order is sent, and the answer is ignored: "hiba" still ends in a
    // hand-over. For a fiscal printer the box does not count and only the answer "0" lets the
    // order go out.
    QTest::newRow("no register") << 0 << true << true << "0" << false << true;
    QTest::newRow("cash register, box ticked") << 1 << true << true << "hiba" << true << true;
    QTest::newRow("cash register, box not ticked") << 2 << false << true << "0" << false << true;
    QTest::newRow("fiscal printer accepts") << 3 << false << true << "0" << true << true;
    QTest::newRow("fiscal printer refuses") << 4 << false << true << "Nincs válasz." << true << false;
    // With no send function set there is nobody to ask, and a fiscal printer's order must then
    // stay in the kitchen.
    QTest::newRow("fiscal printer without a link") << 3 << false << false << "" << false << false;
}

void TestCouriers::fiscalRegister()
{
    QFETCH(int, kind);
    QFETCH(bool, ticked);
    QFETCH(bool, hooked);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    QFETCH(bool, handedOver);
    const qint64 order = addOrder(2);
    auto w = openWindow();
    // Written straight into the loaded settings once the window is open. The hand-over reads the
    // kind when it runs.
    Workstation().penztargepTipus = kind;
    QList<qint64> registered;
    // The lambda notes the order before it answers, so a refused order also counts as sent.
    if (hooked)
        FiscalRegister().send = [&](qint64 o) { registered << o; return answer; };
    FiscalRegister().registerTicked = [ticked] { return ticked; };
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    // Compares the list of orders, not just whether something was sent, so an order sent twice
    // would fail as well.
    QCOMPARE(registered, sent ? QList<qint64>{order} : QList<qint64>{});
    QCOMPARE(HandOverState(order), handedOver ? QStringLiteral("3|KOVACS|I|N") : QStringLiteral("2||N|N"));
    QCOMPARE(CourierLogLines().size(), handedOver ? 1 : 0);
    // a missing link is the hand-over's own refusal; a linked printer shows its own
    QCOMPARE(prompts.errors(), (kind >= 3 && !hooked) ? QStringList{QStringLiteral("Nincs válasz.")} : QStringList{});
    w->close();
}

// A fiscal printer that refuses the first marked order is asked once: the
// other marked orders stay marked and are not sent.
void TestCouriers::batchStopsAtFiscalRefusal()
{
    const qint64 a = addOrder(2, QStringLiteral("jelolve='I'"));
    const qint64 b = addOrder(2, QStringLiteral("jelolve='I'"));
    auto w = openWindow();
    Workstation().penztargepTipus = 4;
    QList<qint64> registered;
    // The answer is the same for every order, so the length of the list tells how many were asked.
    // Anything but "0" is a refusal.
    FiscalRegister().send = [&](qint64 o) {
        registered << o;
        return QStringLiteral("999");
    };
    QVERIFY(w->board()->locate(a));
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(registered, QList<qint64>{a});
    // The mark is still set after the refusal, so the order can be handed over again without
    // marking it anew.
    QCOMPARE(HandOverState(a), QStringLiteral("2||N|I"));
    QCOMPARE(HandOverState(b), QStringLiteral("2||N|I"));
    QVERIFY(CourierLogLines().isEmpty());
    w->close();
}

// The whole way of a cash register: the main window's box decides, the
// link sends the order's text to the register, and the hand-over goes on
// either way.
void TestCouriers::cashRegisterFollowsTheBox()
{
    PtyRegister reg;
    QVERIFY(reg.isOpen());
    RegisterSettings settings;
    settings.penztargepTipus = 1;
    // The program opens the slave end of the pseudo-terminal as if it were a serial port, and the
    // test reads the bytes at the other end.
    settings.serial.port = reg.slavePath();
    SaveRegisterSettings(settings);
    const qint64 first = addOrder(2);
    const qint64 second = addOrder(2);
    // The register text is made from the order's lines, so each order needs one. Its price, 650,
    // differs from the order's own 1500, which shows that the text carries the price of the line.
    for (qint64 order : {first, second})
        ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs) "
                               "VALUES (%1, 1, 'L1', 'Lángos', 1, 650, 27)")
                    .arg(order));
    auto w = openWindow();
    Workstation().penztargepTipus = 1;
    // Only after the settings are saved and the window exists, since the link is given the window.
    StartRegisterLink(w.get());
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("cbPenztargepre"));
    QVERIFY(box);
    PromptRecorder prompts;
    for (qint64 order : {first, second}) {
        // Unticked for the first order and ticked for the second. Both are handed over below, but
        // only the second may reach the register.
        box->setChecked(order == second);
        QVERIFY(w->board()->locate(order));
        PickCourierNext(QStringLiteral("KOVACS"));
        w->trigger(QStringLiteral("aKiadFutar"));
        QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    }
    // The letter á is the single byte E1 here, not the two bytes UTF-8 would use. The escape ends
    // before the n because n is no hexadecimal digit. The whole text is 20 bytes: 17 for the item
    // line and 3 for the closing line.
    const QByteArray text("TL\xe1ngos\t1\t650\t3\r\nZ\r\n");
    // The bytes arrive through the terminal with a delay, so the test waits for the full length
    // before comparing. Had the first order been sent too, its text would stand in front and the
    // comparison would fail.
    QVERIFY(reg.waitForBytes(text.size()));
    QCOMPARE(reg.received(), text);   // the second order only
    QVERIFY(prompts.errors().isEmpty());
    // Ended while the window and the simulated register both still exist.
    EndRegisterLink();
    w->close();
}

// Marked orders handed over through a fiscal printer that runs out of paper
// at the second receipt: the first is handed over with its receipt, the
// refusal is shown once, and the rest keep their marks for the next try.
void TestCouriers::fiscalPrinterStopsTheBatch()
{
    FiscatServiceSim sim;
    sim.setFault(5, FiscatServiceSim::Fault::PaperOut);   // the second receipt's opening
    RegisterSettings settings;
    settings.penztargepTipus = 3;
    // The simulator chooses its own port, so the address can be put together only once it is
    // running.
    settings.fiscatLnk = QStringLiteral("http://127.0.0.1:%1/Request").arg(sim.port());
    QVERIFY(SaveRegisterSettings(settings));
    QList<qint64> orders;
    for (int i = 0; i < 3; ++i) {
        // All three are marked, so a single trigger takes them in the order they were added.
        orders << addOrder(2, QStringLiteral("jelolve='I'"));
        ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs) "
                               "VALUES (%1, 1, 'L1', 'Lángos', 1, 1500, 27)")
                    .arg(orders.last()));
    }
    auto w = openWindow();
    Workstation().penztargepTipus = 3;
    StartRegisterLink(w.get());
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("F999: Kifogyott a papír")});
    QCOMPARE(HandOverState(orders.at(0)), QStringLiteral("3|KOVACS|I|N"));
    QCOMPARE(HandOverState(orders.at(1)), QStringLiteral("2||N|I"));
    QCOMPARE(HandOverState(orders.at(2)), QStringLiteral("2||N|I"));
    // The table and the simulator must agree on one receipt: a row for the failed second receipt,
    // or a closed receipt without a row, would show here.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM penztargep_nyugta"), -1), 1);
    QCOMPARE(sim.receiptsClosed(), 1);
    EndRegisterLink();
    Workstation().penztargepTipus = 0;
    // init does not empty this table, so the test takes away the row it made.
    ExecSql(QStringLiteral("DELETE FROM penztargep_nyugta"));
    w->close();
}

// The window goes by the device chosen in the settings: the box and the
// maker's tool appear for a cash register, and a hand-over afterwards uses
// the new device.
void TestCouriers::registerSettingsChangeTheWindow()
{
    ExecSql(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'I' WHERE felhasznalo = 'admin'"));
    auto w = openWindow();
    // The action is checked and not the check box in it. A widget counts as visible only when its
    // window is shown, and openWindow does not show it, while an action keeps its own flag.
    QAction* box = w->findChild<QAction*>(QStringLiteral("cbPenztargepreItem"));
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    // Registered before the trigger, since the settings window is modal and holds the test until
    // something accepts it.
    WhenModal<Tfrm_Penztargep>([](Tfrm_Penztargep* d) {
        d->findChild<QRadioButton*>(QStringLiteral("rbTipus1"))->click();
        d->accept();
    });
    w->trigger(QStringLiteral("aPenztargep"));
    QCOMPARE(Workstation().penztargepTipus, 1);
    QVERIFY(box->isVisible());
    QVERIFY(w->action(QStringLiteral("aPenztargepExe"))->isVisible());
    WhenModal<Tfrm_Penztargep>([](Tfrm_Penztargep* d) {
        d->findChild<QRadioButton*>(QStringLiteral("rbTipus0"))->click();
        d->accept();
    });
    w->trigger(QStringLiteral("aPenztargep"));
    QCOMPARE(Workstation().penztargepTipus, 0);
    QVERIFY(!box->isVisible());
    QVERIFY(!w->action(QStringLiteral("aPenztargepExe"))->isVisible());
    // Going back to no device must also leave no link behind, or a later hand-over could still
    // reach the old one.
    QVERIFY(!CurrentRegisterLink());
    w->close();
}

void TestCouriers::printsAfterHandOver()
{
    // the bonus is earned by the hand-over itself: 5 % of 3 290
    ExecSql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel IN (71, 72)"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, bonusz) VALUES (71, 'Bónuszos Béla', 5), "
                           "(72, 'Sima Sára', 0)"));
    // Only ar is raised to 3290; brutto stays 1500. The bonus checked below, 165, can come only
    // from ar, as 5 % of 1500 would be 75.
    const qint64 plain = addOrder(2, QStringLiteral("ugyfel=72, ar=3290"));
    const qint64 bonus = addOrder(2, QStringLiteral("ugyfel=71, ar=3290"));
    const qint64 third = addOrder(2, QStringLiteral("ugyfel=72, ar=3290"));
    auto w = openWindow();
    QStringList printed;
    // Both hooks write into one list, so the comparison below also fixes the order: the receipt
    // first, then the voucher. The flag is written as 1 when the print goes out directly.
    OrderPrinters().receipt = [&](qint64 o, bool direct) {
        printed << QStringLiteral("blokk %1 %2").arg(o).arg(direct);
        return true;
    };
    OrderPrinters().bonusVoucher = [&](qint64 o) { printed << QStringLiteral("bónusz %1").arg(o); };
    QVERIFY(w->board()->locate(plain));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(printed.isEmpty());   // the workstation does not ask for it
    // Changed in memory with the window open, so the next hand-over already follows it.
    Workstation().futarUtanNyom = true;
    QVERIFY(w->board()->locate(bonus));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(printed, (QStringList{QStringLiteral("blokk %1 1").arg(bonus), QStringLiteral("bónusz %1").arg(bonus)}));
    // no bonus, no voucher
    printed.clear();
    QVERIFY(w->board()->locate(third));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(printed, QStringList{QStringLiteral("blokk %1 1").arg(third)});
    // the customer's bonus window lists the voucher the hand-over made
    const QString code = QueryStr(QStringLiteral("SELECT bonuszkod FROM rendeles WHERE rendeles = %1").arg(bonus), QString());
    QCOMPARE(code.size(), 8);
    {
        // The window is opened in a block of its own and again after the undo, so each check reads
        // the vouchers anew.
        Tfrm_Bonusz bonuses(71);
        bonuses.refresh(0);
        QCOMPARE(bonuses.grid->model()->rowCount(), 1);
        QCOMPARE(bonuses.currentOrder(), bonus);
        QCOMPARE(bonuses.grid->model()->index(0, 0).data().toString(), code);
        // 5 % of 3290 is 164.5, and the list shows it rounded to whole units.
        QCOMPARE(bonuses.grid->model()->index(0, 4).data().toString().trimmed(), QStringLiteral("165"));
    }
    // undoing the hand-over takes the unused voucher back
    QVERIFY(Locate(*w, bonus));
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aFutarTorol"));
    QVERIFY(prompts.errors().isEmpty());
    {
        Tfrm_Bonusz bonuses(71);
        bonuses.refresh(0);
        QCOMPARE(bonuses.grid->model()->rowCount(), 0);
    }
    w->close();
}

void TestCouriers::correctCourier_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("lateCancel");   // lehetstorno
    QTest::addColumn<QString>("refusal");   // empty: corrected
    QTest::newRow("handed over") << "statusz=3, futar='SZABO', kiadva='I'" << true << false << "";
    QTest::newRow("without the right") << "statusz=3, futar='SZABO', kiadva='I'" << false << false
                                       << "Nincs jogosultság a művelethez.";
    QTest::newRow("no courier") << "statusz=2" << true << false << "Nincs kiadva.";
    // The two settled rows differ only in lehetstorno: with 'I' the correction is refused, with
    // 'N' it goes through. The setting thus works on these two actions in the opposite sense to
    // what its name suggests, and undoHandOver_data expects the same.
    QTest::newRow("settled, late cancel allowed") << "statusz=5, futar='SZABO', kiadva='I', futelszamol='I'" << true << true
                                                  << kSettled;
    QTest::newRow("settled, no late cancel") << "statusz=5, futar='SZABO', kiadva='I', futelszamol='I'" << true << false
                                             << "";
}

void TestCouriers::correctCourier()
{
    QFETCH(QString, setup);
    QFETCH(bool, right);
    QFETCH(bool, lateCancel);
    QFETCH(QString, refusal);
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = '%1'").arg(lateCancel ? QLatin1Char('I') : QLatin1Char('N')));
    LoadSettings();
    // The status 2 is only the inserted one; each setup text names the status it needs and
    // overwrites it.
    const qint64 order = addOrder(2, setup);
    auto w = openWindow();
    CurrentSession().rights.futarmodosit = right;
    QVERIFY(Locate(*w, order));
    const QString before = HandOverState(order);
    PromptRecorder prompts;
    if (refusal.isEmpty())
        PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aFutJav"));
    if (refusal.isEmpty()) {
        QVERIFY(prompts.errors().isEmpty());
        // only the courier changes
        QCOMPARE(HandOverState(order), QString(before).replace(QStringLiteral("SZABO"), QStringLiteral("KOVACS")));
        QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futár javít: %1 - KOVACS").arg(order)});
    } else {
        QCOMPARE(prompts.errors(), QStringList{refusal});
        QCOMPARE(HandOverState(order), before);
    }
    w->close();
}

void TestCouriers::undoHandOver_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("lateCancel");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("handed over") << 3 << false << "";
    // Status 4 can be undone as well: the order goes back to 2, the same as from status 3.
    QTest::newRow("delivered") << 4 << true << "";
    QTest::newRow("in the kitchen") << 2 << false << "Nincs kiadva.";
    QTest::newRow("settled, late cancel allowed") << 5 << true << kSettled;
    QTest::newRow("settled, no late cancel") << 5 << false << "";
}

void TestCouriers::undoHandOver()
{
    QFETCH(int, status);
    QFETCH(bool, lateCancel);
    QFETCH(QString, refusal);
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = '%1'").arg(lateCancel ? QLatin1Char('I') : QLatin1Char('N')));
    LoadSettings();
    const qint64 order = addOrder(status, status >= 3 ? QStringLiteral("futar='SZABO', kiadva='I'") : QString());
    auto w = openWindow();
    QVERIFY(Locate(*w, order));
    const QString before = HandOverState(order);
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aFutarTorol"));
    if (refusal.isEmpty()) {
        QVERIFY(prompts.entries().isEmpty());   // no password set, none asked
        // Whatever the status was, the order returns to the kitchen with no courier. From
        // 5|SZABO|I|N it becomes 2||N|N.
        QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));
        QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futár kiadást töröl: %1").arg(order)});
    } else {
        QCOMPARE(prompts.errors(), QStringList{refusal});
        QCOMPARE(HandOverState(order), before);
    }
    w->close();
}

void TestCouriers::undoWithDeletionPassword()
{
    // The table holds the hash of the password, so the plain word is typed only into the prompt.
    ExecSql(QStringLiteral("UPDATE beallit SET toroljelszo = '%1'").arg(HashDeletionPassword(QStringLiteral("titok"))));
    LoadSettings();
    const qint64 order = addOrder(3, QStringLiteral("futar='SZABO', kiadva='I'"));
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    prompts.answerInput(QStringLiteral("rossz"));
    w->trigger(QStringLiteral("aFutarTorol"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nem megfelelő jelszó")});
    QCOMPARE(HandOverState(order), QStringLiteral("3|SZABO|I|N"));
    // cancelled: nothing either, and no message
    prompts.clear();
    prompts.answerInput(std::nullopt);
    // Correcting a courier asks for the same password as undoing. No picker answer is queued,
    // because the action has to end before the picker would open.
    w->trigger(QStringLiteral("aFutJav"));
    QVERIFY(prompts.errors().isEmpty());
    QCOMPARE(HandOverState(order), QStringLiteral("3|SZABO|I|N"));
    QVERIFY(CourierLogLines().isEmpty());
    prompts.clear();
    prompts.answerInput(QStringLiteral("titok"));
    w->trigger(QStringLiteral("aFutarTorol"));
    QVERIFY(prompts.errors().isEmpty());
    QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));
    w->close();
}

void TestCouriers::changedMeanwhile_data()
{
    QTest::addColumn<bool>("undo");          // "Futár töröl", else "Futár javít"
    QTest::addColumn<QString>("meanwhile");  // another workstation's change after the board was read
    QTest::addColumn<QString>("refusal");    // empty: done
    const QString changed = QStringLiteral("A rendelést közben egy másik munkahely megváltoztatta.");
    // Settling changes three columns at once, as the courier's account would, so the order looks
    // the way a settled one really does.
    const QString settled = QStringLiteral("statusz=5, futelszamol='I', futarszamol=7");
    QTest::newRow("correct: settled") << false << settled << changed;
    QTest::newRow("correct: courier corrected") << false << "futar='OBRIEN'" << changed;
    QTest::newRow("correct: hand-over undone") << false << "statusz=2, futar='', kiadva='N'" << changed;
    QTest::newRow("correct: cancelled") << false << "storno='I'" << changed;
    // The same change has two outcomes. A correction replaces only the courier, and a returned
    // order still has the courier the board showed, so it goes through and stays in status 4. An
    // undo would throw away the return it has not seen, so it is refused.
    QTest::newRow("correct: the courier came back") << false << "statusz=4" << "";
    QTest::newRow("undo: settled") << true << settled << changed;
    QTest::newRow("undo: courier corrected") << true << "futar='OBRIEN'" << changed;
    QTest::newRow("undo: hand-over undone") << true << "statusz=2, futar='', kiadva='N'" << changed;
    QTest::newRow("undo: cancelled") << true << "storno='I'" << changed;
    QTest::newRow("undo: the courier came back") << true << "statusz=4" << changed;
}

void TestCouriers::changedMeanwhile()
{
    QFETCH(bool, undo);
    QFETCH(QString, meanwhile);
    QFETCH(QString, refusal);
    const qint64 order = addOrder(3, QStringLiteral("futar='SZABO', kiadva='I'"));
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    // A second connection to the same database stands in for the other workstation, so its change
    // is committed outside the main connection.
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_munkahely"), m_db.params());
    // The context is filled by hand instead of going through the window's trigger, because the
    // test has to get in between the reading of the board and the writing of the order.
    DispatchContext context;
    context.board = w->board();
    context.owner = w.get();
    // the board is read, then the other workstation changes the order
    context.refreshAndKeep = [&](qint64& current) {
        current = w->board()->currentOrder();
        w->board()->refresh();
        QSqlQuery q(other);
        if (!q.exec(QStringLiteral("UPDATE rendeles SET %1 WHERE rendeles = %2").arg(meanwhile).arg(order)))
            qWarning() << q.lastError().text();
        return w->board()->currentOrder() == current;
    };
    PromptRecorder prompts;
    if (!undo)
        PickCourierNext(QStringLiteral("KOVACS"));
    if (undo)
        UndoHandOver(context);
    else
        CorrectCourier(context);
    // Read on the main connection, the one the action used.
    const QString after = QueryRow(QStringLiteral("SELECT statusz, futar, kiadva, storno FROM rendeles WHERE rendeles = %1")
                                       .arg(order));
    if (refusal.isEmpty()) {
        QVERIFY(prompts.errors().isEmpty());
        QCOMPARE(after, QStringLiteral("4|KOVACS|I|N"));
        QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futár javít: %1 - KOVACS").arg(order)});
    } else {
        QCOMPARE(prompts.errors(), QStringList{refusal});
        // the other workstation's state stands, and no log line tells otherwise
        QSqlQuery q(other);
        // Reading the row over the other connection as well shows that both see the same state,
        // with nothing left uncommitted on the main one.
        QVERIFY(q.exec(QStringLiteral("SELECT statusz, futar, kiadva, storno FROM rendeles WHERE rendeles = %1").arg(order)));
        QVERIFY(q.next());
        QCOMPARE(after, QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                         q.value(2).toString(), q.value(3).toString()));
        // Without this the comparison would also hold if the other workstation's update had
        // failed, since that only writes a warning.
        QVERIFY(after != QStringLiteral("3|SZABO|I|N"));
        QVERIFY(CourierLogLines().isEmpty());
    }
    other.close();
    // Qt wants no handle left on a connection when it is removed. The query that used it has
    // already gone with its block, and the lambda holds only a reference to this variable.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("masik_munkahely"));
    w->close();
}

void TestCouriers::courierReturns()
{
    const qint64 mine = addOrder(3, QStringLiteral("futar='KOVACS', kiadva='I'"));
    const qint64 other = addOrder(3, QStringLiteral("futar='SZABO', kiadva='I'"));
    auto w = openWindow();
    // Clears every right, so whatever the action still does needs none of them.
    CurrentSession().rights = UserRights{};
    CurrentSession().rights.futarmodosit = false;   // no right is needed
    PromptRecorder prompts;
    PickCourierNext(QString());
    w->trigger(QStringLiteral("aFutarVissza"));
    QCOMPARE(HandOverState(mine), QStringLiteral("3|KOVACS|I|N"));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aFutarVissza"));
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(HandOverState(mine), QStringLiteral("4|KOVACS|I|N"));
    // Only the chosen courier's order moves to status 4; the other courier is still on the road.
    QCOMPARE(HandOverState(other), QStringLiteral("3|SZABO|I|N"));
    w->close();
}

void TestCouriers::registerSearchAndSort()
{
    // One order delivered and one still out, both of which count as trips of SZABO.
    addOrder(4, QStringLiteral("futar='SZABO', kiadva='I'"));
    addOrder(3, QStringLiteral("futar='SZABO', kiadva='I'"));
    Tfrm_Futar w;
    w.open();
    QCOMPARE(Codes(w), (QStringList{"FARKAS", "KOVACS", "OBRIEN", "SZABO"}));   // this kitchen, not deleted
    // trips of the courier
    QVERIFY(w.locateCode(QStringLiteral("SZABO")));
    // The column is looked up by name, so the test does not depend on the order of the columns in
    // the query. The cast is unchecked and holds only while the grid shows a query model.
    const int fuvar = static_cast<QSqlQueryModel*>(w.grid->model())->record().indexOf(QStringLiteral("fuvar"));
    QCOMPARE(w.grid->model()->index(w.grid->currentIndex().row(), fuvar).data().toInt(), 2);
    // a letter typed in the grid starts the search, lower case
    w.show();
    w.grid->setFocus();
    // Key events go by focus, and a window gets it only when active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.grid, Qt::Key_F, Qt::ShiftModifier, 0);
    QCOMPARE(w.eKeres->text(), QStringLiteral("f"));
    // The job title is not searched: everyone but the cook has "Futár" there, yet KOVACS and SZABO
    // are not found by the f.
    QCOMPARE(Codes(w), (QStringList{"FARKAS", "OBRIEN"}));   // the code, or the "Kft" of the name
    w.eKeres->setText(QStringLiteral("o'brien \\"));
    QCOMPARE(Codes(w), QStringList{"OBRIEN"});
    // The backslash is an escape character both in an SQL string and in a LIKE pattern, so it has
    // to be escaped for both to match itself.
    w.eKeres->setText(QStringLiteral("\\"));
    QCOMPARE(Codes(w), QStringList{"OBRIEN"});
    // Taken as plain text this matches no one. Were the quotes to reach the statement as they are,
    // the condition would hold for every row and the list would be full.
    w.eKeres->setText(QStringLiteral("' OR ''='"));
    QCOMPARE(w.rowCount(), 0);
    w.eKeres->clear();
    QCOMPARE(w.rowCount(), 4);
    // sorting by the name keeps the current person
    QVERIFY(w.locateCode(QStringLiteral("OBRIEN")));
    const int name = static_cast<QSqlQueryModel*>(w.grid->model())->record().indexOf(QStringLiteral("futar_nev"));
    w.sortByColumn(name);
    QCOMPARE(w.sortColumn(), QStringLiteral("futar_nev"));
    QCOMPARE(w.currentCode(), QStringLiteral("OBRIEN"));
    w.sortByColumn(name);   // again: descending
    QCOMPARE(Codes(w), (QStringList{"SZABO", "OBRIEN", "KOVACS", "FARKAS"}));
    // Codes has left the last row selected, so OBRIEN is selected again, this time by the row
    // where the descending order puts him.
    w.grid->selectRow(1);
    QCOMPARE(w.currentCode(), QStringLiteral("OBRIEN"));
    // The code column exists in more than one of the joined tables, so the sort must name the
    // table or the query fails.
    w.sortByColumn(0);   // by the code, ambiguous in the join
    QCOMPARE(w.sortColumn(), QStringLiteral("futar"));
    QCOMPARE(Codes(w), (QStringList{"FARKAS", "KOVACS", "OBRIEN", "SZABO"}));
}

void TestCouriers::registerNeedsRight()
{
    CurrentSession().rights.torzsszerkeszt = false;
    PromptRecorder prompts;
    ShowCouriers();
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
}

void TestCouriers::newPersonRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << "" << "Futár kód megadás kötelező.";
    QTest::newRow("blank") << "   " << "Futár kód megadás kötelező.";
    QTest::newRow("a live person's") << "KOVACS" << "Ez a futár kód már létezik.";
    // A deleted person's row stays in the table, so the code cannot be given to someone new.
    QTest::newRow("a deleted person's") << "VARGA" << "Ez a futár kód már létezik.";
}

void TestCouriers::newPersonRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    // The braces matter: with round brackets this would declare a function and not make a dialog.
    // An empty code opens the editor for a new person.
    Tfrm_FutarSzerkeszt dlg{QString()};
    dlg.eFutar->setText(code);
    dlg.eNev->setText(QStringLiteral("Új Ember"));
    PromptRecorder prompts;
    dlg.save();
    QCOMPARE(prompts.errors(), QStringList{refusal});
    QVERIFY(dlg.savedCode().isEmpty());
    // A dialog closed with accept would have the result 1.
    QCOMPARE(dlg.result(), 0);   // still open
    // The six people of init. With the name checked below, this shows that the refused save
    // neither added a row nor wrote over the deleted person.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM futar"), 0), 6);
    QCOMPARE(QueryStr(QStringLiteral("SELECT futar_nev FROM futar WHERE futar = 'VARGA'"), QString()),
             QStringLiteral("Varga Tamás"));
}

void TestCouriers::newPersonSavedAndEdited()
{
    // Another kitchen than the usual 0, so the value 1 in the saved row can come only from the
    // session.
    CurrentSession().kitchen = 1;
    {
        Tfrm_FutarSzerkeszt dlg{QString()};
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(dlg.eFutar->isEnabled());
        QVERIFY(dlg.cbFutar->isChecked());
        QVERIFY(!dlg.cbWeb->isChecked());
        QCOMPARE(dlg.eBeosztas->text(), QStringLiteral("Futár"));
        // the code is upper case; leaving a taken code names its owner
        dlg.eFutar->setFocus();
        QTest::keyClicks(dlg.eFutar, QStringLiteral("kovacs"));
        QCOMPARE(dlg.eFutar->text(), QStringLiteral("KOVACS"));
        PromptRecorder prompts;
        // Return leaves the field, and that already warns about a taken code and names its owner.
        // The save has its own check, with a different message.
        QTest::keyClick(dlg.eFutar, Qt::Key_Return);
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Ez a futár már létezik: Kovács Bence")});
        dlg.eFutar->clear();
        QTest::keyClicks(dlg.eFutar, QStringLiteral("nagy2"));
        // the name's words start upper case; the city's and the address's first letter
        dlg.eNev->setFocus();
        QTest::keyClicks(dlg.eNev, QStringLiteral("nagy "));
        QTest::sendKeyEvent(QTest::Click, dlg.eNev, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QTest::keyClicks(dlg.eNev, QStringLiteral("va"));
        QCOMPARE(dlg.eNev->text(), QStringLiteral("Nagy éva"));
        QTest::keyClicks(dlg.eVaros, QStringLiteral("budapest"));
        QCOMPARE(dlg.eVaros->text(), QStringLiteral("Budapest"));
        QTest::keyClicks(dlg.eCim, QStringLiteral("kossuth utca 1."));
        QCOMPARE(dlg.eCim->text(), QStringLiteral("Kossuth utca 1."));
        dlg.eTelefon->setText(QStringLiteral("+36 1 234"));
        // Holds both kinds of quotes, a semicolon and letters beyond ASCII, all of which must come
        // back from the database unchanged.
        dlg.mWebMegjegyzes->setPlainText(QStringLiteral("Ő a \"legjobb\"; 'tényleg'"));
        prompts.clear();
        dlg.save();
        QVERIFY(prompts.errors().isEmpty());
        QCOMPARE(dlg.savedCode(), QStringLiteral("NAGY2"));
    }
    QSqlQuery q = RunSql(QStringLiteral("SELECT futar_nev, varos, cim, telefon, beosztas, ofutar, web, raktar, torolve, "
                                        "webmegjegyzes, rogzitve IS NOT NULL FROM futar WHERE futar = 'NAGY2'"));
    QVERIFY(q.next());
    QStringList values;
    // One value for each of the eleven columns selected. The last is the condition that rogzitve
    // is filled, which reads as 1, because the time itself cannot be known beforehand.
    for (int i = 0; i < 11; ++i)
        values << q.value(i).toString();
    QCOMPARE(values, (QStringList{"Nagy éva", "Budapest", "Kossuth utca 1.", "+36 1 234", "Futár", "I", "N", "1", "N",
                                  "Ő a \"legjobb\"; 'tényleg'", "1"}));
    // editing: the code cannot change, the rest is written back
    Tfrm_FutarSzerkeszt edit(QStringLiteral("NAGY2"));
    QVERIFY(edit.loaded());
    QVERIFY(!edit.eFutar->isEnabled());
    QCOMPARE(edit.eNev->text(), QStringLiteral("Nagy éva"));
    edit.cbFutar->setChecked(false);
    edit.eNev->setText(QStringLiteral("Nagy Éva"));
    PromptRecorder prompts;
    edit.save();
    QVERIFY(prompts.errors().isEmpty());
    // The name, the courier flag and the kitchen in one string: the first two changed by the edit,
    // the kitchen left as it was.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(futar_nev, ofutar, raktar) FROM futar WHERE futar = 'NAGY2'"), QString()),
             QStringLiteral("Nagy ÉvaN1"));
}

void TestCouriers::registerDeletes()
{
    CurrentSession().userName = QStringLiteral("pult");
    Tfrm_Futar w;
    w.open();
    QVERIFY(w.locateCode(QStringLiteral("KOVACS")));
    PromptRecorder prompts;
    // First answered with no: the question alone must not change the row.
    prompts.answerYesNo(false);
    w.aTorol->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM futar WHERE futar = 'KOVACS'"), QString()), QStringLiteral("N"));
    prompts.answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(prompts.entries().last().text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(prompts.entries().last().caption, QStringLiteral("Megerősítés"));
    // Deleting only sets the flag, which is why newPersonRefusals finds a deleted code still
    // taken.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM futar WHERE futar = 'KOVACS'"), QString()), QStringLiteral("I"));
    // The deletion log keeps the person's name, not the code, and the user set at the start of the
    // test.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(tabla, '|', ertek, '|', felhasznalo) FROM torolnaplo"), QString()),
             QStringLiteral("futar|Kovács Bence|pult"));
    QCOMPARE(Codes(w), (QStringList{"FARKAS", "OBRIEN", "SZABO"}));
}

void TestCouriers::pickerListAndSearch()
{
    addOrder(3, QStringLiteral("futar='KOVACS', kiadva='I', ar=2500"));
    for (bool money : {false, true}) {
        // Set in the loaded settings without touching the table. The picker is built after it,
        // once for each value.
        Beall().vanfutarnalavan = money;
        Tfrm_FutarValaszt picker;
        picker.openOn(QStringLiteral("SZABO"));
        QCOMPARE(picker.currentCode(), QStringLiteral("SZABO"));
        QCOMPARE(Codes(picker), (QStringList{"KOVACS", "OBRIEN", "SZABO"}));   // couriers of the kitchen
        // The column is in the query either way; the setting only hides it in the grid.
        const int ar = static_cast<QSqlQueryModel*>(picker.grid->model())->record().indexOf(QStringLiteral("ar"));
        QCOMPARE(picker.grid->isColumnHidden(ar), !money);
        if (money) {
            QCOMPARE(picker.grid->model()->headerData(ar, Qt::Horizontal).toString(), QStringLiteral("Nála van"));
            // KOVACS is the first row, and his one order still out is worth 2500.
            QCOMPARE(picker.grid->model()->index(0, ar).data().toString().trimmed(), QStringLiteral("2 500"));
        }
        // the search narrows the kitchen's live couriers, never widens
        picker.eKeres->setText(QStringLiteral("a"));
        QCOMPARE(Codes(picker), (QStringList{"KOVACS", "SZABO"}));
        picker.eKeres->setText(QStringLiteral("\\"));
        QCOMPARE(Codes(picker), QStringList{"OBRIEN"});
        picker.eKeres->clear();
        QCOMPARE(Codes(picker), (QStringList{"KOVACS", "OBRIEN", "SZABO"}));
    }
    // Enter in the grid chooses; the code and the name come back
    QString code = QStringLiteral("x"), name = QStringLiteral("y");
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
        QCOMPARE(d->currentCode(), QStringLiteral("OBRIEN"));
        QTest::keyClick(d->grid, Qt::Key_Return);
    });
    QVERIFY(PickCourierWithName(QStringLiteral("OBRIEN"), code, name));
    QCOMPARE(code, QStringLiteral("OBRIEN"));
    QCOMPARE(name, QStringLiteral("O'Brien \\ Kft"));
    // a letter typed searches, and one Enter takes the row it found
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
        d->activateWindow();
        d->grid->setFocus();
        // The first letter goes to the grid, which passes it on to the search field; the rest is
        // typed there. The search then reads sza and leaves SZABO alone.
        QTest::keyClick(d->grid, Qt::Key_S, Qt::NoModifier);
        QTest::keyClicks(d->eKeres, QStringLiteral("za"));
        QCOMPARE(d->currentCode(), QStringLiteral("SZABO"));
        QTest::keyClick(d->eKeres, Qt::Key_Return);
    });
    QCOMPARE(PickCourier(), QStringLiteral("SZABO"));
    // Esc cancels and empties both
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) { QTest::keyClick(d->grid, Qt::Key_Escape); });
    // Both still hold OBRIEN's values from before, so this shows that cancelling empties them and
    // does not just leave them alone.
    QVERIFY(!PickCourierWithName(QStringLiteral("KOVACS"), code, name));
    QVERIFY(code.isEmpty() && name.isEmpty());
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) { d->bMegsem->click(); });
    QCOMPARE(PickCourier(), QString());
    // Typing the name of the cook, the deleted courier or the other
    // kitchen's courier finds nobody: Enter hands the order to no one.
    const qint64 order = addOrder(2);
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    for (const QString& typed : {QStringLiteral("farkas"), QStringLiteral("varga"), QStringLiteral("konyh")}) {
        // Stays at -1 if the picker never opens, so the check for 0 below cannot pass by accident.
        int listed = -1;
        WhenModal<Tfrm_FutarValaszt>([&listed, typed](Tfrm_FutarValaszt* d) {
            QTest::keyClicks(d->grid, typed.left(1));   // starts the search
            QTest::keyClicks(d->eKeres, typed.mid(1));
            QCOMPARE(d->eKeres->text(), typed);
            listed = d->rowCount();
            // Tries the other way to choose as well: down into the empty grid and Enter there,
            // where no row may be taken.
            QTest::keyClick(d->eKeres, Qt::Key_Down);
            QTest::keyClick(d->grid, Qt::Key_Return);
            // With nothing to choose the picker may still be open, and the trigger would then wait
            // for it without end.
            if (d->isVisible())
                d->reject();
        });
        PromptRecorder prompts;
        w->trigger(QStringLiteral("aKiadFutar"));
        QCOMPARE(listed, 0);
        QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));
    }
    w->close();
}

// This test opens real windows, so it uses the main macro with the graphical application and not
// the GUILESS one of the database tests.
RAVIO_TEST_MAIN(TestCouriers)
#include "tst_couriers.moc"
