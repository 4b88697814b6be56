/*
 * Lays out a banded report as pages of positioned items, measured in millimetres. LayoutReport
 * hands the definition to a Layouter, which walks the rows once, opens and closes groups, and
 * turns bands into items at a running height, breaking pages as needed. Element texts come from
 * columns, callbacks or expressions, which ExpressionParser turns into a Node tree evaluated
 * against a ReportContext: a row, a scope of rows and a page. ReportLayoutDump writes the finished
 * document as text. TranslateReport changes the definition, so it has to run before the layout.
 */
#include "report/report_engine.h"

#include "core/dataset.h"
#include "core/mem_table.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "print/printers.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <utility>

// The QString is kept beside the base class's UTF-8 copy, so the message can be shown without
// converting it back.
ReportError::ReportError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// --- Values ----------------------------------------------------------------------

bool IsReportNumberType(int type)
{
    // Bool is not listed, so a boolean prints through the text path and does not take part in
    // number formatting.
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

namespace {

bool IsWholeType(int type)
{
    return IsReportNumberType(type) && type != QMetaType::Double && type != QMetaType::Float;
}

// A null table is treated like an unknown column. Throwing makes a misspelt name stop the report
// instead of printing blanks; the where part puts the dataset's name before the column in the
// message.
int FieldOf(const MemTable* table, const QString& column, const QString& where)
{
    const int f = table ? table->fieldIndex(column) : -1;
    if (f < 0)
        throw ReportError(QStringLiteral("A jelentés mezője nem található: ") + where + column);
    return f;
}

// The row of a further dataset that its fields show.
int CurrentRowOf(const MemTable* table)
{
    if (!table || table->rowCount() == 0)
        return -1;
    // A table that has rows but no current one shows its first row.
    return table->current() >= 0 ? table->current() : 0;
}

// An explicit format wins, then the field's own display format, then the default text. A negative
// row means there is no row and gives empty text.
QString TextWithFieldFormat(const MemTable* table, int row, int field, const QString& format)
{
    if (row < 0)
        return QString();
    const QVariant v = table->value(row, field);
    if (!format.isEmpty())
        return ReportValueText(v, format);
    const MemTable::Field& f = table->fields().at(field);
    // The field's display format is used for floating-point fields only; other types keep the
    // default text unless the caller passes a format.
    if (!f.displayFormat.isEmpty() && (f.type == QMetaType::Double || f.type == QMetaType::Float))
        return ReportValueText(v, f.displayFormat);
    return ReportValueText(v, QString());
}

} // namespace

// Null gives empty text. Numbers, dates and times use the format if there is one, otherwise a
// fixed default, so the output does not follow the system's locale.
QString ReportValueText(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.typeId();
    if (IsReportNumberType(type)) {
        if (!format.isEmpty())
            return FormatFloat(format, value.toDouble());
        if (IsWholeType(type))
            return value.toString();
        return FloatText(QLatin1Char('.'), value.toDouble());
    }
    switch (type) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy.MM.dd") : format);
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("hh:mm:ss") : format);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(format);
        // A time of exactly midnight is taken as a plain date, so 2024.03.01 00:00:00 prints as
        // 2024.03.01.
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy.MM.dd")
                                                    : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    }
    default:
        break;
    }
    const QString text = value.toString();
    // The text "12.50" is read as a number and formatted; "12,5" or a word does not parse and is
    // returned unchanged.
    if (!format.isEmpty()) {
        // Decimal columns may arrive as text.
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return FormatFloat(format, d);
    }
    return text;
}

QVariant ReportContext::value(const QString& column) const
{
    // The column is checked before the row, so a wrong name is reported even when the report has
    // no rows.
    const int f = FieldOf(report->data, column, QString());
    return row >= 0 ? report->data->value(row, f) : QVariant();
}

QString ReportContext::text(const QString& column, const QString& format) const
{
    const int f = FieldOf(report->data, column, QString());
    return TextWithFieldFormat(report->data, row, f, format);
}

QVariant ReportContext::datasetValue(const QString& dataset, const QString& column) const
{
    // An unknown dataset name gives a null table here, which FieldOf reports as "dataset.column".
    const MemTable* table = report->datasets.value(dataset);
    const int f = FieldOf(table, column, dataset + QLatin1Char('.'));
    const int r = CurrentRowOf(table);
    return r >= 0 ? table->value(r, f) : QVariant();
}

QString ReportContext::datasetText(const QString& dataset, const QString& column, const QString& format) const
{
    const MemTable* table = report->datasets.value(dataset);
    const int f = FieldOf(table, column, dataset + QLatin1Char('.'));
    return TextWithFieldFormat(table, CurrentRowOf(table), f, format);
}

double ReportContext::sum(const QString& column) const
{
    const int f = FieldOf(report->data, column, QString());
    double total = 0;
    // Both ends are included. An empty report has the scope 0 to -1, so the loop does not run and
    // the sum is 0.
    for (int r = first; r <= last; ++r)
        total += NullToFloat(report->data->value(r, f));
    return total;
}

// --- Expressions -------------------------------------------------------------------

struct ReportExpression::Node {
    // The kind decides which children are set. SumOf, FormatNumeric and Negate use left; the
    // arithmetic operators and Compare use left and right; If holds its condition in left and its
    // two results in right and third. The remaining kinds have no children.
    enum class Kind {
        Text, Number, Column, Count, Sum, SumOf, Avg, FormatNumeric, Plus, Minus, Times, Divide, Negate, Compare, If
    } kind;
    QString text;       // literal text, column, picture, comparison operator
    QString dataset;    // column of a further dataset
    double number = 0;
    std::unique_ptr<Node> left, right, third;

