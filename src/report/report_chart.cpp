/*
 * Charts two dataset columns in a window that can print or save the picture. ChartPoints turns the
 * rows into label and amount pairs, and a derived window hands them to showPie or showBars, which
 * empty the chart before filling it again. Printing and saving both take their picture from
 * chartImage, so they give what the view shows.
 */
#include "report/report_chart.h"

#include "core/dataset.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "print/print_backend.h"
#include "report/report_engine.h"
#include "ui/form_conventions.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPagedPaintDevice>
#include <QPieSlice>
#include <QValueAxis>

// An unknown column name gives an empty list, not an error. Labels are formatted with their
// column's own display format.
QVector<ChartPoint> ChartPoints(const MemTable& rows, const QString& labelColumn, const QString& valueColumn)
{
    QVector<ChartPoint> points;
    const int label = rows.fieldIndex(labelColumn);
    const int value = rows.fieldIndex(valueColumn);
    if (label < 0 || value < 0)
        return points;
    for (int r = 0; r < rows.rowCount(); ++r)
        points.append({ReportValueText(rows.value(r, label), rows.fields().at(label).displayFormat),
                       NullToFloat(rows.value(r, value))});
    return points;
}

double ChartAverage(const QVector<ChartPoint>& points)
{
    if (points.isEmpty())
        return 0;
    double total = 0;
    for (const ChartPoint& p : points)
        total += p.value;
    return total / points.size();
}

// Shares are rounded one by one, so three equal slices read 33% each and add up to 99. A zero
// total gives 0% instead of a division by zero. The label is inserted last, so a "%1" inside it is
// not taken for a placeholder.
QString PieLegendText(const ChartPoint& point, double total)
{
    const double share = total != 0 ? point.value * 100 / total : 0;
    return QStringLiteral("%1% %2").arg(qRound(share)).arg(point.label);
}

ReportChartWindow::ReportChartWindow(const QString& windowName, const QString& caption, QWidget* parent)
    : CommandWindow(windowName, caption, QSize(640, 480), parent)
{
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { printChart(); }});
    aMentes = addCommand({"aMentes", QStringLiteral("Mentés"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
                          [this] { saveChart(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    m_chart = new QChart();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    // The view takes ownership of the chart, so the window needs no delete for it.
    chartView = new QChartView(m_chart, this);
    chartView->setRenderHint(QPainter::Antialiasing);
    layOutFrame({}, chartView, {});
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
}

void ReportChartWindow::clearChart()
{
    m_chart->removeAllSeries();
    // axes() returns a list of its own, so removing axes does not disturb the loop.
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);
}

void ReportChartWindow::showPie(const QVector<ChartPoint>& points)
{
    clearChart();
    double total = 0;
    for (const ChartPoint& p : points)
        total += p.value;
    auto* series = new QPieSeries();
    for (const ChartPoint& p : points) {
        QPieSlice* slice = series->append(p.label, p.value);
        slice->setLabelVisible(true);
    }
    // The legend has markers for the series only once it is in the chart, so the labels are set
    // after this.
    m_chart->addSeries(series);
    // the legend shows each slice's share before its label
    const QList<QLegendMarker*> markers = m_chart->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < points.size(); ++i)
        markers.at(i)->setLabel(PieLegendText(points.at(i), total));
}

void ReportChartWindow::showBars(const QVector<ChartPoint>& points, const QString& seriesTitle)
{
    clearChart();
    auto* set = new QBarSet(seriesTitle);
    set->setColor(Qt::blue);
    QStringList labels;
    for (const ChartPoint& p : points) {
        *set << p.value;
        labels << p.label;
    }
    auto* bars = new QBarSeries();
    bars->append(set);
    bars->setLabelsVisible(true);
    // A series must be in the chart before an axis can be attached to it, and so must the axis.
    m_chart->addSeries(bars);

    auto* average = new QLineSeries();
    average->setName(QStringLiteral("Átlagosan"));
    average->setColor(Qt::red);
    const double mean = ChartAverage(points);
    for (int i = 0; i < points.size(); ++i)
        average->append(i, mean);
    m_chart->addSeries(average);

    auto* categories = new QBarCategoryAxis();
    categories->append(labels);
    m_chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto* values = new QValueAxis();
    m_chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
    // the line runs over the categories' positions 0 … n-1
    auto* positions = new QValueAxis();
    // With 4 points the range is -0.5 to 3.5, which puts x = 0 in the middle of the first
    // category. Without points it is -0.5 to 0.5, not an empty range.
    positions->setRange(-0.5, std::max<qsizetype>(points.size(), 1) - 0.5);
    positions->setVisible(false);
    m_chart->addAxis(positions, Qt::AlignBottom);
    average->attachAxis(positions);
    average->attachAxis(values);
    // Starting from the mean gives a defined 0 when there are no points.
    double top = mean;
    for (const ChartPoint& p : points)
        top = std::max(top, p.value);
    // A tenth of headroom is left above the highest bar: a top of 200 gives an axis to about 220.
    // When no value is above zero the axis runs from 0 to 1.
    values->setRange(0, top > 0 ? top * 1.1 : 1);
}

QImage ReportChartWindow::chartImage() const
{
    return chartView->grab().toImage();
}

bool ReportChartWindow::printChart()
{
    GraphicJobOptions options;
    options.title = windowTitle();
    QString error;
    // A null job and a failed finish() both leave their reason in error and reach the same message
    // below.
    std::unique_ptr<GraphicJob> job = Printing().graphicJob(options, &error);
    if (job) {
        const QImage image = chartImage();
        QPagedPaintDevice* device = job->device();
        const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
        // The picture fills the printable area as far as its proportions allow: 640x480 on
        // 4800x6800 pixels becomes 4800x3600.
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        job->painter().drawImage(QRect(QPoint(0, 0), size), image);
        job->record(QStringLiteral("image chart %1x%2").arg(image.width()).arg(image.height()));
        if (job->finish(&error))
            return true;
    }
    ReportPrintError(error);
    return false;
}

bool ReportChartWindow::saveChart()
{
    const QString path = ChooseFile(QStringLiteral("Mentés"), WorkstationFolder(),
                                    QStringLiteral("Bitmap file-ok (*.bmp)|*.bmp"), true);
    if (path.isEmpty())
        return false;
    // The format is named, so the file is a bitmap whatever extension was typed.
    if (chartImage().save(path, "BMP"))
        return true;
    ShowError(Translate(QStringLiteral("A fájl nem írható:")) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path),
              this);
    return false;
}
