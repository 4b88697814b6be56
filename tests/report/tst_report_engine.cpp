// The banded report engine without a database: page breaks, groups and their
// totals, COUNT/SUM expressions and their formats, the standard frame and
// footer, word wrap, bar codes, and the layout dump the spool keeps.

#include "core/ini_file.h"
#include "core/mem_table.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "report/report_barcode.h"
#include "report/report_engine.h"
#include "report/report_frame.h"
#include "report/report_render.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One laid-out text: page (from 1), rectangle and text.
struct Text {
    int page;
    QRectF rect;
    QString text;
    QFont font;
};

// Texts come out page by page and, within a page, in the order of the layout's items. Tests rely
// on this order when they look at an item's neighbour or compare whole lists. A wrapped text stays
// one entry, with its lines joined by newlines.
QVector<Text> Texts(const ReportDocument& doc)
{
    QVector<Text> out;
    // Pages are counted from 0 in the document but from 1 in Text, hence the p + 1 below.
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const ReportItem& item : doc.pages.at(p).items)
            if (item.kind == ReportItemKind::Text)
                out.append({p + 1, item.rect, item.lines.join(u'\n'), item.font});
    return out;
}

QStringList TextsOnly(const ReportDocument& doc)
{
    QStringList out;
    for (const Text& t : Texts(doc))
        out << t.text;
    return out;
}

