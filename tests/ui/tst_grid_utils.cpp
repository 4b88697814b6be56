// Column widths from width lists and the title-click sort over a
// recorded reopen; tst_grid_sort runs the sort against the real server.

#include "core/db.h"
#include "core/workstation.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/grid_utils.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// The tests sort a copy of this list and compare with it afterwards to see which entries changed.
const QStringList kQuery = {QStringLiteral("SELECT kod, nev, ar FROM etel"), QStringLiteral("WHERE (1 = 1)"),
                            QStringLiteral("ORDER BY kod;")};

// A grid whose field names are its header texts, as for any non-SQL model.
class Grid {
public:
    Grid()
    {
        // The first three titles can stand in an ORDER BY as they are. The fourth, with its space
        // and brackets, cannot, and serves the refusal test.
        model.setHorizontalHeaderLabels({QStringLiteral("kod"), QStringLiteral("nev"), QStringLiteral("ar"),
                                         QStringLiteral("Ár (Ft)")});
        // appendRow passes the items to the model, which deletes them.
        for (int r = 0; r < 3; ++r)
            model.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(QStringLiteral("x")),
                             new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("1"))});
        // The view does not own the model. As the model is declared before the view, it is
        // destroyed after it.
        view.setModel(&model);
    }
    QStandardItemModel model;
    QTableView view;
};

// Finds the entry by its first word rather than its position; the result is empty when no entry
// starts with ORDER.
QString OrderLine(const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("ORDER")))
            return line;
    return {};
}

} // namespace

class TestGridUtils : public QObject {
    Q_OBJECT
private slots:
    void columnWidths_data();
    void columnWidths();
    void applyColumnWidths();
    void sortToggles_data();
    void sortToggles();
    void sortHighlightsColumn();
    void sortRefusesWhatCannotBeSorted();
    void simpleSortFailureChangesNothing();
    void listSortFallsBackToFirstField();
};

// An entry with f is a width in pixels; digits alone are read as the decimals after "0.". In the
// first row 500 - 44 - 50 leaves 406, and 0.30 and 0.70 of that round to 122 and 284.
void TestGridUtils::columnWidths_data()
{
    QTest::addColumn<QString>("widthList");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QList<int>>("widths");
    // the fractions share the grid width less 44 and the fixed widths
    QTest::newRow("fixed and fractions") << "f50;30;70" << 500 << QList<int>{50, 122, 284};
    // The plain 0 hides its column and takes no room: 200 - 44 - 20 = 136, and 5 means 0.5, which
    // gives 68.
    QTest::newRow("hidden column") << "0;f20;5" << 200 << QList<int>{0, 20, 68};
    // 05 is 0.05, not 0.5: of the 200 pixels left it gets 10.
    QTest::newRow("leading zero kept") << "05;95" << 244 << QList<int>{10, 190};
    // 100 reads as 0.100, so it gets 40 of the 400 pixels and not all of them. The parts add up to
    // more than one and are not scaled down.
    QTest::newRow("digits follow 0.") << "25;25;50;100" << 444 << QList<int>{100, 100, 200, 40};
    QTest::newRow("double zero hides") << "00;50" << 144 << QList<int>{0, 50};
    // Blanks around an entry are ignored: 174 - 44 - 30 = 100, and half of it is 50.
    QTest::newRow("blanks and capital F") << " F30 ; 5 " << 174 << QList<int>{30, 50};
    // 50 - 44 - 40 is below zero, so the fraction gets 0 and not a negative width.
    QTest::newRow("no room left") << "f40;50" << 50 << QList<int>{40, 0};
    // -1 marks an entry that gives no width, unlike 0, which hides the column. The closing
    // semicolon makes a fourth, empty entry, so four results come back.
    QTest::newRow("unreadable entries") << "x;f;-5;" << 300 << QList<int>{-1, -1, -1, -1};
}

void TestGridUtils::columnWidths()
{
    QFETCH(QString, widthList);
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, widths);
    QCOMPARE(ComputeColumnWidths(widthList, gridWidth), widths);
}

