// The customer editor, the customer picker and the customer delete against the
// real server: presets of a new customer, the postal code, house number and
// list rules, the refusals, the discount right, writing only what the editor
// edits, texts that trip naive quoting, and two workstations saving new
// customers at the same moment.

#include "core/db.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "customers/customer_edit.h"
#include "customers/customer_picker.h"
#include "customers/customer_windows.h"
#include "customers/payment_delivery.h"
#include "customers/postal_codes.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThread>
#include <QtTest>

namespace {

// The columns of a customer joined with "|" (NULL shows as "-").
QString Customer(qint64 id, const QString& columns)
{
    // The list is split at every comma, so pass plain column names; an expression with a comma
    // inside would be cut in two.
    QStringList parts;
    // CONCAT_WS drops NULL values, which would shift the later parts, so each column gets its own
    // COALESCE. "ugyfel_nev, telefon" of a customer without a phone gives "Kiss Anna|-", while an
    // empty text stays empty and can be told from NULL.
    for (const QString& c : columns.split(QLatin1Char(',')))
        parts << QStringLiteral("COALESCE(%1, '-')").arg(c.trimmed());
    return Row(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM ugyfel WHERE ugyfel = %2").arg(parts.join(QLatin1Char(',')))
                   .arg(id));
}

// Writes the row directly, past the editor and its rules. A phone or e-mail that isn't passed is a
// null QString and becomes NULL, while an empty string would be stored as empty text. Payment type
// 1 comes from initTestCase, and the card number stays NULL so that the row doesn't raise the next
// number offered.
qint64 InsertCustomer(const QString& name, const QString& phone = QString(), const QString& email = QString(),
                      const QString& deleted = QStringLiteral("N"))
{
    QSqlQuery q = RunBound(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, telefon, emil, torolve, fiztip, ugyfelkod) "
                                          "VALUES (?, ?, ?, ?, 1, NULL)"),
                           {name, phone.isNull() ? QVariant() : QVariant(phone), email.isNull() ? QVariant() : QVariant(email),
                            deleted});
    const qint64 id = q.lastInsertId().toLongLong();
    DrainResults(q);
    return id;
}

// Returns the ids in the order of the grid's rows, so a comparison checks the sorting as well as
// the filter. Call it after openQuery, when the grid has its query model.
QList<qint64> PickerIds(const Tfrm_UgyfelValaszt& w)
{
    auto* model = qobject_cast<QSqlQueryModel*>(w.grid->model());
    QList<qint64> ids;
    for (int r = 0; r < model->rowCount(); ++r)
        ids << model->record(r).value(QStringLiteral("ugyfel")).toLongLong();
    return ids;
}

// Rejects a modal dialog still open after a while, so a test that goes wrong
// never hangs; unlike a free-running timer it ends with the test that made it.
} // namespace

// Runs the customer windows on a database that lives as long as the class, with the payment types,
// postal codes and streets inserted once. Customers, addresses and the deletion log are emptied
// before each test, and the global settings and rights a test may change are put back. A test
// either builds a window itself and calls its methods, or calls the entry function that blocks in
// a modal dialog; then the WhenModal handler that works the dialog has to be set up before the
// call.
class TestCustomerWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offeredCardNumberTakenMeanwhileMovesOn();
    void pastedNameIsFolded();

    void presetFromSearchText_data();
    void presetFromSearchText();
    void newCustomerFromSearchText_data();
    void newCustomerFromSearchText();
    void postalCodeFillsTownAndDistrict_data();
    void postalCodeFillsTownAndDistrict();
    void leavingBoxesAppliesRules();
    void houseNumberGetsDot_data();
    void houseNumberGetsDot();
    void capitalsTyped();
    void buttonsFillFields();

    void emptyNameRefused();
    void deletedPaymentTypeRefused();
    void discountNeedsRight();
    void discountValuesChecked_data();
    void discountValuesChecked();
    void updateKeepsColumnsNotEdited();
    void awkwardTextsStoredAndFound_data();
    void awkwardTextsStoredAndFound();
    void concurrentNewCustomersGetOwnIds();
    void takenCardNumberMovesOn();

    void editCustomerEntry();
    void deleteNeedsPassword();
    void pickerFindsDeletedCustomers_data();
    void pickerFindsDeletedCustomers();
    void pickerActions();

private:
    TestDatabase m_db;
    // Both objects belong to the test object; init makes them and cleanup deletes them, so each
    // test and data row has fresh ones.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestCustomerWindows::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Type 3 is deleted on purpose: deletedPaymentTypeRefused gives it to a customer and also
    // makes it the default.
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, torolve) VALUES "
                           "(1, 'Készpénz', 'N'), (2, 'Bankkártya', 'N'), (3, 'Csekk', 'I')"));
    // One code inside Budapest and one outside, because only the first carries a district. Codes
    // such as 9999 and 1999 must stay out of this table, as the tests use them as unknown ones.
    ExecSql(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz, raktar) VALUES "
                           "(1, '1134', 'Budapest', 400, 450, 1), (2, '2040', 'Budaörs', 900, 800, 1)"));
    // Both streets belong to 1134, the code that buttonsFillFields enters before it opens the
    // street picker.
    ExecSql(QStringLiteral("INSERT INTO utca (utca, utca_nev, hazszamtol, hazszamig, varos, irsz) VALUES "
                           "(1, 'Váci út', 1, 9999, 'Budapest', '1134'), (2, 'Dózsa György út', 1, 9999, 'Budapest', '1134')"));
}

