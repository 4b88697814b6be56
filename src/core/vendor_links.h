#pragma once
// Addresses of the vendor's services. Each is a key of the workstation INI
// section [Szolgaltato]; the defaults are here, and an empty value switches
// the link off.

#include <QString>

namespace VendorKey {
inline const QString ErrorReport = QStringLiteral("HibaJelentes");
inline const QString Notices = QStringLiteral("Frissites");        // the version service
inline const QString News = QStringLiteral("Hirek");               // the news feed
inline const QString NewsDetails = QStringLiteral("HirReszletek"); // the page of one news item
inline const QString Help = QStringLiteral("Sugo");
inline const QString Map = QStringLiteral("Terkep");               // the map service's search page, without its query
inline const QString Web = QStringLiteral("Honlap");
inline const QString HostedServer = QStringLiteral("Szerver");     // host name of the vendor's hosted databases
inline const QString RelayWeb = QStringLiteral("OnlineFelulet");   // the relay service's web surface
inline const QString Contact = QStringLiteral("Kapcsolat");        // how to reach the vendor
} // namespace VendorKey

QString VendorLinkDefault(const QString& key);
// The configured address, or the default when the key is missing.
QString VendorLink(const QString& key);

// True when the database of the connection lies on the vendor's hosted server.
bool IsHostedServer(const QString& host);