// Finds the first entry whose whole text is equal, or null. The pointer leads into the caller's
// vector, so that vector must be a named variable that outlives the pointer and is not changed
// meanwhile.
const Text* FindText(const QVector<Text>& texts, const QString& text)
{
    for (const Text& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// sor (1..n), nev, ar
void FillRows(MemTable& t, int rows)
{
    // The order of the fields counts: tests reach nev as column 1 and ar as column 2 by number,
    // and longTextWraps adds its own field as column 3.
    t.addField(QStringLiteral("sor"), QMetaType::Int);
    t.addField(QStringLiteral("nev"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    for (int r = 1; r <= rows; ++r) {
        t.appendRow();
        t.setValue(QStringLiteral("sor"), r);
        t.setValue(QStringLiteral("nev"), QStringLiteral("Sor %1").arg(r));
        t.setValue(QStringLiteral("ar"), r * 100.0);
    }
}

// 75 detail lines of 4 mm fit under an 8 mm page header on this page.
ReportDefinition ShortPageReport(MemTable& rows)
{
    // The definition keeps the address of the table passed in, so the table must live until the
    // layout has been made.
    ReportDefinition r;
    r.name = QStringLiteral("QrTeszt");
    // Top margin, page header, 75 lines and bottom margin add up to 312 mm. The body runs from 10
    // to 310 mm, which leaves no room for the summary after 75 lines.
    r.page.height = 2 + 8 + 75 * 4 + 2;
    const QFont font = MakeReportFont(QStringLiteral("Segoe UI"), 7);
    r.pageHeader.height = 8;
    r.pageHeader.addLabel(QRectF(0, 0, 71, 5), QStringLiteral("Fejléc"), font);
    r.detail.height = 4;
    r.detail.addField(QRectF(0, 0, 20, 4), QStringLiteral("sor"), font);
    // The summary is as high as a detail line, so it takes the place of exactly one line when the
    // page is filled.
    r.summary.height = 4;
    r.summary.addExpression(QRectF(0, 0, 71, 4), QStringLiteral("'Összesen: ' + COUNT + ' sor'"), font);
    r.data = &rows;
    return r;
}

// dat (group), tipus (subgroup), ar; rows in print order.
void FillGroupRows(MemTable& t)
{
    // The first day adds up to 5000.4 and the second to 1234533, together 1239533.4. Rows of one
    // group must stand next to each other, since groups are formed where a value changes. Pizza
    // ends the first day and starts the second, which tests the subgroup at a day's border.
    t.addField(QStringLiteral("dat"), QMetaType::QDate);
    t.addField(QStringLiteral("tipus"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    const struct {
        QDate d;
        const char* tipus;
        double ar;
    } rows[] = {
        {QDate(2024, 5, 1), "Leves", 1000}, {QDate(2024, 5, 1), "Leves", 1500}, {QDate(2024, 5, 1), "Pizza", 2500.4},
        {QDate(2024, 5, 2), "Pizza", 1234567}, {QDate(2024, 5, 2), "Pizza", -34},
    };
    for (const auto& row : rows) {
        t.appendRow();
        t.setValue(QStringLiteral("dat"), row.d);
        t.setValue(QStringLiteral("tipus"), QString::fromUtf8(row.tipus));
        t.setValue(QStringLiteral("ar"), row.ar);
    }
}

} // namespace

// The slots share one temporary workstation and its settings file. What a test writes there would
// be seen by the next one, so init() puts the common starting values back.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pageBreakMovesLine76ToTheNextPage();
    void bandTallerThanThePageStillPrints();
    void groupsPrintHeadersFootersAndSums();
    void groupStartHookAndRepeatedHeader();
    void expressions_data();
    void expressions();
    void badExpressionsAndColumnsAreReported_data();
    void badExpressionsAndColumnsAreReported();
    void valueTexts_data();
    void valueTexts();
    void standardFrame();
    void emptyDataStillPrintsHeaderTotalsAndFooter();
    void longTextWraps();
    void wrapBreaksWordsTooLongForALine();
    void beforePrintChangesOnlyThatPrint();
    void barcodeModules_data();
    void barcodeModules();
    void barcodeIsDrawnAsBars();
    void layoutDumpFormat();
    void columnTotalsAndTranslation();
    void fontsAreSubstituted_data();
    void fontsAreSubstituted();

private:
    TempWorkstation m_ws;
};

// Qt Test calls this before each test function and before each row of a data-driven one. It
// restores the web address that standardFrame blanks, and sets the workstation settings back to
// their defaults.
void TestReportEngine::init()
{
    IniFile ini;
    ini.writeString(QStringLiteral("Szolgaltato"), QStringLiteral("Honlap"), QStringLiteral("https://www.ravio.example/"));
    QVERIFY(ini.save(IniPath()));
    Workstation() = WorkstationSettings();
}

void TestReportEngine::pageBreakMovesLine76ToTheNextPage()
{
    MemTable rows;
    FillRows(rows, 76);
    const ReportDocument doc = LayoutReport(ShortPageReport(rows));
    QCOMPARE(doc.pages.size(), 2);
    const QVector<Text> texts = Texts(doc);
    const Text* line75 = FindText(texts, QStringLiteral("75"));
    const Text* line76 = FindText(texts, QStringLiteral("76"));
    QVERIFY(line75 && line76);
    QCOMPARE(line75->page, 1);
    // 74 lines lie above this one, so it starts at 306 mm and ends at 310, exactly on the bottom
    // margin. A line that just touches the margin must still count as fitting.
    QCOMPARE(line75->rect.top(), 2.0 + 8 + 74 * 4);
    // Page 2 starts with the page header, then line 76 at the top of the body.
    QCOMPARE(line76->page, 2);
    QCOMPARE(line76->rect.top(), 2.0 + 8);
    const int at76 = int(line76 - texts.constData());
    QCOMPARE(texts.at(at76 - 1).text, QStringLiteral("Fejléc"));
    QCOMPARE(texts.at(at76 - 1).page, 2);
    const Text* total = FindText(texts, QStringLiteral("Összesen: 76 sor"));
    QVERIFY(total);
    QCOMPARE(total->page, 2);
    QCOMPARE(total->rect.top(), 2.0 + 8 + 4);

    // 75 lines and the summary do not fit on one page either; 74 do.
    MemTable fewer;
    // With 74 lines the details end at 306 mm and the summary fills the last 4 mm up to 310. With
    // 75 it would end at 314, beyond the margin.
    FillRows(fewer, 74);
    QCOMPARE(LayoutReport(ShortPageReport(fewer)).pages.size(), 1);
}

void TestReportEngine::bandTallerThanThePageStillPrints()
{
    MemTable rows;
    FillRows(rows, 2);
    ReportDefinition r = ShortPageReport(rows);
    // A band this high cannot fit even on a fresh page, so a rule of moving on until it fits would
    // never end. It has to be placed where a page is still empty below its header.
    r.detail.height = 400;   // more than a page
    const ReportDocument doc = LayoutReport(r);
    // Each row gets a page of its own instead of an endless run of empty pages.
    QCOMPARE(doc.pages.size(), 3);
    // The header is printed on all three pages: two for the rows and a third for the summary,
    // which finds no room under the second row.
    QCOMPARE(TextsOnly(doc).count(QStringLiteral("Fejléc")), 3);
}

void TestReportEngine::groupsPrintHeadersFootersAndSums()
{
    MemTable rows;
    FillGroupRows(rows);
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrRendKat"), QStringLiteral("Rendelések kategóriánként"));
    r.printTime = QDateTime(QDate(2024, 5, 10), QTime(14, 30));
    // The column titles are empty here, so the body compared below consists of group texts, values
    // and totals.
    SetReportColumns(r, {{QString(), QStringLiteral("tipus"), 3}, {QString(), QStringLiteral("ar"), 2, Qt::AlignRight}});
    const QString totals = QStringLiteral("'Összesen: ' + COUNT + ' tétel, ' + ") + SumExpression(QStringLiteral("ar"))
        + QStringLiteral(" + ' értékben'");
    AddReportGroup(r, QStringLiteral("dat"), QString(), totals);
    // No header expression is given for either group, and the expected list shows the column's own
    // value printed instead, such as Leves. The groups are added from the outside in, so tipus is
    // nested within dat.
    AddReportGroup(r, QStringLiteral("tipus"), QString(), QStringLiteral("'  ' + COUNT"));
    SetReportSummary(r, QStringLiteral("'Mindösszesen: ' + COUNT + ' tétel, ' + ") + SumExpression(QStringLiteral("ar"))
                            + QStringLiteral(" + ' értékben'"));
    r.data = &rows;
    // This picture shapes the detail values. The totals do not use it, as SumExpression puts a
    // format of its own into the expression.
    rows.field(2).displayFormat = QStringLiteral("### ### ##0");

    QStringList body = TextsOnly(LayoutReport(r));
    // The list is cut from the first group header up to the print time, which removes the title
    // above and the footer below. The fixed print time set earlier makes the second cut possible.
    body = body.mid(body.indexOf(QStringLiteral("2024.05.01")));
    body = body.mid(0, body.indexOf(QStringLiteral("2024.05.10 14:30:00")));
    const QStringList expected{
        QStringLiteral("2024.05.01"),
        QStringLiteral("Leves"),
        QStringLiteral("Leves"), QStringLiteral("1 000"),
        QStringLiteral("Leves"), QStringLiteral("1 500"),
        QStringLiteral("  2"),
        QStringLiteral("Pizza"),
        QStringLiteral("Pizza"), QStringLiteral("2 500"),
        QStringLiteral("  1"),
        QStringLiteral("Összesen: 3 tétel, 5 000 értékben"),
        QStringLiteral("2024.05.02"),
        QStringLiteral("Pizza"),
        QStringLiteral("Pizza"), QStringLiteral("1 234 567"),
        QStringLiteral("Pizza"), QStringLiteral("-34"),
        QStringLiteral("  2"),
        QStringLiteral("Összesen: 2 tétel, 1 234 533 értékben"),
        QStringLiteral("Mindösszesen: 5 tétel, 1 239 533 értékben"),
    };
    // Inner footers come before outer ones. Pizza gets a footer and a new header at the change of
    // day although its own value stays the same, because a new outer group also starts a new inner
    // one. Sums are rounded only when printed: 5000.4 gives 5 000 and the grand total 1239533.4
    // gives 1 239 533.
    QCOMPARE(body, expected);
}

void TestReportEngine::groupStartHookAndRepeatedHeader()
{
    MemTable rows;
    FillRows(rows, 76);
    // Rows 0 to 69 belong to A and rows 70 to 75 to B, so B has 6 rows.
    for (int r = 0; r < 76; ++r)
        rows.setValue(r, 1, r < 70 ? QStringLiteral("A") : QStringLiteral("B"));
    ReportDefinition r = ShortPageReport(rows);
    r.summary = ReportBand();
    ReportGroup g;
    g.breakColumn = QStringLiteral("nev");
    g.header.height = 4;
    // The text is worked out when the header is printed, before any row of the group. The count
    // must therefore come from the group's known range of rows and not from a running counter.
    g.header.addComputed(QRectF(0, 0, 71, 4), [](const ReportContext& c) {
        return QStringLiteral("Csoport %1 (%2 sor)").arg(c.text(QStringLiteral("nev"))).arg(c.count());
    }, MakeReportFont(QStringLiteral("Arial"), 7, true));
    g.repeatHeaderOnNewPage = true;
    // The group's own block: a dataset reopened at each new group.
    MemTable block;
    block.addField(QStringLiteral("forgalom"), QMetaType::Double);
    block.field(0).displayFormat = QStringLiteral("### ##0");
    // The field reads from the dataset registered under this name instead of from the report's
    // main rows. The name must match the one inserted into r.datasets below.
    g.header.addField(QRectF(40, 0, 31, 4), QStringLiteral("forgalom"), MakeReportFont(QStringLiteral("Arial"), 7))
        .dataset = QStringLiteral("blokk");
    // The second line of the header needs 4 mm more, so the height set earlier is replaced here.
    g.header.height = 8;
    g.header.addExpression(QRectF(0, 4, 71, 4), QStringLiteral("'Forgalom: ' + blokk.forgalom"),
                           MakeReportFont(QStringLiteral("Arial"), 7));
    QStringList starts;
    // The hook has to run before the header is printed, because the header shows the value that
    // the hook puts into block. It holds references to starts and block, so both must outlive the
    // layout.
    g.onNewGroup = [&starts, &block](const ReportContext& c) {
        starts << QStringLiteral("%1:%2-%3").arg(c.text(QStringLiteral("nev"))).arg(c.first).arg(c.last);
        block.clear();
        block.appendRow();
        block.setValue(QStringLiteral("forgalom"), c.text(QStringLiteral("nev")) == QLatin1String("A") ? 12345.0 : 99.0);
    };
    r.groups << g;
    r.datasets.insert(QStringLiteral("blokk"), &block);
    // Still 75 lines of 4 mm: the taller header takes one line's room.
    r.page.height += 4;

    // The body ends at 314 mm. A takes 8 mm of header and 280 mm of rows from 10 to 298, then B's
    // header ends at 306 and two of its rows fit. The other four rows go to page 2 under the
    // repeated header.
    const QVector<Text> texts = Texts(LayoutReport(r));
    // Two entries mean that the hook ran once for each group and not again for the repeated
    // header. The ranges are row indexes from 0 with both ends included.
    QCOMPARE(starts, QStringList({QStringLiteral("A:0-69"), QStringLiteral("B:70-75")}));
    // Group B continues on page 2 under a repeated header.
    int repeated = 0;
    for (const Text& t : texts)
        if (t.text == QStringLiteral("Csoport B (6 sor)"))
            ++repeated;
    QCOMPARE(repeated, 2);
    const Text* onPage2 = nullptr;
    // Keeps the first group header found on page 2, so that later ones could not hide a wrong one
    // at the top.
    for (const Text& t : texts)
        if (t.page == 2 && t.text.startsWith(QStringLiteral("Csoport")))
            onPage2 = onPage2 ? onPage2 : &t;
    QVERIFY(onPage2);
    QCOMPARE(onPage2->text, QStringLiteral("Csoport B (6 sor)"));
    // The repeated header stands directly below the page header, at the start of the body.
    QCOMPARE(onPage2->rect.top(), 2.0 + 8);
    QVERIFY(FindText(texts, QStringLiteral("12 345")));
    // An expression that names a column of another dataset applies that column's display format
    // too, just as the plain field does.
    QVERIFY(FindText(texts, QStringLiteral("Forgalom: 12 345")));
    QVERIFY(FindText(texts, QStringLiteral("Forgalom: 99")));
}

// Expected values are worked out over all five rows of FillGroupRows. A column outside an
// aggregate is read from the last row, where tipus is Pizza and ar is -34.
void TestReportEngine::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("moneyFormat");
    QTest::addColumn<QString>("expected");
    const QString fixed = QStringLiteral("### ### ##0");
    QTest::newRow("count") << QStringLiteral("COUNT") << fixed << QStringLiteral("5");
    QTest::newRow("count()") << QStringLiteral("'n=' + COUNT()") << fixed << QStringLiteral("n=5");
    QTest::newRow("sum grouped") << SumExpression(QStringLiteral("ar")) << fixed << QStringLiteral("1 239 533");
    // A format passed as the second argument wins over the one in the settings, so the decimals
    // appear although the fixed format has none.
    QTest::newRow("sum two decimals") << SumExpression(QStringLiteral("ar"), QStringLiteral("### ### ##0.00"))
                                      << fixed << QStringLiteral("1 239 533.40");
    // "money" stands for the expression built from the format in force.
    QTest::newRow("money format") << QStringLiteral("money") << QStringLiteral("### ### ##0.0")
                                  << QStringLiteral("1 239 533.4");
    // The format contains quotes and is itself placed in a quoted literal of the expression. The
    // quotes have to be escaped on the way in and must come out again in the printed text.
    QTest::newRow("money format quoted") << QStringLiteral("money") << QStringLiteral("0 'Ft'")
                                         << QStringLiteral("1239533 'Ft'");
    // Without FORMATNUMERIC the number is printed plainly, with its decimals and without grouping.
    QTest::newRow("plain sum") << QStringLiteral("SUM(Qry.ar)") << fixed << QStringLiteral("1239533.4");
    // The average is 1239533.4 / 5 = 247906.68. The column may be named with or without the Qry
    // prefix.
    QTest::newRow("avg") << QStringLiteral("FORMATNUMERIC('0.00',AVG(ar))") << fixed << QStringLiteral("247906.68");
    QTest::newRow("numbers add") << QStringLiteral("COUNT + 1") << fixed << QStringLiteral("6");
    // Two quotes inside a literal stand for one. The parentheses make 1 + 2 add up to 3 before the
    // result is joined to the text.
    QTest::newRow("text joins") << QStringLiteral("'a' + 'b''c' + (1 + 2)") << fixed << QStringLiteral("ab'c3");
    QTest::newRow("column") << QStringLiteral("'Típus: ' + Qry.tipus") << fixed << QStringLiteral("Típus: Pizza");
    QTest::newRow("lower case") << QStringLiteral("formatnumeric('0', sum(Qry.ar))") << fixed
                                << QStringLiteral("1239533");
    // arithmetic for the report catalogue; the current row's ar is -34
    QTest::newRow("minus") << QStringLiteral("Qry.ar - 66") << fixed << QStringLiteral("-100");
    QTest::newRow("times before plus") << QStringLiteral("Qry.ar * 2 + 1") << fixed << QStringLiteral("-67");
    QTest::newRow("parentheses") << QStringLiteral("(10 - 4) / 3") << fixed << QStringLiteral("2");
    // Equal operators are taken from the left: 10 - 4 is 6, and 6 - 3 is 3. Taken from the right
    // the result would be 9.
    QTest::newRow("left to right") << QStringLiteral("10 - 4 - 3") << fixed << QStringLiteral("3");
    QTest::newRow("leading minus") << QStringLiteral("-Qry.ar") << fixed << QStringLiteral("34");
    QTest::newRow("minus a negative") << QStringLiteral("3 - -5") << fixed << QStringLiteral("8");
    QTest::newRow("average by division") << QStringLiteral("FORMATNUMERIC('0.00', SUM(ar) / COUNT)") << fixed
                                         << QStringLiteral("247906.68");
    // Dividing by zero gives an empty value and not an error, so a report with no rows can still
    // print an average's caption.
    QTest::newRow("division by zero shows nothing") << QStringLiteral("'x' + (1 / 0)") << fixed << QStringLiteral("x");
    QTest::newRow("condition on a number") << QStringLiteral("IF(Qry.ar < 0, 'visszáru', 'eladás')") << fixed
                                           << QStringLiteral("visszáru");
    QTest::newRow("condition on a text") << QStringLiteral("IF(Qry.tipus = 'Pizza', 1, 0)") << fixed
                                         << QStringLiteral("1");
    QTest::newRow("not equal") << QStringLiteral("IF(Qry.tipus <> 'Pizza', 1, 0)") << fixed << QStringLiteral("0");
    QTest::newRow("at least") << QStringLiteral("IIF(COUNT >= 5, 'sok', 'kevés')") << fixed << QStringLiteral("sok");
    // Texts that both read as numbers are compared as numbers. Compared as text, '10' would come
    // before '9' and the condition would be false.
    QTest::newRow("numbers compare as numbers") << QStringLiteral("IF('10' > '9', 'jó', 'rossz')") << fixed
                                                << QStringLiteral("jó");
    // The product is formed for each row and then added up: twice 1239533.4 is 2479066.8.
    QTest::newRow("sum of products") << QStringLiteral("SUM(Qry.ar * 2)") << fixed << QStringLiteral("2479066.8");
    // The condition is also tested row by row, so only the two Leves rows count: 1000 + 1500 =
    // 2500.
    QTest::newRow("conditional sum") << QStringLiteral("SUM(IF(Qry.tipus = 'Leves', Qry.ar, 0))") << fixed
                                     << QStringLiteral("2500");
    // Half of the total is 619766.7, which the picture without decimals rounds up to 619 767.
    QTest::newRow("formatted sum of products")
        << QStringLiteral("FORMATNUMERIC('### ### ##0', SUM(ar * (1 - 0.5)))") << fixed << QStringLiteral("619 767");
}

void TestReportEngine::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, moneyFormat);
    QFETCH(QString, expected);
    // The settings are loaded before the format is changed, so the other entries are kept. They
    // must be saved before the money expression is built below, because that takes its format from
    // them.
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("Format"), QStringLiteral("FormatFt"), moneyFormat);
    QVERIFY(ini.save());
    MemTable rows;
    FillGroupRows(rows);
    ReportDefinition r;
    r.data = &rows;
    // The context is filled by hand instead of by a layout. The range from 0 to 4 makes aggregates
    // cover all the rows, and row 4 is the current one.
    ReportContext c;
    c.report = &r;
    c.row = 4;
    c.first = 0;
    c.last = 4;
    if (expression == QLatin1String("money"))
        expression = MoneySumExpression(QStringLiteral("ar"));
    QCOMPARE(ReportExpression(expression).text(c), expected);
}

