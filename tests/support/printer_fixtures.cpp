/*
 * Builds printer records, stores them in the workstation's registry and describes the first
 * mismatch between two byte strings.
 */
#include "support/printer_fixtures.h"

TNyomtato PrinterRecord(int number, const QString& name, int kind, int codePage, int brand, int width, int extra,
                        bool cutter)
{
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.nyomtipus = kind;
    p.kodlapkonv = codePage;
    p.marka = brand;
    p.szeles = width;
    p.extrasor = extra;
    p.cutter = cutter;
    SetPrinterDisplayTexts(p);
    return p;
}

void RegisterPrinters(const QVector<TNyomtato>& printers)
{
    QString error;
    // QVERIFY2 records the failure and returns from this function only, so the calling test goes
    // on with its next line.
    QVERIFY2(WritePrinterRegistry(PrinterRegistryPath(), printers, &error), qPrintable(error));
}

QString FirstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Running to the longer length makes a missing tail count as a difference: "AB" against "ABC"
    // is reported at byte 2, with nothing got and 43 expected.
    for (qsizetype i = 0; i < qMax(actual.size(), expected.size()); ++i)
        if (i >= actual.size() || i >= expected.size() || actual.at(i) != expected.at(i))
            return QStringLiteral("first difference at byte %1 of %2 (expected %3): got \"%4\", expected \"%5\"")
                .arg(i)
                .arg(actual.size())
                .arg(expected.size())
                .arg(QString::fromLatin1(actual.mid(i, 16).toHex(' ')), QString::fromLatin1(expected.mid(i, 16).toHex(' ')));
    return QString();
}
