// The catalogue's code tables against the real server: the database objects
// they rest on (seeds, web-menu state, category defaults, recipe, price list
// and cost rows), replacing a VAT rate, the category list's order and its
// in-use refusal, the VAT picker, NTAK categories, cash entry types and the
// letter texts with their HTML colouring.

#include "apps/ravio_futar/main_window.h"
#include "catalogue/code_tables.h"
#include "catalogue/vat.h"
#include "core/db.h"
#include "core/session.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// Returns the first column of every row as text, in the order of the result. It also takes CALL
// statements, as with the price list.
QStringList Column(const QString& sql)
{
    QStringList values;
    QSqlQuery q = RunSql(sql);
    while (q.next())
        values << q.value(0).toString();
    // A CALL sends a further result after its rows. Until that is read, the connection accepts no
    // other statement.
    DrainResults(q);
    return values;
}

// Reads the displayed text of one model column from top to bottom. The number counts the model's
// columns, so hidden ones take part in the numbering.
QStringList GridColumn(const QTableView* grid, int column)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, column).data().toString();
    return values;
}

// Makes the row with this key the current one, as a click would, because the window's commands
// work on the current row. A key that is not listed fails the test, but only this helper returns.
void SelectKey(ListWindow& w, qint64 key)
{
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.keyAt(r).toLongLong() == key) {
            w.grid->setCurrentIndex(w.grid->model()->index(r, 0));
            return;
        }
    QFAIL("key not listed");
}

// A key with the text it carries (accented letters too).
void PressKey(QWidget* widget, int key, const QString& text)
{
    // A line edit inserts the text of the event and not its key code, so an accented letter has to
    // travel as text. sendEvent delivers at once, and the result can be compared right after the
    // call.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The colour the highlighter gave the character at position in the block.
QColor ColourAt(const QTextBlock& block, int position)
{
    // A syntax highlighter puts its colours into the formats of the block's layout and leaves the
    // character formats of the document alone, so they have to be read here.
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange& r : ranges)
        if (position >= r.start && position < r.start + r.length)
            return r.format.foreground().color();
    // An invalid colour means that no highlighted range covers the position; the tests tell plain
    // text by it.
    return QColor();
}

} // namespace

// The database is made once and shared. init() opens the main connection again, since the main
// window test closes it, gives back full test rights and rebuilds items, stock items and
// categories. Seed tables such as afakod are not rebuilt, so a test that changes them has to put
// them back itself.
class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void seedsAndCodeLists();
    void itemCodeIsUnique();
    void webMenuStateFollowsChanges();
    void categoryDefaultsView();
    void itemAsItsOwnStockItem();
    void priceListAndCostRows();

    void parseVatRate_data();
    void parseVatRate();
    void replaceVatRate_data();
    void replaceVatRate();
    void vatRateWindowReplacesAndRefreshes();

    void categoryOrderMovesAndStopsAtEnds();
    void categoryInUseIsNotDeleted();
    void categoryRightsAndEditorSave();
    void categorySearchAndKeys();

    void vatPickerOffersSelectableAndFillsTAfa();
    void ntakListIsReadOnlyAndSearchesAlternatives();
    void cashEntryTypesAreDeletedForGood();
    void letterTexts();
    void htmlHighlighting();

    void mainWindowActions_data();
    void mainWindowActions();

private:
    // Rebuilds the same three categories for each test. They differ on purpose in how many
    // defaults they carry.
    void resetCategories();

    TestDatabase m_db;
    // Created in init() and deleted in cleanup(), so each test has its own workstation and its own
    // list of messages.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestCodeTables::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCodeTables::init()
{
    ReopenMainConnection(m_db);   // the main window closes it when it goes
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // The tests for missing rights switch off single flags of this default set, so each test must
    // begin with the set restored.
    CurrentSession().rights = UserRights();
    // The deletion test reads the log table and relies on logging being on.
    CurrentSession().logActions = true;
    // cikkgyujto links items to stock items, so the links go before the two tables they connect.
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    resetCategories();
}

void TestCodeTables::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights();
}

void TestCodeTables::resetCategories()
{
    ExecSql(QStringLiteral("DELETE FROM cikkat"));
    // Levesek has VAT codes, NTAK category and unit; Főételek lacks the unit; Italok lacks them
    // all, which exercises the fallbacks of the defaults view. All three share position 0, the
    // case MoveCategory() has to sort out before it can move anything.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, sorrend, afakod, afakod2, ntak_kat, ntak_mert) VALUES "
                           "(1, 'Levesek', 0, 8, 1, 20, 2), (2, 'Főételek', 0, 8, 1, 24, NULL), "
                           "(3, 'Italok', 0, NULL, NULL, NULL, NULL)"));
}

// --- Database objects -------------------------------------------------------------------

