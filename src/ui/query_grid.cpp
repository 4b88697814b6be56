/*
 * Keeps a grid, its model and the SQL text behind them in step. The statement is held as separate
 * lines, which a sort works on and a reopen joins again; both send the result through run, so the
 * spec's prepare step applies to each. Because a reopen replaces the rows, a row is remembered by
 * its key and not by its number: take the key first, reopen, then locate it.
 */
#include "ui/query_grid.h"

#include "core/dataset.h"
#include "core/sql_text.h"

#include <QSqlRecord>
#include <QTableView>

// The lines are copied from m_spec because the spec parameter has already been moved from. This
// relies on m_spec being declared before m_lines. The query is not opened here.
QueryGrid::QueryGrid(QTableView* view, ListQueryModel* model, QueryGridSpec spec, QObject* parent)
    : QObject(parent), m_view(view), m_model(model), m_spec(std::move(spec)), m_lines(m_spec.query)
{
    m_sort.column = m_spec.sortField;
    m_sort.descending = m_spec.descending;
}

// Only the text sent to the database is prepared; m_lines keeps the plain form, so preparation
// does not pile up over repeated reopens.
QString QueryGrid::statement(const QString& sql) const
{
    return m_spec.prepare ? m_spec.prepare(sql) : sql;
}

void QueryGrid::run(const QString& sql)
{
    QueryModelReopener(m_model)(statement(sql));
}

// True only when the key was found again. A missing, null or unlisted key moves to the first row
// and gives false.
bool QueryGrid::reopen(const QVariant& keepKey)
{
    run(m_lines.join(QLatin1Char('\n')));
    fitColumns();
    if (locateKey(keepKey))
        return true;
    selectRow(0);
    return false;
}

// The first rule that applies wins: the spec's own function, the model's widths, described columns
// only, the width list, then the plain column count.
void QueryGrid::fitColumns()
{
    if (m_spec.fit) {
        m_spec.fit(m_view);
        return;
    }
    if (m_spec.modelWidths) {
        ApplyColumnWidths(m_view, m_model->widthList());
        return;
    }
    if (m_spec.describedColumnsOnly) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_view->setColumnHidden(c, !m_model->describes(c));
        return;
    }
    if (!m_spec.widths.isEmpty()) {
        if (m_view->isVisible()) {
            ApplyColumnWidths(m_view, m_spec.widths);
            return;
        }
        // A shownColumns of 3 with five columns hides columns 3 and 4; a negative value shows them
        // all.
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_view->setColumnHidden(c, m_spec.shownColumns >= 0 && c >= m_spec.shownColumns);
    } else if (m_spec.shownColumns >= 0) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_view->setColumnHidden(c, c >= m_spec.shownColumns);
    }
}

bool QueryGrid::sortByColumn(int column)
{
    if (m_spec.describedColumnsOnly && !m_model->describes(column))
        return false;
    // Every click orders ascending when the order does not toggle.
    if (!m_spec.sortToggles)
        m_sort = SortState();
    SortGridByTitle(m_view, column, m_lines, m_sort, [this](const QString& sql) { run(sql); },
                    ListSort{m_spec.keyField, m_spec.secondaryOrder});
    fitColumns();
    return true;
}

bool QueryGrid::hasCurrent() const
{
    return GridHasCurrent(m_view);
}

int QueryGrid::rowCount() const
{
    return m_model->rowCount();
}

int QueryGrid::fieldColumn(const QString& field) const
{
    return field.isEmpty() ? -1 : m_model->sourceColumn(field);
}

QVariant QueryGrid::keyAt(int row) const
{
    return m_model->valueAt(row, fieldColumn(m_spec.keyField));
}

QVariant QueryGrid::currentKey() const
{
    return hasCurrent() ? keyAt(m_view->currentIndex().row()) : QVariant();
}

QString QueryGrid::textAt(int row, const QString& field) const
{
    return m_model->valueAt(row, fieldColumn(field)).toString();
}

QString QueryGrid::currentText(const QString& field) const
{
    return hasCurrent() ? textAt(m_view->currentIndex().row(), field) : QString();
}

// Call this before the row is deleted, while its neighbours can still be read. With rows 0 to 4,
// row 2 gives the key of row 3, and row 4 also gives that of row 3; a single row gives its own
// key.
QVariant QueryGrid::followerKey() const
{
    if (!hasCurrent())
        return QVariant();
    const int row = m_view->currentIndex().row();
    if (row + 1 < m_model->rowCount())
        return keyAt(row + 1);
    if (row > 0)
        return keyAt(row - 1);
    return keyAt(row);
}

bool QueryGrid::locateKey(const QVariant& key)
{
    const int column = fieldColumn(m_spec.keyField);
    if (column < 0 || !key.isValid() || key.isNull())
        return false;
    // Keys are compared as text, so the number 12 finds a stored "12". With duplicates the first
    // row wins.
    const QString wanted = key.toString();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QVariant v = m_model->valueAt(r, column);
        if (!v.isNull() && v.toString() == wanted) {
            selectRow(r);
            return true;
        }
    }
    return false;
}

bool QueryGrid::locatePrefix(const QString& field, const QString& prefix)
{
    const int column = fieldColumn(field);
    // Every text begins with an empty prefix, so without this test an empty search would jump to
    // the first row.
    if (column < 0 || prefix.isEmpty())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->valueAt(r, column).toString().startsWith(prefix, Qt::CaseInsensitive)) {
            selectRow(r);
            return true;
        }
    return false;
}

void QueryGrid::selectRow(int row)
{
    SelectGridRow(m_view, row);
}

QString QueryGrid::positionText() const
{
    return GridPositionText(m_view);
}
