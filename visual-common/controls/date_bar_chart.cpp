#include "visual-common/controls/date_bar_chart.h"

#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "visual-common/controls/chart_label_text.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/pixel_columns.h"

namespace varkell::visual {

namespace {

// The bars of one date fill this share of its room: a gap parts the dates.
constexpr qreal kFilledShare = 0.8;
// Below this the axis titles and the turned month labels are cut short; no
// wider, so that a chart fits the page area of a 640 x 480 window.
constexpr QSize kReadableSize(360, 300);

QDateTimeAxis* dateAxisOf(QChart* chart) { return qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0)); }

bool namesMonths(const QDateTimeAxis* axis) { return axis != nullptr && axis->format().contains(QStringLiteral("MMM")); }

// The date-times under the axis' ticks, as Qt spaces them.
QList<QDateTime> tickTimes(const QDateTimeAxis* axis) {
    QList<QDateTime> times;
    const qint64 from = axis->min().toMSecsSinceEpoch();
    const qint64 to = axis->max().toMSecsSinceEpoch();
    const int ticks = axis->tickCount();
    for (int i = 0; i < ticks; ++i) times.append(QDateTime::fromMSecsSinceEpoch(from + (to - from) * i / std::max(ticks - 1, 1)));
    return times;
}

// The middle of the month `x` falls in, where a month axis puts its label.
qreal middleOfMonth(qreal x) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x)).date();
    return static_cast<qreal>(QDateTime(QDate(date.year(), date.month(), 15), QTime(0, 0)).toMSecsSinceEpoch());
}

// The edge of a bar: a darker shade of its own colour, so that a light
// colour (yellow) still stands out from a white or pale background.
QPen outlineOf(const QColor& colour) {
    QPen pen(colour.darker(170));
    pen.setWidth(0);  // one device pixel, whatever the scale
    return pen;
}

}  // namespace

DateBarChartView::DateBarChartView(QWidget* parent, const char* name, const DateChartLook& look)
    : QChartView(makeDateBarChartModel(look), parent), bars_(look.series.size()) {
    setObjectName(QString::fromLatin1(name));
    setRenderHint(QPainter::Antialiasing);
    for (const SeriesLook& series : look.series) colours_.push_back(series.colour);
    if (auto* fitter = DateAxesFitter::of(chart())) fitter->setExtra([this] { return barsExtent(); });
    setMinimumSize(kReadableSize);
    if (QDateTimeAxis* axis = dateAxisOf(chart())) {
        labelsBrush_ = axis->labelsBrush();
        connect(axis, &QDateTimeAxis::formatChanged, this, [this] {
            monthLabelsChosen();
            fitLabelsToWidth();
            barsChanged();  // a lone date's room follows the labels
        });
        connect(axis, &QDateTimeAxis::rangeChanged, this, [this] { dateLabelsChanged(); });
        connect(axis, &QDateTimeAxis::tickCountChanged, this, [this] { dateLabelsChanged(); });
    }
    monthLabelsChosen();
    barsChanged();
}

void DateBarChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    fitLabelsToWidth();
}

// Labels that do not fit side by side are cut short by Qt: the axis gets as
// many as the width holds, each with a gap, the value axis' room left aside.
void DateBarChartView::fitLabelsToWidth() {
    QDateTimeAxis* axis = dateAxisOf(chart());
    DateAxesFitter* fitter = DateAxesFitter::of(chart());
    if (axis == nullptr || fitter == nullptr) return;
    const QFontMetricsF metrics(axis->labelsFont());
    const QString widest = chart()->locale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), axis->format());
    const qreal pitch = (axis->labelsAngle() % 180 != 0 ? metrics.height() : metrics.horizontalAdvance(widest)) + 16.0;
    constexpr qreal kValueAxisRoom = 110.0;
    fitter->setMostLabels(static_cast<int>((width() - kValueAxisRoom) / pitch) + 1);
}

void DateBarChartView::dateLabelsChanged() { setProperty("dateLabels", dateLabels()); }

// Qt writes "MMM" in the genitive ("мая-26"). Its labels keep their place and
// room, unseen, and the view writes the nominative over them.
void DateBarChartView::monthLabelsChosen() {
    QDateTimeAxis* axis = dateAxisOf(chart());
    if (axis == nullptr) return;
    axis->setLabelsBrush(namesMonths(axis) ? QBrush(Qt::transparent) : labelsBrush_);
}

