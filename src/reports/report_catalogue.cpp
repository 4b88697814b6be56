/*
 * Describes the printed reports as data and builds them on demand. Specs holds a ReportSpec for
 * each action: its query, columns, groups, totals and page settings. BuildCatalogueReport looks
 * the spec up, lets Bands lay out the page, runs the query into the caller's table and formats it;
 * for the courier lists it also hooks up a second table that is reloaded for each courier.
 * PrintCatalogueReport sits on top and either hands the action to the text printer or outputs the
 * graphic report. ReportCatalogue lists the same actions with captions and period rules, so a new
 * report needs an entry in both.
 */
#include "reports/report_catalogue.h"

#include "core/dataset.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation_settings.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "reports/text_reports.h"

#include <functional>

namespace {

using Sql = std::function<QString(const ReportArgs&)>;

// One group level, passed as it stands to AddReportGroup. The order in ReportSpec::groups is the
// nesting order, outermost first.
struct GroupSpec {
    QString column;
    // The column to display when it differs from the grouping one, as futar_nev for futar;
    // otherwise empty.
    QString shown;
    // An expression worked out while printing, such as Count or Total builds. It is empty for the
    // levels of aNyomRendelFutar, which have no footer text.
    QString footer;
};

// What sets one report apart from the standard layout. Bands reads the layout fields,
// BuildCatalogueReport the query, subtitle and number format ones. The defaults suit a 75 mm wide
// report with the period as its subtitle.
struct ReportSpec {
    QString name;
    QString title;
    bool subtitle = true;
    // A function and not a fixed text, since the dates, kitchen, customer and limit are known only
    // when the report is asked for.
    Sql sql;
    QVector<ReportColumn> columns;
    QVector<ReportColumn> second;
    QVector<GroupSpec> groups;
    QString summary;
    bool shortVersion = false;       // "Ravio V…" in the footer
    double pageWidth = 75;
    bool noTopRightMargin = false;
    // Set it only for actions that PrintTextReport handles, because PrintCatalogueReport passes
    // them there when the workstation's grafikus is off.
    bool hasText = false;
    bool stockFormats = false;       // the stock reports' number formats, labels translated
    // the subtitle when it is not the period
    std::function<QString(const ReportArgs&)> subtitleText;
    // what only this report adds to the frame
    std::function<void(ReportDefinition&, const ReportArgs&)> extra;
};

QString D(const QDate& d)
{
    return SqlDate(d);
}

// Folds any negative kitchen to -1: -5 is sent as -1, while 0 and 3 go through unchanged.
QString Kitchen(const ReportArgs& a)
{
    return QString::number(a.kitchen < 0 ? -1 : a.kitchen);
}

// A query of the catalogue with its date parameters written in.
QString QueryText(const QStringList& lines, const QString& d1, const QString& d2, const ReportArgs& a)
{
    // Plain text replacement. The date markers are parameters because the queries use two
    // spellings, :d1 with :d2 and :pd1 with :pd2. A marker must not turn up anywhere else in the
    // query text, or it would be replaced there too. :praktar matters only to the query of
    // aNullaErtek; in the others there is nothing to replace.
    QString sql = lines.join(QLatin1Char('\n'));
    sql.replace(d1, D(a.from)).replace(d2, D(a.to));
    return sql.replace(QStringLiteral(":praktar"), Kitchen(a));
}

// Builds an expression for the report engine, not finished text. With "tétel" and "ossz" it gives
// 'Összesen: '+COUNT+' tétel, '+ followed by the sum of ossz and +' értékben'. The unit lands
// inside a quoted piece, so it must not contain an apostrophe.
QString Count(const QString& unit, const QString& column)
{
    return QStringLiteral("'Összesen: '+COUNT+' ") + unit + QStringLiteral(", '+") + SumExpression(column)
           + QStringLiteral("+' értékben'");
}

// Count with 'Mindösszesen' in place of 'Összesen', to tell the closing line of the report from
// the group footers above it.
QString GrandCount(const QString& unit, const QString& column)
{
    return QStringLiteral("'Mindösszesen: '+COUNT+' ") + unit + QStringLiteral(", '+") + SumExpression(column)
           + QStringLiteral("+' értékben'");
}

QString Total(const QString& column)
{
    return QStringLiteral("'Összesen: '+") + SumExpression(column);
}

const Qt::Alignment R = Qt::AlignRight;

// Decodes the literals as UTF-8 because the titles carry Hungarian accents. The weight is relative
// to the other columns of the same line and is not a width in millimetres, so a column alone on
// its line can simply have 1.
ReportColumn Col(const char* title, const char* field, double weight, Qt::Alignment a = Qt::AlignLeft,
                 const QString& format = QString())
{
    return ReportColumn(QString::fromUtf8(title), QString::fromUtf8(field), weight, a, format);
}

// The courier's block under the group header: captions in italics, the
// values of sp_futarszamol2 right-aligned after them.
void AddCourierBlock(ReportDefinition& report)
{
    // Needs a group already on the report; Bands calls extra last, so the futar group is there by
    // then. Everything below is placed from the current header height, so it comes under what
    // AddReportGroup has put in the header.
    ReportGroup& g = report.groups.first();
    const double width = report.page.printableWidth();
    QFont caption = ReportDetailFont();
    caption.setItalic(true);
    const double line = ReportRowHeight(caption);
    const struct { const char* caption; const char* field; bool bold; } rows[] = {
        {"Forgalom", "forgalom", true},       {"Címek száma", "cimek", false}, {"Napidíj", "napidij", false},
        {"Címpénz", "cimpenz", false},        {"Kiszállás", "kiszallas", false}, {"Jegy", "jegy", false},
        {"Bérköltség", "berkolt", true},      {"Leadandó", "leadando", true}, {"Előre fizetve", "forgalom2", true},
        {"Megtett km", "km", false},          {"Extra címpénz", "extracimpenz", false},
    };
    // Each pass takes the old header height as its top and then grows the header by one line, so
    // the eleven rows stack without overlapping. With the title line that follows, the header
    // gains twelve lines plus 0.5 in all.
    for (const auto& r : rows) {
        const double top = g.header.height;
        g.header.height += line;
        g.header.addLabel(QRectF(2, top, width * 0.5, line), QString::fromUtf8(r.caption), caption);
        QFont value = ReportDetailFont();
        value.setBold(r.bold);
        ReportElement e;
        e.kind = ReportElementKind::Field;
        // The right half of the printable width, less 1 at the edge: with a width of 70 the box
        // starts at 35 and is 34 wide.
        e.rect = QRectF(width * 0.5, top, width * 0.5 - 1, line);
        e.text = QString::fromUtf8(r.field);
        // Makes the field read from the courier's own table and not from the rows of the report.
        // The name must equal the one WireCourierBlock registers.
        e.dataset = QStringLiteral("szamol");
        e.format = kReportTotalFormat;
        e.font = value;
        e.alignment = Qt::AlignRight;
        g.header.add(e);
    }
    // the column titles of the orders under the block
    const QVector<ReportColumn> titles{Col("Ssz.", "", 0.6), Col("ügyfél", "", 2.4), Col("Dátum", "", 1.3),
                                       Col("érték", "", 1.2, R)};
    // The order columns of this report have empty titles, so their headings go here, at the foot
    // of the group header. The weights 0.6, 2.4, 1.3 and 1.2 repeat those of the spec's columns
    // and have to change together with them, or the headings no longer stand over their values.
    // The extra 0.5 leaves a small gap under the headings.
    const double top = g.header.height;
    g.header.height += line + 0.5;
    const QVector<QRectF> rects = ReportColumnRects(report.page, titles, top, line);
    for (int i = 0; i < titles.size(); ++i)
        g.header.addLabel(rects.at(i), titles.at(i).title, ReportColumnTitleFont(), titles.at(i).alignment);
}

const QHash<QString, ReportSpec>& Specs()
{
    // Built once, on the first call, and not changed afterwards, so the references SpecOf hands
    // out stay valid while the program runs.
    static const QHash<QString, ReportSpec> specs = [] {
        QHash<QString, ReportSpec> s;
        // Makes the query function for procedures that take kitchen, from, to. The lambda keeps
        // proc as a bare pointer, which holds up because string literals are passed; a temporary
        // buffer would be gone when the query is built.
        auto kdd = [](const char* proc) {
            return Sql([proc](const ReportArgs& a) {
                return QStringLiteral("CALL %1(%2,%3,%4);").arg(QLatin1String(proc), Kitchen(a), D(a.from), D(a.to));
            });
        };
        // The same call with the kitchen last. The parameter order of the procedure decides
        // between the two: with the wrong one the kitchen number would land in a date parameter.
        auto ddk = [](const char* proc) {
            return Sql([proc](const ReportArgs& a) {
                return QStringLiteral("CALL %1(%2,%3,%4);").arg(QLatin1String(proc), D(a.from), D(a.to), Kitchen(a));
            });
        };
        {
            ReportSpec r;
            r.name = QStringLiteral("QrNyomNapi");
            r.title = QStringLiteral("Forgalom kimutatás");
            r.subtitle = false;
            // every kitchen, whatever the workstation's
            r.sql = [](const ReportArgs& a) {
                return QStringLiteral("CALL sp_nynap(-1,%1,%2);").arg(D(a.from), D(a.to));
            };
            r.columns = {Col("", "tipus", 3), Col("", "crendel", 1, R), Col("", "ossz", 1.6, R)};
            r.groups = {{QStringLiteral("blokk"), QString(), Total(QStringLiteral("ossz"))}};
            s.insert(QStringLiteral("aNyomNapi"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrUgyfelForg");
            r.title = QStringLiteral("Ügyfelek rendelései");
            // A negative customer is sent as -1. The two actions stored below share this spec, so
            // only the value of args.customer can narrow the list to one customer.
            r.sql = [](const ReportArgs& a) {
                return QStringLiteral("CALL sp_nyomuido(%1,%2,%3,%4);")
                    .arg(Kitchen(a), D(a.from), D(a.to), QString::number(a.customer < 0 ? -1 : a.customer));
            };
            r.pageWidth = 73;
            r.noTopRightMargin = true;
            r.columns = {Col("ügyfél", "ugyfel_nev", 3), Col("Rendelésszám", "renddb", 1.3, R),
                         Col("Összérték", "ossz", 1.4, R)};
            r.second = {Col("", "cimstr", 1)};
            r.summary = Total(QStringLiteral("ossz"));
            r.hasText = true;
            s.insert(QStringLiteral("aNyomUgyfelIdoszak"), r);
            s.insert(QStringLiteral("aNyomUgyfelIdoszak2"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrTop50");
            r.title = QStringLiteral("Ügyfél TOP50");
            r.sql = [](const ReportArgs& a) {
                // ORDER BY 3 means the third selected column, ertek, so customers are ranked by
                // value and not by number of orders. Moving or adding a column in front of it
                // would change the ranking.
                QStringList lines{QStringLiteral("SELECT"), QStringLiteral(" ugyfel.ugyfel_nev,"),
                                  QStringLiteral(" COUNT(rendeles.rendeles) AS rendelesszam,"),
                                  QStringLiteral(" SUM(rendeles.ar) AS ertek,"),
                                  QStringLiteral(" AVG(rendeles.ar) AS atlag"), QStringLiteral("FROM rendeles"),
                                  QStringLiteral(" INNER JOIN ugyfel ON (rendeles.ugyfel=ugyfel.ugyfel)"),
                                  QStringLiteral("WHERE (rendeles.dat_kiadva BETWEEN :d1 AND :d2) AND (rendeles.storno='N')"),
                                  QStringLiteral("GROUP BY ugyfel.ugyfel_nev"), QStringLiteral("ORDER BY 3 DESC"),
                                  QStringLiteral("LIMIT 50;")};
                // Puts the asked number in place of the 50 written above. A negative limit is
                // raised to 0 first, since SQL does not accept a negative LIMIT.
                SetSqlLimit(lines, std::max(0, a.limit));
                return QueryText(lines, QStringLiteral(":d1"), QStringLiteral(":d2"), a);
            };
            r.columns = {Col("Ügyfél", "ugyfel_nev", 3), Col("R.szám", "rendelesszam", 1, R),
                         Col("Átlag", "atlag", 1.4, R, QStringLiteral("### ### ##0.00")), Col("Érték", "ertek", 1.4, R)};
            r.summary = Total(QStringLiteral("ertek"));
            r.hasText = true;
            s.insert(QStringLiteral("aTop50"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrRendKat");
            r.title = QStringLiteral("Rendelések kategóriánként");
            r.sql = kdd("sp_nyomrido");
            r.columns = {Col("", "tipus", 3), Col("", "osszdb", 1, R), Col("", "ossz", 1.5, R)};
            r.groups = {{QStringLiteral("dat_kiadva"), QString(), Count(QStringLiteral("tétel"), QStringLiteral("ossz"))}};
            r.summary = Count(QStringLiteral("tétel"), QStringLiteral("ossz"));
            r.hasText = true;
            s.insert(QStringLiteral("aNyomRendelIdoszak"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrRendCikk");
            r.title = QStringLiteral("Tételek rendelései időszakra");
            r.sql = kdd("sp_nyometel");
            r.columns = {Col("", "cikkszam_nev", 3), Col("", "osszdb", 1, R), Col("", "osszar", 1.5, R)};
            r.groups = {{QStringLiteral("tipus"), QString(), Count(QStringLiteral("tétel"), QStringLiteral("osszar"))}};
            r.summary = GrandCount(QStringLiteral("tétel"), QStringLiteral("osszar"));
            r.hasText = true;
            s.insert(QStringLiteral("aNyomEtelSzerint"), r);
            // The insert above stored a copy, so r can be altered for the next action without
            // touching aNyomEtelSzerint. The columns, the group and the summary carry over, so
            // sp_nyometel2 has to return the same column names.
            r.name = QStringLiteral("QrRendCikk2");
            r.title = QStringLiteral("Előrendelések ételenként");
            // This report covers a single day: only args.from goes into the query, and the
            // subtitle below repeats it as both ends of the period.
            r.sql = [](const ReportArgs& a) {
                return QStringLiteral("CALL sp_nyometel2(%1,%2);").arg(Kitchen(a), D(a.from));
            };
            r.subtitleText = [](const ReportArgs& a) { return PeriodText(a.from, a.from); };
            s.insert(QStringLiteral("aRendCikk2"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrForgBesMost");
            r.title = QStringLiteral("Forgalom besorolásonként");
            r.sql = [](const ReportArgs& a) {
                // The outer join to besorolas keeps items that have no category: their turnover
                // comes as a row with a null kategoria and still counts in the summary. An inner
                // join would leave them out of the total.
                QStringList lines{QStringLiteral("SELECT"), QStringLiteral(" besorolas.besorolas_nev AS kategoria,"),
                                  QStringLiteral(" SUM(rendeles_sor.db*rendeles_sor.ar) AS osszar"),
                                  QStringLiteral("FROM rendeles"),
                                  QStringLiteral(" INNER JOIN rendeles_sor ON (rendeles.rendeles=rendeles_sor.rendeles)"),
                                  QStringLiteral(" INNER JOIN cikkszam ON (rendeles_sor.cikkszam = cikkszam.cikkszam)"),
                                  QStringLiteral(" LEFT OUTER JOIN besorolas ON (cikkszam.besorolas=besorolas.besorolas)"),
                                  QStringLiteral("WHERE (rendeles.kiadva='I') AND (rendeles.storno='N')"),
                                  QStringLiteral("GROUP BY besorolas.besorolas_nev"), QStringLiteral("ORDER BY 1;")};
                // taken-off lines are no turnover
                AppendSqlWhere(lines, QStringLiteral(" AND (rendeles_sor.storno='N')"));
                // These conditions belong in the WHERE part, ahead of GROUP BY, so they cannot
                // simply be added to the end of the list. The dates are written in directly, which
                // is why this query has no markers and does not go through QueryText.
                AppendSqlWhere(lines, QStringLiteral(" AND (rendeles.datum BETWEEN ") + D(a.from) + QStringLiteral(" AND ")
                                          + D(a.to) + QStringLiteral(")"));
                return lines.join(QLatin1Char('\n'));
            };
            r.columns = {Col("Besorolás", "kategoria", 3), Col("Összesen", "osszar", 1.5, R)};
            r.summary = Total(QStringLiteral("osszar"));
            r.shortVersion = true;
            s.insert(QStringLiteral("aForgBesMost"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrHetNap");
            r.title = QStringLiteral("Forgalom megoszlás naponként");
            // nap is selected but not printed: ORDER BY 1 sorts on it, so the days run from Monday
            // to Sunday and not by name. WEEKDAY gives 0 for Monday, hence the +1; a Wednesday is
            // 2 and becomes 3.
            r.sql = [](const ReportArgs& a) {
                // hetnapja numbers the days from Monday (1) to Sunday (7)
                return QueryText({QStringLiteral("SELECT"), QStringLiteral(" WEEKDAY(rendeles.datum)+1 nap,"),
                                  QStringLiteral(" hetnapja.hetnapja_nev,"), QStringLiteral(" COUNT(*) rendeldb,"),
                                  QStringLiteral(" SUM(rendeles.ar) AS osszar"), QStringLiteral("FROM rendeles"),
                                  QStringLiteral(" JOIN hetnapja ON ((WEEKDAY(rendeles.datum) + 1) = hetnapja.hetnapja)"),
                                  QStringLiteral("WHERE rendeles.datum BETWEEN :d1 AND :d2"),
                                  QStringLiteral("GROUP BY WEEKDAY(rendeles.datum),hetnapja.hetnapja_nev"),
                                  QStringLiteral("ORDER BY 1;")},
                                 QStringLiteral(":d1"), QStringLiteral(":d2"), a);
            };
            r.columns = {Col("Nap", "hetnapja_nev", 2.5), Col("Rendelésszám", "rendeldb", 1.4, R),
                         Col("érték", "osszar", 1.5, R)};
            r.summary = Total(QStringLiteral("osszar"));
            r.hasText = true;
            s.insert(QStringLiteral("aForgHet"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrElorendeles");
            r.title = QStringLiteral("Előrendelések");
            r.sql = ddk("sp_nyomelorendeles");
            r.columns = {Col("", "ido", 1), Col("", "ugyfel_nev", 3), Col("", "ar", 1.4, R)};
            r.second = {Col("", "ugyfcim", 1)};
            r.groups = {{QStringLiteral("datum"), QString(), Count(QStringLiteral("rendelés"), QStringLiteral("ar"))}};
            r.summary = GrandCount(QStringLiteral("rendelés"), QStringLiteral("ar"));
            s.insert(QStringLiteral("aElorendelesLista"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrNullaErtek");
            r.title = QStringLiteral("Nulla értékű sorok");
            r.sql = [](const ReportArgs& a) {
                return QueryText({QStringLiteral("SELECT"), QStringLiteral(" rendeles.datum,"),
                                  QStringLiteral(" ugyfel.ugyfel_nev,"), QStringLiteral(" rendeles_sor.cikkszam_nev,"),
                                  QStringLiteral(" rendeles_sor.db,"), QStringLiteral(" rendeles_sor.ar"),
                                  QStringLiteral("FROM rendeles"),
                                  QStringLiteral(" INNER JOIN ugyfel ON (rendeles.ugyfel=ugyfel.ugyfel)"),
                                  QStringLiteral(" INNER JOIN rendeles_sor ON (rendeles.rendeles=rendeles_sor.rendeles)"),
                                  QStringLiteral("WHERE (rendeles_sor.ar=0) AND (rendeles.dat_kiadva BETWEEN :pd1 AND :pd2) AND (rendeles.raktar=:praktar)"),
                                  QStringLiteral("ORDER BY 1,2,3;")},
                                 QStringLiteral(":pd1"), QStringLiteral(":pd2"), a);
            };
            r.columns = {Col("Dátum", "datum", 1.2), Col("ügyfél", "ugyfel_nev", 3)};
            // A column with neither title nor field prints nothing and only takes up width, which
            // indents the item line under its order. The list of aNyomFutarSzerint does the same
            // with its address line.
            r.second = {Col("", "", 0.3), Col("", "cikkszam_nev", 3), Col("", "db", 1, R)};
            r.summary = QStringLiteral("'Összesen: '+COUNT");
            r.hasText = true;
            s.insert(QStringLiteral("aNullaErtek"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrStornoSor");
            r.title = QStringLiteral("Sztornózott sorok");
            // ORDER BY datum keeps the rows of a day together, as the datum group needs. In
            // another order one day could break into several groups, each with its own footer.
            r.sql = [](const ReportArgs& a) {
                return QueryText({QStringLiteral("SELECT * FROM vw_toroltsor"),
                                  QStringLiteral("WHERE (datum BETWEEN :pd1 AND :pd2)"),
                                  QStringLiteral("ORDER BY datum, rendeles;")},
                                 QStringLiteral(":pd1"), QStringLiteral(":pd2"), a);
            };
            r.columns = {Col("", "rendeles", 0.8), Col("", "ugyfel_nev", 2), Col("", "cikkszam_nev", 2.4)};
            r.second = {Col("", "megjegyzes", 3), Col("", "db", 1, R)};
            const QString n = QStringLiteral("'Összesen: '+COUNT+' törölt sor'");
            r.groups = {{QStringLiteral("datum"), QString(), n}};
            r.summary = n;
            s.insert(QStringLiteral("aToroltSorok"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFutarForg");
            r.title = QStringLiteral("Rendelések futárok szerint");
            r.sql = ddk("sp_nyomfutar");
            r.columns = {Col("", "rendel", 0.6), Col("", "ugyfel_nev", 2.4), Col("", "datum", 1.3),
                         Col("", "ar", 1.2, R)};
            r.second = {Col("", "", 0.3), Col("", "ugyfcim", 3)};
            r.groups = {{QStringLiteral("futar"), QStringLiteral("futar_nev"),
                         Count(QStringLiteral("tétel"), QStringLiteral("ar"))}};
            r.summary = GrandCount(QStringLiteral("tétel"), QStringLiteral("ar"));
            r.hasText = true;
            // Adds header fields that read the dataset szamol. BuildCatalogueReport supplies that
            // dataset only for the actions IsCourierList names, so a further action stored with
            // this spec has to be added there as well.
            r.extra = [](ReportDefinition& report, const ReportArgs&) { AddCourierBlock(report); };
            s.insert(QStringLiteral("aNyomFutarSzerint"), r);
            s.insert(QStringLiteral("aNyomFutarSzerint2"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFutarOssz");
            r.title = QStringLiteral("Futárok forgalma összesen");
            r.sql = ddk("sp_nyomfutarossz");
            r.columns = {Col("Futár", "futar", 3), Col("Rend.szám", "rdb", 1.2, R), Col("érték", "ft", 1.5, R)};
            r.summary = QStringLiteral("'Összesen: '+SUM(rdb)+' cím, '+") + SumExpression(QStringLiteral("ft"))
                        + QStringLiteral("+' értékben.'");
            r.hasText = true;
            s.insert(QStringLiteral("aNyomFutarSzerintOssz"), r);
            // The delivery fee report reuses the layout and changes only the title, the procedure
            // and the third heading. Its procedure must therefore return futar, rdb and ft too,
            // because the columns and the summary still refer to them.
            r.title = QStringLiteral("Kiszállítási díj összesen");
            r.sql = ddk("sp_nyomfutarosszcim");
            r.columns[2].title = QStringLiteral("Kisz.díj");
            s.insert(QStringLiteral("aKiszDijFutarOssz"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFutarRendSzam");
            r.title = QStringLiteral("Futárok címei összesen");
            r.sql = ddk("sp_nyomszam");
            r.columns = {Col("Futár", "futar", 3), Col("Rend.szám", "ossz", 1.2, R)};
            r.hasText = true;
            s.insert(QStringLiteral("aNyomRendelSzam"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFutarReszletes");
            r.title = QStringLiteral("Rendelések futáronként (részletes)");
            r.sql = ddk("sp_nyomrfut");
            r.columns = {Col("Termék", "cikkszam_nev", 3), Col("Mennyiség", "db", 1.2, R), Col("érték", "ar", 1.3, R)};
            // Courier, then day, then order. None of the levels has a footer, so the counting and
            // adding up is left to the summary.
            r.groups = {{QStringLiteral("futar"), QString(), QString()},
                        {QStringLiteral("datum"), QString(), QString()},
                        {QStringLiteral("rendel"), QString(), QString()}};
            r.summary = GrandCount(QStringLiteral("tétel"), QStringLiteral("ar"));
            r.hasText = true;
            // Index 2 is the rendel group, so reordering the groups above means changing it here.
            // The name starts at 30% of the printable width, at 21 of 70, and reaches the right
            // edge; the left part of that line stays free for what the group itself shows.
            r.extra = [](ReportDefinition& report, const ReportArgs&) {
                // the customer at the right of the order's header
                ReportGroup& order = report.groups[2];
                QFont bold = ReportDetailFont();
                bold.setBold(true);
                const double width = report.page.printableWidth();
                order.header.addField(QRectF(width * 0.3, 0, width * 0.7, ReportRowHeight(bold)),
                                      QStringLiteral("ugyfel_nev"), bold, Qt::AlignRight);
            };
            s.insert(QStringLiteral("aNyomRendelFutar"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFiztip");
            r.title = QStringLiteral("Rendelések fizetési módonként");
            // A negative payment type is sent as -1. Both actions stored below use this spec, so
            // args.paymentType alone can make one of them a list of a single payment type.
            r.sql = [](const ReportArgs& a) {
                return QStringLiteral("CALL sp_nyomfiztip(%1,%2,%3,%4);")
                    .arg(Kitchen(a), D(a.from), D(a.to), QString::number(a.paymentType < 0 ? -1 : a.paymentType));
            };
            r.columns = {Col("Dátum", "dat_kiadva", 1.3), Col("Ügyfél", "ugyfel_nev", 3), Col("Érték", "ar", 1.4, R)};
            r.groups = {{QStringLiteral("fiztip"), QStringLiteral("fiztip_nev"),
                         Count(QStringLiteral("tétel"), QStringLiteral("ar"))}};
            r.summary = GrandCount(QStringLiteral("tétel"), QStringLiteral("ar"));
            s.insert(QStringLiteral("aNyomFiztip"), r);
            s.insert(QStringLiteral("aNyomFiztip2"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrFiztipOssz");
            r.title = QStringLiteral("Fizetési mód összesítő");
            r.sql = ddk("sp_nyomfiztipossz");
            r.columns = {Col("Fizetési mód", "fiztip_nev", 3), Col("Rendelés", "rdb", 1.2, R), Col("Érték", "ft", 1.4, R)};
            r.groups = {{QStringLiteral("dat_kiadva"), QString(), Count(QStringLiteral("tétel"), QStringLiteral("ft"))}};
            r.summary = GrandCount(QStringLiteral("tétel"), QStringLiteral("ft"));
            s.insert(QStringLiteral("aNyomFiztipOssz"), r);
        }
        {
            ReportSpec r;
            r.name = QStringLiteral("QrMinKlt");
            r.title = QStringLiteral("Minimumkészlet alatti cikkek");
            r.subtitle = false;
            // Uses none of the arguments, which goes with the missing subtitle here and with
            // PeriodRule::None in the catalogue.
            r.sql = [](const ReportArgs&) {
                return QStringLiteral("SELECT * FROM vw_nyomminklt\nWHERE (1 = 1)\nORDER BY 1;");
            };
            r.columns = {Col("Megnevezés", "gyujto_kod", 2.4), Col("Ár", "ar", 1.2, R), Col("Min.klt.", "minkeszlet", 1.2, R),
                         Col("Készlet", "db", 1.2, R)};
            r.second = {Col("", "gyujto_nev", 1)};
            r.summary = QStringLiteral("'Összesen: '+COUNT+' tétel'");
            r.shortVersion = true;
            r.stockFormats = true;
            s.insert(QStringLiteral("aNyomMinKlt"), r);
        }
        return s;
    }();
    return specs;
}

// Throws ReportError for an unknown action, so CatalogueSql, BuildCatalogueReport and
// PrintCatalogueReport stop before they run a query or print anything. The reference points into
// the static table and need not be copied.
const ReportSpec& SpecOf(const QString& action)
{
    const auto it = Specs().constFind(action);
    if (it == Specs().constEnd())
        throw ReportError(QStringLiteral("Ismeretlen riport: ") + action);
    return it.value();
}

// Lays out the report without any data. The standard setup comes first because the lines after it
// overwrite some of its values. The page width and margins are settled before the columns, which
// share out the printable width, and extra comes last because it alters groups that must already
// exist.
ReportDefinition Bands(const ReportSpec& spec, const ReportArgs& args)
{
    ReportDefinition report;
    SetupStandardReport(report, spec.name, spec.title, spec.subtitle);
    if (spec.shortVersion)
        report.versionLabel = QStringLiteral("Ravio V") + kProgramVersion;
    // 73 mm without the right margin leaves the standard printable width
    report.page.width = spec.pageWidth;
    if (spec.noTopRightMargin) {
        report.page.topMargin = 0;
        report.page.rightMargin = 0;
    }
    SetReportColumns(report, spec.columns);
    if (!spec.second.isEmpty())
        AddReportSecondLine(report, spec.second);
    for (const GroupSpec& g : spec.groups)
        AddReportGroup(report, g.column, g.shown, g.footer);
    if (!spec.summary.isEmpty())
        SetReportSummary(report, spec.summary);
    if (spec.extra)
        spec.extra(report, args);
    return report;
}

// Makes the courier block follow the groups of the report. The report keeps the address of block
// and the callback a reference to it, so block must outlive the report. The futar group must
// already be there as the first one.
void WireCourierBlock(ReportDefinition& report, const ReportArgs& args, MemTable& block)
{
    report.datasets.insert(QStringLiteral("szamol"), &block);
    // Copied into the callback because it runs later, while the report is being output, when args
    // may no longer exist.
    const QDate from = args.from;
    const QDate to = args.to;
    // Runs when a new courier begins and fetches the figures of that courier for the same period.
    // The table is emptied first so that nothing of the previous courier stays in it, and first()
    // puts it on the row that the header fields read. The courier's value goes through SqlQuote
    // because it is text inside a query.
    report.groups.first().onNewGroup = [&block, from, to](const ReportContext& c) {
        block.clear();
        OpenReportData(block, QStringLiteral("CALL sp_futarszamol2(%1,%2,%3);")
                                  .arg(SqlDate(from), SqlDate(to), SqlQuote(c.value(QStringLiteral("futar")))));
        ApplyNumberFormats(block, false);
        block.first();
    };
}

// Has to name each action whose spec calls AddCourierBlock. One left out would have header fields
// reading a dataset that was never registered.
bool IsCourierList(const QString& action)
{
    return action == QLatin1String("aNyomFutarSzerint") || action == QLatin1String("aNyomFutarSzerint2");
}

// Static because the report returned by BuildCatalogueReport still points to it; a local table
// would be gone by then. All courier lists share this one table, so finish with one such report
// before running the next.
MemTable& CourierBlockTable()
{
    static MemTable table;
    return table;
}

} // namespace

// Removes the rows of the other couriers in place. The match is exact and case-sensitive, so a
// name that does not occur leaves the table empty. The rows must have a futar column.
void KeepCourier(MemTable& rows, const QString& courier)
{
    const int f = rows.fieldIndex(QStringLiteral("futar"));
    // Goes from the last row to the first because a deletion moves the later rows up. Going
    // forward, deleting row 1 would bring the old row 2 to index 1, and the loop would step past
    // it unchecked.
    for (int r = rows.rowCount() - 1; r >= 0; --r)
        if (rows.value(r, f).toString() != courier)
            rows.deleteRow(r);
}

const QVector<CatalogueEntry>& ReportCatalogue()
{
    using P = PeriodRule;
    // The first value must be a key of Specs, and the third repeats the name in that spec. Actions
    // that share a spec, such as aNyomFiztip and aNyomFiztip2, still have separate entries, since
    // their captions differ. A caption here is independent of the title printed on the report.
    static const QVector<CatalogueEntry> entries{
        {"aNyomNapi", QStringLiteral("Napi rendelés összesen"), QStringLiteral("QrNyomNapi"), P::Today},
        {"aNyomUgyfelIdoszak", QStringLiteral("Ügyfelek rendelései időszakra"), QStringLiteral("QrUgyfelForg"), P::Today},
        {"aNyomUgyfelIdoszak2", QStringLiteral("Ügyfelek rendelései időszakra (aktuális ügyfél)"), QStringLiteral("QrUgyfelForg"), P::Today},
        {"aTop50", QStringLiteral("Ügyfél TOP50"), QStringLiteral("QrTop50"), P::Today},
        {"aNyomRendelIdoszak", QStringLiteral("Rendelések időszakra kategóriánként"), QStringLiteral("QrRendKat"), P::Today},
        {"aNyomEtelSzerint", QStringLiteral("Ételek szerinti lista időszakra"), QStringLiteral("QrRendCikk"), P::Today},
        {"aRendCikk2", QStringLiteral("Előrendelések ételenként"), QStringLiteral("QrRendCikk2"), P::Day},
        {"aForgBesMost", QStringLiteral("Forgalom besorolásonként"), QStringLiteral("QrForgBesMost"), P::Month},
        {"aForgHet", QStringLiteral("Forgalom megoszlás hét napjaira"), QStringLiteral("QrHetNap"), P::Month},
        {"aElorendelesLista", QStringLiteral("Előrendelések lista"), QStringLiteral("QrElorendeles"), P::Tomorrow},
        {"aNullaErtek", QStringLiteral("Nulla értékű sorok a bizonylatokon"), QStringLiteral("QrNullaErtek"), P::Year},
        {"aToroltSorok", QStringLiteral("Törölt sorok"), QStringLiteral("QrStornoSor"), P::Month},
        {"aNyomFutarSzerint", QStringLiteral("Futárok szerinti lista időszakra"), QStringLiteral("QrFutarForg"), P::Today},
        {"aNyomFutarSzerint2", QStringLiteral("Futárok szerinti lista időszakra (egy futár)"), QStringLiteral("QrFutarForg"), P::Today},
        {"aNyomFutarSzerintOssz", QStringLiteral("Futárok szerinti lista időszakra összesen"), QStringLiteral("QrFutarOssz"), P::Today},
        {"aKiszDijFutarOssz", QStringLiteral("Kiszállítási díj összesítés"), QStringLiteral("QrFutarOssz"), P::Today},
        {"aNyomRendelSzam", QStringLiteral("Rendelések száma futáronként"), QStringLiteral("QrFutarRendSzam"), P::Today},
        {"aNyomRendelFutar", QStringLiteral("Rendelések futárok szerint részletes"), QStringLiteral("QrFutarReszletes"), P::Today},
        {"aNyomFiztip", QStringLiteral("Rendelések fizetési módonként"), QStringLiteral("QrFiztip"), P::Month},
        {"aNyomFiztip2", QStringLiteral("Rendelések fizetési módonként (egy fiz.mód)"), QStringLiteral("QrFiztip"), P::Month},
        {"aNyomFiztipOssz", QStringLiteral("Fizetési módonkénti összesítő"), QStringLiteral("QrFiztipOssz"), P::Today},
        {"aNyomMinKlt", QStringLiteral("Minimumkészlet alatti tételek"), QStringLiteral("QrMinKlt"), P::None},
    };
    return entries;
}

// Answers an unknown action with nullptr, unlike SpecOf, which throws, so callers have to check.
// The pointer leads into the static list and stays valid while the program runs.
const CatalogueEntry* FindCatalogueEntry(const QString& action)
{
    for (const CatalogueEntry& e : ReportCatalogue())
        if (QLatin1String(e.action) == action)
            return &e;
    return nullptr;
}

// Gives the query text without running it. BuildCatalogueReport calls the same function of the
// spec, so equal arguments lead to the same text in both.
QString CatalogueSql(const QString& action, const ReportArgs& args)
{
    return SpecOf(action).sql(args);
}

// Fills rows and returns a report that points to it, so the caller must keep rows alive and in
// place until the report has been output.
ReportDefinition BuildCatalogueReport(const QString& action, const ReportArgs& args, MemTable& rows)
{
    const ReportSpec& spec = SpecOf(action);
    ReportDefinition report = Bands(spec, args);
    if (spec.stockFormats)
        TranslateReport(report);
    SetReportLeftMargin(report, Workstation().balMargo);
    // A spec's own subtitle text takes the place of the period; aRendCikk2 uses this to show its
    // single day. Specs without a subtitle skip the step.
    if (spec.subtitle)
        SetReportSubtitle(report, spec.subtitleText ? spec.subtitleText(args) : PeriodText(args.from, args.to));
    OpenReportData(rows, spec.sql(args));
    // The stock report takes its quantity format from the formatdbklt setting; the other reports
    // get the general number formats.
    if (spec.stockFormats)
        ApplyStockFormats(rows, Beall().formatdbklt, false);
    else
        ApplyNumberFormats(rows, false);
    // Done before the report is output, so the footers and the summary cover only the rows that
    // are left. An empty courier keeps them all, which is how the same query serves the full list
    // and the one for a single courier.
    if (IsCourierList(action) && !args.courier.isEmpty())
        KeepCourier(rows, args.courier);
    if (IsCourierList(action))
        WireCourierBlock(report, args, CourierBlockTable());
    report.data = &rows;
    return report;
}

ReportOutcome PrintCatalogueReport(const QString& action, const ReportArgs& args)
{
    const ReportSpec& spec = SpecOf(action);
    // Both conditions count: with grafikus off, a report without a text form still goes out in the
    // graphic form below. The text branch passes on only the action and the arguments, so no
    // report is built here for it.
    if (spec.hasText && !Workstation().grafikus) {
        PrintTextReport(action, args);
        return ReportOutcome::TextForm;
    }
    // Declared before the report, which points to it: locals are destroyed in reverse order, so
    // the rows outlast the report and stay available all through OutputReport.
    MemTable rows;
    ReportDefinition report = BuildCatalogueReport(action, args, rows);
    return OutputReport(report);
}
