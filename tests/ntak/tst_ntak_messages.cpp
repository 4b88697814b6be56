// The NTAK documents byte for byte against the files in data/, the JSON
// they make with awkward names, the single-line log form and the reading of
// the relay's answers.

#include "ntak/ntak_messages.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString kNtakData = QStringLiteral(RAVIO_TEST_DATA_DIR "/data/");

// Expected bytes of a document (UTF-8, lines ended by CR LF as sent);
// RAVIO_WRITE_NTAK_DATA=1 writes the file from the code instead, for a
// reviewed change of the layout.
QByteArray NtakGolden(const QString& name, const QByteArray& actual)
{
    QFile file(kNtakData + name);
    // When the file cannot be opened for writing, the one on disk is compared as usual. When it
    // can, the bytes read back are the ones just written, so golden() then checks only the JSON
    // and not the layout.
    if (qEnvironmentVariableIsSet("RAVIO_WRITE_NTAK_DATA") && file.open(QIODevice::WriteOnly))
        file.write(actual);
    file.close();
    // The message takes the place of the expected bytes, so the comparison fails and names the
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing file ") + name.toUtf8();
    return file.readAll();
}

// The first differing line, for a readable failure.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual)
{
    // Splitting at the line feed leaves the carriage return on each line, so a wrong line ending
    // counts as a difference too.
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (int i = 0; i < qMax(e.size(), a.size()); ++i)
        if (e.value(i) != a.value(i))
            return QStringLiteral("line %1: expected [%2] got [%3]")
                .arg(i + 1)
                .arg(QString::fromUtf8(e.value(i)), QString::fromUtf8(a.value(i)));
    return QString();
}

// A sender with fixed values, the sending time among them, because the golden files hold the bytes
// made from them. The tax number keeps its hyphens here so that golden() can see them dropped.
NtakSender Kitchen()
{
    NtakSender s;
    s.cegazon = QStringLiteral("RAV-0042");
    s.adoszam = QStringLiteral("12345678-1-42");
    s.vendeglatoUzletRegSzam = QStringLiteral("FA21000123");
    s.uzenetKuldesIdeje = QStringLiteral("2024-03-01T22:15:30+01:00");
    s.rmsRendszerNTAKAzonosito = QStringLiteral("RMS-RAVIO-01");
    s.rmsRendszerVerzioszam = QStringLiteral("26.0.0.708");
    return s;
}

// Both golden closings are built from these values and differ in the day type alone, so a change
// of one value can need new data files.
NtakClosingRow Closing(const QString& type)
{
    NtakClosingRow c;
    c.naplezar = 7;
    c.sender = Kitchen();
    c.targynap = QDate(2024, 3, 1);
    c.targynapBesorolasa = type;
    c.nyitasIdopontja = QStringLiteral("2024-03-01T10:00:00");
    c.zarasIdopontja = QStringLiteral("2024-03-01T22:10:00");
    c.osszesBorravalo = 1250.5;
    return c;
}

// CR LF goes between the lines and not after the last one, so two lines of one character each make
// four bytes.
QByteArray Bytes(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

} // namespace

// The message builders, the classifier and the SQL builders are called directly with values made
// here, so no database, relay or window is needed. The functions ending in _data fill a table, and
// Qt Test runs the test of the same name once for each row.
class TestNtakMessages : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void awkwardNamesStayValidJson_data();
    void awkwardNamesStayValidJson();
    void logText();
    void answers_data();
    void answers();
    void outcomeStatements();
};

void TestNtakMessages::golden_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");

    NtakStornoRow storno;
    storno.id = 12;
    storno.sender = Kitchen();
    storno.hivatkozottRendelesOsszesito = QStringLiteral("0b6a1f4e-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
    storno.rmsRendelesAzonosito = QStringLiteral("9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b");
    storno.targynap = QDate(2024, 3, 1);
    QTest::newRow("cancellation") << QStringLiteral("storno.json") << StornoDocument(storno);
    QTest::newRow("normal day") << QStringLiteral("closing_normal.json") << DayClosingDocument(Closing(QStringLiteral("NORMAL_NAP")));
    QTest::newRow("closed all day") << QStringLiteral("closing_closed.json")
                                    << DayClosingDocument(Closing(QStringLiteral("ADOTT_NAPON_ZARVA")));
}

void TestNtakMessages::golden()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    const QByteArray actual = Bytes(lines);
    const QByteArray expected = NtakGolden(file, actual);
    QVERIFY2(actual == expected, qPrintable(FirstDifference(expected, actual)));
    // whatever the layout, it is JSON, and the tax number went as its digits
    QJsonParseError error;
    // On a parse error this is an empty object, so the code can go on to the next line, which
    // reports the error.
    const QJsonObject o = QJsonDocument::fromJson(actual, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value(QStringLiteral("szolgaltatoAdatok")).toObject().value(QStringLiteral("adoszam")).toString(),
             QStringLiteral("12345678142"));
}

void TestNtakMessages::awkwardNamesStayValidJson_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quote") << QStringLiteral("Kiss \"Bisztró\" Kft.");
    QTest::newRow("backslash") << QStringLiteral("C:\\Ravio\\RMS");
    QTest::newRow("line break and tab") << QStringLiteral("első\r\nmásodik\tsor");
    // JSON allows no raw character below 0x20 inside a string, so this one has to be escaped.
    QTest::newRow("control") << QStringLiteral("a") + QChar(1) + QStringLiteral("b");
}