    // Numbers are true when not zero. Text is tested for being non-empty and is not read as a
    // number, so the text "0" is true.
    static bool Truth(const QVariant& v)
    {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        if (IsReportNumberType(v.typeId()))
            return v.toDouble() != 0;
        return !v.isNull() && !v.toString().isEmpty();
    }

    // Both sides as numbers when both read as numbers (a DECIMAL column
    // arrives as text), else nullopt.
    static std::optional<std::pair<double, double>> Numbers(const QVariant& a, const QVariant& b)
    {
        // Empty text does not read as a number, so comparing it with one falls back to comparing
        // texts.
        auto number = [](const QVariant& v) -> std::optional<double> {
            if (IsReportNumberType(v.typeId()))
                return v.toDouble();
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        };
        const std::optional<double> x = number(a), y = number(b);
        if (!x || !y)
            return std::nullopt;
        return std::make_pair(*x, *y);
    }

    // Computes the typed result by evaluating the children recursively. display() is its
    // counterpart for printing and keeps column formats that a bare value has lost.
    QVariant value(const ReportContext& c) const
    {
        switch (kind) {
        case Kind::Text: return text;
        case Kind::Number: return number;
        case Kind::Column: return dataset.isEmpty() ? c.value(text) : c.datasetValue(dataset, text);
        case Kind::Count: return c.count();
        case Kind::Sum: return c.sum(text);
        case Kind::SumOf: {
            // the expression over every row of the scope (a sum of products)
            double total = 0;
            // Only the row moves in this copy. Its scope stays the same, so a COUNT or SUM nested
            // in the expression still covers the full range. Rows of 2 * 10 and 3 * 5 give 35.
            ReportContext row = c;
            for (int r = c.first; r <= c.last; ++r) {
                row.row = r;
                total += NullToFloat(left->value(row));
            }
            return total;
        }
        // A scope without rows gives 0 instead of dividing by zero.
        case Kind::Avg: return c.count() > 0 ? c.sum(text) / c.count() : 0.0;
        case Kind::FormatNumeric: return FormatFloat(text, NullToFloat(left->value(c)));
        // Adds only when both values have a number type; otherwise the displayed texts are joined.
        // A decimal that arrives as text is therefore joined too: "1.5" + "2" is "1.52". The other
        // arithmetic operators convert their operands to numbers.
        case Kind::Plus: {
            const QVariant a = left->value(c);
            const QVariant b = right->value(c);
            if (IsReportNumberType(a.typeId()) && IsReportNumberType(b.typeId()))
                return a.toDouble() + b.toDouble();
            return left->display(c) + right->display(c);
        }
        case Kind::Minus: return NullToFloat(left->value(c)) - NullToFloat(right->value(c));
        case Kind::Times: return NullToFloat(left->value(c)) * NullToFloat(right->value(c));
        case Kind::Divide: {
            const double divisor = NullToFloat(right->value(c));
            // nothing to show rather than an infinity
            return divisor == 0 ? QVariant() : QVariant(NullToFloat(left->value(c)) / divisor);
        }
        case Kind::Negate: return -NullToFloat(left->value(c));
        // Compares as numbers where possible, because as text "10" would sort before "9".
        // Otherwise the displayed texts are compared, case-sensitively; dates in the default
        // yyyy.MM.dd form still come out in calendar order.
        case Kind::Compare: {
            const QVariant a = left->value(c);
            const QVariant b = right->value(c);
            int order = 0;
            if (const auto n = Numbers(a, b))
                order = n->first < n->second ? -1 : n->first > n->second ? 1 : 0;
            else
                order = QString::compare(left->display(c), right->display(c));
            if (text == QLatin1String("="))
                return order == 0;
            if (text == QLatin1String("<>"))
                return order != 0;
            if (text == QLatin1String("<"))
                return order < 0;
            if (text == QLatin1String(">"))
                return order > 0;
            if (text == QLatin1String("<="))
                return order <= 0;
            // The operator left over from the parser's list is ">=".
            return order >= 0;
        }
        // Just the chosen branch is evaluated.
        case Kind::If: return Truth(left->value(c)) ? right->value(c) : third->value(c);
        }
        return QVariant();
    }

    // A column goes through the context's text functions to get its field's display format. If
    // passes the request down to the chosen branch, so a column picked there keeps its format too.
    QString display(const ReportContext& c) const
    {
        if (kind == Kind::Column)
            return dataset.isEmpty() ? c.text(text) : c.datasetText(dataset, text);
        if (kind == Kind::If)
            return Truth(left->value(c)) ? right->display(c) : third->display(c);
        return ReportValueText(value(c), QString());
    }
};

namespace {

using Node = ReportExpression::Node;

// Recursive descent over one cursor, m_pos. comparison calls sum, sum calls product and product
// calls term, from the loosest binding to the tightest, so 1 + 2 * 3 gives 7. A method leaves the
// cursor just behind what it has read, and a syntax error leaves through fail().
class ExpressionParser {
public:
    explicit ExpressionParser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> parse()
    {
        auto root = comparison();
        skipBlanks();
        // Leftover text is an error. It also rejects a = b = c, since comparison() reads a single
        // operator.
        if (m_pos < m_text.size())
            fail();
        return root;
    }

private:
    // Declared noreturn, so literal() may end in a call to it without returning a value.
    [[noreturn]] void fail() const { throw ReportError(QStringLiteral("Hibás kifejezés: ") + m_text); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Blanks are skipped even when the character does not match, so a failed take() can be
    // followed by another try.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expect(QChar c)
    {
        if (!take(c))
            fail();
    }

    static std::unique_ptr<Node> make(Node::Kind kind)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        return n;
    }

