#pragma once
// The browsers of past orders: the order browser of a period by order, by
// customer and by dish (Tfrm_RendelBong), one dish's orders
// (Tfrm_RendelBong1Etel) and a customer's earlier orders (Tfrm_Korabbi).
// The numbers come from the database's procedures; the windows filter,
// sort, print and export them.

#include "ui/list_window.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class MemTable;
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTabBar;
class QTableView;

// --- Entry functions ------------------------------------------------------------

void ShowOrderBrowser(const QDate& from, const QDate& to, QWidget* parent = nullptr);
void ShowDishOrders(const QString& code, const QString& name, const QDate& from, const QDate& to,
                    QWidget* parent = nullptr);
void ShowCustomerHistory(qint64 customer, const QDate& from, const QDate& to, QWidget* parent = nullptr);
// The main window's commands: the period (a month back from today) asked
// first; the dish browser asks the dish too.
void AskAndShowOrderBrowser(QWidget* parent = nullptr);
void AskAndShowDishOrders(QWidget* parent = nullptr);

// The courier picker of the courier filter: true with the chosen courier's
// code and name. The couriers' part of the program fills it at start-up;
// while it is empty the filter cannot be switched on.
using BrowserCourierPicker = std::function<bool(QString& code, QString& name, QWidget* parent)>;
BrowserCourierPicker& OrderBrowserCourierPicker();

// --- The text reports -------------------------------------------------------------

struct DishOrderRow {
    QDate datum;
    qint64 rendel = 0;
    QString ugyfelNev;
    QString futar;
    double sumar = 0;
};
// The one-dish report as printed on printer 1: the owner's header centred
// on 40 + charCount, the title and period, a date header for each new day,
// one line per order, the total and the product line.
QStringList DishOrdersReportLines(const QStringList& owner, int charCount, const QString& period,
                                  const QList<DishOrderRow>& rows, const QString& webAddress);

struct HistoryRow {
    QDate datum;
    QString cikkszamNev;
    double db = 0;
    double ar = 0;
};
// The lines between the standard header and footer of the customer
// history's text report.
QStringList CustomerHistoryBodyLines(const QString& customerName, const QList<HistoryRow>& rows);

// --- The windows -------------------------------------------------------------------

class Tfrm_RendelBong : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_RendelBong(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // Opens a tab's procedure (0 orders, 1 customers, 2 dishes), closing the others.
    void showTab(int tab);
    int currentTab() const;
    // Sets the period as "Időszak" does after asking and reopens the tab.
    void setPeriod(const QDate& from, const QDate& to);
    // The courier filter of the first tab; an empty code switches it off.
    void setCourierFilter(const QString& code, const QString& name);
    QString courierFilter() const { return m_courier; }
    // Sorts the current tab by a column as a title click does.
    void sortByColumn(int column);
    // The rows the current tab shows (after its filter), and a field's value.
    int rowCount() const;
    QString textAt(int row, const QString& field) const;
    // The rows a tab holds, whatever the filter (0 when closed).
    int loadedRows(int tab) const;

    QTabBar* tabs = nullptr;
    QTableView* grids[3] = {nullptr, nullptr, nullptr};
    QLabel* lIdoszak = nullptr;
    QLabel* lFutar = nullptr;
    QAction* aIdoszak;
    QAction* aFutarSzur;
    QAction* aVagolap;
    QAction* aExcel;
    QAction* aHtml;
    QAction* aBezar;

private:
    void askPeriod();
    void toggleCourierFilter();
    void applyFilter();

    QDate m_from, m_to;
    QString m_courier;
    MemTable* m_rows[3];
    QSortFilterProxyModel* m_views[3];
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class Tfrm_RendelBong1Etel : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_RendelBong1Etel(const QString& code, const QString& name, const QDate& from, const QDate& to,
                         QWidget* parent = nullptr);

    void setDish(const QString& code, const QString& name);
    void setPeriod(const QDate& from, const QDate& to);
    int rowCount() const;
    // The report's lines; "Nyomtat" sends them to printer 1 through the preview.
    QStringList reportLines() const;
    bool print();

    QLabel* lEtel = nullptr;
    QLabel* lIdoszak = nullptr;
    QTableView* grid = nullptr;
    QAction* aEtel;
    QAction* aIdoszak;
    QAction* aNyomtat;
    QAction* aBezar;

private:
    void reopen();
    void pickDish();
    void askPeriod();

    QString m_code, m_name;
    QDate m_from, m_to;
    MemTable* m_rows;
};

class Tfrm_Korabbi : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_Korabbi(qint64 customer, const QDate& from, const QDate& to, QWidget* parent = nullptr);

    int rowCount() const;
    QString customerName() const { return m_name; }
    // The text report's lines (standard header and footer included).
    QStringList textReportLines() const;
    // "Nyomtat": the graphic report or the text report, as the workstation prints.
    void print();

    QTableView* grid = nullptr;
    QAction* aNyomtat;
    QAction* aBezar;

private:
    qint64 m_customer;
    QDate m_from, m_to;
    QString m_name;
    MemTable* m_rows;
};
