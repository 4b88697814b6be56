// The price list window against the real server: the live list and its
// search, the side panels that follow the current item (also with 5 000
// items), the price actions one by one and for every listed item (one
// transaction), the orderable switch walking down, category change, copy,
// delete with the right, the recipe, garnish and component actions and the
// pick mode.

#include "catalogue/item_editor.h"
#include "catalogue/price_list.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Answers the next number question with the text; the preset shown comes back in shown.
void AnswerNumber(const QString& text, QString* shown = nullptr)
{
    // The text is captured by value because the handler runs after this function has returned. The
    // shown pointer is kept as it is, so the caller's string must still exist when the question
    // opens.
    WhenModal<Tfrm_Inp>([text, shown](Tfrm_Inp* d) {
        // The preset has to be read before the answer overwrites it.
        if (shown)
            *shown = d->eInp->text();
        d->eInp->setText(text);
        d->bOk->click();
    });
}

// The cast keeps the decimals as the server stores them, so prices are compared as text such as
// "1375.00" without floating-point rounding. The code goes into the statement unchanged and must
// not contain a quote.
QString Price(const QString& code)
{
    return QueryStr(QStringLiteral("SELECT CAST(ar AS CHAR) FROM cikkszam WHERE cikkszam = '%1'").arg(code), QStringLiteral("-"));
}

} // namespace

// The tests change prices, flags and rows freely, because init() refills the item tables before
// each of them. Categories, stock items and components are inserted once, so whatever a test adds
// to those stays for the following ones.
class TestPriceList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchListsLiveMatches();
    void priceActionOnOneItem_data();
    void priceActionOnOneItem();
    void priceActionOnListedItems();
    void failedPriceChangeChangesNone();
    void orderableSwitchWalksDown();
    void categoryChangeAndPickMode();
    void deleteNeedsRightAndKeepsRecipe();
    void copyMakesNewItemWithItsRows();
    void recipeGarnishComponentActions();
    void newAndEditWalkWithTheEditor();
    void printsPriceListAndCosts();
    void importAndGarnishWindowsWhenInstalled();
    void sidePanelsFollowTheItemQuickly();

private:
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestPriceList::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Sajtos ételek'), (2, 'Italok')"));
    // These prices are behind the cost figures: half a unit of SAJT gives 1500 in the recipe test,
    // and the pizza comes to 350 in the cost report.
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar) VALUES "
                           "(1, 'LISZT', 'Liszt', 200), (2, 'SAJT', 'Trappista', 3000)"));
    ExecSql(QStringLiteral("INSERT INTO komponens (komponens, komponens_nev) VALUES (1, 'Hagyma'), (2, 'Paprika')"));
}

void TestPriceList::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    CurrentSession().rights.torzsszerkeszt = true;
    // With automatic codes off the copy offers the old code as its preset, which
    // copyMakesNewItemWithItsRows relies on.
    Beall().autocikkszam = false;
    // The tables that hang on the items are emptied too; otherwise recipe or garnish rows of an
    // earlier test would be attached to the same ids again.
    for (const char* t : {"cikkszam", "cikkgyujto", "cikkszam_koret", "cikkszam_komponens", "cikkszam_megjegyzes"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // By code the live items stand as HASAB, KOLA, LANGOS, PIZZA, RIZS, SAJTKREM, or ids 7, 1, 3,
    // 2, 6, 4. The tests depend on this order for the next, first and last row. REGI is deleted
    // and LANGOS is not orderable.
    ExecSql(QStringLiteral(
        "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, aktiv, ezkoret, torolve) VALUES "
        "(1, 'KOLA', 'Kóla', 2, 1250, 'I', 'N', 'N'), "
        "(2, 'PIZZA', 'Sajtos pizza', 1, 990, 'I', 'N', 'N'), "
        "(3, 'LANGOS', 'Lángos', 1, 800, 'N', 'N', 'N'), "
        "(4, 'SAJTKREM', 'Körözött', 2, 500, 'I', 'N', 'N'), "
        "(5, 'REGI', 'Régi sajtos', 1, 100, 'I', 'N', 'I'), "
        "(6, 'RIZS', 'Rizs', 2, 400, 'I', 'I', 'N'), "
        "(7, 'HASAB', 'Hasábburgonya', 2, 550, 'I', 'I', 'N')"));
    // The pizza alone has rows in the dependent tables, so the delete and copy tests can count
    // whole tables.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (2, 1, 0.25), (2, 2, 0.1)"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES "
                           "(2, 'PIZZA', 6, 'RIZS')"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam_komponens (cikkszam, komponens) VALUES ('PIZZA', 1)"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam_megjegyzes (cikkazon, megjegyzes) VALUES (2, 'extra sajt')"));
}

