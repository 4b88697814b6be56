// The main window around its board against the real server: the courier
// drop-down, a second login, the daily summary, the board's first order, the
// font keys and the closed shift.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "orders/board.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/login_dialog.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The tests share one pattern: they write the settings row and the orders first, build a Tfrm_Main
// on them, and then check the board, panels or actions that the window shows. init() puts the
// tables and the scripted dialogs back to a base state, so a test may change them without undoing
// it. The window is a local of the test and holds a pointer to m_dialogs, which as a member of the
// fixture outlives it.
class TestMainWindowBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void courierDropDown();
    void reloginRefusesCourierOnlyUser();
    void summaryOfOneOrAllKitchens_data();
    void summaryOfOneOrAllKitchens();
    void serialDirectionFromStartup_data();
    void serialDirectionFromStartup();
    void fontKeys_data();
    void fontKeys();
    void boardRowsFollowFont();
    void doubleClickObeysClosedShift();

private:
    qint64 addOrder(int status, int kitchen = 0);
    QList<qint64> boardOrders(Tfrm_Main& w) const;
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    ScriptedDialogs m_dialogs;
};

void TestMainWindowBoard::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    // If this check fails, Qt Test runs none of the test functions, so the tests themselves don't
    // check that the database is there.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestMainWindowBoard::init()
{
    // Runs before each data row as well as before each plain test. cleanup() has already released
    // the previous workstation, so two never exist side by side.
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // Tests below switch vanbelep, csakegykonyha and fuggoforditottsorrend to 'I' and leave them
    // so; without this reset the next window would start with a neighbour's settings.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', toroljelszo = NULL, csakegykonyha = 'N', "
                           "fuggoforditottsorrend = 'N'"));
    // boardOrders() is compared with a complete list, so an order left from an earlier test would
    // break the comparison.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM felhasznalo"));
    // The row stays in the table from one test to the next; IGNORE lets the later inserts pass
    // over it. Kitchen 1 is the second kitchen of the summary test.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Másik konyha')"));
    // Drops the loginUser that the login test sets. The object is assigned, not replaced, so its
    // address stays the same.
    m_dialogs = ScriptedDialogs();
    QVERIFY(StoreTestConnection(m_db));
}

void TestMainWindowBoard::cleanup()
{
    // The window, a local of the test function, is already destroyed here, even when a failed
    // check returned before w.close().
    m_ws.reset();
    ReopenMainConnection(m_db);
}

// Inserts an order that is already closed, dated now by the server's clock, and returns its key.
// The amount is 1500 unless the caller updates it afterwards.
qint64 TestMainWindowBoard::addOrder(int status, int kitchen)
{
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, brutto) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), %1, %2, 'I', 1500)")
                .arg(kitchen)
                .arg(status));
    // LAST_INSERT_ID() belongs to the connection and to its latest insert, so no other insert may
    // come between these two statements.
    const qint64 id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // With ssz equal to the key, the serial numbers rise in the order of insertion, which the
    // sorting test relies on.
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1 WHERE rendeles = %1").arg(id));
    return id;
}

// Returns the order keys from the top row down, so a comparison checks the sorting as well as the
// content. The column is found by name; if the query lacked it, the list would hold a zero per row
// instead of the keys.
QList<qint64> TestMainWindowBoard::boardOrders(Tfrm_Main& w) const
{
    QList<qint64> out;
    QSqlQueryModel* m = w.board()->model;
    const int key = m->record().indexOf(QStringLiteral("rendeles"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, key), Qt::EditRole).toLongLong();
    return out;
}

void TestMainWindowBoard::courierDropDown()
{
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    QToolButton* button = nullptr;
    // The button is found by its label, and the loop runs on after a match, so the last button
    // with this text would win.
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("Futár..."))
            button = b;
    QVERIFY(button);
    QVERIFY(button->menu());
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    QList<QAction*> expected{w.action(QStringLiteral("aFutJav")), w.action(QStringLiteral("aFutarTorol")),
                             w.action(QStringLiteral("aFutarVissza"))};
    // Compares pointers: the menu has to hold the window's own action objects, in this sequence,
    // and not copies with the same text.
    QCOMPARE(button->menu()->actions(), expected);
    w.close();
}

