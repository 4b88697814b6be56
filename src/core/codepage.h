#pragma once

// Code pages for printers and files of other programs, repair of UTF-8 read
// with the wrong code page, small XML/JSON text helpers, and the scrambling
// of connection strings kept in the workstation INI file.

#include <QByteArray>
#include <QString>
#include <QVariant>

class QRandomGenerator;

// --- Printer and file code pages --------------------------------------------

// Bytes for DOS-era receipt and kitchen printers (code page 852). Control
// characters other than CR and LF become blanks so a stray one cannot act as
// a printer command; characters the code page lacks become "?".
QByteArray ToPC852(const QString& text);
// Code page 850 has no Ő/ő/Ű/ű; they are folded to Ö/ö/Ü/ü. Control
// characters are kept.
QByteArray ToPC850(const QString& text);
QByteArray ToCp1250(const QString& text);    // windows-1250
QString FromCp1250(const QByteArray& bytes);
QByteArray ToLatin2(const QString& text);    // ISO-8859-2
QString FromLatin2(const QByteArray& bytes);
// The text as the latin2 tables can hold it: typographic quotes become ' and
// ", dashes -, the ellipsis ..., the euro sign EUR, unusual blanks a blank,
// invisible joiners nothing, anything else ISO-8859-2 has no code for "?"
// (one per character, an emoji included). Hungarian letters stay as they are.
QString FoldToLatin2(const QString& text);
// The Hungarian accented letters without their accents.
QString ToPlainLetters(const QString& text);
QByteArray ToUtf8(const QString& text);

// Repairs UTF-8 bytes into windows-1250 bytes for the Hungarian letters;
// other multi-byte sequences are left as they are.
QByteArray Utf8ToAnsiHuBytes(const QByteArray& bytes);
// The same for a text that holds UTF-8 bytes decoded as windows-1250
// ("TĹ±zĹ‘gĂ©p"). A correctly decoded Hungarian text comes back unchanged.
QString Utf8ToAnsiHu(const QString& text);

// --- XML and JSON texts ---------------------------------------------------------

QString XmlEscape(const QString& text);
QString XmlValueText(const QString& text);
// Content of the first <tag> element after namespace prefixes and CDATA
// markers are stripped; empty when the element is missing.
QString XmlTagText(const QString& tag, const QString& text);
QString CompactXmlText(const QString& text);
// Puts a service's JSON answer on several lines for showing it.
QString BreakJsonLines(const QString& text);
// Literal "\r\n" (and "\\r\\n") sequences back to real line breaks.
QString RestoreLineBreaks(const QVariant& value);
// One-line form of a multi-line text for delimited exports.
QString EscapeLineBreaks(const QVariant& value);

// --- Scrambled INI values -------------------------------------------------------

// Not encryption: it only keeps connection strings from being read at a
// glance. The result holds no character below 33 unless the text itself had
// control characters, so it stays on one INI line in any UTF-8 file.
// The random padding comes from the global generator unless one is given.
QString ScrambleText(const QString& text, QRandomGenerator* random = nullptr);
QString UnscrambleText(const QString& text);
