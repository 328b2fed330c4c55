// Entry of the chart and tariff-image pages, in process: the charts of the
// energy pages and the day schedules and special dates shown from the
// plug-in's tariff image.

#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTreeWidget>
#include <QWidget>
#include <QXYSeries>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/tests/hosted_plugin.h"
#include "visual-nr/visual_nr.h"

namespace varkell::nr_visual {
namespace {

using Rows = std::vector<std::string>;

// DateTime counts days, so the .5 puts the clock at noon; hours() below divides by 24 for the same
// scale.
constexpr DateTime kMeterClock = 45366.5;  // the hosted meter's clock: 15.03.2024 12:00

DateTime hours(double h) { return h / 24.0; }
DateTime date2000(int month, int day) { return visual::fromQDate(QDate(2000, month, day)); }

class TariffPageEntry : public testing::HostedPlugin {};

// The clock runs from the description's value while the test goes on, by
// at most the whole seconds elapsed since the meter was connected.
void expectAtMeterClock(const QPointF& point, const QElapsedTimer& sinceConnect) {
    // Only whole seconds are counted, so 1.9 s elapsed allows one second of clock drift. The upper
    // bound gives 1000 chart units per such second, plus 1 as margin.
    const qint64 wholeSeconds = sinceConnect.elapsed() / 1000;
    EXPECT_GE(point.x(), chartX(kMeterClock));
    EXPECT_LE(point.x(), chartX(kMeterClock) + static_cast<qreal>(wholeSeconds) * 1000.0 + 1.0);
    EXPECT_EQ(point.y(), 0.0);
}

// One connection per case: tariff count, interval code and the texts they should produce. In the
// cases, interval code 0 shows "60" minutes, 1 shows "30" and 2 shows "15". periodStart is the
// meter date 15.03.2024 moved back 4, 2 and 1 months respectively.
struct ChartCase {
    uint8_t tariffs;
    uint8_t interval;
    const char* minutes;
    QDate periodStart;
};

// Cases pair each interval with two tariff counts, so caption, period start and the number of
// maximum series are checked independently.
TEST_F(TariffPageEntry, EnergyChartsStartWithOneZeroPoint) {
    const std::vector<ChartCase> cases = {
        {1, 0, "60", QDate(2023, 11, 15)},
        {4, 1, "30", QDate(2024, 1, 15)},
        {8, 2, "15", QDate(2024, 2, 15)},
        {4, 0, "60", QDate(2023, 11, 15)},
        {8, 1, "30", QDate(2024, 1, 15)},
        {1, 2, "15", QDate(2024, 2, 15)},
    };
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tariffs) + " tariffs, interval code " + std::to_string(c.interval));
        // Started before connecting, so the elapsed time bounds how far the meter clock can have
        // run by each check.
        QElapsedTimer sinceConnect;
        sinceConnect.start();
        // The fourth field is the interval code; the third is the tariff count, which decides how
        // many maximum series get a point.
        connectMeter({2, 1, c.tariffs, c.interval});

        ASSERT_TRUE(open("Графики энергии"));
        const QString minutes = QString::fromLatin1(c.minutes);
        EXPECT_EQ(control<QGroupBox>("GroupBox59")->title(),
                  QStringLiteral(" Энергия усредненная на %1 минутном интервале ").arg(minutes));
        auto* view = control<visual::RadioGroup>("RadioGroup13");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->items(),
                  (QStringList{QStringLiteral("Энергия усреднённая на %1 минутном интервале за сутки").arg(minutes),
                               QStringLiteral("Энергия усредненная на %1 минутном интервале за период").arg(minutes)}));
        EXPECT_EQ(view->itemIndex(), 1);  // the period view, as the form starts
        EXPECT_EQ(control<visual::FullDateEdit>("DateTimePicker4")->date(), c.periodStart);
        const std::optional<QTime> periodStartTime = control<visual::TimeEdit>("DateTimePicker3")->time();
        ASSERT_TRUE(periodStartTime.has_value());
        EXPECT_GE(*periodStartTime, QTime(12, 0));
        // The period start time follows the meter clock, from 12:00 up to the whole seconds
        // elapsed since connecting.
        EXPECT_LE(*periodStartTime, QTime(12, 0).addSecs(sinceConnect.elapsed() / 1000));
        EXPECT_EQ(control<visual::FullDateEdit>("DateTimePicker6")->date(), QDate(2024, 3, 15));
        auto* chart1 = control<QChartView>("Chart1");
        ASSERT_NE(chart1, nullptr);
        ASSERT_EQ(chart1->chart()->series().size(), 1);
        ASSERT_EQ(chartSeries(chart1, 0)->count(), 1);
        expectAtMeterClock(chartSeries(chart1, 0)->at(0), sinceConnect);

        // The day view keeps its zero point at the start of the day axis.
        view->setItemIndex(0);
        // Re-entering the page redraws the chart with the day view just chosen.
        ASSERT_TRUE(open("Графики энергии"));
        EXPECT_EQ(view->itemIndex(), 0);
        ASSERT_EQ(chartSeries(chart1, 0)->count(), 1);
        EXPECT_EQ(chartSeries(chart1, 0)->at(0), QPointF(chartX(0.0), 0.0));

        ASSERT_TRUE(open("Максимумы за месяцы"));
        auto* chart3 = control<QChartView>("Chart3");
        ASSERT_NE(chart3, nullptr);
        // Eight series always exist; only the first c.tariffs hold a point. With 4 tariffs, T1 to
        // T4 have one point each and T5 to T8 have none.
        ASSERT_EQ(chart3->chart()->series().size(), 8);
        for (int n = 0; n < 8; ++n) {
            QXYSeries* series = chartSeries(chart3, n);
            EXPECT_EQ(series->name(), QStringLiteral("Т%1").arg(n + 1));
            ASSERT_EQ(series->count(), n < c.tariffs ? 1 : 0) << "series " << n;
            if (n < c.tariffs) expectAtMeterClock(series->at(0), sinceConnect);
        }
        // A second entry clears before it adds.
        chartSeries(chart3, 7)->append(1.0, 2.0);
        ASSERT_TRUE(open("Максимумы за месяцы"));
        // With 8 tariffs series 7 is redrawn with its single zero point; otherwise it must be
        // empty again, proving the stray point was removed.
        EXPECT_EQ(chartSeries(chart3, 7)->count(), c.tariffs == 8 ? 1 : 0);
        EXPECT_EQ(chartSeries(chart3, 0)->count(), 1);
    }
}

