// The log of reported order lines against the real server and a relay
// simulator: the day's lines of one or every kitchen narrowed by words,
// the row colours, resending a stored summary, handing an order back to
// the background sender and cancelling a summary.

#include "core/db.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "ntak/ntak_order_log.h"
#include "ntak/ntak_send.h"
#include "sim/ntak_relay_sim.h"
#include "support/db_rows.h"
#include "support/ntak_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {
const QString kFirst = QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
const QString kSecond = QStringLiteral("1c7b2a5f-3d4e-4f60-9bac-1d2e3f4a5b6c");
const QString kOtherKitchen = QStringLiteral("2d8c3b60-4e5f-4071-8cbd-2e3f4a5b6c7d");
}

// The order log window is driven without the main window: init() fills the settings in memory and
// adds four summaries of two lines each, three on 2024-03-01 and one on the day after. The row
// counts in the tests rest on this, so another summary there changes them.
class TestNtakOrderLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void condition();
    void rowColours_data();
    void rowColours();
    void listsTheDaysLines();
    void resendStoredSummary();
    void resendWithoutStoredText();
    void recollect();
    void cancel();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<NtakRelaySim> m_relay;
};

void TestNtakOrderLog::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestNtakOrderLog::init()
{
    for (const char* table : {"ntak_eredmeny", "ntak_forgalom_tetelek", "ntak_forgalom"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // IGNORE, because the database lasts for the whole run and from the second test on the row is
    // already there.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (2, 'Második konyha')"));
    SetUpNtakKitchen();
    // No main window loads the settings here, so the ones in memory are set back to defaults and
    // NTAK is switched on by hand.
    Beall() = TBeall();
    Beall().vanntak = true;
    m_ws = std::make_unique<TempWorkstation>();
    m_relay = std::make_unique<NtakRelaySim>();
    PointNtakAt(m_relay->url(), 1500, m_ws->file(QStringLiteral("munka")));
    AddNtakSummary(kFirst, 501, QStringLiteral("2024-03-01"));
    AddNtakSummary(kSecond, 502, QStringLiteral("2024-03-01"));
    AddNtakSummary(kOtherKitchen, 503, QStringLiteral("2024-03-01"), 2);
    // A summary of the next day, which a list of 2024-03-01 must leave out.
    AddNtakSummary(QStringLiteral("3e9d4c71-5f60-4182-9dce-3f4a5b6c7d8e"), 504, QStringLiteral("2024-03-02"));
}

void TestNtakOrderLog::cleanup()
{
    m_relay.reset();
    m_ws.reset();
}

void TestNtakOrderLog::condition()
{
    // A kitchen of -1 means every kitchen and adds no condition.
    QCOMPARE(OrderLogCondition(QDate(2024, 3, 1), -1, QString()), QStringLiteral("(datum = '2024-03-01')"));
    QCOMPARE(OrderLogCondition(QDate(2024, 3, 1), 2, QString()), QStringLiteral("(datum = '2024-03-01') AND (raktar = 2)"));
    const QString words = OrderLogCondition(QDate(2024, 3, 1), -1, QStringLiteral("gul'yás|csusza"));
    QVERIFY(words.startsWith(QStringLiteral("(datum = '2024-03-01') AND (")));
    // Either way of escaping the apostrophe will do; a bare one would end the SQL literal.
    QVERIFY(words.contains(QStringLiteral("gul\\'yás")) || words.contains(QStringLiteral("gul''yás")));
}

void TestNtakOrderLog::rowColours_data()
{
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<QColor>("background");
    // Only OK with SIKERES stays uncoloured and only TOK with SIKERES is yellow; the other pairs
    // tried are red, HIBA even with SIKERES.
    const QColor red(255, 221, 221), yellow(255, 255, 204);
    QTest::newRow("accepted and processed") << "OK" << "SIKERES" << QColor();
    QTest::newRow("cancelled and processed") << "TOK" << "SIKERES" << yellow;
    QTest::newRow("cancelled, not processed") << "TOK" << "" << red;
    QTest::newRow("accepted, not processed") << "OK" << "" << red;
    QTest::newRow("refused") << "HIBA" << "SIKERES" << red;
    QTest::newRow("cancellation refused") << "THIBA" << "" << red;
    QTest::newRow("never sent") << "" << "" << red;
}

void TestNtakOrderLog::rowColours()
{
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(QColor, background);
    const RowColors c = OrderLogRowColors(s1, s2);
    QCOMPARE(c.background, background);
    // The text is red exactly when the row has a background; an ordinary row leaves both colours
    // unset.
    QCOMPARE(c.text, background.isValid() ? QColor(Qt::red) : QColor());
}

void TestNtakOrderLog::listsTheDaysLines()
{
    PromptRecorder prompts;
    Tfrm_RendelesArchivum all(-1);
    QCOMPARE(all.windowTitle(), QStringLiteral("Rendelések"));
    // The window opens on the server's today, and since the summaries are from March 2024 the list
    // starts empty.
    QCOMPARE(all.day(), ServerDate());
    QCOMPARE(all.rowCount(), 0);
    all.setDay(QDate(2024, 3, 1));
    QCOMPARE(all.rowCount(), 6);   // two lines of three summaries
    // Setting the text is enough to narrow the list: one line in each of the three summaries has
    // this word. The bar in the next search means either word, which brings back all 3 + 3 lines.
    all.eKeres->setText(QStringLiteral("csusza"));
    QCOMPARE(all.rowCount(), 3);
    all.eKeres->setText(QStringLiteral("gulyás|csusza"));
    QCOMPARE(all.rowCount(), 6);

    Tfrm_RendelesArchivum kitchen(2);
    kitchen.setDay(QDate(2024, 3, 1));
    QCOMPARE(kitchen.rowCount(), 2);
    QCOMPARE(kitchen.textAt(0, QStringLiteral("rendeles")), QStringLiteral("503"));
    // Each visible column is sorted in turn; a column the sorting cannot handle would show up as
    // lost rows or as a recorded message.
    for (int c = 0; c < all.grid->model()->columnCount(); ++c)
        if (!all.grid->isColumnHidden(c))
            all.sortByColumn(c);
    QCOMPARE(all.rowCount(), 6);
    QVERIFY2(prompts.entries().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('/'))));
}

