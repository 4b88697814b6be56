// The closing log against the real server and a relay simulator: resending
// one closing and every unconfirmed one, the resend the business day asks
// for at start, missing days recorded one by one and generated for a
// period, the row colours, and the message viewer of a closing.

#include "core/db.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "ntak/ntak_closings.h"
#include "ntak/ntak_results.h"
#include "sim/ntak_relay_sim.h"
#include "support/db_rows.h"
#include "support/ntak_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

// The database is created once, while the closing rows are emptied and the relay simulator is
// started anew for each test. Request counts therefore begin at zero every time.
class TestNtakClosings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowColours_data();
    void rowColours();
    void resendOne();
    void resendAllCollectsFirst();
    void resendAllStopsWhenTheRelayIsSilent();
    void startUpResend();
    void missingDay();
    void generatedMissingDaysOnce();
    void generatedFromTodayNothing();
    void resultsOfAClosing();
    void shiftClosingDialog();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    // Stands in for the relay. Its counter and its stored requests show what was really sent,
    // apart from what the database says.
    std::unique_ptr<NtakRelaySim> m_relay;
    // Holds the waits asked for between two sends, as text in milliseconds, so that a whole run
    // can be compared as one list.
    QStringList m_pauses;
};

void TestNtakClosings::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestNtakClosings::init()
{
    // The tables that closings and messages are written to are emptied before every test, since
    // several tests read naplezar without a condition and expect their own rows only.
    for (const char* table : {"ntak_eredmeny", "ntak_forgalom_tetelek", "ntak_forgalom", "naplezar"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    SetUpNtakKitchen();
    Beall() = TBeall();
    // Set after the line above, which puts all settings back to their defaults and would switch
    // this off again.
    Beall().vanntak = true;
    m_ws = std::make_unique<TempWorkstation>();
    m_relay = std::make_unique<NtakRelaySim>();
    // Needs the relay's address and a folder of the temporary workstation, so both objects have to
    // exist by now.
    PointNtakAt(m_relay->url(), 1500, m_ws->file(QStringLiteral("munka")));
    m_pauses.clear();
    // The replacement notes the wait and returns at once, so resending several days costs the test
    // no real time.
    NtakResendPause() = [this](int ms) { m_pauses << QString::number(ms); };
}

void TestNtakClosings::cleanup()
{
    // Put back first, because the replacement points into this object and must not be called after
    // the test is over.
    NtakResendPause() = NtakPause();
    m_relay.reset();
    m_ws.reset();
}

void TestNtakClosings::rowColours_data()
{
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<bool>("red");
    // The one case without red: both statuses have to be good. Every other row breaks one of the
    // two, down to a closing that was never sent and has both empty.
    QTest::newRow("accepted and processed") << "OK" << "SIKERES" << false;
    QTest::newRow("accepted, not processed yet") << "OK" << "" << true;
    QTest::newRow("accepted, processing failed") << "OK" << "HIBA" << true;
    QTest::newRow("refused") << "HIBA" << "" << true;
    QTest::newRow("no answer") << "NINCS_VALASZ" << "" << true;
    QTest::newRow("never sent") << "" << "" << true;
}

void TestNtakClosings::rowColours()
{
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(bool, red);
    const RowColors c = ClosingRowColors(s1, s2);
    // A good row carries an invalid colour, which means it has no background of its own.
    QCOMPARE(c.background.isValid(), red);
    if (red)
        QCOMPARE(c.background, QColor(255, 221, 221));
}

void TestNtakClosings::resendOne()
{
    const int id = AddClosedShift(QStringLiteral("2024-03-01"), 1);
    // The row starts with leftovers in every status field, so the check after the resend can tell
    // a field that was reset from one that was empty all along. Day type 3 is set to see whether
    // the row's own type is used.
    ExecSql(QStringLiteral("UPDATE naplezar SET ntak_targynaptipus = 3, ntak_statusz1 = 'HIBA', ntak_kesz = 'I', "
                           "ntak_statusz2 = 'X' WHERE naplezar = %1")
                .arg(id));
    PromptRecorder prompts;
    Tfrm_Zarasok w;
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.rowColors(0).background, QColor(255, 221, 221));
    // No: nothing is sent
    prompts.answerYesNo(false);
    w.aUjraKuld->trigger();
    // Counted at the relay, so a message sent before the answer was taken into account would be
    // noticed.
    QCOMPARE(m_relay->requestCount(), 0);
    prompts.answerYesNo(true);
    w.aUjraKuld->trigger();
    QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("Valóban újra küldjem a napot?"),
                                           QStringLiteral("Valóban újra küldjem a napot?")}));
    QCOMPARE(m_relay->requestCount(), 1);
    // the row's own day type went out, and the row shows what came back
    QVERIFY(m_relay->requests().at(0).jsonField.contains("\"targynapBesorolasa\": \"ADOTT_NAPON_ZARVA\""));
    // The first status is new, while the old second status and the finished mark are gone: both
    // belonged to the earlier message and would give a wrong picture of this one.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1, COALESCE(ntak_statusz2, ''), ntak_kesz FROM naplezar")),
             QStringLiteral("OK||N"));
    QCOMPARE(w.currentText(QStringLiteral("ntak_statusz1")), QStringLiteral("OK"));
    // every shown column sorts, on the same row
    prompts.clear();
    // Sorting may run a query for the chosen column, so a column that cannot be sorted on would
    // show up as a recorded prompt. The key is compared afterwards because the current row must
    // follow its record and not its place.
    for (int c = 0; c < w.grid->model()->columnCount(); ++c)
        if (!w.grid->isColumnHidden(c))
            w.sortByColumn(c);
    QVERIFY2(prompts.entries().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('/'))));
    QCOMPARE(w.currentKeyValue().toInt(), id);
}

