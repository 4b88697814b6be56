// Settling with a courier, driven offscreen against the real server: the
// amounts of the dialog, OK and Mégsem, a failure half way, two workstations
// settling the same courier at once, the business date's two o'clock rule,
// the printed sheets, and the browser of past settlements.

#include "core/dataset.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "couriers/courier_turnover.h"
#include "couriers/settleable_orders.h"
#include "couriers/settlement.h"
#include "couriers/settlement_dialog.h"
#include "couriers/settlement_sheets.h"
#include "report/report_output.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Rejects every modal dialog still open after a while, so a failing step
// never leaves a test waiting; it ends with the test.
class HangGuard {
public:
    // The count advances by 250 per timer tick, so 10000 is reached after 40 ticks. The ticks are
    // also delivered inside the nested event loop of a modal dialog, which is where a stuck test
    // would be waiting. The connection captures this, and it ends together with m_timer, which is
    // a member.
    explicit HangGuard(int afterMs)
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, [this, afterMs] {
            m_waited += 250;
            if (m_waited < afterMs)
                return;
            // There is no single shot here: once the limit has passed, each later tick rejects
            // whichever dialog is then on top, so nested or follow-up dialogs are closed one after
            // the other. A modal widget that is not a QDialog is left alone.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    int m_waited = 0;
};

// Inserts a closed order of customer 1 that has been handed to the courier, and returns its id.
// Dates and times come from the server's CURDATE() and CURTIME(), so they follow a SET timestamp
// made on this connection. The default fiztip 1 is the cash type that init() inserts; 2 is the
// type marked as already paid.
int AddSettlementOrder(const QString& courier, double ar, int fiztip = 1)
{
    ExecBound(QStringLiteral("INSERT INTO rendeles (ssz, datum, ugyfel, ar, brutto, fiztip, szallmod, statusz, lezarva, "
                             "futar, kiadva, dat_kiadva, ido_kiadva) "
                             "VALUES (?, CURDATE(), 1, ?, ?, ?, 1, 4, 'I', ?, 'I', CURDATE(), CURTIME())"),
              {QueryInt(QStringLiteral("SELECT COUNT(*) + 1 FROM rendeles"), 1), ar, ar, fiztip, courier});
    // LAST_INSERT_ID() belongs to the connection, so it must be read before another insert is made
    // on it.
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), -1);
}

// Two orders of BELA worth 52 000 at an address paying 3000 address money each.
void TwoOrdersOfBela()
{
    // 20 000 in cash and 32 000 paid online, so forgalom is 52 000 and forgalom2, the part paid in
    // advance, is 32 000. The two amounts differ so that a test can pick out one order with "ar =
    // 20000".
    AddSettlementOrder(QStringLiteral("BELA"), 20000, 1);
    AddSettlementOrder(QStringLiteral("BELA"), 32000, 2);
}

// Imitates the user leaving a field. setText() does not emit editingFinished, and focus changes
// cannot be relied on for a dialog that is not shown, so the signal is emitted by hand.
void Leave(QLineEdit* edit)
{
    edit->setFocus();
    emit edit->editingFinished();
}

} // namespace

// QtTest runs the private slots in the order of their declaration and calls init() and cleanup()
// around each of them, and around each row of a _data slot. The tests share one database, so each
// starts from the fixture that init() rebuilds and must not count on what an earlier one left
// behind.
class TestSettlement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handInAndPay();
    void extraPremium_data();
    void extraPremium();
    void kmAddressMoney_data();
    void kmAddressMoney();
    void leavingAnyFieldRecomputes_data();
    void leavingAnyFieldRecomputes();
    void kmButton_data();
    void kmButton();
    void voucherDoesNotTouchTheRow();
    void badNumberRefusedOnOk();

    void okRecordsEverything();
    void cancelWritesNothing();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void courierWithoutOpenTotals();
    void twoStationsSettleOnce();
    void refusedWhenTotalsChanged_data();
    void refusedWhenTotalsChanged();
    void settlementDate_data();
    void settlementDate();
    void windowAtHalfPastOne();
    void sortsInMemory();

    void settleableWindowFollowsCourier();
    void sheetsShowTheirTotals();
    void sheetDialogAndSettlementAgree();
    void turnoverTodayOnlyWithoutAsking();
    void turnoverAsksThePeriod();

private:
    void installPreviewRecorder();

    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    // Filled by the preview hook in order of printing: in a full settlement index 0 is the
    // settleable sheet and index 1 the settlement sheet.
    QStringList m_dumps;   // layout dumps of the sheets shown
};

