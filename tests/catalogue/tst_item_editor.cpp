// The item editor against the real server: the automatic item code, the
// defaults of a new item with and without a category, the checks before a
// save in their order, what a save writes (id, changed columns, remarks in
// one transaction), the navigation buttons and pages through EditItem, the
// pickers and the item as its own stock item.

#include "catalogue/item_editor.h"
#include "core/db.h"
#include "core/settings.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/code_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Beall() hands out shared settings, and some tests switch vanntak, autocikkszam or the code
// length, so both init() and cleanup() call this. The four VAT values return in the "no category"
// row of newItemDefaults_data() as 8|1|5.00|27.00; change them together.
void ResetItemSettings()
{
    TBeall& b = Beall();
    b.autocikkszam = false;
    b.autocikkszamhossz = 4;
    b.vanntak = false;
    b.defafakod = 8;
    b.defafakod2 = 1;
    b.defafakulcs = 5;
    b.defafakulcs2 = 27;
}

// Types into a line edit as a user would (the edited signal runs), accented
// letters too: the old text is selected and replaced.
void TypeInto(QLineEdit* edit, const QString& text)
{
    // Backspace on the selection empties the field through a key event, so an empty text clears
    // the box too; navigationAndPages() relies on that to make the name invalid.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        // A line edit inserts the text carried by the event, not the key code, so one fixed key
        // serves for every character, "Á" included. sendEvent() delivers at once, and the field is
        // up to date when the loop ends.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

// The columns of the first row as text, "|" between them, "-" for NULL;
// numbers as the server writes them ("18.00").
QString Values(const QString& columns, const QString& fromWhere)
{
    // CONCAT_WS skips NULL arguments, which would shift the later columns, so each column is first
    // turned into text with "-" in place of NULL. An empty string stays empty and can be told
    // apart from NULL.
    QStringList parts;
    // The list is cut at every comma, so a column expression that itself contains a comma, such as
    // a function with two arguments, cannot be passed in.
    for (const QString& c : columns.split(QLatin1Char(',')))
        parts << QStringLiteral("COALESCE(CAST(%1 AS CHAR), '-')").arg(c.trimmed());
    return QueryRow(QStringLiteral("SELECT CONCAT_WS('|', ") + parts.join(QStringLiteral(", ")) + QStringLiteral(") ")
                    + fromWhere);
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each of its
// data rows. A slot named like a test with "_data" added supplies the rows of that test.
class TestItemEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextAutoItemCode_data();
    void nextAutoItemCode();
    void newItemDefaults_data();
    void newItemDefaults();
    void validationMessagesInOrder_data();
    void validationMessagesInOrder();
    void saveWritesRowAndRemarks();
    void failedSaveChangesNothing();
    void navigationAndPages();
    void pickersStoreKeysRatesAndNames();
    void duplicateCodeOnLeavingTheField();
    void sameStockItem();

private:
    // The database lives as long as the test object, so rows of the code tables carry over from
    // test to test. The workstation and the prompt recorder below are made anew in init() and
    // deleted in cleanup().
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestItemEditor::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // the test's own code rows in place of the seeded ones
    ExecSql(QStringLiteral("DELETE FROM mert"));
    // Unit 2 is the one category 1 points to; its name "üveg" is expected in the name box in
    // pickersStoreKeysRatesAndNames().
    ExecSql(QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'adag'), (2, 'üveg')"));
    ExecSql(QStringLiteral("REPLACE INTO besorolas (besorolas, besorolas_nev) VALUES (1, 'Konyha'), (2, 'Pult')"));
    ExecSql(QStringLiteral("REPLACE INTO ntak_kat (ntak_kat, ntak_kat_nev, ntak_kat_kod) VALUES "
                           "(5, 'Helyben készített alkoholmentes ital', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL')"));
    // A row is removed if it has either the key or the name, so that the insert can use key 7 and
    // "LITER" stands in the table once. The picker test searches by that name.
    ExecSql(QStringLiteral("DELETE FROM ntak_mert WHERE ntak_mert = 7 OR ntak_mert_nev = 'LITER'"));
    ExecSql(QStringLiteral("INSERT INTO ntak_mert (ntak_mert, ntak_mert_nev) VALUES (7, 'LITER')"));
    // VAT code 2 becomes unselectable here so that the picker test can check that the list leaves
    // it out.
    ExecSql(QStringLiteral("UPDATE afakod SET valaszthato = 'N' WHERE afakod = 2"));
    // Category 1 fills every default and category 2 none, which gives newItemDefaults() its two
    // extremes. Category 1 holds VAT codes but no rates.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, mert, besorolas, afakod, afakod2, ntak_kat, ntak_mert) "
                           "VALUES (1, 'Italok', 2, 2, 3, 4, 5, 7), (2, 'Üres', NULL, NULL, NULL, NULL, NULL, NULL)"));
}

