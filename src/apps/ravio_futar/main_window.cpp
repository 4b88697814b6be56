/*
 * Builds and runs the main window: customer list, order board and daily summary side by side, with
 * a table of commands behind menus, toolbar and shortcuts. The constructor creates widgets,
 * commands and timers, then runs the start-up, which calls back into the window's hooks; the first
 * show event does the rest. A triggered action goes through trigger(), which checks the shift lock
 * and the user's right. Timer work goes through runTimerWork(), which answers a lost server with
 * the connection panel and a reconnect timer, while m_refreshBusy keeps timed refreshes from
 * nesting. Closing stops the timers before anything is saved.
 */
#include "apps/ravio_futar/main_window.h"

#include "admin/database_window.h"
#include "admin/sql_console.h"
#include "admin/users.h"
#include "admin/vendor_notices.h"
#include "apps/ravio_futar/logo_window.h"
#include "apps/ravio_futar/settings_window.h"
#include "cashdesk/business_day.h"
#include "cashdesk/business_day_hooks.h"
#include "cashdesk/cash_desk.h"
#include "cashdesk/cash_report.h"
#include "cashdesk/day_orders.h"
#include "catalogue/code_tables.h"
#include "catalogue/item_import.h"
#include "catalogue/price_list.h"
#include "catalogue/vat.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/device_conversation.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/vendor_links.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "couriers/courier_picker.h"
#include "couriers/courier_register.h"
#include "couriers/courier_turnover.h"
#include "couriers/dispatch_actions.h"
#include "couriers/fiscal_register.h"
#include "couriers/settlement.h"
#include "customers/customer_import.h"
#include "customers/customer_panel.h"
#include "customers/customer_windows.h"
#include "customers/payment_delivery.h"
#include "customers/postal_codes.h"
#include "fiscal/register_link.h"
#include "fiscal/register_window.h"
#include "invoicing/customer_account.h"
#include "invoicing/customer_orders.h"
#include "invoicing/invoice_xml.h"
#include "ntak/ntak_closings.h"
#include "ntak/ntak_order_log.h"
#include "ntak/ntak_sender.h"
#include "orders/board.h"
#include "orders/board_rules.h"
#include "orders/deleted_data.h"
#include "orders/discounts.h"
#include "orders/order_browsers.h"
#include "orders/order_entry.h"
#include "orders/order_entry_rules.h"
#include "orders/order_printing.h"
#include "orders/order_view.h"
#include "platforms/exports.h"
#include "platforms/falatozz.h"
#include "platforms/foodpanda.h"
#include "platforms/web_shop.h"
#include "print/printer_settings.h"
#include "print/printers.h"
#include "reports/chart_windows.h"
#include "reports/report_launchers.h"
#include "stock/consumption.h"
#include "stock/stock_count.h"
#include "stock/stock_documents.h"
#include "stock/stock_items.h"
#include "stock/stock_reports.h"
#include "stock/warehouses.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"
#include "ui/form_conventions.h"
#include "ui/login_dialog.h"
#include "ui/program_start.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>
#include <exception>
#include <QVBoxLayout>

namespace {
// The daily summary: both numbers as "### ### ##0".
class SummaryModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Column 0 is the courier's name and passes unchanged; the columns from 1 on are numbers. A
    // NULL sum is returned as it came, so its cell stays empty instead of showing 0.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() >= 1 && role == Qt::DisplayRole) {
            const QVariant v = QSqlQueryModel::data(index, role);
            return v.isNull() ? v : QVariant(FormatFloat(QStringLiteral("### ### ##0"), NullToFloat(v)));
        }
        if (index.column() >= 1 && role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QSqlQueryModel::data(index, role);
    }
};
} // namespace

// The order of the steps matters: status panels before the signals connected to them, commands
// before the menus that look them up by name, and timers before Startup, whose hooks start them.
// Hooks called from inside the constructor reach this class's overrides, not those of a class
// derived from it.
Tfrm_Main::Tfrm_Main(StartupDialogs* dialogs, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Ravio Futár V") + kProgramVersion);
    // whenShown() calls this step if it is set, so replacing or emptying it before the first show
    // changes or leaves out the vendor's notices.
    m_shownSteps.startNotices = [this] { StartVendorNotices(this); };

    auto* splitter = new QSplitter(this);
    m_customers = new CustomerPanel(splitter);
    m_customerSearch = m_customers->Edit1;
    auto* orders = new QWidget(splitter);
    auto* ordersLayout = new QVBoxLayout(orders);
    ordersLayout->setContentsMargins(0, 0, 0, 0);
    m_dayPanel = new QLabel(orders);
    m_dayPanel->setObjectName(QStringLiteral("Panel4"));
    ordersLayout->addWidget(m_dayPanel);
    m_board = new OrderBoard(orders);
    ordersLayout->addWidget(m_board, 1);
    m_panel3 = new QFrame(splitter);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* summaryLayout = new QVBoxLayout(m_panel3);
    auto* summaryTitle = new QLabel(QStringLiteral("Napi összegző"), m_panel3);
    m_summaryGrid = new QTableView(m_panel3);
    m_summaryModel = new SummaryModel(m_panel3);
    m_summaryGrid->setModel(m_summaryModel);
    m_summaryGrid->verticalHeader()->hide();
    m_summaryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* summaryClose = new QPushButton(QStringLiteral("Bezár"), m_panel3);
    summaryLayout->addWidget(summaryTitle);
    summaryLayout->addWidget(m_summaryGrid, 1);
    summaryLayout->addWidget(summaryClose);
    connect(summaryClose, &QPushButton::clicked, m_panel3, &QWidget::hide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 6);
    splitter->setStretchFactor(2, 2);

    // Stays hidden until fillMessages() finds an unread message and fills the panel.
    m_messagePanel = new QFrame(this);
    m_messagePanel->setObjectName(QStringLiteral("pUzenet"));
    m_messagePanel->hide();
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(splitter, 1);
    centralLayout->addWidget(m_messagePanel);
    setCentralWidget(central);
    // Sent through trigger() and not straight to changeOrder(), so the closed-shift lock holds for
    // a double click too.
    connect(m_board, &OrderBoard::activated, this, [this] { trigger(QStringLiteral("aRendelSzerkeszt")); });
    connect(m_customers, &CustomerPanel::editRequested, this, [this] { trigger(QStringLiteral("aSzerkeszt")); });
    // newOrder() and changeOrder() call this hook and pickAddress instead of the windows
    // themselves, so order entry can be exchanged without touching the status and refresh steps
    // around it. newOrder() takes a result of 0 or less as nothing saved.
    m_orderHooks.editOrder = [](qint64 order, qint64 customer, qint64 address) { return EditOrder(order, customer, address); };
    // the price list's "Import" and "Köretek" open the item import and the garnish list
    PriceListOuterWindows().importItems = [] { ImportItems(); };
    // Captures nothing of the window, and neither do the price list's hooks around it, so they
    // stay callable whether or not this window still exists.
    OrderBrowserCourierPicker() = [](QString& code, QString& name, QWidget* parent) {
        return PickCourierWithName(QString(), code, name, parent);
    };
    PriceListOuterWindows().showGarnishes = [](qint64 item) { ShowItemGarnishes(item); };
    PriceListOuterWindows().pickStockItem = [](qint64 current, QWidget* parent) {
        return ShowStockItems(current, true, nullptr, parent);
    };
    m_orderHooks.pickAddress = [](qint64 customer, bool) { return PickOrderAddress(customer); };
    // the customer editor presets a new customer from the search box
    CustomerWindowContext().searchText = [box = QPointer<QLineEdit>(m_customerSearch)] {
        // The context is kept outside the window, so the box is held by a QPointer: once the box
        // is destroyed it reads as null and the search text is empty.
        return box ? box->text() : QString();
    };
    // The short note has no entry in the command table, so it goes to RunAction directly and its
    // errors still reach the central handler.
    connect(m_board, &OrderBoard::shortNoteClicked, this,
            [this] { RunAction(objectName(), QStringLiteral("RovidMegjegyzes"), [this] { editShortNote(); }); });

    // Named StatusPanel1 to StatusPanel5 and addressed by the same numbers through statusPanel().
    // The first is given three times the stretch of each other panel, as it holds the longest
    // texts: command hints and the position in the customer list.
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        statusBar()->addWidget(panel, i == 0 ? 3 : 1);
        m_statusPanels << panel;
    }
    m_connectionPanel = AddConnectionPanel(this);
    // the current customer: its position in the list, its e-mail address, the list's order
    connect(m_customers, &CustomerPanel::positionChanged, statusPanel(1), &QLabel::setText);
    connect(m_customers, &CustomerPanel::emailChanged, statusPanel(2), &QLabel::setText);
    connect(m_customers, &CustomerPanel::sortChanged, statusPanel(3), &QLabel::setText);

    buildCommands();
    buildMenus();

    // No timer starts here: timersReady() starts the clock and the two refreshes, whenShown() the
    // caller poll, and connectionChanged() the reconnects. The clock shows hh:mm, so looking every
    // 30 seconds keeps it about half a minute behind at most.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(30000);
    connect(m_clockTimer, &QTimer::timeout, this, &Tfrm_Main::updateClock);
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &Tfrm_Main::autoRefresh);
    m_changeTimer = new QTimer(this);
    m_changeTimer->setInterval(BoardWatchIntervalMs);
    connect(m_changeTimer, &QTimer::timeout, this, [this] { runTimerWork(QStringLiteral("Valtozas"), [this] { refreshOnChange(); }); });
    m_callerIdTimer = new QTimer(this);
    // The second between two ticks is also the test for a finished file: pollCallerId() reads it
    // once two ticks in a row saw the same size.
    m_callerIdTimer->setInterval(1000);
    connect(m_callerIdTimer, &QTimer::timeout, this, [this] { runTimerWork(QStringLiteral("Timer2"), [this] { pollCallerId(); }); });
    m_reconnectTimer = new QTimer(this);
    // Longer than the 3 seconds tryReconnect() gives its probe, so one probe is normally over
    // before the next tick wants another.
    m_reconnectTimer->setInterval(5000);
    connect(m_reconnectTimer, &QTimer::timeout, this, &Tfrm_Main::tryReconnect);
    m_closeTimer = AddCloseTimer(this);
    resize(1024, 700);
    new WheelAsArrowKeys(this);

    // The hooks run inside this call and use the actions, panels and timers created above. A
    // constructor cannot return a failure, so it is noted in m_failed: main() asks for it through
    // startupFailed(), and whenShown() closes the window.
    Startup startup(dialogs ? *dialogs : DefaultStartupDialogs(), *this);
    m_failed = !startup.run();
    if (!m_failed) {
        TranslateForm(this);
        // Told from inside the failing statement: the window only notes it
        // here and refreshes later, outside of it.
        SetMainConnectionWatcher([window = QPointer<Tfrm_Main>(this)](bool up) {
            // The watcher is held outside the window, so a call may come when the window is
            // already gone; the QPointer is then null and the call is dropped.
            if (window)
                window->connectionChanged(up);
        });
    }
}

