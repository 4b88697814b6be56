#pragma once
// Query results as text on the main connection, for comparing in tests:
// a row is its values joined with "|" (NULL shows as an empty value).

#include <QList>
#include <QString>
#include <QStringList>

// The first row; "<none>" when there is none, so that a missing row never
// passes for a row of empty values.
QString QueryRow(const QString& sql);
// Every row of the first result.
QStringList QueryRows(const QString& sql);
// The first value of every row.
QStringList QueryColumn(const QString& sql);
// Every result set of a CALL, each as its rows; *columns gets the column
// names of the first set.
QList<QStringList> QueryResultSets(const QString& sql, QStringList* columns = nullptr);
// The number of rows of a table (-1 when it cannot be counted).
int CountRows(const QString& table);

// The error a statement ends with as the server put it, "text (code)";
// empty when it succeeds.
QString StatementError(const QString& sql);
// The refusal a procedure raised, without its number; any other error as
// StatementError gives it; empty when the statement succeeds.
QString StatementRefusal(const QString& sql);
