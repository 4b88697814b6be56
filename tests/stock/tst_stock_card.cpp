// The stock card against the real server: the ledger lines of one stock item
// in one warehouse with the stock before and after each, their colours by
// kind, sorting, search, and the empty card of a cancelled warehouse choice.

#include "core/db.h"
#include "core/session.h"
#include "stock/stock_card.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// "kind document before/moved/after" of every listed line, top to bottom.
QStringList CardLines(const Tfrm_Karton& w)
{
    // Quantities go through a double and back, so trailing zeros don't matter. An issue of 3 from
    // a stock of 10 reads "K K00001 10/-3/7": opening, moved, closing.
    QStringList lines;
    for (int r = 0; r < w.rowCount(); ++r)
        lines << w.textAt(r, QStringLiteral("prntip")) + QLatin1Char(' ') + w.textAt(r, QStringLiteral("mozgasstr"))
                     + QLatin1Char(' ') + QString::number(w.textAt(r, QStringLiteral("nyito")).toDouble()) + QLatin1Char('/')
                     + QString::number(w.textAt(r, QStringLiteral("db")).toDouble()) + QLatin1Char('/')
                     + QString::number(w.textAt(r, QStringLiteral("zaro")).toDouble());
    return lines;
}

// Finds a shown column by its title, so the tests don't depend on column numbers; a hidden or
// unknown title gives -1.
int CardColumn(const Tfrm_Karton& w, const QString& title)
{
    for (int c = 0; c < w.grid->model()->columnCount(); ++c)
        if (w.grid->model()->headerData(c, Qt::Horizontal).toString() == title && !w.grid->isColumnHidden(c))
            return c;
    return -1;
}

} // namespace

// The database is created once, but init() rebuilds the whole ledger before each test, so all
// tests start from the same five kitchen lines of the apple. The tests compare complete cards, so
// any row left over from an earlier test would show up as a difference.
class TestStockCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linesWithOpeningAndClosing();
    void coloursByKind_data();
    void coloursByKind();
    void sortAndSearch();
    void cancelledWarehouseChoiceListsNothing();

private:
    TestDatabase m_db;
    // Pointers, because init() makes a new one for each test and cleanup() deletes it.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    qint64 m_alma = 0;
    qint64 m_korte = 0;
};

void TestStockCard::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestStockCard::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    CurrentSession().rights = UserRights();
    // Clears the bookings and master data of the previous test before anything is entered again.
    ExecSql(QStringLiteral("DELETE FROM keszletmozgas"));
    ExecSql(QStringLiteral("DELETE FROM mozgas_sorok"));
    ExecSql(QStringLiteral("DELETE FROM mozgas"));
    ExecSql(QStringLiteral("DELETE FROM mozgasszam"));   // documents numbered from 1 again
    ExecSql(QStringLiteral("DELETE FROM keszlet"));
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    ExecSql(QStringLiteral("DELETE FROM beszallito"));
    // Warehouse 0 stays: it receives the transfer below and appears on the card as "Alap raktár".
    ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar <> 0"));
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
    ExecSql(QStringLiteral("INSERT INTO beszallito (beszallito, beszallito_nev) VALUES (7, 'Friss Zöldség Kft.')"));
    // The keys are kept because cards are opened by item key, not by code.
    m_alma = AddStockItem(QStringLiteral("A1"), QStringLiteral("Alma"));
    m_korte = AddStockItem(QStringLiteral("K1"), QStringLiteral("Körte"));
    // The kitchen: a receipt, an issue, a scrapping, a transfer out, a count.
    BookStockLine(QStringLiteral("B"), 1, m_alma, 10, 10, 7, -1, QStringLiteral("Raktáros Rita"));
    // From the receipt of 10 the stock goes 10 - 3 = 7, 7 - 1 = 6 and 6 - 2 = 4. Changing a
    // quantity or the order here changes the openings and closings expected in the tests.
    BookStockLine(QStringLiteral("K"), 1, m_alma, 3, 10, -1, -1, QStringLiteral("Raktáros Rita"));
    BookStockLine(QStringLiteral("S"), 1, m_alma, 1, 10, -1, -1, QStringLiteral("Raktáros Rita"));
    BookStockLine(QStringLiteral("M"), 1, m_alma, 2, 10, -1, 0, QStringLiteral("Raktáros Rita"));
    // The count finds 5 where the ledger says 4, which gives the last line, 4/1/5. It has to come
    // after the other bookings to meet that stock of 4.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 5 WHERE raktar = 1 AND gyujto = ") + QString::number(m_alma));
    // Booked under another user's name, so the header label can be seen to follow the current
    // line.
    ExecSql(QStringLiteral("CALL sp_keszletmodosit('Leltáros Lili', 1)"));
    // Lines of other warehouses and other items stay off the card.
    BookStockLine(QStringLiteral("B"), 0, m_alma, 50, 10, -1, -1, QStringLiteral("Raktáros Rita"));
    // Same warehouse, other item; the booking before it is the same item in another warehouse.
    // Together they show that the card filters by both.
    BookStockLine(QStringLiteral("B"), 1, m_korte, 8, 10, -1, -1, QStringLiteral("Raktáros Rita"));
}

