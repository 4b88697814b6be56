/*
 * Assembles report definitions for the weekly menu and fills them from stored procedures. A Build
 * function lays out bands whose elements refer to fields by name, then loads the rows into the
 * caller's MemTable and stores its address in the definition. That table must therefore outlive
 * the definition, which is why each Print function keeps it as a local until output is done. The
 * four lists share one frame and go through OutputReport, while the receipt sets up its own roll
 * page and is laid out and printed directly.
 */
#include "menu/menu_reports.h"

#include "core/cash_barcode.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_frame.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// This is an expression for the report summary, not finished text: the inner single quotes mark
// the literal caption, and the count is joined to it.
const QString kMnCountTotal = QStringLiteral("'Összesen: '+FORMATNUMERIC('### ### ##0',COUNT)");

// The values are positional, so their order must match the procedure's parameters. They are
// integers and need no quoting: sp_mn_osszar with 2024, 12 and -1 gives "CALL
// sp_mn_osszar(2024,12,-1);".
QString MnCall(const QString& procedure, const QList<qint64>& values)
{
    QStringList texts;
    for (qint64 v : values)
        texts << QString::number(v);
    return QStringLiteral("CALL ") + procedure + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QStringLiteral(");");
}

// "caption" at the left and the field beside it, in a new line of the band.
void MnCaptionedField(ReportBand& band, const ReportPage& page, const QString& caption, const QString& field,
                      double captionShare = 0.25)
{
    const QFont font = ReportDetailFont();
    const double line = ReportRowHeight(font);
    // The new row's top is taken once and used for both caption and field, which keeps them on the
    // same line.
    const double top = AppendReportRow(band, line);
    const double width = page.printableWidth();
    band.addLabel(QRectF(0, top, width * captionShare, line), caption, font);
    // The field takes what the caption leaves: with the default share of 0.25 it starts at a
    // quarter of the width and covers the other three quarters.
    ReportElement& e = band.addField(QRectF(width * captionShare, top, width * (1 - captionShare), line), field, font);
    e.name = QStringLiteral("f_") + field;
    e.wordWrap = true;
}

// A whole-width text in a new line of the band.
void MnTextLine(ReportBand& band, const ReportPage& page, const QString& text, const QFont& font,
                Qt::Alignment alignment = Qt::AlignHCenter)
{
    const double line = ReportRowHeight(font);
    const double top = AppendReportRow(band, line);
    band.addLabel(QRectF(0, top, page.printableWidth(), line), text, font, alignment).wordWrap = true;
}

void MnRule(ReportBand& band, const ReportPage& page)
{
    // The rule gets a row of its own, one unit high, and is drawn at its middle. This keeps it
    // clear of the text rows above and below.
    const double top = AppendReportRow(band, 1);
    band.addLine(QRectF(0, top + 0.5, page.printableWidth(), 0));
}

// Keeps only a pointer to rows, so the caller's table must stay alive as long as the report is
// used. Number formats are applied after opening, because they work on the opened table.
void MnReadRows(ReportDefinition& report, MemTable& rows, const QString& sql)
{
    OpenReportData(rows, sql);
    ApplyNumberFormats(rows, false);
    report.data = &rows;
}

// The list frame: title, the day (or the week summary's own text) beside it
// on the subtitle line, the standard footer with the program's version.
void MnListFrame(ReportDefinition& report, const QString& name, const QString& title, const QString& subtitle)
{
    SetupStandardReport(report, name, title, true);
    SetReportSubtitle(report, subtitle);
}

} // namespace

// Each data row prints as a stacked block: the bold name, three captioned lines and a closing
// rule. The order of the calls is the order on paper, since every call appends a row to the detail
// band.
ReportDefinition BuildDeliveryList(const MenuWeek& week, int day, int tour, MemTable& rows)
{
    ReportDefinition report;
    MnListFrame(report, QStringLiteral("qrKiszallLista"), QStringLiteral("Kiszállítási lista"), MenuDayName(day));
    const double line = ReportRowHeight(ReportBoldDetailFont());
    report.detail.addField(QRectF(0, AppendReportRow(report.detail, line), report.page.printableWidth(), line),
                           QStringLiteral("ugyfel_nev"), ReportBoldDetailFont())
        .name = QStringLiteral("f_ugyfel_nev");
    MnCaptionedField(report.detail, report.page, QStringLiteral("Cím"), QStringLiteral("cimstr"));
    MnCaptionedField(report.detail, report.page, QStringLiteral("Telefon"), QStringLiteral("telefon"));
    MnCaptionedField(report.detail, report.page, QStringLiteral("Csengő"), QStringLiteral("csengonev"));
    MnRule(report.detail, report.page);
    SetReportSummary(report, kMnCountTotal);
    MnReadRows(report, rows, MnCall(QStringLiteral("sp_kisszalllista"), {week.year, week.week, day, tour}));
    return report;
}

