#pragma once
// The main program's window: start-up and exit, the command table with its
// rights, the status bar and the timers. The board and the customer panel
// take their places in it.

#include "orders/board_watch.h"
#include "ui/startup.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class CustomerPanel;
struct DispatchContext;
class OrderBoard;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTcpSocket;
class QTimer;
struct UserRights;

// The lines of "Másol (számlázáshoz)": item code; quantity; net unit price; VAT rate.
QStringList InvoiceCopyLines(qint64 order, QChar decimalPoint);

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
    OrderBoard* board() const { return m_board; }
    CustomerPanel* customers() const { return m_customers; }
    QLineEdit* customerSearch() const { return m_customerSearch; }
    QLabel* dayPanel() const { return m_dayPanel; }   // Panel4: the business day and shift
    QWidget* messagePanel() const { return m_messagePanel; }
    QSqlQueryModel* summaryModel() const { return m_summaryModel; }
    // Shown in the status bar while the database cannot be reached.
    QLabel* connectionPanel() const { return m_connectionPanel; }

    // The windows the new-order and change-order commands open (order entry
    // and the address picker); tests replace them.
    struct OrderHooks {
        std::function<qint64(qint64 order, qint64 customer, qint64 address)> editOrder;
        std::function<qint64(qint64 customer, bool selectable)> pickAddress;
    };
    OrderHooks& orderHooks() { return m_orderHooks; }
    bool autoRefreshRunning() const;

    // The timers' work, callable by tests.
    void autoRefresh();
    void pollCallerId();
    // While the database is away: one more try to reach it (the timer's work).
    void tryReconnect();
    // A closed shift disables the commands that change orders.
    void setShiftClosed(bool closed);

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
        // With NTAK reporting; empty: OpenBusinessDay into the session. Without
        // it the business day is the server's date, shift 1.
        std::function<void()> openBusinessDay;
    };
    ShownSteps& shownSteps() { return m_shownSteps; }

    // StartupHooks
    void iniLoaded() override;
    void settingsLoaded() override;
    void loggedIn(bool loginRequired) override;
    void ownerLoaded() override;
    void datasetsReady() override;
    int loadPrinters() override;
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
        bool lock = false;                                // disabled while the shift is closed
    };
    void buildCommands();
    void buildMenus();
    void whenShown();
    void relogin();
    void editSettings();
    void updateClock();
    void refreshSummary();
    void fillMessages();
    void newOrder();
    void changeOrder();
    void cancelOrder();
    void openMap(bool ofOrder);
    void markOrder();
    void deleteOldData();
    void deliveryTime();
    void editShortNote();
    void copyForInvoicing();
    void online(bool openWeb);
    void refuse();   // the one refusal for a missing right
    void changeFontSize(int step);
    bool refreshAndKeep(qint64& order);
    void refreshAndPrintNew();
    void refreshOnChange();
    void connectionChanged(bool up);
    void refreshAfterReconnect();
    // A timer's work: a lost database only shows in the status bar (the
    // reconnect timer takes over); other errors go to the error handler.
    void runTimerWork(const QString& name, const std::function<void()>& work);
    DispatchContext dispatchContext();

    QHash<QString, QAction*> m_actions;
    QHash<QString, Command> m_commands;
    QMenu* m_ntakMenu = nullptr;
    QWidget* m_panel3 = nullptr;
    QVector<QLabel*> m_statusPanels;
    QTimer* m_clockTimer = nullptr;    // Timer4
    QTimer* m_refreshTimer = nullptr;  // Timer1
    QTimer* m_changeTimer = nullptr;   // the change signal, every second
    QTimer* m_closeTimer = nullptr;    // Timer5
    QTimer* m_callerIdTimer = nullptr; // Timer2
    QTimer* m_reconnectTimer = nullptr;
    QPointer<QTcpSocket> m_probe;   // the knock at the server while it is away
    QLabel* m_connectionPanel = nullptr;
    OrderBoard* m_board = nullptr;
    CustomerPanel* m_customers = nullptr;
    QLineEdit* m_customerSearch = nullptr;   // Edit1, the customer panel's search box
    QLabel* m_dayPanel = nullptr;
    QTableView* m_summaryGrid = nullptr;
    QSqlQueryModel* m_summaryModel = nullptr;
    QWidget* m_messagePanel = nullptr;
    OrderHooks m_orderHooks;
    bool m_shiftClosed = false;
    bool m_refreshBusy = false;
    BoardChangeWatch m_changeWatch;
    bool m_callerIdBusy = false;
    qint64 m_callerIdSize = -1;
    bool m_failed = false;
    bool m_shown = false;
    bool m_saved = false;
    ShownSteps m_shownSteps;
};
