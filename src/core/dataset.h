#pragma once
// Helpers over query results and in-memory tables: filling lists, statement
// builders from a working copy, exports, dumps and XML row imports.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class MemTable;
class QSqlQuery;

// The literal of a value in a statement by its kind. forDump writes date-times
// as 'yyyy-mm-dd hh:nn:ss' and binary values as hex; numbers always use ".".
QString SqlLiteral(const QVariant& value, QMetaType::Type type, bool forDump = false);

void FillComboBox(QComboBox* box, const QString& sql, const QString& firstItem = QString());
void FillDbComboBox(QComboBox* box, const QString& sql, const QString& firstItem = QString());
void FillStrings(QStringList& list, const QString& sql);

// One new row of the memory table from the query's current row (same-named fields).
void CopyRecordToMemTable(const QSqlQuery& source, MemTable& target);
// One memory-table row per remaining row of the query.
void CopyRowsToMemTable(QSqlQuery& source, MemTable& target);

QString BuildInsertSql(MemTable& table, const QString& tableName);
QString BuildUpdateSql(const MemTable& table, const QString& tableName, const QString& keyField);

// Display formats: tag 0 money ([Format] FormatFt), 1 quantity ([Format]
// FormatDb), 2 "### ### ##0.000"; without grouping the blanks are removed.
QString NumberFormatForTag(int tag, bool withoutGrouping);
void ApplyNumberFormats(MemTable& table, bool withoutGrouping);
// Formats a number with a picture of "0" and "#" digit places, "." decimal
// point and literal characters (blanks group the thousands).
QString FormatFloat(const QString& format, double value);

QString RecordPositionText(int count, int current);

// Field names of a model: the query's column names for SQL models, the memory
// table's field names, else the horizontal headers.
QStringList ModelFieldNames(const QAbstractItemModel* model);
QStringList DataSetToDelimited(const QAbstractItemModel* model, bool withHeader, bool numbered, QChar separator,
                               const QString& excludedFields = QString());

void HighlightColumn(QAbstractItemView* view, int column);
// What a grid shows for a date ("yyyy.MM.dd") or a date and time
// ("yyyy.MM.dd hh:mm:ss"), whatever the system's locale would make of it
// ("14 Dec 2026"); empty for any other value.
QString ProgramDateText(const QVariant& value);
// Gives the view a delegate that shows dates with ProgramDateText (the
// column highlight keeps doing the same).
void UseProgramDateFormat(QAbstractItemView* view);
// The same for the column showing a field, by name.
void HighlightFieldColumn(QAbstractItemView* view, const QString& fieldName);

// Keys typed into an edit: the first character (and with WordStart every
// character after a blank) is upper-cased.
QString UpperFirstKey(const QString& currentText, const QString& key);
QString UpperWordStartKey(const QString& currentText, int cursorPosition, const QString& key);

// Rows of a flat XML file into a table; element names must be columns of the
// table. Returns the number of rows inserted.
int ImportXmlRows(const QString& table, const QString& fileName, const QString& listTag, const QString& rowTag);

// INSERT statements of at most 100 rows restoring a table's rows exactly.
QString TableToInsertSql(const QString& sourceTable, bool withIgnore, const QString& targetTable = QString());
// A script that restores every base table of the database (views skipped).
// progress(done, total) is called before each table.
void DumpDatabaseToFile(const QString& fileName, const std::function<void(int, int)>& progress = {});
