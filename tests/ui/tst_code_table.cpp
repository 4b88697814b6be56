// The code-table window against the real server: which rows it shows, the
// search box, adding, editing and deleting rows with the deletion log, the
// read-only and pick modes, and a delete that other rows forbid.

#include "core/db.h"
#include "core/session.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/code_table.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Compared with the recorder's whole error list, so a second message, or one with other wording,
// fails the test as well.
const QString kInUse = QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető.");

// Reads column 0 of the grid's model, which holds the name although the tables have their key
// column first. Rows come in the order shown, so comparing with a list checks the filter and the
// sorting at once.
QStringList Names(const Tfrm_Torzsadat& w)
{
    QStringList names;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r)
        names << w.grid->model()->index(r, 0).data().toString();
    return names;
}

// The second argument is a text no test expects, so a lookup that falls back on it fails its
// comparison instead of passing as an empty value.
QString Row(const QString& sql)
{
    return QueryStr(sql, QStringLiteral("<nincs>"));
}

// Runs body on the code-table window once its modal loop runs; the window is
// closed anyway after a while, so a failing check never leaves the test hanging.
std::shared_ptr<bool> WhenOpen(std::function<void(Tfrm_Torzsadat*)> body)
{
    // Shared between the late timer and the caller, because the timer can outlive the test that
    // started it. The caller must set it to true once the modal call has returned; otherwise the
    // timer would close whatever modal window a later test has open.
    auto done = std::make_shared<bool>(false);
    // A zero timer fires only when an event loop runs, so it has to be started before the blocking
    // call and then runs inside the window's own modal loop. If another kind of window is active,
    // body is skipped without a message, so tests record inside body what they need to know.
    QTimer::singleShot(0, [body] {
        if (auto* w = qobject_cast<Tfrm_Torzsadat*>(QApplication::activeModalWidget()))
            body(w);
    });
    QTimer::singleShot(10000, [done] {
        if (*done)
            return;
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    return done;
}

} // namespace

// One database serves the whole class, while its rows, the workstation and the prompt recorder are
// renewed around each test. Qt Test calls the private slots itself and runs a test once for each
// row of the slot with the same name and "_data" at the end.
class TestCodeTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pastedTextIsFolded();
    void shownRows_data();
    void shownRows();
    void opensOnCurrentKey();
    void searchNarrowsAndPositions();
    void keysMoveBetweenSearchAndGrid();
    void newEditDeleteSoft();
    void manualKeyAndPermanentDelete();
    void modes_data();
    void modes();
    void pickReturnsKeyAndName();
    void emptyTableMessages();
    void deleteRefusedByOtherRows();
    void refusesNameThatIsNoIdentifier();

private:
    // Created once in initTestCase. Tests may change its rows freely, since init empties and
    // refills the tables they use.
    TestDatabase m_db;
    // Owned here and alive only between init and cleanup, like the prompt recorder below.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestCodeTable::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // database.
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
    // The window finds its columns by the table's name: the key is called like the table and the
    // name column adds "_nev". Sorting is done by the server, so the expected order of names
    // follows this Hungarian collation. The latin2 character set has no euro sign or emoji, which
    // pastedTextIsFolded depends on.
    ExecSql(QStringLiteral("CREATE TABLE proba_kod (proba_kod INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                           "proba_kod_nev VARCHAR(50), torolve CHAR(1) NOT NULL DEFAULT 'N', szulo INT) "
                           "ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci"));
    // No AUTO_INCREMENT, so a new row needs its key from the window, and no torolve column, so a
    // delete can only remove the row.
    ExecSql(QStringLiteral("CREATE TABLE proba_kezi (proba_kezi INT NOT NULL PRIMARY KEY, proba_kezi_nev VARCHAR(50)) "
                           "ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci"));
    // Ends up in the felhasznalo column of the deletion log, where the delete tests look for it.
    CurrentSession().userName = QStringLiteral("teszt");
}