void TestPriceList::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    // The session is shared by the tests, so the right that deleteNeedsRightAndKeepsRecipe takes
    // away is given back even when that test stops halfway.
    CurrentSession().rights.torzsszerkeszt = true;
}

void TestPriceList::searchListsLiveMatches()
{
    // LANGOS gets no discount on top of not being orderable, so two colour rules apply to it and
    // the expected red shows which one wins.
    ExecSql(QStringLiteral("UPDATE cikkszam SET vankedv = 'N' WHERE cikkazon IN (2, 3)"));
    ExecSql(QStringLiteral("UPDATE cikkszam SET vanszerviz = 'N' WHERE cikkazon = 6"));
    Tfrm_TorzsCikkszam w(-1, false);
    QCOMPARE(w.listedItems(), (QList<qint64>{7, 1, 3, 2, 6, 4}));   // by code, the deleted one left out
    // Backgrounds beyond the first column: no discount blue, no service charge
    // green, not orderable red, the later rule winning.
    const QList<QVariant> colours = {QVariant(), QVariant(), QColor(255, 221, 221), QColor(196, 224, 255),
                                     QColor(193, 255, 224), QVariant()};
    for (int r = 0; r < colours.size(); ++r) {
        QCOMPARE(w.grid->model()->index(r, 1).data(Qt::BackgroundRole), colours.at(r));
        QCOMPARE(w.grid->model()->index(r, 0).data(Qt::BackgroundRole), QVariant());
    }
    // Code, name or category name; the deleted item never.
    w.search(QStringLiteral("sajt"));
    // Each item matches in another way: LANGOS by its category, PIZZA by its name as well,
    // SAJTKREM by its code. REGI has the word in its name and is left out as deleted.
    QCOMPARE(w.listedItems(), (QList<qint64>{3, 2, 4}));
    // The lone quote must be treated as text: the result is an empty list, not a failed query.
    w.search(QStringLiteral("s'"));
    QCOMPARE(w.rowCount(), 0);
    w.search(QString());
    QCOMPARE(w.rowCount(), 6);
    QVERIFY(!w.aElfogad->isVisible());

    // A letter typed in the recipe moves to the search box in lower case and searches.
    w.show();
    w.gridRecept->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(w.gridRecept, &press);
    QCOMPARE(w.eKeres->text(), QStringLiteral("z"));
    // "Körözött" has the letter in its name, which is why SAJTKREM is listed although its code has
    // none.
    QCOMPARE(w.listedItems(), (QList<qint64>{2, 6, 4}));
    w.close();
}

void TestPriceList::priceActionOnOneItem_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("expected");
    // The arithmetic of the rows: 1250 plus 10 % is 1375, 990 less 10 % is 891, and 1250 less
    // 150.5 is 1099.5, typed with a decimal comma. The last row replaces the price, so it alone
    // expects the old one as preset.
    QTest::newRow("percent up") << "aArEmel2" << "KOLA" << "10" << "0" << "1375.00";
    QTest::newRow("percent down, rounded") << "aArEmel2" << "PIZZA" << "-10" << "0" << "891.00";
    QTest::newRow("amount down") << "aArEmel1" << "KOLA" << "-150,5" << "0" << "1099.50";
    QTest::newRow("new price, preset with the old") << "aArModosit" << "PIZZA" << "777" << "990" << "777.00";
}

