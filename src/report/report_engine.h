#pragma once
// The banded report engine: a report definition (page, bands, elements and
// its rows in a MemTable) is laid out into pages of drawn items measured in
// millimetres. Laying out needs no paint device; report_render.h paints the
// result on a PDF writer, a printer or an image, and the layout dump lists
// the drawn items as text for tests and the print spool.
//
// Band order on the paper: page header (every page), title (first page
// only, under the page header), group headers (outermost first), one detail
// band per row, group footers (innermost first), summary, page footer
// (bottom of every page).
// A band that does not fit on the rest of the page starts the next page.

#include "core/version.h"
#include "report/report_barcode.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

class MemTable;
struct ReportDefinition;

// A mistake in a report definition (unknown column, bad expression); the
// message is Hungarian, for the central error handler.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

// What an element sees while its band is laid out: the current row and the
// rows that COUNT and SUM cover (the group for its header and footer, every
// row for the summary, the rows so far for the detail band).
struct ReportContext {
    const ReportDefinition* report = nullptr;
    int row = -1;      // current row of the report's data, -1 when there is none
    int first = 0;     // scope of COUNT and SUM: rows first..last
    int last = -1;
    int page = 1;

    // A column of the current row; throws ReportError for an unknown column.
    QVariant value(const QString& column) const;
    // Its display text: format (a number picture or a Qt date format), else
    // the table's display format, else the plain form of the value.
    QString text(const QString& column, const QString& format = QString()) const;
    // A column of the current row of a named further dataset.
    QVariant datasetValue(const QString& dataset, const QString& column) const;
    QString datasetText(const QString& dataset, const QString& column, const QString& format = QString()) const;
    int count() const { return last >= first ? last - first + 1 : 0; }
    double sum(const QString& column) const;
};

// True for the number types of QVariant (integers and floating point).
bool IsReportNumberType(int typeId);

// The display text of a value: numbers with a FormatFloat picture, dates
// and times with a Qt format (defaults "yyyy.MM.dd", "hh:mm:ss").
QString ReportValueText(const QVariant& value, const QString& format);

// A parsed expression: text literals in apostrophes, numbers, column
// references (Qry.column or column), "+", "-", "*", "/", a leading "-",
// parentheses, the comparisons = <> < > <= >=, IF(condition, then, else),
// COUNT, SUM(column), SUM(expression) (the expression over every row of the
// scope: SUM(Qry.db * Qry.ar) is a sum of products), AVG(column),
// FORMATNUMERIC('picture', expression). Numbers added to numbers add up,
// anything else is joined by "+" as text; "-", "*" and "/" always count
// (a division by zero gives an empty value). Comparisons compare numbers
// when both sides read as numbers, else texts.
class ReportExpression {
public:
    // Throws ReportError when the text cannot be read.
    explicit ReportExpression(const QString& text);
    ~ReportExpression();
    ReportExpression(const ReportExpression&) = delete;
    ReportExpression& operator=(const ReportExpression&) = delete;
    QVariant evaluate(const ReportContext& context) const;
    QString text(const ReportContext& context) const;
    struct Node;
private:
    std::unique_ptr<Node> m_root;
};

enum class ReportElementKind { Label, Field, Expression, SystemData, Line, Rect, Image, Barcode };

enum class ReportSystemData {
    PrintDate,       // "yyyy.MM.dd"
    PrintTime,       // "hh:mm:ss"
    PrintDateTime,   // "yyyy.MM.dd hh:mm:ss"
    PageNumber,
    ReportName,      // the report's name label
    ReportTitle,
    VersionLabel,
    WebAddress       // the vendor's web address as tickets print it (ReportWebText)
};

struct ReportElement {
    ReportElementKind kind = ReportElementKind::Label;
    QString name;              // optional: found by ReportBand::find
    QRectF rect;               // mm from the band's top-left corner (inside the left margin)
    QString text;              // label text; column of a field or bar code; expression
    QString dataset;           // field or bar code of a named further dataset
    QString format;            // number picture or date format
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;     // a long text goes on in further lines and the band grows
    bool visible = true;
    ReportSystemData systemData = ReportSystemData::PrintDateTime;
    // A computed text replaces the column's value (fields and bar codes).
    std::function<QString(const ReportContext&)> compute;
    QImage image;              // images
    BarcodeKind barcode = BarcodeKind::Ean13;
    bool barcodeDigits = true; // the digits under the bars
    double penWidth = 0.2;     // mm, lines and frames
};

struct ReportBand {
    double height = 0;         // mm; grows with wrapped texts
    bool visible = true;
    bool frame = false;        // a rectangle round the band
    QVector<ReportElement> elements;
    // Runs on a copy of the band before each print: hide or move elements,
    // change texts by the row. It may run twice for one print (again after a
    // page break), so it must only change the band it is given.
    std::function<void(ReportBand&, const ReportContext&)> beforePrint;