void TestStockCard::cleanup()
{
    // A question the test didn't prepare for fails it, even if its own checks passed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestStockCard::linesWithOpeningAndClosing()
{
    Tfrm_Karton w(m_alma, 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Cikkszám karton: Konyha"));
    QCOMPARE(w.lCikk->text(), QStringLiteral("A1  Alma"));
    // Each closing is the next line's opening. The count has no document number and shows "Leltár"
    // instead.
    QCOMPARE(CardLines(w), (QStringList{QStringLiteral("B B00001 0/10/10"), QStringLiteral("K K00001 10/-3/7"),
                                       QStringLiteral("S S00001 7/-1/6"), QStringLiteral("M M00001 6/-2/4"),
                                       QStringLiteral("L Leltár 4/1/5")}));
    // The partner column depends on the kind: the supplier for a receipt, the other warehouse for
    // a transfer.
    QCOMPARE(w.textAt(0, QStringLiteral("ugyfel")), QStringLiteral("Friss Zöldség Kft."));
    QCOMPARE(w.textAt(3, QStringLiteral("ugyfel")), QStringLiteral("Alap raktár"));   // where the transfer went
    // The header names the current line's user.
    QCOMPARE(w.lFelhasznalo->text(), QStringLiteral("Raktáros Rita"));
    // Row 4 is the count; making it current must change the user shown.
    w.grid->setCurrentIndex(w.grid->model()->index(4, CardColumn(w, QStringLiteral("Típus"))));
    QCOMPARE(w.lFelhasznalo->text(), QStringLiteral("Leltáros Lili"));
    // The shown columns, left to right.
    QStringList titles;
    const QHeaderView* header = w.grid->horizontalHeader();
    // Goes by position on screen and maps each to its model column, so the order checked is the
    // one the user sees.
    for (int v = 0; v < header->count(); ++v)
        if (!w.grid->isColumnHidden(header->logicalIndex(v)))
            titles << w.grid->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("Sorszám"), QStringLiteral("Típus"), QStringLiteral("Bizonylat"),
                                  QStringLiteral("Dátum"), QStringLiteral("Ügyfél"), QStringLiteral("Asztal"),
                                  QStringLiteral("Nyitó"), QStringLiteral("Mennyiség"), QStringLiteral("Záró")}));
    // The receiving warehouse has the transfer as its own line.
    Tfrm_Karton other(m_alma, 0);
    // The transfer keeps its document number here but adds stock: 0 + 2 = 2, then 2 + 50 = 52. The
    // receipt is B00002 because numbers run on across warehouses.
    QCOMPARE(CardLines(other), (QStringList{QStringLiteral("M M00001 0/2/2"), QStringLiteral("B B00002 2/50/52")}));
    // Seen from the receiving side, the partner is the sending warehouse.
    QCOMPARE(other.textAt(0, QStringLiteral("ugyfel")), QStringLiteral("Konyha"));
}

// One row for each kind that init() books in the kitchen. An invalid QColor() means that the kind
// has no colour of its own.
void TestStockCard::coloursByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("font");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("selectedFont");
    QTest::newRow("receipt") << "B" << QColor(0, 128, 0) << QColor(193, 255, 224) << QColor(Qt::white);
    QTest::newRow("issue") << "K" << QColor(128, 0, 128) << QColor(255, 210, 255) << QColor(255, 0, 255);
    QTest::newRow("scrapping") << "S" << QColor(0, 0, 255) << QColor(196, 224, 255) << QColor(Qt::white);
    QTest::newRow("transfer") << "M" << QColor() << QColor() << QColor();
    QTest::newRow("count") << "L" << QColor() << QColor() << QColor();
}

