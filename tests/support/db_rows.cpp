/*
 * Runs SQL on the main connection and turns the outcome into strings or counts that a test can
 * compare with a literal. QueryRow and QueryRows take an open query from RunSql, join each row
 * with RowText and drain the query before returning. StatementError and StatementRefusal go
 * through ExecSql instead and turn a thrown DbError into text.
 */
#include "support/db_rows.h"

#include "core/db.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString RowText(const QSqlQuery& q)
{
    QStringList values;
    // A row of 1, NULL and x becomes "1||x": NULL converts to an empty string but keeps its place.
    for (int i = 0; i < q.record().count(); ++i)
        values << q.value(i).toString();
    return values.join(QLatin1Char('|'));
}

} // namespace

QString QueryRow(const QString& sql)
{
    QSqlQuery q = RunSql(sql);
    const QString row = q.next() ? RowText(q) : QStringLiteral("<none>");
    DrainResults(q);
    return row;
}

QStringList QueryRows(const QString& sql)
{
    QSqlQuery q = RunSql(sql);
    QStringList rows;
    while (q.next())
        rows << RowText(q);
    DrainResults(q);
    return rows;
}

QStringList QueryColumn(const QString& sql)
{
    QSqlQuery q = RunSql(sql);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    DrainResults(q);
    return values;
}

QList<QStringList> QueryResultSets(const QString& sql, QStringList* columns)
{
    QSqlQuery q = RunSql(sql);
    QList<QStringList> sets;
    do {
        // A CALL ends with a status result that has no columns. Here continue jumps to the
        // nextResult() test, so that result is passed over without adding an empty set.
        if (!q.isSelect())
            continue;
        if (columns && sets.isEmpty()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                *columns << r.fieldName(i);
        }
        QStringList rows;
        while (q.next())
            rows << RowText(q);
        sets << rows;
    } while (q.nextResult());
    return sets;
}

int CountRows(const QString& table)
{
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM ") + table, -1);
}

QString StatementError(const QString& sql)
{
    try {
        ExecSql(sql);
    } catch (const DbError& e) {
        return e.message();
    }
    return QString();
}

QString StatementRefusal(const QString& sql)
{
    try {
        ExecSql(sql);
    } catch (const DbError& e) {
        const QString refusal = RefusalText(e);
        return refusal.isEmpty() ? e.message() : refusal;
    }
    return QString();
}
