// A customer's further delivery addresses against the real server: the list
// with its search and keys, "Alap cím" (sp_alapcimhozza), accepting only when
// the list is opened to choose, the delete, and the address editor with its
// presets, postal code rule and refused posts.

#include "core/db.h"
#include "core/session.h"
#include "core/workstation_settings.h"
#include "customers/customer_addresses.h"
#include "customers/customer_windows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {


// Flattens one cimek row into a single string, so one QCOMPARE covers eight columns. CONCAT_WS
// skips NULL arguments, which would shift the later fields to the left; COALESCE prints "-"
// instead, so a NULL stays visible and differs from an empty string.
QString Address(qint64 id)
{
    return Row(QStringLiteral("SELECT CONCAT_WS('|', ugyfel, COALESCE(cim_irsz, '-'), COALESCE(cim_varos, '-'), "
                              "COALESCE(cim_kerulet, '-'), COALESCE(cim_cim, '-'), COALESCE(cim_hazszam, '-'), "
                              "COALESCE(cim_ajto, '-'), COALESCE(csengonev, '-')) FROM cimek WHERE cimek = %1")
                   .arg(id));
}

qint64 Insert(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = RunBound(sql, values);
    // The key comes from the same query object that ran the INSERT, and it is taken before
    // DrainResults() gets hold of that query.
    const qint64 id = q.lastInsertId().toLongLong();
    DrainResults(q);
    return id;
}

// The town is fixed to Budapest whatever the postal code. District and door are not in the column
// list, and Address() shows both as "-" for such a row; a test that needs them sets them with an
// UPDATE.
qint64 AddAddress(qint64 customer, const QString& code, const QString& street, const QString& number,
                  const QString& bell = QString())
{
    return Insert(QStringLiteral("INSERT INTO cimek (ugyfel, cim_irsz, cim_varos, cim_cim, cim_hazszam, csengonev) "
                                 "VALUES (?, ?, 'Budapest', ?, ?, ?)"),
                  {customer, code, street, number, bell});
}

// Streets in the order the grid shows them, so a comparison checks sorting and filtering at once.
QStringList Streets(const Tfrm_TorzsCimek& w)
{
    // Relies on the grid's own model being a QSqlQueryModel. With a proxy model set on the grid
    // the cast would give null and the loop would dereference it.
    auto* model = qobject_cast<QSqlQueryModel*>(w.grid->model());
    QStringList streets;
    for (int r = 0; r < model->rowCount(); ++r)
        streets << model->record(r).value(QStringLiteral("cim_cim")).toString();
    return streets;
}

// Rejects a modal dialog still open after a while, so a test that goes wrong
// never hangs; unlike a free-running timer it ends with the test that made it.
} // namespace

// The database is created once for the class, while customers and addresses are rebuilt before
// each test: Anna with a complete address of her own, Béla with none. Tests drive the list and
// editor windows directly or through ShowAddresses(), PickOrderAddress() and EditAddress(), then
// read the tables back to see what was stored. For the modal calls the reaction has to be
// registered with WhenModal beforehand, because the call returns only when the dialog has closed.
class TestCustomerAddresses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ownAddressAddedOnce();
    void ownAddressEdgeCases();
    void searchCondition();
    void searchFindsLiterally_data();
    void searchFindsLiterally();
    void acceptOnlyWhenSelectable();
    void newOrderStartsOnTheOwnAddress();
    void keysAndDoubleClick();
    void deleteAsksAndKeepsOthers();
    void editorNewAddress();
    void editorEditsAndRefuses();

private:
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // Keys of the two customers, set anew by init(). DELETE does not reset an AUTO_INCREMENT
    // counter, so the keys differ from test to test and expected values have to be built from
    // these fields.
    qint64 m_anna = -1;
    qint64 m_bela = -1;
};

void TestCustomerAddresses::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Two codes from two towns. The 2040 row belongs to Budaörs, which lets the editor test tell a
    // kept Budapest from an overwritten one.
    ExecSql(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz, raktar) VALUES "
                           "(1, '1134', 'Budapest', 400, 450, 1), (2, '2040', 'Budaörs', 900, 800, 1)"));
}

