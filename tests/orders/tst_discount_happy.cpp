// Happy hours: reading the dialog's fields, replacing one weekday of an item
// or of a whole category, bad input that never deletes the old row, and the
// list window with its rows, colours, search and delete.

#include "core/db.h"
#include "core/session.h"
#include "orders/discount_happy.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {

// The start of the refusal message. The label of the refused field follows it, so a bad end hour
// gives this text and then "óráig".
const QString kHappyInvalid = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");

// Every happy row as "code day from-to percent", ordered.
QStringList Rows()
{
    QStringList rows;
    // The fixed order makes the list comparable as a whole, so one comparison shows added, lost
    // and changed rows alike.
    QSqlQuery q = RunSql(QStringLiteral("SELECT cikkszam, hetnapja, oratol, oraig, szazalek FROM happy "
                                        "ORDER BY cikkszam, hetnapja"));
    // The percent goes through a double, which drops closing zeros: 20 prints as "20" and 12.5 as
    // "12.5". The expected strings in the tests rely on this.
    while (q.next())
        rows << QStringLiteral("%1 %2 %3-%4 %5")
                    .arg(q.value(0).toString())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt())
                    .arg(q.value(3).toInt())
                    .arg(q.value(4).toDouble());
    return rows;
}

// Reads the cells in the order the grid's model has them now, so a comparison also covers sorting
// and the choice of rows.
QStringList Column(QTableView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

} // namespace

// Each test starts from the three rows that init() writes, and most of them compare the full
// result of Rows(), so a change of those rows reaches many expected lists.
class TestDiscountHappy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void keysLetThroughDigitsCommaMinus();

    void dialogDefaults();
    void badFieldNeverDeletesOldRow_data();
    void badFieldNeverDeletesOldRow();
    void itemScopeReplacesOnlyThatDay();
    void categoryFridayReplacesEveryFridayRowOfCategory();
    void unknownCategoryChangesNothing();
    void percentCommaTurnsIntoPoint();

    void windowListsItemsOnSaleWithTheirRows();
    void windowNewAndDeleteRefreshBothLists();
    void windowSearchLocatesOnSortedColumn();

private:
    // Categories and items are written once into this database and stay, while the happy rows are
    // renewed for each test.
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestDiscountHappy::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek'), (2, 'Italok')"));
    // RAGU is the one item not on sale: the window must leave it out, but a change for its whole
    // category must reach it. LIMO stands in the other category and shows whether such a change
    // goes too far.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, aktiv) VALUES "
                           "(1, 'GULYAS', 'Gulyásleves', 1, 1890, 'I'), (2, 'BAB', 'Bableves', 1, 1590, 'I'), "
                           "(3, 'RAGU', 'Raguleves', 1, 1500, 'N'), (4, 'LIMO', 'Limonádé', 2, 270, 'I')"));
}

void TestDiscountHappy::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // The session is shared by all tests, so its rights are put back to the default-constructed
    // ones each time.
    CurrentSession().rights = UserRights();
    ExecSql(QStringLiteral("DELETE FROM happy"));
    // Gulyás on Monday and Friday, lemonade on Friday.
    ExecSql(QStringLiteral("INSERT INTO happy (cikkszam, hetnapja, oratol, oraig, szazalek) VALUES "
                           "('GULYAS', 1, 8, 18, 20), ('GULYAS', 5, 10, 12, 15), ('LIMO', 5, 16, 20, 30)"));
}

