#pragma once
// The browser of past settlements (Tfrm_FutarForg, "Futárok forgalma"): the
// settlements of a period above, the orders of the current one below.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;

// The period of the browser by the user's rights: a user restricted to
// today's reports gets today without being asked; anyone else chooses it
// with AskPeriod preset to today. False when the choice was cancelled.
bool CourierTurnoverPeriod(const QDate& today, QDate& from, QDate& to);

class Tfrm_FutarForg : public CommandWindow {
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
    int settlementCount() const { return m_settlements->rowCount(); }
    int orderCount() const { return m_orders->rowCount(); }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    QLabel* pnlCim;
    QTableView* gridSzamol;
    QTableView* gridRendeles;
    QSplitter* splitter;
    QAction* aIdoszak;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reopenSettlements();
    void reopenOrders();
    void halveSplitter();

    QDate m_from;
    QDate m_to;
    QueryGrid* m_settlements;
    QueryGrid* m_orders;
};

// The browser for a period, modal.
void ShowCourierTurnover(const QDate& from, const QDate& to, QWidget* parent = nullptr);
