// The charts as the user sees them: the blocks of a day schedule, and date
// charts whose axes follow the points with readable labels.

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QPainter>
#include <QTreeWidget>
#include <QXYSeries>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "visual-common/controls/chart_label_text.h"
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
    // The view is shown at the given size first, so the texts are read as laid out at that size.
    showAt(view, size);
    return testing::shownTexts(view);
}

DaySchedule workingDay() {
    // Value-initialised, so every point not filled below starts at zero.
    DaySchedule day{};
    // Times are in hours and stored as fractions of a day: 7 h becomes 7/24. The midnight point
    // comes last in the array.
    const std::vector<std::pair<double, uint8_t>> points = {{7.0, 2}, {23.0, 1}, {0.0, 1}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        day.Points[i].Time = points[i].first / 24.0;
        day.Points[i].Tariff = points[i].second;
    }
    return day;
}

// Hours become a day fraction and then chart x, e.g. 7 h is chartX(7/24).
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
    // There is one series per tariff, eight in all; only tariffs 1 and 2 are in this day.
    for (int n = 2; n < 8; ++n) EXPECT_EQ(chartSeries(chart, n)->count(), 0) << n;

    QDateTimeAxis* axis = dateAxis(chart);
    ASSERT_NE(axis, nullptr);
    // The axis spans exactly one day, from day fraction 0 to 1.
    EXPECT_EQ(axis->min(), toQDateTime(0.0));
    EXPECT_EQ(axis->max(), toQDateTime(1.0));
    const std::vector<std::string> labels = tickLabels(axis);
    ASSERT_LE(labels.size(), kMostLabels);
    EXPECT_EQ(labels.front(), "00:00");
    EXPECT_EQ(labels[1], "02:00");
    // Laid out at 700 x 300, no hour label may be cut short, and the two-hour step must still hold
    // afterwards.
    for (const std::string& text : shownTexts(chart, QSize(700, 300))) EXPECT_FALSE(cutShort(text)) << text;
    EXPECT_EQ(tickLabels(axis)[1], "02:00");
    // On a narrow page (a 640x480 window) fewer hours, none cut short.
    EXPECT_GE(chart->minimumHeight(), kTariffDayChartMinimumHeight);
    // At a narrow width the axis shows fewer hours but must keep at least three labels, starting
    // at midnight.
    for (const std::string& text : shownTexts(chart, QSize(380, chart->minimumHeight()))) {
        EXPECT_FALSE(cutShort(text)) << text;
    }
    EXPECT_GE(tickLabels(axis).size(), 3u);
    EXPECT_EQ(tickLabels(axis).front(), "00:00");

    // A day without points draws nothing.
    showDaySchedule(&list, chart, nullptr, kPointsPerDay);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(chartSeries(chart, n)->count(), 0) << n;
}

DateTime dayAt(int year, int month, int day, double hour = 0.0) {
    // A DateTime counts days, so an hour is added as a fraction: 23.5 h adds 23.5/24.
    return fromQDate(QDate(year, month, day)) + hour / 24.0;
}

DateTime monthEnd(int year, int month) {
    const QDate first(year, month, 1);
    // The last day is the first plus the month's length less one: 30 days in April give 1 + 29,
    // the 30th.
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
    // Points start half an hour after from, since k begins at 1, and values cycle from 0.05 up to
    // 2.35 and back to 0 every 48 points.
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
    // Months run from November 2025: m = 0 gives 2025 + 10/12 = 2025 and month 10 % 12 + 1 = 11,
    // while m = 2 gives 2026 and month 1.
    for (int m = 0; m < count; ++m) points.push_back({monthEnd(2025 + (10 + m) / 12, (10 + m) % 12 + 1), 20.0 + m});
    return points;
}

