#include "visual-common/controls/page_charts_fit.h"

#include <QCategoryAxis>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "visual-common/controls/chart_label_text.h"
#include "visual-common/values/number_text.h"

namespace varkell::visual {

namespace {

constexpr qint64 kMinute = 60'000;
constexpr int kEmptyValueTicks = 6;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// The average Gregorian month: a step of months keeps each label in its month.
constexpr qint64 kMonth = 2'629'746'000;

// What the finest field of a label format names.
enum class LabelUnit { Minute, Hour, Day, Month, Year };

struct FormatUnits {
    LabelUnit finest = LabelUnit::Minute;
    bool hasDate = false;
};

// The fields of a QDateTime format, quoted text left out.
FormatUnits unitsOf(const QString& format) {
    bool quoted = false, day = false, month = false, year = false, hour = false, minute = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        day |= c == QLatin1Char('d');
        month |= c == QLatin1Char('M');
        year |= c == QLatin1Char('y');
        hour |= c == QLatin1Char('h') || c == QLatin1Char('H');
        minute |= c == QLatin1Char('m');
    }
    FormatUnits units;
    units.hasDate = day || month || year;
    if (minute) units.finest = LabelUnit::Minute;
    else if (hour) units.finest = LabelUnit::Hour;
    else if (day) units.finest = LabelUnit::Day;
    else if (month) units.finest = LabelUnit::Month;
    else if (year) units.finest = LabelUnit::Year;
    return units;
}

// A label step: whole minutes or hours (below a day), days, or months.
struct LabelStep {
    qint64 milliseconds;
    int days = 0;
    int months = 0;
};

const std::vector<LabelStep>& labelSteps() {
    static const std::vector<LabelStep> steps = [] {
        std::vector<LabelStep> list;
        for (int minutes : {1, 2, 5, 10, 15, 30}) list.push_back({minutes * kMinute});
        for (int hours : {1, 2, 3, 4, 6, 12}) list.push_back({hours * kHour});
        for (int days : {1, 2, 7, 14}) list.push_back({days * kDay, days});
        for (int months : {1, 2, 3, 6, 12, 24, 60, 120}) list.push_back({months * kMonth, 0, months});
        return list;
    }();
    return steps;
}

qint64 finestStep(LabelUnit unit) {
    switch (unit) {
    case LabelUnit::Minute: return kMinute;
    case LabelUnit::Hour: return kHour;
    case LabelUnit::Day: return kDay;
    case LabelUnit::Month: return kMonth;
    case LabelUnit::Year: return 12 * kMonth;
    }
    return kMinute;
}

// The room one lone bar gets when nothing tells its width: it stands
// between two labels.
qint64 defaultSlot(LabelUnit unit) { return unit == LabelUnit::Minute ? 30 * kMinute : finestStep(unit) / 2; }

QDateTime at(qint64 milliseconds) { return QDateTime::fromMSecsSinceEpoch(milliseconds); }
qint64 msecs(const QDateTime& value) { return value.toMSecsSinceEpoch(); }

// The first label at or before `milliseconds`: on the grid of its step,
// counted in local time (months from the middle of a month).
qint64 labelFloor(qint64 milliseconds, const LabelStep& step) {
    const QDateTime when = at(milliseconds);
    const QDate date = when.date();
    if (step.months > 0) {
        const int monthIndex = date.year() * 12 + date.month() - 1;
        QDate first = QDate(date.year(), date.month(), 1).addMonths(-(monthIndex % step.months));
        QDateTime middle(first.addDays(14), QTime(0, 0));
        if (msecs(middle) > milliseconds) middle = QDateTime(first.addMonths(-step.months).addDays(14), QTime(0, 0));
        return msecs(middle);
    }
    if (step.days > 0) return msecs(QDateTime(date.addDays(-(date.toJulianDay() % step.days)), QTime(0, 0)));
    const QDateTime midnight(date, QTime(0, 0));
    const qint64 intoDay = midnight.msecsTo(when);
    return msecs(midnight) + intoDay / step.milliseconds * step.milliseconds;
}

struct AxisSpan {
    qint64 from;
    qint64 to;
    int labels;
};

// The fewest labels of the finest step the format can tell apart, at most
// `most` of them, that span [low, high].
AxisSpan labelledSpan(qint64 low, qint64 high, LabelUnit unit, int most) {
    AxisSpan span{low, high, 2};
    for (const LabelStep& step : labelSteps()) {
        if (step.milliseconds < finestStep(unit)) continue;
        const qint64 from = labelFloor(low, step);
        const qint64 intervals = std::max<qint64>(1, (high - from + step.milliseconds - 1) / step.milliseconds);
        span = {from, from + intervals * step.milliseconds, static_cast<int>(std::min<qint64>(intervals + 1, 1000))};
        if (span.labels <= most) break;
    }
    return span;
}

void fitTimeAxis(QDateTimeAxis* axis, const DateExtent& extent, int most) {
    const FormatUnits units = unitsOf(axis->format());
    auto low = static_cast<qint64>(std::floor(extent.left));
    auto high = static_cast<qint64>(std::ceil(extent.right));
    if (!units.hasDate) {
        // Times of day only: whole days, as a day schedule or a day's profile
        // is read (a bar at the closing midnight ends the day, it opens none).
        low = msecs(QDateTime(at(low).date(), QTime(0, 0)));
        const QDateTime last = at(high);
        const QDate endDay = last.time() == QTime(0, 0) ? last.date() : last.date().addDays(1);
        high = std::max(msecs(QDateTime(endDay, QTime(0, 0))), msecs(QDateTime(at(low).date().addDays(1), QTime(0, 0))));
    } else {
        const qint64 slot = extent.slot > 0.0 ? static_cast<qint64>(extent.slot) : defaultSlot(units.finest);
        low -= slot / 2;
        high += slot / 2;
    }
    const AxisSpan span = labelledSpan(low, high, units.finest, most);
    const qint64 step = (span.to - span.from) / std::max(span.labels - 1, 1);
    // Days of a long profile: the axis ends at the first and the last bar.
    // Labels at least a day apart still name as many days (months vary in
    // length, so month labels keep to their grid).
    if (units.hasDate && units.finest <= LabelUnit::Day && step >= kDay && high - low >= step) {
        axis->setRange(at(low), at(high));
        axis->setTickCount(static_cast<int>((high - low) / step) + 1);
        return;
    }
    axis->setRange(at(span.from), at(span.to));
    axis->setTickCount(span.labels);
}

// A category axis of a number pattern gets one labelled category per tick;
// without a pattern, the values' own form (the general form of the lists,
// whose 15 digits drop the noise of a tick computed as 0.1 * 3).
void writeTickLabels(QValueAxis* axis, const QLocale& locale) {
    auto* labelled = qobject_cast<QCategoryAxis*>(axis);
    const QVariant patternProperty = axis->property(kNumberPatternProperty);
    if (labelled == nullptr || !patternProperty.isValid()) return;
    const QString pattern = patternProperty.toString();
    for (const QString& label : labelled->categoriesLabels()) labelled->remove(label);
    labelled->setStartValue(axis->min());
    const int ticks = std::max(axis->tickCount(), 2);
    for (int i = 0; i < ticks; ++i) {
        const qreal value = axis->min() + (axis->max() - axis->min()) * i / (ticks - 1);
        // A tick a rounding away from 0 is 0 (not "5,55e-17").
        const qreal shown = std::abs(value) < 1e-9 * (axis->max() - axis->min()) ? 0.0 : value;
        const QString text = pattern.isEmpty() ? numberText(shown, locale) : patternNumberText(shown, pattern, locale);
        labelled->append(text, value);  // a repeated text is left out
    }
}

void fitValueAxis(QValueAxis* axis, const std::optional<DateExtent>& extent, const QLocale& locale) {
    const qreal low = extent ? std::min<qreal>(extent->low, 0.0) : 0.0;
    const qreal high = extent ? std::max<qreal>(extent->high, 0.0) : 0.0;
    if (!(high > low) || !std::isfinite(high - low)) {
        // Nothing to show: 0 .. 1 in fifths, whatever ticks the last values
        // left (four of them would read 0,333333333333333).
        axis->setRange(0.0, 1.0);
        axis->setTickCount(kEmptyValueTicks);
    } else {
        axis->setRange(low, high);
        axis->applyNiceNumbers();
    }
    writeTickLabels(axis, locale);
}

template <typename Axis>
Axis* firstAxis(QChart* chart, Qt::Orientation orientation) {
    for (QAbstractAxis* axis : chart->axes(orientation)) {
        if (auto* typed = qobject_cast<Axis*>(axis)) return typed;
    }
    return nullptr;
}

bool isZero(const QPointF& point) { return point.y() == 0.0; }

}  // namespace

