#pragma once
// The chart builders live in visual-common; the NR pages use them by their
// short names.

#include "visual-common/controls/page_charts.h"

namespace varkell::nr_visual {

using visual::chartBars;
using visual::chartSeries;
using visual::chartX;
using visual::DateChartLook;
using visual::makeDateBarChart;
using visual::makeDateBarChartModel;
using visual::makeTariffDayChart;
using visual::SeriesLook;
using visual::tariffColour;

}  // namespace varkell::nr_visual
