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
#include "visual-common/tariff_chart.h"

namespace varkell::nr_visual {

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

// The tariff-day chart and the chart helpers live in visual-common.
using visual::chartSeries;
using visual::chartX;
using visual::makeTariffDayChart;
using visual::tariffColour;

}  // namespace varkell::nr_visual