void TestNtakClosings::resendAllCollectsFirst()
{
    // The year is the server's, as resending everything is limited to the current year and fixed
    // dates would fall out of it.
    const int year = ServerDate().year();
    const QString thisYear = QStringLiteral("%1-01-0").arg(year);
    // Five rows of which two qualify: this one and the refused one. The confirmed day, last year's
    // day and the shift still open must all be passed over.
    AddClosedShift(thisYear + QStringLiteral("2"), 1);                        // never sent
    const int refused = AddClosedShift(thisYear + QStringLiteral("3"), 1);
    ExecSql(QStringLiteral("UPDATE naplezar SET ntak_statusz1 = 'HIBA' WHERE naplezar = %1").arg(refused));
    const int ok = AddClosedShift(thisYear + QStringLiteral("4"), 1);
    ExecSql(QStringLiteral("UPDATE naplezar SET ntak_statusz1 = 'OK' WHERE naplezar = %1").arg(ok));
    AddClosedShift(QStringLiteral("%1-12-30").arg(year - 1), 1);               // last year's
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (%1, 2, 'N')").arg(SqlQuote(thisYear + "2")));

    PromptRecorder prompts;
    Tfrm_Zarasok w;
    QCOMPARE(w.rowCount(), 5);
    w.aMindet->trigger();
    QCOMPARE(prompts.entries().size(), 0);   // no question
    QStringList days;
    // Cuts the ten characters of the date out of each message, right after the targynap key, so
    // the order of sending can be compared.
    for (const NtakRelaySim::Request& r : m_relay->requests())
        days << QString::fromUtf8(r.jsonField).section(QStringLiteral("\"targynap\": \""), 1).left(10);
    // newest first, as listed
    QCOMPARE(days, (QStringList{thisYear + QStringLiteral("3"), thisYear + QStringLiteral("2")}));
    // Two sends, two waits of half a second: the pause belongs to each message and is not left out
    // for the last.
    QCOMPARE(m_pauses, (QStringList{QStringLiteral("500"), QStringLiteral("500")}));
    // In date order the first is last year's closing, still without a status, which proves that it
    // was not touched. The open shift is left out by the condition.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT ntak_statusz1 FROM naplezar WHERE lezarva = 'I' ORDER BY nap")),
             (QStringList{QString(), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")}));
}

void TestNtakClosings::resendAllStopsWhenTheRelayIsSilent()
{
    const int year = ServerDate().year();
    for (int d = 2; d <= 4; ++d)
        AddClosedShift(QStringLiteral("%1-01-0%2").arg(year).arg(d), 1);
    // The simulator drops every request, so the sender meets silence and not a refusal.
    m_relay->setDefault(NtakRelaySim::Kind::Drop);
    PromptRecorder prompts;
    Tfrm_Zarasok w;
    w.aMindet->trigger();
    // Three days are waiting, but the first silence ends the run. Going on would cost a full
    // timeout for each remaining day.
    QCOMPARE(m_relay->requestCount(), 1);
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Az NTAK küldő nem válaszol, a további napok küldése elmaradt.")});
    // Sending starts with the newest day, so only the 4th is marked as unanswered. The other two
    // stay NULL, shown here as a dash, and remain to be sent.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT COALESCE(ntak_statusz1, '-') FROM naplezar ORDER BY nap")),
             (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("NINCS_VALASZ")}));
}

