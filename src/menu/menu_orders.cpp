/*
 * Builds SQL text for the weekly menu's order rows, subscribers and delivery numbers and hands it
 * to the core database helpers. Statements about a week share one filter on ev and het, and a day
 * number 1 .. 7 is pasted into column names such as fiz3 or db3, so it has to be in range before
 * the text is built. Refusals leave as DbError, also from inside a transaction body. Customer
 * state lives in the ugyfel columns menuzik, menusorrend and mn_turnus, which subscribing, ending
 * and moving keep in step.
 */
#include "menu/menu_orders.h"

#include "core/db.h"
#include "core/prompt.h"
#include "core/sql_text.h"

#include <QSqlQuery>

namespace {

// Each comparison has its own parentheses, so callers can append further conditions with AND. Year
// 2024, week 12 gives "(ev = 2024) AND (het = 12)".
QString MnWeekWhere(const MenuWeek& week)
{
    return QStringLiteral("(ev = ") + QString::number(week.year) + QStringLiteral(") AND (het = ")
        + QString::number(week.week) + QLatin1Char(')');
}

[[noreturn]] void MnRefuse(const QString& text)
{
    // The same kind of error a procedure's SIGNAL raises: the error handler
    // shows it as a message, not as a fault.
    throw DbError(text + QStringLiteral(" (1644)"), 1644);
}

// The day becomes part of a column name, so a value outside 1 .. 7 would address a column such as
// fiz0.
void MnCheckDay(int day)
{
    if (day < 1 || day > 7)
        MnRefuse(QStringLiteral("Nincs nap kiválasztva."));
}

} // namespace

bool MenuWeekHasRows(const MenuWeek& week)
{
    // MAX over no rows yields NULL rather than an empty result; the fallback 0 then stands for "no
    // rows", and a real row counts through its positive mn_rendel.
    return QueryInt(QStringLiteral("SELECT MAX(mn_rendel) FROM mn_rendel WHERE ") + MnWeekWhere(week)
                        + QLatin1Char(';'),
                    0)
        > 0;
}

MenuWeek StepToNextWeek(const MenuWeek& current)
{
    const MenuWeek next = NextMenuWeek(current);
    // The procedure takes the new week first and the source week second. An already filled week is
    // left as it is, so stepping there again does not call it.
    if (!MenuWeekHasRows(next))
        ExecSql(QStringLiteral("CALL sp_mn_ujhet(%1,%2,%3,%4);")
                    .arg(next.year)
                    .arg(next.week)
                    .arg(current.year)
                    .arg(current.week));
    return next;
}

std::array<bool, 7> MenuClosedDays(const MenuWeek& week)
{
    std::array<bool, 7> closed{};
    const QString where = MnWeekWhere(week);
    // The week's closed state and the rows' flags in one statement.
    QString sql = QStringLiteral("SELECT nap FROM mn_napzar WHERE ") + where;
    // arg(d) fills both %1 places and arg(where) fills %2. For d = 3 this adds "UNION SELECT 3 ...
    // AND (fiz3 = 'I')", which yields the day number itself if a row has the flag. UNION also
    // drops duplicates, so many flagged rows still return one 3.
    for (int d = 1; d <= 7; ++d)
        sql += QStringLiteral(" UNION SELECT %1 FROM mn_rendel WHERE %2 AND (fiz%1 = 'I')").arg(d).arg(where);
    QSqlQuery q = RunSql(sql + QLatin1Char(';'));
    while (q.next()) {
        const int d = q.value(0).toInt();
        // nap comes from the table unchecked, so the range test protects the array index; day 7
        // lands at index 6.
        if (d >= 1 && d <= 7)
            closed[d - 1] = true;
    }
    DrainResults(q);
    return closed;
}

bool MenuDayClosed(const MenuWeek& week, int day)
{
    // The range test comes first, so an invalid day is simply not closed and costs no query.
    return day >= 1 && day <= 7 && MenuClosedDays(week).at(day - 1);
}

