// The charts as the user sees them: the blocks of a day schedule, and date
// charts whose axes follow the points with readable labels.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <QXYSeries>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "visual-common/controls/page_charts.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tests/chart_reading.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

// About a dozen labels at most: more would not fit side by side.
constexpr std::size_t kMostLabels = 13;

using testing::cutShort;
using testing::showAt;
using testing::dateAxis;
using testing::tickLabels;
using testing::valueAxis;

// Every text the chart shows at this size.
std::vector<std::string> shownTexts(QChartView* view, QSize size) {
    showAt(view, size);
    return testing::shownTexts(view);
}

DaySchedule workingDay() {
    DaySchedule day{};
    const std::vector<std::pair<double, uint8_t>> points = {{7.0, 2}, {23.0, 1}, {0.0, 1}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        day.Points[i].Time = points[i].first / 24.0;
        day.Points[i].Tariff = points[i].second;
    }
    return day;
}

qreal hours(double h) { return chartX(h / 24.0); }

TEST(TariffDayChart, ZonesAreBlocksOverADayWithReadableHours) {
    testing::application();
    QWidget parent;
    QTreeWidget list(&parent);
    QChartView* chart = makeTariffDayChart(&parent, "Chart2");
    const DaySchedule day = workingDay();
    showDaySchedule(&list, chart, &day, kPointsPerDay);

    // Straight edges where a zone starts and ends, flat tops in between.
    const QList<QPointF> tariff1 = {{hours(0), 0}, {hours(0), 1}, {hours(7), 1}, {hours(7), 0},
                                    {hours(23), 0}, {hours(23), 1}, {chartX(kEndOfDay), 1}, {chartX(kEndOfDay), 0}};
    const QList<QPointF> tariff2 = {{hours(7), 0}, {hours(7), 1}, {hours(23), 1}, {hours(23), 0}};
    EXPECT_EQ(chartSeries(chart, 0)->points(), tariff1);
    EXPECT_EQ(chartSeries(chart, 1)->points(), tariff2);
    for (int n = 2; n < 8; ++n) EXPECT_EQ(chartSeries(chart, n)->count(), 0) << n;

    QDateTimeAxis* axis = dateAxis(chart);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->min(), toQDateTime(0.0));
    EXPECT_EQ(axis->max(), toQDateTime(1.0));
    const std::vector<std::string> labels = tickLabels(axis);
    ASSERT_LE(labels.size(), kMostLabels);
    EXPECT_EQ(labels.front(), "00:00");
    EXPECT_EQ(labels[1], "02:00");
    for (const std::string& text : shownTexts(chart, QSize(700, 300))) EXPECT_FALSE(cutShort(text)) << text;

    // A day without points draws nothing.
    showDaySchedule(&list, chart, nullptr, kPointsPerDay);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(chartSeries(chart, n)->count(), 0) << n;
}

DateTime dayAt(int year, int month, int day, double hour = 0.0) {
    return fromQDate(QDate(year, month, day)) + hour / 24.0;
}

DateTime monthEnd(int year, int month) {
    const QDate first(year, month, 1);
    return fromQDate(first.addDays(first.daysInMonth() - 1));
}

struct FitCase {
    const char* name;
    const char* format;
    std::vector<QPointF> points;  // x as a date-time, y the value
    qreal longestSpanDays;        // the axis spans at most this
};

std::vector<QPointF> halfHours(DateTime from, int count) {
    std::vector<QPointF> points;
    for (int k = 1; k <= count; ++k) points.push_back({from + k / 48.0, 0.05 * (k % 48)});
    return points;
}

std::vector<QPointF> days(DateTime from, int count) {
    std::vector<QPointF> points;
    for (int k = 1; k <= count; ++k) points.push_back({from + k, 10.0 + k % 7});
    return points;
}

std::vector<QPointF> monthEnds(int count) {
    std::vector<QPointF> points;
    for (int m = 0; m < count; ++m) points.push_back({monthEnd(2025 + (10 + m) / 12, (10 + m) % 12 + 1), 20.0 + m});
    return points;
}

