// The board in the main window against the real server: filters, kitchens,
// sorting, cancel guards, marking, the refresh with automatic printing, the
// caller-ID file and the message panel.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "orders/board.h"
#include "orders/board_rules.h"
#include "orders/order_printing.h"
#include "orders/order_view.h"
#include "print/printers.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>

// Drives a real main window and its order board against a test database, one behaviour per slot.
// The database is made once for the class, while init() puts settings, orders, messages and the
// temporary workstation back to a known start. A typical test inserts orders with addOrder(),
// opens a window, triggers actions by name and then checks the board, the recorded prompts and the
// database rows. Printing, the browser and the clipboard are reached through replaceable hooks.
// Such a hook often captures a test's local variables, so it has to be taken out again before
// another test runs.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filtersAndKitchens();
    void serialSortTogglesDirection();
    void cancelGuards_data();
    void cancelGuards();
    void cancelAnsweredNoStillReprints();
    void cancelWithDeletionPassword();
    void markToggles();
    void autoRefreshPrintsEachOrderOnce();
    void autoPrintLosesNoClaimedOrder();
    void autoPrintNamesAPrinterNotSetUp();
    void callerIdFile();
    void messagePanel();
    void badInput();
    void copyForInvoicing();
    void newOrderGuards();
    void guardedActionsRefuseWithoutRight();
    void closedShiftLocksOrderCommands();
    void onlineNeedsHostedServer();
    void wheelMovesRows();
    void orderView();

private:
    qint64 addOrder(int status, const QString& extra = QString(), int kitchen = 0);
    QList<qint64> boardOrders(Tfrm_Main& w) const;
    std::unique_ptr<Tfrm_Main> openWindow();
    // Shared by all tests of the class, so rows that init() does not clear last from one test to
    // the next unless the test deletes them.
    TestDatabase m_db;
    // Replaced in init() and dropped in cleanup(), so files and workstation settings of one test
    // do not reach the next.
    std::unique_ptr<TempWorkstation> m_ws;
    // Windows get a pointer to this object. It is a member of the fixture, so it outlives the
    // windows, which are locals of the tests.
    ScriptedDialogs m_dialogs;
};

// The environment variable is set before any window exists. If the database can't be created, the
// failed check makes Qt Test skip all the tests, and its message carries the database error.
void TestBoard::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

// Runs before each test and each data row. The database clean-up comes after the new workstation
// and the program state reset, so the test starts with an empty board and no messages.
void TestBoard::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // Tests change these settings in the database, so they are put back here. A deletion password
    // left behind, for instance, would put a password prompt in front of the plain cancel tests.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', lehetstorno = 'N', toroljelszo = NULL, csakegykonyha = 'N'"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM uzenet"));
    // Kitchen 1 has to exist for the order that filtersAndKitchens() gives to another kitchen.
    // IGNORE is needed because the row is still there from the second run of init() on.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Másik konyha')"));
    QVERIFY(StoreTestConnection(m_db));
}

void TestBoard::cleanup()
{
    // The print hooks are global and may hold references to locals of the test that just ended.
    // Emptying them keeps a later refresh from calling into dead variables, and gives the next
    // test a start without printers.
    OrderPrinters() = OrderPrinting();
    m_ws.reset();
    ReopenMainConnection(m_db);
}

// Inserts an open order dated now and returns its key. The extra text is one column with its SQL
// value, cut at the first equals sign: storno='I' adds ", storno" to the column list and ", 'I'"
// to the values. The value must bring its own quotes, and a second column does not fit in this
// form.
qint64 TestBoard::addOrder(int status, const QString& extra, int kitchen)
{
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, brutto%1) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), %2, %3, 'I', 1500%4)")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QLatin1Char('='), 0, 0))
                .arg(kitchen)
                .arg(status)
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QLatin1Char('='), 1)));
    // LAST_INSERT_ID() belongs to the connection, so this works only on the connection that ran
    // the insert, and before another insert into a table with an automatic key.
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // The order number is made equal to the key, so sorting or searching by the number can be
    // checked with the returned ids.
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1 WHERE rendeles = %1").arg(id));
    return id;
}