Tfrm_Main::~Tfrm_Main()
{
    // A window whose start-up failed has installed no watcher, so it must not clear one that is
    // not its own.
    if (!m_failed)
        SetMainConnectionWatcher({});
}

// Reached from the connection watcher, and from runTimerWork() when a timer's query meets a lost
// server. A loss shows the panel and starts the retries; a return hides it, stops them and
// refreshes what is shown.
void Tfrm_Main::connectionChanged(bool up)
{
    m_connectionPanel->setVisible(!up);
    if (!up) {
        // A running timer is left alone. start() would begin its 5 seconds again, and since the
        // one-second timers can report the same loss over and over, the retry would keep being
        // pushed away.
        if (!m_reconnectTimer->isActive())
            m_reconnectTimer->start();
        return;
    }
    m_reconnectTimer->stop();
    // A zero-length shot runs once control is back in the event loop, after the statement that
    // reported the connection has ended. The refresh passes through runTimerWork(), so a server
    // lost again in the middle of it simply starts the retries anew.
    QTimer::singleShot(0, this, [this] { runTimerWork(QStringLiteral("Reconnect"), [this] { refreshAfterReconnect(); }); });
}

void Tfrm_Main::tryReconnect()
{
    // The connection may have come back through another statement, for instance a command of the
    // user; then nothing is left to try.
    if (!MainConnectionLost()) {
        m_reconnectTimer->stop();
        return;
    }
    // A success tells the watcher, which refreshes what is shown.
    const auto reopen = [this] { runTimerWork(QStringLiteral("Reconnect"), [] { ReadyMainDb(); }); };
    const ConnectionParams& p = MainConnectionParams();
    // A local socket or an empty host name involves no wait for the network, so the database is
    // reopened without a probe.
    if (!p.socket.isEmpty() || p.host.isEmpty()) {
        reopen();
        return;
    }
    // Over the network the server is first knocked at without waiting: a
    // cable pulled out would otherwise hold the window for the whole
    // connection time-out at every try.
    if (m_probe)
        return;
    // The probe has three possible ends: connected, an error, or 3 seconds without an answer. Each
    // of them calls done(), which frees the socket and clears m_probe; without that the test above
    // would block every later try.
    m_probe = new QTcpSocket(this);
    QPointer<QTcpSocket> probe = m_probe;
    const auto done = [this, probe] {
        if (probe)
            probe->deleteLater();
        // Cleared only while m_probe is still this probe. The 3 second shot also fires after an
        // early success or error, when a newer probe may already be in its place.
        if (m_probe == probe)
            m_probe = nullptr;
    };
    connect(m_probe, &QTcpSocket::connected, this, [probe, done, reopen] {
        // The test connection is dropped before the real one is opened; it only had to show that
        // the port answers.
        probe->abort();
        done();
        reopen();
    });
    connect(m_probe, &QAbstractSocket::errorOccurred, this, [done] { done(); });
    QTimer::singleShot(3000, this, [probe, done] {
        // No answer yet: the attempt is given up here, and the reconnect timer starts a fresh
        // probe at its next tick.
        if (probe && probe->state() != QAbstractSocket::UnconnectedState)
            probe->abort();
        done();
    });
    // 3306, the usual MySQL port, stands in when the settings give 0 or less.
    m_probe->connectToHost(p.host, quint16(p.port > 0 ? p.port : 3306));
}

void Tfrm_Main::refreshAfterReconnect()
{
    // The shot posted by connectionChanged() can still arrive after closeEvent() has done its
    // work; nothing is read any more then.
    if (m_saved)
        return;
    updateClock();
    // The order is noted by its number and looked up again after the refresh, because the same row
    // may by then hold another order.
    const qint64 keep = m_board->currentOrder();
    m_board->refresh();
    m_board->locate(keep);
    m_customers->refresh();
    refreshSummary();
}

// Wraps the work of a timer. A lost connection is not thrown on, as each tick would bring up the
// same message again; it shows the connection panel and starts the retries instead. Any other
// database error goes on to RunAction, the central handler.
void Tfrm_Main::runTimerWork(const QString& name, const std::function<void()>& work)
{
    RunAction(objectName(), name, [&] {
        try {
            work();
        } catch (const DbError& e) {
            if (!IsLostConnection(e))
                throw;
            connectionChanged(false);
        }
    });
}

// Counts from 1, like the panels' object names; a number outside the list gives nullptr.
QLabel* Tfrm_Main::statusPanel(int index) const
{
    return index >= 1 && index <= m_statusPanels.size() ? m_statusPanels.at(index - 1) : nullptr;
}

