#include "visual-common/controls/page_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/tariff_display.h"

namespace varkell::visual {

namespace {

QChartView* makeView(QWidget* parent, const char* name, QChart* chart) {
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

const QColor kTariffColours[kChartTariffs] = {
    Qt::yellow, Qt::green, QColor(255, 128, 255), Qt::blue, QColor(0, 255, 0), Qt::cyan, QColor(64, 0, 128),
    Qt::darkCyan,
};

}  // namespace

QColor tariffColour(int tariff) {
    return tariff >= 1 && tariff <= kChartTariffs ? kTariffColours[tariff - 1] : QColor(Qt::gray);
}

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
    if (!look.leftFormat.isEmpty()) left->setLabelFormat(look.leftFormat);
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
    chart->legend()->setVisible(look.legend);
    return chart;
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
        steps->setUpperSeries(new QLineSeries(steps));
        steps->setName(QString::number(n + 1));
        steps->setColor(kTariffColours[n]);
        chart->addSeries(steps);
        steps->attachAxis(bottom);
        steps->attachAxis(left);
    }
    return makeView(parent, name, chart);
}

qreal chartX(DateTime value) { return static_cast<qreal>(toQDateTime(value).toMSecsSinceEpoch()); }

QXYSeries* chartSeries(QChartView* chart, int index) {
    const QList<QAbstractSeries*> series = chart->chart()->series();
    if (index < 0 || index >= series.size()) return nullptr;
    if (auto* area = qobject_cast<QAreaSeries*>(series[index])) return area->upperSeries();
    return qobject_cast<QXYSeries*>(series[index]);
}

}  // namespace varkell::visual
