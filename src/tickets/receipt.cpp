/*
 * Turns one order into the customer's receipt, either as a graphical report for a 75 mm roll or as
 * plain text lines for a fixed-width printer. PrintReceipt reads the options, LoadReceipt fills a
 * ReceiptData from the database, and the grafikus setting then picks the path: BuildReceiptReport
 * and the report printing, or ReceiptTextLines and PrintLines. Both paths take order-level values
 * from the first row of the sp_nyomblokk result and get tax, rounding and amount to pay from
 * ComputeReceiptAmounts. AddReceiptColumns has to run before a report is built, because the report
 * reads columns which that function fills. The report holds a bare pointer to the rows, so the
 * ReceiptData must outlive its use.
 */
#include "tickets/receipt.h"

#include "core/cash_barcode.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_output.h"
#include "tickets/ticket_text.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// The layout's offsets are given in the screen units of the original
// receipt designer (1/96 inch).
constexpr double kUnit = 25.4 / 96;
// Room above and below a text line, mm.
// Inner room of a framed block and the gap after it, mm.
constexpr double kFramePad = 0.8;
constexpr double kBlockGap = 1.0;
// Width of an EAN-13 code drawn as bars: 95 modules of 0.33 mm.
constexpr double kEan13Width = 95 * 0.33;

// Columns that AddReceiptColumns turns into doubles in place. A further column that is to be
// computed with or formatted as a number belongs here; one that the result lacks is skipped there.
const QStringList& NumericColumns()
{
    static const QStringList columns{
        QStringLiteral("db"),      QStringLiteral("ear"),     QStringLiteral("osszar"),
        QStringLiteral("ar"),      QStringLiteral("kiszdij"), QStringLiteral("brutto"),
        QStringLiteral("foodpanda"), QStringLiteral("egyenleg"), QStringLiteral("dobozdb"),
        QStringLiteral("kedvezmeny")};
    return columns;
}

// Decides between the two number formats: the piece counts use formatDb, the other numeric columns
// formatFt.
bool IsQuantityColumn(const QString& name)
{
    return name == QLatin1String("db") || name == QLatin1String("dobozdb");
}

// A row of -1 is the agreed way to say "no rows": it yields an invalid QVariant, as does an
// unknown column name. The builders rely on this to read header values from an empty result
// without testing first.
QVariant ValueAt(const MemTable& t, int row, const QString& column)
{
    const int f = t.fieldIndex(column);
    if (row < 0 || row >= t.rowCount() || f < 0)
        return QVariant();
    return t.value(row, f);
}

QString TextAt(const MemTable& t, int row, const QString& column)
{
    return ReportValueText(ValueAt(t, row, column), QString());
}

double NumberAt(const MemTable& t, int row, const QString& column)
{
    return NullToFloat(ValueAt(t, row, column));
}

// A date and a time column joined by a blank, as the receipt shows them.
QString WhenText(const MemTable& t, int row, const QString& date, const QString& time)
{
    // Trimming drops the joining blank when the date or the time is empty, so two empty columns
    // give an empty text.
    return (TextAt(t, row, date) + QLatin1Char(' ') + TextAt(t, row, time)).trimmed();
}

QString OrderNumberText(qint64 order)
{
    return ZeroPad(order, 7);
}

// Builds a band from the top down.
class BandWriter {
public:
    // Keeps a reference to the band, so the band must outlive the writer. The writer does not set
    // the band's height; the builder does that from y when it is done.
    BandWriter(ReportBand& band, double width) : m_band(band), m_width(width) {}

    // Top of the current line in mm from the band's top. Callers may set it directly, as after the
    // logo.
    double y = 0;
    double width() const { return m_width; }

    // Places a text at y without moving y, so several texts can share a line; next() then ends
    // that line. A negative w means "from x to the right edge". The returned element lets the
    // caller set its name.
    ReportElement& text(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft,
                        double x = 0, double w = -1)
    {
        return m_band.addLabel(QRectF(x, y, w < 0 ? m_width - x : w, ReportRowHeight(font)), text, font, alignment);
    }
    // Pass the tallest font used on the line, since only this font decides where the next line
    // starts.
    void next(const QFont& font) { y += ReportRowHeight(font); }
    // A text broken into lines no wider than w mm from x; at most maxLines
    // lines (0: all). Moves below the last line.
    void wrapped(const QString& text, const QFont& font, double x, double w, int maxLines = 0)
    {
        QStringList lines = WrapReportText(text.trimmed(), font, w);
        // Lines beyond the limit are dropped without a mark, so a long address cannot push the
        // blocks below it further down.
        if (maxLines > 0 && lines.size() > maxLines)
            lines = lines.mid(0, maxLines);
        // An empty text still takes one line. Otherwise y would stay put and the next row would
        // print over the caption beside it.
        if (lines.isEmpty())
            lines << QString();
        for (const QString& line : lines) {
            this->text(line, font, Qt::AlignLeft, x, w);
            next(font);
        }
    }
    // Caption at the left, value beside it; one line.
    void row(const QString& caption, const QString& value, const QFont& font, double captionWidth)
    {
        // The value starts 1 mm after the caption and ends 0.5 mm before the right edge. With a
        // width of 72 and a caption of 14 it starts at 15 and is 72 - 14 - 1.5 = 56.5 wide, so it
        // ends at 71.5.
        text(caption, font, Qt::AlignLeft, 0.5, captionWidth);
        text(value, font, Qt::AlignLeft, captionWidth + 1, m_width - captionWidth - 1.5);
        next(font);
    }
    // Caption at the left, value at the right edge; one line as high as the taller font.
    void amount(const QString& caption, const QString& value, const QFont& captionFont, const QFont& valueFont)
    {
        // Both halves get the height of the taller font and are centred vertically, so a small
        // caption stays level with a large amount.
        const double h = std::max(ReportRowHeight(captionFont), ReportRowHeight(valueFont));
        m_band.addLabel(QRectF(0.5, y, m_width / 2, h), caption, captionFont, Qt::AlignLeft | Qt::AlignVCenter);
        m_band.addLabel(QRectF(m_width / 2, y, m_width / 2 - 0.5, h), value, valueFont,
                        Qt::AlignRight | Qt::AlignVCenter);
        y += h;
    }
    // Only remembers where the frame starts; the rectangle is added by endFrame(), when the height
    // of the content is known. The returned value must be handed to the matching endFrame().
    double beginFrame()
    {
        const double top = y;
        y += kFramePad;
        return top;
    }
    void endFrame(double top)
    {
        // The padding has to be added before the rectangle and the gap after it: the first belongs
        // inside the frame, the second separates it from the next block.
        y += kFramePad;
        m_band.addRect(QRectF(0, top, m_width, y - top));
        y += kBlockGap;
    }

private:
    ReportBand& m_band;
    double m_width;
};

