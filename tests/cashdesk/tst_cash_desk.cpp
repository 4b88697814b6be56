// The cash desk window driven offscreen against the real server: the
// period caption and the filters, cash taken out and put in through the
// amount dialog, refused amounts and texts, amended texts keeping the first
// one, sorting, searching and the row colours.

#include "cashdesk/cash_desk.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The session's business date and the pinned server clock both stand on this day. The literals
// '2024-03-01' in the bookings, captions and conditions repeat it, so moving it means moving them
// too.
const QDate kCashDay(2024, 3, 1);

// Answers the amount dialog with the texts typed and OK; when the amount is
// refused the dialog stays open and is cancelled.
void AnswerAmount(const QString& amount, const QString& note)
{
    // The handler is set up before the caller triggers the action, because the modal dialog holds
    // the trigger up until it closes. The texts are captured by value, since the handler runs
    // after this function has returned and its reference parameters may be gone.
    WhenModal<Tfrm_Inp3>([amount, note](Tfrm_Inp3* d) {
        d->eOsszeg->setText(amount);
        d->eMegj->setText(note);
        d->bOk->click();
        // A dialog left open would keep its event loop running, and the test waiting on the
        // trigger would never get on.
        if (d->isVisible())
            d->reject();
    });
}

// Does for the text dialog what AnswerAmount does for the amount dialog: call it first, then
// trigger the action that opens the dialog.
void AnswerText(const QString& text)
{
    // Captured by value for the same reason as in AnswerAmount: the handler outlives this call.
    WhenModal<Tfrm_InpStr>([text](Tfrm_InpStr* d) {
        d->eInp->setText(text);
        d->bOk->click();
        if (d->isVisible())
            d->reject();
    });
}

// Books straight on the server, past the window, with the server's clock moved to the given
// moment. The caller gives the sign along with the code: money out is "K" with a negative amount,
// as in "K", -100.
void BookAt(const char* when, int fiztip, const char* code, double amount, const QString& text)
{
    // The timestamp variable belongs to the connection's session, so it has to be set on the same
    // connection that books.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(QLatin1String(when)));
    QueryInt(QStringLiteral("SELECT fn_kasszaad(%1, '%2', 1, -1, 1, %3, 0, -1, '%4')")
                 .arg(fiztip)
                 .arg(QLatin1String(code))
                 .arg(amount)
                 .arg(text),
             -1);
    // Back to noon of the business day. Otherwise a booking made for February would leave the
    // clock there, and whatever the window books next would get a February date.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-01 12:00:00')"));
}

} // namespace

// Tests the cash desk on two levels. The first group calls the functions for captions, conditions,
// sort orders and colours directly; the second opens a Tfrm_Kassza, triggers its actions and
// compares both the window and the rows on the server. Dialog answers are queued before the action
// that opens the dialog. init() empties the booking tables before each test, so row counts and
// balances can be compared as exact figures.
class TestCashDesk : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared; initTestCase once at the
    // start, init and cleanup around each test and each data row, and a slot ending in _data
    // supplies the rows of the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void longDates_data();
    void longDates();
    void filters_data();
    void filters();
    void sortOrders_data();
    void sortOrders();
    void colours();

    void opensOnBusinessDay();
    void withdrawalBooksAndShowsBalance();
    void depositWithAllRowPassesAll();
    void badAmountBooksNothing_data();
    void badAmountBooksNothing();
    void tooLongTextBooksNothing();
    void refusedBookingLeavesListAsItWas();
    void amendingTwiceKeepsFirstText();
    void periodShowsAllTypes();
    void periodEndBeforeStartRefused();
    void searchAndSort();
    void picture();

private:
    // One database serves the whole class; the tests are kept apart by init() clearing rows, not
    // by a new schema.
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    // Replaced for every test, so a comparison with the whole error list also proves that no other
    // error was shown.
    std::unique_ptr<PromptRecorder> m_prompts;
};

