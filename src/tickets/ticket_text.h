#pragma once
// Pieces of text that the kitchen ticket, the customer receipt and the voucher
// print alike: the kitchen's own header lines, the serial number line, the
// disguised serial number and the order comment wrapped for a 40-column roll.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The disguised serial number: a random digit, the serial padded to three
// digits and a random number 0-99. Computed once per print, so every ticket
// and the receipt of one print show the same number. The random source can be
// replaced (tests): it gets the bound and returns 0 .. bound-1.
QString DisguisedSerial(int serial, const std::function<int(int)>& random = {});

// The serial text of a ticket: the disguised number when the `extrasorszam`
// setting is on, otherwise the serial as five digits, "/" and the order date.
QString SerialText(bool disguised, const QString& disguisedSerial, int serial, const QDate& orderDate);

// Breaks a text into lines of at most `width` characters; a line breaks after
// a blank, a tab or a hyphen where it can, and inside a word only when the
// word alone is longer than the line. Line breaks of the text are kept.
QStringList WrapColumns(const QString& text, int width);

// A quantity as tickets and receipts print it: with the quantity format
// (its grouping and its least decimals), but never rounded to fewer places
// than the quantity has (up to three), so 1.5 prints as "1,5", not "2".
// The decimal separator is a comma.
QString TicketQuantityText(const QString& format, double quantity);

// The comment lines of a raw ticket: nothing for an empty comment,
// "Megj. : " + comment up to 40 characters, otherwise "Megj. :" followed by
// the comment wrapped at 40 columns.
QStringList CommentLines(const QString& comment);

// The kitchen's own lines at the top of receipts and vouchers (vw_tulajdonos:
// name, "postal code town, street", phone); empty when there is no row.
struct OwnerLines {
    QString name;
    QString address;
    QString phone;
};
OwnerLines ReadOwnerLines();
