// The weekly menu in the database: a new week made from the one before,
// menu items added once, the delivery order swapped and renumbered, a day
// closed for the whole week and booked once, the guard of closed days, and
// the rows the lists read.

#include "core/db.h"
#include "menu/menu_orders.h"
#include "support/menu_rows.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

const MenuWeek kDbWeek{2020, 53};

// "name=value" of a procedure's rows, one text per row, the columns given.
QStringList MdbRows(const QString& call, const QStringList& columns)
{
    QStringList out;
    QSqlQuery q = RunSql(call);
    while (q.next()) {
        QStringList parts;
        for (const QString& c : columns)
            parts << q.value(c).toString();
        out << parts.join(QLatin1Char('|'));
    }
    DrainResults(q);
    return out;
}

QString MdbRefusal(const QString& sql)
{
    try {
        ExecSql(sql);
    } catch (const DbError& e) {
        return RefusalText(e);
    }
    return QStringLiteral("(accepted)");
}

} // namespace

class TestMenuDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void newWeekFromThePreviousOne();
    void menuItemsAddedOnce();
    void deliveryOrderSwaps();
    void renumberingCloseGaps();
    void closingBooksOnceForTheWholeWeek();
    void closedDayIsGuarded();
    void failedBookingClosesNothing();
    void subscribing();
    void listRows();
    void receiptRows();

private:
    TestDatabase m_db;
    int m_morning = 0;
    int m_afternoon = 0;
    qint64 m_anna = 0, m_bela = 0, m_cili = 0;
};

void TestMenuDb::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestMenuDb::init()
{
    ClearMenuRows();
    m_morning = AddMenuTour(QStringLiteral("Délelőtt"));
    m_afternoon = AddMenuTour(QStringLiteral("Délután"));
    AddMenuItemRow(QStringLiteral("MENU-A"), QStringLiteral("A menü"), 1890);
    AddMenuItemRow(QStringLiteral("MENU-B"), QStringLiteral("B menü"), 2290);
    AddMenuItemRow(QStringLiteral("T-LEVES"), QStringLiteral("Leves (nem menü)"), 990, false);
    m_anna = AddMenuSubscriber(QStringLiteral("Anna Kovács"), m_morning, 1);
    m_bela = AddMenuSubscriber(QStringLiteral("Béla Nagy"), m_morning, 2);
    m_cili = AddMenuSubscriber(QStringLiteral("Cili Tóth"), m_afternoon, 3);
}

void TestMenuDb::newWeekFromThePreviousOne()
{
    AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {1, 1, 1, 1, 1, 0, 0});
    AddMenuOrderRow(kDbWeek, m_cili, QStringLiteral("MENU-B"), {0, 2, 0, 2, 0, 0, 0});
    const qint64 former = AddMenuOrderRow(kDbWeek, m_bela, QStringLiteral("MENU-A"), {1, 0, 0, 0, 0, 0, 0});
    ExecSql(QStringLiteral("UPDATE ugyfel SET menuzik = 'N' WHERE ugyfel = %1").arg(m_bela));
    CloseMenuDay(kDbWeek, 1);

    QVERIFY(!MenuWeekHasRows({2021, 1}));
    const MenuWeek next = StepToNextWeek(kDbWeek);
    QVERIFY(next == (MenuWeek{2021, 1}));
    // the subscribers' rows with their portions, open on every day; the
    // former subscriber is not carried over
    QCOMPARE(MdbRows(QStringLiteral("SELECT ugyfel, cikkszam, db1, db2, db4, fiz1 FROM mn_rendel WHERE ev = 2021 AND het = 1 "
                                    "ORDER BY ugyfel"),
                     {"ugyfel", "cikkszam", "db1", "db2", "db4", "fiz1"}),
             (QStringList{QStringLiteral("%1|MENU-A|1|1|1|N").arg(m_anna), QStringLiteral("%1|MENU-B|0|2|2|N").arg(m_cili)}));
    QCOMPARE(MenuPortions(former, 1), 1);

    // a week that has rows is not made again
    ExecSql(QStringLiteral("UPDATE mn_rendel SET db3 = 5 WHERE ev = 2021 AND het = 1 AND ugyfel = %1").arg(m_anna));
    QVERIFY(StepToNextWeek(kDbWeek) == next);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_rendel WHERE ev = 2021 AND het = 1"), 0), 2);
    QCOMPARE(QueryInt(QStringLiteral("SELECT db3 FROM mn_rendel WHERE ev = 2021 AND het = 1 AND ugyfel = %1").arg(m_anna), 0), 5);

    // a week out of range is refused by the database
    QCOMPARE(MdbRefusal(QStringLiteral("CALL sp_mn_ujhet(2021, 54, 2021, 1)")), QStringLiteral("Érvénytelen hét."));
}