// The rows mix faults of syntax with expressions that are well formed but name an unknown column.
// Both kinds must end in the same type of error.
void TestReportEngine::badExpressionsAndColumnsAreReported_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("open literal") << QStringLiteral("'Összesen: ");
    QTest::newRow("missing operand") << QStringLiteral("'a' +");
    QTest::newRow("unknown function") << QStringLiteral("MAXIMUM(ar)");
    QTest::newRow("sum of nothing") << QStringLiteral("SUM()");
    // A sum over an unknown column has to be reported, since counting it as zero would print a
    // believable but wrong total.
    QTest::newRow("unknown column") << QStringLiteral("SUM(Qry.nincs)");
    QTest::newRow("missing factor") << QStringLiteral("Qry.ar *");
    QTest::newRow("condition without else") << QStringLiteral("IF(Qry.ar < 0, 1)");
    QTest::newRow("comparison without right side") << QStringLiteral("Qry.ar <");
    QTest::newRow("unknown column in a sum of products") << QStringLiteral("SUM(Qry.ar * Qry.nincs)");
}

void TestReportEngine::badExpressionsAndColumnsAreReported()
{
    QFETCH(QString, expression);
    MemTable rows;
    FillGroupRows(rows);
    ReportDefinition r;
    // This call stands outside the try block, so adding even a malformed expression must not
    // throw. The error is expected from LayoutReport.
    r.summary.addExpression(QRectF(0, 0, 50, 4), expression, MakeReportFont(QStringLiteral("Arial"), 7));
    r.data = &rows;
    try {
        LayoutReport(r);
        // This line is reached only if the layout accepted the bad expression.
        QFAIL("no error");
    } catch (const ReportError& e) {
        QVERIFY(!e.message().isEmpty());
    }
}