TEST(DateChart, AxesFollowThePointsWithDistinctLabels) {
    testing::application();
    const std::vector<FitCase> cases = {
        {"one month's maximum", "MMM-yy", {{monthEnd(2026, 11), 180.58}}, 62},
        // Bars stand at the middle of their months, under their labels: the
        // axis reaches half a month past the first and the last.
        {"thirteen months' maxima", "MMM-yy", monthEnds(13), 490},
        {"three days of half hours", "dd.MM.yyyy", halfHours(dayAt(2024, 1, 1), 144), 5},
        {"a day shown by its times", "hh:mm", halfHours(0.0, 47), 1},
        {"two months of days", "dd.MM.yyyy", days(dayAt(2024, 1, 1), 61), 75},
        {"the zero point of an empty chart", "dd.MM.yyyy", {{dayAt(2026, 12, 13, 23.5), 0.0}}, 3},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        DateBarChartView* chart = makeDateBarChart(&parent, "Chart", {{{QStringLiteral("Т1"), Qt::red}},
                                                                      QStringLiteral("Дата/время"),
                                                                      QString::fromLatin1(c.format),
                                                                      -90,
                                                                      QStringLiteral("Мощность, кВт"),
                                                                      QString(),
                                                                      false});
        // The largest value bounds what the value axis may show.
        qreal high = 0.0;
        for (const QPointF& point : c.points) {
            // A lone point of no height is a page's zero point, which only places the axis.
            if (c.points.size() == 1 && point.y() == 0.0) chartSeries(chart, 0)->append(chartX(point.x()), 0.0);
            else chart->appendBar(0, QPointF(chartX(point.x()), point.y()));
            high = std::max(high, point.y());
        }
        QDateTimeAxis* axis = dateAxis(chart);
        ASSERT_NE(axis, nullptr);
        // Axis ends are compared in epoch milliseconds, the same scale the checks below expect
        // chartX to give.
        const qreal from = static_cast<qreal>(axis->min().toMSecsSinceEpoch());
        const qreal to = static_cast<qreal>(axis->max().toMSecsSinceEpoch());
        for (const QPointF& point : c.points) {
            // A point lies strictly after the axis start, never on its left edge.
            EXPECT_LT(from, chartX(point.x()));
            EXPECT_LE(chartX(point.x()), to);
        }
        // 86,400,000 is the number of milliseconds in a day, which turns the day limit into an
        // axis span.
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
        // The top may leave headroom, but at most double the highest value; when all values are
        // zero, as for a lone zero point, it is at most 1.
        EXPECT_LE(values->max(), high > 0.0 ? 2.0 * high : 1.0);
        for (const std::string& text : shownTexts(chart, QSize(800, 350))) EXPECT_FALSE(cutShort(text)) << text;
    }
}

// How many of the chart's pixels have this colour.
int pixelsOf(QChartView* chart, const QColor& colour) {
    // The chart is drawn onto a white image and each pixel is compared exactly, so blended edge
    // pixels are not counted.
    QImage image(chart->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart->render(&painter);
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

int redPixels(QChartView* chart) { return pixelsOf(chart, Qt::red); }

TEST(DateChart, ZeroPointsDrawNothingAndBarsShow) {
    testing::application();
    QWidget parent;
    DateBarChartView* chart = makeDateBarChart(&parent, "Chart1", {{{QString(), Qt::red}}, QString(),
                                                                   QStringLiteral("dd.MM.yyyy"), 0, QString(), QString(), false});
    showAt(chart, QSize(600, 400));
    QXYSeries* series = chartSeries(chart, 0);
    const DateTime clock = dayAt(2026, 12, 13, 23.5);
    series->append(chartX(clock), 0.0);
    QCoreApplication::processEvents();
    // A zero point only places the axis, so it draws no red at all.
    EXPECT_EQ(redPixels(chart), 0);
    chart->appendBar(0, QPointF(chartX(clock + 1.0 / 48), 2.5));
    QCoreApplication::processEvents();
    EXPECT_GT(redPixels(chart), 0);  // a bar with a value shows
    // Cleared, the zero point stays unseen.
    chart->clearBars();
    QCoreApplication::processEvents();
    EXPECT_EQ(redPixels(chart), 0);
    EXPECT_TRUE(chartBars(chart, 0).isEmpty());
}

DateChartLook maximaLook(int tariffs) {
    DateChartLook look{{}, QStringLiteral("Дата/время"), QStringLiteral("MMM-yy"), -90,
                       QStringLiteral("Мощность, кВт"), QStringLiteral("#,##0.##"), true};
    for (int n = 1; n <= tariffs; ++n) look.series.push_back({QStringLiteral("Т%1").arg(n), tariffColour(n)});
    return look;
}

TEST(DateChart, TariffsOfOneDateStandSideBySideFromZero) {
    testing::application();
    QWidget parent;
    DateBarChartView* chart = makeDateBarChart(&parent, "Chart3", maximaLook(8));
    // Close values of tariffs 1 and 4 hid one another as markers.
    const std::vector<double> powers = {2.94, 1.5, 0.75, 2.8};
    for (DateTime month : {monthEnd(2026, 4), monthEnd(2026, 5)}) {
        for (int n = 0; n < 4; ++n) chart->appendBar(n, QPointF(chartX(month), powers[static_cast<std::size_t>(n)]));
    }
    showAt(chart, QSize(800, 450));
    for (int i = 0; i < 2; ++i) {
        // The start lies below any bar edge, so the first tariff's bar always passes the order
        // check.
        qreal right = -1e300;
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(::testing::Message() << "tariff " << n + 1 << ", month " << i);
            const QRectF bar = chart->barArea(n, i);
            // Bar areas are in chart values, not pixels: top is the zero base and bottom the
            // tariff's value.
            EXPECT_EQ(bar.top(), 0.0);  // from zero
            EXPECT_EQ(bar.bottom(), powers[static_cast<std::size_t>(n)]);
            EXPECT_GT(bar.width(), 0.0);
            EXPECT_GE(bar.left(), right);  // beside the tariff before, in order
            right = bar.right();
        }
        // The bars of one month keep clear of the next month's.
        EXPECT_LT(chart->barArea(3, 0).right(), chart->barArea(0, 1).left());
    }
    // Each tariff's own colour shows: yellow over blue no longer hides it.
    for (int n = 1; n <= 4; ++n) EXPECT_GT(pixelsOf(chart, tariffColour(n)), 50) << n;
}

TEST(DateChart, TariffColoursTellTariffsApart) {
    EXPECT_EQ(tariffColour(1), QColor(255, 255, 0));
    EXPECT_EQ(tariffColour(2), QColor(0, 128, 0));  // green
    EXPECT_EQ(tariffColour(5), QColor(0, 255, 0));  // lime
    EXPECT_EQ(tariffColour(3), QColor(255, 128, 255));
    EXPECT_EQ(tariffColour(7), QColor(64, 0, 128));
    std::set<QRgb> colours;
    for (int n = 1; n <= 8; ++n) colours.insert(tariffColour(n).rgb());
    // All eight tariff colours differ, so any two tariffs can be told apart.
    EXPECT_EQ(colours.size(), 8u);
}

TEST(ChartLabels, NumbersInAPatternWithGroupsAndOptionalDecimals) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString group = russian.groupSeparator();
    struct Case {
        double value;
        const char* pattern;
        QString text;
    };
    // Optional "#" decimals drop trailing zeros, so 2.999 rounds to "3". In 1234567.125 the .125
    // rounds to ",13". "0.00" keeps two decimals and has no grouping.
    const std::vector<Case> cases = {
        {0.0, "#,##0.##", QStringLiteral("0")},
        {0.5, "#,##0.##", QStringLiteral("0,5")},
        {2.94, "#,##0.##", QStringLiteral("2,94")},
        {2.999, "#,##0.##", QStringLiteral("3")},
        {1234.5, "#,##0.##", QStringLiteral("1") + group + QStringLiteral("234,5")},
        {1234567.125, "#,##0.##", QStringLiteral("1") + group + QStringLiteral("234") + group + QStringLiteral("567,13")},
        {1234.5, "0.00", QStringLiteral("1234,50")},
        {-20.0, "#,##0.##", QStringLiteral("-20")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patternNumberText(c.value, QString::fromLatin1(c.pattern), russian), c.text) << c.value << " " << c.pattern;
    }
}