void TestDiscountHappy::cleanup()
{
    // Fails the test if a question came up that it had not prepared for, so a new confirmation
    // prompt cannot slip in unnoticed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// --- Rules ------------------------------------------------------------------------

void TestDiscountHappy::parse_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("percent");
    // Holds the label of the field that must be blamed. In refused rows the three columns after it
    // are mere fillers, because parse() returns before it reads them.
    QTest::addColumn<QString>("refused");   // empty: accepted
    QTest::addColumn<int>("hourFrom");
    QTest::addColumn<int>("hourTo");
    QTest::addColumn<double>("value");
    QTest::newRow("preset") << "08" << "18" << "0" << "" << 8 << 18 << 0.0;
    // 24 is valid as an end and 0 as a start, so a whole day is written 0 to 24.
    QTest::newRow("whole day") << "0" << "24" << "100" << "" << 0 << 24 << 100.0;
    QTest::newRow("decimal comma") << "11" << "14" << "12,5" << "" << 11 << 14 << 12.5;
    // Blanks around a number are ignored, and a point is as good as a comma in the percent.
    QTest::newRow("decimal point, blanks") << " 9 " << "10" << " 7.25 " << "" << 9 << 10 << 7.25;
    QTest::newRow("empty from") << "" << "18" << "10" << "órától" << 0 << 0 << 0.0;
    QTest::newRow("empty to") << "8" << "" << "10" << "óráig" << 0 << 0 << 0.0;
    QTest::newRow("empty percent") << "8" << "18" << "" << "%" << 0 << 0 << 0.0;
    QTest::newRow("comma in an hour") << "8,5" << "18" << "10" << "órától" << 0 << 0 << 0.0;
    QTest::newRow("negative hour") << "-1" << "18" << "10" << "órától" << 0 << 0 << 0.0;
    // A start may be 23 at most. Both hours are 24 here and the start is blamed, not the empty
    // span.
    QTest::newRow("from 24") << "24" << "24" << "10" << "órától" << 0 << 0 << 0.0;
    QTest::newRow("to 25") << "8" << "25" << "10" << "óráig" << 0 << 0 << 0.0;
    // Each hour is valid by itself; when the two do not fit together, the end is the field named.
    QTest::newRow("to before from") << "18" << "8" << "10" << "óráig" << 0 << 0 << 0.0;
    // The end must be later than the start, and equal hours are refused too.
    QTest::newRow("empty span") << "8" << "8" << "10" << "óráig" << 0 << 0 << 0.0;
    QTest::newRow("negative percent") << "8" << "18" << "-5" << "%" << 0 << 0 << 0.0;
    QTest::newRow("over 100 percent") << "8" << "18" << "150" << "%" << 0 << 0 << 0.0;
    // With commas read as decimal points this becomes 1.2.3, which is not a number.
    QTest::newRow("two commas") << "8" << "18" << "1,2,3" << "%" << 0 << 0 << 0.0;
    QTest::newRow("minus inside") << "8" << "18" << "1-2" << "%" << 0 << 0 << 0.0;
}

void TestDiscountHappy::parse()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, percent);
    QFETCH(QString, refused);
    QString field;
    // The weekday is passed in as a number and comes back unchanged in the setting; only the three
    // texts are parsed.
    const std::optional<HappyHourSetting> s = ParseHappyHour(3, from, to, percent, &field);
    // A setting must come back exactly when no refused field is expected, so a wrong acceptance
    // and a wrong refusal both fail here.
    QCOMPARE(s.has_value(), refused.isEmpty());
    if (!s) {
        QCOMPARE(field, refused);
        return;
    }
    QFETCH(int, hourFrom);
    QFETCH(int, hourTo);
    QFETCH(double, value);
    QCOMPARE(s->day, 3);
    QCOMPARE(s->from, hourFrom);
    QCOMPARE(s->to, hourTo);
    QCOMPARE(s->percent, value);
}

void TestDiscountHappy::keysLetThroughDigitsCommaMinus()
{
    // The minus may be typed although a negative value is refused later: the key filter looks at
    // single characters, ParseHappyHour() at the whole text.
    for (QChar c : QStringLiteral("0123456789,-"))
        QVERIFY(IsHappyHourKey(c));
    // The point is not a permitted key, although the parser accepts it in a percent.
    for (QChar c : QStringLiteral("a. +"))
        QVERIFY(!IsHappyHourKey(c));

    Tfrm_Happy_Szerkeszt d(QStringLiteral("GULYAS"));
    // The field opens with "08", so it is emptied first; otherwise the typed digits would join the
    // preset ones.
    d.eOratol->clear();
    QTest::keyClicks(d.eOratol, QStringLiteral("a1x0"));
    // The letters are dropped one by one and the digits around them stay, so "a1x0" leaves "10".
    QCOMPARE(d.eOratol->text(), QStringLiteral("10"));
}

