// The main window's customer panel and the board's new-order and
// change-order commands against the real server: the search box in both
// modes, sorting, the caller's number, the row colours, the map link, and
// the checks before order entry opens.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/vendor_links.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "customers/customer_panel.h"
#include "customers/customer_search.h"
#include "customers/customer_windows.h"
#include "orders/board.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

// Drives customer panels and complete main windows through their commands and compares the list,
// the prompts and the stored rows with what is expected. Before each test or data row, init()
// refills the tables with the same six customers and resets the settings; cleanup() drops what the
// row left behind. Order entry, the address picker and the customer windows are replaced by hooks
// that record their arguments and return a chosen id, or -1 for cancelled. Data set by SQL before
// a window opens is there from the start; data changed later stands for another workstation.
// CustomerRowState is registered so that it can be a test data column.
Q_DECLARE_METATYPE(CustomerRowState)

namespace {
// Compared whole with the recorded error, so the line break between the two sentences is part of
// the expected text.
const QString kPaymentRefusal =
    QStringLiteral("Érvénytelen fizetési mód.\r\nElőször nyisd meg az ügyfél adatlapját, és állíts be fizetési módot.");

// One call of the editOrder hook. An order of -1 means a new order, and an address of -1 means
// that no separate address was chosen. timerRunning is sampled inside the hook, because the
// refresh timer is paused only while order entry is open and afterwards its state would tell
// nothing.
struct EditOrderCall {
    qint64 order, customer, address;
    bool timerRunning;
};
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. init() and cleanup() go round each of those
// rows, so no test may count on what an earlier one stored. Helpers stay out of the slots section,
// or Qt Test would try to run them as tests.
class TestCustomerPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cellColors_data();
    void cellColors();
    void mapUrlEncodesEveryValue();
    void filterFinds_data();
    void filterFinds();
    void locateMode();
    void longFilterReadsPageByPage();
    void sortKeepsCurrentCustomer();
    void keyboardBetweenBoxAndList();
    void callerNumberFindsCustomer_data();
    void callerNumberFindsCustomer();
    void customerCommands();
    void mapCommands();
    void newOrderRefusals_data();
    void newOrderRefusals();
    void newOrderOpensOrderEntry();
    void newOrderAsksTheAddress();
    void changeOrderRefusals_data();
    void changeOrderRefusals();
    void changeOrderBackToPreOrder();
    void discountAndListCommandsNeedRights();

private:
    // A list passed in calls is kept by pointer in the hook, so it has to live as long as a
    // command of the window can still open order entry.
    std::unique_ptr<Tfrm_Main> openWindow(QList<EditOrderCall>* calls = nullptr);
    qint64 addOrder(qint64 customer, const QString& changes = QString());
    // Gives the ids in the order of the rows, so a comparison with it checks both the filter and
    // the sort.
    static QList<qint64> listed(const CustomerPanel& panel);
    // Created once for the whole run; only the contents of the tables are renewed between tests.
    TestDatabase m_db;
    // Held by pointer so that init() can put a new one in place for each row and cleanup() can
    // drop it before the next.
    std::unique_ptr<TempWorkstation> m_ws;
    // Handed to the windows by address. As a member it outlives the windows, which are locals of
    // the test functions.
    ScriptedDialogs m_dialogs;
};

void TestCustomerPanel::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    // A failure here makes Qt Test skip the test functions, so they do not run without a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

// The order matters: the temporary workstation has to exist before the ini value is written, and
// the settings row is changed before LoadSettings() so that the loaded copy agrees with the table.
void TestCustomerPanel::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', toroljelszo = NULL, csakegykonyha = 'N'"));
    LoadSettings();
    // Orders go first, then addresses, then customers: an order names a customer and perhaps an
    // address, and an address names a customer, so no row is left pointing at one already gone.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM cimek"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    ExecSql(QStringLiteral("INSERT IGNORE INTO fiztip (fiztip, fiztip_nev, torolve) VALUES (1, 'Készpénz', 'N'), (9, 'Régi', 'I')"));
    // INSERT IGNORE leaves an existing payment type 1 or 9 as it was, so the deleted flags are set
    // separately. Customer 5 uses type 9 and depends on it being deleted; the others use type 1,
    // which has to be live.
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'N' WHERE fiztip = 1"));
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'I' WHERE fiztip = 9"));
    // Names sort as listed by id; every searched column has one customer of its own.
    ExecSql(QStringLiteral(
        "INSERT INTO ugyfel (ugyfel, ugyfel_nev, csengonev, telefon, cegnev, megjegyzes, cim_irsz, cim_varos, cim_kerulet, "
        "cim_cim, cim_hazszam, emil, kedvezmeny, tiltott, menuzik, fiztip, torolve) VALUES "
        "(1, 'Ács Anna', NULL, '06301234567', NULL, NULL, '1134', 'Budapest', '13', 'Váci út', '12.', 'anna@pelda.hu', 0, 'N', 'N', 1, 'N'), "
        "(2, 'Bakos Béla', 'Csengő Cili', '06 1 555 0100', NULL, NULL, '1011', 'Budapest', '1', 'Fő utca', '1.', NULL, 10, 'N', 'N', 1, 'N'), "
        "(3, 'Cseh Csaba', NULL, NULL, 'Kék Madár Kft.', NULL, '2000', 'Szentendre', NULL, 'Duna sor', '3.', NULL, 0, 'N', 'I', 1, 'N'), "
        "(4, 'Dobos Dóra', NULL, NULL, NULL, 'kapukód 42', '9021', 'Győr', NULL, 'Baross út', '4.', NULL, 0, 'I', 'N', 1, 'N'), "
        "(5, 'Erdős Éva', NULL, NULL, NULL, NULL, '1052', 'Budapest', '5', 'Rózsa köz', '7/b.', NULL, 0, 'N', 'N', 9, 'N'), "
        "(6, 'Fehér Ferenc', NULL, '06301234567', 'Kék Madár Kft.', 'Váci', NULL, NULL, NULL, 'Váci út', NULL, NULL, 0, 'N', 'N', 1, 'I')"));
    QVERIFY(StoreTestConnection(m_db));
    IniWriteString(QStringLiteral("Alapertek"), QStringLiteral("MindentKeres"), QStringLiteral("0"));   // the box filters
}

