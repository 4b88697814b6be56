// The dispatch station's window against the real server: its start on the
// kitchen's orders, its commands with their captions and keys, the filters
// and colours of its board, the hand-over (one order, the marked ones, the
// refusals), the courier's return, the reprints, the closing labels, the
// order view, the font size and what it writes back at exit.

#include "apps/futar/main_window.h"
#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/lookups.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/desktop.h"
#include "core/vendor_links.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "couriers/courier_picker.h"
#include "couriers/fiscal_register.h"
#include "fiscal/register_link.h"
#include "fiscal/register_settings.h"
#include "sim/fiscat_service_sim.h"
#include "orders/board.h"
#include "orders/order_printing.h"
#include "orders/order_view.h"
#include "sim/tcp_proxy.h"
#include "support/courier_steps.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/install_prints.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

namespace {

// The refusal for an order that has already left the kitchen; handOverRefusals expects the same
// text for a handed-over and a delivered order.
const QString kStationTaken = QStringLiteral("Ez a tétel már ki lett adva futárnak.");

// The visible titles of the board, left to right.
QStringList VisibleTitles(const OrderBoard* board)
{
    // Walks the header by position on the screen and maps each position to its model column, so a
    // moved column appears where the user sees it. Hidden columns are left out.
    QStringList titles;
    const QHeaderView* header = board->DBGrid2->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!board->DBGrid2->isColumnHidden(logical))
            titles << board->model->headerData(logical, Qt::Horizontal).toString();
    }
    return titles;
}

// Lists the order numbers in the board's current row order, so tests can check the filter and the
// sort with one comparison. The edit role gives the raw value, free of display formatting.
QStringList BoardOrders(const OrderBoard* board)
{
    QStringList out;
    const int c = board->model->record().indexOf(QStringLiteral("rendeles"));
    for (int r = 0; r < board->rowCount(); ++r)
        out << board->model->data(board->model->index(r, c), Qt::EditRole).toString();
    return out;
}

// The receipt and the kitchen tickets write what they would print into printed.
void RecordReprints(QStringList& printed)
{
    // Both lambdas keep a reference to the caller's list, so it must live as long as they may be
    // called; cleanup puts the default printers back. The flags are written as 1 or 0, which is
    // how the expected texts spell them.
    OrderPrinters().receipt = [&printed](qint64 o, bool direct) {
        printed << QStringLiteral("receipt %1 direct=%2").arg(o).arg(direct);
        return true;
    };
    OrderPrinters().kitchenTickets = [&printed](qint64 o, bool direct, bool reprint) {
        printed << QStringLiteral("kitchen %1 direct=%2 reprint=%3").arg(o).arg(direct).arg(reprint);
        return true;
    };
}

// Separators are skipped and submenus are not entered: a submenu counts as one entry, by its own
// caption.
QStringList MenuCaptions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

} // namespace

// Each test first prepares rows and INI values, then opens the station, because the window reads
// its settings and fills its board while it is constructed. Commands are triggered by name, and
// the results are read from the board, the database, the recorded prompts or the printer hooks.
// The database is created once; init empties and refills the tables, and cleanup puts back the
// program-wide hooks and the main connection, so the tests do not depend on their order.
class TestDispatchStation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsOnTheKitchenBoard();
    void storedConnectionsUpTo100();
    void commands_data();
    void commands();
    void menus();
    void filtersShowTheKitchensOrders();
    void rowColours();
    void searchAndSort();
    void handOverCurrentOrder();
    void handOverRefusals_data();
    void handOverRefusals();
    void cancelledPickerChangesNothing();
    void batchHandsOverMarkedOrders();
    void noFiscalRegister_data();
    void noFiscalRegister();
    void fiscalPrinterRegisters();
    void handOverEarnsBonusConsumesStockAndPrints();
    void courierReturns();
    void reprints();
    void orderView();
    void closingLabels();
    void fontSize();
    void helpAndMap();
    void databaseAwayAndBack();
    void exitWritesTheIniFile();
    void failedStartWritesNothing();

private:
    qint64 addOrder(int status, const QString& extra = QString());
    std::unique_ptr<dispatch::Tfrm_Main> openStation();
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    // Shared by the windows that openStation makes, which get a pointer to it. Tests that need a
    // login or a choice of connection bring their own dialogs, so no answer is left over here.
    ScriptedDialogs m_dialogs;
};

void TestDispatchStation::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestDispatchStation::init()
{
    // cleanup has already released the previous workstation, so two never exist together.
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // Puts the program-wide settings back to their defaults, so no value read by an earlier test
    // remains.
    Beall() = TBeall();
    // Without a login the station starts with no questions; startsOnTheKitchenBoard turns the
    // login and the single-kitchen setting on for itself.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vannaplozas = 'I', csakegykonyha = 'N', idokoz = 5"));
    // Order lines go before orders, and orders before the couriers and customers they name.
    for (const char* table : {"rendeles_sor", "rendeles", "naplozas", "futar", "ugyfel", "cikkgyujto", "cikkszam"})
        ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // This row is not deleted between tests, hence IGNORE. It is the second kitchen, whose orders
    // must stay off the station's board.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Másik konyha')"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, beosztas, raktar, ofutar, torolve) VALUES "
                           "('KOVACS', 'Kovács Bence', 'Futár', 0, 'I', 'N'), ('SZABO', 'Szabó Dániel', 'Futár', 0, 'I', 'N')"));
    // Customer 1 is the one addOrder puts on its orders.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Kiss Anna')"));
    // The station finds its connection among the stored ones, so it must be stored before a window
    // is opened.
    QVERIFY(StoreTestConnection(m_db));
}

void TestDispatchStation::cleanup()
{
    // Hooks set by the tests refer to their local variables, so they have to go before the next
    // test can call them.
    OrderPrinters() = OrderPrinting();
    FiscalRegister() = FiscalRegistration();
    // Ends a register link that a test left open when it stopped at a failed check.
    EndRegisterLink();
    m_ws.reset();
    // A test may leave the main connection closed or changed, and the next init runs SQL before it
    // opens a window.
    ReopenMainConnection(m_db);
}