void TestCodeTables::seedsAndCodeLists()
{
    // The cast to DOUBLE drops the trailing zeros of the decimal column, so the rate reads "27"
    // whatever the number of decimals. The second figure is pgepafa.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(CAST(afakulcs AS DOUBLE), '/', pgepafa) FROM afakod WHERE afakod = 1"), {}),
             QStringLiteral("27/3"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(CAST(afakulcs AS DOUBLE), '/', pgepafa) FROM afakod WHERE afakod = 8"), {}),
             QStringLiteral("5/1"));
    // The no-category defaults of a new item point at real rows.
    QCOMPARE(QueryStr(QStringLiteral("SELECT ntak_kat_kod FROM ntak_kat WHERE ntak_kat = 24"), {}),
             QStringLiteral("ETEL;FOETEL"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM ntak_mert WHERE ntak_mert_nev = 'DARAB'"), 0), 1);
    // Every NTAK category carries a main and a subcategory code, and the codes
    // are unique.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM ntak_kat WHERE ntak_kat_kod NOT LIKE '%_;_%'"), -1), 0);
    // Total minus distinct codes is 0 only when no code occurs twice; one duplicate would give 1.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ntak_kat_kod) FROM ntak_kat"), -1), 0);
    QCOMPARE(LookupName(4, QStringLiteral("mert"), QString()), QStringLiteral("liter"));
    // Accents arrive intact in the latin2 tables.
    QCOMPARE(LookupName(24, QStringLiteral("ntak_kat"), QString()), QStringLiteral("Étel - Főétel"));
    // Letter texts have no seed rows. Qt Test runs the functions in the order of their
    // declaration, so this is asked before letterTexts() adds any.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM levelszoveg"), -1), 0);
}

void TestCodeTables::itemCodeIsUnique()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'A1', 'Egy')"));
    bool refused = false;
    try {
        // The key differs and only the code A1 repeats, so a refusal can come only from the code
        // being unique.
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (2, 'A1', 'Kettő')"));
    } catch (const DbError&) {
        refused = true;
    }
    QVERIFY(refused);
    // The refused insert must leave nothing behind, so the first item is still the only one.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), -1), 1);
}

void TestCodeTables::webMenuStateFollowsChanges()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar) VALUES (1, 'A1', 'Egy', 100)"));
    // Reads the state from the table at each call, since triggers in the database change it
    // without the program taking part.
    auto state = [] { return QueryInt(QStringLiteral("SELECT statusz FROM cikkszam WHERE cikkazon = 1"), -1); };
    // The states seen in this test: 1 is new, 0 sent, 2 changed and 3 deleted.
    QCOMPARE(state(), 1);
    // An item not yet sent stays new whatever changes.
    ExecSql(QStringLiteral("UPDATE cikkszam SET ar = 120 WHERE cikkazon = 1"));
    QCOMPARE(state(), 1);
    // Once marked as sent (the web shop's procedures set it), a change of
    // what the menu shows marks it changed; a change the menu does not show
    // does not.
    ExecSql(QStringLiteral("UPDATE cikkszam SET statusz = 0 WHERE cikkazon = 1"));
    // The printer is not part of what the menu shows, so the item stays at 0. The price change
    // after it gives 2.
    ExecSql(QStringLiteral("UPDATE cikkszam SET nyomtato = 2 WHERE cikkazon = 1"));
    QCOMPARE(state(), 0);
    ExecSql(QStringLiteral("UPDATE cikkszam SET ar = 150 WHERE cikkazon = 1"));
    QCOMPARE(state(), 2);
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkazon = 1"));
    QCOMPARE(state(), 3);
    // An item taken back from deletion counts as new again: the state goes from 3 to 1 and not
    // back to 2.
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve = 'N' WHERE cikkazon = 1"));
    QCOMPARE(state(), 1);
}

void TestCodeTables::categoryDefaultsView()
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT cikkat, afakulcs, afakulcs2, pgepafa, pgepafa2, ntak_kat, ntak_mert_nev "
                                        "FROM vw_cikkat_set ORDER BY cikkat"));
    QStringList rows;
    while (q.next()) {
        QStringList r;
        // Covers the six numeric columns. A NULL is written as "-" so that it cannot be mistaken
        // for a real 0; the unit in the seventh column is text and is checked separately.
        for (int i = 0; i < 6; ++i)
            r << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble()));
        rows << r.join(QLatin1Char('/'));
    }
    DrainResults(q);
    // A category without a unit gives DARAB; without VAT codes, rate 0.
    QCOMPARE(rows, QStringList({QStringLiteral("1/5/27/1/3/20"), QStringLiteral("2/5/27/1/3/24"),
                                QStringLiteral("3/0/0/-/-/-")}));
    QCOMPARE(Column(QStringLiteral("SELECT ntak_mert_nev FROM vw_cikkat_set ORDER BY cikkat")),
             QStringList({QStringLiteral("LITER"), QStringLiteral("DARAB"), QStringLiteral("DARAB")}));
}

