// The business day of the workstation against the real server: opening it
// (the warning about an older open day, the closings resent with the wait
// between them), its state in the day panel with the lock of a closed shift,
// and "Nap zárása" with its refusals and the day closing it hands over to.

#include "cashdesk/business_day.h"
#include "cashdesk/business_day_hooks.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "support/db_rows.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QLabel>
#include <QtTest>

#include <stdexcept>

// Drives the opening, display and closing of a business day with rows in naplezar, a frozen server
// clock and replaceable hooks in place of the real resend and closing dialog. Before each test
// init() empties the table, resets the in-memory settings and session, and installs a resend hook
// and a pause hook that only write to m_events, so their order can be compared as a list of
// strings. Tests swap in their own hooks after that, and cleanup() removes them again. Where
// messages matter, a PromptRecorder created before the call collects them.
class TestBusinessDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void texts();
    void olderOpenDayOnlyWarns();
    void unsentClosingsResentInTurn();
    void failedResendLetsTheNextGo();
    void unansweredResendEndsTheRound();
    void dayState_data();
    void dayState();
    void closeDayRefusals_data();
    void closeDayRefusals();
    void closeDayThroughTheClosing();

private:
    // The server's clock for this connection: a fixed moment.
    void serverMoment(const QString& moment);
    void addDay(const QString& day, int shift, const QString& closed, const QString& sent = QStringLiteral("N"));

    TestDatabase m_db;
    QStringList m_events;   // resends and pauses, in order
};

void TestBusinessDay::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestBusinessDay::init()
{
    ExecSql(QStringLiteral("DELETE FROM naplezar"));
    // The flag is set in the table and in Beall() alike, so the database and the in-memory
    // settings agree on it.
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'I'"));
    Beall() = TBeall();
    Beall().vanntak = true;
    CurrentSession() = Session();
    m_events.clear();
    // Replaces the real wait, so the tests run without delay and the length of the pause becomes
    // an entry such as "pause 500".
    BusinessDayResendPause() = [this](int ms) { m_events << QStringLiteral("pause %1").arg(ms); };
    BusinessDayHooks() = DayClosingHooks();
    // A true return counts as answered and lets the round go on; unansweredResendEndsTheRound
    // shows the effect of false.
    BusinessDayHooks().resendClosing = [this](const QDate& day, int shift) {
        m_events << QStringLiteral("resend %1/%2").arg(day.toString(QStringLiteral("yyyy.MM.dd"))).arg(shift);
        return true;
    };
}

// Qt Test runs this after each test function and data row, failed ones included. The hooks must go
// because they capture the test object or locals of a test function, and those locals no longer
// exist once it has returned.
void TestBusinessDay::cleanup()
{
    ExecSql(QStringLiteral("SET timestamp = DEFAULT"));
    BusinessDayHooks() = DayClosingHooks();
    BusinessDayResendPause() = ResendPause();
}

void TestBusinessDay::serverMoment(const QString& moment)
{
    // The session variable timestamp fixes NOW() and CURDATE() for this connection until it is set
    // to DEFAULT. UNIX_TIMESTAMP reads the text in the session's time zone, so NOW() gives the
    // same wall-clock time back.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(%1)").arg(SqlQuote(moment)));
}

void TestBusinessDay::addDay(const QString& day, int shift, const QString& closed, const QString& sent)
{
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva, ntak_kuldve) VALUES (%1, %2, %3, %4)")
                .arg(SqlQuote(day))
                .arg(shift)
                .arg(SqlQuote(closed), SqlQuote(sent)));
}

void TestBusinessDay::texts()
{
    const QDate day(2024, 3, 1);
    QCOMPARE(OlderDayWarning(day, 2),
             QStringLiteral("Ez még egy régebbi nap, valószínűleg le kellene zárni.\r\n2024.03.01 / 2"));
    QCOMPARE(LongDayText(day), QStringLiteral("2024.március.01"));
    // The shift number appears when the third argument is true and is left out when it is false;
    // both forms end in two spaces, which the comparison includes.
    QCOMPARE(DayPanelText(day, 2, true), QStringLiteral("2024.március.01 - 2. műszak  "));
    QCOMPARE(DayPanelText(QDate(2026, 12, 15), 1, false), QStringLiteral("2026.december.15  "));
    QCOMPARE(ClosedDayText(day, 2), QStringLiteral("Lezárva: 2024.március.01 - 2. műszak"));
}

void TestBusinessDay::olderOpenDayOnlyWarns()
{
    serverMoment(QStringLiteral("2024-03-02 09:00:00"));
    // Closed but unsent too, like the row of 28 February: both would be due for resending if shift
    // 2 were not still open.
    addDay(QStringLiteral("2024-03-01"), 1, QStringLiteral("I"));
    addDay(QStringLiteral("2024-03-01"), 2, QStringLiteral("N"));
    addDay(QStringLiteral("2024-02-28"), 1, QStringLiteral("I"));   // unsent, but not now
    PromptRecorder prompts;
    QDate day;
    int shift = 0;
    OpenBusinessDay(day, shift, nullptr);
    QCOMPARE(day, QDate(2024, 3, 1));
    QCOMPARE(shift, 2);
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.entries().at(0).icon, PromptIcon::Warning);
    QCOMPARE(prompts.entries().at(0).text,
             QStringLiteral("Ez még egy régebbi nap, valószínűleg le kellene zárni.\r\n2024.03.01 / 2"));
    QVERIFY(m_events.isEmpty());   // no resend
}

