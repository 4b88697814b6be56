// Bonus vouchers: redemption by code with its four outcomes, a code that
// cannot be used twice (not even from two stations), and the bonus window's
// filters, search, use, cancel and print hook.

#include "core/db.h"
#include "core/session.h"
#include "core/workstation.h"
#include "orders/discount_bonus.h"
#include "orders/discounts.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {

// The order rows written by init() are dated around this day: order 1 is one day older and order 3
// falls on it. Moving the date changes which voucher counts as today's.
const QDate kBonusToday(2026, 5, 11);

const QString kUsed = QStringLiteral("Ez már felhasznált bónusz.");
const QString kUnknown = QStringLiteral("Érvénytelen bónusz azonosító.");
const QString kToday_ = QStringLiteral("Ez mai rendelés, bónusz még nem igénybe vehető.");
const QString kOk = QStringLiteral("Rendben.");

// Pins the application clock to noon of the given day. The lambda copies the day, so the clock
// still works after this function returns, and cleanup() puts an empty clock back.
void SetToday(const QDate& day)
{
    SetClock([day] { return QDateTime(day, QTime(12, 0)); });
}

// Reads the flag from the table and not from the window, so a test sees what was really stored:
// 'N' is unused, 'I' is used.
QString UsedFlag(int order)
{
    return QueryStr(QStringLiteral("SELECT bonuszfelh FROM rendeles WHERE rendeles = %1").arg(order), QString());
}

// Column 0 is the voucher code. The codes come in the row order of the model, so comparing the
// list checks sorting as well as filtering.
QStringList Codes(const Tfrm_Bonusz& w)
{
    QStringList codes;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r)
        codes << w.grid->model()->index(r, 0).data().toString();
    return codes;
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init() and cleanup() around each
// test and around each data row. No test may therefore rely on a voucher that an earlier one
// redeemed.
class TestDiscountBonus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void redeem_data();
    void redeem();
    void todaysVoucherNextDayAcceptedOnce();
    void secondStationCannotRedeemAgain();
    void filterText_data();
    void filterText();

    void windowStartsWithCustomersUnusedVouchers();
    void windowChoicesAndSearch();
    void useNowAndCancel();
    void printGoesThroughHook();

private:
    // The database lives as long as the test object, while the two pointers below are valid only
    // between init() and cleanup().
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestDiscountBonus::initTestCase()
{
    // A failing QVERIFY2 returns at once, so the insert below runs only on a created database, and
    // Qt Test then runs none of the tests.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Nagy Katalin'), (2, 'Tóth Gábor')"));
}

void TestDiscountBonus::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    SetToday(kBonusToday);
    // Emptying the table first lets the insert reuse the order numbers 1 to 6, whatever the
    // previous test redeemed or cancelled.
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    // 1: yesterday, unused; 2: used; 3: today's; 4: cancelled (amount 0);
    // 5: another customer's; 6: no bonus at all.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (rendeles, datum, ugyfel, ar, statusz, bonuszft, bonuszkod, bonuszfelh, bonuszfelhdatum) VALUES "
        "(1, '2026-05-10', 1, 4480, 5, 224, '20000017', 'N', NULL), "
        "(2, '2026-05-02', 1, 3290, 5, 165, '20000024', 'I', '2026-05-05 19:00:00'), "
        "(3, '2026-05-11', 1, 2000, 2, 100, '20000031', 'N', NULL), "
        "(4, '2026-05-01', 1, 1000, 5, 0, '20000048', 'N', NULL), "
        "(5, '2026-04-30', 2, 5000, 4, 250, '10000055', 'N', NULL), "
        "(6, '2026-05-09', 1, 900, 5, 0, NULL, 'N', NULL)"));
}

