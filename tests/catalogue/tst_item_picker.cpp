// The item pickers against the real server: the searchable list (opening,
// preselection, search, sorting, keyboard, what an accepted item returns, the
// side-dish label action) and the touch layout with its category and item
// buttons, both as their entry functions open them.

#include "catalogue/item_picker.h"
#include "catalogue/item_picker_windows.h"
#include "core/db.h"
#include "core/settings.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The full text that emptyListRefusesAccept expects as the single error when an accept finds no
// current row. It is compared as a whole string, so accents and the full stop count.
const QString kNoRow = QStringLiteral("Nincs kiválasztott sor.");

// Keeps the order of the buttons, so a comparison with a fixed list checks the sequence as well as
// the captions.
QStringList Captions(const QList<QPushButton*>& buttons)
{
    QStringList texts;
    for (const QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

// Returns the first button whose caption equals the text exactly, case and accents included. The
// result is nullptr when there is none, so a caller has to test it before use.
QPushButton* ButtonNamed(const QList<QPushButton*>& buttons, const QString& text)
{
    for (QPushButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// Clicks the button with the caption; false when there is none.
bool Click(const QList<QPushButton*>& buttons, const QString& text)
{
    QPushButton* b = ButtonNamed(buttons, text);
    if (b)
        b->click();
    // The pointer is compared here, not followed: the click has already run its slots, and they
    // may have replaced the buttons of the window.
    return b != nullptr;
}

// A key typed into a widget with the text it carries (accented letters too).
void TypeKey(QWidget* widget, int key, const QString& text)
{
    // The text is passed separately from the key code, so a test can send a letter such as "Ő"
    // that the key code does not identify. sendEvent delivers before it returns and takes no
    // ownership, which is why events on the stack are enough.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Tells a data-driven test which entry function to call. The values travel through the test tables
// as int, so they are cast on the way in and compared with the enumerators again in the switch.
enum Entry { OrderItem, GarnishItem, ItemId, MenuItem };

} // namespace

// The database is filled once and shared by the tests, which send no further writes of their own;
// that is why counts such as 9 orderable items can be fixed figures. The workstation and the
// prompt recorder are made anew around every test.
class TestItemPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchStartKeys_data();
    void searchStartKeys();
    void columnWidths_data();
    void columnWidths();

    void opensOnPreselectedCode_data();
    void opensOnPreselectedCode();
    void listShowsColumnsAndStatus();
    void cancelEmptiesCode_data();
    void cancelEmptiesCode();
    void searchFindsCodeOrNameAnywhere_data();
    void searchFindsCodeOrNameAnywhere();
    void searchWithQuoteIsSafe();
    void sortByCategoryKeepsItemAndSurvivesSearch();
    void acceptReturnsItem_data();
    void acceptReturnsItem();
    void emptyListRefusesAccept();
    void keyboardMovesBetweenSearchAndList();
    void resizeFitsColumns();
    void pickItemIdIgnoresTouchSetting();
    void sideDishLabels();

    void touchCategoriesThenItems();
    void touchGarnishOffersGarnishesOnly();
    void touchCancel();

private:
    TestDatabase m_db;
    // Both pointers are set in init() and deleted in cleanup(); they are null between tests.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

// Of the 13 items, REGI and KORDEL are deleted and SZUNET and URES are paused, which leaves the 9
// that the order picker must list. Of the three garnishes KORDEL is deleted, so 2 remain, and
// MENU1 is the one menu. A new row here shifts these counts in the tests below.
void TestItemPicker::initTestCase()
{
    // A failed QVERIFY2 returns at once, so the inserts do not run without a database, and Qt Test
    // then skips the test functions.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The order numbers differ from the alphabetical order on purpose of the checks: the touch
    // buttons are expected as Levesek, Főételek, Köretek, Italok, while sorting the list by
    // category puts Főételek first. The last category holds a single paused item, so it must get
    // no button.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, sorrend) VALUES "
                           "(1, 'Levesek', 1), (2, 'Főételek', 2), (3, 'Köretek', 3), (4, 'Italok', 4), "
                           "(5, 'Üres', 5)"));
    // Deleted and paused items carry words the searches look for, so a
    // filter that forgot them shows up.
    ExecSql(QStringLiteral(
        "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkszam_nev2, cikkat, ar, vankedv, aktiv, torolve, "
        "ezkoret, ezmenu, tejmentes, glutenmentes) VALUES "
        "(1, 'GULYAS', 'Gulyásleves', 'marhahús, burgonya', 1, 1890, 'I', 'I', 'N', 'N', 'N', 'I', 'N'), "
        "(2, 'BABLEV', 'Babgulyás', NULL, 1, 1690, 'N', 'I', 'N', 'N', 'N', 'N', 'I'), "
        "(3, 'PORKOLT', 'Marhapörkölt', 'nokedlivel', 2, 2580, 'I', 'I', 'N', 'N', 'N', 'N', 'N'), "
        "(4, 'RANTOTT', 'Rántott csirke', NULL, 2, NULL, 'I', 'I', 'N', 'N', 'N', 'N', 'N'), "
        "(5, 'HASAB', 'Hasábburgonya', NULL, 3, 550, 'I', 'I', 'N', 'I', 'N', 'I', 'I'), "
        "(6, 'RIZS', 'Párolt rizs', NULL, 3, 400, 'N', 'I', 'N', 'I', 'N', 'I', 'I'), "
        "(7, 'SALATA', 'Uborkasaláta', NULL, 3, 600, 'I', 'I', 'N', 'N', 'N', 'I', 'I'), "
        "(8, 'REGI', 'Régi gulyásleves', NULL, 1, 1500, 'I', 'I', 'I', 'N', 'N', 'N', 'N'), "
        "(9, 'SZUNET', 'Szünetelő gulyás', NULL, 1, 1500, 'I', 'N', 'N', 'N', 'N', 'N', 'N'), "
        "(10, 'KOLA', 'Joe''s kóla', NULL, 4, 300, 'I', 'I', 'N', 'N', 'N', 'N', 'N'), "
        "(11, 'MENU1', 'Napi menü', NULL, 2, 1990, 'I', 'I', 'N', 'N', 'I', 'N', 'N'), "
        "(12, 'KORDEL', 'Törölt krokett', NULL, 3, 500, 'I', 'I', 'I', 'I', 'N', 'N', 'N'), "
        "(13, 'URES', 'Szünetelő üres', NULL, 5, 100, 'I', 'N', 'N', 'N', 'N', 'N', 'N')"));
}

// Qt Test calls this before each test function and each data row. The layout setting and the label
// printer are shared by the whole program, so they start from the standard layout and no printer;
// tests that need something else set it themselves.
void TestItemPicker::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    Beall().erintos = false;
    SideDishLabelPrinter() = nullptr;
}

// The comparison makes a test fail when the recorder counted an unexpected question, even if the
// test itself never looked at the prompts.
void TestItemPicker::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    Beall().erintos = false;
    // sideDishLabels installs a function that refers to its own local variables. Clearing it here
    // keeps that function from being called after those variables are gone.
    SideDishLabelPrinter() = nullptr;
}

