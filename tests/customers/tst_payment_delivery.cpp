// Payment types and delivery methods against the real server: the lists and
// what they offer, picking, the editors with their defaults and refusals,
// soft deletion, rights, and the Molsoft payment names.

#include "core/db.h"
#include "core/session.h"
#include "customers/payment_delivery.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"
#include "ui/code_table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {

// Fixed opening of the editors' refusals. A refused field adds its label after it, while a refusal
// from the server adds the server's own text, so that case can only be compared by prefix.
const QString kInvalid = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");

// Reads column 0 in model row order, so comparing the result with a list checks both which rows
// are offered and how they are sorted.
QStringList Names(const CatalogueList& w)
{
    QStringList names;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r)
        names << w.grid->model()->index(r, 0).data().toString();
    return names;
}

// Test data carries these as int, hence the int(...) casts in the _data functions: QtTest wants
// each value to have exactly the type its column was declared with.
enum Kind { Payment, Delivery };

// Anything other than Payment gives the delivery list. The caller owns the list and drives it
// through the common CatalogueList interface.
std::unique_ptr<CatalogueList> MakeList(int kind, bool pickMode)
{
    if (kind == Payment)
        return std::make_unique<Tfrm_TorzsFizTip>(pickMode);
    return std::make_unique<Tfrm_TorzsSzallmod>(pickMode);
}

} // namespace

// QtTest runs the private slots in declaration order and feeds each test from the slot of the same
// name ending in _data. init() and cleanup() surround every data row, not just every function, so
// no row sees what another one saved or deleted.
class TestPaymentDelivery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void molsoftName_data();
    void molsoftName();
    void deliveryTimeFactor_data();
    void deliveryTimeFactor();

    void listsOfferLiveRowsOnly_data();
    void listsOfferLiveRowsOnly();
    void searchKeepsDeletedHidden();
    void titleClickSorts();
    void pickReturnsKeyAndName_data();
    void pickReturnsKeyAndName();
    void closingReturnsMinusOne();
    void maintenanceModeHasNoAccept();

    void newPaymentTypeDefaultsAndSave();
    void editPaymentTypeKeepsUntouchedColumns();
    void molsoftButtonFillsName();
    void ntakButtonStoresName();
    void paymentEditorRefusesEmptyName();
    void keyboardUpperCasesAndCtrlEnterSaves();
    void newDeliveryMethodDefaultsAndSave();
    void deliveryEditorRefusals_data();
    void deliveryEditorRefusals();
    void editorOnMissingRow();

    void newFromListPositionsOnIt();
    void softDeletePaymentType();
    void softDeleteDeliveryMethod();
    void rightsRefused_data();
    void rightsRefused();

private:
    // Created once in initTestCase() and shared by all tests; only the contents of the two tables
    // are renewed between them.
    TestDatabase m_db;
    // This and the recorder exist only between init() and cleanup(), so prompts recorded in one
    // data row are gone in the next.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestPaymentDelivery::initTestCase()
{
    // A failure here makes QtTest skip all the test functions, and the database's own error text
    // is what gets reported.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestPaymentDelivery::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // The session is global state. The name is checked later as the user stamped on a deleted row,
    // and the fresh UserRights undo the right that rightsRefused() takes away.
    CurrentSession().userName = QStringLiteral("teszt");
    CurrentSession().rights = UserRights();
    // Both tables are emptied first because the rows below use fixed keys and many tests compare
    // row counts; anything saved by an earlier test would disturb both.
    ExecSql(QStringLiteral("DELETE FROM fiztip"));
    ExecSql(QStringLiteral("DELETE FROM szallmod"));
    // Row 3 is the soft-deleted one (torolve 'I'), leaving 2, 1 and 4 in name order. Row 4 has
    // fizetve 'I' and pgeprekuldes 'N', the reverse of a new record's defaults, so an editor that
    // showed defaults instead of loaded values would be noticed.
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve, mostfizetve, fiscatpgep, molsoft, molsoft_nev, "
                           "ntak_fiztip, pgeprekuldes, torolve) VALUES "
                           "(1, 'Készpénz', 'N', 'I', 'P', '1', 'Készpénz', 'KESZPENZ_HUF', 'I', 'N'), "
                           "(2, 'Bankkártya', 'N', 'I', 'N', '2', 'Bankkártya', 'BANKKARTYA', 'I', 'N'), "
                           "(3, 'Átutalás', 'I', 'N', 'O3', '31', 'ERZSU', 'ATUTALAS', 'N', 'I'), "
                           "(4, 'Wolt', 'I', 'N', 'O2', '38', 'KUPON', 'EGYEB', 'N', 'N')"));
    // The same pattern: row 3 is deleted, and row 2 has both flags 'N' and a fractional factor,
    // unlike a new delivery method, which starts with both flags set and a factor of 1.
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo, torolve) "
                           "VALUES (1, 'Házhozszállítás', 'I', 'I', 1, 'N'), (2, 'Személyes átvétel', 'N', 'N', 0.5, 'N'), "
                           "(3, 'Drón', 'I', 'N', 2, 'I')"));
}