// Writes one switching point directly into the image, bypassing the editors and their ordering and
// merging rules.
void setPoint(DaySchedule& day, std::size_t slot, double hour, uint8_t tariff) {
    day.Points[slot].Time = hours(hour);
    day.Points[slot].Tariff = tariff;
}

// Core 1 offers 4 tariffs in the editor and core 2 offers 8, though the chart always has eight
// series.
TEST_F(TariffPageEntry, DaySchedulesComeFromTheTariffImage) {
    struct DayCase {
        uint8_t core;
        const char* caption;
        int editorTariffs;
    };
    for (const DayCase& c : std::vector<DayCase>{{1, "Рабочие дни", 4}, {2, "Рабочие дни", 8}}) {
        SCOPED_TRACE(c.core);
        connectMeter({c.core, 1, 4, 1});
        visual::TarifTemplateFile& image = plugin_.store().Tariff;
        // Days[0][1] is what the "Рабочие дни" page shows; Days[0][2] is the Saturday schedule,
        // filled to show it does not leak into this page.
        DaySchedule& working = image.Days[0][1];
        setPoint(working, 0, 7.0, 2);
        setPoint(working, 1, 23.0, 1);
        // Stored after 07:00 and 23:00, so the list must sort it first.
        setPoint(working, 2, 0.0, 1);
        setPoint(image.Days[0][2], 0, 8.5, 3);  // Saturday: not shown

        ASSERT_TRUE(open(c.caption));
        // The list and the chart go by time, whatever the stored order.
        EXPECT_EQ(rows("ListView4"), (Rows{"1|00:00|1", "2|07:00|2", "3|23:00|1"}));
        auto* chart2 = control<QChartView>("Chart2");
        ASSERT_NE(chart2, nullptr);
        ASSERT_EQ(chart2->chart()->series().size(), 8);
        // Each zone a block: straight up where it starts, straight down where it ends.
        const std::vector<QPointF> tariff1 = {{chartX(0.0), 0},       {chartX(0.0), 1},
                                              {chartX(hours(7)), 1},  {chartX(hours(7)), 0},
                                              {chartX(hours(23)), 0}, {chartX(hours(23)), 1},
                                              {chartX(visual::kEndOfDay), 1}, {chartX(visual::kEndOfDay), 0}};
        const std::vector<QPointF> tariff2 = {{chartX(hours(7)), 0}, {chartX(hours(7)), 1},
                                              {chartX(hours(23)), 1}, {chartX(hours(23)), 0}};
        EXPECT_EQ(chartSeries(chart2, 0)->points(), QList<QPointF>(tariff1.begin(), tariff1.end()));
        EXPECT_EQ(chartSeries(chart2, 1)->points(), QList<QPointF>(tariff2.begin(), tariff2.end()));
        for (int n = 2; n < 8; ++n) EXPECT_EQ(chartSeries(chart2, n)->count(), 0);
        for (int n = 0; n < 8; ++n) {
            // Series beyond the editor's tariff count are hidden, not removed.
            EXPECT_EQ(chart2->chart()->series()[n]->isVisible(), n < c.editorTariffs) << n;
        }
        QStringList offered;
        auto* tariffs = control<QComboBox>("ComboBox20");
        for (int i = 0; i < tariffs->count(); ++i) offered << tariffs->itemText(i);
        EXPECT_EQ(offered.size(), c.editorTariffs);
        EXPECT_EQ(offered.front(), "1");
        EXPECT_EQ(tariffs->currentIndex(), 0);
        // 48 choices are half-hour steps through the day, the last being 23:30.
        EXPECT_EQ(control<QComboBox>("ComboBox19")->count(), 48);
        EXPECT_EQ(control<QComboBox>("ComboBox19")->itemText(47), "23:30");
        EXPECT_FALSE(control<QWidget>("Button54")->isHidden());
        EXPECT_FALSE(control<QWidget>("WriteButton37")->isHidden());
    }
}

