/*
 * Reads the installation's single settings row into a local TBeall, completes it with values
 * looked up in other tables, and only then copies it over the shared object that Beall() returns.
 * The small readers at the top fetch one column each and fall back to a default when the table has
 * no such column, so a table lacking some columns still loads. LoadSettings may also write: it
 * replaces a default payment type that is no longer usable. At the end it passes the logging
 * switch on to the session.
 */
#include "core/settings.h"

#include "core/db.h"
#include "core/session.h"
#include "core/text_util.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A flag is on only when its column holds exactly 'I'.
bool Flag(const QSqlRecord& r, const char* column)
{
    // indexOf() gives -1 for a column the table does not have; such a flag is off.
    const int i = r.indexOf(QLatin1String(column));
    return i >= 0 && NullToStr(r.value(i)) == QLatin1String("I");
}

// def covers a missing column and is also handed to NullToStr for the value found; Int and Float
// below work the same way.
QString Text(const QSqlRecord& r, const char* column, const QString& def = QString())
{
    const int i = r.indexOf(QLatin1String(column));
    return i >= 0 ? NullToStr(r.value(i), def) : def;
}

int Int(const QSqlRecord& r, const char* column, int def)
{
    const int i = r.indexOf(QLatin1String(column));
    return i >= 0 ? NullToInt(r.value(i), def) : def;
}

double Float(const QSqlRecord& r, const char* column, double def = 0)
{
    const int i = r.indexOf(QLatin1String(column));
    return i >= 0 ? NullToFloat(r.value(i), def) : def;
}

} // namespace

// One object lives for the whole run. LoadSettings assigns into it instead of replacing it, so a
// reference kept by a caller stays valid and shows the new values after a reload.
TBeall& Beall()
{
    static TBeall settings;
    return settings;
}

