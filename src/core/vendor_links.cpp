/*
 * Finds a service address by key: the workstation INI is asked first, and a built-in table answers
 * when the key is absent there. The host check uses the same lookup, so a configured server name
 * also changes which connections count as hosted.
 */
#include "core/vendor_links.h"

#include "core/ini_file.h"
#include "core/workstation.h"

QString VendorLinkDefault(const QString& key)
{
    static const QString base = QStringLiteral("https://www.ravio.hu");
    if (key == VendorKey::ErrorReport) return base + QStringLiteral("/apperr.php");
    if (key == VendorKey::Notices) return base + QStringLiteral("/verziokovetes.php");
    if (key == VendorKey::News) return base + QStringLiteral("/hirfolyam.php");
    if (key == VendorKey::NewsDetails) return base + QStringLiteral("/hirek.php");
    if (key == VendorKey::Help) return base + QStringLiteral("/sugo");
    if (key == VendorKey::Map) return QStringLiteral("https://maps.google.com/maps");
    if (key == VendorKey::Web) return base;
    if (key == VendorKey::HostedServer) return QStringLiteral("db.ravio.hu");
    if (key == VendorKey::RelayWeb) return QStringLiteral("https://ordovia.ravio.hu/online.php?id=");
    if (key == VendorKey::Contact) return QStringLiteral("info@ravio.hu, +36 1 000 0000");
    return QString();
}

QString VendorLink(const QString& key)
{
    const IniFile ini(IniPath());
    // Asks whether the key exists, not whether it has text, so a key left empty stays empty and
    // does not fall back to the default.
    if (ini.hasKey(QStringLiteral("Szolgaltato"), key))
        return ini.readString(QStringLiteral("Szolgaltato"), key).trimmed();
    return VendorLinkDefault(key);
}

bool IsHostedServer(const QString& host)
{
    const QString hosted = VendorLink(VendorKey::HostedServer);
    // Without the empty test, a blank host would match a switched-off server name.
    return !hosted.isEmpty() && host.trimmed().compare(hosted, Qt::CaseInsensitive) == 0;
}