QStringList DateBarChartView::dateLabels() const {
    QStringList labels;
    const QDateTimeAxis* axis = dateAxisOf(chart());
    if (axis == nullptr) return labels;
    for (const QDateTime& at : tickTimes(axis)) {
        labels.append(namesMonths(axis) ? monthLabelText(at, axis->format(), chart()->locale())
                                        : chart()->locale().toString(at, axis->format()));
    }
    return labels;
}

// The fitter lives as long as the chart, which the view's base part deletes.
DateBarChartView::~DateBarChartView() {
    if (auto* fitter = DateAxesFitter::of(chart())) fitter->setExtra({});
}

void DateBarChartView::appendBars(int series, const QList<QPointF>& bars) {
    if (series < 0 || series >= static_cast<int>(bars_.size()) || bars.isEmpty()) return;
    bars_[static_cast<std::size_t>(series)].append(bars);
    for (const QPointF& bar : bars) {
        const auto [at, added] = dates_.insert(bar.x());
        if (added) {
            // Only the new date's neighbours can come closer than before.
            for (auto other : {at == dates_.begin() ? dates_.end() : std::prev(at), std::next(at)}) {
                if (other == dates_.end()) continue;
                const qreal gap = std::abs(*other - bar.x());
                if (narrowestGap_ == 0.0 || gap < narrowestGap_) narrowestGap_ = gap;
            }
        }
        if (!extent_) extent_ = DateExtent{bar.x(), bar.x(), bar.y(), bar.y(), 0.0};
        extent_->left = std::min(extent_->left, bar.x());
        extent_->right = std::max(extent_->right, bar.x());
        extent_->low = std::min(extent_->low, bar.y());
        extent_->high = std::max(extent_->high, bar.y());
    }
    barsChanged();
}

void DateBarChartView::clearBars() {
    for (QList<QPointF>& bars : bars_) bars.clear();
    dates_.clear();
    narrowestGap_ = 0.0;
    extent_.reset();
    barsChanged();
}

QList<QPointF> DateBarChartView::bars(int series) const {
    if (series < 0 || series >= static_cast<int>(bars_.size())) return {};
    return bars_[static_cast<std::size_t>(series)];
}

void DateBarChartView::setDateRoom(qreal room) {
    fixedRoom_ = room;
    barsChanged();
}

void DateBarChartView::setBarsEndTheirIntervals(bool ending) {
    barsEndIntervals_ = ending;
    barsChanged();
}

void DateBarChartView::barsChanged() {
    setProperty("bars", QVariant::fromValue(bars(0)));
    QVariantList seriesBars, barAreas;
    for (std::size_t n = 0; n < bars_.size(); ++n) {
        seriesBars.append(QVariant::fromValue(bars_[n]));
        const LaneGeometry geometry = laneGeometry(static_cast<int>(n));
        QList<QRectF> areas;
        areas.reserve(bars_[n].size());
        for (const QPointF& bar : bars_[n]) areas.append(barArea(geometry, bar));
        barAreas.append(QVariant::fromValue(areas));
    }
    setProperty("seriesBars", seriesBars);
    setProperty("barAreas", barAreas);
    if (auto* fitter = DateAxesFitter::of(chart())) fitter->refit();
    scene()->update();
}

qreal DateBarChartView::dateRoom() const {
    if (fixedRoom_ > 0.0) return fixedRoom_;
    if (narrowestGap_ > 0.0) return narrowestGap_;
    const auto* axis = qobject_cast<QDateTimeAxis*>(chart()->axes(Qt::Horizontal).value(0));
    return loneDateRoom(axis != nullptr ? axis->format() : QString());
}

// A month axis labels the middle of each month: the bars of a month (which
// stand at its last day) are drawn there, under their own month's label. A
// bar that ends its interval stands in the middle of that interval.
qreal DateBarChartView::standingX(qreal x) const {
    if (namesMonths(dateAxisOf(chart()))) return middleOfMonth(x);
    return barsEndIntervals_ ? x - dateRoom() / 2 : x;
}

std::optional<DateExtent> DateBarChartView::barsExtent() const {
    if (!extent_) return extent_;
    DateExtent extent = *extent_;
    extent.left = standingX(extent.left);
    extent.right = standingX(extent.right);
    extent.slot = fixedRoom_ > 0.0 ? fixedRoom_ : narrowestGap_;
    return extent;
}

std::pair<int, int> DateBarChartView::lane(int series) const {
    int place = 0, lanes = 0;
    for (std::size_t n = 0; n < bars_.size(); ++n) {
        if (bars_[n].isEmpty()) continue;
        if (static_cast<int>(n) < series) ++place;
        ++lanes;
    }
    return {place, std::max(lanes, 1)};
}