void TestCodeTables::itemAsItsOwnStockItem()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert, afakulcs) "
                           "VALUES (7, 'KOLA05', 'Kóla 0,5 l', 1, 27)"));
    // Makes a stock item with the code, name, unit and rate of the sold item, and links the two
    // with a quantity of 1.
    ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(7);"));
    // A second call finds the stock item and adds nothing.
    ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(7);"));
    QCOMPARE(Column(QStringLiteral("SELECT CONCAT(gyujto_kod, '|', gyujto_nev, '|', mert, '|', CAST(afakulcs AS DOUBLE)) FROM gyujto")),
             QStringList{QStringLiteral("KOLA05|Kóla 0,5 l|1|27")});
    // One link with quantity 1 is left after two calls, so the repeated call did not double the
    // recipe either.
    QCOMPARE(Column(QStringLiteral("SELECT CONCAT(c.cikkazon, '|', CAST(c.db AS DOUBLE)) FROM cikkgyujto c "
                                   "JOIN gyujto g ON g.gyujto = c.gyujto WHERE g.gyujto_kod = 'KOLA05'")),
             QStringList{QStringLiteral("7|1")});
    // An unknown item changes nothing.
    ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(999);"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM gyujto"), -1), 1);
    // Inside the caller's transaction it leaves the commit to the caller: a
    // rollback takes the new stock item back.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (8, 'VIZ', 'Víz')"));
    {
        // Nothing commits this transaction, so leaving the block rolls everything back.
        Transaction tr;
        ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(8);"));
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM gyujto"), -1), 2);
        // Reordering also has to join the open transaction. A commit of its own here would keep
        // the new stock item as well, and the counts after the block would show it.
        MoveCategory(1, 1);
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM gyujto"), -1), 1);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkgyujto WHERE cikkazon = 8"), -1), 0);
    // All positions are back at 0, so the numbering done by MoveCategory() was undone together
    // with the stock item.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkat WHERE sorrend <> 0"), -1), 0);
}

void TestCodeTables::priceListAndCostRows()
{
    // Gives Levesek position 1 and Főételek position 2, so the category order differs from the
    // order of the item keys.
    ExecSql(QStringLiteral("UPDATE cikkat SET sorrend = cikkat"));
    // One item for each case: P1 and L1 are on sale, X1 is deleted, S1 is live but inactive. The
    // price list leaves out the last two, the cost list only the deleted one.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, aktiv, torolve) VALUES "
                           "(1, 'P1', 'Pörkölt', 2, 2000, 'I', 'N'), (2, 'L1', 'Leves', 1, 1000, 'I', 'N'), "
                           "(3, 'X1', 'Törölt', 1, 900, 'I', 'I'), (4, 'S1', 'Szünetel', 1, 800, 'N', 'N')"));
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar) VALUES (1, 'HUS', 'Hús', 2000), "
                           "(2, 'HAGY', 'Hagyma', 100)"));
    // Only the first item gets a recipe, 0.4 of one stock item and 0.5 of another. The others show
    // what the cost list gives without one.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, 1, 0.4), (1, 2, 0.5)"));
    // The price list: live, active items by category order.
    QCOMPARE(Column(QStringLiteral("CALL sp_arlista();")), QStringList({QStringLiteral("L1"), QStringLiteral("P1")}));
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_bekerules();"));
    QStringList rows;
    // Columns are read by name, so their order in the procedure's result does not matter. A NULL
    // margin becomes "-" to keep it apart from 0.
    while (q.next())
        rows << q.value(QStringLiteral("kategoria")).toString() + QLatin1Char('|')
                    + q.value(QStringLiteral("cikkszam_nev")).toString() + QLatin1Char('|')
                    + QString::number(q.value(QStringLiteral("bekerules")).toDouble()) + QLatin1Char('|')
                    + (q.value(QStringLiteral("arres")).isNull() ? QStringLiteral("-")
                                                                  : QString::number(q.value(QStringLiteral("arres")).toDouble()));
    DrainResults(q);
    // 0.4 × 2000 + 0.5 × 100 = 850; the margin is of the price: (2000 − 850) / 2000 = 57.5 %.
    QCOMPARE(rows, QStringList({QStringLiteral("Levesek|Leves|0|-"), QStringLiteral("Levesek|Szünetel|0|-"),
                                QStringLiteral("Főételek|Pörkölt|850|57.5")}));
}

// --- Replacing a VAT rate --------------------------------------------------------------------

void TestCodeTables::parseVatRate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("rate");
    QTest::newRow("plain") << "18" << true << 18.0;
    // Blanks around the number are dropped and a comma counts as the decimal mark, so " 5,5 "
    // gives 5.5.
    QTest::newRow("comma") << " 5,5 " << true << 5.5;
    QTest::newRow("point") << "27.0" << true << 27.0;
    // 0 is a valid rate, so success is told by the returned flag and never by the value.
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("letters") << "18a" << false << 0.0;
    QTest::newRow("negative") << "-5" << false << 0.0;
    QTest::newRow("above 100") << "127" << false << 0.0;
    QTest::newRow("two marks") << "1,2,3" << false << 0.0;
}

void TestCodeTables::parseVatRate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, rate);
    // Starts at a number no valid rate can have, so a parser that reports success without setting
    // the value is noticed.
    double value = -1;
    QCOMPARE(ParseVatRate(text, &value), ok);
    // After a refusal the content of value is not compared, so callers should not use it.
    if (ok)
        QCOMPARE(value, rate);
}

void TestCodeTables::replaceVatRate_data()
{
    QTest::addColumn<QString>("oldRate");
    QTest::addColumn<QString>("newRate");
    // The expected return value: the number of items changed, or -1 when the input is refused. 0
    // is not an error, it means that no item had the old rate.
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("rates");      // afakulcs of items 1..3 after the run
    QTest::addColumn<QString>("defaultRate");
    QTest::addColumn<QString>("error");
    QTest::newRow("27 to 18") << "27" << "18" << 2 << "18/18/5" << "18" << "";
    QTest::newRow("decimal comma") << "27,00" << "18,5" << 2 << "18.5/18.5/5" << "18.5" << "";
    // No item changes, yet the default rate for new items still moves to 18, because it follows
    // the new rate and not the number of items found.
    QTest::newRow("no item has it") << "12" << "18" << 0 << "27/27/5" << "18" << "";
    QTest::newRow("empty new") << "27" << "" << -1 << "27/27/5" << "7" << "Add meg az új áfa kulcsot.";
    QTest::newRow("unreadable new") << "27" << "tizennyolc" << -1 << "27/27/5" << "7"
                                    << "Hibás új áfa kulcs: tizennyolc";
    // A missing old rate is refused before anything is written, so the items and the default of 7
    // stay as they were.
    QTest::newRow("no old") << "" << "18" << -1 << "27/27/5" << "7" << "Válaszd ki a jelenlegi áfa kulcsot.";
}

