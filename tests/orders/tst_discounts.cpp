// The line price rule (happy hour on the server's clock, else the order's
// discount; rounding half to even) and the manual order discounts with their
// refusals, against the real server.

#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "orders/discounts.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "support/test_values.h"
#include "ui/ask_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kNoItem = QStringLiteral("Nincs beállítva kedvezmény cikk.");
const QString kInvalid = QStringLiteral("Érvénytelen érték megadás");

// 2026-05-11 is a Monday.
void SetServerTime(const QString& dateTime)
{
    // SET timestamp fixes what NOW() returns for this connection until it is set back to DEFAULT,
    // which cleanup() does. The code under test has to use the same connection to see it.
    // UNIX_TIMESTAMP and NOW() convert with the same session time zone, so the given wall clock
    // time is the one the rule reads.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(dateTime));
}

// Answers the next number question with text; records the dialog's texts.
void AnswerNumber(const QString& text, QString* caption = nullptr, QString* label = nullptr)
{
    // The lambda copies the text and the two pointers, because it runs after this function has
    // returned. The strings behind the pointers have to live until the dialog is closed; callers
    // keep them as locals around the Ask call.
    WhenModal<Tfrm_Inp>([=](Tfrm_Inp* d) {
        if (caption)
            *caption = d->windowTitle();
        if (label)
            *label = d->lCimke->text();
        d->eInp->setText(text);
        d->bOk->click();
    });
}

// Lists the recorded bookings as order:percent in the order they were made, so last() is the
// newest. QString::number drops trailing zeros: the stored 12.500 reads "1:12.5" and 25.000 reads
// "1:25".
QStringList Calls()
{
    QStringList calls;
    QSqlQuery q = RunSql(QStringLiteral("SELECT rendeles, szazalek FROM kedv_hivas ORDER BY hivas"));
    while (q.next())
        calls << q.value(0).toString() + QLatin1Char(':') + QString::number(q.value(1).toDouble());
    return calls;
}

} // namespace

// The line price tests need only the items and happy hours inserted once in initTestCase(). The
// manual discount tests work on the two orders that init() rebuilds each time, and look for the
// outcome in kedv_hivas, not in the order's lines.
class TestDiscounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void discountedPrice_data();
    void discountedPrice();
    void lineDiscountPercent_data();
    void lineDiscountPercent();

    void manualDiscountRefused_data();
    void manualDiscountRefused();
    void percentDiscountBooksTypedPercent();
    void amountDiscountMeasuredOnLiveLinesWithoutOldDiscount();
    void cancelledQuestionBooksNothing();

private:
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestDiscounts::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The booking procedure belongs to order entry; a stand-in records what it is asked.
    ExecSql(QStringLiteral("CREATE TABLE kedv_hivas (hivas INT AUTO_INCREMENT PRIMARY KEY, rendeles INT, "
                           "szazalek DECIMAL(7,3))"));
    // CREATE PROCEDURE fails when the name is taken, so a procedure already in the database is
    // dropped first.
    ExecSql(QStringLiteral("DROP PROCEDURE IF EXISTS sp_kedvhozza"));
    ExecSql(QStringLiteral("CREATE PROCEDURE sp_kedvhozza(prendeles INT, pszazalek DECIMAL(7,3)) "
                           "INSERT INTO kedv_hivas (rendeles, szazalek) VALUES (prendeles, pszazalek)"));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek')"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar) VALUES "
                           "(1, 'GULYAS', 'Gulyásleves', 1, 1890), (2, 'LECSO', 'Lecsó', 1, 2990), "
                           "(3, 'RAGU', 'Raguleves', 1, 1500), (4, 'KEDV', 'Kedvezmény', 1, 0)"));
    // The 'I' in ezajandek is what sets this item apart from the ordinary ones. Its price of 300
    // is not zero on purpose: if gifts counted, the base of a manual discount would change
    // visibly.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, ezajandek) VALUES "
                           "(5, 'AJANDEK', 'Ajándék bor', 1, 300, 'I')"));
    // Monday 8-18 20 % on gulyás, Monday 5 % on lecsó all day, 12.5 % on ragu on Tuesday.
    ExecSql(QStringLiteral("INSERT INTO happy (cikkszam, hetnapja, oratol, oraig, szazalek) VALUES "
                           "('GULYAS', 1, 8, 18, 20), ('LECSO', 1, 0, 24, 5), ('RAGU', 2, 10, 14, 12.5)"));
}

void TestDiscounts::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    CurrentSession().rights = UserRights();
    // Set anew for each test, because the refusal test replaces it with a blank to stand for a
    // missing discount item.
    Beall().kedvcikk = QStringLiteral("KEDV");
    ExecSql(QStringLiteral("DELETE FROM kedv_hivas"));
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    // Order 1: 2 x 1000 live, a cancelled line, an earlier discount line and
    // a gift; order 2 has no lines.
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum) VALUES (1, CURDATE()), (2, CURDATE())"));
    // The amounts are chosen so that a wrongly counted line shows. With everything included the
    // order would be worth 2000 + 5000 - 200 + 300 = 7100; the base of a manual discount is 2000.
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, db, ar, storno) VALUES "
                           "(1, 1, 'GULYAS', 2, 1000, 'N'), (1, 2, 'LECSO', 1, 5000, 'I'), "
                           "(1, 3, 'KEDV', 1, -200, 'N'), (1, 4, 'AJANDEK', 1, 300, 'N')"));
}