// Reads the order keys from the model row by row, in the order the board shows them, so a
// comparison with the result checks the filter and the sorting at once. The key column is looked
// up by name and does not depend on the column order.
QList<qint64> TestBoard::boardOrders(Tfrm_Main& w) const
{
    QList<qint64> out;
    QSqlQueryModel* m = w.board()->model;
    const int key = m->record().indexOf(QStringLiteral("rendeles"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, key), Qt::EditRole).toLongLong();
    return out;
}

std::unique_ptr<Tfrm_Main> TestBoard::openWindow()
{
    auto w = std::make_unique<Tfrm_Main>(&m_dialogs);
    return w;
}

// The five orders differ in status, cancellation or kitchen, so each filter has something to leave
// out. Filter 0 shows statuses 1, 2 and 4 of the own kitchen but neither the cancelled order nor
// the one of kitchen 1. Filter 99 shows the cancelled order alone.
void TestBoard::filtersAndKitchens()
{
    const qint64 pre = addOrder(1);
    const qint64 kitchen = addOrder(2);
    const qint64 delivered = addOrder(4);
    const qint64 cancelled = addOrder(3, QStringLiteral("storno='I'"));
    const qint64 other = addOrder(2, QString(), 1);
    auto w = openWindow();
    QVERIFY(!w->startupFailed());
    QCOMPARE(boardOrders(*w), QList<qint64>{kitchen});   // opens on status 2
    w->trigger(QStringLiteral("aSzur0"));
    QCOMPARE(boardOrders(*w), (QList<qint64>{pre, kitchen, delivered}));
    w->trigger(QStringLiteral("aSzur99"));
    QCOMPARE(boardOrders(*w), QList<qint64>{cancelled});
    // one kitchen for all: the other kitchen's order shows too
    ExecSql(QStringLiteral("UPDATE beallit SET csakegykonyha = 'I'"));
    // The window is already open, so the changed row has to be read into the program's settings
    // before the filter is triggered again.
    LoadSettings();
    w->trigger(QStringLiteral("aSzur2"));
    QCOMPARE(boardOrders(*w), (QList<qint64>{kitchen, other}));
    w->close();
}

// Sorting by the same column a second time turns the direction round: a, b, c becomes c, b, a. The
// search then has to select the middle order, which is the current row in neither direction by
// being first or last.
void TestBoard::serialSortTogglesDirection()
{
    const qint64 a = addOrder(2), b = addOrder(2), c = addOrder(2);
    auto w = openWindow();
    OrderBoard* board = w->board();
    const int ssz = board->model->record().indexOf(QStringLiteral("ssz"));
    board->sortByColumn(ssz);
    QCOMPARE(boardOrders(*w), (QList<qint64>{a, b, c}));
    board->sortByColumn(ssz);
    QCOMPARE(boardOrders(*w), (QList<qint64>{c, b, a}));
    board->search(QStringLiteral("%1").arg(b));   // sorted by the order number: found by it
    QCOMPARE(board->currentOrder(), b);
    w->close();
}

// One row per outcome of the cancel command. The late cancel setting opens the way for a delivered
// order (status 4), but a settled one (status 5) stays refused even with the setting on.
void TestBoard::cancelGuards_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("lateCancel");
    QTest::addColumn<QString>("refusal");   // empty: the question comes
    QTest::newRow("in the kitchen") << 2 << false << "";
    QTest::newRow("handed over") << 3 << false << "Ez a tétel már ki lett adva";
    QTest::newRow("delivered") << 4 << false << "Ez a tétel már ki lett adva";
    QTest::newRow("delivered, late cancel allowed") << 4 << true << "";
    QTest::newRow("settled, late cancel allowed") << 5 << true << "Ez a tétel már el lett számolva futárnak, nem törölhető";
}