void TestCodeTables::replaceVatRate()
{
    QFETCH(QString, oldRate);
    QFETCH(QString, newRate);
    QFETCH(int, changed);
    QFETCH(QString, rates);
    QFETCH(QString, defaultRate);
    QFETCH(QString, error);
    // 7 is neither an old nor a new rate in the table above, so every write to the default shows
    // up.
    ExecSql(QStringLiteral("UPDATE beallit SET def_afakulcs = 7"));
    // Item B has 27.001 and must still count as 27, so rates are matched with a tolerance and not
    // by exact equality. Item C with 5 must never change.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, afakod, afakulcs, afakod2, afakulcs2) "
                           "VALUES (1, 'A', 'A', 1, 27, 1, 27), (2, 'B', 'B', 8, 27.001, 1, 27), (3, 'C', 'C', 8, 5, 1, 27)"));
    QString message;
    // Example with "27,00" and "18,5": they are read as 27 and 18.5, items A and B match, the call
    // returns 2 and the rates become 18.5, 18.5 and 5.
    QCOMPARE(ReplaceVatRateOnItems(oldRate, newRate, &message), changed);
    QCOMPARE(message, error);
    QCOMPARE(Column(QStringLiteral("SELECT CAST(afakulcs AS DOUBLE) FROM cikkszam ORDER BY cikkazon")).join(QLatin1Char('/')), rates);
    // The takeaway rate and the codes never change.
    QCOMPARE(Column(QStringLiteral("SELECT CONCAT(afakod, '-', afakod2, '-', CAST(afakulcs2 AS DOUBLE)) FROM cikkszam ORDER BY cikkazon"))
                 .join(QLatin1Char('/')),
             QStringLiteral("1-1-27/8-1-27/8-1-27"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CAST(def_afakulcs AS DOUBLE) FROM beallit"), {}), defaultRate);
}

void TestCodeTables::vatRateWindowReplacesAndRefreshes()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, afakulcs) VALUES "
                           "(1, 'A', 'A', 27), (2, 'B', 'B', 27), (3, 'C', 'C', 5)"));
    Tfrm_Afakulcs w;
    // Column 1 counts the items for each rate, lowest rate first: one item has 5 and two have 27.
    QCOMPARE(GridColumn(w.grid, 1), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(w.cbRegi->count(), 2);
    // The second entry is 27, in the same order as the grid.
    w.cbRegi->setCurrentIndex(1);
    w.eUj->clear();
    w.bBeallit->click();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Add meg az új áfa kulcsot.")});
    w.eUj->setText(QStringLiteral("18"));
    w.bBeallit->click();
    // Still the single message from the click with the empty field, so the second click was
    // accepted without complaint.
    QCOMPARE(m_prompts->errors().size(), 1);
    // The window has read its data again: the two items moved from 27 to 18 and the counts stayed
    // the same.
    QCOMPARE(GridColumn(w.grid, 0), QStringList({QStringLiteral("5"), QStringLiteral("18")}));
    QCOMPARE(GridColumn(w.grid, 1), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(w.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("előfordulás"));
}

// --- Categories ------------------------------------------------------------------------------

void TestCodeTables::categoryOrderMovesAndStopsAtEnds()
{
    // Equal positions (every category at 0) do not block a move: the list is
    // numbered in name order first.
    MoveCategory(3, -1);
    QCOMPARE(Column(QStringLiteral("SELECT cikkat_nev FROM vw_cikkat ORDER BY sorrend")),
             QStringList({QStringLiteral("Italok"), QStringLiteral("Főételek"), QStringLiteral("Levesek")}));
    // Gives the categories the positions 1, 2 and 3, so the steps in the window start from a known
    // order: Levesek, Főételek, Italok.
    ExecSql(QStringLiteral("UPDATE cikkat SET sorrend = cikkat"));

    Tfrm_TorzsCikkat w(false);
    w.openQuery(1);
    auto names = [&w] { return GridColumn(w.grid, 1).join(QLatin1Char(',')); };
    // Reads the stored positions from the table, so a rewrite of the numbers is noticed even when
    // the visible order stays the same.
    auto positions = [] { return Column(QStringLiteral("SELECT CONCAT(cikkat, ':', sorrend) FROM cikkat ORDER BY cikkat")); };
    QCOMPARE(names(), QStringLiteral("Levesek,Főételek,Italok"));
    // "Fel" on the first changes nothing and stays on it.
    const QStringList atStart = positions();
    w.aFel->trigger();
    QCOMPARE(positions(), atStart);
    QCOMPARE(names(), QStringLiteral("Levesek,Főételek,Italok"));
    QCOMPARE(w.currentKey(), qint64(1));
    w.aLe->trigger();
    QCOMPARE(names(), QStringLiteral("Főételek,Levesek,Italok"));
    // The selection follows the moved category and not its old row, so the command can be repeated
    // to move the same one further.
    QCOMPARE(w.currentKey(), qint64(1));
    w.aLe->trigger();
    QCOMPARE(names(), QStringLiteral("Főételek,Italok,Levesek"));
    // "Le" on the last changes nothing.
    const QStringList atEnd = positions();
    w.aLe->trigger();
    QCOMPARE(positions(), atEnd);
    QCOMPARE(w.currentKey(), qint64(1));
    // No right is needed to reorder; a deleted category does not count as a
    // neighbour.
    CurrentSession().rights.rendszergazda = false;
    CurrentSession().rights.torzsszerkeszt = false;
    ExecSql(QStringLiteral("UPDATE cikkat SET torolve = 'I' WHERE cikkat = 3"));
    // Before this step the order is Főételek, the deleted Italok, Levesek. A single move up has to
    // pass the deleted one as well, or nothing would change on the screen.
    w.aFel->trigger();
    QCOMPARE(names(), QStringLiteral("Levesek,Főételek"));
    QCOMPARE(w.currentKey(), qint64(1));
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestCodeTables::categoryInUseIsNotDeleted()
{
    // The live item holds category 1 in use. The item in category 2 is already deleted and does
    // not count.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, torolve) VALUES "
                           "(1, 'GUL', 'Gulyásleves', 1, 'N'), (2, 'OLD', 'Régi', 2, 'I')"));
    // Emptied so that the later check can expect exactly one log line.
    ExecSql(QStringLiteral("DELETE FROM naplozas"));
    Tfrm_TorzsCikkat w(false);
    w.openQuery(1);
    SelectKey(w, 1);
    w.aTorol->trigger();
    // The refusal names the code and the name of the item that stands in the way. No question is
    // asked in this case.
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A kategória használatban van.\r\nGUL: Gulyásleves")});
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM cikkat WHERE cikkat = 1"), {}), QStringLiteral("N"));
    // A category used only by deleted items goes, after the question, and is logged.
    SelectKey(w, 2);
    // The answer is set before the command, because the question comes up while trigger() is still
    // running.
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // Deleting only marks the row with torolve = 'I'; the category stays in the table and leaves
    // the list.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM cikkat WHERE cikkat = 2"), {}), QStringLiteral("I"));
    QVERIFY(!GridColumn(w.grid, 1).contains(QStringLiteral("Főételek")));
    QCOMPARE(Column(QStringLiteral("SELECT mit FROM naplozas")), QStringList{QStringLiteral("Cikk kategória törlés: Főételek")});
    // Once its item is deleted the first category can go too.
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkazon = 1"));
    SelectKey(w, 1);
    m_prompts->answerYesNo(false);
    w.aTorol->trigger();
    // After a "no" the row is untouched, and the same command can be given again without selecting
    // it anew.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM cikkat WHERE cikkat = 1"), {}), QStringLiteral("N"));
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM cikkat WHERE cikkat = 1"), {}), QStringLiteral("I"));
}

