#pragma once
// The rows of a report, read into a MemTable in one pass: from a statement
// (a query or a procedure CALL), from an executed query, or from the model
// of a grid. A procedure's further result sets are consumed, so the next
// statement of the connection can run.

#include <QString>

class MemTable;
class QAbstractItemModel;
class QSqlQuery;

// Runs the statement on the main connection (recorded as the last statement
// for the error handler) and reads every row; the table's fields come from
// the result's columns when it has none yet. Throws DbError.
void OpenReportData(MemTable& table, const QString& sql);
// The same from a query that has been executed; its further result sets
// are drained afterwards.
void ReadReportData(QSqlQuery& query, MemTable& table);
// Every row of a model (a grid's data); fields named as ModelFieldNames gives
// them. A MemTable source passes its display formats and titles on.
void CopyModelToReportData(QAbstractItemModel* model, MemTable& table);
