/*
 * Keeps the load-profile bars itself and paints them over the chart. The constructor builds the
 * chart from the look and takes the colour of the first series, or red when there is none. It also
 * gives the chart's DateAxesFitter a callback, so refits take the bars into account. appendBars
 * and clearBars change the list, mirror it in the "bars" property, refit the axes and repaint.
 * drawForeground maps each bar through the first series' axes and fills one rectangle per bar,
 * clipped to the plot area.
 */
#include "visual-nr/pages/profile_chart.h"

#include <QPainter>

#include <algorithm>

namespace varkell::nr_visual {

ProfileChartView::ProfileChartView(QWidget* parent, const char* name, const DateChartLook& look)
    : QChartView(makeDateBarChartModel(look), parent),
      colour_(look.series.empty() ? QColor(Qt::red) : look.series.front().colour) {
    setObjectName(QString::fromLatin1(name));
    setRenderHint(QPainter::Antialiasing);
    if (auto* fitter = visual::DateAxesFitter::of(chart())) fitter->setExtra([this] { return barsExtent(); });
}

// The fitter lives as long as the chart, which the view's base part deletes.
ProfileChartView::~ProfileChartView() {
    // The callback captures this. Clearing it keeps the fitter, which goes on living in the chart,
    // from calling barsExtent on a view that is being destroyed.
    if (auto* fitter = visual::DateAxesFitter::of(chart())) fitter->setExtra({});
}

void ProfileChartView::appendBars(const QList<QPointF>& bars, qreal width) {
    bars_.append(bars);
    // The width is replaced, not combined: every bar, old or new, is drawn with the last width
    // given.
    width_ = width;
    setProperty("bars", QVariant::fromValue(bars_));
    refit();
    scene()->update();
}

void ProfileChartView::clearBars() {
    bars_.clear();
    setProperty("bars", QVariant::fromValue(bars_));
    refit();
    scene()->update();
}

void ProfileChartView::refit() {
    if (auto* fitter = visual::DateAxesFitter::of(chart())) fitter->refit();
}

std::optional<visual::DateExtent> ProfileChartView::barsExtent() const {
    if (bars_.isEmpty()) return std::nullopt;
    // Starts from the first bar, so min and max need no sentinel. For example, bars (10,5) and
    // (12,3) give left 10, right 12, low 3 and high 5.
    visual::DateExtent extent{bars_.front().x(), bars_.front().x(), bars_.front().y(), bars_.front().y(), width_};
    for (const QPointF& bar : bars_) {
        extent.left = std::min(extent.left, bar.x());
        extent.right = std::max(extent.right, bar.x());
        extent.low = std::min(extent.low, bar.y());
        extent.high = std::max(extent.high, bar.y());
    }
    return extent;
}

void ProfileChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    const auto series = chart()->series();
    // Without a series there are no axes to map through, so nothing is drawn.
    if (bars_.isEmpty() || series.isEmpty()) return;
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    painter->save();
    painter->setClipRect(plot);
    painter->setRenderHint(QPainter::Antialiasing, false);  // plain rectangles, thousands of them
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour_);
    QAbstractSeries* axes = series.front();
    for (const QPointF& bar : bars_) {
        // Each bar spans x±width/2 and runs from y down to 0. With width 2, a bar at x 10, y 5
        // covers 9..11 and 0..5. normalized() keeps the rectangle valid when y is negative.
        const QPointF topLeft = chart()->mapToScene(chart()->mapToPosition(QPointF(bar.x() - width_ / 2, bar.y()), axes));
        const QPointF bottomRight = chart()->mapToScene(chart()->mapToPosition(QPointF(bar.x() + width_ / 2, 0.0), axes));
        painter->drawRect(QRectF(topLeft, bottomRight).normalized());
    }
    painter->restore();
}

}  // namespace varkell::nr_visual
