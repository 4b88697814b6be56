// The main window's start and exit, its rights, and the settings window,
// against the real server with scripted answers.

#include "admin/database_window.h"
#include "admin/sql_console.h"
#include "apps/ravio_futar/logo_window.h"
#include "apps/ravio_futar/main_window.h"
#include "apps/ravio_futar/settings_window.h"
#include "catalogue/price_list.h"
#include "couriers/settlement.h"
#include "customers/customer_panel.h"
#include "orders/board.h"
#include "orders/order_entry_window.h"
#include "orders/order_view.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/stored_connections.h"
#include "core/workstation_settings.h"
#include "cashdesk/cash_desk.h"
#include "sim/tcp_proxy.h"
#include "stock/stock_count.h"
#include "stock/stock_documents.h"
#include "stock/stock_items.h"
#include "stock/warehouses.h"
#include "reports/chart_windows.h"
#include "reports/report_catalogue.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/import_window.h"
#include "ui/login_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {
// Gives the whole content of the file, or an empty array when it can't be opened, so a missing
// file and an empty one compare as equal. failedStartupSavesNothing() relies on it to compare the
// settings file byte by byte.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// One database serves all the tests of the class, while each test gets a workstation of its own.
// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test, so a row left changed in the database can reach the tests further down.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsAndSavesAtExit();
    void ntakAndLoginActions();
    void refusedWithoutRight();
    void stockCommands();
    void cashCommands();
    void administrationCommands();
    void reportCommands();
    void failedStartupSavesNothing();
    void reloginCancelledKeepsUser();
    void settingsSaved();
    void settingsCancelledChangesNothing();
    void settingsTooLongStaysOpen();
    void logoFades();
    void screenshots();
    void databaseAwayAndBack();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

// The tests use the users admin and pult and the orders 4 and 6 without inserting them; this
// single create() comes before all of them. If it fails, Qt Test skips the rest of the class.
void TestMainWindow::initTestCase()
{
    // Set for the whole process, before the first main window is built. logoFades() is not
    // concerned: it builds its LogoWindow directly.
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
}

// Brings every test to the same start: a new workstation first, then the program's state, then the
// settings row, and last the stored connection. A test that needs other settings changes the row
// itself before it builds its window.
void TestMainWindow::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // With vanbelep 'N' the main window starts without a login; tests about rights switch it to
    // 'I' first. The deletion password is cleared because settingsSaved() leaves one behind.
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', vanntak = 'N', toroljelszo = NULL"));
    // The name given here comes back in startsAndSavesAtExit(), in brackets in the window title
    // and as the application title.
    QVERIFY(StoreTestConnection(m_db, QStringLiteral("Teszt pult")));
}

// The main connection is opened again after each test because a test may leave it changed, as
// databaseAwayAndBack() does when it leads it through a proxy.
void TestMainWindow::cleanup()
{
    m_ws.reset();
    ReopenMainConnection(m_db);
}

// Checks the running window first and the settings file after close(), because the values looked
// for are those written at exit.
void TestMainWindow::startsAndSavesAtExit()
{
    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(w.windowTitle(), QStringLiteral("Ravio Futár V26.0.0.708: [Demó Étterem Kft. (Teszt pult)]"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The display name is the program's title (print jobs, task bar), but
    // never Qt's display name, which window managers append to every caption.
    QCOMPARE(ApplicationTitle(), QStringLiteral("Teszt pult"));
    // Qt answers with the application name as long as no display name has been set, so equality is
    // how an unset display name shows.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(w.windowHandle()->title(), w.windowTitle());
    QVERIFY(w.statusPanel(5)->text().contains(QLatin1Char(':')));
    // Compares the year and its dot alone, taken from the server's date and not from this
    // computer's clock.
    QVERIFY(w.dayPanel()->text().startsWith(ServerDate().toString(QStringLiteral("yyyy."))));
    QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("sorrend: ügyfél"));   // the customer list, sorted by name
    QVERIFY(w.summaryPanel()->isVisible());
    // the price list reaches the item import and the garnish list
    QVERIFY(PriceListOuterWindows().importItems && PriceListOuterWindows().showGarnishes);
    w.action(QStringLiteral("aSzur"))->trigger();   // the customer box now filters
    w.close();
    // Opened after close() so that it reads what the exit wrote; MindentKeres is '0' because the
    // customer box was switched to filtering just before.
    const IniFile ini(IniPath());
    QCOMPARE(ini.readString(QStringLiteral("Alapertek"), QStringLiteral("MindentKeres")), QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("Screen"), QStringLiteral("FontSize")), QStringLiteral("9"));
    QVERIFY(ini.hasKey(QStringLiteral("frm_Main"), QStringLiteral("Width")));
    QVERIFY(!ReadStoredConnections(ini).isEmpty());   // the stored connection survives the write
}

