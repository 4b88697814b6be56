// Sending through a relay simulator end to end: the closing, the
// cancellation and the resend of a stored summary with every kind of
// answer, the statuses and log rows they leave, the work folder emptied,
// and the time a silent relay may hold the program.

#include "core/db.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "ntak/ntak_send.h"
#include "sim/ntak_relay_sim.h"
#include "support/db_rows.h"
#include "support/ntak_fixtures.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {
// How long one sending may wait. The time limits in the last tests are built on it, so raising it
// lengthens them too.
constexpr int kSendTimeoutMs = 1500;
}

// The tests send through the real functions to a simulated relay and then look in three places:
// the request the relay received, the status columns of the closing or order, and the log rows in
// ntak_eredmeny. The tables are emptied and the relay is replaced before each test, so counts
// start from zero.
class TestNtakSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closing_data();
    void closing();
    void closingWithoutOpeningTimes();
    void cancellation_data();
    void cancellation();
    void cancellationRefusals();
    void resendPostsTheLogForm();
    void resendOutcomes_data();
    void resendOutcomes();
    void resendOfACancellation();
    void silentRelayHoldsOneTimeOut();
    void relayDownAnswersAtOnce();

private:
    QString workFolder() const { return m_ws->file(QStringLiteral("munka")); }
    // An empty list after a sending shows that the files made for it were removed again, also when
    // no answer came.
    QStringList workFiles() const { return QDir(workFolder()).entryList(QDir::Files); }

    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<NtakRelaySim> m_relay;
};