// --- Rules ------------------------------------------------------------------------

void TestItemPicker::searchStartKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("starts");
    QTest::newRow("digit") << "7" << true;
    QTest::newRow("small letter") << "g" << true;
    QTest::newRow("capital letter") << "G" << true;
    QTest::newRow("long accented") << "ő" << true;
    QTest::newRow("capital long accented") << "Ű" << true;
    QTest::newRow("accented") << "á" << true;
    // This is a letter in Unicode, so a rule built on QChar::isLetter alone would accept it and
    // fail this row; the accented letters expected to start a search are the Hungarian ones.
    QTest::newRow("foreign accented") << "ñ" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("punctuation") << "." << false;
    QTest::newRow("quote") << "'" << false;
    // A key without text must give false without reading a first character that is not there.
    QTest::newRow("no text (arrow key)") << "" << false;
}

void TestItemPicker::searchStartKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, starts);
    QCOMPARE(StartsItemSearch(key), starts);
}

// The figures agree with setting 198 pixels aside and sharing the rest as 15, 55, 15 and 15
// percent, fractions cut. For 500 that leaves 302, so 45.3 becomes 45 and 166.1 becomes 166. For
// 150 the rest would be negative, and the widths stop at 0.
void TestItemPicker::columnWidths_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QVector<int>>("widths");
    QTest::newRow("wide") << 1198 << QVector<int>{150, 550, 150, 150};
    QTest::newRow("fractions cut") << 500 << QVector<int>{45, 166, 45, 45};
    QTest::newRow("no room") << 150 << QVector<int>{0, 0, 0, 0};
}

void TestItemPicker::columnWidths()
{
    QFETCH(int, gridWidth);
    QFETCH(QVector<int>, widths);
    // The whole vector is compared, so a changed number of columns fails here too.
    QCOMPARE(ItemColumnWidths(gridWidth), widths);
}

// --- Standard layout --------------------------------------------------------------