void TestCashDesk::initTestCase()
{
    // When this fails Qt Test runs none of the tests, and the message tells why the server could
    // not be used.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCashDesk::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // Starting from a default Session drops whatever an earlier test left in the fields not set
    // below.
    CurrentSession() = Session();
    CurrentSession().userName = QStringLiteral("anna");
    CurrentSession().kitchen = 1;
    CurrentSession().businessDate = kCashDay;
    // A set timestamp also stops the clock: NOW() stays at noon on this connection until the
    // variable is changed again.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-01 12:00:00')"));
    // Only these tables are emptied. raktar and kasszatip keep their rows from test to test, which
    // is why they are filled with INSERT IGNORE below.
    for (const char* table : {"kassza", "kasszaegyenleg", "fiztip", "felhasznalo"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Two payment types, so the window's list has three rows once the row for every type is added,
    // and type 1 is the one it opens on.
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, ntak_fiztip) VALUES "
                           "(1, 'Készpénz', 'KESZPENZ_HUF'), (2, 'Bankkártya', 'BANKKARTYA')"));
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (1, 'Konyha')"));
    // Puts the withdrawal type back after refusedBookingLeavesListAsItWas, which deletes it;
    // otherwise the withdrawals of later tests would depend on the order they run in.
    ExecSql(QStringLiteral("INSERT IGNORE INTO kasszatip (kasszatip, kasszatip_kod, kasszatip_nev, bevet) VALUES "
                           "(2, 'K', 'Kp kivét', 'N')"));
    // The key is the user name of the session; the name is what the booking list is expected to
    // show for it.
    ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev) VALUES ('anna', 'Kiss Anna')"));
}

void TestCashDesk::cleanup()
{
    // Lets the server's clock run again, undoing the fixed noon.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    // Taken down in the reverse order of init().
    m_prompts.reset();
    m_ws.reset();
}

void TestCashDesk::longDates_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one day") << kCashDay << kCashDay
                             << QStringLiteral("Dátum szűrés: 2024.március.01 - 2024.március.01");
    // The two ends lie in different years and months, so a caption that used one date for both
    // halves would fail. The day keeps its leading zero: 5 January is "január.05".
    QTest::newRow("year end") << QDate(2023, 12, 31) << QDate(2024, 1, 5)
                              << QStringLiteral("Dátum szűrés: 2023.december.31 - 2024.január.05");
    QTest::newRow("accented months") << QDate(2024, 4, 9) << QDate(2024, 7, 20)
                                     << QStringLiteral("Dátum szűrés: 2024.április.09 - 2024.július.20");
}

void TestCashDesk::longDates()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, caption);
    // Needs no window; the caption depends on the two dates alone.
    QCOMPARE(CashPeriodCaption(from, to), caption);
}

void TestCashDesk::filters_data()
{
    QTest::addColumn<int>("fiztip");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("condition");
    // BETWEEN takes in both ends, so a period of a single day, with the same date twice, still
    // finds that day's rows.
    const QString period = QStringLiteral("(datum BETWEEN '2024-03-01' AND '2024-03-31')");
    QTest::newRow("payment type") << 2 << QString() << period + QStringLiteral(" AND (fiztip = 2)");
    // 9999 and -1 both leave the payment type out of the condition, so only the period remains.
    QTest::newRow("all row") << 9999 << QString() << period;
    QTest::newRow("none chosen") << -1 << QString() << period;
    // The search is one OR group in brackets joined with AND; without the outer brackets a match
    // in any column would get round the period and the payment type.
    QTest::newRow("search") << 1 << QStringLiteral("kp")
                            << period + QStringLiteral(" AND (fiztip = 1) AND ((kasszatip_nev LIKE '%kp%') OR "
                                                       "(fiztip_nev LIKE '%kp%') OR (pincer_nev LIKE '%kp%') OR "
                                                       "(szoveg LIKE '%kp%'))");
    // The apostrophe is doubled in each of the four comparisons: O'B goes into the SQL as O''B and
    // so does not end the literal early.
    QTest::newRow("quote in search") << 9999 << QStringLiteral("O'B")
                                     << period + QStringLiteral(" AND ((kasszatip_nev LIKE '%O''B%') OR "
                                                                "(fiztip_nev LIKE '%O''B%') OR (pincer_nev LIKE "
                                                                "'%O''B%') OR (szoveg LIKE '%O''B%'))");
}

void TestCashDesk::filters()
{
    QFETCH(int, fiztip);
    QFETCH(QString, search);
    QFETCH(QString, condition);
    // Built in two steps: the filter gives the period and payment type, and the search is added to
    // it. An empty search returns the filter unchanged.
    QCOMPARE(CashSearchCondition(CashDeskFilter(kCashDay, QDate(2024, 3, 31), fiztip), search), condition);
}