// An empty format asks for the default text of the value's type. The other rows give a date
// pattern or a number picture.
void TestReportEngine::valueTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QVariant() << QString() << QString();
    QTest::newRow("date") << QVariant(QDate(2024, 5, 1)) << QString() << QStringLiteral("2024.05.01");
    QTest::newRow("date format") << QVariant(QDate(2024, 5, 1)) << QStringLiteral("MM.dd") << QStringLiteral("05.01");
    // A time of exactly midnight is taken as a date without a time and is left out. Any other time
    // is printed with its seconds, as the next row shows.
    QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))) << QString()
                              << QStringLiteral("2024.05.01");
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7))) << QString()
                               << QStringLiteral("2024.05.01 09:05:07");
    QTest::newRow("time") << QVariant(QTime(9, 5)) << QString() << QStringLiteral("09:05:00");
    QTest::newRow("int") << QVariant(42) << QString() << QStringLiteral("42");
    // Each 0 in a picture is a digit that is always printed, so 42 is filled up to four places,
    // while a # leaves out what is missing.
    QTest::newRow("int picture") << QVariant(42) << QStringLiteral("0000") << QStringLiteral("0042");
    QTest::newRow("double") << QVariant(2.5) << QString() << QStringLiteral("2.5");
    QTest::newRow("double picture") << QVariant(1234.5) << QStringLiteral("### ##0.00") << QStringLiteral("1 234.50");
    // A text that holds a number is formatted like one when a picture is given, so decimals
    // delivered as strings are grouped and rounded as well.
    QTest::newRow("decimal as text") << QVariant(QStringLiteral("1234.00")) << QStringLiteral("### ##0")
                                     << QStringLiteral("1 234");
    // Text passes through unchanged, so characters that look like markup must reach the paper as
    // they are.
    QTest::newRow("text") << QVariant(QStringLiteral("<b>")) << QString() << QStringLiteral("<b>");
}