void TestGridUtils::applyColumnWidths()
{
    Grid g;
    // The view's own width of 544 is what gets shared: 544 - 44 - 100 = 400, and 0.50 of it is the
    // 200 expected for column 2.
    g.view.resize(544, 200);
    g.view.setColumnHidden(2, true);
    g.view.setColumnWidth(3, 77);
    // Set to a width other than the expected 200, so the check below shows that the list was
    // applied and not just that the column reappeared.
    g.view.setColumnWidth(2, 33);
    ApplyColumnWidths(&g.view, QStringLiteral("f100;0;50"));
    QCOMPARE(g.view.columnWidth(0), 100);
    QVERIFY(g.view.isColumnHidden(1));
    QVERIFY(!g.view.isColumnHidden(2));   // every column is shown again first
    QCOMPARE(g.view.columnWidth(2), 200);
    QVERIFY(!g.view.isColumnHidden(3));
    QCOMPARE(g.view.columnWidth(3), 77);   // beyond the list: untouched

    // Column 1 was hidden by the first list. A second list has to bring it back, so a hidden
    // column does not stay lost when the widths change.
    ApplyColumnWidths(&g.view, QStringLiteral("f100;f60"));
    QVERIFY(!g.view.isColumnHidden(1));
    QCOMPARE(g.view.columnWidth(1), 60);
}

void TestGridUtils::sortToggles_data()
{
    // Column numbers in the order they are clicked: 0 is kod, 1 is nev, 2 is ar.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("listVariant");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("orderLine");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("descending");
    QTest::newRow("first click ascending") << QList<int>{1} << false << "" << "ORDER BY nev;" << "nev" << false;
    QTest::newRow("second click descending") << QList<int>{1, 1} << false << "" << "ORDER BY nev DESC;" << "nev" << true;
    QTest::newRow("third click ascending") << QList<int>{1, 1, 1} << false << "" << "ORDER BY nev;" << "nev" << false;
    QTest::newRow("other column starts ascending") << QList<int>{1, 1, 2} << false << "" << "ORDER BY ar;" << "ar" << false;
    // Only the last sorted column is remembered: after 1 and 2, a click on 1 starts ascending
    // again and does not become the second click on nev.
    QTest::newRow("back to an earlier column") << QList<int>{1, 2, 1} << false << "" << "ORDER BY nev;" << "nev" << false;
    QTest::newRow("list: secondary order") << QList<int>{1} << true << "kod" << "ORDER BY nev, kod;" << "nev" << false;
    // DESC stands right after nev, before the comma. The secondary kod has no direction of its
    // own, so it stays ascending.
    QTest::newRow("list: DESC on the clicked column only")
        << QList<int>{1, 1} << true << "kod" << "ORDER BY nev DESC, kod;" << "nev" << true;
    QTest::newRow("list: other column resets descending")
        << QList<int>{1, 1, 2} << true << "kod" << "ORDER BY ar, kod;" << "ar" << false;
    // The query already sorts by kod, yet the first click on kod gives ascending and only the
    // second DESC: the direction comes from the state, not from the text of the ORDER BY line.
    QTest::newRow("list: without secondary") << QList<int>{0, 0} << true << "" << "ORDER BY kod DESC;" << "kod" << true;
}

void TestGridUtils::sortToggles()
{
    QFETCH(QList<int>, clicks);
    QFETCH(bool, listVariant);
    QFETCH(QString, secondary);
    QFETCH(QString, orderLine);
    QFETCH(QString, column);
    QFETCH(bool, descending);
    Grid g;
    QStringList lines = kQuery;
    SortState state;
    QStringList sent;
    // Only records the text, so the sort can be followed without a server; a reopen that returns
    // without throwing counts as success.
    const ReopenQuery reopen = [&](const QString& sql) { sent << sql; };
    // Lines and state carry over from click to click, as they do in a window, so each row checks
    // the result of its whole series.
    for (int c : clicks) {
        const bool sorted = listVariant
            ? SortGridByTitle(&g.view, c, lines, state, reopen, ListSort{QStringLiteral("kod"), secondary})
            : SortGridByTitle(&g.view, c, lines, state, reopen);
        QVERIFY(sorted);
    }
    QCOMPARE(OrderLine(lines), orderLine);
    QCOMPARE(state.column, column);
    QCOMPARE(state.descending, descending);
    // One reopen for each click: a sort that works sends nothing more.
    QCOMPARE(sent.size(), clicks.size());
    QCOMPARE(sent.last(), lines.join(QLatin1Char('\n')));
    QCOMPARE(lines.first(), kQuery.first());
}