    static std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto n = make(kind);
        n->left = std::move(left);
        n->right = std::move(right);
        return n;
    }

    // sum [ = | <> | < | > | <= | >= sum ]
    std::unique_ptr<Node> comparison()
    {
        auto node = sum();
        skipBlanks();
        // Two-character operators come first: matching "<" in "<=" would leave "=" in front of the
        // right-hand side, where no term can start.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            const QLatin1String text(op);
            if (QStringView(m_text).mid(m_pos).startsWith(text)) {
                m_pos += text.size();
                auto compare = binary(Node::Kind::Compare, std::move(node), sum());
                compare->text = text;
                return compare;
            }
        }
        return node;
    }

    // The loop hangs the tree built so far on the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5.
    std::unique_ptr<Node> sum()
    {
        auto node = product();
        for (;;) {
            if (take(u'+'))
                node = binary(Node::Kind::Plus, std::move(node), product());
            else if (take(u'-'))
                node = binary(Node::Kind::Minus, std::move(node), product());
            else
                return node;
        }
    }

    // Groups from the left as sum() does: 12 / 3 * 2 is 8.
    std::unique_ptr<Node> product()
    {
        auto node = term();
        for (;;) {
            if (take(u'*'))
                node = binary(Node::Kind::Times, std::move(node), term());
            else if (take(u'/'))
                node = binary(Node::Kind::Divide, std::move(node), term());
            else
                return node;
        }
    }

    // 'text' with '' for an apostrophe; the escapes SqlQuote writes are read too.
    QString literal()
    {
        QString out;
        // Steps over the opening apostrophe; callers have checked that it is there.
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'\'') {
                // Two apostrophes are one character of the text, so 'it''s' reads as it's; a
                // single one ends the literal.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                    out += u'\'';
                    ++m_pos;
                    continue;
                }
                return out;
            }
            if (c == u'\\' && m_pos < m_text.size()) {
                const QChar e = m_text.at(m_pos++);
                out += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(u'\0') : e;
                continue;
            }
            out += c;
        }
        fail();
    }

    // The dot counts as part of the name, so Qry.ar comes back as one reference for column() to
    // split. Accented letters are accepted.
    QString identifier()
    {
        skipBlanks();
        const int start = m_pos;
        while (m_pos < m_text.size()
               && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_' || m_text.at(m_pos) == u'.'))
            ++m_pos;
        if (m_pos == start)
            fail();
        return m_text.mid(start, m_pos - start);
    }

    std::unique_ptr<Node> column(const QString& reference)
    {
        auto n = make(Node::Kind::Column);
        // The last dot separates the owner from the column. No owner, or Qry in any case, means
        // the report's own data; with vevo.nev the dataset is vevo and the column nev.
        const int dot = reference.lastIndexOf(u'.');
        n->text = reference.mid(dot + 1);
        // Without a dot the position is -1, and left(-1) would return the entire text; max turns
        // that into an empty owner.
        const QString owner = reference.left(std::max(dot, 0));
        if (dot > 0 && owner.compare(QLatin1String("Qry"), Qt::CaseInsensitive) != 0)
            n->dataset = owner;
        if (n->text.isEmpty())
            fail();
        return n;
    }

    QString columnArgument()
    {
        expect(u'(');
        const QString reference = identifier();
        expect(u')');
        const int dot = reference.lastIndexOf(u'.');
        // Only the column name is kept, because the average is taken over the report's own rows.
        return reference.mid(dot + 1);
    }

    // Reads one operand: a literal, a parenthesised expression, a negation, a number, a function
    // call or a column. The first character decides among the first four, and names are left for
    // last.
    std::unique_ptr<Node> term()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail();
        const QChar c = m_text.at(m_pos);
        if (c == u'\'') {
            auto n = make(Node::Kind::Text);
            n->text = literal();
            return n;
        }
        if (c == u'(') {
            ++m_pos;
            auto n = comparison();
            expect(u')');
            return n;
        }
        // A minus directly before a digit belongs to the number and is read further down. Before
        // anything else it negates the next term, so -a * b is (-a) * b.
        if (c == u'-' && !(m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            ++m_pos;
            auto n = make(Node::Kind::Negate);
            n->left = term();
            return n;
        }
        if (c.isDigit() || c == u'-') {
            const int start = m_pos++;
            // Dots are collected freely; 1.2.3 is caught by the failed conversion below.
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
                ++m_pos;
            bool ok = false;
            auto n = make(Node::Kind::Number);
            n->number = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail();
            return n;
        }
        const QString name = identifier();
        // Function names match in any case and come before columns. A column that is itself called
        // Count can still be reached as Qry.Count, because the comparison uses the full reference.
        const QString upper = name.toUpper();
        if (upper == QLatin1String("COUNT")) {
            // COUNT, COUNT() and COUNT(*) mean the same.
            if (take(u'(')) {
                take(u'*');
                expect(u')');
            }
            return make(Node::Kind::Count);
        }
        if (upper == QLatin1String("SUM")) {
            // SUM(column), or SUM(expression) over the rows: SUM(Qry.db * Qry.ar)
            expect(u'(');
            auto inner = comparison();
            expect(u')');
            // A plain column is summed by the context directly; anything else is evaluated row by
            // row as SumOf.
            if (inner->kind == Node::Kind::Column) {
                auto n = make(Node::Kind::Sum);
                n->text = inner->text;
                return n;
            }
            auto n = make(Node::Kind::SumOf);
            n->left = std::move(inner);
            return n;
        }
        if (upper == QLatin1String("AVG") || upper == QLatin1String("AVERAGE")) {
            auto n = make(Node::Kind::Avg);
            n->text = columnArgument();
            return n;
        }
        if (upper == QLatin1String("IF") || upper == QLatin1String("IIF")) {
            expect(u'(');
            auto n = make(Node::Kind::If);
            n->left = comparison();
            expect(u',');
            n->right = comparison();
            expect(u',');
            n->third = comparison();
            expect(u')');
            return n;
        }
        if (upper == QLatin1String("FORMATNUMERIC")) {
            expect(u'(');
            skipBlanks();
            // The picture must be a literal, since it is stored in the node as text and not
            // evaluated.
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u'\'')
                fail();
            auto n = make(Node::Kind::FormatNumeric);
            n->text = literal();
            expect(u',');
            n->left = comparison();
            expect(u')');
            return n;
        }
        skipBlanks();
        // A name followed by a parenthesis would be a function not known here, so it is refused
        // rather than read as a column.
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'(')
            fail();
        return column(name);
    }

    QString m_text;
    int m_pos = 0;
};

} // namespace