void LoadSettings()
{
    TBeall b;
    QSqlRecord r;
    {
        // The record is copied out, and the query is drained and destroyed at the end of this
        // block, before the lookups further down run their own statements.
        QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM beallit LIMIT 1;"));
        if (q.next())
            r = q.record();
        DrainResults(q);
    }
    // Without a row, r stays empty and b keeps the defaults of TBeall. The fallbacks given below
    // repeat those defaults, so a missing column and a missing row lead to the same value; change
    // both places together.
    if (!r.isEmpty()) {
        // The reverse of the other flags: anything but 'N', a missing column included, keeps the
        // login required.
        b.vanbelep = Text(r, "vanbelep") != QLatin1String("N");
        b.toroljelszo = Text(r, "toroljelszo");
        b.idokoz = Int(r, "idokoz", 5);
        if (b.idokoz < 1)   // no interval at all is the default, never a refresh every minute
            b.idokoz = 5;
        b.csakegykonyha = Flag(r, "csakegykonyha");
        b.fuggoforditottsorrend = Flag(r, "fuggoforditottsorrend") ? QStringLiteral("DESC") : QString();
        b.vannaplozas = Flag(r, "vannaplozas");
        b.ravioosszevont = Flag(r, "ravioosszevont");
        b.ravioosszevont_nev = Text(r, "ravioosszevont_nev");
        b.lehetstorno = Flag(r, "lehetstorno");
        b.vanmegerosito = Flag(r, "vanmegerosito");
        b.erintos = Flag(r, "erintos");
        b.vanfutarnalavan = Flag(r, "vanfutarnalavan");
        b.bevarmegad = Flag(r, "bevarmegad");
        b.berkoltseg = Int(r, "berkoltseg", 0);
        b.bevforg = Int(r, "bevforg", 0);
        b.formatdbklt = Text(r, "formatdbklt", QStringLiteral("### ### ##0.000"));
        // Only provisional: the number is checked against the live payment types after this block.
        b.alapfiztip = Int(r, "alapfiztip", 0);
        b.kedvcikk = Text(r, "kedvcikk");
        b.nevujsor = Flag(r, "nevujsor");
        b.vanafakulcs = Flag(r, "vanafakulcs");
        b.extrasorszam = Flag(r, "extrasorszam");
        b.kblokkkatsorba = Flag(r, "kblokkkatsorba");
        b.kellblokkrakomponens = Flag(r, "kellblokkrakomponens");
        b.konyhablokkoncim = Flag(r, "konyhablokkoncim");
        b.konyhablokkoncikkszam = Flag(r, "konyhablokkoncikkszam");
        b.vanegyenleg = Flag(r, "vanegyenleg");
        b.vandobozszam = Flag(r, "vandobozszam");
        b.elsokonyhara = Flag(r, "elsokonyhara");
        b.elsocsakkonyhara = Flag(r, "elsocsakkonyhara");
        b.elobbnyomkep = Flag(r, "elobbnyomkep");
        b.nagyobbbetu = Flag(r, "nagyobbbetu");
        b.betutipus = Text(r, "betutipus", QStringLiteral("Segoe UI"));
        b.kmdij = Float(r, "kmdij");
        b.extracimdb = Int(r, "extracimdb", 0);
        b.extracimft = Float(r, "extracimft");
        b.kepkonv = Flag(r, "kepkonv");
        b.kepkonvszeles = Int(r, "kepkonvszeles", 0);
        b.kepkonvmagas = Int(r, "kepkonvmagas", 0);
        b.kepkonv2 = Flag(r, "kepkonv2");
        b.kepkonvszeles2 = Int(r, "kepkonvszeles2", 0);
        b.kepkonvmagas2 = Int(r, "kepkonvmagas2", 0);
        b.ftp_van = Flag(r, "ftp_van");
        b.ftp_host = Text(r, "ftp_host");
        b.ftp_username = Text(r, "ftp_username");
        b.ftp_password = Text(r, "ftp_password");
        b.ftp_folder = Text(r, "ftp_folder");
        b.autogyujtokod = Flag(r, "autogyujtokod");
        b.autogyujtokodhossz = Int(r, "autogyujtokodhossz", 0);
        b.defgymert = Int(r, "defgymert", 0);
        b.defkategoria = Int(r, "defkategoria", 0);
        b.autocikkszam = Flag(r, "autocikkszam");
        b.autocikkszamhossz = Int(r, "autocikkszamhossz", 0);
        // These two codes are turned into rates below, so they must be read first.
        b.defafakod = Int(r, "defafakod", 8);
        b.defafakod2 = Int(r, "defafakod2", 1);
        b.vanntak = Flag(r, "vanntak");
        b.ntak_curl1 = Text(r, "ntak_curl1");
        b.ntak_curl2 = Text(r, "ntak_curl2");
        b.falatozz_id = Text(r, "falatozz_id");
        b.falatozz_felhasznalo = Text(r, "falatozz_felhasznalo");
        b.falatozz_jelszo = Text(r, "falatozz_jelszo");
        b.afa1 = Float(r, "afa1");
        b.afa2 = Float(r, "afa2");
        b.afa3 = Float(r, "afa3");
        b.def_afakulcs = Float(r, "def_afakulcs");
        b.kepftp = Flag(r, "kepftp");
        b.kephost = Text(r, "kephost");
        b.kepuser = Text(r, "kepuser");
        b.keppwd = Text(r, "keppwd");
        b.kepfolder = Text(r, "kepfolder");
        b.kepport = Int(r, "kepport", 0);
        b.vannetpincer = Flag(r, "vannetpincer");
        b.vanakcio = Flag(r, "vanakcio");
        b.vanakcio2 = Flag(r, "vanakcio2");
        b.vanakcio3 = Flag(r, "vanakcio3");
        b.ertektol = Float(r, "ertektol");
        b.ertektol2 = Float(r, "ertektol2");
        b.ertektol3 = Float(r, "ertektol3");
        b.kedvcikkszam = Text(r, "kedvcikkszam");
        b.kedvcikkszam2 = Text(r, "kedvcikkszam2");
        b.kedvcikkszam3 = Text(r, "kedvcikkszam3");
        b.akcszaz = Float(r, "akcszaz");
        b.akcszaz2 = Float(r, "akcszaz2");
        b.akcszaz3 = Float(r, "akcszaz3");
        b.vanemil = Flag(r, "vanemil");
        b.kuldoemil = Text(r, "kuldoemil");
        b.kuldoemilnev = Text(r, "kuldoemilnev");
        b.fogadoemil = Text(r, "fogadoemil");
        b.fogadoemilnev = Text(r, "fogadoemilnev");
    }
    b.defafakulcs = QueryFloat(QStringLiteral("SELECT afakulcs FROM afakod WHERE afakod = %1;").arg(b.defafakod), 0);
    b.defafakulcs2 = QueryFloat(QStringLiteral("SELECT afakulcs FROM afakod WHERE afakod = %1;").arg(b.defafakod2), 0);
    // A soft-deleted payment type counts as missing: new customers must not get it.
    if (QueryInt(QStringLiteral("SELECT fiztip FROM fiztip WHERE fiztip=%1 AND torolve = 'N';").arg(b.alapfiztip), 0) == 0) {
        // Reached when the lookup gave 0, so 0 cannot serve as a real payment type. Example: with
        // type 3 deleted and types 2 and 5 live, a stored 3 becomes 2.
        b.alapfiztip = QueryInt(QStringLiteral("SELECT MIN(fiztip) FROM fiztip WHERE torolve = 'N';"), 0);
        // No WHERE is needed because the table holds one row; if it is empty, nothing is stored
        // and the choice is made again at the next load.
        ExecSql(QStringLiteral("UPDATE beallit SET alapfiztip = %1;").arg(b.alapfiztip));
    }
    // Up to here readers still see the previous settings, and an exception on the way leaves them
    // whole. The assignment also discards changes made to Beall() in memory only.
    Beall() = b;
    // The session holds its own copy of this switch, so it has to be renewed with each load.
    CurrentSession().logActions = b.vannaplozas;
}