void TestMenuDb::menuItemsAddedOnce()
{
    AddMenuItem(kDbWeek, m_anna, QStringLiteral("MENU-A"));
    AddMenuItem(kDbWeek, m_anna, QStringLiteral("MENU-A"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_rendel WHERE ugyfel = %1").arg(m_anna), 0), 1);
    QCOMPARE(QueryStr(QStringLiteral("SELECT cikkszam_nev FROM mn_rendel WHERE ugyfel = %1").arg(m_anna), QString()),
             QStringLiteral("A menü"));
    // "Összes": the other menu item, not the soup, and nothing twice
    AddAllMenuItems(kDbWeek, m_anna);
    AddAllMenuItems(kDbWeek, m_anna);
    QCOMPARE(MdbRows(QStringLiteral("SELECT cikkszam FROM mn_rendel WHERE ugyfel = %1 ORDER BY cikkszam").arg(m_anna),
                     {"cikkszam"}),
             (QStringList{"MENU-A", "MENU-B"}));
    // a quote in a code is only a character
    AddMenuItem(kDbWeek, m_anna, QStringLiteral("X'); DELETE FROM mn_rendel; --"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_rendel WHERE ugyfel = %1").arg(m_anna), 0), 3);
}

void TestMenuDb::deliveryOrderSwaps()
{
    // a non-subscriber holding number 2 is never touched
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, menuzik, menusorrend) VALUES ('Kívülálló', 'N', 2)"));
    const auto numbers = [this] {
        return MdbRows(QStringLiteral("SELECT ugyfel_nev, menusorrend FROM ugyfel ORDER BY ugyfel"), {"ugyfel_nev", "menusorrend"});
    };
    const QStringList before = numbers();
    QVERIFY(!MoveInDeliveryOrder(m_anna, -1));   // the first goes no higher
    QVERIFY(!MoveInDeliveryOrder(m_cili, 1));    // the last goes no lower
    QCOMPARE(numbers(), before);

    QVERIFY(MoveInDeliveryOrder(m_bela, -1));
    QCOMPARE(numbers(), (QStringList{"Anna Kovács|2", "Béla Nagy|1", "Cili Tóth|3", "Kívülálló|2"}));
    // "Lejjebb" crosses tours: the next number belongs to another tour's subscriber
    QVERIFY(MoveInDeliveryOrder(m_anna, 1));
    QCOMPARE(numbers(), (QStringList{"Anna Kovács|3", "Béla Nagy|1", "Cili Tóth|2", "Kívülálló|2"}));
}

void TestMenuDb::renumberingCloseGaps()
{
    ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = 10 WHERE ugyfel = %1").arg(m_anna));
    ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = 0 WHERE ugyfel = %1").arg(m_bela));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, menuzik, menusorrend) VALUES ('Kívülálló', 'N', 7)"));
    ExecSql(QStringLiteral("CALL sp_menusorrend()"));
    QCOMPARE(MdbRows(QStringLiteral("SELECT ugyfel_nev, menusorrend FROM ugyfel ORDER BY ugyfel"), {"ugyfel_nev", "menusorrend"}),
             (QStringList{"Anna Kovács|2", "Béla Nagy|3", "Cili Tóth|1", "Kívülálló|0"}));
}

void TestMenuDb::closingBooksOnceForTheWholeWeek()
{
    const qint64 a = AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {1, 1, 2, 1, 1, 0, 0});
    const qint64 b = AddMenuOrderRow(kDbWeek, m_cili, QStringLiteral("MENU-B"), {0, 0, 1, 0, 0, 0, 0});
    const qint64 other = AddMenuOrderRow({2021, 1}, m_anna, QStringLiteral("MENU-A"), {1, 1, 1, 1, 1, 0, 0});
    QVERIFY(!MenuDayClosed(kDbWeek, 3));
    CloseMenuDay(kDbWeek, 3);
    QVERIFY(MenuDayClosed(kDbWeek, 3));
    QCOMPARE(MenuClosedFlag(a, 3), QStringLiteral("I"));
    QCOMPARE(MenuClosedFlag(b, 3), QStringLiteral("I"));
    QCOMPARE(MenuClosedFlag(a, 2), QStringLiteral("N"));
    QCOMPARE(MenuClosedFlag(other, 3), QStringLiteral("N"));
    const QStringList booked{QStringLiteral("%1|MENU-A|2|1890|3780").arg(m_anna),
                             QStringLiteral("%1|MENU-B|1|2290|2290").arg(m_cili)};
    const QString bookedSql = QStringLiteral("SELECT ugyfel, cikkszam, db, ear, osszar FROM mn_konyv WHERE ev = 2020 AND "
                                             "het = 53 AND nap = 3 ORDER BY ugyfel");
    QCOMPARE(MdbRows(bookedSql, {"ugyfel", "cikkszam", "db", "ear", "osszar"}), booked);

    // closing again (another station, or the procedure called twice) books nothing more
    CloseMenuDay(kDbWeek, 3);
    ExecSql(QStringLiteral("CALL sp_menukonyvel(2020, 53, 3)"));
    QCOMPARE(MdbRows(bookedSql, {"ugyfel", "cikkszam", "db", "ear", "osszar"}), booked);
    // a price change afterwards leaves the booked day as it was
    ExecSql(QStringLiteral("UPDATE cikkszam SET ar = 9999 WHERE cikkszam = 'MENU-A'"));
    QCOMPARE(MdbRows(bookedSql, {"ugyfel", "cikkszam", "db", "ear", "osszar"}), booked);

    // a day out of range changes nothing
    QCOMPARE(MdbRefusal(QStringLiteral("CALL sp_menukonyvel(2020, 53, 8)")), QStringLiteral("Érvénytelen nap."));
    QVERIFY_THROWS_EXCEPTION(DbError, CloseMenuDay(kDbWeek, 0));
}

