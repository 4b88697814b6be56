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

// The national form of a typed text that is only a phone number (digits,
// blanks and + - / ( ) .) with at least 6 digits; empty for anything else.
QString PhoneSearchNumber(const QString& text);

// The columns the customer list reads: the shown ones in their order first,
// then those the row colours, the status bar and the sort actions need.
// Reading only these keeps the list quick on tens of thousands of customers.
QString CustomerListColumns();

// The customer list's query in filter mode: every live customer whose name,
// bell name, phone, company, note or street contains the text, in any letter
// case ("%" and "_" typed by the user keep their wildcard meaning). A text
// that is a phone number also finds the customers with that number however
// it was written (blanks, dashes, +36 or 06).
QStringList CustomerFilterLines(const QString& text, const QString& sortColumn);
// The same rows, only the first limit of them in the sort order (ties kept
// in the order of the key), for a list that reads more as the user scrolls.
// The match runs over one narrow index of the searched text in name order,
// so the first screen of a frequent text is found after a few rows and even
// a text nobody has costs one scan of that index, never of the customers.
QStringList CustomerFilterPageLines(const QString& text, const QString& sortColumn, int limit);
// The number of customers the filter finds.
QString CustomerFilterCountSql(const QString& text);

// Live customers with the number among their phone numbers, lowest id first.
QList<qint64> FindCustomersByPhone(const QString& number);
