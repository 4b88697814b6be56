#pragma once
// The main window's customer panel: the live customers of vw_ugyfel in the
// grid DBGrid1 with the search box Edit1 (filtering the list, or moving to the
// first row whose sort column starts with the text), sorting that keeps the
// current customer, the row colours, and the customer commands.

#include "ui/grid_utils.h"

#include <QList>
#include <QSqlQueryModel>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTableView;

// What the row colours look at.
struct CustomerRowState {
    bool banned = false;       // tiltott
    double discount = 0;       // kedvezmeny
    bool subscriber = false;   // menuzik (weekly menu)
};

// The colours of one cell; an invalid colour leaves the grid's own. The rules
// apply in order, a later one overriding an earlier: banned red on light red,
// a discount navy on light blue, a subscriber's background light yellow. In a
// selected row the first two only turn the text yellow. A highlighted column
// (the first one, the sorted one) keeps its highlight colour in every row.
RowColors CustomerCellColors(const CustomerRowState& row, bool selected, bool highlightedColumn);

// The map service's search link: base + "?f=q&source=s_q&hl=hu&geocode=&q="
// followed by the parts joined by "+", each percent-encoded. An empty base
// (the link switched off) gives an empty URL.
QUrl MapSearchUrl(const QString& base, const QStringList& parts);

// The sort commands of the customer list.
struct CustomerSortAction {
    const char* name;            // action name
    const char* caption;         // menu caption (UTF-8)
    const char* column;          // sort column
    const char* statusCaption;   // shown after "sorrend: " (UTF-8)
    int functionKey;             // Shift + F<n>
};
const QList<CustomerSortAction>& CustomerSortActions();

// The grid model: the list's rows with their display formats and titles.
class CustomerListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    CustomerRowState rowState(int row) const;
    // The stored value of a cell, unformatted.
    QVariant value(int row, int column) const { return QSqlQueryModel::data(index(row, column), Qt::EditRole); }
    // The column whose title is marked as the sort column; -1 for none.
    void setSortedColumn(int column) { m_sorted = column; }
    int sortedColumn() const { return m_sorted; }

    // A filtered list reads its rows a page at a time: more is asked for
    // (moreRows) when the grid scrolls to the end of a full page.
    void setPaged(int limit, std::function<void()> moreRows)
    {
        m_pageLimit = limit;
        m_moreRows = std::move(moreRows);
    }
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

private:
    int m_sorted = -1;
    int m_pageLimit = 0;   // 0: every row is read
    std::function<void()> m_moreRows;
};

class CustomerPanel : public QWidget {
    Q_OBJECT
public:
    explicit CustomerPanel(QWidget* parent = nullptr);

    // The customer windows the commands open; tests replace them.
    struct Hooks {
        std::function<qint64(qint64 customer)> editCustomer;               // -1: new; returns the id or -1
        std::function<bool(qint64 customer)> deleteCustomer;               // asks, deletes; true when deleted
        std::function<qint64(qint64 customer, bool selectable)> showAddresses;
    };
    Hooks& hooks() { return m_hooks; }

    // Opens the list sorted by name, as after login.
    void open();
    bool isOpen() const { return m_open; }
    // Filter mode (true) or locate mode; the text in the box is applied anew.
    void setFilterMode(bool filter);
    bool filterMode() const { return m_filterMode; }
    // Sorts by a column of the list (from code) and keeps the current customer.
    void sortBy(const QString& column, const QString& caption);
    // The title click: sorts by the clicked grid column.
    void sortByTitle(int column);
    QString sortColumn() const { return m_sortColumn; }
    QStringList queryLines() const { return m_lines; }
    // Re-reads the list and stays on the current customer.
    void refresh();

    qint64 currentCustomer() const;   // -1 when there is no row
    QVariant currentValue(const QString& field) const;
    bool locateCustomer(qint64 customer);
    int rowCount() const;
    // All the filter finds; while a filtered list shows only its first rows
    // this is counted after the grid is filled.
    int totalCount() const;

    // The caller-ID number: into the search box, and its customer becomes current.
    void showCallerNumber(const QString& number);

    // The commands of the panel.
    void newCustomer();
    void editCurrent();
    void deleteCurrent();
    void showAddressesOfCurrent();
    // Refreshes the list and moves to the customer (the search is cleared
    // when it hides the customer). False when the customer is not listed.
    bool showCustomer(qint64 customer);
    // The map link of the current customer's address; empty without a customer.
    QUrl currentMapUrl() const;

    QSize sizeHint() const override { return QSize(420, 400); }   // room for the name, town and street

    QLineEdit* Edit1;
    QTableView* DBGrid1;
    CustomerListModel* model;

signals:
    void positionChanged(const QString& text);   // "count: position"
    void emailChanged(const QString& email);
    void sortChanged(const QString& text);       // "sorrend: " + caption
    void editRequested();                        // double click on a customer

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reopen();
    void runPage();
    void loadMore();
    void countAll();
    void textChanged(const QString& text);
    void locateText(const QString& text);
    void selectRowOrFirst(int row);
    void currentMoved();
    void layoutColumns();
    int columnOf(const QString& field) const;

    Hooks m_hooks;
    QStringList m_lines;
    QString m_sortColumn = QStringLiteral("ugyfel_nev");
    bool m_filterMode = true;
    bool m_open = false;
    int m_pageLimit = 0;    // rows asked for by a filtered list; 0: all of them
    int m_total = -1;       // all the filter finds; -1: not counted yet
    int m_generation = 0;   // each reopen; a late count of an older filter is dropped
};
