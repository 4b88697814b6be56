#pragma once
// The orders still to be settled (Tfrm_Elszamolhato, "Elszámolható címek"):
// the couriers who have any on the left, the orders of the current courier
// on the right.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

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

class Tfrm_Elszamolhato : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_Elszamolhato(QWidget* parent = nullptr);

    // Re-reads the couriers and the orders of the current one.
    void refresh();
    // The current courier changed: the order list follows it.
    void showOrdersOf(const QString& courier);
    void sortOrdersByColumn(int column);
    QString currentCourier() const { return m_couriers->currentText(QStringLiteral("futar")); }
    qint64 currentOrder() const;   // -1 without a row
    int orderCount() const { return m_orders->rowCount(); }
    QStringList orderQueryLines() const { return m_orders->lines(); }

    // Prints the settleable sheet; PrintSettleableSheet unless a test replaces it.
    std::function<void(const QString& courier)> printSheet;

    QTableView* gridFutar;
    QTableView* gridTetel;
    QLabel* lTetelek;
    QSplitter* splitter;
    QAction* aNyomtat;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reopenOrders(qint64 keepOrder);
    void applyWidths();
    void showPosition();

    QueryGrid* m_couriers;
    QueryGrid* m_orders;
};

// The window, modal.
void ShowSettleableOrders(QWidget* parent = nullptr);
