#pragma once
// The stock windows list whole view rows (SELECT *): their shown columns are
// put into the order the window wants, whatever order the view has.

#include <QStringList>

class ListQueryModel;
class QTableView;

// Moves the columns of the fields to the front of the grid, in the order given.
void ArrangeStockColumns(QTableView* grid, const ListQueryModel* model, const QStringList& fields);
