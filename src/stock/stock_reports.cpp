/*
 * Lays out the printed stock reports and sends them to the printer or hands them back prepared.
 * Each report is made of two halves: a function that builds its bands and one that fills an RptRun
 * with its statement and launch options. RptPrepare joins them by translating the bands, reading
 * the rows, choosing the number formats and attaching the rows to the report. The Build functions
 * stop there and leave the rows with the caller, the Print functions go on to the output, and the
 * Run functions first ask for what the report needs. The consumption report also has a plain text
 * form for workstations without graphic printing.
 */
#include "stock/stock_reports.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "stock/consumption.h"
#include "stock/warehouses.h"
#include "ui/ask_dialogs.h"

#include <functional>

namespace {

// How one stock report is launched after its bands are built.
struct RptRun {
    // The complete statement, with its WHERE and ORDER BY; RptPrepare passes it on unchanged.
    QString sql;
    bool translate = true;
    // The subtitle below is applied only when this is set; filling in the text alone has no
    // effect.
    bool setSubtitle = false;
    QString subtitle;
    // True takes the stock formats with the formatdbklt setting, false the general number formats.
    bool stockFormats = true;
    // Number fields that hold quantities: they get the quantity format
    // instead of the money format.
    QStringList quantities;
    // When set, it replaces the whole graphic output on a workstation that is not graphic.
    // RptPrepare does not run then, so the function has to read and format its own rows.
    std::function<void()> textForm;
};

// The launch steps before the output: translation, left margin, subtitle,
// the rows read with their formats.
void RptPrepare(ReportDefinition& report, MemTable& rows, const RptRun& run)
{
    // Translation comes before the subtitle is set, so the warehouse name and the period in the
    // subtitle do not pass through it.
    if (run.translate)
        TranslateReport(report);
    SetReportLeftMargin(report, Workstation().balMargo);
    if (run.setSubtitle)
        SetReportSubtitle(report, run.subtitle);
    // The rows must be read before the loop below, which looks up fields of the result by name.
    OpenReportData(rows, run.sql);
    for (const QString& name : run.quantities) {
        // A name the result does not have is skipped without a message, so a misspelt quantity
        // simply keeps the money format.
        const int f = rows.fieldIndex(name);
        if (f >= 0)
            rows.field(f).tag = 1;
    }
    // The tags have to be in place by now, because they tell the quantities from the money fields
    // when the formats are given out.
    if (run.stockFormats)
        ApplyStockFormats(rows, Beall().formatdbklt, false);
    else
        ApplyNumberFormats(rows, false);
    // The report holds a pointer to the rows, not a copy, so the table must outlive every use of
    // the report.
    report.data = &rows;
}

// Takes the report by value because preparing it changes it. The rows are local, so the output
// must be finished with them when OutputReport returns.
void RptOutput(ReportDefinition report, const RptRun& run)
{
    // The text form is taken before anything is read: neither the bands nor run.sql is used on
    // this path.
    if (run.textForm && !Workstation().grafikus) {
        run.textForm();
        return;
    }
    MemTable rows;
    RptPrepare(report, rows, run);
    OutputReport(report);
}

// Column titles in a band with a rule under them.
void RptColumnTitles(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns)
{
    const QFont font = ReportColumnTitleFont();
    const double line = ReportRowHeight(font);
    const double top = AppendReportRow(band, line);
    // The places are worked out from all columns, so one without a title still takes up its width
    // and the titles after it stay in position.
    const QVector<QRectF> rects = ReportColumnRects(page, columns, top, line);
    for (int i = 0; i < columns.size(); ++i)
        if (!columns.at(i).title.isEmpty())
            band.addLabel(rects.at(i), columns.at(i).title, font, columns.at(i).alignment);
    // The extra 0.8 makes room for the rule, which is drawn 0.2 below the titles. With titles from
    // 0 to 4, the rule lies at 4.2 and the band ends at 4.8.
    AppendReportRow(band, 0.8);
    band.addLine(QRectF(0, top + line + 0.2, page.printableWidth(), 0));
}

// Fields (and fixed labels, where the column has a title but no field) in
// one new row of a band.
void RptFieldRow(ReportBand& band, const ReportPage& page, const QVector<ReportColumn>& columns)
{
    const QFont plain = ReportDetailFont();
    const double line = ReportRowHeight(plain);
    const double top = AppendReportRow(band, line);
    const QVector<QRectF> rects = ReportColumnRects(page, columns, top, line);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        const QFont font = c.bold ? ReportBoldDetailFont() : plain;
        // The field wins when a column has both a field and a title. A column with neither prints
        // nothing and serves as a gap. Field elements are named "f_" plus the column name, so f_db
        // shows db.
        if (!c.field.isEmpty())
            band.addField(rects.at(i), c.field, font, c.alignment, c.format).name = QStringLiteral("f_") + c.field;
        else if (!c.title.isEmpty())
            band.addLabel(rects.at(i), c.title, font, c.alignment);
    }
}

