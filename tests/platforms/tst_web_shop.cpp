// The web shop's content against the real server: pictures copied into the
// picture folder and uploaded to an FTP server on loopback (replaced on
// both sides, never losing the only copy, the local copy kept when the
// upload fails), the banner saved by its first picture upload, deleting a
// banner keeps its pictures, and the web texts' key check, search, pick
// mode and footer colour.

#include "core/db.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "platforms/web_shop.h"
#include "sim/ftp_server.h"
#include "support/db_rows.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one account the simulated FTP server accepts. failedUploadKeepsLocalCopy() uses the same
// name with another password to get refused.
const QString kWebUser = QStringLiteral("kepfeltolto");
const QString kWebPassword = QStringLiteral("Kep-Jelszo-7");

// A file that cannot be opened gives "<missing>" instead of an empty array, so a failed comparison
// tells a missing file from an empty one.
QByteArray WebRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns the path so that a call can be used directly as the source of an upload, or an empty
// string if the file could not be opened or was written short. The file is closed when f goes out
// of scope, so the bytes are on disk before the caller reads them.
QString WebWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

class TestWebShop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictureCopiedAndUploaded();
    void pictureAlreadyInPlaceIsKept();
    void failedUploadKeepsLocalCopy();
    void firstPictureSavesNewBanner();
    void bannerDeleteKeepsPictures();
    void webTextNeedsKey();
    void ctrlEnterSavesWebText();
    void webTextSearchPickAndColour();

private:
    // Kept out of the private slots, because Qt Test would otherwise try to take it for a test
    // function.
    void useFtp(const FtpServerSim& ftp, const QString& password);
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // Holds the pictures a user would choose. It is apart from the picture folder, so copying
    // between the two can be checked.
    QTemporaryDir* m_sources = nullptr;
};

void TestWebShop::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestWebShop::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    m_sources = new QTemporaryDir;
    // PictureFolder() is meant to lead into this test's own workstation;
    // pictureAlreadyInPlaceIsKept() relies on the folder being called Kepek.
    Workstation().kepek = m_ws->file(QStringLiteral("Kepek"));
    // Uploading is off unless a test calls useFtp(), so the other tests only copy locally.
    Beall().kepftp = false;
    ExecSql(QStringLiteral("DELETE FROM banner"));
    ExecSql(QStringLiteral("DELETE FROM web_szoveg"));
}

void TestWebShop::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    // useFtp() changes the shared settings and points them at a server that ends with its test, so
    // they go back to the defaults here.
    Beall() = TBeall();
    delete m_sources;
    m_sources = nullptr;
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestWebShop::useFtp(const FtpServerSim& ftp, const QString& password)
{
    // A reference, so the assignments change the settings UploadPicture() works with. The port is
    // read from the server, so ftp.start() has to come before this call.
    TBeall& b = Beall();
    b.kepftp = true;
    b.kephost = QStringLiteral("127.0.0.1");
    b.kepport = ftp.port();
    b.kepuser = kWebUser;
    b.keppwd = password;
    // Relative to the server's root; the tests create this folder there before they upload.
    b.kepfolder = QStringLiteral("img/banner");
}