void TestReportEngine::valueTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ReportValueText(value, format), expected);
}

void TestReportEngine::standardFrame()
{
    MemTable rows;
    FillRows(rows, 3);
    rows.field(2).displayFormat = QStringLiteral("### ### ##0");
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrUgyfelForg"), QStringLiteral("Ügyfelek rendelései"));
    SetReportSubtitle(r, QStringLiteral("2024.05.01 - 2024.05.31"));
    SetReportColumns(r, {{QStringLiteral("ügyfél"), QStringLiteral("nev"), 3},
                         {QStringLiteral("Összérték"), QStringLiteral("ar"), 2, Qt::AlignRight}});
    SetReportSummary(r, QStringLiteral("'Összesen: ' + ") + SumExpression(QStringLiteral("ar")));
    // A fixed print time makes the footer's text predictable. Otherwise it would change with every
    // run.
    r.printTime = QDateTime(QDate(2024, 6, 2), QTime(8, 15, 3));
    r.data = &rows;

    const QVector<Text> texts = Texts(LayoutReport(r));
    // Each entry names a printed text and the exact font it needs, so a change to any of the
    // standard report fonts shows up here.
    struct Expect {
        const char* text;
        const char* family;
        double points;
        bool bold;
        bool italic;
    };
    const Expect expected[] = {
        {"Ügyfelek rendelései", "Arial", 10, true, false},
        {"2024.05.01 - 2024.05.31", "Arial", 7, true, false},
        {"ügyfél", "Segoe UI", 7, false, true},
        {"Összérték", "Segoe UI", 7, false, true},
        {"Sor 1", "Segoe UI", 7, false, false},
        {"300", "Segoe UI", 7, false, false},
        {"Összesen: 600", "Segoe UI", 7, true, false},
        {"2024.06.02 08:15:03", "Courier New", 5, false, false},
        {"Ravio.Futár V26.0.0.708", "Courier New", 5, false, false},
        {"www.ravio.example", "Courier New", 5, false, false},
        {"QrUgyfelForg", "Courier New", 5, false, false},
    };
    // The detail value 300 belongs to the third row, and the total is 100 + 200 + 300 = 600. The
    // footer's web address is expected without the scheme and the closing slash that the setting
    // contains.
    for (const Expect& e : expected) {
        const Text* t = FindText(texts, QString::fromUtf8(e.text));
        QVERIFY2(t, e.text);
        QCOMPARE(t->font.family(), QString::fromLatin1(e.family));
        QCOMPARE(t->font.pointSizeF(), e.points);
        QCOMPARE(t->font.bold(), e.bold);
        QCOMPARE(t->font.italic(), e.italic);
        // The paper is 75 mm wide with a 2 mm margin, so nothing may pass 73 mm. The small
        // allowance absorbs rounding in the column widths.
        QVERIFY2(t->rect.right() <= 75 - 2 + 1e-6, e.text);   // inside the right margin
    }
    // The summary's footer follows the totals; the version label sits at the right.
    QVERIFY(FindText(texts, QStringLiteral("Ravio.Futár V26.0.0.708"))->rect.top()
            > FindText(texts, QStringLiteral("Összesen: 600"))->rect.top());

    // Reports marked so print the short version label; an empty web address prints nothing.
    r.versionLabel = QStringLiteral("Ravio V26.0.0.708");
    // The same definition is laid out again after the setting has changed. The address must
    // therefore be read at layout time and not kept from SetupStandardReport.
    IniFile ini(IniPath());
    ini.writeString(QStringLiteral("Szolgaltato"), QStringLiteral("Honlap"), QString());
    QVERIFY(ini.save());
    const QStringList all = TextsOnly(LayoutReport(r));
    QVERIFY(all.contains(QStringLiteral("Ravio V26.0.0.708")));
    QVERIFY(!all.contains(QStringLiteral("www.ravio.example")));
}