// Adds an order of kitchen 0 for customer 1, priced 1500, and returns its number. The text in
// extra is a list of SQL assignments applied afterwards, so it can override the defaults. For
// order 7, "raktar=1" gives: UPDATE rendeles SET ssz = 7, raktar=1 WHERE rendeles = 7.
qint64 TestDispatchStation::addOrder(int status, const QString& extra)
{
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, ar, brutto, ugyfel) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, %1, 'I', 1500, 1500, 1)")
                .arg(status));
    // LAST_INSERT_ID belongs to the connection, so it has to be read on the same one, before any
    // other insert.
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // The number fills both %1 marks and the assignments go in last, so a percent sign inside them
    // is not taken for a placeholder.
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1%2 WHERE rendeles = %1")
                .arg(id)
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
    return id;
}

// The constructor does the whole start, so startupFailed() and the board can be checked at once.
// Changes to the INI file or the settings that the start reads must come before this call.
std::unique_ptr<dispatch::Tfrm_Main> TestDispatchStation::openStation()
{
    return std::make_unique<dispatch::Tfrm_Main>(&m_dialogs);
}

void TestDispatchStation::startsOnTheKitchenBoard()
{
    // one kitchen for all does not widen the station's board
    ExecSql(QStringLiteral("UPDATE beallit SET csakegykonyha = 'I'"));
    const qint64 here = addOrder(2);
    // Same status but in the other kitchen: it would appear if the single-kitchen setting widened
    // the board.
    addOrder(2, QStringLiteral("raktar=1"));
    auto w = openStation();
    QVERIFY(!w->startupFailed());
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Ravio.Futár")));
    QCOMPARE(ApplicationTitle(), QStringLiteral("Ravio.Futár"));
    QVERIFY(w->action(QStringLiteral("aSzur2"))->isChecked());
    QCOMPARE(w->board()->filter(), 2);
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(here)});
    // Checks the condition in the query itself, so the restriction is made by the server and not
    // by hiding rows.
    QVERIFY(w->board()->queryLines().join(u' ').contains(QLatin1String("(raktar=0)")));
    QCOMPARE(VisibleTitles(w->board()),
             (QStringList{QStringLiteral("Sorszám"), QStringLiteral("Dátum"), QStringLiteral("Idő"), QStringLiteral("Futár"),
                          QStringLiteral("Ügyfél"), QStringLiteral("Cím"), QStringLiteral("Ár"), QStringLiteral("Nyom?")}));
    // the serial number as "000", the price as "### ### ##0"
    const int ssz = w->board()->model->record().indexOf(QStringLiteral("ssz"));
    const int price = w->board()->model->record().indexOf(QStringLiteral("ar"));
    // Three digits are the least, not the most: order 7 shows as "007", order 1234 in full.
    QCOMPARE(w->board()->model->index(0, ssz).data().toString(), QStringLiteral("%1").arg(here, 3, 10, QLatin1Char('0')));
    QCOMPARE(w->board()->model->index(0, price).data().toString(), QStringLiteral("1 500"));
    // the refresh timer runs with the settings' interval; without a login the user is the administrator
    QVERIFY(w->autoRefreshRunning());
    QCOMPARE(CurrentSession().userName, QStringLiteral("rendszergazda"));
    QVERIFY(w->userPanel()->text().isEmpty());
    // a courier-only user works here
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    // The user stays in the table after the test, so a repeated insert has to be ignored.
    ExecSql(QStringLiteral("INSERT IGNORE INTO felhasznalo (felhasznalo, jelszomd5, csakfutar, torolve) "
                           "VALUES ('futarpult', '', 'I', 'N')"));
    // With the login switched on, the start asks for a user, so this window needs dialogs that
    // answer with the one just added.
    ScriptedDialogs login;
    login.loginUser = QStringLiteral("futarpult");
    dispatch::Tfrm_Main courierOnly(&login);
    QVERIFY(!courierOnly.startupFailed());
    QCOMPARE(courierOnly.userPanel()->text(), QStringLiteral("felhasználó: futarpult"));
    courierOnly.close();
    w->close();
}

// The stored connections are offered as in the main program, up to number
// 100, under the main program's caption; the one chosen is the one opened.
void TestDispatchStation::storedConnectionsUpTo100()
{
    {
        IniFile ini(IniPath());
        ConnectionParams p = m_db.params();
        p.host = QStringLiteral("127.0.0.1");
        // The numbers leave gaps after 1 and reach the upper end, so a search that stopped at the
        // first missing entry or before 100 would fail.
        for (const auto& [number, name] : {std::pair{57, "Ötvenhetedik"}, std::pair{100, "Századik"}}) {
            p.displayName = QString::fromUtf8(name);
            // The entry is stored scrambled, in the form in which the start reads it back.
            ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr%1").arg(number), ScrambleText(p.toConnectionString()));
        }
        // Saved before the window is built, as the list of connections is read during the start.
        QVERIFY(ini.save());
    }
    ScriptedDialogs dialogs;
    // The answer counts from 0: entry 0 is number 1, entry 1 is number 57 and entry 2 is number
    // 100.
    dialogs.chooseAnswer = 2;
    dispatch::Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(dialogs.entriesSeen,
             (QStringList{QStringLiteral("1; Teszt"), QStringLiteral("57; Ötvenhetedik"), QStringLiteral("100; Századik")}));
    QCOMPARE(CurrentSession().displayName, QStringLiteral("Századik"));
    QVERIFY(w.windowTitle().endsWith(QStringLiteral(" (Századik)]")));
    // cancelled: the program does not start
    ScriptedDialogs cancelled;
    // -1 is the answer of a cancelled choice.
    cancelled.chooseAnswer = -1;
    dispatch::Tfrm_Main none(&cancelled);
    QVERIFY(none.startupFailed());
    w.close();
}