// --- Dialog ---------------------------------------------------------------------------

void TestDiscountHappy::dialogDefaults()
{
    Tfrm_Happy_Szerkeszt d(QStringLiteral("GULYAS"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Happy hour kedvezmény hozzáadása"));
    QCOMPARE(d.cbNap->count(), 7);
    QCOMPARE(d.cbNap->itemText(0), QStringLiteral("Hétfő"));
    QCOMPARE(d.cbNap->itemText(6), QStringLiteral("Vasárnap"));
    QCOMPARE(d.eOratol->text(), QStringLiteral("08"));
    QCOMPARE(d.eOraig->text(), QStringLiteral("18"));
    QCOMPARE(d.eSzazalek->text(), QStringLiteral("0"));
    QVERIFY(d.rbTermek->isChecked());
    QCOMPARE(d.rbTermek->text(), QStringLiteral("Adott termékhez (GULYAS)"));
    // Levesek has the lower key, so Italok in front shows that the list is ordered by name.
    QCOMPARE(d.cbKategoria->currentText(), QStringLiteral("Italok"));   // first by name
    // The weekday names of the table agree with the list.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(hetnapja_nev ORDER BY hetnapja SEPARATOR ',') FROM hetnapja"),
                      QString()),
             QStringLiteral("Hétfő,Kedd,Szerda,Csütörtök,Péntek,Szombat,Vasárnap"));
}

void TestDiscountHappy::badFieldNeverDeletesOldRow_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("field");
    QTest::newRow("item: empty hour") << false << "" << "18" << "10" << "órától";
    // A lone minus passes the key filter but is no number.
    QTest::newRow("item: bad percent") << false << "8" << "18" << "-" << "%";
    QTest::newRow("item: reversed hours") << false << "18" << "8" << "10" << "óráig";
    // The category rows repeat the check for the other scope, where a delete that came too early
    // would hit several items.
    QTest::newRow("category: empty hour") << true << "8" << "" << "10" << "óráig";
    QTest::newRow("category: percent 150") << true << "8" << "18" << "150" << "%";
}

void TestDiscountHappy::badFieldNeverDeletesOldRow()
{
    QFETCH(bool, category);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, percent);
    QFETCH(QString, field);
    const QStringList before = Rows();
    Tfrm_Happy_Szerkeszt d(QStringLiteral("GULYAS"));
    // Index 0 is Monday, a day for which GULYAS already has a row. If the old row were deleted
    // before the fields are checked, the comparison at the end would miss it.
    d.cbNap->setCurrentIndex(0);
    if (category) {
        d.rbKategoria->setChecked(true);
        d.cbKategoria->setCurrentText(QStringLiteral("Levesek"));
    }
    d.eOratol->setText(from);
    d.eOraig->setText(to);
    d.eSzazalek->setText(percent);
    d.bBeallit->click();
    // Rejected is also the initial result of a QDialog, so this shows that the click did not
    // accept the dialog.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // The whole list is compared, so a bad field must give one message naming just that field.
    QCOMPARE(m_prompts->errors(), QStringList{kHappyInvalid + field});
    QCOMPARE(Rows(), before);
}

void TestDiscountHappy::itemScopeReplacesOnlyThatDay()
{
    Tfrm_Happy_Szerkeszt d(QStringLiteral("GULYAS"));
    d.cbNap->setCurrentIndex(0);
    d.eOratol->setText(QStringLiteral("11"));
    d.eOraig->setText(QStringLiteral("14"));
    d.eSzazalek->setText(QStringLiteral("25"));
    d.bBeallit->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(m_prompts->texts().isEmpty());
    // Monday changes from 8-18 20 to 11-14 25 and is still a single row; Friday and the lemonade
    // stay as init() wrote them.
    QCOMPARE(Rows(), (QStringList{"GULYAS 1 11-14 25", "GULYAS 5 10-12 15", "LIMO 5 16-20 30"}));

    // A new day adds a row, the bean soup gets its first one.
    SetItemHappyHour(QStringLiteral("BAB"), {7, 0, 24, 12.5});
    QCOMPARE(Rows(), (QStringList{"BAB 7 0-24 12.5", "GULYAS 1 11-14 25", "GULYAS 5 10-12 15", "LIMO 5 16-20 30"}));
}

