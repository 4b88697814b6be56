// The Falatozz menu command against the real server: the items by their
// publication state, and the composed curl commands run through bash with a
// stand-in curl that records its arguments and the JSON body, so names with
// quotes, apostrophes, backslashes and accents are shown to give a command
// that runs and a body that is valid JSON carrying the names unchanged.

#include "core/db.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "platforms/falatozz.h"
#include "support/main_window_setup.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/query_grid.h"

namespace {

// The fixture texts carry characters that can break a JSON body inside a shell-quoted argument:
// kFalSoup has double quotes, kFalSoupNote an apostrophe and a backslash. Each constant is both
// bound into the database and compared with the parsed result, so changing one here changes the
// input and the expectation together.
const QString kFalSoup = QStringLiteral("Levesek \"házi\"");
const QString kFalSoupNote = QStringLiteral("Anya's \\ receptje");
const QString kFalGoulash = QStringLiteral("Gulyás \"nagy\"");
const QString kFalBroth = QStringLiteral("Tyúkhúsleves \\ csésze");
const QString kFalCheese = QStringLiteral("Rántott sajt 'Trappista'");
const QString kFalUser = QStringLiteral("étterem");
// Unquoted or in double quotes, bash would expand $HOME and run the backticks. The colon inside
// the password is deliberate input too: only the first colon of user:password separates the two.
const QString kFalPassword = QStringLiteral("pa'ss\"w\\d:1 $HOME `x`");

struct FalCall {
    QStringList args;
    QByteArray body;
};

// Runs the text through bash with the stand-in curl first on PATH; the calls
// it recorded, in order.
QList<FalCall> FalRunThroughBash(const QString& commandText, QString* failure)
{
    // The folder is removed when the function returns, so every recorded file has to be read into
    // memory before that.
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString rec = dir.filePath(QStringLiteral("rec"));
    QDir().mkpath(bin);
    QDir().mkpath(rec);
    QFile curl(bin + QStringLiteral("/curl"));
    if (!curl.open(QIODevice::WriteOnly)) {
        *failure = QStringLiteral("no stand-in curl");
        return {};
    }
    // The call number is the count of entries already recorded, so the first run writes call0 and
    // the second call1. Arguments are stored with a closing NUL each because the JSON body
    // contains line breaks, which could not serve as separators.
    curl.write("#!/bin/bash\n"
               "n=$(ls \"$RAVIO_CURL_REC\" | wc -l)\n"
               "d=\"$RAVIO_CURL_REC/call$n\"; mkdir -p \"$d\"\n"
               "printf '%s\\0' \"$@\" > \"$d/args\"\n"
               "while [ $# -gt 0 ]; do\n"
               "  if [ \"$1\" = \"-d\" ]; then printf '%s' \"$2\" > \"$d/body\"; shift; fi\n"
               "  shift\n"
               "done\n");
    curl.close();
    // Without the execute bit bash would skip this file in its PATH search and could go on to a
    // real curl in /usr/bin.
    curl.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile script(dir.filePath(QStringLiteral("sync.sh")));
    if (!script.open(QIODevice::WriteOnly)) {
        *failure = QStringLiteral("no script");
        return {};
    }
    script.write(commandText.toUtf8());
    script.write("\n");
    script.close();

    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("RAVIO_CURL_REC"), rec);
    bash.setProcessEnvironment(env);
    // With -e the script stops at the first failing command and returns its exit code, so an early
    // error cannot be hidden by a later command that succeeds.
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-e"), script.fileName()});
    // Covers a run that never started or took over ten seconds, a crash, and a non-zero exit code.
    // Only a hung bash is really affected by the kill.
    if (!bash.waitForFinished(10000) || bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0) {
        bash.kill();
        *failure = QStringLiteral("bash failed: ") + QString::fromUtf8(bash.readAllStandardError());
        return {};
    }
    QList<FalCall> calls;
    // Counting up from call0 to the first missing folder keeps the order of the runs. If curl
    // never ran, the list is empty and failure stays untouched, which is why callers check the
    // size as well.
    for (int i = 0; QFileInfo::exists(rec + QStringLiteral("/call") + QString::number(i)); ++i) {
        const QString d = rec + QStringLiteral("/call") + QString::number(i);
        FalCall call;
        QFile args(d + QStringLiteral("/args"));
        args.open(QIODevice::ReadOnly);
        QByteArray all = args.readAll();
        // The last argument also ends in a NUL, and splitting there would add an empty argument:
        // "-X", "POST" would come back as three entries instead of two.
        if (all.endsWith('\0'))
            all.chop(1);
        for (const QByteArray& a : all.split('\0'))
            call.args << QString::fromUtf8(a);
        QFile body(d + QStringLiteral("/body"));
        if (body.open(QIODevice::ReadOnly))
            call.body = body.readAll();
        calls << call;
    }
    return calls;
}

