/*
 * Turns receipt rows into printer texts. On the Fiscat side each function chains pieces on a
 * FiscatCommandBuilder, which grows the bytes for the printer and the log text side by side; the
 * fields are positional, so an unused one still needs its tab. On the Molsoft side MolsoftDocument
 * takes the header values from the first row, walks the rows for the items and writes through
 * MolsoftLines, which keeps the indentation. Both sides clean field text with FiscalPlainField,
 * and no state survives a call.
 */
#include "fiscal/fiscal_commands.h"

#include "core/cash_barcode.h"
#include "core/codepage.h"
#include "core/text_util.h"

#include <QStringList>
#include <cmath>

namespace {

// Control characters of a data field would act as field or line separators
// of the printer: they become blanks.
QString FiscalPlainField(const QString& text)
{
    QString out = text;
    // The range 0x80 to 0x9f matters as much as tabs and line breaks: U+0081 in UTF-8 is the byte
    // pair C2 81, the same bytes c2() and b81() write as control bytes. One character replaces
    // one, so the length stays the same.
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            c = u' ';
    return out;
}

QString FiscalSingleBlanks(QString text)
{
    // One pass only halves a run of blanks: four become two, so the replacement repeats until no
    // pair is left.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

QString FiscalNumber(double value)
{
    return FloatText(u'.', value);
}

}   // namespace

FiscatCommandBuilder& FiscatCommandBuilder::data(const QString& text)
{
    const QString plain = FiscalPlainField(text);
    m_command.bytes += ToUtf8(plain);
    m_command.logText += plain;
    return *this;
}

FiscatCommandBuilder& FiscatCommandBuilder::control(char byte, const char* token)
{
    // The byte is appended raw, past the UTF-8 conversion and the cleaning in data(), which would
    // turn a tab or line break into a blank.
    m_command.bytes += byte;
    m_command.logText += QLatin1String(token);
    return *this;
}

FiscatCommandBuilder& FiscatCommandBuilder::tab() { return control('\t', "[TAB]"); }
FiscatCommandBuilder& FiscatCommandBuilder::cr() { return control('\r', "[CR]"); }
FiscatCommandBuilder& FiscatCommandBuilder::lf() { return control('\n', "[LF]"); }
FiscatCommandBuilder& FiscatCommandBuilder::c2() { return control(char(0xc2), "[C2]"); }
FiscatCommandBuilder& FiscatCommandBuilder::b81() { return control(char(0x81), "[81]"); }

FiscatCommand FiscatOpenPlain()
{
    FiscatCommandBuilder b;
    // The last two tabs enclose an empty field, the place where FiscatOpenWithBuyer writes "I".
    b.data(QStringLiteral("ofr")).tab().data(QStringLiteral("0")).tab().data(QStringLiteral("000000")).tab()
        .data(QStringLiteral("0")).tab().tab();
    return b.command();
}

FiscatCommand FiscatOpenWithBuyer(const FiscatRow& row)
{
    // Cleaning has to come before collapsing: a tab next to a blank first turns into a second
    // blank, and only then can the pair shrink to one. The second cleaning in data() changes
    // nothing.
    const auto field = [](const QString& text) { return FiscalSingleBlanks(FiscalPlainField(text)); };
    FiscatCommandBuilder b;
    b.data(QStringLiteral("ofr")).tab().data(QStringLiteral("0")).tab().data(QStringLiteral("000000")).tab()
        .data(QStringLiteral("0")).tab().data(QStringLiteral("I")).tab();
    b.data(DigitsOnly(row.adoszam)).tab();
    b.data(field(QString(row.ugyfel_nev).replace(u'&', QStringLiteral("and")))).tab();
    b.data(field(row.szla_irsz)).tab();
    b.data(field(row.szla_varos)).tab();
    b.data(field(row.szla_cim)).tab();
    b.data(field(row.szla_kozterulet)).tab();
    b.data(field(row.szla_hazszam)).tab();
    return b.command();
}

FiscatCommand FiscatSaleLine(const FiscatRow& row)
{
    // The cut to 50 comes first and the ampersand is swapped for a single blank, so the text can't
    // grow past the limit again, as it could with the "and" used in the buyer's name.
    const auto text50 = [](const QString& text) { return LeftText(text, 50).replace(u'&', u' '); };
    FiscatCommandBuilder b;
    b.data(QStringLiteral("sbt")).tab().tab();
    b.data(text50(row.cikkszam_nev)).tab().tab();
    b.data(row.mert).tab();
    b.data(text50(row.sormegj)).tab().tab();
    b.data(row.afabetu).tab().data(QStringLiteral("00")).tab();
    b.data(FiscalNumber(row.brutto)).tab();
    b.data(FloatText(u',', row.db)).tab();
    b.data(FiscalNumber(row.kedvezmeny)).tab();
    return b.command();
}

QStringList FiscatWrapComment(const QString& comment, int width)
{
    QStringList lines;
    QString text = comment;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : text.split(u'\n')) {
        // Cleaning and trimming come before the length test, so blanks at the ends don't count
        // towards the width and a paragraph of blanks alone adds no line.
        QString rest = FiscalPlainField(paragraph).trimmed();
        if (rest.isEmpty())
            continue;
        // Each round takes at least one character off rest, which holds only for a width above 0.
        while (rest.size() > width) {
            // The search starts at index width, one past the last character that fits, so a word
            // ending exactly at the limit stays whole. With width 4, "alma körte" gives "alma"
            // from the blank at index 4, then "kört" and "e", as the rest has no blank to break
            // at.
            int cut = rest.lastIndexOf(u' ', width);
            if (cut <= 0) {
                lines << rest.left(width);
                rest = rest.mid(width).trimmed();
            } else {
                lines << rest.left(cut).trimmed();
                rest = rest.mid(cut + 1).trimmed();
            }
        }
        if (!rest.isEmpty())
            lines << rest;
    }
    return lines;
}