void TestItemEditor::init()
{
    // Made before the editor of any test is built; the recorder collects the messages that the
    // tests read back through errors() and texts().
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    ResetItemSettings();
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    ExecSql(QStringLiteral("DELETE FROM cikkszam_megjegyzes"));
    ExecSql(QStringLiteral("DELETE FROM cikkgyujto"));
    ExecSql(QStringLiteral("DELETE FROM gyujto"));
    // Id 7 is the largest, so the tests expect 8 for the first item they add. Item 2 is marked
    // deleted and still occupies its code, and item 7 serves as the container item by its code
    // DOBOZ.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, pgepafa) VALUES "
                           "(1, 'KOLA', 'Kóla', 450, 'N', 3), (2, 'TOROLT', 'Törölt leves', 900, 'I', NULL), "
                           "(7, 'DOBOZ', 'Doboz', 100, 'N', NULL)"));
}

void TestItemEditor::cleanup()
{
    // Questions no test prepared for are counted while the test runs, so a surprise question fails
    // even a test that does not look at the prompts itself.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    ResetItemSettings();
    // The chooser is a hook shared by the whole program; pickersStoreKeysRatesAndNames() puts a
    // lambda there, which must not stay for the next test.
    ItemColourChooser() = nullptr;
}

// --- The automatic code ------------------------------------------------------------

void TestItemEditor::nextAutoItemCode_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // With length 4 only "0007" and "0012" take part: the largest is 12, the next 13, padded to
    // "0013". "ABC" is too short and "12345" too long to count.
    QTest::newRow("numbers, letters, longer codes") << QStringList{"0007", "0012", "ABC", "12345"} << 4 << "0013";
    QTest::newRow("no code of the length") << QStringList{"ABC", "12345"} << 4 << "0001";
    // "ABCD" has the right length but no numeric value, so it gives 0, and 0 + 1 padded to four
    // digits is "0001".
    QTest::newRow("letters of the length count as 0") << QStringList{"ABCD"} << 4 << "0001";
    QTest::newRow("a longer number is not cut") << QStringList{"9999"} << 4 << "10000";
    // Now "0007" is the one with the wrong length; 41 + 1 is 42, padded to three digits.
    QTest::newRow("other length") << QStringList{"0007", "041"} << 3 << "042";
}

void TestItemEditor::nextAutoItemCode()
{
    QFETCH(QStringList, codes);
    QFETCH(int, length);
    QFETCH(QString, expected);
    // The items from init() go first, so that the codes of the data row are the only ones the next
    // number is worked out from.
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    int id = 100;
    // The first arg() fills %1 with the id and the second fills %2 with the code. The code goes
    // into the statement unescaped, so the codes in the data rows must not contain a quote.
    for (const QString& c : codes)
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES (%1, '%2', 'x')").arg(id++).arg(c));
    // A deleted item's code counts too.
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve = 'I'"));
    Beall().autocikkszamhossz = length;
    QCOMPARE(NextAutoItemCode(), expected);

    // A new item in the editor gets it when automatic codes are on, nothing otherwise.
    Beall().autocikkszam = true;
    // The editor shows the same code that NextAutoItemCode() has just returned: asking for a
    // number does not use it up, as it is worked out from the stored items.
    Tfrm_TorzsCikkszam_Szerkeszt on(-1, -1);
    QCOMPARE(on.eCikkszam->text(), expected);
    Beall().autocikkszam = false;
    Tfrm_TorzsCikkszam_Szerkeszt off(-1, -1);
    QCOMPARE(off.eCikkszam->text(), QString());
}

