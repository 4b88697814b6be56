// The warehouse register against the real server: a new warehouse with its
// stock rows, the editor's number and its refusals, the deletes the database
// refuses, the single-warehouse answer without a window, read-only mode and
// the choice of the two warehouses of a transfer.

#include "core/db.h"
#include "core/session.h"
#include "stock/warehouses.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/stock_booking.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QtTest>

namespace {

// The fallback -1 keeps a query without a result apart from a real count of 0.
int WhStockRows(int warehouse)
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet WHERE raktar = ") + QString::number(warehouse), -1);
}

// Finds the row by the warehouse's key, so the tests do not depend on the order of the list. When
// the key is missing, QFAIL records the failure but returns only from this helper, and the caller
// goes on.
void WhSelect(ListWindow& w, int key)
{
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.keyAt(r).toInt() == key) {
            w.grid->setCurrentIndex(w.grid->model()->index(r, 1));
            return;
        }
    QFAIL("warehouse not listed");
}

// The items carry the warehouse number as user data. A number that is not in the list leaves the
// selection as it was.
void WhSelectInList(QListWidget* list, int key)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == key)
            list->setCurrentRow(i);
}

} // namespace

// Works on the real windows and checks each result both in the window and in the tables. Each test
// starts with warehouses 0, 1 and 2, two stock items and nothing booked. Windows opened by a call
// are answered by a watcher set beforehand, because that call does not return until the window
// closes; messages are read back from the prompt recorder.
class TestWarehouses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newWarehouseGetsStockRowsAtOnce();
    void editorKeepsNumberAndShowsSaveErrors();
    void deleteRefusals_data();
    void deleteRefusals();
    void singleWarehouseAnswersWithoutWindow();
    void readOnlyAndRights();
    void twoWarehousesMustDiffer();

private:
    TestDatabase m_db;
    // Owned by the fixture: created in init and deleted in cleanup around each test row.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    qint64 m_item1 = 0;
    qint64 m_item2 = 0;
};

void TestWarehouses::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestWarehouses::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // readOnlyAndRights takes a right away, so the defaults are restored both here and in cleanup.
    CurrentSession().rights = UserRights();
    // Ledger and document lines go before the documents, and stock rows before items and
    // warehouses, so no row is left pointing at a deleted one.
    ExecSql(QStringLiteral("DELETE FROM keszletmozgas"));
    ExecSql(QStringLiteral("DELETE FROM mozgas_sorok"));
    ExecSql(QStringLiteral("DELETE FROM mozgas"));
    ExecSql(QStringLiteral("DELETE FROM keszlet"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha'), (2, 'Büfé')"));
    m_item1 = AddStockItem(QStringLiteral("LISZT"), QStringLiteral("Liszt"));
    m_item2 = AddStockItem(QStringLiteral("CUKOR"), QStringLiteral("Cukor"));
}

void TestWarehouses::cleanup()
{
    // Read before the recorder is deleted just below.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights();
}

void TestWarehouses::newWarehouseGetsStockRowsAtOnce()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    Tfrm_TorzsRaktar w(false, false);
    w.openQuery(0);
    QCOMPARE(w.rowCount(), 3);   // the default warehouse is listed too
    QCOMPARE(WhStockRows(3), 0);
    bool proposed = false;
    // The editor exists only while this runs, so its state is carried out in a flag and checked
    // later; a failing QVERIFY in here would return from the lambda alone. With 0, 1 and 2 taken,
    // the proposed number is 3, and it can still be changed.
    WhenModal<Tfrm_TorzsRaktar_Szerkeszt>([&proposed](Tfrm_TorzsRaktar_Szerkeszt* e) {
        proposed = e->eRaktar->text() == QLatin1String("3") && e->eRaktar->isEnabled();
        e->eNev->setText(QStringLiteral("Terasz"));
        e->eCim->setText(QStringLiteral("Fő utca 1."));
        e->bOk->click();
    });
    // Returns only after the editor has been closed by the watcher.
    w.aUj->trigger();
    QVERIFY(proposed);
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(raktar_nev, '|', cim) FROM raktar WHERE raktar = 3"), {}),
             QStringLiteral("Terasz|Fő utca 1."));
    // Every stock item has its row in the new warehouse before the list closes.
    QCOMPARE(WhStockRows(3), 2);
    // The list moves to the new warehouse, although it was opened on warehouse 0.
    QCOMPARE(w.currentWarehouse(), 3);
    QCOMPARE(w.rowCount(), 4);
}