void TestCashDesk::sortOrders_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("descending");
    QTest::newRow("booking number") << QStringLiteral("kassza") << QStringLiteral("kassza") << true;
    // Any other column gets the booking number as second key, so rows with equal values keep a
    // fixed order.
    QTest::newRow("other column") << QStringLiteral("pincer_nev") << QStringLiteral("pincer_nev, kassza") << false;
}

void TestCashDesk::sortOrders()
{
    QFETCH(QString, column);
    QFETCH(QString, order);
    QFETCH(bool, descending);
    // Starts as the opposite of what is expected, so the test passes only if the function really
    // sets the flag: for "kassza" it goes in false and must come back true.
    bool desc = !descending;
    QCOMPARE(CashSortColumns(column, &desc), order);
    QCOMPARE(desc, descending);
}

void TestCashDesk::colours()
{
    const QColor lightRed(255, 221, 221);
    const QColor lightBlue(196, 224, 255);
    // With -1 the row is red on light red even at amount 0: the first argument decides alone.
    QCOMPARE(CashRowColors(-1, 0), (RowColors{QColor(Qt::red), lightRed}));
    // With 1 the sign of the amount picks the background: 500 light blue, -500 light red, and 0 no
    // colour at all. An invalid QColor means the row has no colour of its own for that part.
    QCOMPARE(CashRowColors(1, 500), (RowColors{QColor(), lightBlue}));
    QCOMPARE(CashRowColors(1, -500), (RowColors{QColor(), lightRed}));
    QCOMPARE(CashRowColors(1, 0), RowColors{});
    QCOMPARE(CashSelectedTextColor(-1), QColor(Qt::yellow));
    // Not valid means no special colour, as opposed to some default one.
    QVERIFY(!CashSelectedTextColor(1).isValid());
    QCOMPARE(CashPaymentTypeColor(9999), QColor(193, 255, 224));
    QVERIFY(!CashPaymentTypeColor(1).isValid());
}

void TestCashDesk::opensOnBusinessDay()
{
    // Cash of the day before: it would appear if the window opened on anything wider than the
    // business day.
    BookAt("2024-02-29 10:00:00", 1, "B", 800, QStringLiteral("tegnap"));
    Tfrm_Kassza window;
    QCOMPARE(window.lDatum->text(), QStringLiteral("Dátum szűrés: 2024.március.01 - 2024.március.01"));
    QCOMPARE(window.paymentType(), 1);
    // The query is kept as three lines: select, condition, order. Other tests rely on this,
    // reading the condition with at(1) and the order with last().
    QCOMPARE(window.queryLines(),
             (QStringList{QStringLiteral("SELECT * FROM vw_kassza"),
                          QStringLiteral("WHERE (datum BETWEEN '2024-03-01' AND '2024-03-01') AND (fiztip = 1)"),
                          QStringLiteral("ORDER BY kassza DESC;")}));
    // The only booking is dated 29 February, outside the condition above.
    QCOMPARE(window.rowCount(), 0);
    // The payment type list ends with the row for every type.
    QCOMPARE(window.gridFiztip->model()->rowCount(), 3);
    QVERIFY(window.choosePaymentType(kAllPaymentTypes));
    // Rows count from 0, so 2 is the last of the three.
    QCOMPARE(window.gridFiztip->currentIndex().row(), 2);
    QCOMPARE(window.queryLines().at(1), QStringLiteral("WHERE (datum BETWEEN '2024-03-01' AND '2024-03-01')"));
}