TEST(ChartLabels, MonthsAreNamedInTheNominative) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString format = QStringLiteral("MMM-yy");
    const auto label = [&](int year, int month) {
        // The 15th keeps the date inside the month on either side of any time-zone shift.
        return monthLabelText(QDateTime(QDate(year, month, 15), QTime(0, 0)), format, russian);
    };
    EXPECT_EQ(label(2026, 5), QStringLiteral("май-26"));
    EXPECT_EQ(label(2026, 3), QStringLiteral("март-26"));
    // The nominative forms are "май" and "март" rather than the genitive ones, and November is
    // shortened to "нояб".
    EXPECT_EQ(label(2025, 11), QStringLiteral("нояб-25"));
    // A format without the short month name is passed to the locale unchanged.
    EXPECT_EQ(monthLabelText(QDateTime(QDate(2026, 5, 15), QTime(0, 0)), QStringLiteral("dd MMMM yyyy"), russian),
              russian.toString(QDate(2026, 5, 15), QStringLiteral("dd MMMM yyyy")));
}

// The maxima chart as the user reads it: months in the nominative under
// turned labels, powers in the "#,##0.##" pattern, no text cut short.
TEST(DateChart, MaximaLabelsReadInFull) {
    testing::application();
    const QLocale before;
    // The chart takes the default locale when it is made; restoring the default straight after
    // shows that the chart keeps its own copy.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));  // the program's, which the chart takes
    QWidget parent;
    DateBarChartView* chart = makeDateBarChart(&parent, "Chart3", maximaLook(8));
    QLocale::setDefault(before);
    // Thirteen month ends from November 2025, spread over tariffs 1–4. Values above 1200 make the
    // top power label need a thousands separator.
    for (int m = 0; m < 13; ++m) {
        const int month = (10 + m) % 12 + 1;
        chart->appendBar(m % 4, QPointF(chartX(monthEnd(2025 + (10 + m) / 12, month)), 1200.0 + 0.5 * m));
    }
    showAt(chart, chart->minimumSize());
    const QStringList months = chart->dateLabels();
    ASSERT_FALSE(months.isEmpty());
    for (const QString& month : months) {
        EXPECT_FALSE(month.startsWith(QStringLiteral("мая"))) << month.toStdString();
        EXPECT_TRUE(month.contains(QRegularExpression(QStringLiteral("^[а-я]+-\\d\\d$")))) << month.toStdString();
    }
    // Which months get labels depends on the width, so any one of three months around the middle
    // counts.
    EXPECT_TRUE(months.contains(QStringLiteral("май-26")) || months.contains(QStringLiteral("апр-26")) ||
                months.contains(QStringLiteral("июнь-26")));
    auto* values = qobject_cast<QCategoryAxis*>(valueAxis(chart));
    ASSERT_NE(values, nullptr);
    const QStringList powers = values->categoriesLabels();
    ASSERT_GE(powers.size(), 2);
    EXPECT_EQ(powers.front(), QStringLiteral("0"));
    const QString group = QLocale(QLocale::Russian, QLocale::Russia).groupSeparator();
    EXPECT_TRUE(powers.back().contains(group)) << powers.join(QLatin1Char('|')).toStdString() << chart->chart()->locale().name().toStdString();  // thousands grouped
    for (const std::string& text : testing::shownTexts(chart)) EXPECT_FALSE(cutShort(text)) << text;
    EXPECT_EQ(dateAxis(chart)->labelsAngle(), -90);
}