void TestDiscounts::cleanup()
{
    // The clock is released first, because the comparison below leaves the function when it fails.
    // With the time still fixed, CURDATE() in the next init() would give the wrong day.
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// --- Line price ----------------------------------------------------------------------

void TestDiscounts::discountedPrice_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("expected");
    // A result ending in exactly one half goes to the even neighbour, so such rows come out in
    // both directions: 112.5 falls to 112, while 121.5 rises to 122.
    QTest::newRow("112.5 goes down to the even 112") << 125.0 << 10.0 << 112.0;
    QTest::newRow("121.5 goes up to the even 122") << 135.0 << 10.0 << 122.0;
    QTest::newRow("no discount") << 1890.0 << 0.0 << 1890.0;
    QTest::newRow("below half") << 1990.0 << 12.5 << 1741.0;      // 1741.25
    QTest::newRow("above half") << 1001.0 << 12.5 << 876.0;       // 875.875
    QTest::newRow("1606.5 to even") << 1890.0 << 15.0 << 1606.0;
    QTest::newRow("2796.5 to even") << 3290.0 << 15.0 << 2796.0;
    QTest::newRow("139.5 to even") << 155.0 << 10.0 << 140.0;
    QTest::newRow("whole price off") << 2290.0 << 100.0 << 0.0;
    QTest::newRow("fractional price, 0.35") << 0.7 << 50.0 << 0.0;
    // The price is rounded in one step. Going through one decimal first would turn 1.45 into 1.5
    // and then into 2 instead of 1.
    QTest::newRow("fractional price, 1.45") << 2.9 << 50.0 << 1.0;
}

void TestDiscounts::discountedPrice()
{
    QFETCH(double, price);
    QFETCH(double, percent);
    QFETCH(double, expected);
    QCOMPARE(DiscountedPrice(price, percent), expected);
}

void TestDiscounts::lineDiscountPercent_data()
{
    QTest::addColumn<QString>("serverTime");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("orderPercent");
    QTest::addColumn<double>("expected");
    QTest::newRow("Monday 17:30 inside 8-18") << "2026-05-11 17:30:00" << "GULYAS" << 10.0 << 20.0;
    QTest::newRow("Monday 18:05 after it: the customer's") << "2026-05-11 18:05:00" << "GULYAS" << 10.0 << 10.0;
    QTest::newRow("Monday 08:00 first minute") << "2026-05-11 08:00:00" << "GULYAS" << 10.0 << 20.0;
    QTest::newRow("Monday 07:59 before it") << "2026-05-11 07:59:59" << "GULYAS" << 0.0 << 0.0;
    QTest::newRow("Tuesday: another day") << "2026-05-12 12:00:00" << "GULYAS" << 10.0 << 10.0;
    // A running happy hour takes the place of the order's percent even when it is lower: with 5
    // and 10 the result is 5, neither 10 nor 15. Outside the hours or on another day the order's
    // percent comes back unchanged.
    QTest::newRow("happy 5 replaces customer 10, no sum") << "2026-05-11 12:00:00" << "LECSO" << 10.0 << 5.0;
    QTest::newRow("Monday 23:59 up to hour 24") << "2026-05-11 23:59:00" << "LECSO" << 10.0 << 5.0;
    QTest::newRow("12.5 stays 12.5") << "2026-05-12 13:59:00" << "RAGU" << 0.0 << 12.5;
    QTest::newRow("order percent keeps decimals") << "2026-05-12 15:00:00" << "RAGU" << 7.5 << 7.5;
    QTest::newRow("no happy hour for the item") << "2026-05-11 12:00:00" << "KEDV" << 3.0 << 3.0;
    // The whole text has to be compared as an item code. If the quote ended the literal, the
    // condition would match the happy hours of other items and the order's 4 % would not come
    // back.
    QTest::newRow("a quote in the code is only text") << "2026-05-11 12:00:00" << "GULYAS' OR '1'='1" << 4.0 << 4.0;
}

void TestDiscounts::lineDiscountPercent()
{
    QFETCH(QString, serverTime);
    QFETCH(QString, code);
    QFETCH(double, orderPercent);
    QFETCH(double, expected);
    // The time has to be fixed before the call, since the percent is looked up at the server's
    // current time.
    SetServerTime(serverTime);
    QCOMPARE(LineDiscountPercent(code, orderPercent), expected);
}

// --- Manual discounts -------------------------------------------------------------------