// The title at the left and the print time at the right of its line.
void RptTitleWithPrintTime(ReportDefinition& report)
{
    // The title is found by its element name; a header without it is left as it is.
    ReportElement* title = report.pageHeader.find(QStringLiteral("lCim"));
    if (!title)
        return;
    const double width = report.page.printableWidth();
    // The title keeps 70 percent of the width and the time gets the rest: on a printable width of
    // 190 the title is 133 wide and the time takes the 57 from there to the right edge.
    QRectF rect = title->rect;
    title->alignment = Qt::AlignLeft;
    title->rect = QRectF(rect.left(), rect.top(), width * 0.7, rect.height());
    report.pageHeader.addSystemData(QRectF(width * 0.7, rect.top(), width * 0.3, rect.height()),
                                    ReportSystemData::PrintDateTime, ReportFooterFont(), Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("lIdo");
}

// The money total of an expression over the scope, in the workstation's
// money format.
QString RptMoneySum(const QString& expression)
{
    // The format goes into the expression as a quoted literal, so it is fixed when the bands are
    // built. Tag 0 is the money format; quantities carry tag 1.
    return QStringLiteral("FORMATNUMERIC(") + SqlQuote(NumberFormatForTag(0, false)) + QStringLiteral(",SUM(")
        + expression + QStringLiteral("))");
}

QString RptWarehouseName(int warehouse)
{
    return LookupName(warehouse, QStringLiteral("raktar"), QString());
}

// For warehouse 3 this gives "(raktar = 3)", so the view it is applied to must have a raktar
// column.
QString RptWarehouseWhere(int warehouse)
{
    return QStringLiteral("(raktar = ") + QString::number(warehouse) + QStringLiteral(")");
}

// --- The reports' bands and statements ---------------------------------------------

ReportDefinition StockItemsBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrGyujto"), QStringLiteral("Pillanatnyi készletek"), false);
    RptTitleWithPrintTime(report);
    const QVector<ReportColumn> titles{
        {QStringLiteral("Kód"), QString(), 1.2},
        {QStringLiteral("Név"), QString(), 2.6},
        {QStringLiteral("Teljes készlet"), QString(), 1.6, Qt::AlignRight},
    };
    RptColumnTitles(report.pageHeader, report.page, titles);
    // Each item takes two rows. The name is 3.8 wide, the 1.2 and 2.6 of the code and name titles
    // together, so the stock stands under its own title. The second row adds up to the same 5.4
    // (1.2 + 1.3 + 2.9), which puts the value at the same right edge.
    RptFieldRow(report.detail, report.page,
                {{QString(), QStringLiteral("gyujto_nev"), 3.8}, {QString(), QStringLiteral("db"), 1.6, Qt::AlignRight}});
    RptFieldRow(report.detail, report.page,
                {{QString(), QStringLiteral("gyujto_kod"), 1.2},
                 {QString(), QStringLiteral("ar"), 1.3, Qt::AlignRight},
                 {QString(), QStringLiteral("ertek"), 2.9, Qt::AlignRight}});
    // The group changes with the category key while its name is printed. The statement's ORDER BY
    // on kategoria_nev is what brings a category's rows together.
    AddReportGroup(report, QStringLiteral("kategoria"), QStringLiteral("kategoria_nev"),
                   MoneySumExpression(QStringLiteral("ertek")));
    SetReportSummary(report, MoneySumExpression(QStringLiteral("ertek")));
    return report;
}