void TestDispatchStation::commands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    // An empty key sequence means that the command must have no shortcut, so a key added by
    // accident fails its row.
    const QList<std::tuple<const char*, const char*, QKeySequence>> rows{
        {"aKiadFutar", "Futárnak", QKeySequence(Qt::Key_F4)},
        {"aFutVissza", "Futár vissza", QKeySequence(Qt::Key_F3)},
        {"aNyomtat", "Vevő blokk", QKeySequence(Qt::Key_F7)},
        {"aNyomtat2", "Konyha blokk", QKeySequence(Qt::Key_F8)},
        {"aZaroCimke", "Záró címke", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"aMegnez", "Megnéz", QKeySequence(Qt::Key_F9)},
        {"aTerkep2", "Térkép", QKeySequence()},
        {"aSzur2", "Konyhán", QKeySequence()},
        {"aSzur3", "Futárnak kiadva", QKeySequence()},
        {"aSzur4", "Kiszállítva", QKeySequence()},
        {"aFrissit", "Frissítés", QKeySequence(Qt::Key_F5)},
        {"aBetuNovel", "Betűméret növelése", QKeySequence(Qt::Key_F11)},
        {"aBetuCsokkent", "Betűméret csökkentése", QKeySequence(Qt::Key_F12)},
        {"aSugo", "Súgó", QKeySequence(Qt::Key_F1)},
        {"aNevjegy", "Névjegy", QKeySequence(Qt::ALT | Qt::Key_F1)},
        {"aBezar", "Bezár", QKeySequence()},
    };
    for (const auto& [name, caption, key] : rows)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption) << key;
}

void TestDispatchStation::commands()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    auto w = openStation();
    // A name that is not among the window's actions gives null, which fails here and not at the
    // first use.
    QAction* a = w->action(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    // Commands without a key have to match too, but they are left out of the search for clashes
    // below, since several of them share the empty sequence.
    QCOMPARE(a->shortcut(), key);
    // no two commands share a key
    if (!key.isEmpty())
        for (const QString& other : w->actionNames())
            if (other != name)
                QVERIFY2(w->action(other)->shortcut() != key, qPrintable(other));
    w->close();
}

void TestDispatchStation::menus()
{
    auto w = openStation();
    QStringList titles;
    for (QAction* m : w->menuBar()->actions())
        titles << m->text();
    // The order counts as well: the checks below reach the menus by their positions 0, 1 and 2.
    QCOMPARE(titles, (QStringList{QStringLiteral("Rendelés"), QStringLiteral("Nézet"), QStringLiteral("Súgó")}));
    const QMenu* orders = w->menuBar()->actions().at(0)->menu();
    // For this menu only the presence of the captions is checked, while the two smaller menus are
    // compared entry by entry.
    for (const char* caption : {"Futárnak", "Konyhán", "Futárnak kiadva", "Kiszállítva", "Vevő blokk", "Konyha blokk", "Bezár"})
        QVERIFY2(MenuCaptions(orders).contains(QString::fromUtf8(caption)), caption);
    QCOMPARE(MenuCaptions(w->menuBar()->actions().at(1)->menu()),
             (QStringList{QStringLiteral("Betűméret növelése"), QStringLiteral("Betűméret csökkentése")}));
    QCOMPARE(MenuCaptions(w->menuBar()->actions().at(2)->menu()),
             (QStringList{QStringLiteral("Súgó"), QStringLiteral("Névjegy")}));
    // the grid's menu: hand-over, reprints, map and the filters
    const QStringList popup = MenuCaptions(w->gridMenu());
    // The filters are represented by the caption of their entry, Szűrés, as MenuCaptions does not
    // go into submenus.
    for (const char* caption : {"Futárnak", "Vevő blokk", "Konyha blokk", "Térkép", "Szűrés"})
        QVERIFY2(popup.contains(QString::fromUtf8(caption)), caption);
    // the about box names the program and its version
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aNevjegy"));
    QCOMPARE(prompts.texts().size(), 1);
    QVERIFY(prompts.texts().first().startsWith(QStringLiteral("Ravio.Futár\r\nV26.0.0.708")));
    w->close();
}

void TestDispatchStation::filtersShowTheKitchensOrders()
{
    // One order for each of the three filters, followed by three that must not appear under any of
    // them: a cancelled one, one of the other kitchen and one with status 1.
    const qint64 kitchen = addOrder(2);
    const qint64 onTheRoad = addOrder(3, QStringLiteral("futar='KOVACS', kiadva='I'"));
    const qint64 delivered = addOrder(4, QStringLiteral("futar='KOVACS', kiadva='I'"));
    addOrder(2, QStringLiteral("storno='I'"));
    addOrder(3, QStringLiteral("raktar=1"));
    addOrder(1);
    auto w = openStation();
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(kitchen)});
    // Each filter has to replace the previous one, so the lists hold a single order and do not add
    // up.
    w->trigger(QStringLiteral("aSzur3"));
    QVERIFY(w->action(QStringLiteral("aSzur3"))->isChecked());
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(onTheRoad)});
    w->trigger(QStringLiteral("aSzur4"));
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(delivered)});
    w->trigger(QStringLiteral("aSzur2"));
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(kitchen)});
    // the detail strip under the grid
    QCOMPARE(w->board()->lStatusz->text(), QStringLiteral("Konyhán"));
    w->close();
}

