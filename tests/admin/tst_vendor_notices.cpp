// The vendor's version and news notices against a loopback stub of the
// service: when a notice shows, what it shows (plain text only), how it is
// silenced for the installation, and that a broken answer shows nothing.

#include "admin/vendor_notices.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/vendor_links.h"
#include "sim/vendor_service_sim.h"
#include "support/modal_driver.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// The '-' stands for NULL, so a test can tell "nothing silenced" from a stored version.
QString Accepted()
{
    return QueryStr(QStringLiteral("SELECT COALESCE(verzioelfogadva, '-') FROM beallit"), QString());
}

int SeenNews()
{
    return QueryInt(QStringLiteral("SELECT hirelfogadva FROM beallit"), -1);
}

// Joins the log files in the workstation's top folder into one text. A file that cannot be opened
// is skipped, so the result may be empty.
QString ProgramLog(const TempWorkstation& ws)
{
    QString all;
    for (const QFileInfo& f : QDir(ws.path()).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

} // namespace

// Each test gets a fresh workstation and a fresh service stub, while the database is shared and
// only its two "already seen" columns are put back. The stub's addresses go into the INI file,
// from which the notice code takes them, so a test has only to set the stub's answer and call the
// check.
class TestVendorNotices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionDecision_data();
    void versionDecision();
    void newsAnswer_data();
    void newsAnswer();
    void updateNoticeShownAsPlainTextAndSilenced();
    void newsWindowShowsLinkAndSilencingOnlyRaises();
    void unusableAnswersShowNothing_data();
    void unusableAnswersShowNothing();
    void emptySettingSwitchesNoticesOff();
    void noticeFollowsWindowAfterTwoSeconds();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<VendorServiceSim> m_vendor;
};

void TestVendorNotices::initTestCase()
{
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
}

void TestVendorNotices::init()
{
    // The old workstation goes before the new one is built, so two never exist side by side.
    m_ws.reset();
    m_ws = std::make_unique<TempWorkstation>();
    m_vendor = std::make_unique<VendorServiceSim>();
    // The addresses belong to the stub just started, so it has to exist before they are written.
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::Notices, m_vendor->versionUrl());
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::News, m_vendor->newsUrl());
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::NewsDetails, m_vendor->detailsUrl());
    // NULL and 0 mean that no version is silenced and no news item seen.
    ExecSql(QStringLiteral("UPDATE beallit SET verzioelfogadva = NULL, hirelfogadva = 0"));
}

void TestVendorNotices::cleanup()
{
    // The opener set in the news test refers to a local list and must not outlive it.
    SetUrlOpener({});
    m_vendor.reset();
}

void TestVendorNotices::versionDecision_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("silenced this one") << "26.0.0.710" << "26.0.0.710|Új" << false;
    QTest::newRow("newer than silenced") << "26.0.0.710" << "26.0.0.711|Új" << true;
    // 709 is shown with nothing silenced because it is above the program's own build, 708.
    QTest::newRow("nothing silenced, newer") << "" << "26.0.0.709|Új" << true;
    // 708 is above the silenced 700 but no newer than the running program, so both limits have to
    // be passed.
    QTest::newRow("own build") << "26.0.0.700" << "26.0.0.708|Új" << false;
    // The 999 stands in the third field and must not be taken for a build number.
    QTest::newRow("no fourth field") << "" << "26.0.999|Új" << false;
    QTest::newRow("not a version") << "" << "frissítés|Új" << false;
}

void TestVendorNotices::versionDecision()
{
    QFETCH(QString, accepted);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    const UpdateNotice n = UpdateNoticeFor(answer, accepted);
    QCOMPARE(n.show, shown);
    if (shown)
        QCOMPARE(n.newest, answer.section(QLatin1Char('|'), 0, 0));
}

void TestVendorNotices::newsAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // Only the first two bars separate fields; a later one belongs to the text.
    QTest::newRow("news") << "7|Főcím|Szöveg | folytatás" << 7 << "Szöveg | folytatás";
    QTest::newRow("zero") << "0|Főcím|Szöveg" << 0 << "";
    QTest::newRow("empty number") << "|Főcím|Szöveg" << 0 << "";
    // The whole first field has to be a number, so the leading 7 does not count.
    QTest::newRow("not a number") << "7; DROP TABLE beallit|x|y" << 0 << "";
}

void TestVendorNotices::newsAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, number);
    QFETCH(QString, text);
    const NewsItem n = NewsFromAnswer(answer);
    QCOMPARE(n.number, number);
    QCOMPARE(n.text, text);
}

