// The weekly menu window offscreen against the real server: the week of the
// server's date and the steps between weeks over the year turn, closing a
// day for every subscriber once, the delivery order at its ends, the search
// kept to the tour, the subscribers, the order rows with bad input, the tour
// window's right, and the day checks in front of the prints.

#include "catalogue/item_picker_windows.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "customers/customer_picker.h"
#include "menu/menu_orders.h"
#include "menu/menu_tours.h"
#include "menu/menu_window.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "support/main_window_setup.h"
#include "support/menu_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The date holds for the database session alone: in MySQL and MariaDB, SET timestamp fixes what
// NOW() and CURRENT_DATE return on this connection. It therefore has to run before the window
// under test asks the server for today.
void MwSetToday(const char* day)
{
    // Ten in the morning keeps the moment well away from midnight, so the day read back is the day
    // given.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1 10:00:00')").arg(QLatin1String(day)));
}

// Reads column 1 of the subscriber grid from top to bottom. The names come in display order, so
// comparing the list checks the sorting as well as the filtering.
QStringList MwListed(const menu::Tfrm_Main& w)
{
    QStringList names;
    QAbstractItemModel* m = w.gridUgyfel->model();
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->index(r, 1).data().toString();
    return names;
}

// Days count from 1 for Monday, and two columns stand before them, so Wednesday (3) is column 4.
// Only the first row is looked at, and an empty grid gives false too. A false therefore means a
// closed day only where the subscriber is known to have a row.
bool MwDayEditable(const menu::Tfrm_Main& w, int day)
{
    return w.orders->rowCount() > 0 && (w.orders->flags(w.orders->index(0, 1 + day)) & Qt::ItemIsEditable);
}

} // namespace

// One database serves the whole class, while init() builds the tours, items and subscribers anew
// before each test. A test may change rows freely but must not count on what another one left.
class TestMenuWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this slot with the next one by the _data suffix and runs the test once for
    // each row added here.
    void startsOnTheServersWeek_data();
    void startsOnTheServersWeek();
    void weeksOverTheYearTurn();
    void closingWednesdayForEveryone();
    void deliveryOrderAtItsEnds();
    void searchKeepsToTheTour();
    void subscribers();
    void orderRowsAndBadInput();
    void tourWindowNeedsTheRight();
    void printsNeedTheirDay();
    void shortcutsFromTheGrids();

private:
    std::unique_ptr<menu::Tfrm_Main> openWindow();

    TestDatabase m_db;
    // Held by pointer so that init() can build a fresh one for each test and cleanup() can end it
    // at a known point.
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    int m_morning = 0, m_afternoon = 0;
    // Created in the order Anna, Béla, Dani, Cili with delivery numbers 1 to 4. Cili, the last, is
    // the only one in the afternoon tour.
    qint64 m_anna = 0, m_bela = 0, m_cili = 0, m_dani = 0;
    QStringList m_shown;   // reports shown in the preview
};

// A failure here makes Qt Test skip every test function, so none of them runs without its
// database.
void TestMenuWindow::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestMenuWindow::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    Beall() = TBeall();
    m_prompts = std::make_unique<PromptRecorder>();
    ClearMenuRows();
    m_morning = AddMenuTour(QStringLiteral("Délelőtt"));
    m_afternoon = AddMenuTour(QStringLiteral("Délután"));
    AddMenuItemRow(QStringLiteral("MENU-A"), QStringLiteral("A menü"), 1890);
    AddMenuItemRow(QStringLiteral("MENU-B"), QStringLiteral("B menü"), 2290);
    m_anna = AddMenuSubscriber(QStringLiteral("Anna Kovács"), m_morning, 1, QStringLiteral("+36 30 111 2222"));
    m_bela = AddMenuSubscriber(QStringLiteral("Béla Nagy"), m_morning, 2, QString(), QStringLiteral("bela@posta.example"));
    m_dani = AddMenuSubscriber(QStringLiteral("Dani Szűcs"), m_morning, 3);
    m_cili = AddMenuSubscriber(QStringLiteral("Cili Kovács"), m_afternoon, 4);
    // 1 January 2021 is a Friday and belongs to ISO week 53 of 2020. That is why the tests put
    // their order rows into {2020, 53}: it is the week the window opens on.
    MwSetToday("2021-01-01");
    m_shown.clear();
    ReportOutputHooks h;
    h.registeredPrinter = [](int) { return QString(); };
    // Only the document's name is kept, which is enough to tell which report got as far as the
    // preview. The lambda holds this, so cleanup() has to take the hooks away again.
    h.preview = [this](const ReportDocument& document, const QString&) { m_shown << document.name; };
    SetReportOutputHooks(h);
}

