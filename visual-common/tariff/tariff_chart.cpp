#include "visual-common/tariff/tariff_chart.h"

#include <QXYSeries>

namespace varkell::visual {

QList<QPointF> stairOutline(const std::vector<StepPoint>& steps) {
    QList<QPointF> outline;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const qreal x = chartX(steps[i].x);
        const qreal before = i == 0 ? 0.0 : steps[i - 1].y;
        if (before != steps[i].y) outline.append(QPointF(x, before));
        outline.append(QPointF(x, steps[i].y));
    }
    return outline;
}

void showTariffSteps(QChartView* chart, const TariffSteps& steps) {
    for (int n = 0; n < kChartTariffs; ++n) {
        if (QXYSeries* series = chartSeries(chart, n)) series->replace(stairOutline(steps[static_cast<std::size_t>(n)]));
    }
}

}  // namespace varkell::visual