void TestStockCard::coloursByKind()
{
    QFETCH(QString, kind);
    QFETCH(QColor, font);
    QFETCH(QColor, background);
    QFETCH(QColor, selectedFont);
    // Checked twice: first the colour function by itself, then the cells of a real card. The
    // selected font is compared in the first part only.
    const StockCardColours c = StockCardLineColours(kind);
    QCOMPARE(c.font, font);
    QCOMPARE(c.background, background);
    QCOMPARE(c.selectedFont, selectedFont);
    // The grid gives each line the colours of its kind.
    Tfrm_Karton w(m_alma, 1);
    // Stays -1 if the kind has no line on the card, which the QVERIFY below reports before the row
    // is used.
    int row = -1;
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.textAt(r, QStringLiteral("prntip")) == kind)
            row = r;
    QVERIFY(row >= 0);
    const QModelIndex cell = w.grid->model()->index(row, CardColumn(w, QStringLiteral("Mennyiség")));
    // For a kind without colours an empty QVariant converts to an invalid QColor, which equals the
    // expected QColor().
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), font);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), background);
}

void TestStockCard::sortAndSearch()
{
    Tfrm_Karton w(m_alma, 1);
    // A title click orders by the column, then by the running number.
    w.sortByColumn(CardColumn(w, QStringLiteral("Mennyiség")));
    // The running number settles ties, so lines with equal quantities keep a fixed order.
    QCOMPARE(w.queryLines().last(), QStringLiteral("ORDER BY db, karton;"));
    // Sorted by signed quantity, the lines are -3, -2, -1, 1, 10: the issue comes first and the
    // receipt last.
    QCOMPARE(CardLines(w).first(), QStringLiteral("K K00001 10/-3/7"));
    QCOMPARE(CardLines(w).last(), QStringLiteral("B B00001 0/10/10"));
    // The search covers the partner too; it never leaves the item and warehouse.
    w.search(QStringLiteral("zöldség"));
    // The word occurs in the supplier's name and not in the item's, so a hit proves that the
    // partner is searched; the capital Z in the data doesn't matter.
    QCOMPARE(CardLines(w), QStringList{QStringLiteral("B B00001 0/10/10")});
    w.search(QStringLiteral("alap"));
    // Matches the transfer through its target, "Alap raktár".
    QCOMPARE(CardLines(w), QStringList{QStringLiteral("M M00001 6/-2/4")});
    w.search(QStringLiteral("alma"));
    // The item's own name matches every line of its card.
    QCOMPARE(w.rowCount(), 5);
    w.search(QStringLiteral("körte"));
    // The pear does have a line in this warehouse, so no hits here shows that the item filter
    // holds during a search.
    QCOMPARE(w.rowCount(), 0);
}

// Reaches the empty card in two ways, by passing -1 as the warehouse and by cancelling the choice
// in the item list, then repeats the second way with a warehouse chosen.
void TestStockCard::cancelledWarehouseChoiceListsNothing()
{
    ModalGuard hangGuard(20000);   // a window left open fails the test instead of hanging it
    {
        // With no warehouse the title ends after the colon.
        Tfrm_Karton w(m_alma, -1);
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cikkszám karton: "));
    }
    // From the stock item list: "Cikk karton" with the choice cancelled, then
    // with the kitchen chosen.
    Tfrm_TorzsGyujto list(m_alma, false);
    // No card can report -1, so the 0 compared below proves that the card was opened and read.
    int listed = -1;
    // The two windows follow each other: the handler for the card is set up while the warehouse
    // list is being closed. Both must have run when trigger() returns, as listed is compared right
    // after it.
    WhenModal<Tfrm_TorzsRaktar>([&listed](Tfrm_TorzsRaktar* w) {
        w->reject();
        WhenModal<Tfrm_Karton>([&listed](Tfrm_Karton* card) {
            listed = card->rowCount();
            card->reject();
        });
    });
    list.aKarton->trigger();
    QCOMPARE(listed, 0);
    QString title;
    // Same path as before, this time accepting the kitchen; the 5 lines replace the 0 left in
    // listed by the first round.
    WhenModal<Tfrm_TorzsRaktar>([&listed, &title](Tfrm_TorzsRaktar* w) {
        // Looks for key 1 instead of a fixed row, so the sorting of the warehouse list doesn't
        // matter.
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->keyAt(r).toInt() == 1)
                w->grid->setCurrentIndex(w->grid->model()->index(r, 1));
        w->aElfogad->trigger();
        WhenModal<Tfrm_Karton>([&listed, &title](Tfrm_Karton* card) {
            listed = card->rowCount();
            title = card->lCikk->text();
            card->reject();
        });
    });
    list.aKarton->trigger();
    QCOMPARE(listed, 5);
    // The title shows that the card belongs to the item the list was opened on.
    QCOMPARE(title, QStringLiteral("A1  Alma"));
}

RAVIO_TEST_MAIN(TestStockCard)
#include "tst_stock_card.moc"
