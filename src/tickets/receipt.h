#pragma once
// The customer receipt of an order: a graphic report on the receipt roll
// (standard layout, or the logo layout when Logo.bmp is in the program's
// folder) or a raw text receipt on printer 1. Both read the same rows
// (sp_nyomblokk), compute the totals once and print every copy alike.

#include "report/report_engine.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class MemTable;

// The receipt's totals.
struct ReceiptAmounts {
    double netto = 0;       // delivery fee + net value of the lines
    double afa = 0;         // VAT of the lines
    double kerekites = 0;   // cash rounding of the amount to pay (-2 .. +2)
    double fizetendo = 0;   // the amount to pay, rounded for cash
};
// linesTotal: the lines' value (ar); netLines: their value without VAT. The
// amount to pay is brutto + foodpanda in whole forints, rounded for cash.
ReceiptAmounts ComputeReceiptAmounts(double linesTotal, double netLines, double kiszdij, double brutto,
                                     double foodpanda);

// The caption of the balance line; empty when the line is hidden (balance
// rounds to 0, or the balance is not shown at all).
QString BalanceCaption(double balance, bool shown);

// One VAT group of the order's lines: rate, cash register group, value.
struct VatGroupAmount {
    double rate = 0;
    int group = 0;
    double amount = 0;
};
// The 13 digits of a VAT group's barcode: prefix, rate on 4 digits (0 is
// written 999), the register group, the amount on 5 digits, check digit.
QString VatBarcodeDigits(const QString& prefix, const VatGroupAmount& group);
// At most this many barcode lines print; further groups get none.
inline constexpr int kMaxReceiptBarcodes = 4;

// Everything one print of a receipt reads, read once.
struct ReceiptData {
    ReceiptData();
    ~ReceiptData();
    ReceiptData(const ReceiptData&) = delete;
    ReceiptData& operator=(const ReceiptData&) = delete;

    qint64 order = 0;
    std::unique_ptr<MemTable> rows;       // sp_nyomblokk with the computed columns
    double netLines = 0;                  // the lines' value without VAT
    QVector<VatGroupAmount> vatGroups;
    QHash<int, QStringList> leftOut;      // line number -> components left out of the dish
    QString ownerName, ownerAddress, ownerPhone;
    QString disguisedSerial;              // computed once per print
};

// The settings a receipt follows; FromSettings() takes this run's.
struct ReceiptOptions {
    // [Nyomtatas]
    bool sorszamNemLatszik = false;
    bool datumNemLatszik = false;
    bool cimUjsorba = false;
    // settings row
    bool nevujsor = false;
    bool vanafakulcs = false;
    bool vanegyenleg = false;
    bool vandobozszam = false;
    bool extrasorszam = false;
    bool nagyobbbetu = false;
    bool components = false;      // kellblokkrakomponens: left-out components in every layout
    QString betutipus = QStringLiteral("Segoe UI");
    // [Alapertek], [Format]
    QString greeting = QStringLiteral("Köszönjük, hogy nálunk vásárolt");
    int copies = 1;
    double leftMargin = 2;
    QString formatFt = QStringLiteral("### ### ##0");
    QString formatDb = QStringLiteral("### ### ##0");
    // [Barcode]
    bool barcodeEnabled = false;
    int barcodeHelye = 0;
    QString barcodePrefix;
    QString barcodeFont;
    int barcodeFontSize = 32;
    // raw receipt
    int paperWidth = 40;                  // characters of printer 1's paper
    QDateTime now;                        // print time; invalid: the clock's
    QString webText;                      // the vendor's web address as tickets print it

    static ReceiptOptions FromSettings();
};

// Reads the receipt of an order: the rows with their computed columns
// (netto, afa, sorszamstr, earstr, kerekites, fizetendo, egyenleg2), the net
// value, the VAT groups, the components left out and the owner's data. The
// random source draws the disguised serial (empty: the global generator).
void LoadReceipt(ReceiptData& data, qint64 order, const ReceiptOptions& options,
                 const std::function<int(int)>& random = {});
// Adds the computed columns to rows read from sp_nyomblokk.
void AddReceiptColumns(MemTable& rows, double netLines, const QString& disguisedSerial,
                       const ReceiptOptions& options);

// The lines of the raw text receipt (one copy, without the printer's feed).
QStringList ReceiptTextLines(const ReceiptData& data, const ReceiptOptions& options);

// The graphic receipt; logo: the picture of the logo layout (null: the
// standard layout). The report reads data.rows, which must outlive it.
ReportDefinition BuildReceiptReport(const ReceiptData& data, const ReceiptOptions& options,
                                    const QImage& logo = QImage());

// The picture of the logo layout: Logo.bmp in the program's folder, or a
// null image when there is none.
QImage ReceiptLogo();

// The printer of the graphic receipt and the voucher: the name of the
// registered printer GrafNyomtato (empty when it is not registered; a name
// that is not installed prints on the default printer).
QString ReceiptPrinterName();

// Prints the customer receipt of an order: graphic on printer GrafNyomtato
// (its printer when installed, else the default one) or, with Grafikus off,
// raw on printer 1 (direct: without preview). Counts the print in
// rendeles.pld. Database errors are thrown to the caller.
bool PrintReceipt(qint64 order, bool direct);