RptRun StockItemsRun()
{
    RptRun run;
    // one row per stock item: its stock in every warehouse together
    run.sql = QStringLiteral("SELECT kategoria, kategoria_nev, gyujto, gyujto_kod, gyujto_nev, mert_nev, ar, SUM(db) AS db, "
                             "SUM(ertek) AS ertek FROM vw_keszlet\nWHERE (1=1)\n"
                             "GROUP BY kategoria, kategoria_nev, gyujto, gyujto_kod, gyujto_nev, mert_nev, ar\n"
                             "ORDER BY kategoria_nev, gyujto_kod;");
    // This is the alias of the summed column and has to match it; ar and ertek are not listed and
    // keep the money format.
    run.quantities = {QStringLiteral("db")};
    return run;
}

ReportDefinition StockCountBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrGyujto2"), QStringLiteral("Leltár eltérések"), true);
    RptTitleWithPrintTime(report);
    const QVector<ReportColumn> second{
        {QString(), QStringLiteral("mert_nev"), 1.1},
        {QStringLiteral("Egys.ár"), QStringLiteral("ar"), 1.1, Qt::AlignRight},
        {QStringLiteral("Számított"), QStringLiteral("db"), 1.3, Qt::AlignRight},
        {QStringLiteral("Felvett"), QStringLiteral("ujdb"), 1.3, Qt::AlignRight},
        {QStringLiteral("Eltérés"), QStringLiteral("elteres"), 1.3, Qt::AlignRight},
        {QStringLiteral("Eltérés ár"), QStringLiteral("ertek"), 1.4, Qt::AlignRight},
    };
    RptColumnTitles(report.pageHeader, report.page, second);
    // Code and name share the full 7.5 of the number row below (1.1 + 1.1 + 3 x 1.3 + 1.4), so the
    // code starts exactly above the unit.
    RptFieldRow(report.detail, report.page,
                {{QString(), QStringLiteral("gyujto_kod"), 1.1}, {QString(), QStringLiteral("gyujto_nev"), 6.4}});
    // Titles and fields come from one column list, so a width changed there moves both and the
    // numbers stay under their titles.
    QVector<ReportColumn> fields = second;
    for (ReportColumn& c : fields)
        c.title.clear();
    RptFieldRow(report.detail, report.page, fields);
    AddReportGroup(report, QStringLiteral("kategoria"), QStringLiteral("kategoria_nev"),
                   MoneySumExpression(QStringLiteral("ertek")));
    SetReportSummary(report, MoneySumExpression(QStringLiteral("ertek")));
    return report;
}

RptRun StockCountRun(int warehouse)
{
    // The WHERE clause is a list element of its own, the form in which SetSqlWhere gets the
    // statement together with the warehouse condition.
    QStringList lines{QStringLiteral("SELECT * FROM vw_rpt_gyujto2"), QStringLiteral("WHERE (1 = 1)"),
                      QStringLiteral("ORDER BY kategoria_nev,gyujto_kod;")};
    RptRun run;
    run.sql = SetSqlWhere(lines, RptWarehouseWhere(warehouse));
    run.setSubtitle = true;
    run.subtitle = QStringLiteral("Raktár: ") + RptWarehouseName(warehouse);
    run.quantities = {QStringLiteral("db"), QStringLiteral("ujdb"), QStringLiteral("elteres")};
    return run;
}