void TestCustomerAddresses::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // Rights and default town are reached through shared accessors and outlive a test, so they are
    // set again here; a change made by one test cannot leak into the next.
    CurrentSession().rights = UserRights();
    Workstation().alapVaros = QStringLiteral("Budapest");
    // Addresses refer to customers through their ugyfel column, so they are removed first.
    ExecSql(QStringLiteral("DELETE FROM cimek"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // All address fields are filled, district and door included, because the comparison of
    // sp_alapcimhozza and the copied row are checked against them.
    m_anna = Insert(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, "
                                   "cim_ajto, csengonev) VALUES (?, '1134', 'Budapest', '13', 'Váci út', '12.', '3/4', ?)"),
                    {QStringLiteral("Kiss Anna"), QStringLiteral("Kiss A.")});
    // Only a name: the case of a customer without an own address, and of an empty address list.
    m_bela = Insert(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES (?)"), {QStringLiteral("Nagy Béla")});
}

void TestCustomerAddresses::cleanup()
{
    // Runs after every test, so each one also asserts that no unexpected question came up, without
    // having to say so itself.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    // The reverse of the order in init(): the recorder goes before the workstation.
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestCustomerAddresses::ownAddressAddedOnce()
{
    AddAddress(m_anna, QStringLiteral("1052"), QStringLiteral("Andrássy út"), QStringLiteral("1."));
    Tfrm_TorzsCimek w(m_anna, false);
    w.openQuery(-1);
    QCOMPARE(w.rowCount(), 1);
    // Triggered twice in a row: the first adds the customer's own address, the second has to find
    // it there. The list refreshes itself, as Streets() reads the model below without another
    // openQuery().
    w.aAlapCim->trigger();
    w.aAlapCim->trigger();
    QCOMPARE(Streets(w), (QStringList{"Andrássy út", "Váci út"}));
    const qint64 own = Row(QStringLiteral("SELECT cimek FROM cimek WHERE cim_cim = 'Váci út'")).toLongLong();
    // The eight fields match the row inserted in init(), bell name included, so the address is
    // copied whole and not just its street.
    QCOMPARE(Address(own), QStringLiteral("%1|1134|Budapest|13|Váci út|12.|3/4|Kiss A.").arg(m_anna));

    // An address at the same place written in other letters counts as there.
    ExecSql(QStringLiteral("UPDATE cimek SET cim_cim = 'VÁCI ÚT ', csengonev = 'Más' WHERE cimek = %1").arg(own));
    // The stored row now differs in case, in a trailing space and in its bell name. The count
    // stays at 2 (Andrássy út and Váci út), so none of the three makes it a different address.
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_anna));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek WHERE ugyfel = %1").arg(m_anna)), 2);
    // Another floor is another address.
    ExecSql(QStringLiteral("UPDATE ugyfel SET cim_ajto = '4/1' WHERE ugyfel = %1").arg(m_anna));
    // The customer now has door 4/1 while the stored row has 3/4, so the door does take part in
    // the comparison and a third row appears.
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_anna));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek WHERE ugyfel = %1").arg(m_anna)), 3);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerAddresses::ownAddressEdgeCases()
{
    // No address of its own, no customer at all: nothing is added.
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_bela));
    // init() leaves two customers, with Béla's key the higher one, so a key 1000 above his belongs
    // to nobody.
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_bela + 1000));
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(NULL)"));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek")), 0);
    // An erased (GDPR) address does not count as being there.
    const qint64 erased = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Váci út"), QStringLiteral("12."));
    // District and door are brought in line with Anna's own address, which leaves torolve as the
    // one reason for the row not to count. Without this the differing door alone would explain the
    // new row and the check would prove nothing.
    ExecSql(QStringLiteral("UPDATE cimek SET cim_ajto = '3/4', cim_kerulet = '13', torolve = 'I' WHERE cimek = %1").arg(erased));
    ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_anna));
    // One live row, the one just added; the erased one stays beside it, so the table holds two.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek WHERE torolve = 'N'")), 1);
    // Inside a caller's transaction the procedure leaves the commit to the caller.
    {
        // Never committed, so leaving the block rolls everything back. Inside it the table goes
        // from two rows to none and then to one.
        Transaction t;
        ExecSql(QStringLiteral("DELETE FROM cimek"));
        ExecSql(QStringLiteral("CALL sp_alapcimhozza(%1)").arg(m_anna));
    }
    // The two rows from before the block are back. Had the procedure committed on its own, the
    // DELETE would have become final with it and one row would be left.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek")), 2);
}