void TestCustomerPanel::cleanup()
{
    // mapCommands() installs an opener that refers to a list on its own stack. It is taken out
    // here, because cleanup() also runs when the test stopped early at a failed check.
    SetUrlOpener({});
    m_ws.reset();
    ReopenMainConnection(m_db);
}

// Opens a window whose order entry and address picker are already replaced, so that no test waits
// on a real dialog by accident. A test that needs another answer assigns its own hook afterwards.
std::unique_ptr<Tfrm_Main> TestCustomerPanel::openWindow(QList<EditOrderCall>* calls)
{
    auto w = std::make_unique<Tfrm_Main>(&m_dialogs);
    // The hook needs a plain pointer: w is given away on return, while the window itself stays at
    // the same address.
    Tfrm_Main* window = w.get();
    w->orderHooks().editOrder = [window, calls](qint64 order, qint64 customer, qint64 address) -> qint64 {
        if (calls)
            calls->append({order, customer, address, window->autoRefreshRunning()});
        // Order entry counts as cancelled. Tests that need a saved order install a hook that
        // returns its id.
        return -1;
    };
    // Cancels the choice, which stops a new order. When order entry still opens with this hook in
    // place, as for customer 2 without extra addresses, the picker was not asked.
    w->orderHooks().pickAddress = [](qint64, bool) -> qint64 { return -1; };
    return w;
}

// changes goes into the SET clause as it stands, so it is SQL with its own quotes, such as
// "statusz = 3, kiadva = 'I'". It must hold no place markers like %1, since the second arg() would
// fill them in.
qint64 TestCustomerPanel::addOrder(qint64 customer, const QString& changes)
{
    // a closed order in the kitchen, due now, unless changes say otherwise
    ExecSql(QStringLiteral("INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, ugyfel, statusz, lezarva) "
                           "VALUES (CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, %1, 2, 'I')")
                .arg(customer));
    // LAST_INSERT_ID() belongs to the connection and to its latest insert, so it is read before
    // anything else is stored.
    const qint64 order = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    if (!changes.isEmpty())
        ExecSql(QStringLiteral("UPDATE rendeles SET %1 WHERE rendeles = %2").arg(changes).arg(order));
    return order;
}

// Covers the rows the model has read so far, not the whole result: a filter that finds 450
// customers gives 200 ids until the rest is fetched.
QList<qint64> TestCustomerPanel::listed(const CustomerPanel& panel)
{
    QList<qint64> out;
    // The key column is found by name, so the helper does not depend on where the query puts it.
    // EditRole below asks for the raw value and not the formatted text.
    const int key = panel.model->record().indexOf(QStringLiteral("ugyfel"));
    for (int r = 0; r < panel.model->rowCount(); ++r)
        out << panel.model->data(panel.model->index(r, key), Qt::EditRole).toLongLong();
    return out;
}

// The rows fix which mark wins. For the text, a discount beats a ban; for the background, a
// subscription beats a discount, which beats a ban. So a banned subscriber is red on light yellow,
// while a banned customer with a discount is navy on light blue. Selection drops these backgrounds
// and turns the text of a banned or discounted customer yellow. The highlighted column ignores all
// of it.
void TestCustomerPanel::cellColors_data()
{
    QTest::addColumn<CustomerRowState>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QColor>("text");         // invalid: the grid's own
    QTest::addColumn<QColor>("background");
    // A QColor made without arguments is invalid and does not equal black, so "leave the grid's
    // colour" and "paint it black" remain two different results in the comparison.
    const QColor none, red(255, 0, 0), navy(0, 0, 128), yellow(255, 255, 0), black(0, 0, 0);
    const QColor lightRed(255, 221, 221), lightBlue(196, 224, 255), lightYellow(255, 255, 185);
    // The three values are the ban, the discount percentage and the subscription, in that order.
    const CustomerRowState plain, banned{true, 0, false}, discount{false, 10, false}, subscriber{false, 0, true},
        bannedWithDiscount{true, 5, false}, subscriberWithDiscount{false, 5, true}, bannedSubscriber{true, 0, true};
    QTest::newRow("plain") << plain << false << false << none << none;
    QTest::newRow("banned") << banned << false << false << red << lightRed;
    QTest::newRow("discount") << discount << false << false << navy << lightBlue;
    QTest::newRow("subscriber") << subscriber << false << false << none << lightYellow;
    QTest::newRow("banned with discount: the discount wins") << bannedWithDiscount << false << false << navy << lightBlue;
    QTest::newRow("subscriber with discount") << subscriberWithDiscount << false << false << navy << lightYellow;
    QTest::newRow("banned subscriber") << bannedSubscriber << false << false << red << lightYellow;
    QTest::newRow("selected plain") << plain << true << false << none << none;
    QTest::newRow("selected banned: yellow text only") << banned << true << false << yellow << none;
    QTest::newRow("selected discount: yellow text only") << discount << true << false << yellow << none;
    QTest::newRow("selected subscriber: nothing") << subscriber << true << false << none << none;
    QTest::newRow("first column keeps its highlight") << bannedWithDiscount << false << true << black << HighlightColor();
    QTest::newRow("first column, selected") << subscriber << true << true << black << HighlightColor();
}

void TestCustomerPanel::cellColors()
{
    QFETCH(CustomerRowState, row);
    QFETCH(bool, selected);
    QFETCH(bool, highlighted);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    // The colours follow from the three arguments alone, so no panel has to be opened here.
    const RowColors c = CustomerCellColors(row, selected, highlighted);
    QCOMPARE(c.text, text);
    QCOMPARE(c.background, background);
}