void TestNtakSend::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestNtakSend::init()
{
    // Results and lines are deleted before the summaries they belong to, and the closings last.
    for (const char* table : {"ntak_eredmeny", "ntak_forgalom_tetelek", "ntak_forgalom", "naplezar"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    SetUpNtakKitchen();
    // No window loads the settings in these tests, so they are reset in memory and reporting is
    // turned on here.
    Beall() = TBeall();
    Beall().vanntak = true;
    m_ws = std::make_unique<TempWorkstation>();
    m_relay = std::make_unique<NtakRelaySim>();
    // A failed check in init() keeps Qt Test from running the test, so no test goes on without a
    // listening relay.
    QVERIFY(m_relay->port() > 0);
    PointNtakAt(m_relay->url(), kSendTimeoutMs, workFolder());
}

void TestNtakSend::cleanup()
{
    m_relay.reset();
    m_ws.reset();
}

// Three statuses cover the nine rows: OK for an accepted message, HIBA for an answer that does not
// count as an acceptance, NINCS_VALASZ when no answer came in time. The expected answer is what
// the log keeps, where the id and the text after it run together without a line break.
void TestNtakSend::closing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("answer");   // the answer row's text; "<none>" without one
    using K = NtakRelaySim::Kind;
    const QString id = QString::fromLatin1(NtakRelaySim::transactionId());
    QTest::newRow("accepted") << int(K::Accept) << "OK" << id + QStringLiteral("Rendben");
    QTest::newRow("refused") << int(K::Refuse) << "HIBA" << QStringLiteral("Hibás adószám, az üzenet elutasítva.");
    QTest::newRow("wrong length") << int(K::WrongLength) << "HIBA" << id.left(35);
    QTest::newRow("36-character error") << int(K::ErrorText36) << "HIBA"
                                        << QString::fromLatin1(NtakRelaySim::errorText36());
    QTest::newRow("error status") << int(K::ErrorStatus) << "HIBA" << id + QStringLiteral("Belső hiba");
    QTest::newRow("html") << int(K::Html) << "HIBA" << QStringLiteral("<html><body><h1>Bad Gateway</h1></body></html>");
    // An empty answer was still received: it gets a log row with empty text, unlike the two cases
    // below, which get none.
    QTest::newRow("empty body") << int(K::Empty) << "HIBA" << QString();
    QTest::newRow("dropped") << int(K::Drop) << "NINCS_VALASZ" << "<none>";
    QTest::newRow("too late") << int(K::Delay) << "NINCS_VALASZ" << "<none>";
}

void TestNtakSend::closing()
{
    QFETCH(int, kind);
    QFETCH(QString, status);
    QFETCH(QString, answer);
    // Checks the simulator itself: the 36-character case proves nothing unless the text really has
    // the length of an id.
    QCOMPARE(NtakRelaySim::errorText36().size(), 36);
    const int naplezar = AddClosedShift(QStringLiteral("2024-03-01"), 2);
    // The delay matters only for the late answer, which then comes after 2500 ms against a limit
    // of 1500.
    m_relay->script(NtakRelaySim::Kind(kind), kSendTimeoutMs + 1000);

    // The spaces around the day type have to be trimmed: the document must carry it without them
    // and the database must store 2 for it.
    const NtakSendResult r = SendShiftClosing(QDate(2024, 3, 1), 2, QStringLiteral(" FORGALOM_NELKULI_NAP "));
    // sent tells that the message went out and not that it was accepted, so it is true for a
    // dropped connection too.
    QVERIFY(r.sent);
    QCOMPARE(m_relay->requestCount(), 1);
    const NtakRelaySim::Request req = m_relay->requests().at(0);
    QCOMPARE(req.path, QByteArray("/ntak/ntakSender.php"));
    QVERIFY(req.fileName.endsWith(".json"));
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(req.jsonField, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value(QStringLiteral("tipus")).toString(), QStringLiteral("3"));
    QCOMPARE(doc.value(QStringLiteral("szolgaltatoAdatok")).toObject().value(QStringLiteral("adoszam")).toString(),
             QStringLiteral("12345678142"));
    const QJsonObject info = doc.value(QStringLiteral("zarasiInformaciok")).toObject();
    QCOMPARE(info.value(QStringLiteral("targynap")).toString(), QStringLiteral("2024-03-01"));
    QCOMPARE(info.value(QStringLiteral("targynapBesorolasa")).toString(), QStringLiteral("FORGALOM_NELKULI_NAP"));
    QCOMPARE(info.value(QStringLiteral("nyitasIdopontja")).toString(), QStringLiteral("2024-03-01T10:00:00"));

    const QString sql = QStringLiteral("SELECT ntak_statusz1, ntak_kuldve, ntak_kuldve_ido IS NOT NULL, ntak_kuldve_id, "
                                       "ntak_kerdezve, ntak_targynaptipus FROM naplezar WHERE naplezar = %1")
                            .arg(naplezar);
    // Only an accepted message leaves a transaction id; after the other outcomes the column reads
    // as empty text.
    const QString id = status == QLatin1String("OK") ? QString::fromLatin1(NtakRelaySim::transactionId()) : QString();
    // Sent mark, time and day type are the same whatever the outcome. An accepted closing reads
    // OK, I, 1, the id, N and 2.
    QCOMPARE(QueryRow(sql), QStringLiteral("%1|I|1|%2|N|2").arg(status, id));
    // the message as sent, on one line, and the answer as it came
    QCOMPARE(QueryRow(QStringLiteral("SELECT xmltext FROM ntak_eredmeny WHERE ntak_rendeles = %1 AND tipus = 5").arg(naplezar)),
             NtakLogText(QString::fromUtf8(req.jsonField)));
    QCOMPARE(QueryRow(QStringLiteral("SELECT xmltext FROM ntak_eredmeny WHERE ntak_rendeles = %1 AND tipus = 6").arg(naplezar)),
             answer);
    QCOMPARE(CountRows(QStringLiteral("ntak_eredmeny")), answer == QLatin1String("<none>") ? 1 : 2);
    QCOMPARE(workFiles(), QStringList());
}

void TestNtakSend::closingWithoutOpeningTimes()
{
    AddClosedShift(QStringLiteral("2024-03-03"), 1);
    QVERIFY(SendShiftClosing(QDate(2024, 3, 3), 1, QStringLiteral("ADOTT_NAPON_ZARVA")).sent);
    const QByteArray sent = m_relay->requests().value(0).jsonField;
    // A day closed all day ends with the day type: the braces follow at once, without opening time
    // or tips.
    QVERIFY(sent.contains("\"targynapBesorolasa\": \"ADOTT_NAPON_ZARVA\"\r\n  }\r\n}"));
    QVERIFY(!sent.contains("nyitasIdopontja"));
    QVERIFY(!sent.contains("osszesBorravalo"));
    // an unknown day type and a shift not closed are refused before anything is sent
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_zaras('2024-03-03', 1, 'VASARNAP')")),
             QStringLiteral("Ismeretlen nap típus."));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_zaras('2024-03-04', 1, 'NORMAL_NAP')")),
             QStringLiteral("A műszak nincs lezárva."));
    // The two refused calls went straight to the database, so the count is still that of the one
    // closing above.
    QCOMPARE(m_relay->requestCount(), 1);
}