void TestItemPicker::opensOnPreselectedCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("rows");
    QTest::newRow("order, preselected") << int(ItemPickMode::Order) << "PORKOLT" << "PORKOLT" << 9;
    // The code matches without regard to case, and the current item carries the spelling of the
    // table.
    QTest::newRow("order, typed in lower case") << int(ItemPickMode::Order) << "rizs" << "RIZS" << 9;
    QTest::newRow("order, no preselection") << int(ItemPickMode::Order) << "" << "BABLEV" << 9;
    QTest::newRow("order, code no longer exists") << int(ItemPickMode::Order) << "NINCSMAR" << "BABLEV" << 9;
    // REGI is still in the table, so the fallback to the first row has to come from the filter of
    // the list and not from a missing record.
    QTest::newRow("order, deleted code") << int(ItemPickMode::Order) << "REGI" << "BABLEV" << 9;
    QTest::newRow("garnish, preselected") << int(ItemPickMode::Garnish) << "RIZS" << "RIZS" << 2;
    // PORKOLT can be ordered but is no garnish, so the list of two opens on its first row.
    QTest::newRow("garnish, not a garnish") << int(ItemPickMode::Garnish) << "PORKOLT" << "HASAB" << 2;
    QTest::newRow("menu") << int(ItemPickMode::Menu) << "MENU1" << "MENU1" << 1;
    // RIZS is in this list, and the garnish row above opens on it. Landing on HASAB therefore
    // shows that the code was left aside rather than not found.
    QTest::newRow("side-dish labels ignore the code") << int(ItemPickMode::SideDishLabel) << "RIZS" << "HASAB" << 2;
}