void TestWebShop::pictureCopiedAndUploaded()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("img/banner")));
    FtpServerSim ftp;
    QVERIFY2(ftp.start(root.path(), kWebUser, kWebPassword), qPrintable(ftp.error()));
    useFtp(ftp, kWebPassword);
    // The target name depends on the banner number alone, not on the chosen file: nyar.jpg becomes
    // banner7.jpg. That is why a second picture meets an existing file on both sides.
    const QString target = QDir(PictureFolder()).filePath(BannerBackgroundName(7));
    QCOMPARE(QFileInfo(target).fileName(), QStringLiteral("banner7.jpg"));
    const QString first = WebWrite(m_sources->filePath(QStringLiteral("nyar.jpg")), "JPEG-1 nyári kép");
    QVERIFY(UploadPicture(first, target));
    QCOMPARE(WebRead(target), QByteArray("JPEG-1 nyári kép"));
    QCOMPARE(WebRead(root.filePath(QStringLiteral("img/banner/banner7.jpg"))), QByteArray("JPEG-1 nyári kép"));
    // a second background picture for banner 7 replaces the file on both sides
    const QString second = WebWrite(m_sources->filePath(QStringLiteral("tel.jpg")), "JPEG-2");
    // The new content is shorter than the old, so leftovers of the first file would show up in the
    // comparison.
    QVERIFY(UploadPicture(second, target));
    QCOMPARE(WebRead(target), QByteArray("JPEG-2"));
    QCOMPARE(WebRead(root.filePath(QStringLiteral("img/banner/banner7.jpg"))), QByteArray("JPEG-2"));
    // The chosen file is copied, not moved: the user's original is still there with its content.
    QCOMPARE(WebRead(first), QByteArray("JPEG-1 nyári kép"));
    QCOMPARE(m_prompts->errors(), QStringList());
    // One file only: replacing the picture must not leave a temporary or backup copy in the
    // folder.
    QCOMPARE(QDir(PictureFolder()).entryList(QDir::Files), QStringList{QStringLiteral("banner7.jpg")});
}

void TestWebShop::pictureAlreadyInPlaceIsKept()
{
    const QString target = QDir(PictureFolder()).filePath(BannerSmallPictureName(3));
    QVERIFY(!WebWrite(target, "PNG egyetlen példány").isEmpty());
    // choosing the picture folder's own file must not remove it first
    QVERIFY(UploadPicture(target, target));
    QCOMPARE(WebRead(target), QByteArray("PNG egyetlen példány"));
    // ...also through another path to the same file
    QVERIFY(UploadPicture(m_ws->file(QStringLiteral("Kepek/../Kepek/banner3-k.png")), target));
    QCOMPARE(WebRead(target), QByteArray("PNG egyetlen példány"));
    // a missing source leaves the target as it was
    QVERIFY(!UploadPicture(m_sources->filePath(QStringLiteral("nincs.png")), target));
    // This one error belongs to the missing source; the two calls before it reported none.
    QCOMPARE(m_prompts->errors().size(), 1);
    QCOMPARE(WebRead(target), QByteArray("PNG egyetlen példány"));
}

void TestWebShop::failedUploadKeepsLocalCopy()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("img/banner")));
    FtpServerSim ftp;
    QVERIFY2(ftp.start(root.path(), kWebUser, kWebPassword), qPrintable(ftp.error()));
    // The server was started with kWebPassword, so this password is turned down at login.
    useFtp(ftp, QStringLiteral("rossz"));
    const QString source = WebWrite(m_sources->filePath(QStringLiteral("a.jpg")), "JPEG-A");
    const QString target = QDir(PictureFolder()).filePath(BannerBackgroundName(1));
    // False here does not mean that nothing happened: the local copy is made and stays, only the
    // upload is missing.
    QVERIFY(!UploadPicture(source, target));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(QStringLiteral("Hiba: Az FTP bejelentkezés sikertelen")),
             qPrintable(m_prompts->errors().first()));
    QCOMPARE(WebRead(target), QByteArray("JPEG-A"));
    // The login failed before any transfer, so the server's folder is still empty.
    QCOMPARE(QDir(root.filePath(QStringLiteral("img/banner"))).entryList(QDir::Files), QStringList());
}

