#pragma once
// Printers for tests: a registry record with the display texts of its codes,
// writing the registry of the workstation, and comparing printed bytes with
// a readable failure.

#include "print/printers.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtTest>

// A printer as the registry editor would store it. Font and size stay empty.
TNyomtato PrinterRecord(int number, const QString& name, int kind, int codePage, int brand, int width, int extra = 0,
                        bool cutter = false);

// Writes the workstation's printer registry; fails the running test when it
// cannot.
void RegisterPrinters(const QVector<TNyomtato>& printers);

// Where two byte strings first differ, with the bytes from there in hex on
// both sides; empty when they are equal.
QString FirstDifference(const QByteArray& actual, const QByteArray& expected);

// Fails the running test with the first difference when the bytes differ.
#define COMPARE_BYTES(actual, expected)                                                                               \
    do {                                                                                                              \
        const QByteArray a_ = (actual), e_ = (expected);                                                              \
        if (a_ != e_)                                                                                                 \
            QFAIL(qPrintable(FirstDifference(a_, e_)));                                                               \
    } while (false)
