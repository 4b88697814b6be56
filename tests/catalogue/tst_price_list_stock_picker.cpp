// "Új alapanyag" of the price list asks the stock item window that the
// program installs: the window's answer becomes the recipe row, a
// cancelled choice adds nothing and asks no quantity.

#include "catalogue/price_list.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestPriceListStockPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void newRecipeRowAsksTheInstalledPicker_data();
    void newRecipeRowAsksTheInstalledPicker();

private:
    // One database serves both data rows, so whatever a row writes into cikkgyujto has to be gone
    // before the next one starts.
    TestDatabase m_db;
};

void TestPriceListStockPicker::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Pizzák')"));
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar) VALUES "
                           "(1, 'LISZT', 'Liszt', 200), (2, 'SAJT', 'Trappista', 3000)"));
    // Product 1 is the one the tested window is opened on. It gets no recipe here, so a recipe row
    // found later was added through the window.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, aktiv, torolve) VALUES "
                           "(1, 'PIZZA', 'Sajtos pizza', 1, 990, 'I', 'N')"));
}

void TestPriceListStockPicker::cleanup()
{
    // The installed lambda refers to a list local to the test function; left in place, a later
    // call would write to a list that no longer exists. Qt Test runs cleanup() even after a failed
    // check, which a reset at the end of the test would miss.
    PriceListOuterWindows().pickStockItem = nullptr;
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
}

void TestPriceListStockPicker::newRecipeRowAsksTheInstalledPicker_data()
{
    QTest::addColumn<qint64>("picked");
    QTest::addColumn<QString>("recipe");
    // The quantity is typed as 0,75 with a decimal comma and reads back from the database as
    // 0.750.
    QTest::newRow("chosen") << qint64(2) << QStringLiteral("1|2|0.750");
    // A negative id stands for no choice. The table then stays empty, and joining no rows gives
    // the empty text.
    QTest::newRow("cancelled") << qint64(-1) << QString();
}

void TestPriceListStockPicker::newRecipeRowAsksTheInstalledPicker()
{
    QFETCH(qint64, picked);
    QFETCH(QString, recipe);
    TempWorkstation ws;
    PromptRecorder prompts;
    ModalGuard guard(10000);
    CurrentSession().rights.torzsszerkeszt = true;
    Tfrm_TorzsCikkszam w(1, false);

    QList<QWidget*> parents;
    PriceListOuterWindows().pickStockItem = [&parents, picked](qint64, QWidget* parent) {
        parents << parent;
        return picked;
    };
    bool quantityAsked = false;
    // This must be set up before the trigger, because the quantity dialog appears while trigger()
    // is still running.
    WhenModal<Tfrm_Inp>([&quantityAsked](Tfrm_Inp* d) {
        quantityAsked = true;
        d->eInp->setText(QStringLiteral("0,75"));
        d->bOk->click();
    }, 1500);
    w.aUj2->trigger();

    // Comparing the whole list proves both that the picker was called exactly once and that it got
    // this window as parent.
    QCOMPARE(parents, QList<QWidget*>{&w});
    QCOMPARE(quantityAsked, picked >= 0);
    QCOMPARE(QueryRows(QStringLiteral("SELECT cikkazon, gyujto, CAST(db AS CHAR) FROM cikkgyujto")).join(u';'), recipe);
    QCOMPARE(w.gridRecept->model()->rowCount(), picked >= 0 ? 1 : 0);
    QCOMPARE(prompts.unexpectedQuestions(), 0);
}

RAVIO_TEST_MAIN(TestPriceListStockPicker)
#include "tst_price_list_stock_picker.moc"