void CloseMenuDay(const MenuWeek& week, int day)
{
    // Checked before the transaction starts, so a missing day selection changes nothing.
    MnCheckDay(day);
    RunTransaction([&] {
        // The flags and the booking share one transaction, so the rows are not left flagged
        // without their booking.
        ExecSql(QStringLiteral("UPDATE mn_rendel SET fiz") + QString::number(day) + QStringLiteral("='I' WHERE ")
                + MnWeekWhere(week) + QLatin1Char(';'));
        ExecSql(QStringLiteral("CALL sp_menukonyvel(%1,%2,%3);").arg(week.year).arg(week.week).arg(day));
    });
}

void SubscribeCustomer(qint64 customer, int tour)
{
    RunTransaction([&] {
        // FOR UPDATE holds the customer's row until the transaction ends, so the deleted mark
        // cannot change between this test and the update below.
        QSqlQuery q = RunSql(QStringLiteral("SELECT torolve FROM ugyfel WHERE ugyfel = ") + QString::number(customer)
                             + QStringLiteral(" FOR UPDATE;"));
        const bool found = q.next();
        const bool deleted = found && q.value(0).toString() == QLatin1String("I");
        // The result is drained before a refusal or the next statement; both answers were copied
        // out above.
        DrainResults(q);
        if (!found)
            MnRefuse(QStringLiteral("Az ügyfél nem található."));
        if (deleted)
            MnRefuse(QStringLiteral("Törölt ügyfél nem lehet menü előfizető."));
        // EndSubscription leaves the old number behind, and it is cleared here. COALESCE maps NULL
        // to -1, so missing numbers become 0 too.
        ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend=0 WHERE menuzik='N' AND COALESCE(menusorrend,-1)<>0;"));
        // The subscriber goes to the end, after everyone else.
        const int n = QueryInt(QStringLiteral("SELECT COALESCE(MAX(menusorrend), 0) + 1 FROM ugyfel WHERE menuzik='I' "
                                              "AND ugyfel <> ")
                                   + QString::number(customer) + QStringLiteral(" FOR UPDATE;"),
                               1);
        // The customer's own number was left out of the maximum: with 1, 2, 3 taken, customer 3
        // stays at 3, while customer 1 moves to 4.
        ExecSql(QStringLiteral("UPDATE ugyfel SET menuzik='I',menusorrend=%1,mn_turnus=%2 WHERE ugyfel=%3;")
                    .arg(n)
                    .arg(tour)
                    .arg(customer));
    });
}

void EndSubscription(qint64 customer)
{
    ExecSql(QStringLiteral("UPDATE ugyfel SET menuzik = 'N',mn_turnus = -1 WHERE ugyfel = ") + QString::number(customer)
            + QLatin1Char(';'));
}

void MoveCustomerToTour(qint64 customer, int tour)
{
    ExecSql(QStringLiteral("UPDATE ugyfel SET mn_turnus = %1 WHERE ugyfel = %2;").arg(tour).arg(customer));
}

int DeliveryNumber(qint64 customer)
{
    return QueryInt(QStringLiteral("SELECT COALESCE(menusorrend, 0) FROM ugyfel WHERE ugyfel = ")
                        + QString::number(customer) + QLatin1Char(';'),
                    0);
}

bool MoveInDeliveryOrder(qint64 customer, int direction)
{
    bool moved = false;
    RunTransaction([&] {
        // Set again inside the body, so the result belongs to this run of it.
        moved = false;
        // Every subscriber's number is locked, so two stations never swap into
        // the same number.
        QSqlQuery lock = RunSql(QStringLiteral("SELECT ugyfel FROM ugyfel WHERE menuzik = 'I' FOR UPDATE;"));
        DrainResults(lock);
        const int n = QueryInt(QStringLiteral("SELECT COALESCE(menusorrend, 0) FROM ugyfel WHERE menuzik = 'I' AND ugyfel = ")
                                   + QString::number(customer) + QLatin1Char(';'),
                               0);
        // A negative direction means one place earlier, anything else one place later. From number
        // 4, -1 looks for 3. The test below stops non-subscribers, subscribers without a number,
        // and the first one moving up.
        const int other = n + (direction < 0 ? -1 : 1);
        if (n < 1 || other < 1)
            return;
        // Only the exact adjacent number is searched. If several subscribers share it, MIN picks
        // the lowest customer number.
        const int neighbour = QueryInt(QStringLiteral("SELECT MIN(ugyfel) FROM ugyfel WHERE menuzik = 'I' AND menusorrend = ")
                                           + QString::number(other) + QStringLiteral(" AND ugyfel <> ")
                                           + QString::number(customer) + QLatin1Char(';'),
                                       0);
        if (neighbour <= 0)
            return;
        // The neighbour takes n and the customer takes other, so the set of numbers in use stays
        // the same.
        ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = %1 WHERE ugyfel = %2;").arg(n).arg(neighbour));
        ExecSql(QStringLiteral("UPDATE ugyfel SET menusorrend = %1 WHERE ugyfel = %2;").arg(other).arg(customer));
        moved = true;
    });
    return moved;
}