void Tfrm_Main::buildCommands()
{
    // Turns a flag of UserRights into the check that trigger() makes:
    // right(&UserRights::nyomtathat) becomes a function returning r.nyomtathat. Commands that
    // accept either of two rights write their own function instead.
    const auto right = [](bool UserRights::*flag) { return [flag](const UserRights& r) { return r.*flag; }; };
    auto filterTo = [this](int f) { return [this, f] { m_board->setFilter(f); }; };
    auto searchMode = [this](bool filter) {
        return [this, filter] {
            // setChecked() emits toggled but not triggered, so ticking the action here does not
            // start the command a second time.
            m_actions.value(filter ? QStringLiteral("aSzur") : QStringLiteral("aKeres"))->setChecked(true);
            m_customers->setFilterMode(filter);
        };
    };
    // The fields are name, caption, shortcut, right, work and lock. An empty right means that
    // trigger() asks for none; a true at the end means that a closed shift blocks the command. The
    // name is the key in m_actions and m_commands and is repeated in buildMenus(), so it must be
    // unique and be renamed in both places.
    QList<Command> commands{
        {"aRendeles", QStringLiteral("Új rendelés"), QKeySequence(Qt::Key_F5), {}, [this] { newOrder(); }, true},
        // the right is checked after the board's refresh, as the row under the cursor may change
        {"aRendelSzerkeszt", QStringLiteral("Módosít"), QKeySequence(), {}, [this] { changeOrder(); }, true},
        {"aRendelTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_T), {}, [this] { cancelOrder(); }, true},

        // the courier commands check their rights after the board's refresh
        {"aKiadFutar", QStringLiteral("Futárnak"), QKeySequence(Qt::Key_F4), {}, [this] { HandOverFromBoard(dispatchContext()); }, true},
        {"aFutJav", QStringLiteral("Futár javít"), QKeySequence(), {}, [this] { CorrectCourier(dispatchContext()); }},
        {"aFutarTorol", QStringLiteral("Futár töröl"), QKeySequence(), {}, [this] { UndoHandOver(dispatchContext()); }},
        {"aFutarVissza", QStringLiteral("Futár visszaérkezik"), QKeySequence(), {}, [this] { CourierReturned(dispatchContext()); }},
        {"aFutar", QStringLiteral("Futárok"), QKeySequence(), right(&UserRights::torzsszerkeszt), [this] { ShowCouriers(this); }},
        {"aEtelek", QStringLiteral("Árlista (rendelhető tételek)"), QKeySequence(Qt::Key_F6), right(&UserRights::torzsszerkeszt), [] { ShowItemList(-1, false); }},
        {"aFutarSzamol", QStringLiteral("Futár elszámoltatás"), QKeySequence(), right(&UserRights::futelszamolhat),
         [this] { ShowCourierSettlement(SettlementDate(), this); }},
        {"aFutarForgBong", QStringLiteral("Futárok forgalma böngésző"), QKeySequence(),
         [](const UserRights& r) { return r.nyomtathat || r.csakmainyomtat; }, [this] {
             // Both dates are invalid until CourierTurnoverPeriod() fills them; when it returns
             // false, no window opens.
             QDate from, to;
             if (CourierTurnoverPeriod(ServerDate(), from, to))
                 ShowCourierTurnover(from, to, this);
         }},
        {"aUjraNyom", QStringLiteral("Újra nyom"), QKeySequence(Qt::CTRL | Qt::Key_F7), {},
         [this] { ReprintOrder(m_board->currentOrder(), false); }},
        {"aUjraNyom2", QStringLiteral("Újra nyom (konyha példány)"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F7), {},
         [this] { ReprintOrder(m_board->currentOrder(), true); }},
        {"aMegnez", QStringLiteral("Megnéz"), QKeySequence(Qt::ALT | Qt::Key_F7), {},
         [this] { ShowOrderWithPrints(m_board->currentOrder(), this); }},
        {"aMasol", QStringLiteral("Másol (számlázáshoz)"), QKeySequence(Qt::Key_F3), {}, [this] { copyForInvoicing(); }},
        {"aJelol", QStringLiteral("Jelöl"), QKeySequence(Qt::Key_F8), {}, [this] { markOrder(); }},
        {"aFrissit", QStringLiteral("Frissítés"), QKeySequence(Qt::CTRL | Qt::Key_F12), {}, [this] {
             // A customer list that is not open has nothing to refresh, so it is opened instead.
             if (m_customers->isOpen())
                 m_customers->refresh();
             else
                 m_customers->open();
             m_board->refresh();
             refreshSummary();
         }},
        {"aSzur0", QStringLiteral("Összes"), QKeySequence(), {}, filterTo(0)},
        {"aSzur1", QStringLiteral("Előrendelés"), QKeySequence(), {}, filterTo(1)},
        {"aSzur2", QStringLiteral("Konyhán"), QKeySequence(), {}, filterTo(2)},
        {"aSzur3", QStringLiteral("Futárnak kiadva"), QKeySequence(), {}, filterTo(3)},
        {"aSzur4", QStringLiteral("Kiszállítva"), QKeySequence(), {}, filterTo(4)},
        {"aSzur5", QStringLiteral("Elszámolva"), QKeySequence(), {}, filterTo(5)},
        {"aSzur99", QStringLiteral("Törölt"), QKeySequence(), {}, filterTo(99)},
        {"aSzallIdo", QStringLiteral("Száll.idő"), QKeySequence(), {}, [this] { deliveryTime(); }},
        {"aBetuNovel", QStringLiteral("Betűméret növelése"), QKeySequence(Qt::Key_F11), {}, [this] { changeFontSize(+1); }},
        {"aBetuCsokkent", QStringLiteral("Betűméret csökkentése"), QKeySequence(Qt::Key_F12), {}, [this] { changeFontSize(-1); }},
        {"aRegiTorol", QStringLiteral("Régi adatok törlése"), QKeySequence(), right(&UserRights::regitorol), [this] { deleteOldData(); }},
        {"aFelhasznalo", QStringLiteral("Felhasználók"), QKeySequence(), right(&UserRights::rendszergazda), [this] { ShowUsers(this); }},
        {"aSQL", QStringLiteral("Szabad lekérdezés"), QKeySequence(), right(&UserRights::rendszergazda), [this] { OpenSqlConsole(this); }},
        {"aBiztMent", QStringLiteral("Biztonsági mentés"), QKeySequence(), right(&UserRights::rendszergazda), [this] { BackupCurrentDatabase(this); }},
        {"aAdatbazis", QStringLiteral("Adatbázisok"), QKeySequence(), right(&UserRights::rendszergazda), [this] { EditDatabases(true, false, this); }},
        {"aBejelentkezik", QStringLiteral("Újra bejelentkezés"), QKeySequence(), {}, [this] { relogin(); }},
        {"aBeallit", QStringLiteral("Beállítások"), QKeySequence(Qt::ALT | Qt::Key_Return), right(&UserRights::rendszergazda), [this] { editSettings(); }},
        {"aOsszegzo", QStringLiteral("Napi összegző"), QKeySequence(), {}, [this] { m_panel3->setVisible(!m_panel3->isVisible()); }},
        {"aKeres", QStringLiteral("Keresés"), QKeySequence(), {}, searchMode(false)},
        {"aSzur", QStringLiteral("Szűrés"), QKeySequence(), {}, searchMode(true)},
        {"aUj", QStringLiteral("Új ügyfél"), QKeySequence(Qt::Key_Insert), {}, [this] { m_customers->newCustomer(); }},
        {"aSzerkeszt", QStringLiteral("Módosítás"), QKeySequence(Qt::Key_F2), {}, [this] { m_customers->editCurrent(); }},
        {"aTorol", QStringLiteral("Ügyfél törlés"), QKeySequence(Qt::CTRL | Qt::Key_Delete), {}, [this] { m_customers->deleteCurrent(); }},
        {"aCimek", QStringLiteral("Címek"), QKeySequence(), {}, [this] { m_customers->showAddressesOfCurrent(); }},
        {"aTerkep", QStringLiteral("Térkép..."), QKeySequence(), {}, [this] { openMap(false); }},
        {"aTerkep2", QStringLiteral("Térkép"), QKeySequence(), {}, [this] { openMap(true); }},
        {"aUgyfelre", QStringLiteral("Ügyfélre..."), QKeySequence(), {}, [this] {
             const QVariant customer = m_board->currentValue(QStringLiteral("ugyfel"));
             // NULL is an order without a customer, an invalid value means there is none to read.
             // Either way there is nobody to jump to, and the list is only read again.
             if (customer.isNull() || !customer.isValid())
                 m_customers->refresh();
             else
                 m_customers->showCustomer(customer.toLongLong());
         }},
        {"aBonusz", QStringLiteral("Bónusz"), QKeySequence(), {}, [this] { ShowBonuses(m_customers->currentCustomer()); }},
        {"aKedvKat", QStringLiteral("Kedvezmény kategóriák"), QKeySequence(), right(&UserRights::torzsszerkeszt),
         [] { PickDiscountCategory(-1, false); }},
        {"aHappy", QStringLiteral("Happy Hour"), QKeySequence(), right(&UserRights::rendszergazda), [] { ShowHappyHours(); }},
        {"aAjandek", QStringLiteral("Vásárlási érték feletti ajándék"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { EditPromotions(); }},
        {"aIrsz", QStringLiteral("Irányítószámok"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { ShowPostalCodes(QString(), false); }},
        {"aFiztip", QStringLiteral("Fizetési módok"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { PickPaymentType(-1, false); }},
        {"aUgyfelImport", QStringLiteral("Ügyfél adatok importja"), QKeySequence(), right(&UserRights::rendszergazda),
         [this] { ImportCustomers(this); }},
        {"aTorzsSzallmod", QStringLiteral("Szállítási módok"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { PickDeliveryMethod(-1, false); }},
        {"aCikkat", QStringLiteral("Árlista tétel kategóriák"), QKeySequence(), right(&UserRights::torzsszerkeszt),
         [] { PickItemCategory(-1, false); }},
        {"aMert", QStringLiteral("Mértékegységek"), QKeySequence(), right(&UserRights::torzsszerkeszt), [] {
             PickFromCodeTable(-1, false, QStringLiteral("mert"), false, false, QString(), QVariant(), QStringLiteral("Mértékegység"));
         }},
        {"aKomponens", QStringLiteral("Komponensek"), QKeySequence(), right(&UserRights::torzsszerkeszt), [] {
             PickFromCodeTable(-1, false, QStringLiteral("komponens"), true, false, QString(), QVariant(), QStringLiteral("Komponens"));
         }},
        {"aKasszaTip", QStringLiteral("Kassza típusok"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { PickCashEntryType(-1, false); }},
        {"aAfakulcs", QStringLiteral("Áfa kulcsok kezelése"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { ReplaceVatRate(); }},
        {"aTorzsLevelSzoveg", QStringLiteral("Levél szövegek"), QKeySequence(), right(&UserRights::rendszergazda),
         [] { PickLetterText(-1, false); }},
        {"aSzla", QStringLiteral("Számláz"), QKeySequence(), {}, [this] {
             // A NULL customer becomes -1, and neither that nor 0 leads to an invoice.
             const qint64 customer = NullToInt(m_board->currentValue(QStringLiteral("ugyfel")), -1);
             if (customer > 0)
                 MakeInvoiceXml(customer, m_board->currentOrder(), 2, this);
         }},
        {"aBefizet", QStringLiteral("Befizet"), QKeySequence(), {}, [this] {
             if (PayIntoBalance(m_customers->currentCustomer(), this))
                 m_customers->refresh();
         }},
        {"aEgyenleg", QStringLiteral("Egyenleg"), QKeySequence(), {}, [this] {
             if (m_customers->currentCustomer() > 0)
                 PrintBalanceStatement(m_customers->currentCustomer());
         }},
        {"aUgyfForg", QStringLiteral("Kiszállíítások egy ügyfélnek"), QKeySequence(), {},
         [this] { AskAndShowCustomerOrders(m_customers->currentCustomer(), this); }},
        {"aKorabbi", QStringLiteral("Történet"), QKeySequence(), {}, [this] {
             const HistoryPeriod period = CustomerHistoryPeriod(QDate::currentDate());
             ShowCustomerHistory(m_customers->currentCustomer(), period.from, period.to, this);
         }},
        {"aToroltAdatok", QStringLiteral("Törölt adatok"), QKeySequence(), right(&UserRights::rendszergazda),
         [this] { ShowDeletedData(this); }},
        {"aRendelBong", QStringLiteral("Rendelések böngészése"), QKeySequence(Qt::CTRL | Qt::Key_F3),
         right(&UserRights::nyomtathat), [this] { AskAndShowOrderBrowser(this); }},
        {"aRendelBong1Etel", QStringLiteral("Rendelések egy ételre"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F3),
         right(&UserRights::nyomtathat), [this] { AskAndShowDishOrders(this); }},
        {"aPenztargepExe", QStringLiteral("Pénztárgépes eszközök"), QKeySequence(), {}, [this] {
             // the device maker's tool, beside the program
             const QString tool = RegisterToolName(Workstation().penztargepTipus);
             if (tool.isEmpty())
                 return;
             // Looked up beside the program itself and not in the working directory, which depends
             // on how the program was started.
             const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(tool);
             if (!StartProgram(path))
                 ShowError(QStringLiteral("A program nem indítható: ") + path, this);
         }},
        {"aPenztargep", QStringLiteral("Pénztárgép kapcsolat"), QKeySequence(), right(&UserRights::rendszergazda),
         [this] {
             if (!EditRegisterSettings(this))
                 return;
             // the window's own copy of the kind follows the dialog, so the
             // next hand-over and the controls shown go by the new device
             const RegisterLink* link = CurrentRegisterLink();
             // Without a link the kind is 0, which whenShown() treats as no device at all.
             const int kind = link ? link->settings.penztargepTipus : 0;
             Workstation().penztargepTipus = kind;
             // Run again because the visibility of aPenztargepExe depends on the kind. The check
             // box is not among the things iniLoaded() sets, so it follows below, for the same
             // kinds 1 and 2 as in whenShown().
             iniLoaded();
             if (QAction* item = findChild<QAction*>(QStringLiteral("cbPenztargepreItem")))
                 item->setVisible(kind == 1 || kind == 2);
         }},
        {"aZaroCimke", QStringLiteral("Záró címke"), QKeySequence(Qt::CTRL | Qt::Key_L), {},
         [this] { PrintOrderLabels(m_board->currentOrder(), true); }},
        {"aNyomtato", QStringLiteral("Nyomtatók"), QKeySequence(), right(&UserRights::rendszergazda), [this] { EditPrinters(this); }},
        // the right is checked after the shift's state, with a message of its own
        {"aNapZar", QStringLiteral("Nap zárása"), QKeySequence(), {}, [this] {
             // settingsLoaded() hides and disables this command without NTAK reporting, but
             // trigger() can still start it by name. Nothing is closed then; a user without the
             // right is still told so.
             if (!Beall().vanntak) {
                 // hidden without NTAK reporting: nothing to close
                 if (!CurrentSession().rights.napzar)
                     refuse();
                 return;
             }
             // The callback marks the shift as closed, which disables the commands that carry the
             // lock flag.
             CloseBusinessDay(m_dayPanel, [this] { setShiftClosed(true); }, this);
         }},
        {"aMaiNap", QStringLiteral("Mai nap..."), QKeySequence(), {}, [this] { ShowDayOrders(this); }},
        // the online platforms
        {"aFalatozz", FalatozzWebAddress() + QStringLiteral(" interfész"), QKeySequence(), right(&UserRights::rendszergazda),
         [this] { ShowFalatozz(this); }},
        {"aFoodPanda", QStringLiteral("FoodPanda, Falatozz, stb. árlista export"), QKeySequence(), {},
         [this] { ExportPlatformPriceList(this); }},
        {"aCsv", QStringLiteral("Adat export"), QKeySequence(), right(&UserRights::nyomtathat), [this] { ShowExports(this); }},
        {"aFoodPandaOssz", QStringLiteral("FoodPanda összesítő"), QKeySequence(),
         [](const UserRights& r) { return r.nyomtathat || r.csakmainyomtat; }, [this] { RunFoodPandaSummary(this); }},
        {"aWebBanner", QStringLiteral("Bannerek"), QKeySequence(), {}, [this] { ShowBanners(this); }},
        {"aWebSzoveg", QStringLiteral("Szövegek"), QKeySequence(), {}, [this] { ShowWebTexts(-1, false, this); }},
        // the cash desk
        {"aKassza", QStringLiteral("Kassza"), QKeySequence(Qt::CTRL | Qt::Key_F5), right(&UserRights::rendszergazda),
         [this] { OpenCashDesk(this); }},
        {"aKasszaNyom", QStringLiteral("Kassza nyomtatás"), QKeySequence(), right(&UserRights::futelszamolhat),
         [this] { RunCashReport(this); }},
        {"aKasszaFiztipNyom", QStringLiteral("Bevétel fizetési módonként időszakra"), QKeySequence(),
         right(&UserRights::futelszamolhat), [this] { RunPaymentTypeIncomeReport(this); }},
        {"aNtakNaplo", QStringLiteral("NTAK küldés napló"), QKeySequence(), {}, [this] { ShowNtakOrderLog(-1, this); }},
        {"aZarasok", QStringLiteral("Zárások napló"), QKeySequence(), {}, [this] { ShowClosings(this); }},
        {"aBesorolas", QStringLiteral("Besorolások"), QKeySequence(), {}, [this] {
             PickFromCodeTable(-1, false, QStringLiteral("besorolas"), false, false, QString(), QVariant(), QStringLiteral("Besorolás"));
         }},
        {"aOnline1", QStringLiteral("Online felület"), QKeySequence(), {}, [this] { online(true); }},
        {"aOnline2", QStringLiteral("Online azonosító másolása"), QKeySequence(), {}, [this] { online(false); }},
        {"aBezar", QStringLiteral("Bezár"), QKeySequence(), {}, [this] { close(); }},
        // the inventory
        {"aGyujto", QStringLiteral("Gyűjtők (raktári készletek)"), QKeySequence(), right(&UserRights::torzsszerkeszt),
         [this] { ShowStockItems(-1, false, nullptr, this); }},
        {"aKategoria", QStringLiteral("Raktári cikk kategóriák"), QKeySequence(), right(&UserRights::torzsszerkeszt), [this] {
             PickFromCodeTable(-1, false, QStringLiteral("kategoria"), false, false, QString(), QVariant(),
                               QStringLiteral("Kategória"));
         }},
        {"aRaktar", QStringLiteral("Raktárak"), QKeySequence(), right(&UserRights::rendszergazda),
         [this] { PickWarehouse(-1, false, false, QString(), nullptr, this); }},
        {"aKeszletModosit", QStringLiteral("Készletek módosítása"), QKeySequence(), right(&UserRights::leltarozhat), [this] {
             const int warehouse = PickWarehouse(-1, true, true, QString(), nullptr, this);
             // A negative number means that no warehouse was chosen; 0 is a valid one.
             if (warehouse >= 0)
                 ShowStockCount(warehouse, this);
         }},
        {"aKeszlet", QStringLiteral("Raktári készletek"), QKeySequence(),
         [](const UserRights& r) { return r.rendszergazda || r.keszletnyom; }, [this] { RunCurrentStockReport(this); }},
        {"aBevetelez", QStringLiteral("Bevételezések"), QKeySequence(), right(&UserRights::keszletnyom),
         [this] { ShowStockDocuments(this); }, true},
        {"aRaktMozog", QStringLiteral("Raktári mozgások"), QKeySequence(), right(&UserRights::nyomtathat),
         [this] { RunMovementReport(this); }},
        {"aAlapaFogyBong", QStringLiteral("Alapanyagfogyás böngésző"), QKeySequence(),
         [](const UserRights& r) { return r.nyomtathat || r.csakmainyomtat; }, [this] { RunConsumptionBrowser(this); }},
        {"aFogyas", QStringLiteral("Alapanyagok számított fogyása"), QKeySequence(), right(&UserRights::nyomtathat), [this] {
             // The period offered ends on the server's date, with this computer's clock as the
             // fallback, and begins one month earlier. addMonths() keeps to the length of the
             // month: 31 March gives 28 February, or 29 in a leap year. AskPeriod() may change
             // both dates.
             QDate to = QueryDateTime(QStringLiteral("SELECT NOW();"), QDateTime::currentDateTime()).date();
             QDate from = to.addMonths(-1);
             if (AskPeriod(from, to))
                 PrintConsumptionReport(CurrentSession().kitchen, from, to, this);
         }},
    };
    for (const CustomerSortAction& sort : CustomerSortActions()) {
        const QString column = QLatin1String(sort.column);
        const QString caption = QString::fromUtf8(sort.statusCaption);
        // functionKey counts from 1: 1 gives Shift+F1 (Qt::Key_F1 + 0) and 8 gives Shift+F8. The
        // sum works because Qt numbers its function keys consecutively.
        commands.append({sort.name, QString::fromUtf8(sort.caption),
                         QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + sort.functionKey - 1)), {},
                         [this, column, caption] { m_customers->sortBy(column, caption); }});
    }
    // the printed statistics and the charts
    for (const CatalogueEntry& e : ReportCatalogue()) {
        // The name and the rule are copied out because the functions below are stored in
        // m_commands and run long after the loop variable is gone.
        const QString action = QLatin1String(e.action);
        const PeriodRule rule = e.rule;
        // Of the catalogue's entries aNyomNapi alone gets a shortcut, F7. ReportAllowed() decides
        // by the entry's period rule at the moment the report is started, not when the table is
        // built.
        commands.append({e.action, e.caption, action == QLatin1String("aNyomNapi") ? QKeySequence(Qt::Key_F7) : QKeySequence(),
                         [rule](const UserRights& r) { return ReportAllowed(rule, r); },
                         [this, action] { RunCatalogueReport(action, m_customers->currentCustomer(), this); }});
    }
    commands.append({"aBekerules", QStringLiteral("Bekerülés számítás"), QKeySequence(), right(&UserRights::nyomtathat),
                     [] { PrintCostCalculation(); }});
    for (const ChartCommand& c : ChartCommands())
        commands.append({c.action, c.caption, QKeySequence(), [](const UserRights& r) { return r.nyomtathat; },
                         [this, c] { RunChart(QLatin1String(c.action), this); }});
    // Commands whose windows belong to later parts of the program: present,
    // guarded by their rights, disabled with a hint until their window exists.
    const auto reports = [](const UserRights& r) { return r.nyomtathat || r.csakmainyomtat; };
    // An entry of this kind has a name, a caption and a right but no work. Once it has a window,
    // it belongs in the table above with a run function, and the loop below then leaves it
    // enabled.
    struct Later { const char* name; const char* caption; QKeySequence shortcut; std::function<bool(const UserRights&)> allowed; bool lock; };
    const QList<Later> later{
        {"aBeerkRend", "Beérkezett rendelések", {}, reports, false},
    };
    QList<Command> all = commands;
    for (const Later& l : later)
        all.append({l.name, QString::fromUtf8(l.caption), l.shortcut, l.allowed, {}, l.lock});
    for (const Command& c : all) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(QLatin1String(c.name));
        a->setShortcut(c.shortcut);
        // An empty run marks a command that cannot do anything yet. setShiftClosed() makes the
        // same test, so reopening a shift does not enable it by accident.
        if (!c.run) {
            a->setEnabled(false);
            a->setToolTip(QStringLiteral("Ez a funkció ebben a változatban még nem érhető el."));
        }
        // The action carries the name and not the function. Menu, toolbar and shortcut thus all
        // end in trigger(), where the lock and the right are checked.
        const QString name = QLatin1String(c.name);
        connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
        // the hint of the command under the pointer, in the first panel
        connect(a, &QAction::hovered, this, [this, a] {
            // Qt derives a tooltip from the caption when none was set. One that equals the caption
            // therefore counts as no hint, and the panel is emptied rather than repeating the menu
            // text.
            const QString hint = a->toolTip() == a->text() ? QString() : a->toolTip();
            statusPanel(1)->setText(hint.isEmpty() ? QString() : QStringLiteral("  ") + hint);
        });
        m_actions.insert(name, a);
        m_commands.insert(name, c);
    }
    for (const char* name : {"aKeres", "aSzur"})
        m_actions.value(QLatin1String(name))->setCheckable(true);
    m_actions.value(QStringLiteral("aKeres"))->setToolTip(QStringLiteral("Keresés"));
    m_actions.value(QStringLiteral("aUgyfForg"))->setToolTip(QStringLiteral("Ügyfél forgalom"));
    m_actions.value(QStringLiteral("aSzur"))->setToolTip(QStringLiteral("Szűrés"));
    m_actions.value(QStringLiteral("aCimek"))->setToolTip(QStringLiteral("További címek"));
    m_actions.value(QStringLiteral("aKiadFutar"))->setToolTip(QStringLiteral("Kiadás futárnak"));
    // A QActionGroup is exclusive by default: ticking aKeres unticks aSzur and the other way
    // round. closeEvent() relies on this when it reads the mode from aKeres alone.
    auto* group = new QActionGroup(this);
    group->addAction(m_actions.value(QStringLiteral("aKeres")));
    group->addAction(m_actions.value(QStringLiteral("aSzur")));
}

void Tfrm_Main::buildMenus()
{
    // A nullptr in the list becomes a separator. A name that is not in the command table gives a
    // null action, which Qt does not add, so a misspelling shows up as a missing entry. An action
    // listed in two menus, such as aBesorolas, is the same object in both and shares its state.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!n)
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(QLatin1String(n)));
        }
    };
    QMenu* system = menuBar()->addMenu(QStringLiteral("Rendszer"));
    add(system, {"aBeallit", "aFelhasznalo", "aBejelentkezik", "aRegiTorol", "aBesorolas", nullptr, "aOnline1", "aOnline2",
                 nullptr, "aBezar"});
    QMenu* orders = menuBar()->addMenu(QStringLiteral("Rendelések"));
    add(orders, {"aRendeles", "aRendelSzerkeszt", "aRendelTorol", "aMegnez", "aJelol", "aMasol", nullptr, "aKiadFutar",
                 "aFutJav", "aFutarTorol", "aFutarVissza", nullptr, "aUjraNyom", "aUjraNyom2", "aZaroCimke", "aSzla"});
    QMenu* view = menuBar()->addMenu(QStringLiteral("Nézet"));
    add(view, {"aSzur0", "aSzur1", "aSzur2", "aSzur3", "aSzur4", "aSzur5", "aSzur99", nullptr, "aFrissit", "aOsszegzo",
               "aSzallIdo", "aBetuNovel", "aBetuCsokkent", nullptr, "aPenztargepExe"});
    QMenu* customers = menuBar()->addMenu(QStringLiteral("Ügyfelek"));
    add(customers, {"aUj", "aSzerkeszt", "aTorol", "aCimek", "aTerkep", "aTerkep2", "aUgyfelre", nullptr, "aBefizet",
                    "aEgyenleg", "aUgyfForg", "aKorabbi", "aBonusz", nullptr, "aSzur", "aKeres", nullptr, "aSor1", "aSor2",
                    "aSor3", "aSor5", "aSor6", "aSor7", "aSor8", "aSor9"});
    QMenu* masters = menuBar()->addMenu(QStringLiteral("Törzsadatok"));
    add(masters, {"aEtelek", "aCikkat", "aKomponens", "aFutar", "aKedvKat", "aBesorolas", nullptr, "aGyujto", "aKategoria",
                  "aMert", "aRaktar", nullptr, "aAfakulcs", "aFiztip", "aTorzsSzallmod", "aTorzsLevelSzoveg", "aKasszaTip",
                  "aIrsz", nullptr, "aHappy", "aAjandek", "aUgyfelImport", "aToroltAdatok"});
    QMenu* printing = menuBar()->addMenu(QStringLiteral("Nyomtatások"));
    add(printing, {"aNyomNapi", "aNyomUgyfelIdoszak", "aNyomUgyfelIdoszak2", "aNyomRendelIdoszak", "aNyomEtelSzerint",
                   "aRendCikk2", "aForgBesMost", "aForgHet", "aElorendelesLista", "aNullaErtek",
                   "aNyomFutarSzerint", "aNyomFutarSzerint2", "aNyomFutarSzerintOssz", "aNyomRendelSzam",
                   "aNyomRendelFutar", "aTop50", "aFutarForgBong", "aKiszDijFutarOssz", "aNyomFiztip", "aNyomFiztip2",
                   "aNyomFiztipOssz", "aFoodPandaOssz", "aBeerkRend", nullptr, "aChFutar", "aChMegoszlas", "aChArbevetel",
                   "aChNyereseg", nullptr, "aRendelBong", "aRendelBong1Etel", "aToroltSorok"});
    QMenu* stock = menuBar()->addMenu(QStringLiteral("Készlet"));
    add(stock, {"aKeszlet", "aBevetelez", "aKeszletModosit", "aRaktMozog", "aAlapaFogyBong", "aFogyas", "aNyomMinKlt",
                "aBekerules"});
    QMenu* cash = menuBar()->addMenu(QStringLiteral("Pénztár"));
    add(cash, {"aKassza", "aKasszaNyom", "aKasszaFiztipNyom", "aFutarSzamol", "aMaiNap", nullptr, "aPenztargep"});
    QMenu* online = menuBar()->addMenu(QStringLiteral("Online"));
    add(online, {"aFalatozz", "aFoodPanda", "aCsv", "aWebBanner", "aWebSzoveg", nullptr, "aOnline1", "aOnline2"});
    QMenu* admin = menuBar()->addMenu(QStringLiteral("Adatbázis"));
    add(admin, {"aAdatbazis", "aBiztMent", "aSQL", "aNyomtato"});
    // Kept in a member because settingsLoaded() hides the whole menu when NTAK reporting is off.
    m_ntakMenu = menuBar()->addMenu(QStringLiteral("NTAK"));
    m_ntakMenu->setObjectName(QStringLiteral("mnNtak"));
    add(m_ntakMenu, {"aNapZar", "aNtakNaplo", "aZarasok"});
    QToolBar* tools = addToolBar(QStringLiteral("Rendelések"));
    tools->setObjectName(QStringLiteral("tbRendeles"));
    for (const char* n : {"aRendeles", "aRendelSzerkeszt", "aRendelTorol", "aKiadFutar"})
        tools->addAction(m_actions.value(QLatin1String(n)));
    // the courier corrections and the return, beside the hand-over
    auto* couriers = new QToolButton(tools);
    couriers->setObjectName(QStringLiteral("bFutar"));
    couriers->setText(QStringLiteral("Futár..."));
    // The button has no action of its own, so a plain click opens the menu at once.
    couriers->setPopupMode(QToolButton::InstantPopup);
    auto* courierMenu = new QMenu(couriers);
    add(courierMenu, {"aFutJav", "aFutarTorol", "aFutarVissza"});
    couriers->setMenu(courierMenu);
    tools->addWidget(couriers);
    for (const char* n : {"aMegnez", "aJelol", "aFrissit"})
        tools->addAction(m_actions.value(QLatin1String(n)));
    // the cash registers register a handed-over order only while it is ticked
    auto* toRegister = new QCheckBox(QStringLiteral("Pénztárgépre"), tools);
    toRegister->setObjectName(QStringLiteral("cbPenztargepre"));
    // A widget in a toolbar is shown and hidden through the action that addWidget() returns, not
    // through the widget itself. The action has an object name so that whenShown() and the
    // register settings can find it; it stays hidden until the device is known to be of kind 1 or
    // 2.
    QAction* toRegisterItem = tools->addWidget(toRegister);
    toRegisterItem->setObjectName(QStringLiteral("cbPenztargepreItem"));
    toRegisterItem->setVisible(false);
    // The box is asked each time and not copied, so the tick of that moment counts. Once the
    // window and its box are destroyed the answer is false.
    FiscalRegister().registerTicked = [box = QPointer<QCheckBox>(toRegister)] {
        return box && box->isChecked();
    };
    // the business day closes its shifts and resends their closings through NTAK
    BusinessDayHooks().closeDay = [](const QDate&, int, QWidget* parent) { return CloseShift(parent); };
    // The hook passes the day first and the shift second, while ResendClosing() takes them the
    // other way round.
    BusinessDayHooks().resendClosing = [](const QDate& day, int shift) { return ResendClosing(shift, day); };
}

// The way into the command table for menus, toolbar, shortcuts and double clicks; an unknown name
// does nothing. Whether the action is hidden or disabled is not looked at here, so a command that
// must be blocked needs a lock, a right or a check of its own. The lock comes first: in a closed
// shift a user without the right reads about the shift.
void Tfrm_Main::trigger(const QString& name)
{
    // The iterator stays valid while the command runs, even through the event loop of a dialog,
    // because m_commands is filled in buildCommands() and not changed afterwards. Adding commands
    // later would break this.
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        return;
    RunAction(objectName(), name, [&] {
        // A closed shift locks its commands whichever way they are started
        // (a double click on the board as well as the disabled menu item).
        if (it->lock && m_shiftClosed) {
            ShowError(QStringLiteral("Lezárt műszak."), this);
            return;
        }
        // The rights are read from the session at each start, so a change of user takes effect
        // without touching the actions.
        if (it->allowed && !it->allowed(CurrentSession().rights)) {
            refuse();
            return;
        }
        if (it->run)
            it->run();
    });
}

void Tfrm_Main::refuse()
{
    ShowError(QStringLiteral("Nincs jogosultság a művelethez."), this);
}

// Runs at start-up and again after the register settings were changed, so each command is set both
// ways, shown or hidden, and not merely hidden.
void Tfrm_Main::iniLoaded()
{
    const WorkstationSettings& ws = Workstation();
    auto show = [this](const char* name, bool on) {
        QAction* a = m_actions.value(QLatin1String(name));
        a->setVisible(on);
    };
    show("aSzla", ws.vanTallor);
    // The device maker's tool is offered for kinds 1, 3 and 4; with kind 2 or without a register
    // the command is hidden.
    show("aPenztargepExe", ws.penztargepTipus == 1 || ws.penztargepTipus == 3 || ws.penztargepTipus == 4);
    show("aZaroCimke", !ws.bixFile.isEmpty());
    // When mindentKeres is true, aKeres is ticked and the customer list's filter mode is off;
    // false gives the reverse. The ticks do not emit triggered, so the mode has to be set on the
    // list separately. closeEvent() writes the choice back.
    m_actions.value(QStringLiteral("aKeres"))->setChecked(ws.mindentKeres);
    m_actions.value(QStringLiteral("aSzur"))->setChecked(!ws.mindentKeres);
    m_customers->setFilterMode(!ws.mindentKeres);
}

// Runs at start-up and again from editSettings(), so turning NTAK reporting on brings back what
// turning it off has hidden.
void Tfrm_Main::settingsLoaded()
{
    const bool ntak = Beall().vanntak;
    // A menu in the menu bar is hidden through its menuAction(); hiding the QMenu itself would
    // leave its title in the bar.
    m_ntakMenu->menuAction()->setVisible(ntak);
    for (const char* name : {"aNapZar", "aNtakNaplo", "aZarasok"}) {
        m_actions.value(QLatin1String(name))->setVisible(ntak);
        m_actions.value(QLatin1String(name))->setEnabled(ntak);
    }
}

// Runs at start-up and from relogin(), where the new user may have other rights, so the summary is
// set both ways. Without a required login there is no user to change: the command is hidden and
// the user's name is not shown.
void Tfrm_Main::loggedIn(bool loginRequired)
{
    QAction* relogin = m_actions.value(QStringLiteral("aBejelentkezik"));
    relogin->setVisible(loginRequired);
    relogin->setEnabled(loginRequired);
    const bool summary = CurrentSession().rights.osszegzolatszik;
    m_panel3->setVisible(summary);
    m_actions.value(QStringLiteral("aOsszegzo"))->setVisible(summary);
    m_actions.value(QStringLiteral("aOsszegzo"))->setEnabled(summary);
    if (loginRequired)
        statusPanel(4)->setText(QStringLiteral("felhasználó: ") + CurrentSession().userName);
}

void Tfrm_Main::ownerLoaded()
{
    setWindowTitle(MainWindowCaption(QStringLiteral("Ravio Futár")));
}

int Tfrm_Main::loadPrinters()
{
    return RegisteredPrinterCount();
}

void Tfrm_Main::datasetsReady()
{
    m_customers->open();
    // Filter 2 is the orders in the kitchen, the same as the command aSzur2. Setting a filter also
    // opens the board; newOrder() and changeOrder() use the same call when it is not open.
    m_board->setFilter(2);
    refreshSummary();
}

void Tfrm_Main::timersReady()
{
    m_clockTimer->start();
    updateClock();
    // idokoz is in minutes: 5 gives 300000 ms. qMax() raises 0 or a negative value to one minute;
    // with an interval of 0 the timer would fire without a pause.
    m_refreshTimer->setInterval(qMax(1, Beall().idokoz) * 60000);
    // autoFrissit switches both the regular refresh and the look for changes; the clock runs
    // either way.
    if (Workstation().autoFrissit) {
        m_refreshTimer->start();
        m_changeTimer->start();
    }
    SetApplicationTitle(CurrentSession().displayName);
}

void Tfrm_Main::updateClock()
{
    // While the server is away the workstation's own clock stands in.
    if (MainConnectionLost()) {
        statusPanel(5)->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        return;
    }
    // With a connection that was not opened at all, the panel keeps the text it has.
    if (!MainConnectionOpen())
        return;
    // A failed query falls back to the workstation's clock without a message, as this runs every
    // 30 seconds. The loss itself is shown by the connection panel.
    try {
        statusPanel(5)->setText(ServerTime().toString(QStringLiteral("hh:mm")));
    } catch (const DbError&) {
        statusPanel(5)->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    }
}

void Tfrm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event again when the window is hidden and shown or restored, but the work
    // below belongs to the first one.
    if (m_shown)
        return;
    // Set before the call, because whenShown() may open dialogs, and a show event arriving in
    // their event loop would otherwise start it a second time.
    m_shown = true;
    whenShown();
}