void TestMenuDb::closedDayIsGuarded()
{
    const qint64 a = AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {1, 1, 2, 1, 1, 0, 0});
    const qint64 empty = AddMenuOrderRow(kDbWeek, m_bela, QStringLiteral("MENU-B"), {0, 0, 0, 0, 0, 0, 0});
    CloseMenuDay(kDbWeek, 3);
    const QString refused = QStringLiteral("A nap le van zárva, az adag nem módosítható.");
    QCOMPARE(MdbRefusal(QStringLiteral("UPDATE mn_rendel SET db3 = 5 WHERE mn_rendel = %1").arg(a)), refused);
    QCOMPARE(MenuPortions(a, 3), 2);
    // the flag never goes back
    ExecSql(QStringLiteral("UPDATE mn_rendel SET fiz3 = 'N' WHERE mn_rendel = %1").arg(a));
    QCOMPARE(MenuClosedFlag(a, 3), QStringLiteral("I"));
    // the window's save writes the open days only
    SaveMenuPortions(a, {4, 4, 9, 4, 4, 0, 0});
    QCOMPARE(MenuPortions(a, 1), 4);
    QCOMPARE(MenuPortions(a, 3), 2);
    // a new row of the week is closed on Wednesday too, and may not bring Wednesday portions
    const qint64 added = AddMenuOrderRow(kDbWeek, m_cili, QStringLiteral("MENU-A"), {0, 1, 0, 0, 0, 0, 0});
    QCOMPARE(MenuClosedFlag(added, 3), QStringLiteral("I"));
    QCOMPARE(MenuClosedFlag(added, 2), QStringLiteral("N"));
    QCOMPARE(MdbRefusal(QStringLiteral("INSERT INTO mn_rendel (ev, het, ugyfel, cikkszam, db3) VALUES (2020, 53, %1, "
                                       "'MENU-B', 1)")
                            .arg(m_cili)),
             refused);
    // a delivered row stays; a row without Wednesday portions may go
    QCOMPARE(MdbRefusal(QStringLiteral("DELETE FROM mn_rendel WHERE mn_rendel = %1").arg(a)),
             QStringLiteral("Lezárt napon kiszállított sor nem törölhető."));
    ExecSql(QStringLiteral("DELETE FROM mn_rendel WHERE mn_rendel = %1").arg(empty));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_rendel WHERE mn_rendel IN (%1, %2)").arg(a).arg(empty), 0), 1);
}