ReportDefinition CurrentStockBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrNyomKlt"), QStringLiteral("Pillanatnyi készletek"), true);
    const QVector<ReportColumn> columns{
        {QStringLiteral("Megnevezés"), QStringLiteral("gyujto_kod"), 2.6},
        {QStringLiteral("Ár"), QStringLiteral("ar"), 1.2, Qt::AlignRight},
        {QStringLiteral("Készlet"), QStringLiteral("db"), 1.4, Qt::AlignRight},
        {QStringLiteral("Érték"), QStringLiteral("ertek"), 1.4, Qt::AlignRight},
    };
    SetReportColumns(report, columns);
    // The code stands in the first column of the main line; the longer name gets the whole width
    // of a second line.
    AddReportSecondLine(report, {{QString(), QStringLiteral("gyujto_nev"), 1}});
    // The total is worked out from price times stock on each row, not from the ertek column. Group
    // and summary use the same expression, so the category totals and the final total follow one
    // rule.
    const QString total = RptMoneySum(QStringLiteral("Qry.ar * Qry.db"));
    // Grouped on the category name itself, the first sort key of the statement, so equal names
    // arrive next to each other.
    AddReportGroup(report, QStringLiteral("kategoria_nev"), QString(), total);
    SetReportSummary(report, total);
    return report;
}

RptRun CurrentStockRun(int warehouse)
{
    QStringList lines{QStringLiteral("SELECT * FROM vw_nyomklt"), QStringLiteral("WHERE 1=1"),
                      QStringLiteral("ORDER BY kategoria_nev, gyujto_kod;")};
    RptRun run;
    run.sql = SetSqlWhere(lines, RptWarehouseWhere(warehouse));
    run.setSubtitle = true;
    run.subtitle = RptWarehouseName(warehouse);
    run.quantities = {QStringLiteral("db")};
    return run;
}

ReportDefinition MovementBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrMozgas"), QStringLiteral("Raktári forgalom"), true);
    report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    SetReportColumns(report, {
                                 {QStringLiteral("Gyűjtő"), QStringLiteral("gyujto_nev"), 2.8},
                                 {QStringLiteral("Egys.ár"), QStringLiteral("egysar"), 1.2, Qt::AlignRight},
                                 {QStringLiteral("Mennyiség"), QStringLiteral("db"), 1.4, Qt::AlignRight},
                                 {QStringLiteral("Érték"), QStringLiteral("ar"), 1.3, Qt::AlignRight},
                             });
    // Held by reference, so the changes below reach the group inside the report and not a copy.
    ReportGroup& document = AddReportGroup(report, QStringLiteral("mozgas"), QStringLiteral("mozgazstr"),
                                           MoneySumExpression(QStringLiteral("ar")));
    if (ReportElement* number = document.header.find(QStringLiteral("lCsoport"))) {
        // The place is copied before the number is narrowed, because the partner's field is
        // measured from the original width: of 100, the number keeps 35 and the partner gets the
        // 65 after it.
        const QRectF rect = number->rect;
        number->rect = QRectF(rect.left(), rect.top(), rect.width() * 0.35, rect.height());
        document.header.addField(QRectF(rect.left() + rect.width() * 0.35, rect.top(), rect.width() * 0.65,
                                        rect.height()),
                                 QStringLiteral("ugyfel"), ReportDetailFont())
            .name = QStringLiteral("lUgyfel");
    }
    return report;
}

RptRun MovementRun(int warehouse, const QDate& from, const QDate& to)
{
    RptRun run;
    // The routine takes the period first and the warehouse last, while sp_alapanyagfogy takes its
    // kitchen before the dates.
    run.sql = QStringLiteral("CALL sp_rpt_mozgas(") + SqlDate(from) + QStringLiteral(",") + SqlDate(to)
        + QStringLiteral(",") + QString::number(warehouse) + QStringLiteral(");");
    run.setSubtitle = true;
    run.subtitle = RptWarehouseName(warehouse) + QStringLiteral(": ") + PeriodText(from, to);
    run.quantities = {QStringLiteral("db")};
    return run;
}