void TestMenuWindow::cleanup()
{
    ResetReportOutputHooks();
    // The clock and the report hooks are put back ahead of the comparison, because a failing
    // QCOMPARE leaves the function at once and the next test would inherit them.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    // Every test ends with this check, so a question that a test did not prepare an answer for
    // fails it even when all its own comparisons passed.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
    m_ws.reset();
}

// The caller owns the window. Rows and date must be in place before the call, since the tests
// compare the week, the list and the current subscriber right after opening.
std::unique_ptr<menu::Tfrm_Main> TestMenuWindow::openWindow()
{
    auto w = std::make_unique<menu::Tfrm_Main>();
    w->resize(1000, 600);
    w->show();
    return w;
}

void TestMenuWindow::startsOnTheServersWeek_data()
{
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("caption");
    // The two rows cover both directions of the year turn. This Friday still counts to the last
    // week of the old year, and Monday 30 December 2024 already opens week 1 of 2025. The caption
    // runs from Monday to Sunday across the turn.
    QTest::newRow("1 January 2021") << "2021-01-01" << "53. hét Délelőtt: 2020.12.28 - 2021.01.03";
    QTest::newRow("30 December 2024") << "2024-12-30" << "1. hét Délelőtt: 2024.12.30 - 2025.01.05";
}

void TestMenuWindow::startsOnTheServersWeek()
{
    QFETCH(QString, today);
    QFETCH(QString, caption);
    // Replaces the date set by init(), so it must come before the window is opened. The temporary
    // byte array lives until the call returns, which is as long as the pointer is needed.
    MwSetToday(today.toLatin1().constData());
    auto w = openWindow();
    QCOMPARE(w->pnlHet->text(), caption);
    QCOMPARE(w->tour(), m_morning);
    // the first tour's subscribers in delivery order, the first one current
    QCOMPARE(MwListed(*w), (QStringList{"Anna Kovács", "Béla Nagy", "Dani Szűcs"}));
    QCOMPARE(w->currentCustomer(), m_anna);
    QCOMPARE(w->statusPanels.at(4)->text(), QStringLiteral("felhasználó: rendszergazda"));
    // "Mai nap" comes back to it from another week
    w->setWeek({2019, 10});
    w->aMainap->trigger();
    QCOMPARE(w->pnlHet->text(), caption);
}

// 2020 has 53 ISO weeks, so the step forward has to land on week 1 of 2021 and not on week 54, and
// the step back has to find 53 again and not 52.
void TestMenuWindow::weeksOverTheYearTurn()
{
    AddMenuOrderRow({2020, 53}, m_anna, QStringLiteral("MENU-A"), {1, 2, 0, 0, 0, 0, 0});
    AddMenuOrderRow({2020, 53}, m_bela, QStringLiteral("MENU-B"), {0, 0, 1, 1, 0, 0, 0});
    auto w = openWindow();
    QVERIFY(w->week() == (MenuWeek{2020, 53}));
    QCOMPARE(w->orders->rowCount(), 1);
    // The total is the current subscriber's alone: Anna has 1 + 2 portions at 1890, which makes
    // 5670. Béla's two portions at 2290 are not in it.
    QCOMPARE(w->lOssz->text(), QStringLiteral("5 670"));

    w->aKovetkezo->trigger();
    QVERIFY(w->week() == (MenuWeek{2021, 1}));
    QCOMPARE(w->pnlHet->text(), QStringLiteral("1. hét Délelőtt: 2021.01.04 - 2021.01.10"));
    // made from the week before: the same rows and portions
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_rendel WHERE ev = 2021 AND het = 1"), 0), 2);
    // The portions array counts from 0, so index 1 is Tuesday, while MenuPortions() and
    // selectDay() count the days from 1.
    QCOMPARE(w->orders->rows().value(0).portions[1], 2);

    w->aElozo->trigger();
    QVERIFY(w->week() == (MenuWeek{2020, 53}));
    // week 52 of 2020 has no rows: refused, the week stays
    w->aElozo->trigger();
    QVERIFY(w->week() == (MenuWeek{2020, 53}));
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Erre a hétre nincs adat."));
}

