// Payments into a customer's balance against the real server (the cash row
// and the balance together or not at all) and the balance statement.

#include "core/db.h"
#include "core/settings.h"
#include "invoicing/customer_account.h"
#include "report/report_output.h"
#include "report/report_render.h"
#include "customers/payment_delivery.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "ui/ask_dialogs.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Books payments into a test database and reads back the cash row, the ledger row and the
// customer's balance, then prints the balance statement and walks the payment dialogs. One
// database serves the whole run; init() brings it back to the same two customers before each test,
// so amounts and row counts are exact. The entry type of a payment is not an argument but comes
// from the shared Beall() settings, which init() also resets. Printed statements reach the tests
// through a preview hook that fills m_dumps and m_documents.
class TestCustomerAccount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statementTexts();
    void paymentBooksCashAndBalance();
    void failedPaymentBooksNothing_data();
    void failedPaymentBooksNothing();
    void statementShowsPaymentsAndClosingBalance();
    void paymentDialogsProposeTheDebt();

private:
    TestDatabase m_db;
    QStringList m_dumps;
    QList<ReportDocument> m_documents;
};

void TestCustomerAccount::initTestCase()
{
    // When this check fails Qt Test runs none of the test functions, so they need not ask whether
    // the database is there.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestCustomerAccount::init()
{
    // The tests count whole tables (2 cash rows, 0 ledger rows), so anything an earlier test
    // booked has to go first.
    ExecSql(QStringLiteral("DELETE FROM kassza"));
    ExecSql(QStringLiteral("DELETE FROM kasszaegyenleg"));
    ExecSql(QStringLiteral("DELETE FROM egyenleg"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // fiztip is not emptied above, so from the second test on the row already exists; IGNORE lets
    // the insert pass then.
    ExecSql(QStringLiteral("INSERT IGNORE INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz')"));
    // A positive balance is what the customer owes: 2500 for customer 7, and a payment lowers it.
    // Customer 8 keeps his row and is marked deleted by the flag set next, which differs from a
    // customer who has no row at all.
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, egyenleg) VALUES (7, 'Kovács Anna', 2500), "
                           "(8, 'Törölt Tibor', 100)"));
    ExecSql(QStringLiteral("UPDATE ugyfel SET torolve = 'I' WHERE ugyfel = 8"));
    // The settings outlive a test, and failedPaymentBooksNothing() leaves an entry type of 99 or 1
    // in them.
    Beall() = TBeall();
    Beall().bevforg = 1;   // "B", money in
    m_dumps.clear();
    m_documents.clear();
    ReportOutputHooks h;
    // An empty printer name for each request sends the statement to the preview, which is why
    // PrintBalanceStatement() is expected to answer Previewed.
    h.registeredPrinter = [](int) { return QString(); };
    // Both lists grow together, so the dump and the document at one index belong to the same
    // statement.
    h.preview = [this](const ReportDocument& document, const QString&) {
        m_dumps << ReportLayoutDump(document);
        m_documents << document;
    };
    SetReportOutputHooks(h);
}

void TestCustomerAccount::cleanup()
{
    // Runs after a failed test too. The preview hook holds a pointer to this object and must not
    // stay installed behind it.
    ResetReportOutputHooks();
}

void TestCustomerAccount::statementTexts()
{
    // Pins the exact text sent to the server. The amount must keep its decimal point: a comma, as
    // in Hungarian number format, would split 1234.5 into two arguments.
    QCOMPARE(BalanceCashSql(3, QStringLiteral("B"), 1234.5),
             QStringLiteral("SELECT fn_kasszaad(3, 'B', 1, -1, 1, 1234.5, 0, -1, '');"));
    QCOMPARE(BalancePaymentSql(7, 1234.5), QStringLiteral("CALL sp_befizet(7,1234.5);"));
}