void TestMenuDb::failedBookingClosesNothing()
{
    const qint64 a = AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {0, 0, 2, 0, 0, 0, 0});
    // the booking fails after the flags were set: the whole close is undone
    ExecSql(QStringLiteral("CREATE TRIGGER tr_teszt_konyv BEFORE INSERT ON mn_konyv FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Könyvelés elutasítva.'"));
    try {
        CloseMenuDay(kDbWeek, 3);
        QFAIL("the close went through");
    } catch (const DbError& e) {
        QCOMPARE(RefusalText(e), QStringLiteral("Könyvelés elutasítva."));
    }
    ExecSql(QStringLiteral("DROP TRIGGER tr_teszt_konyv"));
    QCOMPARE(MenuClosedFlag(a, 3), QStringLiteral("N"));
    QVERIFY(!MenuDayClosed(kDbWeek, 3));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_konyv"), -1), 0);
    // and it closes once the booking works
    CloseMenuDay(kDbWeek, 3);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mn_konyv"), -1), 1);
}

void TestMenuDb::subscribing()
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, menuzik, menusorrend) VALUES ('Dóra Kiss', 'N', 1)"));
    const qint64 dora = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    SubscribeCustomer(dora, m_afternoon);
    QCOMPARE(MdbRows(QStringLiteral("SELECT menuzik, menusorrend, mn_turnus FROM ugyfel WHERE ugyfel = %1").arg(dora),
                     {"menuzik", "menusorrend", "mn_turnus"}),
             QStringList{QStringLiteral("I|4|%1").arg(m_afternoon)});
    // a subscriber subscribed again goes to the end and into the tour
    SubscribeCustomer(m_anna, m_afternoon);
    QCOMPARE(DeliveryNumber(m_anna), 5);
    QCOMPARE(QueryInt(QStringLiteral("SELECT mn_turnus FROM ugyfel WHERE ugyfel = %1").arg(m_anna), 0), m_afternoon);

    // the end of a subscription keeps the rows
    const qint64 row = AddMenuOrderRow(kDbWeek, m_bela, QStringLiteral("MENU-A"), {1, 1, 1, 1, 1, 0, 0});
    EndSubscription(m_bela);
    QCOMPARE(MdbRows(QStringLiteral("SELECT menuzik, mn_turnus FROM ugyfel WHERE ugyfel = %1").arg(m_bela),
                     {"menuzik", "mn_turnus"}),
             QStringList{"N|-1"});
    QCOMPARE(MenuPortions(row, 1), 1);

    // a deleted customer cannot subscribe; nothing changes
    ExecSql(QStringLiteral("UPDATE ugyfel SET torolve = 'I' WHERE ugyfel = %1").arg(m_bela));
    try {
        SubscribeCustomer(m_bela, m_morning);
        QFAIL("a deleted customer subscribed");
    } catch (const DbError& e) {
        QCOMPARE(RefusalText(e), QStringLiteral("Törölt ügyfél nem lehet menü előfizető."));
    }
    QCOMPARE(QueryStr(QStringLiteral("SELECT menuzik FROM ugyfel WHERE ugyfel = %1").arg(m_bela), QString()),
             QStringLiteral("N"));
}