// Covers the actions that depend on two settings: with vanntak and vanbelep both at 'I', the day
// closing and the login command are visible to admin.
void TestMainWindow::ntakAndLoginActions()
{
    // Must come before the window is built: the login takes place in the constructor, as the count
    // of one login call right after it shows.
    ExecSql(QStringLiteral("UPDATE beallit SET vanntak = 'I', vanbelep = 'I'"));
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("admin");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QCOMPARE(dialogs.loginCalls, 1);
    QVERIFY(w.action(QStringLiteral("aNapZar"))->isVisible());
    QVERIFY(w.action(QStringLiteral("aBejelentkezik"))->isVisible());
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("felhasználó: admin"));
    QString opened;
    // The handler is set up before the command, since trigger() comes back only when the modal
    // window has closed. Without reject() the test would hang in that window.
    WhenModal<ImportWindow>([&opened](ImportWindow* d) {
        opened = d->objectName();
        d->reject();
    });
    // The import window is recognised by its object name, because its class is the general
    // ImportWindow and does not tell which import was opened.
    w.trigger(QStringLiteral("aUgyfelImport"));
    QCOMPARE(opened, QStringLiteral("Tfrm_UgyfelFrissit"));
    w.close();
}

// The counterpart of ntakAndLoginActions(): pult logs in and both commands answer with the refusal
// text. vanntak is still 'N' from init(), and the day closing is hidden.
void TestMainWindow::refusedWithoutRight()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    QVERIFY(!w.action(QStringLiteral("aNapZar"))->isVisible());
    PromptRecorder prompts;
    RejectStrayModalsAfter(3000);   // the settings window must not open at all
    w.trigger(QStringLiteral("aBeallit"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    // Emptied so that the next comparison sees the second command's message alone; otherwise the
    // list would hold two.
    prompts.clear();
    w.trigger(QStringLiteral("aUgyfelImport"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    w.close();
}

// Runs in two halves. admin opens the windows one after another; then pult, stripped of the
// rights, tries eight commands and gets eight refusals. The inner block destroys admin's window
// before the second one logs in.
void TestMainWindow::stockCommands()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    // Both users' rights are written before either of them logs in, so that each login meets the
    // rights meant for it.
    ExecSql(QStringLiteral("UPDATE felhasznalo SET leltarozhat = 'I', keszletnyom = 'I' WHERE felhasznalo = 'admin'"));
    ExecSql(QStringLiteral("UPDATE felhasznalo SET torzsszerkeszt = 'N', leltarozhat = 'N', keszletnyom = 'N', "
                           "rendszergazda = 'N', nyomtathat = 'N', csakmainyomtat = 'N' WHERE felhasznalo = 'pult'"));
    {
        ScriptedDialogs dialogs;
        dialogs.loginUser = QStringLiteral("admin");
        Tfrm_Main w(&dialogs);
        QVERIFY(!w.startupFailed());
        // the price list's "Új alapanyag" gets the stock item window
        QVERIFY(PriceListOuterWindows().pickStockItem);
        QString opened;
        // Takes the base class QDialog, so the same handler fits all four window types below. It
        // notes the real class name through the meta-object, then rejects the window so that
        // trigger() can return.
        const auto note = [&opened](QDialog* d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        };
        WhenModal<Tfrm_TorzsGyujto>(note);
        w.trigger(QStringLiteral("aGyujto"));
        QCOMPARE(opened, QStringLiteral("Tfrm_TorzsGyujto"));
        // one warehouse: the count opens without asking which
        opened.clear();
        WhenModal<Tfrm_KeszletModosit>(note);
        w.trigger(QStringLiteral("aKeszletModosit"));
        QCOMPARE(opened, QStringLiteral("Tfrm_KeszletModosit"));
        opened.clear();
        WhenModal<Tfrm_Bevet>(note);
        w.trigger(QStringLiteral("aBevetelez"));
        QCOMPARE(opened, QStringLiteral("Tfrm_Bevet"));
        opened.clear();
        WhenModal<Tfrm_TorzsRaktar>(note);
        w.trigger(QStringLiteral("aRaktar"));
        QCOMPARE(opened, QStringLiteral("Tfrm_TorzsRaktar"));
        QCOMPARE(w.action(QStringLiteral("aGyujto"))->text(), QStringLiteral("Gyűjtők (raktári készletek)"));
        QCOMPARE(w.action(QStringLiteral("aAlapaFogyBong"))->text(), QStringLiteral("Alapanyagfogyás böngésző"));
        // a closed shift locks the stock documents with the order commands
        PromptRecorder prompts;
        w.setShiftClosed(true);
        QVERIFY(!w.action(QStringLiteral("aBevetelez"))->isEnabled());
        // The window's own trigger() gets through to the command although its action is disabled,
        // which is how the message about the closed shift can be checked. QAction::trigger() does
        // nothing on a disabled action.
        w.trigger(QStringLiteral("aBevetelez"));
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Lezárt műszak.")});
        w.setShiftClosed(false);
        w.close();
    }
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    ModalGuard guard(5000);   // no window may open
    const QStringList commands{"aGyujto", "aKategoria", "aRaktar", "aKeszletModosit", "aKeszlet", "aBevetelez",
                               "aRaktMozog", "aAlapaFogyBong"};
    for (const QString& name : commands) {
        // The commands stay enabled for a user without rights; the refusal comes when the command
        // is run. An action greyed out instead would fail here.
        QVERIFY2(w.action(name)->isEnabled(), qPrintable(name));
        w.trigger(name);
    }
    // One refusal for each command and nothing else: eight names, eight equal texts. A command
    // that opened its window or kept silent would make the list shorter.
    QCOMPARE(prompts.errors(), QStringList(commands.size(), QStringLiteral("Nincs jogosultság a művelethez.")));
    w.close();
}

// The first half walks the catalogue as admin and builds the list of commands that need a right;
// the second half runs that list as pult. A report or chart added to the catalogue is therefore
// tested without a change here.
void TestMainWindow::reportCommands()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ExecSql(QStringLiteral("UPDATE felhasznalo SET nyomtathat = 'N', csakmainyomtat = 'N' WHERE felhasznalo = 'pult'"));
    QStringList guarded;
    {
        ScriptedDialogs dialogs;
        dialogs.loginUser = QStringLiteral("admin");
        Tfrm_Main w(&dialogs);
        QVERIFY(!w.startupFailed());
        for (const CatalogueEntry& e : ReportCatalogue()) {
            QAction* a = w.action(QLatin1String(e.action));
            QVERIFY2(a && a->isEnabled(), e.action);
            QCOMPARE(a->text(), e.caption);
            // Reports with the period rule Day or Tomorrow are left out of the list, so the
            // refusals counted at the end are those of the other reports and of the charts.
            if (e.rule != PeriodRule::Day && e.rule != PeriodRule::Tomorrow)
                guarded << QLatin1String(e.action);
        }
        for (const ChartCommand& c : ChartCommands()) {
            QVERIFY2(w.action(QLatin1String(c.action))->isEnabled(), c.action);
            guarded << QLatin1String(c.action);
        }
        QCOMPARE(w.action(QStringLiteral("aNyomNapi"))->shortcut(), QKeySequence(Qt::Key_F7));
        w.close();
    }
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    ModalGuard guard(5000);   // no window may open
    for (const QString& name : guarded)
        w.trigger(name);
    QCOMPARE(prompts.errors(), QStringList(guarded.size(), QStringLiteral("Nincs jogosultság a művelethez.")));
    w.close();
}

// admin opens the cash desk and starts the register tool; pult, without the two rights, is refused
// on three commands.
void TestMainWindow::cashCommands()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ExecSql(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'N', futelszamolhat = 'N' WHERE felhasznalo = 'pult'"));
    {
        ScriptedDialogs dialogs;
        dialogs.loginUser = QStringLiteral("admin");
        Tfrm_Main w(&dialogs);
        QVERIFY(!w.startupFailed());
        QString opened;
        WhenModal<Tfrm_Kassza>([&opened](Tfrm_Kassza* d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        });
        w.trigger(QStringLiteral("aKassza"));
        QCOMPARE(opened, QStringLiteral("Tfrm_Kassza"));
        QCOMPARE(w.action(QStringLiteral("aKassza"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
        // the register maker's tool starts from the program's folder, through the desktop
        QStringList started;
        // Stands in for the desktop: it notes the path and returns false, so no program is started
        // and the branch that reports a failed start runs.
        SetProgramStarter([&started](const QString& path) {
            started << path;
            return false;
        });
        Workstation().penztargepTipus = 1;
        PromptRecorder prompts;
        w.trigger(QStringLiteral("aPenztargepExe"));
        // The starter holds a reference to the local list, and a failing QCOMPARE leaves the
        // function at once. Both it and the workstation setting are therefore put back before the
        // first check, or a failure here would reach the later tests.
        SetProgramStarter({});
        Workstation().penztargepTipus = 0;
        QCOMPARE(started.size(), 1);
        QVERIFY(started.first().startsWith(QCoreApplication::applicationDirPath()));
        QCOMPARE(prompts.errors(), QStringList{QStringLiteral("A program nem indítható: ") + started.first()});
        w.close();
    }
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    ModalGuard guard(5000);   // no window may open
    const QStringList commands{"aKassza", "aKasszaNyom", "aKasszaFiztipNyom"};
    for (const QString& name : commands)
        w.trigger(name);
    QCOMPARE(prompts.errors(), QStringList(commands.size(), QStringLiteral("Nincs jogosultság a művelethez.")));
    w.close();
}

// admin opens the storage list and the query window and writes a backup to a file; pult is refused
// on the same three commands, which are enabled for him too.
void TestMainWindow::administrationCommands()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ExecSql(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'N' WHERE felhasznalo = 'pult'"));
    {
        ScriptedDialogs dialogs;
        dialogs.loginUser = QStringLiteral("admin");
        Tfrm_Main w(&dialogs);
        QVERIFY(!w.startupFailed());
        QVERIFY(w.shownSteps().startNotices);   // the vendor's notices after the window shows
        QCOMPARE(w.action(QStringLiteral("aSQL"))->text(), QStringLiteral("Szabad lekérdezés"));
        QStringList opened;
        WhenModal<Tfrm_Adatbazis>([&opened](Tfrm_Adatbazis* d) {
            // Title and row count are joined in one text, so "Tárhelyek1" below means the window
            // titled "Tárhelyek" with one row, the connection stored by init().
            opened << d->windowTitle() + QString::number(d->rows().size());
            d->reject();
        });
        w.trigger(QStringLiteral("aAdatbazis"));
        WhenModal<Tfrm_SQL>([&opened](Tfrm_SQL* d) {
            opened << d->windowTitle();
            d->reject();
        });
        w.trigger(QStringLiteral("aSQL"));
        QCOMPARE(opened, (QStringList{QStringLiteral("Tárhelyek1"), QStringLiteral("SQL lekérdezés")}));
        PromptRecorder prompts;
        const QString file = m_ws->file(QStringLiteral("mentes-most.sql"));
        // The file name is laid ready before the command, which asks for it while it runs.
        prompts.answerFile(file);
        w.trigger(QStringLiteral("aBiztMent"));
        QCOMPARE(prompts.errors(), QStringList());
        QCOMPARE(prompts.texts().last(), QStringLiteral("A biztonsági mentés elkészült: ") + file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Looks into the file itself, since the message alone would not prove that data was
        // written; the rows of the user table stand for the rest.
        QVERIFY(f.readAll().contains("INSERT IGNORE INTO `felhasznalo`"));
        w.close();
    }
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("pult");
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    PromptRecorder prompts;
    ModalGuard guard(5000);   // no window may open
    const QStringList commands{"aAdatbazis", "aBiztMent", "aSQL"};
    for (const QString& name : commands) {
        QVERIFY2(w.action(name)->isEnabled(), qPrintable(name));
        w.trigger(name);
    }
    QCOMPARE(prompts.errors(), QStringList(commands.size(), QStringLiteral("Nincs jogosultság a művelethez.")));
    w.close();
}

void TestMainWindow::failedStartupSavesNothing()
{
    ExecSql(QStringLiteral("INSERT INTO verzio (verzio) VALUES ('27.0.0.1')"));
    // Read before the window exists, after init() has stored the connection, so any difference
    // later comes from the failed start.
    const QByteArray before = FileBytes(IniPath());
    PromptRecorder prompts;
    ScriptedDialogs dialogs;
    {
        // The window lives in a block of its own, so the file is compared after its destructor has
        // run and a write made there would show as well.
        Tfrm_Main w(&dialogs);
        QVERIFY(w.startupFailed());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 3000);   // the close timer ends it
    }
    // Opened anew so that the DELETE doesn't depend on the state in which the failed start left
    // the connection. The version row goes before the last two checks, because a failing check
    // leaves the function and the row would then stop the next windows from starting.
    OpenMainConnection(m_db.params());
    ExecSql(QStringLiteral("DELETE FROM verzio WHERE verzio = '27.0.0.1'"));
    QCOMPARE(prompts.errors().size(), 1);
    QCOMPARE(FileBytes(IniPath()), before);
}

// The login at the start is answered by ScriptedDialogs, while the command opens the real login
// window, driven here through its own fields. It is cancelled once and then used to change from
// admin to pult.
void TestMainWindow::reloginCancelledKeepsUser()
{
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    ScriptedDialogs dialogs;
    dialogs.loginUser = QStringLiteral("admin");
    Tfrm_Main w(&dialogs);
    WhenModal<Tfrm_Login>([](Tfrm_Login* d) { d->bCancel->click(); });
    w.trigger(QStringLiteral("aBejelentkezik"));
    QCOMPARE(CurrentSession().userName, QStringLiteral("admin"));
    // The right is checked along with the name: a cancelled login must leave both, and the change
    // to pult below must replace both.
    QVERIFY(CurrentSession().rights.rendszergazda);
    WhenModal<Tfrm_Login>([](Tfrm_Login* d) {
        d->eUser->setText(QStringLiteral("pult"));
        d->ePassword->setText(QStringLiteral("pirosfa"));
        d->bOk->click();
    });
    w.trigger(QStringLiteral("aBejelentkezik"));
    QCOMPARE(CurrentSession().userName, QStringLiteral("pult"));
    QVERIFY(!CurrentSession().rights.rendszergazda);
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("felhasználó: pult"));
    w.close();
}

// Fills in fields of both kinds, saves, and reads each value back from where it belongs. A second
// window then changes the deletion password, so the first save's hash is also the input of the
// second.
void TestMainWindow::settingsSaved()
{
    // Puts a password in clear text into the row before the settings window is built; the window
    // is then saved without touching that field.
    ExecSql(QStringLiteral("UPDATE beallit SET toroljelszo = 'regi-titok'"));
    PromptRecorder prompts;
    Tfrm_Beallit dlg;
    QCOMPARE(dlg.tabs()->count(), 12);
    QCOMPARE(dlg.tabs()->tabText(0), QStringLiteral("Rendszer - Alap"));
    // A plain name is a column of the settings row in the database; a name with a slash is a
    // section and key of this workstation's own settings. The checks after save() follow the same
    // split.
    qobject_cast<QCheckBox*>(dlg.control(QStringLiteral("vannaplozas")))->setChecked(true);
    qobject_cast<QSpinBox*>(dlg.control(QStringLiteral("idokoz")))->setValue(3);
    // The quote and the backslash are special characters in an SQL string, so the value comes back
    // unchanged only if it was escaped properly on its way.
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("ravioosszevont_nev")))->setText(QStringLiteral("O'Brien \\ adatbázis"));
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Alapertek/AlapVaros")))->setText(QStringLiteral("Győr"));
    qobject_cast<QCheckBox*>(dlg.control(QStringLiteral("Printers/nw2")))->setChecked(true);
    // Text after the number must not spoil the value: "24 pt" is read back as 24.
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Barcode/BarcodeFontSize")))->setText(QStringLiteral("24 pt"));
    dlg.save();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Indítsa újra a programot a beállítások érvénybe léptetéséhez.")});
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', vannaplozas, idokoz, ravioosszevont_nev) FROM beallit"), QString()),
             QStringLiteral("I|3|O'Brien \\ adatbázis"));
    // an old clear deletion password is kept, but as a hash from now on
    const QString stored = QueryStr(QStringLiteral("SELECT toroljelszo FROM beallit"), QString());
    QVERIFY(IsHashedDeletionPassword(stored));
    QVERIFY(DeletionPasswordMatches(stored, QStringLiteral("regi-titok")));
    QCOMPARE(Workstation().alapVaros, QStringLiteral("Győr"));
    QVERIFY(Workstation().nw2);
    QCOMPARE(Workstation().barcodeFontSize, 24);
    // a new deletion password
    Tfrm_Beallit again;
    qobject_cast<QLineEdit*>(again.control(QStringLiteral("toroljelszo")))->setText(QStringLiteral("új törlő"));
    again.save();
    const QString second = QueryStr(QStringLiteral("SELECT toroljelszo FROM beallit"), QString());
    QVERIFY(DeletionPasswordMatches(second, QStringLiteral("új törlő")));
    // The old password must stop matching; without this check a comparison that accepted
    // everything would pass.
    QVERIFY(!DeletionPasswordMatches(second, QStringLiteral("regi-titok")));
    // Puts the row back for the tests that follow: settingsTooLongStaysOpen() expects idokoz to be
    // 5.
    ExecSql(QStringLiteral("UPDATE beallit SET vannaplozas = 'N', idokoz = 5, ravioosszevont_nev = NULL"));
}

