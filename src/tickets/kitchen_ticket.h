#pragma once
// The kitchen tickets of an order: every printer that has live lines of the
// order gets a ticket with just those lines, drawn as a graphic report
// (standard or 60 mm layout) or sent as plain text through PrintLines.
// Printing the tickets counts the order as printed once more (rendeles.pld),
// but only when every ticket printed: a printer that an item names and the
// registry does not hold, or a failed job, is shown and leaves it uncounted.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <array>
#include <functional>

// Prints the kitchen tickets of the order. direct: without preview (the raw
// text ticket; graphic tickets never preview); reprint: the kitchen's second
// copy. A failure of the raw path is shown by PrintLines; database errors and
// mistakes of the graphic report are thrown to the caller, a failed graphic
// job has been shown to the user.
bool PrintKitchenTickets(qint64 order, bool direct, bool reprint);

// The source of the disguised serial number's random parts (tests); empty
// restores the system's. It gets the bound and returns 0 .. bound-1.
void SetKitchenTicketRandom(std::function<int(int)> random);

// --- The pieces, without database or printer ---------------------------------------

// A scheduled order: the requested delivery is on a later day than the
// order, or on the same day at a later time. Missing values never count.
bool IsTimeOrder(const QDate& orderDate, const QTime& orderTime, const QDate& requestedDate,
                 const QTime& requestedTime);

// The label in the top box of a graphic ticket; empty when it is hidden.
// A cancelled order always says so; a scheduled one says "IDŐRENDELÉS",
// on a reprint "Időrend.újra".
QString KitchenTicketLabel(bool timeOrder, bool cancelled, bool reprint);

// The job title of printer n's ticket: "RK" + five-digit order + "-" + n.
QString KitchenTicketTitle(qint64 order, int printer);

// The printers 1..lastPrinter that have at least one of the lines, given the
// four printer numbers of every live line's item.
QVector<int> KitchenTicketPrinters(const QVector<std::array<int, 4>>& linePrinters, int lastPrinter);

// A quantity as the tickets print it: the workstation's quantity format,
// with every decimal the quantity has (TicketQuantityText).
QString KitchenQuantityText(double quantity);

struct KitchenTicketRow {
    QString category;   // tipus
    QString code;       // cikkszam
    QString name;       // cikkszam_nev
    QString extra;
    double quantity = 0;
    QStringList leftOut;   // "- name" of each component left out
};

struct KitchenTicketData {
    qint64 order = 0;
    int serial = 0;                // ssz
    QDate orderDate;
    QTime orderTime;
    QDate requestedDate;
    QTime requestedTime;
    QString comment;               // megjegyzes
    bool cancelled = false;
    QString disguisedSerial;       // drawn once per print
    QVector<KitchenTicketRow> rows;
};

// The switches of the plain-text ticket.
struct KitchenTicketOptions {
    bool hideSerial = false;       // [Nyomtatas] SorszamNemLatszik
    bool hideRequested = false;    // [Nyomtatas] DatumNemLatszik
    bool disguisedSerial = false;  // setting extrasorszam
    bool nameOnOwnLine = false;    // setting nevujsor
    bool components = false;       // setting kellblokkrakomponens: the left-out components

    // From the workstation and the installation's settings.
    static KitchenTicketOptions current();
};

// The lines of the plain-text ticket, up to the seven empty lines at the end;
// PrintLines adds the printer's feed lines. now: the print time.
QStringList KitchenTicketLines(const KitchenTicketData& data, const KitchenTicketOptions& options,
                               const QDateTime& now);
