// The stock item list and editor against the real server: the automatic
// code, the row colours, the editor's defaults and refusals, the totals, the
// per-warehouse panel, search, delete, rights, pick mode and the stock rows
// made when the list closes.

#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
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
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The key comes from LAST_INSERT_ID(), which the server keeps per connection, so nothing else may
// insert on that connection between the two statements. Items go into category 1; stock, minimum
// and unit are left to the table's own defaults.
qint64 ItemsAdd(const QString& code, const QString& name, double price = 0, const QString& kelldb = QStringLiteral("I"))
{
    ExecBound(QStringLiteral("INSERT INTO gyujto (gyujto_kod, gyujto_nev, ar, kelldb, kategoria) VALUES (?, ?, ?, ?, 1)"),
              {code, name, price, kelldb});
    return QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

// Reads the displayed text of one column, row by row, for comparing with a whole list at once. The
// column is found by its header title, so a test does not depend on column numbers. A title that
// is not there leaves column at -1.
QStringList ItemsGridColumn(const QTableView* grid, const QString& title)
{
    const QAbstractItemModel* m = grid->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QStringList values;
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->index(r, column).data().toString().trimmed();
    return values;
}

// The titles of the shown columns, left to right.
QStringList ItemsShownTitles(const QTableView* grid)
{
    QStringList titles;
    const QHeaderView* header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        // v is the position on screen and c the model's column; going through logicalIndex keeps
        // the titles in the order seen even when the sections are not in model order.
        const int c = header->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// Sends real key presses, so that the key handling of the edit takes part, which setText would
// bypass. A character outside Latin-1 gives 0 from toLatin1() and is typed as 'x', so text to be
// compared afterwards must stay within Latin-1.
void ItemsTypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    for (const QChar c : text)
        QTest::keyClick(edit, c.toLatin1() ? c.toLatin1() : 'x');
}

} // namespace

// One database serves the whole class. Qt Test calls init() and cleanup() around each test
// function, and around each data row of those with a _data partner, so rows, rights and settings
// changed by one run do not reach the next.
class TestStockItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void automaticCode_data();
    void automaticCode();
    void rowColour_data();
    void rowColour();

    void editorDefaultsAndRefusals();
    void editorTypingRules();
    void listTotalsPanelAndSearch();
    void deleteNewAndEditFromList();
    void rightsRefused();
    void pickModeReturnsItemAndPrice();
    void closingMakesStockRows();

private:
    TestDatabase m_db;
    // Both helpers are made in init() and deleted in cleanup(), so they live for one run only.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // A copy of the program settings taken before a test changes them; init() and cleanup() put it
    // back.
    TBeall m_settings;
};

void TestStockItems::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so they do not run
    // without a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    m_settings = Beall();
}

void TestStockItems::init()
{
    // The connection comes first, because the statements below run on it.
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // A test that takes rights away does so after this point and before it builds its window.
    CurrentSession().rights = UserRights();
    Beall() = m_settings;
    // Tables holding the keys of others are emptied before them: keszlet carries both gyujto and
    // raktar, so it goes before either.
    ExecSql(QStringLiteral("DELETE FROM keszletmozgas"));
    ExecSql(QStringLiteral("DELETE FROM mozgas_sorok"));
    ExecSql(QStringLiteral("DELETE FROM mozgas"));
    ExecSql(QStringLiteral("DELETE FROM keszlet"));
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    // Warehouse 0 is kept and warehouse 1 added, so a test starts with exactly two. The panel test
    // relies on their names and closingMakesStockRows() on their number.
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
}

void TestStockItems::cleanup()
{
    // Looks for questions the test did not prepare an answer for, so a surprise prompt fails a
    // test whose own checks all passed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights();
    Beall() = m_settings;
}