void TestNtakClosings::startUpResend()
{
    AddClosedShift(QStringLiteral("2024-03-01"), 2);
    // The answers are used up in this order: the first resend is accepted, the second gets none.
    m_relay->script(NtakRelaySim::Kind::Accept);
    m_relay->script(NtakRelaySim::Kind::Drop);
    QVERIFY(ResendClosing(2, QDate(2024, 3, 1)));
    QVERIFY(!ResendClosing(2, QDate(2024, 3, 1)));
    // a closing that is not there, or a shift still open, has nothing to send
    QVERIFY(ResendClosing(1, QDate(2024, 3, 1)));
    QCOMPARE(m_relay->requestCount(), 2);
    // The later silence replaces the OK of the first send, so the status speaks of the last
    // attempt.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1 FROM naplezar")), QStringLiteral("NINCS_VALASZ"));
    // the unanswered closing is listed for the next start
    QCOMPARE(QueryRow(QStringLiteral("SELECT nap, muszak FROM vw_nincslezarva")), QStringLiteral("2024-03-01|2"));
}

void TestNtakClosings::missingDay()
{
    // The function returns an empty text on success and the reason otherwise. Type 1 is refused
    // for a missing day, and the count below shows that no row was written first.
    QCOMPARE(InsertMissingDay(QDate(2024, 2, 10), 1, 1), kNormalDayRefusal);
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 0);
    QCOMPARE(InsertMissingDay(QDate(2024, 2, 10), 1, 3), QString());
    // The row is stored as already closed, with opening and closing times of ten and eleven
    // o'clock on that day itself and not the time of recording. Its status is empty, as for a
    // closing never sent.
    QCOMPARE(QueryRow(QStringLiteral("SELECT nap, muszak, lezarva, ntak_targynaptipus, rogzitve, zarasidopontja, "
                                     "COALESCE(ntak_statusz1, '') FROM naplezar")),
             QStringLiteral("2024-02-10|1|I|3|2024-02-10T10:00:00.000|2024-02-10T11:00:00.000|"));
    // Day and shift together decide whether a closing exists, so another day type does not make it
    // a new one.
    QVERIFY(!InsertMissingDay(QDate(2024, 2, 10), 1, 2).isEmpty());
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 1);
    // the same day and shift again: told in words, the first row kept
    QCOMPARE(InsertMissingDay(QDate(2024, 2, 10), 1, 3), QStringLiteral("Erre a napra és műszakra már van zárás."));
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_targynaptipus FROM naplezar")), QStringLiteral("3"));
    QCOMPARE(m_relay->requestCount(), 0);   // sent only on request
}