void TestPriceList::priceActionOnOneItem()
{
    QFETCH(QString, action);
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, preset);
    QFETCH(QString, expected);
    Tfrm_TorzsCikkszam w(QueryInt(QStringLiteral("SELECT cikkazon FROM cikkszam WHERE cikkszam = '%1'").arg(code), 0), false);
    // The sum over the other items, the deleted one included, is taken before and after; it would
    // show a change that reached a further row.
    const QString others = QStringLiteral("SELECT CAST(SUM(ar) AS CHAR) FROM cikkszam WHERE cikkszam <> '%1'").arg(code);
    const QString othersBefore = QueryStr(others, QString());
    QString shown;
    AnswerNumber(typed, &shown);
    // The action is looked up by its object name, so the names in the table must follow any
    // renaming in the window.
    w.findChild<QAction*>(action)->trigger();
    // Blanks are removed because the preset may carry them as padding or thousands separators.
    QCOMPARE(shown.remove(QLatin1Char(' ')), preset);
    QCOMPARE(Price(code), expected);
    QCOMPARE(QueryStr(others, QString()), othersBefore);
    // The list is expected to stay on the changed item, so the user sees the new price.
    QCOMPARE(w.currentText(QStringLiteral("cikkszam")), code);
}

void TestPriceList::priceActionOnListedItems()
{
    Tfrm_TorzsCikkszam w(-1, false);
    w.search(QStringLiteral("sajt"));
    // No: nothing changes, the list goes to its first row.
    AnswerNumber(QStringLiteral("100"));
    m_prompts->answerYesNo(false);
    w.aArEmel3->trigger();
    // The count in the question is that of the filtered list, 3, not the 6 live items.
    QCOMPARE(m_prompts->entries().last().text,
             QStringLiteral("Valóban az összes látható termék árát módosítod?\r\n3 termék"));
    QCOMPARE(Price(QStringLiteral("LANGOS")), QStringLiteral("800.00"));

    AnswerNumber(QStringLiteral("100"));
    m_prompts->answerYesNo(true);
    w.aArEmel3->trigger();
    const QStringList prices = QueryColumn(QStringLiteral("SELECT CONCAT(cikkszam, '=', CAST(ar AS CHAR)) FROM cikkszam "
                                                          "ORDER BY cikkazon"));
    // REGI also contains the searched word but is deleted and so not listed, and its price stays
    // 100. KOLA, RIZS and HASAB are outside the filter.
    QCOMPARE(prices, (QStringList{"KOLA=1250.00", "PIZZA=1090.00", "LANGOS=900.00", "SAJTKREM=600.00", "REGI=100.00",
                                  "RIZS=400.00", "HASAB=550.00"}));
    QCOMPARE(w.listedItems().first(), w.currentKeyValue().toLongLong());

    AnswerNumber(QStringLiteral("10"));
    m_prompts->answerYesNo(true);
    w.aArEmel4->trigger();
    // The percentage builds on the amount added before: 990 plus 100 is 1090, and 10 % more gives
    // 1199. In the same way 500 becomes 600 and then 660.
    QCOMPARE(Price(QStringLiteral("PIZZA")), QStringLiteral("1199.00"));
    QCOMPARE(Price(QStringLiteral("SAJTKREM")), QStringLiteral("660.00"));
    QCOMPARE(Price(QStringLiteral("KOLA")), QStringLiteral("1250.00"));
}

void TestPriceList::failedPriceChangeChangesNone()
{
    // The last listed item refuses the change: none of them changes.
    ExecSql(QStringLiteral("CREATE TRIGGER tr_teszt_ar BEFORE UPDATE ON cikkszam FOR EACH ROW "
                           "IF NEW.cikkazon = 4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Zárolt ár'; END IF"));
    {
        Tfrm_TorzsCikkszam w(-1, false);
        w.search(QStringLiteral("sajt"));
        AnswerNumber(QStringLiteral("10"));
        m_prompts->answerYesNo(true);
        w.aArEmel4->trigger();
        // The message of the server reaches the user unchanged, and once, although three items
        // were to be changed.
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Zárolt ár")});
        QCOMPARE(w.rowCount(), 3);
    }
    // Dropped before the price checks, because a failed comparison returns at once and the trigger
    // would then block item 4 in the following tests.
    ExecSql(QStringLiteral("DROP TRIGGER tr_teszt_ar"));
    QCOMPARE(Price(QStringLiteral("PIZZA")), QStringLiteral("990.00"));
    QCOMPARE(Price(QStringLiteral("LANGOS")), QStringLiteral("800.00"));
}