// --- Defaults ---------------------------------------------------------------------------

void TestItemEditor::newItemDefaults_data()
{
    QTest::addColumn<int>("category");
    // cikkat|mert|besorolas|afakod|afakod2|afakulcs|afakulcs2|pgepgyujto|pgepgyujto2|ntak_kat|ntak_kat_kod|ntak_mert
    QTest::addColumn<QString>("expected");
    // Without a category the VAT codes and rates come from the settings of ResetItemSettings().
    // The category and the unit are saved as 0, while the classification stays NULL.
    QTest::newRow("no category") << -1 << "0|0|-|8|1|5.00|27.00|-|-|24|-|DARAB";
    // 2|2|3|4 and the NTAK keys 5 and 7 stand in the category row. The rates 18.00 and 5.00 and
    // the register groups 2 and 1 do not; they follow from VAT codes 3 and 4, as the NTAK code and
    // unit name follow from their keys.
    QTest::newRow("category with defaults")
        << 1 << "1|2|2|3|4|18.00|5.00|2|1|5|HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL|LITER";
    // A rate the category cannot give keeps the table's default (the column is NOT NULL);
    // an item always carries an NTAK unit, DARAB when the category names none.
    QTest::newRow("category without defaults") << 2 << "2|-|-|-|-|0.00|0.00|-|-|-|-|DARAB";
}