ReportDefinition BuildDeliveryListDetailed(const MenuWeek& week, int day, int tour, MemTable& rows)
{
    ReportDefinition report;
    MnListFrame(report, QStringLiteral("qrKiszallLista2"), QStringLiteral("Kiszállítási lista (részletes)"),
                MenuDayName(day));
    // The customer's data moves into the group header, so it is printed per group while the detail
    // band holds the item columns. The rule in the footer separates one customer from the next.
    ReportGroup& group = AddReportGroup(report, QStringLiteral("ugyfel_nev"));
    MnCaptionedField(group.header, report.page, QStringLiteral("Cím"), QStringLiteral("cimstr"));
    MnCaptionedField(group.header, report.page, QStringLiteral("Telefon"), QStringLiteral("telefon"));
    MnCaptionedField(group.header, report.page, QStringLiteral("Csengő"), QStringLiteral("csengonev"));
    MnRule(group.footer, report.page);
    SetReportColumns(report, {{QStringLiteral("Kód"), QStringLiteral("cikkszam"), 1.2},
                              {QStringLiteral("Megnevezés"), QStringLiteral("cikkszam_nev"), 3},
                              {QStringLiteral("Adag"), QStringLiteral("db"), 0.8, Qt::AlignRight, QStringLiteral("0")}});
    SetReportSummary(report, kMnCountTotal);
    // Uses its own procedure, since this list needs item fields (cikkszam, cikkszam_nev, db)
    // beside the customer's.
    MnReadRows(report, rows, MnCall(QStringLiteral("sp_kisszalllista2"), {week.year, week.week, day, tour}));
    return report;
}

// The summary adds up osszdb, so it shows portions, whereas the delivery lists use COUNT.
ReportDefinition BuildProductionList(const MenuWeek& week, int day, int tour, MemTable& rows)
{
    ReportDefinition report;
    MnListFrame(report, QStringLiteral("qrGyartLista"), QStringLiteral("Összesített igény"), MenuDayName(day));
    SetReportColumns(report,
                     {{QStringLiteral("Kód"), QStringLiteral("cikkszam"), 1.2},
                      {QStringLiteral("Megnevezés"), QStringLiteral("cikkszam_nev"), 3},
                      {QStringLiteral("Adag"), QStringLiteral("osszdb"), 0.8, Qt::AlignRight, QStringLiteral("0")}});
    // The quoted caption and the sum are joined into one report expression, so the total is worked
    // out with the report and not here.
    SetReportSummary(report, QStringLiteral("'Összesen: '+") + SumExpression(QStringLiteral("osszdb")));
    MnReadRows(report, rows, MnCall(QStringLiteral("sp_gyartlista"), {week.year, week.week, day, tour}));
    return report;
}

ReportDefinition BuildWeekSummary(const MenuWeek& week, int tour, MemTable& rows)
{
    ReportDefinition report;
    // The subtitle stays empty for now: the text for a single tour needs a name that arrives only
    // with the rows.
    MnListFrame(report, QStringLiteral("qrOsszAr"), QStringLiteral("Heti összesítő"), QString());
    SetReportColumns(report, {{QStringLiteral("Ügyfél"), QStringLiteral("ugyfel_nev"), 3},
                              {QStringLiteral("Érték"), QStringLiteral("ossz"), 1.2, Qt::AlignRight,
                               kReportTotalFormat}});
    SetReportSummary(report, QStringLiteral("'Összesen: '+") + SumExpression(QStringLiteral("ossz")));
    // The whole week is summed, so the procedure gets no day, only year, week and tour.
    MnReadRows(report, rows, MnCall(QStringLiteral("sp_mn_osszar"), {week.year, week.week, tour}));
    // "Összes turnus 12. hét", or the tour's name and the week.
    const QString weekText = QString::number(week.week) + QStringLiteral(". hét");
    QString subtitle = QStringLiteral("Összes turnus ") + weekText;
    // For a single tour the name is read from the first row, which saves a separate query. With no
    // rows there is nothing to read, so the name stays empty and only the week remains.
    if (tour != -1) {
        const QString name = rows.rowCount() > 0 ? rows.value(0, rows.fieldIndex(QStringLiteral("mn_turnus_nev"))).toString()
                                                 : QString();
        subtitle = name + QLatin1Char(' ') + weekText;
    }
    SetReportSubtitle(report, subtitle);
    return report;
}

