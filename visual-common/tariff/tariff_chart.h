#pragma once
// The day-schedule chart every tariff editor shows (made by
// makeTariffDayChart): its eight step series filled from a day's steps.

#include <QChartView>
#include <QList>
#include <QPointF>

#include <vector>

#include "visual-common/controls/page_charts.h"
#include "visual-common/tariff/tariff_display.h"

namespace varkell::visual {

// The outline of a tariff's blocks: each step's level holds until the next
// step, where the line goes straight up or down, and the first block rises
// from 0 (a line series would join the steps with slopes). x as chartX().
QList<QPointF> stairOutline(const std::vector<StepPoint>& steps);

// Replaces the points of the eight series by the blocks of a day's steps.
void showTariffSteps(QChartView* chart, const TariffSteps& steps);

}  // namespace varkell::visual