// The address parts are joined by a bare "+" and each part is encoded on its own. A space within a
// part therefore becomes %20, and the "&", "#" and "/" of a street name or house number cannot cut
// the query short.
void TestCustomerPanel::mapUrlEncodesEveryValue()
{
    const QUrl url = MapSearchUrl(QStringLiteral("https://maps.example.org/maps"),
                                  {QStringLiteral("1134"), QStringLiteral("Budapest"), QStringLiteral("Árpád & Fiai köz #2"),
                                   QStringLiteral("12/b.")});
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("https://maps.example.org/maps?f=q&source=s_q&hl=hu&geocode=&q="
                            "1134+Budapest+%C3%81rp%C3%A1d%20%26%20Fiai%20k%C3%B6z%20%232+12%2Fb."));
    // QUrl keeps "+" as a plus sign when decoding, so the separators survive. section() with -1
    // takes what follows the last "q=", which is the search text.
    QCOMPARE(url.query(QUrl::FullyDecoded).section(QStringLiteral("q="), -1),
             QStringLiteral("1134+Budapest+Árpád & Fiai köz #2+12/b."));
    QVERIFY(url.fragment().isEmpty());   // "#" is a value, not the start of a fragment
    QVERIFY(MapSearchUrl(QString(), {QStringLiteral("x")}).isEmpty());   // the link switched off
}

// Deleted customer 6 shares the phone number of customer 1 and the company of customer 3, and has
// "Váci" in both note and street. If the filter let deleted customers through, the "madár" and
// "váci" rows would list 6 as well.
void TestCustomerPanel::filterFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    // Qt Test turns the plain literals into QString as UTF-8, so accented text can be written
    // directly although the column is declared as QString.
    QTest::newRow("name, any case") << "ÁCS" << QList<qint64>{1};
    QTest::newRow("bell name") << "cili" << QList<qint64>{2};
    QTest::newRow("phone as stored") << "555 0100" << QList<qint64>{2};
    // Stored as "06 1 555 0100": the +36 prefix has to match the leading 06, and blanks and
    // hyphens must not count.
    QTest::newRow("phone written otherwise") << "+36 1 555-0100" << QList<qint64>{2};
    QTest::newRow("company") << "madár" << QList<qint64>{3};
    QTest::newRow("note") << "kapukód" << QList<qint64>{4};
    QTest::newRow("street") << "rózsa" << QList<qint64>{5};
    QTest::newRow("deleted customer never shows") << "Fehér" << QList<qint64>{};
    QTest::newRow("blanks around the text") << "  váci  " << QList<qint64>{1};
    QTest::newRow("empty text: every live customer") << "" << QList<qint64>{1, 2, 3, 4, 5};
    // Were the quotes to end the SQL string, the condition would hold for every row; an empty list
    // shows that the text was compared as text.
    QTest::newRow("quotes are only text") << "x' OR '1'='1" << QList<qint64>{};
}

void TestCustomerPanel::filterFinds()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    CustomerPanel panel;
    panel.open();
    // The mode comes from the ini value written by init(). In the other mode the text would move
    // the selection and leave the list whole.
    QVERIFY(panel.filterMode());
    panel.Edit1->setText(text);
    // Read with no waiting after setText(), so the first page of the filter has to be in the model
    // when the call returns.
    QCOMPARE(listed(panel), expected);
    // A new filter puts the selection on its first row; with nothing found there is no current
    // customer, which reads as -1.
    QCOMPARE(panel.currentCustomer(), expected.isEmpty() ? -1 : expected.first());
}

// The sequence table fills ids 101 to 550 with the names "Lapozó 001" to "Lapozó 450". Padding to
// three digits makes the sort by name follow the ids, so the expected customer for a row can be
// worked out: row 1 is customer 101, row 433 is customer 533.
void TestCustomerPanel::longFilterReadsPageByPage()
{
    // 450 customers the filter finds: the grid shows its first screen at
    // once, the count follows, and scrolling to the end reads the rest.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, fiztip, torolve) "
                           "SELECT 100 + seq, CONCAT('Lapozó ', LPAD(seq, 3, '0')), 1, 'N' FROM seq_1_to_450"));
    CustomerPanel panel;
    panel.open();
    QStringList positions;
    connect(&panel, &CustomerPanel::positionChanged, this, [&](const QString& t) { positions << t; });
    panel.Edit1->setText(QStringLiteral("lapozó"));
    // The first page of 200 rows is there at once, while the total below is waited for because it
    // arrives later.
    QCOMPARE(panel.rowCount(), 200);
    QCOMPARE(panel.currentCustomer(), 101);
    QTRY_COMPARE(panel.totalCount(), 450);
    // The position text is the total, then the row number counted from 1.
    QCOMPARE(positions.last(), QStringLiteral("450: 1"));
    QVERIFY(panel.model->canFetchMore());
    panel.model->fetchMore();
    // One fetch brings the remaining 250 rows. They too may arrive later, hence the wait, and the
    // selection must not move when they do.
    QTRY_COMPARE(panel.rowCount(), 450);
    QCOMPARE(panel.currentCustomer(), 101);
    QVERIFY(!panel.model->canFetchMore());
    // A customer beyond the rows read so far is found when asked for.
    panel.Edit1->setText(QStringLiteral("lapozó 4"));
    // The padding keeps numbers such as 4 and 40 out, since they are written 004 and 040; 400 to
    // 450 makes 51 rows, which fit in one page.
    QCOMPARE(panel.rowCount(), 51);   // 400 to 450
    panel.Edit1->setText(QStringLiteral("lapozó"));
    QCOMPARE(panel.rowCount(), 200);
    // Row 433 lies beyond the 200 rows read, so the panel has to read on by itself. Both the
    // selection and the full 450 rows are expected without waiting.
    QVERIFY(panel.locateCustomer(100 + 433));
    QCOMPARE(panel.currentCustomer(), 100 + 433);
    QCOMPARE(panel.rowCount(), 450);
    // The same rows in the same order as the whole filter query gives.
    QSqlQuery q = RunSql(CustomerFilterLines(QStringLiteral("lapozó"), QStringLiteral("ugyfel_nev")).join(QLatin1Char('\n')));
    QList<qint64> all;
    while (q.next())
        all << q.value(QStringLiteral("ugyfel")).toLongLong();
    DrainResults(q);
    // The control query reads everything in one go. Equal lists mean that no customer was lost,
    // repeated or moved where one page meets the next.
    QCOMPARE(listed(panel), all);
}