ReportDefinition DeliveryNoteBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrBevSzall"), QStringLiteral("Raktári bizonylat"), false);
    const double width = report.page.printableWidth();
    ReportBand& header = report.pageHeader;
    // The header is a reference into the report, so this assignment throws away the standard page
    // header there; everything above the lines is built again by hand.
    header = ReportBand();

    const QFont big = MakeReportFont(QStringLiteral("Arial"), 10, true);
    const double bigLine = ReportRowHeight(big);
    double top = AppendReportRow(header, bigLine);
    header.addField(QRectF(0, top, width * 0.45, bigLine), QStringLiteral("mozgazstr"), big).name =
        QStringLiteral("lBizonylat");
    header.addComputed(QRectF(width * 0.45, top, width * 0.55, bigLine),
                       [](const ReportContext& c) {
                           // The kind is worked out while printing, from the prntip of the current
                           // row. Without a row the context has a negative index, and the text
                           // stays empty instead of reading a value.
                           return c.row >= 0 ? StockMovementKindName(c.value(QStringLiteral("prntip")).toString())
                                             : QString();
                       },
                       big, Qt::AlignRight)
        .name = QStringLiteral("lFajta");

    const QFont caption = ReportColumnTitleFont();
    const QFont value = ReportDetailFont();
    const double line = ReportRowHeight(value);
    // The captions hold accented letters and are read as UTF-8; the column names are plain ASCII,
    // so Latin-1 is enough for them.
    const struct {
        const char* caption;
        const char* column;
    } rows[] = {{"Dátum", "datum"}, {"Beszállító", "beszallito_nev"}, {"Eredeti bizonylat", "eredetibiz"}};
    for (const auto& r : rows) {
        top = AppendReportRow(header, line);
        header.addLabel(QRectF(0, top, width * 0.35, line), QString::fromUtf8(r.caption), caption);
        header.addField(QRectF(width * 0.35, top, width * 0.65, line), QLatin1String(r.column), value).name =
            QStringLiteral("f_") + QLatin1String(r.column);
    }
    AppendReportRow(header, 1);
    RptColumnTitles(header, report.page,
                    {{QStringLiteral("Termék"), QString(), 3}, {QStringLiteral("Érték"), QString(), 1.2, Qt::AlignRight}});

    RptFieldRow(report.detail, report.page, {{QString(), QStringLiteral("gyujto_nev"), 1}});
    // Reads as price x quantity with the gross value at the right edge. The first column has
    // neither field nor title and only indents the row; the "x" is a fixed label because it has no
    // field.
    RptFieldRow(report.detail, report.page,
                {{QString(), QString(), 0.5},
                 {QString(), QStringLiteral("egysar"), 1.2, Qt::AlignRight},
                 {QStringLiteral("x"), QString(), 0.3, Qt::AlignHCenter},
                 {QString(), QStringLiteral("db"), 1.2},
                 {QString(), QStringLiteral("brutto"), 1.6, Qt::AlignRight}});
    SetReportSummary(report, MoneySumExpression(QStringLiteral("brutto")));
    return report;
}

RptRun DeliveryNoteRun(int document)
{
    // No subtitle is asked for: the delivery note has its own header in place of the standard one.
    RptRun run;
    run.sql = QStringLiteral("CALL sp_bevszall(") + QString::number(document) + QStringLiteral(");");
    run.quantities = {QStringLiteral("db")};
    return run;
}

