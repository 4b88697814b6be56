#pragma once
// The fonts the printed layouts and windows name (Arial, Tahoma, Segoe UI,
// Courier New, ...) are not installed on Linux; they are mapped to metric-
// compatible or close free fonts (Liberation, DejaVu).

#include <QString>
#include <QStringList>

// Registers the substitutions once; later calls do nothing. Call before the
// first window or report is laid out.
void RegisterFontSubstitutions();

// The installed families used for a named family, best first (empty when the
// family needs no substitution).
QStringList FontSubstitutesFor(const QString& family);