void TestCodeTables::categoryRightsAndEditorSave()
{
    CurrentSession().rights.rendszergazda = false;
    {
        Tfrm_TorzsCikkat w(false);
        w.openQuery(1);
        // A command that passed the check of rights would open a modal dialog and hold up the
        // test; the guard is there for that case.
        ModalGuard guard(3000);
        w.aUj->trigger();
        w.aTorol->trigger();
        QCOMPARE(m_prompts->errors(),
                 QStringList({QStringLiteral("Nincs jogosultság a művelethez."), QStringLiteral("Nincs jogosultság a művelethez.")}));
    }
    CurrentSession().rights.rendszergazda = true;
    // A new category: defaults, a refused empty name, then a save.
    Tfrm_TorzsCikkat_Szerkeszt e(-1);
    QCOMPARE(e.eSorrend->value(), 0);
    QVERIFY(!e.cbVanKedv->isChecked());
    QVERIFY(!e.cbWeb->isChecked());
    e.bOk->click();
    QCOMPARE(m_prompts->errors().last(), QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nKategória"));
    QCOMPARE(e.savedKey(), qint64(-1));
    e.eNev->setText(QStringLiteral("Desszertek"));
    // The codes are set directly instead of through the pickers, so showNames() has to be called
    // for the fields to show the matching names.
    e.afakod = 8;
    e.ntakMert = 1;
    e.showNames();
    QCOMPARE(e.eAfakod->text(), QStringLiteral("Helyben fogyasztás 5%"));
    QCOMPARE(e.eNtakMert->text(), QStringLiteral("DARAB"));
    // A save the database refuses keeps the dialog and what was typed.
    e.besorolas = 999;
    e.bOk->click();
    QCOMPARE(e.savedKey(), qint64(-1));
    QVERIFY(m_prompts->errors().last().startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")));
    // The fixed heading with its line break is 33 characters long. More than 40 means that the
    // reason for the refusal follows it.
    QVERIFY(m_prompts->errors().last().size() > 40);
    QCOMPARE(e.eNev->text(), QStringLiteral("Desszertek"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM cikkat WHERE cikkat_nev = 'Desszertek'"), -1), 0);
    // A null of type int takes the invalid reference away again, so the field is stored as NULL.
    e.besorolas = QVariant(QMetaType(QMetaType::Int));
    e.bOk->click();
    QVERIFY(e.savedKey() > 0);
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(cikkat_nev, '|', sorrend, '|', vankedvdb, '|', web, '|', afakod, '|', "
                                     "ntak_mert) FROM cikkat WHERE cikkat = ")
                          + QString::number(e.savedKey()),
                      {}),
             QStringLiteral("Desszertek|0|N|N|8|1"));
    // Its defaults reach new items through the view.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(CAST(afakulcs AS DOUBLE), '|', ntak_mert_nev) FROM vw_cikkat_set WHERE cikkat = ")
                          + QString::number(e.savedKey()),
                      {}),
             QStringLiteral("5|DARAB"));
}