void TestPaymentDelivery::cleanup()
{
    // Runs after every data row, so the count must be zero even for tests that never look at the
    // recorder themselves.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    // Torn down in the reverse of the order in which init() created them.
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// --- Rules --------------------------------------------------------------------

void TestPaymentDelivery::molsoftName_data()
{
    // A code starting with 1 is decided by that character alone, so "19" gives the same name as
    // "1". A code starting with 3 needs a second digit from 0 to 8; "3", "39" and "3A" give an
    // empty name. Blanks are not trimmed, so " 1" is unknown as well.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("cash") << "1" << "Készpénz";
    QTest::newRow("bank card") << "2" << "Bankkártya";
    QTest::newRow("only the first character counts for 1") << "19" << "Készpénz";
    QTest::newRow("30") << "30" << "ERZSU";
    QTest::newRow("31") << "31" << "ERZSU";
    QTest::newRow("32") << "32" << "ERZSU";
    QTest::newRow("33") << "33" << "SZÉCHK";
    QTest::newRow("34") << "34" << "AJÁND";
    QTest::newRow("35") << "35" << "HŰSÉG";
    QTest::newRow("36") << "36" << "SMART";
    QTest::newRow("37") << "37" << "GÖNGY";
    QTest::newRow("38") << "38" << "KUPON";
    QTest::newRow("39 unknown") << "39" << "";
    QTest::newRow("3 alone") << "3" << "";
    QTest::newRow("3 and a letter") << "3A" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("null") << QString() << "";
    QTest::newRow("other digit") << "4" << "";
    QTest::newRow("Fiscat code") << "P" << "";
    QTest::newRow("leading blank") << " 1" << "";
}

void TestPaymentDelivery::molsoftName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    // QString equality treats null and empty as the same, so the rows expecting "" pass with
    // either kind of result.
    QCOMPARE(MolsoftName(code), name);
}

void TestPaymentDelivery::deliveryTimeFactor_data()
{
    // Comma and point both work as the decimal mark, and surrounding blanks are ignored. Zero is
    // accepted, while negative and infinite values are refused. The 0.0 in the refused rows only
    // fills the column and is never compared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "1" << true << 1.0;
    QTest::newRow("decimal comma") << "0,5" << true << 0.5;
    QTest::newRow("decimal point, blanks") << " 1.25 " << true << 1.25;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("negative") << "-1" << false << 0.0;
    QTest::newRow("text") << "kétszeres" << false << 0.0;
    QTest::newRow("two marks") << "1,2,3" << false << 0.0;
    QTest::newRow("infinite") << "inf" << false << 0.0;
}

void TestPaymentDelivery::deliveryTimeFactor()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // No accepted row expects -99, so a parser that returned true without storing a value would
    // fail the second comparison.
    double parsed = -99;
    QCOMPARE(ParseDeliveryTimeFactor(text, &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
}

// --- Lists ----------------------------------------------------------------------

void TestPaymentDelivery::listsOfferLiveRowsOnly_data()
{
    // The names are listed in the expected display order, which is by name and not by key: the
    // payment keys come out as 2, 1, 4. The deleted "Átutalás" and "Drón" must be absent.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("caption");
    QTest::newRow("payment types") << int(Payment) << QStringList{"Bankkártya", "Készpénz", "Wolt"}
                                   << QStringList{"Fizetési mód", "MolSoft", "Fiscat", "NTAK", "Fizetve"}
                                   << "Fizetési módok";
    QTest::newRow("delivery methods") << int(Delivery) << QStringList{"Házhozszállítás", "Személyes átvétel"}
                                      << QStringList{"Szállítási mód", "Szállítási díj?", "Címpénz?"}
                                      << "Szállítási módok";
}

void TestPaymentDelivery::listsOfferLiveRowsOnly()
{
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    QFETCH(QStringList, titles);
    QFETCH(QString, caption);
    auto w = MakeList(kind, true);
    // With -1 no row is asked for and the list settles on the first one, which is why the status
    // text checked below ends in 1.
    w->openQuery(-1);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(Names(*w), names);
    QStringList shown;
    // Hidden columns such as the key are skipped, so the comparison covers exactly the titles a
    // user sees, in their order.
    for (int c = 0; c < w->grid->model()->columnCount(); ++c)
        if (!w->grid->isColumnHidden(c))
            shown << w->grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, titles);
    // The text is the row count, then the position of the current row: "3: 1" for payment types
    // and "2: 1" for delivery methods.
    QCOMPARE(w->statusBar->currentMessage(), QStringLiteral("%1: 1").arg(names.size()));
    // The last shown column is a flag: a box, not the letter.
    const QModelIndex flag = w->grid->model()->index(0, titles.size() - 1);
    // titles.size() - 1 can serve as a model column because the shown columns come before the
    // hidden key: for payment types that is column 4, with the key in column 5.
    QCOMPARE(flag.data(Qt::DisplayRole), QVariant());
    QVERIFY(flag.data(Qt::CheckStateRole).isValid());
}

