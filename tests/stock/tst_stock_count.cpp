// The stock count of one warehouse against the real server: every opening
// starts afresh, "Minden 0" and "Végrehajt" make the count the stock of that
// warehouse only, a quantity that is no number is refused without a write,
// the keys between the search box and the grid, and the row colours.

#include "core/db.h"
#include "core/session.h"
#include "stock/stock_count.h"
#include "stock/stock_items.h"
#include "stock/warehouses.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/stock_booking.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// "code=stock/counted" of every row of the warehouse, in code order.
QString CountState(int warehouse)
{
    // The cast to double drops a decimal's trailing zeros, so 10.000 reads as 10, and a NULL ujdb,
    // meaning not counted, becomes "-". An item counted as zero therefore stays distinct from one
    // not counted: "C1=0/0" against "C1=0/-".
    return QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(g.gyujto_kod, '=', CAST(k.db AS DOUBLE), '/', "
                                   "COALESCE(CAST(k.ujdb AS DOUBLE), '-')) ORDER BY g.gyujto_kod SEPARATOR ' ') "
                                   "FROM keszlet k JOIN gyujto g ON (g.gyujto = k.gyujto) WHERE k.raktar = ")
                        + QString::number(warehouse),
                    QString());
}

// Looks the code up among the rows the grid shows now, so the result holds only until the list is
// searched or read again. A code the search has filtered out gives -1.
int CountRowOf(const Tfrm_KeszletModosit& w, const QString& code)
{
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.textAt(r, QStringLiteral("gyujto_kod")) == code)
            return r;
    return -1;
}

// Finds the quantity editor by its object name, at any depth below the grid, and gives nullptr
// when there is none. Qt views delete a closed editor later, from the event loop, so a hidden one
// may still be found for a while.
QLineEdit* CountEditor(const Tfrm_KeszletModosit& w)
{
    return w.grid->findChild<QLineEdit*>(QStringLiteral("eFelveve"));
}

} // namespace

class TestStockCount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingStartsAFreshCount();
    void fullCountAppliesToItsWarehouseOnly();
    void badQuantityIsRefusedWithoutWrite_data();
    void badQuantityIsRefusedWithoutWrite();
    void keysBetweenSearchAndGrid();
    void resetAndColours();
    void openedFromTheStockItemList();

private:
    // Created once in initTestCase() and shared by the tests; init() resets the tables instead of
    // making a new database.
    TestDatabase m_db;
    // This and the prompt recorder live for one test: init() makes them, cleanup() deletes them
    // and sets the pointers back to null.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // Keys of A1, B1 and C1, set anew in each init() because the items are deleted and inserted
    // again.
    qint64 m_a = 0, m_b = 0, m_c = 0;
};

void TestStockCount::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none runs without a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestStockCount::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // Starts from default rights and grants a single one, so a test cannot pass on a right left
    // over from an earlier test.
    CurrentSession().rights = UserRights();
    CurrentSession().rights.leltarozhat = true;
    // fullCountAppliesToItsWarehouseOnly() expects this name on the ledger lines the count writes.
    CurrentSession().userName = QStringLiteral("Leltáros Lili");
    // Rows that point to others go first: the ledger and document lines before the documents, the
    // stock and recipe rows before the stock items.
    ExecSql(QStringLiteral("DELETE FROM keszletmozgas"));
    ExecSql(QStringLiteral("DELETE FROM mozgas_sorok"));
    ExecSql(QStringLiteral("DELETE FROM mozgas"));
    ExecSql(QStringLiteral("DELETE FROM keszlet"));
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    // Warehouse 0 stays and serves as the second stock, against which the tests see that counting
    // warehouse 1 touches nothing else.
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
    m_a = AddStockItem(QStringLiteral("A1"), QStringLiteral("Alma"));
    m_b = AddStockItem(QStringLiteral("B1"), QStringLiteral("Banán"));
    m_c = AddStockItem(QStringLiteral("C1"), QStringLiteral("Citrom"));
    // After these bookings warehouse 1 holds A1 10 and B1 4, and warehouse 0 holds A1 7 and C1 2.
    // The expected figures in the tests start from here.
    BookStockLine(QStringLiteral("B"), 1, m_a, 10);
    BookStockLine(QStringLiteral("B"), 1, m_b, 4);
    BookStockLine(QStringLiteral("B"), 0, m_a, 7);
    BookStockLine(QStringLiteral("B"), 0, m_c, 2);
}

void TestStockCount::cleanup()
{
    // Runs after every test, so an unexpected question fails even a test that looks at no prompts
    // itself.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights();
}