void TestCashDesk::withdrawalBooksAndShowsBalance()
{
    // Booked the day before, so it is not in the list but still carries into the balance: 10000 -
    // 2500 gives the 7500 checked below.
    BookAt("2024-02-29 10:00:00", 1, "B", 10000, QStringLiteral("nyitó"));
    // Inside the period but of the other payment type, so it must neither be listed nor raise the
    // cash balance.
    BookAt("2024-03-01 09:00:00", 2, "B", 700, QStringLiteral("kártya"));
    Tfrm_Kassza window;
    QCOMPARE(window.paymentType(), 1);
    // The amount is typed without a sign; the withdrawal action makes it -2500 in the statement.
    AnswerAmount(QStringLiteral("2500"), QStringLiteral("x"));
    window.aKivet->trigger();
    QCOMPARE(window.lastBooking(), QStringLiteral("SELECT fn_kasszaad(1, 'K', 1, -1, 1, -2500, 0, -1, 'x');"));
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(QueryRow(QStringLiteral("SELECT fiztip, kasszatip_kod, osszeg, datum, muszak, pincer_nev, szoveg "
                                     "FROM vw_kassza")).isEmpty(), false);
    // One row from three bookings: the opening cash falls outside the day and the card booking
    // outside the type.
    QCOMPARE(window.rowCount(), 1);
    QCOMPARE(window.grid->currentIndex().row(), 0);
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("x"));
    QCOMPARE(window.currentText(QStringLiteral("kasszatip_kod")), QStringLiteral("K"));
    QCOMPARE(window.currentText(QStringLiteral("pincer_nev")), QStringLiteral("Kiss Anna"));
    QCOMPARE(window.currentText(QStringLiteral("datum")).left(10), QStringLiteral("2024-03-01"));
    // Compared as numbers, so the number of decimals the server sends does not matter.
    QCOMPARE(window.currentText(QStringLiteral("osszeg")).toDouble(), -2500.0);
    QCOMPARE(window.currentText(QStringLiteral("zaro")).toDouble(), 7500.0);
    QCOMPARE(window.rowColors(0), (RowColors{QColor(Qt::red), QColor(255, 221, 221)}));
    QVERIFY(window.statusBar->currentMessage().startsWith(QStringLiteral("1: 1")));

    // The deposit's question and caption, and the row first in the list.
    WhenModal<Tfrm_Inp3>([](Tfrm_Inp3* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Kp berakás"));
        QCOMPARE(d->lCimke->text(), QStringLiteral("Mekkora összeget raksz be?"));
        QCOMPARE(d->eOsszeg->text().trimmed(), QStringLiteral("0"));
        QVERIFY(d->eMegj->text().isEmpty());
        // A space between thousands and a decimal comma are accepted: "1 000,5" reaches the server
        // as 1000.5.
        d->eOsszeg->setText(QStringLiteral("1 000,5"));
        d->bOk->click();
    });
    window.aBerak->trigger();
    QCOMPARE(window.lastBooking(), QStringLiteral("SELECT fn_kasszaad(1, 'B', 1, -1, 1, 1000.5, 0, -1, '');"));
    // Sorted by booking number downwards, so the deposit takes row 0 and the cursor, above the
    // withdrawal.
    QCOMPARE(window.rowCount(), 2);
    // 7500 left after the withdrawal plus 1000.5.
    QCOMPARE(window.currentText(QStringLiteral("zaro")).toDouble(), 8500.5);
    QCOMPARE(window.rowColors(0), (RowColors{QColor(), QColor(196, 224, 255)}));
}

void TestCashDesk::depositWithAllRowPassesAll()
{
    Tfrm_Kassza window;
    QVERIFY(window.choosePaymentType(kAllPaymentTypes));
    AnswerAmount(QStringLiteral("5000"), QStringLiteral("O'Brien"));
    window.aBerak->trigger();
    // The window passes 9999 on as it is; choosing a real payment type for it is left to the
    // server. The apostrophe is doubled in the statement.
    QCOMPARE(window.lastBooking(),
             QStringLiteral("SELECT fn_kasszaad(9999, 'B', 1, -1, 1, 5000, 0, -1, 'O''Brien');"));
    // The server booked it under 1, and the text is stored with its single apostrophe.
    QCOMPARE(QueryRow(QStringLiteral("SELECT fiztip, osszeg, szoveg FROM kassza")), QStringLiteral("1|5000|O'Brien"));
    QCOMPARE(window.paymentType(), kAllPaymentTypes);
    // The list stays on all types, so the new booking shows although its type is 1 and not 9999.
    QCOMPARE(window.rowCount(), 1);
}

void TestCashDesk::badAmountBooksNothing_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");
    // The rows fall into two kinds that the window treats differently: text that is not a number,
    // refused while the dialog stays open, and a number of zero or less, refused after the dialog
    // has closed.
    const QString bad = QStringLiteral("Nem megfelelő érték.");
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("x") << bad;
    QTest::newRow("letter after digits") << QStringLiteral("25a") << QStringLiteral("x") << bad;
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("x") << bad;
    QTest::newRow("several separators") << QStringLiteral("1.2.3") << QStringLiteral("x") << bad;
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("x")
                          << QStringLiteral("Az összegnek nullánál nagyobbnak kell lennie.");
    QTest::newRow("negative") << QStringLiteral("-100") << QStringLiteral("x")
                              << QStringLiteral("Az összegnek nullánál nagyobbnak kell lennie.");
}

