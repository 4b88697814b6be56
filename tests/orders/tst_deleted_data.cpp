// The deleted master data against the real server: restoring brings a row
// back into its lists, a permanent delete of a row other data still uses
// is refused and removes nothing, the search and the copy.

#include "core/db.h"
#include "core/desktop.h"
#include "orders/deleted_data.h"
#include "support/db_rows.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

// Checks how rows flagged torolve = 'I' are restored or removed for good, first through the plain
// functions and then through the window that lists them. One database serves the whole run, but
// init empties the tables and inserts the same small set of customers, items and stock items
// before each test and each data row, so a test may change or delete what it needs. The expected
// counts and ids all come from that set. Text the window copies lands in m_clipboard, through a
// writer that init installs and cleanup takes out.
class TestDeletedData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restoreBringsTheCustomerBack();
    void permanentDelete_data();
    void permanentDelete();
    void windowTabsSearchAndCopy();

private:
    TestDatabase m_db;
    QString m_clipboard;
};

void TestDeletedData::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestDeletedData::init()
{
    // Rows that point to others go first: order lines before orders, orders and addresses before
    // customers, recipe lines before items and stock items.
    for (const char* t : {"rendeles_sor", "rendeles", "cimek", "egyenleg", "ugyfel", "cikkgyujto", "cikkszam", "gyujto",
                          "kassza", "kasszaegyenleg"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // Each deleted customer is a case of its own: 2 has no other data, 3 gets order 50 and 4 gets
    // an address below. Customer 1 is live.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, torolve) VALUES (1, 'Élő Ede', 'N'), "
                           "(2, 'Törölt Tamás', 'I'), (3, 'Rendelő Rita', 'I'), (4, 'Címes Cili', 'I')"));
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum, ugyfel) VALUES (50, '2026-03-01', 3)"));
    ExecSql(QStringLiteral("INSERT INTO cimek (ugyfel, cim_cim) VALUES (4, 'Fő utca 2.')"));
    // Item 1 is used by the order line below through its code GUL, not through its number; item 2
    // is used nowhere.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, torolve) VALUES "
                           "(1, 'GUL', 'Gulyásleves', 'I'), (2, 'PAL', 'Palacsinta', 'I'), (3, 'LEB', 'Lebbencs', 'N')"));
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev) VALUES (50, 1, 'GUL', 'Gulyásleves')"));
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, torolve) VALUES "
                           "(1, 'LISZT', 'Liszt', 'I'), (2, 'SO', 'Só', 'I')"));
    // Puts stock item 1 into the recipe of item 3 and leaves stock item 2 unused.
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (3, 1, 0.1)"));
    m_clipboard.clear();
    SetClipboardWriter([this](const QString& text) { m_clipboard = text; });
}

void TestDeletedData::cleanup()
{
    // The writer holds a pointer to this object, so it is taken out after every test, also after
    // one that failed.
    SetClipboardWriter({});
}

void TestDeletedData::restoreBringsTheCustomerBack()
{
    RestoreDeleted(DeletedKind::Customers, 2);
    QCOMPARE(QueryRow(QStringLiteral("SELECT torolve FROM ugyfel WHERE ugyfel = 2")), QStringLiteral("N"));
    // the customer lists show the live customers only
    QCOMPARE(QueryColumn(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE torolve = 'N' ORDER BY ugyfel")),
             (QStringList{QStringLiteral("Élő Ede"), QStringLiteral("Törölt Tamás")}));
    // Compared as text only, so no item 7 has to exist.
    QCOMPARE(RestoreDeletedSql(DeletedKind::Items, 7), QStringLiteral("UPDATE cikkszam SET torolve='N' WHERE cikkazon = 7;"));
}

// The kind travels as an int and is cast back in the test. The table and its key column are given
// by name because the test builds its own checking queries from them.
void TestDeletedData::permanentDelete_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removed");
    QTest::newRow("customer without data") << int(DeletedKind::Customers) << qint64(2) << "ugyfel" << "ugyfel" << true;
    QTest::newRow("customer with an order") << int(DeletedKind::Customers) << qint64(3) << "ugyfel" << "ugyfel" << false;
    QTest::newRow("customer with an address") << int(DeletedKind::Customers) << qint64(4) << "ugyfel" << "ugyfel" << false;
    QTest::newRow("live customer") << int(DeletedKind::Customers) << qint64(1) << "ugyfel" << "ugyfel" << false;
    QTest::newRow("item in an order") << int(DeletedKind::Items) << qint64(1) << "cikkszam" << "cikkazon" << false;
    QTest::newRow("unused item") << int(DeletedKind::Items) << qint64(2) << "cikkszam" << "cikkazon" << true;
    QTest::newRow("stock item in a recipe") << int(DeletedKind::StockItems) << qint64(1) << "gyujto" << "gyujto" << false;
    QTest::newRow("unused stock item") << int(DeletedKind::StockItems) << qint64(2) << "gyujto" << "gyujto" << true;
}

