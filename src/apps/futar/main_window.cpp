#include "apps/futar/main_window.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/device_conversation.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/translate.h"
#include "core/vendor_links.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "couriers/dispatch_actions.h"
#include "couriers/fiscal_register.h"
#include "fiscal/register_link.h"
#include "orders/board.h"
#include "orders/order_printing.h"
#include "orders/order_view.h"
#include "ui/form_conventions.h"
#include "ui/program_start.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <utility>

namespace dispatch {

Tfrm_Main::Tfrm_Main(StartupDialogs* dialogs, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Ravio.Futár"));
    m_board = new OrderBoard(this, BoardKind::Dispatch);
    setCentralWidget(m_board);
    m_userPanel = new QLabel(this);
    m_userPanel->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(m_userPanel, 1);
    m_connectionPanel = AddConnectionPanel(this);

    buildCommands();
    buildMenus();

    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &Tfrm_Main::autoRefresh);
    // another station's change reaches the board within a second or two
    m_changeTimer = new QTimer(this);
    m_changeTimer->setInterval(BoardWatchIntervalMs);
    connect(m_changeTimer, &QTimer::timeout, this, [this] {
        if (m_refreshBusy || m_saved)
            return;
        bool due = false;
        RunAction(objectName(), QStringLiteral("Valtozas"), [&] {
            try {
                due = m_changeWatch.due(*m_board);
            } catch (const DbError& e) {
                if (!IsLostConnection(e))
                    throw;   // the regular refresh shows a lost server
            }
        });
        if (due)
            autoRefresh();
    });
    m_closeTimer = AddCloseTimer(this);
    resize(1024, 700);
    new WheelAsArrowKeys(this);

