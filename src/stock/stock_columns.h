#pragma once
// The stock windows list whole view rows (SELECT *): their shown columns are
// put into the order the window wants, whatever order the view has.

#include <QStringList>

class ListQueryModel;
class QTableView;

// Moves the columns of the fields to the front of the grid, in the order
// given, now and after every reopen of the model.
void ArrangeStockColumns(QTableView* grid, const ListQueryModel* model, const QStringList& fields);

// Shares the grid's width among the columns the model describes, by their
// width entries; the other columns are hidden.
void FitStockColumns(QTableView* grid);
