#pragma once

// Reading values out of the flat XML texts that services and suppliers
// send: elements never contain an element of their own name, so plain text
// search is enough and no parser is involved. Tag names are case-sensitive.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Content between the first <tag> and the first </tag> after it; the
// default when the element is missing, unclosed or empty.
QString XmlGetText(const QString& tag, const QString& text, const QString& def = {});
// "yyyy.MM.dd", "yyyy-MM-dd" or "yyyy/MM/dd"; an invalid date otherwise.
QDate XmlGetDate(const QString& tag, const QString& text);
// The workstation's short date-time format, ISO 8601 or "yyyy.MM.dd hh:mm:ss";
// an invalid date-time otherwise.
QDateTime XmlGetDateTime(const QString& tag, const QString& text);
QDateTime XmlGetDateTime(const QString& tag, const QString& text, const QLocale& workstation);
double XmlGetFloat(const QString& tag, const QString& text);
int XmlGetInt(const QString& tag, const QString& text);
// Deletes the first whole <tag>...</tag> element; nothing when it is not there.
void XmlRemoveElement(const QString& tag, QString& text);
QString XmlNormalize(const QString& text);
// Names of the top-level elements in order, each followed by ";".
QString XmlChildTags(const QString& text, int* count = nullptr);
