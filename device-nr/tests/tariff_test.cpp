// The tariff program, the special dates and the display items against the
// simulated meter.

#include <gtest/gtest.h>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Nr210State;
using Bytes = std::vector<uint8_t>;

// Dereferences unchecked; every date passed in here is a real calendar day.
DateTime at(int y, int mo, int d) { return *makeDate(y, mo, d); }

DaySchedule scheduleOf(int points, int seed) {
    DaySchedule schedule{};
    for (int i = 0; i < points; ++i) {
        // Points step three half-hours from the seed, wrapping at 48, with tariffs cycling 1 to 8;
        // e.g. seed 0, point 15 gives half-hour 45, which is 22:30, at tariff 8. Points from
        // `points` on stay zero.
        const int halfHour = (i * 3 + seed) % 48;
        schedule.Points[i].Time = *makeTime(halfHour / 2, halfHour % 2 == 1 ? 30 : 0, 0);
        schedule.Points[i].Tariff = static_cast<uint8_t>((i + seed) % 8 + 1);
    }
    return schedule;
}

void expectSamePoints(const DaySchedule& expected, const DaySchedule& actual, const std::string& what) {
    for (std::size_t i = 0; i < kPointsPerDay; ++i) {
        EXPECT_DOUBLE_EQ(actual.Points[i].Time, expected.Points[i].Time) << what << " point " << i;
        EXPECT_EQ(actual.Points[i].Tariff, expected.Points[i].Tariff) << what << " point " << i;
    }
}

class TariffTest : public MeterTest {
protected:
    void SetUp() override { connectAndClear(); }
};

TEST_F(TariffTest, SavedSchedulesLoadBackForEveryDayTypeAndMonth) {
    struct Case {
        uint8_t month;
        uint8_t dayType;
        int points;
    };
    // Seeds are month plus day type, so the first case uses seed 1.
    const Case cases[] = {{1, 0, 5}, {1, 1, 16}, {12, 1, 6}, {5, 2, 3}, {7, 3, 12}, {12, 3, 1}, {2, 2, 0}};
    for (const auto& c : cases) {
        const DaySchedule written = scheduleOf(c.points, c.month + c.dayType);
        ASSERT_EQ(meter.saveTariffProgram(c.month, c.dayType, written), 255);
        // Prefilled so that any point the load failed to set, the zero tail included, fails the
        // comparison.
        DaySchedule read = scheduleOf(16, 7);  // nothing of it may survive the read
        ASSERT_EQ(meter.loadTariffProgram(c.month, c.dayType, &read), 255);
        expectSamePoints(written, read, std::to_string(c.month) + "/" + std::to_string(c.dayType));
    }
    // Each schedule is its own: the first one is still as written.
    DaySchedule special{};
    ASSERT_EQ(meter.loadTariffProgram(1, 0, &special), 255);
    expectSamePoints(scheduleOf(5, 1), special, "special day");
    // A shorter schedule written over a longer one ends where it ends.
    ASSERT_EQ(meter.saveTariffProgram(1, 1, scheduleOf(2, 9)), 255);
    DaySchedule shorter{};
    ASSERT_EQ(meter.loadTariffProgram(1, 1, &shorter), 255);
    expectSamePoints(scheduleOf(2, 9), shorter, "shorter");
}

TEST_F(TariffTest, OneScheduleGoesOutAsTheMeterExpects) {
    DaySchedule schedule{};
    schedule.Points[0] = {*makeTime(7, 0, 0), 1, {}};
    schedule.Points[1] = {*makeTime(8, 0, 0), 2, {}};
    schedule.Points[2] = {*makeTime(22, 0, 0), 1, {}};
    ASSERT_EQ(meter.saveTariffProgram(5, 2, schedule), 255);
    ASSERT_EQ(simulator.requestLog().size(), 1u);
    // Times go out as half-hour counts (7:00 as 0x0E, 22:00 as 0x2C), each followed by its tariff,
    // then a 0,0 pair that the count 4 includes.
    EXPECT_EQ(simulator.requestLog()[0], request(0x141, {0x15, 0, 4, 0x0E, 1, 0x10, 2, 0x2C, 1, 0, 0}));

    simulator.clearLog();
    DaySchedule read{};
    ASSERT_EQ(meter.loadTariffProgram(5, 2, &read), 255);
    ASSERT_EQ(simulator.requestLog().size(), 1u);
    // One request of six points from offset 0 suffices because the end pair arrives within it.
    EXPECT_EQ(simulator.requestLog()[0], request(0x140, {0x15, 0, 6}));

    simulator.clearLog();
    ASSERT_EQ(meter.saveTariffProgram(3, 3, scheduleOf(16, 0)), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 3u);
    // Sixteen points go out in chunks of 6, 6 and 4 starting at points 0, 6 and 12, with no end
    // pair.
    EXPECT_EQ(Bytes(log[1].begin() + 12, log[1].begin() + 15), (Bytes{35, 6, 6}));
    EXPECT_EQ(Bytes(log[2].begin() + 12, log[2].begin() + 15), (Bytes{35, 12, 4}));
    simulator.clearLog();
    ASSERT_EQ(meter.loadTariffProgram(3, 3, &read), 255);
    ASSERT_EQ(simulator.requestLog().size(), 3u);
    EXPECT_EQ(simulator.requestLog()[2], request(0x140, {35, 12, 4}));
}