FiscatCommand FiscatComment(const QString& comment)
{
    const QStringList lines = FiscatWrapComment(comment);
    if (lines.isEmpty())
        return {};
    FiscatCommandBuilder b;
    b.data(QStringLiteral("pcd")).tab().data(QStringLiteral("T")).tab().c2().b81().cr();
    // Line feeds stand only between lines, while the C2 81 CR group precedes every line. Two lines
    // a and b are logged as pcd[TAB]T[TAB][C2][81][CR]a[LF][C2][81][CR]b.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            b.lf().c2().b81().cr();
        b.data(lines.at(i));
    }
    return b.command();
}

FiscatCommand FiscatPayment(const QString& typeCode, double amount)
{
    FiscatCommandBuilder b;
    b.data(QStringLiteral("pmt")).tab().tab().tab().data(typeCode).tab().data(FiscalNumber(amount)).tab();
    return b.command();
}

FiscatCommand FiscatClose()
{
    return FiscatCommandBuilder().data(QStringLiteral("cfr")).command();
}

// --- Molsoft document --------------------------------------------------------

namespace {

// Collects the document line by line. Each open() needs its close() with the same tag, innermost
// first; nothing checks this, and a missed one shifts the indentation of all that follows.
class MolsoftLines {
public:
    void open(const QString& tag)
    {
        m_lines << indent() + u'<' + tag + u'>';
        ++m_depth;
    }
    void close(const QString& tag)
    {
        --m_depth;
        m_lines << indent() + QStringLiteral("</") + tag + u'>';
    }
    void element(const QString& tag, const QString& value)
    {
        // Only the value is cleaned and escaped; the tag goes in as given and must be a valid
        // element name.
        m_lines << indent() + u'<' + tag + u'>' + MolsoftText(value) + QStringLiteral("</") + tag + u'>';
    }
    void raw(const QString& line) { m_lines << indent() + line; }
    QString text() const { return m_lines.join(QStringLiteral("\r\n")); }

