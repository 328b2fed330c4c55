#pragma once
// The load-profile chart: up to 18,001 bars over a date-time axis. Qt's
// point and line series redraw every point as an item or a stroked path on
// each change and slow down badly with many points, so this view keeps the
// bars itself and paints them as plain rectangles over the chart's plot
// area; its one series (`Series1`) holds only the zero point that keeps the
// date axis in place while no bars are shown. The axes follow both.

#include <QChartView>
#include <QList>
#include <QPointF>

#include <optional>

#include "visual-common/controls/page_charts_fit.h"
#include "visual-nr/pages/page_charts.h"

namespace varkell::nr_visual {

class ProfileChartView final : public QChartView {
public:
    ProfileChartView(QWidget* parent, const char* name, const DateChartLook& look);
    ~ProfileChartView() override;

    // Bars: x the middle (a chartX value), y the height; `width` on the same axis.
    void appendBars(const QList<QPointF>& bars, qreal width);
    void clearBars();
    // Also the view's "bars" property, for readers without this class.
    const QList<QPointF>& bars() const { return bars_; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // The axes follow the bars and the series' points (page_charts_fit.h).
    void refit();
    std::optional<visual::DateExtent> barsExtent() const;

    QList<QPointF> bars_;
    qreal width_ = 0.0;
    QColor colour_;
};

}  // namespace varkell::nr_visual