// A parse error is only logged, with its offset and the full body. The null document returned then
// makes the caller's own check fail, as isObject() is false and the items array has size 0.
QJsonDocument FalParse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("JSON error %s at %d in: %s", qPrintable(error.errorString()), error.offset, body.constData());
    return doc;
}

// Texts in the JSON are arrays of language entries, and this reads the value of the first. An
// absent key, an empty array or a wrong type all give an empty string through Qt's defaults.
QString FalValue(const QJsonValue& langArray)
{
    return langArray.toArray().at(0).toObject().value(QStringLiteral("value")).toString();
}

} // namespace

// The tests share one database, but init rewrites its rows before each, so they do not depend on
// each other's order. Each opens its own window, picks a tab, calls synchronise() and examines the
// text left in mParancs: the first tab replaces that text, while the other two append to it.
class TestFalatozz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsListByPublicationState();
    void menuUploadRunsWithAwkwardNames();
    void changeCommandAppendsAndRuns();
    void deletedTabAppendsTheDocumentAlone();
    void nothingNewEmptiesTheCommand();

private:
    // Lives for the whole class, while the two pointers below are created in init and deleted in
    // cleanup around each test.
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestFalatozz::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none runs without a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

// The connection is reopened before any SQL runs, and LoadSettings comes last, after the ini
// address and the beallit row hold this test's values.
void TestFalatozz::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    IniWriteString(QStringLiteral("Szolgaltato"), QStringLiteral("FalatozzMenu"), QStringLiteral("https://falatozz.teszt/"));
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    ExecSql(QStringLiteral("DELETE FROM cikkat"));
    ExecBound(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, leiras, sorrend) VALUES (1, ?, ?, 1), (2, 'Főételek', NULL, 2)"),
              {kFalSoup, kFalSoupNote});
    // Items 1 to 3 are on the web and the fourth is not, so it must stay out of the uploads. L2
    // has a fractional price and no description. The doubled apostrophe is SQL escaping for a
    // single one in the stored text.
    ExecBound(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, web, szoveg) VALUES "
                             "(1, 'L1', ?, 1, 1590, 'I', 'Bogrács''s \"titka\"'), (2, 'L2', ?, 1, 990.5, 'I', NULL), "
                             "(3, 'F1', ?, 2, 2490, 'I', 'árvíztűrő'), (4, 'X1', 'Nem web', 2, 100, 'N', NULL)"),
              {kFalGoulash, kFalBroth, kFalCheese});
    // The space in the restaurant id is there to force URL encoding: the commands must contain
    // rest%2012.
    ExecBound(QStringLiteral("UPDATE beallit SET falatozz_id = 'rest 12', falatozz_felhasznalo = ?, falatozz_jelszo = ?"),
              {kFalUser, kFalPassword});
    LoadSettings();
}

// A question that no test expected fails the test here, even if its own checks passed.
void TestFalatozz::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

// After the updates each tab should hold one item: L1 is untouched and stays on the first, F1 with
// statusz 2 moves to the second, and L2, deleted but on the web, appears on the third.
void TestFalatozz::tabsListByPublicationState()
{
    ExecSql(QStringLiteral("UPDATE cikkszam SET statusz = 2 WHERE cikkazon = 3"));
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkazon IN (2, 4)"));
    Tfrm_Falatozz w;
    QCOMPARE(w.windowTitle(), FalatozzWebAddress());
    QCOMPARE(w.list()->rowCount(), 1);
    QCOMPARE(w.list()->currentText(QStringLiteral("cikkszam")), QStringLiteral("L1"));
    w.tabs->setCurrentIndex(1);
    QCOMPARE(w.list()->rowCount(), 1);
    QCOMPARE(w.list()->currentText(QStringLiteral("cikkszam")), QStringLiteral("F1"));
    w.tabs->setCurrentIndex(2);
    QCOMPARE(w.list()->rowCount(), 1);   // the deleted item that is not on the web stays out
    QCOMPARE(w.list()->currentText(QStringLiteral("cikkszam_nev")), kFalBroth);
}

