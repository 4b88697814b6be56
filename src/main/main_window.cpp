/*
 * Runs the main window from start-up to exit. The constructor builds the panels, the commands and
 * the menus, and then runs Startup, which gets this window as its hooks and reports through them
 * as the settings, the login and the timers become ready. Work that needs a visible window waits
 * for the first show event, and a failed start-up turns that first show into a delayed close. Menu
 * clicks go through trigger(), which checks the user's rights at that moment. Closing stops the
 * timers, closes the connection and saves the placement once.
 */
#include "main/main_window.h"

#include "common/db.h"
#include "common/error_handler.h"
#include "common/form_conventions.h"
#include "common/login_dialog.h"
#include "common/prompt.h"
#include "common/session.h"
#include "common/settings.h"
#include "common/translate.h"
#include "common/version.h"
#include "common/workstation.h"
#include "common/workstation_settings.h"
#include "main/logo_window.h"
#include "main/settings_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
StartupDialogs& DefaultDialogs()
{
    // Static, so the reference stays valid for as long as the program runs.
    static StartupDialogs dialogs;
    return dialogs;
}
} // namespace

// The order matters: status panels, actions, menus and timers must exist before Startup runs,
// because the hooks use them through plain pointers without a null test.
Tfrm_Main::Tfrm_Main(StartupDialogs* dialogs, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Ravio Futár V") + kProgramVersion);

    auto* splitter = new QSplitter(this);
    auto* customers = new QFrame(splitter);
    customers->setObjectName(QStringLiteral("pnlUgyfel"));
    customers->setFrameShape(QFrame::StyledPanel);
    auto* board = new QFrame(splitter);
    board->setObjectName(QStringLiteral("pnlFuggo"));
    board->setFrameShape(QFrame::StyledPanel);
    m_panel3 = new QFrame(splitter);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* summaryLayout = new QVBoxLayout(m_panel3);
    auto* summaryTitle = new QLabel(QStringLiteral("Napi összegző"), m_panel3);
    auto* summaryClose = new QPushButton(QStringLiteral("Bezár"), m_panel3);
    summaryLayout->addWidget(summaryTitle);
    summaryLayout->addStretch(1);
    summaryLayout->addWidget(summaryClose);
    // The button just hides the panel; the aOsszegzo command can bring it back.
    connect(summaryClose, &QPushButton::clicked, m_panel3, &QWidget::hide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 5);
    splitter->setStretchFactor(2, 1);
    setCentralWidget(splitter);

    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // The first panel gets three times the stretch of the others because it shows the command
        // hints.
        statusBar()->addWidget(panel, i == 0 ? 3 : 1);
        m_statusPanels << panel;
    }

    buildCommands();
    buildMenus();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(30000);
    connect(m_clockTimer, &QTimer::timeout, this, &Tfrm_Main::updateClock);
    m_refreshTimer = new QTimer(this);
    // Used when start-up has failed: it fires once, 100 ms after the first show, and closes the
    // window.
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(100);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    resize(1024, 700);

    Startup startup(dialogs ? *dialogs : DefaultDialogs(), *this);
    // The constructor cannot return a failure, so it is kept in m_failed, where startupFailed(),
    // whenShown and closeEvent look for it.
    m_failed = !startup.run();
    if (!m_failed)
        TranslateForm(this);
}

Tfrm_Main::~Tfrm_Main() = default;

QLabel* Tfrm_Main::statusPanel(int index) const
{
    // Numbers start at 1: panel 1 is list entry 0 and panel 5 is entry 4. For 0 or 6 the result is
    // null.
    return index >= 1 && index <= m_statusPanels.size() ? m_statusPanels.at(index - 1) : nullptr;
}