void TestDiscountHappy::categoryFridayReplacesEveryFridayRowOfCategory()
{
    Tfrm_Happy_Szerkeszt d(QStringLiteral("GULYAS"));
    // Index 4 is stored as weekday 5, Friday.
    d.cbNap->setCurrentIndex(4);
    d.rbKategoria->setChecked(true);
    // The category list must be usable once this scope is chosen, as the next step picks from it.
    QVERIFY(d.cbKategoria->isEnabled());
    d.cbKategoria->setCurrentText(QStringLiteral("Levesek"));
    d.eOratol->setText(QStringLiteral("11"));
    d.eOraig->setText(QStringLiteral("13"));
    d.eSzazalek->setText(QStringLiteral("10"));
    d.bBeallit->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Every soup (the one not on sale too) gets Friday; gulyás keeps Monday;
    // the lemonade of another category keeps its Friday.
    QCOMPARE(Rows(), (QStringList{"BAB 5 11-13 10", "GULYAS 1 8-18 20", "GULYAS 5 11-13 10", "LIMO 5 16-20 30",
                                  "RAGU 5 11-13 10"}));
}

void TestDiscountHappy::unknownCategoryChangesNothing()
{
    const QStringList before = Rows();
    // Pasted into the SQL text, this name would match every category and give all items the 50
    // percent row. Taken as data it matches none, so the call returns false and writes nothing.
    QVERIFY(!SetCategoryHappyHour(QStringLiteral("Nincs ilyen' OR '1'='1"), {5, 8, 18, 50}));
    QCOMPARE(Rows(), before);
}

void TestDiscountHappy::percentCommaTurnsIntoPoint()
{
    Tfrm_Happy_Szerkeszt d(QStringLiteral("LIMO"));
    d.eSzazalek->clear();
    // The comma is typed as a key and shows up as a point at once, before the dialog is accepted.
    QTest::keyClicks(d.eSzazalek, QStringLiteral("12,5"));
    QCOMPARE(d.eSzazalek->text(), QStringLiteral("12.5"));
    // Index 5 is weekday 6, a day without a row for LIMO. The hours keep their preset values, so
    // only the percent differs from a fresh dialog.
    d.cbNap->setCurrentIndex(5);
    d.bBeallit->click();
    QCOMPARE(QueryFloat(QStringLiteral("SELECT szazalek FROM happy WHERE cikkszam = 'LIMO' AND hetnapja = 6"), 0), 12.5);
}

// --- Window -----------------------------------------------------------------------------