void TestMenuWindow::closingWednesdayForEveryone()
{
    const MenuWeek week{2020, 53};
    // Wednesday holds 2, 1 and 3 portions in the three rows, and the third row belongs to the
    // afternoon tour, which the window does not show. The sums further down rest on these numbers.
    const qint64 a = AddMenuOrderRow(week, m_anna, QStringLiteral("MENU-A"), {1, 1, 2, 1, 1, 0, 0});
    const qint64 b = AddMenuOrderRow(week, m_bela, QStringLiteral("MENU-A"), {0, 0, 1, 0, 0, 0, 0});
    const qint64 c = AddMenuOrderRow(week, m_cili, QStringLiteral("MENU-B"), {0, 0, 3, 0, 0, 0, 0});
    auto w = openWindow();

    // no day: the code column is focused
    w->selectDay(0);
    w->aKonyvel->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Nincs nap kiválasztva."));

    // answered no: nothing closes
    w->selectDay(3);
    m_prompts->answerYesNo(false);
    w->aKonyvel->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Valóban lezárod a napot? (Szerda)"));
    // Asked of the stored rows and not of the window, so a close that was written in spite of the
    // "Nem" would be noticed.
    QVERIFY(!MenuDayClosed(week, 3));

    m_prompts->answerYesNo(true);
    w->aKonyvel->trigger();
    for (qint64 row : {a, b, c})
        QCOMPARE(MenuClosedFlag(row, 3), QStringLiteral("I"));
    // One booking for each order row of the day, three in all. Closing is not limited to the tour
    // on screen, otherwise Cili's row would be missing.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_konyv"), 0), 3);
    QVERIFY(!MwDayEditable(*w, 3));
    QVERIFY(MwDayEditable(*w, 2));
    // Column 4 is Wednesday again; a closed day shows in its own background colour.
    QCOMPARE(w->orders->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(193, 255, 224));
    // The selected day has to outlive the reload after closing, or the next command would act on
    // another day.
    QCOMPARE(w->selectedDay(), 3);
    // read-only for the other subscribers of the week, of another tour too
    QVERIFY(w->locateCustomer(m_bela));
    QVERIFY(!MwDayEditable(*w, 3));

    // from a subscriber without rows the second close is refused as well
    QVERIFY(w->locateCustomer(m_dani));
    // With no rows on screen there is no closed cell to look at, so the refusal below has to come
    // from the state of the whole week in the database.
    QCOMPARE(w->orders->rowCount(), 0);
    w->aKonyvel->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Nap már le van zárva."));
    QVERIFY(w->locateCustomer(m_anna));
    w->selectDay(3);
    w->aKonyvel->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Nap már le van zárva."));
    // booked once
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_konyv"), 0), 3);
    // 2 + 1 + 3 portions make 6. Had either of the refused closes booked again, there would be
    // more than three rows and a larger sum.
    QCOMPARE(QueryInt(QStringLiteral("SELECT SUM(db) FROM mn_konyv"), 0), 6);
    // a typed Wednesday value is not taken
    QVERIFY(!w->orders->setData(w->orders->index(0, 4), 9, Qt::EditRole));
    // Besides the refused setData(), the stored portion is read back, so a value written in spite
    // of the false return would show up.
    QCOMPARE(MenuPortions(a, 3), 2);
}

void TestMenuWindow::deliveryOrderAtItsEnds()
{
    auto w = openWindow();
    // Lists the delivery numbers in order of the subscribers' keys, so a place in the text stands
    // for a person. It starts as 1,2,3,4 and a swap shows as two changed places.
    const auto numbers = [] {
        return QueryStr(QStringLiteral("SELECT GROUP_CONCAT(menusorrend ORDER BY ugyfel) FROM ugyfel"), QString());
    };
    const QString before = numbers();
    QVERIFY(w->locateCustomer(m_anna));
    w->aFeljebb->trigger();
    QCOMPARE(numbers(), before);
    // the last of all subscribers (another tour's) goes no lower
    ExecSql(QStringLiteral("UPDATE ugyfel SET mn_turnus = %1 WHERE ugyfel = %2").arg(m_morning).arg(m_cili));
    // The tour was changed behind the window's back by SQL, so the list has to be read again
    // before Cili can be located.
    w->aFrissit->trigger();
    QVERIFY(w->locateCustomer(m_cili));
    w->aLejjebb->trigger();
    QCOMPARE(numbers(), before);
    // At both ends the command does nothing and says nothing, neither an error nor a question.
    QVERIFY(m_prompts->texts().isEmpty());

    // a swap exchanges exactly two numbers and stays on the moved subscriber
    QVERIFY(w->locateCustomer(m_bela));
    w->aFeljebb->trigger();
    // Béla and Anna trade 1 and 2; Dani and Cili keep 3 and 4. Moving him down again must give
    // back the starting text.
    QCOMPARE(numbers(), QStringLiteral("2,1,3,4"));
    QCOMPARE(w->currentCustomer(), m_bela);
    QCOMPARE(MwListed(*w).first(), QStringLiteral("Béla Nagy"));
    w->aLejjebb->trigger();
    QCOMPARE(numbers(), before);
}