    StartupOptions options;
    options.refuseCourierOnly = false;   // the courier-only users work here
    Startup startup(dialogs ? *dialogs : DefaultStartupDialogs(), *this, options);
    m_failed = !startup.run();
    if (!m_failed)
        TranslateForm(this);
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::buildCommands()
{
    const QList<Command> commands{
        {"aKiadFutar", QStringLiteral("Futárnak"), QKeySequence(Qt::Key_F4), [this] { HandOverFromBoard(dispatchContext()); }},
        {"aFutVissza", QStringLiteral("Futár vissza"), QKeySequence(Qt::Key_F3), [this] { CourierReturned(dispatchContext()); }},
        {"aNyomtat", QStringLiteral("Vevő blokk"), QKeySequence(Qt::Key_F7), [this] { ReprintOrder(m_board->currentOrder(), false); }},
        {"aNyomtat2", QStringLiteral("Konyha blokk"), QKeySequence(Qt::Key_F8), [this] { ReprintOrder(m_board->currentOrder(), true); }},
        // the packing counter labels the bags only: no side-dish question
        {"aZaroCimke", QStringLiteral("Záró címke"), QKeySequence(Qt::CTRL | Qt::Key_L),
         [this] { PrintOrderLabels(m_board->currentOrder(), false); }},
        {"aMegnez", QStringLiteral("Megnéz"), QKeySequence(Qt::Key_F9), [this] { ShowOrderWithPrints(m_board->currentOrder(), this); }},
        {"aTerkep2", QStringLiteral("Térkép"), QKeySequence(), [this] { openMap(); }},
        {"aSzur2", QStringLiteral("Konyhán"), QKeySequence(), [this] { setFilter(2); }},
        {"aSzur3", QStringLiteral("Futárnak kiadva"), QKeySequence(), [this] { setFilter(3); }},
        {"aSzur4", QStringLiteral("Kiszállítva"), QKeySequence(), [this] { setFilter(4); }},
        {"aFrissit", QStringLiteral("Frissítés"), QKeySequence(Qt::Key_F5), [this] { m_board->refresh(); }},
        {"aBetuNovel", QStringLiteral("Betűméret növelése"), QKeySequence(Qt::Key_F11), [this] { changeFontSize(+1); }},
        {"aBetuCsokkent", QStringLiteral("Betűméret csökkentése"), QKeySequence(Qt::Key_F12), [this] { changeFontSize(-1); }},
        {"aSugo", QStringLiteral("Súgó"), QKeySequence(Qt::Key_F1), [] {
             const QString help = VendorLink(VendorKey::Help);
             if (!help.isEmpty())
                 OpenWebUrl(QUrl(help));
         }},
        {"aNevjegy", QStringLiteral("Névjegy"), QKeySequence(Qt::ALT | Qt::Key_F1), [this] { showAbout(); }},
        {"aBezar", QStringLiteral("Bezár"), QKeySequence(), [this] { close(); }},
    };
    m_filters = new QActionGroup(this);
    for (const Command& c : commands) {
        auto* a = new QAction(c.caption, this);
        const QString name = QLatin1String(c.name);
        a->setObjectName(name);
        a->setShortcut(c.shortcut);
        connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
        addAction(a);   // the keys work wherever the focus is in the window
        m_actions.insert(name, a);
        m_commands.insert(name, c);
        m_order << name;
        if (name.startsWith(QLatin1String("aSzur"))) {
            a->setCheckable(true);
            m_filters->addAction(a);
        }
    }
    m_actions.value(QStringLiteral("aKiadFutar"))->setToolTip(QStringLiteral("Kiadás futárnak"));
}

void Tfrm_Main::buildMenus()
{
    auto add = [this](QWidget* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!n) {
                if (auto* m = qobject_cast<QMenu*>(menu))
                    m->addSeparator();
                else if (auto* t = qobject_cast<QToolBar*>(menu))
                    t->addSeparator();
            } else {
                menu->addAction(m_actions.value(QLatin1String(n)));
            }
        }
    };
    QMenu* orders = menuBar()->addMenu(QStringLiteral("Rendelés"));
    add(orders, {"aKiadFutar", "aFutVissza", "aMegnez", nullptr, "aSzur2", "aSzur3", "aSzur4", "aFrissit", nullptr,
                 "aNyomtat", "aNyomtat2", "aZaroCimke", nullptr, "aBezar"});
    QMenu* view = menuBar()->addMenu(QStringLiteral("Nézet"));
    add(view, {"aBetuNovel", "aBetuCsokkent"});
    QMenu* help = menuBar()->addMenu(QStringLiteral("Súgó"));
    add(help, {"aSugo", "aNevjegy"});

    QToolBar* tools = addToolBar(QStringLiteral("Rendelés"));
    tools->setObjectName(QStringLiteral("tbRendeles"));
    add(tools, {"aKiadFutar", "aFutVissza", nullptr, "aNyomtat", "aNyomtat2", "aZaroCimke", "aMegnez", nullptr, "aSzur2",
                "aSzur3", "aSzur4", "aFrissit"});

    // the grid's own menu: hand-over, reprints, map and the filters
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("pmRendeles"));
    add(m_gridMenu, {"aKiadFutar", nullptr, "aNyomtat", "aNyomtat2", "aZaroCimke", nullptr, "aTerkep2", nullptr});
    QMenu* filters = m_gridMenu->addMenu(QStringLiteral("Szűrés"));
    add(filters, {"aSzur2", "aSzur3", "aSzur4"});
    m_board->DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_board->DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_gridMenu->popup(m_board->DBGrid2->viewport()->mapToGlobal(at)); });
    // a double click shows the order
    connect(m_board, &OrderBoard::activated, this, [this] { trigger(QStringLiteral("aMegnez")); });
}

void Tfrm_Main::trigger(const QString& name)
{
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        return;
    QAction* a = m_actions.value(name);
    // a hidden or disabled command does nothing, whichever way it is started
    if (a && (!a->isEnabled() || !a->isVisible()))
        return;
    RunAction(objectName(), name, [&] { it->run(); });
}

DispatchContext Tfrm_Main::dispatchContext()
{
    // The dispatch station books no money: the hand-over skips the shift's
    // state, and its errors go to the central error handler as they are. A
    // fiscal printer of the workstation registers the sale as at the main
    // program (a sale handed over here is registered nowhere else); a cash
    // register, which only gets what the main program's "Pénztárgépre" box
    // sends, gets nothing from here.
    DispatchContext c(m_board, this, m_actions.value(QStringLiteral("aKiadFutar")));
    c.errorBox = false;
    return c;
}

