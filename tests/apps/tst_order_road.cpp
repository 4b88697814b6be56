// The road of an order through the real windows and the real prints: taken
// in order entry and closed, its kitchen tickets and receipt land in the
// spool folder in the order the settings say; and the whole road from the
// caller's number to the courier's settlement on the main window.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "couriers/courier_picker.h"
#include "couriers/settlement.h"
#include "couriers/settlement_dialog.h"
#include "customers/customer_panel.h"
#include "orders/board.h"
#include "orders/order_entry.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_window.h"
#include "orders/order_printing.h"
#include "print/printers.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/install_prints.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// The item picker hands out the codes in turn, the line dialog takes one of each.
void ScriptItems(QStringList codes)
{
    // The picker outlives this function and may be copied, so the queue is held by a shared
    // pointer and all copies draw from the same list.
    auto queue = std::make_shared<QStringList>(codes);
    OrderEntryServices().pickOrderItem = [queue](QString& code, PickedItem* item) {
        // One press of aUj puts both items on the order, so the picker is asked again after each
        // item. An empty code with false tells it that there are no more.
        if (queue->isEmpty()) {
            code.clear();
            return false;
        }
        code = queue->takeFirst();
        // Price and name come from the item table, so the codes passed to ScriptItems() must exist
        // in cikkszam.
        QSqlQuery q = RunBound(QStringLiteral("SELECT cikkazon, cikkszam_nev, ar, vankedv FROM cikkszam WHERE cikkszam = ?"),
                               {code});
        q.next();
        item->id = q.value(0).toLongLong();
        item->code = code;
        item->name = q.value(1).toString();
        item->price = q.value(2).toDouble();
        item->discountable = q.value(3).toString() == QLatin1String("I");
        DrainResults(q);
        return true;
    };
    // Sets the quantity and leaves the other references as they came. With one of each, soup and
    // pancakes make 1490 + 690 = 2180.
    OrderEntryServices().enterOrderLine = [](qint64, const QString&, const QString&, QString&, QString&, double& quantity,
                                             double, int, qint64) {
        quantity = 1;
        return true;
    };
}

// Gives one "kind document" text per job, in spool order, for example "graphic R00007", so one
// comparison covers the way of printing, the names and the sequence.
QStringList Documents(const QVector<SpoolJob>& jobs)
{
    QStringList out;
    for (const SpoolJob& job : jobs)
        out << job.kind + QLatin1Char(' ') + job.document;
    return out;
}

} // namespace

// Items, couriers and the customer are inserted once for the whole run, while init() renews the
// workstation, the spool folder and the global settings. Orders stay in the database between
// tests, so the checks look up their own order by its number. A test writes the settings, scripts
// the dialogs, runs the order through the windows and then reads both the database rows and the
// jobs in m_spool.
class TestOrderRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closingPrintsIntoTheSpool_data();
    void closingPrintsIntoTheSpool();
    void fromTheCallToTheSettlement();

private:
    qint64 takeOrder(qint64 customer, const QStringList& codes);
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PrintSpool> m_spool;
    ScriptedDialogs m_dialogs;
};

void TestOrderRoad::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // One statement per entry. The nyomtato values 1 and 2 must match the printer numbers that
    // init() registers, because they decide which ticket an item is printed on.
    for (const char* sql : {
             "INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek'), (2, 'Desszertek')",
             // soup cooked in the kitchen (printer 1), pancakes at the pastry station (printer 2)
             "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, vankedv, ezkoret, cikkat, nyomtato, nyomtato2, "
             "afakulcs, torolve) VALUES (1, 'GUL', 'Gulyásleves', 1490, 'N', 'N', 1, 1, 0, 27, 'N'), "
             "(2, 'PAL', 'Palacsinta', 690, 'N', 'N', 2, 2, 0, 27, 'N')",
             "INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz')",
             "INSERT INTO futar (futar, futar_nev, beosztas, ofutar, raktar, torolve) VALUES "
             "('KOVACS', 'Kovács Bence', 'Futár', 'I', 0, 'N'), ('SZABO', 'Szabó Dániel', 'Futár', 'I', 0, 'N')",
             "INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, fiztip, cim_irsz, cim_varos, cim_cim, cim_hazszam) VALUES "
             "(1, 'Kovács Anna', '06301234567', 1, '1134', 'Budapest', 'Váci út', '12.')",
         })
        ExecSql(QString::fromUtf8(sql));
}

