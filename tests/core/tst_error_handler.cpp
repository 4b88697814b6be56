// The central error handler: which text each kind of error gets, what is
// logged, and the report link.

#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QUrlQuery>
#include <QtTest>

// Follows an error from its message text to what the user sees, what is logged and what may be
// reported. ChooseErrorReaction only returns a description of the reaction, so the tests of its
// rules need neither windows nor files. HandleError puts the last action before the message,
// writes the log and carries out the prompts, and RunAction sets that action and passes on what
// its function throws. For these two, PromptRecorder stands in for the dialogs and a replaced
// opener for the browser.
class TestErrorHandler : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void logOnly_data();
    void logOnly();
    void syntaxErrorAddsStatementAndAsks();
    void codePageWarningThenReport();
    void previewWindowRule();
    void reportUrlEncodesValues();
    void reportUrlSwitchedOff();
    void handleErrorLogsAndShows();
    void reportOpensOnlyOnYes();
    void runActionCatches();
};

// Each row pairs a message with the one text shown for it. The rules recognise errors by fragments
// of the message, so changed wording in a library or server message can make a rule miss.
void TestErrorHandler::rules_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The form and action prefix that HandleError puts before a message. The rules must therefore
    // match inside the text, and where the original is quoted to the user the prefix is quoted
    // too.
    const QString m = QStringLiteral("frm_Main.aUj-");
    QTest::newRow("printer index") << m + "Printer index out of range"
                                   << "Érvénytelen nyomtató, válasszon ki érvényes nyomtatót, és indítsa újra a programot.";
    // A different message from the row above with the same advice: two fragments lead to one text.
    QTest::newRow("no default printer") << m + "There is no default printer currently selected"
                                        << "Érvénytelen nyomtató, válasszon ki érvényes nyomtatót, és indítsa újra a programot.";
    QTest::newRow("report component") << m + "A component named qrLabel1 already exists"
                                      << "Nyomtatási probléma: indítsa újra a programot.";
    QTest::newRow("com port") << m + "Unable to open com port" << "Soros port megnyitási hiba, ellenőrizze a csatlakozást.";
    QTest::newRow("create file") << m + "Cannot create file x.txt" << "File írási hiba." + m + "Cannot create file x.txt";
    QTest::newRow("jpeg") << m + "JPEG error #53" << "Érvénytelen kép.";
    QTest::newRow("write file") << m + "WriteFile function failed"
                                << "Fájl, vagy soros port írási hiba, indítsa újra a programot.\r\n" + m + "WriteFile function failed";
    // Here the original message comes first and the advice follows, the reverse of the write error
    // above.
    QTest::newRow("process access") << m + "A folyamat nem fér hozzá a fájlhoz"
                                    << m + "A folyamat nem fér hozzá a fájlhoz\r\nIndítsa újra a programot.";
    QTest::newRow("float value") << m + "'x' is not a valid floating point value for field ar"
                                 << "Érvénytelen érték megadás, ESC, majd add meg az újat.";
    QTest::newRow("date value") << m + "'32.13' is not a valid date"
                                << "Adat beviteli probléma: érvénytelen dátum, vagy idő formátum, nyomja meg az ESC gombot, vagy javítsa.";
    QTest::newRow("access violation") << m + "Access violation at address 0040"
                                      << "Szoftver probléma: lehet, hogy újra kell indítani a programot.";
    QTest::newRow("invalid input") << m + "Invalid input value" << "Érvénytelen érték megadás, ESC, majd add meg az újat.";
    // The connection opens again by itself, so no restart is asked for.
    for (const char* code : {"(2002)", "(2003)", "(2005)", "(2006)", "(2013)", "(2055)"})
        QTest::newRow(code) << m + "Lost connection to server " + code
                            << "Internet kapcsolat megszakadt. Ellenőrizze, majd próbálja újra: a program magától újra "
                               "kapcsolódik.";
    // The shown text is fixed and does not repeat the server's wording, unlike the rows that
    // append the message.
    QTest::newRow("deadlock") << m + "Deadlock found when trying to get lock (1213)"
                              << "Adatbázis elérés probléma (1213 - Deadlock found...), a program újraindítása szükséges.";
    QTest::newRow("access denied") << m + "Access denied for user (1045)"
                                   << "Adatbázis elérés probléma (1045). Érvénytelen felhasználó vagy jelszó, vagy felhasználónak nincs jogosultsága.";
    QTest::newRow("too many connections") << m + "Too many connections (1040)"
                                          << "Adatbázis elérés probléma (1040 - Túl sok felhasználói kapcsolat), a program újraindítása szükséges.";
    // The column name is taken from between the quotes: 'nev' in the message becomes „nev” in the
    // text.
    QTest::newRow("data too long") << m + "Data too long for column 'nev' at row 1 (1406)"
                                   << "Túl hosszú adat: a(z) „nev” mező nem fér el.\r\n" + m
                                          + "Data too long for column 'nev' at row 1 (1406)";
    // With no column name to extract, the shorter form is used and no empty pair of quotes
    // appears.
    QTest::newRow("data too long, no column") << m + "Data too long (1406)" << "Túl hosszú adat: " + m + "Data too long (1406)";
    // The column is given here as a path of three quoted parts, and only the last one, ugyfel_nev,
    // is shown. The quoted bytes earlier in the message must not be mistaken for the name.
    QTest::newRow("character the table cannot hold")
        << m + "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column `db`.`ugyfel`.`ugyfel_nev` at row 1 (1366)"
        << "Az adatbázis nem tudja tárolni a(z) „ugyfel_nev” mező szövegének egy jelét.\r\n" + m
               + "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column `db`.`ugyfel`.`ugyfel_nev` at row 1 (1366)";
    // Shares its opening words with the deadlock row but sends the user to the administrator, with
    // no restart.
    QTest::newRow("lock wait") << m + "Lock wait timeout exceeded (1205)"
                               << "Adatbázis elérés probléma (1205 - Lock wait timeout exceeded), hívja rendszergazdáját.";
}

