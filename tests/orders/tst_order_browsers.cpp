// The order browsers against the real server: the three tabs of a period,
// the courier filter kept over a new period, the title sort, one dish's
// orders and its text report, and a customer's earlier orders.

#include "core/db.h"
#include "core/session.h"
#include "core/workstation_settings.h"
#include "orders/order_browsers.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "support/db_rows.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

// Runs the order browsers on a fixed set of orders and compares their rows, filters, sorting and
// reports with figures worked out by hand. The orders are inserted once for the whole run and the
// tests only read them, so a new row in initTestCase can change the counts and totals of several
// tests at once. What does vary is process-wide state: init sets the session anew before each
// test, cleanup clears the courier picker, and the tests that print or build reports set up the
// workstation and output hooks themselves. One test needs no orders, as it gives the report its
// rows directly.
class TestOrderBrowsers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dishReportLayout();
    void threeTabs();
    void courierFilterSurvivesThePeriod();
    void titleSortOrdersTheRows();
    void dishBrowserReport();
    void customerHistory();
    void customerHistoryGraphicPrint();

private:
    TestDatabase m_db;
};

void TestOrderBrowsers::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Both couriers belong to kitchen 0, the one init puts into the session.
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, raktar) VALUES ('F1', 'Gyors Gábor', 0), "
                           "('F2', 'Lassú Lajos', 0)"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Kovács Anna'), "
                           "(2, 'Nagyon Hosszú Nevű Ügyfél Kft.')"));
    // 13 is cancelled, 14 another kitchen's, 15 out of the period
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (rendeles, datum, ugyfel, futar, ar, raktar, storno) VALUES "
        "(10, '2026-03-01', 1, 'F1', 2580, 0, 'N'), (11, '2026-03-01', 2, 'F2', 1290, 0, 'N'), "
        "(12, '2026-03-02', 1, 'F1', 3090, 0, 'N'), (13, '2026-03-02', 1, 'F1', 990, 0, 'I'), "
        "(14, '2026-03-02', 1, 'F1', 990, 1, 'N'), (15, '2026-04-02', 1, 'F1', 990, 0, 'N'), "
        "(16, '2026-03-04', 2, 'F1', 12900, 0, 'N')"));
    // The ar of a line is the price of one piece: order 10 has 2 x 1290 = 2580. The third line of
    // order 12 is cancelled, so the order's 3090 is 1290 + 1800, and its 5 pieces must not turn up
    // in any sum.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) VALUES "
        "(10, 1, 'GUL', 'Gulyásleves', 2, 1290, 'N'), (11, 1, 'GUL', 'Gulyásleves', 1, 1290, 'N'), "
        "(12, 1, 'GUL', 'Gulyásleves', 1, 1290, 'N'), (12, 2, 'TUR', 'Túrós csusza', 1, 1800, 'N'), "
        "(12, 3, 'GUL', 'Gulyásleves', 5, 1290, 'I'), (13, 1, 'GUL', 'Gulyásleves', 1, 990, 'N'), "
        "(16, 1, 'GUL', 'Gulyásleves', 10, 1290, 'N')"));
}

void TestOrderBrowsers::init()
{
    // Starts from an empty session so that nothing set by an earlier test stays. The kitchen
    // decides which orders the browsers show, and the owner's data becomes the head of the
    // reports.
    CurrentSession() = Session();
    CurrentSession().kitchen = 0;
    CurrentSession().ownerName = QStringLiteral("Ravio Konyha");
    CurrentSession().ownerAddress = QStringLiteral("1111 Budapest, Fő utca 1.");
    CurrentSession().ownerPhone = QStringLiteral("06 1 111 1111");
}

void TestOrderBrowsers::cleanup()
{
    // A picker set by a test refers to that test's local variables, so it must not outlive it,
    // even when a failed check ends the test early.
    OrderBrowserCourierPicker() = {};
}