// Runs once per data row. A refused cancel must show exactly the expected error and leave storno
// at N; an allowed one must ask first and then set it to I.
void TestBoard::cancelGuards()
{
    QFETCH(int, status);
    QFETCH(bool, lateCancel);
    QFETCH(QString, refusal);
    // Written before the window opens, so the setting is in place in the database when the window
    // starts.
    ExecSql(QStringLiteral("UPDATE beallit SET lehetstorno = '%1'").arg(lateCancel ? QLatin1Char('I') : QLatin1Char('N')));
    const qint64 order = addOrder(status);
    auto w = openWindow();
    // The board opens on status 2, so the filter has to follow the status of the row, for example
    // aSzur4 for a delivered order. Otherwise locate() would not find the order.
    w->trigger(QStringLiteral("aSzur%1").arg(status));
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    // The answer is queued before the action, because the question appears while trigger() is
    // still running. In the refused rows no question comes and the answer stays unused.
    prompts.answerYesNo(true);
    w->trigger(QStringLiteral("aRendelTorol"));
    if (refusal.isEmpty()) {
        QCOMPARE(prompts.entries().first().text, QStringLiteral("Valóban sztornózzam a sort?"));
        QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()),
                 QStringLiteral("I"));
    } else {
        QCOMPARE(prompts.errors(), QStringList{refusal});
        QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()),
                 QStringLiteral("N"));
    }
    w->close();
}

// Answering No leaves the order uncancelled, yet the kitchen ticket still goes out once, with the
// reprint flag set. The hook records the calls in place of a printer, so both the count and the
// flag can be checked.
void TestBoard::cancelAnsweredNoStillReprints()
{
    const qint64 order = addOrder(2);
    auto w = openWindow();
    QList<QPair<qint64, bool>> kitchenPrints;
    OrderPrinters().kitchenTickets = [&](qint64 o, bool, bool reprint) {
        kitchenPrints << qMakePair(o, reprint);
        return true;
    };
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    prompts.answerYesNo(false);
    w->trigger(QStringLiteral("aRendelTorol"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()), QStringLiteral("N"));
    QCOMPARE(kitchenPrints, (QList<QPair<qint64, bool>>{qMakePair(order, true)}));
    w->close();
}

// With a deletion password set, the cancel command asks for it before the usual question. The
// stored value is a hash, so the test writes the hash of the password and types the plain text.
void TestBoard::cancelWithDeletionPassword()
{
    ExecSql(QStringLiteral("UPDATE beallit SET toroljelszo = ") + QStringLiteral("'%1'").arg(HashDeletionPassword(QStringLiteral("titok"))));
    const qint64 order = addOrder(2);
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    // No yes/no answer is queued here: the wrong password must end the command with its own error
    // before the question.
    prompts.answerInput(QStringLiteral("rossz"));
    w->trigger(QStringLiteral("aRendelTorol"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nem megfelelő jelszó")});
    // The recorder keeps earlier entries, so without this the error of the first attempt would
    // still be there in the check after the second one.
    prompts.clear();
    prompts.answerInput(QStringLiteral("titok"));
    prompts.answerYesNo(true);
    w->trigger(QStringLiteral("aRendelTorol"));
    QVERIFY(prompts.errors().isEmpty());
    QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()), QStringLiteral("I"));
    w->close();
}

