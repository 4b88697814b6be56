#pragma once
// The collective invoice file of a customer's marked orders for the
// outside invoicing program: "szlaimpid=", the buyer line, the fixed header
// lines and one "sor=" line per item, in windows-1250 with CR LF.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct CollectiveInvoiceHeader {
    int szlaimpid = 0;
    qint64 ugyfel = 0;
    QString ugyfelNev, kapcsolat, telefon, emil, cimIrsz, cimVaros, cimCim;
};

struct CollectiveInvoiceLine {
    QString cikkszam;
    QString cikkszamNev;
    double db = 0;
    double egysar = 0;
};

// A value as a field of the file: the separator ";" becomes ",", line
// breaks and tabs become blanks, so a field never splits a line or a record.
QString CollectiveInvoiceField(const QString& value);
// The file's lines (without line ends); day is the server's date.
QStringList CollectiveInvoiceLines(const CollectiveInvoiceHeader& header, const QList<CollectiveInvoiceLine>& lines,
                                   const QDate& day);
// The lines joined with CR LF (one after the last too), in windows-1250.
QByteArray CollectiveInvoiceBytes(const QStringList& lines);
// "00042.szla" for 42.
QString CollectiveInvoiceFileName(int szlaimpid);

struct CollectiveInvoiceResult {
    bool written = false;
    QString file;        // the file written
    QString error;       // why nothing was written (Hungarian)
    int invoiced = 0;    // orders flagged as invoiced
};

// Writes the file of the customer's marked, not yet invoiced orders into
// folder under a fresh number, never over an existing file, and only then
// flags exactly those orders invoiced and clears the customer's marks, in
// one transaction with the orders locked. When the file cannot be written
// nothing is flagged; when the flags cannot be stored the file is removed.
// Database errors throw (after the same clean-up).
CollectiveInvoiceResult WriteCollectiveInvoice(qint64 customer, const QString& folder);
