// The chart windows' base: the points of a dataset, a pie with the shares in
// its legend, bars with the red line of their average, an empty period, and
// the chart printed through the print backend and saved as a bitmap.

#include "core/mem_table.h"
#include "report/report_chart.h"
#include "support/print_spool.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QtTest>

namespace {

// The using-declarations republish showBars and showPie so that a test can call them directly. The
// title given to the constructor comes back in printAndSave as the name of the printed document.
class SampleChart : public ReportChartWindow {
public:
    SampleChart() : ReportChartWindow(QStringLiteral("frm_chMinta"), QStringLiteral("Árbevétel alakulása"), nullptr) {}
    using ReportChartWindow::showBars;
    using ReportChartWindow::showPie;
};

// futar, osszar
void FillChartRows(MemTable& t, const QVector<ChartPoint>& points)
{
    t.addField(QStringLiteral("futar"), QMetaType::QString);
    t.addField(QStringLiteral("osszar"), QMetaType::Double);
    for (const ChartPoint& p : points) {
        t.appendRow();
        t.setValue(QStringLiteral("futar"), p.label);
        t.setValue(QStringLiteral("osszar"), p.value);
    }
}

// The values add up to 8000, so the shares are 37.5, 12.5 and 50 percent and the average is about
// 2666.67. Both chart tests rest on these numbers, so changing one value changes the expected
// legend and the expected line.
const QVector<ChartPoint> kCouriers{{QStringLiteral("Kovács"), 3000}, {QStringLiteral("Szabó"), 1000},
                                    {QStringLiteral("Tóth"), 4000}};

} // namespace

class TestReportChart : public QObject {
    Q_OBJECT
private slots:
    void pieSharesInTheLegend();
    void barsWithTheirAverage();
    void emptyPeriodGivesAnEmptyChart();
    void printAndSave();
};

void TestReportChart::pieSharesInTheLegend()
{
    MemTable rows;
    FillChartRows(rows, kCouriers);
    // The table goes through ChartPoints first, which must keep the row order, because the slices
    // and legend entries below are checked by position.
    const QVector<ChartPoint> points = ChartPoints(rows, QStringLiteral("futar"), QStringLiteral("osszar"));
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(2).label, QStringLiteral("Tóth"));
    QCOMPARE(points.at(2).value, 4000.0);

    SampleChart w;
    w.showPie(points);
    const QList<QAbstractSeries*> series = w.chart()->series();
    QCOMPARE(series.size(), 1);
    // The cast gives null for a series of another kind, so the check below must come before the
    // pointer is used.
    auto* pie = qobject_cast<QPieSeries*>(series.first());
    QVERIFY(pie);
    QCOMPARE(pie->count(), 3);
    QCOMPARE(pie->slices().at(0)->value(), 3000.0);
    QVERIFY(pie->slices().at(0)->isLabelVisible());
    QStringList legend;
    for (QLegendMarker* marker : w.chart()->legend()->markers(pie))
        legend << marker->label();
    // Shares are rounded to whole percents with halves going up: 37.5 becomes 38 and 12.5 becomes
    // 13. The three labels therefore add up to 101, which is accepted.
    QCOMPARE(legend, (QStringList{QStringLiteral("38% Kovács"), QStringLiteral("13% Szabó"), QStringLiteral("50% Tóth")}));
    QVERIFY(w.chart()->title().isEmpty());
}

void TestReportChart::barsWithTheirAverage()
{
    SampleChart w;
    w.showBars(kCouriers, QStringLiteral("Nettó"));
    const QList<QAbstractSeries*> series = w.chart()->series();
    // The order matters to the casts below: the bars come first and the average line second.
    QCOMPARE(series.size(), 2);
    auto* bars = qobject_cast<QBarSeries*>(series.at(0));
    auto* line = qobject_cast<QLineSeries*>(series.at(1));
    QVERIFY(bars && line);
    QCOMPARE(bars->barSets().size(), 1);
    QBarSet* set = bars->barSets().first();
    QCOMPARE(set->label(), QStringLiteral("Nettó"));
    QCOMPARE(set->count(), 3);
    QCOMPARE(set->at(2), 4000.0);
    QCOMPARE(set->color(), QColor(Qt::blue));
    QVERIFY(bars->isLabelsVisible());
    QCOMPARE(line->name(), QStringLiteral("Átlagosan"));
    QCOMPARE(line->color(), QColor(Qt::red));
    QCOMPARE(line->count(), 3);
    // The line has one point above each bar, all at the same height of 8000 / 3. The comparison is
    // fuzzy because that value has no exact binary form.
    for (const QPointF& p : line->points())
        QVERIFY(qFuzzyCompare(p.y(), 8000.0 / 3));

    // showing other points replaces the chart's series
    w.showPie(kCouriers);
    QCOMPARE(w.chart()->series().size(), 1);
}

void TestReportChart::emptyPeriodGivesAnEmptyChart()
{
    MemTable rows;
    FillChartRows(rows, {});
    SampleChart w;
    w.showBars(ChartPoints(rows, QStringLiteral("futar"), QStringLiteral("osszar")), QStringLiteral("Nettó"));
    // Even without points the chart holds a bar series with one empty set. The two first() calls
    // depend on that, as they may not be used on an empty list.
    QCOMPARE(qobject_cast<QBarSeries*>(w.chart()->series().first())->barSets().first()->count(), 0);
    // The average of no points is defined as zero, so the empty case must not reach a division by
    // the count.
    QCOMPARE(ChartAverage({}), 0.0);
    w.showPie({});
    QCOMPARE(qobject_cast<QPieSeries*>(w.chart()->series().first())->count(), 0);
}

void TestReportChart::printAndSave()
{
    TempWorkstation ws;
    // The star belongs to the notation of the printer list and not to the name, as the job's
    // target below is plain Iroda.
    PrintSpool spool({QStringLiteral("*Iroda")});
    PromptRecorder prompts;
    SampleChart w;
    w.resize(400, 300);
    w.show();
    // The saved picture is later compared with the size of the chart view, so the window has to be
    // on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showBars(kCouriers, QStringLiteral("Nettó"));

    w.aNyomtat->trigger();
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.first().target, QStringLiteral("Iroda"));
    QCOMPARE(jobs.first().document, QStringLiteral("Árbevétel alakulása"));
    QVERIFY(jobs.first().items().join(u' ').startsWith(QLatin1String("image chart")));

    const QString file = ws.file(QStringLiteral("arbevetel.bmp"));
    // The answer is queued before the action is triggered, because the file name is asked for
    // while trigger() runs.
    prompts.answerFile(file);
    w.aMentes->trigger();
    QFile bmp(file);
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    // A Windows bitmap starts with the letters BM, so this tells a real bitmap from another image
    // format under the same file extension.
    QCOMPARE(bmp.read(2), QByteArray("BM"));
    QCOMPARE(QImage(file).size(), w.chartView->size());

    // cancelled: nothing written; a printer that refuses: the failure is shown
    prompts.answerFile(QString());
    QVERIFY(!w.saveChart());
    spool.setPrinters({QStringLiteral("!Iroda")});
    QVERIFY(!w.printChart());
    // One error in total also shows that the cancelled save before it reported nothing.
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().startsWith(QStringLiteral("Hiba nyomtatás közben:\r\n")));
}

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included below,
// after the full class definition.
RAVIO_TEST_MAIN(TestReportChart)
#include "tst_report_chart.moc"
