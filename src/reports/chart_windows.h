#pragma once
// The chart windows of a period: the couriers' and the item types' share
// of the turnover as pies, the turnover and the profit day by day as bars
// with the line of their average. Each reads its procedure for the
// workstation's kitchen when it opens.

#include "report/report_chart.h"

#include <QDate>
#include <memory>

class MemTable;

class ReportPeriodChart : public ReportChartWindow {
    Q_OBJECT
public:
    ~ReportPeriodChart() override;
    // The rows the chart shows.
    const MemTable& rows() const { return *m_rows; }
    QVector<ChartPoint> points() const { return m_points; }

protected:
    ReportPeriodChart(const QString& windowName, const QString& caption, const QString& procedure,
                      const QString& labelColumn, const QString& valueColumn, const QDate& from, const QDate& to,
                      QWidget* parent);
    std::unique_ptr<MemTable> m_rows;
    QVector<ChartPoint> m_points;
};

class Tfrm_chFutar : public ReportPeriodChart {
    Q_OBJECT
public:
    Tfrm_chFutar(const QDate& from, const QDate& to, QWidget* parent = nullptr);
};

class Tfrm_chMegoszlas : public ReportPeriodChart {
    Q_OBJECT
public:
    Tfrm_chMegoszlas(const QDate& from, const QDate& to, QWidget* parent = nullptr);
};

class Tfrm_chArbevetel : public ReportPeriodChart {
    Q_OBJECT
public:
    Tfrm_chArbevetel(const QDate& from, const QDate& to, QWidget* parent = nullptr);
};

class Tfrm_chNyereseg : public ReportPeriodChart {
    Q_OBJECT
public:
    Tfrm_chNyereseg(const QDate& from, const QDate& to, QWidget* parent = nullptr);
};

struct ChartCommand {
    const char* action;
    QString caption;
};
// The chart commands of the main window with their captions.
const QVector<ChartCommand>& ChartCommands();

// The main window's chart commands ("aChFutar", "aChMegoszlas",
// "aChArbevetel", "aChNyereseg"): the period (one month back), then the
// window, modally.
void RunChart(const QString& action, QWidget* parent = nullptr);