void TestOrderRoad::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    // The names are the same as in the printer records registered below; they link a printer to
    // its place in the spool. A new spool for each data row means that jobs() starts empty.
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Konyha"), QStringLiteral("Cukraszda")});
    // Session and settings are globals, and a test or data row changes them in place; defaults
    // here keep one row's choice out of the next.
    CurrentSession() = Session();
    Beall() = TBeall();
    Workstation() = WorkstationSettings();
    // Removes the pickers that ScriptItems() put in, so a test has to script its own.
    ResetOrderEntryCalls();
    InstallOrderPrinters();
    // Printer 1 is raw and printer 2 graphic. This is why the plain text case below still expects
    // a graphic ticket for the pancakes.
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandStar, 40),
                      PrinterRecord(2, QStringLiteral("Cukraszda"), kPrintGraphic, kCodePage852, kBrandStar, 40)});
}

void TestOrderRoad::cleanup()
{
    // The print functions are taken out before the spool they print into is released.
    OrderPrinters() = OrderPrinting();
    ResetOrderEntryCalls();
    m_spool.reset();
    m_ws.reset();
}

// Takes an order for the customer with one of each code, closes it, and returns what EditOrder()
// gives, which the caller expects to be a positive order number.
qint64 TestOrderRoad::takeOrder(qint64 customer, const QStringList& codes)
{
    ScriptItems(codes);
    // A dialog that no handler answers would hold the test for good; this rejects it after a
    // while.
    RejectStrayModalsAfter(20000);
    // Set up before EditOrder(), which doesn't return until the order window has closed.
    WhenModal<Tfrm_Rendel>([](Tfrm_Rendel* w) {
        // The items have to be on the order before it is closed, so aUj comes first.
        w->aUj->trigger();
        w->aNyomtat->trigger();   // "Lezár"
    });
    return EditOrder(-1, customer, -1);
}

void TestOrderRoad::closingPrintsIntoTheSpool_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<bool>("kitchenFirst");
    QTest::addColumn<bool>("kitchenOnly");
    QTest::addColumn<QStringList>("expected");   // %1: order as five digits
    // RK is followed by the order number and the ticket's own number, one ticket per kitchen
    // printer; R is the receipt. The test puts the five-digit number in place of %1.
    QTest::newRow("graphic, kitchen and receipt")
        << true << true << false
        << QStringList{QStringLiteral("graphic RK%1-1"), QStringLiteral("graphic RK%1-2"), QStringLiteral("graphic R%1")};
    // These names carry no order number, so they have no %1. The middle job is the pastry ticket,
    // which stays graphic because of its printer.
    QTest::newRow("plain text, kitchen and receipt")
        << false << true << false
        << QStringList{QStringLiteral("raw Pincér"), QStringLiteral("graphic tst_order_road"), QStringLiteral("raw Pincér")};
    QTest::newRow("kitchen only") << true << true << true
                                  << QStringList{QStringLiteral("graphic RK%1-1"), QStringLiteral("graphic RK%1-2")};
    QTest::newRow("receipt only") << true << false << false << QStringList{QStringLiteral("graphic R%1")};
}

void TestOrderRoad::closingPrintsIntoTheSpool()
{
    QFETCH(bool, graphic);
    QFETCH(bool, kitchenFirst);
    QFETCH(bool, kitchenOnly);
    QFETCH(QStringList, expected);
    PromptRecorder prompts;
    // Written straight into the globals after init() has reset them, and before the order is
    // taken, since closing the order prints at once.
    Workstation().grafikus = graphic;
    Beall().elsokonyhara = kitchenFirst;
    Beall().elsocsakkonyhara = kitchenOnly;

    const qint64 order = takeOrder(1, {QStringLiteral("GUL"), QStringLiteral("PAL")});
    QVERIFY(order > 0);
    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(QueryStr(QStringLiteral("SELECT lezarva FROM rendeles WHERE rendeles = %1").arg(order), QString()), QStringLiteral("I"));

    const QVector<SpoolJob> jobs = m_spool->jobs();
    // Padded with zeros to five digits: order 7 becomes 00007.
    const QString five = QStringLiteral("%1").arg(order, 5, 10, QLatin1Char('0'));
    QStringList want;
    // arg() on a text without %1 would leave it unchanged but print a warning, so those names are
    // passed through as they are.
    for (const QString& e : expected)
        want << (e.contains(QLatin1String("%1")) ? e.arg(five) : e);
    // Compares the whole list, so an extra job, a missing one or a different sequence fails.
    QCOMPARE(Documents(jobs), want);
    if (!graphic) {
        // the soup's ticket goes to the kitchen, the receipt carries both items and the total
        QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
        // The bytes are in the printer's code page. Latin-1 turns each byte into one character, so
        // plain ASCII text can still be found among them.
        const QString kitchen = QString::fromLatin1(jobs.at(0).bytes());
        QVERIFY(kitchen.contains(QLatin1String("Konyha p")));
        const QByteArray receipt = jobs.at(2).bytes();
        // The second choice stops before the accented letter, whose byte depends on the code page.
        QVERIFY(receipt.contains("GUL") || receipt.contains("Guly"));
        // 1490 + 690 = 2180, accepted with or without a space between the thousands.
        QVERIFY(receipt.contains("2180") || receipt.contains("2 180"));
    } else if (kitchenFirst) {
        // Holds only when kitchen tickets come first. In the "receipt only" case job 0 is the
        // receipt, which is why that case skips this branch.
        QVERIFY(jobs.at(0).texts().join(u' ').contains(QStringLiteral("Gulyásleves")));
        QVERIFY(!jobs.at(0).texts().join(u' ').contains(QLatin1String("Palacsinta")));
        QVERIFY(jobs.at(1).texts().join(u' ').contains(QLatin1String("Palacsinta")));
    }
    // every print counted once on the order
    const int prints = (kitchenFirst ? 1 : 0) + (kitchenOnly ? 0 : 1);
    QCOMPARE(QueryInt(QStringLiteral("SELECT COALESCE(pld, 0) FROM rendeles WHERE rendeles = %1").arg(order), -1), prints);
}