void Tfrm_Main::setFilter(int status)
{
    m_board->setFilter(status);
    if (QAction* a = m_actions.value(QStringLiteral("aSzur%1").arg(status)))
        a->setChecked(true);
}

void Tfrm_Main::openMap()
{
    const QUrl url = m_board->currentMapUrl();
    if (url.isValid() && !url.isEmpty())
        OpenWebUrl(url);
}

void Tfrm_Main::showAbout()
{
    const Session& s = CurrentSession();
    QString text = QStringLiteral("Ravio.Futár\r\nV") + kProgramVersion;
    if (!s.ownerName.isEmpty())
        text += QStringLiteral("\r\n\r\n") + s.ownerName;
    if (!s.displayName.isEmpty())
        text += QStringLiteral("\r\nAdatbázis: ") + s.displayName;
    ShowInfo(text, this);
}

void Tfrm_Main::changeFontSize(int step)
{
    // one point at a time, at most 10
    int& size = Workstation().fontSize;
    if (size <= 0)
        size = 9;
    size = step > 0 ? qMin(10, size + 1) : qMax(1, size - 1);
    QFont f = font();
    f.setPointSize(size);
    setFont(f);
}

void Tfrm_Main::iniLoaded()
{
    // the closing labels need the label template
    const bool labels = !Workstation().bixFile.isEmpty();
    QAction* a = m_actions.value(QStringLiteral("aZaroCimke"));
    a->setVisible(labels);
    a->setEnabled(labels);
}

void Tfrm_Main::loggedIn(bool loginRequired)
{
    if (loginRequired)
        m_userPanel->setText(QStringLiteral("felhasználó: ") + CurrentSession().userName);
}

void Tfrm_Main::ownerLoaded()
{
    setWindowTitle(MainWindowCaption(QStringLiteral("Ravio.Futár")));
}

void Tfrm_Main::datasetsReady()
{
    setFilter(2);
}

void Tfrm_Main::timersReady()
{
    m_refreshTimer->setInterval(qMax(1, Beall().idokoz) * 60000);
    if (Workstation().autoFrissit) {
        m_refreshTimer->start();
        m_changeTimer->start();
    }
    SetApplicationTitle(QStringLiteral("Ravio.Futár"));
}

bool Tfrm_Main::autoRefreshRunning() const
{
    return m_refreshTimer->isActive();
}

void Tfrm_Main::autoRefresh()
{
    // A message shown inside a refresh must not let the next tick in, nor
    // may a tick run while a fiscal printer is spoken to (inside a hand-over).
    if (m_refreshBusy || m_saved || DeviceConversationRunning())
        return;
    QScopedValueRollback<bool> busy(m_refreshBusy, true);
    RunAction(objectName(), QStringLiteral("Timer1"), [this] {
        try {
            if (MainConnectionLost())
                ReadyMainDb();   // one try per tick while the server is away
            const qint64 keep = m_board->currentOrder();
            m_board->refresh();
            m_board->locate(keep);
            m_connectionPanel->hide();
        } catch (const DbError& e) {
            // a lost server shows in the status bar; the next tick tries again
            if (!IsLostConnection(e))
                throw;
            m_connectionPanel->show();
        }
    });
}

void Tfrm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(m_shown, true))
        return;
    if (m_failed) {
        m_closeTimer->start();   // the start-up failed: the window closes at once
        return;
    }
    PlaceMainWindow(this);
    // no "Pénztárgépre" box here: a cash register is never sent the sale
    FiscalRegister().registerTicked = nullptr;
    const int kind = Workstation().penztargepTipus;
    if (kind == 3 || kind == 4)
        RunAction(objectName(), QStringLiteral("Penztargep"), [this] { StartRegisterLink(this); });
}

void Tfrm_Main::closeEvent(QCloseEvent* event)
{
    if (!m_failed && !m_saved) {
        m_saved = true;
        m_refreshTimer->stop();
        m_changeTimer->stop();
        EndRegisterLink();
        SaveMainWindowOnExit(this);
    }
    event->accept();
}

} // namespace dispatch