void TestCodeTable::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // cikkat is emptied before besorolas because its rows refer to classifications and would block
    // their deletion. DELETE does not restart the AUTO_INCREMENT counter, so keys given to new
    // rows grow from test to test.
    for (const char* table : {"cikkat", "besorolas", "proba_kod", "proba_kezi", "torolnaplo"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Five rows are live (1, 2, 4, 5, 7) and two are marked deleted (3, 6). Parent 1 has rows 1 to
    // 3, parent 2 has rows 4 to 6, and row 7 has no parent. The counts and positions in the tests
    // follow from this.
    ExecSql(QStringLiteral("INSERT INTO proba_kod (proba_kod, proba_kod_nev, torolve, szulo) VALUES "
                           "(1, 'Alma', 'N', 1), (2, 'Barack', 'N', 1), (3, 'Körte', 'I', 1), (4, 'Banán', 'N', 2), "
                           "(5, 'Almabor', 'N', 2), (6, 'Szilva', 'I', 2), (7, 'Dió', 'N', NULL)"));
    // The gap at 2 is deliberate input for the proposed key: the highest key plus one is 4, while
    // the first free key would be 2 and the row count plus one 3.
    ExecSql(QStringLiteral("INSERT INTO proba_kezi VALUES (1, 'Használt'), (3, 'Szabad')"));
    // A classification used by a category, and one nobody uses.
    ExecSql(QStringLiteral("INSERT INTO besorolas (besorolas, besorolas_nev) VALUES (1, 'Használt'), (3, 'Szabad')"));
    // Has to follow the insert into besorolas, since it refers to classification 1. Classification
    // 3 stays without a reference.
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, besorolas) VALUES (1, 'Levesek', 1)"));
}

void TestCodeTable::cleanup()
{
    // Qt Test runs cleanup after each data row too, so this check covers the tests that look at no
    // prompts themselves.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestCodeTable::shownRows_data()
{
    // A null parentColumn with an invalid parentValue stands for a window without a parent
    // condition; row 7, which has no parent, appears only then.
    QTest::addColumn<bool>("softDelete");
    QTest::addColumn<QString>("parentColumn");
    QTest::addColumn<QVariant>("parentValue");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("soft delete") << true << QString() << QVariant()
                                 << QStringList{"Alma", "Almabor", "Banán", "Barack", "Dió"};
    QTest::newRow("soft delete, parent 1") << true << "szulo" << QVariant(1) << QStringList{"Alma", "Barack"};
    // The parent value may arrive as text: "2" has to select the same rows as the number 2 would.
    QTest::newRow("soft delete, parent as text") << true << "szulo" << QVariant(QStringLiteral("2"))
                                                 << QStringList{"Almabor", "Banán"};
    QTest::newRow("every row, parent 1") << false << "szulo" << QVariant(1) << QStringList{"Alma", "Barack", "Körte"};
    // With softDelete off the torolve column is not looked at, so Körte and Szilva, both marked
    // 'I', are listed among the others.
    QTest::newRow("every row") << false << QString() << QVariant()
                               << QStringList{"Alma", "Almabor", "Banán", "Barack", "Dió", "Körte", "Szilva"};
}

void TestCodeTable::shownRows()
{
    QFETCH(bool, softDelete);
    QFETCH(QString, parentColumn);
    QFETCH(QVariant, parentValue);
    QFETCH(QStringList, names);
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), false, softDelete, false, parentColumn, parentValue,
                     QStringLiteral("Gyümölcs"));
    // No row has key 0, so the window falls back to the first row.
    w.openQuery(0);
    QCOMPARE(Names(w), names);
    // The status bar shows the number of rows and then the current position counted from 1, for
    // example "5: 1" for the plain soft-delete case.
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("%1: 1").arg(names.size()));
}

void TestCodeTable::opensOnCurrentKey()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), true, true, false, QStringLiteral("szulo"), 1, QStringLiteral("Gyümölcs"));
    // Checked before openQuery, so the statement is already complete after construction. The
    // parent condition and the soft-delete condition are joined with AND, each in its own
    // brackets.
    QCOMPARE(w.queryLines(), (QStringList{"SELECT * FROM proba_kod", "WHERE (szulo = 1) AND (torolve = 'N')",
                                          "ORDER BY proba_kod_nev;"}));
    QCOMPARE(w.windowTitle(), QStringLiteral("Gyümölcs"));
    QCOMPARE(w.pnlCaption->text(), QStringLiteral("Gyümölcs  "));
    QCOMPARE(w.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Gyümölcs"));
    // Under parent 1 the live rows are Alma and Barack, so key 2 is the second of two and the
    // status reads "2: 2".
    w.openQuery(2);
    QCOMPARE(w.currentKey(), 2);
    QCOMPARE(w.currentName(), QStringLiteral("Barack"));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("2: 2"));
    w.openQuery(4);   // not among the rows shown: the first row
    QCOMPARE(w.currentKey(), 1);
}