void TestItemEditor::newItemDefaults()
{
    QFETCH(int, category);
    QFETCH(QString, expected);
    Tfrm_TorzsCikkszam_Szerkeszt e(-1, category);
    QVERIFY(e.isNew());
    // The dialog is not shown here, so isVisible() would be false for every widget; isHidden()
    // tells whether the editor itself hid the buttons.
    QVERIFY(e.bElozo->isHidden() && e.bKovetkezo->isHidden());
    TypeInto(e.eCikkszam, QStringLiteral("uj1"));
    TypeInto(e.eNev, QStringLiteral("új tétel"));   // the first letter of an empty name is upper-cased
    QCOMPARE(e.value(QStringLiteral("cikkszam")).toString(), QStringLiteral("UJ1"));
    QCOMPARE(e.value(QStringLiteral("cikkszam_nev")).toString(), QStringLiteral("Új tétel"));
    // eNevF shows the same column as eNev, so it must follow what was typed into the other box.
    QCOMPARE(e.eNevF->text(), QStringLiteral("Új tétel"));
    qint64 id = -1;
    try {
        // save() is called directly rather than through OK, so a DbError reaches the test; it is
        // caught to put the server's message into the test report.
        id = e.save();
    } catch (const DbError& error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(id, 8);   // the largest id plus one
    const QString row = Values(QStringLiteral("cikkat, mert, besorolas, afakod, afakod2, afakulcs, afakulcs2, pgepgyujto, "
                                               "pgepgyujto2, ntak_kat, ntak_kat_kod, ntak_mert"),
                                QStringLiteral("FROM cikkszam WHERE cikkazon = 8"));
    QCOMPARE(row, expected);
    // These columns do not depend on the category, so one expected string serves all three data
    // rows. The order of the values must match the column list above them.
    QCOMPARE(Values(QStringLiteral("ar, ar2, ar3, ar4, torolve, nyomtato, nyomtato4, kellar, vankedv, vanszerviz, "
                                    "aktiv, web, akcios, ezmenu, ezkoret, koretrekerdez, konyhara, ezajandek, vanbix, "
                                    "ezetel, gyorsanfogy, vankisadag, ezbelepo, tejmentes, glutenmentes, szin, "
                                    "ntak_mertszorzo"),
                     QStringLiteral("FROM cikkszam WHERE cikkazon = 8")),
             QStringLiteral("0.00|0.00|0.00|0.00|N|0|0|N|I|I|I|I|N|N|N|N|I|N|0|N|N|N|N|N|N|10494368|1.000"));
}

// --- Checks --------------------------------------------------------------------------------

void TestItemEditor::validationMessagesInOrder_data()
{
    QTest::addColumn<int>("item");          // -1: a new item
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ntak");
    QTest::addColumn<int>("ntakKat");
    QTest::addColumn<QString>("ntakKatKod");
    QTest::addColumn<QString>("ntakMert");
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::addColumn<int>("page");          // the page shown after the check

    // Code, name and NTAK data are all missing here, yet one message is expected: the check stops
    // at the first fault, and the code is looked at first.
    QTest::newRow("code before name") << -1 << "" << "" << true << 0 << "" << "" << "0"
                                      << "Termék kódjának megadása kötelező." << 0;
    QTest::newRow("name") << -1 << "X1" << "" << true << 0 << "" << "" << "0" << "Termék nevének megadása kötelező." << 0;
    // The NTAK data is missing too, so this row also shows that the duplicate check comes before
    // the NTAK checks. The message names the item that holds the code, not the new one.
    QTest::newRow("code in use") << -1 << "KOLA" << "Kóla 2" << true << 0 << "" << "" << "0"
                                 << "Ez a cikkszám már használatban van: Kóla" << 0;
    QTest::newRow("code of a deleted item") << -1 << "TOROLT" << "Új leves" << false << 24 << "EGYEB" << "DARAB" << "1"
                                            << "Ez a cikkszám már használatban van: Törölt leves" << 0;
    // The item's own row has the code KOLA, so the duplicate check must leave out the item being
    // edited; otherwise no existing item could be saved.
    QTest::newRow("existing item keeps its code") << 1 << "KOLA" << "Kóla" << false << 24 << "EGYEB" << "DARAB" << "1"
                                                  << "" << 0;
    // Key 0 counts as no category even though a category code is given; the next row has it the
    // other way round. Both halves are needed.
    QTest::newRow("ntak category") << -1 << "X1" << "Új" << true << 0 << "EGYEB" << "" << "0"
                                   << "Érvénytelen NTAK kategória." << 2;
    QTest::newRow("ntak category code") << -1 << "X1" << "Új" << true << 24 << "" << "DARAB" << "1"
                                        << "Érvénytelen NTAK kategória." << 2;
    // Unit and multiplier are both wrong, and the unit is reported first.
    QTest::newRow("ntak unit") << -1 << "X1" << "Új" << true << 24 << "EGYEB" << "" << "0"
                               << "Érvénytelen NTAK mértékegység." << 2;
    QTest::newRow("multiplier 0") << -1 << "X1" << "Új" << true << 24 << "EGYEB" << "DARAB" << "0"
                                  << "Érvénytelen NTAK mértékegység szorzó." << 2;
    // The decimal comma is accepted as typed, and the value is refused for being just over the
    // limit. The row "multiplier 10" shows that the limit itself is allowed, while 0 is not.
    QTest::newRow("multiplier 10.001") << -1 << "X1" << "Új" << true << 24 << "EGYEB" << "DARAB" << "10,001"
                                       << "Érvénytelen NTAK mértékegység szorzó." << 2;
    QTest::newRow("multiplier empty") << -1 << "X1" << "Új" << true << 24 << "EGYEB" << "DARAB" << ""
                                      << "Érvénytelen NTAK mértékegység szorzó." << 2;
    QTest::newRow("multiplier 10") << -1 << "X1" << "Új" << true << 24 << "EGYEB" << "DARAB" << "10" << "" << 0;
    // The same empty NTAK values that are refused with NTAK on pass here, because the setting is
    // off.
    QTest::newRow("ntak off: not checked") << -1 << "X1" << "Új" << false << 0 << "" << "" << "0" << "" << 0;
}

void TestItemEditor::validationMessagesInOrder()
{
    QFETCH(int, item);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, ntak);
    QFETCH(int, ntakKat);
    QFETCH(QString, ntakKatKod);
    QFETCH(QString, ntakMert);
    QFETCH(QString, multiplier);
    QFETCH(QString, message);
    QFETCH(int, page);

    // Set before the editor is built, since the visibility of the NTAK panel is compared right
    // after construction.
    Beall().vanntak = ntak;
    Tfrm_TorzsCikkszam_Szerkeszt e(item, -1);
    QCOMPARE(e.pnlNtak->isHidden(), !ntak);
    QCOMPARE(e.eCikkszam->isEnabled(), item < 0);
    // The code box of an existing item is disabled, so its stored code is used; the code in the
    // data row must then match it, because the last query looks the item up by that code.
    if (item < 0)
        TypeInto(e.eCikkszamF, code);
    TypeInto(e.eNevN, name);
    // These overwrite the defaults a new item starts with, such as unit DARAB; without them the
    // rows for missing NTAK data would not have anything missing.
    e.setValue(QStringLiteral("ntak_kat"), ntakKat);
    e.setValue(QStringLiteral("ntak_kat_kod"), ntakKatKod);
    e.setValue(QStringLiteral("ntak_mert"), ntakMert);
    TypeInto(e.eNtakSzorzo, multiplier);
    e.setValue(QStringLiteral("ar2"), QVariant());
    const int before = CountRows(QStringLiteral("cikkszam"));

    e.bOk->click();
    QCOMPARE(m_prompts->errors(), message.isEmpty() ? QStringList() : QStringList{message});
    // Rejected is also the result of a dialog that has not been finished, so a refused save is
    // expected to leave the editor as it was, without accepting it.
    QCOMPARE(e.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(e.pages->currentIndex(), page);
    // The count grows by one only for an accepted new item; saving item 1 updates its row, and a
    // refused save adds nothing.
    QCOMPARE(CountRows(QStringLiteral("cikkszam")), before + (message.isEmpty() && item < 0 ? 1 : 0));
    if (message.isEmpty())   // a null price is saved as 0
        QCOMPARE(Values(QStringLiteral("ar2"), QStringLiteral("FROM cikkszam WHERE cikkszam = '%1'").arg(code)),
                 QStringLiteral("0.00"));
}

// --- Saving ---------------------------------------------------------------------------------

void TestItemEditor::saveWritesRowAndRemarks()
{
    {
        // The block destroys this editor before the second one is opened, so the second has to
        // read everything back from the server.
        Tfrm_TorzsCikkszam_Szerkeszt e(1, -1);
        QVERIFY(!e.isNew());
        // Fields on several pages show one column.
        TypeInto(e.eAr, QStringLiteral("1250,5"));
        // at(1) is the second box bound to the price. Typing "1250,5" in the first shows there as
        // "1250.5", and the server later returns "1250.50".
        QCOMPARE(qobject_cast<QLineEdit*>(e.fields(QStringLiteral("ar")).at(1))->text(), QStringLiteral("1250.5"));
        qobject_cast<QCheckBox*>(e.fields(QStringLiteral("aktiv")).at(1))->click();
        QVERIFY(!qobject_cast<QCheckBox*>(e.fields(QStringLiteral("aktiv")).at(0))->isChecked());
        // The apostrophe in the third line would break a statement that pasted the text in
        // unescaped. Each line becomes one row, and the query below expects them in the order
        // typed.
        e.mMegjegyzesek->setPlainText(QStringLiteral("sajt nélkül\nextra csípős\nJoe's módra"));
        // Columns the editor does not touch keep what another program wrote meanwhile.
        ExecSql(QStringLiteral("UPDATE cikkszam SET pgepafa = 9, tipus = 'X' WHERE cikkazon = 1"));
        QCOMPARE(e.save(), 1);
    }
    // pgepafa was 3 when the editor loaded the item. A save that wrote back the whole row would
    // restore 3; the expected 9 shows that only changed columns are written.
    QCOMPARE(Values(QStringLiteral("cikkszam, ar, aktiv, pgepafa, tipus"), QStringLiteral("FROM cikkszam WHERE cikkazon = 1")),
             QStringLiteral("KOLA|1250.50|N|9|X"));
    QCOMPARE(QueryColumn(QStringLiteral("SELECT megjegyzes FROM cikkszam_megjegyzes WHERE cikkazon = 1 "
                                        "ORDER BY cikkszam_megjegyzes")),
             (QStringList{QStringLiteral("sajt nélkül"), QStringLiteral("extra csípős"), QStringLiteral("Joe's módra")}));

    // The editor shows the remarks again; clearing the box removes them all.
    Tfrm_TorzsCikkszam_Szerkeszt e(1, -1);
    QCOMPARE(e.mMegjegyzesek->toPlainText().split(QLatin1Char('\n')).size(), 3);
    e.mMegjegyzesek->clear();
    e.save();
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM cikkszam_megjegyzes WHERE cikkazon = 1")), QStringLiteral("0"));
}

void TestItemEditor::failedSaveChangesNothing()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam_megjegyzes (cikkazon, megjegyzes) VALUES (1, 'régi')"));
    Tfrm_TorzsCikkszam_Szerkeszt e(1, -1);
    TypeInto(e.eNev, QStringLiteral("Kóla zero"));
    // The last statement of the save fails.
    ExecSql(QStringLiteral("CREATE TRIGGER tr_teszt_megjegyzes BEFORE INSERT ON cikkszam_megjegyzes FOR EACH ROW "
                           "IF NEW.megjegyzes = 'HIBA' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'; END IF"));
    e.mMegjegyzesek->setPlainText(QStringLiteral("új\nHIBA"));
    e.bOk->click();
    // Dropped before the first comparison, because a failing QCOMPARE leaves the function at once
    // and the trigger would stay for the tests that follow.
    ExecSql(QStringLiteral("DROP TRIGGER tr_teszt_megjegyzes"));
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1")), QStringLiteral("Kóla"));
    QCOMPARE(QueryColumn(QStringLiteral("SELECT megjegyzes FROM cikkszam_megjegyzes WHERE cikkazon = 1")),
             QStringList{QStringLiteral("régi")});
    // What was typed stays for a correction.
    QCOMPARE(e.eNev->text(), QStringLiteral("Kóla zero"));
    // The same editor saves again, so it must still regard the name as changed after the failed
    // attempt; otherwise the new name would not reach the row.
    e.mMegjegyzesek->setPlainText(QStringLiteral("új"));
    e.bOk->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1")), QStringLiteral("Kóla zero"));
}

