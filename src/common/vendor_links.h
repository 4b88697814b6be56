#pragma once
// Addresses of the vendor's services. Each is a key of the workstation INI
// section [Szolgaltato]; the defaults are here, and an empty value switches
// the link off.

#include <QString>

namespace VendorKey {
inline const QString ErrorReport = QStringLiteral("HibaJelentes");
inline const QString Notices = QStringLiteral("Frissites");
inline const QString News = QStringLiteral("Hirek");
inline const QString Help = QStringLiteral("Sugo");
inline const QString Map = QStringLiteral("Terkep");
inline const QString Web = QStringLiteral("Honlap");
} // namespace VendorKey

QString VendorLinkDefault(const QString& key);
// The configured address, or the default when the key is missing.
QString VendorLink(const QString& key);