void Tfrm_Main::whenShown()
{
    // After a failed start-up the settings, the session and the connection may be incomplete, so
    // none of the steps below is begun and the close timer ends the window.
    if (m_failed) {
        m_closeTimer->start();
        return;
    }
    const WorkstationSettings& ws = Workstation();
    PlaceMainWindow(this);
    const ShownSteps& steps = m_shownSteps;
    if (!ws.atInputFile.isEmpty())
        m_callerIdTimer->start();
    RunAction(objectName(), QStringLiteral("Uzenet"), [this] { fillMessages(); });
    // These three steps run in addition to the work done here. The steps further down,
    // openFiscalLink, startNtakSender, showRegisterCheckBox and openBusinessDay, replace the
    // built-in work when they are set.
    for (const auto& step : {steps.startCallerIdPoll, steps.fillMessages, steps.startNotices})
        if (step)
            step();
    if (ws.penztargepTipus > 0) {
        if (steps.openFiscalLink)
            steps.openFiscalLink();
        else
            RunAction(objectName(), QStringLiteral("Penztargep"), [this] { StartRegisterLink(this); });
    }
    if (Beall().vanntak) {
        if (steps.startNtakSender)
            steps.startNtakSender();
        else
            RunAction(objectName(), QStringLiteral("NtakKuldo"),
                      [] { StartNtakSender(MainConnectionParams().host); });
    }
    // The kinds for which the "Pénztárgépre" box decides whether a handed-over order is
    // registered. For the others the box stays hidden, as buildMenus() left it.
    if (ws.penztargepTipus == 1 || ws.penztargepTipus == 2) {
        if (steps.showRegisterCheckBox)
            steps.showRegisterCheckBox();
        else if (QAction* item = findChild<QAction*>(QStringLiteral("cbPenztargepreItem")))
            item->setVisible(true);
    }
    // Stays false without NTAK reporting, and also when RunAction() returns false for an opening
    // that went wrong. SetDefaultBusinessDay() then stands in, so the session has a day before its
    // state is shown.
    bool dayOpened = false;
    if (Beall().vanntak)
        dayOpened = RunAction(objectName(), QStringLiteral("NapNyit"), [this, &steps] {
            Session& s = CurrentSession();
            if (steps.openBusinessDay)
                steps.openBusinessDay();
            else
                OpenBusinessDay(s.businessDate, s.shift, this);
        });
    if (!dayOpened)
        SetDefaultBusinessDay();
    // Comes after the day was opened or defaulted, because it reads the session's business date
    // and shift. The callback locks the order commands when the shift turns out to be closed.
    RunAction(objectName(), QStringLiteral("NapAllapot"), [this] {
        const Session& s = CurrentSession();
        ShowDayState(s.businessDate, s.shift, m_dayPanel, [this] { setShiftClosed(true); });
    });
    // Setting the variable to anything, even to an empty value, leaves out the logo.
    if (!qEnvironmentVariableIsSet("RAVIO_NO_LOGO"))
        ShowLogo();
}

