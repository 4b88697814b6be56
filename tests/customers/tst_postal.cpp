// Postal codes and streets against the real server: the lookup the customer
// editor relies on, the searches of the postal code window and the street
// picker with awkward texts, the two edit dialogs with their refusals, and the
// pick and delete paths of the window.

#include "core/db.h"
#include "core/session.h"
#include "customers/postal_codes.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {


// Joins the columns into one text so a test can compare a whole row at once. A row that does not
// exist reads as "<nincs>", which the delete test relies on. CONCAT_WS leaves out NULL columns, so
// a NULL would shorten the text rather than show as an empty place.
QString IrszRow(int id)
{
    return Row(QStringLiteral("SELECT CONCAT_WS('|', irsz, varos, kiszdij, cimpenz, raktar) FROM irsz WHERE id = ")
               + QString::number(id));
}

// Works like IrszRow, but the key column of this table is itself called utca.
QString UtcaRow(int street)
{
    return Row(QStringLiteral("SELECT CONCAT_WS('|', utca_nev, hazszamtol, hazszamig, varos, irsz) FROM utca WHERE utca = ")
               + QString::number(street));
}

// Column values of a grid by field name, top to bottom.
QStringList Column(QTableView* grid, const QString& field)
{
    // The cast result is not checked, so the grid must hold the SQL model directly; a proxy model
    // in between would give a null pointer here.
    auto* model = qobject_cast<QSqlQueryModel*>(grid->model());
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->record(r).value(field).toString();
    return values;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and each _data slot feeds the
// test of the same name. seed() sits outside the slots section so that it is not taken for a test.
class TestPostal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lookup_data();
    void lookup();
    void searchCondition();
    void codeSearchFindsLiterally_data();
    void codeSearchFindsLiterally();
    void streetSearchFindsLiterally_data();
    void streetSearchFindsLiterally();
    void streetPickerKeepsToItsCode();
    void windowShowsStreetsOfCurrentCode();

    void newPostalCodeOnEmptyTable();
    void postalDialogRefuses_data();
    void postalDialogRefuses();
    void newStreetDefaults();
    void streetDialogRefuses_data();
    void streetDialogRefuses();

    void pickPostalCodeAndCity();
    void enterInSearchBox_data();
    void enterInSearchBox();
    void pickStreetEntry();
    void deleteKeepsStreetsAndNeedsRight();

private:
    void seed();

    // One database serves the whole run, so rows left by one test would reach the next if init()
    // did not empty and refill both tables.
    TestDatabase m_db;
    // These two are pointers because they are built and destroyed around each test, and around
    // each data row of a test, not once with the object.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestPostal::initTestCase()
{
    // A failure here makes Qt Test skip the tests, since none of them can work without the
    // database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestPostal::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // Set again before each test because deleteKeepsStreetsAndNeedsRight ends with the right
    // switched off.
    CurrentSession().rights.rendszergazda = true;
    // seed() inserts fixed keys 1 to 7, so the tables must be empty first or the inserts would
    // collide.
    ExecSql(QStringLiteral("DELETE FROM utca"));
    ExecSql(QStringLiteral("DELETE FROM irsz"));
    seed();
}

void TestPostal::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// Codes and streets whose texts trip naive quoting and LIKE handling.
void TestPostal::seed()
{
    // The awkward towns are bound, so they are stored exactly as meant: the C++ text "C:\\falu"
    // becomes C:\falu in the table. Two Budapest codes let a town search return more than one row,
    // and the differing fees let the edit tests see which columns changed.
    ExecBound(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz, raktar) VALUES "
                             "(1, '1134', 'Budapest', 400, 450, 1), (2, '1011', 'Budapest', 0, 300, 1), "
                             "(3, '2040', ?, 900, 800, 1), (4, '7000', ?, 0, 0, 1), (5, '8000', ?, 0, 0, 1), "
                             "(6, '9000', ?, 0, 0, 1)"),
              {QStringLiteral("Budaörs"), QStringLiteral("O'Hara"), QStringLiteral("C:\\falu"), QStringLiteral("Száz%os")});
    // Váci út belongs to 1134 and Váci utca to 1011, so a search for "váci" shows whether the code
    // filter still holds. The split is two streets for 1134 and five for 1011, and later tests
    // count on it.
    ExecBound(QStringLiteral("INSERT INTO utca (utca, utca_nev, hazszamtol, hazszamig, varos, irsz) VALUES "
                             "(1, 'Váci út', 1, 9999, 'Budapest', '1134'), (2, 'Dózsa György út', 1, 9999, 'Budapest', '1134'), "
                             "(3, 'Fő utca', 1, 9999, 'Budapest', '1011'), (4, ?, 1, 99, 'Budapest', '1011'), "
                             "(5, ?, 1, 99, 'Budapest', '1011'), (6, ?, 1, 99, 'Budapest', '1011'), "
                             "(7, 'Váci utca', 1, 9999, 'Budapest', '1011')"),
              {QStringLiteral("D'Artagnan tér"), QStringLiteral("Per\\jel köz"), QStringLiteral("50% sor")});
}