void TestStockItems::automaticCode_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    // The highest code of the set length plus one, padded with zeros: 100 + 1 = 101, at length 5
    // "00101".
    QTest::newRow("next after 00100") << true << 5 << QStringList{"00099", "00100"} << QStringLiteral("00101");
    QTest::newRow("first code") << true << 5 << QStringList{} << QStringLiteral("00001");
    // "123456" has six characters and "77" two, so at length 5 only "00007" counts and the answer
    // is 7 + 1, not 123457.
    QTest::newRow("other lengths ignored") << true << 5 << QStringList{"123456", "77", "00007"} << QStringLiteral("00008");
    // "ABC" has the right length but no numeric value; taken as 0 it gives 0 + 1, padded to "001".
    QTest::newRow("letters count as 0") << true << 3 << QStringList{"ABC"} << QStringLiteral("001");
    // Switched off, the code is empty even though an item to count on from exists.
    QTest::newRow("off") << false << 5 << QStringList{"00099"} << QString();
}

void TestStockItems::automaticCode()
{
    QFETCH(bool, on);
    QFETCH(int, length);
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    for (const QString& c : codes)
        ItemsAdd(c, QStringLiteral("Tétel ") + c);
    // Both settings have to be in place before the code is asked for and before the editor is
    // built, since the editor fills the box while being constructed.
    Beall().autogyujtokod = on;
    Beall().autogyujtokodhossz = length;
    QCOMPARE(NewStockItemCode(), expected);
    // The editor of a new item proposes it.
    Tfrm_TorzsGyujto_Szerkeszt e(-1);
    QCOMPARE(e.eKod->text(), expected);
}

// The order of precedence: an item with kelldb "N" is blue whatever its stock, then a negative
// stock is red, then a stock under the minimum is green.
void TestStockItems::rowColour_data()
{
    QTest::addColumn<QString>("kelldb");
    QTest::addColumn<double>("db");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QColor>("expected");
    const QColor blue(196, 224, 255), green(193, 255, 224), red(255, 221, 221);
    QTest::newRow("not tracked, negative") << "N" << -5.0 << 1.0 << blue;
    QTest::newRow("not tracked, plenty") << "N" << 50.0 << 1.0 << blue;
    // 0.5 is under 1 but not negative, hence green.
    QTest::newRow("below minimum") << "I" << 0.5 << 1.0 << green;
    // -1 is also under the minimum of 1; red must win over green here.
    QTest::newRow("negative") << "I" << -1.0 << 1.0 << red;
    // -1 is above the minimum of -3, so red cannot hang on the minimum being undercut.
    QTest::newRow("negative, minimum below it") << "I" << -1.0 << -3.0 << red;
    // A stock equal to the minimum is enough. The invalid QColor() stands for no colouring.
    QTest::newRow("enough") << "I" << 1.0 << 1.0 << QColor();
}

// Checks the colour twice: straight from StockItemRowColour() and then as the list's model hands
// it out for the same figures.
void TestStockItems::rowColour()
{
    QFETCH(QString, kelldb);
    QFETCH(double, db);
    QFETCH(double, minimum);
    QFETCH(QColor, expected);
    QCOMPARE(StockItemRowColour(kelldb, db, minimum), expected);
    // The list draws it outside the first column only.
    const qint64 id = ItemsAdd(QStringLiteral("X1"), QStringLiteral("Próba"), 0, kelldb);
    // QString::number writes a decimal point whatever the locale, so 0.5 can go into the SQL as it
    // is. The update comes before the window is built, which reads the rows on construction.
    ExecSql(QStringLiteral("UPDATE gyujto SET db = ") + QString::number(db) + QStringLiteral(", minkeszlet = ")
            + QString::number(minimum) + QStringLiteral(" WHERE gyujto = ") + QString::number(id));
    Tfrm_TorzsGyujto w(id, false);
    QCOMPARE(w.rowCount(), 1);
    const QAbstractItemModel* m = w.grid->model();
    int nameColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Megnevezés"))
            nameColumn = c;
    // Without a background the model's answer converts to an invalid QColor, which equals the
    // expected value of the "enough" row.
    QCOMPARE(m->index(0, nameColumn).data(Qt::BackgroundRole).value<QColor>(), expected);
    // The first column (the code) keeps the grid's own colours.
    int codeColumn = -1;
    // Hidden columns are passed over, so that only a "Kód" column the user can see is taken.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Kód") && !w.grid->isColumnHidden(c))
            codeColumn = c;
    // Needed before the next check: with column -1 there would be no colour to find, and the test
    // would pass without having looked at anything.
    QVERIFY(codeColumn >= 0);
    QVERIFY(!m->index(0, codeColumn).data(Qt::BackgroundRole).value<QColor>().isValid());
}