void Tfrm_Main::closeEvent(QCloseEvent* event)
{
    // m_saved lets this work run once, however many close events arrive. A window whose start-up
    // failed skips it, so settings that were perhaps not loaded are not saved.
    if (!m_failed && !m_saved) {
        m_saved = true;
        m_refreshTimer->stop();
        m_changeTimer->stop();
        m_clockTimer->stop();
        m_callerIdTimer->stop();
        m_reconnectTimer->stop();
        // Removed along with the timers, so that no refresh or reconnect begins while the window
        // is saving.
        SetMainConnectionWatcher({});
        // Put into the workstation settings before the exit save that follows; iniLoaded() reads
        // it at start-up.
        Workstation().mindentKeres = m_actions.value(QStringLiteral("aKeres"))->isChecked();
        SaveMainWindowOnExit(this);
    }
    event->accept();
}

void Tfrm_Main::relogin()
{
    // A cancelled login keeps the user and rights of the session.
    const Session before = CurrentSession();
    // Login() works on the session itself, so an attempt that is given up may already have changed
    // parts of it. The whole copy is put back, and the work goes on as the previous user.
    if (!Login()) {
        CurrentSession() = before;
        return;
    }
    // as at start-up: a courier-only user works at the dispatch station alone
    if (CurrentSession().rights.csakfutar) {
        CurrentSession() = before;
        ShowError(QStringLiteral("Ez a felhasználó csak a futár programot használhatja."), this);
        return;
    }
    // Uses the start-up hook again: it shows the new name and applies the new user's right to the
    // summary. The command rights need no step here, as trigger() reads them from the session.
    loggedIn(true);
}