void TestMainWindowBoard::reloginRefusesCourierOnlyUser()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, rendszergazda) VALUES "
                           "('admin', 'Admin', 'I')"));
    // F1 is an administrator too (rendszergazda = 'I'), so the refusal can come from csakfutar
    // alone and not from a lack of rights.
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, csakfutar, rendszergazda) VALUES "
                           "('F1', 'Futár Feri', 'I', 'I')"));
    // The same password is typed into the dialog below, which rules out a wrong password as the
    // cause of the refusal.
    SetUserPassword(QStringLiteral("F1"), QStringLiteral("titok"));
    m_dialogs.loginUser = QStringLiteral("admin");
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    // The handler must be in place before the action is triggered, because the modal dialog holds
    // up trigger() until it closes.
    WhenModal<Tfrm_Login>([](Tfrm_Login* d) {
        d->eUser->setText(QStringLiteral("F1"));
        d->ePassword->setText(QStringLiteral("titok"));
        d->bOk->click();
    });
    w.trigger(QStringLiteral("aBejelentkezik"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Ez a felhasználó csak a futár programot használhatja.")});
    // A refused login has to leave the earlier one whole: user name, rights and status panel still
    // belong to admin.
    QCOMPARE(CurrentSession().userName, QStringLiteral("admin"));
    QVERIFY(!CurrentSession().rights.csakfutar);
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("felhasználó: admin"));
    w.close();
}

void TestMainWindowBoard::summaryOfOneOrAllKitchens_data()
{
    QTest::addColumn<bool>("oneKitchen");
    QTest::addColumn<QString>("rows");   // courier|addresses|amount
    QTest::newRow("this kitchen (0)") << false << "Futár Feri|1|1 500";
    // The test adds 1500 in kitchen 0 and 2000 in kitchen 1. Kitchen 0 alone gives 1 address and 1
    // 500; both together give 2 and 3 500.
    QTest::newRow("one kitchen for all") << true << "Futár Feri|2|3 500";
}

void TestMainWindowBoard::summaryOfOneOrAllKitchens()
{
    QFETCH(bool, oneKitchen);
    QFETCH(QString, rows);
    // init() doesn't empty this table, and the second data row inserts F1 again.
    ExecSql(QStringLiteral("DELETE FROM futar"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, ofutar, raktar) VALUES ('F1', 'Futár Feri', 'I', 0)"));
    for (int kitchen : {0, 1}) {
        // Status 3 together with the hand-over fields set below makes this an order given to F1
        // today.
        const qint64 order = addOrder(3, kitchen);
        ExecSql(QStringLiteral("UPDATE rendeles SET futar = 'F1', kiadva = 'I', dat_kiadva = CURDATE(), ido_kiadva = CURTIME(), "
                               "brutto = %1 WHERE rendeles = %2").arg(kitchen == 0 ? 1500 : 2000).arg(order));
    }
    ExecSql(QStringLiteral("UPDATE beallit SET csakegykonyha = '%1'").arg(oneKitchen ? QLatin1Char('I') : QLatin1Char('N')));
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    // The first data row expects just the 1500 order because the session works in kitchen 0.
    QCOMPARE(CurrentSession().kitchen, 0);
    QSqlQueryModel* m = w.summaryModel();
    QStringList shown;
    // Takes the first three columns of all rows. A second courier in the summary would add a line
    // to the joined text and fail the comparison.
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << m->index(r, c).data().toString();
        shown << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(shown.join(QLatin1Char('\n')), rows);
    w.close();
}

void TestMainWindowBoard::serialDirectionFromStartup_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("newest first") << true;
    QTest::newRow("oldest first") << false;
}

void TestMainWindowBoard::serialDirectionFromStartup()
{
    QFETCH(bool, newestFirst);
    ExecSql(QStringLiteral("UPDATE beallit SET fuggoforditottsorrend = '%1'").arg(newestFirst ? QLatin1Char('I') : QLatin1Char('N')));
    // The declarations are evaluated from left to right, so a < b < c holds for the keys and for
    // ssz.
    const qint64 a = addOrder(2), b = addOrder(2), c = addOrder(2);
    const QList<qint64> ascending{a, b, c}, descending{c, b, a};
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(boardOrders(w), newestFirst ? descending : ascending);
    // the first click on "Sorszám" sorts by it as the board already is; the second reverses
    OrderBoard* board = w.board();
    const int ssz = board->model->record().indexOf(QStringLiteral("ssz"));
    board->sortByColumn(ssz);
    QCOMPARE(boardOrders(w), newestFirst ? descending : ascending);
    board->sortByColumn(ssz);
    QCOMPARE(boardOrders(w), newestFirst ? ascending : descending);
    w.close();
}

