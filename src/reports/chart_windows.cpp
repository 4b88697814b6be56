/*
 * Draws the figures of a period as pie or bar charts in modal windows. The base constructor calls
 * a stored procedure for the current kitchen, keeps its rows and turns them into points; each
 * subclass supplies the procedure and the label and value columns, then draws those points.
 * RunChart is the way in: it asks for the period, picks the window by action name and runs it.
 */
#include "reports/chart_windows.h"

#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "report/report_data.h"
#include "reports/report_launchers.h"

// Only loads the data. The subclass constructor body runs after this one, so it finds m_points
// filled and can draw at once. The procedure name goes into the SQL as bare text, so it must be a
// fixed name.
ReportPeriodChart::ReportPeriodChart(const QString& windowName, const QString& caption, const QString& procedure,
                                     const QString& labelColumn, const QString& valueColumn, const QDate& from,
                                     const QDate& to, QWidget* parent)
    : ReportChartWindow(windowName, caption, parent), m_rows(std::make_unique<MemTable>())
{
    OpenReportData(*m_rows, QStringLiteral("CALL %1(%2,%3,%4);")
                                .arg(procedure)
                                .arg(CurrentSession().kitchen)
                                .arg(SqlDate(from), SqlDate(to)));
    m_points = ChartPoints(*m_rows, labelColumn, valueColumn);
}

// Defined here because the header only forward-declares MemTable, and unique_ptr needs the
// complete type to delete it.
ReportPeriodChart::~ReportPeriodChart() = default;

Tfrm_chFutar::Tfrm_chFutar(const QDate& from, const QDate& to, QWidget* parent)
    : ReportPeriodChart(QStringLiteral("frm_chFutar"), QStringLiteral("Bevételek megoszlása futárok szerint"),
                        QStringLiteral("sp_ch_futar"), QStringLiteral("futar"), QStringLiteral("osszar"), from, to, parent)
{
    showPie(m_points);
}

Tfrm_chMegoszlas::Tfrm_chMegoszlas(const QDate& from, const QDate& to, QWidget* parent)
    : ReportPeriodChart(QStringLiteral("frm_chMegoszlas"), QStringLiteral("Bevételek megoszlása termék típusonként"),
                        QStringLiteral("sp_ch_megoszlas"), QStringLiteral("tipus"), QStringLiteral("osszar"), from, to,
                        parent)
{
    showPie(m_points);
}

Tfrm_chArbevetel::Tfrm_chArbevetel(const QDate& from, const QDate& to, QWidget* parent)
    : ReportPeriodChart(QStringLiteral("frm_chArbevetel"), QStringLiteral("Árbevétel alakulása"),
                        QStringLiteral("sp_ch_arbevetel"), QStringLiteral("dat_kiadva"), QStringLiteral("osszar"), from,
                        to, parent)
{
    showBars(m_points, QStringLiteral("Nettó"));
}

Tfrm_chNyereseg::Tfrm_chNyereseg(const QDate& from, const QDate& to, QWidget* parent)
    : ReportPeriodChart(QStringLiteral("frm_chNyereseg"), QStringLiteral("Nyereség alakulása"),
                        QStringLiteral("sp_ch_nyereseg"), QStringLiteral("datum"), QStringLiteral("osszar"), from, to,
                        parent)
{
    showBars(m_points, QStringLiteral("Nyereség"));
}

const QVector<ChartCommand>& ChartCommands()
{
    // The action names must match the comparisons in RunChart, where an unknown name opens no
    // window.
    static const QVector<ChartCommand> commands{
        {"aChFutar", QStringLiteral("Árbevétel megoszlás futárok szerint")},
        {"aChMegoszlas", QStringLiteral("Árbevétel megoszlás kategóriánként")},
        {"aChArbevetel", QStringLiteral("Árbevétel alakulása")},
        {"aChNyereseg", QStringLiteral("Nyereség alakulása")},
    };
    return commands;
}

void RunChart(const QString& action, QWidget* parent)
{
    QDate from, to;
    // A false answer ends the command before a window exists, so no chart procedure is called.
    if (!AskReportPeriod(PeriodRule::Month, CurrentSession().rights, ServerDate(), from, to))
        return;
    // Owns the window although it also has a Qt parent: it is deleted on leaving this function,
    // which also removes it from the parent's children.
    std::unique_ptr<ReportPeriodChart> w;
    if (action == QLatin1String("aChFutar"))
        w.reset(new Tfrm_chFutar(from, to, parent));
    else if (action == QLatin1String("aChMegoszlas"))
        w.reset(new Tfrm_chMegoszlas(from, to, parent));
    else if (action == QLatin1String("aChArbevetel"))
        w.reset(new Tfrm_chArbevetel(from, to, parent));
    else if (action == QLatin1String("aChNyereseg"))
        w.reset(new Tfrm_chNyereseg(from, to, parent));
    if (w)
        w->exec();
}