void TestDiscountHappy::windowListsItemsOnSaleWithTheirRows()
{
    Tfrm_Happy w;
    w.openQuery(QStringLiteral("GULYAS"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Happy Hour"));
    QCOMPARE(w.pnlCaption->text(), QStringLiteral("Happy Hour kedvezmények  "));
    QCOMPARE(w.lMegjegyzes->text(), QStringLiteral("A kedvezmények csak az adott napon, és időszakban aktiválódnak. "
                                                   "Más kedvezményeket ebben az esetben a program nem vesz figyelembe."));
    // Only items on sale, ordered by code.
    QCOMPARE(Column(w.gridCikk, 0), (QStringList{"BAB", "GULYAS", "LIMO"}));
    // Column 4 counts the happy rows of each item: none for BAB, two for GULYAS, one for LIMO.
    QCOMPARE(Column(w.gridCikk, 4), (QStringList{"0", "2", "1"}));
    QCOMPARE(w.gridCikk->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kategória"));
    // Items with rows on light blue, the others plain.
    QVERIFY(!w.gridCikk->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
    QVERIFY(w.gridCikk->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>().isValid());

    QCOMPARE(w.currentCode(), QStringLiteral("GULYAS"));
    QCOMPARE(Column(w.gridHappy, 0), (QStringList{"Hétfő", "Péntek"}));
    // Hours are shown as plain numbers, so the start is "8" here although the dialog presets "08".
    QCOMPARE(Column(w.gridHappy, 1), (QStringList{"8", "10"}));
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << w.gridHappy->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Nap", "órától", "óráig", "%"}));

    // The lower list follows the current row of the upper one: row 2 is LIMO with its Friday.
    SelectGridRow(w.gridCikk, 2);
    QCOMPARE(Column(w.gridHappy, 0), QStringList{"Péntek"});
    SelectGridRow(w.gridCikk, 0);
    // BAB has no rows, so the list must become empty and not keep the lemonade's Friday.
    QCOMPARE(Column(w.gridHappy, 0), QStringList());
}

void TestDiscountHappy::windowNewAndDeleteRefreshBothLists()
{
    Tfrm_Happy w;
    w.openQuery(QStringLiteral("BAB"));
    // Nothing to delete: said so, nothing happens.
    const QStringList before = Rows();
    // BAB is the current item and has no happy row, so there is nothing the action could delete.
    w.aTorol->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs sor kiválasztva.")});
    QCOMPARE(Rows(), before);
    // Clears the expected error, so that the empty check near the end covers only the steps from
    // here on.
    m_prompts->clear();

    // The handler has to be set up before the action is triggered, because the modal dialog holds
    // up the test until it is closed.
    WhenModal<Tfrm_Happy_Szerkeszt>([](Tfrm_Happy_Szerkeszt* d) {
        d->cbNap->setCurrentIndex(2);
        // The hours are left at their presets, which are valid, so day and percent are enough for
        // the dialog to be accepted.
        d->eSzazalek->setText(QStringLiteral("10"));
        d->bBeallit->click();
    });
    RejectStrayModalsAfter(4000);
    w.aUj->trigger();
    // Both lists are read again after the save, and the item being edited must still be the
    // current one.
    QCOMPARE(w.currentCode(), QStringLiteral("BAB"));
    QCOMPARE(Column(w.gridCikk, 4).first(), QStringLiteral("1"));
    QCOMPARE(Column(w.gridHappy, 0), QStringList{"Szerda"});

    // Deleting goes at once, without a question.
    w.openQuery(QStringLiteral("GULYAS"));
    // Row 1 of the lower list is Friday, since the days are listed Monday first. Deleting it
    // lowers the count of GULYAS from 2 to 1.
    SelectGridRow(w.gridHappy, 1);
    w.aTorol->trigger();
    QCOMPARE(Column(w.gridHappy, 0), QStringList{"Hétfő"});
    QCOMPARE(w.currentCode(), QStringLiteral("GULYAS"));
    // GULYAS is the second item in code order, hence position 1.
    QCOMPARE(Column(w.gridCikk, 4).at(1), QStringLiteral("1"));
    QVERIFY(m_prompts->texts().isEmpty());
    QVERIFY(!Rows().contains(QStringLiteral("GULYAS 5 10-12 15")));
}

void TestDiscountHappy::windowSearchLocatesOnSortedColumn()
{
    Tfrm_Happy w;
    w.openQuery(QString());
    w.eKeres->setText(QStringLiteral("li"));
    // The list is ordered by code at first, so "li" is looked up among the codes, and upper or
    // lower case makes no difference.
    QCOMPARE(w.currentCode(), QStringLiteral("LIMO"));
    // Sorted by name, the search looks at names.
    w.sortByColumn(1);
    // All three items are still there after sorting: the search moves the current row and does not
    // filter the list.
    QCOMPARE(Column(w.gridCikk, 1), (QStringList{"Bableves", "Gulyásleves", "Limonádé"}));
    w.eKeres->setText(QStringLiteral("gu"));
    QCOMPARE(w.currentCode(), QStringLiteral("GULYAS"));
    // Upper-case text has to find "Limonádé" in the name column as well.
    w.eKeres->setText(QStringLiteral("LIM"));
    QCOMPARE(w.currentCode(), QStringLiteral("LIMO"));
}

RAVIO_TEST_MAIN(TestDiscountHappy)
#include "tst_discount_happy.moc"
