#pragma once
// The day-schedule chart every tariff editor shows: eight step series titled
// "1" .. "8" (one per tariff) over the day, 00:00 .. 23:59:59 with a label
// every 30 minutes, and a 0..1 axis without labels. Each series keeps its
// on/off steps as the upper line of an area series.

#include <QChartView>
#include <QColor>
#include <QXYSeries>

#include "interfaces/records.h"
#include "visual-common/tariff_display.h"

namespace varkell::visual {

QChartView* makeTariffDayChart(QWidget* parent, const char* name);
// The colour of tariff n's series (1..8) on every tariff chart.
QColor tariffColour(int tariff);
// Where a date-time stands on a date-time axis.
qreal chartX(DateTime value);
// The points of series `index` of a chart (for an area series, its upper line).
QXYSeries* chartSeries(QChartView* chart, int index);
// Replaces the points of the eight series by the steps of a day.
void showTariffSteps(QChartView* chart, const TariffSteps& steps);

}  // namespace varkell::visual