// Follows one item through its life in the editor: defaults, three refusals, the first save, a
// second save with the price emptied, and a reopening after its category and unit have gone.
void TestStockItems::editorDefaultsAndRefusals()
{
    // The defaults are read when the editor is constructed, so the settings are made first.
    Beall().autogyujtokod = false;
    Beall().defkategoria = 2;
    Beall().defgymert = 4;
    Beall().afa1 = 27;
    Tfrm_TorzsGyujto_Szerkeszt e(-1);
    QCOMPARE(e.eKod->text(), QString());
    QCOMPARE(e.eKategoriaKod->text(), QStringLiteral("2"));
    // The editor looks up the name that belongs to the code: category 2 is "Ital", and below it
    // unit 4 is "liter".
    QCOMPARE(e.eKategoria->text(), QStringLiteral("Ital"));
    QCOMPARE(e.eMertKod->text(), QStringLiteral("4"));
    QCOMPARE(e.eMert->text(), QStringLiteral("liter"));
    QCOMPARE(e.eAfakulcs->text(), QStringLiteral("27"));
    QCOMPARE(e.eMinKeszlet->text(), QStringLiteral("1"));
    QCOMPARE(e.eDb->text(), QStringLiteral("0"));
    QVERIFY(e.eDb->isReadOnly());
    QVERIFY(e.cbKelldb->isChecked());
    QCOMPARE(e.eAr->text(), QString());

    // Required code, then name; the editor stays open with the focus there.
    e.show();
    e.bOk->click();
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Gyűjtő kódjának megadása kötelező."));
    QCOMPARE(e.focusWidget(), e.eKod);
    e.eKod->setText(QStringLiteral("SZOD"));
    e.bOk->click();
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Gyűjtő nevének megadása kötelező."));
    QCOMPARE(e.focusWidget(), e.eNev);
    // A price that is no number is refused and nothing is written.
    e.eNev->setText(QStringLiteral("Szóda"));
    e.eAr->setText(QStringLiteral("12x"));
    e.bOk->click();
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nBesz.ár"));
    // savedKey() stays at -1 until a save succeeds, which is how a caller tells a refusal from a
    // new item.
    QCOMPARE(e.savedKey(), qint64(-1));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM gyujto"), -1), 0);
    // A decimal comma is accepted; the row read back below holds 12.5.
    e.eAr->setText(QStringLiteral("12,5"));
    e.cbKelldb->setChecked(false);
    e.bOk->click();
    QVERIFY(e.savedKey() > 0);
    // The three refusals above and nothing more, so the successful save raised no error of its
    // own.
    QCOMPARE(m_prompts->errors().size(), 3);
    // The casts to DOUBLE drop trailing zeros of decimal columns, so the text does not depend on
    // their scale. CONCAT_WS leaves out NULLs, so a field wrongly stored as NULL would shorten the
    // line and fail the comparison.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', gyujto_kod, gyujto_nev, kategoria, mert, CAST(afakulcs AS DOUBLE), "
                                     "kelldb, CAST(ar AS DOUBLE), CAST(minkeszlet AS DOUBLE), torolve) FROM gyujto WHERE gyujto = ")
                          + QString::number(e.savedKey()),
                      {}),
             QStringLiteral("SZOD|Szóda|2|4|27|N|12.5|1|N"));

    // An existing item comes back as stored; an empty price stays empty.
    Tfrm_TorzsGyujto_Szerkeszt again(e.savedKey());
    // Typed with a comma, shown again with a point.
    QCOMPARE(again.eAr->text(), QStringLiteral("12.5"));
    QVERIFY(!again.cbKelldb->isChecked());
    again.eAr->clear();
    again.bOk->click();
    // Saving an existing item keeps its key: the row is updated, not added a second time.
    QCOMPARE(again.savedKey(), e.savedKey());
    // An emptied price is stored as NULL, not as 0.
    QVERIFY(QueryValue(QStringLiteral("SELECT ar FROM gyujto WHERE gyujto = ") + QString::number(e.savedKey())).isNull());
    // A category that does not exist (any more) shows as not given.
    ExecSql(QStringLiteral("UPDATE gyujto SET kategoria = 999, mert = NULL WHERE gyujto = ") + QString::number(e.savedKey()));
    Tfrm_TorzsGyujto_Szerkeszt fourth(e.savedKey());
    QCOMPARE(fourth.eKategoria->text(), QStringLiteral("<nincs megadva>"));
    // A unit that is NULL reads the same as a category whose key finds nothing.
    QCOMPARE(fourth.eMert->text(), QStringLiteral("<nincs megadva>"));
}