void TestWebShop::firstPictureSavesNewBanner()
{
    const QString source = WebWrite(m_sources->filePath(QStringLiteral("hatter.jpg")), "JPEG-H");
    // A new banner has no number yet, but the picture's file name contains it. Choosing a picture
    // therefore has to save the banner first. The quotation marks in the title must come through
    // that save unchanged.
    Tfrm_TorzsBanner_Szerkeszt e(-1);
    e.eCimsor->setText(QStringLiteral("Nyári \"akció\""));
    e.eLink->setText(QStringLiteral("https://etterem.hu/akcio"));
    // The answer is prepared before the click, because the click asks for the file at once.
    m_prompts->answerFile(source);
    e.bHatterkep->click();
    const int banner = e.banner();
    QVERIFY(banner > 0);
    // The expected row ends in a bare separator because kiskep is still empty at this point.
    QCOMPARE(QueryRow(QStringLiteral("SELECT banner_nev, link, hatterkep, kiskep FROM banner WHERE banner = ")
                      + QString::number(banner)),
             QStringLiteral("Nyári \"akció\"|https://etterem.hu/akcio|") + BannerBackgroundName(banner) + QLatin1Char('|'));
    QCOMPARE(WebRead(QDir(PictureFolder()).filePath(BannerBackgroundName(banner))), QByteArray("JPEG-H"));
    // the small picture of the same banner, then Mégsem: the posted banner stays
    const QString small = WebWrite(m_sources->filePath(QStringLiteral("kicsi.png")), "PNG-K");
    m_prompts->answerFile(small);
    e.bKiskep->click();
    // The second picture goes to the row already saved; a changed number would mean that another
    // banner was inserted.
    QCOMPARE(e.banner(), banner);
    e.eCimsor->setText(QStringLiteral("el nem mentett"));
    e.bMegsem->click();
    QCOMPARE(CountRows(QStringLiteral("banner")), 1);
    // The small picture's name was stored by its upload, so it outlives Mégsem, while the title
    // typed afterwards does not.
    QCOMPARE(QueryRow(QStringLiteral("SELECT banner_nev, kiskep FROM banner")),
             QStringLiteral("Nyári \"akció\"|banner") + QString::number(banner) + QStringLiteral("-k.png"));
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestWebShop::bannerDeleteKeepsPictures()
{
    ExecSql(QStringLiteral("INSERT INTO banner (banner, banner_nev, link, szoveg, hatterkep) VALUES "
                           "(4, 'Menü', 'https://a.hu', 'Heti menü minden nap', 'banner4.jpg'), "
                           "(5, 'Pizza', 'https://b.hu', 'Két pizza egy áráért', NULL)"));
    const QString picture = WebWrite(QDir(PictureFolder()).filePath(QStringLiteral("banner4.jpg")), "JPEG-4");
    Tfrm_TorzsBanner w;
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.currentText(QStringLiteral("szovegstr")), QStringLiteral("Heti menü minden nap"));
    // The words need not stand next to each other: the text of banner 5 has "egy" between them.
    w.search(QStringLiteral("pizza áráért"));
    QCOMPARE(w.rowCount(), 1);
    // Banner 4 was filtered out by the search, so the full list is restored before it is looked
    // up.
    w.search(QString());
    w.openQuery(4);
    QCOMPARE(w.currentKey(), 4);
    // Prepared before the trigger, because deleting asks for confirmation.
    m_prompts->answerYesNo(true);
    w.aTorol->trigger();
    QCOMPARE(QueryColumn(QStringLiteral("SELECT banner FROM banner")), QStringList{QStringLiteral("5")});
    QCOMPARE(WebRead(picture), QByteArray("JPEG-4"));
}

void TestWebShop::webTextNeedsKey()
{
    Tfrm_TorzsWebSzoveg_Szerkeszt e(-1);
    e.eCim->setText(QStringLiteral("Rólunk"));
    e.mSzoveg->setPlainText(QStringLiteral("<p>Családi étterem</p>"));
    e.bOk->click();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Kulcs megadása kötelező")});
    // A QDialog's result is Rejected until it is accepted, so this shows that OK did not close the
    // editor as saved.
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QCOMPARE(CountRows(QStringLiteral("web_szoveg")), 0);
    e.eKulcs->setText(QStringLiteral("rolunk"));
    e.cbEzHtml->setChecked(true);
    e.bOk->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    // ezhtml is 'I' from the ticked box; ezfooter was not touched and is stored as 'N'.
    QCOMPARE(QueryRow(QStringLiteral("SELECT web_szoveg, kulcs, cim, szoveg, ezhtml, ezfooter FROM web_szoveg")),
             QString::number(e.savedId()) + QStringLiteral("|rolunk|Rólunk|<p>Családi étterem</p>|I|N"));
}

