// Discount categories (list, pick, editor, rights) and the promotions above
// an order value with their consistency rule, against the real server.

#include "core/db.h"
#include "core/session.h"
#include "orders/discount_categories.h"
#include "orders/discount_promotions.h"
#include "orders/discounts.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Expected texts are kept verbatim, accents and full stops included, because the tests compare
// whole recorded messages with QCOMPARE. A change of wording in the promotions window therefore
// has to be repeated here.
const QString kRule =
    QStringLiteral("Ha kedvezményt szeretnél adni, nem adhatsz meg más terméket, mint a kedvezmény cikket.");
const QString kRestart = QStringLiteral("Indítsa újra a programot a beállítások érvénybeléptetéséhez!");

// Reads column 0 of the grid's model rather than the table, so the result follows the sorting and
// the search text in force at that moment. Callers compare the order of the names too, not just
// their presence.
QStringList Names(const CatalogueList& w)
{
    QStringList names;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r)
        names << w.grid->model()->index(r, 0).data().toString();
    return names;
}

// Flattens the three promotions into one string, so a test can compare the whole stored state
// before and after a step. CONCAT_WS skips NULL arguments; without COALESCE a missing item would
// shorten the string and shift the later fields. After init() the third promotion reads
// N|0.00|0.00|-. There is no WHERE, so beallit is expected to hold a single row.
QString Settings()
{
    return QueryStr(QStringLiteral("SELECT CONCAT_WS('|', vanakcio, ertektol, akcszaz, COALESCE(kedvcikkszam, '-'), "
                                   "vanakcio2, ertektol2, akcszaz2, COALESCE(kedvcikkszam2, '-'), "
                                   "vanakcio3, ertektol3, akcszaz3, COALESCE(kedvcikkszam3, '-')) FROM beallit"),
                    QString());
}

} // namespace

// The database is created once and shared by the tests, while the workstation and the prompt
// recorder are new for each one. Tests may change kedvkat, beallit and the session rights freely,
// because init() sets them again. The items in cikkszam are inserted only once, so a test that
// altered them would affect those after it.
class TestDiscountSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void categoryListShowsLiveRows();
    // Qt Test links a slot to its table by the _data suffix and runs it once per row. Renaming one
    // of the pair without the other breaks the link.
    void pickReturnsIdNameAndPercent_data();
    void pickReturnsIdNameAndPercent();
    void closedWithoutChoiceReturnsMinusOne();
    void newCategoryStartsAtZeroAndSaves();
    void editorRefusesEmptyName();
    void deleteAsksAndHidesRow();
    void maintenanceNeedsAdministrator();

    void ruleBreaches_data();
    void ruleBreaches();
    void openingResetsItemSilently();
    void checkButtonReportsAndResets();
    void okRefusedAfterBreachThenSaves();
    void okSavesEveryFieldAndAsksForRestart();
    void itemChosenWithPickerShowsName();
    void cancelKeepsSettings();

private:
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestDiscountSettings::initTestCase()
{
    // QVERIFY2 leaves the function on failure, so the inserts never run without a database, and Qt
    // Test then skips the test functions as well.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar) VALUES "
                           "(1, 'KEDV', 'Kedvezmény', 0), (2, 'AJANDEK', 'Ajándék desszert', 0), "
                           "(3, 'BOR', 'Ajándék bor', 0)"));
}

void TestDiscountSettings::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    CurrentSession().rights = UserRights();
    // Emptying the table first removes categories saved by an earlier test and brings back rows it
    // marked deleted. Key 3 is the deleted row (torolve 'I'), and the names are deliberately not
    // in key order: sorted by name, key 2 comes before key 1.
    ExecSql(QStringLiteral("DELETE FROM kedvkat"));
    ExecSql(QStringLiteral("INSERT INTO kedvkat (kedvkat, kedvkat_nev, szazalek, torolve) VALUES "
                           "(1, 'Törzsvendég', 10, 'N'), (2, 'Diák', 12.5, 'N'), (3, 'Régi', 50, 'I'), "
                           "(4, 'Dolgozói', 20, 'N')"));
    // The starting state keeps the promotion rule: the first has a gift with 0 %, the second has
    // 10 % with the discount item, and the third has neither percent nor item. The 10 % matters to
    // the tests below, since putting a gift into the second promotion is enough to break the rule.
    ExecSql(QStringLiteral("UPDATE beallit SET kedvcikk = 'KEDV', "
                           "vanakcio = 'I', ertektol = 10000, akcszaz = 0, kedvcikkszam = 'AJANDEK', "
                           "vanakcio2 = 'N', ertektol2 = 20000, akcszaz2 = 10, kedvcikkszam2 = 'KEDV', "
                           "vanakcio3 = 'N', ertektol3 = 0, akcszaz3 = 0, kedvcikkszam3 = NULL"));
}

