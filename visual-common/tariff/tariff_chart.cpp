/*
 * Fills the day chart from a day's steps: for each of the eight tariffs it clears that series and
 * appends its points, skipping any series the chart lacks.
 */
#include "visual-common/tariff/tariff_chart.h"

#include <QXYSeries>

namespace varkell::visual {

void showTariffSteps(QChartView* chart, const TariffSteps& steps) {
    for (int n = 0; n < kChartTariffs; ++n) {
        QXYSeries* series = chartSeries(chart, n);
        if (series == nullptr) continue;
        series->clear();
        for (const StepPoint& point : steps[static_cast<std::size_t>(n)]) series->append(chartX(point.x), point.y);
    }
}

}  // namespace varkell::visual
