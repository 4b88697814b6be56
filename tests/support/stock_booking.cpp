/*
 * Creates stock data by inserting an item and by calling the database's routines. BookStockLine
 * goes through three steps in a fixed order: fn_ujmozgas gives the document key, which
 * sp_ujmozgassor needs for the line, and sp_mozgkonyvel then books the document.
 */
#include "support/stock_booking.h"

#include "core/db.h"
#include "core/sql_text.h"
#include "core/text_util.h"

qint64 AddStockItem(const QString& code, const QString& name)
{
    QSqlQuery q = RunBound(QStringLiteral("INSERT INTO gyujto (gyujto_kod, gyujto_nev) VALUES (?, ?)"), {code, name});
    // Read while the query still holds the insert's result, before it is drained.
    const QVariant id = q.lastInsertId();
    DrainResults(q);
    return id.toLongLong();
}

int BookStockLine(const QString& kind, int warehouse, qint64 item, double qty, double price, int partner, int to,
                  const QString& user)
{
    const int doc = QueryInt(QStringLiteral("SELECT fn_ujmozgas(") + SqlQuote(kind) + QLatin1Char(',')
                                 + QString::number(partner) + QLatin1Char(',') + SqlQuote(user) + QLatin1Char(',')
                                 + QString::number(warehouse) + QLatin1Char(',') + QString::number(to) + QLatin1Char(')'),
                             0);
    // SQL needs a decimal point: 2.5 is one argument, whereas 2,5 would be read as two.
    ExecSql(QStringLiteral("CALL sp_ujmozgassor(") + QString::number(doc) + QLatin1Char(',') + QString::number(item)
            + QLatin1Char(',') + FloatText(u'.', qty) + QLatin1Char(',') + FloatText(u'.', price) + QLatin1Char(')'));
    ExecSql(QStringLiteral("CALL sp_mozgkonyvel(") + QString::number(doc) + QLatin1Char(',') + SqlQuote(user)
            + QStringLiteral(", 1)"));
    return doc;
}