void TestPostal::lookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("district");
    QTest::addColumn<double>("fee");
    // The expected district is the two middle digits of a Budapest code: 1134 gives "13", and 1011
    // gives "01" with its leading zero kept. The code outside Budapest expects an empty district.
    QTest::newRow("Budapest code") << "1134" << true << "Budapest" << "13" << 400.0;
    QTest::newRow("blanks around") << " 1011 " << true << "Budapest" << "01" << 0.0;
    QTest::newRow("outside Budapest") << "2040" << true << "Budaörs" << "" << 900.0;
    QTest::newRow("unknown code") << "1999" << false << "" << "" << 0.0;
    // The quotes must stay part of the value. Read as SQL, the condition would be true for any row
    // and a town would be found.
    QTest::newRow("quote in code") << "11' OR '1'='1" << false << "" << "" << 0.0;
    QTest::newRow("empty") << "" << false << "" << "" << 0.0;
}

void TestPostal::lookup()
{
    QFETCH(QString, code);
    QFETCH(bool, found);
    const std::optional<PostalInfo> info = PostalLookup(code);
    QCOMPARE(info.has_value(), found);
    // An unknown code has no PostalInfo, and reading through an empty optional is undefined
    // behaviour, so the test ends here.
    if (!found)
        return;
    QTEST(info->town, "town");
    QTEST(info->district, "district");
    QTEST(info->fee, "fee");
}

void TestPostal::searchCondition()
{
    // The fixed (1=1) lets further conditions be appended with AND, and it stands alone when the
    // search text is empty. The street condition differs in that its code part is an exact match,
    // not a LIKE.
    QCOMPARE(PostalCodeSearchCondition(QStringLiteral("ab")),
             QStringLiteral("(1=1) AND ((irsz LIKE '%ab%') OR (varos LIKE '%ab%'))"));
    QCOMPARE(PostalCodeSearchCondition(QString()), QStringLiteral("(1=1)"));
    QCOMPARE(StreetSearchCondition(QStringLiteral("vá"), QStringLiteral("1134")),
             QStringLiteral("(utca.utca_nev LIKE '%vá%') AND (irsz='1134')"));
}

void TestPostal::codeSearchFindsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("code") << "113" << QStringList{"1134"};
    // The seed inserts 1134 before 1011, so the expected order also proves that the list is sorted
    // by code.
    QTest::newRow("town, case ignored") << "budapest" << QStringList{"1011", "1134"};
    QTest::newRow("accent") << "örs" << QStringList{"2040"};
    QTest::newRow("apostrophe") << "O'H" << QStringList{"7000"};
    // The text is C:\f. If the backslash were not escaped, the server would take it as an escape
    // sign, look for "C:f" and find nothing.
    QTest::newRow("backslash") << "C:\\f" << QStringList{"8000"};
    QTest::newRow("percent") << "z%o" << QStringList{"9000"};
    QTest::newRow("nothing") << "Szeged" << QStringList{};
}