void TestCashDesk::badAmountBooksNothing()
{
    QFETCH(QString, amount);
    QFETCH(QString, note);
    QFETCH(QString, error);
    Tfrm_Kassza window;
    // An unreadable amount keeps the dialog open; a readable but refused one
    // is asked again with what was typed. Either way it is cancelled here.
    QString askedAgainWith;
    // Capturing by reference works here because trigger() below returns only when the dialogs are
    // closed, so the locals are still alive when the handlers run.
    WhenModal<Tfrm_Inp3>([&](Tfrm_Inp3* d) {
        d->eOsszeg->setText(amount);
        d->eMegj->setText(note);
        d->bOk->click();
        // Still visible after OK means the amount could not be read, and no second dialog will
        // come.
        if (d->isVisible()) {
            d->reject();
            return;
        }
        // Set up from inside the first handler, because the second dialog opens only after this
        // one has been accepted.
        WhenModal<Tfrm_Inp3>([&](Tfrm_Inp3* again) {
            askedAgainWith = again->eMegj->text();
            again->reject();
        });
    });
    window.aKivet->trigger();
    // Exactly one error: the refusal is shown once, and cancelling adds nothing.
    QCOMPARE(m_prompts->errors(), QStringList{error});
    // For unreadable amounts there is no second dialog and askedAgainWith stays empty, so only the
    // other kind is compared.
    if (error != QStringLiteral("Nem megfelelő érték."))
        QCOMPARE(askedAgainWith, note);
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
    // Not even a statement was built, so the refusal came before the server was asked.
    QVERIFY(window.lastBooking().isEmpty());
}

void TestCashDesk::tooLongTextBooksNothing()
{
    Tfrm_Kassza window;
    // Refused, then asked again with the amount and text typed; shortened, it is booked.
    WhenModal<Tfrm_Inp3>([](Tfrm_Inp3* d) {
        d->eOsszeg->setText(QStringLiteral("100"));
        // One character over the limit of 50.
        d->eMegj->setText(QString(51, QLatin1Char('a')));
        d->bOk->click();
        WhenModal<Tfrm_Inp3>([](Tfrm_Inp3* again) {
            QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
            // Shortened only if the refused text came back. Had the dialog returned empty, the
            // text would stay empty and the length compared at the end would be 0 and not 50.
            if (again->eMegj->text() == QString(51, QLatin1Char('a')))
                again->eMegj->setText(QString(50, QLatin1Char('a')));
            again->bOk->click();
        });
    });
    window.aBerak->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A szöveg legfeljebb 50 karakter lehet.")});
    // The amount was typed only in the first dialog, so 100 here also shows that it was carried
    // over to the second.
    QCOMPARE(QueryRow(QStringLiteral("SELECT osszeg, CHAR_LENGTH(szoveg) FROM kassza")), QStringLiteral("100|50"));
}

void TestCashDesk::refusedBookingLeavesListAsItWas()
{
    BookAt("2024-03-01 09:00:00", 1, "B", 700, QStringLiteral("megvan"));
    // Without the type the server's function refuses the withdrawal, so the error comes from the
    // server and not from the window's own checks.
    ExecSql(QStringLiteral("DELETE FROM kasszatip WHERE kasszatip_kod = 'K'"));
    Tfrm_Kassza window;
    AnswerAmount(QStringLiteral("100"), QStringLiteral("nem megy"));
    window.aKivet->trigger();
    // Looks for a part of the message only, as the server's text may stand among other words.
    QVERIFY2(m_prompts->texts().join(u'|').contains(QStringLiteral("Ismeretlen kassza típus")),
             qPrintable(m_prompts->texts().join(u'|')));
    QCOMPARE(CountRows(QStringLiteral("kassza")), 1);
    QCOMPARE(window.rowCount(), 1);
    // The cursor is still on the booking that was there before the attempt.
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("megvan"));
}