void TestNtakMessages::awkwardNamesStayValidJson()
{
    QFETCH(QString, name);
    NtakClosingRow c = Closing(QStringLiteral("NORMAL_NAP"));
    // The name goes into one field inside a nested object and one at the top level; reading both
    // back unchanged shows that escaping loses nothing.
    c.sender.rmsRendszerNTAKAzonosito = name;
    c.sender.cegazon = name;
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(Bytes(DayClosingDocument(c)), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value(QStringLiteral("cegazonosito")).toString(), name);
    QCOMPARE(o.value(QStringLiteral("kuldoRendszerAdatok")).toObject().value(QStringLiteral("rmsRendszerNTAKAzonosito")).toString(),
             name);
    // the single-line form that the log keeps and a resend sends is JSON too
    QVERIFY(!QJsonDocument::fromJson(NtakLogText(DayClosingDocument(c).join(QStringLiteral("\r\n"))).toUtf8()).isNull());
}

void TestNtakMessages::logText()
{
    const QString text = DayClosingDocument(Closing(QStringLiteral("ADOTT_NAPON_ZARVA"))).join(QStringLiteral("\r\n"));
    const QString line = NtakLogText(text);
    QVERIFY(!line.contains(u'\n') && !line.contains(u'\r'));
    QVERIFY(!line.contains(QStringLiteral("  ")));
    QVERIFY(line.startsWith(QStringLiteral("{ \"tipus\": \"3\", \"cegazonosito\": \"RAV-0042\", \"szolgaltatoAdatok\":{ ")));
    // Line breaks are dropped without a space, runs of spaces shrink to one and the apostrophe
    // becomes a hyphen. The two-space indent therefore leaves one space after the opening brace,
    // while the closing brace, which has no indent, follows the quote directly.
    QCOMPARE(NtakLogText(QStringLiteral("{\r\n  \"nev\": \"O'Brien   és   Fia\"\r\n}")),
             QStringLiteral("{ \"nev\": \"O-Brien és Fia\"}"));
}

void TestNtakMessages::answers_data()
{
    QTest::addColumn<bool>("received");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("outcome");
    const int ok = int(NtakOutcome::Accepted), refused = int(NtakOutcome::Refused), none = int(NtakOutcome::NoAnswer);
    const QString id = QStringLiteral("3f2b8c1e-9a4d-4e6b-8f0a-1c2d3e4f5a6b");
    QTest::newRow("id alone") << true << 200 << id << ok;
    QTest::newRow("id and more lines") << true << 201 << id + QStringLiteral("\r\nRendben\r\n") << ok;
    QTest::newRow("id after a byte order mark") << true << 200 << QChar(0xFEFF) + id + QStringLiteral("\n") << ok;
    // A well-formed id does not help when the status is an error or a redirect.
    QTest::newRow("error status with an id") << true << 500 << id << refused;
    QTest::newRow("redirect with an id") << true << 302 << id << refused;
    QTest::newRow("one short") << true << 200 << id.left(35) << refused;
    QTest::newRow("one long") << true << 200 << id + QStringLiteral("0") << refused;
    // This text has the length of an id, 36 characters, so length alone cannot decide.
    QTest::newRow("36-character error text") << true << 200 << QStringLiteral("HIBA: ismeretlen cegazonosito 000042")
                                             << refused;
    QTest::newRow("html page") << true << 200 << QStringLiteral("<html><body>Bad Gateway</body></html>") << refused;
    QTest::newRow("empty body") << true << 200 << QString() << refused;
    QTest::newRow("refusal text") << true << 200 << QStringLiteral("Hibás adószám") << refused;
    QTest::newRow("nothing came") << false << 0 << QString() << none;
}

void TestNtakMessages::answers()
{
    QFETCH(bool, received);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, outcome);
    NtakAnswer a;
    a.received = received;
    a.status = status;
    a.text = body;
    QCOMPARE(int(ClassifyNtakAnswer(a)), outcome);
}

// The statements are compared as text and not run here. The apostrophe in x'1 must come out
// doubled, as x''1, or it would end the literal early.
void TestNtakMessages::outcomeStatements()
{
    // the id and the identifier reach SQL as literals, whatever they hold
    QCOMPARE(StornoOutcomeSql(NtakOutcome::Accepted, QStringLiteral("x'1"), QStringLiteral("id")),
             QStringLiteral("UPDATE ntak_forgalom SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), ntak_statusz1 = 'TOK', "
                            "ntak_statusz2 = NULL, ntak_kerdezve = 'N', ntak_kuldve_id = 'id' "
                            "WHERE rmsRendelesAzonosito = 'x''1';"));
    // A closing without an answer still counts as sent, while the resent order below goes back to
    // unsent with its time cleared.
    QCOMPARE(ClosingOutcomeSql(NtakOutcome::NoAnswer, 7, QString()),
             QStringLiteral("UPDATE naplezar SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), ntak_statusz1 = 'NINCS_VALASZ' "
                            "WHERE (naplezar = 7);"));
    QCOMPARE(ResendOutcomeSql(NtakOutcome::NoAnswer, 5, QString()),
             QStringLiteral("UPDATE ntak_forgalom SET ntak_kerdezve = 'N', ntak_kuldve = 'N', ntak_kuldve_ido = NULL, "
                            "ntak_statusz1 = 'NINCS_VALASZ' WHERE ntak_rendeles = 5;"));
}

RAVIO_TEST_GUILESS_MAIN(TestNtakMessages)
#include "tst_ntak_messages.moc"
