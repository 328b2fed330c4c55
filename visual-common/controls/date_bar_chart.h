#pragma once
// The bar chart of every page that shows values over dates: the load
// profiles (up to 18,001 bars), the month maxima (one series per tariff).
// Qt's bar series only take categories, and its point series redraw every
// point as an item on each change, far too slow for thousands of bars, so
// the view keeps the bars itself and paints them as rectangles from zero
// over the chart's plot area. The bars of several series that stand at one
// date share its room side by side, in the order of the series.
//
// The chart's series give the legend its colours and keep the axes; a
// page's zero point (a point of value 0 in a series) places the date axis
// while no bars are shown. The axes follow the bars and the points
// (page_charts_fit.h).

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <set>
#include <optional>
#include <vector>

#include "visual-common/controls/page_charts_fit.h"

namespace varkell::visual {

struct DateChartLook;

class DateBarChartView final : public QChartView {
public:
    DateBarChartView(QWidget* parent, const char* name, const DateChartLook& look);
    ~DateBarChartView() override;

    // Bars of series `series`: x the date-time they stand at (a chartX
    // value), y the height.
    void appendBars(int series, const QList<QPointF>& bars);
    void appendBar(int series, QPointF bar) { appendBars(series, {bar}); }
    void clearBars();
    QList<QPointF> bars(int series) const;

    // The room of one date on the date axis (chartX units); 0, as at the
    // start: the narrowest gap between two dates of the bars.
    void setDateRoom(qreal room);
    // Bars whose date ends the interval they stand for (a profile's
    // half-hours) are drawn over that interval, before their date, instead
    // of around it: the interval that ends at the axis' last midnight then
    // shows whole.
    void setBarsEndTheirIntervals(bool ending);
    // Where bar `index` of series `series` is drawn, in axis values: x from
    // its left to its right edge, y from 0 to its value.
    QRectF barArea(int series, int index) const;

    // The texts under the date axis' ticks as the view shows them.
    QStringList dateLabels() const;

    // For readers without this class (a plug-in's view seen from its host),
    // the view keeps these as properties: "seriesBars" and "barAreas" (per
    // series a QList<QPointF> of bars(), a QList<QRectF> of barArea()),
    // "bars" (the bars of series 0) and "dateLabels".

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawBars(QPainter* painter);
    void drawMonthLabels(QPainter* painter);
    void monthLabelsChosen();
    void fitLabelsToWidth();

    void barsChanged();
    void dateLabelsChanged();
    std::optional<DateExtent> barsExtent() const;
    // Where a bar of date `x` stands on the date axis.
    qreal standingX(qreal x) const;
    qreal dateRoom() const;
    // The place of the series among those with bars, and their number.
    std::pair<int, int> lane(int series) const;
    // What every bar of one series shares, found once for all its bars.
    struct LaneGeometry {
        qreal half;   // half the filled room of a date
        qreal shift;  // of the series' lane from the left of that room
        qreal width;
        bool monthly;  // bars stand in the middle of their month
        qreal back;    // from a bar's date to where it stands (bars that end their interval)
    };
    LaneGeometry laneGeometry(int series) const;
    QRectF barArea(const LaneGeometry& lane, QPointF bar) const;

    std::vector<QList<QPointF>> bars_;
    std::vector<QColor> colours_;
    qreal fixedRoom_ = 0.0;
    bool barsEndIntervals_ = false;
    std::set<qreal> dates_;  // every date that has a bar
    qreal narrowestGap_ = 0.0;
    std::optional<DateExtent> extent_;
    QBrush labelsBrush_;  // of the date axis, whose own month labels are hidden
};

}  // namespace varkell::visual