void TestDiscountSettings::cleanup()
{
    // A question that no test step announced fails the test here, even when its own comparisons
    // passed. The recorder has to be asked before it is deleted.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// --- Discount categories ------------------------------------------------------------

void TestDiscountSettings::categoryListShowsLiveRows()
{
    Tfrm_TorzsKedvKat w(false);
    w.openQuery(-1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kedvezmény kategóriák"));
    QCOMPARE(Names(w), (QStringList{"Diák", "Dolgozói", "Törzsvendég"}));
    QCOMPARE(w.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Százalék"));
    QVERIFY(!w.aElfogad->isVisible());
    // Mixed case shows that the search ignores case: "dI" leaves Diák, while Dolgozói has no "di"
    // in it and drops out.
    w.eKeres->setText(QStringLiteral("dI"));
    QCOMPARE(Names(w), QStringList{"Diák"});
    QCOMPARE(w.currentName(), QStringLiteral("Diák"));
}

void TestDiscountSettings::pickReturnsIdNameAndPercent_data()
{
    QTest::addColumn<qint64>("preselect");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("percent");
    QTest::newRow("decimal percent") << qint64(2) << qint64(2) << "Diák" << 12.5;
    QTest::newRow("whole percent") << qint64(1) << qint64(1) << "Törzsvendég" << 10.0;
    // A deleted key cannot be preselected, so the list falls back to its first row. That is the
    // first by name, Diák with key 2, and not the lowest key 1.
    QTest::newRow("deleted preselect: first row") << qint64(3) << qint64(2) << "Diák" << 12.5;
    QTest::newRow("no preselect") << qint64(-1) << qint64(2) << "Diák" << 12.5;
}

void TestDiscountSettings::pickReturnsIdNameAndPercent()
{
    QFETCH(qint64, preselect);
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(double, percent);
    // The handler is registered before the pick, because PickDiscountCategory blocks in its own
    // modal loop until the window closes. The 4000 ms fallback rejects a dialog nobody handles, so
    // a failure does not hang the run.
    WhenModal<Tfrm_TorzsKedvKat>([](Tfrm_TorzsKedvKat* w) { w->aElfogad->trigger(); });
    RejectStrayModalsAfter(4000);
    QString chosenName;
    // No category has -1 percent, so an output that was never filled in shows up as a mismatch.
    double chosenPercent = -1;
    QCOMPARE(PickDiscountCategory(preselect, true, &chosenName, &chosenPercent), id);
    QCOMPARE(chosenName, name);
    QCOMPARE(chosenPercent, percent);
}

void TestDiscountSettings::closedWithoutChoiceReturnsMinusOne()
{
    WhenModal<Tfrm_TorzsKedvKat>([](Tfrm_TorzsKedvKat* w) { w->aBezar->trigger(); });
    RejectStrayModalsAfter(4000);
    // The outputs start with values no category has. A pick that ends without a choice must return
    // -1 and leave both as the caller set them.
    QString name = QStringLiteral("marad");
    double percent = 7;
    QCOMPARE(PickDiscountCategory(1, true, &name, &percent), qint64(-1));
    QCOMPARE(name, QStringLiteral("marad"));
    QCOMPARE(percent, 7.0);
}

void TestDiscountSettings::newCategoryStartsAtZeroAndSaves()
{
    Tfrm_TorzsKedvKat w(false);
    w.openQuery(-1);
    // A failing QCOMPARE inside the lambda returns only from the lambda and leaves the editor
    // open; the stray dialog rejection below then closes it. After OK the list must stand on the
    // new row, which is why currentName() is read without selecting anything.
    WhenModal<Tfrm_TorzsKedvKat_Szerkeszt>([](Tfrm_TorzsKedvKat_Szerkeszt* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Kedvezmény kategória"));
        QCOMPARE(d->eSzazalek->value(), 0.0);
        d->eNev->setText(QStringLiteral("Nyugdíjas"));
        d->eSzazalek->setValue(7.5);
        d->bOk->click();
    });
    RejectStrayModalsAfter(4000);
    w.aUj->trigger();
    QCOMPARE(w.currentName(), QStringLiteral("Nyugdíjas"));
    QCOMPARE(QueryFloat(QStringLiteral("SELECT szazalek FROM kedvkat WHERE kedvkat_nev = 'Nyugdíjas'"), -1), 7.5);
    QCOMPARE(w.currentPercent(), 7.5);
}

void TestDiscountSettings::editorRefusesEmptyName()
{
    Tfrm_TorzsKedvKat_Szerkeszt d(1);
    QCOMPARE(d.eNev->text(), QStringLiteral("Törzsvendég"));
    QCOMPARE(d.eSzazalek->value(), 10.0);
    // Two blanks count as no name. The refusal is checked in three places: no saved key, one
    // error, and the old name still in the table.
    d.eNev->setText(QStringLiteral("  "));
    d.bOk->click();
    QCOMPARE(d.savedKey(), qint64(-1));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nKedvezmény kategória")});
    QCOMPARE(QueryStr(QStringLiteral("SELECT kedvkat_nev FROM kedvkat WHERE kedvkat = 1"), QString()),
             QStringLiteral("Törzsvendég"));
}

void TestDiscountSettings::deleteAsksAndHidesRow()
{
    Tfrm_TorzsKedvKat w(false);
    // Opening on key 4 makes Dolgozói the current row, and that is the row the delete action
    // takes. The answer to the question is set before the trigger, because the question is asked
    // inside it.
    w.openQuery(4);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Valóban töröljem a sort?")});
    QCOMPARE(Names(w), (QStringList{"Diák", "Törzsvendég"}));
    // Orders keep their category: the row stays, deleted.
    QCOMPARE(QueryStr(QStringLiteral("SELECT torolve FROM kedvkat WHERE kedvkat = 4"), QString()), QStringLiteral("I"));
}

void TestDiscountSettings::maintenanceNeedsAdministrator()
{
    // The right is withdrawn before the window is built. No editor handler is registered, since
    // each of the three actions has to be refused before a dialog opens. The count stays 3: keys
    // 1, 2 and 4.
    CurrentSession().rights.rendszergazda = false;
    Tfrm_TorzsKedvKat w(true);
    w.openQuery(1);
    w.aUj->trigger();
    w.aSzerkeszt->trigger();
    w.aTorol->trigger();
    QCOMPARE(m_prompts->errors(), (QStringList{kNoRight, kNoRight, kNoRight}));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kedvkat WHERE torolve = 'N'"), -1), 3);
}

// --- Promotions ---------------------------------------------------------------------

void TestDiscountSettings::ruleBreaches_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("breach");
    // With a percent above zero only the discount item passes, so a gift and an empty item both
    // break the rule. The 0.01 row shows that the percent is not rounded before it is tested.
    QTest::newRow("gift item with 0 %") << 0.0 << "AJANDEK" << false;
    QTest::newRow("discount item with 15 %") << 15.0 << "KEDV" << false;
    QTest::newRow("gift item with 15 %") << 15.0 << "AJANDEK" << true;
    QTest::newRow("no item with 15 %") << 15.0 << "" << true;
    QTest::newRow("small percent counts") << 0.01 << "BOR" << true;
}

void TestDiscountSettings::ruleBreaches()
{
    QFETCH(double, percent);
    QFETCH(QString, item);
    QFETCH(bool, breach);
    Promotions p;
    // Only the middle promotion is filled in, and the expected list holds its zero-based index 1.
    // The two default ones must not be reported.
    p[1] = {true, 5000, percent, item};
    QCOMPARE(PromotionRuleBreaches(p, QStringLiteral("KEDV")), breach ? QVector<int>{1} : QVector<int>{});
}

void TestDiscountSettings::openingResetsItemSilently()
{
    // The rule is broken directly in the table, past the window's own checks. The stored state is
    // read after this update, so the last comparison shows that opening the window replaced the
    // item only on screen.
    ExecSql(QStringLiteral("UPDATE beallit SET akcszaz = 15"));   // percent 15 with the gift item
    const QString stored = Settings();
    Tfrm_Ajandek w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Vásárlási érték feletti ajándék"));
    QCOMPARE(w.promotions()[0].item, QStringLiteral("KEDV"));
    QCOMPARE(w.eCikk[0]->text(), QStringLiteral("Kedvezmény"));
    QVERIFY(m_prompts->texts().isEmpty());
    QCOMPARE(Settings(), stored);   // nothing written before OK
}

void TestDiscountSettings::checkButtonReportsAndResets()
{
    Tfrm_Ajandek w;
    w.itemPicker = [](QString& code) {
        code = QStringLiteral("BOR");
        return true;
    };
    // Picking or setting an item does not test the rule at once: the gift is still there until the
    // check button is pressed. The button then reports one error per breach, two here (10 % with
    // BOR, 5 % with AJANDEK), and swaps in the discount item. That is why the second press finds
    // nothing to report.
    w.bCikk[1]->click();   // promotion 2 has 10 %: a gift item breaks the rule
    w.eSzazalek[2]->setValue(5);
    w.setItem(2, QStringLiteral("AJANDEK"));
    QCOMPARE(w.promotions()[1].item, QStringLiteral("BOR"));
    w.bEllenor->click();
    QCOMPARE(m_prompts->errors(), (QStringList{kRule, kRule}));
    QCOMPARE(w.promotions()[1].item, QStringLiteral("KEDV"));
    QCOMPARE(w.promotions()[2].item, QStringLiteral("KEDV"));
    QCOMPARE(w.promotions()[0].item, QStringLiteral("AJANDEK"));   // a gift stays
    m_prompts->clear();
    w.bEllenor->click();
    QVERIFY(m_prompts->texts().isEmpty());
}

void TestDiscountSettings::okRefusedAfterBreachThenSaves()
{
    const QString stored = Settings();
    Tfrm_Ajandek w;
    // The refused OK also replaces BOR by the discount item, so the second OK passes without
    // another edit. A dialog that was never accepted also gives Rejected as its result, so the
    // comparison of the stored settings is what shows that nothing was saved.
    w.setItem(1, QStringLiteral("BOR"));
    w.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList{kRule});
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(Settings(), stored);
    m_prompts->clear();
    w.show();
    // The key press needs an active window with the focus in place, so the test waits for
    // activation before it sends Ctrl+Enter.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.eErtektol[1]->setFocus();
    QTest::keyClick(w.eErtektol[1], Qt::Key_Return, Qt::ControlModifier);   // Ctrl+Enter presses OK
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompts->texts(), QStringList{kRestart});
}

