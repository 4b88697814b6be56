// The online platforms' commands of the main window on the demo data: their
// captions, the rights they need (checked when they run), and the windows
// they open.

#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "platforms/exports.h"
#include "platforms/falatozz.h"
#include "platforms/web_shop.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAction>
#include <QtTest>

#include <memory>

// Both tests log in to a real main window and trigger its commands by action name, once as admin
// and once as a user stripped of rights. A triggered command blocks while its modal window is
// open, so whatever closes that window is set up before the trigger.
class TestPlatformCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsOpenTheirWindows();
    void rightsCheckedWhenRun();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestPlatformCommands::initTestCase()
{
    // Set before the first Tfrm_Main is created, and in force for the whole process.
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

void TestPlatformCommands::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I', vanntak = 'N'"));
    QVERIFY(StoreTestConnection(m_db, QStringLiteral("Teszt pult")));
}

void TestPlatformCommands::cleanup()
{
    m_ws.reset();
    ReopenMainConnection(m_db);
}

void TestPlatformCommands::commandsOpenTheirWindows()
{
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("admin");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(w.action(QStringLiteral("aFalatozz"))->text(), QStringLiteral("www.falatozz.hu interfész"));
    QCOMPARE(w.action(QStringLiteral("aFoodPanda"))->text(), QStringLiteral("FoodPanda, Falatozz, stb. árlista export"));
    QCOMPARE(w.action(QStringLiteral("aWebBanner"))->text(), QStringLiteral("Bannerek"));
    QCOMPARE(w.action(QStringLiteral("aWebSzoveg"))->text(), QStringLiteral("Szövegek"));
    // Only the enabled state is checked for aFoodPanda and aFoodPandaOssz; the other four are also
    // triggered below.
    for (const char* name : {"aFalatozz", "aFoodPanda", "aCsv", "aFoodPandaOssz", "aWebBanner", "aWebSzoveg"})
        QVERIFY2(w.action(QLatin1String(name))->isEnabled(), name);
    QStringList opened;
    int rows = -1;
    // Rejecting the dialog ends its modal loop and lets trigger() return. The class name comes
    // from the meta-object, so it is that of the window actually opened.
    const auto note = [&opened](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        d->reject();
    };
    WhenModal<Tfrm_Falatozz>(note);
    w.trigger(QStringLiteral("aFalatozz"));
    // The row count has to be read while the window is still open, hence a handler of its own.
    // Since rows starts at -1, a handler that never ran cannot pass for a count.
    WhenModal<Tfrm_TorzsCsvExp>([&opened, &rows](Tfrm_TorzsCsvExp* d) {
        opened << QStringLiteral("Tfrm_TorzsCsvExp");
        rows = d->rowCount();
        d->reject();
    });
    w.trigger(QStringLiteral("aCsv"));
    WhenModal<Tfrm_TorzsBanner>(note);
    w.trigger(QStringLiteral("aWebBanner"));
    WhenModal<Tfrm_TorzsWebSzoveg>(note);
    w.trigger(QStringLiteral("aWebSzoveg"));
    // One comparison checks both that every window opened and that each command opened the right
    // one, in order.
    QCOMPARE(opened, (QStringList{QStringLiteral("Tfrm_Falatozz"), QStringLiteral("Tfrm_TorzsCsvExp"),
                                  QStringLiteral("Tfrm_TorzsBanner"), QStringLiteral("Tfrm_TorzsWebSzoveg")}));
    QCOMPARE(rows, 2);   // the demo's definitions
    w.close();
}

// The user logs in normally and the refusal comes only on triggering, as an error message instead
// of a window.
void TestPlatformCommands::rightsCheckedWhenRun()
{
    ExecSql(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'N', nyomtathat = 'N', csakmainyomtat = 'N' "
                           "WHERE felhasznalo = 'pult'"));
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    // A window that did open would hold trigger() up, so the guard has to be in place before the
    // loop.
    RejectStrayModalsAfter(3000);   // none of the windows may open
    for (const char* name : {"aFalatozz", "aCsv", "aFoodPandaOssz"})
        w.trigger(QLatin1String(name));
    // Expects the same refusal three times, once per command, and no other error.
    QCOMPARE(prompts.errors(), QStringList(3, QStringLiteral("Nincs jogosultság a művelethez.")));
    w.close();
}

RAVIO_TEST_MAIN(TestPlatformCommands)
#include "tst_platform_commands.moc"
