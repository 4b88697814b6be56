/*
 * Lays report rows out as fixed-width text lines. A table keyed by action holds each form's title,
 * period line, column titles and a body function that walks the rows and writes its own closing
 * lines. TextReportLines reads and formats the rows, TextReportLinesFrom puts the body between the
 * common header and footer, and PrintTextReport sends the result to the printer. Bodies with group
 * headings start a new one when the group value differs from the previous row, so their rows must
 * arrive ordered by group.
 */
#include "reports/text_reports.h"

#include "core/dataset.h"
#include "core/mem_table.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation_settings.h"
#include "print/printers.h"
#include "report/report_data.h"

#include <functional>

namespace {

// A value as the text forms write amounts: whole forints, no grouping.
QString Amount(double value)
{
    return FormatFloat(QStringLiteral("########0"), value);
}

// A cursor over the rows that the bodies use as their loop variable: advancing row moves every
// accessor to the next record. It holds a reference, so the table must outlive it. s, f and amount
// read the stored value, while display reads what the model shows and so depends on the number
// formats applied beforehand.
struct Rows {
    MemTable& t;
    int row = 0;
    QVariant v(const char* column) const { return t.value(row, t.fieldIndex(QLatin1String(column))); }
    QString s(const char* column) const { return NullToStr(v(column)); }
    double f(const char* column) const { return NullToFloat(v(column)); }
    // the field's display text, as the number formats give it
    QString display(const char* column) const
    {
        const int field = t.fieldIndex(QLatin1String(column));
        const QVariant value = t.data(t.index(row, field), Qt::DisplayRole);
        // A date may come through the display role still as a QDate; it is written in one fixed
        // form, 5 March 2024 as 2024.03.05, so that the text after it keeps its place.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        return NullToStr(value);
    }
    QString amount(const char* column) const { return Amount(f(column)); }
};

QString ProductLine()
{
    return PadRight(QStringLiteral("Ravio.Futár V") + kProgramVersion, Workstation().charCount + 25) + ReportWebText();
}

QString StandardPeriod(const ReportArgs& a)
{
    return QStringLiteral("    ") + PeriodText(a.from, a.to);
}

// One entry of the form table. The body receives a list that already holds the header, so it may
// only append. Empty columnTitles leave out both the title line and the blank line after it.
struct TextForm {
    QString title;
    std::function<QString(const ReportArgs&)> period;   // empty: the standard one
    QString columnTitles;
    std::function<void(MemTable&, QStringList&, const ReportArgs&)> body;   // body and closing lines
};

void ProductClosing(QStringList& lines)
{
    lines << QString() << ProductLine() << QString();
}

void TotalClosing(QStringList& lines, double total, int width)
{
    lines << QString() << QStringLiteral("Összesen") + PadLeft(Amount(total), width) << QString();
}

// The total is added from the stored values, not from the printed text. Both kinds of line are 30
// characters wide, 2 + 11 + 17 for a courier and 11 + 19 for the total, so the amounts end in the
// same column; if one width changes, the other must follow. grouped only chooses the number
// pattern.
void CourierTotals(MemTable& t, QStringList& lines, const char* amount, bool grouped)
{
    double total = 0;
    for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
        const double value = r.f(amount);
        total += value;
        const QString shown = grouped ? FormatFloat(QStringLiteral("### ### ##0"), value) : Amount(value);
        lines << QStringLiteral("  ") + PadRight(r.s("futar"), 11) + PadLeft(shown, 17);
    }
    const QString shown = grouped ? FormatFloat(QStringLiteral("### ### ##0"), total) : Amount(total);
    lines << QString() << PadLeft(QStringLiteral("Összesen"), 11) + PadLeft(shown, 19) << QString();
}