// Five is a minimum width, not a limit: customer 42 on day 3 gives "MN300042", while customer
// 123456 keeps all six digits as "MN3123456".
QString DeliveryReceiptJobName(int day, qint64 customer)
{
    return QStringLiteral("MN") + QString::number(day) + QStringLiteral("%1").arg(customer, 5, 10, QLatin1Char('0'));
}

// The title band holds the business and customer data, the detail band the items, the summary the
// amounts. Everything is placed by fractions of one width, so the page has to be complete before
// that width is read.
ReportDefinition BuildDeliveryReceipt(const MenuWeek& week, int day, qint64 customer, MemTable& rows)
{
    ReportDefinition report;
    report.name = QStringLiteral("qrMenuBlokk");
    report.title = DeliveryReceiptJobName(day, customer);
    report.copies = 1;
    report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    report.page = ReportPage();
    report.page.roll = true;
    // The margin is this workstation's setting. It must be set before printableWidth() is read
    // below, or the positions would be worked out for another margin.
    report.page.leftMargin = Workstation().balMargo;
    const ReportPage& page = report.page;
    const double width = page.printableWidth();

    // The business.
    QString owner, address, phone;
    {
        // The texts are copied out and the result is drained before the receipt's own rows are
        // read further down. Without a row the three strings stay empty, and the heading still
        // keeps its lines.
        QSqlQuery q = RunSql(QStringLiteral("SELECT tulajdonos, irszvaroscim, telefon FROM vw_tulajdonos LIMIT 1;"));
        if (q.next()) {
            owner = q.value(0).toString();
            address = q.value(1).toString();
            phone = q.value(2).toString();
        }
        DrainResults(q);
    }
    ReportBand& title = report.titleBand;
    MnTextLine(title, page, owner, ReportTitleFont());
    MnTextLine(title, page, address, ReportDetailFont());
    MnTextLine(title, page, phone, ReportDetailFont());
    MnRule(title, page);
    MnTextLine(title, page, QStringLiteral("megrendelő adatok"), ReportSubtitleFont(), Qt::AlignLeft);
    // These fields sit in the title band but take their values from the same rows as the items, so
    // sp_menublokk has to return the customer's data along with them.
    MnCaptionedField(title, page, QStringLiteral("vevő"), QStringLiteral("ugyfel_nev"));
    MnCaptionedField(title, page, QStringLiteral("cím"), QStringLiteral("cimstr"));
    MnCaptionedField(title, page, QStringLiteral("csengő"), QStringLiteral("csengonev"));
    MnCaptionedField(title, page, QStringLiteral("cég"), QStringLiteral("cegnev"));
    MnCaptionedField(title, page, QStringLiteral("telefon"), QStringLiteral("telefon"));
    MnCaptionedField(title, page, QStringLiteral("turnus"), QStringLiteral("mn_turnus_nev"));
    // A wider share than the default 0.25, as this caption is longer than the others.
    MnCaptionedField(title, page, QStringLiteral("fizetési mód"), QStringLiteral("fiztip_nev"), 0.35);
    MnRule(title, page);

    // One line per item: name, "price X portions", value.
    {
        const QFont font = ReportDetailFont();
        const double line = ReportRowHeight(font);
        // One row is appended for all three elements, and they share its top. Their widths 0.5,
        // 0.28 and 0.22 add up to the full line.
        const double top = AppendReportRow(report.detail, line);
        report.detail.addField(QRectF(0, top, width * 0.5, line), QStringLiteral("cikkszam_nev"), font).wordWrap = true;
        // The text is put together from ear and db when the report is laid out. The function
        // captures nothing, so it stays valid after this builder has returned.
        report.detail.addComputed(QRectF(width * 0.5, top, width * 0.28, line),
                                  [](const ReportContext& c) {
                                      return ReportValueText(c.value(QStringLiteral("ear")), kReportTotalFormat)
                                          + QStringLiteral(" X ")
                                          + ReportValueText(c.value(QStringLiteral("db")), QStringLiteral("0"));
                                  },
                                  font, Qt::AlignRight)
            .name = QStringLiteral("lEarDb");
        report.detail.addField(QRectF(width * 0.78, top, width * 0.22, line), QStringLiteral("osszar"), font,
                               Qt::AlignRight, kReportTotalFormat)
            .name = QStringLiteral("f_osszar");
    }

    // The greeting, the rounding and the amount to pay, the version.
    ReportBand& summary = report.summary;
    MnRule(summary, page);
    MnTextLine(summary, page, Workstation().udvozlet, ReportDetailFont());
    // brutto is read from the context's row and not summed here, so the row must already carry the
    // whole receipt's amount. It is rounded to a whole number first: 1249.6 becomes 1250. A
    // context without a row, as for an empty receipt, gives 0.
    const auto total = [](const ReportContext& c) {
        return c.row >= 0 ? std::round(c.value(QStringLiteral("brutto")).toDouble()) : 0.0;
    };
    // The first pass prints the rounding difference in the detail font, the second the amount to
    // pay in the larger title font.
    for (const bool pay : {false, true}) {
        const QFont font = pay ? ReportTitleFont() : ReportDetailFont();
        const double line = ReportRowHeight(font);
        const double top = AppendReportRow(summary, line);
        summary.addLabel(QRectF(0, top, width * 0.5, line), pay ? QStringLiteral("fizetendő") : QStringLiteral("kerekítés"),
                         font);
        // total and pay are captured by value, because the function runs during layout, after the
        // loop and this builder have ended. Both lines start from the same whole amount, so the
        // difference shown belongs to the sum to pay.
        summary
            .addComputed(QRectF(width * 0.5, top, width * 0.5, line),
                         [total, pay](const ReportContext& c) {
                             const double amount = total(c);
                             return ReportValueText(pay ? CashRound(amount) : CashRoundDiff(amount), kReportTotalFormat);
                         },
                         font, Qt::AlignRight)
            .name = pay ? QStringLiteral("lFizetendo") : QStringLiteral("lKerekites");
    }
    // An empty row, 1.5 units high, that sets the footer line apart from the amount.
    AppendReportRow(summary, 1.5);
    const QFont footer = ReportFooterFont();
    const double line = ReportRowHeight(footer);
    // Print time and version share this row, each taking half of the width, the version aligned to
    // the right.
    const double top = AppendReportRow(summary, line);
    summary.addSystemData(QRectF(0, top, width / 2, line), ReportSystemData::PrintDateTime, footer);
    summary.addSystemData(QRectF(width / 2, top, width / 2, line), ReportSystemData::VersionLabel, footer, Qt::AlignRight);

    // Loading last works because the bands above name their fields only as text; the values are
    // looked up when the report is laid out.
    MnReadRows(report, rows, MnCall(QStringLiteral("sp_menublokk"), {week.year, week.week, day, customer}));
    return report;
}