void TestPaymentDelivery::searchKeepsDeletedHidden()
{
    Tfrm_TorzsFizTip w(false);
    w.openQuery(4);
    QCOMPARE(w.currentName(), QStringLiteral("Wolt"));
    // Each change of the search text reruns the query at once; no Enter or button is involved.
    w.eKeres->setText(QStringLiteral("k"));
    // "k" is in two names; the grid goes to the one that begins with it.
    QCOMPARE(Names(w), (QStringList{"Bankkártya", "Készpénz"}));
    QCOMPARE(w.currentName(), QStringLiteral("Készpénz"));
    // The brackets around the search part matter: without them an OR among the search conditions
    // would bind more loosely than the AND and let deleted rows back in.
    QVERIFY(w.queryLines().at(1).startsWith(QStringLiteral("WHERE (torolve = 'N') AND (")));
    w.eKeres->setText(QStringLiteral("átut"));   // the deleted one
    QCOMPARE(Names(w), QStringList());
    // With no rows both the count and the position drop to zero.
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("0: 0"));
    // The quotes have to reach the server as part of the searched text. If they ended the SQL
    // string instead, the OR would be true for every row and names would appear here.
    w.eKeres->setText(QStringLiteral("x' OR 'a'='a"));
    QCOMPARE(Names(w), QStringList());
    w.eKeres->clear();
    // Clearing the box brings back the three live rows, not all four.
    QCOMPARE(Names(w).size(), 3);

    Tfrm_TorzsSzallmod d(false);
    d.openQuery(-1);
    d.eKeres->setText(QStringLiteral("drón"));
    QCOMPARE(Names(d), QStringList());
    d.eKeres->setText(QStringLiteral("szem"));
    QCOMPARE(Names(d), QStringList{"Személyes átvétel"});
    // A search that finds nothing is shown by the empty grid and the status text, never by a
    // message.
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestPaymentDelivery::titleClickSorts()
{
    Tfrm_TorzsFizTip w(false);
    // Row 1 is second in name order. The two sorts move it to the top and then to the bottom, so
    // staying on key 1 cannot be the result of simply keeping the row number.
    w.openQuery(1);
    w.sortByColumn(1);   // MolSoft code
    // Sorting is done by the server through the query's last line, not by rearranging rows in the
    // grid.
    QCOMPARE(w.queryLines().last(), QStringLiteral("ORDER BY molsoft;"));
    QCOMPARE(Names(w), (QStringList{"Készpénz", "Bankkártya", "Wolt"}));
    QCOMPARE(w.currentKey(), 1);   // stays on the same row
    // A second click on the same title reverses the order: 1, 2, 38 becomes 38, 2, 1.
    w.sortByColumn(1);
    QCOMPARE(Names(w), (QStringList{"Wolt", "Bankkártya", "Készpénz"}));
    QCOMPARE(w.currentKey(), 1);
    QVERIFY(w.grid->isColumnHidden(5));   // the key stays out of sight
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestPaymentDelivery::pickReturnsKeyAndName_data()
{
    // "current" is the key the caller already holds, and "key" and "name" are what must come back.
    // A current key that is -1 or belongs to a deleted row falls back to the first row by name:
    // payment 3 gives key 2, delivery 3 gives key 1.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("payment, on current, Elfogad") << int(Payment) << qint64(2) << false << qint64(2) << "Bankkártya";
    QTest::newRow("payment, Enter in the grid") << int(Payment) << qint64(4) << true << qint64(4) << "Wolt";
    QTest::newRow("payment, deleted current: first row") << int(Payment) << qint64(3) << false << qint64(2)
                                                         << "Bankkártya";
    QTest::newRow("delivery, on current") << int(Delivery) << qint64(2) << false << qint64(2) << "Személyes átvétel";
    QTest::newRow("delivery, none current: first row") << int(Delivery) << qint64(-1) << true << qint64(1)
                                                       << "Házhozszállítás";
    QTest::newRow("delivery, deleted current: first row") << int(Delivery) << qint64(3) << false << qint64(1)
                                                          << "Házhozszállítás";
}

void TestPaymentDelivery::pickReturnsKeyAndName()
{
    QFETCH(int, kind);
    QFETCH(qint64, current);
    QFETCH(bool, byEnter);
    QFETCH(qint64, key);
    QFETCH(QString, name);
    // The two ways to accept, Enter in the grid and the Elfogad action, have to give the same
    // result.
    auto choose = [byEnter](CatalogueList* w) {
        if (byEnter)
            QTest::keyClick(w->grid, Qt::Key_Return);
        else
            w->aElfogad->trigger();
    };
    QString chosen;
    // Neither a key nor the -1 returned on closing, so the comparison cannot pass on a value the
    // picker never set.
    qint64 result = -2;
    if (kind == Payment) {
        // The handler has to be set up before the pick call, because that call does not return
        // until the dialog has been closed.
        WhenModal<Tfrm_TorzsFizTip>([&](Tfrm_TorzsFizTip* w) { choose(w); });
        result = PickPaymentType(current, true, &chosen);
    } else {
        WhenModal<Tfrm_TorzsSzallmod>([&](Tfrm_TorzsSzallmod* w) { choose(w); });
        result = PickDeliveryMethod(current, true, &chosen);
    }
    QCOMPARE(result, key);
    QCOMPARE(chosen, name);
}

void TestPaymentDelivery::closingReturnsMinusOne()
{
    // Filled in beforehand to show that closing without a choice leaves the caller's name alone
    // instead of clearing it.
    QString chosen = QStringLiteral("változatlan");
    WhenModal<Tfrm_TorzsFizTip>([](Tfrm_TorzsFizTip* w) { w->aBezar->trigger(); });
    QCOMPARE(PickPaymentType(1, true, &chosen), qint64(-1));
    QCOMPARE(chosen, QStringLiteral("változatlan"));
    WhenModal<Tfrm_TorzsSzallmod>([](Tfrm_TorzsSzallmod* w) { w->aBezar->trigger(); });
    QCOMPARE(PickDeliveryMethod(1, true, &chosen), qint64(-1));
}

void TestPaymentDelivery::maintenanceModeHasNoAccept()
{
    Tfrm_TorzsFizTip w(false);
    w.openQuery(1);
    // A QAction keeps its own visible flag, so this holds even though the window is never shown.
    QVERIFY(!w.aElfogad->isVisible());
    QVERIFY(!w.aElfogad->isEnabled());
    // A double click edits instead of accepting.
    bool edited = false;
    // Comparing the name confirms both that the editor opened and that it loaded the current row.
    // Clicking bMegsem then ends the dialog, so that the signal emitted below can return.
    WhenModal<Tfrm_TorzsFizTip_Szerkeszt>([&](Tfrm_TorzsFizTip_Szerkeszt* e) {
        edited = e->eNev->text() == QStringLiteral("Készpénz");
        e->bMegsem->click();
    });
    // Emitting the signal directly takes the same path as a real double click without needing a
    // visible window or mouse coordinates.
    emit w.grid->doubleClicked(w.grid->currentIndex());
    QVERIFY2(edited, qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

// --- Editors --------------------------------------------------------------------

void TestPaymentDelivery::newPaymentTypeDefaultsAndSave()
{
    // -1 opens the editor on a new record; a real key loads that row.
    Tfrm_TorzsFizTip_Szerkeszt e(-1);
    QCOMPARE(e.windowTitle(), QStringLiteral("Fizetési mód"));
    QVERIFY(!e.cbFizetve->isChecked());
    QVERIFY(e.cbPgepreKuldes->isChecked());
    QCOMPARE(e.cbFiscat->currentText(), QString());
    QCOMPARE(e.cbMolsoft->currentText(), QString());
    QCOMPARE(e.cbFiscat->count(), 12);    // empty, P, N, F, O1..O8
    QCOMPARE(e.cbMolsoft->count(), 12);   // empty, 1, 2, 30..38
    // The quotes in the name must arrive in the table unchanged, which the stored row below
    // confirms.
    e.eNev->setText(QStringLiteral("SZÉP 'kártya'"));
    e.cbFiscat->setCurrentText(QStringLiteral("O1"));
    e.cbMolsoft->setCurrentText(QStringLiteral("30"));
    e.bOk->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    const qint64 key = e.savedKey();
    // The seeded keys end at 4, so a larger one can only belong to a newly inserted row.
    QVERIFY(key > 4);
    // CONCAT_WS leaves out NULL arguments, so a column unexpectedly stored as NULL shortens the
    // text and fails the comparison. mostfizetve comes back as 'I' although the editor has no
    // field for it.
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', fiztip_nev, fizetve, mostfizetve, fiscatpgep, molsoft, "
                                "pgeprekuldes, torolve) FROM fiztip WHERE fiztip = %1").arg(key)),
             QStringLiteral("SZÉP 'kártya'|N|I|O1|30|I|N"));
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestPaymentDelivery::editPaymentTypeKeepsUntouchedColumns()
{
    Tfrm_TorzsFizTip_Szerkeszt e(4);
    QVERIFY(e.loaded());
    QCOMPARE(e.eNev->text(), QStringLiteral("Wolt"));
    QVERIFY(e.cbFizetve->isChecked());
    QVERIFY(!e.cbPgepreKuldes->isChecked());
    QCOMPARE(e.cbFiscat->currentText(), QStringLiteral("O2"));
    QCOMPARE(e.cbMolsoft->currentText(), QStringLiteral("38"));
    QCOMPARE(e.eMolsoftNev->text(), QStringLiteral("KUPON"));
    QCOMPARE(e.eNtak->text(), QStringLiteral("EGYEB"));
    // Only the name and one flag are changed. The stored row must differ in just those two places
    // and keep the other values loaded from row 4.
    e.eNev->setText(QStringLiteral("Wolt online"));
    e.cbPgepreKuldes->setChecked(true);
    e.bOk->click();
    QCOMPARE(e.savedKey(), qint64(4));
    // mostfizetve is not on the editor and stays as it was.
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', fiztip_nev, fizetve, mostfizetve, fiscatpgep, molsoft, molsoft_nev, "
                                "ntak_fiztip, pgeprekuldes) FROM fiztip WHERE fiztip = 4")),
             QStringLiteral("Wolt online|I|N|O2|38|KUPON|EGYEB|I"));
    // Still four rows: saving an existing key updates it rather than adding a copy.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM fiztip"), -1), 4);
}