// The report's fonts: betutipus unless a family is named; 8-point texts
// become 9-point with nagyobbbetu.
struct Fonts {
    // A reference, so a Fonts object is meant to live only as long as the options it was made
    // from; the builders use it as a local.
    const ReceiptOptions& o;
    QFont operator()(double points, bool bold = false, const QString& family = QString(), bool italic = false,
                     bool underline = false) const
    {
        // Only a size of exactly 8 is raised. The 6, 7, 9, 11, 12 and 14 point texts keep their
        // size whatever the setting.
        if (points == 8 && o.nagyobbbetu)
            points = 9;
        return MakeReportFont(family.isEmpty() ? o.betutipus : family, points, bold, italic, underline);
    }
};

bool FontInstalled(const QString& family)
{
    // The family is compared without regard to case. A blank setting counts as not installed,
    // which makes BuildSummary draw the barcodes as bars.
    return !family.trimmed().isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Fills the title band from top to bottom: logo, owner, serial number, customer, delivery times
// and comment. The values come from the first row, since they belong to the order and not to a
// line. With no rows the captions still print, beside empty values.
void BuildTitle(ReportBand& band, double width, const ReceiptData& d, const ReceiptOptions& o, const QImage& logo)
{
    const Fonts f{o};
    const QString arial = QStringLiteral("Arial");
    const MemTable& t = *d.rows;
    const int row = t.rowCount() > 0 ? 0 : -1;
    const auto s = [&](const char* column) { return TextAt(t, row, QLatin1String(column)); };
    BandWriter w(band, width);

    if (!logo.isNull()) {
        // The logo is limited to the printable width, and the writer then continues below its
        // fixed height of 35 mm.
        band.addImage(QRectF(0, 0, std::min(72.0, width), 35), logo, QStringLiteral("Logo.bmp"));
        w.y = 35 + kBlockGap;
    }

    double top = w.beginFrame();
    for (const auto& [text, font] : {std::pair{d.ownerName, f(11, true, arial)},
                                     std::pair{d.ownerAddress, f(9, true, arial)},
                                     std::pair{d.ownerPhone, f(9, true, arial)}}) {
        w.text(text, font, Qt::AlignHCenter);
        w.next(font);
    }
    w.endFrame(top);

    top = w.beginFrame();
    const QFont serialFont = f(12, true, arial);
    // With sorszamNemLatszik a fixed heading takes the place of the serial number, so the frame
    // keeps its size. Otherwise the text is the sorszamstr that AddReceiptColumns has filled.
    w.text(o.sorszamNemLatszik ? QStringLiteral("Házhozszállítás") : s("sorszamstr"), serialFont, Qt::AlignHCenter);
    w.next(serialFont);
    w.endFrame(top);

    const QFont heading = f(8, true, QString(), false, true);
    const QFont normal = f(8);
    const QFont small = f(6);
    constexpr double kCustomerCaption = 14;
    top = w.beginFrame();
    w.text(QStringLiteral("Megrendelő adatok"), heading, Qt::AlignLeft, 0.5);
    // Shares the line with the heading, in the right half; next() takes the heading's font because
    // it is the taller of the two.
    w.text(s("forras"), small, Qt::AlignRight, width / 2, width / 2 - 0.5);
    w.next(heading);
    w.row(QStringLiteral("Vevő"), s("ugyfel_nev"), normal, kCustomerCaption);
    w.text(QStringLiteral("Cím"), normal, Qt::AlignLeft, 0.5, kCustomerCaption);
    // The address may take up to four lines beside its caption, and the following rows move down
    // with it.
    w.wrapped(s("cimstr"), normal, kCustomerCaption + 1, width - kCustomerCaption - 1.5, 4);
    w.row(QStringLiteral("Csengő"), s("csengonev"), normal, kCustomerCaption);
    w.row(QStringLiteral("Cég"), s("cegnev"), normal, kCustomerCaption);
    w.row(QStringLiteral("Telefon"), s("telefon"), normal, kCustomerCaption);
    w.text(QStringLiteral("Fiz.mód"), normal, Qt::AlignLeft, 0.5, kCustomerCaption);
    w.text(s("fiztip_nev"), normal, Qt::AlignLeft, kCustomerCaption + 1, width / 2);
    w.text(s("fizetvestr"), f(8, true), Qt::AlignRight, width / 2, width / 2 - 0.5);
    // The line holds normal and bold texts, so it is closed with the bold font of the amount at
    // the right.
    w.next(f(8, true));
    w.endFrame(top);

    constexpr double kDeliveryCaption = 24;
    top = w.beginFrame();
    w.text(QStringLiteral("Kiszállítás"), heading, Qt::AlignLeft, 0.5);
    w.next(heading);
    w.row(QStringLiteral("Futár"), s("futar"), normal, kDeliveryCaption);
    w.row(QStringLiteral("Beérkezett"), WhenText(t, row, QStringLiteral("datum"), QStringLiteral("ido")), normal,
          kDeliveryCaption);
    w.row(QStringLiteral("Kért kiszállítás"),
          WhenText(t, row, QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni")), normal, kDeliveryCaption);
    w.row(QStringLiteral("Futárnak kiadva"),
          WhenText(t, row, QStringLiteral("dat_kiadva"), QStringLiteral("ido_kiadva")), normal, kDeliveryCaption);
    w.endFrame(top);

    constexpr double kCommentCaption = 18;
    w.text(QStringLiteral("Megjegyzés"), normal, Qt::AlignLeft, 0.5, kCommentCaption);
    // The comment has no line limit, so the band's height must be taken from y after this call and
    // not from a fixed figure.
    w.wrapped(s("megjegyzes"), normal, kCommentCaption + 1, width - kCommentCaption - 1.5);
    band.height = w.y + kBlockGap;
}

// Defines one band that is printed for each row of the data. The positions set here are only
// starting values: beforePrint moves the elements and sets the height for the row at hand,
// depending on whether it has a second name and an extra text.
void BuildDetail(ReportBand& band, double width, const ReceiptData& d, const ReceiptOptions& o, bool logoLayout)
{
    const Fonts f{o};
    const QFont nameFont = f(8, true);
    const QFont priceFont = f(8);
    const QFont extraFont = f(7, false, QString(), true);
    band.addField(QRectF(0, 0, width, ReportRowHeight(nameFont)), QStringLiteral("cikkszam_nev"), nameFont).name =
        QStringLiteral("qrNev");
    band.addField(QRectF(0, 14 * kUnit, width, ReportRowHeight(f(6))), QStringLiteral("cikkszam_nev2"), f(6)).name =
        QStringLiteral("qrNev2");
    band.addField(QRectF(width * 0.25, 16 * kUnit, width * 0.45, ReportRowHeight(priceFont)), QStringLiteral("earstr"),
                  priceFont, Qt::AlignHCenter).name = QStringLiteral("qrEgysegar");
    band.addField(QRectF(width * 0.6, 16 * kUnit, width * 0.4, ReportRowHeight(priceFont)), QStringLiteral("osszar"),
                  priceFont, Qt::AlignRight).name = QStringLiteral("qrOsszar");
    // The extra text, and in the logo layout (in every layout with the
    // kellblokkrakomponens setting) the components the customer asked to
    // leave out, under the price line; the band grows with them.
    const QHash<int, QStringList> leftOut = logoLayout || o.components ? d.leftOut : QHash<int, QStringList>();
    // The text is worked out per row: the extra first, then one "- " line for each left-out
    // component stored under the row's sor. A row with an extra and two left-out components gives
    // three lines; a sor missing from the hash adds none. The hash is captured by value because
    // the function runs later, during layout.
    ReportElement& extra = band.addComputed(
        QRectF(0, 32 * kUnit, width, ReportRowHeight(extraFont)),
        [leftOut](const ReportContext& c) {
            QStringList lines;
            const QString text = c.text(QStringLiteral("extra")).trimmed();
            if (!text.isEmpty())
                lines << text;
            for (const QString& component : leftOut.value(NullToInt(c.value(QStringLiteral("sor")))))
                lines << QStringLiteral("- ") + component;
            return lines.join(QLatin1Char('\n'));
        },
        extraFont);
    extra.name = QStringLiteral("qrExtra");
    extra.wordWrap = true;
    band.height = 32 * kUnit;
    // With no second name the price line sits at 16 units and the band is 32 units high, about 8.5
    // mm. With a second name and an extra text the price line sits at 29, the extra at 45, and the
    // band is 29 + 32 = 61 units high, about 16.1 mm. Both the offset and the height are set anew
    // for each row, so nothing carries over from the row before.
    band.beforePrint = [](ReportBand& b, const ReportContext& c) {
        const double offset = (c.text(QStringLiteral("cikkszam_nev2")).trimmed().isEmpty() ? 16 : 29) * kUnit;
        // The elements are found by the names given above. If a name is changed in one place only,
        // the lookup gives null and the element silently stays at its starting position.
        for (const char* name : {"qrEgysegar", "qrOsszar"})
            if (ReportElement* e = b.find(QLatin1String(name)))
                e->rect.moveTop(offset);
        if (ReportElement* e = b.find(QStringLiteral("qrExtra")))
            e->rect.moveTop(offset + 16 * kUnit);
        const bool hasExtra = !c.text(QStringLiteral("extra")).trimmed().isEmpty();
        b.height = offset + (hasExtra ? 32 : 16) * kUnit;
    };
}

// Fills the summary band: totals, amount to pay, balance, box count, greeting, footer and
// barcodes. Money values come from the first row; only the box count is added up over the rows.
void BuildSummary(ReportBand& band, double width, const ReceiptData& d, const ReceiptOptions& o)
{
    const Fonts f{o};
    const QString arial = QStringLiteral("Arial");
    const MemTable& t = *d.rows;
    const int row = t.rowCount() > 0 ? 0 : -1;
    const auto money = [&](const char* column) { return FormatFloat(o.formatFt, NumberAt(t, row, QLatin1String(column))); };
    const QFont normal = f(8);
    const QFont bold = f(8, true);
    BandWriter w(band, width);
    w.y = kBlockGap;

    double top = w.beginFrame();
    // Net and VAT appear only with vanafakulcs; the gross amount prints either way.
    if (o.vanafakulcs) {
        w.amount(QStringLiteral("Nettó"), money("netto"), normal, normal);
        w.amount(QStringLiteral("Áfa"), money("afa"), normal, normal);
    }
    w.amount(QStringLiteral("Bruttó"), money("brutto"), bold, bold);
    w.endFrame(top);

    top = w.beginFrame();
    // The two fees are left out unless positive, while rounding and the amount to pay print even
    // when they are zero.
    if (NumberAt(t, row, QStringLiteral("kiszdij")) > 0)
        w.amount(QStringLiteral("Száll.díj"), money("kiszdij"), normal, normal);
    if (NumberAt(t, row, QStringLiteral("foodpanda")) > 0)
        w.amount(QStringLiteral("FoodPanda díj"), money("foodpanda"), normal, normal);
    w.amount(QStringLiteral("Kerekítés"), money("kerekites"), normal, normal);
    w.amount(QStringLiteral("Fizetendő"), money("fizetendo"), f(14, true, arial), f(14, true, arial));
    w.endFrame(top);

    // The caption carries the sign of the balance, so the amount beside it is egyenleg2, the
    // absolute value. An empty caption drops the whole frame.
    const QString balance = BalanceCaption(NumberAt(t, row, QStringLiteral("egyenleg")), o.vanegyenleg);
    if (!balance.isEmpty()) {
        top = w.beginFrame();
        w.amount(balance, money("egyenleg2"), normal, bold);
        w.endFrame(top);
    }
    if (o.vandobozszam) {
        // Unlike the order's totals, dobozdb belongs to the single lines and has to be summed.
        double boxes = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            boxes += NumberAt(t, r, QStringLiteral("dobozdb"));
        top = w.beginFrame();
        w.amount(QStringLiteral("Dobozok száma"), TicketQuantityText(o.formatDb, boxes), normal, bold);
        w.endFrame(top);
    }

    const QFont greeting = f(8, false, QString(), true);
    for (const QString& line : WrapReportText(o.greeting, greeting, width)) {
        w.text(line, greeting, Qt::AlignHCenter);
        w.next(greeting);
    }
    const QFont footer = f(6);
    // Shares a line with the order number at the right; y moves on once, after both are placed.
    // The version and the web address below form a pair in the same way.
    band.addSystemData(QRectF(0, w.y, width * 0.6, ReportRowHeight(footer)), ReportSystemData::PrintDateTime, footer)
        .name = QStringLiteral("lNyomtatva");
    // Without rows only the bare "qr" is printed, rather than a number made from a missing value.
    w.text(QStringLiteral("qr") + (row < 0 ? QString() : OrderNumberText(qint64(NumberAt(t, row, QStringLiteral("rendeles"))))),
           footer, Qt::AlignRight, width * 0.6, width * 0.4).name = QStringLiteral("lQr");
    w.next(footer);
    band.addSystemData(QRectF(0, w.y, width * 0.5, ReportRowHeight(footer)), ReportSystemData::VersionLabel, footer)
        .name = QStringLiteral("lVerzio");
    band.addSystemData(QRectF(width * 0.5, w.y, width * 0.5, ReportRowHeight(footer)), ReportSystemData::WebAddress,
                       footer, Qt::AlignRight)
        .name = QStringLiteral("lHonlap");
    w.next(footer);
    const QString longText = TextAt(t, row, QStringLiteral("hosszuszoveg")).trimmed();
    if (!longText.isEmpty())
        w.wrapped(longText, f(7), 0, width);

    // Barcodes are part of the summary only when barcodeHelye is 0; any other value leaves them
    // out of this report.
    if (o.barcodeEnabled && o.barcodeHelye == 0) {
        // Two ways to print the same digits: as text in the barcode font when it is installed, or
        // as drawn bars. The font way encodes the digits with Ean13FontText, the other hands over
        // the plain digits.
        const bool withFont = FontInstalled(o.barcodeFont);
        const QFont barcodeFont = MakeReportFont(o.barcodeFont, o.barcodeFontSize);
        // Every group lengthens the band; only the first four get a line.
        constexpr double kBarcodeLine = 61 * kUnit;
        for (int i = 0; i < d.vatGroups.size(); ++i) {
            if (i < kMaxReceiptBarcodes) {
                const QString digits = VatBarcodeDigits(o.barcodePrefix, d.vatGroups.at(i));
                const QString name = QStringLiteral("qrBarcode%1").arg(i + 1);
                if (withFont) {
                    band.addLabel(QRectF(0, w.y + 1, width, kBarcodeLine - 2), Ean13FontText(digits), barcodeFont,
                                  Qt::AlignHCenter).name = name;
                } else {
                    // Centred by its fixed width of 95 * 0.33 = 31.35 mm; in a band 72 mm wide it
                    // starts at 20.325 mm.
                    ReportElement& bars = band.addBarcode(
                        QRectF((width - kEan13Width) / 2, w.y + 1, kEan13Width, kBarcodeLine - 3), BarcodeKind::Ean13,
                        QString());
                    // The digits are captured by value, since the function is called during
                    // layout, when this loop's variables are gone.
                    bars.compute = [digits](const ReportContext&) { return digits; };
                    bars.name = name;
                }
            }
            w.y += kBarcodeLine;
        }
    }
    band.height = w.y + kBlockGap;
}

} // namespace

// --- Rules ---------------------------------------------------------------------------

ReceiptAmounts ComputeReceiptAmounts(double linesTotal, double netLines, double kiszdij, double brutto,
                                     double foodpanda)
{
    ReceiptAmounts a;
    // The delivery fee goes into the net amount in full, and VAT comes from the lines alone. With
    // lines of 1270 gross and 1000 net and a fee of 300, netto is 1300 and afa 270, together 1570.
    a.netto = kiszdij + netLines;
    a.afa = linesTotal - netLines;
    // The sum is brought to a whole amount first, so the rounding difference and the amount to pay
    // start from the same figure. In the default rounding mode a half goes to the even neighbour:
    // 1570.5 becomes 1570, 1571.5 becomes 1572.
    const double toPay = std::nearbyint(brutto + foodpanda);
    a.kerekites = CashRoundDiff(toPay);
    a.fizetendo = CashRound(toPay);
    return a;
}

// Positive means the customer owes money, negative that he has paid ahead. An empty result tells
// BuildSummary to print no balance.
QString BalanceCaption(double balance, bool shown)
{
    if (!shown)
        return QString();
    // Balances that round to zero count as settled: 0.4 gives no caption, while 0.5 rounds to 1
    // and -0.5 to -1, because std::round takes halves away from zero.
    const double rounded = std::round(balance);
    if (rounded > 0)
        return QStringLiteral("Az Ön tartozása jelenleg:");
    if (rounded < 0)
        return QStringLiteral("Az Ön előre fizetése jelenleg:");
    return QString();
}

// Builds the number for one VAT group and appends its check digit, which is computed from the
// finished number and therefore has to come last.
QString VatBarcodeDigits(const QString& prefix, const VatGroupAmount& group)
{
    int rate = int(std::lround(group.rate));
    // A rate that rounds to 0 is coded as 999, so the number passed on for such a group is not 0.
    if (rate == 0)
        rate = 999;
    // The amount loses its sign. The added 0.001 lifts a double that lies a hair below a whole
    // amount, such as 1269.9995, to 1270.0005, so that cutting off the fraction would not lose a
    // unit.
    const QString number = ReceiptBarcodeNumber(prefix, rate, group.group, std::fabs(group.amount) + 0.001);
    return number + QString::number(EanCheckDigit(number));
}

// An empty table is created at once, so rows can be dereferenced even before LoadReceipt has run.
ReceiptData::ReceiptData() : rows(std::make_unique<MemTable>()) {}
// Defined here, where MemTable is a complete type, which unique_ptr needs in order to delete it.
ReceiptData::~ReceiptData() = default;

// Gathers the options from two sources, the workstation's settings and the general ones in
// Beall(). The paper width and the time are not set here; PrintReceipt fills in the width for the
// text receipt.
ReceiptOptions ReceiptOptions::FromSettings()
{
    const WorkstationSettings& ws = Workstation();
    const TBeall& b = Beall();
    ReceiptOptions o;
    o.sorszamNemLatszik = ws.sorszamNemLatszik;
    o.datumNemLatszik = ws.datumNemLatszik;
    o.cimUjsorba = ws.cimUjsorba;
    o.nevujsor = b.nevujsor;
    o.vanafakulcs = b.vanafakulcs;
    o.vanegyenleg = b.vanegyenleg;
    o.vandobozszam = b.vandobozszam;
    o.extrasorszam = b.extrasorszam;
    o.nagyobbbetu = b.nagyobbbetu;
    o.components = b.kellblokkrakomponens;
    // A blank setting keeps the font family that ReceiptOptions starts with.
    if (!b.betutipus.trimmed().isEmpty())
        o.betutipus = b.betutipus;
    o.greeting = ws.udvozlet;
    // Zero or a negative count still gives one copy.
    o.copies = std::max(1, ws.nyomtatPld);
    o.leftMargin = ws.balMargo;
    o.formatFt = ws.formatFt;
    o.formatDb = ws.formatDb;
    o.barcodeEnabled = ws.barcodeEnabled;
    o.barcodeHelye = ws.barcodeHelye;
    o.barcodePrefix = ws.barcodePrefix;
    o.barcodeFont = ws.barcodeFont;
    // A size that is not positive would be useless for the barcode font, so 32 is used in its
    // place.
    o.barcodeFontSize = ws.barcodeFontSize > 0 ? ws.barcodeFontSize : 32;
    o.webText = ReportWebText();
    return o;
}

// Prepares the raw result for both receipts: first makes the number columns numeric, then adds the
// missing computed columns, then fills them in each row. The order matters, because the
// computations read the converted values. Columns are added only when absent, so a second call
// overwrites the computed values and does not duplicate fields.
void AddReceiptColumns(MemTable& rows, double netLines, const QString& disguisedSerial, const ReceiptOptions& o)
{
    // Decimal columns arrive as text; the computations and formats need numbers.
    for (const QString& name : NumericColumns()) {
        const int f = rows.fieldIndex(name);
        if (f < 0)
            continue;
        MemTable::Field& field = rows.field(f);
        // The field's type and format are changed together with its stored values below; changing
        // one without the other would leave text in a field declared as double.
        field.type = QMetaType::Double;
        field.tag = IsQuantityColumn(name) ? 1 : 0;
        field.displayFormat = IsQuantityColumn(name) ? o.formatDb : o.formatFt;
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setValue(r, f, NullToFloat(rows.value(r, f)));
    }
    const QStringList money{QStringLiteral("netto"), QStringLiteral("afa"), QStringLiteral("kerekites"),
                            QStringLiteral("fizetendo"), QStringLiteral("egyenleg2")};
    for (const QString& name : money) {
        if (rows.fieldIndex(name) < 0)
            rows.addField(name, QMetaType::Double);
        rows.field(rows.fieldIndex(name)).displayFormat = o.formatFt;
    }
    for (const QString& name : {QStringLiteral("sorszamstr"), QStringLiteral("earstr"), QStringLiteral("extrasorszam")})
        if (rows.fieldIndex(name) < 0)
            rows.addField(name, QMetaType::QString);

    for (int r = 0; r < rows.rowCount(); ++r) {
        // The row's own totals are combined with netLines, which is one figure for the whole
        // order. The results are stored in each row, though the title and summary read only the
        // first.
        const ReceiptAmounts a = ComputeReceiptAmounts(
            NumberAt(rows, r, QStringLiteral("ar")), netLines, NumberAt(rows, r, QStringLiteral("kiszdij")),
            NumberAt(rows, r, QStringLiteral("brutto")), NumberAt(rows, r, QStringLiteral("foodpanda")));
        rows.setValue(r, rows.fieldIndex(QStringLiteral("netto")), a.netto);
        rows.setValue(r, rows.fieldIndex(QStringLiteral("afa")), a.afa);
        rows.setValue(r, rows.fieldIndex(QStringLiteral("kerekites")), a.kerekites);
        rows.setValue(r, rows.fieldIndex(QStringLiteral("fizetendo")), a.fizetendo);
        // The sign is dropped here because BalanceCaption expresses it in words.
        rows.setValue(r, rows.fieldIndex(QStringLiteral("egyenleg2")),
                      std::fabs(NumberAt(rows, r, QStringLiteral("egyenleg"))));
        rows.setValue(r, rows.fieldIndex(QStringLiteral("extrasorszam")), disguisedSerial);
        rows.setValue(r, rows.fieldIndex(QStringLiteral("sorszamstr")),
                      SerialText(o.extrasorszam, disguisedSerial, NullToInt(ValueAt(rows, r, QStringLiteral("ssz"))),
                                 ValueAt(rows, r, QStringLiteral("datum")).toDate()));
        // Unit price, " X ", quantity: the single text shown in the middle of the report's price
        // line.
        rows.setValue(r, rows.fieldIndex(QStringLiteral("earstr")),
                      FormatFloat(o.formatFt, NumberAt(rows, r, QStringLiteral("ear"))) + QStringLiteral(" X ")
                          + TicketQuantityText(o.formatDb, NumberAt(rows, r, QStringLiteral("db"))));
    }
}

// Reads everything a receipt needs for one order. Net total and disguised serial must be known
// before the last step, since AddReceiptColumns writes them into the rows. The random function is
// passed on to DisguisedSerial, so a caller can control the number it yields.
void LoadReceipt(ReceiptData& data, qint64 order, const ReceiptOptions& options, const std::function<int(int)>& random)
{
    const QString number = QString::number(order);
    data.order = order;
    // Each line's gross value is divided by one plus its VAT rate: 2 pieces at 1270 with 27
    // percent give 2540 / 1.27 = 2000. Only lines with storno 'N' count, and an order without such
    // lines gives 0.
    data.netLines = QueryFloat(QStringLiteral("SELECT COALESCE(SUM(COALESCE(ar, 0) * COALESCE(db, 0) "
                                              "/ (1 + COALESCE(afakulcs, 0) / 100)), 0) "
                                              "FROM rendeles_sor WHERE rendeles = ")
                                   + number + QStringLiteral(" AND storno = 'N'"),
                               0);

    // Cleared first so that loading into the same object again does not add to the earlier groups;
    // the same holds for leftOut below.
    data.vatGroups.clear();
    // One total per VAT rate and collecting group. The left join keeps lines whose item is no
    // longer in cikkszam and puts them in group 0. The ORDER BY also decides which groups get a
    // barcode when there are more than kMaxReceiptBarcodes: those with the lowest rates.
    QSqlQuery groups = RunSql(QStringLiteral("SELECT COALESCE(s.afakulcs, 0), COALESCE(i.pgepgyujto, 0), "
                                             "SUM(COALESCE(s.db, 0) * COALESCE(s.ar, 0)) "
                                             "FROM rendeles_sor s LEFT JOIN cikkszam i ON (i.cikkszam = s.cikkszam) "
                                             "WHERE s.rendeles = ")
                              + number
                              + QStringLiteral(" AND s.storno = 'N' "
                                               "GROUP BY COALESCE(s.afakulcs, 0), COALESCE(i.pgepgyujto, 0) "
                                               "ORDER BY 1, 2"));
    while (groups.next())
        data.vatGroups.append({NullToFloat(groups.value(0)), NullToInt(groups.value(1)), NullToFloat(groups.value(2))});
    DrainResults(groups);

    data.leftOut.clear();
    // Collects the component names marked kell = 'N', keyed by the line's sor, the same key
    // BuildDetail looks up for each printed row.
    QSqlQuery components = RunSql(QStringLiteral("SELECT k.sor, p.komponens_nev FROM rendeles_sor_komponens k "
                                                 "JOIN komponens p ON (p.komponens = k.komponens) "
                                                 "WHERE k.rendeles = ")
                                  + number
                                  + QStringLiteral(" AND k.kell = 'N' ORDER BY k.sor, k.rendeles_sor_komponens"));
    while (components.next())
        data.leftOut[components.value(0).toInt()] << components.value(1).toString();
    DrainResults(components);

    const OwnerLines owner = ReadOwnerLines();
    data.ownerName = owner.name;
    data.ownerAddress = owner.address;
    data.ownerPhone = owner.phone;

    // A new table replaces the old one, so columns added for an earlier order do not linger. A
    // report built from this object before now holds a pointer to the deleted table and must not
    // be used any more.
    data.rows = std::make_unique<MemTable>();
    OpenReportData(*data.rows, QStringLiteral("CALL sp_nyomblokk(") + number + QStringLiteral(")"));
    // An empty result gives serial 0, so a disguised serial is still made and no row is read.
    const int serial = data.rows->rowCount() > 0 ? NullToInt(ValueAt(*data.rows, 0, QStringLiteral("ssz"))) : 0;
    data.disguisedSerial = DisguisedSerial(serial, random);
    AddReceiptColumns(*data.rows, data.netLines, data.disguisedSerial, options);
}

// Builds the text receipt line by line in columns counted as characters, so caption lengths and
// paddings belong together. Returns one copy; PrintReceipt repeats it.
QStringList ReceiptTextLines(const ReceiptData& d, const ReceiptOptions& o)
{
    const MemTable& t = *d.rows;
    const int first = t.rowCount() > 0 ? 0 : -1;
    const auto s = [&](const char* column) { return TextAt(t, first, QLatin1String(column)); };
    const auto trimmed = [&](const char* column) { return s(column).trimmed(); };
    const auto money = [&](double v) { return FormatFloat(o.formatFt, v); };

    // The widths that hold for the standard 40-column roll grow with wider paper.
    const int width = o.paperWidth > 0 ? o.paperWidth : kStandardPaperWidth;
    // Width left for an amount after its caption: 25 at 40 columns. The floor of 12 takes effect
    // on narrow paper, where 20 columns would leave only 5.
    const int totalWidth = std::max(width - 15, 12);
    const int productWidth = std::max(width - 15, 1);

    QStringList lines;
    lines << QString() << CenterText(d.ownerName, width) << CenterText(d.ownerAddress, width)
          << CenterText(d.ownerPhone, width) << QString();
    // The serial is built here from the data and does not rely on sorszamstr; when hidden, its
    // blank line goes too.
    if (!o.sorszamNemLatszik)
        lines << QStringLiteral("Ssz: ")
                     + SerialText(o.extrasorszam, d.disguisedSerial, NullToInt(ValueAt(t, first, QStringLiteral("ssz"))),
                                  ValueAt(t, first, QStringLiteral("datum")).toDate())
              << QString();
    lines << QStringLiteral("Vevő   : ") + s("ugyfel_nev");
    if (o.cimUjsorba) {
        lines << QStringLiteral("Cím    : ");
        lines << WrapColumns(s("cimstr"), 40);
    } else {
        lines << QStringLiteral("Cím    : ") + trimmed("cim_irsz") + QLatin1Char(' ') + trimmed("cim_varos")
                     + QStringLiteral(", ") + trimmed("cim_kerulet");
        // Nine blanks match the length of the "Cím    : " caption, so the street stands under the
        // town.
        lines << QString(9, QLatin1Char(' ')) + trimmed("cim_cim") + QLatin1Char(' ') + trimmed("cim_hazszam")
                     + QLatin1Char(' ') + trimmed("cim_ajto");
    }
    if (!s("csengonev").isEmpty())
        lines << QStringLiteral("Csengő : ") + s("csengonev");
    if (!s("cegnev").isEmpty())
        lines << QStringLiteral("Cég    : ") + s("cegnev");
    lines << QStringLiteral("Telefon: ") + s("telefon");
    const double discount = NumberAt(t, first, QStringLiteral("kedvezmeny"));
    if (discount != 0)
        lines << QStringLiteral("Kedv % : ") + QString::number(std::lround(discount)) + QLatin1Char('%');
    lines << QString();
    lines << QStringLiteral("Futár : ") + s("futar");
    lines << CommentLines(s("megjegyzes"));
    lines << QStringLiteral("Rendelés ideje : ") + s("datum") + QLatin1Char(' ') + s("ido");
    if (!o.datumNemLatszik) {
        lines << QStringLiteral("Kért szállítás : ") + s("dat_kiadni") + QLatin1Char(' ') + s("ido_kiadni");
        lines << QStringLiteral("Futárnak kiadva: ") + s("dat_kiadva") + QLatin1Char(' ') + s("ido_kiadva");
    }
    lines << QString();

    // Takes 16 + 3 + 8 + 8 = 35 columns for values that fit their fields, the ".-" after each
    // amount included. It is used when the name has a line of its own.
    const auto priceLine = [&](const QString& quantity, double price, double total) {
        return PadLeft(quantity, 16) + QStringLiteral(" x ") + PadLeft(money(price), 6) + QStringLiteral(".-")
            + PadLeft(money(total), 6) + QStringLiteral(".-");
    };
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString sor = TextAt(t, r, QStringLiteral("sor"));
        const QString name = TextAt(t, r, QStringLiteral("cikkszam_nev"));
        const QString extra = TextAt(t, r, QStringLiteral("extra"));
        const QString quantity = TicketQuantityText(o.formatDb, NumberAt(t, r, QStringLiteral("db")));
        const double price = NumberAt(t, r, QStringLiteral("ear"));
        const double total = NumberAt(t, r, QStringLiteral("osszar"));
        // With nevujsor the name gets 36 columns and the extra stands between name and price.
        // Otherwise a line with a one-digit sor takes 2 + 16 + 3 + 8 + 8 = 37 columns, and the
        // extra follows below it.
        if (o.nevujsor) {
            lines << sor + QLatin1Char(' ') + PadRight(name, 36);
            if (!extra.isEmpty())
                lines << QStringLiteral("  ") + extra;
            lines << priceLine(quantity, price, total);
        } else {
            lines << sor + QLatin1Char(' ') + PadRight(name, 16) + PadLeft(quantity, 3) + PadLeft(money(price), 6)
                    + QStringLiteral(".-") + PadLeft(money(total), 6) + QStringLiteral(".-");
            if (!extra.isEmpty())
                lines << QStringLiteral("  ") + extra;
        }
    }
    const double fee = NumberAt(t, first, QStringLiteral("kiszdij"));
    // A positive delivery fee is printed like one more item with quantity 1. The two leading
    // blanks replace the sor and its blank, which keeps the columns aligned with items numbered 1
    // to 9.
    if (fee > 0) {
        const QString caption = QStringLiteral("*** Kiszállítás");
        if (o.nevujsor) {
            lines << QStringLiteral("  ") + PadRight(caption, 36);
            lines << priceLine(QStringLiteral("1"), fee, fee);
        } else {
            lines << QStringLiteral("  ") + PadRight(caption, 16) + PadLeft(QStringLiteral("1"), 3)
                    + PadLeft(money(fee), 6) + QStringLiteral(".-") + PadLeft(money(fee), 6) + QStringLiteral(".-");
        }
    }

    // The amounts are computed again from the first row by the function that AddReceiptColumns
    // uses, so the text and the graphical receipt show the same totals.
    const ReceiptAmounts a = ComputeReceiptAmounts(
        NumberAt(t, first, QStringLiteral("ar")), d.netLines, fee, NumberAt(t, first, QStringLiteral("brutto")),
        NumberAt(t, first, QStringLiteral("foodpanda")));
    const auto ft = [](const QString& amount, int w) { return PadLeft(amount + QStringLiteral(".-Ft"), w); };
    lines << QString();
    if (o.vanafakulcs) {
        lines << QStringLiteral("  Nettó  : ") + ft(money(a.netto), totalWidth);
        lines << QStringLiteral("  ÁFA    : ") + ft(money(a.afa), totalWidth);
        lines << QStringLiteral("  Bruttó : ") + ft(money(NumberAt(t, first, QStringLiteral("brutto"))), totalWidth);
    } else {
        lines << QStringLiteral("  Összesen : ")
                + ft(money(NumberAt(t, first, QStringLiteral("brutto"))), totalWidth - 1);
    }
    // Rounding and amount to pay use this whole-number format and not formatFt, because CashRound
    // works from an amount already brought to a whole number.
    const QString whole = QStringLiteral("#######0");
    lines << QStringLiteral("  Kerekítés: ") + ft(FormatFloat(whole, a.kerekites), totalWidth - 1);
    lines << QStringLiteral("  Fizetendő: ") + ft(FormatFloat(whole, a.fizetendo), totalWidth - 1);

    lines << QString() << QString();
    lines << WrapColumns(o.greeting, width);
    lines << QString();
    // A valid time in the options takes precedence over the clock, which gives a repeatable text
    // for the same data.
    lines << (o.now.isValid() ? o.now : Now()).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const QString product = QStringLiteral("Ravio.Futár V") + kProgramVersion;
    lines << (o.webText.isEmpty() ? product : PadRight(product, productWidth) + o.webText);
    // The seven empty lines belong to each copy and feed the paper on before the next one starts.
    for (int i = 0; i < 7; ++i)
        lines << QString();
    return lines;
}

// Puts the three bands together; whether a logo is given also decides the report's name and
// whether left-out components are listed. The definition does not own its rows: data must stay
// alive and must not be loaded again while the definition is in use.
ReportDefinition BuildReceiptReport(const ReceiptData& data, const ReceiptOptions& options, const QImage& logo)
{
    ReportDefinition r;
    r.name = logo.isNull() ? QStringLiteral("QrBlokk") : QStringLiteral("QrBlokkLogo");
    r.title = QStringLiteral("R") + ZeroPad(data.order, 5);
    r.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    r.copies = std::max(1, options.copies);
    // The page is a roll, 75 mm wide. The margins must be set before printableWidth() is asked,
    // because the three builders lay out their texts for that width.
    r.page.width = 75;
    r.page.height = 1000;
    r.page.roll = true;
    r.page.leftMargin = options.leftMargin;
    r.page.topMargin = 2;
    r.page.rightMargin = 1;
    r.page.bottomMargin = 2;
    if (options.now.isValid())
        r.printTime = options.now;
    const double width = r.page.printableWidth();
    BuildTitle(r.titleBand, width, data, options, logo);
    BuildDetail(r.detail, width, data, options, !logo.isNull());
    BuildSummary(r.summary, width, data, options);
    r.data = data.rows.get();
    return r;
}

// A missing file, or one that QImage cannot load, gives a null image, and BuildReceiptReport then
// chooses the layout without a logo.
QImage ReceiptLogo()
{
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("Logo.bmp"));
    return QFileInfo::exists(path) ? QImage(path) : QImage();
}