void TestNtakOrderLog::resendStoredSummary()
{
    const QString sending = QueryRow(QStringLiteral("SELECT ntak_rendeles FROM ntak_forgalom WHERE rendel = 502"));
    LogNtakMessage(sending.toInt(), 1, QStringLiteral("{\"tipus\": \"1\", \"regi\": 1}"));
    LogNtakMessage(sending.toInt(), 1, QStringLiteral("{\"tipus\": \"1\", \"uj\": 2}"));
    // Type 1 is a message and type 2 an answer. This one is the latest row of the order, so a
    // resend that took the newest row of whatever type would post it.
    LogNtakMessage(sending.toInt(), 2, QStringLiteral("not a message"));
    ExecSql(QStringLiteral("UPDATE ntak_forgalom SET ntak_statusz1 = 'HIBA' WHERE rendel = 502"));
    PromptRecorder prompts;
    Tfrm_RendelesArchivum w(-1);
    w.setDay(QDate(2024, 3, 1));
    w.eKeres->setText(QStringLiteral("csusza"));
    QVERIFY(w.hasCurrent());
    while (w.currentText(QStringLiteral("rendeles")) != QLatin1String("502"))
        QTest::keyClick(w.grid, Qt::Key_Down);
    QCOMPARE(w.rowColors(1).background, QColor(255, 221, 221));
    w.aUjraKuld->trigger();
    QCOMPARE(m_relay->requestCount(), 1);
    QCOMPARE(m_relay->requests().at(0).jsonField, QByteArray("{\"tipus\": \"1\", \"uj\": 2}"));   // the newest
    QVERIFY(m_relay->requests().at(0).fileName.startsWith("f20240301-"));
    // The row now shows a new status, and the cursor must still be on the same order for the
    // status check below to mean anything.
    QCOMPARE(w.currentText(QStringLiteral("rendeles")), QStringLiteral("502"));
    QCOMPARE(w.currentText(QStringLiteral("ntak_statusz1")), QStringLiteral("OK"));
    QVERIFY(prompts.entries().isEmpty());
}

