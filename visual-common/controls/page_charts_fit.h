#pragma once
// Date charts fit their axes to what they show. The date-time axis spans the
// bars with half a bar's room on each side, widened to whole label steps so
// that its labels (at most kMaxChartLabels) each name another time, day or
// month; bars of many days span just those days; an axis whose labels show
// only times of day spans whole days. The value axis runs from 0 to a round
// value above the highest bar. Points of value 0 (a page's zero point) have
// no height: their markers are not drawn.

#include <QChart>
#include <QObject>
#include <QXYSeries>

#include <functional>
#include <optional>

namespace varkell::visual {

inline constexpr int kMaxChartLabels = 13;
// The property of a value axis (a QCategoryAxis) whose labels the fitter
// writes in a number pattern such as "#,##0.##".
inline constexpr char kNumberPatternProperty[] = "numberPattern";

// How far a chart's bars reach: x in chartX() units (the bars' middles),
// y the values; `slot` the width one bar stands for (0 when unknown).
struct DateExtent {
    qreal left = 0.0;
    qreal right = 0.0;
    qreal low = 0.0;
    qreal high = 0.0;
    qreal slot = 0.0;
};

// The room of a lone date on an axis with labels of this format, when
// nothing else tells it: a bar there stands between two labels.
qreal loneDateRoom(const QString& dateFormat);

// The extent of the points of the chart's visible series; none without points.
std::optional<DateExtent> pointsExtent(const QChart& chart);
// Both extents; the narrower slot.
DateExtent joined(const DateExtent& a, const DateExtent& b);

// Fits the chart's date-time axis (at most `mostLabels` labels, 2 ..
// kMaxChartLabels) and value axis to `extent`; without an extent the
// date-time axis stays where it is and the value axis shows 0..1 in
// steps of 0,2.
void fitDateAxes(QChart* chart, const std::optional<DateExtent>& extent, int mostLabels = kMaxChartLabels);

// Keeps a chart's axes fitted to its points (and to what `extra` adds, for a
// view that paints bars of its own): every change of a watched series'
// points refits them at once.
class DateAxesFitter final : public QObject {
public:
    using Extra = std::function<std::optional<DateExtent>()>;
    explicit DateAxesFitter(QChart* chart);

    void watch(QXYSeries* series);
    void setExtra(Extra extra) { extra_ = std::move(extra); }
    // As many date labels as the chart's width holds side by side.
    void setMostLabels(int most);
    void refit();

    // The fitter a chart made by makeDateBarChartModel keeps.
    static DateAxesFitter* of(QChart* chart);

private:
    void pointAdded(QXYSeries* series, int index);
    void pointsChanged(QXYSeries* series);

    QChart* chart_;
    Extra extra_;
    int mostLabels_ = kMaxChartLabels;
};

}  // namespace varkell::visual