void Tfrm_Main::editSettings()
{
    EditSettings(this);
    // Reads the settings again before the NTAK menu is set from them. This happens after a
    // cancelled dialog too, since its result is not looked at.
    LoadSettings();
    settingsLoaded();
}

// Grouping goes by futar and not by name, so two couriers with the same name keep separate rows;
// MAX(futar_nev) merely picks the name within a group. For a courier with 3 addresses in kitchen 0
// and 2 in kitchen 1, csakegykonyha gives one row with 5, while without it a station of kitchen 1
// sees 2.
void Tfrm_Main::refreshSummary()
{
    // One row per courier: with one kitchen for all, a courier's rows of every
    // kitchen add up (kitchen numbers start at 0, so no kitchen is left out).
    QStringList lines{QStringLiteral("SELECT MAX(futar_nev) AS futar_nev, SUM(db) AS db, SUM(ar) AS ar FROM vw_osszegzo"),
                      QStringLiteral("WHERE (1 = 1)"), QStringLiteral("GROUP BY futar ORDER BY 1;")};
    // The line WHERE (1 = 1) keeps the statement valid when no condition is added; here the
    // station's own kitchen is handed over as the condition.
    if (!Beall().csakegykonyha)
        SetSqlWhere(lines, QStringLiteral("raktar=%1").arg(CurrentSession().kitchen), true);
    QueryModelReopener(m_summaryModel)(lines.join(QLatin1Char('\n')));
    const QStringList titles{QStringLiteral("Futár"), QStringLiteral("Cím"), QStringLiteral("Összeg")};
    // The second bound covers a query that gave fewer columns than there are titles.
    for (int c = 0; c < titles.size() && c < m_summaryModel->columnCount(); ++c)
        m_summaryModel->setHeaderData(c, Qt::Horizontal, titles.at(c));
    m_summaryGrid->resizeColumnsToContents();
}

// Shows a single message: among those with olvasva 'N', the first by the table's first column.
// Without one the panel stays as it is. The values are copied and the result drained before the
// widgets are built, as the buttons run statements of their own later.
void Tfrm_Main::fillMessages()
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM uzenet WHERE olvasva = 'N' ORDER BY 1;"));
    if (!q.next()) {
        DrainResults(q);
        return;
    }
    const qint64 key = q.value(QStringLiteral("uzenet")).toLongLong();
    const QString text = NullToStr(q.value(QStringLiteral("szoveg")));
    const QString link = NullToStr(q.value(QStringLiteral("link"))).trimmed();
    // csakegyszer 'N' gives the message a second button, which turns it off for good, and the blue
    // marker instead of the light red one.
    const bool repeat = NullToStr(q.value(QStringLiteral("csakegyszer"))) == QLatin1String("N");
    DrainResults(q);

    // A widget takes no second layout while it has one, so the old one goes first. Deleting a
    // layout does not delete the widgets in it, hence the next line.
    delete m_messagePanel->layout();
    qDeleteAll(m_messagePanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* row = new QHBoxLayout(m_messagePanel);
    auto* marker = new QFrame(m_messagePanel);
    marker->setFixedWidth(8);
    // Without this the frame would not paint the Window colour set in its palette, and the marker
    // would be invisible.
    marker->setAutoFillBackground(true);
    QPalette p = marker->palette();
    p.setColor(QPalette::Window, repeat ? QColor(0, 128, 192) : QColor(255, 128, 128));
    marker->setPalette(p);
    row->addWidget(marker);
    auto* label = new QLabel(text, m_messagePanel);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    if (!link.isEmpty()) {
        // The label shows rich text, so the address is escaped: a quote or an & in it would
        // otherwise end or alter the href. One arg() call fills both places of %1.
        auto* linkLabel = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(link.toHtmlEscaped()), m_messagePanel);
        linkLabel->setObjectName(QStringLiteral("lLink"));
        // only web links open (R6); anything else stays a text
        connect(linkLabel, &QLabel::linkActivated, this, [](const QString& url) { OpenWebUrl(QUrl(url)); });
        row->addWidget(linkLabel);
    }
    auto* ok = new QPushButton(QStringLiteral("Rendben"), m_messagePanel);
    ok->setObjectName(QStringLiteral("bRendben"));
    row->addWidget(ok);
    // The message's number is captured by value, because the click comes long after this method
    // and its query are gone.
    connect(ok, &QPushButton::clicked, this, [this, key] {
        RunAction(objectName(), QStringLiteral("Rendben"), [&] {
            // Run before the panel is hidden: if the statement throws, RunAction reports it and
            // the message stays on the screen.
            ExecSql(QStringLiteral("UPDATE uzenet SET dat_olvasva = NOW() WHERE uzenet = %1;").arg(key));
            m_messagePanel->hide();
        });
    });
    if (repeat) {
        auto* never = new QPushButton(QStringLiteral("Rendben\r\ntöbbet ne figyelmeztessen"), m_messagePanel);
        never->setObjectName(QStringLiteral("bTobbetNe"));
        row->addWidget(never);
        connect(never, &QPushButton::clicked, this, [this, key] {
            RunAction(objectName(), QStringLiteral("TobbetNe"), [&] {
                // olvasva 'I' takes the message out of the query at the top of this method, so it
                // is not offered again.
                ExecSql(QStringLiteral("UPDATE uzenet SET olvasva = 'I', dat_olvasva = NOW() WHERE uzenet = %1;").arg(key));
                m_messagePanel->hide();
            });
        });
    }
    m_messagePanel->show();
}