void TestDispatchStation::rowColours()
{
    // a pre-order (requested two hours after it was taken) that is late as
    // well, a late order, a marked one (marks are not the station's colour)
    const qint64 preOrder = addOrder(2, QStringLiteral("ido='08:00:00', ido_kiadni='10:00:00'"));
    // Requested for 10:00, it is 45 minutes late at the fixed time of 10:45. It was taken only ten
    // minutes ahead, so it is no pre-order.
    const qint64 late = addOrder(2, QStringLiteral("ido='09:50:00', ido_kiadni='10:00:00'"));
    // Requested for 12:00, still ahead at 10:45, so nothing but the mark could colour it.
    const qint64 marked = addOrder(2, QStringLiteral("ido='11:50:00', ido_kiadni='12:00:00', jelolve='I'"));
    auto w = openStation();
    OrderBoard* board = w->board();
    // The fixed clock keeps the colours independent of the time of day at which the test runs.
    board->model->setClock([] { return QTime(10, 45); });
    const int name = board->model->record().indexOf(QStringLiteral("ugyfel_nev"));
    // locate() makes the order the current row, and the colours are read from that row. An order
    // that is not on the board gives a readable text in place of colours.
    auto colours = [&](qint64 order) {
        if (!board->locate(order))
            return QStringLiteral("not listed");
        const QModelIndex i = board->model->index(board->DBGrid2->currentIndex().row(), name);
        return i.data(Qt::ForegroundRole).value<QColor>().name() + QLatin1Char(' ')
            + i.data(Qt::BackgroundRole).value<QColor>().name();
    };
    // This order is late too, so the pre-order colours have to win over those of lateness.
    QCOMPARE(colours(preOrder), QStringLiteral("#ff00ff #ffd2ff"));   // magenta on light pink
    QCOMPARE(colours(late), QStringLiteral("#800000 #ffffb9"));       // maroon on light yellow
    QCOMPARE(colours(marked), QStringLiteral("#000000 #ffffff"));     // default colours
    w->close();
}

void TestDispatchStation::searchAndSort()
{
    // The orders are added in the reverse order of their customers' names, so sorting by name
    // visibly changes the list.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (2, 'Bodnár Béla'), (3, 'Antal Ádám')"));
    const qint64 kiss = addOrder(2);
    const qint64 bodnar = addOrder(2, QStringLiteral("ugyfel=2"));
    const qint64 antal = addOrder(2, QStringLiteral("ugyfel=3"));
    auto w = openStation();
    // The focus checks below need a window that is really on the screen.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    OrderBoard* board = w->board();
    QCOMPARE(BoardOrders(board), (QStringList{QString::number(kiss), QString::number(bodnar), QString::number(antal)}));
    // a title click sorts by the column; the serial number title twice reverses
    board->sortByColumn(board->model->record().indexOf(QStringLiteral("ugyfel_nev")));
    QCOMPARE(BoardOrders(board), (QStringList{QString::number(antal), QString::number(bodnar), QString::number(kiss)}));
    const int ssz = board->model->record().indexOf(QStringLiteral("ssz"));
    // The first click sorts upwards and the second reverses. The result equals the list by name
    // only because the orders were added in reverse name order; the third click brings the first
    // order back to the top.
    board->sortByColumn(ssz);
    board->sortByColumn(ssz);
    QCOMPARE(BoardOrders(board), (QStringList{QString::number(antal), QString::number(bodnar), QString::number(kiss)}));
    board->sortByColumn(ssz);
    QCOMPARE(BoardOrders(board).first(), QString::number(kiss));
    // typed in the grid: the search by the sort column starts; Down returns to the grid
    board->sortByColumn(board->model->record().indexOf(QStringLiteral("ugyfel_nev")));
    board->DBGrid2->setFocus();
    // The letter typed in the grid must not get lost: the search box takes the focus and already
    // holds it. By name "b" finds Bodnár.
    QTest::keyClicks(board->DBGrid2, QStringLiteral("b"));
    // The focus can move on a later event, so the check waits and does not look just once.
    QTRY_VERIFY(board->Edit2->hasFocus());
    QCOMPARE(board->Edit2->text(), QStringLiteral("b"));
    QCOMPARE(board->currentOrder(), bodnar);
    QTest::keyClicks(board->Edit2, QStringLiteral("o"));
    QCOMPARE(board->currentOrder(), bodnar);
    // Down only gives the focus back; the current order stays Bodnár, from which the wheel steps
    // below are counted.
    QTest::keyClick(board->Edit2, Qt::Key_Down);
    QTRY_VERIFY(board->DBGrid2->hasFocus());
    // a notch of the wheel is one press of Down (back) or Up (forward)
    for (const auto& [delta, expected] : {std::pair{-120, kiss}, std::pair{120, bodnar}}) {
        // 120 is one notch in Qt's wheel units. In the name order Antal, Bodnár, Kiss, the -120
        // goes from Bodnár on to Kiss and the +120 returns to Bodnár.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Item views receive wheel events on their viewport, so the event is sent there.
        QApplication::sendEvent(board->DBGrid2->viewport(), &wheel);
        QCOMPARE(board->currentOrder(), expected);
    }
    w->close();
}

void TestDispatchStation::handOverCurrentOrder()
{
    const qint64 order = addOrder(2);
    auto w = openStation();
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    // The choice has to be arranged before the command, which does not return while the picker is
    // open.
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(prompts.entries().isEmpty());
    // Status 3 with the courier's code; an untouched order reads "2||N|N".
    QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    QCOMPARE(CourierLogLines(), QStringList{QStringLiteral("Futárnak kiad: %1 - KOVACS").arg(order)});
    // the board has been read again: the order left the kitchen's list
    QVERIFY(!BoardOrders(w->board()).contains(QString::number(order)));
    // The command has to be available again for the next order, here and after a refusal or a
    // cancelled choice.
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestDispatchStation::handOverRefusals_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("filter");
    QTest::newRow("handed over") << 3 << "aSzur3";
    QTest::newRow("delivered") << 4 << "aSzur4";
}