void TestDiscountBonus::cleanup()
{
    // The clock and the print hook outlive a test, so both are reset before the comparison below,
    // which returns at once when it fails.
    SetClock({});
    // The hook set in printGoesThroughHook() refers to a local variable of that test and must not
    // be called after it has ended.
    BonusListPrinter() = {};
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// --- Redemption --------------------------------------------------------------------

void TestDiscountBonus::redeem_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("used") << "20000024" << kUsed << false;
    QTest::newRow("unknown") << "99999999" << kUnknown << false;
    QTest::newRow("empty") << "" << kUnknown << false;
    // Order 4 has a known code and the flag 'N', yet its amount is 0. It is answered like a code
    // that does not exist.
    QTest::newRow("cancelled voucher") << "20000048" << kUnknown << false;
    // Pasted into the SQL text, this code would turn the condition into one that is true for other
    // rows. It has to be looked up as plain data and match nothing.
    QTest::newRow("quote in the code") << "2' OR '1'='1" << kUnknown << false;
    QTest::newRow("today's order") << "20000031" << kToday_ << false;
    QTest::newRow("valid") << "20000017" << kOk << true;
    // The leading blank and the closing CR LF must be dropped before the lookup, so this finds
    // order 1 just like the row above.
    QTest::newRow("valid, blanks of a scanner") << " 20000017\r\n" << kOk << true;
}

void TestDiscountBonus::redeem()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, accepted);
    // Folds number, flag and time of use of all orders into one string, starting "1N-,2I2026-05-05
    // 19:00:00,3N-". Without COALESCE the CONCAT of an unused order would be NULL, and
    // GROUP_CONCAT would leave that order out of the comparison.
    const QString before = QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(rendeles, bonuszfelh, "
                                                   "COALESCE(bonuszfelhdatum, '-')) ORDER BY rendeles) FROM rendeles"),
                                    QString());
    QCOMPARE(RedeemBonusVoucher(code), accepted);
    // Comparing the whole list also proves that exactly one message appeared.
    QCOMPARE(m_prompts->texts(), QStringList{message});
    QCOMPARE(m_prompts->entries().first().icon, accepted ? PromptIcon::Information : PromptIcon::Error);
    if (accepted) {
        QCOMPARE(UsedFlag(1), QStringLiteral("I"));
        QVERIFY(QueryValue(QStringLiteral("SELECT bonuszfelhdatum FROM rendeles WHERE rendeles = 1")).toDateTime().isValid());
        // Order 2 is used from the start, so one redemption makes two. A higher count would mean
        // that the update reached other orders too.
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE bonuszfelh = 'I'"), -1), 2);
    } else {
        QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(rendeles, bonuszfelh, "
                                         "COALESCE(bonuszfelhdatum, '-')) ORDER BY rendeles) FROM rendeles"),
                          QString()),
                 before);
    }
}

void TestDiscountBonus::todaysVoucherNextDayAcceptedOnce()
{
    QVERIFY(!RedeemBonusVoucher(QStringLiteral("20000031")));
    // The refusal above must leave the flag alone, because the same code has to pass once the
    // clock stands on 12 May. The third call then meets the used flag.
    SetToday(kBonusToday.addDays(1));
    QVERIFY(RedeemBonusVoucher(QStringLiteral("20000031")));
    QVERIFY(!RedeemBonusVoucher(QStringLiteral("20000031")));
    QCOMPARE(m_prompts->texts(), (QStringList{kToday_, kOk, kUsed}));
}

void TestDiscountBonus::secondStationCannotRedeemAgain()
{
    // Another workstation marks the voucher used on its own connection.
    {
        // The inner block destroys the query and the connection object before removeDatabase() is
        // called, since Qt requires that nothing uses a connection when it is removed.
        QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_allomas"), m_db.params());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("UPDATE rendeles SET bonuszfelh = 'I', bonuszfelhdatum = '2026-05-11 09:00:00' "
                                      "WHERE rendeles = 1 AND bonuszfelh = 'N'")));
        // One changed row proves that the voucher was still unused here, so the refusals below
        // come from this update.
        QCOMPARE(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("masik_allomas"));
    // The conditional mark of this station changes nothing, the first use stays.
    QVERIFY(!MarkBonusUsed(1));
    // The first 16 characters reach to the minute, which leaves seconds out of the comparison.
    QCOMPARE(QueryStr(QStringLiteral("SELECT bonuszfelhdatum FROM rendeles WHERE rendeles = 1"), QString()).left(16),
             QStringLiteral("2026-05-11T09:00"));
    // Order 1 is from the day before, so the date would allow it and the flag alone decides the
    // outcome.
    QCOMPARE(RedeemBonusCode(QStringLiteral("20000017"), kBonusToday), BonusRedeemOutcome::Used);
    // The return value tells whether this very call changed the flag: true for the first mark of
    // order 5, false for the repeated one.
    QVERIFY(MarkBonusUsed(5));
    QVERIFY(!MarkBonusUsed(5));
}