    // Cleaning before trimming lets a control character at either end disappear with the blanks;
    // escaping comes last, so the other two steps work on the plain text.
    static QString MolsoftText(const QString& value) { return XmlEscape(FiscalPlainField(value).trimmed()); }

private:
    QString indent() const { return QString(m_depth, u'\t'); }
    QStringList m_lines;
    int m_depth = 0;
};

double MolsoftRoundingDiff(const QString& type, const QString& currency, double amount)
{
    // Only payment type 1 in forints gets a rounding difference. The currency argument comes from
    // the row's vat field.
    if (type.trimmed() != QLatin1String("1") || currency.trimmed() != QLatin1String("HUF"))
        return 0;
    return CashRoundDiff(std::round(amount));
}

void MolsoftPaymentFields(MolsoftLines& out, const QString& type, const QString& name, double amount, double rate,
                          double amountHome, double diff)
{
    out.open(QStringLiteral("Payment"));
    out.element(QStringLiteral("type"), type);
    out.element(QStringLiteral("name"), name);
    out.element(QStringLiteral("amount"), FiscalNumber(amount));
    out.element(QStringLiteral("rate"), FiscalNumber(rate));
    // diff is added here to amountHome only; a caller that wants it in amount adds it beforehand.
    out.element(QStringLiteral("amountHome"), FiscalNumber(amountHome + diff));
    // A nonzero difference repeats the five fields as a type 6 entry inside the same Payment
    // element, after the main ones.
    if (diff != 0) {
        out.element(QStringLiteral("type"), QStringLiteral("6"));
        out.element(QStringLiteral("name"), QStringLiteral("Készpénz"));
        out.element(QStringLiteral("amount"), FiscalNumber(diff));
        out.element(QStringLiteral("rate"), QStringLiteral("1"));
        out.element(QStringLiteral("amountHome"), FiscalNumber(diff));
    }
    out.close(QStringLiteral("Payment"));
}

QString MolsoftDotWhenEmpty(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral(".") : text;
}

}   // namespace