qreal loneDateRoom(const QString& dateFormat) {
    return static_cast<qreal>(defaultSlot(unitsOf(dateFormat).finest));
}

std::optional<DateExtent> pointsExtent(const QChart& chart) {
    std::optional<DateExtent> extent;
    std::vector<qreal> xs;
    for (QAbstractSeries* abstract : chart.series()) {
        auto* series = qobject_cast<QXYSeries*>(abstract);
        if (series == nullptr || !series->isVisible()) continue;
        for (const QPointF& point : series->points()) {
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) continue;
            xs.push_back(point.x());
            if (!extent) {
                extent = DateExtent{point.x(), point.x(), point.y(), point.y(), 0.0};
                continue;
            }
            extent->left = std::min(extent->left, point.x());
            extent->right = std::max(extent->right, point.x());
            extent->low = std::min(extent->low, point.y());
            extent->high = std::max(extent->high, point.y());
        }
    }
    if (!extent) return extent;
    // The narrowest gap between two bars is the width each stands for.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const qreal gap = xs[i] - xs[i - 1];
        if (gap > 0.0 && (extent->slot == 0.0 || gap < extent->slot)) extent->slot = gap;
    }
    return extent;
}

DateExtent joined(const DateExtent& a, const DateExtent& b) {
    qreal slot = a.slot > 0.0 && b.slot > 0.0 ? std::min(a.slot, b.slot) : std::max(a.slot, b.slot);
    return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.low, b.low), std::max(a.high, b.high), slot};
}