void TestBoard::markToggles()
{
    const qint64 first = addOrder(2), second = addOrder(2);
    auto w = openWindow();
    QVERIFY(w->board()->locate(first));
    w->trigger(QStringLiteral("aJelol"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT jelolve FROM rendeles WHERE rendeles = %1").arg(first), QString()), QStringLiteral("I"));
    QCOMPARE(w->board()->currentOrder(), second);   // moves to the next row
    // The selection is on the second order now. Without going back, the next trigger would mark
    // that one instead of unmarking the first.
    QVERIFY(w->board()->locate(first));
    w->trigger(QStringLiteral("aJelol"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT jelolve FROM rendeles WHERE rendeles = %1").arg(first), QString()), QStringLiteral("N"));
    w->close();
}

void TestBoard::autoRefreshPrintsEachOrderOnce()
{
    const qint64 web = addOrder(2, QStringLiteral("autonyomtat='I'"));
    addOrder(2);
    auto w = openWindow();
    Workstation().nyomtatHaUj = true;
    QList<qint64> receipts;
    w->autoRefresh();   // no printer part yet: nothing is claimed
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles = %1").arg(web), QString()), QStringLiteral("I"));
    // Both hooks are filled in before the refresh is repeated. The first of the two refreshes
    // prints the waiting order and the second finds the queue empty, so the list holds the order
    // once.
    OrderPrinters().kitchenTickets = [](qint64, bool, bool) { return true; };
    OrderPrinters().receipt = [&](qint64 o, bool) {
        receipts << o;
        return true;
    };
    w->autoRefresh();
    w->autoRefresh();
    QCOMPARE(receipts, QList<qint64>{web});
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles = %1").arg(web), QString()), QStringLiteral("N"));
    Workstation().csakRogzit = true;   // a recording-only place never prints
    // The order is put back in the queue by hand, so there is something to print and the unchanged
    // count of 1 comes from the recording-only setting.
    ExecSql(QStringLiteral("UPDATE rendeles SET autonyomtat = 'I' WHERE rendeles = %1").arg(web));
    w->autoRefresh();
    QCOMPARE(receipts.size(), 1);
    w->close();
}

void TestBoard::autoPrintLosesNoClaimedOrder()
{
    const qint64 web = addOrder(2, QStringLiteral("autonyomtat='I'"));
    auto w = openWindow();
    Workstation().nyomtatHaUj = true;
    Beall().elsokonyhara = false;
    QList<qint64> receipts;
    bool printerWorks = false;
    OrderPrinters().kitchenTickets = [](qint64, bool, bool) { return true; };
    OrderPrinters().receipt = [&](qint64 o, bool) {
        // Attempts are recorded whether they succeed or not, so the list reads web after the
        // failure, web twice after the retry, and stays at two when nothing is left to print.
        receipts << o;
        return printerWorks;   // a failed print has shown its message already
    };

    // The print fails: the claim returns to the queue at once, and the next
    // refresh prints the order.
    w->autoRefresh();
    QCOMPARE(receipts, QList<qint64>{web});
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles = %1").arg(web), QString()), QStringLiteral("I"));
    printerWorks = true;
    w->autoRefresh();
    QCOMPARE(receipts, (QList<qint64>{web, web}));
    w->autoRefresh();
    QCOMPARE(receipts.size(), 2);

    // A program stopped between the claim and the print: the claim stays
    // open, nobody gets the order at once, and after three minutes it
    // returns to the queue, for this workstation or another one.
    const qint64 lost = addOrder(2, QStringLiteral("autonyomtat='I'"));
    {
        // Calling the procedure directly takes the claim without printing, as a program that
        // stopped in between would. Its rows and remaining results must be read to the end,
        // because MySQL refuses another command on the connection while results of a CALL are
        // pending.
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_nyomtatni(%1);").arg(CurrentSession().kitchen));
        while (q.next()) {
        }
        DrainResults(q);
    }
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles = %1").arg(lost), QString()), QStringLiteral("F"));
    w->autoRefresh();
    QCOMPARE(receipts.size(), 2);
    // Moves the claim time back four minutes, past the limit of three, so the test need not wait.
    // The next refresh releases the claim and prints the order in the same pass.
    ExecSql(QStringLiteral("UPDATE rendeles SET nyomtatas_ido = NOW() - INTERVAL 4 MINUTE WHERE rendeles = %1").arg(lost));
    w->autoRefresh();
    QCOMPARE(receipts, (QList<qint64>{web, web, lost}));
    QCOMPARE(QueryStr(QStringLiteral("SELECT autonyomtat FROM rendeles WHERE rendeles = %1").arg(lost), QString()), QStringLiteral("N"));
    w->close();
}

// The real kitchen tickets: an item whose printer the registry lacks is
// shown, its order is neither counted as printed nor taken off the queue,
// and it prints once the printer is set up.
void TestBoard::autoPrintNamesAPrinterNotSetUp()
{
    // The spool knows both printers while the program's registry has only number 1. The item below
    // is sent to number 2, so the missing registration alone stops the ticket.
    PrintSpool spool({QStringLiteral("Konyha"), QStringLiteral("Grill")});
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintGraphic, -1, -1, 40)});
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, afakulcs, nyomtato) VALUES "
                           "(903, 'GRILL', 'Grillcsirke', 27, 2)"));
    const qint64 web = addOrder(2, QStringLiteral("autonyomtat='I'"));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) VALUES "
                           "(%1, 1, 'GRILL', 'Grillcsirke', 1, 2500)").arg(web));
    auto w = openWindow();
    Workstation().nyomtatHaUj = true;
    Beall().elsokonyhara = true;
    Beall().elsocsakkonyhara = true;
    // Puts the real printing code behind the hooks, in place of the recording lambdas used
    // elsewhere. cleanup() takes it out again.
    InstallOrderPrinters();
    PromptRecorder prompts;
    // Joins the queue flag and the print count into one text: I0 is waiting and never printed, N1
    // is done and printed once. COALESCE is needed because CONCAT gives NULL as soon as one part
    // is NULL.
    auto state = [web] {
        return QueryStr(QStringLiteral("SELECT CONCAT(autonyomtat, COALESCE(pld, 0)) FROM rendeles WHERE rendeles = %1")
                            .arg(web),
                        QString());
    };

    w->autoRefresh();
    QCOMPARE(prompts.errors(),
             QStringList{QStringLiteral("Hiba nyomtatás közben:\r\nA(z) 2. nyomtató nincs beállítva.")});
    QVERIFY(spool.jobs().isEmpty());
    QCOMPARE(state(), QStringLiteral("I0"));   // back in the queue, not printed

    // Only the registry changes; the order is not touched. The following refresh finds it still in
    // the queue and prints it, and the error count stays at 1 because no new message is shown.
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintGraphic, -1, -1, 40),
                      PrinterRecord(2, QStringLiteral("Grill"), kPrintGraphic, -1, -1, 40)});
    w->autoRefresh();
    QCOMPARE(prompts.errors().size(), 1);
    QCOMPARE(spool.jobs().size(), 1);
    QCOMPARE(spool.jobs().first().target, QStringLiteral("Grill"));
    QCOMPARE(state(), QStringLiteral("N1"));
    // init() does not delete items or order lines in its own statements, so the rows with fixed
    // keys are removed here.
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor WHERE rendeles = %1").arg(web));
    ExecSql(QStringLiteral("DELETE FROM cikkszam WHERE cikkazon = 903"));
    w->close();
}