void TestErrorHandler::rules()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The form name is an ordinary one, so the special rule for the print preview window stays out
    // of the way.
    const ErrorReaction r = ChooseErrorReaction(message, QStringLiteral("frm_Main"), QString());
    QVERIFY(!r.logOnly);
    // Exactly one prompt also means that these known errors do not lead to the question about
    // sending a report.
    QCOMPARE(r.prompts.size(), 1);
    QCOMPARE(r.prompts.at(0).step, ErrorReaction::Step::ShowError);
    QCOMPARE(r.prompts.at(0).text, shown);
}

// Errors the user can do nothing about: they are logged and no dialog interrupts the work.
void TestErrorHandler::logOnly_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("list index") << "x-List index out of bounds (3)";
    QTest::newRow("focus") << "x-Cannot focus a disabled or invisible window";
    QTest::newRow("clipboard") << "x-Cannot open clipboard";
}

void TestErrorHandler::logOnly()
{
    QFETCH(QString, message);
    // A recorded statement is passed along to show that it does not turn a log-only error into a
    // prompt.
    const ErrorReaction r = ChooseErrorReaction(message, QStringLiteral("frm_Main"), QStringLiteral("SELECT 1"));
    QVERIFY(r.logOnly);
    QVERIFY(r.prompts.isEmpty());
}

// A syntax error gives two prompts in a fixed order: first the explanation, then the question
// whether to send a report.
void TestErrorHandler::syntaxErrorAddsStatementAndAsks()
{
    const QString msg = QStringLiteral("a.b-You have an error in your SQL syntax; check the manual that corresponds (1064)");
    const ErrorReaction r = ChooseErrorReaction(msg, QStringLiteral("frm_Main"), QStringLiteral("SELEC 1"));
    QCOMPARE(r.prompts.size(), 2);
    // The user's first text holds the message alone, without the encoded statement.
    QCOMPARE(r.prompts.at(0).text, QStringLiteral("SQL probléma: indítsa újra a programot.\r\n") + msg);
    QCOMPARE(r.prompts.at(1).step, ErrorReaction::Step::AskReport);
    // The statement is appended in Base64, which keeps its quotes and line breaks from disturbing
    // the report. The same extended text must appear in reportMessage and in the question, so the
    // user sees what would be sent.
    const QString withSql = msg + QStringLiteral(".sql: ") + QString::fromLatin1(QByteArray("SELEC 1").toBase64());
    QCOMPARE(r.reportMessage, withSql);
    QVERIFY(r.prompts.at(1).text.contains(withSql));
}

// Again two prompts, but the warning is a fixed text. Since there is no statement here, the
// question contains the bare message with no .sql part.
void TestErrorHandler::codePageWarningThenReport()
{
    const ErrorReaction r = ChooseErrorReaction(QStringLiteral("x-Illegal mix of collations (1267)"), QString(), QString());
    QCOMPARE(r.prompts.size(), 2);
    QCOMPARE(r.prompts.at(0).text, QStringLiteral("Helytelen adatbázis kódlap beállítás (1267). Jelezze rendszergazdájának."));
    QCOMPARE(r.prompts.at(1).text, QStringLiteral("Kérem, az alábbi hibaüzenetet az OK gombra kattintva küldje el nekünk:\r\n"
                                                  "x-Illegal mix of collations (1267)\r\nNyomja meg az OK gombot!"));
}

// The window outranks the message: in another form this 1205 text gives the lock wait advice, as
// in the rules table, but in the preview window it counts as a printing problem.
void TestErrorHandler::previewWindowRule()
{
    const ErrorReaction r = ChooseErrorReaction(QStringLiteral("x-Lock wait timeout exceeded (1205)"),
                                                QStringLiteral("QRStandardPreview"), QString());
    QCOMPARE(r.prompts.size(), 1);
    QVERIFY(r.prompts.at(0).text.startsWith(QStringLiteral("Nyomtatási probléma, vagy érvénytelen nyomtató")));
}