void TestItemEditor::navigationAndPages()
{
    ModalGuard guard(20000);
    // ">>" on a valid item saves it and tells the direction; the page shown last comes back.
    WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>([](Tfrm_TorzsCikkszam_Szerkeszt* e) {
        if (e->pages->currentIndex() != 1 || e->bKovetkezo->isHidden())
            return;
        TypeInto(e->eNevF, QStringLiteral("Kóla 0,5"));
        e->pages->setCurrentIndex(3);
        e->bKovetkezo->click();
    });
    // 7 is no direction the editor reports, so the comparison proves that EditItem() wrote the
    // variable. The page is passed both ways: 1 opens that page, and 3 comes back.
    int navigation = 7;
    int page = 1;
    QCOMPARE(EditItem(1, -1, &navigation, &page), 1);
    QCOMPARE(navigation, 1);
    QCOMPARE(page, 3);
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1")), QStringLiteral("Kóla 0,5"));

    // "<<" on an invalid item shows the message and stays; Mégsem then gives -1 and no direction.
    bool stayed = false;
    // The flag is captured by reference and checked after EditItem() returns, since the dialog can
    // be observed as still open only from inside the lambda.
    WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>([&stayed](Tfrm_TorzsCikkszam_Szerkeszt* e) {
        TypeInto(e->eNev, QString());
        e->bElozo->click();
        stayed = e->isVisible();
        e->pages->setCurrentIndex(2);
        e->bMegsem->click();
    });
    navigation = 7;
    page = 0;
    QCOMPARE(EditItem(1, -1, &navigation, &page), -1);
    QVERIFY(stayed);
    QCOMPARE(navigation, 0);
    // The last page comes back even when the editor is cancelled.
    QCOMPARE(page, 2);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Termék nevének megadása kötelező.")});
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1")), QStringLiteral("Kóla 0,5"));

    // A new item: OK gives the id the server assigned.
    WhenModal<Tfrm_TorzsCikkszam_Szerkeszt>([](Tfrm_TorzsCikkszam_Szerkeszt* e) {
        TypeInto(e->eCikkszam, QStringLiteral("ASZ"));
        TypeInto(e->eNev, QStringLiteral("Ásványvíz"));
        e->bOk->click();
    });
    // The page pointer may be null when the caller does not care about the page. The item is
    // created in category 1, which the query below reads back.
    QCOMPARE(EditItem(-1, 1, &navigation, nullptr), 8);
    QCOMPARE(navigation, 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT cikkszam, cikkat FROM cikkszam WHERE cikkazon = 8")), QStringLiteral("ASZ|1"));
}

// --- Pickers -------------------------------------------------------------------------------

void TestItemEditor::pickersStoreKeysRatesAndNames()
{
    ModalGuard guard(20000);
    Tfrm_TorzsCikkszam_Szerkeszt e(1, -1);

    // The VAT picker lists only selectable codes; a choice brings the rate and the register group.
    QStringList listed;
    // The button's click opens the picker modally and returns after it closes, so the lambda must
    // be in place first. It reads the whole list before it searches and accepts a row.
    WhenModal<Tfrm_Torzsadat>([&listed](Tfrm_Torzsadat* t) {
        for (int r = 0; r < t->rowCount(); ++r)
            listed << t->textAt(r, QStringLiteral("afakod"));
        t->search(QStringLiteral("Kedvezményes 18"));
        t->aElfogad->trigger();
    });
    e.findChild<QPushButton*>(QStringLiteral("bAfakod2F"))->click();
    QVERIFY(!listed.contains(QStringLiteral("2")));
    // Checking that code 3 is present keeps the test above from passing on an empty list.
    QVERIFY(listed.contains(QStringLiteral("3")));
    QCOMPARE(e.value(QStringLiteral("afakod2")).toInt(), 3);
    QCOMPARE(e.eAfakulcs2->text(), QStringLiteral("18"));
    QCOMPARE(e.ePgepGyujto2->text(), QStringLiteral("2"));
    for (QLineEdit* box : e.nameBoxes(QStringLiteral("afakod2")))
        QCOMPARE(box->text(), QStringLiteral("Kedvezményes 18%"));
    // The loop above would pass without any box, so the number of boxes is checked as well.
    QCOMPARE(e.nameBoxes(QStringLiteral("afakod2")).size(), 2);

    // The NTAK unit stores the unit's name, the NTAK category its key and code.
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) {
        t->search(QStringLiteral("LITER"));
        t->aElfogad->trigger();
    });
    e.findChild<QPushButton*>(QStringLiteral("bNtakMert"))->click();
    QCOMPARE(e.eNtakMert->text(), QStringLiteral("LITER"));
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) {
        t->search(QStringLiteral("Helyben"));
        t->aElfogad->trigger();
    });
    e.findChild<QPushButton*>(QStringLiteral("bNtakKat"))->click();
    QCOMPARE(e.value(QStringLiteral("ntak_kat")).toInt(), 5);
    QCOMPARE(e.eNtakKatKod->text(), QStringLiteral("HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL"));

    // Closing a picker without a choice keeps the unit.
    e.setValue(QStringLiteral("mert"), 2);
    WhenModal<Tfrm_Torzsadat>([](Tfrm_Torzsadat* t) { t->aBezar->trigger(); });
    e.findChild<QPushButton*>(QStringLiteral("bMert"))->click();
    QCOMPARE(e.value(QStringLiteral("mert")).toInt(), 2);
    QCOMPARE(e.nameBoxes(QStringLiteral("mert")).at(1)->text(), QStringLiteral("üveg"));

    // The colour is stored as a Windows value; the container item shows its name and clears.
    ItemColourChooser() = [](QColor& c, QWidget*) {
        c = QColor(1, 2, 3);
        return true;
    };
    e.bSzin->click();
    // Red is in the lowest byte and blue in the highest: 1 + 512 + 196608 = 197121, the number
    // expected in the saved row below.
    QCOMPARE(e.value(QStringLiteral("szin")).toInt(), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(e.lSzin->palette().color(QPalette::Window), QColor(1, 2, 3));
    // The container is stored by item code, not by id, and the box looks up the name of that item.
    // After clearing, the column is saved as NULL, the "-" at the end of the expected row.
    e.setValue(QStringLiteral("gongyoleg"), QStringLiteral("DOBOZ"));
    QCOMPARE(e.nameBoxes(QStringLiteral("gongyoleg")).at(0)->text(), QStringLiteral("Doboz"));
    e.findChild<QPushButton*>(QStringLiteral("bGongyolegTorolF"))->click();
    QCOMPARE(e.nameBoxes(QStringLiteral("gongyoleg")).at(0)->text(), QString());

    e.save();
    QCOMPARE(Values(QStringLiteral("afakod2, afakulcs2, pgepgyujto2, ntak_kat, ntak_kat_kod, ntak_mert, szin, gongyoleg"),
                     QStringLiteral("FROM cikkszam WHERE cikkazon = 1")),
             QStringLiteral("3|18.00|2|5|HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL|LITER|197121|-"));
    QVERIFY2(m_prompts->errors().isEmpty(), qPrintable(m_prompts->errors().join(QLatin1Char('|'))));
}