void TestCustomerAccount::paymentBooksCashAndBalance()
{
    // 2500 - 2000 leaves 500. The ledger row must say the same in its own columns: no order (IS
    // NULL reads 1), nothing added, 2000 taken off, closing at 500.
    BookBalancePayment(7, 1, 2000);
    QCOMPARE(QueryRow(QStringLiteral("SELECT fiztip, kasszatip, osszeg FROM kassza")), QStringLiteral("1|1|2000"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT egyenleg FROM ugyfel WHERE ugyfel = 7")), QStringLiteral("500"));
    QCOMPARE(QueryRows(QStringLiteral("SELECT ugyfel, rendeles IS NULL, novel, csokkent, zaro FROM egyenleg")),
             QStringList{QStringLiteral("7|1|0|2000|500")});
    // a second payment goes on from the balance the database keeps
    BookBalancePayment(7, 1, 1000);
    // 500 - 1000 gives -500: paying more than the debt is accepted and the balance goes below
    // zero.
    QCOMPARE(QueryRow(QStringLiteral("SELECT egyenleg FROM ugyfel WHERE ugyfel = 7")), QStringLiteral("-500"));
    QCOMPARE(QueryRows(QStringLiteral("SELECT zaro FROM egyenleg ORDER BY egyenleg")),
             (QStringList{QStringLiteral("500"), QStringLiteral("-500")}));
    QCOMPARE(CountRows(QStringLiteral("kassza")), 2);
}

// Each row spoils one value and keeps the other two valid, so a refusal can come from that value
// alone. Customer 70 has no row, customer 8 has one marked deleted.
void TestCustomerAccount::failedPaymentBooksNothing_data()
{
    QTest::addColumn<qint64>("customer");
    QTest::addColumn<int>("entryType");
    QTest::addColumn<double>("amount");
    QTest::newRow("unknown entry type") << qint64(7) << 99 << 1000.0;
    QTest::newRow("unknown customer") << qint64(70) << 1 << 1000.0;
    QTest::newRow("deleted customer") << qint64(8) << 1 << 1000.0;
    QTest::newRow("zero amount") << qint64(7) << 1 << 0.0;
}

void TestCustomerAccount::failedPaymentBooksNothing()
{
    QFETCH(qint64, customer);
    QFETCH(int, entryType);
    QFETCH(double, amount);
    // BookBalancePayment() takes no entry type, so the case's value goes in through the settings.
    Beall().bevforg = entryType;
    bool refused = false;
    // Passes only if a DbError arrives that carries a refusal text; a call that returns normally
    // leaves refused false.
    try {
        BookBalancePayment(customer, 1, amount);
    } catch (const DbError& e) {
        refused = !RefusalText(e).isEmpty();
    }
    QVERIFY(refused);
    // Whichever of the two steps was refused, neither the cash row nor the ledger row may remain,
    // and both balances stand as init() set them.
    QCOMPARE(CountRows(QStringLiteral("kassza")), 0);
    QCOMPARE(CountRows(QStringLiteral("egyenleg")), 0);
    QCOMPARE(QueryRows(QStringLiteral("SELECT egyenleg FROM ugyfel ORDER BY ugyfel")),
             (QStringList{QStringLiteral("2500"), QStringLiteral("100")}));
}

void TestCustomerAccount::statementShowsPaymentsAndClosingBalance()
{
    // The order's ledger row is put in directly. Its closing value of 2500 agrees with the balance
    // init() gave customer 7, so the payment of 1000 must close at 1500.
    ExecSql(QStringLiteral("INSERT INTO egyenleg (ugyfel, datum, rendeles, novel, csokkent, zaro) VALUES "
                           "(7, '2026-03-01', 41, 2500, 0, 2500)"));
    BookBalancePayment(7, 1, 1000);
    QCOMPARE(PrintBalanceStatement(7), ReportOutcome::Previewed);
    QCOMPARE(m_dumps.size(), 1);
    const QStringList texts = ReportDumpTexts(m_dumps.first().split(u'\n'));
    QVERIFY2(texts.contains(QStringLiteral("Egyenleg")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Kovács Anna")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("41")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Befizetés")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Egyenleg most: 1 500")), qPrintable(texts.join(u'|')));
    // the order's row comes before the payment's
    QVERIFY(texts.indexOf(QStringLiteral("41")) < texts.indexOf(QStringLiteral("Befizetés")));
    // a picture for people to look at
    const QString dir = ArtifactsFolder(QStringLiteral("invoicing"));
    QString error;
    QVERIFY2(WriteReportPdf(m_documents.first(), dir + QStringLiteral("/egyenleg.pdf"), &error), qPrintable(error));
    // The skip stands after the checks of the statement's texts and after the PDF is written, so a
    // machine without the tool still runs those.
    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QVERIFY2(!PdfToPng(dir + QStringLiteral("/egyenleg.pdf"), dir + QStringLiteral("/egyenleg"), 150, &error).isEmpty(),
             qPrintable(error));
}

void TestCustomerAccount::paymentDialogsProposeTheDebt()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    QString caption, proposed;
    bool asked = false;
    // Both handlers must be armed before the dialog they wait for opens, because PayIntoBalance()
    // does not return while a dialog is up. The inner one is therefore set inside the outer one,
    // just before the payment type is accepted.
    WhenModal<Tfrm_TorzsFizTip>([&](Tfrm_TorzsFizTip* w) {
        WhenModal<Tfrm_Inp>([&](Tfrm_Inp* d) {
            asked = true;
            caption = d->windowTitle();
            proposed = d->eInp->text();
            d->eInp->setText(QStringLiteral("2000"));
            d->accept();
        });
        w->aElfogad->trigger();
    });
    QVERIFY(PayIntoBalance(7));
    // Without this a missing amount dialog would show up only as an empty caption.
    QVERIFY(asked);
    QCOMPARE(caption, QStringLiteral("Kovács Anna"));
    // The thousands may be grouped with a plain or a no-break space; both are removed, so "2 500"
    // compares as 2500.
    QCOMPARE(proposed.remove(u' ').remove(QChar(0xA0)), QStringLiteral("2500"));
    // The typed 2000 counts, not the proposed 2500: 500 is still owed.
    QCOMPARE(QueryRow(QStringLiteral("SELECT egyenleg FROM ugyfel WHERE ugyfel = 7")), QStringLiteral("500"));
    QCOMPARE(CountRows(QStringLiteral("kassza")), 1);
    // cancelled at the payment type: nothing asked, nothing booked
    WhenModal<Tfrm_TorzsFizTip>([](Tfrm_TorzsFizTip* w) { w->aBezar->trigger(); });
    QVERIFY(!PayIntoBalance(7));
    QCOMPARE(CountRows(QStringLiteral("kassza")), 1);
    QVERIFY(prompts.errors().isEmpty());
}

RAVIO_TEST_MAIN(TestCustomerAccount)
#include "tst_customer_account.moc"