// A syntax error throws from here, so evaluate() and text() have no missing tree to check for.
ReportExpression::ReportExpression(const QString& text) : m_root(ExpressionParser(text).parse()) {}

// Defined here because deleting the tree needs the complete Node type.
ReportExpression::~ReportExpression() = default;

QVariant ReportExpression::evaluate(const ReportContext& context) const
{
    return m_root->value(context);
}

QString ReportExpression::text(const ReportContext& context) const
{
    return m_root->display(context);
}

// --- Bands -------------------------------------------------------------------------

ReportElement& ReportBand::add(const ReportElement& element)
{
    elements.append(element);
    // The reference points into the list, and a later add may move the elements. Finish setting up
    // one element before adding the next.
    return elements.last();
}

namespace {

// What text means depends on the kind: the words of a label, the column of a field or the source
// of an expression.
ReportElement TextElement(ReportElementKind kind, const QRectF& rect, const QString& text, const QFont& font,
                          Qt::Alignment alignment)
{
    ReportElement e;
    e.kind = kind;
    e.rect = rect;
    e.text = text;
    e.font = font;
    e.alignment = alignment;
    return e;
}

} // namespace

ReportElement& ReportBand::addLabel(const QRectF& rect, const QString& text, const QFont& font,
                                    Qt::Alignment alignment)
{
    return add(TextElement(ReportElementKind::Label, rect, text, font, alignment));
}

ReportElement& ReportBand::addField(const QRectF& rect, const QString& column, const QFont& font,
                                    Qt::Alignment alignment, const QString& format)
{
    ReportElement& e = add(TextElement(ReportElementKind::Field, rect, column, font, alignment));
    e.format = format;
    return e;
}

// Stored as a field without a column; elementText() asks the callback before it would look one up.
ReportElement& ReportBand::addComputed(const QRectF& rect, const std::function<QString(const ReportContext&)>& compute,
                                       const QFont& font, Qt::Alignment alignment)
{
    ReportElement& e = add(TextElement(ReportElementKind::Field, rect, QString(), font, alignment));
    e.compute = compute;
    return e;
}

// The expression is only stored here. It is parsed when the layout first needs its text, so a
// syntax error shows up then.
ReportElement& ReportBand::addExpression(const QRectF& rect, const QString& expression, const QFont& font,
                                         Qt::Alignment alignment)
{
    return add(TextElement(ReportElementKind::Expression, rect, expression, font, alignment));
}

ReportElement& ReportBand::addSystemData(const QRectF& rect, ReportSystemData data, const QFont& font,
                                         Qt::Alignment alignment)
{
    ReportElement& e = add(TextElement(ReportElementKind::SystemData, rect, QString(), font, alignment));
    e.systemData = data;
    return e;
}

ReportElement& ReportBand::addLine(const QRectF& rect, double penWidth)
{
    ReportElement e;
    e.kind = ReportElementKind::Line;
    e.rect = rect;
    e.penWidth = penWidth;
    return add(e);
}

ReportElement& ReportBand::addRect(const QRectF& rect, double penWidth)
{
    // addLine returns the stored element, so changing its kind here changes the one in the band.
    ReportElement& e = addLine(rect, penWidth);
    e.kind = ReportElementKind::Rect;
    return e;
}

ReportElement& ReportBand::addImage(const QRectF& rect, const QImage& image, const QString& name)
{
    ReportElement e;
    e.kind = ReportElementKind::Image;
    e.rect = rect;
    e.image = image;
    // An image has no text of its own, so the field carries its name, which the dump prints.
    e.text = name;
    return add(e);
}

// The column's value has to be a code BarcodeDigits accepts; otherwise the layout leaves the
// element out. The font is meant for the digits.
ReportElement& ReportBand::addBarcode(const QRectF& rect, BarcodeKind kind, const QString& column, bool withDigits)
{
    ReportElement e;
    e.kind = ReportElementKind::Barcode;
    e.rect = rect;
    e.text = column;
    e.barcode = kind;
    e.barcodeDigits = withDigits;
    e.font = MakeReportFont(QStringLiteral("Arial"), 7);
    return add(e);
}