void TestMainWindowBoard::fontKeys_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("after");
    // In these rows aBetuNovel gives the larger of the old size and 10, and aBetuCsokkent the
    // smaller of the old size and 8. So 9 goes to 10 or 8, while 12 and 7 stay as they are.
    QTest::newRow("F11 from 9") << 9 << "aBetuNovel" << 10;
    QTest::newRow("F11 from 8") << 8 << "aBetuNovel" << 10;
    QTest::newRow("F11 at 10") << 10 << "aBetuNovel" << 10;
    QTest::newRow("F11 above 10 keeps") << 12 << "aBetuNovel" << 12;
    QTest::newRow("F12 from 9") << 9 << "aBetuCsokkent" << 8;
    QTest::newRow("F12 from 10") << 10 << "aBetuCsokkent" << 8;
    QTest::newRow("F12 below 8 keeps") << 7 << "aBetuCsokkent" << 7;
}

void TestMainWindowBoard::fontKeys()
{
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(int, after);
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(w.action(QStringLiteral("aBetuNovel"))->shortcut(), QKeySequence(Qt::Key_F11));
    QCOMPARE(w.action(QStringLiteral("aBetuCsokkent"))->shortcut(), QKeySequence(Qt::Key_F12));
    // Set once the window is up, so the size found at start-up has no say in the result.
    Workstation().fontSize = before;
    w.trigger(action);
    QCOMPARE(Workstation().fontSize, after);
    w.close();
}

void TestMainWindowBoard::boardRowsFollowFont()
{
    // Without a row in the grid rowHeight(0) would be 0 and the heights could not be compared.
    addOrder(2);
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    QTableView* grid = w.board()->DBGrid2;
    Workstation().fontSize = 9;
    w.trigger(QStringLiteral("aBetuCsokkent"));
    QCOMPARE(grid->font().pointSize(), 8);
    const int small = grid->rowHeight(0);
    w.trigger(QStringLiteral("aBetuNovel"));
    QCOMPARE(grid->font().pointSize(), 10);
    const int large = grid->rowHeight(0);
    QVERIFY2(large > small, qPrintable(QStringLiteral("%1 -> %2").arg(small).arg(large)));
    // Row height is the font's height plus 6 pixels, measured with the grid's current font, so the
    // check holds for whatever font the machine has.
    QCOMPARE(large, grid->fontMetrics().height() + 6);
    w.close();
}

void TestMainWindowBoard::doubleClickObeysClosedShift()
{
    const qint64 order = addOrder(2);
    Tfrm_Main w(&m_dialogs);
    QVERIFY(!w.startupFailed());
    QList<qint64> edited;
    // Stands in for the order editor: it notes which order was asked for and hands the same number
    // back, so no window opens.
    w.orderHooks().editOrder = [&edited](qint64 o, qint64, qint64) {
        edited << o;
        return o;
    };
    // The grid must be shown and laid out before visualRect() gives a usable place for the clicks.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView* grid = w.board()->DBGrid2;
    // locate() makes the order's row current, and the click position is taken from that current
    // cell.
    QVERIFY(w.board()->locate(order));
    const QPoint cell = grid->visualRect(grid->currentIndex()).center();
    // a double click as the window system delivers it: press, release, then the double click
    const auto doubleClick = [grid, cell] {
        // Sent to the viewport, since that is the widget in which an item view receives its mouse
        // events.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    };
    PromptRecorder prompts;
    w.setShiftClosed(true);
    doubleClick();
    // Three things prove the refusal: the hook wasn't called, one error was shown, and the order
    // still has status 2.
    QVERIFY(edited.isEmpty());
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Lezárt műszak.")});
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 2);
    // an open shift lets the same double click change the order
    w.setShiftClosed(false);
    doubleClick();
    // The list holds the order once, so the single click that comes before the double click must
    // not open the editor as well.
    QCOMPARE(edited, QList<qint64>{order});
    w.close();
}

RAVIO_TEST_MAIN(TestMainWindowBoard)
#include "tst_main_window_board.moc"