void TestItemEditor::duplicateCodeOnLeavingTheField()
{
    Tfrm_TorzsCikkszam_Szerkeszt e(-1, -1);
    e.pages->setCurrentIndex(2);
    TypeInto(e.eCikkszamN, QStringLiteral("torolt"));
    // The editor is not shown, so no real change of focus happens; the handler for leaving the
    // field is called directly.
    e.codeLeft(e.eCikkszamN);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Ez a cikkszám már használatban van.\r\nTOROLT - Törölt leves")});
    // The editor goes back from page 2 to the first page, as it does when a save is refused for
    // its code.
    QCOMPARE(e.pages->currentIndex(), 0);
    // A free code says nothing; an existing item is not checked.
    m_prompts->clear();
    TypeInto(e.eCikkszamN, QStringLiteral("SZABAD"));
    e.codeLeft(e.eCikkszamN);
    Tfrm_TorzsCikkszam_Szerkeszt existing(1, -1);
    // KOLA is in the table as this item's own code, so a check here would report the item as a
    // duplicate of itself.
    existing.codeLeft(existing.eCikkszamF);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestItemEditor::sameStockItem()
{
    // Category 1 matters: its unit 2 is expected in the new stock item further down.
    Tfrm_TorzsCikkszam_Szerkeszt e(-1, 1);
    // Refused like a save while the item is incomplete.
    e.bAlapanyag->click();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Termék kódjának megadása kötelező.")});
    QCOMPARE(CountRows(QStringLiteral("gyujto")), 0);

    m_prompts->clear();
    TypeInto(e.eCikkszam, QStringLiteral("ASZ"));
    TypeInto(e.eNev, QStringLiteral("Ásványvíz"));
    // The stock item needs the id of the item, so a new item is saved first; isNew() is false
    // afterwards. The joined row takes code, name and unit from the item and links it as 8 with
    // quantity 1.000.
    e.bAlapanyag->click();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Gyűjtő felvéve, beállítva.")});
    QVERIFY(!e.isNew());
    QCOMPARE(Values(QStringLiteral("g.gyujto_kod, g.gyujto_nev, g.mert, c.cikkazon, c.db"),
                     QStringLiteral("FROM gyujto g JOIN cikkgyujto c ON (c.gyujto = g.gyujto)")),
             QStringLiteral("ASZ|Ásványvíz|2|8|1.000"));

    // A second time the stock item exists; OK then saves the item once more, not a copy.
    m_prompts->clear();
    e.bAlapanyag->click();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Ez a gyűjtő már létezik: Ásványvíz")});
    // The editor now holds the saved id 8, so OK updates that row. If it still took the item for
    // new, a second ASZ would be tried.
    e.bOk->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = 'ASZ'")), QStringLiteral("1"));
    QCOMPARE(CountRows(QStringLiteral("gyujto")), 1);
}

// The class with Q_OBJECT is declared in this source file, not in a header, so its moc output has
// to be included below, after the declaration.
RAVIO_TEST_MAIN(TestItemEditor)
#include "tst_item_editor.moc"
