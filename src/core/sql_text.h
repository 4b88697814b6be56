#pragma once
// Building SQL texts. Values reach a statement only through these builders
// (or bound parameters); identifiers come from code, never from typed text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

QString SqlEscape(const QVariant& value);
QString SqlQuote(const QVariant& value);
QString SqlDate(const QDate& date, bool usForm = false);
// A number for a statement: "." decimal mark, at most 15 significant digits.
QString SqlNumber(double value);

// Query texts kept as lines, the way list windows keep their designed query.
QString SetSqlWhere(QStringList& lines, const QString& condition, bool firstOnly = false);
QString AppendSqlWhere(QStringList& lines, const QString& text);
QString SetSqlOrderBy(QStringList& lines, const QString& columns, bool descending);
QString SetSqlLimit(QStringList& lines, int n);

// A LIKE pattern as an SQL literal: "%" and "_" stay wildcards as typed, a
// backslash (LIKE's escape character) is doubled so it matches itself.
QString SqlLikePattern(const QString& pattern);

// LIKE filters over ";"-separated column lists (at most 15 columns). "%" and "_"
// typed by the user keep their wildcard meaning; only quoting is made safe.
QString SqlLikeFilter(const QString& columns, const QString& text, bool andForm);
QString SqlWordsFilter(const QString& columns, const QString& text, bool andForm);

// True when a name is a plain SQL identifier (letters, digits, "_", optionally
// "table.column"): guards the places where a column name reaches a statement.
bool IsSqlIdentifier(const QString& name);