void TestPriceList::orderableSwitchWalksDown()
{
    Tfrm_TorzsCikkszam w(3, false);   // LANGOS, not orderable
    w.aRendelheto->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT aktiv FROM cikkszam WHERE cikkazon = 3"), QString()), QStringLiteral("I"));
    // After the switch the next row by code, PIZZA, becomes current, so repeated use of the action
    // works down the list.
    QCOMPARE(w.currentKeyValue().toLongLong(), 2);
    // The second call applies to the row just reached and turns an orderable item off, so both
    // directions are covered.
    w.aRendelheto->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT aktiv FROM cikkszam WHERE cikkazon = 2"), QString()), QStringLiteral("N"));
    // On the last row it toggles and stays.
    Tfrm_TorzsCikkszam last(4, false);
    last.aRendelheto->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT aktiv FROM cikkszam WHERE cikkazon = 4"), QString()), QStringLiteral("N"));
    QCOMPARE(last.currentKeyValue().toLongLong(), 4);
    last.aRendelheto->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT aktiv FROM cikkszam WHERE cikkazon = 4"), QString()), QStringLiteral("I"));
}

void TestPriceList::categoryChangeAndPickMode()
{
    ModalGuard guard(20000);
    {
        Tfrm_TorzsCikkszam w(1, false);
        WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) {
            t->search(QStringLiteral("Sajtos"));
            t->aElfogad->trigger();
        });
        w.aKategoria->trigger();
        QCOMPARE(w.currentText(QStringLiteral("cikkat_nev")), QStringLiteral("Sajtos ételek"));
        // The price is read along with the category to show that the change of category left it
        // alone.
        QCOMPARE(QueryRow(QStringLiteral("SELECT cikkat, ar FROM cikkszam WHERE cikkazon = 1")), QStringLiteral("1|1250"));
    }
    // Pick mode: Elfogad gives the item with its code, name, price and price question.
    ExecSql(QStringLiteral("UPDATE cikkszam SET kellar = 'I' WHERE cikkazon = 4"));
    WhenModal<Tfrm_TorzsCikkszam>([](Tfrm_TorzsCikkszam* w) {
        if (w->aElfogad->isVisible())
            w->aElfogad->trigger();
    });
    ListedItem item;
    QCOMPARE(ShowItemList(4, true, &item), 4);
    QCOMPARE(item.code, QStringLiteral("SAJTKREM"));
    QCOMPARE(item.name, QStringLiteral("Körözött"));
    QCOMPARE(item.price, 500.0);
    QVERIFY(item.askPrice);
    WhenModal<Tfrm_TorzsCikkszam>([](Tfrm_TorzsCikkszam* w) { w->aBezar->trigger(); });
    // Closing without a choice gives -1, even though the window opened on an existing item.
    QCOMPARE(ShowItemList(4, true), -1);
}

void TestPriceList::deleteNeedsRightAndKeepsRecipe()
{
    Tfrm_TorzsCikkszam w(2, false);
    // The right is taken away while the window is already open, so it has to be checked when an
    // action is triggered and not just when the window is built.
    CurrentSession().rights.torzsszerkeszt = false;
    for (QAction* a : {w.aTorol, w.aUj, w.aSzerkeszt, w.aKisAdag}) {
        // Cleared in each round, so that exactly one message per action is required.
        m_prompts->clear();
        a->trigger();
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    }
    CurrentSession().rights.torzsszerkeszt = true;
    m_prompts->clear();
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->entries().first().text, QStringLiteral("Valóban töröljem a sort?"));
    // Deleting marks the record and keeps it in the table; the list then leaves it out.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM cikkszam WHERE cikkazon = 2"), QString()), QStringLiteral("I"));
    QVERIFY(!w.listedItems().contains(2));
    QCOMPARE(w.currentKeyValue().toLongLong(), 6);   // the follower
    // The recipe, garnish and component rows must still be there after the delete, as the counts
    // from init() show.
    QCOMPARE(CountRows(QStringLiteral("cikkgyujto")), 2);
    QCOMPARE(CountRows(QStringLiteral("cikkszam_koret")), 1);
    QCOMPARE(CountRows(QStringLiteral("cikkszam_komponens")), 1);
}