// A caller rings, the customer comes up, the order is taken and closed
// (tickets and receipt printed), handed to a courier, the courier comes back
// and is settled: the order ends settled, tied to the settlement, and the
// courier's pay is in the cash desk.
void TestOrderRoad::fromTheCallToTheSettlement()
{
    qputenv("RAVIO_NO_LOGO", "1");
    RejectStrayModalsAfter(60000);
    PromptRecorder prompts;
    // vannaplozas = 'I' turns on the log in which the hand-over is looked up later.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vannaplozas = 'I', toroljelszo = NULL"));
    QVERIFY(StoreTestConnection(m_db));
    auto w = std::make_unique<Tfrm_Main>(&m_dialogs);
    QVERIFY(!w->startupFailed());
    // Set after the window has been built, so whatever its start-up left in these two no longer
    // counts.
    Beall().elsokonyhara = true;
    Beall().elsocsakkonyhara = false;

    // the caller's number finds the customer however it is written
    Workstation().atInputFile = m_ws->file(QStringLiteral("cid.txt"));
    // The customer is stored as 06301234567. The call has +36 instead of the leading 06, and
    // spaces and a hyphen between the digits, yet must find the same customer.
    m_ws->write(QStringLiteral("cid.txt"), "DATE=1214\r\nNMBR=+36 30 123-4567\r\n");
    w->pollCallerId();
    w->pollCallerId();
    QCOMPARE(w->customers()->currentCustomer(), 1);

    // the order: soup and pancakes, closed with "Lezár"
    ScriptItems({QStringLiteral("GUL"), QStringLiteral("PAL")});
    WhenModal<Tfrm_Rendel>([](Tfrm_Rendel* e) {
        e->aUj->trigger();
        e->aNyomtat->trigger();
    });
    w->trigger(QStringLiteral("aRendeles"));
    // The new order is expected to be the current row of the board, and the later commands are
    // triggered without naming an order.
    const qint64 order = w->board()->currentOrder();
    QVERIFY(order > 0);
    QCOMPARE(QueryInt(QStringLiteral("SELECT ugyfel FROM rendeles WHERE rendeles = %1").arg(order), -1), 1);
    const QString five = QStringLiteral("%1").arg(order, 5, 10, QLatin1Char('0'));
    QStringList printed;
    for (const SpoolJob& job : m_spool->jobs())
        printed << job.document;
    QCOMPARE(printed, (QStringList{QStringLiteral("RK%1-1").arg(five), QStringLiteral("RK%1-2").arg(five),
                                   QStringLiteral("R%1").arg(five)}));
    // The order's status is followed through the test: 2 once closed, 3 with the courier, 4 when
    // back, 5 when settled.
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 2);
    // The total is read from the order and reused below. At least 2180 is required, which leaves
    // room for charges on top of the two items.
    const double total = QueryFloat(QStringLiteral("SELECT ar FROM rendeles WHERE rendeles = %1").arg(order), -1);
    QVERIFY(total >= 2180);

    // handed to Kovács (F4); the customer's 5 % bonus is earned with it, and
    // the receipt and the bonus voucher print after the hand-over
    ExecSql(QStringLiteral("UPDATE ugyfel SET bonusz = 5 WHERE ugyfel = 1"));
    Workstation().futarUtanNyom = true;
    // Without this the tickets and receipt from the closing would still be in the list compared
    // below.
    m_spool->clear();
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
        // A failed QVERIFY returns from this lambda only, so the button isn't clicked and the test
        // function itself goes on.
        QVERIFY(d->locateCode(QStringLiteral("KOVACS")));
        d->bKivalaszt->click();
    });
    w->trigger(QStringLiteral("aKiadFutar"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT(statusz, ' ', futar, ' ', kiadva) FROM rendeles WHERE rendeles = %1")
                          .arg(order),
                      QString()),
             QStringLiteral("3 KOVACS I"));
    // The bonus is rounded to a whole amount: 5 % of 2180 is 109, and 2190 would give 109.5 and so
    // 110.
    QCOMPARE(QueryFloat(QStringLiteral("SELECT bonuszft FROM rendeles WHERE rendeles = %1").arg(order), -1),
             double(qRound(total * 5 / 100)));
    printed.clear();
    for (const SpoolJob& job : m_spool->jobs())
        printed << job.document;
    // The kitchen tickets must not print a second time at the hand-over.
    QCOMPARE(printed, (QStringList{QStringLiteral("R%1").arg(five), QStringLiteral("B%1").arg(five)}));
    // The log text has the order number without leading zeros, unlike the document names.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM naplozas WHERE mit = 'Futárnak kiad: %1 - KOVACS'").arg(order), -1),
             1);

    // back from the road
    WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
        QVERIFY(d->locateCode(QStringLiteral("KOVACS")));
        d->bKivalaszt->click();
    });
    w->trigger(QStringLiteral("aFutarVissza"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 4);

    // settled: 2000 daily fee, nothing else
    m_spool->clear();
    // The picker and the fee dialog open while the settlement window is running, so their handlers
    // are set inside its own handler, before aElszamoltatas is triggered.
    WhenModal<Tfrm_FutarSzamol>([](Tfrm_FutarSzamol* s) {
        WhenModal<Tfrm_FutarValaszt>([](Tfrm_FutarValaszt* d) {
            QVERIFY(d->locateCode(QStringLiteral("KOVACS")));
            d->bKivalaszt->click();
        });
        WhenModal<Tfrm_FutarSzamol_Szerkeszt>([](Tfrm_FutarSzamol_Szerkeszt* d) {
            d->eNapidij->setText(QStringLiteral("2000"));
            d->eKiszallas->setText(QStringLiteral("0"));
            d->bOk->click();
        });
        s->aElszamoltatas->trigger();
        // Closes the settlement window once the courier is done; until then the trigger() of
        // aFutarSzamol below doesn't return.
        s->aBezar->trigger();
    });
    w->trigger(QStringLiteral("aFutarSzamol"));
    QCOMPARE(prompts.errors(), QStringList());
    // An order without a settlement gives -1, and -2 is the fallback for the query; both fail the
    // check that follows.
    const int settlement = QueryInt(QStringLiteral("SELECT COALESCE(futarszamol, -1) FROM rendeles WHERE rendeles = %1").arg(order), -2);
    QVERIFY(settlement > 0);
    QCOMPARE(QueryInt(QStringLiteral("SELECT statusz FROM rendeles WHERE rendeles = %1").arg(order), -1), 5);
    // The settlement must count this one order as one address, with takings equal to the order's
    // total.
    QCOMPARE(QueryInt(QStringLiteral("SELECT cimek FROM futarszamol WHERE futarszamol = %1").arg(settlement), -1), 1);
    QCOMPARE(QueryFloat(QStringLiteral("SELECT forgalom FROM futarszamol WHERE futarszamol = %1").arg(settlement), -1), total);
    const QString day = SettlementDate().toString(QStringLiteral("yyyy.MM.dd"));
    // Money paid out is negative in kassza. The comparison accepts 2000 or more paid out, so the
    // row may hold other pay besides the daily fee.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM kassza WHERE szoveg = ") + SqlQuote(QStringLiteral("Elsz: KOVACS ") + day)
                          + QStringLiteral(" AND osszeg <= -2000"),
                      -1),
             1);
    // the settleable sheet before, the settlement sheet after
    printed.clear();
    for (const SpoolJob& job : m_spool->jobs())
        printed << job.document;
    // Looks for the one sheet instead of comparing the list, because another sheet is printed
    // before it. The document name ends in the settlement's number, which ties the print to the
    // row checked above.
    QVERIFY2(printed.contains(QStringLiteral("qrFutarForg3-%1").arg(settlement)), qPrintable(printed.join(u',')));
    w->close();
}

RAVIO_TEST_MAIN(TestOrderRoad)
#include "tst_order_road.moc"