// The window is built directly and never run as a dialog; openList alone has to fill the list and
// choose the current row, without any message to the user.
void TestItemPicker::opensOnPreselectedCode()
{
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QString, current);
    QFETCH(int, rows);
    Tfrm_CikkszamValaszt w(static_cast<ItemPickMode>(mode));
    w.openList(code);
    QCOMPARE(w.listedCodes().size(), rows);
    QCOMPARE(w.currentItem().code, current);
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestItemPicker::listShowsColumnsAndStatus()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tétel választás"));
    QCOMPARE(w.aElfogad->text(), QStringLiteral("Kiválasztás"));
    QCOMPARE(w.aElfogad->toolTip(), QStringLiteral("OK"));
    // A QAction keeps its own visible flag apart from the window, so this can be checked before
    // show().
    QVERIFY(!w.aZarocimke->isVisible());
    QVERIFY(!w.aZarocimke->isEnabled());
    w.show();
    w.openList(QStringLiteral("GULYAS"));
    QAbstractItemModel* m = w.grid->model();
    QStringList shown;
    // The model has more columns than the user sees, so hidden ones are skipped before the
    // captions are compared.
    for (int c = 0; c < m->columnCount(); ++c)
        if (!w.grid->isColumnHidden(c))
            shown << m->headerData(c, Qt::Horizontal).toString();
    // The extra parentheses keep the preprocessor from reading the commas inside the braces as
    // further macro arguments.
    QCOMPARE(shown, (QStringList{"Kód", "Megnevezés", "Kategória", "Egységár", "Tejmentes", "Gluténmentes"}));
    const int row = w.grid->currentIndex().row();
    QCOMPARE(m->index(row, 2).data().toString(), QStringLiteral("Levesek"));
    QCOMPARE(m->index(row, 3).data().toString(), QStringLiteral("1 890"));   // the money format
    // The allergen flags are boxes, not letters.
    QCOMPARE(m->index(row, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->index(row, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The display value must be invalid, or the flag letter would be drawn beside the check box.
    QCOMPARE(m->index(row, 4).data(Qt::DisplayRole), QVariant());
    // The label gives the number of rows and then the position counted from 1. By code BABLEV
    // comes first and GULYAS second, hence 2 of 9.
    QCOMPARE(w.lPozicio->text(), QStringLiteral("9: 2"));
    QCOMPARE(w.lNev2->text(), QStringLiteral("marhahús, burgonya"));
    // The next row is HASAB, whose second name is NULL. Starting from a row that has one shows
    // that the old text is cleared when the current row changes.
    w.grid->setCurrentIndex(m->index(row + 1, 0));
    QCOMPARE(w.lPozicio->text(), QStringLiteral("9: 3"));
    QCOMPARE(w.lNev2->text(), QString());
    // Moving the current row must not take the focus out of the search box, so the user can go on
    // typing.
    QCOMPARE(w.focusWidget(), w.eKeres);

    // Only the order and item-id pickers format the price.
    Tfrm_CikkszamValaszt g(ItemPickMode::Garnish);
    g.openList(QStringLiteral("HASAB"));
    QCOMPARE(g.grid->model()->index(g.grid->currentIndex().row(), 3).data().toString(), QStringLiteral("550"));
}

void TestItemPicker::cancelEmptiesCode_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("order item, Mégsem") << int(OrderItem) << false;
    QTest::newRow("order item, Esc") << int(OrderItem) << true;
    QTest::newRow("garnish item") << int(GarnishItem) << false;
    QTest::newRow("item id") << int(ItemId) << true;
    QTest::newRow("menu item") << int(MenuItem) << false;
}

// The output variables start filled with other values, so the checks can tell an emptied result
// from one that was never touched.
void TestItemPicker::cancelEmptiesCode()
{
    QFETCH(int, entry);
    QFETCH(bool, byEscape);
    // Set inside the window and tested after the call, so the test also fails when the window
    // never appeared or opened without a current item.
    bool opened = false;
    // The handler has to be registered first, because the entry function called below does not
    // return until the window is closed.
    WhenModal<Tfrm_CikkszamValaszt>([&](Tfrm_CikkszamValaszt* w) {
        opened = w->hasCurrent();
        if (byEscape)
            QTest::keyClick(w->eKeres, Qt::Key_Escape);
        else
            w->aBezar->trigger();
    });
    // The code must exist in the list of the mode, or hasCurrent() would not prove that the
    // preselection worked; RIZS is no menu, so that entry gets MENU1.
    QString code = entry == MenuItem ? QStringLiteral("MENU1") : QStringLiteral("RIZS");
    PickedItem item{77, QStringLiteral("x"), QStringLiteral("régi név"), 5, true};
    QString name = QStringLiteral("régi név");
    switch (entry) {
    case OrderItem: QVERIFY(!PickOrderItem(code, &item)); break;
    case GarnishItem: QVERIFY(!PickGarnishItem(code, &item)); break;
    // The item-id entry reports a cancel as -1, the order and garnish entries as false. The menu
    // entry is judged by the emptied code alone.
    case ItemId: QCOMPARE(PickItemId(code, &name), qint64(-1)); break;
    case MenuItem: PickMenuItem(code); break;
    }
    QVERIFY(opened);
    QCOMPARE(code, QString());
    if (entry == ItemId) {
        QCOMPARE(name, QString());
    } else if (entry != MenuItem) {
        QCOMPARE(item.name, QString());
        QVERIFY(!item.discountable);
    }
    QVERIFY(m_prompts->entries().isEmpty());
}

// The expected codes are in code order, and the first of them must also become the current item.
void TestItemPicker::searchFindsCodeOrNameAnywhere_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    const int order = int(ItemPickMode::Order);
    const int garnish = int(ItemPickMode::Garnish);
    const int menu = int(ItemPickMode::Menu);
    // The deleted REGI and the paused SZUNET contain this word as well, so the row checks the
    // filter together with the search.
    QTest::newRow("middle of the name, other case") << order << "GULYÁS" << QStringList{"BABLEV", "GULYAS"};
    QTest::newRow("middle of the code") << order << "ntot" << QStringList{"RANTOTT"};
    QTest::newRow("code or name") << order << "rizs" << QStringList{"RIZS"};
    // BABLEV belongs to the category "Levesek" and is still not expected, so the search does not
    // look at category names.
    QTest::newRow("end of the name") << order << "leves" << QStringList{"GULYAS"};
    // The wildcards of LIKE stay in force for the user: here "por" in PORKOLT and "Pár" in "Párolt
    // rizs" both fit.
    QTest::newRow("underscore is any one letter") << order << "p_r" << QStringList{"PORKOLT", "RIZS"};
    // GULYAS has "marhahús, burgonya" as its second name, which would fit this pattern. Its
    // absence shows that the second name is not searched.
    QTest::newRow("percent is any text") << order << "h%a" << QStringList{"HASAB", "PORKOLT"};
    QTest::newRow("nothing") << order << "zzz" << QStringList{};
    QTest::newRow("empty lists everything")
        << order << "" << QStringList{"BABLEV", "GULYAS", "HASAB", "KOLA", "MENU1", "PORKOLT", "RANTOTT", "RIZS", "SALATA"};
    QTest::newRow("garnish: only garnishes") << garnish << "s" << QStringList{"HASAB", "RIZS"};
    QTest::newRow("garnish: not a garnish") << garnish << "saláta" << QStringList{};
    QTest::newRow("garnish: deleted garnish") << garnish << "krokett" << QStringList{};
    // The semicolon must reach the server as part of the text: no row is found and no error
    // message appears.
    QTest::newRow("garnish: semicolon") << garnish << "a;b" << QStringList{};
    QTest::newRow("menu: only menus") << menu << "" << QStringList{"MENU1"};
    QTest::newRow("menu: other items") << menu << "gulyás" << QStringList{};
}

