/*
 * Keeps connection strings in numbered INI keys, scrambled on the way in and unscrambled on the
 * way out. One reader returns parsed entries that have a display name, the other returns raw texts
 * for callers that edit the whole list and hand it back to the rewrite. Nothing here saves the INI
 * file.
 */
#include "core/stored_connections.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"

namespace {
const QString kSection = QStringLiteral("Adatbazis");
QString Key(int n) { return QStringLiteral("ConStr%1").arg(n); }
} // namespace

QVector<StoredConnection> ReadStoredConnections(const IniFile& ini)
{
    QVector<StoredConnection> out;
    for (int n = 1; n <= 100; ++n) {
        const QString raw = ini.readString(kSection, Key(n));
        // Numbers may have gaps, so an empty key is skipped and the scan goes on.
        if (raw.isEmpty())
            continue;
        const QString plain = UnscrambleText(raw);
        const ConnectionParams p = ParseConnectionString(plain);
        if (p.displayName.isEmpty())
            continue;
        out.append({n, plain, p.displayName});
    }
    return out;
}

int StoreConnection(IniFile& ini, const QString& connectionString, bool replaceSameName)
{
    const QString name = ParseConnectionString(connectionString).displayName;
    int number = 0;
    for (const StoredConnection& c : ReadStoredConnections(ini))
        if (replaceSameName && !name.isEmpty() && c.displayName == name) {
            number = c.number;
            break;
        }
    // Tests the raw keys because the parsed list omits entries without a display name, and their
    // numbers would look free. With ConStr1 and ConStr3 filled, the new entry gets 2.
    for (int n = 1; n <= 100 && number == 0; ++n)
        if (ini.readString(kSection, Key(n)).isEmpty())
            number = n;
    ini.writeString(kSection, Key(number), ScrambleText(connectionString));
    ini.setPrivate(true);
    return number;
}

QStringList ReadStoredConnectionTexts(const IniFile& ini)
{
    QStringList out;
    for (int n = 1; n <= 100; ++n) {
        const QString raw = ini.readString(kSection, Key(n));
        if (raw.isEmpty())
            continue;
        const QString plain = UnscrambleText(raw);
        if (!plain.trimmed().isEmpty())
            out << plain;
    }
    return out;
}

void RewriteStoredConnections(IniFile& ini, const QStringList& connectionStrings)
{
    // Clearing comes first: when five entries shrink to three, the old ConStr4 and ConStr5 would
    // otherwise survive. Numbers can change here, since gaps close up.
    for (int n = 1; n <= 100; ++n)
        ini.deleteKey(kSection, Key(n));
    for (int i = 0; i < connectionStrings.size() && i < 100; ++i)
        ini.writeString(kSection, Key(i + 1), ScrambleText(connectionStrings.at(i)));
    ini.setPrivate(true);
}