TEST(DateChart, AxesFollowThePointsWithDistinctLabels) {
    testing::application();
    const std::vector<FitCase> cases = {
        {"one month's maximum", "MMM-yy", {{monthEnd(2026, 11), 180.58}}, 62},
        {"thirteen months' maxima", "MMM-yy", monthEnds(13), 450},
        {"three days of half hours", "dd.MM.yyyy", halfHours(dayAt(2024, 1, 1), 144), 5},
        {"a day shown by its times", "hh:mm", halfHours(0.0, 47), 1},
        {"two months of days", "dd.MM.yyyy", days(dayAt(2024, 1, 1), 61), 75},
        {"the zero point of an empty chart", "dd.MM.yyyy", {{dayAt(2026, 12, 13, 23.5), 0.0}}, 3},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        QChartView* chart = makeDateBarChart(&parent, "Chart", {{{QStringLiteral("Т1"), Qt::red}},
                                                                QStringLiteral("Дата/время"),
                                                                QString::fromLatin1(c.format),
                                                                90,
                                                                QStringLiteral("Мощность, кВт"),
                                                                QString(),
                                                                false});
        QXYSeries* series = chartSeries(chart, 0);
        qreal high = 0.0;
        for (const QPointF& point : c.points) {
            series->append(chartX(point.x()), point.y());
            high = std::max(high, point.y());
        }
        QDateTimeAxis* axis = dateAxis(chart);
        ASSERT_NE(axis, nullptr);
        const qreal from = static_cast<qreal>(axis->min().toMSecsSinceEpoch());
        const qreal to = static_cast<qreal>(axis->max().toMSecsSinceEpoch());
        for (const QPointF& point : c.points) {
            EXPECT_LT(from, chartX(point.x()));
            EXPECT_LE(chartX(point.x()), to);
        }
        EXPECT_LE(to - from, c.longestSpanDays * 86'400'000.0);
        const std::vector<std::string> labels = tickLabels(axis);
        EXPECT_GE(labels.size(), 2u);
        EXPECT_LE(labels.size(), kMostLabels);
        if (std::string(c.format) != "hh:mm") {  // a day's axis ends where it starts, at 00:00
            EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
        }
        QValueAxis* values = valueAxis(chart);
        EXPECT_EQ(values->min(), 0.0);
        EXPECT_GE(values->max(), high);
        EXPECT_LE(values->max(), high > 0.0 ? 2.0 * high : 1.0);
        for (const std::string& text : shownTexts(chart, QSize(800, 350))) EXPECT_FALSE(cutShort(text)) << text;
    }
}

// The share of the chart's pixels in the series' colour.
int redPixels(QChartView* chart) {
    QImage image(chart->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart->render(&painter);
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    return count;
}

TEST(DateChart, BarsOfNoHeightDrawNothing) {
    testing::application();
    QWidget parent;
    QChartView* chart = makeDateBarChart(&parent, "Chart1", {{{QString(), Qt::red}}, QString(),
                                                             QStringLiteral("dd.MM.yyyy"), 0, QString(), QString(), false});
    showAt(chart, QSize(600, 400));
    QXYSeries* series = chartSeries(chart, 0);
    const DateTime clock = dayAt(2026, 12, 13, 23.5);
    series->append(chartX(clock), 0.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(redPixels(chart), 0);
    series->append(chartX(clock + 1.0 / 48), 2.5);
    QCoreApplication::processEvents();
    EXPECT_GT(redPixels(chart), 0);  // a bar with a value shows
    // Cleared and refilled, the zero point stays unseen and the bar seen.
    series->clear();
    series->append(chartX(clock), 2.5);
    series->append(chartX(clock + 1.0 / 48), 0.0);
    QCoreApplication::processEvents();
    const int oneBar = redPixels(chart);
    EXPECT_GT(oneBar, 0);
    series->remove(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(redPixels(chart), 0);
}

}  // namespace
}  // namespace varkell::visual