void TestItemPicker::searchFindsCodeOrNameAnywhere()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Tfrm_CikkszamValaszt w(static_cast<ItemPickMode>(mode));
    w.openList(QString());
    // QLineEdit emits textChanged only when the text really changes. This different text first
    // makes the row with the empty text start a search too.
    w.eKeres->setText(QStringLiteral("előző"));
    w.eKeres->setText(text);
    QCOMPARE(w.listedCodes(), codes);
    // value(0) gives an empty string for an empty list, where at(0) would fail, and that equals
    // the code of the current item when nothing is listed.
    QCOMPARE(w.currentItem().code, codes.value(0));
    // The position is 1 after a search that found something and 0 otherwise, so an empty result
    // reads "0: 0".
    QCOMPARE(w.lPozicio->text(), QStringLiteral("%1: %2").arg(codes.size()).arg(codes.isEmpty() ? 0 : 1));
    QVERIFY2(m_prompts->entries().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
}

void TestItemPicker::searchWithQuoteIsSafe()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    w.openList(QString());
    w.eKeres->setText(QStringLiteral("Joe's"));
    QCOMPARE(w.listedCodes(), QStringList{"KOLA"});
    // The quote has to be doubled inside the SQL literal. The sent text is checked too, since the
    // result alone would not show how it was written.
    QVERIFY(w.queryLines().join(QLatin1Char('\n')).contains(QStringLiteral("LIKE '%Joe''s%'")));
    // If the first quote ended the literal, the condition after it would be true for every row and
    // the list would be full; it must stay empty.
    w.eKeres->setText(QStringLiteral("x' OR 'a'='a"));
    QCOMPARE(w.listedCodes(), QStringList());
    // This is one backslash, the character that MariaDB uses for escapes in literals and in LIKE
    // patterns. It must neither swallow the following sign nor cause an error.
    w.eKeres->setText(QStringLiteral("\\"));
    QCOMPARE(w.listedCodes(), QStringList());
    w.eKeres->setText(QStringLiteral("'"));
    QCOMPARE(w.listedCodes(), QStringList{"KOLA"});
    QVERIFY2(m_prompts->entries().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
    // The rows are counted in the table itself, deleted and paused ones included, so none of the
    // texts above changed the data.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), -1), 13);
}

void TestItemPicker::sortByCategoryKeepsItemAndSurvivesSearch()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    w.show();
    w.openList(QStringLiteral("KOLA"));
    // The header signal is emitted directly, which takes the same path as a click without needing
    // its coordinates.
    emit w.grid->horizontalHeader()->sectionClicked(2);   // "Kategória"
    // Within a category the code decides: MENU1 stands before PORKOLT although "Marhapörkölt"
    // comes before "Napi menü" by name.
    const QStringList byCategory{"MENU1", "PORKOLT", "RANTOTT", "KOLA", "HASAB", "RIZS", "SALATA", "BABLEV", "GULYAS"};
    QCOMPARE(w.listedCodes(), byCategory);
    QCOMPARE(w.currentItem().code, QStringLiteral("KOLA"));
    QCOMPARE(w.focusWidget(), w.eKeres);
    // A second click keeps the order ascending.
    w.sortByColumn(2);
    QCOMPARE(w.listedCodes(), byCategory);
    // The result drops MENU1, BABLEV and GULYAS but keeps the category order of the rest, so a new
    // search must build its query with the chosen sort column.
    w.eKeres->setText(QStringLiteral("o"));
    QCOMPARE(w.listedCodes(), (QStringList{"PORKOLT", "RANTOTT", "KOLA", "HASAB", "RIZS", "SALATA"}));
    // queryLines().last() has to be the ORDER BY line; appending another line to the query would
    // break this check.
    QVERIFY(w.queryLines().last().startsWith(QStringLiteral("ORDER BY cikkat_nev")));
    // By price (no price first), then by name.
    w.sortByColumn(3);
    // Emptying the box runs the query again, so the order by price has to survive that too.
    // RANTOTT has a NULL price and comes first, before 300, 400 and 550.
    w.eKeres->clear();
    QCOMPARE(w.listedCodes().mid(0, 4), (QStringList{"RANTOTT", "KOLA", "RIZS", "HASAB"}));
    w.sortByColumn(1);
    QCOMPARE(w.listedCodes().mid(0, 2), (QStringList{"BABLEV", "GULYAS"}));
    QVERIFY2(m_prompts->entries().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
}

