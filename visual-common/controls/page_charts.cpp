#include "visual-common/controls/page_charts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "visual-common/controls/page_charts_fit.h"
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

// Yellow, green, pink, blue, lime, aqua, purple, teal. Qt's "green" is the
// full (0, 255, 0) of lime: the second tariff's green is spelled out.
const QColor kTariffColours[kChartTariffs] = {
    QColor(255, 255, 0), QColor(0, 128, 0),   QColor(255, 128, 255), QColor(0, 0, 255),
    QColor(0, 255, 0),   QColor(0, 255, 255), QColor(64, 0, 128),    QColor(0, 128, 128),
};

}  // namespace

QColor tariffColour(int tariff) {
    return tariff >= 1 && tariff <= kChartTariffs ? kTariffColours[tariff - 1] : QColor(Qt::gray);
}

DateBarChartView* makeDateBarChart(QWidget* parent, const char* name, const DateChartLook& look) {
    return new DateBarChartView(parent, name, look);
}

QChart* makeDateBarChartModel(const DateChartLook& look) {
    auto* chart = new QChart;
    chart->setLocale(QLocale());
    auto* bottom = new QDateTimeAxis(chart);
    bottom->setTitleText(look.bottomTitle);
    bottom->setFormat(look.dateFormat);
    bottom->setLabelsAngle(look.labelAngle);
    // Until a page puts points on it, the axis shows today: Qt would start it
    // at 01.01.1970.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    bottom->setRange(today, today.addDays(1));
    // A pattern such as "#,##0.##", and the form the lists write values in,
    // are beyond Qt's printf formats (which know no locale): the labels are
    // categories whose texts the fitter writes at each tick.
    QValueAxis* left = nullptr;
    if (!look.leftFormat.contains(QLatin1Char('%'))) {
        auto* labelled = new QCategoryAxis(chart);
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        labelled->setProperty(kNumberPatternProperty, look.leftFormat);
        left = labelled;
    } else {
        left = new QValueAxis(chart);
        left->setLabelFormat(look.leftFormat);
    }
    left->setTitleText(look.leftTitle);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    auto* fitter = new DateAxesFitter(chart);
    for (const SeriesLook& seriesLook : look.series) {
        // The view draws the bars; the series' markers would only show its
        // zero point, which the fitter hides.
        auto* series = new QScatterSeries(chart);
        series->setName(seriesLook.title);
        series->setColor(seriesLook.colour);
        // The legend's square gets the edge the view gives the bars.
        series->setBorderColor(seriesLook.colour.darker(170));
        series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        chart->addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(left);
        fitter->watch(series);
    }
    fitter->refit();
    chart->legend()->setVisible(look.legend);
    return chart;
}

namespace {

// As many whole-hour labels as fit side by side in the plot's width: every
// two hours where there is room, else every three, four, six or twelve hours,
// so that a narrow page shows fewer hours rather than "..." in their place.
void fitHourLabels(QDateTimeAxis* axis, qreal width) {
    const qreal room = QFontMetricsF(axis->labelsFont()).horizontalAdvance(QStringLiteral("00:00")) * 1.3;
    int ticks = 3;
    for (int candidate : {13, 9, 7, 5}) {
        if ((candidate - 1) * room <= width) {
            ticks = candidate;
            break;
        }
    }
    if (axis->tickCount() != ticks) axis->setTickCount(ticks);
}

}  // namespace

QChartView* makeTariffDayChart(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    auto* bottom = new QDateTimeAxis(chart);
    bottom->setFormat(QStringLiteral("hh:mm"));
    // A label every two hours at most: the labels of every half hour would not
    // fit side by side. The axis ends at 24:00 so that each label is a whole hour.
    bottom->setRange(toQDateTime(0.0), toQDateTime(1.0));
    bottom->setTickCount(13);
    QObject::connect(chart, &QChart::plotAreaChanged, bottom,
                     [bottom](const QRectF& plot) { fitHourLabels(bottom, plot.width()); });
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
    QChartView* view = makeView(parent, name, chart);
    // Room for the legend above the day and the hours below it: a shorter
    // chart cuts its hour labels to "...".
    view->setMinimumHeight(kTariffDayChartMinimumHeight);
    return view;
}

qreal chartX(DateTime value) { return static_cast<qreal>(toQDateTime(value).toMSecsSinceEpoch()); }

QXYSeries* chartSeries(QChartView* chart, int index) {
    const QList<QAbstractSeries*> series = chart->chart()->series();
    if (index < 0 || index >= series.size()) return nullptr;
    if (auto* area = qobject_cast<QAreaSeries*>(series[index])) return area->upperSeries();
    return qobject_cast<QXYSeries*>(series[index]);
}

QList<QPointF> chartBars(const QChartView* chart, int index) {
    return chart->property("seriesBars").toList().value(index).value<QList<QPointF>>();
}

QList<QRectF> chartBarAreas(const QChartView* chart, int index) {
    return chart->property("barAreas").toList().value(index).value<QList<QRectF>>();
}

QStringList chartDateLabels(const QChartView* chart) { return chart->property("dateLabels").toStringList(); }

}  // namespace varkell::visual