void TestDiscountSettings::okSavesEveryFieldAndAsksForRestart()
{
    Tfrm_Ajandek w;
    QCOMPARE(w.eErtektol[0]->value(), 10000.0);
    QVERIFY(w.cbVanAkcio[0]->isChecked());
    QCOMPARE(w.eCikk[0]->text(), QStringLiteral("Ajándék desszert"));
    w.cbVanAkcio[0]->setChecked(false);
    w.cbVanAkcio[2]->setChecked(true);
    w.eErtektol[2]->setValue(30000);
    w.eSzazalek[2]->setValue(12.5);
    w.setItem(2, QStringLiteral("KEDV"));
    w.bOk->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompts->texts(), QStringList{kRestart});
    // Switching the first promotion off changes only its flag; its value and item are written back
    // as they were. The second one, never touched, must come out of the save unchanged as well.
    QCOMPARE(Settings(), QStringLiteral("N|10000.00|0.00|AJANDEK|N|20000.00|10.00|KEDV|I|30000.00|12.50|KEDV"));
}

void TestDiscountSettings::itemChosenWithPickerShowsName()
{
    Tfrm_Ajandek w;
    QString preselected;
    // The code is both input and output: the picker receives the current item to preselect and
    // overwrites it with the choice. The return value decides whether the choice counts, so the
    // cleared code of the cancelled pick further down has no effect.
    w.itemPicker = [&](QString& code) {
        preselected = code;
        code = QStringLiteral("BOR");
        return true;
    };
    w.bCikk[0]->click();
    QCOMPARE(preselected, QStringLiteral("AJANDEK"));
    QCOMPARE(w.eCikk[0]->text(), QStringLiteral("Ajándék bor"));
    // A cancelled pick keeps the item.
    w.itemPicker = [](QString& code) {
        code.clear();
        return false;
    };
    w.bCikk[0]->click();
    QCOMPARE(w.promotions()[0].item, QStringLiteral("BOR"));
}

void TestDiscountSettings::cancelKeepsSettings()
{
    const QString stored = Settings();
    Tfrm_Ajandek w;
    // Any stored value other than 10000 would do here; after the cancel the table must still hold
    // the old one.
    w.eErtektol[0]->setValue(1);
    w.bMegsem->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(Settings(), stored);
}

// The class declares Q_OBJECT in a .cpp file, so the include of the generated .moc below has to
// stay, and its name has to follow this file's name.
RAVIO_TEST_MAIN(TestDiscountSettings)
#include "tst_discount_settings.moc"