// Changes two database fields and one workstation field, then cancels. Both stores are compared
// with the values noted before the window was built, and no message may appear.
void TestMainWindow::settingsCancelledChangesNothing()
{
    const QString rowBefore = QueryStr(QStringLiteral("SELECT CONCAT_WS('|', vannaplozas, idokoz, erintos) FROM beallit"), QString());
    const QString townBefore = Workstation().alapVaros;
    PromptRecorder prompts;
    Tfrm_Beallit dlg;
    qobject_cast<QCheckBox*>(dlg.control(QStringLiteral("erintos")))->setChecked(true);
    qobject_cast<QSpinBox*>(dlg.control(QStringLiteral("idokoz")))->setValue(9);
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Alapertek/AlapVaros")))->setText(QStringLiteral("Pécs"));
    // "Mégsem" on the third tab
    const QList<QPushButton*> buttons = dlg.tabs()->widget(2)->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->text() == QLatin1String("Mégsem"))
            b->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(QueryStr(QStringLiteral("SELECT CONCAT_WS('|', vannaplozas, idokoz, erintos) FROM beallit"), QString()), rowBefore);
    QCOMPARE(Workstation().alapVaros, townBefore);
    QVERIFY(prompts.entries().isEmpty());
}

// Sends one field that is too long together with a valid one. The save must be refused as a whole:
// the valid 7 is not written either, and idokoz stays at 5.
void TestMainWindow::settingsTooLongStaysOpen()
{
    PromptRecorder prompts;
    Tfrm_Beallit dlg;
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("ravioosszevont_nev")))->setText(QString(150, QLatin1Char('x')));
    qobject_cast<QSpinBox*>(dlg.control(QStringLiteral("idokoz")))->setValue(7);
    for (QPushButton* b : dlg.tabs()->widget(0)->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("OK"))
            b->click();
    // A QDialog's result is Rejected until it is accepted, so this value shows that the click on
    // OK was not taken as a successful save.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));   // still open
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().startsWith(QStringLiteral("Túl hosszú adat: ")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT idokoz FROM beallit"), 0), 5);   // nothing half-saved
}