void TestCodeTables::categorySearchAndKeys()
{
    // A deleted category whose name fits the search below. It must appear neither in the full list
    // nor among the matches.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, torolve) VALUES (4, 'Régi levesek', 'I')"));
    Tfrm_TorzsCikkat w(true);
    w.openQuery(2);
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.currentKey(), qint64(2));
    // The search ignores case and finds parts of a name, so "LEV" gives Levesek.
    w.search(QStringLiteral("LEV"));
    QCOMPARE(GridColumn(w.grid, 1), QStringList{QStringLiteral("Levesek")});
    w.search(QString());
    QCOMPARE(w.rowCount(), 3);
    // A character typed in the grid starts the search in lower case.
    w.show();
    // Keys go to the window through the window system's focus, so it has to be on the screen
    // before they are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grid->setFocus();
    // Shift is held, so the key means a capital I, yet the search box must show "i". The search
    // then makes Italok the current row.
    QTest::keyClick(w.grid, Qt::Key_I, Qt::ShiftModifier, 10);
    QCOMPARE(w.eKeres->text(), QStringLiteral("i"));
    QCOMPARE(w.currentName(), QStringLiteral("Italok"));
    w.aElfogad->trigger();
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // The editor upper-cases the first character typed into an empty name.
    Tfrm_TorzsCikkat_Szerkeszt e(-1);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.eNev->setFocus();
    // Sent through PressKey() for the sake of the accent: the first letter typed is é and must
    // become É, while the d after it stays small.
    PressKey(e.eNev, Qt::Key_Eacute, QStringLiteral("é"));
    PressKey(e.eNev, Qt::Key_D, QStringLiteral("d"));
    QCOMPARE(e.eNev->text(), QStringLiteral("Éd"));
    e.bMegsem->click();
    QCOMPARE(e.savedKey(), qint64(-1));
}

// --- VAT picker, NTAK, cash entry types, letter texts -------------------------------------------

void TestCodeTables::vatPickerOffersSelectableAndFillsTAfa()
{
    // The two ways a code drops out of the picker: 2 is live but not selectable, 3 is deleted.
    ExecSql(QStringLiteral("UPDATE afakod SET valaszthato = 'N' WHERE afakod = 2"));
    ExecSql(QStringLiteral("UPDATE afakod SET torolve = 'I' WHERE afakod = 3"));
    {
        Tfrm_TorzsAfakod pick(true);
        pick.openQuery(-1);
        const QStringList keys = GridColumn(pick.grid, 0);
        QVERIFY(!keys.contains(QStringLiteral("2")));
        QVERIFY(!keys.contains(QStringLiteral("3")));
        QVERIFY(keys.contains(QStringLiteral("5")));
        QVERIFY(pick.aElfogad->isVisible());
        SelectKey(pick, 5);
        // currentVat() gathers the selected row into one value. Code 5 has rate 0 and tm set, code
        // 8 has rate 5 and tm clear.
        const TAfa vat = pick.currentVat();
        QCOMPARE(vat.afakod, qint64(5));
        QCOMPARE(vat.afakod_nev, QStringLiteral("Adómentes"));
        QCOMPARE(vat.afakulcs, 0.0);
        QCOMPARE(vat.pgepafa, qint64(5));
        QVERIFY(vat.tm);
        SelectKey(pick, 8);
        QVERIFY(!pick.currentVat().tm);
        QCOMPARE(pick.currentVat().afakulcs, 5.0);
    }
    {
        // Maintenance lists every code; editing needs torzsszerkeszt and warns first.
        Tfrm_TorzsAfakod list(false);
        list.openQuery(1);
        QCOMPARE(list.rowCount(), 8);
        QVERIFY(!list.aElfogad->isVisible());
        CurrentSession().rights.torzsszerkeszt = false;
        list.aSzerkeszt->trigger();
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    }
    Tfrm_TorzsAfakod_Szerkeszt e(1);
    QVERIFY(e.loaded());
    // Name and rate cannot be edited here; the save further down must leave the rate at 27 and
    // change only the other two fields.
    QVERIFY(e.eNev->isReadOnly() && e.eKulcs->isReadOnly());
    // Not a number, so OK refuses, savedKey() stays at -1 and the dialog can be used further with
    // a corrected value.
    e.ePgepAfa->setText(QStringLiteral("x"));
    e.bOk->click();
    QCOMPARE(e.savedKey(), qint64(-1));
    e.ePgepAfa->setText(QStringLiteral("4"));
    e.eKobak->setText(QStringLiteral("C"));
    e.bOk->click();
    QCOMPARE(e.savedKey(), qint64(1));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(pgepafa, kobak, CAST(afakulcs AS DOUBLE)) FROM afakod WHERE afakod = 1"), {}),
             QStringLiteral("4C27"));
    // init() does not refill afakod, so the three changed codes are put back by hand for the tests
    // that follow. Code 1 returns to pgepafa 3, the value of its seed row.
    ExecSql(QStringLiteral("UPDATE afakod SET pgepafa = 3, kobak = NULL WHERE afakod = 1"));
    ExecSql(QStringLiteral("UPDATE afakod SET valaszthato = 'I' WHERE afakod = 2"));
    ExecSql(QStringLiteral("UPDATE afakod SET torolve = 'N' WHERE afakod = 3"));
}

