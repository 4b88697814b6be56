// NTAK in the main program: "Nap zárása" closes the shift through the
// closing dialog, sends the closing and locks the order commands; a relay
// that does not answer holds the start for one wait only; the background
// sender is started when it is there and missed quietly when it is not; the
// NTAK commands open their windows.

#include "apps/ravio_futar/main_window.h"
#include "cashdesk/business_day.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "ntak/ntak_closings.h"
#include "ntak/ntak_order_log.h"
#include "sim/ntak_relay_sim.h"
#include "support/db_rows.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/ntak_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
// Three waits would take 4500 ms, still below the 5500 ms that silentRelayHoldsTheStartOnce()
// allows, so there the request count is what tells one wait from three.
constexpr int kWindowRelayTimeoutMs = 1500;
}

// The tests build the real main window against one shared test database, with a relay simulator in
// place of the NTAK relay. init() gives each test a fresh workstation, relay and list of started
// programs; cleanup() takes the starter out again and reopens the connection, so a test only has
// to close its window.
class TestNtakMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dayClosingSendsAndLocks();
    void silentRelayHoldsTheStartOnce();
    void backgroundSender();
    void commandsOpenTheirWindows();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<NtakRelaySim> m_relay;
    QStringList m_started;
};

void TestNtakMainWindow::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

void TestNtakMainWindow::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    for (const char* table : {"ntak_eredmeny", "naplezar"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Without a WHERE this changes each row of the settings table. It is done in the database
    // because the main window reads its settings from there when it starts.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vanntak = 'I', toroljelszo = NULL"));
    SetUpNtakKitchen();
    QVERIFY(StoreTestConnection(m_db, QStringLiteral("Teszt pult")));
    m_relay = std::make_unique<NtakRelaySim>();
    // The relay is new for each test, so its address has to be passed on again; the work folder
    // lies in the workstation made above.
    PointNtakAt(m_relay->url(), kWindowRelayTimeoutMs, m_ws->file(QStringLiteral("munka")));
    m_started.clear();
    // Answering true makes the program take the start as done. The lambda holds this, so cleanup()
    // must take it out again.
    SetProgramStarter([this](const QString& path) {
        m_started << path;
        return true;
    });
}

void TestNtakMainWindow::cleanup()
{
    SetProgramStarter({});
    m_relay.reset();
    m_ws.reset();
    // A main window closes the main connection with itself, and the next init() needs it for its
    // statements.
    ReopenMainConnection(m_db);
}

void TestNtakMainWindow::dayClosingSendsAndLocks()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.action(QStringLiteral("aRendeles"))->isEnabled());
    QVERIFY(w.action(QStringLiteral("aNapZar"))->isVisible());
    CurrentSession().rights.napzar = true;
    const QDate today = ServerDate();

    QString type;
    // Set up before the trigger, because the modal dialog blocks it until closed. The type is read
    // before it is changed, which shows that the dialog offered NORMAL_NAP.
    WhenModal<Tfrm_NtakZaras>([&](Tfrm_NtakZaras* d) {
        type = d->cbTipus->currentText();
        d->cbTipus->setCurrentText(QStringLiteral("ADOTT_NAPON_ZARVA"));
        d->aZar->trigger();
    });
    prompts.answerYesNo(true);
    w.trigger(QStringLiteral("aNapZar"));
    QCOMPARE(type, QStringLiteral("NORMAL_NAP"));
    QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("Valóban lezárjam a napot?"), QStringLiteral("A nap lezárása kész.")}));
    QCOMPARE(m_relay->requestCount(), 1);
    // The braces right after the day type show that nothing follows it in a closed day's message,
    // such as opening times.
    QVERIFY(m_relay->requests().at(0).jsonField.contains("\"targynapBesorolasa\": \"ADOTT_NAPON_ZARVA\"\r\n  }\r\n}"));
    // 3 is the number stored for ADOTT_NAPON_ZARVA; OK comes from the relay's default answer,
    // since no script was set.
    QCOMPARE(QueryRow(QStringLiteral("SELECT lezarva, ntak_statusz1, ntak_targynaptipus FROM naplezar WHERE nap = CURDATE() "
                                     "AND muszak = 1")),
             QStringLiteral("I|OK|3"));
    QCOMPARE(w.dayPanel()->text(), ClosedDayText(today, 1));
    QVERIFY(!w.action(QStringLiteral("aRendeles"))->isEnabled());
    w.close();
}