// Returns the first element with the name, or null. A beforePrint callback can use it on the band
// it receives to change an element for that print.
ReportElement* ReportBand::find(const QString& name)
{
    for (ReportElement& e : elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

// --- Measuring ----------------------------------------------------------------------

namespace {

// Texts are measured at 1200 dots per inch, whatever device paints them later.
constexpr double kMeasureDpi = 1200;

// A one-pixel image is enough, since font metrics need only its resolution. 1200 dots per inch is
// 1200 / 0.0254, rounded to 47244 dots per metre. It is built once and shared.
const QImage& MeasureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

double DotsToMm(double dots)
{
    return dots * 25.4 / kMeasureDpi;
}

QFontMetricsF MetricsOf(const QFont& font)
{
    // Substitutions must be registered before the font is resolved, or a replaced family would be
    // measured with the wrong widths.
    RegisterFontSubstitutions();
    return QFontMetricsF(font, &MeasureDevice());
}

} // namespace

QFont MakeReportFont(const QString& family, double points, bool bold, bool italic, bool underline)
{
    RegisterFontSubstitutions();
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

double ReportLineHeight(const QFont& font)
{
    return DotsToMm(MetricsOf(font).lineSpacing());
}

double ReportRowHeight(const QFont& font)
{
    return ReportLineHeight(font) + 0.3;
}

double ReportTextWidth(const QFont& font, const QString& text)
{
    return DotsToMm(MetricsOf(font).horizontalAdvance(text));
}

// Fills lines greedily, word by word, within a width in millimetres. Runs of spaces shrink to one,
// and line breaks in the text start a new line.
QStringList WrapReportText(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF fm = MetricsOf(font);
    // The width is converted to measuring dots once: 50.8 mm is 2400. The small extra keeps a text
    // that fits exactly from wrapping through rounding.
    const double limit = width * kMeasureDpi / 25.4 + 0.01;
    auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= limit; };
    QStringList lines;
    // "\r\n" stands first so that the pair counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& paragraph : text.split(breaks)) {
        QString current;
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            if (fits(candidate)) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty())
                lines << current;
            // A word wider than the line is cut where it no longer fits.
            while (word.size() > 1 && !fits(word)) {
                // At least one character is cut off per round, so the loop ends even when the
                // width is narrower than a single character.
                int n = word.size() - 1;
                while (n > 1 && !fits(word.left(n)))
                    --n;
                lines << word.left(n);
                word = word.mid(n);
            }
            // The rest of a cut word starts the next line, and following words may join it.
            current = word;
        }
        // An empty paragraph adds an empty line, which preserves blank lines in the text.
        lines << current;
    }
    return lines;
}

// --- Layout -------------------------------------------------------------------------

namespace {

// Print time and page come from the caller, so the result depends on the layout in progress and
// not on the clock.
QString SystemDataText(ReportSystemData data, const ReportDefinition& report, const QDateTime& printTime, int page)
{
    switch (data) {
    case ReportSystemData::PrintDate: return printTime.toString(QStringLiteral("yyyy.MM.dd"));
    case ReportSystemData::PrintTime: return printTime.toString(QStringLiteral("hh:mm:ss"));
    case ReportSystemData::PrintDateTime: return printTime.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    case ReportSystemData::PageNumber: return QString::number(page);
    case ReportSystemData::ReportName: return report.name;
    case ReportSystemData::ReportTitle: return report.title;
    case ReportSystemData::VersionLabel: return report.versionLabel;
    case ReportSystemData::WebAddress: return ReportWebText();
    }
    return QString();
}

// A band made ready for one print: its items relative to the band's top.
struct PreparedBand {
    bool visible = false;
    double height = 0;
    QVector<ReportItem> items;
};

// Lays out one report: run() collects its result in members, so an object serves a single run.
// Bands travel from prepare(), which makes items relative to the band's top, to put(), which moves
// them to m_y on the last page; place() adds the page break between the two.
class Layouter {
public:
    explicit Layouter(const ReportDefinition& report)
        : m_report(report),
          m_printTime(report.printTime.isValid() ? report.printTime : Now())
    {
        m_document.name = report.name;
        m_document.title = report.title;
        m_document.copies = report.copies;
        m_document.width = report.page.width;
        m_document.height = report.page.height;
    }