void TestBusinessDay::unsentClosingsResentInTurn()
{
    serverMoment(QStringLiteral("2024-03-02 09:00:00"));
    addDay(QStringLiteral("2024-02-28"), 1, QStringLiteral("I"));
    addDay(QStringLiteral("2024-03-01"), 2, QStringLiteral("I"));
    addDay(QStringLiteral("2024-03-01"), 1, QStringLiteral("I"), QStringLiteral("I"));   // already sent
    PromptRecorder prompts;
    QDate day;
    int shift = 0;
    OpenBusinessDay(day, shift, nullptr);
    QCOMPARE(day, QDate(2024, 3, 2));   // today's first shift, opened
    QCOMPARE(shift, 1);
    QVERIFY(prompts.entries().isEmpty());
    // Two unsent closings give resend, pause, resend: the older day goes first, and the wait
    // stands between two sends, not after the last one.
    QCOMPARE(m_events, (QStringList{QStringLiteral("resend 2024.02.28/1"), QStringLiteral("pause 500"),
                                    QStringLiteral("resend 2024.03.01/2")}));

    // without the NTAK side nothing is resent and nothing waits
    m_events.clear();
    BusinessDayHooks().resendClosing = nullptr;
    // The list was emptied first, and pauses are recorded in it as well, so an empty list rules
    // out both.
    OpenBusinessDay(day, shift, nullptr);
    QVERIFY(m_events.isEmpty());
}

void TestBusinessDay::failedResendLetsTheNextGo()
{
    serverMoment(QStringLiteral("2024-03-02 09:00:00"));
    addDay(QStringLiteral("2024-02-28"), 1, QStringLiteral("I"));
    addDay(QStringLiteral("2024-02-29"), 1, QStringLiteral("I"));
    // Notes the day before throwing, so the failed attempt is in the list too. An exception is
    // reported and the round continues, pause included, which gives 02.28, pause 500, 02.29.
    BusinessDayHooks().resendClosing = [this](const QDate& day, int) {
        m_events << day.toString(QStringLiteral("MM.dd"));
        if (day.day() == 28)
            throw std::runtime_error("nincs válasz");
        return true;
    };
    TempWorkstation ws;   // the error log goes there
    PromptRecorder prompts;
    QDate day;
    int shift = 0;
    OpenBusinessDay(day, shift, nullptr);
    QCOMPARE(m_events, (QStringList{QStringLiteral("02.28"), QStringLiteral("pause 500"), QStringLiteral("02.29")}));
    QVERIFY(!prompts.entries().isEmpty());   // the failure was reported
}

void TestBusinessDay::unansweredResendEndsTheRound()
{
    serverMoment(QStringLiteral("2024-03-02 09:00:00"));
    addDay(QStringLiteral("2024-02-27"), 1, QStringLiteral("I"));
    addDay(QStringLiteral("2024-02-28"), 1, QStringLiteral("I"));
    addDay(QStringLiteral("2024-02-29"), 1, QStringLiteral("I"));
    BusinessDayHooks().resendClosing = [this](const QDate& day, int) {
        m_events << day.toString(QStringLiteral("MM.dd"));
        // False is not treated like an exception: it ends the round without a message. With the
        // 27th answered and the 28th not, the list stops at 02.28, with no pause after it and no
        // try for 02.29.
        return day.day() != 28;   // the relay is silent from the second one on
    };
    PromptRecorder prompts;
    QDate day;
    int shift = 0;
    OpenBusinessDay(day, shift, nullptr);
    QCOMPARE(m_events, (QStringList{QStringLiteral("02.27"), QStringLiteral("pause 500"), QStringLiteral("02.28")}));
    QVERIFY(prompts.entries().isEmpty());
}

void TestBusinessDay::dayState_data()
{
    QTest::addColumn<bool>("ntak");
    QTest::addColumn<QString>("closed");   // the shift's row: "" none, "N" open, "I" closed
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("panel");
    // The shift is closed here, yet the result is false and the panel shows 2 March, the fixed
    // server date, although 1 March is passed in.
    QTest::newRow("without NTAK: the server's date") << false << "I" << false << "2024.március.02  ";
    QTest::newRow("open shift") << true << "N" << false << "2024.március.01 - 2. műszak  ";
    // A missing row counts as open, even though shift 1 of that day is closed.
    QTest::newRow("no row yet") << true << "" << false << "2024.március.01 - 2. műszak  ";
    QTest::newRow("closed shift") << true << "I" << true << "Lezárva: 2024.március.01 - 2. műszak";
}