DateBarChartView::LaneGeometry DateBarChartView::laneGeometry(int series) const {
    const auto [place, lanes] = lane(series);
    const qreal room = dateRoom();
    const qreal width = room * kFilledShare / lanes;
    return {room * kFilledShare / 2, place * width, width, namesMonths(dateAxisOf(chart())),
            barsEndIntervals_ ? room / 2 : 0.0};
}

QRectF DateBarChartView::barArea(const LaneGeometry& lane, QPointF bar) const {
    // Where the bar stands, as standingX() tells, without asking the axis per bar.
    const qreal left = (lane.monthly ? middleOfMonth(bar.x()) : bar.x() - lane.back) - lane.half + lane.shift;
    return QRectF(QPointF(left, 0.0), QPointF(left + lane.width, bar.y()));
}

QRectF DateBarChartView::barArea(int series, int index) const {
    const QList<QPointF> shown = bars(series);
    if (index < 0 || index >= shown.size()) return {};
    return barArea(laneGeometry(series), shown[index]);
}

void DateBarChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    drawBars(painter);
    drawMonthLabels(painter);
}

void DateBarChartView::drawBars(QPainter* painter) {
    const QList<QAbstractSeries*> series = chart()->series();
    if (!extent_ || series.isEmpty()) return;
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    painter->save();
    painter->setClipRect(plot);
    painter->setRenderHint(QPainter::Antialiasing, false);  // plain rectangles, thousands of them
    QAbstractSeries* axes = series.front();
    const qreal foot = chart()->mapToScene(chart()->mapToPosition(QPointF(0.0, 0.0), axes)).y();
    QList<QRectF> run;  // bars in a row that take the same pen
    for (std::size_t n = 0; n < bars_.size(); ++n) {
        painter->setBrush(colours_[n]);
        const QPen outline = outlineOf(colours_[n]);
        bool outlined = false;
        // A change of pen costs the painter more than a bar: the bars go to
        // it in runs of one pen, each run in the order of its bars.
        const auto drawRun = [&] {
            if (run.isEmpty()) return;
            painter->setPen(outlined ? outline : QPen(Qt::NoPen));
            // Bars of one opaque colour without an edge: where several share
            // a pixel column, the tallest alone shows.
            if (!outlined && colours_[n].alpha() == 255) run = coveringShapes(run, foot);
            painter->drawRects(run.constData(), static_cast<int>(run.size()));
            run.clear();
        };
        const LaneGeometry geometry = laneGeometry(static_cast<int>(n));
        for (const QPointF& bar : bars_[n]) {
            const QRectF area = barArea(geometry, bar);
            const QPointF topLeft = chart()->mapToScene(chart()->mapToPosition(area.bottomLeft(), axes));
            const QPointF bottomRight = chart()->mapToScene(chart()->mapToPosition(area.topRight(), axes));
            QRectF shape = QRectF(topLeft, bottomRight).normalized();
            // However many bars share the width, each stays at least a pixel wide.
            if (shape.width() < 1.0) shape.setWidth(1.0);
            // A bar a few pixels wide is its colour alone: an edge would hide it.
            const bool edged = shape.width() >= 4.0;
            if (edged != outlined) {
                drawRun();
                outlined = edged;
            }
            run.append(shape);
        }
        drawRun();
    }
    painter->restore();
}

// Each of Qt's unseen labels is found by its text and overwritten in its
// place, turned as it is.
void DateBarChartView::drawMonthLabels(QPainter* painter) {
    QDateTimeAxis* axis = dateAxisOf(chart());
    if (!namesMonths(axis) || !axis->isVisible() || !axis->labelsVisible()) return;
    const QStringList shown = dateLabels();
    const QList<QDateTime> times = tickTimes(axis);
    painter->save();
    painter->setPen(labelsBrush_.color());
    for (QGraphicsItem* item : scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible()) continue;
        const QString qtText = text->toPlainText();
        for (int i = 0; i < times.size(); ++i) {
            if (chart()->locale().toString(times[i], axis->format()) != qtText) continue;
            painter->save();
            painter->setTransform(text->sceneTransform(), true);
            painter->setFont(text->font());
            const qreal margin = text->document()->documentMargin();
            const QRectF room = text->boundingRect().adjusted(margin, 0, -margin, 0);
            // A turned label ends at the axis, as Qt's own.
            painter->drawText(room, (text->rotation() != 0.0 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                              shown[i]);
            painter->restore();
            break;
        }
    }
    painter->restore();
}

}  // namespace varkell::visual