// Turns the command table into actions, stored by name in m_actions and m_commands. The other
// methods look actions up by these names and use the result directly, so a renamed entry has to be
// renamed there as well.
void Tfrm_Main::buildCommands()
{
    // The rights arrive as an argument when the command is triggered, so a new login takes effect
    // without rebuilding the table.
    const auto admin = [](const UserRights& r) { return r.rendszergazda; };
    const auto napzar = [](const UserRights& r) { return r.napzar; };
    const QList<Command> commands{
        {"aBejelentkezik", QStringLiteral("Újra bejelentkezés"), QKeySequence(), {}, [this] { relogin(); }},
        {"aBeallit", QStringLiteral("Beállítások"), QKeySequence(Qt::ALT | Qt::Key_Return), admin, [this] { editSettings(); }},
        {"aOsszegzo", QStringLiteral("Napi összegző"), QKeySequence(), {}, [this] { m_panel3->setVisible(!m_panel3->isVisible()); }},
        {"aKeres", QStringLiteral("Keresés"), QKeySequence(), {}, {}},
        {"aSzur", QStringLiteral("Szűrés"), QKeySequence(), {}, {}},
        {"aSzla", QStringLiteral("Számláz"), QKeySequence(), {}, {}},
        {"aPenztargepExe", QStringLiteral("Pénztárgép program"), QKeySequence(), {}, {}},
        {"aZaroCimke", QStringLiteral("Zárócimke"), QKeySequence(), {}, {}},
        {"aNapZar", QStringLiteral("Nap zárása"), QKeySequence(), napzar, {}},
        {"aNtakNaplo", QStringLiteral("NTAK napló"), QKeySequence(), {}, {}},
        {"aZarasok", QStringLiteral("Zárások"), QKeySequence(), {}, {}},
        {"aBezar", QStringLiteral("Bezár"), QKeySequence(), {}, [this] { close(); }},
    };
    for (const Command& c : commands) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(QLatin1String(c.name));
        a->setShortcut(c.shortcut);
        // A command without a run function is disabled, and its tool tip says why.
        if (!c.run) {
            a->setEnabled(false);
            a->setToolTip(QStringLiteral("Ez a funkció ebben a változatban még nem érhető el."));
        }
        // The name is captured by value, because the table is a local variable that is gone when
        // the action fires.
        const QString name = QLatin1String(c.name);
        connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
        // the hint of the command under the pointer, in the first panel
        connect(a, &QAction::hovered, this, [this, a] {
            // An action without a tool tip of its own returns its text as one; showing that would
            // merely repeat the caption, so the panel is cleared.
            const QString hint = a->toolTip() == a->text() ? QString() : a->toolTip();
            statusPanel(1)->setText(hint.isEmpty() ? QString() : QStringLiteral("  ") + hint);
        });
        m_actions.insert(name, a);
        m_commands.insert(name, c);
    }
    // These two have no run function and were disabled in the loop above. They act as a switch
    // whose checked state is read, so they are enabled again here.
    for (const char* name : {"aKeres", "aSzur"}) {
        m_actions.value(QLatin1String(name))->setCheckable(true);
        m_actions.value(QLatin1String(name))->setEnabled(true);
    }
    // An action group is exclusive by default: checking one of the two unchecks the other.
    auto* group = new QActionGroup(this);
    group->addAction(m_actions.value(QStringLiteral("aKeres")));
    group->addAction(m_actions.value(QStringLiteral("aSzur")));
}

void Tfrm_Main::buildMenus()
{
    QMenu* system = menuBar()->addMenu(QStringLiteral("Rendszer"));
    system->addAction(m_actions.value(QStringLiteral("aBeallit")));
    system->addAction(m_actions.value(QStringLiteral("aBejelentkezik")));
    system->addSeparator();
    system->addAction(m_actions.value(QStringLiteral("aBezar")));
    QMenu* view = menuBar()->addMenu(QStringLiteral("Nézet"));
    view->addAction(m_actions.value(QStringLiteral("aOsszegzo")));
    view->addAction(m_actions.value(QStringLiteral("aKeres")));
    view->addAction(m_actions.value(QStringLiteral("aSzur")));
    // Kept in a member because settingsLoaded shows or hides the whole menu.
    m_ntakMenu = menuBar()->addMenu(QStringLiteral("NTAK"));
    m_ntakMenu->setObjectName(QStringLiteral("mnNtak"));
    m_ntakMenu->addAction(m_actions.value(QStringLiteral("aNapZar")));
    m_ntakMenu->addAction(m_actions.value(QStringLiteral("aNtakNaplo")));
    m_ntakMenu->addAction(m_actions.value(QStringLiteral("aZarasok")));
}