// The caller-ID file is taken only at the second poll that sees it, then deleted. A file without a
// number is used up too but leaves the search field as it was; a file with an NMBR line puts that
// number in the field.
void TestBoard::callerIdFile()
{
    const QString file = m_ws->file(QStringLiteral("cid.txt"));
    Workstation().atInputFile = file;
    auto w = openWindow();
    // Set a second time so that the path holds even if opening the window has loaded the
    // workstation settings anew.
    Workstation().atInputFile = file;
    w->customerSearch()->setText(QStringLiteral("előtte"));
    m_ws->write(QStringLiteral("cid.txt"), "DATE=1214\r\nTIME=1030\r\n");
    w->pollCallerId();   // first sight: may still be written
    QVERIFY(QFile::exists(file));
    w->pollCallerId();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(w->customerSearch()->text(), QStringLiteral("előtte"));
    // The same name is used again after the first file was consumed. The new file has to go
    // through its own two polls.
    m_ws->write(QStringLiteral("cid.txt"), "NMBR=06301234567\r\n");
    w->pollCallerId();
    w->pollCallerId();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(w->customerSearch()->text(), QStringLiteral("06301234567"));
    w->close();
}

// Two unread messages wait in the table. The button marks the first as read and hides the panel at
// once, while the second stays unread, which gives I,N in key order.
void TestBoard::messagePanel()
{
    ExecSql(QStringLiteral("INSERT INTO uzenet (szoveg, link, csakegyszer, olvasva) VALUES "
                           "('Frissítés érhető el', 'https://example.org/a', 'N', 'N'), ('Második', NULL, 'I', 'N')"));
    auto w = openWindow();
    // A child widget counts as visible only when its window is shown, so the panel can't be
    // checked before this.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->messagePanel()->isVisible());
    auto* never = w->messagePanel()->findChild<QPushButton*>(QStringLiteral("bTobbetNe"));
    QVERIFY(never);
    never->click();
    QVERIFY(!w->messagePanel()->isVisible());
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(olvasva ORDER BY uzenet) FROM uzenet"), QString()), QStringLiteral("I,N"));
    w->close();
}

