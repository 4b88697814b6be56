// "Mai nap" against the real server: the kitchen's live orders in status
// order with their colours, the status name column sorting by the status,
// the printed list of the day's orders grouped by status with its totals,
// and the window's commands.

#include "cashdesk/day_orders.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <memory>

// init() empties orders and customers and points the session at kitchen 0; the tests then add
// orders through addOrder() and look at them in the window, in the report built directly, or in
// the preview. The orders are dated by the server's clock, so dates are compared with ServerDate()
// and not with the test machine's date.
class TestDayOrders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowColours_data();
    void rowColours();
    void listsTheKitchensLiveOrders();
    void statusNameSortsByStatus();
    void printedListGroupedByStatus();
    void printFromTheWindow();

private:
    // The defaults describe an order the window lists: kitchen 0, as in the session, and not
    // cancelled. Tests name the last two arguments only for orders meant to be left out or treated
    // differently.
    qint64 addOrder(int status, const QString& customer, double price, int kitchen = 0,
                    const QString& cancelled = QStringLiteral("N"));

    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    // Holds the texts of each previewed report joined with "|", not the document itself, so a test
    // searches it like one long string.
    QStringList m_previews;
};

void TestDayOrders::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestDayOrders::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    Workstation() = WorkstationSettings();
    Beall() = TBeall();
    CurrentSession() = Session();
    // Must agree with the default kitchen of addOrder(), or the window would filter out the orders
    // the tests add.
    CurrentSession().kitchen = 0;
    // Orders go before the customers they refer to by key, so no order is left pointing at a
    // missing customer.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // Only the first customer has an address. The printed list must build "1137 Budapest, Pozsonyi
    // út 1." from its three parts and cope with customers where all three are NULL.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_varos, cim_cim) VALUES "
                           "(1, 'Ács Anna', '1137', 'Budapest', 'Pozsonyi út 1.'), (2, 'Bíró Béla', NULL, NULL, NULL), "
                           "(3, 'Cseh Csaba', NULL, NULL, NULL), (4, 'Dénes Dóra', NULL, NULL, NULL)"));
    m_previews.clear();
    ReportOutputHooks h;
    h.registeredPrinter = [](int) { return QString(); };
    // The texts are taken out while the document is at hand. The lambda uses this object, so
    // cleanup() removes the hook before anything else.
    h.preview = [this](const ReportDocument& document, const QString&) {
        m_previews << ReportDumpTexts(ReportLayoutDump(document).split(u'\n')).join(u'|');
    };
    SetReportOutputHooks(h);
}

void TestDayOrders::cleanup()
{
    ResetReportOutputHooks();
    // None of these tests expects the program to ask anything, so a question recorded during a
    // test makes that test fail here.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
    m_ws.reset();
}

// Adds an order for today on the server's calendar and returns its key. The customer is found by
// name, and a name missing from init()'s list gives key 0. The price goes into both ar and brutto.
qint64 TestDayOrders::addOrder(int status, const QString& customer, double price, int kitchen, const QString& cancelled)
{
    const int id = QueryInt(QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = %1").arg(SqlQuote(customer)), 0);
    // The single arg calls fill %1 to %3 in turn. The last call fills %4 and %5 in one pass, and
    // %4 stands twice, so the price lands in two columns.
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, ugyfel, ar, "
                           "brutto, storno, megjegyzes) VALUES (CURDATE(), '10:00', CURDATE(), '11:30', %1, %2, 'I', %3, "
                           "%4, %4, %5, 'csengő')")
                .arg(kitchen)
                .arg(status)
                .arg(id)
                .arg(SqlNumber(price), SqlQuote(cancelled)));
    // LAST_INSERT_ID() belongs to this connection and to its latest insert, so it is read before
    // another insert can replace it.
    const qint64 order = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // The order number is set equal to the key, which gives every order added here a different
    // one.
    ExecSql(QStringLiteral("UPDATE rendeles SET ssz = %1 WHERE rendeles = %1").arg(order));
    return order;
}