// The columns hold the expected result for all four entries, but not each entry returns all of it:
// the id is compared for garnish and item id, price and discount for order and garnish, and the
// menu entry is compared by code alone.
void TestItemPicker::acceptReturnsItem_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how");   // 0 Enter in the search box, 1 Enter in the list, 2 double click
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("discountable");
    QTest::newRow("order item, Enter after typing") << int(OrderItem) << "pörk" << 0 << qint64(3) << "PORKOLT"
                                                    << "Marhapörkölt" << 2580.0 << true;
    QTest::newRow("order item, not discountable") << int(OrderItem) << "babg" << 1 << qint64(2) << "BABLEV"
                                                  << "Babgulyás" << 1690.0 << false;
    // The price of this item is NULL in the table and has to arrive as 0, with the discount flag
    // unaffected.
    QTest::newRow("order item, no price") << int(OrderItem) << "rántott" << 2 << qint64(4) << "RANTOTT"
                                          << "Rántott csirke" << 0.0 << true;
    QTest::newRow("garnish item with id") << int(GarnishItem) << "rizs" << 1 << qint64(6) << "RIZS" << "Párolt rizs"
                                          << 400.0 << false;
    QTest::newRow("item id") << int(ItemId) << "kóla" << 0 << qint64(10) << "KOLA" << "Joe's kóla" << 0.0 << false;
    QTest::newRow("menu item") << int(MenuItem) << "napi" << 2 << qint64(0) << "MENU1" << "" << 0.0 << false;
}

void TestItemPicker::acceptReturnsItem()
{
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(qint64, id);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(double, price);
    QFETCH(bool, discountable);
    WhenModal<Tfrm_CikkszamValaszt>([&](Tfrm_CikkszamValaszt* w) {
        // The search has to be finished when setText returns, because the next step accepts
        // whatever row is current at that moment.
        w->eKeres->setText(typed);
        if (how == 0)
            QTest::keyClick(w->eKeres, Qt::Key_Return);
        else if (how == 1)
            QTest::keyClick(w->grid, Qt::Key_Return);
        else
            emit w->grid->doubleClicked(w->grid->currentIndex());
    });
    // Starting from a different valid code makes the comparison fail if the accepted item were not
    // written back.
    QString chosen = QStringLiteral("GULYAS");
    PickedItem item;
    QString itemName;
    switch (entry) {
    case OrderItem:
        QVERIFY(PickOrderItem(chosen, &item));
        break;
    case GarnishItem:
        QVERIFY(PickGarnishItem(chosen, &item));
        QCOMPARE(item.id, id);
        break;
    case ItemId:
        QCOMPARE(PickItemId(chosen, &itemName), id);
        // This entry returns the name in a string of its own. It is copied so that the name check
        // below serves the three entries that return one.
        item.name = itemName;
        break;
    case MenuItem:
        chosen = QStringLiteral("MENU1");
        PickMenuItem(chosen);
        break;
    }
    QCOMPARE(chosen, code);
    if (entry == OrderItem || entry == GarnishItem) {
        QCOMPARE(item.code, code);
        QCOMPARE(item.price, price);
        QCOMPARE(item.discountable, discountable);
    }
    if (entry != MenuItem)
        QCOMPARE(item.name, name);
    QVERIFY2(m_prompts->entries().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
}

void TestItemPicker::emptyListRefusesAccept()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    w.show();
    w.openList(QString());
    w.eKeres->setText(QStringLiteral("nincs ilyen"));
    w.aElfogad->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{kNoRow});
    QVERIFY(w.isVisible());
    // Rejected is also the result of a dialog that has not been finished, so together with
    // isVisible() this shows that the accept did not go through.
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestItemPicker::keyboardMovesBetweenSearchAndList()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    w.show();
    w.openList(QString());
    QCOMPARE(w.focusWidget(), w.eKeres);
    // The arrow key moves the focus to the list and must leave the search text alone, or the list
    // would change under the user.
    QTest::keyClick(w.eKeres, Qt::Key_Down);
    QCOMPARE(w.focusWidget(), w.grid);
    QCOMPARE(w.eKeres->text(), QString());
    // A typed letter starts a new search in lower case.
    TypeKey(w.grid, Qt::Key_G, QStringLiteral("G"));
    QCOMPARE(w.focusWidget(), w.eKeres);
    QCOMPARE(w.eKeres->text(), QStringLiteral("g"));
    // The cursor has to stand behind the letter, so that the next one typed continues the word.
    QCOMPARE(w.eKeres->cursorPosition(), 1);
    // "Hasábburgonya" has a g inside, so HASAB is listed next to the two soups.
    QCOMPARE(w.listedCodes(), (QStringList{"BABLEV", "GULYAS", "HASAB"}));
    QTest::keyClick(w.eKeres, Qt::Key_Up);
    QCOMPARE(w.focusWidget(), w.grid);
    // The key code is unknown here, so the list has to decide by the text of the event.
    TypeKey(w.grid, Qt::Key_unknown, QStringLiteral("Ő"));
    QCOMPARE(w.focusWidget(), w.eKeres);
    QCOMPARE(w.eKeres->text(), QStringLiteral("ő"));
    // Emptied first, so that the check after the full stop can tell an unchanged box from one that
    // received the character.
    w.eKeres->clear();
    QTest::keyClick(w.eKeres, Qt::Key_Down);
    // Other keys stay with the list.
    TypeKey(w.grid, Qt::Key_Period, QStringLiteral("."));
    QCOMPARE(w.focusWidget(), w.grid);
    QCOMPARE(w.eKeres->text(), QString());
    TypeKey(w.grid, Qt::Key_5, QStringLiteral("5"));
    QCOMPARE(w.eKeres->text(), QStringLiteral("5"));
    // HASAB costs 550 and is not found by "5", so prices are not part of the search.
    QCOMPARE(w.listedCodes(), QStringList());
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestItemPicker::resizeFitsColumns()
{
    Tfrm_CikkszamValaszt w(ItemPickMode::Order);
    w.show();
    w.openList(QString());
    for (const int width : {900, 640}) {
        w.resize(width, 480);
        // The layout passes the new size to the grid through events, which have to be delivered
        // before the widths are read.
        QApplication::processEvents();
        // The expected widths come from the actual width of the grid, not from the requested
        // window size, so margins or a minimum size do not disturb the test.
        const QVector<int> widths = ItemColumnWidths(w.grid->width());
        for (int c = 0; c < 4; ++c)
            QCOMPARE(w.grid->columnWidth(c), widths.at(c));
        QCOMPARE(w.lNev2->maximumWidth(), w.width() - 120);
    }
    // The picture columns keep their width; the columns the picker only reads stay hidden.
    QCOMPARE(w.grid->columnWidth(4), w.grid->columnWidth(5));
    // Columns 0 to 5 are the visible ones, so anything added to the query behind them has to be
    // hidden as well.
    for (int c = 6; c < w.grid->model()->columnCount(); ++c)
        QVERIFY(w.grid->isColumnHidden(c));
}