void Tfrm_Main::trigger(const QString& name)
{
    const auto it = m_commands.constFind(name);
    // An unknown name is ignored.
    if (it == m_commands.constEnd())
        return;
    RunAction(objectName(), name, [&] {
        // The right is tested here and not by disabling the action, so a user without it can still
        // choose the command and gets a message.
        if (it->allowed && !it->allowed(CurrentSession().rights)) {
            ShowError(QStringLiteral("Nincs jogosultság a művelethez."), this);
            return;
        }
        // trigger() is public and can be called for a disabled command, so an empty run function
        // has to be skipped.
        if (it->run)
            it->run();
    });
}

// Applies the workstation's own settings to the commands; the actions must have been built by
// then.
void Tfrm_Main::iniLoaded()
{
    const WorkstationSettings& ws = Workstation();
    auto show = [this](const char* name, bool on) {
        QAction* a = m_actions.value(QLatin1String(name));
        a->setVisible(on);
    };
    show("aSzla", ws.vanTallor);
    // These are the device kinds for which RegisterToolName gives a program name; kind 2 has none.
    show("aPenztargepExe", ws.penztargepTipus == 1 || ws.penztargepTipus == 3 || ws.penztargepTipus == 4);
    show("aZaroCimke", !ws.bixFile.isEmpty());
    m_actions.value(QStringLiteral("aKeres"))->setChecked(ws.mindentKeres);
    m_actions.value(QStringLiteral("aSzur"))->setChecked(!ws.mindentKeres);
}

// Runs at start-up and again after the settings were edited, so it sets visibility in both
// directions.
void Tfrm_Main::settingsLoaded()
{
    const bool ntak = Beall().vanntak;
    // A menu is hidden through its menuAction; hiding its entries alone would leave the title in
    // the menu bar.
    m_ntakMenu->menuAction()->setVisible(ntak);
    for (const char* name : {"aNapZar", "aNtakNaplo", "aZarasok"})
        m_actions.value(QLatin1String(name))->setVisible(ntak);
}

// Also called after a new login, so everything that depends on the user's rights is set again,
// including a summary panel the user had closed.
void Tfrm_Main::loggedIn(bool loginRequired)
{
    QAction* relogin = m_actions.value(QStringLiteral("aBejelentkezik"));
    relogin->setVisible(loginRequired);
    relogin->setEnabled(loginRequired);
    const bool summary = CurrentSession().rights.osszegzolatszik;
    m_panel3->setVisible(summary);
    m_actions.value(QStringLiteral("aOsszegzo"))->setVisible(summary);
    m_actions.value(QStringLiteral("aOsszegzo"))->setEnabled(summary);
    // Without a login there is no user name to show, and panel 4 is left as it is.
    if (loginRequired)
        statusPanel(4)->setText(QStringLiteral("felhasználó: ") + CurrentSession().userName);
}

void Tfrm_Main::ownerLoaded()
{
    const Session& s = CurrentSession();
    setWindowTitle(QStringLiteral("Ravio Futár V") + kProgramVersion + QStringLiteral(": [") + s.ownerName
                   + QStringLiteral(" (") + s.displayName + QStringLiteral(")]"));
}

void Tfrm_Main::timersReady()
{
    m_clockTimer->start();
    // The first tick comes after 30 seconds, so the time is filled in at once.
    updateClock();
    // The setting is in minutes: 5 gives 300000 ms. The lower limit of 1 matters because a QTimer
    // with interval 0 fires without pause.
    m_refreshTimer->setInterval(qMax(1, Beall().idokoz) * 60000);
    if (Workstation().autoFrissit)
        m_refreshTimer->start();
    QApplication::setApplicationDisplayName(CurrentSession().displayName);
}