    ReportDocument run()
    {
        if (m_report.groups.size() > kMaxReportGroups)
            throw ReportError(QStringLiteral("Egy jelentésben legfeljebb három csoport lehet."));
        const MemTable* data = m_report.data;
        const int rows = data ? data->rowCount() : 0;
        const int levels = m_report.groups.size();
        // Break columns are looked up before a page is opened, so an unknown one fails at once.
        QVector<int> breakFields(levels);
        for (int l = 0; l < levels; ++l)
            breakFields[l] = FieldOf(data, m_report.groups.at(l).breakColumn, QString());
        // -1 marks a level with no open group; openPage repeats headers only for levels that are
        // open.
        m_groupFirst.fill(-1, levels);
        m_groupLast.fill(-1, levels);

        // Without rows the page is still opened, with row -1: header, title and summary print, and
        // fields of the report's data stay empty.
        openPage(rows > 0 ? 0 : -1, true);
        for (int r = 0; r < rows; ++r) {
            // The outermost level whose value differs from the previous row; levels means no
            // change. The first row uses 0, which opens all the groups.
            int changed = r == 0 ? 0 : levels;
            for (int l = 0; l < levels && changed == levels; ++l)
                if (data->value(r, breakFields[l]) != data->value(r - 1, breakFields[l]))
                    changed = l;
            // Footers run from the innermost group outwards. With three levels and a change at
            // level 1, levels 2 and 1 close and then open again, while level 0 goes on.
            if (r > 0)
                for (int l = levels - 1; l >= changed; --l)
                    closeGroup(l);
            for (int l = changed; l < levels; ++l) {
                // Looks ahead to the group's end, so totals in the header already cover the entire
                // group. For values A, A, B the first group spans rows 0 to 1.
                int last = r;
                while (last + 1 < rows && sameGroup(last + 1, r, l, breakFields))
                    ++last;
                const ReportGroup& g = m_report.groups.at(l);
                if (g.onNewGroup)
                    g.onNewGroup(context(r, r, last));
                place(g.header, context(r, r, last));
                // Set after its own header so a page break there does not print it twice.
                m_groupFirst[l] = r;
                m_groupLast[l] = last;
            }
            m_lastRow = r;
            // The scope runs from the first row to this one, so SUM in the detail band is a
            // running total: 5, 3, 4 prints 5, 8, 12.
            place(m_report.detail, context(r, 0, r));
        }
        if (rows > 0)
            for (int l = levels - 1; l >= 0; --l)
                closeGroup(l);
        // The summary covers the full data. With no rows the scope is 0 to -1, which sums to 0.
        place(m_report.summary, context(rows - 1, 0, rows - 1));
        // Read before closePage(), which moves m_y down to the footer.
        const double contentEnd = m_y;
        closePage();
        if (m_report.page.roll && m_document.pages.size() == 1) {
            // A roll printer would feed the whole nominal page: end it where
            // the content ends (a page footer with items stays at the bottom).
            double bottom = contentEnd;
            for (const ReportItem& item : m_document.pages.first().items)
                bottom = std::max(bottom, item.rect.bottom());
            // Content ending at 80 with a bottom margin of 5 gives a height of 85; the nominal
            // height stays the upper limit.
            m_document.height = std::min(m_report.page.height, bottom + m_report.page.bottomMargin);
        }
        return m_document;
    }

private:
    bool sameGroup(int a, int b, int level, const QVector<int>& fields) const
    {
        // Outer levels are compared as well: (A, 1) and (B, 1) share the inner value but belong to
        // different inner groups.
        for (int l = 0; l <= level; ++l)
            if (m_report.data->value(a, fields[l]) != m_report.data->value(b, fields[l]))
                return false;
        return true;
    }

    ReportContext context(int row, int first, int last) const
    {
        ReportContext c;
        c.report = &m_report;
        c.row = row;
        c.first = first;
        c.last = last;
        // openPage appends the page before asking for a context, so the count is the one-based
        // number of the page being filled.
        c.page = m_document.pages.size();
        return c;
    }

    void closeGroup(int level)
    {
        const int first = m_groupFirst[level];
        const int last = m_groupLast[level];
        // Marked closed before the footer is placed, so a page break at the footer does not repeat
        // the header of a group that is ending. The range was saved above for the footer's totals.
        m_groupFirst[level] = -1;
        place(m_report.groups.at(level).footer, context(last, first, last));
    }

    // The lowest point for body bands: a page of 297 with margin 10 and footer 15 gives 272. The
    // footer counts with its declared height, before any growth in prepare().
    double contentBottom() const
    {
        const ReportPage& p = m_report.page;
        const double footer = m_report.pageFooter.visible ? m_report.pageFooter.height : 0;
        return p.height - p.bottomMargin - footer;
    }

    // Starts a page with the page header, then the title on the first page or the headers of open
    // groups on later ones. These go straight to put(), not place(), so they cannot trigger
    // another page break.
    void openPage(int row, bool first)
    {
        m_document.pages.append(ReportPageLayout());
        m_y = m_report.page.topMargin;
        const ReportContext c = context(row, 0, row);
        put(prepare(m_report.pageHeader, c));
        if (first)
            put(prepare(m_report.titleBand, c));
        else
            for (int l = 0; l < m_report.groups.size(); ++l)
                if (m_report.groups.at(l).repeatHeaderOnNewPage && m_groupFirst[l] >= 0)
                    put(prepare(m_report.groups.at(l).header, context(m_groupFirst[l], m_groupFirst[l], m_groupLast[l])));
        // Set last: headers do not count as body, so a page holding nothing else is not broken
        // again.
        m_pageHasBody = false;
    }

    void closePage()
    {
        const PreparedBand footer = prepare(m_report.pageFooter, context(m_lastRow, 0, m_lastRow));
        if (!footer.visible)
            return;
        // The footer is set from the bottom up by its prepared height, so one that has grown still
        // ends at the margin.
        m_y = m_report.page.height - m_report.page.bottomMargin - footer.height;
        put(footer);
    }

    // Prints a band, starting a new page when it does not fit on this one.
    void place(const ReportBand& band, const ReportContext& c)
    {
        PreparedBand b = prepare(band, c);
        if (!b.visible)
            return;
        // A band too tall for a page goes on a fresh one anyway; without the body check an empty
        // page would be left before it. The tiny tolerance absorbs rounding in the added heights.
        if (m_y + b.height > contentBottom() + 1e-6 && m_pageHasBody) {
            closePage();
            openPage(c.row, false);
            ReportContext again = c;
            again.page = m_document.pages.size();
            // Prepared again because the page number has changed. beforePrint therefore runs a
            // second time for this band, so a callback that counts or adds up has to allow for
            // that.
            b = prepare(band, again);
        }
        put(b);
        m_pageHasBody = true;
    }

