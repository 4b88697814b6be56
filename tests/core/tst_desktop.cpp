// Outside effects behind seams: downloads from a loopback HTTP server, the
// new-order sound, web links.

#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/lookups.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
// Answers every request with one canned HTTP response; loopback only.
class HttpStub : public QTcpServer {
public:
    explicit HttpStub(QByteArray response) : m_response(std::move(response))
    {
        // Port 0 lets the system pick a free port, so parallel runs do not clash; url() builds the
        // address from the port actually given.
        listen(QHostAddress::LocalHost, 0);
        // The stub lives in the test's own thread, so it can answer only while DownloadFile runs
        // an event loop as it waits.
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_request += s->readAll();
                // A request may arrive in pieces. The blank line marks the end of its header, and
                // until then the handler just collects.
                if (!m_request.contains("\r\n\r\n"))
                    return;
                if (!m_silent)
                    s->write(m_response);
                s->disconnectFromHost();
            });
        });
    }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
    QByteArray request() const { return m_request; }
    void setSilent() { m_silent = true; }
private:
    QByteArray m_response;
    // Gathers the bytes of all connections and is not cleared, so each stub suits a single
    // request.
    QByteArray m_request;
    bool m_silent = false;
};

QByteArray Http(int status, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

// The replaced opener, beeper and player refer to local variables of a test, so each test that
// sets them passes {} before it returns.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void downloadWritesFile();
    void downloadFailures();
    void downloadTimesOut();
    void webLinksOnlyHttp();
    void newOrderSound();
};

void TestDesktop::downloadWritesFile()
{
    TempWorkstation ws;
    HttpStub server(Http(200, "verzio=26.0.0.709\r\nő"));
    const QString file = ws.file(QStringLiteral("hir.txt"));
    QVERIFY(DownloadFile(server.url(QStringLiteral("/hir.txt")), file, 5000));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes: neither the line break nor the accented letter may be converted on
    // the way to disk.
    QCOMPARE(f.readAll(), QByteArray("verzio=26.0.0.709\r\nő"));
    QVERIFY(server.request().startsWith("GET /hir.txt HTTP/1.1"));
}

// An error status, a scheme other than http and a refused connection all aim at the same existing
// file.
void TestDesktop::downloadFailures()
{
    TempWorkstation ws;
    const QString file = ws.write(QStringLiteral("regi.txt"), "régi");
    QFile old(file);
    HttpStub missing(Http(404, "nincs"));
    QVERIFY(!DownloadFile(missing.url(QStringLiteral("/x")), file, 5000));
    QVERIFY(!DownloadFile(QUrl(QStringLiteral("file:///etc/passwd")), file, 5000));
    QVERIFY(!DownloadFile(QUrl(QStringLiteral("http://127.0.0.1:1/x")), file, 5000));   // refused
    // Opened only after the last attempt, so that the test itself does not hold the file while
    // downloads might replace it.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("régi"));   // a failed download leaves the file as it was
}

void TestDesktop::downloadTimesOut()
{
    TempWorkstation ws;
    HttpStub silent(QByteArray{});
    silent.setSilent();
    QElapsedTimer t;
    t.start();
    QVERIFY(!DownloadFile(silent.url(QStringLiteral("/lassu")), ws.file(QStringLiteral("x")), 300));
    QVERIFY(t.elapsed() < 5000);
}

void TestDesktop::webLinksOnlyHttp()
{
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
    QVERIFY(OpenWebUrl(QUrl(QStringLiteral("https://example.org/a"))));
    QVERIFY(!OpenWebUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    QVERIFY(!OpenWebUrl(QUrl(QStringLiteral("javascript:alert(1)"))));
    // Only the https link reached the opener; the other two were turned down before it was called.
    QCOMPARE(opened.size(), 1);
    SetUrlOpener({});
}

void TestDesktop::newOrderSound()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    int beeps = 0;
    QStringList played;
    SetBeeper([&] { ++beeps; });
    // Stands for a player that cannot read the file: it notes the name, supplies a reason and
    // reports failure.
    SetSoundPlayer([&](const QString& file, QString* error) {
        played << file;
        *error = QStringLiteral("rossz formátum");
        return false;
    });
    PlayNewOrderSound();   // no file set: beep
    QCOMPARE(beeps, 1);
    const QString wav = ws.write(QStringLiteral("uj.wav"), "nem hang");
    // PlayNewOrderSound reads the file name from this setting, so the next call goes to the player
    // and not to the beeper.
    IniWriteString(QStringLiteral("Nyomtatas"), QStringLiteral("HangFile"), wav);
    PlayNewOrderSound();
    QCOMPARE(played, QStringList{wav});
    // The player's reason is appended on a second line of the message.
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Sérült hangfile, hanglejátszás leállítva\r\nrossz formátum")});
    PlayNewOrderSound();   // forgotten: no second try, no second message
    QCOMPARE(played.size(), 1);
    QCOMPARE(prompts.errors().size(), 1);
    // The first call gave one beep and the two later calls together one more, so a broken sound
    // file does not leave new orders silent for good.
    QCOMPARE(beeps, 2);
    SetBeeper({});
    SetSoundPlayer({});
}

RAVIO_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