void TestMenuDb::listRows()
{
    AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {0, 0, 2, 0, 0, 0, 0});
    AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-B"), {0, 0, 1, 0, 0, 0, 0});
    AddMenuOrderRow(kDbWeek, m_bela, QStringLiteral("MENU-A"), {1, 0, 0, 0, 0, 0, 0});   // nothing on Wednesday
    AddMenuOrderRow(kDbWeek, m_cili, QStringLiteral("MENU-A"), {0, 0, 3, 0, 0, 0, 0});
    AddMenuOrderRow({2021, 1}, m_cili, QStringLiteral("MENU-A"), {0, 0, 7, 0, 0, 0, 0});  // another week
    // Cili first in the delivery order
    ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = 0 WHERE ugyfel = %1").arg(m_cili));

    QCOMPARE(MdbRows(QStringLiteral("CALL sp_kisszalllista(2020, 53, 3, -1)"), {"ugyfel_nev", "cimstr", "csengonev"}),
             (QStringList{"Cili Tóth|1111 Budapest, Fő utca 1.|Cili", "Anna Kovács|1111 Budapest, Fő utca 1.|Anna"}));
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_kisszalllista(2020, 53, 3, %1)").arg(m_morning), {"ugyfel_nev"}),
             QStringList{"Anna Kovács"});
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_kisszalllista2(2020, 53, 3, -1)"), {"ugyfel_nev", "cikkszam", "db"}),
             (QStringList{"Cili Tóth|MENU-A|3", "Anna Kovács|MENU-A|2", "Anna Kovács|MENU-B|1"}));
    // the production list of every tour sums every tour
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_gyartlista(2020, 53, 3, -1)"), {"cikkszam", "osszdb"}),
             (QStringList{"MENU-A|5", "MENU-B|1"}));
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_gyartlista(2020, 53, 3, %1)").arg(m_afternoon), {"cikkszam", "osszdb"}),
             (QStringList{"MENU-A|3"}));
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_mn_osszar(2020, 53, -1)"), {"ugyfel_nev", "mn_turnus_nev", "ossz"}),
             (QStringList{"Cili Tóth|Délután|5670", "Anna Kovács|Délelőtt|6070", "Béla Nagy|Délelőtt|1890"}));
    // a deleted tour's subscribers fall out of every tour's list
    ExecSql(QStringLiteral("DELETE FROM mn_turnus WHERE mn_turnus = %1").arg(m_afternoon));
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_kisszalllista(2020, 53, 3, %1)").arg(m_afternoon), {"ugyfel_nev"}),
             QStringList{"Cili Tóth"});
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_kisszalllista(2020, 53, 3, %1)").arg(m_morning), {"ugyfel_nev"}),
             QStringList{"Anna Kovács"});
    // no rows: an empty list
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_gyartlista(2020, 52, 3, -1)"), {"cikkszam"}), QStringList());
}

void TestMenuDb::receiptRows()
{
    AddMenuItemRow(QStringLiteral("T-SUTI"), QStringLiteral("Süti"), 563);
    AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("MENU-A"), {0, 0, 1, 0, 0, 0, 0});
    AddMenuOrderRow(kDbWeek, m_anna, QStringLiteral("T-SUTI"), {0, 0, 2, 1, 0, 0, 0});
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_menublokk(2020, 53, 3, %1)").arg(m_anna),
                     {"ugyfel_nev", "mn_turnus_nev", "cikkszam", "db", "ear", "osszar", "brutto"}),
             (QStringList{"Anna Kovács|Délelőtt|MENU-A|1|1890|1890|3016",
                          "Anna Kovács|Délelőtt|T-SUTI|2|563|1126|3016"}));
    QCOMPARE(MdbRows(QStringLiteral("CALL sp_menublokk(2020, 53, 5, %1)").arg(m_anna), {"cikkszam"}), QStringList());
}

RAVIO_TEST_GUILESS_MAIN(TestMenuDb)
#include "tst_menu_db.moc"