void TestCustomerWindows::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // discountNeedsRight switches a right off in the global session, so every test starts again
    // from default rights.
    CurrentSession().rights = UserRights();
    // With no deletion password only the yes/no question comes up, which is what pickerActions
    // answers.
    Beall().toroljelszo.clear();
    // InsertCustomer uses the same type, and newCustomerFromSearchText expects its name, Készpénz,
    // in a new editor.
    Beall().alapfiztip = 1;
    Workstation().alapVaros = QStringLiteral("Budapest");
    // The previous test may have left a function here, and its text would turn up as a phone or
    // name in every new editor.
    CustomerWindowContext().searchText = nullptr;
    // The tests count customers and log entries in the whole table, so leftovers would break them.
    // The payment types, codes and streets from initTestCase stay.
    ExecSql(QStringLiteral("DELETE FROM cimek"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    ExecSql(QStringLiteral("DELETE FROM torolnaplo"));
}

void TestCustomerWindows::cleanup()
{
    // Needs the recorder, so it comes before the delete. It fails a test in which a window asked
    // something the test had not expected.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestCustomerWindows::presetFromSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("name");
    QTest::newRow("phone") << "06301234567" << "06301234567" << "";
    // Only the outer blanks go; the ones between the digits stay as typed.
    QTest::newRow("phone with blanks around") << "  06 30 123 4567 " << "06 30 123 4567" << "";
    QTest::newRow("international phone") << "+36 30 1234567" << "+36 30 1234567" << "";
    QTest::newRow("two words") << "kiss anna" << "" << "Kiss Anna";
    // The other letters are lowered too, so this gives the same name as typing in small letters.
    QTest::newRow("upper case") << "KISS ANNA" << "" << "Kiss Anna";
    QTest::newRow("accented") << "árpád éva " << "" << "Árpád Éva";
    QTest::newRow("empty") << "" << "" << "";
    // A plus sign with no digit after it is no phone, so it goes to the name.
    QTest::newRow("plus alone") << "+" << "" << "+";
}

void TestCustomerWindows::presetFromSearchText()
{
    QFETCH(QString, text);
    // A text ends up in one of the two fields, never in both; an empty text leaves both empty.
    const NewCustomerPreset preset = PresetFromSearchText(text);
    QTEST(preset.phone, "phone");
    QTEST(preset.name, "name");
}

void TestCustomerWindows::newCustomerFromSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typedName");   // typed when the preset gives none
    QTest::addColumn<QString>("saved");       // ugyfel_nev|telefon
    QTest::newRow("phone") << "06301234567" << "Nagy Béla" << "Nagy Béla|06301234567";
    // Nothing is typed in this row: the name preset alone has to be enough to save.
    QTest::newRow("name") << "kiss anna" << "" << "Kiss Anna|-";
}