void TestPriceList::copyMakesNewItemWithItsRows()
{
    ModalGuard guard(20000);
    Tfrm_TorzsCikkszam w(2, false);
    bool editorOpened = false;
    WhenModal<Tfrm_InpStr>([&editorOpened](Tfrm_InpStr* d) {
        QCOMPARE(d->eInp->text(), QStringLiteral("PIZZA"));   // automatic codes are off
        d->eInp->setText(QStringLiteral("PIZZAK"));
        // The copy opens in the editor as an existing item.
        WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>([&editorOpened](Tfrm_TorzsCikkszam_Szerkeszt* e) {
            editorOpened = !e->isNew() && e->eCikkszam->text() == QStringLiteral("PIZZAK");
            e->eNev->setText(QStringLiteral("Kis pizza"));
            e->setValue(QStringLiteral("cikkszam_nev"), QStringLiteral("Kis pizza"));
            e->bOk->click();
        });
        d->bOk->click();
    });
    w.aKisAdag->trigger();
    QVERIFY(editorOpened);
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Állítsa be a gyujtok mennyiségeit!")});
    // The new id follows 7, the highest one that init() inserts. The checks below use it to find
    // the copied rows.
    QCOMPARE(w.currentKeyValue().toLongLong(), 8);
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam, cikkszam_nev, ar, cikkat FROM cikkszam WHERE cikkazon = 8")),
             QStringLiteral("PIZZAK|Kis pizza|990|1"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM cikkgyujto WHERE cikkazon = 8")), QStringLiteral("2"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT koret_cikkszam FROM cikkszam_koret WHERE cikkazon = 8")), QStringLiteral("RIZS"));
    // Component rows are tied to the item by its code, not by its id, so the copy has to write
    // them under the new code.
    QCOMPARE(QueryRow(QStringLiteral("SELECT komponens FROM cikkszam_komponens WHERE cikkszam = 'PIZZAK'")), QStringLiteral("1"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT megjegyzes FROM cikkszam_megjegyzes WHERE cikkazon = 8")),
             QStringLiteral("extra sajt"));

    // A code in use: the copy is refused whole.
    m_prompts->clear();
    WhenModal<Tfrm_InpStr>([](Tfrm_InpStr* d) {
        d->eInp->setText(QStringLiteral("KOLA"));
        d->bOk->click();
    });
    m_prompts->answerYesNo(false);
    w.aKisAdag->trigger();
    QVERIFY(!m_prompts->texts().isEmpty());
    // Seven items and the one successful copy make 8, and two recipe rows each for the pizza and
    // its copy make 4, so the refused copy left nothing behind.
    QCOMPARE(CountRows(QStringLiteral("cikkszam")), 8);
    QCOMPARE(CountRows(QStringLiteral("cikkgyujto")), 4);
}