void TestOrderBrowsers::dishReportLayout()
{
    // The rows try the column limits: a name and a courier code that are too long, an order number
    // wider than its column, an empty courier code and a nine-digit price.
    const QList<DishOrderRow> rows{
        {QDate(2026, 3, 1), 10, QStringLiteral("Kovács Anna"), QStringLiteral("F1"), 2580},
        {QDate(2026, 3, 1), 11, QStringLiteral("Nagyon Hosszú Nevű Ügyfél"), QStringLiteral("HOSSZUKODU99"), 1290},
        {QDate(2026, 3, 2), 12345, QStringLiteral("X"), QString(), 123456789},
    };
    const QStringList lines = DishOrdersReportLines({QStringLiteral("Ravio"), QStringLiteral("Cím"), QStringLiteral("Tel")},
                                                    2, QStringLiteral("2026.03.01 - 2026.03.02"), rows,
                                                    QStringLiteral("www.ravio.hu"));
    // An order line is the number right-aligned in 4 places, a space, the name cut to 15, a space,
    // the code cut to 10 and the price right-aligned in 9, together 40. So HOSSZUKODU99 loses its
    // 99, while the number 12345 is not cut and pushes its line one place to the right. Each date
    // opens a group that ends with an empty line, and the total is 2580 + 1290 + 123456789 =
    // 123460659.
    const QStringList expected{
        QString(),
        QStringLiteral("                   Ravio"),
        QStringLiteral("                    Cím"),
        QStringLiteral("                    Tel"),
        QString(),
        QStringLiteral("*** Rendelések böngésző"),
        QStringLiteral("2026.03.01 - 2026.03.02"),
        QString(),
        QStringLiteral("Dátum: 2026.03.01"),
        QStringLiteral("  10 Kovács Anna     F1             2580"),
        QStringLiteral("  11 Nagyon Hosszú N HOSSZUKODU     1290"),
        QString(),
        QStringLiteral("Dátum: 2026.03.02"),
        QStringLiteral("12345 X                         123456789"),
        QString(),
        QStringLiteral("   Összesen                    123460659"),
        QStringLiteral("Ravio.Futár V26.0.0.708    www.ravio.hu"),
        QString(),
        QString(),
        QString(),
    };
    // Lines are compared before the sizes, so that a failure names the first differing line. The
    // smaller size keeps at() within both lists.
    for (int i = 0; i < qMin(lines.size(), expected.size()); ++i)
        QVERIFY2(lines.at(i) == expected.at(i),
                 qPrintable(QStringLiteral("line %1: \"%2\" expected \"%3\"").arg(i).arg(lines.at(i), expected.at(i))));
    QCOMPARE(lines.size(), expected.size());
}

void TestOrderBrowsers::threeTabs()
{
    Tfrm_RendelBong w(QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(w.windowTitle(), QStringLiteral("Rendelés böngésző"));
    QCOMPARE(w.tabs->count(), 3);
    QCOMPARE(w.tabs->tabText(2), QStringLiteral("Ételek szerint"));
    QVERIFY(w.lIdoszak->text().startsWith(QStringLiteral("Időszak: ")));
    // Orders 10, 11, 12 and 16. The cancelled 13, the other kitchen's 14 and the April order 15
    // are left out.
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.textAt(0, QStringLiteral("rendel")), QStringLiteral("10"));
    QCOMPARE(w.textAt(3, QStringLiteral("futar_nev")), QStringLiteral("Gyors Gábor"));
    QVERIFY(w.grids[0]->isColumnHidden(3));   // the courier's code
    QCOMPARE(w.grids[0]->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Ár"));
    // only the chosen tab's procedure is open
    w.tabs->setCurrentIndex(1);
    QCOMPARE(w.loadedRows(0), 0);
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.textAt(0, QStringLiteral("ugyfel_nev")), QStringLiteral("Nagyon Hosszú Nevű Ügyfél Kft."));
    // Orders 11 and 16 of customer 2.
    QCOMPARE(w.textAt(0, QStringLiteral("rendeldb")), QStringLiteral("2"));
    // Orders 10 and 12 of customer 1: 2580 + 3090 = 5670. Compared as a number, so the decimals
    // shown do not matter.
    QCOMPARE(w.textAt(1, QStringLiteral("osszertek")).toDouble(), 5670.0);
    // The courier filter cannot be used on the customers' tab.
    QVERIFY(!w.aFutarSzur->isEnabled());
    w.tabs->setCurrentIndex(2);
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.textAt(0, QStringLiteral("cikkszam")), QStringLiteral("GUL"));
    // The dish is in the live orders 10, 11, 12 and 16, so 4 times, with 2 + 1 + 1 + 10 = 14
    // pieces. The 5 pieces of the cancelled line would make it 19.
    QCOMPARE(w.textAt(0, QStringLiteral("alkalommal")), QStringLiteral("4"));
    QCOMPARE(w.textAt(0, QStringLiteral("darabot")).toDouble(), 14.0);
}

