// The day-schedule rows and steps and the special-date order, on raw images.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "visual-common/tariff/tariff_display.h"

namespace varkell::visual {
namespace {

// The hour is in hours of the day; schedule() divides it by 24 into the fraction of a day a point
// stores, so 7 becomes 7/24.
struct Slot {
    double hour;
    uint8_t tariff;
};

// Fills Points from slot 0 in the order given and leaves every later slot zeroed, so the caller
// must pass no more points than the day has slots (16 in these tests).
DaySchedule schedule(const std::vector<Slot>& points) {
    DaySchedule day{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        day.Points[i].Time = points[i].hour / 24.0;
        day.Points[i].Tariff = points[i].tariff;
    }
    return day;
}

std::string rowsText(const std::vector<ScheduleRow>& rows) {
    std::string text;
    for (const ScheduleRow& row : rows) {
        // A row reads "number time Ttariff", with the number starting at 1.
        text += std::to_string(row.number) + " " + row.time.toStdString() + " T" + std::to_string(row.tariff);
        // The slot, where it is not the row's.
        if (row.slot + 1 != static_cast<std::size_t>(row.number)) text += "@" + std::to_string(row.slot);
        text += ";";
    }
    return text;
}

// Each series as "x(hours)=y" pairs, the end of the day as "end".
std::string stepsText(const TariffSteps& steps) {
    std::string text;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        // A tariff with no steps prints nothing, so a tariff above 8, which has no series, leaves
        // no trace here. Series n is tariff n + 1.
        if (steps[n].empty()) continue;
        text += "T" + std::to_string(n + 1) + ":";
        for (const StepPoint& p : steps[n]) {
            // x is a fraction of the day, so x * 1440 + 0.5, truncated, gives the nearest minute:
            // 7/24 gives 420. kEndOfDay prints as "end".
            text += (p.x == kEndOfDay ? std::string("end") : std::to_string(static_cast<int>(p.x * 24 * 60 + 0.5)));
            text += "=" + std::to_string(static_cast<int>(p.y)) + " ";
        }
        text += ";";
    }
    return text;
}

struct ScheduleCase {
    const char* name;
    std::vector<Slot> points;
    std::size_t limit;
    std::string rows;
    // The same limit goes to scheduleRows and scheduleSteps.
    std::string steps;  // minutes of the day
};

TEST(TariffDisplay, RowsAndStepsFollowTheTimeOfDay) {
    const std::vector<ScheduleCase> cases = {
        {"empty day", {}, 16, "", ""},
        {"one point", {{0, 1}}, 16, "1 00:00 T1;", "T1:0=1 end=0 ;"},
        {"the 00:00 point stored last is listed first",
         {{7, 2}, {23, 1}, {0, 1}},
         16,
         "1 00:00 T1@2;2 07:00 T2@0;3 23:00 T1@1;",
         "T1:0=1 420=0 1380=1 end=0 ;T2:420=1 1380=0 ;"},
        {"a gap ends the list, the chart takes as many points by time",
         {{5, 2}, {0, 0}, {0, 0}, {3, 1}},
         16,
         "1 05:00 T2;",
         "T1:180=1 end=0 ;"},
        {"half hours and minutes", {{6.5, 3}, {21.75, 8}}, 16, "1 06:30 T3;2 21:45 T8;",
         "T3:390=1 1305=0 ;T8:1305=1 end=0 ;"},
        {"a tariff beyond 8 is listed but has no series", {{0, 1}, {12, 9}}, 16, "1 00:00 T1;2 12:00 T9;",
         "T1:0=1 720=0 ;"},
        {"of equal times the earlier slot first", {{9, 2}, {7, 3}, {7, 1}}, 16,
         "1 07:00 T3@1;2 07:00 T1@2;3 09:00 T2@0;", "T1:420=1 540=0 ;T2:540=1 end=0 ;T3:420=1 420=0 ;"},
        {"the list limit", {{1, 1}, {2, 2}, {3, 3}}, 2, "1 01:00 T1;2 02:00 T2;",
         "T1:60=1 120=0 ;T2:120=1 end=0 ;"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DaySchedule day = schedule(c.points);
        // Rows stop at the first empty slot. In the gap case only 05:00 is listed, while the
        // expected steps show the single series starting at 03:00.
        EXPECT_EQ(rowsText(scheduleRows(day, c.limit)), c.rows);
        EXPECT_EQ(stepsText(scheduleSteps(day, c.limit)), c.steps);
    }
}

// The points fall on hours 0 to 15 with tariffs 1 to 8 twice over, so a limit of 16 lists all
// sixteen and the last one reads 15:00.
TEST(TariffDisplay, AllSixteenPointsAreListed) {
    std::vector<Slot> points;
    for (int i = 0; i < 16; ++i) points.push_back({static_cast<double>(i), static_cast<uint8_t>(i % 8 + 1)});
    const DaySchedule day = schedule(points);
    EXPECT_EQ(scheduleRows(day, 16).size(), 16u);
    EXPECT_EQ(scheduleRows(day, 16).back().time.toStdString(), "15:00");
}

TEST(TariffDisplay, SpecialDatesMoveUpInDateOrderInEveryMonth) {
    TarifTemplateFile image{};
    // Marking the head shows that sorting the dates leaves it untouched.
    std::memset(image.Head, 0x5A, sizeof image.Head);
    auto& year = image.Dates[0];
    year[0] = {300.0, 1, {9}};
    // An entry with Date 0 counts as empty even with a day type set; it is expected to end up past
    // the three dated entries.
    year[1] = {0.0, 3, {8}};
    year[2] = {100.0, 2, {7}};
    year[31] = {200.0, 0, {6}};
    image.Dates[11][30] = {50.0, 3, {}};
    image.Dates[11][31] = {40.0, 2, {}};
    // Within each month, dated entries move to the front in date order, and their day type and
    // reserved bytes move with them. So 300, empty, 100 and, in slot 31, 200 become 100, 200, 300,
    // followed by empty slots.
    sortSpecialDates(image);
    EXPECT_EQ(year[0].Date, 100.0);
    EXPECT_EQ(year[0].DayType, 2);
    EXPECT_EQ(year[0].Reserved[0], 7);
    EXPECT_EQ(year[1].Date, 200.0);
    EXPECT_EQ(year[2].Date, 300.0);
    EXPECT_EQ(year[2].Reserved[0], 9);
    for (std::size_t i = 3; i < kSpecialDatesPerMonth; ++i) EXPECT_EQ(year[i].Date, 0.0) << i;
    // The last month's entries in slots 30 and 31 (50 and 40) come out as 40 and 50 in slots 0 and
    // 1, and slot 31 is left empty.
    EXPECT_EQ(image.Dates[11][0].Date, 40.0);
    EXPECT_EQ(image.Dates[11][1].Date, 50.0);
    EXPECT_EQ(image.Dates[11][31].Date, 0.0);
    EXPECT_EQ(image.Head[15], 0x5A);
}

}  // namespace
}  // namespace varkell::visual