TEST_F(TariffTest, RefusedSchedulesSendNothing) {
    DaySchedule bad = scheduleOf(16, 0);
    // Tariff 9 at point 13 fails the whole save before anything is sent.
    bad.Points[13].Tariff = 9;
    EXPECT_EQ(meter.saveTariffProgram(1, 1, bad), 35);
    // Day type 0 is refused with month 5 though month 1 took it above.
    EXPECT_EQ(meter.saveTariffProgram(5, 0, scheduleOf(3, 0)), 35);
    EXPECT_EQ(meter.saveTariffProgram(1, 4, scheduleOf(3, 0)), 35);
    EXPECT_EQ(meter.saveTariffProgram(0, 1, scheduleOf(3, 0)), 35);
    EXPECT_EQ(meter.saveTariffProgram(13, 2, scheduleOf(3, 0)), 35);
    DaySchedule read = scheduleOf(4, 0);
    EXPECT_EQ(meter.loadTariffProgram(5, 0, &read), 36);
    EXPECT_EQ(meter.loadTariffProgram(0, 1, &read), 36);
    EXPECT_EQ(read.Points[3].Tariff, scheduleOf(4, 0).Points[3].Tariff);
    EXPECT_TRUE(simulator.requestLog().empty());
    EXPECT_EQ(simulator.state().schedules[1], Nr210State::SchedulePoints{});
}

TEST_F(TariffTest, BadPointCodeOrFailedChunkStopsTheRead) {
    simulator.update([](Nr210State& s) {
        // Codes 0 to 15 at tariff 1, then point 8 made 49, past the 48 half-hours of a day.
        for (std::size_t i = 0; i < 16; ++i) s.schedules[2][i] = {static_cast<uint8_t>(i), 1};
        s.schedules[2][8] = {49, 1};
    });
    DaySchedule read{};
    EXPECT_EQ(meter.loadTariffProgram(2, 1, &read), 36);
    // Points before the bad one are already filled when the read stops.
    EXPECT_EQ(read.Points[7].Tariff, 1);

    simulator.update([](Nr210State& s) { s.schedules[2][8] = {8, 1}; });
    // A single queued fault silences only the next exchange.
    link.faults().push({sim::Fault::Silence});
    EXPECT_EQ(meter.loadTariffProgram(2, 1, &read), 36);
    // The failed read leaves point 0 empty though the previous read had set tariff 1 there.
    EXPECT_EQ(read.Points[0].Tariff, 0);
    ASSERT_EQ(meter.loadTariffProgram(2, 1, &read), 255);
    // Code 15 is 7:30, so all three chunks arrived.
    EXPECT_DOUBLE_EQ(read.Points[15].Time, *makeTime(7, 30, 0));
}

TEST_F(TariffTest, SpecialDatesSaveAndLoadBack) {
    std::array<SpecialDateEntry, kSpecialDateEntries> dates{};
    dates[0] = {at(2011, 1, 1), 0, {}};
    dates[1] = {at(2000, 3, 8), 3, {}};
    dates[2] = {at(2012, 12, 31), 2, {}};
    ASSERT_EQ(meter.saveSpecialDates(1, dates), 255);
    const auto log = simulator.requestLog();
    // All 32 entries are written, empty ones included, one request each.
    ASSERT_EQ(log.size(), 32u);
    // An entry is its index, day and month in BCD, then its day type; the year is not sent.
    EXPECT_EQ(log[0], request(0x143, {0, 0x01, 0x01, 0}));
    EXPECT_EQ(log[2], request(0x143, {2, 0x31, 0x12, 2}));
    EXPECT_EQ(log[31], request(0x143, {31, 0, 0, 0}));

    simulator.clearLog();
    std::array<SpecialDateEntry, kSpecialDateEntries> read{};
    read[20].Date = 5;
    ASSERT_EQ(meter.loadSpecialDates(1, read), 255);
    EXPECT_EQ(simulator.requestLog().size(), 4u);  // the fourth is the free entry that ends the list
    // The year was never stored, so every date comes back in 2000.
    EXPECT_DOUBLE_EQ(read[0].Date, at(2000, 1, 1));
    EXPECT_DOUBLE_EQ(read[1].Date, at(2000, 3, 8));
    EXPECT_EQ(read[1].DayType, 3);
    EXPECT_DOUBLE_EQ(read[2].Date, at(2000, 12, 31));
    EXPECT_EQ(read[3].Date, 0.0);
    // The stale value set at entry 20 is cleared.
    EXPECT_EQ(read[20].Date, 0.0);
}