void TestItemPicker::pickItemIdIgnoresTouchSetting()
{
    Beall().erintos = true;
    // Stays false if the touch window opens instead, since the handler is registered for the
    // standard window class.
    bool standard = false;
    WhenModal<Tfrm_CikkszamValaszt>(
        [&](Tfrm_CikkszamValaszt* w) {
            standard = true;
            w->aElfogad->trigger();
        },
        3000);
    QString code = QStringLiteral("HASAB");
    QString name;
    QCOMPARE(PickItemId(code, &name), qint64(5));
    QVERIFY(standard);
    QCOMPARE(name, QStringLiteral("Hasábburgonya"));
}

void TestItemPicker::sideDishLabels()
{
    QList<QPair<qint64, QString>> printed;
    // The function keeps references to local variables, so it may be called only while this test
    // runs; it is replaced before the second part.
    SideDishLabelPrinter() = [&](qint64 order, const QString& code) { printed << qMakePair(order, code); };
    bool stayedOpen = false;
    bool actionShown = false;
    QStringList offered;
    WhenModal<Tfrm_CikkszamValaszt>([&](Tfrm_CikkszamValaszt* w) {
        actionShown = w->aZarocimke->isVisible() && w->aZarocimke->isEnabled()
            && w->aZarocimke->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_P);
        offered = w->listedCodes();
        w->eKeres->setText(QStringLiteral("rizs"));
        // Two items are printed from one open window: the action has to use the row that is
        // current when it is triggered, and must not close the window.
        w->aZarocimke->trigger();
        w->eKeres->setText(QStringLiteral("hasáb"));
        w->aZarocimke->trigger();
        stayedOpen = w->isVisible();
        w->aBezar->trigger();
    });
    ShowSideDishLabels(42);
    QVERIFY(actionShown);
    QVERIFY(stayedOpen);
    QCOMPARE(offered, (QStringList{"HASAB", "RIZS"}));
    // The order number comes from ShowSideDishLabels and is passed on with each code, in the order
    // the labels were asked for.
    QCOMPARE(printed, (QList<QPair<qint64, QString>>{{42, "RIZS"}, {42, "HASAB"}}));
    QVERIFY(m_prompts->entries().isEmpty());

    // Without a label printer the user is told, and nothing else happens.
    SideDishLabelPrinter() = nullptr;
    WhenModal<Tfrm_CikkszamValaszt>([&](Tfrm_CikkszamValaszt* w) {
        w->aZarocimke->trigger();
        w->aBezar->trigger();
    });
    ShowSideDishLabels(43);
    QCOMPARE(m_prompts->errors(), QStringList{"A zárócimke nyomtatása ezen a munkahelyen nem érhető el."});
    // Still the two from the first window, so order 43 added none.
    QCOMPARE(printed.size(), 2);
}

// --- Touch layout -----------------------------------------------------------------