void TestStockCount::openingStartsAFreshCount()
{
    // C1 has no stock row in the kitchen yet: the count makes it.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet WHERE raktar = 1"), -1), 2);
    // Plants the remains of an earlier count: 99 on the kitchen's rows, which opening must wipe,
    // and 5 on C1 in warehouse 0, which must survive.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 99 WHERE raktar = 1"));
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 5 WHERE raktar = 0 AND gyujto = ") + QString::number(m_c));
    // The constructor alone wipes the old count and adds the stock row for C1; the window is not
    // even shown here.
    Tfrm_KeszletModosit w(1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Készletek közvetlen módosítása"));
    QCOMPARE(w.lCim->text(), QStringLiteral("Leltár: Konyha  "));
    QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/- C1=0/-"));
    QCOMPARE(w.rowCount(), 3);
    // Another warehouse's count is left alone.
    QCOMPARE(CountState(0), QStringLiteral("A1=7/- B1=0/- C1=2/5"));
    QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 0 soron"));
}

void TestStockCount::fullCountAppliesToItsWarehouseOnly()
{
    Tfrm_KeszletModosit w(1);
    w.show();
    // The answer has to be set before the trigger, because the question is asked and answered
    // inside that call.
    m_prompts->answerYesNo(true);
    w.aMinden0->trigger();
    QCOMPARE(m_prompts->entries().last().text,
             QStringLiteral("Valóban teljes leltárat kezdesz? Minden tételt fel kell venned!"));
    QCOMPARE(CountState(1), QStringLiteral("A1=10/0 B1=4/0 C1=0/0"));
    // All three rows now carry a count, but the label gives only those that differ from the stock:
    // A1 (10 to 0) and B1 (4 to 0). C1 is 0 against 0.
    QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 2 soron"));

    // A quantity typed in the apple's row, on its name, goes to "Felvéve".
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.grid->model()->index(CountRowOf(w, QStringLiteral("A1")), 1));
    // The current cell is not in the count column, so the digit must open the editor of that
    // column in the same row and arrive as its first character, not get lost in opening it.
    QTest::keyClick(w.grid, '8');
    QLineEdit* editor = CountEditor(w);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("8"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(CountState(1), QStringLiteral("A1=10/8 B1=4/0 C1=0/0"));
    // Still two rows: A1 is 8 against 10 and B1 is 0 against 4.
    QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 2 soron"));
    // The difference is count minus stock: 8 - 10 = -2.
    QCOMPARE(w.textAt(CountRowOf(w, QStringLiteral("A1")), QStringLiteral("kulonbseg")).toDouble(), -2.0);

    // A "no" changes nothing.
    m_prompts->answerYesNo(false);
    w.aVegrehajt->trigger();
    QCOMPARE(CountState(1), QStringLiteral("A1=10/8 B1=4/0 C1=0/0"));
    m_prompts->answerYesNo(true);
    w.aVegrehajt->trigger();
    QCOMPARE(m_prompts->entries().last().text, QStringLiteral("A frissítés nem visszavonható. Folytassam?"));
    QCOMPARE(m_prompts->entries().last().caption, QStringLiteral("Megerősítés"));
    // Uncounted items became 0, the counted one its quantity; the count is over.
    QCOMPARE(CountState(1), QStringLiteral("A1=8/- B1=0/- C1=0/-"));
    QCOMPARE(CountState(0), QStringLiteral("A1=7/- B1=0/- C1=2/-"));
    // The item totals follow the warehouses: A1 is 8 + 7 = 15, B1 is 0 + 0 = 0 and C1 is 0 + 2 =
    // 2.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CAST(db AS DOUBLE) ORDER BY gyujto) FROM gyujto"), {}),
             QStringLiteral("15,0,2"));
    // Each changed stock gets one ledger line with the difference, not the new quantity: 8 - 10 =
    // -2 and 0 - 4 = -4. C1 went from 0 to 0 and gets no line.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(raktar, ':', CAST(db AS DOUBLE), ':', felhasznalo) "
                                     "ORDER BY gyujto) FROM keszletmozgas WHERE prntip = 'L'"),
                      {}),
             QStringLiteral("1:-2:Leltáros Lili,1:-4:Leltáros Lili"));
    // Read from the window that is still open: applying the count must refresh its grid and label.
    QCOMPARE(w.textAt(CountRowOf(w, QStringLiteral("A1")), QStringLiteral("db")).toDouble(), 8.0);
    QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 0 soron"));
}