void TestCustomerWindows::newCustomerFromSearchText()
{
    QFETCH(QString, text);
    QFETCH(QString, typedName);
    // This row sets the starting point: card number 41 and place 7 make the new customer expect 42
    // and 8. The UPDATE needs no WHERE because init emptied the table.
    InsertCustomer(QStringLiteral("Régi"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET ugyfelkod = 41, menusorrend = 7"));
    // Has to be set before the editor is built, which takes its preset from here. The text is
    // captured by value because the function stays in the global context after this test returns.
    CustomerWindowContext().searchText = [text] { return text; };

    Tfrm_Ugyfel d(-1);
    d.show();
    QVERIFY(d.isNew());
    // Shown with leading zeros to five digits, but stored as the plain number 42, as the last
    // comparison shows.
    QCOMPARE(d.eKartyaszam->text(), QStringLiteral("00042"));
    QCOMPARE(d.eFizTipNev->text(), QStringLiteral("Készpénz"));
    QVERIFY(d.cbGdpr->isChecked());
    QVERIFY(!d.cbTiltott->isChecked() && !d.cbMenuzik->isChecked());
    QCOMPARE(d.eKedvezmeny->text(), QStringLiteral("0"));
    if (!typedName.isEmpty())
        d.eNev->setText(typedName);
    QVERIFY(d.save());
    QCOMPARE(m_prompts->errors(), QStringList());
    QVERIFY(d.customer() > 0);
    QTEST(Customer(d.customer(), QStringLiteral("ugyfel_nev, telefon")), "saved");
    // A NULL would show as "-", so the zeros prove that discount, bonus and balance were really
    // written.
    QCOMPARE(Customer(d.customer(), QStringLiteral("ugyfelkod, menusorrend, fiztip, gdpr_ok, tiltott, kedvezmeny, bonusz, "
                                                   "torolve, egyenleg")),
             QStringLiteral("42|8|1|I|N|0.00|0.00|N|0.00"));
}

void TestCustomerWindows::postalCodeFillsTownAndDistrict_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("expectedTown");
    QTest::addColumn<QString>("expectedDistrict");
    // The second and third digits of a Budapest code are the district: 1134 gives 13.
    QTest::newRow("Budapest code") << "1134" << "" << "" << "Budapest" << "13";
    // A town already typed is kept even if it contradicts the code, and then the district isn't
    // filled either.
    QTest::newRow("town already filled") << "1134" << "Szeged" << "" << "Szeged" << "";
    QTest::newRow("district replaced") << "1134" << "" << "5" << "Budapest" << "13";
    // 2040 doesn't start with 1, so it says nothing about a district and the 7 typed earlier
    // stays.
    QTest::newRow("outside Budapest") << "2040" << "" << "7" << "Budaörs" << "7";
    // With no entry for the code, the town comes from the workstation's default, Győr in this
    // test.
    QTest::newRow("unknown code") << "9999" << "" << "" << "Győr" << "";
    // The district comes from the digits alone: the code isn't in the table and the town falls
    // back to Győr, yet 1999 still gives 99.
    QTest::newRow("unknown Budapest-like code") << "1999" << "" << "" << "Győr" << "99";
}

void TestCustomerWindows::postalCodeFillsTownAndDistrict()
{
    QFETCH(QString, code);
    QFETCH(QString, town);
    QFETCH(QString, district);
    // Győr is in no postal code row, so a town that came from the default can be told from one
    // that was looked up.
    Workstation().alapVaros = QStringLiteral("Győr");
    Tfrm_Ugyfel d(-1);
    d.eIrsz->setText(code);
    d.cbVaros->setEditText(town);
    d.eKerulet->setText(district);
    // Calls the rule directly, so the window needs neither showing nor focus;
    // leavingBoxesAppliesRules covers the way through the focus.
    d.postalCodeLeft();
    QTEST(d.cbVaros->currentText(), "expectedTown");
    QTEST(d.eKerulet->text(), "expectedDistrict");
}

void TestCustomerWindows::leavingBoxesAppliesRules()
{
    // The town and street lists offer what customers already have: Andrássy út is in no street
    // row, only in this customer's address. The row has to exist before the editor is built.
    InsertCustomer(QStringLiteral("Minta"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET cim_varos = 'Budapest', cim_cim = 'Andrássy út'"));
    Tfrm_Ugyfel d(-1);
    d.show();
    // Focus only moves in an active window; without the wait the boxes would not be left and no
    // rule would run.
    QVERIFY(QTest::qWaitForWindowActive(&d));

    // The focus really leaving each box.
    d.eIrsz->setFocus();
    // Setting the text alone changes nothing else. The rule runs when the focus goes on to the
    // house number.
    d.eIrsz->setText(QStringLiteral("1134"));
    d.eHazszam->setFocus();
    QCOMPARE(d.cbVaros->currentText(), QStringLiteral("Budapest"));
    QCOMPARE(d.eKerulet->text(), QStringLiteral("13"));
    d.eHazszam->setText(QStringLiteral("12"));
    d.cbUtca->setFocus();
    QCOMPARE(d.eHazszam->text(), QStringLiteral("12."));
    // Differs from the list entry in case only, so leaving the box puts the entry's own spelling
    // in its place.
    d.cbUtca->setEditText(QStringLiteral("ANDRÁSSY ÚT"));
    d.cbVaros->setFocus();
    QCOMPARE(d.cbUtca->currentText(), QStringLiteral("Andrássy út"));
    d.cbVaros->setEditText(QStringLiteral("budapest"));
    d.eNev->setFocus();
    QCOMPARE(d.cbVaros->currentText(), QStringLiteral("Budapest"));
    // A text that is no entry stays as typed.
    d.cbUtca->setFocus();
    d.cbUtca->setEditText(QStringLiteral("Andrássy"));
    d.eNev->setFocus();
    QCOMPARE(d.cbUtca->currentText(), QStringLiteral("Andrássy"));

    // Enter walks on from a list box to the next field.
    d.cbVaros->setFocus();
    QTest::keyClick(d.cbVaros, Qt::Key_Return);
    // QCOMPARE needs both sides to be of the same type, hence the cast to QWidget.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.eKerulet));
}

void TestCustomerWindows::houseNumberGetsDot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("number") << "12" << "12.";
    QTest::newRow("already dotted") << "12." << "12.";
    QTest::newRow("with letter") << "12/A" << "12/A.";
    QTest::newRow("blanks around") << " 7 " << "7.";
    // An empty number must not turn into a lone dot; it is stored as NULL.
    QTest::newRow("empty") << "" << "-";
}

void TestCustomerWindows::houseNumberGetsDot()
{
    QFETCH(QString, typed);
    Tfrm_Ugyfel d(-1);
    d.show();
    d.eNev->setText(QStringLiteral("Házszám Hugó"));
    d.eHazszam->setText(typed);
    // The number box never had the focus, so it is the save itself that adds the dot here.
    QVERIFY(d.save());
    QTEST(Customer(d.customer(), QStringLiteral("cim_hazszam")), "saved");
}

void TestCustomerWindows::capitalsTyped()
{
    Tfrm_Ugyfel d(-1);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.eNev->setFocus();
    // Real key presses, because the capitals are made while typing; a text put in with setText
    // would not show that.
    QTest::keyClicks(d.eNev, QStringLiteral("kiss anna"));
    QCOMPARE(d.eNev->text(), QStringLiteral("Kiss Anna"));
    d.eCegnev->setFocus();
    QTest::keyClicks(d.eCegnev, QStringLiteral("minta kft"));
    QCOMPARE(d.eCegnev->text(), QStringLiteral("Minta Kft"));
    d.cbVaros->setFocus();
    QTest::keyClicks(d.cbVaros, QStringLiteral("szent endre"));
    QCOMPARE(d.cbVaros->currentText(), QStringLiteral("Szent Endre"));
    // The street: only its first letter.
    d.cbUtca->setFocus();
    QTest::keyClicks(d.cbUtca, QStringLiteral("fo utca"));
    QCOMPARE(d.cbUtca->currentText(), QStringLiteral("Fo utca"));
    // Other fields are left as typed.
    d.eAjto->setFocus();
    QTest::keyClicks(d.eAjto, QStringLiteral("fsz ajto"));
    QCOMPARE(d.eAjto->text(), QStringLiteral("fsz ajto"));
}

void TestCustomerWindows::buttonsFillFields()
{
    // Each click below blocks in a modal picker, so a picker that didn't close would hang the test
    // without this guard.
    ModalGuard guard(10000);
    Tfrm_Ugyfel d(-1);
    d.eNev->setText(QStringLiteral("Szabó Éva"));
    d.bCsengonev->click();
    QCOMPARE(d.eCsengonev->text(), QStringLiteral("Szabó Éva"));

    // Postal code picked: code and town; a closed picker keeps what was typed.
    WhenModal<Tfrm_TorzsIrsz>([](Tfrm_TorzsIrsz* w) {
        w->eKeres->setText(QStringLiteral("2040"));
        // The search text is accepted straight away, so the picker has to apply it before it takes
        // the current row.
        w->aElfogad->trigger();
    });
    d.bIrsz->click();
    QCOMPARE(d.eIrsz->text(), QStringLiteral("2040"));
    QCOMPARE(d.cbVaros->currentText(), QStringLiteral("Budaörs"));
    // Closing without a choice must leave the code as it was, not empty it.
    WhenModal<Tfrm_TorzsIrsz>([](Tfrm_TorzsIrsz* w) { w->aBezar->trigger(); });
    d.bIrsz->click();
    QCOMPARE(d.eIrsz->text(), QStringLiteral("2040"));

    // Street of the code.
    d.eIrsz->setText(QStringLiteral("1134"));
    // The list depends on the code in the editor, which was just changed to 1134, the code of both
    // streets. The town stays Budaörs because setText doesn't count as leaving the box.
    WhenModal<Tfrm_Utca>([](Tfrm_Utca* w) {
        w->eKeres->setText(QStringLiteral("dózsa"));
        w->bKivalaszt->click();
    });
    d.bUtca->click();
    QCOMPARE(d.cbUtca->currentText(), QStringLiteral("Dózsa György út"));

    // Payment type.
    WhenModal<Tfrm_TorzsFizTip>([](Tfrm_TorzsFizTip* w) {
        w->eKeres->setText(QStringLiteral("bank"));
        w->aElfogad->trigger();
    });
    d.bFizTip->click();
    QCOMPARE(d.eFizTipNev->text(), QStringLiteral("Bankkártya"));
    QVERIFY(d.save());
    // 1134 with Budaörs is what the steps above lead to: the town came with the first code, and
    // saving doesn't replace a town that is already filled.
    QCOMPARE(Customer(d.customer(), QStringLiteral("fiztip, cim_irsz, cim_varos, cim_cim, csengonev")),
             QStringLiteral("2|1134|Budaörs|Dózsa György út|Szabó Éva"));
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerWindows::emptyNameRefused()
{
    CustomerWindowContext().searchText = [] { return QStringLiteral("06201112222"); };
    Tfrm_Ugyfel d(-1);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Blanks alone count as no name.
    d.eNev->setText(QStringLiteral("   "));
    // Puts the focus elsewhere first, so that finding it on the name afterwards shows that the
    // refusal moved it there.
    d.eTelefon->setFocus();
    d.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList{"Nincs név megadva"});
    QVERIFY(d.isVisible());
    // 0 is also what a rejected dialog returns, so this means "not closed yet" only together with
    // the visible window above.
    QCOMPARE(d.result(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.eNev));
    // The refusal must not cost the user the phone that came from the search text.
    QCOMPARE(d.eTelefon->text(), QStringLiteral("06201112222"));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel")), 0);

    // Corrected, the same dialog saves.
    m_prompts->clear();
    d.eNev->setText(QStringLiteral("Végre Név"));
    d.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel")), 1);
}

void TestCustomerWindows::deletedPaymentTypeRefused()
{
    const qint64 id = InsertCustomer(QStringLiteral("Csekkes Csaba"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET fiztip = 3 WHERE ugyfel = %1").arg(id));
    // The phone is changed below as well, so comparing the whole row shows that a refused save
    // writes nothing at all, not just no payment type.
    const QString before = Customer(id, QStringLiteral("ugyfel_nev, telefon, fiztip"));
    Tfrm_Ugyfel d(id);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // A deleted type still shows its name on a customer who has it; it is refused only on saving.
    QCOMPARE(d.eFizTipNev->text(), QStringLiteral("Csekk"));
    d.eTelefon->setText(QStringLiteral("061234567"));
    d.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList{"Érvénytelen fizetési mód."});
    QVERIFY(d.isVisible());
    // The type's name box is read-only, so the focus goes to the button that can change it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.bFizTip));
    QCOMPARE(Customer(id, QStringLiteral("ugyfel_nev, telefon, fiztip")), before);

    // A new customer whose default payment type was deleted is refused too.
    m_prompts->clear();
    Beall().alapfiztip = 3;
    Tfrm_Ugyfel fresh(-1);
    fresh.show();
    fresh.eNev->setText(QStringLiteral("Új Ödön"));
    QVERIFY(!fresh.save());
    QCOMPARE(m_prompts->errors(), QStringList{"Érvénytelen fizetési mód."});
    // Only Csekkes Csaba is there; the refused new customer left no row.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel")), 1);
}

void TestCustomerWindows::discountNeedsRight()
{
    const qint64 id = InsertCustomer(QStringLiteral("Kedves Klára"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET kedvezmeny = 12.5, bonusz = 3 WHERE ugyfel = %1").arg(id));
    const qint64 noDiscount = InsertCustomer(QStringLiteral("Null Nándor"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET kedvezmeny = NULL, bonusz = NULL WHERE ugyfel = %1").arg(noDiscount));
    // Set before the editor is built, so that it opens without the right; the last part switches
    // it on again for a new editor.
    CurrentSession().rights.lehetkedv = false;

    Tfrm_Ugyfel d(id);
    d.show();
    for (QWidget* w : std::initializer_list<QWidget*>{d.eKedvezmeny, d.eBonusz, d.lKedvezmeny, d.lBonusz})
        QVERIFY(!w->isEnabled());
    QCOMPARE(d.eKedvezmeny->text(), QStringLiteral("12.5"));
    d.eNev->setText(QStringLiteral("Kedves Klára Kft."));
    // Another workstation with the right changes the percents meanwhile: they stay.
    ExecSql(QStringLiteral("UPDATE ugyfel SET bonusz = 4 WHERE ugyfel = %1").arg(id));
    QVERIFY(d.save());
    // The editor had loaded a bonus of 3, so 4.00 shows that a save without the right doesn't
    // write the bonus back. The changed name shows that the save did happen.
    QCOMPARE(Customer(id, QStringLiteral("ugyfel_nev, kedvezmeny, bonusz")), QStringLiteral("Kedves Klára Kft.|12.50|4.00"));

    // A missing discount becomes 0 after editing, even without the right.
    Tfrm_Ugyfel other(noDiscount);
    other.show();
    QVERIFY(other.save());
    // Only the discount is filled in; the bonus, also NULL before, stays NULL.
    QCOMPARE(Customer(noDiscount, QStringLiteral("kedvezmeny, bonusz")), QStringLiteral("0.00|-"));

    // With the right the fields are open and written.
    CurrentSession().rights.lehetkedv = true;
    Tfrm_Ugyfel allowed(id);
    allowed.show();
    QVERIFY(allowed.eKedvezmeny->isEnabled() && allowed.lBonusz->isEnabled());
    // A decimal comma is accepted, and the emptied bonus is stored as 0 rather than NULL.
    allowed.eKedvezmeny->setText(QStringLiteral("7,5"));
    allowed.eBonusz->setText(QString());
    QVERIFY(allowed.save());
    QCOMPARE(Customer(id, QStringLiteral("kedvezmeny, bonusz")), QStringLiteral("7.50|0.00"));
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerWindows::discountValuesChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty") << "" << true << "0.00";
    QTest::newRow("comma") << "2,25" << true << "2.25";
    // 100 is the largest value accepted, and blanks around a number don't matter.
    QTest::newRow("whole") << " 100 " << true << "100.00";
    // Refused values expect 5.00, the discount the customer is given before the editor opens.
    QTest::newRow("above 100") << "150" << false << "5.00";
    QTest::newRow("negative") << "-1" << false << "5.00";
    QTest::newRow("text") << "sok" << false << "5.00";
}

void TestCustomerWindows::discountValuesChecked()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const qint64 id = InsertCustomer(QStringLiteral("Százalék Sára"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET kedvezmeny = 5 WHERE ugyfel = %1").arg(id));
    Tfrm_Ugyfel d(id);
    d.show();
    d.eKedvezmeny->setText(typed);
    // The same call covers both outcomes: an accepted value saves without a message, a refused one
    // gives exactly one error and leaves the row alone.
    QCOMPARE(d.save(), accepted);
    QCOMPARE(m_prompts->errors(), accepted ? QStringList() : QStringList{"Érvénytelen érték megadás"});
    QTEST(Customer(id, QStringLiteral("kedvezmeny")), "saved");
}

void TestCustomerWindows::updateKeepsColumnsNotEdited()
{
    const qint64 id = InsertCustomer(QStringLiteral("Egyenleg Emil"), QStringLiteral("06301111111"));
    // Values the editor will show but not own. They are changed behind its back further down, so
    // the old ones would reappear in the row if the save wrote them.
    ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = 5, mszam = 3, mertek = 9000, egyenleg = 100, "
                           "belsomegjegyzes = 'régi' WHERE ugyfel = %1").arg(id));
    Tfrm_Ugyfel d(id);
    d.show();
    QCOMPARE(d.eMszam->text(), QStringLiteral("3"));
    QCOMPARE(d.eEgyenleg->text(), QStringLiteral("100"));
    QVERIFY(d.eEgyenleg->isReadOnly() && d.eMertek->isReadOnly() && d.eUrendel->isReadOnly() && d.eFizTipNev->isReadOnly());
    // Meanwhile a payment is booked and an order counted elsewhere.
    ExecSql(QStringLiteral("UPDATE ugyfel SET egyenleg = -2500, mszam = 4, mertek = 12000, urendel = '2024-05-06', "
                           "menusorrend = 9 WHERE ugyfel = %1").arg(id));
    d.eTelefon->setText(QStringLiteral("06302222222"));
    d.mBelsoMegjegyzes->setPlainText(QStringLiteral("új\nsor"));
    d.cbTiltott->setChecked(true);
    QVERIFY(d.save());
    QCOMPARE(d.customer(), id);
    // Phone, internal note and the blocked flag come from the editor; balance, counters, last
    // order and place are the ones written meanwhile. Had the save written what it loaded, the
    // balance would be back at 100 and the order count at 3.
    QCOMPARE(Customer(id, QStringLiteral("telefon, belsomegjegyzes, tiltott, egyenleg, mszam, mertek, urendel, menusorrend, "
                                         "torolve")),
             QStringLiteral("06302222222|új\nsor|I|-2500.00|4|12000.00|2024-05-06|9|N"));
    // Fields that were empty stay empty rather than becoming blank texts.
    QCOMPARE(Customer(id, QStringLiteral("cegnev, cim_ajto")), QStringLiteral("-|-"));
}

void TestCustomerWindows::awkwardTextsStoredAndFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("search");
    QTest::newRow("apostrophe") << "O'Brien Kate" << "O'Bri";
    QTest::newRow("backslash") << "Per\\Jel Béla" << "per\\j";
    // In a LIKE pattern an unescaped percent sign stands for any text, so it has to be searched
    // for as a plain character.
    QTest::newRow("percent") << "Száz% Bt." << "z% b";
    QTest::newRow("accents") << "Árvíztűrő Tükörfúrógép" << "tűrő tü";
    // Placed in a statement without quoting, this would end the text early and start a second
    // command.
    QTest::newRow("quote and semicolon") << "X'); DROP TABLE ugyfel; --" << "X');";
}

void TestCustomerWindows::awkwardTextsStoredAndFound()
{
    QFETCH(QString, name);
    QFETCH(QString, search);
    // A second customer that matches none of the searches, so a filter that lets everything
    // through is noticed.
    InsertCustomer(QStringLiteral("Más Valaki"), QStringLiteral("06300000000"));
    Tfrm_Ugyfel d(-1);
    d.show();
    d.eNev->setText(name);
    // The same text goes through three fields, because each is written to its own column and the
    // street comes from a list box, not a line edit.
    d.eMegjegyzes->setText(name);
    d.cbUtca->setEditText(name);
    QVERIFY(d.save());
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(d.customer())), name);
    QCOMPARE(Row(QStringLiteral("SELECT megjegyzes FROM ugyfel WHERE ugyfel = %1").arg(d.customer())), name);
    QCOMPARE(Row(QStringLiteral("SELECT cim_cim FROM ugyfel WHERE ugyfel = %1").arg(d.customer())), name);

    // Saved again unchanged, the texts stay the same.
    Tfrm_Ugyfel again(d.customer());
    again.show();
    QCOMPARE(again.eNev->text(), name);
    // A second round trip would show escaping that ends up in the stored text, for example a
    // backslash doubled at each save.
    QVERIFY(again.save());
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(d.customer())), name);

    Tfrm_UgyfelValaszt w;
    // The query has to be open before it can be searched; -1 means no customer is preselected.
    w.openQuery(-1);
    w.search(search);
    QCOMPARE(PickerIds(w), QList<qint64>{d.customer()});
    QCOMPARE(w.currentCustomer(), d.customer());
    // Both customers are still there, so no part of the awkward text ran as a command.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel")), 2);
}

void TestCustomerWindows::offeredCardNumberTakenMeanwhileMovesOn()
{
    ModalGuard guard(20000);
    InsertCustomer(QStringLiteral("Első"));
    // InsertCustomer sets no card number, so MAX is NULL and top is 0: the editor offers 1, the
    // rival takes 1, and the save has to move on to 2.
    const int top = Count(QStringLiteral("SELECT COALESCE(MAX(ugyfelkod), 0) FROM ugyfel"));
    const ConnectionParams params = m_db.params();
    QString offered;
    // The handler runs inside EditCustomer below, while this function's variables are still alive,
    // so capturing them by reference is fine.
    WhenModal<Tfrm_Ugyfel>([&](Tfrm_Ugyfel* d) {
        offered = d->eKartyaszam->text();
        d->eNev->setText(QStringLiteral("Kártyás Klára"));
        // A second workstation saves a customer with the offered number
        // while this dialog is open.
        {
            // The inner block ends the life of the query and the connection object before
            // removeDatabase; Qt requires that nothing still uses a connection when it is removed.
            QSqlDatabase other = OpenNamedConnection(QStringLiteral("tst_masik_pult"), params);
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, fiztip, ugyfelkod) VALUES ('Gyors Gábor', 1, %1)")
                               .arg(top + 1)));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst_masik_pult"));
        d->bOk->click();
    });
    const qint64 id = EditCustomer(-1);
    QVERIFY(id > 0);
    QCOMPARE(m_prompts->errors(), QStringList());
    // Leading zeros don't matter to toInt, so "00001" compares as 1.
    QCOMPARE(offered.toInt(), top + 1);
    QCOMPARE(Customer(id, QStringLiteral("ugyfelkod")).toInt(), top + 2);
    // Takes the largest group of equal card numbers; a size of 1 means no number is used twice.
    // Rows without a number are left out because they would form a group of their own.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfelkod IS NOT NULL GROUP BY ugyfelkod "
                                  "ORDER BY COUNT(*) DESC LIMIT 1")),
             1);

    // A number typed by the user that another customer has is refused, not changed.
    WhenModal<Tfrm_Ugyfel>([&](Tfrm_Ugyfel* d) {
        d->eNev->setText(QStringLiteral("Gépelő Géza"));
        // The number Gyors Gábor took above. Only a number the editor offered itself may be moved
        // on.
        d->eKartyaszam->setText(QString::number(top + 1));
        d->bOk->click();
        // A refused save leaves the dialog open, and EditCustomer would not return, so it is
        // cancelled here.
        if (d->isVisible())
            d->bMegsem->click();
    });
    QCOMPARE(EditCustomer(-1), qint64(-1));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().contains(QStringLiteral("Ez a kártyaszám már egy másik ügyfélé.")),
             qPrintable(m_prompts->errors().first()));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel_nev = 'Gépelő Géza'")), 0);
}