void TestStockItems::editorTypingRules()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    Beall().autogyujtokod = false;
    Tfrm_TorzsGyujto_Szerkeszt e(-1);
    e.show();
    // Letters become capitals as they are typed, and the digit between them passes unchanged.
    ItemsTypeInto(e.eKod, QStringLiteral("ab1c"));
    QCOMPARE(e.eKod->text(), QStringLiteral("AB1C"));
    ItemsTypeInto(e.eNev, QStringLiteral("liszt"));
    QCOMPARE(e.eNev->text(), QStringLiteral("Liszt"));
    // Only the first character is raised.
    e.eNev->clear();
    ItemsTypeInto(e.eNev, QStringLiteral("a b"));
    QCOMPARE(e.eNev->text(), QStringLiteral("A b"));
    // Enter moves on to the next field.
    e.eKod->setFocus();
    QTest::keyClick(e.eKod, Qt::Key_Return);
    QCOMPARE(e.focusWidget(), e.eNev);
    // Return in a dialog can press its default button; the window still being open shows that it
    // only moved the focus.
    QVERIFY(e.isVisible());
    // The category button hands the focus on to the unit button.
    WhenModal<QDialog>([](QDialog* d) { d->reject(); });
    // click() does not return until the chooser has closed, so the WhenModal handler has to be set
    // up before it.
    e.bKategoria->click();
    // The focus moves on although the chooser was cancelled.
    QCOMPARE(e.focusWidget(), e.bMert);
    e.reject();
}

void TestStockItems::listTotalsPanelAndSearch()
{
    const qint64 liszt = ItemsAdd(QStringLiteral("00001"), QStringLiteral("Liszt"), 200);
    const qint64 cukor = ItemsAdd(QStringLiteral("00002"), QStringLiteral("Cukor"), 1000);
    ItemsAdd(QStringLiteral("00003"), QStringLiteral("Régi só"), 50);
    // 'I' in torolve marks an item as deleted while its row stays in the table.
    ExecSql(QStringLiteral("UPDATE gyujto SET torolve = 'I' WHERE gyujto_nev = 'Régi só'"));
    // Pairs each warehouse with each item, so the panel has a row even where nothing is booked;
    // IGNORE passes over pairs already present.
    ExecSql(QStringLiteral("INSERT IGNORE INTO keszlet (raktar, gyujto) SELECT raktar, gyujto FROM raktar, gyujto"));
    // Liszt gets 3 in warehouse 0 and 12 in warehouse 1, together 15; Cukor gets 1.5 in warehouse
    // 1 only.
    BookStockLine(QStringLiteral("B"), 0, liszt, 3, 0);
    BookStockLine(QStringLiteral("B"), 1, liszt, 12, 0);
    BookStockLine(QStringLiteral("B"), 1, cukor, 1.5, 0);

    Tfrm_TorzsGyujto w(cukor, false);
    // Three items exist, but the deleted one is left out of the rows and of the totals below.
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.currentId(), cukor);
    QCOMPARE(ItemsShownTitles(w.grid),
             (QStringList{QStringLiteral("Kód"), QStringLiteral("Megnevezés"), QStringLiteral("Kategória"),
                          QStringLiteral("Mért.egys."), QStringLiteral("Szavatosság"), QStringLiteral("Készlet"),
                          QStringLiteral("Besz.ár"), QStringLiteral("Klt.köv?")}));
    // 15 * 200 + 1.5 * 1000
    QCOMPARE(w.lOsszesen->text(), QStringLiteral("Összesen 2 tétel. Teljes érték: 4 500"));
    QCOMPARE(ItemsGridColumn(w.gridKeszlet, QStringLiteral("Raktár (üzlet)")),
             (QStringList{QStringLiteral("Alap raktár"), QStringLiteral("Konyha")}));
    // Cukor has nothing in warehouse 0, which shows as 0.00 rather than as a missing row.
    QCOMPARE(ItemsGridColumn(w.gridKeszlet, QStringLiteral("Készlet")),
             (QStringList{QStringLiteral("0.00"), QStringLiteral("1.50")}));
    // Moving to another item reads its stock.
    w.grid->setCurrentIndex(w.grid->model()->index(0, 1));
    QCOMPARE(w.currentId(), liszt);
    QCOMPARE(ItemsGridColumn(w.gridKeszlet, QStringLiteral("Készlet")),
             (QStringList{QStringLiteral("3.00"), QStringLiteral("12.00")}));
    // The search covers code, name and category name.
    w.search(QStringLiteral("cuk"));
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.currentId(), cukor);
    // The search must leave the choice and order of shown columns as they were, in the list and,
    // just below, in the warehouse panel.
    QCOMPARE(ItemsShownTitles(w.grid).mid(0, 3),
             (QStringList{QStringLiteral("Kód"), QStringLiteral("Megnevezés"), QStringLiteral("Kategória")}));
    QCOMPARE(ItemsShownTitles(w.gridKeszlet),
             (QStringList{QStringLiteral("Azonosító"), QStringLiteral("Raktár (üzlet)"), QStringLiteral("Készlet")}));
    w.search(QStringLiteral("alapanyag"));   // both are in category 1
    QCOMPARE(w.rowCount(), 2);
    w.search(QStringLiteral("00001"));
    QCOMPARE(w.currentId(), liszt);
    w.search(QStringLiteral("só"));
    QCOMPARE(w.rowCount(), 0);   // deleted items are not listed
}

