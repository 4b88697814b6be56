/*
 * Puts the wanted fields of a SELECT * list at the front of the grid, once at the call and again
 * after each model reset, and separately shares the grid's width by the model's column
 * descriptions.
 */
#include "stock/stock_columns.h"

#include "ui/grid_utils.h"

#include <QHeaderView>
#include <QTableView>

namespace {

void MoveStockColumns(QTableView* grid, const ListQueryModel* model, const QStringList& fields)
{
    QHeaderView* header = grid->horizontalHeader();
    int position = 0;
    for (const QString& field : fields) {
        const int column = model->sourceColumn(field);
        if (column < 0)
            continue;
        // moveSection works with visual positions, so the model column is translated first. A
        // field the query lacks uses up no position: with the second of three missing, the third
        // lands at 1.
        header->moveSection(header->visualIndex(column), position++);
    }
}

} // namespace

void ArrangeStockColumns(QTableView* grid, const ListQueryModel* model, const QStringList& fields)
{
    MoveStockColumns(grid, model, fields);
    // A reopened query gives the header its view order again.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid, model, fields] { MoveStockColumns(grid, model, fields); });
}

void FitStockColumns(QTableView* grid)
{
    const auto* model = dynamic_cast<const ListQueryModel*>(grid->model());
    if (!model || model->columnCount() == 0)
        return;
    // Before the window is shown the grid has no width to share.
    if (!grid->isVisible()) {
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnHidden(c, !model->describes(c));
        return;
    }
    ApplyColumnWidths(grid, model->widthList());
}