void TestStockCount::badQuantityIsRefusedWithoutWrite_data()
{
    const QString noNumber = QStringLiteral("Hibás mennyiség: csak szám adható meg (pl. 12 vagy 1,5).");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");    // empty: accepted
    QTest::addColumn<QString>("stored");
    // The text begins with a valid 1,5, so this row catches a reader that stops at the letter and
    // stores 1.5.
    QTest::newRow("letter after a decimal comma") << QStringLiteral("1,5x") << noNumber << QString();
    QTest::newRow("letters only") << QStringLiteral("öt") << noNumber << QString();
    QTest::newRow("two numbers") << QStringLiteral("1 2x") << noNumber << QString();
    // This one is a proper number and is refused for its size, with a message of its own.
    QTest::newRow("too large") << QStringLiteral("100000000000") << QStringLiteral("Hibás mennyiség: túl nagy szám.")
                               << QString();
    // The third column is the text CountState() shows, so a typed comma comes back as a point.
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << QString() << QStringLiteral("1.5");
    QTest::newRow("decimal point") << QStringLiteral("2.25") << QString() << QStringLiteral("2.25");
    QTest::newRow("grouped thousands") << QStringLiteral("1 200") << QString() << QStringLiteral("1200");
}

void TestStockCount::badQuantityIsRefusedWithoutWrite()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, stored);
    Tfrm_KeszletModosit w(1);
    w.show();
    // B1 has a stock of 4 and no accepted value in the data equals 4, so each of them must show up
    // as exactly one differing row.
    const QModelIndex cell = w.grid->model()->index(CountRowOf(w, QStringLiteral("B1")), w.countColumn());
    w.grid->setCurrentIndex(cell);
    w.grid->edit(cell);
    QLineEdit* editor = CountEditor(w);
    QVERIFY(editor);
    // setText() puts the whole text in at once, past any check made key by key, so the refusal has
    // to come when Enter commits it.
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    if (!error.isEmpty()) {
        QCOMPARE(m_prompts->errors(), QStringList{error});
        // Nothing written, and what was typed is still there to correct.
        QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/- C1=0/-"));
        // It must be the same editor object, still open, and not a new one that has loaded the old
        // quantity.
        QCOMPARE(CountEditor(w), editor);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 0 soron"));
    } else {
        QCOMPARE(m_prompts->errors(), QStringList());
        QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/") + stored + QStringLiteral(" C1=0/-"));
        QCOMPARE(w.lModositas->text(), QStringLiteral("Készlet módosítás: 1 soron"));
    }
    // The stock itself never changes before "Végrehajt".
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszletmozgas WHERE prntip = 'L'"), -1), 0);
}

void TestStockCount::keysBetweenSearchAndGrid()
{
    Tfrm_KeszletModosit w(1);
    w.show();
    // Qt gives keyboard focus only inside the active window, and the steps below depend on where
    // the focus goes.
    QApplication::setActiveWindow(&w);
    // The search narrows by code or name.
    w.eKeres->setFocus();
    // "ban" finds Banán by its name, whatever the case, while the "1" below is part of all three
    // codes.
    w.eKeres->setText(QStringLiteral("ban"));
    QCOMPARE(w.rowCount(), 1);
    w.eKeres->setText(QStringLiteral("1"));
    QCOMPARE(w.rowCount(), 3);
    // Makes B1 current before the focus leaves the grid, to show that the search box keeps the
    // current row and does not jump to the first.
    w.grid->setCurrentIndex(w.grid->model()->index(CountRowOf(w, QStringLiteral("B1")), 1));
    w.eKeres->setFocus();
    // Enter in the search box: to "Felvéve" of the current row.
    QTest::keyClick(w.eKeres, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), w.grid);
    QCOMPARE(w.grid->currentIndex().column(), w.countColumn());
    QCOMPARE(w.currentText(QStringLiteral("gyujto_kod")), QStringLiteral("B1"));
    // A quantity and Enter: written, then the next row and back to the search box.
    QTest::keyClick(w.grid, '3');
    QLineEdit* editor = CountEditor(w);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/3 C1=0/-"));
    QCOMPARE(w.focusWidget(), w.eKeres);
    // The old search text is selected, so the next search can be typed straight over it.
    QCOMPARE(w.eKeres->selectedText(), QStringLiteral("1"));
    QCOMPARE(w.currentText(QStringLiteral("gyujto_kod")), QStringLiteral("C1"));
    // Enter in the grid without typing: the next row, back to the search box.
    w.grid->setFocus();
    // Row 0 is A1, which has no count. The state checked at the end still has "A1=10/-", so Enter
    // without typing wrote no zero there.
    w.grid->setCurrentIndex(w.grid->model()->index(0, w.countColumn()));
    QTest::keyClick(w.grid, Qt::Key_Return);
    QCOMPARE(w.currentText(QStringLiteral("gyujto_kod")), QStringLiteral("B1"));
    QCOMPARE(w.focusWidget(), w.eKeres);
    // A letter typed in the grid searches instead of typing a quantity.
    w.grid->setFocus();
    QTest::keyClick(w.grid, 'c');
    // The letter replaces the "1" that was in the box; it is not added to it.
    QCOMPARE(w.eKeres->text(), QStringLiteral("c"));
    // The editor from the earlier quantity may still wait for its deferred deletion, so hidden
    // counts as closed.
    QVERIFY(!CountEditor(w) || !CountEditor(w)->isVisible());
    // Escape while typing a quantity drops it and keeps the window.
    w.grid->setFocus();
    // The search for "c" leaves only C1 in the grid, so the 7 is typed on that row; "C1=0/-" below
    // shows it was dropped.
    QTest::keyClick(w.grid, '7');
    QVERIFY(CountEditor(w));
    QTest::keyClick(CountEditor(w), Qt::Key_Escape);
    // Escape closes a dialog by default, so the editor has to take the key before the window sees
    // it.
    QVERIFY(w.isVisible());
    QVERIFY(!CountEditor(w) || !CountEditor(w)->isVisible());
    QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/3 C1=0/-"));
}

