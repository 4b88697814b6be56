#pragma once
// Finding customers: the customer list's filter query, and the caller-ID
// lookup by phone number.

#include <QList>
#include <QString>
#include <QStringList>

// A phone number in its national form: digits only, without the country code
// (0036, or 36 when the rest is long enough) or the trunk prefix (06). The
// database's fn_telefonnorm gives the same for the same text.
QString NormalizePhone(const QString& text);

// The customer list's query in filter mode: every live customer whose name,
// bell name, phone, company, note or street contains the text, in any letter
// case ("%" and "_" typed by the user keep their wildcard meaning).
QStringList CustomerFilterLines(const QString& text, const QString& sortColumn);

// Live customers with the number among their phone numbers, lowest id first.
QList<qint64> FindCustomersByPhone(const QString& number);
