#pragma once

#include <QColor>
#include <QHash>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
// Grid routines shared by every list window: column widths from a width
// list and sorting by a click on a column title.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QSqlQueryModel;
class QTableView;

// --- Column widths ------------------------------------------------------------

// A width list holds one ";"-separated entry per column: "f{n}" is a
// fixed width of n pixels, "0" hides the column, anything else is a fraction
// written without its leading "0." ("30" = 0.30, "05" = 0.05) of what is left
// of the grid after 44 pixels and all fixed widths.
// Result per entry: the width, 0 for a hidden column (a fraction that gets no
// room counts as hidden too), -1 for an entry that cannot be read (the column
// keeps its width).
QVector<int> ComputeColumnWidths(const QString& widthList, int gridWidth);
// Makes every column visible, then applies ComputeColumnWidths over the
// grid's width. Columns beyond the list keep their width.
void ApplyColumnWidths(QTableView* grid, const QString& widthList);
// Applies the width list every time the grid itself changes size (a window
// shown at its saved size, a splitter moved, the window resized), so a grid
// under another one never shares out a width it did not have yet.
void KeepColumnWidths(QTableView* grid, std::function<QString()> widthList);
// Sets the widths (logical column -> pixels) so that no column cuts its title
// or the values in view: a column narrower than its text gets what it needs,
// taken from the columns with room to spare, widest room first; what no
// column can spare makes the grid scroll sideways. The text of a column in
// keepCut (a long address, a note) may stay cut to its share.
void FitColumnWidths(QTableView* grid, const QVector<QPair<int, int>>& widths, const QList<int>& keepCut = {});

// --- Row colours ----------------------------------------------------------------

// The text and background colour a grid paints a row (or cell) with.
struct RowColors {
    QColor text;
    QColor background;
    bool operator==(const RowColors& o) const { return text == o.text && background == o.background; }
};

// --- Sorting by column title ------------------------------------------------

// Held by the owning window: the column last sorted on and its direction.
struct SortState {
    QString column;
    bool descending = false;
};

// Reopens the grid's query with a new text; throws (DbError) when it fails.
using ReopenQuery = std::function<void(const QString& sql)>;
// Reopens a query model on the main connection, recording the statement,
// and reads every row (list windows keep their position by key).
ReopenQuery QueryModelReopener(QSqlQueryModel* model);
// Runs the statement on the main connection and, only when it succeeds,
// gives the model its rows (every row read); a failure throws and leaves
// the rows already shown, so a refresh while the server is away loses nothing.
void ReplaceModelQuery(QSqlQueryModel* model, const QString& sql);

// The model of a list window: its own column titles, and 'I'/'N' flag
// columns shown as check boxes instead of letters. Columns can also be
// described by field name, whatever order the query returns them in: title,
// width entry and number picture ("00000" pads with zeros).
class ListQueryModel : public QSqlQueryModel {
public:
    struct FieldColumn {
        QString title;
        QString width;    // an entry of a width list; empty hides the column
        QString format;   // a number picture, right-aligned
    };
    explicit ListQueryModel(QObject* parent = nullptr) : QSqlQueryModel(parent) {}
    void setTitles(const QStringList& titles) { m_titles = titles; }
    void setFlagFields(const QStringList& fields) { m_flagFields = fields; }
    void setFieldColumns(const QHash<QString, FieldColumn>& columns) { m_fieldColumns = columns; }
    // True when the column's field is described (the window shows it).
    bool describes(int column) const;
    // The width list of the current fields; fields without a width are hidden.
    QString widthList() const;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The stored value of a cell as text.
    QString text(int row, int column) const;
    // The query's column of a field (-1 when it has none), and the stored
    // value of a row in such a column, whatever columns the model shows.
    int sourceColumn(const QString& field) const { return record().indexOf(field); }
    QVariant valueAt(int row, int sourceColumn) const;

private:
    QStringList m_titles;
    QStringList m_flagFields;
    QHash<QString, FieldColumn> m_fieldColumns;
};

// A list model whose rows take their text and background colour from a
// rule over the row's stored values (row, and the column being painted: the
// rule decides which columns keep their own colour by returning no colour).
class RowColouredModel : public ListQueryModel {
public:
    using ColourRule = std::function<RowColors(const ListQueryModel& model, int row, int column)>;
    explicit RowColouredModel(ColourRule rule, QObject* parent = nullptr)
        : ListQueryModel(parent), m_rule(std::move(rule)) {}
    QVariant data(const QModelIndex& index, int role) const override;
    // The stored value of a field in a row, as the rules read it.
    QVariant field(int row, const QString& name) const { return valueAt(row, sourceColumn(name)); }

private:
    ColourRule m_rule;
};

// Sorts on the clicked column: highlights it, orders ascending when it differs
// from the remembered column, otherwise toggles the direction, reopens and
// remembers it. The column name is the model's field name and must be a plain
// identifier; queryLines must hold an "ORDER BY" line. Returns false, changing
// nothing, when either does not hold. A failing reopen leaves queryLines and
// state as they were and the error goes on to the caller.
bool SortGridByTitle(QTableView* grid, int column, QStringList& queryLines, SortState& state,
                     const ReopenQuery& reopen);

// What a list window adds to the sort.
struct ListSort {
    QString keyField;         // field whose value identifies a row; the grid returns to it
    QString secondaryOrder;   // written after the sorted column, e.g. "nev"; from code only
};

// The list windows' variant: also keeps the current row by its key and may add
// a secondary order. When the reopen fails the query is ordered by its first
// field instead (the failure goes to the program log, the user sees the rows);
// returns false then. A failure of that second reopen goes on to the caller.
bool SortGridByTitle(QTableView* grid, int column, QStringList& queryLines, SortState& state,
                     const ReopenQuery& reopen, const ListSort& list);

// Makes a row current, selected and visible; out of range leaves the grid as it is.
void SelectGridRow(QTableView* grid, int row);
// True when the grid has a current row.
bool GridHasCurrent(const QTableView* grid);
// "count: position" of the current row, for the status bar of list windows.
QString GridPositionText(const QTableView* grid);