void Tfrm_Main::autoRefresh()
{
    runTimerWork(QStringLiteral("Timer1"), [this] { refreshAndPrintNew(); });
}

void Tfrm_Main::refreshAndPrintNew()
{
    // A question shown inside a refresh must not let the next tick run it again,
    // nor may a tick run while a fiscal device is being spoken to (inside a
    // hand-over). While the server is away the reconnect timer tries; it
    // refreshes when it is back.
    if (m_refreshBusy || MainConnectionLost() || DeviceConversationRunning())
        return;
    // The flag goes back when the method ends, by a return or by an exception. Reset by hand, it
    // would stay true after the first error and stop the timed refreshes for good.
    QScopedValueRollback<bool> busy(m_refreshBusy, true);
    const qint64 keep = m_board->currentOrder();
    // Must come before the refresh, so that the board already reads the statuses this call sets.
    ExecSql(QStringLiteral("CALL sp_setstatusz();"));
    m_board->refresh();
    m_board->locate(keep);
    refreshSummary();
    const WorkstationSettings& ws = Workstation();
    // Orders are claimed for printing only when this program can print them;
    // a claimed order is never offered again.
    const OrderPrinting& print = OrderPrinters();
    // Printing needs csakRogzit off, nyomtatHaUj on and both printing functions installed. The
    // test stands before sp_nyomtatni() because that call is what claims the orders.
    if (ws.csakRogzit || !ws.nyomtatHaUj || !print.kitchenTickets || !print.receipt)
        return;
    QList<qint64> orders;
    {
        // The numbers are gathered and the result is drained before the first print. Ending a
        // claim and printing may need the connection, and MySQL accepts no new statement while
        // results of a CALL are still unread.
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_nyomtatni(%1);").arg(CurrentSession().kitchen));
        while (q.next())
            orders << q.value(0).toLongLong();
        DrainResults(q);
    }
    if (orders.isEmpty())
        return;
    PlayNewOrderSound();
    for (qint64 order : orders) {
        // A claim ends only here: printed, or back in the queue at once when
        // the print failed (its message has been shown). A claim this
        // program never ends returns to the queue by itself after a while.
        bool printed = false;
        try {
            // With elsokonyhara the kitchen tickets come first, and the receipt follows unless
            // elsocsakkonyhara is set; without it the receipt alone is printed. printed holds the
            // last result: when the kitchen tickets succeed but the receipt fails it is false, so
            // the order is offered again as a whole, kitchen tickets included.
            if (Beall().elsokonyhara) {
                printed = print.kitchenTickets(order, true, false);
                if (printed && !Beall().elsocsakkonyhara)
                    printed = print.receipt(order, true);
            } else {
                printed = print.receipt(order, true);
            }
        } catch (...) {
            // The claim is given back before the error goes on, since nothing further up knows
            // about it. The loop ends here, and the orders behind this one are not printed in this
            // round.
            EndPrintClaim(order, false);
            throw;
        }
        EndPrintClaim(order, printed);
    }
}

// due() is asked last, so no look is taken while a refresh is running; the change is then found at
// a later tick. A database error from the look goes to runTimerWork(), which started this.
void Tfrm_Main::refreshOnChange()
{
    // Another workstation (or this one) changed an order of the board: read
    // it again at once instead of at the next regular refresh.
    if (m_refreshBusy || !m_board || !m_changeWatch.due(*m_board))
        return;
    refreshAndPrintNew();
    // what this refresh changed itself (a status made due, a print) is seen
    // at the next look and read once more
}

// Takes a caller's number from the file named in atInputFile. Example with a file of 20 bytes: the
// first tick compares 20 with -1, notes it and waits; the second finds 20 again, reads the file
// and removes it. Had it grown to 35 in between, 35 would be noted and a third tick needed.
void Tfrm_Main::pollCallerId()
{
    if (m_callerIdBusy || DeviceConversationRunning())
        return;
    QScopedValueRollback<bool> busy(m_callerIdBusy, true);
    const QString path = Workstation().atInputFile;
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        // Without a file the remembered size is forgotten, so the next file also has to show the
        // same size twice.
        m_callerIdSize = -1;
        return;
    }
    // A file still being written (its size changed since the last tick) waits a tick.
    if (info.size() != m_callerIdSize) {
        m_callerIdSize = info.size();
        return;
    }
    m_callerIdSize = -1;
    QFile f(path);
    QString text;
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromLocal8Bit(f.readAll());
    f.close();
    const QString number = CallerIdNumber(text);
    if (!number.isEmpty())
        m_customers->showCallerNumber(number);
    // Removed even when it held no number, because otherwise the same text would be read again and
    // again. The next call is expected in a new file.
    QFile::remove(path);
}

// Disabling the actions is what the user sees; trigger() tests m_shiftClosed itself. Entries
// without work are skipped, since closed = false would otherwise enable commands that do nothing.
void Tfrm_Main::setShiftClosed(bool closed)
{
    m_shiftClosed = closed;
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it)
        if (it->lock && it->run)
            m_actions.value(it.key())->setEnabled(!closed);
}

// The callbacks capture this window, so the context must not outlive it. The shift's state is
// handed over as a function and not as a value, because it can change while the hand-over is still
// waiting in a dialog.
DispatchContext Tfrm_Main::dispatchContext()
{
    DispatchContext c(m_board, this, m_actions.value(QStringLiteral("aKiadFutar")));
    c.refreshAndKeep = [this](qint64& order) { return refreshAndKeep(order); };
    c.refreshSummary = [this] { refreshSummary(); };
    c.shiftClosed = [this] { return m_shiftClosed; };
    return c;
}

// Puts the order's number into the argument and tells whether the cursor is still on it. Example:
// the cursor is on order 512, the refresh brings in other rows and leaves it on 513; the result is
// false and the caller stops, with a fresh board to choose from. With no current order the number
// is negative and the result is false as well.
bool Tfrm_Main::refreshAndKeep(qint64& order)
{
    // Another workstation may have changed the board: act only when the row
    // under the cursor is still the same order.
    order = m_board->currentOrder();
    m_board->refresh();
    return order >= 0 && m_board->currentOrder() == order;
}

bool Tfrm_Main::autoRefreshRunning() const
{
    return m_refreshTimer->isActive();
}

void Tfrm_Main::newOrder()
{
    const qint64 customer = m_customers->currentCustomer();
    // An empty text means that nothing stands in the way; otherwise it is the message to show. The
    // closed shift is passed in as well, although trigger() has already tested it.
    const QString refusal = NewOrderRefusal(m_shiftClosed, customer);
    if (!refusal.isEmpty()) {
        ShowError(refusal, this);
        return;
    }
    // -1 stands for no separate address and is passed on like that for a customer who has none.
    // For the others a negative answer from the picker means that it was cancelled; nothing has
    // been changed by then.
    qint64 address = -1;
    if (CustomerHasAddresses(customer)) {
        address = m_orderHooks.pickAddress(customer, true);
        if (address < 0)
            return;
    }
    // The board must not refresh under the order window; afterwards the
    // timer is as it was, even when something failed in between.
    struct TimerPause {
        QTimer* timer;
        bool wasActive;
        // The destructor restarts the timer at every return below and on an exception. start()
        // keeps the interval but begins it afresh. A timer that was off, as without autoFrissit,
        // stays off.
        explicit TimerPause(QTimer* t) : timer(t), wasActive(t->isActive()) { timer->stop(); }
        ~TimerPause()
        {
            if (wasActive)
                timer->start();
        }
    } pause(m_refreshTimer);
    const QString blocked = BlockedCustomerRefusal(customer);
    if (!blocked.isEmpty()) {
        ShowError(blocked, this);
        return;
    }
    // -1 as the order's number asks for a new order. A result of 0 or less means that none was
    // saved, and the board and the search box are left as they were.
    const qint64 order = m_orderHooks.editOrder(-1, customer, address);
    if (order <= 0)
        return;
    // Sets the statuses that are due, so the new order is read with its proper status just below.
    ExecSql(QStringLiteral("CALL sp_setstatusz();"));
    // A board that is not open cannot be refreshed; setting its own filter again opens it.
    if (m_board->isOpen())
        m_board->refresh();
    else
        m_board->setFilter(m_board->filter());
    m_board->locate(order);
    // Emptied and focused, so the next customer can be typed in at once.
    m_customerSearch->clear();
    m_customerSearch->setFocus();
    // The query is spared while the summary is hidden. isHidden() tells whether the panel itself
    // was hidden, whatever the state of the window around it.
    if (!m_panel3->isHidden())
        refreshSummary();
}