void TestPostal::codeSearchFindsLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Tfrm_TorzsIrsz w(false);
    w.openQuery(QString());
    w.search(text);
    QCOMPARE(Column(w.grid, QStringLiteral("irsz")), codes);
    // An empty grid alone could also come from a query that failed, so the row that expects
    // nothing needs this check as well.
    QCOMPARE(m_prompts->errors(), QStringList());
    if (!codes.isEmpty())
        QCOMPARE(w.currentCode(), codes.first());
}

void TestPostal::streetSearchFindsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("streets");
    QTest::newRow("accent, any case") << "VÁCI" << QList<int>{1, 7};
    QTest::newRow("apostrophe") << "D'Art" << QList<int>{4};
    QTest::newRow("backslash") << "Per\\jel" << QList<int>{5};
    QTest::newRow("percent") << "50%" << QList<int>{6};
    QTest::newRow("nothing") << "Andrássy" << QList<int>{};
}

void TestPostal::streetSearchFindsLiterally()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, streets);
    // The braces matter: with round brackets, Tfrm_Utca w(QString()) would declare a function
    // instead of creating a window.
    Tfrm_Utca w{QString()};
    w.openQuery(-1);
    // Without a code the picker lists the streets of both codes, which is why "VÁCI" can find 1
    // and 7 together.
    QCOMPARE(w.grid->model()->rowCount(), 7);
    w.search(text);
    QList<int> shown;
    for (const QString& s : Column(w.grid, QStringLiteral("utca")))
        shown << s.toInt();
    QCOMPARE(shown, streets);
    // With no row left, the current street is -1, the same value PickStreet returns when nothing
    // is chosen.
    QCOMPARE(w.currentStreet(), streets.isEmpty() ? -1 : streets.first());
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestPostal::streetPickerKeepsToItsCode()
{
    Tfrm_Utca w(QStringLiteral("1011"));
    w.openQuery(5);
    // The expected order follows the street keys, not the names: Fő utca (3) stands before
    // D'Artagnan tér (4). The street grid of the postal code window is expected by name instead.
    QCOMPARE(Column(w.grid, QStringLiteral("utca")), (QStringList{"3", "4", "5", "6", "7"}));
    QCOMPARE(w.currentStreet(), 5);
    w.search(QStringLiteral("váci"));
    QCOMPARE(Column(w.grid, QStringLiteral("utca")), QStringList{"7"});   // not the Váci út of 1134
    w.search(QString());
    // removeDuplicates returns how many entries it dropped, so five equal codes give 4. It also
    // shows that clearing the search text does not lift the code filter.
    QCOMPARE(Column(w.grid, QStringLiteral("irsz")).removeDuplicates(), 4);   // five rows, one code
}

void TestPostal::windowShowsStreetsOfCurrentCode()
{
    Tfrm_TorzsIrsz w(false);
    w.openQuery(QStringLiteral("1134"));
    QCOMPARE(w.currentCode(), QStringLiteral("1134"));
    // Dózsa György út has key 2 and Váci út key 1, so this order can only come from sorting by
    // name.
    QCOMPARE(Column(w.gridUtca, QStringLiteral("utca_nev")), (QStringList{"Dózsa György út", "Váci út"}));
    // Only 1011 contains "101", so the current code moves and the street grid has to be refilled
    // for it.
    w.search(QStringLiteral("101"));
    QCOMPARE(w.currentCode(), QStringLiteral("1011"));
    QCOMPARE(Column(w.gridUtca, QStringLiteral("irsz")),
             (QStringList{"1011", "1011", "1011", "1011", "1011"}));
    w.locateStreet(QStringLiteral("fő"));
    QCOMPARE(w.currentStreet(), 3);
    // This is an action, so its visible flag can be read although the window itself was never
    // shown.
    QVERIFY(!w.aElfogad->isVisible());
}