// In this mode the text is compared with the start of the sorted column, and the list keeps its
// rows. "cs" therefore goes to Cseh Csaba, customer 3, and passes over customer 2, whose bell name
// begins with the same letters.
void TestCustomerPanel::locateMode()
{
    CustomerPanel panel;
    panel.open();
    QStringList positions, emails;
    connect(&panel, &CustomerPanel::positionChanged, this, [&](const QString& t) { positions << t; });
    connect(&panel, &CustomerPanel::emailChanged, this, [&](const QString& t) { emails << t; });
    panel.setFilterMode(false);
    panel.Edit1->setText(QStringLiteral("cs"));
    QCOMPARE(listed(panel).size(), 5);   // not filtered
    QCOMPARE(panel.currentCustomer(), 3);
    // The third of five rows: a search in this mode changes the position but not the total.
    QCOMPARE(positions.last(), QStringLiteral("5: 3"));
    panel.Edit1->setText(QStringLiteral("ÁC"));   // any letter case
    QCOMPARE(panel.currentCustomer(), 1);
    QCOMPARE(emails.last(), QStringLiteral("anna@pelda.hu"));
    panel.Edit1->setText(QStringLiteral("zzz"));   // nothing starts so: nothing moves
    QCOMPARE(panel.currentCustomer(), 1);
    // the sort column decides what the text is compared with
    panel.sortBy(QStringLiteral("cim_cim"), QStringLiteral("cím"));
    // The sort is now by street, so "fő" finds Fő utca, customer 2, although no name begins with
    // it.
    panel.Edit1->setText(QStringLiteral("fő"));
    QCOMPARE(panel.currentCustomer(), 2);
    // back to filtering: the text now filters
    panel.Edit1->setText(QStringLiteral("rózsa"));
    // The text was set while the panel only located. Nothing changes in the box after this call,
    // so switching the mode has to run the filter itself.
    panel.setFilterMode(true);
    QCOMPARE(listed(panel), QList<qint64>{5});
}

void TestCustomerPanel::sortKeepsCurrentCustomer()
{
    CustomerPanel panel;
    QStringList sorts;
    // Connected before open(), because opening already reports the first sort order and the check
    // below expects exactly that one message.
    connect(&panel, &CustomerPanel::sortChanged, this, [&](const QString& t) { sorts << t; });
    panel.open();
    QCOMPARE(sorts, QStringList{QStringLiteral("sorrend: ügyfél")});
    // Customer 4 is not the first row by name, so keeping it through the sorts below is a real
    // test of the selection.
    QVERIFY(panel.locateCustomer(4));
    panel.sortBy(QStringLiteral("cim_cim"), QStringLiteral("cím"));
    QCOMPARE(listed(panel), (QList<qint64>{4, 3, 2, 5, 1}));   // Baross, Duna, Fő, Rózsa, Váci
    QCOMPARE(panel.currentCustomer(), 4);
    QCOMPARE(sorts.last(), QStringLiteral("sorrend: cím"));
    // a title click sorts by the column and keeps the customer too
    const int company = panel.model->record().indexOf(QStringLiteral("kedvezmeny"));
    // The header's signal is sent directly, which stands for a click on the title without
    // depending on column widths or the scroll position.
    emit panel.DBGrid1->horizontalHeader()->sectionClicked(company);
    QCOMPARE(panel.sortColumn(), QStringLiteral("kedvezmeny"));
    QCOMPARE(sorts.last(), QStringLiteral("sorrend: kedv.%"));
    // Ascending by discount, the four customers with 0 come first and customer 2 with 10 last. The
    // order among the four is left open.
    QCOMPARE(listed(panel).last(), 2);   // the only one with a discount
    QCOMPARE(panel.currentCustomer(), 4);
    // a filtered list keeps its filter when sorted
    panel.Edit1->setText(QStringLiteral("budapest"));   // no such text in the searched columns
    QCOMPARE(listed(panel), QList<qint64>{});
    // Accents count here although letter case does not: the plain "u" in Fő utca and Duna sor does
    // not match "ú".
    panel.Edit1->setText(QStringLiteral("ú"));
    panel.sortBy(QStringLiteral("ugyfel_nev"), QStringLiteral("név"));
    QCOMPARE(listed(panel), (QList<qint64>{1, 4}));   // Váci út, Baross út
    QVERIFY(panel.queryLines().last().startsWith(QStringLiteral("ORDER BY ugyfel_nev")));
    // the formats of the shown numbers
    ExecSql(QStringLiteral("UPDATE ugyfel SET ugyfelkod = 42, egyenleg = 1234567 WHERE ugyfel = 1"));
    // Clearing the box runs the query again, so the values just stored are read. Sorted by name,
    // row 0 is customer 1 and row 1 is customer 2.
    panel.Edit1->clear();
    // Looks the column up by field name and returns what the grid would show, as opposed to the
    // raw value listed() reads.
    const auto shown = [&](int row, const char* field) {
        return panel.model->data(panel.model->index(row, panel.model->record().indexOf(QLatin1String(field))), Qt::DisplayRole);
    };
    QCOMPARE(shown(0, "ugyfelkod"), QVariant(QStringLiteral("00042")));
    // Blanks are removed before comparing, so the grouping of the digits is not checked, only the
    // digits themselves.
    QCOMPARE(shown(0, "egyenleg").toString().remove(QLatin1Char(' ')), QStringLiteral("1234567"));
    QCOMPARE(shown(1, "kedvezmeny"), QVariant(QStringLiteral("10.00")));
    QCOMPARE(shown(1, "ugyfelkod"), QVariant());   // no card number
    QCOMPARE(panel.model->headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant(QStringLiteral("Kártyaszám")));
}