void TestCustomerAddresses::searchCondition()
{
    // With no search text the LIKE part is left out altogether; the customer and the erased filter
    // remain.
    QCOMPARE(AddressSearchCondition(5, QString()), QStringLiteral("(ugyfel=5) AND (torolve='N')"));
    // The seven LIKE terms sit in a pair of parentheses of their own. AND binds tighter than OR,
    // so without them a hit in a later column would let in rows of other customers and erased
    // ones.
    QCOMPARE(AddressSearchCondition(5, QStringLiteral("ab")),
             QStringLiteral("(ugyfel=5) AND (torolve='N') AND ((cim_cim LIKE '%ab%') OR (cim_varos LIKE '%ab%') OR "
                            "(cim_irsz LIKE '%ab%') OR (cim_kerulet LIKE '%ab%') OR (cim_hazszam LIKE '%ab%') OR "
                            "(cim_ajto LIKE '%ab%') OR (csengonev LIKE '%ab%'))"));
}

void TestCustomerAddresses::searchFindsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("streets");
    // Two more rows have a street beginning with "Dó", one of Béla's and an erased one of Anna's,
    // so this case tests the filters as well as the search.
    QTest::newRow("street start") << "dó" << QStringList{"Dózsa György út"};
    // The text occurs in no street; it is found through csengonev, stored as "Szabó".
    QTest::newRow("bell name, any case") << "SZABÓ" << QStringList{"Petőfi utca"};
    QTest::newRow("postal code") << "2040" << QStringList{"Budaörsi út"};
    // The apostrophe would end the SQL string literal if it were not escaped.
    QTest::newRow("apostrophe") << "O'H" << QStringList{"O'Hara köz"};
    // The text is a\b, found in a house number. A backslash is an escape character both in the SQL
    // literal and in the LIKE pattern, so one typed backslash has to be escaped for both levels.
    QTest::newRow("backslash") << "a\\b" << QStringList{"Per köz"};
    QTest::newRow("nothing") << "Andrássy" << QStringList{};
    // An empty text lists every live address of Anna's, sorted by street: "Per köz" stands before
    // "Petőfi utca", as r comes before t.
    QTest::newRow("everything") << "" << QStringList{"Budaörsi út", "Dózsa György út", "O'Hara köz", "Per köz", "Petőfi utca"};
}