void TestPostal::newPostalCodeOnEmptyTable()
{
    ExecSql(QStringLiteral("DELETE FROM irsz"));
    // Has to be set up before EditPostalCode is called, because that call does not return until
    // its dialog is closed.
    WhenModal<Tfrm_TorzsIrsz_Szerkeszt>([](Tfrm_TorzsIrsz_Szerkeszt* d) {
        QCOMPARE(d->eKiszdij->value(), 0.0);
        QCOMPARE(d->eCimpenz->value(), 0.0);
        d->eIrsz->setText(QStringLiteral("1137"));
        d->eVaros->setText(QStringLiteral("Budapest"));
        d->bOk->click();
    });
    // A fallback: if the steps above leave a dialog open, it is rejected instead of blocking the
    // run.
    RejectStrayModalsAfter(8000);
    // The database gives the key (two workstations adding a code at once both succeed).
    const int id = EditPostalCode(-1);
    QVERIFY(id > 0);
    // The last value, raktar, comes out as 1 although the test never enters it.
    QCOMPARE(IrszRow(id), QStringLiteral("1137|Budapest|0.00|0.00|1"));
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(Row(QStringLiteral("SELECT EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                "AND TABLE_NAME = 'irsz' AND COLUMN_NAME = 'id'")),
             QStringLiteral("auto_increment"));
}

void TestPostal::postalDialogRefuses_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("reason");   // a piece of the server's text after the message
    QTest::newRow("new, no code") << -1 << "" << "Budapest" << "irsz_kitoltve";
    // A town made of blanks is refused for the same reason as a missing one.
    QTest::newRow("new, no town") << -1 << "1200" << "  " << "irsz_kitoltve";
    QTest::newRow("new, existing code") << -1 << "1134" << "Budapest" << "Duplicate entry";
    QTest::newRow("edit, code emptied") << 2 << "" << "Budapest" << "irsz_kitoltve";
    // Row 2 is given the code that row 3 already holds, so an edit can collide just as a new row
    // can.
    QTest::newRow("edit, code of another row") << 2 << "2040" << "Budaörs" << "Duplicate entry";
}

void TestPostal::postalDialogRefuses()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(QString, town);
    QFETCH(QString, reason);
    // The count shows a row added by mistake, the row text a row changed by mistake. For a new
    // code (id -1) the row text is the "no row" text both before and after, so there the count is
    // what tells.
    const int rowsBefore = QueryInt(QStringLiteral("SELECT COUNT(*) FROM irsz"), -1);
    const QString before = IrszRow(id);

    // The dialog is shown without a modal loop, so click() returns here and its fields can be read
    // while it is still open.
    Tfrm_TorzsIrsz_Szerkeszt d(id);
    d.show();
    d.eIrsz->setText(code);
    d.eVaros->setText(town);
    d.eKiszdij->setValue(123);
    d.bOk->click();

    QCOMPARE(m_prompts->errors().size(), 1);
    const QString error = m_prompts->errors().first();
    QVERIFY2(error.startsWith(kPostFailed), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The dialog stays open with everything typed, and nothing was written.
    QVERIFY(d.isVisible());
    // 0 is also the value of QDialog::Rejected, so it only proves the dialog was not accepted; the
    // visibility check shows it was not closed.
    QCOMPARE(d.result(), 0);
    QCOMPARE(d.eIrsz->text(), code);
    QCOMPARE(d.eKiszdij->value(), 123.0);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM irsz"), -1), rowsBefore);
    QCOMPARE(IrszRow(id), before);

    // Put right, the same dialog posts.
    m_prompts->clear();
    d.eIrsz->setText(QStringLiteral("1239"));
    d.eVaros->setText(QStringLiteral("Budapest"));
    d.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The 123.00 was typed before the refusal and is posted without being entered again. The
    // column after it is never touched by the test: an edit keeps the 300.00 seeded for row 2, a
    // new row gets 0.00.
    QCOMPARE(IrszRow(d.id()), QStringLiteral("1239|Budapest|123.00|%1|1").arg(id < 0 ? "0.00" : "300.00"));
}

void TestPostal::newStreetDefaults()
{
    Tfrm_Utca_Szerkeszt d(-1, QStringLiteral("1134"), QStringLiteral("Budapest"));
    d.show();
    QCOMPARE(d.eHazszamtol->value(), 1);
    QCOMPARE(d.eHazszamig->value(), 9999);
    QCOMPARE(d.eIrsz->text(), QStringLiteral("1134"));
    QCOMPARE(d.eVaros->text(), QStringLiteral("Budapest"));
    // The first key typed into the empty name is upper-cased.
    d.eUtcaNev->setFocus();
    // The accented letter is sent with its own key code and text, while the plain letters that
    // follow can go through keyClicks. The "u" of the second word must stay small, as only the
    // first key is raised.
    QTest::sendKeyEvent(QTest::Press, d.eUtcaNev, Qt::Key_Aacute, QStringLiteral("á"), Qt::NoModifier);
    QTest::keyClicks(d.eUtcaNev, QStringLiteral("rpad ut"));
    QCOMPARE(d.eUtcaNev->text(), QStringLiteral("Árpad ut"));
    d.bOk->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The seeded streets use keys 1 to 7, so a higher key proves a new row was added and none was
    // overwritten.
    QVERIFY(d.street() > 7);
    QCOMPARE(UtcaRow(d.street()), QStringLiteral("Árpad ut|1|9999|Budapest|1134"));
}

void TestPostal::streetDialogRefuses_data()
{
    QTest::addColumn<int>("street");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("new, no name") << -1 << "" << 1 << 9999;
    QTest::newRow("edit, name blanked") << 3 << "   " << 1 << 9999;
    QTest::newRow("edit, range upside down") << 3 << "Fő utca" << 50 << 10;
}

void TestPostal::streetDialogRefuses()
{
    QFETCH(int, street);
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    // Street 3 is watched in each case, including the one that tries to add a new street.
    const QString before = UtcaRow(3);
    Tfrm_Utca_Szerkeszt d(street, QStringLiteral("1011"), QStringLiteral("Budapest"));
    d.show();
    d.eUtcaNev->setText(name);
    d.eHazszamtol->setValue(from);
    d.eHazszamig->setValue(to);
    d.bOk->click();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().startsWith(kPostFailed));
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), 0);
    QCOMPARE(d.eUtcaNev->text(), name);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM utca"), -1), 7);
    QCOMPARE(UtcaRow(3), before);
}