void ItemBody(MemTable& t, QStringList& lines, const ReportArgs&)
{
    QString type;
    double total = 0;
    for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
        // The first row is tested by its number because type starts empty: a first item with an
        // empty tipus would otherwise get no heading.
        if (r.row == 0 || r.s("tipus") != type) {
            type = r.s("tipus");
            lines << QString() << QStringLiteral("  ") + type << QStringLiteral("  ~~~~~~~~~~~~");
        }
        lines << PadRight(r.s("cikkszam"), 11) + PadRight(r.s("cikkszam_nev"), 15) + PadLeft(r.amount("osszdb"), 7)
                     + PadLeft(r.amount("osszar"), 7);
        total += r.f("osszar");
    }
    // The eight letters of the label plus 32 make 40, the width of an item line (11 + 15 + 7 + 7),
    // which puts the total under the amounts.
    TotalClosing(lines, total, 32);
}

const QHash<QString, TextForm>& Forms()
{
    // Built on the first call and kept until the program ends, so references and iterators taken
    // from it stay valid. The same function objects serve every print, which is why the bodies
    // keep their totals and group values in locals.
    static const QHash<QString, TextForm> forms = [] {
        QHash<QString, TextForm> f;
        const auto plainPeriod = [](const ReportArgs& a) { return PeriodText(a.from, a.to); };
        f.insert(QStringLiteral("aTop50"),
                 {QStringLiteral("Ügyfél TOP50"), plainPeriod, QStringLiteral("ügyfél           r.szám   érték  átlag"),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) {
                      // The widths put the right edges of the numbers at columns 23, 31 and 38,
                      // where the titles r.szám, érték and átlag end; a changed width needs the
                      // title string changed with it.
                      for (Rows r{t}; r.row < t.rowCount(); ++r.row)
                          lines << PadRight(r.s("ugyfel_nev"), 16) + PadLeft(r.display("rendelesszam"), 7)
                                       + PadLeft(r.display("ertek"), 8) + PadLeft(r.display("atlag"), 7);
                      ProductClosing(lines);
                  }});
        f.insert(QStringLiteral("aForgHet"),
                 {QStringLiteral("Megoszlás a hét napjaira"), plainPeriod, QStringLiteral("nap           r.szám   érték"),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) {
                      for (Rows r{t}; r.row < t.rowCount(); ++r.row)
                          lines << PadRight(r.s("hetnapja_nev"), 16) + PadLeft(r.display("rendeldb"), 6)
                                       + PadLeft(r.display("osszar"), 8);
                      ProductClosing(lines);
                  }});
        // One form under two actions: the text is the same, and any difference between them has to
        // come from the rows read.
        const TextForm customers{QStringLiteral("Ügyfelek rendelései időszakra"), {}, QString(),
                                 [](MemTable& t, QStringList& lines, const ReportArgs&) {
                                     double total = 0;
                                     for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
                                         lines << PadRight(r.s("ugyfel_nev"), 15)
                                                      + PadRight(r.s("cim_cim") + QLatin1Char(' ') + r.s("cim_hazszam"), 18)
                                                      + PadLeft(r.amount("ossz"), 7);
                                         total += r.f("ossz");
                                     }
                                     TotalClosing(lines, total, 32);
                                 }};
        f.insert(QStringLiteral("aNyomUgyfelIdoszak"), customers);
        f.insert(QStringLiteral("aNyomUgyfelIdoszak2"), customers);
        f.insert(QStringLiteral("aNyomRendelIdoszak"),
                 {QStringLiteral("Rendelések kategóriánként"), {}, QString(),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) {
                      QString day;
                      double total = 0;
                      for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
                          const QString d = r.display("dat_kiadva");
                          if (r.row == 0 || d != day) {
                              day = d;
                              lines << QStringLiteral("   ") + d << QStringLiteral("   ~~~~~~~~~~");
                          }
                          lines << PadRight(r.s("tipus"), 15) + PadLeft(r.amount("ossz"), 7);
                          total += r.f("ossz");
                      }
                      // The lines of this form are 22 characters wide (15 + 7), hence 14 after the
                      // label instead of the 32 used by the 40-character forms.
                      TotalClosing(lines, total, 14);
                  }});
        f.insert(QStringLiteral("aNyomEtelSzerint"), {QStringLiteral("Tételek rendelései időszakra"), {}, QString(), ItemBody});
        f.insert(QStringLiteral("aRendCikk2"),
                 {QStringLiteral("Előrendelések ételenként"),
                  [](const ReportArgs& a) { return QStringLiteral("    ") + a.from.toString(QStringLiteral("yyyy.MM.dd")); },
                  QString(), ItemBody});
        f.insert(QStringLiteral("aNullaErtek"),
                 {QStringLiteral("Nulla értékű sorok"), plainPeriod, QStringLiteral("dátum      ügyfél"),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) {
                      // Each record takes two lines, the date with the customer and then the
                      // item's name, and no sum is kept.
                      for (Rows r{t}; r.row < t.rowCount(); ++r.row)
                          lines << r.v("datum").toDate().toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char(' ')
                                       + r.display("ugyfel_nev")
                                << QStringLiteral("   * ") + PadLeft(r.display("cikkszam_nev"), 35);
                      lines << QString();
                  }});
        const auto couriers = [](MemTable& t, QStringList& lines, const ReportArgs&) { CourierTotals(t, lines, "ft", true); };
        f.insert(QStringLiteral("aNyomFutarSzerintOssz"),
                 {QStringLiteral("Rendelések futárok szerint időszakra"), {}, QString(), couriers});
        f.insert(QStringLiteral("aKiszDijFutarOssz"),
                 {QStringLiteral("Rendelések futárok szerint időszakra"), {}, QString(), couriers});
        f.insert(QStringLiteral("aNyomRendelSzam"),
                 {QStringLiteral("*** Rendelések futárok szerint időszakra"), {}, QString(),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) { CourierTotals(t, lines, "ossz", false); }});
        f.insert(QStringLiteral("aNyomRendelFutar"),
                 {QStringLiteral("*** Rendelések futárok szerint részletes"),
                  [](const ReportArgs& a) { return CenterText(PeriodText(a.from, a.to), Workstation().charCount + 42); },
                  QString(),
                  [](MemTable& t, QStringList& lines, const ReportArgs&) {
                      QString courier, day, order;
                      double total = 0;
                      for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
                          // Each level includes the one above it, so a new courier also forces a
                          // new day and a new order heading. If one courier ends on 2024.03.05
                          // with order 12 and the next starts with the same day and number, all
                          // three headings are still printed; comparing the values alone would
                          // print only the courier's.
                          const bool newCourier = r.row == 0 || r.s("futar") != courier;
                          const bool newDay = newCourier || r.display("datum") != day;
                          const bool newOrder = newDay || r.s("rendel") != order;
                          if (newCourier) {
                              courier = r.s("futar");
                              lines << QString() << QStringLiteral("  ") + courier + QLatin1Char(' ') + r.s("futar_nev");
                          }
                          if (newDay) {
                              day = r.display("datum");
                              lines << QString() << QStringLiteral("***  Dátum: ") + day << QString();
                          }
                          if (newOrder) {
                              order = r.s("rendel");
                              // Order 37 is printed as 0037.
                              lines << QString() << ZeroPad(NullToInt(r.v("rendel")), 4) + QStringLiteral(", ") + r.s("ugyfel_nev")
                                    << QString();
                          }
                          lines << PadRight(r.s("cikkszam"), 11) + PadRight(r.s("cikkszam_nev"), 15)
                                       + PadLeft(r.amount("db"), 7) + PadLeft(r.amount("ar"), 7);
                          total += r.f("ar");
                      }
                      const QString rule(40, u'-');
                      lines << rule << QStringLiteral("Összesen") + PadLeft(Amount(total), 32) << rule;
                  }});
        const TextForm courierList{
            QStringLiteral("Rendelések futárok szerint időszakra"), {}, QString(),
            [](MemTable& t, QStringList& lines, const ReportArgs&) {
                QString name;
                int count = 0;
                double sum = 0, total = 0;
                // Writes the closing line of the courier held in name, count and sum. It captures
                // them by reference, so it has to run before they are set for the next courier.
                auto close = [&] {
                    lines << QString() << QStringLiteral(" *** Futár : ") + PadRight(name, 10) + PadLeft(QString::number(count), 3)
                                              + PadLeft(Amount(sum), 14);
                };
                for (Rows r{t}; r.row < t.rowCount(); ++r.row) {
                    const double ar = r.f("ar");
                    // Rows A 1000, A 2000, B 500: A's heading comes first, and the change to B
                    // closes A with 2 orders and 3000 before B starts at 1 and 500. The grand
                    // total runs on across couriers to 3500.
                    if (r.row == 0 || r.s("futar_nev") != name) {
                        if (r.row > 0)
                            close();
                        name = r.s("futar_nev");
                        lines << QString() << QStringLiteral(" *** ") + PadRight(name, 30) << QString();
                        count = 1;
                        sum = ar;
                    } else {
                        ++count;
                        sum += ar;
                    }
                    lines << QStringLiteral(" ") + PadRight(r.s("ugyfel_nev"), 15) + r.display("datum") + QLatin1Char('/')
                                 + ZeroPad(NullToInt(r.v("rendel")), 4) + PadLeft(Amount(ar), 8);
                    total += ar;
                }
                lines << QString();
                // The loop closes a courier only when the next one begins, so the last is still
                // open here. With no rows there is none to close, and just the total of 0 is
                // printed.
                if (t.rowCount() > 0) {
                    close();
                }
                lines << QString() << QStringLiteral("Összesen") + PadLeft(Amount(total), 32) << QString() << QString();
            }};
        f.insert(QStringLiteral("aNyomFutarSzerint"), courierList);
        f.insert(QStringLiteral("aNyomFutarSzerint2"), courierList);
        return f;
    }();
    return forms;
}

} // namespace