void TestCustomerAddresses::searchFindsLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, streets);
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."));
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Petőfi utca"), QStringLiteral("2."), QStringLiteral("Szabó"));
    AddAddress(m_anna, QStringLiteral("2040"), QStringLiteral("Budaörsi út"), QStringLiteral("3."));
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("O'Hara köz"), QStringLiteral("4."));
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Per köz"), QStringLiteral("a\\b"));
    // Another customer's address and an erased one are never listed.
    AddAddress(m_bela, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("9."));
    // "Dózsa tér" would answer the search "dó" and the empty search if the erased filter were
    // missing.
    const qint64 erased = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa tér"), QStringLiteral("1."));
    ExecSql(QStringLiteral("UPDATE cimek SET torolve = 'I' WHERE cimek = %1").arg(erased));

    Tfrm_TorzsCimek w(m_anna, true);
    // The list is opened unfiltered first, with -1 for no particular address to stand on; search()
    // then narrows it.
    w.openQuery(-1);
    w.search(text);
    QCOMPARE(Streets(w), streets);
    // An empty list has no valid current index, and its row() would be -1. With hits, the first
    // one has to be current so that it can be accepted at once.
    if (!streets.isEmpty())
        QCOMPARE(w.grid->currentIndex().row(), 0);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerAddresses::newOrderStartsOnTheOwnAddress()
{
    // PickOrderAddress() blocks in a modal dialog. A failing QVERIFY inside a WhenModal callback
    // leaves only the callback, with the dialog still open, so the guard is what ends such a test.
    ModalGuard guard(10000);
    // An extra address sorts before the own one ("Dózsa" < "Váci").
    const qint64 dozsa = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."));
    // Counts live rows only. The fallback -1 for a failed query cannot be mistaken for a real
    // count.
    const auto addresses = [this] {
        return QueryInt(QStringLiteral("SELECT COUNT(*) FROM cimek WHERE ugyfel = %1 AND torolve = 'N'").arg(m_anna), -1);
    };
    // Enter takes the own address, put in the list once however often.
    for (int call = 0; call < 2; ++call) {
        // Neither a search nor a move precedes Enter, so the accepted row is the one the list
        // opened on. That has to be the own address, although Dózsa sorts above it.
        WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) {
            QVERIFY(w->aElfogad->isEnabled());
            QTest::keyClick(w->grid, Qt::Key_Return);
        });
        const qint64 chosen = PickOrderAddress(m_anna);
        QVERIFY(chosen > 0 && chosen != dozsa);
        QCOMPARE(chosen, OwnAddressRow(m_anna));
        QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(cim_cim, ' ', cim_hazszam, ' ', cim_ajto) FROM cimek WHERE cimek = %1")
                              .arg(chosen),
                          QString()),
                 QStringLiteral("Váci út 12. 3/4"));
        // Dózsa and the own address: two after the first round, and still two after the second.
        QCOMPARE(addresses(), 2);
    }
    // Another row is still the user's to choose.
    WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) {
        // Setting the text alone filters the list and makes the hit current, so Elfogad can follow
        // directly.
        w->eKeres->setText(QStringLiteral("dózsa"));
        w->aElfogad->trigger();
    });
    QCOMPARE(PickOrderAddress(m_anna), dozsa);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerAddresses::acceptOnlyWhenSelectable()
{
    ModalGuard guard(10000);
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."));
    const qint64 petofi = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Petőfi utca"), QStringLiteral("2."));

    // To choose: Elfogad returns the current address.
    WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) {
        QVERIFY(w->aElfogad->isVisible() && w->aElfogad->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Címek"));
        // "pet" fits Petőfi but not Budapest, the town of both rows, so a single hit is left to
        // accept.
        w->eKeres->setText(QStringLiteral("pet"));
        w->aElfogad->trigger();
    });
    QCOMPARE(ShowAddresses(m_anna, true), petofi);

    // Closed with Bezár: nothing chosen.
    WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) { w->aBezar->trigger(); });
    // The cast gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(ShowAddresses(m_anna, true), qint64(-1));

    // Only to edit: no Elfogad, and Enter in the grid accepts nothing.
    WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) {
        QVERIFY(!w->aElfogad->isVisible() && !w->aElfogad->isEnabled());
        // Both routes to accepting, the action and Enter in the grid, are tried, and the window
        // has to stay open after them.
        w->aElfogad->trigger();
        QTest::keyClick(w->grid, Qt::Key_Return);
        QVERIFY(w->isVisible());
        // Closes the dialog with the Accepted code on purpose. The call below still has to return
        // -1, so the result depends on the list being opened to choose and not on the dialog code
        // alone.
        w->accept();
    });
    QCOMPARE(ShowAddresses(m_anna, false), qint64(-1));

    // An empty list has nothing to accept.
    WhenModal<Tfrm_TorzsCimek>([](Tfrm_TorzsCimek* w) {
        // Here the list is opened to choose but has no row: the message is recorded, the window
        // stays, and Bezár closes it.
        w->aElfogad->trigger();
        QVERIFY(w->isVisible());
        w->aBezar->trigger();
    });
    QCOMPARE(ShowAddresses(m_bela, true), qint64(-1));
    // The recorder has been collecting since the start of the test, so exactly one message also
    // means that the earlier parts raised none.
    QCOMPARE(m_prompts->errors(), QStringList{"Nincs kiválasztott sor."});
    // Without a customer there is no list.
    QCOMPARE(ShowAddresses(-1, true), qint64(-1));
}

void TestCustomerAddresses::keysAndDoubleClick()
{
    ModalGuard guard(10000);
    AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."));
    const qint64 petofi = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Petőfi utca"), QStringLiteral("2."));
    Tfrm_TorzsCimek w(m_anna, true);
    w.openQuery(-1);
    w.show();
    // Keyboard focus exists only in an active window; without this wait focusWidget() below could
    // be null.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A letter typed in the grid starts the search; Down goes back to the grid.
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_P);
    QCOMPARE(w.eKeres->text(), QStringLiteral("p"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.eKeres));
    // The "p" also occurs in Budapest, the town of both rows, so the Dózsa row meets the search
    // condition too. The street that begins with the letter still has to be the current one.
    QCOMPARE(w.currentAddress(), petofi);
    QTest::keyClick(w.eKeres, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.grid));
    // Enter in the grid accepts the current address.
    QTest::keyClick(w.grid, Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // Not to choose: a double click edits.
    Tfrm_TorzsCimek edit(m_anna, false);
    // Opens the list standing on this address, so currentIndex() is its row when the double click
    // is emitted.
    edit.openQuery(petofi);
    edit.show();
    WhenModal<Tfrm_TorzsCimek_Szerkeszt>([](Tfrm_TorzsCimek_Szerkeszt* d) {
        QCOMPARE(d->cbUtca->currentText(), QStringLiteral("Petőfi utca"));
        d->eAjto->setText(QStringLiteral("fsz. 1"));
        d->bOk->click();
    });
    // The signal is emitted by hand, without mouse coordinates. The editor opened by it is modal,
    // so the emit returns after the callback has saved and the row can be read straight away.
    emit edit.grid->doubleClicked(edit.grid->currentIndex());
    QCOMPARE(Row(QStringLiteral("SELECT cim_ajto FROM cimek WHERE cimek = %1").arg(petofi)), QStringLiteral("fsz. 1"));
    // The list is reloaded after the edit and has to stand on the same address again.
    QCOMPARE(edit.currentAddress(), petofi);
}