void TestPriceList::recipeGarnishComponentActions()
{
    ModalGuard guard(20000);
    Tfrm_TorzsCikkszam w(1, false);
    QCOMPARE(w.gridRecept->model()->rowCount(), 0);
    // The same stock item twice keeps one row with the first quantity.
    for (const QString& quantity : {QStringLiteral("0,5"), QStringLiteral("2")}) {
        WhenModal<Tfrm_Torzsadat>([quantity](Tfrm_Torzsadat* t) {
            t->search(QStringLiteral("Trapp"));
            // The number question appears only after the stock item is accepted, so its answer is
            // prepared just before that.
            AnswerNumber(quantity);
            t->aElfogad->trigger();
        });
        w.aUj2->trigger();
    }
    QCOMPARE(QueryRow(QStringLiteral("SELECT gyujto, CAST(db AS CHAR) FROM cikkgyujto WHERE cikkazon = 1")),
             QStringLiteral("2|0.500"));
    QCOMPARE(w.gridRecept->model()->rowCount(), 1);
    // Code, name and quantity with three decimals; the keys stay hidden.
    const QAbstractItemModel* recipe = w.gridRecept->model();
    QStringList shown;
    for (int c = 0; c < recipe->columnCount(); ++c)
        if (!w.gridRecept->isColumnHidden(c))
            shown << recipe->headerData(c, Qt::Horizontal).toString() + QLatin1Char('=')
                    + recipe->index(0, c).data().toString().trimmed();
    QCOMPARE(shown, (QStringList{"Kód=SAJT", "Alapanyag=Trappista", "Mennyiség=0.500"}));
    QCOMPARE(w.lTetel->text(), QStringLiteral("1"));
    // The cost is the quantity times the price of the stock item: 0.5 x 3000 = 1500.
    QCOMPARE(w.lBekerules->text(), QStringLiteral("1 500"));

    // "Mindet" adds every live garnish once, and a second time nothing.
    w.aUj4m->trigger();
    w.aUj4m->trigger();
    // The two live garnishes from init(), each of them once although the action ran twice.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT koret_cikkszam FROM cikkszam_koret WHERE cikkazon = 1 ORDER BY 1")),
             (QStringList{QStringLiteral("HASAB"), QStringLiteral("RIZS")}));
    QCOMPARE(w.gridKoret->model()->rowCount(), 2);
    w.gridKoret->setCurrentIndex(w.gridKoret->model()->index(0, 5));
    w.aTorol4->trigger();
    QCOMPARE(w.gridKoret->model()->rowCount(), 1);

    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) {
        t->search(QStringLiteral("Papr"));
        t->aElfogad->trigger();
    });
    w.aUj3->trigger();
    // The component is looked up by item code, and 2 is the id of "Paprika".
    QCOMPARE(QueryRow(QStringLiteral("SELECT komponens FROM cikkszam_komponens WHERE cikkszam = 'KOLA'")), QStringLiteral("2"));
    QCOMPARE(w.gridKomponens->model()->rowCount(), 1);
    w.gridKomponens->setCurrentIndex(w.gridKomponens->model()->index(0, 3));
    w.aKompTorol->trigger();
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM cikkszam_komponens WHERE cikkszam = 'KOLA'")), QStringLiteral("0"));

    // Recipe row deleted after the question; the item as its own stock item.
    w.gridRecept->setCurrentIndex(w.gridRecept->model()->index(0, 3));
    // Of the three deletions in this test this is the one with an answer prepared; cleanup() would
    // report an unexpected question from the other two.
    m_prompts->answerYesNo(true);
    w.aTorol2->trigger();
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM cikkgyujto WHERE cikkazon = 1")), QStringLiteral("0"));
    w.aCikk2Gyujto->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Gyűjtő felvéve, beállítva."));
    QCOMPARE(w.gridRecept->model()->rowCount(), 1);
    // The first call created the stock item, so the second must refuse and name it.
    w.aCikk2Gyujto->trigger();
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Ez a gyűjtő már létezik: Kóla"));
}