// The statuses of a cancellation are those of a closing with a T in front; only the dropped
// connection leaves no answer row.
void TestNtakSend::cancellation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("answerRow");
    using K = NtakRelaySim::Kind;
    QTest::newRow("accepted") << int(K::Accept) << "TOK" << true;
    QTest::newRow("refused") << int(K::Refuse) << "THIBA" << true;
    QTest::newRow("error status") << int(K::ErrorStatus) << "THIBA" << true;
    QTest::newRow("dropped") << int(K::Drop) << "TNINCS_VALASZ" << false;
}

void TestNtakSend::cancellation()
{
    QFETCH(int, kind);
    QFETCH(QString, status);
    QFETCH(bool, answerRow);
    const QString original = QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
    AddNtakSummary(original, 501, QStringLiteral("2024-03-01"));
    m_relay->script(NtakRelaySim::Kind(kind));

    const NtakSendResult r = CancelNtakSummary(original);
    QVERIFY(r.sent);
    const QJsonObject doc = QJsonDocument::fromJson(m_relay->requests().value(0).jsonField).object();
    const QJsonObject summary = doc.value(QStringLiteral("rendelesOsszesitok")).toArray().at(0).toObject();
    QCOMPARE(summary.value(QStringLiteral("hivatkozottRendelesOsszesito")).toString(), original);
    QCOMPARE(summary.value(QStringLiteral("rendelesBesorolasa")).toString(), QStringLiteral("SZTORNO"));
    QCOMPARE(summary.value(QStringLiteral("targynap")).toString(), QStringLiteral("2024-03-01"));
    // The cancellation has to get an identifier of its own, 36 characters like the summary's and
    // different from it.
    const QString own = summary.value(QStringLiteral("rmsRendelesAzonosito")).toString();
    QCOMPARE(own.size(), 36);
    QVERIFY(own != original);

    // the cancellation is a row of its own, sent, with the summary's lines;
    // the summary keeps its status
    const QString id = status == QLatin1String("TOK") ? QString::fromLatin1(NtakRelaySim::transactionId()) : QString();
    // The accepted case reads 501, TOK, I, the id and 2: the cancellation has the order number of
    // the summary and two lines of its own, counted through its rendelesazon.
    QCOMPARE(QueryRow(QStringLiteral("SELECT rendel, ntak_statusz1, ntak_kuldve, COALESCE(ntak_kuldve_id, ''), "
                                     "(SELECT COUNT(*) FROM ntak_forgalom_tetelek t WHERE t.rendelesazon = f.rendelesazon) "
                                     "FROM ntak_forgalom f WHERE rmsRendelesAzonosito = %1")
                          .arg(SqlQuote(own))),
             QStringLiteral("501|%1|I|%2|2").arg(status, id));
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1 FROM ntak_forgalom WHERE rmsRendelesAzonosito = %1")
                          .arg(SqlQuote(original))),
             QStringLiteral("OK"));
    const QString key = QueryRow(QStringLiteral("SELECT ntak_rendeles FROM ntak_forgalom WHERE rmsRendelesAzonosito = %1")
                                     .arg(SqlQuote(own)));
    const QStringList types = answerRow ? QStringList{QStringLiteral("1"), QStringLiteral("2")} : QStringList{QStringLiteral("1")};
    QCOMPARE(QueryColumn(QStringLiteral("SELECT tipus FROM ntak_eredmeny WHERE ntak_rendeles = %1 ORDER BY 1").arg(key)), types);
    QCOMPARE(workFiles(), QStringList());
}