void TestFalatozz::menuUploadRunsWithAwkwardNames()
{
    Tfrm_Falatozz w;
    QCOMPARE(w.list()->rowCount(), 3);
    w.mParancs->setPlainText(QStringLiteral("régi"));
    w.synchronise();
    const QString text = w.mParancs->toPlainText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // This also proves that the old text was replaced; had the command been appended, the first
    // line would still be "régi".
    QCOMPARE(lines.first(), QStringLiteral("curl -X 'POST' \\"));
    QCOMPARE(lines.last(), QStringLiteral("}' "));
    // two categories: the first one's closing line carries the comma
    QCOMPARE(lines.count(QStringLiteral("    },")), 1);
    QCOMPARE(lines.count(QStringLiteral("    }")), 1);
    // The password may appear only in its Base64 form, which is decoded further down.
    QVERIFY(!text.contains(kFalPassword));

    QString failure;
    const QList<FalCall> calls = FalRunThroughBash(text, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(calls.size(), 1);
    const QStringList& a = calls.first().args;
    // The configured address ends in a slash, and the joined URL must not double it.
    QCOMPARE(a.mid(0, 3), (QStringList{QStringLiteral("-X"), QStringLiteral("POST"),
                                       QStringLiteral("https://falatozz.teszt/v1/restaurants/rest%2012/menu")}));
    QVERIFY(a.contains(QStringLiteral("accept: */*")));
    QVERIFY(a.contains(QStringLiteral("Content-Type: application/json")));
    int auth = -1;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).startsWith(QStringLiteral("Authorization: Basic ")))
            auth = i;
    // The index stays -1 if no such header was found, and at(-1) below would be out of range.
    QVERIFY(auth > 0);
    // "Authorization: Basic " is 21 characters long, so mid(21) leaves just the Base64 text. It is
    // decoded as UTF-8 because the user name has accents.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(a.at(auth).mid(21).toLatin1())), kFalUser + QLatin1Char(':') + kFalPassword);

    const QJsonDocument doc = FalParse(calls.first().body);
    QVERIFY(doc.isObject());
    const QJsonObject menu = doc.object();
    QCOMPARE(menu.value(QStringLiteral("currency")).toString(), QStringLiteral("HUF"));
    QCOMPARE(menu.value(QStringLiteral("primary_language")).toString(), QStringLiteral("hu"));
    const QJsonArray categories = menu.value(QStringLiteral("categories")).toArray();
    QCOMPARE(categories.size(), 2);
    const QJsonObject soups = categories.at(0).toObject();
    QCOMPARE(FalValue(soups.value(QStringLiteral("name"))), kFalSoup);
    QCOMPARE(FalValue(soups.value(QStringLiteral("description"))), kFalSoupNote);
    const QJsonArray soupItems = soups.value(QStringLiteral("items")).toArray();
    QCOMPARE(soupItems.size(), 2);
    QCOMPARE(soupItems.at(0).toObject().value(QStringLiteral("external_id")).toString(), QStringLiteral("L1"));
    QCOMPARE(FalValue(soupItems.at(0).toObject().value(QStringLiteral("name"))), kFalGoulash);
    QCOMPARE(FalValue(soupItems.at(0).toObject().value(QStringLiteral("description"))), QStringLiteral("Bogrács's \"titka\""));
    QCOMPARE(FalValue(soupItems.at(1).toObject().value(QStringLiteral("name"))), kFalBroth);
    QCOMPARE(soupItems.at(1).toObject().value(QStringLiteral("price")).toDouble(), 990.5);
    const QJsonObject mains = categories.at(1).toObject();
    QCOMPARE(FalValue(mains.value(QStringLiteral("name"))), QStringLiteral("Főételek"));
    // The category's description is NULL in the database and must read as empty.
    QCOMPARE(FalValue(mains.value(QStringLiteral("description"))), QString());
    const QJsonArray mainItems = mains.value(QStringLiteral("items")).toArray();
    QCOMPARE(mainItems.size(), 1);   // the item off the web stays out
    QCOMPARE(FalValue(mainItems.at(0).toObject().value(QStringLiteral("name"))), kFalCheese);
    QCOMPARE(FalValue(mainItems.at(0).toObject().value(QStringLiteral("description"))), QStringLiteral("árvíztűrő"));
}