void TestCustomerWindows::concurrentNewCustomersGetOwnIds()
{
    ModalGuard guard(20000);
    // The new customer's insert is held up for a moment, and a second
    // workstation saves its own new customer right then.
    ExecSql(QStringLiteral("CREATE TRIGGER tst_lassu_beszuras AFTER INSERT ON ugyfel FOR EACH ROW "
                           "BEGIN IF NEW.ugyfel_nev = 'Lassú Lajos' THEN SET @v = SLEEP(2); END IF; END"));
    // Inserted with the trigger in place, but the trigger waits only for Lassú Lajos, so this goes
    // through at once.
    InsertCustomer(QStringLiteral("Első"));

    // Copied for the thread, which has to open a connection of its own: a Qt database connection
    // may only be used in the thread that created it.
    const ConnectionParams params = m_db.params();
    qint64 rivalId = -1;
    bool sawSlowInsert = false;
    QString rivalError;
    QThread* rival = QThread::create([&] {
        const QString name = QStringLiteral("tst_rival");
        {
            // An exception leaving the thread's function would end the whole program, so it is
            // turned into a text that is checked after the join.
            try {
                QSqlDatabase db = OpenNamedConnection(name, params);
                QSqlQuery q(db);
                QElapsedTimer waited;
                waited.start();
                // Polls for at most ten seconds. If the slow insert is never seen, the rival
                // inserts anyway, and the check of sawSlowInsert then fails the test with a clear
                // message.
                while (!sawSlowInsert && waited.elapsed() < 10000) {
                    // While SLEEP runs, the server lists that connection's state as 'User sleep'.
                    // The polling connection leaves itself out, and DATABASE() limits the search
                    // to this test's database.
                    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                              "WHERE DB = DATABASE() AND ID <> CONNECTION_ID() AND STATE = 'User sleep'"))
                        && q.next())
                        sawSlowInsert = q.value(0).toInt() > 0;
                    if (!sawSlowInsert)
                        QThread::msleep(20);
                }
                if (!q.exec(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, fiztip) VALUES ('Rivális Rita', 1)")))
                    rivalError = q.lastError().text();
                rivalId = q.lastInsertId().toLongLong();
                db.close();
            } catch (const DbError& e) {
                rivalError = e.message();
            }
        }
        // Outside the inner block, once the query and the connection object are gone.
        QSqlDatabase::removeDatabase(name);
    });
    // Started before the dialog, as EditCustomer blocks this thread until the slow insert is done.
    rival->start();

    WhenModal<Tfrm_Ugyfel>([](Tfrm_Ugyfel* d) {
        d->eNev->setText(QStringLiteral("Lassú Lajos"));
        d->bOk->click();
    });
    const qint64 mine = EditCustomer(-1);
    // The thread writes to local variables by reference, so it has to end before they are read and
    // before this function returns.
    QVERIFY(rival->wait(15000));
    delete rival;
    // The database is shared by the whole class, so the trigger must not stay behind for later
    // tests.
    ExecSql(QStringLiteral("DROP TRIGGER tst_lassu_beszuras"));

    QCOMPARE(rivalError, QString());
    QVERIFY2(sawSlowInsert, "the second workstation did not save during the first one's insert");
    QVERIFY(mine > 0);
    // The slow insert began first and so has the lower id. An editor that took the highest id in
    // the table after saving could get the rival's customer instead of its own.
    QVERIFY(rivalId > mine);
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(mine)), QStringLiteral("Lassú Lajos"));
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(rivalId)),
             QStringLiteral("Rivális Rita"));
    // Neither of the other inserts sets a menusorrend, so the customer from the editor gets the
    // first place.
    QCOMPARE(Count(QStringLiteral("SELECT menusorrend FROM ugyfel WHERE ugyfel = %1").arg(mine)), 1);
}