void TestMainWindow::logoFades()
{
    // The four dates sit on the edges of the season: 15 and 31 December belong to it, the day
    // before and the day after don't.
    QVERIFY(IsSeasonalLogoDate(QDate(2026, 12, 15)));
    QVERIFY(IsSeasonalLogoDate(QDate(2026, 12, 31)));
    QVERIFY(!IsSeasonalLogoDate(QDate(2026, 12, 14)));
    QVERIFY(!IsSeasonalLogoDate(QDate(2027, 1, 1)));
    LogoWindow plain(QDate(2026, 6, 1));
    QCOMPARE(plain.size(), QSize(600, 200));
    // The window deletes itself after fading, so it is created with new and watched through a
    // QPointer, which turns null at that moment. A plain pointer would dangle in the loop below.
    QPointer<LogoWindow> seasonal = new LogoWindow(QDate(2026, 12, 24));
    QCOMPARE(seasonal->size(), QSize(300, 300));
    seasonal->show();
    int steps = 0;
    // The limit of 100 steps ends the loop if the window never fades out; the count check then
    // fails instead of the test hanging.
    while (seasonal && seasonal->isVisible() && steps < 100) {
        seasonal->fadeStep();
        ++steps;
    }
    // 22 steps would leave 255 - 220 = 35, still above 33, so the 23rd step is the one that closes
    // the window.
    QCOMPARE(steps, 23);   // 255 - 23*10 = 25: the first level at or below 33
    // Waits with the event loop running, since the deletion may come later than the closing.
    QTRY_VERIFY(seasonal.isNull());   // closed and deleted itself
}