void TestDayOrders::rowColours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cancelled");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    // An invalid QColor() stands for "no colour of its own". A pre-order thus changes only its
    // text, and an order in the kitchen changes neither text nor background.
    QTest::newRow("pre-order") << 1 << "N" << QColor(Qt::lightGray) << QColor();
    QTest::newRow("in the kitchen") << 2 << "N" << QColor() << QColor();
    QTest::newRow("with the courier") << 3 << "N" << QColor(Qt::darkGreen) << QColor(193, 255, 224);
    QTest::newRow("delivered") << 4 << "N" << QColor(Qt::blue) << QColor(196, 224, 255);
    QTest::newRow("settled") << 5 << "N" << QColor(Qt::gray) << QColor(233, 233, 233);
    // Uses status 4, which alone would give blue, so the red shows that cancelling outranks the
    // status.
    QTest::newRow("cancelled whatever its status") << 4 << "I" << QColor(Qt::red) << QColor(255, 221, 221);
}

void TestDayOrders::rowColours()
{
    QFETCH(int, status);
    QFETCH(QString, cancelled);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    const RowColors c = DayOrderRowColors(status, cancelled);
    QCOMPARE(c.text, text);
    QCOMPARE(c.background, background);
}

void TestDayOrders::listsTheKitchensLiveOrders()
{
    // Added in the status order 4, 1, 3, so neither the order of insertion nor that of the names
    // matches the expected 1, 3, 4.
    addOrder(4, QStringLiteral("Ács Anna"), 2500);
    addOrder(1, QStringLiteral("Bíró Béla"), 1200);
    addOrder(3, QStringLiteral("Cseh Csaba"), 3100);
    addOrder(2, QStringLiteral("Dénes Dóra"), 900, 0, QStringLiteral("I"));   // cancelled
    addOrder(2, QStringLiteral("Dénes Dóra"), 800, 5);                         // another kitchen

    Tfrm_MaiNap w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Mai nap"));
    // The orders were dated with CURDATE(), so the window must show the server's date, which can
    // differ from the local one around midnight.
    QCOMPARE(w.pnlDatum->text(), ServerDate().toString(QStringLiteral("yyyy.MM.dd")));
    QVERIFY(w.queryLines().contains(QStringLiteral("WHERE (raktar=0) AND (storno='N')")));
    QCOMPARE(w.rowCount(), 3);
    QStringList names;
    for (int r = 0; r < w.rowCount(); ++r)
        names << w.textAt(r, QStringLiteral("ugyfel_nev"));
    // By status: Bíró Béla has 1, Cseh Csaba 3 and Ács Anna 4. Dénes Dóra is missing twice, once
    // as cancelled and once as an order of kitchen 5.
    QCOMPARE(names, (QStringList{QStringLiteral("Bíró Béla"), QStringLiteral("Cseh Csaba"), QStringLiteral("Ács Anna")}));

    // the shown columns and their titles
    QStringList titles;
    // The model also has columns the grid hides, so only the visible ones are compared with the
    // titles.
    for (int c = 0; c < w.grid->model()->columnCount(); ++c)
        if (!w.grid->isColumnHidden(c))
            titles << w.grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("Státusz"), QStringLiteral("Sorszám"), QStringLiteral("Ügyfél"),
                                  QStringLiteral("Cím"), QStringLiteral("Kiadni"), QStringLiteral("Kiadva"),
                                  QStringLiteral("Ár"), QStringLiteral("Megjegyzés")}));
    // the colours reach the grid, the status column keeps its own
    QAbstractItemModel* m = w.grid->model();
    // Hidden columns count in the model's numbering, so the two columns are looked up by title
    // instead of by a fixed number.
    int nameColumn = -1, statusColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        if (title == QStringLiteral("Ügyfél"))
            nameColumn = c;
        else if (title == QStringLiteral("Státusz"))
            statusColumn = c;
    }
    // Row 1 is Cseh Csaba with status 3, hence the courier's green background; row 2 is Ács Anna
    // with status 4, hence the blue text.
    QCOMPARE(m->index(1, nameColumn).data(Qt::BackgroundRole).value<QColor>(), QColor(193, 255, 224));
    QCOMPARE(m->index(2, nameColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QVERIFY(!m->index(1, statusColumn).data(Qt::BackgroundRole).value<QColor>().isValid());

    // the shortcuts of the commands
    QCOMPARE(w.aNyomtat->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(w.aExcel->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(w.aBezar->shortcut(), QKeySequence(Qt::Key_Escape));
}

void TestDayOrders::statusNameSortsByStatus()
{
    // Chosen so that the possible orders differ: by customer the statuses read 5, 1, 3, by status
    // 1, 3, 5, and by the letters of the status name 1, 5, 3.
    addOrder(5, QStringLiteral("Ács Anna"), 2500);
    addOrder(1, QStringLiteral("Bíró Béla"), 1200);
    addOrder(3, QStringLiteral("Cseh Csaba"), 3100);
    Tfrm_MaiNap w;
    const QAbstractItemModel* m = w.grid->model();
    // Turns a column title into its number in the model, hidden columns included, and gives -1
    // when no column has that title.
    auto column = [m](const QString& title) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    };
    auto statuses = [&w] {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.textAt(r, QStringLiteral("statusz"));
        return out;
    };
    w.sortByColumn(column(QStringLiteral("Ügyfél")));
    QVERIFY(w.queryLines().last().startsWith(QStringLiteral("ORDER BY ugyfel_nev")));
    QCOMPARE(statuses(), (QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("3")}));
    // not by the name's letters ("Előrendelés" < "Elszámolva" < "Futárnak kiadva")
    w.sortByColumn(column(QStringLiteral("Státusz")));
    QVERIFY(w.queryLines().last().startsWith(QStringLiteral("ORDER BY statusz")));
    QCOMPARE(statuses(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
}

void TestDayOrders::printedListGroupedByStatus()
{
    addOrder(3, QStringLiteral("Ács Anna"), 2500);
    addOrder(3, QStringLiteral("Bíró Béla"), 1200);
    addOrder(4, QStringLiteral("Cseh Csaba"), 3100);
    addOrder(4, QStringLiteral("Dénes Dóra"), 900, 0, QStringLiteral("I"));   // the board holds it: listed
    addOrder(4, QStringLiteral("Dénes Dóra"), 7000, 5);                         // another kitchen: not

    MemTable rows;
    // Takes the kitchen as an argument, so the report is built without a window. The rows it reads
    // are left in rows, where their number can be checked before the layout.
    ReportDefinition report = BuildDayOrdersReport(0, rows);
    QCOMPARE(report.name, QStringLiteral("QrForg"));
    QCOMPARE(report.page.width, 69.1);
    QCOMPARE(report.page.leftMargin, 0.0);
    QCOMPARE(report.page.rightMargin, 0.0);
    QCOMPARE(report.page.topMargin, 0.0);
    QVERIFY(report.page.bottomMargin > 0);
    QCOMPARE(rows.rowCount(), 4);
    // Replaces the current time with a fixed one. The day looked for further down is the server's
    // date, which the report has to bring itself.
    report.printTime = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    const QString shown = ReportDumpTexts(ReportLayoutDump(LayoutReport(report)).split(u'\n')).join(u'|');
    // The sums include the cancelled order: 2500 + 1200 = 3700 for status 3, 3100 + 900 = 4000 for
    // status 4, and 7700 together.
    for (const char* text : {"Napi rendelések", "Futárnak kiadva", "Kiszállítva", "Ács Anna", "Dénes Dóra",
                             "1137 Budapest, Pozsonyi út 1.", "Összesen: 3 700", "Összesen: 4 000", "Összesen: 7 700"})
        QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
    QVERIFY(shown.contains(ServerDate().toString(QStringLiteral("yyyy.MM.dd"))));
    // Only the order of kitchen 5 costs 7000, and the grand total "7 700" does not contain this
    // text, so finding it would mean a foreign order was listed.
    QVERIFY(!shown.contains(QStringLiteral("7 000")));
    // the groups follow the status
    QVERIFY(shown.indexOf(QStringLiteral("Futárnak kiadva")) < shown.indexOf(QStringLiteral("Kiszállítva")));
}

void TestDayOrders::printFromTheWindow()
{
    addOrder(2, QStringLiteral("Ács Anna"), 2500);
    // The window is created after the order is added, so its first query already finds it. The
    // print then takes the whole way from the command to the preview hook.
    Tfrm_MaiNap w;
    w.aNyomtat->trigger();
    QCOMPARE(m_previews.size(), 1);
    QVERIFY(m_previews.at(0).contains(QStringLiteral("Napi rendelések")));
    QVERIFY(m_previews.at(0).contains(QStringLiteral("Ács Anna")));
}

RAVIO_TEST_MAIN(TestDayOrders)
#include "tst_day_orders.moc"