void TestOrderBrowsers::courierFilterSurvivesThePeriod()
{
    Tfrm_RendelBong w(QDate(2026, 3, 1), QDate(2026, 3, 31));
    int asked = 0;
    // Answers at once with the second courier and counts the calls, which shows later that
    // switching the filter off does not ask again.
    OrderBrowserCourierPicker() = [&](QString& code, QString& name, QWidget*) {
        ++asked;
        code = QStringLiteral("F2");
        name = QStringLiteral("Lassú Lajos");
        return true;
    };
    w.aFutarSzur->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(w.aFutarSzur->isChecked());
    QCOMPARE(w.lFutar->text(), QStringLiteral("Futár: Lassú Lajos"));
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.textAt(0, QStringLiteral("rendel")), QStringLiteral("11"));
    // The only order of F2 is 11, on March 1. The new period leaves it out, so the list is empty
    // while the filter stays on; the next period brings it back.
    w.setPeriod(QDate(2026, 3, 2), QDate(2026, 4, 30));
    QCOMPARE(w.courierFilter(), QStringLiteral("F2"));
    QCOMPARE(w.rowCount(), 0);
    w.setPeriod(QDate(2026, 3, 1), QDate(2026, 4, 30));
    QCOMPARE(w.rowCount(), 1);
    // off again: every row
    w.aFutarSzur->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(!w.aFutarSzur->isChecked());
    QVERIFY(w.lFutar->text().isEmpty());
    // Orders 10, 11, 12, 15 and 16, as the period now reaches into April.
    QCOMPARE(w.rowCount(), 5);
    // a cancelled choice leaves the filter off
    OrderBrowserCourierPicker() = [](QString&, QString&, QWidget*) { return false; };
    w.aFutarSzur->trigger();
    QVERIFY(!w.aFutarSzur->isChecked());
    QCOMPARE(w.rowCount(), 5);
}