void TestErrorHandler::reportUrlEncodesValues()
{
    // The client name and the message contain &, =, # and a space, the characters that would
    // change the structure of the link if they went in unencoded.
    const QUrl url = ErrorReportUrl(QStringLiteral("https://hiba.example/apperr.php"), QStringLiteral("RavioFutar"),
                                    QStringLiteral("frm_Main"), QStringLiteral("ravio"), QStringLiteral("Kis & Nagy Bt."),
                                    QStringLiteral("a=1&err=x #2 ő"));
    QCOMPARE(url.host(), QStringLiteral("hiba.example"));
    QCOMPARE(url.path(), QStringLiteral("/apperr.php"));
    const QUrlQuery q(url);
    // An unencoded & in a value would split it and raise this count above seven.
    QCOMPARE(q.queryItems().size(), 7);
    QCOMPARE(q.queryItemValue(QStringLiteral("app")), QStringLiteral("30"));
    QCOMPARE(q.queryItemValue(QStringLiteral("appnev"), QUrl::FullyDecoded), QStringLiteral("Ravio.Futár-RavioFutar"));
    QCOMPARE(q.queryItemValue(QStringLiteral("ver")), QStringLiteral("26.0.0.708"));
    QCOMPARE(q.queryItemValue(QStringLiteral("client"), QUrl::FullyDecoded), QStringLiteral("Kis & Nagy Bt."));
    // Full decoding is requested because by default QUrlQuery may leave some characters in their
    // percent form, and the comparison would then fail.
    QCOMPARE(q.queryItemValue(QStringLiteral("err"), QUrl::FullyDecoded), QStringLiteral("a=1&err=x #2 ő"));
    // An unencoded # would start a fragment and cut the message off at that point.
    QVERIFY(url.fragment().isEmpty());
}

void TestErrorHandler::reportUrlSwitchedOff()
{
    // Without a report address the result is an empty URL, even though there is a message to send.
    QVERIFY(ErrorReportUrl(QString(), QStringLiteral("p"), QString(), QString(), QString(), QStringLiteral("m")).isEmpty());
}

// Sends one error that is shown and one that is only logged through the same path: one prompt, but
// two log lines.
void TestErrorHandler::handleErrorLogsAndShows()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    // Both messages get this action as their prefix, which is how the log tells where an error
    // arose.
    SetLastAction(QStringLiteral("frm_Main.aTorol"));
    HandleError(QStringLiteral("Lock wait timeout exceeded (1205)"));
    HandleError(QStringLiteral("List index out of bounds (0)"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral(
        "Adatbázis elérés probléma (1205 - Lock wait timeout exceeded), hívja rendszergazdáját.")});
    QFile log(ws.file(ProgramName() + QStringLiteral(".log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Each log entry ends with a line break, so the split leaves an empty last part, which is
    // dropped before counting.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The expected form is date, time, a free part, then the action and message joined by a
    // hyphen. The end anchor makes sure nothing follows the message.
    QVERIFY(lines.at(0).contains(QRegularExpression(QStringLiteral(
        "^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d : .* - frm_Main\\.aTorol-Lock wait timeout exceeded \\(1205\\)$"))));
    QVERIFY(lines.at(1).endsWith(QStringLiteral("frm_Main.aTorol-List index out of bounds (0)")));
}

void TestErrorHandler::reportOpensOnlyOnYes()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
    // The answer has to be set beforehand, because HandleError asks the question before it
    // returns.
    prompts.answerYesNo(false);
    // No rule knows this text, and an unknown error is what leads to the report question.
    HandleError(QStringLiteral("Valami ismeretlen"));
    QVERIFY(opened.isEmpty());
    prompts.answerYesNo(true);
    HandleError(QStringLiteral("Valami ismeretlen & más"));
    QCOMPARE(opened.size(), 1);
    // Only the end is compared because the last action stands before the message. The & must
    // survive as part of the value.
    QVERIFY(QUrlQuery(opened.at(0)).queryItemValue(QStringLiteral("err"), QUrl::FullyDecoded).endsWith(QStringLiteral("Valami ismeretlen & más")));
    QCOMPARE(prompts.entries().last().caption, QStringLiteral("Hiba"));
    QCOMPARE(prompts.entries().last().icon, PromptIcon::Error);
    SetUrlOpener({});
}

// RunAction returns true when the function finishes and false when it throws; the exception does
// not reach the caller.
void TestErrorHandler::runActionCatches()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    bool ran = false;
    QVERIFY(RunAction(QStringLiteral("frm_Main"), QStringLiteral("aUj"), [&] { ran = true; }));
    QVERIFY(ran);
    // Recorded as form and action joined by a dot, the same form that HandleError uses as its
    // prefix.
    QCOMPARE(LastAction(), QStringLiteral("frm_Main.aUj"));
    // The code stands both in the text and in the exception, and the prompt below is the deadlock
    // text from the rules table, so a caught DbError takes the same path as any other error.
    QVERIFY(!RunAction(QStringLiteral("frm_Rendel"), QStringLiteral("aLezar"),
                       [] { throw DbError(QStringLiteral("Deadlock found (1213)"), 1213); }));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral(
        "Adatbázis elérés probléma (1213 - Deadlock found...), a program újraindítása szükséges.")});
}

RAVIO_TEST_MAIN(TestErrorHandler)
#include "tst_error_handler.moc"
