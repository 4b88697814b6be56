// The consumption browser against the real server: the stock items the
// period's orders used, the search that reopens the list with the typed
// pattern (quotes, backslashes and wildcards never break the statement) and
// moves to the first matching code, and a letter typed in the grid that
// starts the search.

#include "core/db.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "stock/consumption.h"
#include "stock/stock_ledger.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/export_dialog.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QtTest>

// The rows are written once in initTestCase() and only read afterwards, so the tests don't depend
// on each other's order. Each test opens its own window on the server's current date, the day the
// order was booked, and reads the result from the grid.
class TestConsumption : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsThePeriod();
    void searchReopensAndLocates_data();
    void searchReopensAndLocates();
    void letterInGridStartsSearch();
    void excelOffersTheShownColumns();

private:
    QStringList codes(const Tfrm_AlapanyagFogy& w) const;
    TestDatabase m_db;
    TempWorkstation m_ws;
};

void TestConsumption::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The names are chosen for the searches: "(olasz)" lets CUKOR match by name alone, and the
    // percent sign and the apostrophe are characters that mean something in SQL.
    ExecSql(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev) VALUES (1, 'Pince')"));
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, mert) VALUES "
                           "(1, 'CUKOR', 'Porcukor (olasz)', 3), (2, 'LISZT', 'Finomliszt', 3), "
                           "(3, 'OLAJ', 'Olaj 100%', 3), (4, 'OHARA', 'O''Hara kenyér', 3), "
                           "(5, 'SO', 'Só', 3)"));
    FillStockRows();
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (1, 'MENU', 'Menü')"));
    // the salt is in no recipe: it was not used
    ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES "
                           "(1, 1, 0.01), (1, 2, 0.2), (1, 3, 0.05), (1, 4, 1)"));
    // The server's own date is used, matching the ServerDate() with which the tests open the
    // window.
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, raktar, statusz, lezarva, ar, brutto) "
                           "VALUES (CURDATE(), CURTIME(), 1, 2, 'I', 1000, 1000)"));
    // Read before the next insert, which could change the value.
    const qint64 order = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // Three menus are sold, so each expected quantity is three times the recipe's: 3 x 0.2 = 0.6
    // for LISZT.
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar) "
                           "VALUES (%1, 1, 'MENU', 'Menü', 3, 1000)").arg(order));
    ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(order));
}

// Codes in grid order, so comparing with a list checks the sorting along with the content.
QStringList TestConsumption::codes(const Tfrm_AlapanyagFogy& w) const
{
    QStringList list;
    for (int r = 0; r < w.rowCount(); ++r)
        list << w.textAt(r, QStringLiteral("gyujto_kod"));
    return list;
}

void TestConsumption::listsThePeriod()
{
    PromptRecorder prompts;
    const QDate today = ServerDate();
    Tfrm_AlapanyagFogy w(today, today);
    QCOMPARE(w.windowTitle(), QStringLiteral("Alapanyagok számított fogyása"));
    // SO is missing because no recipe names it; the other four come in code order.
    QCOMPARE(codes(w), (QStringList{"CUKOR", "LISZT", "OHARA", "OLAJ"}));
    // Row 1 is LISZT. QCOMPARE compares doubles with a tolerance, so 0.6 needs no exact binary
    // match.
    QCOMPARE(w.textAt(1, QStringLiteral("mennyiseg")).toDouble(), 0.6);
    // the grid shows code, name and quantity under their titles
    QStringList titles;
    for (int c = 0; c < w.grid->model()->columnCount(); ++c)
        if (!w.grid->isColumnHidden(c))
            titles << w.grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Kód", "Megnevezés", "Mennyiség"}));

    // The only order is from today, so a period ending yesterday is empty, and an empty list
    // raises no prompt.
    Tfrm_AlapanyagFogy yesterday(today.addDays(-1), today.addDays(-1));
    QCOMPARE(yesterday.rowCount(), 0);
    QVERIFY(prompts.entries().isEmpty());
}