void TestCustomerAddresses::deleteAsksAndKeepsOthers()
{
    const qint64 dozsa = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."));
    const qint64 petofi = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Petőfi utca"), QStringLiteral("2."));
    Tfrm_TorzsCimek w(m_anna, false);
    w.openQuery(dozsa);

    // The answer is set before the trigger, because the question is asked and answered inside it.
    m_prompts->answerYesNo(false);
    w.aTorol->trigger();
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek")), 2);

    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // One question per trigger: the refused attempt and the confirmed one both asked.
    QCOMPARE(m_prompts->texts(), (QStringList{"Valóban töröljem a sort?", "Valóban töröljem a sort?"}));
    // Marked deleted, not removed: an open order still shows the address it was taken with.
    QCOMPARE(Row(QStringLiteral("SELECT torolve FROM cimek WHERE cimek = %1").arg(dozsa)), QStringLiteral("I"));
    QCOMPARE(Row(QStringLiteral("SELECT cim_cim FROM cimek WHERE cimek = %1").arg(dozsa)), QStringLiteral("Dózsa György út"));
    QCOMPARE(Streets(w), QStringList{"Petőfi utca"});
    // The row that was current has left the list, so the current one moves to the address that
    // remains.
    QCOMPARE(w.currentAddress(), petofi);
}

