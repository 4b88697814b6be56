#include "stock/stock_columns.h"

#include "ui/grid_utils.h"

#include <QHeaderView>
#include <QTableView>

void ArrangeStockColumns(QTableView* grid, const ListQueryModel* model, const QStringList& fields)
{
    QHeaderView* header = grid->horizontalHeader();
    int position = 0;
    for (const QString& field : fields) {
        const int column = model->sourceColumn(field);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), position++);
    }
}