QString MolsoftDocument(const QVector<MolsoftRow>& rows, double received, bool cancel)
{
    if (rows.isEmpty())
        return {};
    const MolsoftRow& first = rows.first();
    const QString command = first.Command.trimmed();
    MolsoftLines out;
    out.open(QStringLiteral("XmlCommand"));
    out.element(QStringLiteral("Command"), command);
    if (command == QLatin1String("SZ") || command == QLatin1String("VV")) {
        out.open(QStringLiteral("customer"));
        out.element(QStringLiteral("Name"), MolsoftDotWhenEmpty(first.customer_Name));
        out.element(QStringLiteral("ZipCode"), MolsoftDotWhenEmpty(first.customer_ZipCode));
        out.element(QStringLiteral("City"), MolsoftDotWhenEmpty(first.customer_City));
        out.element(QStringLiteral("StreetName"), MolsoftDotWhenEmpty(first.customer_StreetName));
        out.element(QStringLiteral("StreetState"), MolsoftDotWhenEmpty(first.customer_StreetState));
        out.element(QStringLiteral("HouseNumber"), MolsoftDotWhenEmpty(first.customer_HouseNumber));
        out.element(QStringLiteral("TaxNumber"), first.customer_TaxNumber);
        out.close(QStringLiteral("customer"));
    }

    QString pendingDiscounts;
    out.open(QStringLiteral("Items"));
    for (const MolsoftRow& row : rows) {
        // Anything but "N" marks a document discount, an empty value included.
        if (row.ezkedvezmeny.trimmed() != QLatin1String("N")) {
            // This string goes out through raw(), which escapes nothing, so the VAT text is
            // cleaned and escaped here.
            pendingDiscounts += QStringLiteral("<DocDiscount><Mode>1</Mode><VAT>") + MolsoftLines::MolsoftText(row.SellItem_VAT)
                + QStringLiteral("</VAT><VatCat>00</VatCat><Value>") + FiscalNumber(row.SellItem_TotalValue)
                + QStringLiteral("</Value></DocDiscount>");
            continue;
        }
        out.open(QStringLiteral("SellItem"));
        out.element(QStringLiteral("ItemType"), row.SellItem_ItemType);
        out.element(QStringLiteral("ItemName"), row.SellItem_ItemName);
        out.element(QStringLiteral("ItemNumber"), row.SellItem_ItemNumber);
        out.element(QStringLiteral("VAT"), row.SellItem_VAT);
        out.element(QStringLiteral("VatCat"), row.SellItem_VatCat);
        out.element(QStringLiteral("UnitName"), row.SellItem_UnitName);
        out.element(QStringLiteral("UnitPrice"), FiscalNumber(row.SellItem_UnitPrice));
        out.element(QStringLiteral("Quantity"), FiscalNumber(row.SellItem_Quantity));
        out.element(QStringLiteral("TotalValue"), FiscalNumber(row.SellItem_TotalValue));
        out.element(QStringLiteral("Comment"), row.SellItem_Comment);
        if (row.discounts > 0) {
            out.open(QStringLiteral("discounts"));
            out.open(QStringLiteral("Discount"));
            out.element(QStringLiteral("Mode"), QStringLiteral("1"));
            out.element(QStringLiteral("VAT"), row.SellItem_VAT);
            out.element(QStringLiteral("VatCat"), row.SellItem_VatCat);
            // discounts is an amount per unit: 3 pieces at 33.4 make 100.2, written as 100.
            out.element(QStringLiteral("Value"), FiscalNumber(std::round(row.SellItem_Quantity * row.discounts)));
            out.close(QStringLiteral("Discount"));
            out.close(QStringLiteral("discounts"));
        }
        out.close(QStringLiteral("SellItem"));
    }
    out.close(QStringLiteral("Items"));
    if (!pendingDiscounts.isEmpty())
        out.raw(pendingDiscounts);

    out.open(QStringLiteral("payments"));
    const double diff1 = MolsoftRoundingDiff(first.Payment_type, first.vat, first.Payment_amount);
    // A nonzero received replaces the amount and the difference isn't added to it; amountHome
    // still comes from the row. With 4200 in the row and 5000 received, amount is 5000.
    MolsoftPaymentFields(out, first.Payment_type, first.Payment_name,
                         received != 0 ? received : first.Payment_amount + diff1, first.Payment_rate,
                         first.Payment_amountHome, diff1);
    if (first.Payment_amount2 > 0) {
        const double diff2 = MolsoftRoundingDiff(first.Payment_type2, first.vat, first.Payment_amount2);
        MolsoftPaymentFields(out, first.Payment_type2, first.Payment_name2, first.Payment_amount2 + diff2,
                             first.Payment_rate2, first.Payment_amountHome2, diff2);
    }
    out.close(QStringLiteral("payments"));

    // On a cancel the fixed word takes the place of the first row's comment, which is then left
    // out.
    const QString comment = cancel ? QStringLiteral("MSCANCEL") : first.comments.trimmed();
    if (!comment.isEmpty()) {
        out.open(QStringLiteral("comments"));
        out.open(QStringLiteral("Comment"));
        out.element(QStringLiteral("Value"), comment);
        out.close(QStringLiteral("Comment"));
        out.close(QStringLiteral("comments"));
    }
    if (command == QLatin1String("VV")) {
        out.open(QStringLiteral("OtherData"));
        out.element(QStringLiteral("NAVCode"), first.NAVCode);
        out.element(QStringLiteral("Original_Date"), first.Original_Date);
        out.element(QStringLiteral("Original_DocNumber"), first.Original_DocNumber);
        out.close(QStringLiteral("OtherData"));
    }
    out.close(QStringLiteral("XmlCommand"));
    return out.text();
}