void TestMenuWindow::searchKeepsToTheTour()
{
    auto w = openWindow();
    // Typed in lower case and still found, so case does not matter. The next two searches match
    // part of the phone number and part of the mail address.
    w->eKeres->setText(QStringLiteral("kovács"));
    QCOMPARE(MwListed(*w), QStringList{"Anna Kovács"});   // Cili Kovács is in the other tour
    QCOMPARE(w->currentCustomer(), m_anna);
    w->eKeres->setText(QStringLiteral("111 22"));
    QCOMPARE(MwListed(*w), QStringList{"Anna Kovács"});
    w->eKeres->setText(QStringLiteral("posta.example"));
    QCOMPARE(MwListed(*w), QStringList{"Béla Nagy"});
    QCOMPARE(w->currentCustomer(), m_bela);
    // a quote is only a character
    w->eKeres->setText(QStringLiteral("x' OR '1'='1"));
    QCOMPARE(MwListed(*w), QStringList());
    // With an empty list there is no current subscriber, and -1 stands for that.
    QCOMPARE(w->currentCustomer(), -1);
    w->eKeres->clear();
    QCOMPARE(MwListed(*w).size(), 3);
}

void TestMenuWindow::subscribers()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, menuzik) VALUES ('Erika Új', 'N')"));
    // LAST_INSERT_ID() belongs to the connection and changes with the next insert, so it is read
    // before the order row is added.
    const qint64 erika = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    const qint64 row = AddMenuOrderRow({2020, 53}, m_bela, QStringLiteral("MENU-A"), {1, 0, 0, 0, 0, 0, 0});
    auto w = openWindow();

    // The handler is set up before the action is triggered, because trigger() does not return
    // until the modal window closes. The same order is needed for every picker in these tests.
    WhenModal<Tfrm_UgyfelValaszt>([erika](Tfrm_UgyfelValaszt* d) {
        d->openQuery(erika);
        d->aKivalaszt->trigger();
    });
    w->aUgyfel->trigger();
    QCOMPARE(MwListed(*w), (QStringList{"Anna Kovács", "Béla Nagy", "Dani Szűcs", "Erika Új"}));
    QCOMPARE(w->currentCustomer(), erika);
    // The highest number so far is Cili's 4 in the other tour, so the new subscriber gets 5:
    // numbering runs over all tours and not within one.
    QCOMPARE(DeliveryNumber(erika), 5);

    // the end of a subscription asks nothing and keeps the rows
    QVERIFY(w->locateCustomer(m_bela));
    w->aUgyfelTorol->trigger();
    QCOMPARE(MwListed(*w), (QStringList{"Anna Kovács", "Dani Szűcs", "Erika Új"}));
    QCOMPARE(MenuPortions(row, 1), 1);
    QVERIFY(m_prompts->entries().isEmpty());

    // to the other tour
    QVERIFY(w->locateCustomer(m_dani));
    WhenModal<Tfrm_TorzsTurnus>([this](Tfrm_TorzsTurnus* d) {
        d->openQuery(m_afternoon);
        d->aElfogad->trigger();
    });
    w->aTurnusba->trigger();
    QCOMPARE(QueryInt(QStringLiteral("SELECT mn_turnus FROM ugyfel WHERE ugyfel = %1").arg(m_dani), 0), m_afternoon);
    QCOMPARE(MwListed(*w), (QStringList{"Anna Kovács", "Erika Új"}));

    // choosing the other tour shows its subscribers and its name
    WhenModal<Tfrm_TorzsTurnus>([this](Tfrm_TorzsTurnus* d) {
        d->openQuery(m_afternoon);
        d->aElfogad->trigger();
    });
    w->aTurnus->trigger();
    QCOMPARE(w->tour(), m_afternoon);
    QVERIFY(w->pnlHet->text().startsWith(QStringLiteral("53. hét Délután: ")));
    // Dani comes before Cili because he kept his number 3 when he changed tour. A new number at
    // the end would have put him after her 4.
    QCOMPARE(MwListed(*w), (QStringList{"Dani Szűcs", "Cili Kovács"}));
}