void TestNtakClosings::generatedMissingDaysOnce()
{
    const QDate today = ServerDate();
    // The period covers seven days, from a week ago up to yesterday. Today is given as the end and
    // is not included.
    const QDate from = today.addDays(-7);
    // reported orders on the third day; the fifth day has a shift 1 already
    AddNtakSummary(QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b"), 77, from.addDays(2).toString(Qt::ISODate));
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (%1, 1, 'N')").arg(SqlDate(from.addDays(4))));
    // a summary row without an order number counts as no orders
    ExecSql(QStringLiteral("INSERT INTO ntak_forgalom (rendel, datum, targynap, rmsRendelesAzonosito) VALUES "
                           "(NULL, %1, %1, 'x')")
                .arg(SqlDate(from.addDays(3))));
    // Seven days less the one that already has a shift make 6. Running it again finds all seven
    // taken and adds none, so a repeated press does no harm.
    QCOMPARE(GenerateMissingDays(from, today, 2), 6);
    QCOMPARE(GenerateMissingDays(from, today, 2), 0);
    QStringList expected;
    for (int i = 0; i < 7; ++i) {
        const QDate d = from.addDays(i);
        // The day with reported orders becomes type 1 whatever type was asked for, and the
        // existing open shift keeps its empty type. The day whose summary has no order number gets
        // the requested 2 like the rest.
        const QString type = i == 2 ? QStringLiteral("1") : i == 4 ? QString() : QStringLiteral("2");
        expected << QStringLiteral("%1|1|%2|%3").arg(d.toString(Qt::ISODate), i == 4 ? "N" : "I", type);
    }
    QCOMPARE(QueryRows(QStringLiteral("SELECT nap, muszak, lezarva, COALESCE(ntak_targynaptipus, '') FROM naplezar ORDER BY nap")), expected);
}

void TestNtakClosings::generatedFromTodayNothing()
{
    // The end day is left out, so a period from today to today is empty. A start after the end is
    // treated the same way and must not loop or fail.
    QCOMPARE(GenerateMissingDays(ServerDate(), ServerDate(), 3), 0);
    QCOMPARE(GenerateMissingDays(ServerDate().addDays(3), ServerDate(), 3), 0);
    QCOMPARE(CountRows(QStringLiteral("naplezar")), 0);
}

void TestNtakClosings::resultsOfAClosing()
{
    const int first = AddClosedShift(QStringLiteral("2024-03-01"), 1);
    const int second = AddClosedShift(QStringLiteral("2024-03-02"), 1);
    QVERIFY(SendShiftClosing(QDate(2024, 3, 1), 1, QStringLiteral("NORMAL_NAP")).sent);
    LogNtakMessage(first, 7, QStringLiteral("{\"kerdes\": 1}"));
    // Closings and order summaries share the number column of the log, so the same number can mean
    // either. The message type tells them apart, and this row must not appear among the closing's
    // messages.
    LogNtakMessage(first, 2, QStringLiteral("a summary's answer under the same number"));
    LogNtakMessage(second, 5, QStringLiteral("{\"rendelesOsszesitok\": [{\"a\": \"Étkezde\"},{\"b\": 2}]}"));

    qint64 key = first;
    NtakResultsSource source;
    source.key = [&key] { return key; };
    // Plays the part of the list the viewer was opened from. It returns false and leaves the key
    // alone when there is no closing in that direction, and the viewer then has to stay where it
    // is.
    source.move = [&](int delta) {
        if (key + delta != first && key + delta != second)
            return false;
        key += delta;
        return true;
    };
    Tfrm_NTakEredmeny w(source, true);
    QCOMPARE(w.windowTitle(), QStringLiteral("NTAK Online feltöltés eredmény"));
    // Four messages carry this number: the two written by the sending itself and the two logged
    // above. The summary's answer is filtered out, which leaves three.
    QCOMPARE(w.rowCount(), 3);   // sent, answer, result request
    QCOMPARE(w.grid->model()->data(w.grid->model()->index(0, 0)).toString(), QStringLiteral("Küldött"));
    QCOMPARE(w.grid->model()->data(w.grid->model()->index(1, 0)).toString(), QStringLiteral("Válasz"));
    QCOMPARE(w.grid->model()->data(w.grid->model()->index(2, 0)).toString(), QStringLiteral("Zárás eredmény kérés"));
    QVERIFY(w.shownText().contains(QStringLiteral("\"tipus\": \"3\"")));
    w.aKovetkezo->trigger();
    QCOMPARE(key, qint64(second));
    QCOMPARE(w.rowCount(), 1);
    // The stored text is one line; the viewer breaks it after the opening bracket, between the
    // objects and before the closing brackets. Accented letters must come through unchanged.
    QCOMPARE(w.shownText(), QStringLiteral("{\"rendelesOsszesitok\": [\n{\"a\": \"Étkezde\"},\n{\"b\": 2}\n]\n}"));
    w.aKovetkezo->trigger();   // at the end: stays
    QCOMPARE(key, qint64(second));
    w.aElozo->trigger();
    QCOMPARE(w.rowCount(), 3);
    // False asks for the order summaries, whose types lie below 5, and so selects the messages
    // that the closing's view leaves out.
    QCOMPARE(NtakResultsCondition(5, false), QStringLiteral("(ntak_rendeles = 5) AND (tipus < 5)"));
}

void TestNtakClosings::shiftClosingDialog()
{
    PromptRecorder prompts;
    {
        Tfrm_NtakZaras d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Műszak zárása"));
        QCOMPARE(d.cbTipus->currentText(), QStringLiteral("NORMAL_NAP"));
        QCOMPARE(d.cbTipus->count(), 3);
        QVERIFY(d.lFigyelmeztetes->text().startsWith(QStringLiteral("*** FIGYELMEZTETÉS ***")));
        d.aZar->trigger();   // no open shift
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs lezárható nap.")});
    }
    // The later day is inserted first, so closing the 4th proves that the shift is chosen by date
    // and not by the order of recording.
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2024-03-05', 1, 'N'), ('2024-03-04', 2, 'N')"));
    prompts.clear();
    Tfrm_NtakZaras d;
    d.cbTipus->setCurrentText(QStringLiteral("FORGALOM_NELKULI_NAP"));
    prompts.answerYesNo(false);
    d.aZar->trigger();
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE lezarva = 'I'")), QStringLiteral("0"));
    prompts.answerYesNo(true);
    d.aZar->trigger();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The question is there twice because the refused attempt counts too; the final message comes
    // only after the accepted one.
    QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("Valóban lezárjam a napot?"), QStringLiteral("Valóban lezárjam a napot?"),
                                           QStringLiteral("A nap lezárása kész.")}));
    // the oldest open shift was closed and its closing sent
    QCOMPARE(QueryRows(QStringLiteral("SELECT nap, muszak, lezarva, COALESCE(ntak_statusz1, ''), "
                                      "COALESCE(ntak_targynaptipus, 0) FROM naplezar ORDER BY nap")),
             (QStringList{QStringLiteral("2024-03-04|2|I|OK|2"), QStringLiteral("2024-03-05|1|N||0")}));
    QCOMPARE(m_relay->requestCount(), 1);

    // a send that fails after the shift was closed still ends the dialog,
    // so a second press cannot close the next shift
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2024-03-06', 1, 'N')"));
    Tfrm_NtakZaras failing;
    failing.cbTipus->setCurrentText(QStringLiteral("FORGALOM_NELKULI_NAP"));
    // Renamed after the dialog was filled, so the chosen name is still in the box but no longer in
    // the table. The shift can be closed, and the sending then fails on the unknown type.
    ExecSql(QStringLiteral("UPDATE ntak_targynaptipus SET ntak_targynaptipus_nev = 'REGI' WHERE ntak_targynaptipus = 2"));
    prompts.clear();
    prompts.answerYesNo(true);
    failing.aZar->trigger();
    // Restored before the comparisons, because a failing one leaves the test at once and init()
    // does not empty this table.
    ExecSql(QStringLiteral("UPDATE ntak_targynaptipus SET ntak_targynaptipus_nev = 'FORGALOM_NELKULI_NAP' "
                           "WHERE ntak_targynaptipus = 2"));
    QCOMPARE(failing.result(), int(QDialog::Accepted));
    QVERIFY(prompts.texts().last().contains(QStringLiteral("Ismeretlen nap típus.")));
    // The 5th was closed in spite of the failed send and the 6th is still open: one press closes
    // one shift.
    QCOMPARE(QueryColumn(QStringLiteral("SELECT lezarva FROM naplezar ORDER BY nap")),
             (QStringList{QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N")}));
    // Still the request from the first dialog, so the failure came before anything reached the
    // relay.
    QCOMPARE(m_relay->requestCount(), 1);
}

// As the class with Q_OBJECT lives in this .cpp, the .moc include after this line has to stay, or
// the meta-object code would be missing at link time.
RAVIO_TEST_MAIN(TestNtakClosings)
#include "tst_ntak_closings.moc"