void TestWebShop::ctrlEnterSavesWebText()
{
    // Ctrl+Enter from the text goes through OK: the check, then the save
    Tfrm_TorzsWebSzoveg_Szerkeszt e(-1);
    auto* save = e.findChild<QAction*>(QStringLiteral("aMent"));
    QVERIFY(save);
    // The test triggers the action itself and sends no keys, so the key binding needs this check
    // of its own.
    QVERIFY(save->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    e.mSzoveg->setPlainText(QStringLiteral("Nyitva minden nap"));
    save->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Kulcs megadása kötelező")});
    QCOMPARE(CountRows(QStringLiteral("web_szoveg")), 0);
    e.eKulcs->setText(QStringLiteral("nyitvatartas"));
    // The refused save leaves the editor usable, so the same dialog succeeds once the key is
    // filled in.
    save->trigger();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(QueryRow(QStringLiteral("SELECT kulcs, szoveg FROM web_szoveg")),
             QStringLiteral("nyitvatartas|Nyitva minden nap"));
    // Mégsem of the banner editor leaves without a row
    Tfrm_TorzsBanner_Szerkeszt b(-1);
    b.eCimsor->setText(QStringLiteral("el nem mentett"));
    b.bMegsem->click();
    QCOMPARE(b.result(), int(QDialog::Rejected));
    // No picture was chosen, so nothing had saved the banner before Mégsem, unlike in
    // firstPictureSavesNewBanner().
    QCOMPARE(CountRows(QStringLiteral("banner")), 0);
}

void TestWebShop::webTextSearchPickAndColour()
{
    // The search word is in the title of row 2, the text of row 3 and the key of row 4, and
    // nowhere in row 1. Rows 1 and 3 are the footer texts.
    ExecSql(QStringLiteral("INSERT INTO web_szoveg (web_szoveg, kulcs, cim, szoveg, ezfooter) VALUES "
                           "(1, 'aszf', 'Feltételek', 'Általános szerződési feltételek', 'I'), "
                           "(2, 'bemutat', 'Rólunk', 'Bemutatkozás', 'N'), "
                           "(3, 'kapcsolat', 'Elérhetőség', 'Írjon nekünk! Bővebben: rólunk oldal', 'I'), "
                           "(4, 'rólunk2', 'Csapat', 'Szakácsaink', 'N')"));
    Tfrm_TorzsWebSzoveg w(3, false);
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.currentText(), 3);
    QVERIFY(!w.aElfogad->isVisible());
    // Row 0 is a footer text and row 1 is not. Column 1 carries the footer colour; column 0, the
    // key, must not.
    const QModelIndex footerTitle = w.grid->model()->index(0, 1);
    const QModelIndex footerKey = w.grid->model()->index(0, 0);
    QCOMPARE(w.grid->model()->data(footerTitle, Qt::BackgroundRole).value<QColor>(), QColor(196, 224, 255));
    QVERIFY(!w.grid->model()->data(footerKey, Qt::BackgroundRole).value<QColor>().isValid()
            || w.grid->model()->data(footerKey, Qt::BackgroundRole).value<QColor>() != QColor(196, 224, 255));
    QVERIFY(!w.grid->model()->data(w.grid->model()->index(1, 1), Qt::BackgroundRole).value<QColor>().isValid());
    w.search(QStringLiteral("rólunk"));
    QCOMPARE(w.rowCount(), 3);   // by title, by text and by key
    w.search(QString());

    // The second argument turns on pick mode: the accept action shows up, and after it the caller
    // reads the chosen key from currentText().
    Tfrm_TorzsWebSzoveg pick(2, true);
    QVERIFY(pick.aElfogad->isVisible());
    pick.aElfogad->trigger();
    QCOMPARE(pick.result(), int(QDialog::Accepted));
    QCOMPARE(pick.currentText(), 2);
}

RAVIO_TEST_MAIN(TestWebShop)
#include "tst_web_shop.moc"