    void put(const PreparedBand& b)
    {
        // A hidden band takes no height, so the next one moves up into its place.
        if (!b.visible)
            return;
        ReportPageLayout& page = m_document.pages.last();
        // Items are copied, then shifted from band to page coordinates.
        for (ReportItem item : b.items) {
            item.rect.translate(m_report.page.leftMargin, m_y);
            page.items.append(item);
        }
        m_y += b.height;
    }

    QString elementText(const ReportElement& e, const ReportContext& c)
    {
        switch (e.kind) {
        case ReportElementKind::Label:
            return e.text;
        case ReportElementKind::Field:
        case ReportElementKind::Barcode:
            // A callback takes precedence over the column, for barcodes as well as fields.
            if (e.compute)
                return e.compute(c);
            return e.dataset.isEmpty() ? c.text(e.text, e.format) : c.datasetText(e.dataset, e.text, e.format);
        case ReportElementKind::Expression: {
            // Parsed once per distinct text and reused for the rest of the layout, since the same
            // band is prepared for row after row.
            auto& parsed = m_expressions[e.text];
            if (!parsed)
                parsed = std::make_shared<ReportExpression>(e.text);
            // The format applies to number results only; other results fall through to their
            // normal text.
            if (!e.format.isEmpty()) {
                const QVariant v = parsed->evaluate(c);
                if (IsReportNumberType(v.typeId()))
                    return FormatFloat(e.format, v.toDouble());
            }
            return parsed->text(c);
        }
        case ReportElementKind::SystemData:
            return SystemDataText(e.systemData, m_report, m_printTime, c.page);
        default:
            return QString();
        }
    }

    // Turns a band into items for one print. Hidden elements and those with nothing to show are
    // left out, and the height grows to enclose what remains.
    PreparedBand prepare(const ReportBand& source, const ReportContext& c)
    {
        PreparedBand out;
        // beforePrint gets a copy, so hiding an element or changing a text lasts for this one
        // print and the definition stays as it was.
        ReportBand band = source;
        if (band.beforePrint)
            band.beforePrint(band, c);
        if (!band.visible)
            return out;
        out.visible = true;
        out.height = band.height;
        for (const ReportElement& e : band.elements) {
            if (!e.visible)
                continue;
            ReportItem item;
            item.rect = e.rect;
            item.font = e.font;
            item.alignment = e.alignment;
            item.penWidth = e.penWidth;
            switch (e.kind) {
            case ReportElementKind::Line:
                item.kind = ReportItemKind::Line;
                break;
            case ReportElementKind::Rect:
                item.kind = ReportItemKind::Rect;
                break;
            case ReportElementKind::Image:
                // Inside the switch, continue goes on with the next element, so the item is
                // dropped and does not affect the band's height.
                if (e.image.isNull())
                    continue;
                item.kind = ReportItemKind::Image;
                item.image = e.image;
                item.lines = QStringList{e.text};
                break;
            case ReportElementKind::Barcode: {
                const QString digits = BarcodeDigits(e.barcode, elementText(e, c));
                if (digits.isEmpty())
                    continue;
                item.kind = ReportItemKind::Barcode;
                // The digits are already full length here, so no second check digit is added.
                item.modules = BarcodeModules(e.barcode, digits);
                item.lines = QStringList{digits};
                item.withDigits = e.barcodeDigits;
                break;
            }
            default: {
                // Empty text gives no item, so a wrapped field without content does not stretch
                // the band.
                const QString text = elementText(e, c);
                if (text.isEmpty())
                    continue;
                item.kind = ReportItemKind::Text;
                item.lineHeight = ReportLineHeight(e.font);
                if (e.wordWrap) {
                    item.lines = WrapReportText(text, e.font, e.rect.width());
                    // The rectangle grows with the lines but does not shrink: 5 lines of 4 mm in
                    // an 8 mm box make it 20 mm high.
                    item.rect.setHeight(std::max(e.rect.height(), item.lines.size() * item.lineHeight));
                } else {
                    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
                    // Without wrapping the text stays on one line, so its line breaks become
                    // spaces.
                    item.lines = QStringList{QString(text).replace(breaks, QStringLiteral(" "))};
                }
                break;
            }
            }
            // The band stretches to its lowest item. Elements placed below a growing one keep
            // their position, so stretching text belongs at the bottom of a band.
            out.height = std::max(out.height, item.rect.bottom());
            out.items.append(item);
        }
        // Made last because it needs the final height, but put first in the list, ahead of the
        // band's own items.
        if (band.frame) {
            ReportItem frame;
            frame.kind = ReportItemKind::Rect;
            frame.rect = QRectF(0, 0, m_report.page.printableWidth(), out.height);
            frame.penWidth = 0.2;
            out.items.prepend(frame);
        }
        return out;
    }

