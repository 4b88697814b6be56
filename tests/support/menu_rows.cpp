/*
 * Builds and reads weekly menu rows with direct SQL on the main connection. The inserting helpers
 * hand back keys that feed the next step: a tour's key goes into a subscriber, the subscriber's
 * key into an order row, and the order row's key into the two readers. Items are tied to orders by
 * their code, not by cikkazon.
 */
#include "support/menu_rows.h"

#include "core/db.h"
#include "core/sql_text.h"

#include <QSqlQuery>

void ClearMenuRows()
{
    // Delivered rows of closed days refuse a DELETE; TRUNCATE skips the guard.
    for (const char* table : {"mn_konyv", "mn_napzar", "mn_rendel"})
        ExecSql(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(table)));
    ExecSql(QStringLiteral("DELETE FROM mn_turnus"));
    ExecSql(QStringLiteral("DELETE FROM cimek"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // The T- pattern also catches items added with menu false, which carry ezmenu 'N'; such an
    // item needs a code like T-1 to be removed here.
    ExecSql(QStringLiteral("DELETE FROM cikkszam WHERE ezmenu = 'I' OR cikkszam LIKE 'T-%'"));
}

int AddMenuTour(const QString& name)
{
    QSqlQuery q = RunBound(QStringLiteral("INSERT INTO mn_turnus (mn_turnus_nev) VALUES (?)"), {name});
    // The key is taken from the query before DrainResults works on it.
    const int id = q.lastInsertId().toInt();
    DrainResults(q);
    return id;
}

qint64 AddMenuSubscriber(const QString& name, int tour, int order, const QString& phone, const QString& email)
{
    // An empty phone or email is stored as NULL. The bell name is the first word of the name:
    // "Kiss Anna" gives "Kiss".
    QSqlQuery q = RunBound(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, telefon, emil, cim_irsz, cim_varos, cim_cim, "
                                          "cim_hazszam, csengonev, fiztip, menuzik, menusorrend, mn_turnus) "
                                          "VALUES (?, ?, ?, '1111', 'Budapest', 'Fő utca', '1.', ?, 1, 'I', ?, ?)"),
                           {name, phone.isEmpty() ? QVariant() : phone, email.isEmpty() ? QVariant() : email,
                            name.section(QLatin1Char(' '), 0, 0), order, tour});
    const qint64 id = q.lastInsertId().toLongLong();
    DrainResults(q);
    return id;
}

int AddMenuItemRow(const QString& code, const QString& name, double price, bool menu)
{
    // The key is chosen here, not by the database: an empty table gives 0 + 1 = 1, a highest key
    // of 41 gives 42.
    const int id = QueryInt(QStringLiteral("SELECT COALESCE(MAX(cikkazon), 0) + 1 FROM cikkszam"), 1);
    ExecBound(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, ezmenu) VALUES (?, ?, ?, ?, ?)"),
              {id, code, name, price, menu ? QStringLiteral("I") : QStringLiteral("N")});
    return id;
}

qint64 AddMenuOrderRow(const MenuWeek& week, qint64 customer, const QString& code, const std::array<int, 7>& p)
{
    // A code without an item row is used as its own name, so an order can be added before its
    // item.
    const QString name = QueryStr(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ") + SqlQuote(code),
                                  code);
    // The array counts from 0 and the columns from 1: p[0] goes to db1 (Monday), p[6] to db7
    // (Sunday).
    QSqlQuery q = RunBound(QStringLiteral("INSERT INTO mn_rendel (ev, het, ugyfel, cikkszam, cikkszam_nev, db1, db2, db3, "
                                          "db4, db5, db6, db7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {week.year, week.week, customer, code, name, p[0], p[1], p[2], p[3], p[4], p[5], p[6]});
    const qint64 id = q.lastInsertId().toLongLong();
    DrainResults(q);
    return id;
}

int MenuPortions(qint64 row, int day)
{
    // The day becomes part of the column name, 3 reading db3, so it must be 1 to 7. A missing row
    // gives -1, which no stored 0 can be mistaken for.
    return QueryInt(QStringLiteral("SELECT db%1 FROM mn_rendel WHERE mn_rendel = %2").arg(day).arg(row), -1);
}

QString MenuClosedFlag(qint64 row, int day)
{
    return QueryStr(QStringLiteral("SELECT fiz%1 FROM mn_rendel WHERE mn_rendel = %2").arg(day).arg(row), QString());
}
