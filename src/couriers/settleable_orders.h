#pragma once
// The orders still to be settled (Tfrm_Elszamolhato, "Elszámolható címek"):
// the couriers who have any on the left, the orders of the current courier
// on the right.

#include "ui/grid_utils.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QAction;
class QLabel;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolBar;

// The WHERE condition of the order list for a courier; every settleable
// order when the code is empty.
QString SettleableOrdersCondition(const QString& courier);

class Tfrm_Elszamolhato : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Elszamolhato(QWidget* parent = nullptr);

    // Re-reads the couriers and the orders of the current one.
    void refresh();
    // The current courier changed: the order list follows it.
    void showOrdersOf(const QString& courier);
    void sortOrdersByColumn(int column);
    QString currentCourier() const;
    qint64 currentOrder() const;   // -1 without a row
    int orderCount() const;
    QStringList orderQueryLines() const { return m_lines; }

    // Prints the settleable sheet; PrintSettleableSheet unless a test replaces it.
    std::function<void(const QString& courier)> printSheet;

    QTableView* gridFutar;
    QTableView* gridTetel;
    QLabel* lTetelek;
    QSplitter* splitter;
    QStatusBar* statusBar;
    QToolBar* toolBar;
    QAction* aNyomtat;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runAction(const QString& name, const std::function<void()>& body);
    void reopenOrders(qint64 keepOrder);
    void applyWidths();
    void showPosition();

    ListQueryModel* m_couriers;
    ListQueryModel* m_orders;
    QStringList m_lines;
    SortState m_sort;
};

// The window, modal.
void ShowSettleableOrders(QWidget* parent = nullptr);