void TestOrderBrowsers::titleSortOrdersTheRows()
{
    Tfrm_RendelBong w(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w.sortByColumn(5);   // Ár
    QStringList order;
    for (int r = 0; r < w.rowCount(); ++r)
        order << w.textAt(r, QStringLiteral("rendel"));
    // By price 1290, 2580, 3090 and 12900. This proves a sort by number: as text, 12900 would come
    // right after 1290 and order 16 would be second.
    QCOMPARE(order, (QStringList{QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("16")}));
    w.sortByColumn(5);   // the second click turns it round
    QCOMPARE(w.textAt(0, QStringLiteral("rendel")), QStringLiteral("16"));
    QVERIFY(w.grids[0]->horizontalHeader()->isSortIndicatorShown());
}

void TestOrderBrowsers::dishBrowserReport()
{
    TempWorkstation ws;
    Workstation().charCount = 0;
    Tfrm_RendelBong1Etel w(QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), QDate(2026, 3, 1),
                           QDate(2026, 3, 31));
    QCOMPARE(w.windowTitle(), QStringLiteral("Egy étel rendelés böngésző"));
    QCOMPARE(w.lEtel->text(), QStringLiteral("Étel: Gulyásleves"));
    // One row for each of orders 10, 11, 12 and 16.
    QCOMPARE(w.rowCount(), 4);
    const QStringList lines = w.reportLines();
    // Four rows but three date lines, since orders 10 and 11 share March 1.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Dátum: "))),
             (QStringList{QStringLiteral("Dátum: 2026.03.01"), QStringLiteral("Dátum: 2026.03.02"),
                          QStringLiteral("Dátum: 2026.03.04")}));
    // 2580 + 1290 + 1290 + 12900 = 18060. Order 12 counts with the dish's own 1290, not with the
    // whole order's 3090.
    QCOMPARE(lines.filter(QStringLiteral("Összesen")),
             QStringList{QStringLiteral("   Összesen                        18060")});
    QVERIFY(lines.contains(QStringLiteral("  12 Kovács Anna     F1             1290")));
    // The 12 letters of the name after 14 spaces stand in the middle of 40 columns.
    QCOMPARE(lines.at(1), QStringLiteral("              Ravio Konyha"));
    // another dish and period reopen it
    w.setDish(QStringLiteral("TUR"), QStringLiteral("Túrós csusza"));
    // Only order 12 of March 2 has this dish, so the period from March 3 below finds nothing.
    QCOMPARE(w.rowCount(), 1);
    w.setPeriod(QDate(2026, 3, 3), QDate(2026, 3, 31));
    QCOMPARE(w.rowCount(), 0);
}

void TestOrderBrowsers::customerHistory()
{
    TempWorkstation ws;
    Tfrm_Korabbi w(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kovács Anna rendelései"));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("Ügyfél: Kovács Anna"));
    // the live lines of the live orders of the kitchen's customer, newest first
    QCOMPARE(w.rowCount(), 3);
    const QStringList lines = w.textReportLines();
    const int name = lines.indexOf(QStringLiteral("Kovács Anna"));
    QVERIFY(name > 0);
    // The rows start two lines below the name. The last figure is the line's value, not the price
    // of a piece: 2 x 1290 = 2580. The three values add up to the total of 5670.
    QCOMPARE(lines.mid(name + 2, 3),
             (QStringList{QStringLiteral("2026.03.02 Gulyásleves          1  1290"),
                          QStringLiteral("2026.03.02 Túrós csusza         1  1800"),
                          QStringLiteral("2026.03.01 Gulyásleves          2  2580")}));
    QVERIFY(lines.contains(QStringLiteral("   Összesen                         5670")));
}

void TestOrderBrowsers::customerHistoryGraphicPrint()
{
    TempWorkstation ws;
    Workstation().grafikus = true;
    QStringList dumps;
    ReportOutputHooks h;
    // The empty name stands for a printer that is not registered, which sends the document to the
    // preview hook, where its layout is kept as text.
    h.registeredPrinter = [](int) { return QString(); };   // printer 1 missing: the preview
    h.preview = [&](const ReportDocument& document, const QString&) { dumps << ReportLayoutDump(document); };
    SetReportOutputHooks(h);
    Tfrm_Korabbi w(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    w.print();
    // Reset before the first check, because a failed check leaves the function and the preview
    // hook would still refer to the local dumps.
    ResetReportOutputHooks();
    QCOMPARE(dumps.size(), 1);
    const QStringList texts = ReportDumpTexts(dumps.first().split(u'\n'));
    QVERIFY2(texts.contains(QStringLiteral("Kovács Anna")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Túrós csusza")), qPrintable(texts.join(u'|')));
    // The same total as in the text report, but here with the thousands set apart.
    QVERIFY2(texts.contains(QStringLiteral("Összesen: 5 670")), qPrintable(texts.join(u'|')));
}

RAVIO_TEST_MAIN(TestOrderBrowsers)
#include "tst_order_browsers.moc"
