/*
 * Builds date-axis charts from a DateChartLook. makeDateBarChartModel creates a chart with a
 * date-time bottom axis and a value left axis, then adds one rectangle-marker scatter series per
 * SeriesLook, attached to both axes. makeDateBarChart wraps that model in a named, antialiased
 * view.
 */
#include "visual-nr/pages/page_charts.h"

#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>

#include "visual-common/qt_date_time.h"

namespace varkell::nr_visual {

namespace {

// The view takes the chart and is parented to parent. The name is read as Latin-1.
QChartView* makeView(QWidget* parent, const char* name, QChart* chart) {
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

}  // namespace

QChartView* makeDateBarChart(QWidget* parent, const char* name, const DateChartLook& look) {
    return makeView(parent, name, makeDateBarChartModel(look));
}

QChart* makeDateBarChartModel(const DateChartLook& look) {
    auto* chart = new QChart;
    auto* bottom = new QDateTimeAxis(chart);
    bottom->setTitleText(look.bottomTitle);
    bottom->setFormat(look.dateFormat);
    bottom->setLabelsAngle(look.labelAngle);
    // Until a page puts points on it, the axis shows today: Qt would start it
    // at 01.01.1970.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    bottom->setRange(today, today.addDays(1));
    auto* left = new QValueAxis(chart);
    left->setTitleText(look.leftTitle);
    // An empty leftFormat keeps Qt's default label format.
    if (!look.leftFormat.isEmpty()) left->setLabelFormat(look.leftFormat);
    // Both axes are added to the chart before any series attaches to them, since attachAxis only
    // works with an axis and a series that the chart already holds.
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (const SeriesLook& seriesLook : look.series) {
        auto* series = new QScatterSeries(chart);
        series->setName(seriesLook.title);
        series->setColor(seriesLook.colour);
        series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        chart->addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
    // The legend follows look.legend whatever the number of series.
    chart->legend()->setVisible(look.legend);
    return chart;
}

}  // namespace varkell::nr_visual