ReportDefinition ConsumptionBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrAlapanyagFogy"), QStringLiteral("Számított alapanyag fogyás"), true);
    SetReportColumns(report, {
                                 {QStringLiteral("Kód"), QStringLiteral("gyujto_kod"), 1.3},
                                 {QStringLiteral("Gyűjtő"), QStringLiteral("gyujto_nev"), 3},
                                 {QStringLiteral("Mennyiség"), QStringLiteral("mennyiseg"), 1.4, Qt::AlignRight},
                             });
    // The inner single quotes belong to the report expression: it joins the literal text to the
    // sum when the summary is printed.
    SetReportSummary(report, QStringLiteral("'Összesen: '+") + SumExpression(QStringLiteral("mennyiseg")));
    return report;
}

// Shared by the graphic and the text form, so both read the same routine and differ only in the
// kitchen they pass.
QString ConsumptionSql(int kitchen, const QDate& from, const QDate& to)
{
    return QStringLiteral("CALL sp_alapanyagfogy(") + QString::number(kitchen) + QStringLiteral(",") + SqlDate(from)
        + QStringLiteral(",") + SqlDate(to) + QStringLiteral(");");
}

RptRun ConsumptionRun(int kitchen, const QDate& from, const QDate& to)
{
    RptRun run;
    run.sql = ConsumptionSql(kitchen, from, to);
    run.translate = false;
    // The general number formats are also what the text form uses, so a quantity is formatted by
    // the same rule in both.
    run.stockFormats = false;
    run.setSubtitle = true;
    run.subtitle = PeriodText(from, to);
    run.quantities = {QStringLiteral("mennyiseg")};
    return run;
}

void PrintConsumptionText(const QDate& from, const QDate& to)
{
    MemTable rows;
    // The plain form covers every kitchen.
    OpenReportData(rows, ConsumptionSql(-1, from, to));
    // Repeats the tagging of RptPrepare, which this path does not go through. It must come before
    // ApplyNumberFormats, since the text body prints with the formats given out there.
    const int f = rows.fieldIndex(QStringLiteral("mennyiseg"));
    if (f >= 0)
        rows.field(f).tag = 1;
    ApplyNumberFormats(rows, false);
    QStringList lines;
    AddReportHeader(lines, QStringLiteral("*** Számított alapanyag fogyás"));
    lines += ConsumptionTextBody(rows, from, to);
    AddReportFooter(lines);
    PrintLines(1, lines, false);
}

// The returned report points at the caller's rows, so the caller must keep that table alive and in
// place as long as it uses the report.
ReportDefinition RptBuild(ReportDefinition report, MemTable& rows, const RptRun& run)
{
    RptPrepare(report, rows, run);
    return report;
}

} // namespace

ReportDefinition BuildStockItemsReport(MemTable& rows)
{
    return RptBuild(StockItemsBands(), rows, StockItemsRun());
}

ReportDefinition BuildStockCountReport(int warehouse, MemTable& rows)
{
    return RptBuild(StockCountBands(), rows, StockCountRun(warehouse));
}

ReportDefinition BuildCurrentStockReport(int warehouse, MemTable& rows)
{
    return RptBuild(CurrentStockBands(), rows, CurrentStockRun(warehouse));
}

ReportDefinition BuildMovementReport(int warehouse, const QDate& from, const QDate& to, MemTable& rows)
{
    return RptBuild(MovementBands(), rows, MovementRun(warehouse, from, to));
}

ReportDefinition BuildDeliveryNote(int document, MemTable& rows)
{
    return RptBuild(DeliveryNoteBands(), rows, DeliveryNoteRun(document));
}

// Always gives the graphic bands for the chosen kitchen; the text form is attached only when
// printing.
ReportDefinition BuildConsumptionReport(int kitchen, const QDate& from, const QDate& to, MemTable& rows)
{
    return RptBuild(ConsumptionBands(), rows, ConsumptionRun(kitchen, from, to));
}