void Tfrm_Main::updateClock()
{
    // The time comes from the database server, so without an open connection the old text stays.
    if (!MainConnectionOpen())
        return;
    try {
        statusPanel(5)->setText(ServerTime().toString(QStringLiteral("hh:mm")));
    } catch (const DbError&) {
        // the clock waits for the next tick; the connection error surfaces elsewhere
    }
}

void Tfrm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again, for instance when a hidden window returns, but the steps below must
    // run once.
    if (m_shown)
        return;
    m_shown = true;
    whenShown();
}

void Tfrm_Main::whenShown()
{
    if (m_failed) {
        // The close is left to the timer so that the show event can finish first.
        m_closeTimer->start();
        return;
    }
    const WorkstationSettings& ws = Workstation();
    if (ws.teljesKep) {
        setGeometry(WorkArea());
    } else {
        // These values stand in when no placement is stored. Height comes before width here and in
        // SaveFormPlacement, but resize() takes width first.
        int left = 10, top = 10, height = this->height(), width = this->width();
        LoadFormPlacement(objectName(), left, top, height, width);
        resize(width, height);
        move(left, top);
    }
    QFont f = font();
    f.setPointSize(DialogFontSize());
    setFont(f);
    const ShownSteps& steps = m_shownSteps;
    // Run in this order; a step that was not set is skipped.
    for (const auto& step : {steps.startCallerIdPoll, steps.fillMessages, steps.startNotices})
        if (step)
            step();
    if (ws.penztargepTipus > 0 && steps.openFiscalLink)
        steps.openFiscalLink();
    if (Beall().vanntak && steps.startNtakSender)
        steps.startNtakSender();
    // Kinds 1 and 2 are the ones that use the serial port in the register settings.
    if ((ws.penztargepTipus == 1 || ws.penztargepTipus == 2) && steps.showRegisterCheckBox)
        steps.showRegisterCheckBox();
    // One of the two branches must set the business day, because the status panel reads the date
    // and shift just below.
    if (Beall().vanntak && steps.openBusinessDay)
        steps.openBusinessDay();
    else
        SetDefaultBusinessDay();
    const Session& s = CurrentSession();
    statusPanel(3)->setText(s.businessDate.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" / %1. műszak").arg(s.shift));
    if (!qEnvironmentVariableIsSet("RAVIO_NO_LOGO"))
        ShowLogo();
}

void Tfrm_Main::closeEvent(QCloseEvent* event)
{
    // After a failed start-up nothing is saved, so settings that may not have been loaded do not
    // replace the stored ones. m_saved keeps a second close event from saving again.
    if (!m_failed && !m_saved) {
        m_saved = true;
        // The timers stop before the connection closes, so no tick can meet a closing connection.
        m_refreshTimer->stop();
        m_clockTimer->stop();
        CloseMainConnection();
        SaveFormPlacement(objectName(), pos().x(), pos().y(), height(), width());
        // Copied back before the save, so the chosen search mode returns at the next start through
        // iniLoaded.
        Workstation().mindentKeres = m_actions.value(QStringLiteral("aKeres"))->isChecked();
        SaveWorkstationOnExit();
    }
    event->accept();
}

void Tfrm_Main::relogin()
{
    // A cancelled login keeps the user and rights of the session.
    const Session before = CurrentSession();
    if (!Login()) {
        // Puts back the whole copy, whatever the cancelled login had already changed.
        CurrentSession() = before;
        return;
    }
    loggedIn(true);
}

void Tfrm_Main::editSettings()
{
    EditSettings(this);
    // Reloaded whether or not the dialog was confirmed, so the settings in memory match the stored
    // ones before the menus follow them.
    LoadSettings();
    settingsLoaded();
}