void TestSettlement::initTestCase()
{
    // When this check fails, QtTest skips all the test functions, so none of them has to ask
    // whether the database exists.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

// Rebuilds the same starting point for each test: the in-memory globals, the clocks, and the table
// rows. With it, two orders of BELA earn 2 x 3000 address money, and reach the count of 2 that
// brings the 1500 extra premium.
void TestSettlement::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // The session and the settings are process-wide globals. Tests change them (kmdij, berkoltseg,
    // the printing rights), so they are replaced as a whole and not field by field.
    CurrentSession() = Session();
    Beall() = TBeall();
    Beall().berkoltseg = 3;
    Beall().extracimdb = 2;
    Beall().extracimft = 1500;
    // Two clocks are reset: the application's, replaced through SetClock(), and the server's,
    // pinned by SET timestamp for this connection. A pinned time left over would shift the
    // CURDATE() of every later order.
    SetClock({});
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    // One row of failureLeavesNothing() creates this trigger. If it survived, later settlements
    // would fail when their orders are tied.
    ExecSql(QStringLiteral("DROP TRIGGER IF EXISTS tst_elszamolas_hiba"));
    // DELETE empties the tables but does not restart their auto-increment counters, so ids keep
    // growing from test to test. Tests therefore use the ids they get back and do not assume 1.
    for (const char* table : {"rendeles", "futarszamol", "kassza", "kasszaegyenleg", "ugyfel", "futar", "fiztip", "szallmod", "irsz"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The same values as in Beall() above. Both copies must agree, since the dialog side works
    // from Beall() while the database works from this table; refusedWhenTotalsChanged() changes
    // the table.
    ExecSql(QStringLiteral("UPDATE beallit SET extracimdb = 2, extracimft = 1500, berkoltseg = 3"));
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve, ntak_fiztip) VALUES "
                           "(1, 'Készpénz', 'N', 'KESZPENZ_HUF'), (2, 'Online', 'I', 'EGYEB')"));
    // Address money needs both halves: a delivery mode with vancimpenz 'I' and a postal code with
    // an amount. Customer 1 below lives at 1111, so each of the customer's orders in mode 1 brings
    // 3000.
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev, vancimpenz) VALUES (1, 'Kiszállítás', 'I')"));
    ExecSql(QStringLiteral("INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz) VALUES (1, '1111', 'Budapest', 0, 3000)"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_cim, cim_hazszam) VALUES "
                           "(1, 'Kiss Anna', '1111', 'Fő utca', '1.')"));
    ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('BELA', 'Futár Béla'), ('GEZA', 'Futár Géza')"));
    m_dumps.clear();
    installPreviewRecorder();
}

// QtTest calls this after a failed test too. The report hooks are removed because they hold a
// pointer to this object and would otherwise go on collecting into m_dumps.
void TestSettlement::cleanup()
{
    ResetReportOutputHooks();
    SetClock({});
    m_prompts.reset();
    m_ws.reset();
}

// Reporting an empty printer name sends each sheet to the preview, and the preview hook turns the
// document into text instead of opening a window. That is why the print functions answer Previewed
// in these tests, and why no printer is needed.
void TestSettlement::installPreviewRecorder()
{
    ReportOutputHooks h;
    h.registeredPrinter = [](int) { return QString(); };
    h.preview = [this](const ReportDocument& document, const QString&) { m_dumps << ReportLayoutDump(document); };
    SetReportOutputHooks(h);
}

// --- The amounts ------------------------------------------------------------------

void TestSettlement::handInAndPay()
{
    // To hand in: 52000 - 8000 - 6000 - 1500 - 0 = 36500. The pay is the sum of the same four
    // deductions with a minus sign, -(8000 + 6000 + 1500 + 0) = -15500, because it is booked as
    // money leaving the cash register.
    SettlementRow row;
    row.forgalom = 52000;
    row.napidij = 8000.0;
    row.cimpenz = 6000;
    row.extracimpenz = 1500;
    row.kiszallas = 0.0;
    QCOMPARE(SettlementToHandIn(row), 36500.0);
    QCOMPARE(SettlementPay(row), -15500.0);
    QCOMPARE(FloatText(QLatin1Char('.'), SettlementPay(row)), QStringLiteral("-15500"));
    // paid in advance, FoodPanda fees and meal vouchers do not enter it
    row.forgalom2 = 20000;
    row.foodpanda = 700;
    row.jegy = 3000.0;
    QCOMPARE(SettlementToHandIn(row), 36500.0);
    // untyped fees count as 0
    row.napidij = QVariant();
    row.kiszallas = QVariant();
    // With the 8000 daily fee gone the result rises by exactly that amount: 52000 - 6000 - 1500 =
    // 44500.
    QCOMPARE(SettlementToHandIn(row), 44500.0);
    QCOMPARE(SettlementCashText(QStringLiteral("BELA"), QDate(2026, 12, 13)), QStringLiteral("Elsz: BELA 2026.12.13"));
}

// The premium is a flat sum due from the given count upwards: 10 of 10 already earns it, and 25 of
// 10 earns it once, not twice. A threshold of 0 gets no special treatment, so even a courier with
// no orders reaches it.
void TestSettlement::extraPremium_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("fromCount");
    QTest::addColumn<double>("premium");
    QTest::newRow("9 of 10") << 9 << 10 << 0.0;
    QTest::newRow("10 of 10") << 10 << 10 << 1500.0;
    QTest::newRow("25 of 10") << 25 << 10 << 1500.0;
    QTest::newRow("from 0, none") << 0 << 0 << 1500.0;
    QTest::newRow("from 0, some") << 3 << 0 << 1500.0;
}

void TestSettlement::extraPremium()
{
    QFETCH(int, orders);
    QFETCH(int, fromCount);
    QFETCH(double, premium);
    QCOMPARE(ExtraPremium(orders, fromCount, 1500), premium);
    TFutarSzamol totals;
    totals.rendelesszam = orders;
    // A new row must take its premium from the same rule. The totals are empty apart from the
    // order count, so nothing else can influence the value.
    QCOMPARE(NewSettlementRow(QStringLiteral("BELA"), QString(), totals, fromCount, 1500).extracimpenz, premium);
}

void TestSettlement::kmAddressMoney_data()
{
    QTest::addColumn<double>("kmFee");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<double>("cimpenz");
    QTest::newRow("60 per km") << 60.0 << true << 2100.0;
    QTest::newRow("no fee") << 0.0 << false << 777.0;
    QTest::newRow("negative fee") << -5.0 << false << 777.0;
}