void TestBusinessDay::dayState()
{
    QFETCH(bool, ntak);
    QFETCH(QString, closed);
    QFETCH(bool, expected);
    QFETCH(QString, panel);
    serverMoment(QStringLiteral("2024-03-02 09:00:00"));
    Beall().vanntak = ntak;
    if (!closed.isEmpty())
        addDay(QStringLiteral("2024-03-01"), 2, closed);
    addDay(QStringLiteral("2024-03-01"), 1, QStringLiteral("I"));   // another shift of the day says nothing
    QLabel label;
    int locks = 0;
    QCOMPARE(ShowDayState(QDate(2024, 3, 1), 2, &label, [&locks] { ++locks; }), expected);
    QCOMPARE(label.text(), panel);
    QCOMPARE(locks, expected ? 1 : 0);
}

void TestBusinessDay::closeDayRefusals_data()
{
    QTest::addColumn<bool>("ntak");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("hooked");
    QTest::addColumn<QString>("message");   // empty: none
    // Right and hook are both given, so only the NTAK switch can be what stops the closing; it
    // does so without a message.
    QTest::newRow("without NTAK nothing happens") << false << "N" << true << true << "";
    QTest::newRow("closed shift") << true << "I" << true << true << "Lezárt műszak.";
    // Two reasons to refuse apply at once; the closed shift takes precedence and gives the one
    // message shown.
    QTest::newRow("closed shift, no right either") << true << "I" << false << true << "Lezárt műszak.";
    QTest::newRow("no right") << true << "N" << false << true << "Nincs hozzá jogosultság";
    QTest::newRow("no closing in this version")
        << true << "N" << true << false << "Az NTAK napzárás ebben a változatban még nem érhető el, a nap nem zárható le.";
}

void TestBusinessDay::closeDayRefusals()
{
    QFETCH(bool, ntak);
    QFETCH(QString, closed);
    QFETCH(bool, right);
    QFETCH(bool, hooked);
    QFETCH(QString, message);
    Beall().vanntak = ntak;
    CurrentSession().businessDate = QDate(2024, 3, 1);
    CurrentSession().shift = 2;
    CurrentSession().rights.napzar = right;
    addDay(QStringLiteral("2024-03-01"), 2, closed);
    int opened = 0;
    // Otherwise closeDay stays as init() left it, which is the case of a version without the
    // closing.
    if (hooked)
        BusinessDayHooks().closeDay = [&opened](const QDate&, int, QWidget*) {
            ++opened;
            return false;
        };
    PromptRecorder prompts;
    QLabel label;
    int locks = 0;
    QVERIFY(!CloseBusinessDay(&label, [&locks] { ++locks; }, nullptr));
    QCOMPARE(prompts.errors(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(opened, 0);
    // nothing changed in the database
    QCOMPARE(QueryRow(QStringLiteral("SELECT lezarva FROM naplezar")), closed);
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 1);
}

void TestBusinessDay::closeDayThroughTheClosing()
{
    CurrentSession().businessDate = QDate(2024, 3, 1);
    // rights.napzar is left at the default of a new Session; the hook is reached only if that
    // default grants the right.
    CurrentSession().shift = 2;
    addDay(QStringLiteral("2024-03-01"), 2, QStringLiteral("N"));
    QStringList handed;
    bool closeIt = false;
    BusinessDayHooks().closeDay = [&](const QDate& day, int shift, QWidget*) {
        handed << QStringLiteral("%1/%2").arg(day.toString(QStringLiteral("yyyy.MM.dd"))).arg(shift);
        if (closeIt) {
            // Does the work of the real dialog: the user variable belongs to the connection and is
            // set before sp_napzar runs on it. The shift is then closed in the database itself,
            // which the panel text and the later refusal depend on.
            ExecSql(QStringLiteral("SET @felhasznalo = 'anna'"));
            ExecSql(QStringLiteral("CALL sp_napzar(%1, %2)").arg(SqlDate(day)).arg(shift));
        }
        return closeIt;
    };
    PromptRecorder prompts;
    QLabel label;
    int locks = 0;
    // the closing dialog cancelled: still open, nothing locked
    QVERIFY(!CloseBusinessDay(&label, [&locks] { ++locks; }, nullptr));
    QCOMPARE(label.text(), QStringLiteral("2024.március.01 - 2. műszak  "));
    QCOMPARE(locks, 0);
    // closed: the panel says so and the commands are locked
    closeIt = true;
    QVERIFY(CloseBusinessDay(&label, [&locks] { ++locks; }, nullptr));
    QCOMPARE(handed, (QStringList{QStringLiteral("2024.03.01/2"), QStringLiteral("2024.03.01/2")}));
    QCOMPARE(label.text(), QStringLiteral("Lezárva: 2024.március.01 - 2. műszak"));
    QCOMPARE(locks, 1);
    QVERIFY(prompts.errors().isEmpty());
    // a second try is refused before the closing opens
    QVERIFY(!CloseBusinessDay(&label, [&locks] { ++locks; }, nullptr));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Lezárt műszak.")});
    // Still two: the third call did not reach the hook.
    QCOMPARE(handed.size(), 2);
}

RAVIO_TEST_MAIN(TestBusinessDay)
#include "tst_business_day.moc"