// Keyboard focus needs an active window, so this panel is really shown, and focus changes are
// waited for because the window system may deliver them late.
void TestCustomerPanel::keyboardBetweenBoxAndList()
{
    CustomerPanel panel;
    panel.open();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    panel.Edit1->setFocus();
    QTRY_VERIFY(panel.Edit1->hasFocus());
    QTest::keyClick(panel.Edit1, Qt::Key_Down);
    QTRY_VERIFY(panel.DBGrid1->hasFocus());
    // A letter typed in the list starts a new search: focus returns to the box and the letter
    // arrives there in lower case.
    QTest::keyClick(panel.DBGrid1, 'E');   // a capital typed in the list
    QTRY_VERIFY(panel.Edit1->hasFocus());
    QCOMPARE(panel.Edit1->text(), QStringLiteral("e"));
    // Customer 1 has an "e" in the town and the e-mail address, but neither is searched, so it
    // stays off the list.
    QCOMPARE(listed(panel), (QList<qint64>{2, 3, 5}));   // Csengő Cili's bell, Cseh, Erdős
    QTest::keyClick(panel.Edit1, Qt::Key_Return);
    QTRY_VERIFY(panel.DBGrid1->hasFocus());
    // The event has key code 0 and carries only its text, so the list has to go by the text to
    // recognise the letter. The earlier "e" is replaced, not continued to "eő".
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ő"));   // an accented letter starts it too
    QApplication::sendEvent(panel.DBGrid1, &accented);
    QCOMPARE(panel.Edit1->text(), QStringLiteral("ő"));
    QCOMPARE(listed(panel), (QList<qint64>{2, 5}));   // Csengő, Erdős
    QTest::keyClick(panel.DBGrid1, Qt::Key_F9);   // other keys stay with the list
    QCOMPARE(panel.Edit1->text(), QStringLiteral("ő"));
}

void TestCustomerPanel::callerNumberFindsCustomer_data()
{
    QTest::addColumn<bool>("locate");
    QTest::newRow("filter mode") << false;
    QTest::newRow("locate mode") << true;
}

void TestCustomerPanel::callerNumberFindsCustomer()
{
    QFETCH(bool, locate);
    // Ács Anna is stored as 06301234567; the deleted Fehér Ferenc has the same number
    const QString file = m_ws->file(QStringLiteral("cid.txt"));
    // Written before the window opens, since the window takes its search mode from this value at
    // start.
    IniWriteString(QStringLiteral("Alapertek"), QStringLiteral("MindentKeres"), locate ? QStringLiteral("1") : QStringLiteral("0"));
    auto w = openWindow();
    QCOMPARE(w->customers()->filterMode(), !locate);
    QVERIFY(!w->startupFailed());
    Workstation().atInputFile = file;
    // Moves the selection away from customer 1 first; otherwise the check after the call could
    // succeed without any search.
    QVERIFY(w->customers()->locateCustomer(3));
    m_ws->write(QStringLiteral("cid.txt"), "DATE=1214\r\nNMBR=+36 30 123-4567\r\n");
    // Polled by hand instead of waiting for a timer. After the second poll the file has to be
    // gone, and the number stands in the box as it was written, though +36 30 123-4567 is matched
    // with the stored 06301234567.
    w->pollCallerId();
    w->pollCallerId();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(w->customerSearch()->text(), QStringLiteral("+36 30 123-4567"));
    QCOMPARE(w->customers()->currentCustomer(), 1);
    if (!locate)
        QCOMPARE(listed(*w->customers()), QList<qint64>{1});
    // and the order can be taken for the caller at once
    QList<EditOrderCall> calls;
    // Replaces the hook that openWindow() installed without a list. The timer state is not looked
    // at in this test, so it is recorded as false.
    w->orderHooks().editOrder = [&](qint64 o, qint64 c, qint64 a) -> qint64 {
        calls.append({o, c, a, false});
        return -1;
    };
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aRendeles"));
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().customer, 1);
    w->close();
}