void TestItemPicker::touchCategoriesThenItems()
{
    Beall().erintos = true;
    QStringList categories, categoriesAgain, items;
    bool backShown = false, backHiddenAtStart = false, backHiddenAgain = false;
    QString caption;
    QFont font;
    WhenModal<Tfrm_CikkszamValasztas2>([&](Tfrm_CikkszamValasztas2* w) {
        caption = w->windowTitle();
        backHiddenAtStart = !w->bVissza->isVisible();
        // The captions are copied at each stage because a click replaces the buttons; the copies
        // can be compared after the window has closed.
        categories = Captions(w->categoryButtons());
        if (!Click(w->categoryButtons(), QStringLiteral("Levesek")))
            return w->reject();
        backShown = w->bVissza->isVisible() && w->categoryButtons().isEmpty();
        items = Captions(w->itemButtons());
        w->bVissza->click();
        // Going back must hide the button again and remove the items, so that categories and items
        // are never offered together.
        backHiddenAgain = !w->bVissza->isVisible() && w->itemButtons().isEmpty();
        categoriesAgain = Captions(w->categoryButtons());
        if (!Click(w->categoryButtons(), QStringLiteral("Főételek")))
            return w->reject();
        if (QPushButton* b = ButtonNamed(w->itemButtons(), QStringLiteral("Marhapörkölt"))) {
            // The font is copied before the click, because the click accepts the item and the
            // button may not outlive that.
            font = b->font();
            b->click();
        }
    });
    QString code = QStringLiteral("GULYAS");
    PickedItem item;
    QVERIFY(PickOrderItem(code, &item));
    QCOMPARE(caption, QStringLiteral("Tétel választás"));
    QVERIFY(backHiddenAtStart);
    // Categories without an orderable item ("Üres") get no button.
    QCOMPARE(categories, (QStringList{"Levesek", "Főételek", "Köretek", "Italok"}));
    QVERIFY(backShown);
    // A deleted soup and a paused one are not offered.
    QCOMPARE(items, (QStringList{"Babgulyás", "Gulyásleves"}));
    QVERIFY(backHiddenAgain);
    QCOMPARE(categoriesAgain, categories);
    QVERIFY(font.bold());
    QCOMPARE(code, QStringLiteral("PORKOLT"));
    QCOMPARE(item.id, qint64(3));
    QCOMPARE(item.name, QStringLiteral("Marhapörkölt"));
    QCOMPARE(item.price, 2580.0);
    QVERIFY(item.discountable);
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestItemPicker::touchGarnishOffersGarnishesOnly()
{
    Beall().erintos = true;
    QStringList categories, items;
    WhenModal<Tfrm_CikkszamValasztas2>([&](Tfrm_CikkszamValasztas2* w) {
        categories = Captions(w->categoryButtons());
        // first() needs a list that is not empty, so a missing category leads to failed
        // comparisons and not to a crash.
        if (!w->categoryButtons().isEmpty())
            w->categoryButtons().first()->click();
        items = Captions(w->itemButtons());
        Click(w->itemButtons(), QStringLiteral("Párolt rizs"));
    });
    QString code;
    PickedItem item;
    QVERIFY(PickGarnishItem(code, &item));
    QCOMPARE(categories, QStringList{"Köretek"});
    // SALATA belongs to the same category but is no garnish, and KORDEL is a deleted garnish, so
    // neither gets a button.
    QCOMPARE(items, (QStringList{"Hasábburgonya", "Párolt rizs"}));
    QCOMPARE(item.id, qint64(6));
    QCOMPARE(code, QStringLiteral("RIZS"));
    QCOMPARE(item.name, QStringLiteral("Párolt rizs"));
    QCOMPARE(item.price, 400.0);
    QVERIFY(!item.discountable);
}

void TestItemPicker::touchCancel()
{
    Beall().erintos = true;
    WhenModal<Tfrm_CikkszamValasztas2>([](Tfrm_CikkszamValasztas2* w) {
        // Escape is pressed on the item page, after a category was chosen; it has to cancel the
        // whole choice and not merely go back.
        Click(w->categoryButtons(), QStringLiteral("Italok"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QString code = QStringLiteral("GULYAS");
    PickedItem item{1, QStringLiteral("GULYAS"), QStringLiteral("Gulyásleves"), 1890, true};
    QVERIFY(!PickOrderItem(code, &item));
    QCOMPARE(code, QString());
    QCOMPARE(item.name, QString());
    QVERIFY(!item.discountable);

    // The second cancel comes from the category page and through the button, with the garnish
    // entry.
    WhenModal<Tfrm_CikkszamValasztas2>([](Tfrm_CikkszamValasztas2* w) { w->bMegsem->click(); });
    code = QStringLiteral("RIZS");
    QVERIFY(!PickGarnishItem(code, &item));
    QCOMPARE(code, QString());
}

// TestItemPicker is a Q_OBJECT class declared in a .cpp file, so the generated .moc has to be
// included after it for the slots to be found and the program to link.
RAVIO_TEST_MAIN(TestItemPicker)
#include "tst_item_picker.moc"