void fitDateAxes(QChart* chart, const std::optional<DateExtent>& extent, int mostLabels) {
    if (auto* axis = firstAxis<QDateTimeAxis>(chart, Qt::Horizontal); axis != nullptr && extent) {
        fitTimeAxis(axis, *extent, std::clamp(mostLabels, 2, kMaxChartLabels));
    }
    if (auto* axis = firstAxis<QValueAxis>(chart, Qt::Vertical)) fitValueAxis(axis, extent, chart->locale());
}

DateAxesFitter::DateAxesFitter(QChart* chart) : QObject(chart), chart_(chart) {}

DateAxesFitter* DateAxesFitter::of(QChart* chart) {
    if (chart == nullptr) return nullptr;
    for (QObject* child : chart->children()) {
        if (auto* fitter = dynamic_cast<DateAxesFitter*>(child)) return fitter;
    }
    return nullptr;
}

void DateAxesFitter::watch(QXYSeries* series) {
    connect(series, &QXYSeries::pointAdded, this, [this, series](int index) { pointAdded(series, index); });
    connect(series, &QXYSeries::pointReplaced, this, [this, series](int) { pointsChanged(series); });
    connect(series, &QXYSeries::pointsReplaced, this, [this, series] { pointsChanged(series); });
    connect(series, &QXYSeries::pointRemoved, this, [this, series](int) { pointsChanged(series); });
    connect(series, &QXYSeries::pointsRemoved, this, [this, series](int, int) { pointsChanged(series); });
    connect(series, &QAbstractSeries::visibleChanged, this, [this] { refit(); });
}

void DateAxesFitter::refit() {
    std::optional<DateExtent> extent = pointsExtent(*chart_);
    if (extra_) {
        if (const std::optional<DateExtent> more = extra_()) extent = extent ? joined(*extent, *more) : *more;
    }
    fitDateAxes(chart_, extent, mostLabels_);
}

void DateAxesFitter::setMostLabels(int most) {
    if (most == mostLabels_) return;
    mostLabels_ = most;
    refit();
}

void DateAxesFitter::pointAdded(QXYSeries* series, int index) {
    if (isZero(series->at(index))) series->setPointConfiguration(index, QXYSeries::PointConfiguration::Visibility, false);
    refit();
}

// Removing points keeps the configurations of the indexes that were: they
// are made afresh for the points there are now.
void DateAxesFitter::pointsChanged(QXYSeries* series) {
    series->clearPointsConfiguration();
    const QList<QPointF> points = series->points();
    for (int i = 0; i < points.size(); ++i) {
        if (isZero(points[i])) series->setPointConfiguration(i, QXYSeries::PointConfiguration::Visibility, false);
    }
    refit();
}

}  // namespace varkell::visual