    // Held by reference, so the definition must outlive the layouter and keep its groups and data
    // unchanged during the run.
    const ReportDefinition& m_report;
    QDateTime m_printTime;
    ReportDocument m_document;
    QHash<QString, std::shared_ptr<ReportExpression>> m_expressions;
    // First and last row of the open group per level; closeGroup resets just the first.
    QVector<int> m_groupFirst, m_groupLast;
    // Where the top of the next band goes, measured from the top of the page.
    double m_y = 0;
    // Whether place() has put a band on the current page; without one, a page break would gain
    // nothing.
    bool m_pageHasBody = false;
    // The row that page footers refer to; it stays -1 in a report without rows.
    int m_lastRow = -1;
};

QString Mm(double v)
{
    const double r = std::round(v * 10) / 10;
    // -0.04 rounds to a negative zero, which would print as "-0.0"; the comparison replaces it
    // with a plain 0.
    return QString::number(r == 0 ? 0.0 : r, 'f', 1);
}

QString Escaped(const QString& text)
{
    QString s = text;
    // Backslashes are doubled first; the other way round, the ones added before quotes would be
    // doubled as well.
    return s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

QString Quoted(const QString& text)
{
    return u'"' + Escaped(text) + u'"';
}

// Text lines in one quoted field, "\n" between them.
QString QuotedLines(const QStringList& lines)
{
    // Lines are escaped before joining. A backslash in the text is doubled by then, so the \n
    // between lines cannot be confused with it.
    QStringList escaped;
    for (const QString& line : lines)
        escaped << Escaped(line);
    return u'"' + escaped.join(QStringLiteral("\\n")) + u'"';
}

QString FontText(const QFont& f)
{
    QString s = f.family() + u' ' + QString::number(f.pointSizeF());
    if (f.bold())
        s += QStringLiteral(" bold");
    if (f.italic())
        s += QStringLiteral(" italic");
    if (f.underline())
        s += QStringLiteral(" underline");
    return s;
}

// Right is tested first, then centre; whatever is left, justified text included, is reported as
// left.
QString AlignText(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

} // namespace

ReportDocument LayoutReport(const ReportDefinition& report)
{
    return Layouter(report).run();
}

// Writes a line per item under a heading for its page, with sizes to a tenth of a millimetre. A
// text line looks like: text 10.0 20.0 50.0 4.2 left "Arial 9" "Total". The kind comes first and
// the text last, which ReportDumpTexts relies on.
QString ReportLayoutDump(const ReportDocument& document)
{
    QStringList out;
    for (int p = 0; p < document.pages.size(); ++p) {
        out << QStringLiteral("page %1 %2x%3").arg(p + 1).arg(Mm(document.width), Mm(document.height));
        for (const ReportItem& item : document.pages.at(p).items) {
            const QString rect = Mm(item.rect.x()) + u' ' + Mm(item.rect.y()) + u' ' + Mm(item.rect.width()) + u' '
                + Mm(item.rect.height());
            switch (item.kind) {
            case ReportItemKind::Text:
                out << QStringLiteral("text ") + rect + u' ' + AlignText(item.alignment) + u' '
                        + Quoted(FontText(item.font)) + u' ' + QuotedLines(item.lines);
                break;
            case ReportItemKind::Line:
                out << QStringLiteral("line ") + rect;
                break;
            case ReportItemKind::Rect:
                out << QStringLiteral("rect ") + rect;
                break;
            case ReportItemKind::Image:
                out << QStringLiteral("image ") + rect + u' ' + Quoted(item.lines.value(0));
                break;
            case ReportItemKind::Barcode:
                // The kind is read back from the module count, as 95 modules occur with EAN-13
                // only.
                out << QStringLiteral("barcode ") + rect + (item.modules.size() == 95 ? QStringLiteral(" EAN13 ")
                                                                                       : QStringLiteral(" EAN8 "))
                        + Quoted(item.lines.value(0));
                break;
            }
        }
    }
    return out.join(u'\n') + u'\n';
}

// Reads the texts back out of dump lines. Lines of other kinds are skipped, so the result has one
// entry per matching text line and its indexes do not follow the input.
QStringList ReportDumpTexts(const QStringList& dumpLines)
{
    // The text is the last quoted field: "..." with \" and \\ inside.
    static const QRegularExpression last(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"$"));
    QStringList out;
    for (const QString& line : dumpLines) {
        if (!line.startsWith(QLatin1String("text ")))
            continue;
        // The pattern is anchored at the line's end, so the quoted font before the text is not
        // picked up.
        const QRegularExpressionMatch m = last.match(line);
        if (!m.hasMatch())
            continue;
        QString text;
        const QString quoted = m.captured(1);
        // Undoes Escaped and QuotedLines in a single pass: a backslash takes the next character
        // with it, so \\n yields a backslash and an n, not a line break.
        for (int i = 0; i < quoted.size(); ++i) {
            if (quoted.at(i) == u'\\' && i + 1 < quoted.size()) {
                const QChar next = quoted.at(++i);
                text += next == u'n' ? QChar(u'\n') : next;
            } else {
                text += quoted.at(i);
            }
        }
        out << text;
    }
    return out;
}

// Replaces label texts in place. Elements of other kinds are left alone, because their text is a
// column name, an expression or an image name that must not change.
void TranslateReport(ReportDefinition& report)
{
    auto translateBand = [](ReportBand& band) {
        for (ReportElement& e : band.elements)
            if (e.kind == ReportElementKind::Label)
                e.text = Translate(e.text);
    };
    translateBand(report.titleBand);
    translateBand(report.pageHeader);
    for (ReportGroup& g : report.groups) {
        translateBand(g.header);
        translateBand(g.footer);
    }
    translateBand(report.detail);
    translateBand(report.summary);
    translateBand(report.pageFooter);
}