void TestPriceList::newAndEditWalkWithTheEditor()
{
    ModalGuard guard(30000);
    Tfrm_TorzsCikkszam w(1, false);   // KOLA: LANGOS, PIZZA, RIZS follow
    // ">>" saves and opens the next row, twice; Mégsem ends the walk. The
    // editor opens on the second page first, then on the page left last.
    QStringList seen;
    QList<int> pages;
    // A std::function is used because the step passes itself on as the handler for the next editor
    // window. It captures by reference, so it and the two lists must outlive the last window.
    std::function<void(Tfrm_TorzsCikkszam_Szerkeszt*)> step = [&](Tfrm_TorzsCikkszam_Szerkeszt* e) {
        seen << e->eCikkszam->text();
        pages << e->pages->currentIndex();
        if (seen.size() < 3) {
            e->pages->setCurrentIndex(3);
            // Registered before the click, because the next editor opens as a result of it.
            WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>(step);
            e->bKovetkezo->click();
        } else {
            e->bMegsem->click();
        }
    };
    WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>(step);
    w.aSzerkeszt->trigger();
    QCOMPARE(seen, (QStringList{"KOLA", "LANGOS", "PIZZA"}));
    // The first editor opens on page 1 and is switched to page 3; the two that follow must open
    // there.
    QCOMPARE(pages, (QList<int>{1, 3, 3}));
    // The list has to follow the walk, so it stands on the item whose editor was cancelled and not
    // on the one it started from.
    QCOMPARE(w.currentText(QStringLiteral("cikkszam")), QStringLiteral("PIZZA"));

    // "<<" on the first row reopens the same item.
    seen.clear();
    // HASAB is first by code, so there is no row before it.
    Tfrm_TorzsCikkszam first(7, false);
    std::function<void(Tfrm_TorzsCikkszam_Szerkeszt*)> back = [&](Tfrm_TorzsCikkszam_Szerkeszt* e) {
        seen << e->eCikkszam->text();
        if (seen.size() < 2) {
            WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>(back);
            e->bElozo->click();
        } else {
            e->bMegsem->click();
        }
    };
    WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>(back);
    first.aSzerkeszt->trigger();
    QCOMPARE(seen, (QStringList{"HASAB", "HASAB"}));

    // A new item: category first (none chosen: nothing), then the editor; the list goes to the new item.
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) { t->aBezar->trigger(); });
    w.aUj->trigger();
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) {
        t->search(QStringLiteral("Italok"));
        // The editor handler is nested because the editor appears only after a category has been
        // accepted.
        WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>([](Tfrm_TorzsCikkszam_Szerkeszt* e) {
            e->setValue(QStringLiteral("cikkszam"), QStringLiteral("VIZ"));
            e->setValue(QStringLiteral("cikkszam_nev"), QStringLiteral("Víz"));
            e->bOk->click();
        });
        t->aElfogad->trigger();
    });
    w.aUj->trigger();
    QCOMPARE(w.currentText(QStringLiteral("cikkszam")), QStringLiteral("VIZ"));
    QCOMPARE(w.currentText(QStringLiteral("cikkat_nev")), QStringLiteral("Italok"));
    // Seven items from init() and the new one; the attempt without a category added nothing.
    QCOMPARE(CountRows(QStringLiteral("cikkszam")), 8);
}

void TestPriceList::printsPriceListAndCosts()
{
    QStringList dumps;
    ReportOutputHooks hooks;
    hooks.registeredPrinter = [](int) { return QString(); };
    // The preview hook collects a text dump of each report, so the test can read the contents
    // without a window or a printer.
    hooks.preview = [&dumps](const ReportDocument& document, const QString&) { dumps << ReportLayoutDump(document); };
    SetReportOutputHooks(hooks);
    Tfrm_TorzsCikkszam w(1, false);
    w.aNyomtat->trigger();
    // The first report has been made by now, so the missing right affects just the next call,
    // which must end in an error without a dump.
    CurrentSession().rights.nyomtathat = false;
    w.aBekerules->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    CurrentSession().rights.nyomtathat = true;
    w.aBekerules->trigger();
    // The preview hook refers to the local list, and a failed check below would return from the
    // function, so the hooks are reset first.
    ResetReportOutputHooks();
    QCOMPARE(dumps.size(), 2);

    // The live orderable items under their categories.
    const QStringList list = ReportDumpTexts(dumps.at(0).split(QLatin1Char('\n')));
    for (const QString& text : {QStringLiteral("Árlista"), QStringLiteral("Kód / Tétel"), QStringLiteral("Italok"),
                                QStringLiteral("Sajtos ételek"), QStringLiteral("KOLA"), QStringLiteral("Kóla"),
                                QStringLiteral("1 250"), QStringLiteral("Sajtos pizza")})
        QVERIFY2(list.contains(text), qPrintable(text + QStringLiteral(" missing from ") + list.join('|')));
    // One is deleted and the other is not orderable; either reason keeps an item off the printed
    // list.
    for (const QString& text : {QStringLiteral("REGI"), QStringLiteral("LANGOS")})
        QVERIFY2(!list.contains(text), qPrintable(text));

    // The pizza's recipe: 0.25 x 200 + 0.1 x 3 000 = 350 of 990, a margin of 64.6 %.
    const QStringList costs = ReportDumpTexts(dumps.at(1).split(QLatin1Char('\n')));
    const int at = costs.indexOf(QStringLiteral("Sajtos pizza"));
    QVERIFY2(at >= 0, qPrintable(costs.join('|')));
    // The three texts behind the name are the price, the cost and the margin in percent. If the
    // report ends sooner, mid() returns a shorter list and the comparison fails.
    QCOMPARE(costs.mid(at + 1, 3), (QStringList{QStringLiteral("990"), QStringLiteral("350"), QStringLiteral("64.6")}));
}