// Expects rows that already have their display formats, as it only reads them. With no rows it
// returns just the four heading lines: period, blank, titles, blank.
QStringList ConsumptionTextBody(const MemTable& rows, const QDate& from, const QDate& to)
{
    QStringList lines;
    lines << QStringLiteral("    ") + PeriodText(from, to) << QString();
    // The titles are spaced by hand to fit the rows below: 7 + 1 for the code, 20 + 1 for the name
    // and 9 for the quantity, 38 characters in all. Change the paddings and this line together.
    lines << QStringLiteral("Kód     Gyűjtő               Mennyiség") << QString();
    const int code = rows.fieldIndex(QStringLiteral("gyujto_kod"));
    const int name = rows.fieldIndex(QStringLiteral("gyujto_nev"));
    const int quantity = rows.fieldIndex(QStringLiteral("mennyiseg"));
    const auto shown = [&rows](int row, int field) {
        // A column the result lacks has index -1 and prints as blanks, so the other columns keep
        // their place.
        return field < 0 ? QString() : ReportValueText(rows.value(row, field), rows.fields().at(field).displayFormat);
    };
    for (int r = 0; r < rows.rowCount(); ++r)
        lines << PadRight(shown(r, code), 7) + QLatin1Char(' ') + PadRight(shown(r, name), 20) + QLatin1Char(' ')
                + PadLeft(shown(r, quantity), 9);
    return lines;
}

void PrintStockItemsReport(QWidget*)
{
    RptOutput(StockItemsBands(), StockItemsRun());
}

void PrintStockCountReport(int warehouse, QWidget*)
{
    RptOutput(StockCountBands(), StockCountRun(warehouse));
}

void PrintCurrentStockReport(int warehouse, QWidget*)
{
    RptOutput(CurrentStockBands(), CurrentStockRun(warehouse));
}

void PrintMovementReport(int warehouse, const QDate& from, const QDate& to, QWidget*)
{
    RptOutput(MovementBands(), MovementRun(warehouse, from, to));
}

void PrintDeliveryNote(int document, QWidget*)
{
    RptOutput(DeliveryNoteBands(), DeliveryNoteRun(document));
}

void PrintConsumptionReport(int kitchen, const QDate& from, const QDate& to, QWidget*)
{
    RptRun run = ConsumptionRun(kitchen, from, to);
    // The dates are captured by value, so the function does not depend on the parameters it was
    // made from.
    run.textForm = [from, to] { PrintConsumptionText(from, to); };
    RptOutput(ConsumptionBands(), run);
}

void MonthOfDay(const QDate& day, QDate& first, QDate& last)
{
    first = QDate(day.year(), day.month(), 1);
    // One month on and one day back finds the last day for any month length: from 1 February of a
    // leap year it goes to 1 March and back to 29 February. December rolls over into the next year
    // the same way.
    last = first.addMonths(1).addDays(-1);
}

void RunCurrentStockReport(QWidget* parent)
{
    const int warehouse = PickWarehouse(-1, true, true, QString(), nullptr, parent);
    // A negative warehouse means that none was picked, and nothing is printed.
    if (warehouse < 0)
        return;
    PrintCurrentStockReport(warehouse, parent);
}

void RunMovementReport(QWidget* parent)
{
    const int warehouse = PickWarehouse(-1, true, true, QString(), nullptr, parent);
    if (warehouse < 0)
        return;
    QDate from;
    QDate to;
    // The current month is only the starting offer; AskPeriod gets both dates to change, and a
    // refusal there ends the run without printing.
    MonthOfDay(Now().date(), from, to);
    if (!AskPeriod(from, to))
        return;
    PrintMovementReport(warehouse, from, to, parent);
}

void RunConsumptionBrowser(QWidget* parent)
{
    const QDate today = ServerDate();
    QDate from = today;
    QDate to = today;
    // With csakmainyomtat set the question is skipped altogether, and both dates stay on the
    // server's current day. Other users may change the period, and cancelling opens nothing.
    if (!CurrentSession().rights.csakmainyomtat && !AskPeriod(from, to))
        return;
    ShowConsumption(from, to, parent);
}