void TestPaymentDelivery::molsoftButtonFillsName()
{
    Tfrm_TorzsFizTip_Szerkeszt e(1);
    // Row 1 already has a Molsoft name, so this shows that the button overwrites. With an empty
    // code it clears the name, because MolsoftName() returns nothing for it.
    e.cbMolsoft->setCurrentText(QStringLiteral("35"));
    e.bMolsoftNev->click();
    QCOMPARE(e.eMolsoftNev->text(), QStringLiteral("HŰSÉG"));
    e.cbMolsoft->setCurrentText(QString());
    e.bMolsoftNev->click();
    QCOMPARE(e.eMolsoftNev->text(), QString());
}

void TestPaymentDelivery::ntakButtonStoresName()
{
    Tfrm_TorzsFizTip_Szerkeszt e(1);
    bool readOnly = false;
    // The result is stored in a flag and checked after the click, because a failing QVERIFY inside
    // the lambda would leave only the lambda and not the test.
    WhenModal<Tfrm_Torzsadat>([&](Tfrm_Torzsadat* t) {
        readOnly = !t->aUj->isVisible() && !t->aTorol->isVisible() && t->windowTitle() == QStringLiteral("NTAK fizetési mód");
        // The search moves the picker to the wanted row, and accepting then takes the current one.
        t->search(QStringLiteral("szep"));
        t->aElfogad->trigger();
    });
    e.bNtak->click();
    QVERIFY2(readOnly, qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
    QCOMPARE(e.eNtak->text(), QStringLiteral("SZEP_KARTYA"));
    // Closing the picker without a choice keeps the name.
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) { t->aBezar->trigger(); });
    e.bNtak->click();
    QCOMPARE(e.eNtak->text(), QStringLiteral("SZEP_KARTYA"));
    // Until now the picked name was only in the editor; the row keeps its old value until this
    // save.
    e.bOk->click();
    QCOMPARE(Row(QStringLiteral("SELECT ntak_fiztip FROM fiztip WHERE fiztip = 1")), QStringLiteral("SZEP_KARTYA"));
}

