#pragma once
// The workstation's ticket printers (Nyomtato.csv in the workstation folder,
// numbered 1, 2, 3 … in list order) and printing a list of text lines on
// printer n: drawn on a graphic printer, sent as raw bytes to a printer queue,
// or written to a port, with the code page and the control sequences of the
// printer's brand. The text reports' standard top and bottom lines are here too.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Output kinds (nyomtipus).
enum PrinterOutputKind { kPrintGraphic = 0, kPrintRaw = 1, kPrintPort = 2 };
// Code pages (kodlapkonv).
enum PrinterCodePage { kCodePage1250 = 0, kCodePage850 = 1, kCodePage852 = 2, kCodePage437 = 3 };
// Brands (marka): they choose the control sequences.
enum PrinterBrand { kBrandStar = 0, kBrandSamsung = 1, kBrandElzab = 2, kBrandOther = 3 };

// One registered printer; held by value.
struct TNyomtato {
    int nyomtato = 0;         // number = position in the list, from 1
    QString nyomtato_nev;     // printer name (graphic and raw) or port name
    int nyomtipus = 0;        // PrinterOutputKind
    int kodlapkonv = 0;       // PrinterCodePage
    QString betutipus;        // font of graphic printing
    int betumeret = 0;        // its size in points
    int szeles = 0;           // line width of the paper in characters
    int extrasor = 0;         // blank lines fed after each print
    int marka = 0;            // PrinterBrand
    bool cutter = false;      // has a paper cutter
    QString nyomtipus_nev;    // display texts of the three codes
    QString kodlapkonv_nev;
    QString marka_nev;

    friend bool operator==(const TNyomtato&, const TNyomtato&) = default;
};

// Display texts of the codes, indexed by code.
const QStringList& OutputKindNames();
const QStringList& CodePageNames();
const QStringList& BrandNames();
// Sets the three display texts from the codes; a code outside its list
// leaves its text as it was.
void SetPrinterDisplayTexts(TNyomtato& printer);

// The paper width that text reports use when printer 1 does not say.
inline constexpr int kStandardPaperWidth = 40;

// --- The registry file ------------------------------------------------------------------

inline const QString kPrinterRegistryFile = QStringLiteral("Nyomtato.csv");
QString PrinterRegistryPath();   // in the workstation folder

// The bounds of the registry's numbers; a file holding a value outside them
// (or negative) is damaged and read as no registry at all.
inline constexpr int kMaxPrinterNumber = 99;
inline constexpr int kMaxPaperWidth = 200;       // characters
inline constexpr int kMaxExtraLines = 50;
inline constexpr int kMaxPrinterFontSize = 200;  // points
inline constexpr int kMaxPrinterCode = 99;       // nyomtipus, kodlapkonv, marka
inline constexpr qint64 kMaxRegistryFileSize = 1 << 20;

// The file's text: a line of the thirteen column definitions, then one line a
// printer; texts in double quotes (doubled inside), booleans True/False.
QString PrinterRegistryText(const QVector<TNyomtato>& printers);
// The rows of such a text in number order; nullopt when it is not one or a
// value is out of its bounds.
std::optional<QVector<TNyomtato>> ParsePrinterRegistry(const QString& text);
// nullopt when the file is missing, unreadable or malformed.
std::optional<QVector<TNyomtato>> ReadPrinterRegistry(const QString& path);
// Written as a whole or not at all; false with the reason.
bool WritePrinterRegistry(const QString& path, const QVector<TNyomtato>& printers, QString* error);

// Why printer n cannot print: it is not in the registry.
QString PrinterNotRegisteredText(int n);
// Printer n of the registry, read anew on every call. False, with an empty
// record, when the registry is missing or has no printer n.
bool LoadPrinter(int n, TNyomtato& printer);
// The number of registered printers; 1 without a (readable) registry.
int RegisteredPrinterCount();

// --- Building the bytes -----------------------------------------------------------------

// The lines followed by extrasor one-blank lines and the closing "." line.
QStringList WithFeedLines(const QStringList& lines, int extrasor);
// The text in the printer's code page (windows-1250 for 0 and unknown codes).
QByteArray PrinterCodePageBytes(const QString& text, int kodlapkonv);
// The brand's initialisation and its cut (empty without a cutter).
QByteArray PrinterPrefix(const TNyomtato& printer);
QByteArray PrinterCut(const TNyomtato& printer);
// A whole ticket for a printer queue: prefix, every line (feed lines
// included) ending CR LF, cut.
QByteArray RawTicketBytes(const TNyomtato& printer, const QStringList& lines);
// A whole ticket for a port: the prefix as a line of its own, every line,
// then the cut as a line; each line ends CR LF.
QByteArray PortTicketBytes(const TNyomtato& printer, const QStringList& lines);

// --- Printing ---------------------------------------------------------------------------

// The document name of raw jobs.
inline const QString kRawDocumentName = QStringLiteral("Pincér");

// Prints the lines on printer n. Direct: at once; otherwise the preview shows
// them first and prints when the user asks. True only when printed; a failure
// is shown to the user and logged. The caller's lines are never changed.
bool PrintLines(int n, const QStringList& lines, bool direct);
// The three output paths; each adds the feed lines to its own copy.
bool PrintLinesGraphic(const TNyomtato& printer, const QStringList& lines);
bool PrintLinesRaw(const TNyomtato& printer, const QStringList& lines);
bool PrintLinesPort(const TNyomtato& printer, const QStringList& lines);
// Prints by the printer's output kind.
bool PrintLinesOn(const TNyomtato& printer, const QStringList& lines);
// One raw document on a printer queue.
bool PrintRaw(const QString& printerName, const QByteArray& bytes, const QString& documentName = kRawDocumentName);

// --- Text reports -----------------------------------------------------------------------

// The vendor's web address as printed at the bottom of tickets ("www.…"),
// empty when the link is switched off.
QString ReportWebText();
// The owner's name, address and phone and the title, centred on printer 1's width.
void AddReportHeader(QStringList& lines, const QString& title);
// The print time, the product line and four empty lines.
void AddReportFooter(QStringList& lines);