void TestCustomerWindows::takenCardNumberMovesOn()
{
    InsertCustomer(QStringLiteral("Első"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET ugyfelkod = 7"));
    // All three editors are open before any is saved, so the first two are offered the same
    // number, 8.
    Tfrm_Ugyfel first(-1);
    Tfrm_Ugyfel second(-1);
    Tfrm_Ugyfel typed(-1);
    QCOMPARE(first.eKartyaszam->text(), QStringLiteral("00008"));
    QCOMPARE(second.eKartyaszam->text(), QStringLiteral("00008"));
    first.eNev->setText(QStringLiteral("Első Ügyfél"));
    second.eNev->setText(QStringLiteral("Második Ügyfél"));
    typed.eNev->setText(QStringLiteral("Saját Kártyás"));
    typed.eKartyaszam->setText(QStringLiteral("500"));
    QVERIFY(first.save());
    // By now 8 belongs to the first customer, so this save has to take 9 without an error.
    QVERIFY(second.save());
    // Saved last, so that 500 isn't yet in the table when the second editor looks for its next
    // free number.
    QVERIFY(typed.save());
    QCOMPARE(Customer(first.customer(), QStringLiteral("ugyfelkod")), QStringLiteral("8"));
    QCOMPARE(Customer(second.customer(), QStringLiteral("ugyfelkod")), QStringLiteral("9"));
    QCOMPARE(Customer(typed.customer(), QStringLiteral("ugyfelkod")), QStringLiteral("500"));
}

void TestCustomerWindows::editCustomerEntry()
{
    ModalGuard guard(10000);
    WhenModal<Tfrm_Ugyfel>([](Tfrm_Ugyfel* d) {
        // The key press below needs an active window to arrive.
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->eNev->setText(QStringLiteral("Belépő Bence"));
        // Ctrl+Enter saves and closes the editor even from inside a text box.
        QTest::keyClick(d->eNev, Qt::Key_Return, Qt::ControlModifier);
    });
    const qint64 id = EditCustomer(-1);
    QVERIFY(id > 0);
    QCOMPARE(Customer(id, QStringLiteral("ugyfel_nev")), QStringLiteral("Belépő Bence"));

    WhenModal<Tfrm_Ugyfel>([](Tfrm_Ugyfel* d) {
        QCOMPARE(d->eNev->text(), QStringLiteral("Belépő Bence"));
        d->eNev->setText(QStringLiteral("Nem mentett"));
        d->bMegsem->click();
    });
    // -1 means nothing was saved, even though the customer exists and was opened.
    QCOMPARE(EditCustomer(id), qint64(-1));
    QCOMPARE(Customer(id, QStringLiteral("ugyfel_nev")), QStringLiteral("Belépő Bence"));

    // No handler is set up because no editor may open for an id that doesn't exist; only the
    // message appears.
    QCOMPARE(EditCustomer(id + 1000), qint64(-1));
    QCOMPARE(m_prompts->errors(), QStringList{"Nincs sor kiválasztva."});
}

void TestCustomerWindows::pastedNameIsFolded()
{
    WhenModal<Tfrm_Ugyfel>([](Tfrm_Ugyfel* d) {
        // Characters the stored text can't keep as they are: the editor has to replace them, not
        // refuse the save.
        d->eNev->setText(QString::fromUtf8("„Kis” – Bt. … € 😀"));
        d->eMegjegyzes->setText(QString::fromUtf8("kapu\u00A0kód ‘12’"));
        d->bOk->click();
    });
    const qint64 id = EditCustomer(-1);
    QVERIFY(id > 0);
    QCOMPARE(m_prompts->errors(), QStringList());
    // Quotes, dash and dots get their plain forms and the euro sign becomes EUR. The emoji has no
    // plain form and becomes a single question mark, although it takes two units in a QString.
    QCOMPARE(Customer(id, QStringLiteral("ugyfel_nev")), QStringLiteral("\"Kis\" - Bt. ... EUR ?"));
    // The no-break space turns into an ordinary one, so a search typed with a normal blank can
    // match.
    QCOMPARE(Customer(id, QStringLiteral("megjegyzes")), QStringLiteral("kapu kód '12'"));
}

void TestCustomerWindows::deleteNeedsPassword()
{
    const qint64 id = InsertCustomer(QStringLiteral("Törlendő Tamás"));
    // Stored as a hash here; the clear text form is tried further down.
    Beall().toroljelszo = HashDeletionPassword(QStringLiteral("titok"));

    // A wrong password: refused, nothing asked further, nothing changed.
    m_prompts->answerInput(QStringLiteral("rossz"));
    QVERIFY(!DeleteCustomerAsked(id));
    // The password prompt and the error message: the question whether to delete never came up.
    QCOMPARE(m_prompts->entries().size(), 2);
    QCOMPARE(m_prompts->entries().at(0).caption, QStringLiteral("Jelszó megadás"));
    QCOMPARE(m_prompts->entries().at(0).text, QStringLiteral("Add meg a jelszót"));
    QCOMPARE(m_prompts->errors(), QStringList{"Nem megfelelő jelszó"});
    QCOMPARE(Customer(id, QStringLiteral("torolve")), QStringLiteral("N"));

    // Cancelled password dialog, then a right password but No to the question.
    m_prompts->clear();
    m_prompts->answerInput(std::nullopt);
    // A cancelled prompt ends it quietly, so there is no wrong password message.
    QVERIFY(!DeleteCustomerAsked(id));
    m_prompts->answerInput(QStringLiteral("titok"));
    // Answers are given in the order in which the windows will ask: the password first, then the
    // question.
    m_prompts->answerYesNo(false);
    QVERIFY(!DeleteCustomerAsked(id));
    QCOMPARE(m_prompts->entries().last().text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().last().caption, QStringLiteral("Megerősítés"));
    QCOMPARE(Customer(id, QStringLiteral("torolve")), QStringLiteral("N"));

    // Right password and Yes: soft-deleted and logged.
    m_prompts->clear();
    m_prompts->answerInput(QStringLiteral("titok"));
    m_prompts->answerYesNo(true);
    QVERIFY(DeleteCustomerAsked(id));
    // The row stays with its name, only marked 'I', so older records can still refer to it.
    QCOMPARE(Customer(id, QStringLiteral("torolve, ugyfel_nev")), QStringLiteral("I|Törlendő Tamás"));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM torolnaplo WHERE tabla = 'ugyfel'")), 1);

    // An old clear deletion password still works; without one only the question is asked.
    const qint64 other = InsertCustomer(QStringLiteral("Másik Márta"));
    // Stored as it is, without hashing, and it still has to be accepted.
    Beall().toroljelszo = QStringLiteral("regi");
    m_prompts->clear();
    m_prompts->answerInput(QStringLiteral("regi"));
    m_prompts->answerYesNo(true);
    QVERIFY(DeleteCustomerAsked(other));
    Beall().toroljelszo.clear();
    const qint64 third = InsertCustomer(QStringLiteral("Harmadik Hédi"));
    m_prompts->clear();
    m_prompts->answerYesNo(true);
    QVERIFY(DeleteCustomerAsked(third));
    // One entry, the question itself: an empty password setting means no password prompt.
    QCOMPARE(m_prompts->entries().size(), 1);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE torolve = 'I'")), 3);
}

void TestCustomerWindows::pickerFindsDeletedCustomers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name of a deleted one") << "töröl" << QStringList{"Törölt Tódor"};
    // The phone is searched as it is stored, blanks included: "555 12" is part of "06 70 555
    // 1234".
    QTest::newRow("phone of a deleted one") << "555 12" << QStringList{"Törölt Tódor"};
    QTest::newRow("e-mail of a deleted one") << "todor@" << QStringList{"Törölt Tódor"};
    QTest::newRow("case ignored") << "ÉLŐ" << QStringList{"Élő Éva"};
    QTest::newRow("apostrophe") << "d'art" << QStringList{"D'Artagnan"};
    // Found through the e-mail field, where the test puts a text with a backslash.
    QTest::newRow("backslash") << "c:\\" << QStringList{"Útvonal"};
    QTest::newRow("no match") << "zzz" << QStringList{};
    // Also fixes the order: accented letters sort with their base letters, so Élő comes between
    // D'Artagnan and Törölt, not at the end.
    QTest::newRow("everyone") << "" << QStringList{"D'Artagnan", "Élő Éva", "Törölt Tódor", "Útvonal"};
}

void TestCustomerWindows::pickerFindsDeletedCustomers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    InsertCustomer(QStringLiteral("Élő Éva"), QStringLiteral("06 30 111 2222"), QStringLiteral("eva@example.hu"));
    InsertCustomer(QStringLiteral("Törölt Tódor"), QStringLiteral("06 70 555 1234"), QStringLiteral("todor@example.hu"),
                   QStringLiteral("I"));
    InsertCustomer(QStringLiteral("D'Artagnan"));
    InsertCustomer(QStringLiteral("Útvonal"), QString(), QStringLiteral("c:\\mappa"));
    // Not a customer: never listed.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (-1, 'Törölt rendszer')"));

    // The row with id -1 is called 'Törölt rendszer', so the search for "töröl" would list it too
    // if the picker didn't leave it out.
    Tfrm_UgyfelValaszt w;
    w.openQuery(-1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ügyél választás"));
    w.search(text);
    QStringList shown;
    // Names are looked up by id and kept in grid order, so the comparison covers the sorting as
    // well.
    for (qint64 id : PickerIds(w))
        shown << Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(id));
    QCOMPARE(shown, names);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerWindows::pickerActions()
{
    ModalGuard guard(10000);
    const qint64 anna = InsertCustomer(QStringLiteral("Kiss Anna"), QStringLiteral("06301234567"));
    const qint64 bela = InsertCustomer(QStringLiteral("Nagy Béla"), QStringLiteral("0612"));
    // Only Béla gets a card number, which lets the column show both cases and gives the later
    // sorting something to find.
    ExecSql(QStringLiteral("UPDATE ugyfel SET ugyfelkod = 12 WHERE ugyfel = %1").arg(bela));

    // Preselected, searched, located by the sort column, chosen with Enter.
    WhenModal<Tfrm_UgyfelValaszt>([bela](Tfrm_UgyfelValaszt* w) {
        QCOMPARE(w->currentCustomer(), bela);
        // A customer without a card number shows an empty cell, not zeros.
        QCOMPARE(w->grid->model()->index(0, 1).data().toString(), QString());
        QCOMPARE(w->grid->model()->index(1, 1).data().toString(), QStringLiteral("00012"));
        w->eKeres->setText(QStringLiteral("kiss"));
        // A single Enter searches and takes the customer found, so the picker returns Anna
        // although it was opened on Béla.
        QTest::keyClick(w->eKeres, Qt::Key_Return);
    });
    QCOMPARE(PickCustomer(bela), anna);

    WhenModal<Tfrm_UgyfelValaszt>([](Tfrm_UgyfelValaszt* w) { w->aMegsem->trigger(); });
    // Cancelling gives -1, not the customer that was preselected.
    QCOMPARE(PickCustomer(anna), qint64(-1));

    // A title click sorts; the customer stays current.
    Tfrm_UgyfelValaszt w;
    w.openQuery(anna);
    w.sortByColumn(1);
    // The ORDER BY has to stay the last line of the query for this check to hold.
    QVERIFY(w.queryLines().last().startsWith(QStringLiteral("ORDER BY ugyfelkod")));
    QCOMPARE(w.currentCustomer(), anna);
    // Located by the sorted column now.
    w.search(QStringLiteral("1"));
    // Both phones contain a 1, so the filter alone can't decide; Béla is current because his card
    // number, 12, starts with it.
    QCOMPARE(w.currentCustomer(), bela);

    // "Új": the search is cleared and the new customer selected.
    w.eKeres->setText(QStringLiteral("nagy"));
    // Set up first, because triggering the action blocks in the editor until it is closed.
    WhenModal<Tfrm_Ugyfel>([](Tfrm_Ugyfel* d) {
        d->eNev->setText(QStringLiteral("Zöld Zoltán"));
        d->bOk->click();
    });
    w.aUj->trigger();
    QCOMPARE(w.eKeres->text(), QString());
    // "nagy" matches only Béla, so three rows show that the filter was really dropped along with
    // the text, which the new customer would not have matched.
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = %1").arg(w.currentCustomer())),
             QStringLiteral("Zöld Zoltán"));

    // "Töröl": asked, deleted softly, still listed.
    w.openQuery(bela);
    w.eKeres->setText(QStringLiteral("nagy"));
    // init cleared the deletion password, so this one answer is enough.
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(w.eKeres->text(), QString());
    QCOMPARE(Customer(bela, QStringLiteral("torolve")), QStringLiteral("I"));
    // The picker lists deleted customers too, so the count doesn't fall and Béla stays selected.
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.currentCustomer(), bela);
    QCOMPARE(m_prompts->errors(), QStringList());
}

// These tests show real windows, so they need the main with a GUI, unlike the search tests, which
// only talk to the database.
RAVIO_TEST_MAIN(TestCustomerWindows)
#include "tst_customer_windows.moc"