// Each row gives the typed text, the codes then listed and the code of the current row. In the
// first one "ol" lists CUKOR through its name, yet OLAJ becomes current because its code begins
// with the text.
void TestConsumption::searchReopensAndLocates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    // code or name; the row whose code begins with the text is chosen
    QTest::newRow("code or name") << "ol" << QStringList{"CUKOR", "OLAJ"} << "OLAJ";
    QTest::newRow("no code begins") << "liszt" << QStringList{"LISZT"} << "LISZT";
    // The stored name holds one apostrophe; the doubled one in the insert is SQL's way of writing
    // it.
    QTest::newRow("apostrophe") << "O'H" << QStringList{"OHARA"} << "OHARA";
    QTest::newRow("percent stays a wildcard") << "100%" << QStringList{"OLAJ"} << "OLAJ";
    // As a wildcard the underscore matches any one character, so all four are listed. No code
    // begins with a real underscore, and the first row is current.
    QTest::newRow("underscore stays a wildcard") << "_" << QStringList{"CUKOR", "LISZT", "OHARA", "OLAJ"} << "CUKOR";
    // Taken as a plain pattern this matches nothing; the row count at the end of the test shows
    // that the table is still there.
    QTest::newRow("statement text") << "x'); DROP TABLE gyujto; --" << QStringList{} << "";
    QTest::newRow("backslash") << "\\" << QStringList{} << "";
    QTest::newRow("cleared") << "" << QStringList{"CUKOR", "LISZT", "OHARA", "OLAJ"} << "CUKOR";
}

void TestConsumption::searchReopensAndLocates()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    PromptRecorder prompts;
    const QDate today = ServerDate();
    Tfrm_AlapanyagFogy w(today, today);
    // This first search empties the list, so the rows checked below come from the second one. It
    // also makes the "cleared" case a real change: setting an empty field to empty text would emit
    // no textChanged.
    w.eKeres->setText(QStringLiteral("xyz"));
    w.eKeres->setText(text);
    QCOMPARE(codes(w), listed);
    QCOMPARE(w.currentCode(), current);
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(u'\n')));
    // All five items, including the salt that the window doesn't list.
    QCOMPARE(CountRows(QStringLiteral("gyujto")), 5);
}

void TestConsumption::letterInGridStartsSearch()
{
    PromptRecorder prompts;
    const QDate today = ServerDate();
    Tfrm_AlapanyagFogy w(today, today);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grid->setFocus();
    // The key goes to the grid, not to the search field, which must still end up holding the
    // letter.
    QTest::keyClicks(w.grid, QStringLiteral("l"));
    QCOMPARE(w.eKeres->text(), QStringLiteral("l"));
    // CUKOR is listed for the l in "olasz"; OHARA has none in code or name. LISZT is current as
    // the code that begins with it.
    QCOMPARE(codes(w), (QStringList{"CUKOR", "LISZT", "OLAJ"}));
    QCOMPARE(w.currentCode(), QStringLiteral("LISZT"));
}

void TestConsumption::excelOffersTheShownColumns()
{
    PromptRecorder prompts;
    ModalGuard guard(10000);
    const QDate today = ServerDate();
    Tfrm_AlapanyagFogy w(today, today);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList offered;
    QString file;
    // Set up before the key press: the results are compared right after keyClick(), so the dialog
    // has to be handled within that call.
    WhenModal<Tfrm_Hatarolt>([&offered, &file](Tfrm_Hatarolt* d) {
        for (int i = 0; i < d->lbMezok->count(); ++i)
            offered << d->lbMezok->item(i)->text();
        file = d->eFile->text();
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(offered, (QStringList{"Kód", "Megnevezés", "Mennyiség"}));
    // The suggested file lies in the test's temporary workstation.
    QCOMPARE(file, m_ws.file(QStringLiteral("AlapanyagFogy.xlsx")));
}

RAVIO_TEST_MAIN(TestConsumption)
#include "tst_consumption.moc"