TEST_F(TariffTest, SpecialDatesAreCheckedWhole) {
    std::array<SpecialDateEntry, kSpecialDateEntries> dates{};
    dates[0] = {at(2000, 1, 1), 1, {}};
    // Day type 4 in entry 20 fails the save of the whole list.
    dates[20] = {at(2000, 5, 1), 4, {}};
    EXPECT_EQ(meter.saveSpecialDates(1, dates), 35);
    dates[20].DayType = 1;
    // With the day type fixed, a first argument of 2 is still refused, as 0 is for loading.
    EXPECT_EQ(meter.saveSpecialDates(2, dates), 35);
    EXPECT_EQ(meter.loadSpecialDates(0, dates), 36);
    EXPECT_TRUE(simulator.requestLog().empty());
    EXPECT_EQ(simulator.state().specialDates[0], (std::array<uint8_t, 3>{}));
}

TEST_F(TariffTest, SpecialDatesThatAreNoDatesFailTheRead) {
    std::array<SpecialDateEntry, kSpecialDateEntries> read{};
    // A fresh meter's first entry is free, so one request ends the list.
    ASSERT_EQ(meter.loadSpecialDates(1, read), 255);
    EXPECT_EQ(simulator.requestLog().size(), 1u);
    for (const auto& entry : read) EXPECT_EQ(entry.Date, 0.0);

    simulator.update([](Nr210State& s) {
        s.specialDates[0] = {0x01, 0x05, 1};
        // 0x1B is not a BCD day, so entry 1 is no date.
        s.specialDates[1] = {0x1B, 0x05, 1};
    });
    EXPECT_EQ(meter.loadSpecialDates(1, read), 36);
    EXPECT_DOUBLE_EQ(read[0].Date, at(2000, 5, 1));
    // Valid BCD, but 31 April does not exist, which fails the read as well.
    simulator.update([](Nr210State& s) { s.specialDates[1] = {0x31, 0x04, 1}; });
    EXPECT_EQ(meter.loadSpecialDates(1, read), 36);
}

TEST_F(TariffTest, ReloadAnswersTheTariffsInUse) {
    uint8_t tariffs = 0;
    ASSERT_EQ(meter.reloadTariffProgram(&tariffs), 255);
    // The simulated meter answers 4; command 0x13F carries no data.
    EXPECT_EQ(tariffs, 4);
    EXPECT_EQ(simulator.state().programReloads, 1);
    EXPECT_EQ(simulator.requestLog()[0], request(0x13F, {}));
}

// Before any meter is identified there is no list to name an item from.
TEST_F(MeterTest, DisplayItemsOfAnUnknownCoreTypeHaveNoName) {
    EXPECT_EQ(meter.identity().CoreType, 0);
    EXPECT_FALSE(meter.displayItemName(0));
    EXPECT_FALSE(meter.displayItemName(200));
    // Refused before any request goes out.
    EXPECT_EQ(meter.showDisplayItem(0), 35);
    EXPECT_TRUE(simulator.requestLog().empty());
}

TEST_F(TariffTest, DisplayItemsByMeterKind) {
    EXPECT_EQ(meter.displayItemName(0), "Основное время");
    EXPECT_EQ(meter.displayItemName(132), "Показания энергии по Т8 за 13 месяцев назад");
    // 132 is named and 133 is not for this meter.
    EXPECT_EQ(meter.displayItemName(133), "+++");
    EXPECT_EQ(meter.displayItemName(255), "+++");
    ASSERT_EQ(meter.showDisplayItem(7), 255);
    // Item 7 is display code 0x09 here; the refused item 133 sends nothing.
    EXPECT_EQ(simulator.requestLog().back(), request(0x10F, {0x09}));
    EXPECT_EQ(meter.showDisplayItem(133), 35);
    EXPECT_EQ(simulator.requestLog().size(), 1u);

    simulator.update([](Nr210State& s) {
        s.model = 4;
        s.firmwareVersion = 1;
    });
    // The core sees the new model and firmware only through a fresh connection.
    meter.disconnect();
    connectAndClear();
    ASSERT_EQ(meter.showDisplayItem(7), 255);
    // The same items map to other codes now: 7 to 0x08, 6 to 0x78.
    EXPECT_EQ(simulator.state().displayedCode, 0x08);
    ASSERT_EQ(meter.showDisplayItem(6), 255);
    EXPECT_EQ(simulator.state().displayedCode, 0x78);

    simulator.update([](Nr210State& s) {
        s.coreType = 1;
        s.model = 1;
        s.firmwareDateBcd = {0x04, 0x04, 0x07};
        s.optionWord = 0;
    });
    meter.disconnect();
    connectAndClear();
    // With option word 0 this core type names item 75 but not 76.
    EXPECT_EQ(meter.displayItemName(76), "+++");
    EXPECT_EQ(meter.displayItemName(75), "Показания энергии по Т4 за 13 месяцев назад");
    simulator.update([](Nr210State& s) { s.optionWord = kOptionUart; });
    meter.disconnect();
    connectAndClear();
    // With kOptionUart set, item 76 takes the name 75 had without it.
    EXPECT_EQ(meter.displayItemName(76), "Показания энергии по Т4 за 13 месяцев назад");
    ASSERT_EQ(meter.showDisplayItem(5), 255);
    EXPECT_EQ(simulator.state().displayedCode, 0x54);
}

}  // namespace
}  // namespace varkell::nr::testing