void TestCodeTables::ntakListIsReadOnlyAndSearchesAlternatives()
{
    Tfrm_TorzsNtakKat w(false);
    w.openQuery(24);
    QCOMPARE(w.currentKey(), qint64(24));
    QCOMPARE(w.currentCode(), QStringLiteral("ETEL;FOETEL"));
    // The three editing actions are never created for this list, so code that shares them with
    // other lists has to expect null pointers.
    QVERIFY(!w.aUj && !w.aSzerkeszt && !w.aTorol);
    // The bar separates alternatives, and a row matching either of them is listed.
    w.search(QStringLiteral("leves|sör"));
    QStringList names = GridColumn(w.grid, 0);
    // Sorted here so that the comparison does not depend on the order of the grid. Plain character
    // order puts "Alkoholos" before "Étel".
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("Alkoholos ital - Sör"), QStringLiteral("Étel - Leves")}));
    // A double click accepts even outside pick mode.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The rectangle is in the coordinates of the viewport, so the mouse events have to go to the
    // viewport and not to the grid.
    const QRect cell = w.grid->visualRect(w.grid->model()->index(0, 0));
    // The view reports a double click only for the cell that was pressed last, so the cell is
    // clicked once first.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestCodeTables::cashEntryTypesAreDeletedForGood()
{
    ExecSql(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, bevet) VALUES (9, 'Borravaló', 'I')"));
    Tfrm_TorzsKasszatip w(false);
    w.openQuery(9);
    QCOMPARE(w.currentName(), QStringLiteral("Borravaló"));
    // only Up and Down leave the search box for the grid
    w.show();
    // A widget has the focus only in an active window, so being visible is not enough for the
    // hasFocus() checks.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Page Down has to leave the focus in the search box and Down has to move it to the grid. The
    // box gets the focus back at the start of each round.
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down}) {
        w.eKeres->setFocus();
        QTest::keyClick(w.eKeres, key);
        QCOMPARE(w.grid->hasFocus(), key == Qt::Key_Down);
    }
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // The row itself is gone, unlike a category, which only gets its deletion mark.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kasszatip WHERE kasszatip = 9"), -1), 0);
    // The editor: a new type is an expense by default.
    Tfrm_TorzsKasszatip_Szerkeszt e(-1);
    QVERIFY(!e.cbBevet->isChecked());
    e.eNev->setText(QStringLiteral("Csomagolás"));
    e.bOk->click();
    // CONCAT returns NULL as soon as one part is NULL, so the empty code is turned into "-" to
    // keep the rest readable. The N is the unchecked income box.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(kasszatip_nev, bevet, COALESCE(kasszatip_kod, '-')) FROM kasszatip "
                                     "WHERE kasszatip = ")
                          + QString::number(e.savedKey()),
                      {}),
             QStringLiteral("CsomagolásN-"));
}

void TestCodeTables::letterTexts()
{
    // The refusals below need a list without rows. The deletion log is emptied too, so that
    // exactly one entry can be expected later.
    ExecSql(QStringLiteral("DELETE FROM levelszoveg"));
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
    {
        // Without a row, edit, delete and accept refuse.
        Tfrm_TorzsLevelSzoveg w(true);
        w.openQuery(-1);
        ModalGuard guard(3000);
        w.aSzerkeszt->trigger();
        w.aTorol->trigger();
        w.aElfogad->trigger();
        // One refusal for each of the three commands, all with the same text.
        QCOMPARE(m_prompts->errors(), QStringList(3, QStringLiteral("Nincs sor kiválasztva.")));
        // 0 means the dialog was not accepted, although it was opened for picking.
        QCOMPARE(w.result(), 0);
    }
    Tfrm_TorzsLevelSzoveg_Szerkeszt e(-1);
    QVERIFY(!e.cbHtml->isChecked());
    e.eCim->setText(QStringLiteral("Köszönő levél"));
    e.eTargy->setText(QStringLiteral("Köszönjük a rendelést"));
    e.mSzoveg->setPlainText(QStringLiteral("<p>Kedves Vendégünk!</p>"));
    e.cbHtml->setChecked(true);
    e.bOk->click();
    const qint64 key = e.savedKey();
    QVERIFY(key > 0);
    // The word pizza stands only in the body of this letter and neither in its title nor in its
    // subject, so the search has to look into the body to find it.
    ExecSql(QStringLiteral("INSERT INTO levelszoveg (levelszoveg_nev, targysor, szoveg) VALUES ('Akció', 'Hétvége', 'pizza')"));

    Tfrm_TorzsLevelSzoveg w(true);
    // Opening the list on a key selects that row, and the body shown beside the list follows the
    // selection.
    w.openQuery(key);
    QCOMPARE(w.mSzoveg->toPlainText(), QStringLiteral("<p>Kedves Vendégünk!</p>"));
    QVERIFY(w.mSzoveg->isReadOnly());
    // The search looks in the body too.
    w.search(QStringLiteral("pizza"));
    QCOMPARE(GridColumn(w.grid, 0), QStringList{QStringLiteral("Akció")});
    w.search(QString());
    // The search left only the other letter in the list, so the first one has to be made current
    // again before the delete command.
    w.openQuery(key);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // The row keeps its text and is only marked as deleted, while a separate log notes the table
    // together with the key and the title.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM levelszoveg WHERE levelszoveg = ") + QString::number(key), {}),
             QStringLiteral("I"));
    QCOMPARE(Column(QStringLiteral("SELECT ertek FROM torolnaplo WHERE tabla = 'levelszoveg'")),
             QStringList{QString::number(key) + QStringLiteral(" - Köszönő levél")});
    QCOMPARE(GridColumn(w.grid, 0), QStringList{QStringLiteral("Akció")});
}

