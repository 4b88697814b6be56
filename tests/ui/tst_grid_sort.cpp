// The list windows' title-click sort against the real server: rows come back
// in the new order, the current row stays on its key, and a sort the server
// refuses falls back to the first field without bothering the user.

#include "core/db.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/grid_utils.h"

#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {

// Column 0 holds the key in each query here, so the returned list is the row order the server
// gave.
QList<int> Keys(const QSqlQueryModel& model)
{
    QList<int> keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys << model.index(r, 0).data().toInt();
    return keys;
}

// Reads the key of the current row whichever column is current; -1 means the view has no current
// index.
int CurrentKey(const QTableView& view)
{
    const QModelIndex current = view.currentIndex();
    return current.isValid() ? view.model()->index(current.row(), 0).data().toInt() : -1;
}

// Goes through the view's model, so it works for any model with the key in column 0. A key that is
// not found leaves the current index as it was.
void SelectKey(QTableView& view, int key)
{
    for (int r = 0; r < view.model()->rowCount(); ++r)
        if (view.model()->index(r, 0).data().toInt() == key)
            view.setCurrentIndex(view.model()->index(r, 1));
}

} // namespace

// Both tests share the tables made in initTestCase, so a test that changes rows has to put them
// back.
class TestGridSort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sortKeepsCurrentRow();
    void refusedSortFallsBackToFirstField();

private:
    TestDatabase m_db;
};

void TestGridSort::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("CREATE TABLE gs_etel (etel INT NOT NULL PRIMARY KEY, nev VARCHAR(40), ar DECIMAL(14,2), "
                           "megj VARCHAR(40))"));
    // Keys 2 and 5 share the name 'Bableves', so only a secondary order on etel settles which
    // comes first.
    ExecSql(QStringLiteral("INSERT INTO gs_etel VALUES (1, 'Gulyás', 1500, 'a'), (2, 'Bableves', 1200, 'b'), "
                           "(3, 'Rántott hús', 2500, 'c'), (4, 'Almás pite', 900, 'd'), (5, 'Bableves', 1300, 'e')"));
    ExecSql(QStringLiteral("CREATE TABLE gs_csop (csop INT NOT NULL PRIMARY KEY, etel INT, megj VARCHAR(40))"));
    // Gives keys 11 to 15 with one row for each dish, so a join on etel still returns five rows.
    ExecSql(QStringLiteral("INSERT INTO gs_csop SELECT etel + 10, etel, CONCAT('cs', etel) FROM gs_etel"));
}

void TestGridSort::sortKeepsCurrentRow()
{
    QSqlQueryModel model;
    QTableView view;
    view.setModel(&model);
    QStringList lines = {QStringLiteral("SELECT etel, nev, ar FROM gs_etel"), QStringLiteral("WHERE (1 = 1)"),
                         QStringLiteral("ORDER BY etel;")};
    const ReopenQuery reopen = QueryModelReopener(&model);
    reopen(lines.join(QLatin1Char('\n')));
    // The state has to agree with the ORDER BY line above: with etel remembered, a click on nev
    // counts as a new column and starts ascending.
    SortState state{QStringLiteral("etel"), false};
    SelectKey(view, 3);
    const ListSort list{QStringLiteral("etel"), QStringLiteral("etel")};

    QVERIFY(SortGridByTitle(&view, 1, lines, state, reopen, list));
    QCOMPARE(Keys(model), (QList<int>{4, 2, 5, 1, 3}));
    QCOMPARE(CurrentKey(view), 3);
    QCOMPARE(view.currentIndex().column(), 1);
    // The sort rewrites the caller's lines in place, and the joined lines are exactly what the
    // server was sent.
    QCOMPARE(LastStatement(), lines.join(QLatin1Char('\n')));

    QVERIFY(SortGridByTitle(&view, 1, lines, state, reopen, list));
    QCOMPARE(Keys(model), (QList<int>{3, 1, 2, 5, 4}));   // the secondary order stays ascending
    QCOMPARE(CurrentKey(view), 3);

    SelectKey(view, 5);
    QVERIFY(SortGridByTitle(&view, 2, lines, state, reopen, list));
    QCOMPARE(Keys(model), (QList<int>{4, 2, 5, 1, 3}));   // a new column starts ascending
    QCOMPARE(CurrentKey(view), 5);
    QVERIFY(!state.descending);

    // a row that disappeared between the two reads leaves the grid on its first row
    SelectKey(view, 4);
    // The model still shows key 4 until the sort reopens the query. The new read has 40 instead,
    // so the remembered key matches no row.
    ExecSql(QStringLiteral("UPDATE gs_etel SET etel = 40 WHERE etel = 4"));
    QVERIFY(SortGridByTitle(&view, 2, lines, state, reopen, list));
    QCOMPARE(Keys(model).first(), 3);   // the same column again: descending
    QCOMPARE(view.currentIndex().row(), 0);
    // The next test expects key 4 again.
    ExecSql(QStringLiteral("UPDATE gs_etel SET etel = 4 WHERE etel = 40"));
}

void TestGridSort::refusedSortFallsBackToFirstField()
{
    // A refused list sort writes a log file into the workstation folder, so the test needs a
    // temporary one.
    TempWorkstation ws;
    PromptRecorder prompts;
    QSqlQueryModel model;
    QTableView view;
    view.setModel(&model);
    // both tables have a "megj" column: the server refuses ORDER BY megj as ambiguous
    QStringList lines = {QStringLiteral("SELECT e.etel, e.nev, e.megj, c.megj FROM gs_etel e JOIN gs_csop c ON c.etel = e.etel"),
                         QStringLiteral("WHERE (1 = 1)"), QStringLiteral("ORDER BY e.nev, e.etel;")};
    const ReopenQuery reopen = QueryModelReopener(&model);
    reopen(lines.join(QLatin1Char('\n')));
    QCOMPARE(Keys(model), (QList<int>{4, 2, 5, 1, 3}));
    SelectKey(view, 1);
    SortState state{QStringLiteral("nev"), false};

    // Column 3 is c.megj, whose field name is just megj. The result is false although the fallback
    // query succeeds: it tells whether the requested sort was done.
    QVERIFY(!SortGridByTitle(&view, 3, lines, state, reopen, ListSort{QStringLiteral("etel"), {}}));
    QCOMPARE(lines.at(2), QStringLiteral("ORDER BY etel;"));
    // ORDER BY etel is accepted although both tables have that column, because MySQL looks among
    // the selected columns first and only e.etel is selected.
    QCOMPARE(Keys(model), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(CurrentKey(view), 1);
    QCOMPARE(state.column, QStringLiteral("etel"));
    QVERIFY(!state.descending);
    QVERIFY(prompts.entries().isEmpty());
}

RAVIO_TEST_MAIN(TestGridSort)
#include "tst_grid_sort.moc"
