// The weekly menu window on the demo database at a small and a large
// screen, kept for people to look at (build/artifacts/menu), not compared:
// the demo shows this week's subscribers and orders.

#include "core/db.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "menu/menu_tours.h"
#include "menu/menu_window.h"
#include "support/main_window_setup.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <memory>

class TestMenuPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windows();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestMenuPictures::initTestCase()
{
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    Workstation().teljesKep = false;
}

void TestMenuPictures::windows()
{
    PromptRecorder prompts;
    const QString dir = ArtifactsFolder(QStringLiteral("menu"));
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        const QString tag = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        menu::Tfrm_Main w;
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // the demo's first tour with its subscribers, this week's rows of the first one
        QVERIFY(w.pnlHet->text().contains(QStringLiteral(". hét Délelőtt: ")));
        QCOMPARE(w.gridUgyfel->model()->rowCount(), 3);
        QVERIFY(w.orders->rowCount() > 0);
        w.selectDay(3);
        QVERIFY(w.grab().save(dir + QStringLiteral("/main_window") + tag));

        Tfrm_TorzsTurnus tours(true);
        tours.openQuery(w.tour());
        tours.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tours));
        QVERIFY(tours.grab().save(dir + QStringLiteral("/tours") + tag));
        tours.reject();
    }
    QCOMPARE(prompts.entries().size(), 0);
}

RAVIO_TEST_MAIN(TestMenuPictures)
#include "tst_menu_pictures.moc"