void TestWarehouses::editorKeepsNumberAndShowsSaveErrors()
{
    {
        Tfrm_TorzsRaktar_Szerkeszt e(1);
        QVERIFY(e.loaded());
        // The number is the key of the row, so it is locked for an existing warehouse; a new one
        // may choose it.
        QVERIFY(!e.eRaktar->isEnabled());
        QCOMPARE(e.eNev->text(), QStringLiteral("Konyha"));
        e.eTelefon->setText(QStringLiteral("+36 1 234 5678"));
        e.bOk->click();
        QCOMPARE(e.savedKey(), qint64(1));
        QCOMPARE(QueryStr(QStringLiteral("SELECT telefon FROM raktar WHERE raktar = 1"), {}),
                 QStringLiteral("+36 1 234 5678"));
    }
    // A number already used: the server's text after the common prefix, the
    // editor stays with what was typed.
    Tfrm_TorzsRaktar_Szerkeszt e(-1);
    e.eRaktar->setText(QStringLiteral("2"));
    e.eNev->setText(QStringLiteral("Másik"));
    e.bOk->click();
    // savedKey stays at -1 until a save succeeds, which tells a refused save from a stored one.
    QCOMPARE(e.savedKey(), qint64(-1));
    QVERIFY(m_prompts->errors().last().startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")));
    QVERIFY(m_prompts->errors().last().contains(QStringLiteral("Duplicate")));
    QCOMPARE(e.eNev->text(), QStringLiteral("Másik"));
    // The refused save must not have overwritten the warehouse that already has the number.
    QCOMPARE(QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar = 2"), {}), QStringLiteral("Büfé"));
    // No number at all.
    e.eRaktar->clear();
    // The same editor still holds the name Másik, so the number is the only thing missing and the
    // message names that field.
    e.bOk->click();
    QCOMPARE(e.savedKey(), qint64(-1));
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nAzonosító"));
}

void TestWarehouses::deleteRefusals_data()
{
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<bool>("withStock");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("deleted");
    // The default warehouse is refused before any question is asked. A warehouse with stock is
    // refused only after the question was answered with yes.
    QTest::newRow("default warehouse") << 0 << false << false << QStringLiteral("Alap raktár nem törölhető.") << false;
    QTest::newRow("warehouse with stock")
        << 1 << true << true << QStringLiteral("A raktárban még van készlet, nem törölhető.") << false;
    QTest::newRow("empty warehouse") << 2 << false << true << QString() << true;
}

void TestWarehouses::deleteRefusals()
{
    QFETCH(int, warehouse);
    QFETCH(bool, withStock);
    QFETCH(bool, asked);
    QFETCH(QString, error);
    QFETCH(bool, deleted);
    // Makes a stock row for each pair of warehouse and item and skips the pairs already there.
    // Three warehouses and two items give two rows per warehouse, so even the empty one has rows
    // that must go with it.
    ExecSql(QStringLiteral("INSERT IGNORE INTO keszlet (raktar, gyujto) SELECT raktar, gyujto FROM raktar, gyujto"));
    if (withStock) {
        BookStockLine(QStringLiteral("B"), warehouse, m_item1, 5);
        // The ledger also holds it: the stock itself is the first reason given.
    }
    Tfrm_TorzsRaktar w(false, false);
    w.openQuery(warehouse);
    QCOMPARE(w.currentWarehouse(), warehouse);
    // An answer is prepared only where a question is due; otherwise cleanup checks that none came
    // up.
    if (asked)
        m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // The whole list is compared, so a second message would fail as well as a missing one.
    QCOMPARE(m_prompts->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    const bool stillThere = QueryInt(QStringLiteral("SELECT COUNT(*) FROM raktar WHERE raktar = ") + QString::number(warehouse), -1) == 1;
    QCOMPARE(stillThere, !deleted);
    QCOMPARE(w.rowCount(), deleted ? 2 : 3);
    if (!deleted) {
        QCOMPARE(w.currentWarehouse(), warehouse);   // the list stays on the refused row
        QCOMPARE(WhStockRows(warehouse), 2);
    } else {
        // Deleting the warehouse also removed its two stock rows.
        QCOMPARE(WhStockRows(warehouse), 0);
    }
}

void TestWarehouses::singleWarehouseAnswersWithoutWindow()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    // A window shown would run its own loop, where this watcher closes it.
    bool opened = false;
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, this, [&opened] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    watcher.start();
    QString name;
    const int chosen = PickWarehouse(-1, true, true, QString(), &name);
    // Stopped before the second half, where the timer would otherwise reject the windows that the
    // watchers there are meant to answer.
    watcher.stop();
    QVERIFY(!opened);
    // 0 is a real warehouse, so callers can recognise a cancel only by -1 and not by a zero test.
    QCOMPARE(chosen, 0);
    QCOMPARE(name, QStringLiteral("Alap raktár"));

    // Two warehouses: the window asks, and a cancel gives -1.
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
    WhenModal<Tfrm_TorzsRaktar>([](Tfrm_TorzsRaktar* w) {
        WhSelect(*w, 1);
        w->aElfogad->trigger();
    });
    QCOMPARE(PickWarehouse(-1, true, true, QStringLiteral("Kiadó raktár"), &name), 1);
    QCOMPARE(name, QStringLiteral("Konyha"));
    WhenModal<Tfrm_TorzsRaktar>([](Tfrm_TorzsRaktar* w) { w->aBezar->trigger(); });
    QCOMPARE(PickWarehouse(-1, true, true, QString()), -1);
}

void TestWarehouses::readOnlyAndRights()
{
    {
        Tfrm_TorzsRaktar w(true, true, QStringLiteral("Bevét raktár"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Bevét raktár"));
        for (QAction* a : {w.aUj, w.aSzerkeszt, w.aTorol}) {
            QVERIFY(!a->isVisible());
            QVERIFY(!a->isEnabled());
        }
        QVERIFY(w.aElfogad->isVisible());
        // The search narrows by name, the default warehouse included.
        w.openQuery(0);
        // Of Alap raktár, Konyha and Büfé only the first contains the text.
        w.search(QStringLiteral("raktár"));
        QCOMPARE(w.rowCount(), 1);
        QCOMPARE(w.currentWarehouse(), 0);
    }
    CurrentSession().rights.torzsszerkeszt = false;
    Tfrm_TorzsRaktar w(false, false);
    w.openQuery(1);
    QVERIFY(!w.aElfogad->isVisible());
    // The three actions below must be refused without opening a window; one that did open would
    // have no watcher to close it.
    ModalGuard guard(3000);
    w.aUj->trigger();
    w.aSzerkeszt->trigger();
    w.aTorol->trigger();
    // One message for each of the three actions, and the count below shows that no warehouse was
    // added or removed.
    QCOMPARE(m_prompts->errors(), QStringList(3, QStringLiteral("Nincs jogosultság a művelethez.")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM raktar"), -1), 3);
}

void TestWarehouses::twoWarehousesMustDiffer()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    bool stayedOpen = false;
    // One watcher makes both attempts: the first OK has the same warehouse on both sides and must
    // leave the window open, the second has 1 and 2 and closes it.
    WhenModal<Tfrm_KetRaktarValaszt>([&stayedOpen](Tfrm_KetRaktarValaszt* d) {
        WhSelectInList(d->lKiado, 1);
        WhSelectInList(d->lBevet, 1);
        d->bOk->click();
        // Has to be read between the two clicks, as the second one closes the window.
        stayedOpen = d->isVisible();
        WhSelectInList(d->lBevet, 2);
        d->bOk->click();
    });
    int from = -1;
    int to = -1;
    QVERIFY(PickTwoWarehouses(&from, &to));
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Kiadó, és bevét raktár nem lehet egyező.")});
    QCOMPARE(from, 1);
    QCOMPARE(to, 2);

    // Mégsem: false, the values untouched.
    WhenModal<Tfrm_KetRaktarValaszt>([](Tfrm_KetRaktarValaszt* d) { d->bMegsem->click(); });
    QVERIFY(!PickTwoWarehouses(&from, &to));
    // 1 and 2 are still the values of the first choice, so a cancel that wrote -1 or 0 into them
    // would show here.
    QCOMPARE(from, 1);
    QCOMPARE(to, 2);
}

RAVIO_TEST_MAIN(TestWarehouses)
#include "tst_warehouses.moc"