// Covers two kinds of text from outside: a message link with a file address, which must not reach
// the URL opener, and a search text full of SQL quoting characters, which must neither raise a
// prompt nor change the rows or the selection.
void TestBoard::badInput()
{
    ExecSql(QStringLiteral("INSERT INTO uzenet (szoveg, link, csakegyszer, olvasva) VALUES ('Nézd meg', 'file:///etc/passwd', 'I', 'N')"));
    const qint64 order = addOrder(2);
    auto w = openWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
    auto* link = w->messagePanel()->findChild<QLabel*>(QStringLiteral("lLink"));
    QVERIFY(link);
    // The signal is emitted directly, so the handler behind the label is tested without a mouse
    // click on the link text.
    emit link->linkActivated(QStringLiteral("file:///etc/passwd"));
    QVERIFY(opened.isEmpty());   // only web links open
    // The opener holds a reference to the local list, so it is taken out before the test ends.
    SetUrlOpener({});
    // a search with quotes and backslashes is only a text to look for
    PromptRecorder prompts;
    w->board()->Edit2->setText(QStringLiteral("x' OR '1'='1 \\"));
    w->board()->search(w->board()->Edit2->text());
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(w->board()->rowCount(), 1);
    QCOMPARE(w->board()->currentOrder(), order);
    w->close();
}

// Lines of the same item are added up and the price is turned into a net unit price. LEVES has 1 +
// 2 = 3 pieces at 1270, and 1270 / 1.27 = 1000; VIZ has 2 at 210, and 210 / 1.05 = 200.
void TestBoard::copyForInvoicing()
{
    const qint64 order = addOrder(2);
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, afakulcs) VALUES "
                           "(901, 'LEVES', 'Leves', 27), (902, 'VIZ', 'Víz', 5)"));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) VALUES "
                           "(%1, 1, 'LEVES', 'Leves', 1, 1270), (%1, 2, 'VIZ', 'Víz', 2, 210), (%1, 3, 'LEVES', 'Leves', 2, 1270)")
                .arg(order));
    // A cancelled line of an item that is also sold normally. If it were counted, VIZ would come
    // out as 7 pieces instead of 2.
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) VALUES "
                           "(%1, 4, 'VIZ', 'Víz', 5, 210, 'I')").arg(order));
    QCOMPARE(InvoiceCopyLines(order, QLatin1Char(',')),
             (QStringList{QStringLiteral("LEVES;3;1000;27"), QStringLiteral("VIZ;2;200;5")}));
    auto w = openWindow();
    QVERIFY(w->board()->locate(order));
    QString copied;
    SetClipboardWriter([&](const QString& t) { copied = t; });
    w->trigger(QStringLiteral("aMasol"));
    SetClipboardWriter({});
    // The text may end with a line break, so empty parts are skipped before the two item lines are
    // counted.
    QCOMPARE(copied.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
    ExecSql(QStringLiteral("DELETE FROM cikkszam WHERE cikkazon IN (901, 902)"));
    w->close();
}

// The view is built without a main window. Its model adds a total row under the two order lines,
// so the count is 3 and the total sits at index 2: 2 × 1500 + 1 × 400 = 3400.
void TestBoard::orderView()
{
    const qint64 order = addOrder(2);
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, extra, db, ar) VALUES "
                           "(%1, 1, 'A', 'Gulyás', 'csípős', 2, 1500), (%1, 2, 'B', 'Kóla', NULL, 1, 400)").arg(order));
    Tfrm_Megnez view(order, {}, {});
    QCOMPARE(view.model->rowCount(), 3);
    QVERIFY(view.model->isTotalRow(2));
    const int value = view.model->fieldIndex(QStringLiteral("ertek"));
    QCOMPARE(view.model->value(2, value).toDouble(), 3400.0);
    QVERIFY(!view.bKonyha->isVisible() && !view.bFogyasztas->isVisibleTo(&view));
    QCOMPARE(QueryInt(QStringLiteral("SELECT 7"), 0), 7);   // the procedure's results were drained
}