void TestPostal::pickPostalCodeAndCity()
{
    // Accepted: the code and town of the row found by the search.
    WhenModal<Tfrm_TorzsIrsz>([](Tfrm_TorzsIrsz* w) {
        QVERIFY(w->aElfogad->isVisible());
        QCOMPARE(w->currentCode(), QStringLiteral("1134"));
        // Setting the text is enough to run the search; the action then accepts whatever row has
        // become current, here 2040.
        w->eKeres->setText(QStringLiteral("örs"));
        w->aElfogad->trigger();
    });
    RejectStrayModalsAfter(8000);
    QString code = QStringLiteral("1134");
    // The town starts as one that does not fit the code, so the test can see it being replaced.
    QString town = QStringLiteral("Szeged");
    QVERIFY(PickPostalCodeAndCity(code, town));
    QCOMPARE(code, QStringLiteral("2040"));
    QCOMPARE(town, QStringLiteral("Budaörs"));

    // Closed: the code is emptied and the town kept.
    WhenModal<Tfrm_TorzsIrsz>([](Tfrm_TorzsIrsz* w) { w->aBezar->trigger(); });
    RejectStrayModalsAfter(8000);
    QVERIFY(!PickPostalCodeAndCity(code, town));
    QCOMPARE(code, QString());
    QCOMPARE(town, QStringLiteral("Budaörs"));

    // Not in pick mode nothing is returned even when accepted.
    WhenModal<Tfrm_TorzsIrsz>([](Tfrm_TorzsIrsz* w) { w->accept(); });
    RejectStrayModalsAfter(8000);
    QCOMPARE(ShowPostalCodes(QStringLiteral("1011"), false), QString());
}

void TestPostal::enterInSearchBox_data()
{
    QTest::addColumn<bool>("pickMode");
    QTest::newRow("picking: accepts the row found") << true;
    QTest::newRow("keeping the table: stays open") << false;
}