void TestPaymentDelivery::paymentEditorRefusesEmptyName()
{
    Tfrm_TorzsFizTip_Szerkeszt e(-1);
    // A name made only of blanks counts as empty.
    e.eNev->setText(QStringLiteral("   "));
    e.cbMolsoft->setCurrentText(QStringLiteral("2"));
    e.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList{kInvalid + QStringLiteral("Fizetési mód")});
    QCOMPARE(e.savedKey(), qint64(-1));
    QVERIFY(e.result() != QDialog::Accepted);
    QCOMPARE(e.cbMolsoft->currentText(), QStringLiteral("2"));   // nothing typed is lost
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM fiztip"), -1), 4);
    // The same editor is used again after the refusal, and the code chosen before it is saved
    // along with the corrected name.
    e.eNev->setText(QStringLiteral("Kártya"));
    e.bOk->click();
    QVERIFY(e.savedKey() > 0);
    QCOMPARE(Row(QStringLiteral("SELECT molsoft FROM fiztip WHERE fiztip = %1").arg(e.savedKey())), QStringLiteral("2"));
}

void TestPaymentDelivery::keyboardUpperCasesAndCtrlEnterSaves()
{
    Tfrm_TorzsFizTip_Szerkeszt e(-1);
    e.show();
    // Focus changes and key events are only dependable once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&e));
    e.eNev->setFocus();
    // Typed as real key events, because the capital first letter is expected for keyboard input;
    // the letters after it stay as typed.
    QTest::keyClicks(e.eNev, QStringLiteral("netpincer"));
    QCOMPARE(e.eNev->text(), QStringLiteral("Netpincer"));
    QTest::keyClicks(e.eMolsoftNev, QStringLiteral("kupon"));
    QCOMPARE(e.eMolsoftNev->text(), QStringLiteral("Kupon"));
    // Enter moves on instead of saving.
    e.eNev->setFocus();
    // Focus may move only once pending events are processed, so this and the following focus
    // checks retry instead of testing once.
    QTRY_VERIFY(e.eNev->hasFocus());
    QTest::keyClick(e.eNev, Qt::Key_Return);
    QTRY_VERIFY(!e.eNev->hasFocus());
    QCOMPARE(e.savedKey(), qint64(-1));
    // Sent to whichever widget Enter moved to, which shows that Ctrl+Enter saves from outside the
    // name field too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(e.savedKey() > 0);
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', fiztip_nev, molsoft_nev) FROM fiztip WHERE fiztip = %1").arg(e.savedKey())),
             QStringLiteral("Netpincer|Kupon"));
}

