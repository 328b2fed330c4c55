/*
 * Builds the tariff editors' day chart and fills it. makeTariffDayChart adds one area series per
 * tariff in tariff order, so series n stands for tariff n + 1. showTariffSteps finds each series
 * by that position through chartSeries and rewrites its upper line, with x values from chartX in
 * the milliseconds the date-time axis uses.
 */
#include "visual-common/tariff_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include "visual-common/qt_date_time.h"

namespace varkell::visual {

namespace {

const QColor kTariffColours[kChartTariffs] = {
    Qt::yellow, Qt::green, QColor(255, 128, 255), Qt::blue, QColor(0, 255, 0), Qt::cyan, QColor(64, 0, 128),
    Qt::darkCyan,
};

}  // namespace

QColor tariffColour(int tariff) {
    // Tariff 1 takes the first colour; 0, negatives and numbers past kChartTariffs get gray.
    return tariff >= 1 && tariff <= kChartTariffs ? kTariffColours[tariff - 1] : QColor(Qt::gray);
}

QChartView* makeTariffDayChart(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    auto* bottom = new QDateTimeAxis(chart);
    bottom->setFormat(QStringLiteral("hh:mm"));
    bottom->setRange(toQDateTime(0.0), toQDateTime(kEndOfDay));
    bottom->setTickCount(49);  // a label every 30 minutes
    auto* left = new QValueAxis(chart);
    left->setRange(0.0, 1.0);
    left->setLabelsVisible(false);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (int n = 0; n < kChartTariffs; ++n) {
        auto* steps = new QAreaSeries(chart);
        // With no lower line Qt fills the area down to y = 0, so a step of height 1 shows as a
        // band while the tariff is on.
        steps->setUpperSeries(new QLineSeries(steps));
        steps->setName(QString::number(n + 1));
        steps->setColor(kTariffColours[n]);
        chart->addSeries(steps);
        steps->attachAxis(bottom);
        steps->attachAxis(left);
    }
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

qreal chartX(DateTime value) { return static_cast<qreal>(toQDateTime(value).toMSecsSinceEpoch()); }

QXYSeries* chartSeries(QChartView* chart, int index) {
    const QList<QAbstractSeries*> series = chart->chart()->series();
    if (index < 0 || index >= series.size()) return nullptr;
    // The points of an area series live in its upper line; other XY series are returned as they
    // are, and any other type as null.
    if (auto* area = qobject_cast<QAreaSeries*>(series[index])) return area->upperSeries();
    return qobject_cast<QXYSeries*>(series[index]);
}

void showTariffSteps(QChartView* chart, const TariffSteps& steps) {
    for (int n = 0; n < kChartTariffs; ++n) {
        QXYSeries* series = chartSeries(chart, n);
        if (series == nullptr) continue;
        // Cleared first so a repeated call replaces the day instead of adding to it.
        series->clear();
        for (const StepPoint& point : steps[static_cast<std::size_t>(n)]) series->append(chartX(point.x), point.y);
    }
}

}  // namespace varkell::visual