void TestStockCount::resetAndColours()
{
    // Opened before the quantities are set, because opening wipes the count of warehouse 1.
    Tfrm_KeszletModosit w(1);
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 0 WHERE raktar = 0"));
    // Written straight to the database, so the open grid knows nothing of these counts until it
    // reads the list again.
    SetCountedQuantity(1, m_a, QStringLiteral("10"));
    SetCountedQuantity(1, m_b, QStringLiteral("3"));
    // Colours follow the written rows once the list is read again.
    m_prompts->answerYesNo(false);
    w.aAlaphelyzet->trigger();
    QCOMPARE(CountState(1), QStringLiteral("A1=10/10 B1=4/3 C1=0/-"));
    // Looks the row up on each call, since reading the list again may move it. A cell without a
    // background of its own gives an invalid colour.
    const auto colourOf = [&w](const QString& code) {
        return w.grid->model()->index(CountRowOf(w, code), 2).data(Qt::BackgroundRole).value<QColor>();
    };
    w.eKeres->setText(QStringLiteral("1"));   // reads the list again
    QVERIFY(!colourOf(QStringLiteral("A1")).isValid());   // counted, as booked
    // B1 is coloured because 3 was counted against a stock of 4.
    QCOMPARE(colourOf(QStringLiteral("B1")), QColor(255, 221, 221));
    QVERIFY(!colourOf(QStringLiteral("C1")).isValid());   // not counted
    // A null double stands for an item not counted and must give no colour, although a null
    // variant converts to 0, which differs from 4.
    QCOMPARE(StockCountRowColour(QVariant(4.0), QVariant(QMetaType(QMetaType::Double))), QColor());
    QCOMPARE(w.grid->palette().color(QPalette::Active, QPalette::Highlight), QColor(196, 224, 255));

    m_prompts->answerYesNo(true);
    w.aAlaphelyzet->trigger();
    QCOMPARE(m_prompts->entries().last().text, QStringLiteral("Valóban alaphelyzetbe hozod a leltárat?"));
    QCOMPARE(CountState(1), QStringLiteral("A1=10/- B1=4/- C1=0/-"));
    // Warehouse 0 keeps the zeros set above: the reset clears the count of the window's own
    // warehouse only.
    QCOMPARE(CountState(0), QStringLiteral("A1=7/0 B1=0/0 C1=2/0"));
    QVERIFY(!colourOf(QStringLiteral("B1")).isValid());
}

void TestStockCount::openedFromTheStockItemList()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    // "Leltár" asks for the warehouse and opens its count.
    Tfrm_TorzsGyujto list(m_a, false);
    // The handler is set up before the trigger, because the trigger does not return until the
    // modal windows it opens are closed.
    WhenModal<Tfrm_TorzsRaktar>([](Tfrm_TorzsRaktar* w) {
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->keyAt(r).toInt() == 1)
                w->grid->setCurrentIndex(w->grid->model()->index(r, 1));
        w->aElfogad->trigger();
        WhenModal<Tfrm_KeszletModosit>([](Tfrm_KeszletModosit* count) {
            // Row 0 is A1, so the 6 is expected on that item. It is stored at once, and rejecting
            // the window afterwards does not take it back.
            SetCountedQuantity(count->warehouse(), count->keyAt(0).toLongLong(), QStringLiteral("6"));
            count->reject();
        });
    });
    list.aLeltar->trigger();
    QCOMPARE(CountState(1), QStringLiteral("A1=10/6 B1=4/- C1=0/-"));
    // A cancelled warehouse choice opens nothing.
    WhenModal<Tfrm_TorzsRaktar>([](Tfrm_TorzsRaktar* w) { w->reject(); });
    list.aLeltar->trigger();
    // Opening a count wipes the old one, so the 6 still being there proves that no count window
    // was opened.
    QCOMPARE(CountState(1), QStringLiteral("A1=10/6 B1=4/- C1=0/-"));
}

RAVIO_TEST_MAIN(TestStockCount)
#include "tst_stock_count.moc"