void TestPaymentDelivery::newDeliveryMethodDefaultsAndSave()
{
    Tfrm_TorzsSzallmod_Szerkeszt e(-1);
    QCOMPARE(e.windowTitle(), QStringLiteral("Szállítási mód"));
    QVERIFY(e.cbKiszdij->isChecked());
    QVERIFY(e.cbCimpenz->isChecked());
    QCOMPARE(e.eSzorzo->text(), QStringLiteral("1"));
    e.eNev->setText(QStringLiteral("Kerékpáros futár"));
    e.cbCimpenz->setChecked(false);
    // Typed with a decimal comma and stored as 1.500, so the text is converted before it reaches
    // the SQL.
    e.eSzorzo->setText(QStringLiteral("1,5"));
    e.bOk->click();
    QVERIFY(e.savedKey() > 3);
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo, torolve) "
                                "FROM szallmod WHERE szallmod = %1").arg(e.savedKey())),
             QStringLiteral("Kerékpáros futár|I|N|1.500|N"));

    Tfrm_TorzsSzallmod_Szerkeszt edit(2);
    QCOMPARE(edit.eNev->text(), QStringLiteral("Személyes átvétel"));
    QVERIFY(!edit.cbKiszdij->isChecked());
    // The column holds three decimals (0.500), but the editor shows the factor without trailing
    // zeros.
    QCOMPARE(edit.eSzorzo->text(), QStringLiteral("0.5"));
    // Only this flag may change; the other flag and the factor must return to the table as they
    // were loaded.
    edit.cbKiszdij->setChecked(true);
    edit.bOk->click();
    QCOMPARE(edit.savedKey(), qint64(2));
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', vankiszdij, vancimpenz, szallido_szorzo) FROM szallmod WHERE szallmod = 2")),
             QStringLiteral("I|N|0.500"));
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestPaymentDelivery::deliveryEditorRefusals_data()
{
    // Each row spoils one field and leaves the other valid, so the message must name exactly the
    // field at fault. The last row passes the editor's own check, as 1000000 is a proper number,
    // and is refused only on saving.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << "1" << kInvalid + QStringLiteral("Szállítási mód");
    QTest::newRow("factor not a number") << "Gyalog" << "lassú" << kInvalid + QStringLiteral("Szállítási idő szorzó");
    QTest::newRow("negative factor") << "Gyalog" << "-2" << kInvalid + QStringLiteral("Szállítási idő szorzó");
    QTest::newRow("empty factor") << "Gyalog" << "" << kInvalid + QStringLiteral("Szállítási idő szorzó");
    // The server's refusal, with its own text after the fixed one.
    QTest::newRow("factor the server refuses") << "Gyalog" << "1000000" << kInvalid;
}