// The third argument is changed only when the function answers true: 35 km at 60 gives 2100. With
// a fee of zero or less the 777 must survive, since the dialog would otherwise overwrite the
// address money with nothing.
void TestSettlement::kmAddressMoney()
{
    QFETCH(double, kmFee);
    QFETCH(bool, applies);
    QFETCH(double, cimpenz);
    double value = 777;
    QCOMPARE(KmAddressMoney(35, kmFee, value), applies);
    QCOMPARE(value, cimpenz);
}

// --- The dialog -------------------------------------------------------------------

namespace {

// A row as the dialog receives it, without any typed fee: napidij, kiszallas and jegy stay null.
// It carries 52000 - 6000 - 1500 = 44500 to hand in, the figure the dialog tests start from.
SettlementRow SampleRow()
{
    SettlementRow row;
    row.futar = QStringLiteral("BELA");
    row.futar_nev = QStringLiteral("Futár Béla");
    row.datum = QDate(2026, 12, 14);
    row.cimek = 2;
    row.forgalom = 52000;
    row.forgalom2 = 32000;
    row.cimpenz = 6000;
    row.extracimpenz = 1500;
    row.leadando = SettlementToHandIn(row);
    return row;
}

} // namespace

void TestSettlement::leavingAnyFieldRecomputes_data()
{
    QTest::addColumn<QString>("field");
    // These are the object names of the edits, looked up with findChild(), so renaming a widget in
    // the dialog breaks the matching row.
    for (const char* name : {"eNapidij", "eKiszallas", "eFoodpanda", "eKm", "eCimpenz", "eExtraCimpenz", "eJegy",
                             "eBonusz"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The three texts are set first, then a single field is left, so that one signal must bring the
// whole sum up to date: 44 500 - 8000 = 36 500. The 2500 of meal vouchers must not change it, and
// neither the voucher code field nor the km field is exempt from recomputing.
void TestSettlement::leavingAnyFieldRecomputes()
{
    QFETCH(QString, field);
    Tfrm_FutarSzamol_Szerkeszt dialog(SampleRow());
    QCOMPARE(dialog.lLeadando->text(), QStringLiteral("44 500"));
    QCOMPARE(dialog.eForgalom2->text(), QStringLiteral("32 000"));
    dialog.eNapidij->setText(QStringLiteral("8000"));
    dialog.eKiszallas->setText(QStringLiteral("0"));
    dialog.eJegy->setText(QStringLiteral("2500"));
    auto* edit = dialog.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    Leave(edit);
    QCOMPARE(dialog.lLeadando->text(), QStringLiteral("36 500"));
    QCOMPARE(dialog.lLeadando->font().pixelSize(), 23);
    QVERIFY(dialog.lLeadando->font().bold());
}

void TestSettlement::kmButton_data()
{
    QTest::addColumn<double>("kmFee");
    QTest::addColumn<QString>("cimpenz");
    QTest::addColumn<QString>("leadando");
    // 35 km x 60 replaces the 6000 address money with 2100, so 52000 - 2100 - 1500 = 48 400 is to
    // be handed in. Without a fee the button leaves both figures as they were.
    QTest::newRow("60 per km") << 60.0 << QStringLiteral("2100") << QStringLiteral("48 400");
    QTest::newRow("no fee") << 0.0 << QStringLiteral("6000") << QStringLiteral("44 500");
}

void TestSettlement::kmButton()
{
    QFETCH(double, kmFee);
    QFETCH(QString, cimpenz);
    QFETCH(QString, leadando);
    // Set before the dialog is built, so the test holds whether the dialog reads the fee when it
    // opens or when the button is pressed.
    Beall().kmdij = kmFee;
    Tfrm_FutarSzamol_Szerkeszt dialog(SampleRow());
    dialog.eKm->setText(QStringLiteral("35"));
    dialog.bKm->click();
    QCOMPARE(dialog.eCimpenz->text(), cimpenz);
    QCOMPARE(dialog.lLeadando->text(), leadando);
}

void TestSettlement::voucherDoesNotTouchTheRow()
{
    Tfrm_FutarSzamol_Szerkeszt dialog(SampleRow());
    QStringList redeemed;
    // Replaces the voucher check with one that accepts everything, so the first half needs no
    // voucher in the database. A true answer makes the dialog clear the field.
    dialog.redeem = [&redeemed](const QString& code) {
        redeemed << code;
        return true;
    };
    dialog.eBonusz->setText(QStringLiteral("BON123"));
    QTest::keyClick(dialog.eBonusz, Qt::Key_Return);
    QCOMPARE(redeemed, QStringList{QStringLiteral("BON123")});
    QVERIFY(dialog.eBonusz->text().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));   // Enter there does not press OK
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.row().forgalom, 52000.0);
    QCOMPARE(dialog.row().leadando, 44500.0);
    // A fee nobody typed stays null in the row and does not become 0; the two are stored
    // differently, although both count as 0 in the sum.
    QVERIFY(dialog.row().napidij.isNull());
    // the real voucher check answers through the prompt service
    Tfrm_FutarSzamol_Szerkeszt real(SampleRow());
    real.eBonusz->setText(QStringLiteral("NINCS-ILYEN"));
    QTest::keyClick(real.eBonusz, Qt::Key_Return);
    QCOMPARE(m_prompts->errors().size(), 1);
    // A refused code stays in the field, so the user can correct it, and exactly one error is
    // reported.
    QCOMPARE(real.eBonusz->text(), QStringLiteral("NINCS-ILYEN"));
}

// A space between thousands is accepted, so "8 000" reads as 8000, and a decimal comma works, so
// "500,5" reads as 500.5. Text that is no number keeps the dialog open: the result stays Rejected,
// and the one error names the field by its label.
void TestSettlement::badNumberRefusedOnOk()
{
    Tfrm_FutarSzamol_Szerkeszt dialog(SampleRow());
    dialog.eNapidij->setText(QStringLiteral("8 000"));
    dialog.eKiszallas->setText(QStringLiteral("sok"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Érvénytelen szám: Kiszállás")});
    dialog.eKiszallas->setText(QStringLiteral("500,5"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.row().napidij.toDouble(), 8000.0);
    QCOMPARE(dialog.row().kiszallas.toDouble(), 500.5);
}

// --- Recording ----------------------------------------------------------------------

namespace {

// The settlement window with the picker answering a courier and the dialog
// driven by fill (nullptr: Mégsem).
int SettleThroughWindow(Tfrm_FutarSzamol& window, const QString& courier,
                        const std::function<void(Tfrm_FutarSzamol_Szerkeszt*)>& fill)
{
    // This replacement stays on the window after the call. A test that wants another answer from
    // the picker must set it again, as cancelWritesNothing() does.
    window.pickCourier = [courier](QString& code, QString& name, QWidget*) {
        code = courier;
        name = QStringLiteral("Futár Béla");
        return true;
    };
    // Must be armed before settleCourier(), which does not return until the dialog is closed. An
    // empty fill presses Mégsem; otherwise the fields are filled first and then OK is pressed. A
    // DbError thrown while recording passes through to the caller.
    WhenModal<Tfrm_FutarSzamol_Szerkeszt>([fill](Tfrm_FutarSzamol_Szerkeszt* d) {
        if (!fill) {
            d->bMegsem->click();
            return;
        }
        fill(d);
        d->bOk->click();
    });
    return window.settleCourier();
}

void TypeFees(Tfrm_FutarSzamol_Szerkeszt* d)
{
    // The 0 is typed on purpose: it is stored as 0, whereas the untouched jegy and km are stored
    // as NULL. With these fees BELA hands in 36500 and is paid 15500.
    d->eNapidij->setText(QStringLiteral("8000"));
    d->eKiszallas->setText(QStringLiteral("0"));
}

} // namespace

void TestSettlement::okRecordsEverything()
{
    HangGuard guard(10000);
    TwoOrdersOfBela();
    // An order of another courier as a control: it must still be settleable after BELA's
    // settlement.
    AddSettlementOrder(QStringLiteral("GEZA"), 9000);
    const QDate day = SettlementDate();
    Tfrm_FutarSzamol window(day);
    window.refresh();
    QCOMPARE(window.rowCount(), 0);
    const int settlement = SettleThroughWindow(window, QStringLiteral("BELA"), TypeFees);
    QVERIFY(settlement > 0);

    // Columns the user left empty are tested with IS NULL, which shows as 1, because a NULL would
    // not be distinguishable enough in the joined text.
    QCOMPARE(QueryRow(QStringLiteral("SELECT futar, cimek, forgalom, forgalom2, napidij, cimpenz, kiszallas, jegy IS NULL, "
                                "leadando, extracimpenz, km IS NULL FROM futarszamol")),
             QStringLiteral("BELA|2|52000|32000|8000|6000|0|1|36500|1500|1"));
    // The cash entry is the negative pay, -(8000 + 6000 + 1500 + 0), booked under type 3, the
    // value init() puts into Beall().berkoltseg.
    QCOMPARE(QueryRow(QStringLiteral("SELECT osszeg, kasszatip, szoveg FROM kassza")),
             QStringLiteral("-15500|3|Elsz: BELA ") + SettlementDateText(day));
    QCOMPARE(CountRows(QStringLiteral("kassza")), 1);
    // Tying the orders moves them from status 4 to 5, marks them as settled and stores the
    // settlement's id. That takes them out of vw_elszamolhatok, so they cannot be settled a second
    // time.
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE futar = 'BELA' AND statusz = 5 AND futelszamol = 'I' "
                                  "AND futarszamol = %1").arg(settlement)), 2);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'BELA'")), 0);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'GEZA'")), 1);
    // the list shows the new settlement; both sheets went out
    QCOMPARE(window.rowCount(), 1);
    QCOMPARE(window.currentSettlement(), settlement);
    QCOMPARE(m_dumps.size(), 2);
    QVERIFY(m_dumps.at(0).contains(QStringLiteral("\"Elszámolható címek\"")));
    QVERIFY(m_dumps.at(1).contains(QStringLiteral("\"Rendelések futárok szerint\"")));
    QCOMPARE(m_prompts->entries().size(), 0);
}

