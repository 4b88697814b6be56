#pragma once
// "Mai nap": the orders of this kitchen that the board holds (live ones),
// coloured by status, with the printed list of the day's orders
// ("QrForg", "Napi rendelések") and the export of the list.

#include "report/report_output.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QString>
#include <QStringList>

class MemTable;
class QAction;
class QLabel;
class QTableView;
class QueryGrid;

// The colours of an order row by its status (1 pre-order, 3 with the
// courier, 4 delivered, 5 settled) and cancellation; invalid colours leave
// the grid's own.
RowColors DayOrderRowColors(int status, const QString& cancelled);

// The day's orders of the kitchen, grouped by status, for the receipt roll.
ReportDefinition BuildDayOrdersReport(int kitchen, MemTable& rows);
void PrintDayOrdersReport(int kitchen, QWidget* parent = nullptr);

class Tfrm_MaiNap : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_MaiNap(QWidget* parent = nullptr);

    QLabel* pnlDatum = nullptr;
    QTableView* grid = nullptr;
    QAction* aNyomtat = nullptr;
    QAction* aExcel = nullptr;
    QAction* aBezar = nullptr;

    int rowCount() const;
    QString textAt(int row, const QString& field) const;
    QStringList queryLines() const;
    // A click on a column's title; the status name column sorts by the status.
    void sortByColumn(int column);

private:
    QueryGrid* m_list = nullptr;
};

// Opens "Mai nap" modally.
void ShowDayOrders(QWidget* parent = nullptr);