void TestCustomerPanel::customerCommands()
{
    auto w = openWindow();
    CustomerPanel* panel = w->customers();
    // a new customer made from the search text is selected in the list
    w->customerSearch()->setText(QStringLiteral("gál"));
    QList<qint64> edited;
    // The hook gets -1 for a new customer or the id of the one to edit, and returns the saved id
    // or -1 when cancelled. Here a new customer is saved as 7 and an edit is cancelled.
    panel->hooks().editCustomer = [&](qint64 customer) -> qint64 {
        edited << customer;
        if (customer > 0)
            return -1;   // cancelled
        ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, fiztip) VALUES (7, 'Gál Gizella', 1)"));
        return 7;
    };
    // The customer windows can read the search text through this context, and so start a new
    // customer from what was typed.
    QCOMPARE(CustomerWindowContext().searchText(), QStringLiteral("gál"));
    w->trigger(QStringLiteral("aUj"));
    QCOMPARE(panel->currentCustomer(), 7);
    w->trigger(QStringLiteral("aSzerkeszt"));
    // The first entry comes from the new-customer command, the second from editing the customer
    // that command had just selected.
    QCOMPARE(edited, (QList<qint64>{-1, 7}));
    QCOMPARE(panel->currentCustomer(), 7);
    // a new customer the search hides: the search is cleared to show it
    w->customerSearch()->setText(QStringLiteral("bakos"));
    panel->hooks().editCustomer = [](qint64) -> qint64 {
        ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, fiztip) VALUES (8, 'Hegedűs Hanna', 1)"));
        return 8;
    };
    w->trigger(QStringLiteral("aUj"));
    QCOMPARE(panel->currentCustomer(), 8);
    // Customer 8 does not match "bakos". Customer 7 did match "gál", so clearing the box was not
    // needed there.
    QVERIFY(w->customerSearch()->text().isEmpty());
    // delete: the customer leaves the list, the list stays at its place
    QList<qint64> deleted;
    // Deleting marks the row and keeps it in the table, so the list has to be read again for the
    // customer to disappear.
    panel->hooks().deleteCustomer = [&](qint64 customer) {
        deleted << customer;
        ExecSql(QStringLiteral("UPDATE ugyfel SET torolve = 'I' WHERE ugyfel = %1").arg(customer));
        return true;
    };
    w->trigger(QStringLiteral("aTorol"));
    QCOMPARE(deleted, QList<qint64>{8});
    QVERIFY(!listed(*panel).contains(8));
    QVERIFY(panel->currentCustomer() > 0);
    // addresses of the current customer, not selectable
    QList<QPair<qint64, bool>> shown;
    panel->hooks().showAddresses = [&](qint64 customer, bool selectable) -> qint64 {
        shown << qMakePair(customer, selectable);
        return -1;
    };
    QVERIFY(panel->locateCustomer(2));
    w->trigger(QStringLiteral("aCimek"));
    // false means the addresses are only shown. When a new order asks for an address, the same
    // kind of flag is true.
    QCOMPARE(shown, (QList<QPair<qint64, bool>>{qMakePair(qint64(2), false)}));
    // the customer of the board's current order, even when the search hides it
    const qint64 order = addOrder(4);
    // The order was stored by SQL behind the window's back, so the board has to read again before
    // it can find it.
    w->board()->refresh();
    QVERIFY(w->board()->locate(order));
    w->customerSearch()->setText(QStringLiteral("bakos"));
    w->trigger(QStringLiteral("aUgyfelre"));
    QCOMPARE(panel->currentCustomer(), 4);
    // the sort commands
    w->trigger(QStringLiteral("aSor8"));
    QCOMPARE(panel->sortColumn(), QStringLiteral("telefon"));
    QCOMPARE(w->statusPanel(3)->text(), QStringLiteral("sorrend: telefon"));
    QCOMPARE(panel->currentCustomer(), 4);
    QCOMPARE(w->action(QStringLiteral("aSor8"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QCOMPARE(w->action(QStringLiteral("aSor1"))->text(), QStringLiteral("Név szerint"));
    // The numbers of the sort commands have a gap, and action() gives null for a name that has no
    // command.
    QVERIFY(!w->action(QStringLiteral("aSor4")));
    // exactly one of the two search modes is on
    w->trigger(QStringLiteral("aKeres"));
    // Both actions are checked, together with the panel's mode, so that the marks in the menu
    // cannot drift away from what the search really does.
    QVERIFY(w->action(QStringLiteral("aKeres"))->isChecked() && !w->action(QStringLiteral("aSzur"))->isChecked());
    QVERIFY(!panel->filterMode());
    w->action(QStringLiteral("aSzur"))->trigger();
    QVERIFY(!w->action(QStringLiteral("aKeres"))->isChecked() && w->action(QStringLiteral("aSzur"))->isChecked());
    QVERIFY(panel->filterMode());
    w->close();
}

void TestCustomerPanel::mapCommands()
{
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::Map, QStringLiteral("https://maps.example.org/maps"));
    auto w = openWindow();
    QList<QUrl> opened;
    // Collects the links instead of opening them; returning true reports that the link was opened.
    SetUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // aTerkep uses the customer selected in the list, while aTerkep2 uses the board's order. Two
    // different customers are chosen so that the two links cannot be mistaken for each other.
    QVERIFY(w->customers()->locateCustomer(5));
    w->trigger(QStringLiteral("aTerkep"));
    // the board's current order: its delivery address
    ExecSql(QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_cim, cim_hazszam) "
                           "VALUES (55, 2, '1062', 'Budapest', 'Andrássy út', '60.')"));
    const qint64 order = addOrder(2, QStringLiteral("cimek = 55"));
    w->board()->refresh();
    QVERIFY(w->board()->locate(order));
    w->trigger(QStringLiteral("aTerkep2"));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0).toString(QUrl::FullyEncoded),
             QStringLiteral("https://maps.example.org/maps?f=q&source=s_q&hl=hu&geocode=&q="
                            "1052+Budapest+R%C3%B3zsa%20k%C3%B6z+7%2Fb."));
    // The order carries address 55, so the link leads to Andrássy út and not to customer 2's own
    // address in Fő utca.
    QCOMPARE(opened.at(1).toString(QUrl::FullyEncoded),
             QStringLiteral("https://maps.example.org/maps?f=q&source=s_q&hl=hu&geocode=&q="
                            "1062+Budapest+Andr%C3%A1ssy%20%C3%BAt+60."));
    // an empty address switches the link off
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::Map, QString());
    // The setting was emptied while the window stayed open, so the command has to go by the value
    // in force now. No third link is opened.
    w->trigger(QStringLiteral("aTerkep"));
    QCOMPARE(opened.size(), 2);
    w->close();
}

// Each row gives one reason to refuse: customer 1 is fit to order except that the shift is closed,
// customer 5 has the deleted payment type 9, customer 4 is blocked, and the second search finds
// nobody.
void TestCustomerPanel::newOrderRefusals_data()
{
    QTest::addColumn<QString>("search");   // selects the customer
    QTest::addColumn<bool>("shiftClosed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("closed shift") << "Ács" << true << "Lezárt műszak.";
    QTest::newRow("no customer") << "nincs ilyen" << false << "Nincs ügyfél kiválasztva.";
    QTest::newRow("deleted payment type") << "Erdős" << false << kPaymentRefusal;
    QTest::newRow("blocked customer") << "Dobos" << false << "Tiltott ügyfél, rendelés nem kiadható";
}

void TestCustomerPanel::newOrderRefusals()
{
    QFETCH(QString, search);
    QFETCH(bool, shiftClosed);
    QFETCH(QString, refusal);
    QList<EditOrderCall> calls;
    auto w = openWindow(&calls);
    QVERIFY(w->autoRefreshRunning());
    w->setShiftClosed(shiftClosed);
    w->customerSearch()->setText(search);
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aRendeles"));
    QCOMPARE(prompts.errors(), QStringList{refusal});
    // The refusal has to come before order entry is reached, so the hook must not have run, and
    // further down no order may be stored either.
    QVERIFY(calls.isEmpty());
    QVERIFY(w->autoRefreshRunning());   // the timer runs as before
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), -1), 0);
    w->close();
}