void AddMenuItem(const MenuWeek& week, qint64 customer, const QString& code)
{
    const QString name =
        QueryStr(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam=") + SqlQuote(code) + QLatin1Char(';'),
                 QString());
    // IGNORE turns a duplicate-key error into a warning, so adding an item twice is not a failure.
    // The name is copied into the order row, cut to 50 characters.
    ExecSql(QStringLiteral("INSERT IGNORE INTO mn_rendel (ev, het, ugyfel, cikkszam, cikkszam_nev) VALUES (")
            + QString::number(week.year) + QLatin1Char(',') + QString::number(week.week) + QLatin1Char(',')
            + QString::number(customer) + QLatin1Char(',') + SqlQuote(code) + QLatin1Char(',') + SqlQuote(name.left(50))
            + QStringLiteral(");"));
}

void AddAllMenuItems(const MenuWeek& week, qint64 customer)
{
    ExecSql(QStringLiteral("CALL sp_mn_cikkhozza(%1,%2,%3);").arg(week.year).arg(week.week).arg(customer));
}

void SaveMenuPortions(qint64 row, const std::array<int, 7>& portions)
{
    // A closed day keeps its stored portions: the value written for it is
    // the stored one, so only the open days change.
    QString sql = QStringLiteral("UPDATE mn_rendel SET ");
    for (int d = 1; d <= 7; ++d) {
        if (d > 1)
            sql += QLatin1Char(',');
        const QString column = QStringLiteral("db") + QString::number(d);
        // For day 3 with 5 portions this gives "db3=IF(fiz3='I',db3,5)". The database tests the
        // flag during the update, so a day closed after the caller read the row is still
        // respected.
        sql += column + QStringLiteral("=IF(fiz") + QString::number(d) + QStringLiteral("='I',") + column
            + QLatin1Char(',') + QString::number(portions.at(d - 1)) + QLatin1Char(')');
    }
    sql += QStringLiteral(" WHERE mn_rendel = ") + QString::number(row) + QLatin1Char(';');
    ExecSql(sql);
}

bool ParsePortions(const QString& text, int* value, QString* refusal)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.isEmpty() ? 0 : t.toInt(&ok);
    // Empty text means 0 and skips the number test, as ok stays false for it. "12a", "-1" and
    // "1000" are refused; the caller's value is then left untouched.
    if (!t.isEmpty() && (!ok || v < 0 || v > 999)) {
        if (refusal)
            *refusal = QStringLiteral("Érvénytelen érték megadás");
        return false;
    }
    if (value)
        *value = v;
    return true;
}

QString ReceiptCustomersSql(const MenuWeek& week, int day, int tour)
{
    // The day must be 1 .. 7, since it completes the column name db%1, and the tour is matched
    // exactly. menusorrend is selected because a DISTINCT query can only reliably sort by columns
    // it returns.
    return QStringLiteral("SELECT DISTINCT mn_rendel.ugyfel, ugyfel.menusorrend\nFROM mn_rendel\n JOIN ugyfel ON (mn_rendel.ugyfel = ugyfel.ugyfel)\n"
                          "WHERE (db%1>0) AND (mn_turnus=%2) AND (ev = %3) AND (het = %4)\nORDER BY ugyfel.menusorrend;")
        .arg(day)
        .arg(tour)
        .arg(week.year)
        .arg(week.week);
}