// Besides saving pictures, it checks that columns are wide enough for their content at both window
// sizes and that dates keep the program's format.
void TestMainWindow::screenshots()
{
    // Kept for people to look at (build/artifacts), not compared.
    const QString dir = ArtifactsFolder();
    Tfrm_Login login;
    login.eUser->setText(QStringLiteral("admin"));
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(login.grab().save(dir + QStringLiteral("/login.png")));
    Tfrm_Beallit settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QVERIFY(settings.grab().save(dir + QStringLiteral("/settings.png")));
    settings.tabs()->setCurrentIndex(2);
    QVERIFY(settings.grab().save(dir + QStringLiteral("/settings_printing.png")));
    settings.close();
    ScriptedDialogs dialogs;
    Tfrm_Main main(&dialogs);
    QVERIFY(!main.startupFailed());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.trigger(QStringLiteral("aSzur0"));   // every live demo order
    // A small screen and a large one; the dialogs at the same sizes where
    // they can be resized, else as they open.
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        // Gives endings such as "_1024x768.png", so the pictures of the two sizes don't overwrite
        // each other.
        const QString tag = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        main.resize(size);
        // Lets the resize and the new layout take effect before the picture is taken and the
        // columns are measured.
        QCoreApplication::processEvents();
        QVERIFY(main.grab().save(dir + QStringLiteral("/main_window") + tag));
        // the columns of figures show their values whole at either size
        OrderBoard* board = main.board();
        for (const char* column : {"ido_kiadni", "brutto", "ssz"}) {
            const int c = board->model->record().indexOf(QLatin1String(column));
            QVERIFY(c >= 0);
            // The cast is needed to compile: sizeHintForColumn() is public in QAbstractItemView
            // but protected in QTableView. The call is virtual, so the table's own version still
            // answers.
            const int needed = static_cast<QAbstractItemView*>(board->DBGrid2)->sizeHintForColumn(c);
            QVERIFY2(board->DBGrid2->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(QLatin1String(column)).arg(board->DBGrid2->columnWidth(c)).arg(needed)));
        }
        QTableView* customers = main.customers()->DBGrid1;
        QVERIFY(customers->columnWidth(0) >= static_cast<QAbstractItemView*>(customers)->sizeHintForColumn(0));

        Tfrm_Rendel order;
        QVERIFY(order.open(6, 1, -1));
        order.resize(size.width() * 3 / 4, size.height() * 3 / 4);
        order.show();
        QVERIFY(QTest::qWaitForWindowExposed(&order));
        QVERIFY(order.grab().save(dir + QStringLiteral("/order_window") + tag));
        order.reject();
        order.finish();

        Tfrm_Megnez view(4, {}, {});
        view.resize(size.width() / 2, size.height() / 2);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.grab().save(dir + QStringLiteral("/order_view") + tag));
        const int price = view.model->fieldIndex(QStringLiteral("ar"));
        // The index is negative when the view has no price column, and the width check is then
        // skipped.
        if (price >= 0)
            QVERIFY(view.grid->columnWidth(price) >= static_cast<QAbstractItemView*>(view.grid)->sizeHintForColumn(price));
        view.close();

        Tfrm_FutarSzamol settlements(QDate::currentDate());
        settlements.refresh();
        settlements.resize(size.width() * 3 / 4, size.height() / 2);
        settlements.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settlements));
        QVERIFY(settlements.grab().save(dir + QStringLiteral("/settlement_list") + tag));
        // dates as the program writes them, not in the system's locale
        const QModelIndex first = settlements.grid->model()->index(0, 3);
        QVERIFY(first.isValid());
        auto* delegate = qobject_cast<QStyledItemDelegate*>(settlements.grid->itemDelegate());
        QVERIFY(delegate);
        // A British locale is passed on purpose: a delegate that followed it would put the day
        // first with slashes, and the pattern below, four digits, dot, two digits, dot, two
        // digits, would not match.
        const QString shown = delegate->displayText(first.data(), QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")).match(shown).hasMatch(), qPrintable(shown));
        const auto* grid = static_cast<const QAbstractItemView*>(settlements.grid);
        // Hidden columns are passed over because their width is 0, which would fail against any
        // content.
        for (int c = 0; c < settlements.grid->model()->columnCount(); ++c)
            if (!settlements.grid->isColumnHidden(c))
                QVERIFY2(settlements.grid->columnWidth(c) >= grid->sizeHintForColumn(c), qPrintable(QString::number(c)));
        settlements.close();
    }
    main.close();
}