void TestDiscountBonus::filterText_data()
{
    QTest::addColumn<bool>("customerOnly");
    QTest::addColumn<bool>("unusedOnly");
    QTest::addColumn<QString>("filter");
    QTest::newRow("both") << true << true << "(ugyfel = 7) AND (bonuszfelh = 'N')";
    QTest::newRow("customer") << true << false << "(ugyfel = 7)";
    QTest::newRow("unused") << false << true << "(bonuszfelh = 'N')";
    // With no restriction the result is still a complete condition, so it can follow WHERE and
    // have a search part appended.
    QTest::newRow("neither") << false << false << "(1 = 1)";
}

void TestDiscountBonus::filterText()
{
    QFETCH(bool, customerOnly);
    QFETCH(bool, unusedOnly);
    QFETCH(QString, filter);
    QCOMPARE(BonusFilter(customerOnly, 7, unusedOnly), filter);
    QCOMPARE(BonusSearchFilter(QString()), QString());
    // The search part begins with AND because it is appended to the result of BonusFilter(). The
    // quote in o'k is doubled, which keeps it inside the SQL literal.
    QCOMPARE(BonusSearchFilter(QStringLiteral("o'k")),
             QStringLiteral(" AND ((DATE_FORMAT(datum,'%Y.%m.%d') LIKE '%o''k%') OR (ugyfel_nev LIKE '%o''k%') "
                            "OR (bonuszkod LIKE '%o''k%'))"));
}

// --- Window -------------------------------------------------------------------------

