#pragma once
// A grid over a query: the query lines whose WHERE and ORDER BY lines the
// window rewrites, the model that reads every row, the key that identifies a
// row (the grid returns to it after a reopen or a sort), the title-click
// sort, the column widths and the position text. List windows hold one for
// their list; browsers with an upper and a lower grid hold two.

#include "ui/grid_utils.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QTableView;

struct QueryGridSpec {
    QStringList query;           // SELECT …, WHERE …, ORDER BY … lines
    QString keyField;            // identifies a row: the grid returns to it
    QString sortField;           // the sort column at first (see SortState)
    bool descending = false;
    QString secondaryOrder;      // written after a sorted column
    // A second click on the same title reverses the order (SortGridByTitle);
    // without it every click orders ascending by the clicked column.
    bool sortToggles = true;
    // Columns: a width list over the model's columns, hidden before the grid
    // is shown from shownColumns on (-1: all shown); without a width list the
    // columns from shownColumns on are always hidden; or, with
    // describedColumnsOnly, the columns the model describes by field; with
    // modelWidths, the widths the model gives its fields (ListQueryModel::widthList).
    QString widths;
    int shownColumns = -1;
    bool describedColumnsOnly = false;
    bool modelWidths = false;
    // Fits the columns instead of the rules above.
    std::function<void(QTableView* grid)> fit;
    // The statement run for the query text (parameters filled in); empty: as it is.
    std::function<QString(const QString& sql)> prepare;
};

class QueryGrid : public QObject {
public:
    QueryGrid(QTableView* view, ListQueryModel* model, QueryGridSpec spec, QObject* parent);

    QTableView* view() const { return m_view; }
    ListQueryModel* model() const { return m_model; }
    QStringList& lines() { return m_lines; }
    const QStringList& lines() const { return m_lines; }
    SortState& sort() { return m_sort; }
    const SortState& sort() const { return m_sort; }
    const QueryGridSpec& spec() const { return m_spec; }

    // Runs the query, fits the columns and returns to the key (the first row
    // when missing); true when the key was found.
    bool reopen(const QVariant& keepKey);
    // A click on a column title (see QueryGridSpec::sortToggles); false when
    // the column does not sort.
    bool sortByColumn(int column);
    void fitColumns();

    bool hasCurrent() const;
    int rowCount() const;
    int fieldColumn(const QString& field) const;
    QVariant keyAt(int row) const;
    QVariant currentKey() const;
    QString textAt(int row, const QString& field) const;
    QString currentText(const QString& field) const;
    // The key the grid goes to when the current row disappears: its
    // follower, or the row above at the end.
    QVariant followerKey() const;

    bool locateKey(const QVariant& key);
    // The first row whose field begins with the prefix, ignoring case.
    bool locatePrefix(const QString& field, const QString& prefix);
    void selectRow(int row);
    // "count: position".
    QString positionText() const;

private:
    QString statement(const QString& sql) const;
    void run(const QString& sql);

    QTableView* m_view;
    ListQueryModel* m_model;
    QueryGridSpec m_spec;
    QStringList m_lines;
    SortState m_sort;
};
