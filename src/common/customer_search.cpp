/*
 * Turns typed text into the customer list's query and phone numbers into customer ids, comparing
 * numbers in the form NormalizePhone gives.
 */
#include "common/customer_search.h"

#include "common/db.h"
#include "common/sql_text.h"
#include "common/text_util.h"

#include <QSqlQuery>

QString NormalizePhone(const QString& text)
{
    QString d = DigitsOnly(text);
    // The longer prefix is tested first, and one prefix at most is removed: "0036301234567" and
    // "36301234567" both give "301234567". A nine-digit "361234567" keeps its 36, as it may be
    // part of the number.
    if (d.startsWith(QLatin1String("0036")))
        d = d.mid(4);
    else if (d.startsWith(QLatin1String("36")) && d.size() >= 10)
        d = d.mid(2);
    else if (d.startsWith(QLatin1String("06")))
        d = d.mid(2);
    return d.left(20);
}

QStringList CustomerFilterLines(const QString& text, const QString& sortColumn)
{
    // kereso holds the six searched columns in lower case (see the schema),
    // so one LIKE does the work of six.
    QStringList lines{QStringLiteral("SELECT * FROM vw_ugyfel")};
    const QString t = text.trimmed();
    if (!t.isEmpty())
        lines << QStringLiteral("WHERE (kereso LIKE ") + SqlLikePattern(QLatin1Char('%') + t.toLower() + QLatin1Char('%'))
                + QLatin1Char(')');
    // A column name cannot be bound as a value, so it must pass as a plain identifier or
    // ugyfel_nev is used.
    lines << QStringLiteral("ORDER BY ") + (IsSqlIdentifier(sortColumn) ? sortColumn : QStringLiteral("ugyfel_nev"))
            + QLatin1Char(';');
    return lines;
}

QList<qint64> FindCustomersByPhone(const QString& number)
{
    QList<qint64> out;
    const QString n = NormalizePhone(number);
    // Fewer than six digits are not looked up at all.
    if (n.size() < 6)
        return out;
    QSqlQuery q = RunBound(QStringLiteral("SELECT t.ugyfel FROM ugyfel_telefon t JOIN ugyfel u ON (u.ugyfel = t.ugyfel) "
                                          "WHERE t.szam = ? AND u.torolve = 'N' ORDER BY t.ugyfel"),
                           {n});
    while (q.next())
        out << q.value(0).toLongLong();
    DrainResults(q);
    return out;
}