void TestDispatchStation::handOverRefusals()
{
    QFETCH(int, status);
    QFETCH(QString, filter);
    // The order already belongs to SZABO, so a second hand-over would show as a change of courier.
    const qint64 order = addOrder(status, QStringLiteral("futar='SZABO', kiadva='I'"));
    auto w = openStation();
    // The order is not in the kitchen's list; without its own filter locate() would not find it.
    w->trigger(filter);
    QVERIFY(w->board()->locate(order));
    // The state is compared before and after, so one check serves both statuses.
    const QString before = HandOverState(order);
    PromptRecorder prompts;
    ModalGuard guard(3000);   // no picker may open
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(prompts.errors(), QStringList{kStationTaken});
    QCOMPARE(HandOverState(order), before);
    QVERIFY(CourierLogLines().isEmpty());
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

void TestDispatchStation::cancelledPickerChangesNothing()
{
    const qint64 order = addOrder(2);
    auto w = openStation();
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    PickCourierNext(QString());
    w->trigger(QStringLiteral("aKiadFutar"));
    // A cancelled choice is no error: the order keeps its status, has no courier, and no box
    // appears.
    QCOMPARE(HandOverState(order), QStringLiteral("2||N|N"));
    QVERIFY(prompts.entries().isEmpty());
    QVERIFY(w->action(QStringLiteral("aKiadFutar"))->isEnabled());
    w->close();
}

// Three orders marked in the main program: one courier choice at the
// station hands all three over and clears their marks; the current,
// unmarked order stays in the kitchen.
void TestDispatchStation::batchHandsOverMarkedOrders()
{
    // Being the current row does not count once there are marked orders; this one has to stay
    // behind.
    const qint64 current = addOrder(2);
    const qint64 a = addOrder(2, QStringLiteral("jelolve='I'"));
    const qint64 b = addOrder(2, QStringLiteral("jelolve='I'"));
    const qint64 c = addOrder(2, QStringLiteral("jelolve='I'"));
    auto w = openStation();
    QVERIFY(w->board()->locate(current));
    PromptRecorder prompts;
    // Only one choice is arranged, so a station that asked for each order separately would be left
    // with a picker that nobody answers.
    PickCourierNext(QStringLiteral("SZABO"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(prompts.entries().isEmpty());
    for (qint64 order : {a, b, c})
        QCOMPARE(HandOverState(order), QStringLiteral("3|SZABO|I|N"));
    QCOMPARE(HandOverState(current), QStringLiteral("2||N|N"));
    // Marks left in the table would pull the same orders into the next hand-over.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE jelolve = 'I'"), -1), 0);
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(current)});
    w->close();
}

void TestDispatchStation::noFiscalRegister_data()
{
    QTest::addColumn<int>("kind");
    // Kinds 1 and 2 are cash registers; kind 3, the fiscal printer, has its own test below.
    QTest::newRow("cash register") << 1;
    QTest::newRow("cash register 2") << 2;
}

// A cash register gets only what the main program's box sends: the station
// neither opens the link nor sends it the order, and the hand-over goes
// through.
void TestDispatchStation::noFiscalRegister()
{
    QFETCH(int, kind);
    {
        IniFile ini(IniPath());
        ini.writeInt(QStringLiteral("Penztargep"), QStringLiteral("PenztargepTipus"), kind);
        QVERIFY(ini.save());
    }
    QList<qint64> registered;
    // Records any order that is sent, so an empty list at the end proves that the station did not
    // call it.
    FiscalRegister().send = [&](qint64 o) {
        registered << o;
        return QStringLiteral("999");
    };
    // Even with the tick reported as set, the station must not send the order.
    FiscalRegister().registerTicked = [] { return true; };
    const qint64 order = addOrder(2);
    auto w = openStation();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Shows that the kind was read from the INI file; otherwise the missing link below would prove
    // nothing.
    QCOMPARE(Workstation().penztargepTipus, kind);
    QVERIFY(!CurrentRegisterLink());
    QVERIFY(!QFile::exists(m_ws->file(QStringLiteral("Penztargep.log"))));
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY(prompts.errors().isEmpty());
    QVERIFY(registered.isEmpty());
    // The hand-over itself goes through as if there were no register.
    QCOMPARE(HandOverState(order), QStringLiteral("3|KOVACS|I|N"));
    w->close();
}

// A fiscal printer registers every sale handed over at the station, as at
// the main program: a printed receipt goes with the hand-over, a refusal
// leaves the order in the kitchen and is shown once.
void TestDispatchStation::fiscalPrinterRegisters()
{
    FiscatServiceSim sim;
    // The fault is placed so that the first order passes and the second is refused in the same
    // window.
    sim.setFault(5, FiscatServiceSim::Fault::PaperOut);   // the second receipt's opening
    RegisterSettings settings;
    settings.penztargepTipus = 3;
    // The port is the one the running simulator listens on, so it must be started before the
    // settings are saved.
    settings.fiscatLnk = QStringLiteral("http://127.0.0.1:%1/Request").arg(sim.port());
    QVERIFY(SaveRegisterSettings(settings));
    {
        IniFile ini(IniPath());
        // The kind is written to the INI file as well as to the register settings, both before the
        // window opens.
        ini.writeInt(QStringLiteral("Penztargep"), QStringLiteral("PenztargepTipus"), 3);
        QVERIFY(ini.save());
    }
    const qint64 first = addOrder(2);
    const qint64 second = addOrder(2);
    // One item of 1500 makes the lines add up to the price that addOrder gives the order.
    for (qint64 order : {first, second})
        ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs) "
                               "VALUES (%1, 1, 'L1', 'Lángos', 1, 1500, 27)")
                    .arg(order));
    auto w = openStation();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Unlike with the cash registers, the station opens the link itself once it is shown.
    QVERIFY(CurrentRegisterLink());
    PromptRecorder prompts;
    QVERIFY(w->board()->locate(first));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('/'))));
    QCOMPARE(HandOverState(first), QStringLiteral("3|KOVACS|I|N"));
    // The receipt number has to be stored with the order it belongs to.
    QCOMPARE(QueryStr(QStringLiteral("SELECT nyugta2 FROM penztargep_nyugta WHERE rendeles = %1").arg(first), QString()),
             QStringLiteral("101"));

    QVERIFY(w->board()->locate(second));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    // The recorder has been running since before the first hand-over, so a list of exactly one
    // error shows both that the first gave none and that the refusal was reported once.
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("F999: Kifogyott a papír")});
    // No receipt, no hand-over: the order stays in the kitchen without a courier.
    QCOMPARE(HandOverState(second), QStringLiteral("2||N|N"));
    w->close();
    // The link ends with the window, so the next station starts without one.
    QVERIFY(!CurrentRegisterLink());
}