void TestDeletedData::permanentDelete()
{
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(bool, removed);
    PromptRecorder prompts;
    // Must be read before the removal, since the row may be gone afterwards.
    const bool live = QueryStr(QStringLiteral("SELECT torolve FROM %1 WHERE %2 = %3").arg(table, key).arg(id), QString())
                      == QLatin1String("N");
    QCOMPARE(RemoveDeleted(DeletedKind(kind), id), removed);
    // The fallback of -1 equals neither expected count, so it cannot pass for a removed or a kept
    // row.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(id), -1),
             removed ? 0 : 1);
    // A removal must bring no error, and a deleted row still in use must bring exactly this one.
    // For a live row only the false result and the remaining row are checked, not the messages.
    if (removed || live)
        QVERIFY(prompts.errors().isEmpty() || live);
    else
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető.")});
}

void TestDeletedData::windowTabsSearchAndCopy()
{

    TempWorkstation ws;
    PromptRecorder prompts;
    Tfrm_ToroltCikk w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Törölt adatok"));
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("Árlista"));
    QCOMPARE(w.tabs->tabText(3), QStringLiteral("Vendég"));
    QCOMPARE(w.rowCount(), 2);   // the deleted items only
    w.eKeres->setText(QStringLiteral("pal"));
    w.search(QStringLiteral("pal"));
    // The search ignores case: "pal" finds PAL and drops GUL, the other deleted item.
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.currentText(QStringLiteral("kod")), QStringLiteral("PAL"));
    // another tab clears the search
    w.tabs->setCurrentIndex(3);
    QVERIFY(w.eKeres->text().isEmpty());
    // Customers 2, 3 and 4; the live customer 1 is not listed.
    QCOMPARE(w.rowCount(), 3);
    QVERIFY(w.goToId(3));
    // for good: asked first, refused while an order uses it
    prompts.answerYesNo(true);
    // Customer 3 has order 50, so even after the yes the row has to stay, and stay the current
    // one.
    w.removeCurrent();
    QCOMPARE(prompts.entries().first().text, QStringLiteral("Valóban véglegesen töröljem?"));
    QCOMPARE(prompts.entries().first().caption, QStringLiteral("Megerősítés"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető.")});
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.currentId(), qint64(3));
    // restored: gone from the deleted rows
    w.restoreCurrent();
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(QueryRow(QStringLiteral("SELECT torolve FROM ugyfel WHERE ugyfel = 3")), QStringLiteral("N"));
    // the copy takes the current cell, or the search box's selected text
    QVERIFY(w.goToId(2));
    // The copy takes one cell, so the column matters: column 0 of this tab holds the name.
    w.grid->setCurrentIndex(w.grid->model()->index(w.grid->currentIndex().row(), 0));
    w.copyCurrent();
    QCOMPARE(m_clipboard, QStringLiteral("Törölt Tamás"));
    w.eKeres->setText(QStringLiteral("Cili néni"));
    // Selects the first four characters. The copy must give just these, neither the box's whole
    // text nor the grid's cell.
    w.eKeres->setSelection(0, 4);
    w.copyCurrent();
    QCOMPARE(m_clipboard, QStringLiteral("Cili"));
}

RAVIO_TEST_MAIN(TestDeletedData)
#include "tst_deleted_data.moc"
