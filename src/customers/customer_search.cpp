/*
 * Turns what the user typed or a caller's number into the SQL that finds customers. A text passes
 * through FilterCondition, which matches the lower-case kereso column and, if the text is a phone
 * number, also the numbers in ugyfel_telefon; the page, count and full list queries share that
 * condition, so they agree on what matches. FindCustomersByPhone is the one function that runs its
 * query itself, on an exact number. Phone texts go through NormalizePhone first, because the
 * comparison is made on the national form.
 */
#include "customers/customer_search.h"

#include "core/db.h"
#include "core/sql_text.h"
#include "core/text_util.h"

#include <QSqlQuery>

// At most one prefix is cut: "+36 30 123 4567" gives 36301234567 and then 301234567, and "06 1 234
// 5678" gives 12345678. A leading 36 counts as the country code only from 10 digits up, so the 9
// digits 361234567 stay whole.
QString NormalizePhone(const QString& text)
{
    QString d = DigitsOnly(text);
    if (d.startsWith(QLatin1String("0036")))
        d = d.mid(4);
    else if (d.startsWith(QLatin1String("36")) && d.size() >= 10)
        d = d.mid(2);
    else if (d.startsWith(QLatin1String("06")))
        d = d.mid(2);
    return d.left(20);
}

QString PhoneSearchNumber(const QString& text)
{
    static const QString phoneChars = QStringLiteral("0123456789 +-/().");
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    for (const QChar c : t)
        if (!phoneChars.contains(c))
            return QString();
    // The limit of 6 applies after the prefix is gone: "06 30 12" leaves 3012, which is too short,
    // so the text is searched as plain text only.
    const QString n = NormalizePhone(t);
    return n.size() >= 6 ? n : QString();
}

QString CustomerListColumns()
{
    return QStringLiteral("ugyfel_nev, ugyfelkod, varosstr, cim_cim, cim_hazszam, cegnev, telefon, kedvezmeny, egyenleg, "
                          "ugyfel, tiltott, menuzik, emil, cim_kerulet, cim_ajto");
}

namespace {

// The filter's condition over ugyfel's own columns (empty for an empty text).
QString FilterCondition(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // kereso holds the six searched columns in lower case (see the schema),
    // so one LIKE does the work of six.
    QString condition = QStringLiteral("(kereso LIKE ")
                        + SqlLikePattern(QLatin1Char('%') + t.toLower() + QLatin1Char('%')) + QLatin1Char(')');
    // A caller's number rarely comes written the way it was stored: the
    // phone index holds every number in its national form.
    const QString phone = PhoneSearchNumber(t);
    // The number is matched from its start, so "06 30 123 4" becomes LIKE '301234%' and finds
    // numbers not yet typed to the end. The outer brackets hold the OR together when a caller puts
    // AND in front of the condition.
    if (!phone.isEmpty())
        condition = QStringLiteral("(") + condition
                    + QStringLiteral(" OR (ugyfel IN (SELECT ugyfel FROM ugyfel_telefon WHERE szam LIKE ")
                    + SqlQuote(phone + QLatin1Char('%')) + QStringLiteral(")))");
    return condition;
}

// The order of the base table for a sort column of the list.
QString BaseOrder(const QString& sortColumn)
{
    // varosstr is a column of the view, so the inner query on ugyfel has to sort by the columns
    // behind it.
    if (sortColumn == QLatin1String("varosstr"))   // the town as the list shows it
        return QStringLiteral("cim_varos, cim_kerulet");
    return IsSqlIdentifier(sortColumn) ? sortColumn : QStringLiteral("ugyfel_nev");
}

} // namespace

QStringList CustomerFilterPageLines(const QString& text, const QString& sortColumn, int limit)
{
    // The column name becomes part of the SQL text and cannot be bound, so anything that is not a
    // plain identifier falls back to the name.
    const QString sort = IsSqlIdentifier(sortColumn) ? sortColumn : QStringLiteral("ugyfel_nev");
    // The inner query picks the keys of the page, and the outer one sorts again because IN keeps
    // no order. The extra level named lap is needed since MySQL refuses LIMIT directly inside an
    // IN subquery. arg() acts on the last literal alone, so a "%1" typed by the user is not
    // replaced.
    return {QStringLiteral("SELECT ") + CustomerListColumns() + QStringLiteral(" FROM vw_ugyfel"),
            QStringLiteral("WHERE ugyfel IN (SELECT ugyfel FROM (SELECT ugyfel FROM ugyfel FORCE INDEX (ugyfel_kereso_nev)"
                           " WHERE torolve = 'N' AND ugyfel > 0 AND ")
                + FilterCondition(text) + QStringLiteral(" ORDER BY ") + BaseOrder(sort)
                + QStringLiteral(", ugyfel LIMIT %1) lap)").arg(limit),
            QStringLiteral("ORDER BY ") + sort + QStringLiteral(", ugyfel;")};
}

QString CustomerFilterCountSql(const QString& text)
{
    const QString condition = FilterCondition(text);
    return QStringLiteral("SELECT COUNT(*) FROM ugyfel FORCE INDEX (ugyfel_kereso_nev) WHERE torolve = 'N' AND ugyfel > 0")
           + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition) + QLatin1Char(';');
}

QStringList CustomerFilterLines(const QString& text, const QString& sortColumn)
{
    QStringList lines{QStringLiteral("SELECT ") + CustomerListColumns() + QStringLiteral(" FROM vw_ugyfel")};
    const QString condition = FilterCondition(text);
    if (!condition.isEmpty())
        lines << QStringLiteral("WHERE ") + condition;
    lines << QStringLiteral("ORDER BY ") + (IsSqlIdentifier(sortColumn) ? sortColumn : QStringLiteral("ugyfel_nev"))
            + QLatin1Char(';');
    return lines;
}

QList<qint64> FindCustomersByPhone(const QString& number)
{
    QList<qint64> out;
    // Fewer than 6 digits find nobody, the same limit as in PhoneSearchNumber, but here the whole
    // number must be equal.
    const QString n = NormalizePhone(number);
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