void TestDispatchStation::handOverEarnsBonusConsumesStockAndPrints()
{
    // Ten per cent of the order's 1500 gives the 150 checked below.
    ExecSql(QStringLiteral("UPDATE ugyfel SET bonusz = 10 WHERE ugyfel = 1"));
    {
        IniFile ini(IniPath());
        // Makes the station print after a hand-over; it is saved before the window reads the file.
        ini.writeBool(QStringLiteral("Alapertek"), QStringLiteral("FutarUtanNyom"), true);
        QVERIFY(ini.save());
    }
    // a portion of the soup takes 0.3 kg of beef: two portions go with the hand-over
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, mert) VALUES (1, 'MARHA', 'Marhahús', 3)"));
    // Comes after the material has been added, since the last check reads that material's stock
    // row.
    FillStockRows();
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, ezkoret, aktiv) VALUES "
                           "(1, 'GUL', 'Gulyásleves', 750, 'N', 'I')"));
    // Ties the soup to the beef: 0.3 for each portion sold.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, 1, 0.3)"));
    const qint64 order = addOrder(2);
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (%1, 1, 'GUL', 'Gulyásleves', 2, 750)")
                .arg(order));
    auto w = openStation();
    QStringList printed;
    OrderPrinters().receipt = [&](qint64 o, bool direct) {
        printed << QStringLiteral("receipt %1 %2").arg(o).arg(direct);
        return true;
    };
    OrderPrinters().bonusVoucher = [&](qint64 o) { printed << QStringLiteral("voucher %1").arg(o); };
    QVERIFY(w->board()->locate(order));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aKiadFutar"));
    // The order of the list matters: the receipt comes first, the voucher after it, each once.
    QCOMPARE(printed, (QStringList{QStringLiteral("receipt %1 1").arg(order), QStringLiteral("voucher %1").arg(order)}));
    // the bonus was earned with the hand-over
    QCOMPARE(QueryFloat(QStringLiteral("SELECT bonuszft FROM rendeles WHERE rendeles = %1").arg(order), -1), 150.0);
    // ...and the stock consumed, once
    QCOMPARE(QueryFloat(QStringLiteral("SELECT db FROM keszlet WHERE raktar = 0 AND gyujto = 1"), 99), -0.6);
    w->close();
}

void TestDispatchStation::courierReturns()
{
    const qint64 mine = addOrder(3, QStringLiteral("futar='KOVACS', kiadva='I'"));
    // Also on the road, but with another courier: it shows that only the chosen courier's orders
    // come back.
    const qint64 other = addOrder(3, QStringLiteral("futar='SZABO', kiadva='I'"));
    auto w = openStation();
    w->trigger(QStringLiteral("aSzur3"));
    PickCourierNext(QStringLiteral("KOVACS"));
    w->trigger(QStringLiteral("aFutVissza"));
    // Returning sets the status from 3 to 4, which takes the order off the list shown here.
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(mine), -1), 4);
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(other), -1), 3);
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(other)});
    w->close();
}

void TestDispatchStation::reprints()
{
    const qint64 order = addOrder(2);
    auto w = openStation();
    QStringList printed;
    RecordReprints(printed);
    QVERIFY(w->board()->locate(order));
    w->trigger(QStringLiteral("aNyomtat"));
    w->trigger(QStringLiteral("aNyomtat2"));
    // The kitchen ticket asked for at the board is marked as a reprint, unlike the one printed
    // from the order view.
    QCOMPARE(printed, (QStringList{QStringLiteral("receipt %1 direct=1").arg(order),
                                   QStringLiteral("kitchen %1 direct=1 reprint=1").arg(order)}));
    // no order on the board: nothing
    printed.clear();
    // There is no delivered order, so this filter empties the board and leaves the commands
    // without a current order.
    w->trigger(QStringLiteral("aSzur4"));
    w->trigger(QStringLiteral("aNyomtat"));
    w->trigger(QStringLiteral("aNyomtat2"));
    QVERIFY(printed.isEmpty());
    w->close();
}

void TestDispatchStation::orderView()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, ezkoret, aktiv) VALUES "
                           "(1, 'GUL', 'Gulyásleves', 1500, 'N', 'I')"));
    const qint64 order = addOrder(2);
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (%1, 1, 'GUL', 'Gulyásleves', 1, 1500)")
                .arg(order));
    auto w = openStation();
    QStringList printed;
    RecordReprints(printed);
    QVERIFY(w->board()->locate(order));
    QStringList seen;
    // Arranged before the command, because the view is modal. Captions, keys and the first line
    // are collected inside, while the view exists.
    WhenModal<Tfrm_Megnez>([&](Tfrm_Megnez* v) {
        seen << v->windowTitle() << v->bKonyha->text() << v->bFogyasztas->text() << v->bBezar->text()
             << v->bKonyha->shortcut().toString() << v->bFogyasztas->shortcut().toString();
        // The column is looked up by name, so the check does not depend on the order of the
        // columns.
        const int name = v->model->fieldIndex(QStringLiteral("cikkszam_nev"));
        seen << v->model->index(0, name).data().toString();
        v->bKonyha->click();
        v->bFogyasztas->click();
        // Escape has to close the view; until then the command that opened it does not return.
        QTest::keyClick(v, Qt::Key_Escape);
    });
    w->trigger(QStringLiteral("aMegnez"));
    QCOMPARE(seen, (QStringList{QStringLiteral("Rendelés"), QStringLiteral("Konyha"), QStringLiteral("Fogyasztási lista"),
                                QStringLiteral("Bezár"), QStringLiteral("Ctrl+Shift+F7"), QStringLiteral("Ctrl+F7"),
                                QStringLiteral("Gulyásleves")}));
    // the view prints in the normal mode, straight to the printer
    QCOMPARE(printed, (QStringList{QStringLiteral("kitchen %1 direct=1 reprint=0").arg(order),
                                   QStringLiteral("receipt %1 direct=1").arg(order)}));
    w->close();
}

