/*
 * Puts the columns of an NTAK list in a given order, hides those without a description and shares
 * the width among the rest.
 */
#include "ntak/ntak_grid.h"

#include "ui/grid_utils.h"

#include <QHeaderView>
#include <QTableView>

void FitNtakColumns(QTableView* grid, const QStringList& fieldOrder)
{
    auto* m = dynamic_cast<ListQueryModel*>(grid->model());
    if (!m)
        return;
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < fieldOrder.size(); ++i) {
        const int column = m->sourceColumn(fieldOrder.at(i));
        // Moving changes only the visual place; the logical index stays, so the visual one is read
        // afresh for each field.
        if (column >= 0 && header->visualIndex(column) != i)
            header->moveSection(header->visualIndex(column), i);
    }
    for (int c = 0; c < m->columnCount(); ++c)
        grid->setColumnHidden(c, !m->describes(c));
    // Order and hiding are settled by now; only the widths depend on the viewport.
    if (!grid->isVisible())
        return;
    const QVector<int> widths = ComputeColumnWidths(m->widthList(), grid->viewport()->width());
    QVector<QPair<int, int>> fitted;
    for (int c = 0; c < widths.size() && c < m->columnCount(); ++c)
        if (widths.at(c) > 0 && m->describes(c))
            fitted.append({c, widths.at(c)});
    FitColumnWidths(grid, fitted);
}
