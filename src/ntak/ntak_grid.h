#pragma once
// The columns of the NTAK lists: the described fields in the order given,
// sharing the grid by their widths; the other fields hidden.

#include <QStringList>

class QTableView;

void FitNtakColumns(QTableView* grid, const QStringList& fieldOrder);