QString ReceiptPrinterName()
{
    TNyomtato printer;
    LoadPrinter(Workstation().grafNyomtato, printer);
    return printer.nyomtato_nev;
}

// Prints one order's receipt and tells whether that worked. The options are read anew on each
// call. The direct flag matters only for the text receipt, where it is passed to PrintLines.
bool PrintReceipt(qint64 order, bool direct)
{
    ReceiptOptions options = ReceiptOptions::FromSettings();
    ReceiptData data;
    LoadReceipt(data, order, options);

    bool printed = true;
    if (Workstation().grafikus) {
        const ReportDocument document = LayoutReport(BuildReceiptReport(data, options, ReceiptLogo()));
        printed = PrintReportDocument(document, ReceiptPrinterName());
    } else {
        TNyomtato first;
        // The paper width must be set before the lines are built, since it fixes their paddings.
        // It is read from printer 1, the one the lines are sent to; without a positive szeles the
        // standard width applies.
        if (LoadPrinter(1, first) && first.szeles > 0)
            options.paperWidth = first.szeles;
        const QStringList lines = ReceiptTextLines(data, options);
        // Stops at the first copy that fails. The result is then false, even if earlier copies
        // came out, and pld stays unchanged; on success pld grows by one per call, not per copy.
        for (int copy = 0; copy < options.copies && printed; ++copy)
            printed = PrintLines(1, lines, direct);
    }
    // A receipt that did not print is not counted as printed.
    if (printed)
        ExecSql(QStringLiteral("UPDATE rendeles SET pld=COALESCE(pld,0)+1 WHERE rendeles=") + QString::number(order));
    return printed;
}