void TestStockItems::deleteNewAndEditFromList()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    const qint64 liszt = ItemsAdd(QStringLiteral("L1"), QStringLiteral("Liszt"), 100);
    const qint64 cukor = ItemsAdd(QStringLiteral("C1"), QStringLiteral("Cukor"), 10);
    Tfrm_TorzsGyujto w(liszt, false);
    // Setting the text filters at once; no button or Enter is needed.
    w.eKeres->setText(QStringLiteral("liszt"));
    QCOMPARE(w.rowCount(), 1);

    // A "no" keeps the row.
    m_prompts->answerYesNo(false);
    w.aTorol->trigger();
    QCOMPARE(w.rowCount(), 1);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->entries().last().text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().last().caption, QStringLiteral("Megerősítés"));
    // Deleting from the list only marks the row.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM gyujto WHERE gyujto = ") + QString::number(liszt), {}),
             QStringLiteral("I"));
    QCOMPARE(w.eKeres->text(), QString());   // the search box is cleared
    // Cukor is what remains. With "liszt" still in the search box the list would be empty.
    QCOMPARE(w.rowCount(), 1);
    // Cukor has a price of 10 but nothing in stock, so the value is 0.
    QCOMPARE(w.lOsszesen->text(), QStringLiteral("Összesen 1 tétel. Teljes érték: 0"));

    // New: the list clears its search and stands on the saved item.
    w.eKeres->setText(QStringLiteral("cukor"));
    // Set up before aUj is triggered, because the editor is modal and trigger() returns only after
    // it has closed. Fields not touched here keep the editor's defaults.
    WhenModal<Tfrm_TorzsGyujto_Szerkeszt>([](Tfrm_TorzsGyujto_Szerkeszt* e) {
        e->eKod->setText(QStringLiteral("V1"));
        e->eNev->setText(QStringLiteral("Vaj"));
        e->bOk->click();
    });
    w.aUj->trigger();
    QCOMPARE(w.eKeres->text(), QString());
    QCOMPARE(w.rowCount(), 2);
    // The new item is current, although the list stood on Cukor before.
    QCOMPARE(w.currentText(QStringLiteral("gyujto_nev")), QStringLiteral("Vaj"));
    QCOMPARE(w.lOsszesen->text(), QStringLiteral("Összesen 2 tétel. Teljes érték: 0"));

    // Edit of the current item.
    WhenModal<Tfrm_TorzsGyujto_Szerkeszt>([](Tfrm_TorzsGyujto_Szerkeszt* e) {
        e->eNev->setText(QStringLiteral("Vaj 82%"));
        e->bOk->click();
    });
    w.aSzerkeszt->trigger();
    QCOMPARE(w.currentText(QStringLiteral("gyujto_nev")), QStringLiteral("Vaj 82%"));
    // The edit must have gone to the new item and left the list on it.
    QVERIFY(w.currentId() != cukor);
}

