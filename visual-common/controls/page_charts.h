#pragma once
// The charts of the pages. Qt's bar series only take categories, so the bars
// over date-time axes are point series with square markers: each bar is one
// point (x the date-time, y the value), which is all the pages and the
// reports read back. The day-schedule chart keeps its on/off steps as the
// upper line of one area series per tariff.

#include <QChartView>
#include <QColor>
#include <QDateTimeAxis>
#include <QString>
#include <QXYSeries>

#include <vector>

#include "interfaces/records.h"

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
    QString leftFormat;  // of the left axis labels; empty: Qt's default
    bool legend = false;
};
QChartView* makeDateBarChart(QWidget* parent, const char* name, const DateChartLook& look);
// The chart of such a view, for views of their own kind.
QChart* makeDateBarChartModel(const DateChartLook& look);

// The tariff-day chart: eight step series titled "1" .. "8" over the day
// (00:00 .. 23:59:59, a label every 30 minutes) and a 0..1 axis without labels.
QChartView* makeTariffDayChart(QWidget* parent, const char* name);

// The colour of tariff n's series (1..8) on every tariff chart.
QColor tariffColour(int tariff);

// Where a date-time stands on a date-time axis.
qreal chartX(DateTime value);
// The points of series `index` of a chart (for an area series, its upper line).
QXYSeries* chartSeries(QChartView* chart, int index);

}  // namespace varkell::visual