void TestNtakMainWindow::silentRelayHoldsTheStartOnce()
{
    // three closings whose sending got no answer wait for the next start
    for (int day = 1; day <= 3; ++day)
        ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (CURDATE() - INTERVAL %1 DAY, 1, 'I')")
                    .arg(day));
    // The script covers one request only. Were a second closing tried after the first went
    // unanswered, it would be counted and get a status of its own.
    m_relay->script(NtakRelaySim::Kind::Delay, 20000);
    ScriptedDialogs dialogs;
    QElapsedTimer t;
    t.start();
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(t.elapsed() < kWindowRelayTimeoutMs + 4000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(m_relay->requestCount(), 1);
    // Oldest day first: the closing of three days ago was tried, and the two later ones keep NULL,
    // read here as '-', for another start.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT COALESCE(ntak_statusz1, '-') FROM naplezar WHERE lezarva = 'I' ORDER BY nap")),
             (QStringList{QStringLiteral("NINCS_VALASZ"), QStringLiteral("-"), QStringLiteral("-")}));
    QVERIFY(prompts.errors().isEmpty());
    w.close();
}

void TestNtakMainWindow::backgroundSender()
{
    {
        // not in the program folder: nothing is started and nothing is said
        ScriptedDialogs dialogs;
        Tfrm_Main w(&dialogs);
        PromptRecorder prompts;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(m_started.isEmpty());
        QVERIFY(prompts.entries().isEmpty());
        w.close();
    }
    const QString sender = QDir(ProgramFolder()).filePath(QStringLiteral("ntak"));
    // The test writes its own file at this path and removes it afterwards, so a program already
    // there must not be touched.
    if (QFileInfo::exists(sender))
        QSKIP("the program folder holds a program named ntak");
    QFile f(sender);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        ScriptedDialogs dialogs;
        Tfrm_Main w(&dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
    }
    // Removed before the comparison, since a failing QCOMPARE returns at once and the file left
    // behind would make the next run skip.
    QFile::remove(sender);
    QCOMPARE(m_started, QStringList{sender});
    // without NTAK reporting it is not started
    m_started.clear();
    ReopenMainConnection(m_db);   // the window closed it
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'N'"));
    {
        ScriptedDialogs dialogs;
        Tfrm_Main w(&dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.action(QStringLiteral("aZarasok"))->isVisible());
        w.close();
    }
    QVERIFY(m_started.isEmpty());
}

void TestNtakMainWindow::commandsOpenTheirWindows()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.action(QStringLiteral("aZarasok"))->text(), QStringLiteral("Zárások napló"));
    QCOMPARE(w.action(QStringLiteral("aNtakNaplo"))->text(), QStringLiteral("NTAK küldés napló"));
    QString closings, orders;
    // The titles are compared after the triggers, because a failing QCOMPARE inside the lambda
    // would leave only the lambda.
    WhenModal<Tfrm_Zarasok>([&](Tfrm_Zarasok* d) {
        closings = d->windowTitle();
        d->reject();
    });
    w.trigger(QStringLiteral("aZarasok"));
    WhenModal<Tfrm_RendelesArchivum>([&](Tfrm_RendelesArchivum* d) {
        orders = d->windowTitle();
        d->reject();
    });
    w.trigger(QStringLiteral("aNtakNaplo"));
    QCOMPARE(closings, QStringLiteral("Nap zárások"));
    QCOMPARE(orders, QStringLiteral("Rendelések"));
    w.close();
}

RAVIO_TEST_MAIN(TestNtakMainWindow)
#include "tst_ntak_main_window.moc"