void TestDispatchStation::closingLabels()
{
    // Only the soup has vanbix set. The rice is a side dish without it, so an order with both
    // lines must give a single label.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, vanbix, ezkoret, aktiv) VALUES "
                           "(1, 'GUL', 'Gulyásleves', 1500, 1, 'N', 'I'), (2, 'RIZS', 'Párolt rizs', 300, 0, 'I', 'I')"));
    const qint64 order = addOrder(2);
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) VALUES "
                           "(%1, 1, 'GUL', 'Gulyásleves', 1, 1500), (%1, 2, 'RIZS', 'Párolt rizs', 1, 300)")
                .arg(order));
    // The two printers let the last check tell the label printer from the kitchen's.
    PrintSpool spool({QStringLiteral("Konyha"), QStringLiteral("Zebra")});
    // The real printing functions are installed here, not recorders, so the jobs arrive in the
    // spool.
    InstallOrderPrinters();
    {
        // without a template the command is hidden and does nothing
        auto w = openStation();
        QVERIFY(!w->action(QStringLiteral("aZaroCimke"))->isVisible());
        QVERIFY(!w->action(QStringLiteral("aZaroCimke"))->isEnabled());
        QVERIFY(w->board()->locate(order));
        PromptRecorder prompts;
        // Triggering the command by name must do nothing either, even though an order is selected.
        w->trigger(QStringLiteral("aZaroCimke"));
        QVERIFY(prompts.entries().isEmpty());
        QVERIFY(spool.jobs().isEmpty());
        w->close();
    }
    {
        IniFile ini(IniPath());
        // Naming a template is enough to show the command, although the file is not there yet; its
        // absence is reported only when the command runs.
        ini.writeString(QStringLiteral("Nyomtatas"), QStringLiteral("BixFile"), QStringLiteral("cimke.prn"));
        ini.writeString(QStringLiteral("Nyomtatas"), QStringLiteral("BixNyomtato"), QStringLiteral("Zebra"));
        QVERIFY(ini.save());
    }
    {
        // a template that is not there
        ResetProgramState(m_db);
        // A new window is needed, since the earlier one started without these settings.
        auto w = openStation();
        QVERIFY(w->action(QStringLiteral("aZaroCimke"))->isVisible());
        QVERIFY(w->board()->locate(order));
        PromptRecorder prompts;
        w->trigger(QStringLiteral("aZaroCimke"));
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nem létező file.")});
        QVERIFY(spool.jobs().isEmpty());
        w->close();
    }
    // Written under the same bare name as in the INI file, so it has to be found in the
    // workstation's folder. The field in braces is replaced by the item's name.
    m_ws->write(QStringLiteral("cimke.prn"), "N\r\nA10,10,0,3,1,1,N,\"{cikkszam_nev}\"\r\n");
    ResetProgramState(m_db);
    auto w = openStation();
    QVERIFY(w->board()->locate(order));
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aZaroCimke"));
    // the soup's label, and no question about the side dishes
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(prompts.unexpectedQuestions(), 0);
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.at(0).target, QStringLiteral("Zebra"));
    // Only the plain letters are compared, as the bytes of the accented one depend on the
    // printer's code page.
    QVERIFY(jobs.at(0).bytes().contains("Guly"));
    w->close();
}

void TestDispatchStation::fontSize()
{
    auto w = openStation();
    // The steps from here are 9, 10, 10, 9, 8: the second increase stops at the limit, so two
    // decreases end at 8.
    QCOMPARE(Workstation().fontSize, 9);
    w->trigger(QStringLiteral("aBetuNovel"));
    QCOMPARE(Workstation().fontSize, 10);
    QCOMPARE(w->font().pointSize(), 10);
    w->trigger(QStringLiteral("aBetuNovel"));
    QCOMPARE(Workstation().fontSize, 10);   // at most 10
    w->trigger(QStringLiteral("aBetuCsokkent"));
    w->trigger(QStringLiteral("aBetuCsokkent"));
    QCOMPARE(Workstation().fontSize, 8);
    QCOMPARE(w->font().pointSize(), 8);
    w->close();
}

void TestDispatchStation::helpAndMap()
{
    const qint64 order = addOrder(2);
    // The address is completed before the window opens, so the board reads it with the order.
    ExecSql(QStringLiteral("UPDATE ugyfel SET cim_irsz = '1134', cim_varos = 'Budapest', cim_cim = 'Váci út', "
                           "cim_hazszam = '12.' WHERE ugyfel = 1"));
    QList<QUrl> opened;
    // Collects the addresses so that no browser is started. It refers to a local list and is
    // removed again below.
    SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto w = openStation();
    QVERIFY(w->board()->locate(order));
    w->trigger(QStringLiteral("aSugo"));
    w->trigger(QStringLiteral("aTerkep2"));
    // Removed before the checks, since a failed check leaves the function at once.
    SetUrlOpener({});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0), QUrl(VendorLink(VendorKey::Help)));
    // the map of the order's delivery address
    QVERIFY(opened.at(1).toString().startsWith(VendorLink(VendorKey::Map)));
    // The parts of the address are joined with plus signs. The decoded form is compared so that
    // the accented letters can be written as they are.
    QVERIFY2(opened.at(1).toString(QUrl::FullyDecoded).endsWith(QStringLiteral("q=1134+Budapest+Váci út+12.")),
             qPrintable(opened.at(1).toString(QUrl::FullyDecoded)));
    // an empty address in the INI file switches the help link off
    {
        IniFile ini(IniPath());
        // The same window stays open, so the link has to be read when the command runs and not
        // once at the start.
        ini.writeString(QStringLiteral("Szolgaltato"), VendorKey::Help, QString());
        QVERIFY(ini.save());
    }
    opened.clear();
    SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    w->trigger(QStringLiteral("aSugo"));
    SetUrlOpener({});
    QVERIFY(opened.isEmpty());
    w->close();
}