void TestGridUtils::sortHighlightsColumn()
{
    Grid g;
    g.view.resize(400, 200);
    g.view.show();
    // The cells have to be laid out and painted before their rectangles and colours mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    QStringList lines = kQuery;
    SortState state;
    QVERIFY(SortGridByTitle(&g.view, 2, lines, state, [](const QString&) {}));
    // visualRect gives viewport coordinates, so the viewport is grabbed and not the view with its
    // headers.
    const QImage image = g.view.viewport()->grab().toImage();
    const auto cellColor = [&](int column) {
        const QRect cell = g.view.visualRect(g.model.index(2, column));
        // Two pixels in from the corner lies clear of the grid line and of the vertically centred
        // text, so the pixel is background.
        return QColor(image.pixel(cell.left() + 2, cell.top() + 2));
    };
    QCOMPARE(cellColor(2), HighlightColor());
    QVERIFY(cellColor(1) != HighlightColor());
}

void TestGridUtils::sortRefusesWhatCannotBeSorted()
{
    Grid g;
    QStringList lines = kQuery;
    SortState state{QStringLiteral("kod"), false};
    int reopened = 0;
    const ReopenQuery reopen = [&](const QString&) { ++reopened; };
    QVERIFY(!SortGridByTitle(&g.view, 3, lines, state, reopen));   // "Ár (Ft)" is no column name
    // The columns run from 0 to 3, so 4 is just past the end.
    QVERIFY(!SortGridByTitle(&g.view, 4, lines, state, reopen));
    // A bad column number is refused before any query is sent, so even the list variant does not
    // fall back to its first field.
    QVERIFY(!SortGridByTitle(&g.view, -1, lines, state, reopen, ListSort{QStringLiteral("kod"), {}}));
    // Without the ORDER BY entry there is no line to replace, and the sort does not add one.
    QStringList noOrder = kQuery.mid(0, 2);
    QVERIFY(!SortGridByTitle(&g.view, 1, noOrder, state, reopen));
    // A refusal must leave the grid, the lines and the remembered column as they were.
    QCOMPARE(reopened, 0);
    QCOMPARE(lines, kQuery);
    QCOMPARE(noOrder, kQuery.mid(0, 2));
    QCOMPARE(state.column, QStringLiteral("kod"));
}

// Without a ListSort there is no field to fall back to, so the DbError reaches the caller. A
// second click on nev would have given "ORDER BY nev DESC;" and descending true; neither may
// remain after the failure.
void TestGridUtils::simpleSortFailureChangesNothing()
{
    Grid g;
    QStringList lines = kQuery;
    SortState state{QStringLiteral("nev"), false};
    QVERIFY_THROWS_EXCEPTION(DbError, SortGridByTitle(&g.view, 1, lines, state, [](const QString&) {
        throw DbError(QStringLiteral("Unknown column"), 1054);
    }));
    QCOMPARE(lines, kQuery);
    QCOMPARE(state.column, QStringLiteral("nev"));
    QVERIFY(!state.descending);
}

void TestGridUtils::listSortFallsBackToFirstField()
{
    TempWorkstation ws;
    Grid g;
    QStringList lines = kQuery;
    // Starts on a third column and descending, so the checks below show that the fallback sets
    // both the column and the direction.
    SortState state{QStringLiteral("ar"), true};
    QStringList sent;
    // Fails only for the clicked column, so the second reopen, with ORDER BY kod, goes through.
    const ReopenQuery failsOnNev = [&](const QString& sql) {
        sent << sql;
        if (sql.contains(QLatin1String("ORDER BY nev")))
            throw DbError(QStringLiteral("Column 'nev' in order clause is ambiguous"), 1052);
    };
    QVERIFY(!SortGridByTitle(&g.view, 1, lines, state, failsOnNev, ListSort{QStringLiteral("kod"), {}}));
    // First the refused ORDER BY nev, then the fallback.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(OrderLine(lines), QStringLiteral("ORDER BY kod;"));
    QCOMPARE(state.column, QStringLiteral("kod"));
    QVERIFY(!state.descending);
    QVERIFY(!QDir(ws.path()).entryList({QStringLiteral("*.log")}).isEmpty());   // the failure is not lost

    // when even the first field fails, the caller hears of it and nothing changes
    QStringList again = kQuery;
    SortState before{QStringLiteral("ar"), true};
    // Here the fallback query throws as well. That exception is passed on, and the lines and state
    // must still describe the query from before the click.
    QVERIFY_THROWS_EXCEPTION(DbError, SortGridByTitle(&g.view, 1, again, before, [](const QString&) {
        throw DbError(QStringLiteral("Lost connection"), 2013);
    }, ListSort{QStringLiteral("kod"), {}}));
    QCOMPARE(again, kQuery);
    QCOMPARE(before.column, QStringLiteral("ar"));
}

RAVIO_TEST_MAIN(TestGridUtils)
#include "tst_grid_utils.moc"