void TestCodeTable::searchNarrowsAndPositions()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), false, true, false, QString(), QVariant(), QStringLiteral("Gyümölcs"));
    // Starts on Dió, the last of the five rows, so the search that follows filters the current row
    // away and must choose another.
    w.openQuery(7);
    // Upper case finds mixed-case names. Almabor is left out because it contains "abo" and "bor"
    // but not "ba".
    w.eKeres->setText(QStringLiteral("BA"));
    QCOMPARE(Names(w), (QStringList{"Banán", "Barack"}));
    QCOMPARE(w.currentName(), QStringLiteral("Banán"));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("2: 1"));
    // "b" is in three names; the grid goes to the first that begins with it.
    w.eKeres->setText(QStringLiteral("b"));
    QCOMPARE(Names(w), (QStringList{"Almabor", "Banán", "Barack"}));
    QCOMPARE(w.currentName(), QStringLiteral("Banán"));
    // Three rows match and Almabor sorts first, so Banán, the current one, is at position 2.
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("3: 2"));
    // Every word must occur.
    w.eKeres->setText(QStringLiteral("alm bor"));
    QCOMPARE(Names(w), QStringList{"Almabor"});
    w.eKeres->setText(QStringLiteral("alm"));
    QCOMPARE(Names(w), (QStringList{"Alma", "Almabor"}));
    QCOMPARE(w.currentName(), QStringLiteral("Alma"));
    // The quote and the comment marks are searched for as plain text. If they reached the
    // statement as SQL, the condition 1=1 would list rows instead of none.
    w.eKeres->setText(QStringLiteral("x' OR 1=1 -- "));
    QCOMPARE(Names(w), QStringList());
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("0: 0"));
    // The search keeps the base condition: deleted rows stay hidden.
    w.eKeres->setText(QStringLiteral("körte"));
    QCOMPARE(Names(w), QStringList());
    // An empty box brings back the five live rows, not the seven of the table.
    w.eKeres->clear();
    QCOMPARE(Names(w).size(), 5);
    // A failing query would have raised a message, so this also confirms that the quote above
    // caused no SQL error.
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestCodeTable::keysMoveBetweenSearchAndGrid()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), false, true, false, QString(), QVariant(), QStringLiteral("Gyümölcs"));
    w.openQuery(1);
    w.show();
    // Widgets can hold the keyboard focus only in an active window, so the focus checks below
    // would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grid->setFocus();
    // A letter typed in the grid goes to the search box and is not lost: the box already holds it
    // when the focus arrives, and the list is filtered by it.
    QTest::keyClick(w.grid, 'D');
    QCOMPARE(w.eKeres->text(), QStringLiteral("d"));
    QTRY_VERIFY(w.eKeres->hasFocus());
    QCOMPARE(Names(w), QStringList{"Dió"});
    w.eKeres->clear();
    // Each of these four keys, pressed in the search box, hands the focus to the grid. The box
    // takes the focus back at the start of every pass, so each key is tested on its own.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        w.eKeres->setFocus();
        QTRY_VERIFY(w.eKeres->hasFocus());
        QTest::keyClick(w.eKeres, key);
        // Shows the key code in hexadecimal on failure, as the loop would otherwise not tell which
        // key went wrong.
        QTRY_VERIFY2(w.grid->hasFocus(), qPrintable(QString::number(key, 16)));
    }
    // A shortcut-like key stays with the grid.
    QTest::keyClick(w.grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.eKeres->text(), QString());
    w.close();
}

