#pragma once
// The base of the chart windows: a chart over two columns of a dataset (a
// pie, or bars with the line of their average), with "Nyomtat" (the chart on
// the default printer, through the print backend), "Mentés" (the chart as a
// bitmap file) and "Bezár". The charts have no title and are drawn flat.

#include "ui/list_window.h"

#include <QImage>
#include <QString>
#include <QVector>

class MemTable;
class QChart;
class QChartView;

// One value of a chart: its label and its amount.
struct ChartPoint {
    QString label;
    double value = 0;
};

// The points of a dataset: labelColumn's display text and valueColumn's
// number of every row, in row order.
QVector<ChartPoint> ChartPoints(const MemTable& rows, const QString& labelColumn, const QString& valueColumn);
// The average of the values; 0 without points.
double ChartAverage(const QVector<ChartPoint>& points);
// A pie slice's legend text: its share of the whole in per cent before its
// label ("25% Kovács").
QString PieLegendText(const ChartPoint& point, double total);

class ReportChartWindow : public CommandWindow {
    Q_OBJECT
public:
    QChart* chart() const { return m_chart; }
    QChartView* chartView = nullptr;
    QAction* aNyomtat = nullptr;
    QAction* aMentes = nullptr;
    QAction* aBezar = nullptr;

    // The chart as a picture of the view's size.
    QImage chartImage() const;
    // Prints the chart on the default printer; false after the failure has
    // been shown.
    bool printChart();
    // Asks for a bitmap file and saves the chart in it; false when cancelled
    // or it could not be written (the reason has been shown).
    bool saveChart();

protected:
    ReportChartWindow(const QString& windowName, const QString& caption, QWidget* parent);

    // A pie of the points: every slice marked with its label, the legend
    // with the share before the label.
    void showPie(const QVector<ChartPoint>& points);
    // Bars of the points (blue), each marked with its value, titled
    // seriesTitle, and a red line "Átlagosan" at their average.
    void showBars(const QVector<ChartPoint>& points, const QString& seriesTitle);

private:
    void clearChart();
    QChart* m_chart = nullptr;
};