void TestCustomerAddresses::editorNewAddress()
{
    ModalGuard guard(10000);
    // New: the bell name is the customer's name; the postal code fills town and district.
    WhenModal<Tfrm_TorzsCimek_Szerkeszt>([](Tfrm_TorzsCimek_Szerkeszt* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Cím szerkesztés"));
        QCOMPARE(d->eCsengonev->text(), QStringLiteral("Nagy Béla"));
        d->eIrsz->setFocus();
        d->eIrsz->setText(QStringLiteral("1134"));
        // Moving the focus away is what makes the postal code count as left; setText() alone does
        // not finish the entry, so town and district are checked after this step.
        d->eHazszam->setFocus();
        QCOMPARE(d->cbVaros->currentText(), QStringLiteral("Budapest"));
        // In Budapest codes the two middle digits are the district: 1134 gives 13. The irsz row
        // inserted for the test sets no district.
        QCOMPARE(d->eKerulet->text(), QStringLiteral("13"));
        // The same lists as the customer editor, without the snapping.
        QVERIFY(d->cbUtca->findText(QStringLiteral("Váci út")) >= 0);
        // Typed with a small v although the list offers "Váci út". The saved row below has the
        // text as typed.
        d->cbUtca->setEditText(QStringLiteral("váci út"));
        d->eHazszam->setText(QStringLiteral("5"));
        // Ctrl+Enter saves and closes like the OK button.
        QTest::keyClick(d->eHazszam, Qt::Key_Return, Qt::ControlModifier);
    });
    const qint64 id = EditAddress(-1, m_bela);
    QVERIFY(id > 0);
    // The door was never filled in and shows as "-", so an empty field is stored as NULL and not
    // as an empty string.
    QCOMPARE(Address(id), QStringLiteral("%1|1134|Budapest|13|váci út|5|-|Nagy Béla").arg(m_bela));

    // Cancelled: nothing saved.
    WhenModal<Tfrm_TorzsCimek_Szerkeszt>([](Tfrm_TorzsCimek_Szerkeszt* d) {
        d->cbUtca->setEditText(QStringLiteral("Sehol utca"));
        d->bMegsem->click();
    });
    QCOMPARE(EditAddress(-1, m_bela), qint64(-1));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM cimek")), 1);

    // From the list, the new address becomes the current one.
    Tfrm_TorzsCimek w(m_bela, true);
    w.openQuery(-1);
    WhenModal<Tfrm_TorzsCimek_Szerkeszt>([](Tfrm_TorzsCimek_Szerkeszt* d) {
        d->cbUtca->setEditText(QStringLiteral("Ady Endre utca"));
        d->bOk->click();
    });
    w.aUj->trigger();
    // The list shows the new row without being reopened, sorted in front of "váci út", which makes
    // row 0 the new address.
    QCOMPARE(Streets(w), (QStringList{"Ady Endre utca", "váci út"}));
    QCOMPARE(w.grid->currentIndex().row(), 0);
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestCustomerAddresses::editorEditsAndRefuses()
{
    const qint64 id = AddAddress(m_anna, QStringLiteral("1134"), QStringLiteral("Dózsa György út"), QStringLiteral("1."),
                                 QStringLiteral("Anna"));
    // The server refuses the row: the editor says why and keeps everything typed.
    ExecSql(QStringLiteral("CREATE TRIGGER tst_cim_tiltas BEFORE UPDATE ON cimek FOR EACH ROW BEGIN "
                           "IF NEW.cim_cim = 'Tiltott utca' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Tiltott cim'; "
                           "END IF; END"));
    // The row is Anna's, but the dialog is given Béla as the customer. Saving must not move the
    // address to him, which the final Address() check confirms.
    Tfrm_TorzsCimek_Szerkeszt d(id, m_bela);
    d.show();
    QCOMPARE(d.eCsengonev->text(), QStringLiteral("Anna"));
    // An existing town is not overwritten by the postal code.
    d.eIrsz->setText(QStringLiteral("2040"));
    // Called directly instead of moving the focus. In irsz the code 2040 belongs to Budaörs, yet
    // the filled town has to stay.
    d.postalCodeLeft();
    QCOMPARE(d.cbVaros->currentText(), QStringLiteral("Budapest"));
    d.cbUtca->setEditText(QStringLiteral("Tiltott utca"));
    QVERIFY(!d.post());
    QCOMPARE(m_prompts->errors().size(), 1);
    // The message starts with the fixed text and also carries the server's own reason, here the
    // one signalled by the trigger.
    QVERIFY(m_prompts->errors().first().startsWith(kPostFailed));
    QVERIFY2(m_prompts->errors().first().contains(QStringLiteral("Tiltott cim")), qPrintable(m_prompts->errors().first()));
    QCOMPARE(d.cbUtca->currentText(), QStringLiteral("Tiltott utca"));
    QCOMPARE(d.eIrsz->text(), QStringLiteral("2040"));
    // The table still has the old code and street while the dialog holds the new ones, so nothing
    // was written in part.
    QCOMPARE(Address(id), QStringLiteral("%1|1134|Budapest|-|Dózsa György út|1.|-|Anna").arg(m_anna));

    // Put right: the same dialog saves, and the address stays the customer's.
    m_prompts->clear();
    d.cbUtca->setEditText(QStringLiteral("Szabadság út"));
    d.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.address(), id);
    // The code 2040 typed before the refusal is saved together with the corrected street; the
    // refused attempt lost nothing.
    QCOMPARE(Address(id), QStringLiteral("%1|2040|Budapest|-|Szabadság út|1.|-|Anna").arg(m_anna));
    // A trigger belongs to the schema, which init() does not restore, so the test that creates it
    // also has to drop it.
    ExecSql(QStringLiteral("DROP TRIGGER tst_cim_tiltas"));

    // A vanished address is saved as a new one of the customer.
    ExecSql(QStringLiteral("DELETE FROM cimek WHERE cimek = %1").arg(id));
    // Opened with a key that no longer exists. post() then inserts instead of updating, and
    // address() returns the new key in place of the old one.
    Tfrm_TorzsCimek_Szerkeszt gone(id, m_anna);
    gone.cbUtca->setEditText(QStringLiteral("Új utca"));
    QVERIFY(gone.post());
    QVERIFY(gone.address() != id);
    QCOMPARE(Row(QStringLiteral("SELECT ugyfel FROM cimek WHERE cimek = %1").arg(gone.address())).toLongLong(), m_anna);
}

// Supplies main() for this test program. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
RAVIO_TEST_MAIN(TestCustomerAddresses)
#include "tst_customer_addresses.moc"