// Goes through a whole outage: counts the rows, cuts the connection, checks that the rows stay and
// that commands report the loss, then lets the server back and waits for a row written meanwhile.
void TestMainWindow::databaseAwayAndBack()
{
    // The window talks to the server through a proxy the test can close
    // and open again on the same port, as a server stopped and started.
    const ConnectionParams server = m_db.params();
    // The proxy needs a TCP address, so an empty host, as with a socket connection, is replaced by
    // the local machine.
    TcpProxy proxy(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host, quint16(server.port));
    // whatever happens, the next tests talk to the server itself again
    const auto direct = qScopeGuard([this] { OpenMainConnection(m_db.params()); });
    // Rows written meanwhile by another workstation, on a connection of its own.
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik_pult"), m_db.params());
    // Works on the direct connection and not through the proxy, so it can write while the window
    // is cut off.
    auto otherExec = [&](const QString& sql) {
        QSqlQuery q(other);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    };

    ScriptedDialogs dialogs;
    Tfrm_Main w(&dialogs);
    QVERIFY(!w.startupFailed());
    ConnectionParams viaProxy = m_db.params();
    // With the socket cleared and a numeric address the client goes over TCP to the proxy's port;
    // a local socket would pass the proxy by and the cut would have no effect.
    viaProxy.socket.clear();
    viaProxy.host = QStringLiteral("127.0.0.1");
    viaProxy.ioTimeout = 5;
    viaProxy.port = proxy.port();
    // Switched after the window has started, because the start itself uses the stored connection,
    // which leads straight to the server.
    OpenMainConnection(viaProxy);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.trigger(QStringLiteral("aSzur0"));
    const int orders = w.board()->rowCount();
    const int customers = w.customers()->rowCount();
    const int summary = w.summaryModel()->rowCount();
    // None of the counts may be 0: comparing 0 with 0 after the cut would not show that the rows
    // were kept.
    QVERIFY(orders > 0 && customers > 0 && summary > 0);
    QVERIFY(w.connectionPanel()->isHidden());

    PromptRecorder prompts;
    // Refusing comes before the cut; in the other order a quick reconnect could slip in between
    // and the server would not be away.
    proxy.setRefusing(true);
    proxy.cut();
    // The timers find the server away: no box, the rows stay, the state shows.
    w.autoRefresh();   // before the loss is known the timer's refresh finds it
    w.tryReconnect();
    w.trigger(QStringLiteral("aFrissit"));
    QCOMPARE(w.board()->rowCount(), orders);
    QCOMPARE(w.customers()->rowCount(), customers);
    QCOMPARE(w.summaryModel()->rowCount(), summary);
    QVERIFY(w.connectionPanel()->isVisible());
    QVERIFY(w.connectionPanel()->text().contains(QStringLiteral("Nincs kapcsolat az adatbázissal")));
    QVERIFY(!w.statusPanel(5)->text().isEmpty());
    // An action that needs the database says that it is away, and only that.
    const QString lost = QStringLiteral("Internet kapcsolat megszakadt");
    for (const char* action : {"aRendeles", "aUj"}) {
        prompts.clear();
        w.trigger(QLatin1String(action));
        // Checked before the loop over the texts, which would pass without a look if the command
        // had said nothing.
        QVERIFY2(!prompts.errors().isEmpty(), action);
        for (const QString& text : prompts.errors())
            QVERIFY2(text.startsWith(lost), qPrintable(QLatin1String(action) + QStringLiteral(": ") + text));
    }
    QCOMPARE(prompts.unexpectedQuestions(), 0);

    // Inserted while the proxy still refuses, so the window can learn of this customer only by
    // reading again after the reconnect.
    otherExec(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, telefon) VALUES ('Visszatérő Vendel', '06301112233')"));
    prompts.clear();
    proxy.setRefusing(false);
    w.tryReconnect();   // the timer's next try
    QTRY_VERIFY(w.connectionPanel()->isHidden());
    // One customer more proves that the lists were read anew; the hidden panel alone would show
    // just that the connection is back.
    QTRY_COMPARE(w.customers()->rowCount(), customers + 1);
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('|'))));
    otherExec(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel_nev = 'Visszatérő Vendel'"));
    w.close();
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output included below is part of
// the program; without it the class would not link.
RAVIO_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
