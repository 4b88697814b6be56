#pragma once
// The dispatch station's window: the kitchen's orders on a reduced board,
// the hand-over to couriers and their return, the reprints of an order and
// its closing labels, the order view. The start-up, the board, the
// hand-over and every print are the main program's own, from their folders.

#include "orders/board_watch.h"
#include "ui/startup.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

struct DispatchContext;
class OrderBoard;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;

namespace dispatch {

class Tfrm_Main : public QMainWindow, public StartupHooks {
    Q_OBJECT
public:
    // The start-up runs here; dialogs answers its questions (tests script it).
    explicit Tfrm_Main(StartupDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    bool startupFailed() const { return m_failed; }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QStringList actionNames() const { return m_order; }
    OrderBoard* board() const { return m_board; }
    QMenu* gridMenu() const { return m_gridMenu; }
    QLabel* userPanel() const { return m_userPanel; }
    QLabel* connectionPanel() const { return m_connectionPanel; }
    bool autoRefreshRunning() const;

    // Runs a command through the central error handler.
    void trigger(const QString& name);
    // The refresh timer's work: the board read again on the same order.
    void autoRefresh();

    // StartupHooks
    void iniLoaded() override;
    void loggedIn(bool loginRequired) override;
    void ownerLoaded() override;
    void datasetsReady() override;
    void timersReady() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Command {
        const char* name;
        QString caption;
        QKeySequence shortcut;
        std::function<void()> run;
    };
    void buildCommands();
    void buildMenus();
    void changeFontSize(int step);
    void openMap();
    void showAbout();
    void setFilter(int status);
    DispatchContext dispatchContext();

    QHash<QString, QAction*> m_actions;
    QHash<QString, Command> m_commands;
    QStringList m_order;   // the commands in the order of the table
    QActionGroup* m_filters = nullptr;
    OrderBoard* m_board = nullptr;
    QMenu* m_gridMenu = nullptr;
    QLabel* m_userPanel = nullptr;
    QLabel* m_connectionPanel = nullptr;
    QTimer* m_refreshTimer = nullptr;   // Timer1
    QTimer* m_changeTimer = nullptr;    // the change signal, every second
    BoardChangeWatch m_changeWatch;
    QTimer* m_closeTimer = nullptr;
    bool m_refreshBusy = false;
    bool m_failed = false;
    bool m_shown = false;
    bool m_saved = false;
};

} // namespace dispatch