void TestNtakSend::cancellationRefusals()
{
    const QString original = QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
    AddNtakSummary(original, 501, QStringLiteral("2024-03-01"));
    // The false leaves this summary unsent, as the refusal further down needs.
    AddNtakSummary(QStringLiteral("11111111-2222-4333-8444-555555555555"), 502, QStringLiteral("2024-03-01"), 0, false);
    // One real cancellation sets up two refusals: the original is now cancelled, and the new row
    // is a cancellation that cannot itself be cancelled.
    QVERIFY(CancelNtakSummary(original).sent);
    const QString own = QueryRow(QStringLiteral("SELECT rmsRendelesAzonosito FROM ntak_forgalom WHERE hivatkozott IS NOT NULL"));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_fogyasztas_storno(%1)").arg(SqlQuote(original))),
             QStringLiteral("Ez a küldés már sztornózva van."));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_fogyasztas_storno(%1)").arg(SqlQuote(own))),
             QStringLiteral("Sztornó küldés nem sztornózható."));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_fogyasztas_storno('11111111-2222-4333-8444-555555555555')")),
             QStringLiteral("A küldés még nem ment el, nincs mit sztornózni."));
    QCOMPARE(StatementRefusal(QStringLiteral("CALL sp_ntak_fogyasztas_storno('nincs ilyen')")),
             QStringLiteral("A küldés nem található."));
    // Two summaries and one cancellation; a refused call must leave no row behind.
    QCOMPARE(CountRows(QStringLiteral("ntak_forgalom")), 3);
    QCOMPARE(m_relay->requestCount(), 1);
}

void TestNtakSend::resendPostsTheLogForm()
{
    const int sending = AddNtakSummary(QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b"), 501, QStringLiteral("2024-03-01"));
    // a text stored by another sender, apostrophe and line break included
    ExecSql(QStringLiteral("INSERT INTO ntak_eredmeny (ntak_rendeles, tipus, xmltext) VALUES (%1, 1, %2)")
                .arg(sending)
                .arg(SqlQuote(QStringLiteral("{\r\n  \"tipus\": \"1\",\r\n  \"nev\": \"Lajos' Étkezde\"\r\n}"))));
    // LAST_INSERT_ID() belongs to the connection, so it has to be read on the same one and before
    // another insert.
    const int logId = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    QVERIFY(ResendNtakMessage(logId, sending, 1, QDate(2024, 3, 1)).sent);
    // The stored text is posted in the log form and not as stored: the line breaks are gone, each
    // indent is one space and the apostrophe is a hyphen.
    QCOMPARE(QString::fromUtf8(m_relay->requests().value(0).jsonField),
             QStringLiteral("{ \"tipus\": \"1\", \"nev\": \"Lajos- Étkezde\"}"));
    QVERIFY(m_relay->requests().value(0).fileName.startsWith("f20240301-"));
    QVERIFY(m_relay->requests().value(0).fileName.endsWith("-1.json"));
}

void TestNtakSend::resendOutcomes_data()
{
    QTest::addColumn<int>("kind");
    // The expected row lists the columns in the order of the SELECT in resendOutcomes(). A dropped
    // resend reads N and 0, unsent and without a time, so the order is open for sending again; a
    // refused one counts as sent.
    QTest::addColumn<QString>("row");
    using K = NtakRelaySim::Kind;
    const QString id = QString::fromLatin1(NtakRelaySim::transactionId());
    QTest::newRow("accepted") << int(K::Accept) << QStringLiteral("OK||I|1|%1|N").arg(id);
    QTest::newRow("refused") << int(K::Refuse) << QStringLiteral("HIBA||I|1||N");
    QTest::newRow("dropped") << int(K::Drop) << QStringLiteral("NINCS_VALASZ||N|0||N");
}

void TestNtakSend::resendOutcomes()
{
    QFETCH(int, kind);
    QFETCH(QString, row);
    const int sending = AddNtakSummary(QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b"), 501, QStringLiteral("2024-03-01"));
    // Cleared so that an id found afterwards can only come from the resend.
    ExecSql(QStringLiteral("UPDATE ntak_forgalom SET ntak_kuldve_id = NULL"));
    LogNtakMessage(sending, 1, QStringLiteral("{\"tipus\": \"1\"}"));
    // init() emptied the table, so the highest key is the message just logged.
    const int logId = QueryInt(QStringLiteral("SELECT MAX(ntak_eredmeny) FROM ntak_eredmeny"), 0);
    m_relay->script(NtakRelaySim::Kind(kind));
    ResendNtakMessage(logId, sending, 1, QDate(2024, 3, 1));
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1, ntak_statusz2, ntak_kuldve, ntak_kuldve_ido IS NOT NULL, "
                                     "ntak_kuldve_id, ntak_kerdezve FROM ntak_forgalom WHERE ntak_rendeles = %1")
                          .arg(sending)),
             row);
}