void TestNtakOrderLog::resendWithoutStoredText()
{
    PromptRecorder prompts;
    Tfrm_RendelesArchivum w(-1);
    w.setDay(QDate(2024, 3, 1));
    // No message was logged for these summaries, so there is nothing to post: the user gets one
    // error and the relay sees no request.
    w.aUjraKuld->trigger();
    QCOMPARE(prompts.errors().size(), 1);
    QCOMPARE(m_relay->requestCount(), 0);
}

void TestNtakOrderLog::recollect()
{
    PromptRecorder prompts;
    Tfrm_RendelesArchivum w(-1);
    w.setDay(QDate(2024, 3, 1));
    const QString order = w.currentText(QStringLiteral("rendeles"));
    w.aLegyujt->trigger();
    // Handing back clears both statuses and marks the order as unsent. Nothing goes out from here;
    // one of the four summaries loses its OK, which leaves the 3 counted below.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COALESCE(ntak_statusz1, '-'), COALESCE(ntak_statusz2, '-'), ntak_kuldve, "
                                     "ntak_kerdezve FROM ntak_forgalom WHERE rendel = %1")
                          .arg(order)),
             QStringLiteral("-|-|N|N"));
    // the others keep what they had
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM ntak_forgalom WHERE ntak_statusz1 = 'OK'"), 0), 3);
    QCOMPARE(m_relay->requestCount(), 0);
}

void TestNtakOrderLog::cancel()
{
    PromptRecorder prompts;
    Tfrm_RendelesArchivum w(-1);
    w.setDay(QDate(2024, 3, 1));
    QCOMPARE(w.currentText(QStringLiteral("rmsRendelesAzonosito")), kFirst);
    prompts.answerYesNo(false);
    w.aStorno->trigger();
    QCOMPARE(m_relay->requestCount(), 0);
    prompts.answerYesNo(true);
    w.aStorno->trigger();
    QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("Biztosan sztornózod a küldést?"),
                                           QStringLiteral("Biztosan sztornózod a küldést?")}));
    QCOMPARE(m_relay->requestCount(), 1);
    QVERIFY(m_relay->requests().at(0).jsonField.contains(("\"hivatkozottRendelesOsszesito\": \"" + kFirst + "\"").toUtf8()));
    // the cancellation's lines are listed with it
    QCOMPARE(w.rowCount(), 8);
    // The view has one row for each order line, so one cancellation of a two-line summary counts
    // 2.
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM vw_ntak_rendelesarchivum WHERE ntak_statusz1 = 'TOK'"), 0), 2);
    // once NTAK processed it the cancellation shows red on light yellow
    ExecSql(QStringLiteral("UPDATE ntak_forgalom SET ntak_statusz2 = 'SIKERES' WHERE ntak_statusz1 = 'TOK'"));
    // The status was changed behind the window's back, so the list has to be read again.
    w.aFrissit->trigger();
    int yellow = 0;
    for (int row = 0; row < w.rowCount(); ++row)
        if (w.rowColors(row).background == QColor(255, 255, 204))
            ++yellow;
    QCOMPARE(yellow, 2);
    // a second cancellation of the same summary is refused by the database
    while (w.currentText(QStringLiteral("rmsRendelesAzonosito")) != kFirst)
        QTest::keyClick(w.grid, Qt::Key_Up);
    prompts.answerYesNo(true);
    // The question still comes first; the refusal is raised by the database, so the relay count
    // stays at 1.
    w.aStorno->trigger();
    QCOMPARE(m_relay->requestCount(), 1);
    QVERIFY2(prompts.texts().last().contains(QStringLiteral("Ez a küldés már sztornózva van.")),
             qPrintable(prompts.texts().join(QLatin1Char('/'))));
    // handing the order back to the background sender leaves the cancellation as it is
    ExecSql(RecollectOrderSql(501));
    // hivatkozott is set on a cancellation and NULL on a summary, so ordering by the first column
    // puts the cancellation first: it stays sent as TOK, while the summary is unsent again with no
    // status.
    QCOMPARE(QueryRows(QStringLiteral("SELECT hivatkozott IS NULL, ntak_kuldve, COALESCE(ntak_statusz1, '-') "
                                      "FROM ntak_forgalom WHERE rendel = 501 ORDER BY 1")),
             (QStringList{QStringLiteral("0|I|TOK"), QStringLiteral("1|N|-")}));
}

RAVIO_TEST_MAIN(TestNtakOrderLog)
#include "tst_ntak_order_log.moc"