void Tfrm_Main::changeOrder()
{
    // A closed board has no row that could have been meant, so this start only opens it and the
    // user chooses then.
    if (!m_board->isOpen()) {
        m_board->setFilter(m_board->filter());
        return;
    }
    qint64 order = -1;
    if (!refreshAndKeep(order))
        return;
    if (!CurrentSession().rights.rendmodosit) {
        refuse();
        return;
    }
    // The password is asked for only where one is set. Cancelling the prompt ends the change
    // without a message; a wrong password gives one.
    if (!Beall().toroljelszo.isEmpty()) {
        QString typed;
        if (!AskText(QStringLiteral("Jelszó megadás"), QStringLiteral("Add meg a jelszót"), typed, 0, -1, true, true))
            return;
        if (!DeletionPasswordMatches(Beall().toroljelszo, typed)) {
            ShowError(QStringLiteral("Nem megfelelő jelszó"), this);
            return;
        }
    }
    // The refresh above has just read this value, so a hand-over made at another workstation a
    // moment ago already counts.
    if (NullToStr(m_board->currentValue(QStringLiteral("kiadva"))) == QLatin1String("I")) {
        ShowError(QStringLiteral("Ez a tétel már ki lett adva."), this);
        return;
    }
    LogAction(QStringLiteral("Rendelést módosít: %1").arg(order));
    // Read before order entry opens, as the row under the cursor may be another one afterwards.
    // NULL becomes -1, the same value newOrder() uses for no address.
    const qint64 customer = NullToInt(m_board->currentValue(QStringLiteral("ugyfel")), -1);
    const qint64 address = NullToInt(m_board->currentValue(QStringLiteral("cimek")), -1);
    // Whatever happened in order entry (even a failure), the order goes back
    // to the pre-orders and the database decides whether it is due in the
    // kitchen again; an order another workstation handed over meanwhile keeps
    // its status.
    std::exception_ptr failed;
    try {
        m_orderHooks.editOrder(order, customer, address);
    } catch (...) {
        // Kept and not handled, so the two statements below run after a failure too. It is thrown
        // again once the board has been refreshed, and so reaches RunAction.
        failed = std::current_exception();
    }
    // Example: an order in the kitchen has status 2 and goes back to 1, and sp_setstatusz() then
    // decides whether it is due again. If another workstation handed it over during the editing,
    // kiadva or the status no longer fits the condition and the row is not touched.
    ExecSql(QStringLiteral("UPDATE rendeles SET statusz=1 WHERE rendeles=%1 AND kiadva='N' AND statusz<3;").arg(order));
    ExecSql(QStringLiteral("CALL sp_setstatusz();"));
    if (failed) {
        m_board->refresh();
        std::rethrow_exception(failed);
    }
    m_board->refresh();
    refreshSummary();
}

void Tfrm_Main::openMap(bool ofOrder)
{
    QUrl url;
    if (ofOrder) {
        url = m_board->currentMapUrl();
    } else {
        url = m_customers->currentMapUrl();
    }
    // An order or a customer that gives no usable map address opens nothing, without a message.
    if (url.isValid() && !url.isEmpty())
        OpenWebUrl(url);
}

void Tfrm_Main::cancelOrder()
{
    qint64 order = -1;
    if (!refreshAndKeep(order))
        return;
    // the right is checked after the refresh, as the board may have changed under the cursor
    if (!CurrentSession().rights.rendtorol) {
        refuse();
        return;
    }
    const int status = NullToInt(m_board->currentValue(QStringLiteral("statusz")));
    // With lehetstorno on, only status 5 is refused, the settled orders; those given to a courier
    // (3) or delivered (4) can still be cancelled. With it off, everything from 3 upwards is
    // refused.
    if (Beall().lehetstorno && status == 5) {
        ShowError(QStringLiteral("Ez a tétel már el lett számolva futárnak, nem törölhető"), this);
        return;
    }
    if (!Beall().lehetstorno && status >= 3) {
        ShowError(QStringLiteral("Ez a tétel már ki lett adva"), this);
        return;
    }
    // Asked only after the checks above, so nobody types a password for an order that cannot be
    // cancelled anyway.
    if (!DeletionPasswordGiven(this))
        return;
    if (AskToDiscard(QStringLiteral("Valóban sztornózzam a sort?"), QStringLiteral("Megerősítés"), this)) {
        LogAction(QStringLiteral("Rendelést töröl: %1").arg(order));
        // Uses the number confirmed by refreshAndKeep() and does not read the board again, since
        // the cursor may have moved while the password and the question were on the screen.
        ExecSql(QStringLiteral("CALL sp_rendelstorno(%1,").arg(order) + SqlQuote(CurrentSession().userName)
                + QStringLiteral(");"));
        m_board->refresh();
    }
    // whatever the answer, the kitchen gets its tickets again (a cancelled order's say STORNO)
    if (OrderPrinters().kitchenTickets)
        OrderPrinters().kitchenTickets(order, true, true);
    refreshSummary();
}

void Tfrm_Main::markOrder()
{
    const qint64 order = m_board->currentOrder();
    if (order < 0)
        return;
    ExecSql(QStringLiteral("CALL sp_jelol(%1);").arg(order));
    m_board->refresh();
    // Moves on to the next row, so several orders can be marked one after the other. With 10 rows,
    // row 3 leads to row 4; on the last one, row 9, the test 10 < 10 fails and the selection
    // stays.
    const int row = m_board->DBGrid2->currentIndex().row();
    if (row + 1 < m_board->rowCount())
        m_board->DBGrid2->selectRow(row + 1);
}

void Tfrm_Main::deleteOldData()
{
    // The day offered is one month before the server's date; AskDate() puts the user's choice into
    // the same variable, which the question and the deletion then use.
    QDate date = ServerDate().addMonths(-1);
    if (!AskDate(date, QStringLiteral("Törlés dátuma")))
        return;
    if (!AskToDiscard(QStringLiteral("Valóban törlöd a ") + date.toString(QStringLiteral("yyyy.MM.dd"))
                          + QStringLiteral(" előtti adatokat?\n\rA folyamat nem visszafordítható"),
                      QStringLiteral("Megerősítés"), this))
        return;
    ExecSql(QStringLiteral("CALL sp_torol(") + SqlDate(date) + QStringLiteral(", ") + SqlQuote(CurrentSession().userName)
            + QStringLiteral(");"));
    ShowInfo(QStringLiteral("Törlés kész."), this);
    // The deleted orders may have been among the rows shown, so the board and the summary are read
    // again.
    m_board->refresh();
    refreshSummary();
}

void Tfrm_Main::deliveryTime()
{
    // beallit is read and written without a key, so it is treated as a table with one row. When
    // there is no value, 0 minutes is offered.
    int minutes = QueryInt(QStringLiteral("SELECT szallido FROM beallit;"), 0);
    if (!AskNumber(QStringLiteral("Szállítási idő"), QStringLiteral("Add meg a szállítási időt percben!"), minutes, 0))
        return;
    ExecSql(QStringLiteral("UPDATE beallit SET szallido = %1;").arg(minutes));
    // The caption is changed after the update, so a statement that fails leaves the old time on
    // display.
    m_actions.value(QStringLiteral("aSzallIdo"))->setText(QStringLiteral("Száll.idő: %1").arg(minutes));
}

void Tfrm_Main::editShortNote()
{
    // The number is taken before the prompt opens. A timer may refresh the board while the user
    // types, but the note still goes to the order it was opened for.
    const qint64 order = m_board->currentOrder();
    if (order < 0)
        return;
    QString text = NullToStr(m_board->currentValue(QStringLiteral("rmegjegyzes")));
    if (!AskText(QStringLiteral("Belső megjegyzés"), QStringLiteral("Add meg a megjegyzést"), text, 0, -1, true))
        return;
    ExecSql(QStringLiteral("UPDATE rendeles SET rmegjegyzes=") + SqlQuote(text)
            + QStringLiteral(" WHERE rendeles=%1;").arg(order));
    m_board->refresh();
}

void Tfrm_Main::changeFontSize(int step)
{
    // Two sizes besides the usual 9: F11 makes it 10 and F12 8, each only
    // from its side of 9 (or from 9 itself).
    int& size = Workstation().fontSize;
    if (size <= 0)
        size = 9;
    // 9 is only the starting point: from 9 or 8 a step up gives 10, and from 9 or 10 a step down
    // gives 8. So 10 goes straight to 8 and back without passing 9 again, and a further step in
    // the same direction changes nothing.
    if (step > 0 && size <= 9)
        size = 10;
    else if (step < 0 && size >= 9)
        size = 8;
    QFont f = font();
    f.setPointSize(size);
    setFont(f);
}

// Gives one line for each item, price and VAT rate: item number, quantity, net price and rate,
// parted by semicolons. The stored price includes VAT and is divided by 1 + rate / 100, so 1270 at
// 27 % becomes 1000. An item sold at two prices gives two lines, and the lines follow the order in
// which the items first appear.
QStringList InvoiceCopyLines(qint64 order, QChar decimalPoint)
{
    // Cancelled lines are not invoiced.
    QSqlQuery q = RunBound(QStringLiteral(
        "SELECT rendeles_sor.cikkszam, SUM(rendeles_sor.db) AS db, "
        "rendeles_sor.ar * 1 / (1 + cikkszam.afakulcs / 100) AS ar, cikkszam.afakulcs "
        "FROM rendeles_sor JOIN cikkszam ON (rendeles_sor.cikkszam = cikkszam.cikkszam) "
        "WHERE (rendeles_sor.rendeles = ?) AND (rendeles_sor.storno = 'N') "
        "GROUP BY rendeles_sor.cikkszam, rendeles_sor.ar, cikkszam.afakulcs "
        "ORDER BY MIN(rendeles_sor.sor)"), {order});
    QStringList lines;
    while (q.next())
        lines << QStringList{NullToStr(q.value(0)), FloatText(decimalPoint, NullToFloat(q.value(1))),
                             FloatText(decimalPoint, NullToFloat(q.value(2))), FloatText(decimalPoint, NullToFloat(q.value(3)))}
                     .join(QLatin1Char(';'));
    DrainResults(q);
    return lines;
}

void Tfrm_Main::copyForInvoicing()
{
    const qint64 order = m_board->currentOrder();
    if (order < 0)
        return;
    // The decimal sign follows this computer's locale, so the program that receives the text
    // should use the same one.
    const QStringList lines = InvoiceCopyLines(order, QLocale().decimalPoint().at(0));
    // The last line also ends with a line break, as a list pasted line by line needs. An order
    // without lines gives an empty text.
    SetClipboardText(lines.join(QStringLiteral("\r\n")) + (lines.isEmpty() ? QString() : QStringLiteral("\r\n")));
}

void Tfrm_Main::online(bool openWeb)
{
    // The identifier is of use with the provider's own servers alone, so any other host is refused
    // before the database is asked.
    if (!IsHostedServer(MainConnectionParams().host)) {
        ShowError(QStringLiteral("Ismeretlen szerver, csatlakozás nem lehetséges."), this);
        return;
    }
    // A missing row and an empty field both end up as an empty text and lead to the message with
    // the provider's contact.
    const QString id = QueryStr(QStringLiteral("SELECT sha FROM tulajdonos;"), QString()).trimmed();
    if (id.isEmpty()) {
        ShowError(QStringLiteral("Az online azonosító nincs beállítva. Kérjük, keresse a szolgáltatót: ")
                      + VendorLink(VendorKey::Contact),
                  this);
        return;
    }
    // In the web address the identifier is percent-encoded, so that characters with a meaning in a
    // URL arrive unchanged; the clipboard gets it as stored, apart from trimmed spaces.
    if (openWeb)
        OpenWebUrl(QUrl(VendorLink(VendorKey::RelayWeb) + QString::fromLatin1(QUrl::toPercentEncoding(id))));
    else
        SetClipboardText(id);
}