void TestPriceList::importAndGarnishWindowsWhenInstalled()
{
    {
        // Neither outer window is registered here, and both actions have to be disabled rather
        // than do nothing when used.
        Tfrm_TorzsCikkszam w(-1, false);
        QVERIFY(!w.aImport->isEnabled());
        QVERIFY(!w.aKoretek->isEnabled());
    }
    qint64 shownFor = -1;
    // The functions are set before the second window is built. This one adds an item itself, so
    // the list can show it only if it is read again afterwards.
    PriceListOuterWindows().importItems = [] {
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (50, 'IMP', 'Importált')"));
    };
    PriceListOuterWindows().showGarnishes = [&shownFor](qint64 item) { shownFor = item; };
    Tfrm_TorzsCikkszam w(2, false);
    w.aKoretek->trigger();
    QCOMPARE(shownFor, 2);
    // The list is read again after the import.
    w.aImport->trigger();
    QVERIFY(w.listedItems().contains(50));
    // showGarnishes refers to a local variable, so the functions are removed before the test ends.
    PriceListOuterWindows() = {};
}

void TestPriceList::sidePanelsFollowTheItemQuickly()
{
    // The statement below counts from 100 to 5099 by recursion, nearly 5000 steps, so the session
    // limit is raised well above that.
    ExecSql(QStringLiteral("SET SESSION max_recursive_iterations = 100000"));
    QCOMPARE(StatementError(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar) "
                           "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5099) "
                           "SELECT i, CONCAT('T', i), CONCAT('Tétel ', i), 1 + i % 2, i FROM n")), QString());
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) "
                           "SELECT cikkazon, 1, cikkazon FROM cikkszam WHERE cikkazon >= 100"));
    // Every new item has one recipe row already; those with an id divisible by 3 get a second one.
    // The expected contents of the panel can so be worked out from the id alone.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) "
                           "SELECT cikkazon, 2, 1 FROM cikkszam WHERE cikkazon >= 100 AND cikkazon % 3 = 0"));
    Tfrm_TorzsCikkszam w(-1, false);
    // The 5000 generated items and the 6 live ones from init().
    QCOMPARE(w.rowCount(), 5006);
    w.show();
    QElapsedTimer timer;
    timer.start();
    // Opening the window may already have read the panels, so the moves are counted from here.
    const int reads = w.sidePanelReads();
    for (int r = 0; r < 300; ++r)
        w.grid->setCurrentIndex(w.grid->model()->index(r, 0));
    const qint64 elapsed = timer.elapsed();
    // The first of the 300 rows may be current from the start, in which case setting it changes
    // nothing and causes no read.
    QVERIFY(w.sidePanelReads() - reads >= 299);
    qInfo("300 row moves with the side panels: %lld ms", elapsed);   // a figure to read, not a limit
    // The panels show the current item's rows.
    const qint64 id = w.currentKeyValue().toLongLong();
    QCOMPARE(w.gridRecept->model()->rowCount(), id % 3 == 0 ? 2 : 1);
    QCOMPARE(w.lTetel->text(), id % 3 == 0 ? QStringLiteral("2") : QStringLiteral("1"));
    w.close();
}

RAVIO_TEST_MAIN(TestPriceList)
#include "tst_price_list.moc"
