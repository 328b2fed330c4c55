#include "visual-nr/pages/profile_chart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace varkell::nr_visual {

ProfileChartView::ProfileChartView(QWidget* parent, const char* name, const DateChartLook& look)
    : QChartView(makeDateBarChartModel(look), parent),
      colour_(look.series.empty() ? QColor(Qt::red) : look.series.front().colour) {
    setObjectName(QString::fromLatin1(name));
    setRenderHint(QPainter::Antialiasing);
}

void ProfileChartView::appendBars(const QList<QPointF>& bars, qreal width) {
    bars_.append(bars);
    width_ = width;
    setProperty("bars", QVariant::fromValue(bars_));
    fitAxes();
    scene()->update();
}

void ProfileChartView::clearBars() {
    bars_.clear();
    setProperty("bars", QVariant::fromValue(bars_));
    scene()->update();
}

void ProfileChartView::fitAxes() {
    if (bars_.isEmpty()) return;
    const auto [left, right] = std::minmax_element(bars_.cbegin(), bars_.cend(),
                                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    const qreal top = std::max_element(bars_.cbegin(), bars_.cend(), [](const QPointF& a, const QPointF& b) {
                          return a.y() < b.y();
                      })->y();
    const auto horizontal = chart()->axes(Qt::Horizontal);
    const auto vertical = chart()->axes(Qt::Vertical);
    if (auto* axis = horizontal.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(horizontal.front())) {
        axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(left->x() - width_)),
                       QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(right->x() + width_)));
    }
    if (auto* axis = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.front())) {
        axis->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
    }
}

void ProfileChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    const auto series = chart()->series();
    if (bars_.isEmpty() || series.isEmpty()) return;
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    painter->save();
    painter->setClipRect(plot);
    painter->setRenderHint(QPainter::Antialiasing, false);  // plain rectangles, thousands of them
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour_);
    QAbstractSeries* axes = series.front();
    for (const QPointF& bar : bars_) {
        const QPointF topLeft = chart()->mapToScene(chart()->mapToPosition(QPointF(bar.x() - width_ / 2, bar.y()), axes));
        const QPointF bottomRight = chart()->mapToScene(chart()->mapToPosition(QPointF(bar.x() + width_ / 2, 0.0), axes));
        painter->drawRect(QRectF(topLeft, bottomRight).normalized());
    }
    painter->restore();
}

}  // namespace varkell::nr_visual