// Takes one row through its whole life: insert, cancelled edit, saved edit, refused delete,
// confirmed delete. Each step starts from the state the previous one left, so the order of the
// blocks matters.
void TestCodeTable::newEditDeleteSoft()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), false, true, false, QStringLiteral("szulo"), 1, QStringLiteral("Gyümölcs"));
    w.openQuery(1);
    QVERIFY(!w.editing());

    w.aUj->trigger();
    QVERIFY(w.editing());
    QCOMPARE(w.eKulcs->text(), QString());   // the server gives the key
    QVERIFY(w.eKulcs->isReadOnly());
    // Typed key by key in lower case; the field turns the first letter into a capital, as the next
    // line expects.
    QTest::keyClicks(w.eNev, QStringLiteral("cseresznye"));
    QCOMPARE(w.eNev->text(), QStringLiteral("Cseresznye"));
    // Return in the name field saves the row, as the OK button does further down.
    QTest::keyClick(w.eNev, Qt::Key_Return);
    QVERIFY(!w.editing());
    const qint64 key = w.currentKey();
    // Only a lower limit can be checked, because the counter has moved on with rows added by
    // earlier tests.
    QVERIFY(key > 7);
    QCOMPARE(w.currentName(), QStringLiteral("Cseresznye"));
    // The user entered only the name. The parent is the one the window was opened with, and
    // torolve is 'N', so the new row belongs to the rows shown.
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', proba_kod_nev, szulo, torolve) FROM proba_kod WHERE proba_kod = %1").arg(key)),
             QStringLiteral("Cseresznye|1|N"));
    QCOMPARE(Names(w), (QStringList{"Alma", "Barack", "Cseresznye"}));

    w.aSzerkeszt->trigger();
    QCOMPARE(w.eKulcs->text(), QString::number(key));
    QCOMPARE(w.eNev->text(), QStringLiteral("Cseresznye"));
    // The change is made in the field only; cancelling must leave the stored name as it was.
    w.eNev->setText(QStringLiteral("Meggy"));
    w.bMegsem->click();
    QVERIFY(!w.editing());
    QCOMPARE(Row(QStringLiteral("SELECT proba_kod_nev FROM proba_kod WHERE proba_kod = %1").arg(key)), QStringLiteral("Cseresznye"));

    w.aSzerkeszt->trigger();
    // The apostrophes must survive being saved, and later also being copied into the deletion log.
    w.eNev->setText(QStringLiteral("Meggy 'savanyú'"));
    w.bOk->click();
    QCOMPARE(Row(QStringLiteral("SELECT proba_kod_nev FROM proba_kod WHERE proba_kod = %1").arg(key)),
             QStringLiteral("Meggy 'savanyú'"));
    QCOMPARE(w.currentKey(), key);

    // The answer has to be queued before the action is triggered, because the question is asked
    // and answered inside trigger().
    m_prompts->answerYesNo(false);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->entries().size(), 1);
    QCOMPARE(m_prompts->entries().at(0).text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().at(0).caption, QStringLiteral("Megerősítés"));
    QCOMPARE(Row(QStringLiteral("SELECT torolve FROM proba_kod WHERE proba_kod = %1").arg(key)), QStringLiteral("N"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo"), -1), 0);

    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // The row is still in the table and only its mark has changed from 'N' to 'I'.
    QCOMPARE(Row(QStringLiteral("SELECT torolve FROM proba_kod WHERE proba_kod = %1").arg(key)), QStringLiteral("I"));
    // GROUP_CONCAT would join several entries with commas, so the comparison also proves that
    // there is exactly one. The logged value is the key, a dash and the name.
    QCOMPARE(Row(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', tabla, ertek, felhasznalo)) FROM torolnaplo")),
             QStringLiteral("proba_kod|%1 - Meggy 'savanyú'|teszt").arg(key));
    QCOMPARE(Names(w), (QStringList{"Alma", "Barack"}));
    // The deleted row was the last one shown, so the position moves to the row before it.
    QCOMPARE(w.currentName(), QStringLiteral("Barack"));
    QCOMPARE(m_prompts->errors(), QStringList());
}

// Here softDelete is off and the table gives no key: the window must propose one, and a delete
// must remove the row for good while still logging it.
void TestCodeTable::manualKeyAndPermanentDelete()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kezi"), false, false, false, QString(), QVariant(), QStringLiteral("Kézi"));
    w.openQuery(3);
    w.aUj->trigger();
    QCOMPARE(w.eKulcs->text(), QStringLiteral("4"));   // proposed: the highest key plus one
    w.eNev->setText(QStringLiteral("Új"));
    w.bOk->click();
    QCOMPARE(w.currentKey(), 4);
    QCOMPARE(Row(QStringLiteral("SELECT proba_kezi_nev FROM proba_kezi WHERE proba_kezi = 4")), QStringLiteral("Új"));

    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // Counts the row itself, as there is no mark to look at; 0 means it is really gone.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba_kezi WHERE proba_kezi = 4"), -1), 0);
    QCOMPARE(Row(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', tabla, ertek, felhasznalo)) FROM torolnaplo")),
             QStringLiteral("proba_kezi|4 - Új|teszt"));
    QCOMPARE(Names(w), (QStringList{"Használt", "Szabad"}));
    QCOMPARE(w.currentName(), QStringLiteral("Szabad"));
}

void TestCodeTable::modes_data()
{
    // pickMode decides whether the accept action is offered and readOnly whether the three editing
    // actions are. The four rows cover each combination of the two.
    QTest::addColumn<bool>("pickMode");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("maintain") << false << false;
    QTest::newRow("pick") << true << false;
    QTest::newRow("pick, read-only") << true << true;
    QTest::newRow("read-only") << false << true;
}

void TestCodeTable::modes()
{
    QFETCH(bool, pickMode);
    QFETCH(bool, readOnly);
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), pickMode, true, readOnly, QString(), QVariant(), QStringLiteral("Gyümölcs"));
    w.openQuery(1);
    QCOMPARE(w.aElfogad->isVisible(), pickMode);
    QCOMPARE(w.aElfogad->isEnabled(), pickMode);
    for (QAction* a : {w.aUj, w.aSzerkeszt, w.aTorol}) {
        QCOMPARE(a->isVisible(), !readOnly);
        QCOMPARE(a->isEnabled(), !readOnly);
    }
    QVERIFY(w.aBezar->isVisible());

    // A double click picks in pick mode and edits otherwise (when editing is allowed).
    emit w.grid->doubleClicked(w.grid->currentIndex());
    // Rejected is also the result of a dialog nobody has closed, so in the other modes this shows
    // that the double click did not accept anything.
    QCOMPARE(w.result(), int(pickMode ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(w.editing(), !pickMode && !readOnly);
    // A read-only window writes nothing even when asked directly.
    if (readOnly) {
        w.aTorol->activate(QAction::Trigger);
        // Five is the number of live rows that init inserts, so none of them has been marked
        // deleted.
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba_kod WHERE torolve = 'N'"), -1), 5);
    }
}

void TestCodeTable::pickReturnsKeyAndName()
{
    bool checked = false;
    // The body runs while PickFromCodeTable is blocking, so it can use the test's local variables
    // by reference. It stores its finding in checked, since a failed QVERIFY inside the lambda
    // would only leave the lambda.
    auto done = WhenOpen([&](Tfrm_Torzsadat* w) {
        checked = w->currentKey() == 5 && w->aElfogad->isVisible();
        // Of the live names only Barack contains "bar", so the window opened on key 5 has to
        // return key 2.
        w->eKeres->setText(QStringLiteral("bar"));
        w->aElfogad->trigger();
    });
    QString name = QStringLiteral("előző");
    QCOMPARE(PickFromCodeTable(5, true, QStringLiteral("proba_kod"), true, false, QString(), QVariant(),
                               QStringLiteral("Gyümölcs"), &name),
             2);
    *done = true;
    QVERIFY(checked);
    QCOMPARE(name, QStringLiteral("Barack"));

    // Accepting with the edit panel open saves the row first.
    done = WhenOpen([&](Tfrm_Torzsadat* w) {
        w->aUj->trigger();
        w->eNev->setText(QStringLiteral("Egres"));
        w->aElfogad->trigger();
    });
    // Key 0 selects no existing row. The returned key is that of the row saved during accepting,
    // and its parent is 2, taken from the call.
    const qint64 added = PickFromCodeTable(0, true, QStringLiteral("proba_kod"), true, false, QStringLiteral("szulo"), 2,
                                           QStringLiteral("Gyümölcs"), &name);
    *done = true;
    QVERIFY(added > 7);
    QCOMPARE(name, QStringLiteral("Egres"));
    QCOMPARE(Row(QStringLiteral("SELECT CONCAT_WS('|', proba_kod_nev, szulo) FROM proba_kod WHERE proba_kod = %1").arg(added)),
             QStringLiteral("Egres|2"));

    done = WhenOpen([](Tfrm_Torzsadat* w) { w->aBezar->trigger(); });
    // Closing without a choice returns -1 and must leave the caller's text untouched, which this
    // value makes visible.
    name = QStringLiteral("marad");
    QCOMPARE(PickFromCodeTable(1, true, QStringLiteral("proba_kod"), true, false, QString(), QVariant(),
                               QStringLiteral("Gyümölcs"), &name),
             -1);
    *done = true;
    QCOMPARE(name, QStringLiteral("marad"));
    QVERIFY(m_prompts->entries().isEmpty());
}

void TestCodeTable::emptyTableMessages()
{
    QStringList seen;
    // Parent 99 has no rows, so the three actions run without a current row. Accepting must not
    // close the window, and the delete must report the missing row without asking for
    // confirmation.
    auto done = WhenOpen([&](Tfrm_Torzsadat* w) {
        w->aElfogad->trigger();
        seen << (w->isVisible() ? "open" : "closed");
        w->aSzerkeszt->trigger();
        seen << (w->editing() ? "editing" : "not editing");
        w->aTorol->trigger();
        w->aBezar->trigger();
    });
    QCOMPARE(PickFromCodeTable(0, true, QStringLiteral("proba_kod"), true, false, QStringLiteral("szulo"), 99,
                               QStringLiteral("Gyümölcs")),
             -1);
    *done = true;
    QCOMPARE(seen, (QStringList{"open", "not editing"}));
    // In the order triggered: accept has its own wording, while edit and delete share theirs.
    QCOMPARE(m_prompts->errors(),
             (QStringList{"Nincs kiválasztott sor.", "Nincs sor kiválasztva.", "Nincs sor kiválasztva."}));
}

void TestCodeTable::deleteRefusedByOtherRows()
{
    // The classification window of the main program, over the real schema.
    Tfrm_Torzsadat w(QStringLiteral("besorolas"), false, false, false, QString(), QVariant(), QStringLiteral("Besorolás"));
    w.openQuery(1);
    // The user agrees to the delete, so it is the server that refuses it, because category 1 still
    // uses this classification.
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{kInUse});
    QCOMPARE(Row(QStringLiteral("SELECT besorolas_nev FROM besorolas WHERE besorolas = 1")), QStringLiteral("Használt"));
    // Nothing was deleted, so nothing is logged as deleted.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM torolnaplo"), -1), 0);
    QCOMPARE(Names(w), (QStringList{"Használt", "Szabad"}));
    QCOMPARE(w.currentKey(), 1);
    // The one nobody uses goes.
    w.openQuery(3);
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    // The same single message as before: the second delete added no error of its own.
    QCOMPARE(m_prompts->errors(), QStringList{kInUse});
    QCOMPARE(Names(w), QStringList{"Használt"});
}

void TestCodeTable::refusesNameThatIsNoIdentifier()
{
    // The error handler offers to report each refusal.
    m_prompts->answerYesNo(false);
    m_prompts->answerYesNo(false);
    // Once the table name and once the parent column is not a plain identifier. Both calls return
    // -1, as a cancelled pick does. No window may open here, since nothing in this test would
    // close it.
    QCOMPARE(PickFromCodeTable(1, true, QStringLiteral("proba_kod; DROP TABLE proba_kezi"), true, false, QString(),
                               QVariant(), QStringLiteral("X")),
             -1);
    QCOMPARE(PickFromCodeTable(1, true, QStringLiteral("proba_kod"), true, false, QStringLiteral("szulo = 1 OR 1"), 1,
                               QStringLiteral("X")),
             -1);
    // Both rows of the table named in the first call are still there.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM proba_kezi"), -1), 2);
    QCOMPARE(m_prompts->entries().size(), 2);
}

void TestCodeTable::pastedTextIsFolded()
{
    Tfrm_Torzsadat w(QStringLiteral("proba_kod"), false, true, false, QString(), QVariant(), QStringLiteral("Próba"));
    w.openQuery(0);
    w.aUj->trigger();
    // None of these characters exists in latin2. Quotes, dash, ellipsis and euro sign get a plain
    // substitute, and the emoji becomes a single "?" although it takes two UTF-16 units.
    w.eNev->setText(QString::fromUtf8("„Kis” – Bt. … € 😀"));
    w.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(w.currentName(), QStringLiteral("\"Kis\" - Bt. ... EUR ?"));
    // Read back from the server as well, so the window and the table agree on the folded text.
    QCOMPARE(QueryStr(QStringLiteral("SELECT proba_kod_nev FROM proba_kod WHERE proba_kod = %1").arg(w.currentKey()),
                      QString()),
             QStringLiteral("\"Kis\" - Bt. ... EUR ?"));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
RAVIO_TEST_MAIN(TestCodeTable)
#include "tst_code_table.moc"