void TestPaymentDelivery::deliveryEditorRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, factor);
    QFETCH(QString, message);
    Tfrm_TorzsSzallmod_Szerkeszt e(-1);
    e.eNev->setText(name);
    // The opposite of the default for a new record, so the later check can tell a kept choice from
    // a form that was reset.
    e.cbKiszdij->setChecked(false);
    e.eSzorzo->setText(factor);
    e.bOk->click();
    QCOMPARE(m_prompts->errors().size(), 1);
    const QString shown = m_prompts->errors().first();
    // The server's wording is not fixed here; it is enough that some text follows the common
    // opening.
    if (message == kInvalid)
        QVERIFY2(shown.startsWith(kInvalid) && shown.size() > kInvalid.size(), qPrintable(shown));
    else
        QCOMPARE(shown, message);
    QCOMPARE(e.savedKey(), qint64(-1));
    QVERIFY(e.result() != QDialog::Accepted);
    // Three rows including the deleted one, so nothing was inserted despite the refusal.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM szallmod"), -1), 3);
    // Everything typed is still there, and a correction saves it.
    QCOMPARE(e.eNev->text(), name);
    QCOMPARE(e.eSzorzo->text(), factor);
    QVERIFY(!e.cbKiszdij->isChecked());
    // Both fields are set to good values because either may have been the refused one, depending
    // on the data row.
    e.eNev->setText(QStringLiteral("Gyalog"));
    e.eSzorzo->setText(QStringLiteral("2"));
    e.bOk->click();
    QVERIFY(e.savedKey() > 0);
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', szallmod_nev, vankiszdij) FROM szallmod WHERE szallmod = %1")
                     .arg(e.savedKey())),
             QStringLiteral("Gyalog|N"));
}

void TestPaymentDelivery::editorOnMissingRow()
{
    // No dialog handler is set up, since a missing row must be reported and answered with -1
    // without an editor opening.
    QCOMPARE(EditPaymentType(999), qint64(-1));
    QCOMPARE(EditDeliveryMethod(999), qint64(-1));
    QCOMPARE(m_prompts->errors(), (QStringList{"Nincs sor kiválasztva.", "Nincs sor kiválasztva."}));
    // Mégsem returns -1 and writes nothing.
    WhenModal<Tfrm_TorzsFizTip_Szerkeszt>([](Tfrm_TorzsFizTip_Szerkeszt* e) {
        e->eNev->setText(QStringLiteral("Elvetett"));
        e->bMegsem->click();
    });
    QCOMPARE(EditPaymentType(1), qint64(-1));
    QCOMPARE(Row(QStringLiteral("SELECT fiztip_nev FROM fiztip WHERE fiztip = 1")), QStringLiteral("Készpénz"));
}

// --- List actions ---------------------------------------------------------------