void TestMenuWindow::orderRowsAndBadInput()
{
    auto w = openWindow();
    QCOMPARE(w->currentCustomer(), m_anna);
    WhenModal<Tfrm_CikkszamValaszt>([](Tfrm_CikkszamValaszt* d) {
        d->openList(QStringLiteral("MENU-B"));
        d->aElfogad->trigger();
    });
    w->aUj->trigger();
    QCOMPARE(w->orders->rowCount(), 1);
    QCOMPARE(w->orders->rows().at(0).code, QStringLiteral("MENU-B"));
    w->aOsszes->trigger();
    // The second run must add nothing. MENU-B is already there from the picker, the first run adds
    // the missing MENU-A, and two rows remain however often it is repeated.
    w->aOsszes->trigger();
    QCOMPARE(w->orders->rowCount(), 2);

    // a portion is saved at once; letters are refused and the stored value stays
    const QModelIndex tuesday = w->orders->index(0, 3);
    QVERIFY(w->orders->setData(tuesday, QStringLiteral("2"), Qt::EditRole));
    // Rows are addressed by their stored id from here on, since a place in the grid says nothing
    // about the database row.
    const qint64 id = w->orders->rows().at(0).id;
    QCOMPARE(MenuPortions(id, 2), 2);
    // One value for each kind of bad input: a letter after a digit, a negative number and one that
    // is too large.
    for (const char* bad : {"2a", "-1", "1000"}) {
        QVERIFY(!w->orders->setData(tuesday, QString::fromLatin1(bad), Qt::EditRole));
        QCOMPARE(m_prompts->texts().last(), QStringLiteral("Érvénytelen érték megadás"));
    }
    QCOMPARE(MenuPortions(id, 2), 2);
    // Two portions at 1890 make 3780, so the first row is MENU-A although MENU-B was added first.
    QCOMPARE(w->lOssz->text(), QStringLiteral("3 780"));

    // deleting asks, "Nem" keeps the row
    w->gridRendel->setCurrentIndex(w->orders->index(0, 0));
    m_prompts->answerYesNo(false);
    w->aTorol->trigger();
    QCOMPARE(w->orders->rowCount(), 2);
    QVERIFY(m_prompts->entries().last().defaultNo);
    m_prompts->answerYesNo(true);
    w->aTorol->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(w->orders->rowCount(), 1);
}