void TestPostal::enterInSearchBox()
{
    QFETCH(bool, pickMode);
    Tfrm_TorzsIrsz w(pickMode);
    w.openQuery(QStringLiteral("1134"));
    w.show();
    // The visibility and key checks below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.eKeres->setText(QStringLiteral("örs"));
    QCOMPARE(w.currentCode(), QStringLiteral("2040"));
    QTest::keyClick(w.eKeres, Qt::Key_Return);
    // Rejected equals the initial result of 0, so with pickMode false this alone cannot tell an
    // open window from a closed one. The next check does.
    QCOMPARE(w.result(), pickMode ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(w.isVisible(), !pickMode);
    QCOMPARE(w.currentCode(), QStringLiteral("2040"));
}

void TestPostal::pickStreetEntry()
{
    WhenModal<Tfrm_Utca>([](Tfrm_Utca* w) {
        QCOMPARE(w->currentStreet(), 2);
        // The window opens on street 2, Dózsa György út, which has no "v". The typed letter leaves
        // Váci út as the only match within 1134, so Return picks street 1.
        QTest::keyClick(w->grid, Qt::Key_V);   // a key in the grid starts the search
        QCOMPARE(w->eKeres->text(), QStringLiteral("v"));
        QTest::keyClick(w->eKeres, Qt::Key_Return);
    });
    RejectStrayModalsAfter(8000);
    QCOMPARE(PickStreet(2, QStringLiteral("1134")), 1);

    WhenModal<Tfrm_Utca>([](Tfrm_Utca* w) { w->bMegsem->click(); });
    RejectStrayModalsAfter(8000);
    QCOMPARE(PickStreet(2, QStringLiteral("1134")), -1);

    // An empty list gives nothing to choose.
    WhenModal<Tfrm_Utca>([](Tfrm_Utca* w) { w->bKivalaszt->click(); });
    RejectStrayModalsAfter(8000);
    // No street has the code 9999, so even the choose button ends with -1.
    QCOMPARE(PickStreet(-1, QStringLiteral("9999")), -1);
}

void TestPostal::deleteKeepsStreetsAndNeedsRight()
{
    Tfrm_TorzsIrsz w(false);
    w.openQuery(QStringLiteral("1134"));

    // The right is taken away after the window is built, so the refusals prove that it is checked
    // when the action runs.
    CurrentSession().rights.rendszergazda = false;
    w.aTorol->trigger();
    w.aUj->trigger();
    QCOMPARE(m_prompts->errors(), (QStringList{"Nincs jogosultság a művelethez.", "Nincs jogosultság a művelethez."}));
    QCOMPARE(IrszRow(1), QStringLiteral("1134|Budapest|400.00|450.00|1"));

    CurrentSession().rights.rendszergazda = true;
    m_prompts->clear();
    // The answer must be in place before the action is triggered, because the question is asked
    // during that call.
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{"Valóban töröljem a sort?"});
    QCOMPARE(IrszRow(1), QStringLiteral("<nincs>"));
    // Both streets of 1134 outlive their code: deleting a code does not cascade to the street
    // table.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM utca WHERE irsz = '1134'"), -1), 2);
    QVERIFY(!Column(w.grid, QStringLiteral("irsz")).contains(QStringLiteral("1134")));

    // Street delete needs no right and asks nothing.
    CurrentSession().rights.rendszergazda = false;
    m_prompts->clear();
    // Moves to another code, since 1134 has just been deleted; locateStreet then makes street 3
    // the current row for the delete.
    w.openQuery(QStringLiteral("1011"));
    w.locateStreet(QStringLiteral("fő"));
    w.aTorolUtca->trigger();
    QCOMPARE(m_prompts->texts(), QStringList());
    QCOMPARE(UtcaRow(3), QStringLiteral("<nincs>"));
    QVERIFY(!Column(w.gridUtca, QStringLiteral("utca")).contains(QStringLiteral("3")));
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
RAVIO_TEST_MAIN(TestPostal)
#include "tst_postal.moc"