void TestCodeTables::htmlHighlighting()
{
    QPlainTextEdit edit;
    HtmlHighlighter h(edit.document());
    // Positions used in the first line: 1 is the tag name, 3 the start of href, 8 the opening
    // quote, 18 the r of "Ár" and 21 the a of "&amp;". Each line break starts a new text block.
    edit.setPlainText(QStringLiteral("<a href=\"x.html\">Ár &amp; díj</a>\n<!-- megjegyzés\nmég -->szöveg"));
    const QTextBlock first = edit.document()->firstBlock();
    const QColor tag = ColourAt(first, 1);
    QVERIFY(tag.isValid());
    QVERIFY(ColourAt(first, 3) != tag);                         // attribute name
    QVERIFY(ColourAt(first, 8) != tag);                         // quoted value
    QVERIFY(ColourAt(first, 8) != ColourAt(first, 3));
    QVERIFY(!ColourAt(first, 18).isValid());                    // plain text
    QVERIFY(ColourAt(first, 21).isValid());                     // the entity
    const QTextBlock second = first.next();
    const QTextBlock third = second.next();
    const QColor comment = ColourAt(second, 0);
    QVERIFY(comment.isValid());
    // The comment goes on over the line end and stops at its close.
    QCOMPARE(ColourAt(third, 0), comment);
    // The third block is "még -->szöveg": the comment ends with the > at position 6, so position 8
    // is already plain text.
    QVERIFY(!ColourAt(third, 8).isValid());
}

// --- Main window -----------------------------------------------------------------------------

void TestCodeTables::mainWindowActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    // Tells which single right the first half of the test takes away; the other one stays, so the
    // refusal must come from the right named here.
    QTest::addColumn<bool>("needsAdmin");   // rendszergazda, else torzsszerkeszt
    QTest::addColumn<QString>("window");
    QTest::newRow("categories") << "aCikkat" << "Árlista tétel kategóriák" << false << "Tfrm_TorzsCikkat";
    // Units and components open the same window class, so for these two only the caption tells the
    // actions apart.
    QTest::newRow("units") << "aMert" << "Mértékegységek" << false << "Tfrm_Torzsadat";
    QTest::newRow("components") << "aKomponens" << "Komponensek" << false << "Tfrm_Torzsadat";
    QTest::newRow("cash entry types") << "aKasszaTip" << "Kassza típusok" << true << "Tfrm_TorzsKasszatip";
    QTest::newRow("VAT rates") << "aAfakulcs" << "Áfa kulcsok kezelése" << true << "Tfrm_Afakulcs";
    QTest::newRow("letter texts") << "aTorzsLevelSzoveg" << "Levél szövegek" << true << "Tfrm_TorzsLevelSzoveg";
}

void TestCodeTables::mainWindowActions()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(bool, needsAdmin);
    QFETCH(QString, window);
    ResetProgramState(m_db);
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vanntak = 'N'"));
    QVERIFY(StoreTestConnection(m_db));
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QVERIFY(w.action(action));
    QCOMPARE(w.action(action)->text(), caption);
    // Drops the messages recorded while the main window started, so the counts below belong to the
    // action alone.
    m_prompts->clear();

    // Without the right nothing opens.
    if (needsAdmin)
        CurrentSession().rights.rendszergazda = false;
    else
        CurrentSession().rights.torzsszerkeszt = false;
    QStringList opened;
    // Notes the class of the dialog that opened and closes it at once, since trigger() does not
    // return while a modal dialog is open.
    auto record = [&opened](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        d->reject();
    };
    WhenModal<QDialog>(record, 1500);
    w.trigger(action);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    // Waits a little longer than the 1500 ms of the watcher, so a dialog that opens late would
    // still be noted and the watcher is finished before the next one is set up.
    QTest::qWait(1600);
    QVERIFY(opened.isEmpty());

    CurrentSession().rights = UserRights();
    WhenModal<QDialog>(record, 3000);
    w.trigger(action);
    // With all rights back, exactly one dialog of the expected class opens.
    QCOMPARE(opened, QStringList{window});
    // Still only the refusal from the first half, so the allowed call gave no message.
    QCOMPARE(m_prompts->errors().size(), 1);
    w.close();
}

RAVIO_TEST_MAIN(TestCodeTables)
#include "tst_code_tables.moc"