void TestDiscountBonus::windowStartsWithCustomersUnusedVouchers()
{
    Tfrm_Bonusz w(1);
    w.refresh(0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Bónusz"));
    QVERIFY(w.rbAktualis->isChecked());
    QVERIFY(w.rbFelNemHasznalt->isChecked());
    // Of customer 1's orders, 2 is used, 4 has amount 0 and 6 has no bonus, which leaves 1 and 3.
    // Today's voucher is listed although its code would be refused today.
    QCOMPARE(Codes(w), (QStringList{"20000017", "20000031"}));
    QStringList titles;
    for (int c = 0; c < 7; ++c)
        titles << w.grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Bónusz kód", "Dátum", "Ügyfél", "Ár", "Bónusz", "Felhasználás", "Felhasználva?"}));
    QCOMPARE(w.grid->model()->index(0, 1).data().toString(), QStringLiteral("2026.05.10"));
    QCOMPARE(w.grid->model()->index(0, 2).data().toString(), QStringLiteral("Nagy Katalin"));
    QCOMPARE(w.grid->model()->index(0, 4).data().toString(), QStringLiteral("224"));
    QCOMPARE(w.grid->model()->index(0, 6).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(w.grid->isColumnHidden(7));
}

void TestDiscountBonus::windowChoicesAndSearch()
{
    Tfrm_Bonusz w(1);
    w.refresh(0);
    w.rbMind->setChecked(true);
    // Orders 4 and 6 stay out even with this choice, so leaving out vouchers without an amount
    // does not depend on the radio buttons.
    QCOMPARE(Codes(w), (QStringList{"20000017", "20000024", "20000031"}));
    // The used one on light green, the others plain.
    QVERIFY(w.grid->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    QVERIFY(!w.grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(w.grid->model()->index(1, 6).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(w.grid->model()->index(1, 5).data().toString(), QStringLiteral("2026.05.05 19:00"));

    w.rbMindenUgyfel->setChecked(true);
    QCOMPARE(Codes(w), (QStringList{"10000055", "20000017", "20000024", "20000031"}));
    QVERIFY(w.queryLines().contains(QStringLiteral("WHERE (1 = 1)")));

    // Search by date, by name and by code; it filters, then locates.
    w.eKeres->setText(QStringLiteral("2026.05.1"));
    // The date is searched as text: "2026.05.1" is part of 2026.05.10 and 2026.05.11, but not of
    // 2026.05.02.
    QCOMPARE(Codes(w), (QStringList{"20000017", "20000031"}));
    w.eKeres->setText(QStringLiteral("tóth"));
    // The lower-case text finds "Tóth Gábor", so the name search ignores case.
    QCOMPARE(Codes(w), QStringList{"10000055"});
    w.eKeres->setText(QStringLiteral("2000003"));
    QCOMPARE(Codes(w), QStringList{"20000031"});
    QCOMPARE(w.currentOrder(), qint64(3));

    w.eKeres->clear();
    w.rbAktualis->setChecked(true);
    w.rbFelNemHasznalt->setChecked(true);
    QCOMPARE(Codes(w), (QStringList{"20000017", "20000031"}));

    // A title click sorts; the sorted column is where the search locates.
    w.sortByColumn(0);
    // The list was already ascending by code, so sorting on the same column turns it round.
    QCOMPARE(Codes(w), (QStringList{"20000031", "20000017"}));
}

void TestDiscountBonus::useNowAndCancel()
{
    Tfrm_Bonusz w(1);
    // The argument is the order to stand on, and the actions below work on that current row.
    w.refresh(1);
    QCOMPARE(w.currentOrder(), qint64(1));
    w.aFelhasznal->trigger();
    QCOMPARE(UsedFlag(1), QStringLiteral("I"));
    QCOMPARE(Codes(w), QStringList{"20000031"});   // only unused ones are listed
    QVERIFY(m_prompts->texts().isEmpty());

    // Cancelling takes no question and the bonus leaves the list.
    w.aTorol->trigger();
    QCOMPARE(QueryFloat(QStringLiteral("SELECT bonuszft FROM rendeles WHERE rendeles = 3"), -1), 0.0);
    QCOMPARE(Codes(w), QStringList());
    QVERIFY(m_prompts->texts().isEmpty());

    // A used voucher shown with "Összes" is not used again.
    w.rbMind->setChecked(true);
    // Order 2 is used and can become the current row only after the choice above has brought used
    // vouchers into the list.
    w.refresh(2);
    const QString usedAt = QueryStr(QStringLiteral("SELECT bonuszfelhdatum FROM rendeles WHERE rendeles = 2"), QString());
    w.aFelhasznal->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{kUsed});
    // The refused attempt must keep the first time of use as well as show the message.
    QCOMPARE(QueryStr(QStringLiteral("SELECT bonuszfelhdatum FROM rendeles WHERE rendeles = 2"), QString()), usedAt);
}

void TestDiscountBonus::printGoesThroughHook()
{
    Tfrm_Bonusz w(1);
    w.refresh(0);
    // No hook is set at this point, so printing ends in an error message.
    w.aNyomtat->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().contains(QStringLiteral("nyomtatás")));

    QString printed;
    // The hook receives the SQL of the list, not its rows, so the checks below look at the query
    // text.
    BonusListPrinter() = [&](const QString& sql) { printed = sql; };
    w.rbMind->setChecked(true);
    w.aNyomtat->trigger();
    QVERIFY(printed.contains(QStringLiteral("FROM vw_bonusz")));
    // With the used ones included, only the customer condition remains, as in the "customer" row
    // of filterText_data().
    QVERIFY(printed.contains(QStringLiteral("WHERE (ugyfel = 1)")));
    QVERIFY(printed.contains(QStringLiteral("statusz_nev")));
    // The error list was not cleared, so a size of 1 means that the print through the hook added
    // no error.
    QCOMPARE(m_prompts->errors().size(), 1);
}

// A class with Q_OBJECT declared in a .cpp file needs its moc output included in the same file,
// hence the line after this one.
RAVIO_TEST_MAIN(TestDiscountBonus)
#include "tst_discount_bonus.moc"