void TestNtakSend::resendOfACancellation()
{
    const QString original = QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
    AddNtakSummary(original, 501, QStringLiteral("2024-03-01"));
    // The refusal still logs the message, which gives the resends below something to post.
    m_relay->script(NtakRelaySim::Kind::Refuse);
    QVERIFY(CancelNtakSummary(original).sent);
    const QString key = QueryRow(QStringLiteral("SELECT ntak_rendeles FROM ntak_forgalom WHERE hivatkozott IS NOT NULL"));
    const int logId = QueryInt(QStringLiteral("SELECT MAX(ntak_eredmeny) FROM ntak_eredmeny WHERE tipus = 1"), 0);
    // without an answer it stays sent, so the background sender never reports it as a sale
    m_relay->script(NtakRelaySim::Kind::Drop);
    ResendNtakMessage(logId, key.toInt(), 1, QDate(2024, 3, 1));
    // An order resent without an answer would go back to N; a cancellation has to keep I.
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1, ntak_kuldve FROM ntak_forgalom WHERE ntak_rendeles = %1").arg(key)),
             QStringLiteral("TNINCS_VALASZ|I"));
    // The Drop script was used up by the request before, so the relay is back to accepting.
    ResendNtakMessage(logId, key.toInt(), 1, QDate(2024, 3, 1));
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1, ntak_kuldve, ntak_kuldve_id FROM ntak_forgalom "
                                     "WHERE ntak_rendeles = %1")
                          .arg(key)),
             QStringLiteral("TOK|I|") + QString::fromLatin1(NtakRelaySim::transactionId()));
    QCOMPARE(QString::fromUtf8(m_relay->requests().at(1).jsonField),
             NtakLogText(QString::fromUtf8(m_relay->requests().at(0).jsonField)));
    // the summary it cancels is untouched
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1 FROM ntak_forgalom WHERE rmsRendelesAzonosito = %1")
                          .arg(SqlQuote(original))),
             QStringLiteral("OK"));
}

void TestNtakSend::silentRelayHoldsOneTimeOut()
{
    AddClosedShift(QStringLiteral("2024-03-01"), 1);
    m_relay->script(NtakRelaySim::Kind::Delay, 20000);
    QElapsedTimer t;
    t.start();
    const NtakSendResult r = SendShiftClosing(QDate(2024, 3, 1), 1, QStringLiteral("NORMAL_NAP"));
    QCOMPARE(int(r.outcome), int(NtakOutcome::NoAnswer));
    // Two waits would take 3000 ms, which is the limit, so only a single time-out passes. The
    // relay itself would answer after 20 seconds.
    QVERIFY2(t.elapsed() < kSendTimeoutMs + 1500, qPrintable(QString::number(t.elapsed())));
}

void TestNtakSend::relayDownAnswersAtOnce()
{
    AddClosedShift(QStringLiteral("2024-03-01"), 1);
    const QString url = m_relay->url();
    m_relay.reset();   // nobody listens on the port any more
    QElapsedTimer t;
    t.start();
    const NtakSendResult r = SendShiftClosing(QDate(2024, 3, 1), 1, QStringLiteral("NORMAL_NAP"));
    QCOMPARE(int(r.outcome), int(NtakOutcome::NoAnswer));
    // The limit leaves room for one time-out of 1500 ms plus a second for the rest.
    QVERIFY(t.elapsed() < kSendTimeoutMs + 1000);
    QCOMPARE(QueryRow(QStringLiteral("SELECT ntak_statusz1 FROM naplezar")), QStringLiteral("NINCS_VALASZ"));
    QCOMPARE(workFiles(), QStringList());
    // an address that is not a web address is never tried
    PointNtakAt(QStringLiteral("file:///etc/passwd"), kSendTimeoutMs, workFolder());
    QCOMPARE(int(SendShiftClosing(QDate(2024, 3, 1), 1, QStringLiteral("NORMAL_NAP")).outcome), int(NtakOutcome::NoAnswer));
    Q_UNUSED(url);
}

RAVIO_TEST_MAIN(TestNtakSend)
#include "tst_ntak_send.moc"