void TestCashDesk::amendingTwiceKeepsFirstText()
{
    BookAt("2024-03-01 09:00:00", 1, "B", 700, QStringLiteral("első"));
    Tfrm_Kassza window;
    QCOMPARE(window.rowCount(), 1);
    const int booking = window.currentBooking();
    // The order matters: the old text is copied to eredetiszoveg first, as after the second
    // statement it would be gone.
    QCOMPARE(AmendCashTextSql(booking, QStringLiteral("O'B"), true),
             (QStringList{QStringLiteral("UPDATE kassza SET eredetiszoveg=szoveg WHERE kassza=%1").arg(booking),
                          QStringLiteral("UPDATE kassza SET szoveg='O''B' WHERE kassza=%1").arg(booking)}));
    AnswerText(QStringLiteral("második"));
    window.aMegjegyzes->trigger();
    AnswerText(QStringLiteral("harmadik"));
    window.aMegjegyzes->trigger();
    // The text went from "első" to "második" to "harmadik". Had the second change copied the old
    // text again, eredetiszoveg would now hold "második".
    QCOMPARE(QueryRow(QStringLiteral("SELECT szoveg, eredetiszoveg FROM kassza")), QStringLiteral("harmadik|első"));
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("harmadik"));
    // The status line shows the first text of the current booking, so it stays in sight after the
    // change.
    QVERIFY2(window.statusBar->currentMessage().endsWith(QStringLiteral("első")),
             qPrintable(window.statusBar->currentMessage()));
    // Cancelled: nothing changes.
    WhenModal<Tfrm_InpStr>([](Tfrm_InpStr* d) { d->reject(); });
    window.aMegjegyzes->trigger();
    QCOMPARE(QueryRow(QStringLiteral("SELECT szoveg, eredetiszoveg FROM kassza")), QStringLiteral("harmadik|első"));
}

void TestCashDesk::periodShowsAllTypes()
{
    BookAt("2024-02-10 09:00:00", 1, "B", 100, QStringLiteral("február"));
    BookAt("2024-02-20 09:00:00", 2, "B", 200, QStringLiteral("kártya"));
    BookAt("2024-03-01 09:00:00", 1, "B", 300, QStringLiteral("ma"));
    Tfrm_Kassza window;
    // A search left over from before; the new period has to clear it, or it would go on filtering
    // the February list.
    window.eKeres->setText(QStringLiteral("ma"));
    WhenModal<Tfrm_Idoszak>([](Tfrm_Idoszak* d) {
        d->eAlso->setDate(QDate(2024, 2, 1));
        d->eFelso->setDate(QDate(2024, 2, 29));
        d->bOk->click();
    });
    window.aIdoszak->trigger();
    QCOMPARE(window.lDatum->text(), QStringLiteral("Dátum szűrés: 2024.február.01 - 2024.február.29"));
    QVERIFY(window.eKeres->text().isEmpty());
    // The window opened on type 1; a new period goes back to all types, so both February bookings,
    // cash and card, are listed.
    QCOMPARE(window.paymentType(), kAllPaymentTypes);
    QCOMPARE(window.queryLines().at(1), QStringLiteral("WHERE (datum BETWEEN '2024-02-01' AND '2024-02-29')"));
    QCOMPARE(window.rowCount(), 2);
    // Choosing a type narrows the same period.
    QVERIFY(window.choosePaymentType(2));
    QCOMPARE(window.rowCount(), 1);
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("kártya"));
}

void TestCashDesk::periodEndBeforeStartRefused()
{
    Tfrm_Kassza window;
    Period askedAgain;
    // The variable is captured by reference and read after trigger() has returned, when both
    // dialogs are closed.
    WhenModal<Tfrm_Idoszak>([&askedAgain](Tfrm_Idoszak* d) {
        d->eAlso->setDate(QDate(2024, 3, 5));
        d->eFelso->setDate(QDate(2024, 3, 1));
        d->bOk->click();
        // Queued only now, as the second dialog appears after the first has been accepted and
        // refused.
        WhenModal<Tfrm_Idoszak>([&askedAgain](Tfrm_Idoszak* again) {
            askedAgain = again->period();
            again->reject();
        });
    });
    window.aIdoszak->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél.")});
    // The dates come back just as they were entered, still in the wrong order, so the user can
    // correct one of them.
    QCOMPARE(askedAgain, (Period{QDate(2024, 3, 5), QDate(2024, 3, 1)}));
    // Cancelling the second dialog leaves the earlier period in force.
    QCOMPARE(window.lDatum->text(), QStringLiteral("Dátum szűrés: 2024.március.01 - 2024.március.01"));
    QCOMPARE(window.periodFrom(), kCashDay);
}

