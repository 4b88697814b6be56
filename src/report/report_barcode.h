#pragma once
// EAN-13 and EAN-8 bar patterns for drawing bar codes as bars (no barcode
// font needed).

#include <QString>
#include <QVector>

enum class BarcodeKind { Ean13, Ean8 };

// The full code the bars carry: 12 (EAN-13) or 7 (EAN-8) digits get their
// check digit appended, a full-length code is taken as it is. Empty for
// anything else.
QString BarcodeDigits(BarcodeKind kind, const QString& code);

// One character per module, '1' dark and '0' light: 95 modules for EAN-13,
// 67 for EAN-8 (guards included, quiet zones excluded). Empty when
// BarcodeDigits is empty.
QString BarcodeModules(BarcodeKind kind, const QString& code);

// Dark runs of a module string as (first module, width in modules).
struct BarRun {
    int start = 0;
    int width = 0;
    friend bool operator==(const BarRun&, const BarRun&) = default;
};
QVector<BarRun> BarRuns(const QString& modules);