void TestReportEngine::emptyDataStillPrintsHeaderTotalsAndFooter()
{
    MemTable rows;
    FillGroupRows(rows);
    // Clearing removes the rows but keeps the fields. The expressions below still need the
    // columns, as an unknown column would be an error.
    rows.clear();
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrRendCikk"), QStringLiteral("Tételek rendelései időszakra"));
    SetReportSubtitle(r, QStringLiteral("2024.05.01 - 2024.05.02"));
    SetReportColumns(r, {{QStringLiteral("Tétel"), QStringLiteral("tipus"), 1}});
    AddReportGroup(r, QStringLiteral("tipus"), QString(), QStringLiteral("'Összesen: ' + COUNT"));
    SetReportSummary(r, QStringLiteral("'Mindösszesen: ' + COUNT + ' tétel, ' + ") + SumExpression(QStringLiteral("ar"))
                            + QStringLiteral(" + ' értékben'"));
    r.data = &rows;
    const ReportDocument doc = LayoutReport(r);
    QCOMPARE(doc.pages.size(), 1);
    const QStringList texts = TextsOnly(doc);
    QVERIFY(texts.contains(QStringLiteral("Tételek rendelései időszakra")));
    QVERIFY(texts.contains(QStringLiteral("2024.05.01 - 2024.05.02")));
    QVERIFY(texts.contains(QStringLiteral("Tétel")));
    // With no rows both COUNT and SUM print as 0, and the summary still appears because it does
    // not belong to a group.
    QVERIFY(texts.contains(QStringLiteral("Mindösszesen: 0 tétel, 0 értékben")));
    QVERIFY(!texts.contains(QStringLiteral("Összesen: 0")));   // no group, no group footer
    QVERIFY(texts.contains(QStringLiteral("QrRendCikk")));
}

void TestReportEngine::longTextWraps()
{
    MemTable rows;
    FillRows(rows, 2);
    // The field is added after the rows exist, and the rows then accept values in the new column
    // 3.
    rows.addField(QStringLiteral("cim"), QMetaType::QString);
    const QString address = QStringLiteral("1134 Budapest, XIII. kerület, Váci út 123. 4. emelet 12. ajtó, "
                                           "kapukód 1234, a lift mellett balra a második ajtó");
    rows.setValue(0, 3, address);
    rows.setValue(1, 3, QStringLiteral("Rövid cím"));
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("QrUgyfelForg"), QStringLiteral("Cím"));
    SetReportColumns(r, {{QString(), QStringLiteral("nev"), 1}});
    // The second line gives the address the full width below the name, so this is the part of the
    // band that has to grow.
    AddReportSecondLine(r, {{QString(), QStringLiteral("cim"), 1}});
    r.data = &rows;

    const ReportDocument doc = LayoutReport(r);
    const QVector<Text> texts = Texts(doc);
    const Text* wrapped = nullptr;
    for (const Text& t : texts)
        if (t.text.startsWith(QStringLiteral("1134")))
            wrapped = &t;
    QVERIFY(wrapped);
    const QStringList lines = wrapped->text.split(u'\n');
    QVERIFY2(lines.size() >= 2, qPrintable(wrapped->text));
    // Joining with single spaces must give back the whole address, so a break replaces exactly one
    // space and adds no hyphen.
    QCOMPARE(lines.join(u' '), address);   // every word kept, in order
    const QFont font = ReportDetailFont();
    for (const QString& line : lines)
        QVERIFY2(ReportTextWidth(font, line) <= wrapped->rect.width() + 1e-6, qPrintable(line));
    // The item's height follows from the number of lines, and the band takes its new height from
    // it. Without that, the next row would be printed over the wrapped text.
    QCOMPARE(wrapped->rect.height(), lines.size() * ReportLineHeight(font));
    // The band grew: the next row starts below the last wrapped line.
    const Text* next = FindText(texts, QStringLiteral("Sor 2"));
    QVERIFY(next);
    QVERIFY(next->rect.top() >= wrapped->rect.bottom() - 1e-6);
}

void TestReportEngine::wrapBreaksWordsTooLongForALine()
{
    const QFont font = MakeReportFont(QStringLiteral("Arial"), 8);
    const QString word = QStringLiteral("Nagyonhosszúszóamelynemférelegysorban");
    // The input has the three cases at once: a short word, a word wider than 15 mm and a newline.
    // At least four lines must result, as the long word needs two or more between a and b.
    const QStringList lines = WrapReportText(QStringLiteral("a ") + word + QStringLiteral("\nb"), font, 15);
    QVERIFY(lines.size() >= 4);
    // The long word starts on a line of its own and does not fill up the rest of the line after
    // the short word.
    QCOMPARE(lines.first(), QStringLiteral("a"));
    QCOMPARE(lines.last(), QStringLiteral("b"));
    // The pieces between the first and the last line give the word again when joined with nothing,
    // so no letter is lost and no hyphen is added.
    QCOMPARE(lines.mid(1, lines.size() - 2).join(QString()), word);
    for (const QString& l : lines)
        QVERIFY(ReportTextWidth(font, l) <= 15 + 1e-6);
    // An empty text gives one empty line and not an empty list, so callers can count on at least
    // one line.
    QCOMPARE(WrapReportText(QString(), font, 15), QStringList{QString()});
}

