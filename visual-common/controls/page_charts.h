#pragma once
// The charts of the pages. Bars over date-time axes are drawn by
// DateBarChartView (date_bar_chart.h), whose series only give the legend and
// hold a page's zero point; the axes follow bars and points
// (page_charts_fit.h). The day-schedule chart draws each tariff's blocks as
// the upper line of one area series per tariff.

#include <QChartView>
#include <QColor>
#include <QDateTimeAxis>
#include <QString>
#include <QXYSeries>

#include <vector>

#include "interfaces/records.h"
#include "visual-common/controls/date_bar_chart.h"

namespace varkell::visual {

struct SeriesLook {
    QString title;
    QColor colour;
};

struct DateChartLook {
    std::vector<SeriesLook> series;
    QString bottomTitle;
    QString dateFormat;  // of the bottom axis labels
    int labelAngle = 0;
    QString leftTitle;
    // Of the left axis labels: a pattern such as "#,##0.##"; empty: the
    // values as the lists write them (energyText, powerText); a printf
    // format ("%.1f") is Qt's own, without the locale.
    QString leftFormat;
    bool legend = false;
};
DateBarChartView* makeDateBarChart(QWidget* parent, const char* name, const DateChartLook& look);
// The chart of such a view: axes, one series per look series, the legend.
QChart* makeDateBarChartModel(const DateChartLook& look);

// The tariff-day chart: eight step series titled "1" .. "8" over the day
// (00:00 .. 24:00, a label every two hours where the width allows, fewer on a
// narrow page) and a 0..1 axis without labels; never shorter than
// kTariffDayChartMinimumHeight.
inline constexpr int kTariffDayChartMinimumHeight = 160;
QChartView* makeTariffDayChart(QWidget* parent, const char* name);

// The colour of tariff n's series (1..8) on every tariff chart.
QColor tariffColour(int tariff);

// Where a date-time stands on a date-time axis.
qreal chartX(DateTime value);
// The points of series `index` of a chart (for an area series, its upper line).
QXYSeries* chartSeries(QChartView* chart, int index);
// What a date bar chart shows, read through its properties (so also from a
// plug-in's chart): the bars of series `index` (none for other charts),
// where each is drawn (DateBarChartView::barArea), the date axis' labels.
QList<QPointF> chartBars(const QChartView* chart, int index);
QList<QRectF> chartBarAreas(const QChartView* chart, int index);
QStringList chartDateLabels(const QChartView* chart);

}  // namespace varkell::visual