void TestPaymentDelivery::newFromListPositionsOnIt()
{
    Tfrm_TorzsSzallmod w(false);
    w.openQuery(1);
    WhenModal<Tfrm_TorzsSzallmod_Szerkeszt>([](Tfrm_TorzsSzallmod_Szerkeszt* e) {
        e->eNev->setText(QStringLiteral("Autós futár"));
        e->bOk->click();
    });
    w.aUj->trigger();
    // The list moves to the new row by itself. By name it sorts first, hence position 1 of 3 in
    // the status text.
    QCOMPARE(w.currentName(), QStringLiteral("Autós futár"));
    QCOMPARE(Names(w), (QStringList{"Autós futár", "Házhozszállítás", "Személyes átvétel"}));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("3: 1"));

    // F2 opens the editor on the current row; a change shows at once.
    w.openQuery(2);
    WhenModal<Tfrm_TorzsSzallmod_Szerkeszt>([](Tfrm_TorzsSzallmod_Szerkeszt* e) {
        e->eNev->setText(QStringLiteral("Átvétel a pultnál"));
        e->bOk->click();
    });
    w.aSzerkeszt->trigger();
    // The row is found again by its key, since the name it had before the edit no longer exists.
    QCOMPARE(w.currentKey(), 2);
    QCOMPARE(w.currentName(), QStringLiteral("Átvétel a pultnál"));
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestPaymentDelivery::softDeletePaymentType()
{
    Tfrm_TorzsFizTip w(false);
    w.openQuery(2);
    // The answer has to be queued before the action that asks the question. With a "no" the row
    // must remain live.
    m_prompts->answerYesNo(false);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->entries().size(), 1);
    QCOMPARE(m_prompts->entries().first().text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Megerősítés"));
    QCOMPARE(Row(QStringLiteral("SELECT torolve FROM fiztip WHERE fiztip = 2")), QStringLiteral("N"));

    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(Names(w), (QStringList{"Készpénz", "Wolt"}));
    QCOMPARE(w.currentName(), QStringLiteral("Készpénz"));   // the follower
    // The deletion also records the day and the user: the date comparison yields 1 when it is
    // today, and the name is the one init() put in the session.
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', torolve, dat_torolve = CURDATE(), felh_torolve) FROM fiztip "
                                "WHERE fiztip = 2")),
             QStringLiteral("I|1|teszt"));
    // Deleting the last row goes to the one above.
    w.openQuery(4);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(w.currentName(), QStringLiteral("Készpénz"));
    // No longer offered to a picker.
    WhenModal<Tfrm_TorzsFizTip>([](Tfrm_TorzsFizTip* p) { p->aElfogad->trigger(); });
    // Key 2 is deleted by now, so the picker opens on the only live row left and accepting it
    // gives 1.
    QCOMPARE(PickPaymentType(2, true), qint64(1));
}

void TestPaymentDelivery::softDeleteDeliveryMethod()
{
    Tfrm_TorzsSzallmod w(false);
    w.openQuery(1);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(Names(w), QStringList{"Személyes átvétel"});
    QCOMPARE(Row(QStringLiteral("SELECT torolve FROM szallmod WHERE szallmod = 1")), QStringLiteral("I"));
    // All three rows are still in the table; deletion only sets the torolve flag.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM szallmod"), -1), 3);
}

void TestPaymentDelivery::rightsRefused_data()
{
    // Produces six rows, every action for both lists. The strings are the object names by which
    // the test finds the actions.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    for (int kind : {int(Payment), int(Delivery)})
        for (const char* action : {"aUj", "aSzerkeszt", "aTorol"})
            QTest::addRow("%s %s", kind == Payment ? "payment" : "delivery", action) << kind << QString::fromLatin1(action);
}

void TestPaymentDelivery::rightsRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, action);
    // Taken away before the list is created, and given back by init() before the next row.
    CurrentSession().rights.rendszergazda = false;
    auto w = MakeList(kind, false);
    w->openQuery(1);
    // An editor that opens anyway is a failure; it must not leave the test hanging.
    bool editorOpened = false;
    WhenModal<QDialog>([&](QDialog* d) {
        editorOpened = true;
        d->reject();
    }, 300);
    w->findChild<QAction*>(action)->trigger();
    // Longer than the 300 given to WhenModal, so the watcher has run out before the flag is read
    // and before the next handler is set up.
    QTest::qWait(400);
    QVERIFY(!editorOpened);
    QCOMPARE(m_prompts->errors(), QStringList{kNoRight});
    // Both tables are counted whichever list was used, so a change to the wrong table would show
    // as well.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM fiztip WHERE torolve = 'N'"), -1), 3);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM szallmod WHERE torolve = 'N'"), -1), 2);
    // Picking needs no right.
    WhenModal<QDialog>([](QDialog* d) { d->findChild<QAction*>(QStringLiteral("aElfogad"))->trigger(); });
    // The right is still missing here, and the pick must succeed all the same.
    const qint64 picked = kind == Payment ? PickPaymentType(1, true) : PickDeliveryMethod(1, true);
    QCOMPARE(picked, qint64(1));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
RAVIO_TEST_MAIN(TestPaymentDelivery)
#include "tst_payment_delivery.moc"