void TestSettlement::cancelWritesNothing()
{
    HangGuard guard(10000);
    TwoOrdersOfBela();
    Tfrm_FutarSzamol window(SettlementDate());
    QCOMPARE(SettleThroughWindow(window, QStringLiteral("BELA"), nullptr), -1);
    QCOMPARE(CountRows(QStringLiteral("futarszamol")), 0);
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'BELA'")), 2);
    // the settleable sheet was printed before the dialog opened
    QCOMPARE(m_dumps.size(), 1);
    // cancelling the courier choice also stores nothing
    window.pickCourier = [](QString&, QString&, QWidget*) { return false; };
    QCOMPARE(window.settleCourier(), -1);
    QCOMPARE(CountRows(QStringLiteral("futarszamol")), 0);
    // Still one sheet: the courier is chosen before anything is printed, so backing out there
    // produces no paper.
    QCOMPARE(m_dumps.size(), 1);
}

// Two points of failure: a cash type that does not exist, and a trigger that raises an error as
// soon as an order receives a settlement id. In both cases the settlement, the cash entry and the
// change to the orders must vanish together.
void TestSettlement::failureLeavesNothing_data()
{
    QTest::addColumn<int>("cashType");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown cash type") << 999 << QString() << QStringLiteral("Ismeretlen kassza típus. (Beállítások)");
    QTest::newRow("orders cannot be tied")
        << 3
        << QStringLiteral("CREATE TRIGGER tst_elszamolas_hiba BEFORE UPDATE ON rendeles FOR EACH ROW "
                          "BEGIN IF NEW.futarszamol IS NOT NULL THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Teszt hiba'; END IF; END")
        << QStringLiteral("Teszt hiba");
}