void TestCashDesk::searchAndSort()
{
    // Three amounts and texts whose alphabetical order differs from their booking order, so the
    // two sorts give different first rows.
    BookAt("2024-03-01 08:00:00", 1, "B", 300, QStringLiteral("Béla hozta"));
    BookAt("2024-03-01 09:00:00", 1, "K", -100, QStringLiteral("Anna vitte"));
    BookAt("2024-03-01 10:00:00", 1, "B", 200, QStringLiteral("Áron"));
    Tfrm_Kassza window;
    QCOMPARE(window.rowCount(), 3);
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("Áron"));   // newest first
    // A click on the title of the text column.
    const int textColumn = static_cast<QSqlQueryModel*>(window.grid->model())->record().indexOf(QStringLiteral("szoveg"));
    // Sending the header's signal with the column's index stands for the click, so the window need
    // not be shown nor the mouse placed.
    emit window.grid->horizontalHeader()->sectionClicked(textColumn);
    QCOMPARE(window.queryLines().last(), QStringLiteral("ORDER BY szoveg, kassza;"));
    QCOMPARE(window.textAt(0, QStringLiteral("szoveg")), QStringLiteral("Anna vitte"));
    // The search narrows the list and goes to the row the sorted text begins.
    QTest::keyClicks(window.eKeres, QStringLiteral("hozta"));
    // keyClicks sends one key at a time, so the list is filtered as each letter arrives and ends
    // with the single text containing "hozta".
    QCOMPARE(window.rowCount(), 1);
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("Béla hozta"));
    window.eKeres->clear();
    QCOMPARE(window.rowCount(), 3);
    // No match: the list stays filtered, empty.
    window.eKeres->setText(QStringLiteral("nincs ilyen"));
    QCOMPARE(window.rowCount(), 0);
    window.eKeres->clear();
    window.sortByField(QStringLiteral("kassza"));
    QCOMPARE(window.queryLines().last(), QStringLiteral("ORDER BY kassza DESC;"));
    // Back on the booking number the order is downwards again, and "Áron" was booked last.
    QCOMPARE(window.textAt(0, QStringLiteral("szoveg")), QStringLiteral("Áron"));
    // After a booking sorted by another column the cursor goes to the last row.
    window.sortByField(QStringLiteral("szoveg"));
    AnswerAmount(QStringLiteral("50"), QStringLiteral("Zoli"));
    window.aBerak->trigger();
    // Three bookings and the new one make four rows, so the last has index 3; "Zoli" also comes
    // last in the alphabet.
    QCOMPARE(window.grid->currentIndex().row(), 3);
    QCOMPARE(window.currentText(QStringLiteral("szoveg")), QStringLiteral("Zoli"));
}

// A picture of the window with bookings of every kind, kept in
// build/artifacts/cashdesk for people to look at; not compared.
void TestCashDesk::picture()
{
    BookAt("2024-03-01 08:00:00", 1, "B", 10000, QStringLiteral("nyitó"));
    BookAt("2024-03-01 09:30:00", 1, "K", -2500, QStringLiteral("bevásárlás"));
    BookAt("2024-03-01 11:00:00", 2, "B", 700, QStringLiteral("kártya"));
    // The procedure called next takes no user among its arguments; the session variable names one.
    ExecSql(QStringLiteral("SET @felhasznalo = 'anna'"));
    ExecSql(QStringLiteral("CALL sp_kasszaad(-1200, 3, 'Elsz: BELA', 1)"));
    Tfrm_Kassza window;
    // Without this the card booking would be missing from the picture, as the window opens on
    // cash.
    QVERIFY(window.choosePaymentType(kAllPaymentTypes));
    window.resize(1000, 420);
    window.show();
    // Waits until the window is really on the screen, so that it is laid out at its new size
    // before it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Three direct bookings and one from the procedure, dated the same day because the clock is
    // back at noon.
    QCOMPARE(window.rowCount(), 4);
    const QString file = ArtifactsFolder(QStringLiteral("cashdesk")) + QStringLiteral("/kassza_ablak.png");
    QVERIFY(window.grab().save(file));
}

// The class is declared in this source file, so its generated moc code has to be included here,
// after the class.
RAVIO_TEST_MAIN(TestCashDesk)
#include "tst_cash_desk.moc"