TEST(DateChart, TwoMonthsOfHalfHoursEndAtTheLastRecord) {
    testing::application();
    QWidget parent;
    DateBarChartView* chart = makeDateBarChart(&parent, "Chart1", {{{QString(), Qt::red}}, QStringLiteral("Время, ч"),
                                                                   QStringLiteral("dd.MM.yyyy"), 0,
                                                                   QStringLiteral("Энергия, кВт*ч"), QString(), false});
    // 2880 half hours make sixty days of records, from half an hour after the start of 1 March.
    const std::vector<QPointF> records = halfHours(dayAt(2026, 3, 1), 2880);
    for (const QPointF& record : records) chart->appendBar(0, QPointF(chartX(record.x()), record.y() + 0.01));
    showAt(chart, QSize(900, 400));
    const qreal halfHour = chartX(1.0 / 48) - chartX(0.0);
    QDateTimeAxis* axis = dateAxis(chart);
    // The axis runs no more than half an hour past the last record and starts no more than half an
    // hour before the first.
    EXPECT_LE(static_cast<qreal>(axis->max().toMSecsSinceEpoch()), chartX(records.back().x()) + halfHour);
    EXPECT_GE(static_cast<qreal>(axis->min().toMSecsSinceEpoch()), chartX(records.front().x()) - halfHour);
    const std::vector<std::string> labels = tickLabels(axis);
    EXPECT_LE(labels.size(), kMostLabels);
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
    // As thin as the width allows, and still seen.
    const QRectF last = chart->barArea(0, 2879);
    // Even with 2880 bars, each keeps 0.8 of its half-hour slot, within one unit.
    EXPECT_NEAR(last.width(), 0.8 * halfHour, 1.0);
    EXPECT_GT(redPixels(chart), 2000);
}

TEST(DateChart, KeepsAReadableSize) {
    testing::application();
    QWidget parent;
    DateBarChartView* chart = makeDateBarChart(&parent, "Chart1", {{{QString(), Qt::red}}, QStringLiteral("Дата/время"),
                                                                   QStringLiteral("dd.MM.yyyy"), 0,
                                                                   QStringLiteral("Энергия, кВт*ч"), QString(), false});
    chart->appendBar(0, QPointF(chartX(dayAt(2026, 3, 1, 12.0)), 1.25));
    chart->appendBar(0, QPointF(chartX(dayAt(2026, 3, 9, 12.0)), 0.5));
    // The minimum width must hold the labels and yet fit the page area beside the menu of a 640 x
    // 480 window.
    EXPECT_GE(chart->minimumSize().height(), 250);
    // Wide enough for its labels, narrow enough for the page area of a
    // 640 x 480 window (about 400 pixels beside the page menu).
    EXPECT_GE(chart->minimumSize().width(), 340);
    EXPECT_LE(chart->minimumSize().width(), 380);
    showAt(chart, chart->minimumSize());
    for (const std::string& text : testing::shownTexts(chart)) EXPECT_FALSE(cutShort(text)) << text;
}

}  // namespace
}  // namespace varkell::visual