// Two synchronise() calls in a row must leave two complete commands that bash can run one after
// the other. The second still lists both items, so composing a command does not use up the pending
// changes.
void TestFalatozz::changeCommandAppendsAndRuns()
{
    ExecSql(QStringLiteral("UPDATE cikkszam SET statusz = 2 WHERE cikkazon IN (1, 3)"));
    Tfrm_Falatozz w;
    w.tabs->setCurrentIndex(1);
    QCOMPARE(w.list()->rowCount(), 2);
    w.synchronise();
    w.synchronise();
    const QString text = w.mParancs->toPlainText();
    QCOMPARE(text.count(QStringLiteral("curl -X 'PATCH'")), 2);
    QVERIFY(!text.contains(QStringLiteral("Authorization")));
    QString failure;
    const QList<FalCall> calls = FalRunThroughBash(text, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(calls.size(), 2);
    for (const FalCall& call : calls) {
        QCOMPARE(call.args.mid(0, 3), (QStringList{QStringLiteral("-X"), QStringLiteral("PATCH"),
                                                   QStringLiteral("https://falatozz.teszt/v1/restaurants/rest%2012/items")}));
        const QJsonArray items = FalParse(call.body).object().value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 2);
        // The cheese, id 3 and code F1, comes before the goulash, id 1 and code L1, so the
        // expected order is not that of insertion.
        QCOMPARE(FalValue(items.at(0).toObject().value(QStringLiteral("name"))), kFalCheese);
        QCOMPARE(FalValue(items.at(1).toObject().value(QStringLiteral("name"))), kFalGoulash);
    }
}

// On this tab only the JSON is added, without a curl command around it, so it is parsed directly
// and not run through bash. No row is marked torolve here; the single item expected is the one
// with statusz 2.
void TestFalatozz::deletedTabAppendsTheDocumentAlone()
{
    ExecSql(QStringLiteral("UPDATE cikkszam SET statusz = 2 WHERE cikkazon = 3"));
    Tfrm_Falatozz w;
    w.tabs->setCurrentIndex(2);
    w.mParancs->setPlainText(QStringLiteral("eleje"));
    w.synchronise();
    const QStringList lines = w.mParancs->toPlainText().split(QLatin1Char('\n'));
    // Exactly two lines means that the document itself contains no line break.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QStringLiteral("eleje"));
    const QJsonArray items = FalParse(lines.last().toUtf8()).object().value(QStringLiteral("items")).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(FalValue(items.at(0).toObject().value(QStringLiteral("name"))), kFalCheese);
}

// With every item off the web there is nothing to send. The first tab then clears the old text,
// while the second keeps it and still appends its line break.
void TestFalatozz::nothingNewEmptiesTheCommand()
{
    ExecSql(QStringLiteral("UPDATE cikkszam SET statusz = 2"));
    ExecSql(QStringLiteral("UPDATE cikkszam SET web = 'N'"));
    Tfrm_Falatozz w;
    w.mParancs->setPlainText(QStringLiteral("régi"));
    w.synchronise();
    QCOMPARE(w.mParancs->toPlainText(), QString());
    w.tabs->setCurrentIndex(1);
    w.mParancs->setPlainText(QStringLiteral("előző"));
    w.synchronise();
    QCOMPARE(w.mParancs->toPlainText(), QStringLiteral("előző\n"));   // one empty line appended
}

// The moc include after this is required because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
RAVIO_TEST_MAIN(TestFalatozz)
#include "tst_falatozz.moc"