    // The returned references are valid until the next element is added.
    ReportElement& add(const ReportElement& element);
    ReportElement& addLabel(const QRectF& rect, const QString& text, const QFont& font,
                            Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addField(const QRectF& rect, const QString& column, const QFont& font,
                            Qt::Alignment alignment = Qt::AlignLeft, const QString& format = QString());
    ReportElement& addComputed(const QRectF& rect, const std::function<QString(const ReportContext&)>& compute,
                               const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addExpression(const QRectF& rect, const QString& expression, const QFont& font,
                                 Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addSystemData(const QRectF& rect, ReportSystemData data, const QFont& font,
                                 Qt::Alignment alignment = Qt::AlignLeft);
    // A line from the rectangle's top-left to its bottom-right corner
    // (height 0: horizontal, width 0: vertical).
    ReportElement& addLine(const QRectF& rect, double penWidth = 0.2);
    ReportElement& addRect(const QRectF& rect, double penWidth = 0.2);
    ReportElement& addImage(const QRectF& rect, const QImage& image, const QString& name);
    ReportElement& addBarcode(const QRectF& rect, BarcodeKind kind, const QString& column, bool withDigits = true);
    ReportElement* find(const QString& name);
};

struct ReportGroup {
    QString breakColumn;       // a new group starts where its value changes
    ReportBand header;
    ReportBand footer;
    bool repeatHeaderOnNewPage = false;
    // Runs when a group starts, before its header: reopen a dataset that
    // belongs to the group.
    std::function<void(const ReportContext&)> onNewGroup;
};

struct ReportPage {
    double width = 75;         // mm
    double height = 1000;
    double leftMargin = 2;
    double topMargin = 2;
    double rightMargin = 2;
    double bottomMargin = 2;
    // Roll paper: a report that fits on one page ends at its content (the
    // laid-out height + the bottom margin); height only bounds the page.
    bool roll = false;
    double printableWidth() const { return width - leftMargin - rightMargin; }
};

inline constexpr int kMaxReportGroups = 3;

struct ReportDefinition {
    QString name;              // the name label printed in the footer ("QrNyomNapi")
    QString title;             // title of the print job
    QString versionLabel = QStringLiteral("Ravio.Futár V") + kProgramVersion;
    int copies = 1;
    ReportPage page;
    ReportBand titleBand;
    ReportBand pageHeader;
    QVector<ReportGroup> groups;   // at most kMaxReportGroups, outermost first
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
    MemTable* data = nullptr;      // the rows in print order; not owned
    QHash<QString, MemTable*> datasets;   // further datasets by name; not owned
    QDateTime printTime;           // invalid: the clock's time when laid out
};

// --- Laid-out pages ------------------------------------------------------------

enum class ReportItemKind { Text, Line, Rect, Image, Barcode };

struct ReportItem {
    ReportItemKind kind = ReportItemKind::Text;
    QRectF rect;               // mm on the page
    QStringList lines;         // text lines; the digits of a bar code; the image's name
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineHeight = 0;     // mm between text lines
    double penWidth = 0;       // mm
    QImage image;
    QString modules;           // bar code modules ('1' dark)
    bool withDigits = false;
};

struct ReportPageLayout {
    QVector<ReportItem> items;
};

struct ReportDocument {
    QString name;
    QString title;
    int copies = 1;
    double width = 75;         // mm
    double height = 1000;
    QVector<ReportPageLayout> pages;
};

// Lays the report out; throws ReportError for a mistake in the definition.
ReportDocument LayoutReport(const ReportDefinition& report);

// One line per page and per drawn item, e.g.
//   page 1 75x1000
//   text 2.0 2.0 71.0 4.5 center "Arial 10 bold" "Forgalom kimutatás"
// Rectangles are in millimetres with one decimal.
QString ReportLayoutDump(const ReportDocument& document);
// The texts of a dump's text lines, in drawing order (tests of spooled jobs).
QStringList ReportDumpTexts(const QStringList& dumpLines);

// --- Text measuring (shared by the layout and the frame builders) ---------------

// Distance between two lines of a font, in millimetres.
double ReportLineHeight(const QFont& font);
// The height of one row of a roll print: the line and the 0.3 mm gap under it.
double ReportRowHeight(const QFont& font);
double ReportTextWidth(const QFont& font, const QString& text);
// Breaks a text into lines no wider than width mm: at blanks where possible,
// inside a word that alone is too long; line breaks in the text are kept.
QStringList WrapReportText(const QString& text, const QFont& font, double width);

// A report font by family and point size.
QFont MakeReportFont(const QString& family, double points, bool bold = false, bool italic = false,
                     bool underline = false);

// Runs every label of the report through the translation table.
void TranslateReport(ReportDefinition& report);
