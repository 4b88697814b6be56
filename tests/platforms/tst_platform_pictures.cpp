// Pictures of the online platforms' windows on the demo database, kept for
// people to look at (build/artifacts/platforms), not compared: the Falatozz
// window with its composed command, the export list and editor, the banner
// list and the web text list.

#include "core/db.h"
#include "platforms/export_editor.h"
#include "platforms/exports.h"
#include "platforms/falatozz.h"
#include "platforms/web_shop.h"
#include "support/main_window_setup.h"
#include "support/pdf_pictures.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestPlatformPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windows();

private:
    TestDatabase m_db;
    // Declared after m_db, so it is destroyed first, while the database object still exists.
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestPlatformPictures::initTestCase()
{
    // The row counts checked in windows() and the export definition with key 2 come from the demo
    // data loaded here.
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
}

void TestPlatformPictures::windows()
{
    const QString dir = ArtifactsFolder(QStringLiteral("platforms"));
    // A QVERIFY inside the lambda leaves only the lambda, so one failed picture does not stop the
    // others. The window must be exposed before grab(), or the picture could be taken before it is
    // laid out.
    const auto picture = [&dir](QWidget& w, const QString& name) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    {
        // Each window lives in its own block and is gone before the next one opens.
        Tfrm_Falatozz w;
        w.resize(1000, 560);
        w.synchronise();
        // synchronise() has to have composed the command first, otherwise the picture would show
        // an empty field.
        QVERIFY(w.mParancs->toPlainText().startsWith(QStringLiteral("curl -X 'POST'")));
        picture(w, QStringLiteral("falatozz"));
    }
    {
        Tfrm_TorzsCsvExp w;
        QCOMPARE(w.rowCount(), 2);
        picture(w, QStringLiteral("exports"));
    }
    {
        Tfrm_TorzsCsvExp_Szerkeszt w(2);
        picture(w, QStringLiteral("export_editor"));
        // The editor is pictured twice, once for each of its first two pages.
        w.pages->setCurrentIndex(1);
        picture(w, QStringLiteral("export_editor_file"));
    }
    {
        Tfrm_TorzsBanner w;
        QCOMPARE(w.rowCount(), 2);
        picture(w, QStringLiteral("banners"));
    }
    {
        Tfrm_TorzsWebSzoveg w(-1, false);
        QCOMPARE(w.rowCount(), 3);
        picture(w, QStringLiteral("web_texts"));
    }
}

RAVIO_TEST_MAIN(TestPlatformPictures)
#include "tst_platform_pictures.moc"