// The server goes away and comes back: the refresh timer keeps the rows and
// shows the state without a box, and reads the board again once it is back.
void TestDispatchStation::databaseAwayAndBack()
{
    const qint64 first = addOrder(2);
    const ConnectionParams server = m_db.params();
    // The proxy stands between the program and the server, so the connection can be broken without
    // touching the server. An empty host in the parameters is replaced by the local address.
    TcpProxy proxy(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host, quint16(server.port));
    // Restores the direct connection however the test ends. It is declared after the proxy and
    // before the window, so it runs once the window is gone and while the proxy still exists.
    const auto direct = qScopeGuard([this] { OpenMainConnection(m_db.params()); });
    auto w = openStation();
    ConnectionParams viaProxy = m_db.params();
    // A connection through a local socket would go round the proxy.
    viaProxy.socket.clear();
    viaProxy.host = QStringLiteral("127.0.0.1");
    // Keeps a dead connection from holding up the test for long.
    viaProxy.ioTimeout = 5;
    viaProxy.port = proxy.port();
    // Replaces the main connection under the open window, which has to go on with the new one.
    OpenMainConnection(viaProxy);
    // Calls what the timer would call, so the test need not wait for the interval.
    w->autoRefresh();
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(first)});
    QVERIFY(w->connectionPanel()->isHidden());

    PromptRecorder prompts;
    // Refusing comes before the cut; the other way round, the program could reconnect in between.
    proxy.setRefusing(true);
    proxy.cut();
    w->autoRefresh();
    w->autoRefresh();   // the next tick tries the server again
    QVERIFY(prompts.entries().isEmpty());
    // The old rows stay visible while the server is away; an empty board would look as if there
    // were no orders.
    QCOMPARE(BoardOrders(w->board()), QStringList{QString::number(first)});
    QVERIFY(!w->connectionPanel()->isHidden());

    // another workstation closes an order meanwhile
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_pult"), m_db.params());
    {
        // This connection goes straight to the server, so the insert works while the proxy still
        // refuses. The inner block ends the query right after its use.
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, ar) "
                                      "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, 2, 'I', 900)")));
    }
    proxy.setRefusing(false);
    w->autoRefresh();
    QVERIFY(w->connectionPanel()->isHidden());
    // Two rows prove that the board was read again and not merely kept.
    QCOMPARE(BoardOrders(w->board()).size(), 2);
    QVERIFY(prompts.entries().isEmpty());
    w->close();
}

void TestDispatchStation::exitWritesTheIniFile()
{
    {
        IniFile ini(IniPath());
        // Out of full screen the window can keep the size given below, which is what the exit has
        // to store.
        ini.writeBool(QStringLiteral("Kepernyo"), QStringLiteral("TeljesKep"), false);
        // Switched off here, so the stored 0 at the end shows that the exit keeps the user's
        // choice.
        ini.writeBool(QStringLiteral("Halozat"), QStringLiteral("AutoFrissit"), false);
        QVERIFY(ini.save());
    }
    auto w = openStation();
    QVERIFY(!w->autoRefreshRunning());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->trigger(QStringLiteral("aBetuNovel"));
    w->move(40, 50);
    w->resize(800, 600);
    // Leaves through the station's own command, so the writing at exit is tested the way a user
    // causes it.
    w->trigger(QStringLiteral("aBezar"));
    QVERIFY(!w->isVisible());
    // Opened after the window has closed, so it reads what was really written to the file.
    const IniFile ini(IniPath());
    // The size started at 9 and was raised once.
    QCOMPARE(ini.readInt(QStringLiteral("Screen"), QStringLiteral("FontSize"), 0), 10);
    QCOMPARE(ini.readInt(QStringLiteral("Halozat"), QStringLiteral("AutoFrissit"), -1), 0);
    QCOMPARE(ini.readInt(QStringLiteral("frm_Main"), QStringLiteral("Width"), 0), 800);
    QCOMPARE(ini.readInt(QStringLiteral("frm_Main"), QStringLiteral("Height"), 0), 600);
    // the stored connection is still there
    QVERIFY(!ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")).isEmpty());
    ReopenMainConnection(m_db);
}

void TestDispatchStation::failedStartWritesNothing()
{
    // A database version other than the program's makes the start fail.
    ExecSql(QStringLiteral("UPDATE verzio SET verzio = '25.0.0.1'"));
    // Keeps the raw bytes, so even a reordered or newly added entry would show as a difference.
    const QByteArray before = [&] {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    PromptRecorder prompts;
    {
        auto w = openStation();
        QVERIFY(w->startupFailed());
        w->show();
        // The window closes itself from the event loop, so the test has to wait for it.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 3000);   // closed by itself
    }
    // Put back before the checks that follow, so a failure there cannot leave the wrong version
    // for the next test.
    ExecSql(QStringLiteral("UPDATE verzio SET verzio = '26.0.0.708'"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Eltérő verziók, hiba lehetséges, frissítse programját, adatbázisát\r\n"
                                                          "adatbázis : 25.0.0.1\r\nprogram: 26.0.0.708")});
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared after the window has been destroyed, so writing at closing or at destruction would
    // be noticed too.
    QCOMPARE(f.readAll(), before);
}

RAVIO_TEST_MAIN(TestDispatchStation)
#include "tst_dispatch_station.moc"