void TestDiscounts::manualDiscountRefused_data()
{
    QTest::addColumn<bool>("amountForm");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("discountItem");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("typed");      // empty: no question expected
    QTest::addColumn<QString>("message");
    // These five cases hold for both forms, so the loop adds them twice; the prefix keeps the row
    // names apart. An empty typed text means the refusal has to come before the number is asked.
    // The upper limits differ by form and follow separately: above 100 % for one, above the
    // order's base of 2000 for the other, hence 2001.
    for (bool amount : {false, true}) {
        const QByteArray form = amount ? "amount: " : "percent: ";
        QTest::newRow(form + "no right") << amount << false << "KEDV" << 1 << "" << kNoRight;
        QTest::newRow(form + "no discount item") << amount << true << " " << 1 << "" << kNoItem;
        QTest::newRow(form + "order worth 0") << amount << true << "KEDV" << 2 << "" << kInvalid;
        QTest::newRow(form + "typed 0") << amount << true << "KEDV" << 1 << "0" << kInvalid;
        QTest::newRow(form + "negative") << amount << true << "KEDV" << 1 << "-5" << kInvalid;
    }
    QTest::newRow("percent: 150 %") << false << true << "KEDV" << 1 << "150" << kInvalid;
    QTest::newRow("amount: more than the order") << true << true << "KEDV" << 1 << "2001" << kInvalid;
}

void TestDiscounts::manualDiscountRefused()
{
    QFETCH(bool, amountForm);
    QFETCH(bool, right);
    QFETCH(QString, discountItem);
    QFETCH(int, order);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    CurrentSession().rights.lehetkedv = right;
    Beall().kedvcikk = discountItem;
    // Turns true only inside the handler, which is registered just for rows that type something.
    // In the other rows a question would find no handler and be rejected after 3000 ms, and the
    // expected error would be missing.
    bool asked = false;
    if (!typed.isEmpty())
        WhenModal<Tfrm_Inp>([&](Tfrm_Inp* d) {
            asked = true;
            d->eInp->setText(typed);
            d->bOk->click();
        });
    RejectStrayModalsAfter(3000);
    const bool booked = amountForm ? AskAmountDiscount(order) : AskPercentDiscount(order);
    QVERIFY(!booked);
    QCOMPARE(asked, !typed.isEmpty());
    QCOMPARE(m_prompts->errors(), QStringList{message});
    QCOMPARE(Calls(), QStringList());
}

void TestDiscounts::percentDiscountBooksTypedPercent()
{
    QString caption, label;
    // The number is typed with a decimal comma and has to reach the procedure as 12.5, not as 12
    // or 125.
    AnswerNumber(QStringLiteral("12,5"), &caption, &label);
    RejectStrayModalsAfter(3000);
    QVERIFY(AskPercentDiscount(1));
    QCOMPARE(caption, QStringLiteral("Kedvezmény %"));
    QCOMPARE(label, QStringLiteral("Add meg a kedvezmény mértékét %-ban"));
    QCOMPARE(Calls(), QStringList{QStringLiteral("1:12.5")});
    QVERIFY(m_prompts->texts().isEmpty());

    // The whole order off is still a discount.
    AnswerNumber(QStringLiteral("100"));
    QVERIFY(AskPercentDiscount(1));
    // 100 is the highest percent accepted; the table of refusals has 150 on the other side of the
    // limit.
    QCOMPARE(Calls().last(), QStringLiteral("1:100"));
}

void TestDiscounts::amountDiscountMeasuredOnLiveLinesWithoutOldDiscount()
{
    // 2 x 1000 live; the cancelled line, the earlier -200 discount and the gift do not count.
    QCOMPARE(ManualDiscountBase(1), 2000.0);
    QString caption, label;
    AnswerNumber(QStringLiteral("500"), &caption, &label);
    RejectStrayModalsAfter(3000);
    QVERIFY(AskAmountDiscount(1));
    QCOMPARE(caption, QStringLiteral("Kedvezmény összeg"));
    QCOMPARE(label, QStringLiteral("Add meg a kedvezményt"));
    // The amount is turned into a percent of the base before booking: 500 of 2000 is 25. Measured
    // on all four lines together it would be about 7.
    QCOMPARE(Calls(), QStringList{QStringLiteral("1:25")});

    // A third of the order: the percent the procedure keeps (three decimals).
    AnswerNumber(QStringLiteral("666,67"));
    QVERIFY(AskAmountDiscount(1));
    // 666.67 of 2000 is 33.3335 %, which becomes 33.334 in the DECIMAL(7,3) column.
    QCOMPARE(Calls().last(), QStringLiteral("1:33.334"));
}

void TestDiscounts::cancelledQuestionBooksNothing()
{
    // Each question needs a handler of its own, so one is registered before each call. Cancelling
    // gives false without an error message, unlike a refused number.
    WhenModal<Tfrm_Inp>([](Tfrm_Inp* d) { d->bMegsem->click(); });
    QVERIFY(!AskPercentDiscount(1));
    WhenModal<Tfrm_Inp>([](Tfrm_Inp* d) { d->bMegsem->click(); });
    QVERIFY(!AskAmountDiscount(1));
    QCOMPARE(Calls(), QStringList());
    QVERIFY(m_prompts->texts().isEmpty());
}

RAVIO_TEST_MAIN(TestDiscounts)
#include "tst_discounts.moc"