void TestCustomerPanel::newOrderOpensOrderEntry()
{
    QList<EditOrderCall> calls;
    auto w = openWindow(&calls);
    QVERIFY(w->autoRefreshRunning());
    w->customerSearch()->setText(QStringLiteral("bakos"));
    QCOMPARE(w->customers()->currentCustomer(), 2);
    // order entry saves a pre-order that is already due: the board shows it in the kitchen
    qint64 created = -1;
    Tfrm_Main* window = w.get();
    w->orderHooks().editOrder = [&](qint64 order, qint64 customer, qint64 address) -> qint64 {
        calls.append({order, customer, address, window->autoRefreshRunning()});
        // Stored with status 1 but due now. The check for status 2 below shows that it moved on to
        // the kitchen during the command, with no refresh from the test.
        created = addOrder(customer, QStringLiteral("statusz = 1"));
        // A real id counts as saved: the board then selects this order and the search box is
        // emptied.
        return created;
    };
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aRendeles"));
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().order, -1);
    QCOMPARE(calls.first().customer, 2);
    QCOMPARE(calls.first().address, -1);
    QVERIFY(!calls.first().timerRunning);   // paused while order entry is open
    QVERIFY(w->autoRefreshRunning());       // and running again
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(created), -1), 2);
    QCOMPARE(w->board()->currentOrder(), created);
    QVERIFY(w->customerSearch()->text().isEmpty());
    w->close();

    // with the automatic refresh off it stays off; a cancelled order entry changes nothing
    IniWriteString(QStringLiteral("Halozat"), QStringLiteral("AutoFrissit"), QStringLiteral("0"));
    calls.clear();
    auto off = openWindow(&calls);
    off->customerSearch()->setText(QStringLiteral("bakos"));
    off->trigger(QStringLiteral("aRendeles"));
    QCOMPARE(calls.size(), 1);
    // The command restores the timer's earlier state; starting it whenever order entry closes
    // would turn on a refresh that was switched off.
    QVERIFY(!off->autoRefreshRunning());
    // After a cancelled order the search stays, so the same customer is still selected. A saved
    // order clears it, as seen above.
    QCOMPARE(off->customerSearch()->text(), QStringLiteral("bakos"));
    off->close();
}

void TestCustomerPanel::newOrderAsksTheAddress()
{
    ExecSql(QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_cim) VALUES (55, 2, 'Andrássy út')"));
    QList<EditOrderCall> calls;
    auto w = openWindow(&calls);
    w->customerSearch()->setText(QStringLiteral("bakos"));
    QList<QPair<qint64, bool>> asked;
    qint64 answer = -1;
    // answer is captured by reference, so this one hook first cancels and later returns address
    // 55.
    w->orderHooks().pickAddress = [&](qint64 customer, bool selectable) {
        asked << qMakePair(customer, selectable);
        return answer;
    };
    w->trigger(QStringLiteral("aRendeles"));   // cancelled: no order entry
    // true asks for a list from which an address can be chosen.
    QCOMPARE(asked, (QList<QPair<qint64, bool>>{qMakePair(qint64(2), true)}));
    QVERIFY(calls.isEmpty());
    answer = 55;
    w->trigger(QStringLiteral("aRendeles"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().address, 55);
    // a blocked customer is refused after the address was chosen
    ExecSql(QStringLiteral("UPDATE ugyfel SET tiltott = 'I' WHERE ugyfel = 2"));
    PromptRecorder prompts;
    // The block was set by SQL and the test does not refresh the list, so the command itself has
    // to notice it. The recorded question shows that the address is asked for first.
    w->trigger(QStringLiteral("aRendeles"));
    QCOMPARE(asked.size(), 3);
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Tiltott ügyfél, rendelés nem kiadható")});
    QCOMPARE(calls.size(), 1);
    w->close();
}

void TestCustomerPanel::changeOrderRefusals_data()
{
    // The situation is a key that the test compares as text, so a renamed key has to be changed in
    // both places.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("refusal");   // empty: stops silently
    QTest::newRow("no right") << "no right" << "Nincs jogosultság a művelethez.";
    QTest::newRow("handed over") << "handed over" << "Ez a tétel már ki lett adva.";
    QTest::newRow("wrong password") << "wrong password" << "Nem megfelelő jelszó";
    QTest::newRow("password cancelled") << "password cancelled" << "";
    QTest::newRow("changed by another workstation") << "changed elsewhere" << "";
}

void TestCustomerPanel::changeOrderRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, refusal);
    // Stored before the window opens, so that the board lists it from the start.
    const qint64 order = addOrder(1);   // in the kitchen
    QList<EditOrderCall> calls;
    auto w = openWindow(&calls);
    QVERIFY(w->board()->locate(order));
    if (situation == QLatin1String("no right"))
        CurrentSession().rights.rendmodosit = false;
    // Changed only after the board has read the order, so the board still shows the old state and
    // the command has to find out the current one from the database.
    if (situation == QLatin1String("handed over"))
        ExecSql(QStringLiteral("UPDATE rendeles SET kiadva = 'I' WHERE rendeles = %1").arg(order));
    if (situation == QLatin1String("changed elsewhere"))
        ExecSql(QStringLiteral("UPDATE rendeles SET statusz = 3 WHERE rendeles = %1").arg(order));   // off this filter
    // Matches both password rows; they differ only in the button pressed.
    if (situation.contains(QLatin1String("password"))) {
        // The setting holds a hash, not the password itself. Only the loaded copy is changed here,
        // not the table.
        Beall().toroljelszo = HashDeletionPassword(QStringLiteral("titok"));
        const bool cancel = situation == QLatin1String("password cancelled");
        // Has to be prepared before the command is triggered, because trigger() does not return
        // while the dialog is open. The same wrong password is typed when cancelling, which shows
        // that a cancelled dialog reports no error.
        WhenModal<Tfrm_InpStr>([cancel](Tfrm_InpStr* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Jelszó megadás"));
            QCOMPARE(d->eInp->echoMode(), QLineEdit::Password);
            d->eInp->setText(QStringLiteral("rossz"));
            if (cancel)
                d->bMegsem->click();
            else
                d->bOk->click();
        });
    }
    // A failed QCOMPARE in the function above leaves that function only, with the dialog still
    // open. This limit closes such a dialog, so that the test fails instead of hanging.
    RejectStrayModalsAfter(4000);
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aRendelSzerkeszt"));
    QCOMPARE(prompts.errors(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QVERIFY(calls.isEmpty());
    const int expectedStatus = situation == QLatin1String("changed elsewhere") ? 3 : 2;   // untouched
    // A refused change must leave the status alone: 2 as stored, or the 3 that the other
    // workstation wrote.
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), expectedStatus);
    w->close();
}