ReportOutcome PrintDeliveryList(const MenuWeek& week, int day, int tour)
{
    // The definition points into rows, so the table is declared here and lives until OutputReport
    // has returned. The three functions below follow the same rule.
    MemTable rows;
    return OutputReport(BuildDeliveryList(week, day, tour, rows));
}

ReportOutcome PrintDeliveryListDetailed(const MenuWeek& week, int day, int tour)
{
    MemTable rows;
    return OutputReport(BuildDeliveryListDetailed(week, day, tour, rows));
}

ReportOutcome PrintProductionList(const MenuWeek& week, int day, int tour)
{
    MemTable rows;
    return OutputReport(BuildProductionList(week, day, tour, rows));
}

ReportOutcome PrintWeekSummary(const MenuWeek& week, int tour)
{
    MemTable rows;
    return OutputReport(BuildWeekSummary(week, tour, rows));
}

// Does not go through OutputReport as the lists do: it lays the receipt out itself and chooses the
// printer, so the outcome is a plain success or failure.
bool PrintDeliveryReceipt(const MenuWeek& week, int day, qint64 customer)
{
    MemTable rows;
    // The table must still exist while LayoutReport reads the definition, hence the local above.
    const ReportDocument document = LayoutReport(BuildDeliveryReceipt(week, day, customer, rows));
    // Printer 1 when its system printer is there, else the default printer.
    TNyomtato registered;
    QString printer;
    // The registered name is trimmed for the lookup and for printing alike, so both use the same
    // name. If the entry cannot be loaded or the system lacks that printer, the name stays empty,
    // which selects the default.
    if (LoadPrinter(1, registered) && Printing().hasPrinter(registered.nyomtato_nev.trimmed()))
        printer = registered.nyomtato_nev.trimmed();
    return PrintReportDocument(document, printer);
}
