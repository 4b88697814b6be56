#pragma once
// The main program's window: start-up and exit, the command table with its
// rights, the status bar and the timers. The board and the customer panel
// take their places in it.

#include "common/startup.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
struct UserRights;

class Tfrm_Main : public QMainWindow, public StartupHooks {
    Q_OBJECT
public:
    // The start-up runs here; dialogs answers its questions (tests script it).
    explicit Tfrm_Main(StartupDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    bool startupFailed() const { return m_failed; }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QLabel* statusPanel(int index) const;   // 1-based, as the panels are numbered
    QWidget* summaryPanel() const { return m_panel3; }

    // Runs an action through the right check and the error handler.
    void trigger(const QString& name);

    // Steps when the window is first shown that belong to later parts of the
    // program (caller-ID poll, message panel, vendor notices, fiscal register
    // link, NTAK sender, the register check box); empty ones are skipped.
    struct ShownSteps {
        std::function<void()> startCallerIdPoll;
        std::function<void()> fillMessages;
        std::function<void()> startNotices;
        std::function<void()> openFiscalLink;
        std::function<void()> startNtakSender;
        std::function<void()> showRegisterCheckBox;
        std::function<void()> openBusinessDay;   // default: the server's date, shift 1
    };
    ShownSteps& shownSteps() { return m_shownSteps; }

    // StartupHooks
    void iniLoaded() override;
    void settingsLoaded() override;
    void loggedIn(bool loginRequired) override;
    void ownerLoaded() override;
    void timersReady() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Command {
        const char* name;
        QString caption;
        QKeySequence shortcut;
        std::function<bool(const UserRights&)> allowed;   // empty: everyone
        std::function<void()> run;                        // empty: its window is not part of the program yet
    };
    void buildCommands();
    void buildMenus();
    void whenShown();
    void relogin();
    void editSettings();
    void updateClock();

    QHash<QString, QAction*> m_actions;
    QHash<QString, Command> m_commands;
    QMenu* m_ntakMenu = nullptr;
    QWidget* m_panel3 = nullptr;
    QVector<QLabel*> m_statusPanels;
    QTimer* m_clockTimer = nullptr;    // Timer4
    QTimer* m_refreshTimer = nullptr;  // Timer1
    QTimer* m_closeTimer = nullptr;    // Timer5
    bool m_failed = false;
    bool m_shown = false;
    bool m_saved = false;
    ShownSteps m_shownSteps;
};
