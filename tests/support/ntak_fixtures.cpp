/*
 * Writes NTAK test data straight into the tables and the relay settings into the workstation's
 * configuration. Each row helper returns a number derived from the key the database just assigned,
 * so a test can find its row again.
 */
#include "support/ntak_fixtures.h"

#include "core/db.h"
#include "core/sql_text.h"
#include "ntak/ntak_send.h"

void SetUpNtakKitchen()
{
    // Clearing the table first leaves exactly one owner row, however often this runs.
    ExecSql(QStringLiteral("DELETE FROM tulajdonos"));
    ExecSql(QStringLiteral("INSERT INTO tulajdonos (tulajdonos, adoszam, ntakregszam, rmsrendszerntakazonosito, cegazon) "
                           "VALUES ('Próba Konyha Kft.', '12345678-1-42', 'FA21000123', 'RMS-RAVIO-01', 'RAV-0042')"));
}

int AddNtakSummary(const QString& rms, int order, const QString& day, int kitchen, bool sent)
{
    // The day fills both datum and targynap through the repeated %2. An unsent summary gets 'N'
    // and NULL in both status columns.
    ExecSql(QStringLiteral("INSERT INTO ntak_forgalom (rendel, datum, targynap, raktar, rmsRendelesAzonosito, ntak_kuldve, "
                           "ntak_statusz1, ntak_statusz2, ntak_kerdezve) VALUES (%1, %2, %2, %3, %4, %5, %6, %7, 'I')")
                .arg(order)
                .arg(SqlQuote(day))
                .arg(kitchen)
                .arg(SqlQuote(rms), sent ? QStringLiteral("'I'") : QStringLiteral("'N'"),
                     sent ? QStringLiteral("'OK'") : QStringLiteral("NULL"),
                     sent ? QStringLiteral("'SIKERES'") : QStringLiteral("NULL")));
    // LAST_INSERT_ID() belongs to the connection and must be read before the insert of the lines
    // below changes it.
    const int id = QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
    // The sending id is kept apart from the row key: row 7 gets 1007, while its lines still refer
    // to 7.
    ExecSql(QStringLiteral("UPDATE ntak_forgalom SET ntak_rendeles = %1 + 1000 WHERE rendelesazon = %1").arg(id));
    ExecSql(QStringLiteral("INSERT INTO ntak_forgalom_tetelek (rendelesazon, cikkszam_nev, ear, db) VALUES "
                           "(%1, 'Gulyásleves', 1290, 2), (%1, 'Túrós csusza', 1650, 1)")
                .arg(id));
    return id + 1000;
}

int AddClosedShift(const QString& day, int shift)
{
    // The quoted day is joined with fixed times, so each shift opens at 10:00 and closes at 22:10
    // of that day.
    ExecSql(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva, rogzitve, zarasidopontja) VALUES "
                           "(%1, %2, 'I', CONCAT(%1, ' 10:00:00'), CONCAT(%1, ' 22:10:00'))")
                .arg(SqlQuote(day))
                .arg(shift));
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
}

void PointNtakAt(const QString& url, int timeoutMs, const QString& folder)
{
    NtakRelaySettings s;
    s.url = url;
    s.timeoutMs = timeoutMs;
    s.folder = folder;
    SaveNtakRelaySettings(s);
}