void TestStockItems::rightsRefused()
{
    const qint64 id = ItemsAdd(QStringLiteral("L1"), QStringLiteral("Liszt"));
    // Taken away before the list is built; cleanup() gives the rights back.
    CurrentSession().rights.torzsszerkeszt = false;
    CurrentSession().rights.leltarozhat = false;
    Tfrm_TorzsGyujto w(id, false);
    // Should an action open its window after all, the guard ends it instead of letting the test
    // wait.
    ModalGuard guard(3000);
    for (QAction* a : {w.aUj, w.aSzerkeszt, w.aTorol, w.aLeltar})
        a->trigger();
    // Comparing the whole list proves exactly one refusal for each of the four actions and no
    // other error.
    QCOMPARE(m_prompts->errors(), QStringList(4, QStringLiteral("Nincs jogosultság a művelethez.")));
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM gyujto"), {}), QStringLiteral("N"));
    // An action's visibility is its own property, so this holds although the window was never
    // shown. The accept action belongs to pick mode, which the false above leaves off.
    QVERIFY(!w.aElfogad->isVisible());
}

void TestStockItems::pickModeReturnsItemAndPrice()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    ItemsAdd(QStringLiteral("L1"), QStringLiteral("Liszt"), 180);
    const qint64 cukor = ItemsAdd(QStringLiteral("C1"), QStringLiteral("Cukor"), 420.5);
    // Runs while ShowStockItems() below is waiting on its modal window, so it must be registered
    // first.
    WhenModal<Tfrm_TorzsGyujto>([](Tfrm_TorzsGyujto* w) {
        QVERIFY(w->aElfogad->isVisible());
        // Leaves Cukor as the only row, so Enter can accept nothing else; no item was preselected,
        // the call passing -1.
        w->eKeres->setText(QStringLiteral("cuk"));
        // Enter in the grid accepts the row.
        w->grid->setFocus();
        QTest::keyClick(w->grid, Qt::Key_Return);
    });
    double price = 0;
    // The key is the return value and the price comes back through the pointer.
    QCOMPARE(ShowStockItems(-1, true, &price), cukor);
    QCOMPARE(price, 420.5);
    // Closed without a choice.
    WhenModal<Tfrm_TorzsGyujto>([](Tfrm_TorzsGyujto* w) { w->aBezar->trigger(); });
    // The item the list was opened on does not count as a choice: closing gives -1, not cukor.
    QCOMPARE(ShowStockItems(cukor, true, &price), qint64(-1));
    // Not in pick mode nothing is returned.
    WhenModal<Tfrm_TorzsGyujto>([](Tfrm_TorzsGyujto* w) { w->accept(); });
    // Even a window closed by accept() returns -1 when the second argument is false.
    QCOMPARE(ShowStockItems(cukor, false), qint64(-1));
}

void TestStockItems::closingMakesStockRows()
{
    const qint64 id = ItemsAdd(QStringLiteral("L1"), QStringLiteral("Liszt"));
    // Adding an item makes no stock rows by itself, so those counted at the end come from the
    // closing.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet"), -1), 0);
    {
        // The inner block destroys the window before the rows are counted.
        Tfrm_TorzsGyujto w(id, false);
        w.show();
        w.aBezar->trigger();
    }
    // One row for each of the two warehouses set up in init().
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet WHERE gyujto = ") + QString::number(id), -1), 2);
}

// A Q_OBJECT class declared in a .cpp needs its moc output included after it, hence the .moc line
// that follows.
RAVIO_TEST_MAIN(TestStockItems)
#include "tst_stock_items.moc"