void TestSettlement::failureLeavesNothing()
{
    QFETCH(int, cashType);
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    HangGuard guard(10000);
    TwoOrdersOfBela();
    if (!trigger.isEmpty())
        ExecSql(trigger);
    Beall().berkoltseg = cashType;
    Tfrm_FutarSzamol window(SettlementDate());
    QString error;
    try {
        SettleThroughWindow(window, QStringLiteral("BELA"), TypeFees);
    } catch (const DbError& e) {
        error = RefusalText(e);
    }
    // Also fails when nothing was thrown, since error is then still empty.
    QCOMPARE(error, message);
    QCOMPARE(CountRows(QStringLiteral("futarszamol")), 0);
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'BELA'")), 2);
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE statusz = 5 OR futelszamol = 'I'")), 0);
    // the connection is usable again: no transaction was left open
    QCOMPARE(QueryInt(QStringLiteral("SELECT @@in_transaction"), -1), 0);
}

// A courier with nothing to settle can still be paid a daily fee. The totals come back empty, even
// without the courier's code, so the row takes the code from the argument. 0 orders stay below the
// threshold of 2, so no premium is added and the cash entry is just -8000.
void TestSettlement::courierWithoutOpenTotals()
{
    const TFutarSzamol none = ReadCourierOpenTotals(QStringLiteral("GEZA"));
    QVERIFY(none.futar.isEmpty());
    QCOMPARE(none.rendelesszam, 0);
    QVERIFY(!none.datum.isValid());
    SettlementRow row = NewSettlementRow(QStringLiteral("GEZA"), QStringLiteral("Futár Géza"), none, 2, 1500);
    row.napidij = 8000.0;
    const int settlement = RecordSettlement(row, SettlementDate(), 3, 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT futar, cimek, forgalom, datum = %1 FROM futarszamol WHERE futarszamol = %2")
                     .arg(SqlDate(SettlementDate()))
                     .arg(settlement)),
             QStringLiteral("GEZA|0|0|1"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT osszeg FROM kassza")), QStringLiteral("-8000"));
}

void TestSettlement::twoStationsSettleOnce()
{
    TwoOrdersOfBela();
    // Both stations opened the dialog on the same open totals.
    SettlementRow row = NewSettlementRow(QStringLiteral("BELA"), QString(),
                                         ReadCourierOpenTotals(QStringLiteral("BELA")), 2, 1500);
    row.napidij = 8000.0;

    // The other station settles first and holds its transaction a moment.
    const ConnectionParams params = m_db.params();
    // Set by the rival thread once it has the lock and polled by this one; atomic because both
    // threads touch it without any other synchronisation.
    std::atomic<bool> locked{false};
    QString rivalError;
    // The rival needs its own connection, opened inside the thread: a QSqlDatabase may be used
    // only in the thread that created it, and two transactions on one connection could not compete
    // for a lock.
    QThread* rival = QThread::create([&] {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase(), which requires that no handle to the connection is still in use.
        const QString name = QStringLiteral("tst_masik_allomas");
        {
            QSqlDatabase db = OpenNamedConnection(name, params);
            QSqlQuery q(db);
            auto run = [&](const QString& sql) {
                // Keeps the first error, since later ones are often just its consequences. The
                // empty loop consumes the extra results a CALL sends; with results pending, the
                // connection would refuse the next statement.
                if (!q.exec(sql) && rivalError.isEmpty())
                    rivalError = q.lastError().text();
                while (q.nextResult()) {
                }
            };
            run(QStringLiteral("START TRANSACTION"));
            // Locking the courier's row is what puts the two stations in a queue. The flag is
            // raised after it, so the main thread cannot start recording before the lock has been
            // requested and answered.
            run(QStringLiteral("SELECT futar FROM futar WHERE futar = 'BELA' FOR UPDATE"));
            locked = true;
            run(QStringLiteral("INSERT INTO futarszamol (futar, datum, cimek, forgalom, forgalom2, napidij, cimpenz, "
                               "leadando, extracimpenz) VALUES ('BELA', CURDATE(), 2, 52000, 32000, 8000, 6000, 36500, "
                               "1500)"));
            run(QStringLiteral("CALL sp_kasszaad(-15500, 3, 'Elsz: BELA másik', 0)"));
            run(QStringLiteral("CALL sp_futarszamolas('BELA', LAST_INSERT_ID())"));
            // Keeps the transaction open long enough for the main thread to run into the lock.
            // Without the pause the rival could commit first, and the test would cover just the
            // simpler case of totals that were already changed.
            QThread::msleep(400);
            run(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    rival->start();
    QElapsedTimer waited;
    waited.start();
    while (!locked && waited.elapsed() < 10000)
        QThread::msleep(10);
    QVERIFY(locked);

    QString refusal;
    try {
        RecordSettlement(row, SettlementDate(), 3, 0);   // waits for the other station's lock
    } catch (const DbError& e) {
        refusal = RefusalText(e);
    }
    QVERIFY(rival->wait(15000));
    delete rival;
    // Read only after wait(), when the rival thread has finished and can no longer write to it.
    QCOMPARE(rivalError, QString());
    // After the wait the totals no longer match those the row was built from, because the rival
    // has settled both orders. One settlement and one cash entry remain, both the rival's, as the
    // text with "másik" shows.
    QCOMPARE(refusal, SettlementChangedText());
    QCOMPARE(CountRows(QStringLiteral("futarszamol")), 1);
    QCOMPARE(CountRows(QStringLiteral("kassza")), 1);
    QCOMPARE(QueryRow(QStringLiteral("SELECT szoveg FROM kassza")), QStringLiteral("Elsz: BELA másik"));
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE statusz = 5")), 2);
}

void TestSettlement::refusedWhenTotalsChanged_data()
{
    // what another workstation changed while the dialog was open
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("another order handed over") << QStringLiteral(
        "INSERT INTO rendeles (ssz, datum, ugyfel, ar, brutto, fiztip, szallmod, statusz, lezarva, futar, kiadva) "
        "VALUES (9, CURDATE(), 1, 100, 100, 1, 1, 3, 'I', 'BELA', 'I')");
    QTest::newRow("turnover") << QStringLiteral("UPDATE rendeles SET ar = ar + 10 WHERE ar = 20000");
    QTest::newRow("paid in advance by now") << QStringLiteral("UPDATE rendeles SET fiztip = 2 WHERE ar = 20000");
    // Mode 2 is the pick-up mode the test inserts with vancimpenz 'N', so the order stops earning
    // address money and 6000 drops to 3000.
    QTest::newRow("address money: no longer delivered")
        << QStringLiteral("UPDATE rendeles SET szallmod = 2 WHERE ar = 20000");
    QTest::newRow("address money of the postal code") << QStringLiteral("UPDATE irsz SET cimpenz = 3500");
    // This changes the table and not Beall(), so the refusal has to come from reading the database
    // again at the time of recording.
    QTest::newRow("extra premium of the settings") << QStringLiteral("UPDATE beallit SET extracimft = 2000");
    QTest::newRow("FoodPanda fee") << QStringLiteral("UPDATE rendeles SET foodpanda = 300 WHERE ar = 20000");
}

void TestSettlement::refusedWhenTotalsChanged()
{
    QFETCH(QString, meanwhile);
    TwoOrdersOfBela();
    ExecSql(QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev, vancimpenz) VALUES (2, 'Elvitel', 'N')"));
    // Stands for the dialog's snapshot: it must be taken before the change below, since recording
    // compares it with the totals valid at that moment.
    SettlementRow row = NewSettlementRow(QStringLiteral("BELA"), QString(),
                                         ReadCourierOpenTotals(QStringLiteral("BELA")), 2, 1500);
    row.napidij = 8000.0;
    ExecSql(meanwhile);
    QString refusal;
    try {
        RecordSettlement(row, SettlementDate(), 3, 0);
    } catch (const DbError& e) {
        refusal = RefusalText(e);
    }
    QCOMPARE(refusal, SettlementChangedText());
    QCOMPARE(CountRows(QStringLiteral("futarszamol")), 0);
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
    QCOMPARE(CountRows(QStringLiteral("rendeles WHERE futarszamol IS NOT NULL OR statusz = 5")), 0);
    // settling again from the totals as they are now goes through
    row = NewSettlementRow(QStringLiteral("BELA"), QString(), ReadCourierOpenTotals(QStringLiteral("BELA")), 2, 1500);
    QVERIFY(RecordSettlement(row, SettlementDate(), 3, 0) > 0);
    QCOMPARE(CountRows(QStringLiteral("vw_elszamolhatok WHERE futar = 'BELA'")), 0);
}

void TestSettlement::settlementDate_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDate>("date");
    QTest::newRow("01:30") << QStringLiteral("01:30:00") << QDate(2026, 12, 13);
    QTest::newRow("02:00") << QStringLiteral("02:00:00") << QDate(2026, 12, 14);
}

void TestSettlement::settlementDate()
{
    QFETCH(QString, time);
    QFETCH(QDate, date);
    // Pins NOW() and CURDATE() of this connection, so the test shows that the date rule follows
    // the server's clock, not the workstation's. 01:30 still belongs to the 13th; at 02:00 sharp
    // the 14th begins.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-12-14 %1')").arg(time));
    QCOMPARE(SettlementDate(), date);
}

void TestSettlement::windowAtHalfPastOne()
{
    HangGuard guard(10000);
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-12-14 01:30:00')"));
    // One settlement on either side of the boundary. The window must list just the one of the
    // 13th, although the server's calendar already says the 14th.
    ExecSql(QStringLiteral("INSERT INTO futarszamol (futar, datum) VALUES ('GEZA', '2026-12-13'), ('GEZA', '2026-12-14')"));
    TwoOrdersOfBela();
    Tfrm_FutarSzamol window(SettlementDate());
    window.refresh();
    QCOMPARE(window.pnlDatum->text(), QStringLiteral("2026.12.13"));
    QCOMPARE(window.rowCount(), 1);
    QVERIFY(SettleThroughWindow(window, QStringLiteral("BELA"), TypeFees) > 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT szoveg FROM kassza")), QStringLiteral("Elsz: BELA 2026.12.13"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT datum FROM futarszamol WHERE futar = 'BELA'")), QStringLiteral("2026-12-13"));
    // BELA's orders are dated the 14th by CURDATE(), yet the settlement, its cash text and its
    // place in the list all use the 13th. The new row joins GEZA's, which makes two.
    QCOMPARE(window.rowCount(), 2);
}

void TestSettlement::sortsInMemory()
{
    const QString day = SqlDate(QDate(2026, 5, 1));
    // QString::arg() replaces every occurrence of %1, so one call fills in the date of all three
    // rows.
    ExecSql(QStringLiteral("INSERT INTO futarszamol (futar, datum, leadando) VALUES "
                           "('BELA', %1, 9000), ('GEZA', %1, 52000), ('BELA', %1, 100)").arg(day));
    Tfrm_FutarSzamol window(QDate(2026, 5, 1));
    window.refresh();
    QCOMPARE(window.rowCount(), 3);
    window.sortByColumn(10);   // leadando
    QCOMPARE(window.valueAt(0, QStringLiteral("leadando")).toDouble(), 100.0);
    // Sorted as numbers the order is 100, 9000, 52000. Sorted as text, 9000 would come last, so
    // this line is the one that tells the two apart. After sorting, the first row becomes current
    // and the status bar must follow.
    QCOMPARE(window.valueAt(2, QStringLiteral("leadando")).toDouble(), 52000.0);
    QCOMPARE(window.grid->currentIndex().row(), 0);
    QCOMPARE(window.statusBar->currentMessage(), RecordPositionText(3, 1));
}

// --- Settleable orders and the sheets ---------------------------------------------------

void TestSettlement::settleableWindowFollowsCourier()
{
    TwoOrdersOfBela();
    AddSettlementOrder(QStringLiteral("GEZA"), 9000);
    Tfrm_Elszamolhato window;
    window.refresh();
    QCOMPARE(window.currentCourier(), QStringLiteral("BELA"));
    QCOMPARE(window.orderCount(), 2);
    // Moving to another courier must reload the order list below, which the changed WHERE line and
    // the count of 1 confirm.
    SelectGridRow(window.gridFutar, 1);
    QCOMPARE(window.currentCourier(), QStringLiteral("GEZA"));
    QCOMPARE(window.orderCount(), 1);
    QCOMPARE(window.orderQueryLines().at(1), QStringLiteral("WHERE futar='GEZA'"));
    QStringList printed;
    window.printSheet = [&printed](const QString& courier) { printed << courier; };
    window.aNyomtat->trigger();
    QCOMPARE(printed, QStringList{QStringLiteral("GEZA")});
    // With no courier given, the condition is one that holds for any positive order id, so the
    // query stays valid. A quote in the code is doubled, otherwise it would end the SQL string
    // early.
    QCOMPARE(SettleableOrdersCondition(QString()), QStringLiteral("rendeles > 0"));
    QCOMPARE(SettleableOrdersCondition(QStringLiteral("O'B")), QStringLiteral("futar='O''B'"));
}

void TestSettlement::sheetsShowTheirTotals()
{
    TwoOrdersOfBela();
    // Must come before RecordSettlement(): the recorded orders leave vw_elszamolhatok, and this
    // sheet lists the orders still open.
    QCOMPARE(PrintSettleableSheet(QStringLiteral("BELA")), ReportOutcome::Previewed);
    SettlementRow row = NewSettlementRow(QStringLiteral("BELA"), QString(),
                                         ReadCourierOpenTotals(QStringLiteral("BELA")), 2, 1500);
    row.napidij = 8000.0;
    const int settlement = RecordSettlement(row, SettlementDate(), 3, 0);
    QCOMPARE(PrintSettlementSheet(settlement), ReportOutcome::Previewed);
    QCOMPARE(m_dumps.size(), 2);
    const QStringList settleable = ReportDumpTexts(m_dumps.at(0).split(QLatin1Char('\n')));
    for (const QString& text : {QStringLiteral("Elszámolható címek"), QStringLiteral("Futár Béla"),
                                QStringLiteral("Forgalom"), QStringLiteral("52 000"), QStringLiteral("Címek száma"),
                                QStringLiteral("Leadandó"), QStringLiteral("Ssz."), QStringLiteral("ügyfél"),
                                QStringLiteral("Fő utca 1."), QStringLiteral("Összesen: 2 tétel, 52 000 értékben")})
        QVERIFY2(settleable.contains(text), qPrintable(text + QStringLiteral(" missing from ") + settleable.join('|')));

    const QStringList sheet = ReportDumpTexts(m_dumps.at(1).split(QLatin1Char('\n')));
    // The wage cost of 14 000 is the daily fee plus the address money, 8000 + 6000; the 1500
    // premium has a line of its own. The orders are grouped by payment type, one of 20 000 and one
    // of 32 000, and both end up in the 52 000 total.
    for (const QString& text :
         {QStringLiteral("Rendelések futárok szerint"), QStringLiteral("Vendég"), QStringLiteral("Bérköltség"),
          QStringLiteral("14 000"), QStringLiteral("Előre fizetve"), QStringLiteral("32 000"),
          QStringLiteral("Extra címpénz"), QStringLiteral("1 500"), QStringLiteral("Készpénz"), QStringLiteral("Online"),
          QStringLiteral("Fiz. mód összesen: 1 tétel, 20 000 értékben"),
          QStringLiteral("Fiz. mód összesen: 1 tétel, 32 000 értékben"),
          QStringLiteral("Összesen: 2 tétel, 52 000 értékben"),
          QStringLiteral("Mindösszesen: 2 tétel, 52 000 értékben")})
        QVERIFY2(sheet.contains(text), qPrintable(text + QStringLiteral(" missing from ") + sheet.join('|')));
}

void TestSettlement::sheetDialogAndSettlementAgree()
{
    // 52 000 turnover, 2 x 3000 address money, 1500 extra premium: 44 500 to hand in
    HangGuard guard(10000);
    TwoOrdersOfBela();
    Tfrm_FutarSzamol window(SettlementDate());
    QString shown;
    // Types nothing, it just reads the amount the dialog opened with; SettleThroughWindow() then
    // presses OK. All fees stay null, so the sheets, the dialog and the stored row must show the
    // same 44 500.
    const int settlement = SettleThroughWindow(window, QStringLiteral("BELA"), [&shown](Tfrm_FutarSzamol_Szerkeszt* d) {
        shown = d->lLeadando->text();
    });
    QVERIFY(settlement > 0);
    QCOMPARE(shown, QStringLiteral("44 500"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT leadando, cimpenz, extracimpenz FROM futarszamol")),
             QStringLiteral("44500|6000|1500"));
    QCOMPARE(m_dumps.size(), 2);
    // the settleable sheet printed before the dialog says the same
    const QStringList sheet = ReportDumpTexts(m_dumps.at(0).split(QLatin1Char('\n')));
    const int at = sheet.indexOf(QStringLiteral("Leadandó"));
    QVERIFY2(at >= 0, qPrintable(sheet.join('|')));
    // In the dump the amount follows its label directly. value() returns an empty string past the
    // end, so a missing amount fails the comparison and does not crash the test.
    QCOMPARE(sheet.value(at + 1), QStringLiteral("44 500"));
    // and so does the settlement sheet
    const QStringList settled = ReportDumpTexts(m_dumps.at(1).split(QLatin1Char('\n')));
    const int there = settled.indexOf(QStringLiteral("Leadandó"));
    QVERIFY2(there >= 0, qPrintable(settled.join('|')));
    QCOMPARE(settled.value(there + 1), QStringLiteral("44 500"));
}

// --- The browser of settlements ---------------------------------------------------------

void TestSettlement::turnoverTodayOnlyWithoutAsking()
{
    const QDate today(2026, 5, 2);
    SetClock([today] { return QDateTime(today, QTime(12, 0)); });
    CurrentSession().rights.nyomtathat = false;
    CurrentSession().rights.csakmainyomtat = true;
    ExecSql(QStringLiteral("INSERT INTO futarszamol (futar, datum, forgalom) VALUES ('BELA', '2026-05-02', 100), "
                           "('GEZA', '2026-05-01', 200)"));
    const int order = AddSettlementOrder(QStringLiteral("BELA"), 100);
    // MIN picks BELA's settlement, which was inserted first and so has the lower id. The order is
    // tied to it so that the order list has something to show.
    ExecSql(QStringLiteral("UPDATE rendeles SET futarszamol = (SELECT MIN(futarszamol) FROM futarszamol) "
                           "WHERE rendeles = %1").arg(order));
    bool asked = false;
    // A tripwire: the handler runs if a period dialog appears, notes it, and closes it so the test
    // does not hang.
    WhenModal<Tfrm_Idoszak>([&asked](Tfrm_Idoszak* d) {
        asked = true;
        d->reject();
    }, 1000);
    QDate from, to;
    QVERIFY(CourierTurnoverPeriod(today, from, to));
    QCOMPARE(from, today);
    QCOMPARE(to, today);

    Tfrm_FutarForg window(QDate(2026, 1, 1), QDate(2026, 12, 31));
    window.setPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    QCOMPARE(window.settlementCount(), 2);
    window.aIdoszak->trigger();
    QCOMPARE(window.from(), today);
    QCOMPARE(window.to(), today);
    QCOMPARE(window.settlementCount(), 1);
    QCOMPARE(window.orderCount(), 1);
    QCOMPARE(window.pnlCim->text(), QStringLiteral("Futárok forgalma 2026.05.02 - 2026.05.02"));
    // Waits a little longer than the 1000 given to the watcher above, so it has finished before
    // asked, which its handler holds by reference, goes out of scope.
    QTest::qWait(1100);
    QVERIFY(!asked);
}

void TestSettlement::turnoverAsksThePeriod()
{
    HangGuard guard(10000);
    const QDate today(2026, 5, 2);
    SetClock([today] { return QDateTime(today, QTime(12, 0)); });
    ExecSql(QStringLiteral("INSERT INTO futarszamol (futar, datum) VALUES ('BELA', '2026-05-02'), ('GEZA', '2026-04-01')"));
    Tfrm_FutarForg window(today, today);
    window.setPeriod(today, today);
    QCOMPARE(window.settlementCount(), 1);

    QDate preset;
    // Answers one dialog and has to be armed before choosePeriod(), which blocks until the dialog
    // is closed. It notes the start date the dialog offers, which must be that of the period on
    // view.
    WhenModal<Tfrm_Idoszak>([&preset](Tfrm_Idoszak* d) {
        preset = d->eAlso->date();
        d->bMegsem->click();
    });
    window.choosePeriod();
    QCOMPARE(preset, today);
    QCOMPARE(window.from(), today);   // cancelling keeps the list
    QCOMPARE(window.settlementCount(), 1);

    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        // Only the start is moved; the end keeps the offered 2026-05-02. That is why the title
        // runs to that day and both settlements appear.
        d->eAlso->setDate(QDate(2026, 4, 1));
        d->bOk->click();
    });
    window.choosePeriod();
    QCOMPARE(window.from(), QDate(2026, 4, 1));
    QCOMPARE(window.settlementCount(), 2);
    QCOMPARE(window.pnlCim->text(), QStringLiteral("Futárok forgalma 2026.04.01 - 2026.05.02"));
}

// Because the class with Q_OBJECT is defined in a .cpp file, the .moc file has to be included
// after it; without its meta-object QtTest could not find the slots.
RAVIO_TEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
