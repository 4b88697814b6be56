#pragma once
// The browser of past settlements (Tfrm_FutarForg, "Futárok forgalma"): the
// settlements of a period above, the orders of the current one below.

#include "ui/grid_utils.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <functional>

class ListQueryModel;
class QAction;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;

// The period of the browser by the user's rights: a user restricted to
// today's reports gets today without being asked; anyone else chooses it
// with AskPeriod preset to today. False when the choice was cancelled.
bool CourierTurnoverPeriod(const QDate& today, QDate& from, QDate& to);

class Tfrm_FutarForg : public QDialog {
    Q_OBJECT
public:
    Tfrm_FutarForg(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // Opens the settlements of the period (and the orders of the current one).
    void setPeriod(const QDate& from, const QDate& to);
    // "Időszak": today for a restricted user, else the period dialog.
    void choosePeriod();
    void sortSettlementsByColumn(int column);
    void sortOrdersByColumn(int column);
    int currentSettlement() const;   // -1 without a row
    int settlementCount() const;
    int orderCount() const;
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    QLabel* pnlCim;
    QTableView* gridSzamol;
    QTableView* gridRendeles;
    QSplitter* splitter;
    QToolBar* toolBar;
    QAction* aIdoszak;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runAction(const QString& name, const std::function<void()>& body);
    void reopenSettlements();
    void reopenOrders();
    void halveSplitter();

    QDate m_from;
    QDate m_to;
    QStringList m_upper;
    QStringList m_lower;
    SortState m_upperSort;
    SortState m_lowerSort;
    ListQueryModel* m_settlements;
    ListQueryModel* m_orders;
};

// The browser for a period, modal.
void ShowCourierTurnover(const QDate& from, const QDate& to, QWidget* parent = nullptr);