// An empty text means the order may go on. Customer 801 is in order, 802 has no payment method,
// 803 has one that is marked deleted, and 804 is blocked. A blocked customer passes
// NewOrderRefusal() and is stopped by BlockedCustomerRefusal(), so a caller needs both checks.
void TestBoard::newOrderGuards()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, fiztip, tiltott) VALUES "
                           "(801, 'Jó Ügyfél', 1, 'N'), (802, 'Nincs fizetési mód', NULL, 'N'), "
                           "(803, 'Törölt fizetési mód', 9, 'N'), (804, 'Tiltott', 1, 'I')"));
    ExecSql(QStringLiteral("INSERT IGNORE INTO fiztip (fiztip, fiztip_nev, torolve) VALUES (1, 'Készpénz', 'N'), (9, 'Régi', 'I')"));
    const QString payment = QStringLiteral("Érvénytelen fizetési mód.\r\nElőször nyisd meg az ügyfél adatlapját, és állíts be fizetési módot.");
    QCOMPARE(NewOrderRefusal(true, 804), QStringLiteral("Lezárt műszak."));   // the shift comes first
    QCOMPARE(NewOrderRefusal(false, -1), QStringLiteral("Nincs ügyfél kiválasztva."));
    QCOMPARE(NewOrderRefusal(false, 802), payment);
    QCOMPARE(NewOrderRefusal(false, 803), payment);
    QCOMPARE(NewOrderRefusal(false, 804), QString());   // the block is checked after the address choice
    QCOMPARE(BlockedCustomerRefusal(804), QStringLiteral("Tiltott ügyfél, rendelés nem kiadható"));
    QCOMPARE(NewOrderRefusal(false, 801), QString());
    QCOMPARE(BlockedCustomerRefusal(801), QString());
    QVERIFY(!CustomerHasAddresses(801));
    // an address erased by the data-protection housekeeping is not offered
    ExecSql(QStringLiteral("INSERT INTO cimek (ugyfel, cim_cim, torolve) VALUES (801, NULL, 'I')"));
    QVERIFY(!CustomerHasAddresses(801));
    ExecSql(QStringLiteral("INSERT INTO cimek (ugyfel, cim_cim) VALUES (801, 'Fő utca')"));
    QVERIFY(CustomerHasAddresses(801));
    ExecSql(QStringLiteral("DELETE FROM cimek WHERE ugyfel = 801"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel BETWEEN 801 AND 804"));
}

// Takes the rights away after the window is open and expects each listed command to refuse with
// the same single message. This holds the commands to checking the rights at the moment they run.
void TestBoard::guardedActionsRefuseWithoutRight()
{
    auto w = openWindow();
    const UserRights all = CurrentSession().rights;
    CurrentSession().rights = UserRights{};
    // A reference to the live session rights, not a copy, so the later change to csakmainyomtat
    // takes effect in the open window.
    UserRights& none = CurrentSession().rights;
    // Each flag is cleared by hand as well, so the test does not depend on the default values of
    // UserRights.
    for (bool* flag : {&none.torzsszerkeszt, &none.rendszergazda, &none.napzar, &none.nyomtathat, &none.keszletnyom,
                       &none.rendtorol, &none.rendmodosit, &none.futarmodosit, &none.regitorol, &none.armodosit,
                       &none.futelszamolhat, &none.lehetkedv, &none.elokiad, &none.osszegzolatszik, &none.bevetelezes,
                       &none.selejtezes, &none.kiadas, &none.leltarozhat})
        *flag = false;
    const qint64 order = addOrder(2);
    // The order was added behind the open board. Reloading and selecting it gives the commands a
    // row to work on, so a refusal can't be put down to an empty selection.
    w->board()->refresh();
    QVERIFY(w->board()->locate(order));
    for (const char* name : {"aBeallit", "aFelhasznalo", "aRegiTorol", "aNapZar", "aFutJav", "aFutarTorol",
                             "aRendelSzerkeszt", "aRendelTorol", "aEtelek", "aFutar", "aKassza", "aKeszlet", "aBevetelez",
                             "aFutarSzamol", "aKeszletModosit", "aRendelBong", "aNyomNapi"}) {
        // A new recorder for each command keeps the messages apart, so the list must hold exactly
        // one. Should a command get past its guard and open a dialog, the timed rejection closes
        // it and the test fails by name instead of hanging.
        PromptRecorder prompts;
        RejectStrayModalsAfter(2000);
        w->trigger(QLatin1String(name));
        QVERIFY2(prompts.errors() == QStringList{QStringLiteral("Nincs jogosultság a művelethez.")}, name);
    }
    QCOMPARE(QueryStr(QStringLiteral("SELECT storno FROM rendeles WHERE rendeles = %1").arg(order), QString()), QStringLiteral("N"));
    // "reports only for today" is enough for the period reports
    none.csakmainyomtat = true;
    {
        PromptRecorder prompts;
        w->trigger(QStringLiteral("aNyomNapi"));
        QVERIFY(prompts.errors().isEmpty());
    }
    // Ctrl+F7 belongs to the reprint alone
    QCOMPARE(w->action(QStringLiteral("aUjraNyom"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
    QVERIFY(w->action(QStringLiteral("aKorabbi"))->shortcut().isEmpty());
    // The session outlives this test, so the saved rights are put back before the window closes.
    CurrentSession().rights = all;
    w->close();
}

// Closing the shift disables the new order and cancel commands, and opening it again enables both.
// The mark command stays available throughout, which shows that the lock covers chosen commands
// and not the whole window.
void TestBoard::closedShiftLocksOrderCommands()
{
    auto w = openWindow();
    QVERIFY(w->action(QStringLiteral("aRendelTorol"))->isEnabled());
    w->setShiftClosed(true);
    QVERIFY(!w->action(QStringLiteral("aRendelTorol"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("aRendeles"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("aJelol"))->isEnabled());   // not a locked command
    w->setShiftClosed(false);
    QVERIFY(w->action(QStringLiteral("aRendelTorol"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("aRendeles"))->isEnabled());
    w->close();
}

// Without a server name in the ini file the online command only reports an error. Once the name is
// there, the two commands together open one address and fill the clipboard.
void TestBoard::onlineNeedsHostedServer()
{
    auto w = openWindow();
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aOnline1"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Ismeretlen szerver, csatlakozás nem lehetséges.")});
    IniWriteString(QStringLiteral("Szolgaltato"), QStringLiteral("Szerver"), QStringLiteral("127.0.0.1"));
    // The update covers a table that already has an owner row, the insert one that has none. The
    // value contains an ampersand and a space on purpose: the address must carry them as %26 and
    // %20, while the clipboard gets the plain text.
    ExecSql(QStringLiteral("UPDATE tulajdonos SET sha = 'ab&c d'"));
    ExecSql(QStringLiteral("INSERT IGNORE INTO tulajdonos (tulajdonos, sha) VALUES ('Teszt Kft.', 'ab&c d')"));
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
    QString copied;
    SetClipboardWriter([&](const QString& t) { copied = t; });
    w->trigger(QStringLiteral("aOnline1"));
    w->trigger(QStringLiteral("aOnline2"));
    SetUrlOpener({});
    SetClipboardWriter({});
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().toString(QUrl::FullyEncoded).endsWith(QStringLiteral("ab%26c%20d")));
    QCOMPARE(copied, QStringLiteral("ab&c d"));
    ExecSql(QStringLiteral("DELETE FROM tulajdonos WHERE tulajdonos = 'Teszt Kft.'"));
    w->close();
}

// One wheel step down over the grid moves the selection by one row, from the first order to the
// second.
void TestBoard::wheelMovesRows()
{
    const qint64 first = addOrder(2), second = addOrder(2);
    auto w = openWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->board()->locate(first));
    w->board()->DBGrid2->setFocus();
    // Focus may arrive only after some events have been handled, so the check is repeated until it
    // does.
    QTRY_VERIFY(w->board()->DBGrid2->hasFocus());
    // In Qt an angle delta of 120 is one notch of a usual wheel, and the minus sign means turning
    // towards the user. The event goes to the viewport, since that is the widget which receives
    // wheel events in a scroll area.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(w->board()->DBGrid2->viewport(), &down);
    QCOMPARE(w->board()->currentOrder(), second);
    w->close();
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included at the end for the test to link.
RAVIO_TEST_MAIN(TestBoard)
#include "tst_board.moc"
