#pragma once
// The weekly menu program's main window ("Ravio.Menu"): the subscribers of
// the current delivery tour on the left, the current subscriber's order rows
// of the current week on the right (seven day columns), the week and tour in
// the caption panel, and the commands that move between weeks, keep the
// subscribers and their delivery order, add menu items, close days and
// print the lists and receipts.

#include "menu/menu_week.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QVector>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class ListQueryModel;
class QueryGrid;

namespace menu {

// The order rows of one customer's week; the day columns of open days are
// edited in place and saved at once.
class MenuOrderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        qint64 id = 0;
        QString code;
        QString name;
        std::array<int, 7> portions{};
    };
    explicit MenuOrderModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void load(const MenuWeek& week, qint64 customer);
    void clear();
    const QVector<Row>& rows() const { return m_rows; }
    // The week's closed days (1 .. 7).
    bool dayClosed(int day) const { return day >= 1 && day <= 7 && m_closed.at(day - 1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Runs a database step of the grid (a save) through the error handler.
    std::function<void(const QString& name, const std::function<void()>& body)> runStep;

private:
    QVector<Row> m_rows;
    std::array<bool, 7> m_closed{};
};

class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    MenuWeek week() const { return m_week; }
    int tour() const { return m_tour; }
    qint64 currentCustomer() const { return m_customer; }
    // The selected day: 1 .. 7, 0 when the code or name column is focused.
    int selectedDay() const { return m_day; }
    void selectDay(int day);
    // Goes to the week (the caption, the list and the orders follow).
    void setWeek(const MenuWeek& week);
    // Makes the listed customer current; false when not listed.
    bool locateCustomer(qint64 customer);
    QString captionText() const;
    QString totalText() const;

    QLabel* pnlHet;
    QLabel* lOssz;
    QLineEdit* eKeres;
    QTableView* gridUgyfel;
    QTableView* gridRendel;
    QVector<QLabel*> statusPanels;
    MenuOrderModel* orders;

    QAction* aFrissit;
    QAction* aElozo;
    QAction* aMainap;
    QAction* aKovetkezo;
    QAction* aTurnus;
    QAction* aUgyfel;
    QAction* aUgyfelTorol;
    QAction* aTurnusba;
    QAction* aFeljebb;
    QAction* aLejjebb;
    QAction* aUj;
    QAction* aOsszes;
    QAction* aTorol;
    QAction* aKonyvel;
    QAction* aUjraszamit;
    QAction* aKiszallLista;
    QAction* aKiszallLista2;
    QAction* aGyartLista;
    QAction* aOsszAr;
    QAction* aKiszallit;
    QAction* aKiszallit2;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* command(const char* name, const QString& text, const QKeySequence& key, const std::function<void()>& run);
    void buildMenus();
    void refresh();
    void showCaption();
    void rebuildCustomers(qint64 keep, bool first);
    void customerChanged();
    void showOrders();
    void updateTotal();
    void previousWeek();
    void todaysWeek();
    void nextWeek();
    void chooseTour();
    void newSubscriber();
    void endSubscription();
    void toTour();
    void moveInOrder(int direction);
    void renumber();
    void newMenuItem();
    void allMenuItems();
    void deleteRow();
    void closeDay();
    bool requireCustomer();
    bool requireDay();
    bool requireClosedDay();
    // Yes: the current tour, No: every tour (-1); false when cancelled.
    bool askTour(int* tour);
    void printList(int kind);
    void printReceipt();
    void printAllReceipts();
    void postEdit();

    ListQueryModel* m_customers = nullptr;
    QueryGrid* m_customerGrid = nullptr;
    MenuWeek m_week;
    int m_tour = -1;
    QString m_tourName;
    qint64 m_customer = -1;
    int m_day = 0;
    bool m_rebuilding = false;
};

} // namespace menu