void TestMenuWindow::tourWindowNeedsTheRight()
{
    CurrentSession().rights.rendszergazda = false;
    {
        // The window lives in its own block, so it is gone before the right is given back. New and
        // delete each have to refuse by themselves, which gives the same message twice.
        Tfrm_TorzsTurnus tours(false);
        tours.openQuery(m_morning);
        tours.aUj->trigger();
        tours.aTorol->trigger();
        QCOMPARE(m_prompts->errors(), (QStringList{"Nincs jogosultság a művelethez.", "Nincs jogosultság a művelethez."}));
    }
    CurrentSession().rights.rendszergazda = true;
    Tfrm_TorzsTurnus tours(false);
    tours.openQuery(m_morning);
    // an empty name keeps the editor open with what was typed
    WhenModal<Tfrm_TorzsTurnus_Szerkeszt>([](Tfrm_TorzsTurnus_Szerkeszt* d) {
        d->eNev->setText(QStringLiteral("  "));
        d->bOk->click();
        QVERIFY(d->isVisible());
        d->eNev->setText(QStringLiteral("Este"));
        d->bOk->click();
    });
    tours.aUj->trigger();
    QVERIFY(m_prompts->errors().last().startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_turnus WHERE mn_turnus_nev = 'Este'"), 0), 1);
    QCOMPARE(tours.currentName(), QStringLiteral("Este"));

    // a deleted tour keeps its subscribers' tour numbers
    tours.openQuery(m_afternoon);
    m_prompts->answerYesNo(true);
    tours.aTorol->trigger();
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_turnus WHERE mn_turnus = %1").arg(m_afternoon), 0), 0);
    // Cili's record still names the tour that is gone, so code reading a subscriber's tour must
    // cope with a number that has no row in mn_turnus.
    QCOMPARE(QueryInt(QStringLiteral("SELECT mn_turnus FROM ugyfel WHERE ugyfel = %1").arg(m_cili), 0), m_afternoon);

    // the search moves to the first name beginning with the text
    tours.eKeres->setText(QStringLiteral("es"));
    QCOMPARE(tours.currentName(), QStringLiteral("Este"));
    // Searching moves the current row and does not filter: Délelőtt and Este are both still
    // listed.
    QCOMPARE(tours.rowCount(), 2);
}

void TestMenuWindow::printsNeedTheirDay()
{
    AddMenuOrderRow({2020, 53}, m_anna, QStringLiteral("MENU-A"), {1, 1, 1, 1, 1, 0, 0});
    auto w = openWindow();
    w->selectDay(0);
    for (QAction* a : {w->aKiszallLista, w->aGyartLista, w->aKiszallLista2, w->aKiszallit, w->aKiszallit2})
        a->trigger();
    // All five prints stop at the missing day with the same words, so none of them goes on to the
    // tour question.
    QCOMPARE(m_prompts->texts(), QStringList(5, QStringLiteral("Nincs nap kiválasztva.")));
    m_prompts->clear();
    w->selectDay(2);
    // These three also need the day to be closed. The other two prints work on an open day, as the
    // steps below show with Tuesday still selected.
    for (QAction* a : {w->aKiszallLista2, w->aKiszallit, w->aKiszallit2})
        a->trigger();
    QCOMPARE(m_prompts->texts(), QStringList(3, QStringLiteral("Nap még nincs lezárva.")));
    QVERIFY(m_shown.isEmpty());
    m_prompts->clear();

    // the tour question: Mégsem prints nothing, Igen the tour, Nem every tour
    m_prompts->answerYesNoCancel(-1);
    w->aGyartLista->trigger();
    QCOMPARE(m_prompts->texts().last(), QStringLiteral("Csak az aktuális turnust (Délelőtt) nyomtassam?"));
    QCOMPARE(m_prompts->entries().last().caption, QStringLiteral("Kérdés"));
    QVERIFY(m_shown.isEmpty());
    m_prompts->answerYesNoCancel(1);
    w->aKiszallLista->trigger();
    m_prompts->answerYesNoCancel(0);
    w->aOsszAr->trigger();
    // Just two names are recorded: the cancelled production list never reached the preview. The
    // hook keeps names only, so which tours were printed is not compared here.
    QCOMPARE(m_shown, (QStringList{"qrKiszallLista", "qrOsszAr"}));
}

void TestMenuWindow::shortcutsFromTheGrids()
{
    AddMenuOrderRow({2020, 53}, m_anna, QStringLiteral("MENU-A"), {1, 0, 0, 0, 0, 0, 0});
    auto w = openWindow();
    w->activateWindow();
    // Qt delivers shortcuts only within the active window, so the keys below would be lost without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->gridUgyfel->setFocus();
    // The key goes to the grid and not to the window, because a table uses the arrow keys itself.
    // The test proves that the window's shortcut wins over the grid's own handling.
    QTest::keyClick(w->gridUgyfel, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(w->week() == (MenuWeek{2021, 1}));
    QTest::keyClick(w->gridUgyfel, Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(w->week() == (MenuWeek{2020, 53}));
    // Alt+Down from the first subscriber of the list
    QTest::keyClick(w->gridUgyfel, Qt::Key_Down, Qt::AltModifier);
    // Anna trades numbers with Béla, who stands next in the list, so her 1 becomes 2.
    QCOMPARE(DeliveryNumber(m_anna), 2);
    // F11 in the order grid on Monday
    w->gridRendel->setFocus();
    // Selected after the focus has moved, so that Monday is the day F11 finds.
    w->selectDay(1);
    m_prompts->answerYesNo(true);
    QTest::keyClick(w->gridRendel, Qt::Key_F11);
    QVERIFY(MenuDayClosed({2020, 53}, 1));
}

// The .moc file is included below because a class with Q_OBJECT declared in a .cpp needs its
// meta-object code compiled into the same unit.
RAVIO_TEST_MAIN(TestMenuWindow)
#include "tst_menu_window.moc"