// Days[0][0] is the single special-day schedule; the other months' entries are ignored.
TEST_F(TariffPageEntry, SpecialDaysShowTheOneYearlySchedule) {
    connectMeter({2, 1, 8, 0});
    visual::TarifTemplateFile& image = plugin_.store().Tariff;
    setPoint(image.Days[0][0], 0, 0.0, 5);
    setPoint(image.Days[0][0], 1, 12.0, 6);
    setPoint(image.Days[1][0], 0, 3.0, 7);  // February of special days is never used

    ASSERT_TRUE(open("Особые дни"));
    EXPECT_EQ(rows("ListView4"), (Rows{"1|00:00|5", "2|12:00|6"}));
    auto* chart2 = control<QChartView>("Chart2");
    // Each of tariffs 5 and 6 has one zone, so one block of four points.
    EXPECT_EQ(chartSeries(chart2, 4)->count(), 4);  // one block each
    EXPECT_EQ(chartSeries(chart2, 5)->count(), 4);
    EXPECT_EQ(chartSeries(chart2, 6)->count(), 0);
    // The special-day page hides the month tabs and the copy, erase and write buttons, since there
    // is one schedule.
    for (const char* hidden : {"TabControl1", "Button49", "Button54", "WriteButton37"}) {
        EXPECT_TRUE(control<QWidget>(hidden)->isHidden()) << hidden;
    }

    // An empty schedule lists nothing and draws nothing.
    ASSERT_TRUE(open("Воскресные дни"));
    EXPECT_TRUE(rows("ListView4").empty());
    for (int n = 0; n < 8; ++n) EXPECT_EQ(chartSeries(chart2, n)->count(), 0);
    // Button49 is hidden only on the special-day page, so it reappears here.
    EXPECT_FALSE(control<QWidget>("Button49")->isHidden());
}

// Dates[0] is the year's list the page shows. A zero date marks a free slot, and the page sorts
// each month block in the image by date.
TEST_F(TariffPageEntry, SpecialDatesAreOrderedAndListed) {
    connectMeter({2, 1, 4, 1});
    visual::TarifTemplateFile& image = plugin_.store().Tariff;
    auto& year = image.Dates[0];
    // Reserved is filled to check that sorting moves whole entries.
    year[0] = {date2000(3, 8), 0, {1, 2, 3, 4, 5, 6, 7}};
    year[1] = {0.0, 3, {}};  // a free entry whatever its day type
    year[2] = {date2000(1, 7), 1, {}};
    year[3] = {date2000(11, 4), 3, {}};
    // Day type 9 has no name, so its row shows an empty type column.
    year[4] = {date2000(2, 29), 9, {}};
    image.Dates[5][3] = {date2000(6, 12), 2, {}};  // another month block is put in order too

    ASSERT_TRUE(open("Особые даты"));
    // Sorted by date: 7 Jan, 29 Feb, 8 Mar, 4 Nov. The free entry is not listed.
    EXPECT_EQ(rows("ListView6"),
              (Rows{"7 Янв|Рабочая", "29 Фев|", "8 Мар|Особая", "4 Нояб|Воскресная"}));
    // The image itself is left in order, each entry whole.
    EXPECT_EQ(year[2].Date, date2000(3, 8));
    EXPECT_EQ(year[2].Reserved[6], 7);
    // The free entry has moved past the four dated ones to slot 4.
    EXPECT_EQ(year[4].Date, 0.0);
    // Block 5's only date moved from slot 3 to the front.
    EXPECT_EQ(image.Dates[5][0].Date, date2000(6, 12));
    EXPECT_EQ(image.Dates[5][3].Date, 0.0);

    // An empty year lists no rows.
    std::memset(&image.Dates, 0, sizeof image.Dates);
    ASSERT_TRUE(open("Особые даты"));
    EXPECT_TRUE(rows("ListView6").empty());
}

}  // namespace
}  // namespace varkell::nr_visual
