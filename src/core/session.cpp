/*
 * Keeps one Session and one title for the whole process, and turns a user's database row into a
 * set of rights.
 */
#include "core/session.h"

#include <QCoreApplication>

#include "core/text_util.h"

#include <QSqlRecord>

Session& CurrentSession()
{
    static Session session;
    return session;
}

// Each field of UserRights is overwritten here, so its defaults do not survive: a column missing
// from the row means the right is off, even where the default is on. A new right needs its line
// here too.
UserRights RightsFromRecord(const QSqlRecord& row)
{
    auto on = [&row](const char* column) {
        const int i = row.indexOf(QLatin1String(column));
        return i >= 0 && NullToStr(row.value(i)) == QLatin1String("I");
    };
    UserRights r;
    r.torzsszerkeszt = on("torzsszerkeszt");
    r.rendszergazda = on("rendszergazda");
    r.napzar = on("napzar");
    r.nyomtathat = on("nyomtathat");
    r.csakmainyomtat = on("csakmainyomtat");
    r.keszletnyom = on("keszletnyom");
    r.rendtorol = on("rendtorol");
    r.rendmodosit = on("rendmodosit");
    r.futarmodosit = on("futarmodosit");
    r.regitorol = on("regitorol");
    r.armodosit = on("armodosit");
    r.futelszamolhat = on("futelszamolhat");
    r.lehetkedv = on("lehetkedv");
    r.elokiad = on("elokiad");
    r.csakfutar = on("csakfutar");
    r.osszegzolatszik = on("osszegzolatszik");
    r.bevetelezes = on("bevetelezes");
    r.selejtezes = on("selejtezes");
    r.kiadas = on("kiadas");
    r.leltarozhat = on("leltarozhat");
    return r;
}

namespace {
QString g_applicationTitle;
}

void SetApplicationTitle(const QString& title)
{
    g_applicationTitle = title;
}

// An empty title counts as not set, so setting an empty one brings the application name back.
QString ApplicationTitle()
{
    return g_applicationTitle.isEmpty() ? QCoreApplication::applicationName() : g_applicationTitle;
}