bool HasTextReport(const QString& action)
{
    return Forms().contains(action);
}

QString TextReportSql(const QString& action, const ReportArgs& args)
{
    // Works on a copy, so the caller's arguments stay as they were. The dates, courier, payment
    // type and limit go on unchanged.
    ReportArgs open = args;
    // the zero-value lines keep the first kitchen, the others read every one
    open.kitchen = action == QLatin1String("aNullaErtek") ? 0 : -1;
    open.customer = -1;
    return CatalogueSql(action, open);
}

QStringList TextReportLinesFrom(const QString& action, const ReportArgs& args, MemTable& rows)
{
    const auto it = Forms().constFind(action);
    if (it == Forms().constEnd())
        return {};
    const TextForm& form = it.value();
    QStringList lines;
    AddReportHeader(lines, form.title);
    // A form declared with {} for its period holds an empty function, which tests false and gives
    // the standard indented period.
    lines << (form.period ? form.period(args) : StandardPeriod(args)) << QString();
    if (!form.columnTitles.isEmpty())
        lines << form.columnTitles << QString();
    // Runs even when there are no rows, so an empty period still gives a page with header, title
    // and closing lines. An empty list therefore means that the action has no text form.
    form.body(rows, lines, args);
    AddReportFooter(lines);
    return lines;
}

QStringList TextReportLines(const QString& action, const ReportArgs& args)
{
    if (!HasTextReport(action))
        return {};
    MemTable rows;
    OpenReportData(rows, TextReportSql(action, args));
    // Has to come before the layout, because the bodies that use display take their numbers as the
    // model shows them. Callers that pass their own rows to TextReportLinesFrom must have set the
    // formats themselves.
    ApplyNumberFormats(rows, false);
    // The chosen courier is applied to the rows already read, before the body runs, so the counts
    // and the grand total cover that courier alone.
    if (action == QLatin1String("aNyomFutarSzerint2") && !args.courier.isEmpty())
        KeepCourier(rows, args.courier);
    return TextReportLinesFrom(action, args, rows);
}

bool PrintTextReport(const QString& action, const ReportArgs& args)
{
    const QStringList lines = TextReportLines(action, args);
    // False both for an action without a text form, where nothing is sent to the printer, and when
    // PrintLines itself returns false.
    return !lines.isEmpty() && PrintLines(1, lines, false);
}