void TestCustomerPanel::changeOrderBackToPreOrder()
{
    // an order for tomorrow in the kitchen (filter 0 lists it)
    const qint64 order = addOrder(2, QStringLiteral("dat_kiadni = CURDATE() + INTERVAL 1 DAY"));
    // A second order, already handed over, which the commands on the first one must leave as it
    // is.
    const qint64 other = addOrder(3, QStringLiteral("statusz = 3, kiadva = 'I'"));
    ExecSql(QStringLiteral("UPDATE beallit SET toroljelszo = '%1'").arg(HashDeletionPassword(QStringLiteral("titok"))));
    QList<EditOrderCall> calls;
    auto w = openWindow(&calls);
    // The order is due tomorrow, so the filter that lists it has to be chosen before it can be
    // located.
    w->trigger(QStringLiteral("aSzur0"));
    QVERIFY(w->board()->locate(order));
    WhenModal<Tfrm_InpStr>([](Tfrm_InpStr* d) {
        d->eInp->setText(QStringLiteral("titok"));
        d->bOk->click();
    });
    RejectStrayModalsAfter(4000);
    PromptRecorder prompts;
    w->trigger(QStringLiteral("aRendelSzerkeszt"));
    QVERIFY(prompts.entries().isEmpty());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().order, order);
    QCOMPARE(calls.first().customer, 2);
    // not due until tomorrow: a pre-order again
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 1);
    QCOMPARE(w->board()->currentOrder(), order);

    // due now: the database puts it back into the kitchen at once
    ExecSql(QStringLiteral("UPDATE beallit SET toroljelszo = NULL"));
    // The password is removed from the table and from the loaded copy. The commands that follow
    // would otherwise open a dialog for which no answer is prepared.
    Beall().toroljelszo.clear();
    ExecSql(QStringLiteral("UPDATE rendeles SET dat_kiadni = CURDATE() WHERE rendeles = %1").arg(order));
    w->board()->refresh();
    QVERIFY(w->board()->locate(order));
    w->trigger(QStringLiteral("aRendelSzerkeszt"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 2);

    // handed over by another workstation while order entry was open: stays handed over
    Tfrm_Main* window = w.get();
    // Runs in the middle of the command, after its first checks, which is just when another
    // workstation could hand the order over.
    w->orderHooks().editOrder = [&, window](qint64 o, qint64, qint64) -> qint64 {
        Q_UNUSED(window);
        ExecSql(QStringLiteral("UPDATE rendeles SET statusz = 3, kiadva = 'I' WHERE rendeles = %1").arg(o));
        return o;
    };
    QVERIFY(w->board()->locate(order));
    w->trigger(QStringLiteral("aRendelSzerkeszt"));
    // Status and handed-over flag are read as one text, so "3I" proves that neither was set back
    // once order entry closed.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(statusz, kiadva) FROM rendeles WHERE rendeles = %1").arg(order), QString()),
             QStringLiteral("3I"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(other), -1), 3);   // never touched
    w->close();
}

void TestCustomerPanel::discountAndListCommandsNeedRights()
{
    auto w = openWindow();
    // A reference to the live session: the rights are taken away after the window was built, so
    // they have to be looked up when a command runs.
    UserRights& rights = CurrentSession().rights;
    rights.torzsszerkeszt = false;
    rights.rendszergazda = false;
    for (const char* name : {"aKedvKat", "aHappy", "aAjandek", "aIrsz", "aFiztip", "aTorzsSzallmod"}) {
        // A new recorder for each command, so exactly one refusal has to come from each and none
        // can stand in for another.
        PromptRecorder prompts;
        RejectStrayModalsAfter(2000);
        w->trigger(QLatin1String(name));
        QVERIFY2(prompts.errors() == QStringList{QStringLiteral("Nincs jogosultság a művelethez.")}, name);
        // The commands stay enabled without the right; the user is told the reason on using one
        // instead of finding it greyed out.
        QVERIFY2(w->action(QLatin1String(name))->isEnabled(), name);
    }
    QCOMPARE(w->action(QStringLiteral("aHappy"))->text(), QStringLiteral("Happy Hour"));
    QCOMPARE(w->action(QStringLiteral("aAjandek"))->text(), QStringLiteral("Vásárlási érték feletti ajándék"));
    QCOMPARE(w->action(QStringLiteral("aTerkep"))->text(), QStringLiteral("Térkép..."));
    QCOMPARE(w->action(QStringLiteral("aTerkep2"))->text(), QStringLiteral("Térkép"));
    QCOMPARE(w->action(QStringLiteral("aCimek"))->toolTip(), QStringLiteral("További címek"));
    // the bonus list needs no right and opens for the current customer
    QVERIFY(w->action(QStringLiteral("aBonusz"))->isEnabled());
    {
        PromptRecorder prompts;
        // The bonus command may open a window that nobody here would close, and trigger() would
        // then not return.
        RejectStrayModalsAfter(2000);
        w->trigger(QStringLiteral("aBonusz"));
        QVERIFY(prompts.errors().isEmpty());
    }
    w->close();
}

// Supplies main() for this test program. The moc output is included below it because the Q_OBJECT
// class is declared in this source and not in a header.
RAVIO_TEST_MAIN(TestCustomerPanel)
#include "tst_customer_panel.moc"