void TestReportEngine::beforePrintChangesOnlyThatPrint()
{
    MemTable rows;
    FillRows(rows, 3);
    ReportDefinition r;
    r.detail.height = 4;
    const QFont font = MakeReportFont(QStringLiteral("Arial"), 7);
    // The names set here are what band.find() looks for in the hook. Without a name on the label,
    // the hook could not reach it.
    r.detail.addField(QRectF(0, 0, 20, 4), QStringLiteral("nev"), font).name = QStringLiteral("nev");
    r.detail.addLabel(QRectF(20, 0, 20, 4), QStringLiteral("páros"), font).name = QStringLiteral("paros");
    // The hook runs once for each row before the band is printed. Row 0 hides the label because
    // sor is 1, row 1 shows it because sor is 2, and row 2 hides the whole band, so the third name
    // is missing from the result.
    r.detail.beforePrint = [](ReportBand& band, const ReportContext& c) {
        band.find(QStringLiteral("paros"))->visible = c.value(QStringLiteral("sor")).toInt() % 2 == 0;
        if (c.row == 2)
            band.visible = false;
    };
    r.data = &rows;
    QCOMPARE(TextsOnly(LayoutReport(r)),
             QStringList({QStringLiteral("Sor 1"), QStringLiteral("Sor 2"), QStringLiteral("páros")}));
    // The last call of the hook set the label to hidden, since 3 is odd. That it is visible here
    // shows that such changes do not reach the definition, so each row starts from the original
    // state.
    QVERIFY(r.detail.find(QStringLiteral("paros"))->visible);
}

void TestReportEngine::barcodeModules_data()
{
    // An EAN-13 symbol has 95 modules: 3 for a guard, 42 for six digits, 5 for the centre, 42 for
    // six more and 3 for the last guard. The first digit has no bars and only chooses the patterns
    // of the left half. EAN-8 has 67 modules.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("modules");
    // Reference patterns from the EAN tables, written out by hand.
    QTest::newRow("ean13 check digit added")
        << int(BarcodeKind::Ean13) << QStringLiteral("590123412345") << QStringLiteral("5901234123457")
        << QStringLiteral("101" "0001011" "0100111" "0110011" "0010011" "0111101" "0011101" "01010"
                          "1100110" "1101100" "1000010" "1011100" "1001110" "1000100" "101");
    // A code that already has 13 digits is taken with its own check digit. With weights 1 and 3 in
    // turn the first twelve give 89, and 1 more makes 90.
    QTest::newRow("ean13 complete") << int(BarcodeKind::Ean13) << QStringLiteral("4006381333931")
                                    << QStringLiteral("4006381333931")
                                    << QStringLiteral("101" "0001101" "0100111" "0101111" "0111101" "0001001" "0110011"
                                                      "01010" "1000010" "1000010" "1000010" "1110100" "1000010"
                                                      "1100110" "101");
    // EAN-8 weights start with 3 instead of 1: 15 + 5 + 3 + 2 + 9 + 4 + 15 = 53, so the check
    // digit 7 completes 60.
    QTest::newRow("ean8") << int(BarcodeKind::Ean8) << QStringLiteral("5512345") << QStringLiteral("55123457")
                          << QStringLiteral("101" "0110001" "0110001" "0011001" "0010011" "01010" "1000010"
                                            "1011100" "1001110" "1000100" "101");
    // An unusable code gives empty digits and empty modules instead of an error. The same holds
    // for the codes of the wrong length below.
    QTest::newRow("letters") << int(BarcodeKind::Ean13) << QStringLiteral("59012341234X") << QString() << QString();
    QTest::newRow("too short") << int(BarcodeKind::Ean8) << QStringLiteral("123456") << QString() << QString();
    QTest::newRow("empty") << int(BarcodeKind::Ean13) << QString() << QString() << QString();
}

void TestReportEngine::barcodeModules()
{
    // The kind travels through the data table as an int and is cast back to the enum for the
    // calls.
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, digits);
    QFETCH(QString, modules);
    QCOMPARE(BarcodeDigits(BarcodeKind(kind), code), digits);
    QCOMPARE(BarcodeModules(BarcodeKind(kind), code), modules);
}

void TestReportEngine::barcodeIsDrawnAsBars()
{
    MemTable rows;
    rows.addField(QStringLiteral("bonuszkod"), QMetaType::QString);
    rows.appendRow();
    rows.setValue(QStringLiteral("bonuszkod"), QStringLiteral("590123412345"));
    rows.appendRow();
    rows.setValue(QStringLiteral("bonuszkod"), QStringLiteral("nem kód"));
    ReportDefinition r;
    // Two rows of 15 mm and the margins need 34 mm, so both stay on one page and the picture of
    // page 0 shows all there is.
    r.page.height = 40;
    r.detail.height = 15;
    // 95 modules of 0.5 mm: 47.5 mm wide.
    r.detail.addBarcode(QRectF(10, 2, 47.5, 12), BarcodeKind::Ean13, QStringLiteral("bonuszkod"));
    r.data = &rows;
    const ReportDocument doc = LayoutReport(r);
    // The dump gives positions on the page: the 2 mm margins are added to the band's 10 and 2,
    // which makes 12 and 4. The twelve stored digits appear with their check digit.
    QVERIFY(ReportLayoutDump(doc).contains(QStringLiteral("barcode 12.0 4.0 47.5 12.0 EAN13 \"5901234123457\"")));
    QCOMPARE(ReportLayoutDump(doc).count(QStringLiteral("barcode")), 1);   // the bad code draws nothing

    // At 254 dpi a module is exactly 5 pixels; read the bars back along one row.
    const QImage page = RenderReportPage(doc, 0, 254);
    const int y = qRound(6.0 * 10);   // 6 mm: through the bars, above the digits
    const int x0 = 12 * 10;
    QString read;
    // Reads the third of the five pixels of each module, its middle, so that slight blurring at an
    // edge cannot turn a bar into a gap.
    for (int m = 0; m < 95; ++m)
        read += qGray(page.pixel(x0 + m * 5 + 2, y)) < 128 ? u'1' : u'0';
    QCOMPARE(read, BarcodeModules(BarcodeKind::Ean13, QStringLiteral("5901234123457")));
    // Light quiet zone left of the bars.
    QVERIFY(qGray(page.pixel(x0 - 3, y)) > 128);
}