void TestVendorNotices::updateNoticeShownAsPlainTextAndSilenced()
{
    // The line end after the text must be gone from what the window shows.
    m_vendor->setVersionAnswer(QStringLiteral("26.0.0.711|Újdonság: <b>gyorsabb</b> tábla\r\n").toUtf8());
    QString caption, text;
    // Starts with a value other than the expected one, so a window that never opened fails the
    // check.
    Qt::TextFormat format = Qt::AutoText;
    // Has to be arranged before the check, which does not return until the modal window closes.
    // The values are copied out while the window still exists.
    WhenModal<Tfrm_Verziokovetes>([&](Tfrm_Verziokovetes* d) {
        caption = d->windowTitle();
        text = d->lSzoveg->text();
        format = d->lSzoveg->textFormat();
        d->cbTobbetNe->setChecked(true);
        d->bOk->click();
    });
    CheckForUpdate(nullptr);
    QCOMPARE(caption, QStringLiteral("Verziókövetés: 26.0.0.711"));
    QCOMPARE(text, QStringLiteral("Újdonság: <b>gyorsabb</b> tábla"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(Accepted(), QStringLiteral("26.0.0.711"));
    QVERIFY(QFile::exists(m_ws->file(QStringLiteral("Verkov.txt"))));
    // silenced for the installation: the same answer shows nothing any more
    QVERIFY(!FetchUpdateNotice().show);
    // without the tick nothing is stored
    m_vendor->setVersionAnswer("26.0.0.712|Még újabb");
    WhenModal<Tfrm_Verziokovetes>([](Tfrm_Verziokovetes* d) { d->bOk->click(); });
    CheckForUpdate(nullptr);
    // 712 was shown but not ticked, so 711 stays the silenced version.
    QCOMPARE(Accepted(), QStringLiteral("26.0.0.711"));
}

void TestVendorNotices::newsWindowShowsLinkAndSilencingOnlyRaises()
{
    ExecSql(QStringLiteral("UPDATE beallit SET hirelfogadva = 3"));
    // The 3 equals the seen number just stored. The tags must reach the window as plain
    // characters.
    m_vendor->setNewsAnswer(3, QStringLiteral("7|Új <i>menü</i>|Holnaptól <script>x</script> új étlap.").toUtf8());
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
    // QPointer turns null when the window is deleted, which is what the wait further down looks
    // for.
    QPointer<Tfrm_Hirfolyam> w = CheckNews(nullptr);
    QVERIFY(w);
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Hírek"));
    QCOMPARE(w->lCim->text(), QStringLiteral("Új <i>menü</i>"));
    QCOMPARE(w->lSzoveg->text(), QStringLiteral("Holnaptól <script>x</script> új étlap."));
    QCOMPARE(w->lSzoveg->textFormat(), Qt::PlainText);
    QCOMPARE(w->lLink->text(), m_vendor->detailsUrl() + QStringLiteral("?hir=7"));
    w->openDetails();
    QCOMPARE(opened, QList<QUrl>{QUrl(m_vendor->detailsUrl() + QStringLiteral("?hir=7"))});
    w->cbTobbetNe->setChecked(true);
    w->bOk->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 2000);   // frees itself
    QCOMPARE(SeenNews(), 7);
    AcceptNews(5);   // a later silence of an older item
    // The stored number only rises: the tick took it from 3 to 7, and 5 must not pull it back, or
    // item 7 would be news again.
    QCOMPARE(SeenNews(), 7);
    // the next question carries the seen number
    QCOMPARE(FetchNews().number, 0);
    QCOMPARE(m_vendor->requests().last(), QStringLiteral("/hirfolyam.php?prg=30&hir=7"));
}

void TestVendorNotices::unusableAnswersShowNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("dropping");
    QTest::addColumn<QString>("logged");
    // The page holds text that looks like a newer version, so it has to be refused as a page, not
    // for want of a version.
    QTest::newRow("html page") << QByteArray("<!DOCTYPE html><html><body>26.0.0.999|x</body></html>") << 200 << false
                               << QStringLiteral("HTML oldal");
    QTest::newRow("empty") << QByteArray(" \r\n") << 200 << false << QStringLiteral("üres válasz");
    // The body alone would be a valid notice; the status has to rule it out.
    QTest::newRow("server error") << QByteArray("26.0.0.999|x") << 500 << false << QString();
    QTest::newRow("connection dropped") << QByteArray("26.0.0.999|x") << 200 << true << QString();
}

void TestVendorNotices::unusableAnswersShowNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, dropping);
    QFETCH(QString, logged);
    m_vendor->setVersionAnswer(body, status);
    m_vendor->setNewsAnswer(0, body.replace("26.0.0.999", "9"), status);
    m_vendor->setDropping(dropping);
    QVERIFY(!FetchUpdateNotice().show);
    QCOMPARE(FetchNews().number, 0);
    QCOMPARE(Accepted(), QStringLiteral("-"));
    QCOMPARE(SeenNews(), 0);
    // Rows without an expected log text check only that nothing is shown or stored.
    if (!logged.isEmpty())
        QVERIFY2(ProgramLog(*m_ws).contains(logged), qPrintable(ProgramLog(*m_ws)));
}

void TestVendorNotices::emptySettingSwitchesNoticesOff()
{
    m_vendor->setVersionAnswer("26.0.0.999|x");
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::Notices, QString());
    IniWriteString(QStringLiteral("Szolgaltato"), VendorKey::News, QString());
    QVERIFY(!FetchUpdateNotice().show);
    QCOMPARE(FetchNews().number, 0);
    // An empty address means that no request is sent at all, not merely that the answer is
    // ignored.
    QVERIFY(m_vendor->requests().isEmpty());
}

void TestVendorNotices::noticeFollowsWindowAfterTwoSeconds()
{
    m_vendor->setVersionAnswer("26.0.0.800|Új változat");
    QElapsedTimer t;
    t.start();
    qint64 shownAfter = -1;
    // Set up before the start, since the window opens by itself from a timer while the test waits.
    WhenModal<Tfrm_Verziokovetes>([&](Tfrm_Verziokovetes* d) {
        shownAfter = t.elapsed();
        d->bOk->click();
    }, 8000);
    {
        // The owner has to live through the wait.
        QWidget owner;
        StartVendorNotices(&owner);
        QTRY_VERIFY_WITH_TIMEOUT(shownAfter >= 0, 8000);
    }   // the window gone, its news timer goes with it
    // 1900 leaves 100 ms of slack below the two seconds, so a timer firing slightly early does not
    // fail the test.
    QVERIFY2(shownAfter >= 1900, qPrintable(QString::number(shownAfter)));
    QCOMPARE(Accepted(), QStringLiteral("-"));   // shown, not silenced
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
RAVIO_TEST_MAIN(TestVendorNotices)
#include "tst_vendor_notices.moc"
