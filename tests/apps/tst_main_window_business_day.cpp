// The business day in the main window against the real server: the day and
// shift opened when the window is first shown, the warning about an older
// open day, a shift closed elsewhere locking the order commands at "Nap
// zárása", the refusal without the right, and "Mai nap".

#include "apps/ravio_futar/main_window.h"
#include "cashdesk/business_day.h"
#include "cashdesk/business_day_hooks.h"
#include "cashdesk/day_orders.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "support/db_rows.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// The commands a closed shift locks.
const QStringList kShiftLocked{QStringLiteral("aRendeles"), QStringLiteral("aRendelTorol"), QStringLiteral("aBevetelez"),
                               QStringLiteral("aKiadFutar"), QStringLiteral("aRendelSzerkeszt")};

} // namespace

// The day is opened when the window is shown, so the tests build the window, show it, wait until
// it is exposed, and only then read CurrentSession() and the day panel. Where prompts at start
// matter, the recorder is created before show(). The naplezar table holds the days and shifts, and
// init() empties it. The closing itself is replaced through BusinessDayHooks(), a global that the
// tests overwrite with counting functions.
class TestMainWindowBusinessDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutNtakTheServersDay();
    void shiftClosedElsewhereLocksAtDayClosing();
    void olderOpenDayWarnsAtStart();
    void dayClosingNeedsTheRight();
    void todaysOrdersWindow();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestMainWindowBusinessDay::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

void TestMainWindowBusinessDay::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // With no day recorded, the first window opens today's shift 1. A shift closed by an earlier
    // test would move the numbering on to 2.
    ExecSql(QStringLiteral("DELETE FROM naplezar"));
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vanntak = 'I', toroljelszo = NULL"));
    QVERIFY(StoreTestConnection(m_db, QStringLiteral("Teszt pult")));
    BusinessDayHooks() = DayClosingHooks();
}

void TestMainWindowBusinessDay::cleanup()
{
    // The hooks set by the tests refer to a local counter of the test function, so they must not
    // stay in the global after it has returned.
    BusinessDayHooks() = DayClosingHooks();
    m_ws.reset();
    ReopenMainConnection(m_db);
}

void TestMainWindowBusinessDay::withoutNtakTheServersDay()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'N'"));
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(CurrentSession().businessDate, ServerDate());
    QCOMPARE(CurrentSession().shift, 1);
    // Here the panel shows the date with two trailing spaces and no shift, unlike the
    // DayPanelText() form in the tests below.
    QCOMPARE(w.dayPanel()->text(), LongDayText(ServerDate()) + QStringLiteral("  "));
    // With vanntak = 'N' the day comes from the server's date alone and nothing is recorded for
    // it.
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 0);
    w.close();
}

void TestMainWindowBusinessDay::shiftClosedElsewhereLocksAtDayClosing()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // An ordinary start is silent, so the single error checked later can come only from the day
    // closing.
    QVERIFY(prompts.entries().isEmpty());
    const QDate today = ServerDate();
    QCOMPARE(CurrentSession().businessDate, today);
    QCOMPARE(CurrentSession().shift, 1);
    QCOMPARE(w.dayPanel()->text(), DayPanelText(today, 1, true));
    for (const QString& name : kShiftLocked)
        QVERIFY2(w.action(name)->isEnabled(), qPrintable(name));

    // another program closes the shift; "Nap zárása" finds it closed
    ExecSql(QStringLiteral("SET @felhasznalo = 'masik'"));
    // The window isn't told: its session still holds shift 1 and its commands stay enabled until
    // it looks again.
    ExecSql(QStringLiteral("CALL sp_napzar(CURDATE(), 1)"));
    int opened = 0;
    // Counts the openings and would report success. The counter staying at 0 shows that the closed
    // shift is noticed before the closing opens.
    BusinessDayHooks().closeDay = [&opened](const QDate&, int, QWidget*) { return ++opened > 0; };
    w.trigger(QStringLiteral("aNapZar"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Lezárt műszak.")});
    QCOMPARE(opened, 0);
    QCOMPARE(w.dayPanel()->text(), ClosedDayText(today, 1));
    for (const QString& name : kShiftLocked)
        QVERIFY2(!w.action(name)->isEnabled(), qPrintable(name));
    // Looking at the day's orders isn't among the locked commands.
    QVERIFY(w.action(QStringLiteral("aMaiNap"))->isEnabled());
    w.close();

    // the next start works in the next shift, unlocked
    ScriptedDialogs again;
    Tfrm_Main next(&again);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // Shift 1 of today is closed in naplezar, so the new window goes on to 2.
    QCOMPARE(CurrentSession().shift, 2);
    QCOMPARE(next.dayPanel()->text(), DayPanelText(today, 2, true));
    for (const QString& name : kShiftLocked)
        QVERIFY2(next.action(name)->isEnabled(), qPrintable(name));
    next.close();
}

void TestMainWindowBusinessDay::olderOpenDayWarnsAtStart()
{
    // Shift 3 of two days ago, with lezarva left to the column's default, serves as the day that
    // was never closed.
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak) VALUES (CURDATE() - INTERVAL 2 DAY, 3)"));
    const QDate older = ServerDate().addDays(-2);
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    // Created before show(), as the warning appears while the window is being shown.
    PromptRecorder prompts;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(prompts.texts(), QStringList{OlderDayWarning(older, 3)});
    // The line above takes its expected text from OlderDayWarning() itself; this one pins the
    // ending separately, the date followed by " / 3".
    QVERIFY(prompts.texts().at(0).endsWith(older.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" / 3")));
    // After the warning work goes on in the older day and its shift 3, not in today's.
    QCOMPARE(CurrentSession().businessDate, older);
    QCOMPARE(CurrentSession().shift, 3);
    QCOMPARE(w.dayPanel()->text(), DayPanelText(older, 3, true));
    w.close();
}

void TestMainWindowBusinessDay::dayClosingNeedsTheRight()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken away after the window has started: the right is looked at when the command runs, so no
    // new window is needed.
    CurrentSession().rights.napzar = false;
    PromptRecorder prompts;
    int opened = 0;
    // The result is false for any count, so the opening is counted but the closing is reported as
    // not done.
    BusinessDayHooks().closeDay = [&opened](const QDate&, int, QWidget*) { return ++opened < 0; };
    w.trigger(QStringLiteral("aNapZar"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs hozzá jogosultság")});
    QCOMPARE(opened, 0);
    // with the right the closing opens for the business day
    CurrentSession().rights.napzar = true;
    // The refusal would otherwise still be in the recorder and fail the check that there are no
    // errors.
    prompts.clear();
    w.trigger(QStringLiteral("aNapZar"));
    QCOMPARE(opened, 1);
    QVERIFY(prompts.errors().isEmpty());
    // The hook closed nothing, so the shift opened at the start must still be open.
    QCOMPARE(QueryRow(QStringLiteral("SELECT lezarva FROM naplezar WHERE nap = CURDATE() AND muszak = 1")),
             QStringLiteral("N"));
    w.close();
}

void TestMainWindowBusinessDay::todaysOrdersWindow()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString title;
    // The title is copied out while the dialog is open; reject() then ends it and lets trigger()
    // return.
    WhenModal<Tfrm_MaiNap>([&title](Tfrm_MaiNap* d) {
        title = d->windowTitle();
        d->reject();
    });
    w.trigger(QStringLiteral("aMaiNap"));
    QCOMPARE(title, QStringLiteral("Mai nap"));
    w.close();
}

RAVIO_TEST_MAIN(TestMainWindowBusinessDay)
#include "tst_main_window_business_day.moc"