void TestReportEngine::layoutDumpFormat()
{
    MemTable rows;
    FillRows(rows, 1);
    ReportDefinition r;
    r.page.height = 50;
    r.pageHeader.height = 10;
    // The frame becomes an item of its own, the rect line of the dump, which comes before the
    // band's contents.
    r.pageHeader.frame = true;
    r.pageHeader.addLabel(QRectF(0, 1, 71, 5), QStringLiteral("Cím \"idézet\""),
                          MakeReportFont(QStringLiteral("Arial"), 10, true), Qt::AlignHCenter);
    r.pageHeader.addLine(QRectF(0, 8, 71, 0));
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::black);
    r.titleBand.height = 5;
    // The image travels with a name because the dump cannot show its pixels and writes the name
    // instead.
    r.titleBand.addImage(QRectF(0, 0, 20, 5), logo, QStringLiteral("Logo.bmp"));
    const QString dump = ReportLayoutDump(LayoutReport(r));
    // Each position is that of the band plus the item's own, to one decimal: the label at 1 mm in
    // a header starting at 2 mm is written as 3.0. The title band follows the page header, so the
    // image starts at 12.0. Quotes within a text are escaped, so an item stays on one line.
    QCOMPARE(dump, QStringLiteral("page 1 75.0x50.0\n"
                                  "rect 2.0 2.0 71.0 10.0\n"
                                  "text 2.0 3.0 71.0 5.0 center \"Arial 10 bold\" \"Cím \\\"idézet\\\"\"\n"
                                  "line 2.0 10.0 71.0 0.0\n"
                                  "image 2.0 12.0 20.0 5.0 \"Logo.bmp\"\n"));
    // Reading the texts back undoes the escaping and takes text items only. The quoted image name
    // is left out.
    QCOMPARE(ReportDumpTexts(dump.split(u'\n')), QStringList{QStringLiteral("Cím \"idézet\"")});
    // Covers the three escapes in one text: a doubled backslash, an escaped quote and a newline
    // written as \n.
    QCOMPARE(ReportDumpTexts({QStringLiteral("text 1.0 1.0 1.0 1.0 left \"Arial 7\" \"a\\\\b \\\"c\\\"\\nd\"")}),
             QStringList{QStringLiteral("a\\b \"c\"\nd")});
}

void TestReportEngine::columnTotalsAndTranslation()
{
    MemTable rows;
    FillGroupRows(rows);
    ReportDefinition r;
    SetupStandardReport(r, QStringLiteral("qrCassaFiztip"), QStringLiteral("Bevétel fizetési módonként"));
    const QVector<ReportColumn> columns{{QStringLiteral("Fizetési mód"), QStringLiteral("tipus"), 3},
                                       {QStringLiteral("Összeg"), QStringLiteral("ar"), 2, Qt::AlignRight}};
    SetReportColumns(r, columns);
    ReportGroup& day = AddReportGroup(r, QStringLiteral("dat"));
    // The totals get the same page and columns as the table itself, one expression for each
    // column. This is how their places are worked out to match the titles.
    AddReportColumnTotals(day.footer, r.page, columns,
                          {QStringLiteral("'Dátum összesen'"), SumExpression(QStringLiteral("ar"))});
    r.data = &rows;
    SetTranslations(1, {{QStringLiteral("Fizetési mód"), QStringLiteral("Payment")},
                        {QStringLiteral("Összeg"), QStringLiteral("Amount")},
                        {QStringLiteral("Bevétel fizetési módonként"), QStringLiteral("Income by payment")}});
    TranslateReport(r);
    // The translations are shared by the whole program, so they are taken back before the next
    // test. Doing it before the layout also shows that TranslateReport has stored the translated
    // texts in the definition.
    SetTranslations(0, {});
    const QVector<Text> texts = Texts(LayoutReport(r));
    QVERIFY(FindText(texts, QStringLiteral("Payment")));
    QVERIFY(FindText(texts, QStringLiteral("Income by payment")));
    // Each total stands under its own column.
    const Text* caption = FindText(texts, QStringLiteral("Dátum összesen"));
    // The column has no display format here, so its values print plainly. The grouped text can
    // come only from the first day's total, 5000.4 rounded.
    const Text* sum = FindText(texts, QStringLiteral("5 000"));
    const Text* amountTitle = FindText(texts, QStringLiteral("Amount"));
    QVERIFY(caption && sum && amountTitle);
    QCOMPARE(sum->rect.left(), amountTitle->rect.left());
    QCOMPARE(sum->rect.right(), amountTitle->rect.right());
    // The caption and the sum are separate items but must share a line.
    QCOMPARE(caption->rect.top(), sum->rect.top());
    QVERIFY(FindText(texts, QStringLiteral("1 234 533")));
}

void TestReportEngine::fontsAreSubstituted_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installed");
    QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
    QTest::newRow("Segoe UI") << QStringLiteral("Segoe UI") << QStringLiteral("Liberation Sans");
    QTest::newRow("Courier New") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono");
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans");
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
}

void TestReportEngine::fontsAreSubstituted()
{
    QFETCH(QString, family);
    QFETCH(QString, installed);
    RegisterFontSubstitutions();
    // value(0) gives an empty string when there is no substitute, so a missing entry fails the
    // comparison instead of stopping the program.
    QCOMPARE(FontSubstitutesFor(family).value(0), installed);
    // QFontInfo tells which font is really used and not the one asked for, so the substitutes must
    // be installed on the machine that runs the test.
    QCOMPARE(QFontInfo(MakeReportFont(family, 7)).family(), installed);
    // Courier New keeps its fixed pitch.
    if (family == QLatin1String("Courier New"))
        QVERIFY(QFontInfo(MakeReportFont(family, 5)).fixedPitch());
}

// The generated meta-object code is included below because the test class with its Q_OBJECT macro
// exists only in this source file.
RAVIO_TEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
