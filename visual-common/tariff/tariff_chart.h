#pragma once
// The day-schedule chart every tariff editor shows (made by
// makeTariffDayChart): its eight step series filled from a day's steps.

#include <QChartView>

#include "visual-common/controls/page_charts.h"
#include "visual-common/tariff/tariff_display.h"

namespace varkell::visual {

// Replaces the points of the eight series by the steps of a day.
void showTariffSteps(QChartView* chart, const TariffSteps& steps);

}  // namespace varkell::visual
