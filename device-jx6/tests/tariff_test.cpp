// The tariff program: the point and special-date byte codecs, and day
// schedules and special dates written to and read back from the simulated
// meter.

#include <gtest/gtest.h>

#include <cstring>

#include "device-jx6/calendar.h"
#include "device-jx6/tariff_codec.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::Bench;
using testing::Bytes;
using testing::hex;

TEST(Jx6TariffCodec, PointBytes) {
    struct Case {
        int hour;
        int minute;
        uint8_t tariff;
        uint8_t byte;
    };
    const Case cases[] = {
        {7, 0, 2, 0x4E}, {23, 0, 1, 0x2E}, {0, 0, 1, 0x00}, {7, 15, 3, 0x8F},
        {7, 30, 3, 0x8F}, {23, 30, 4, 0xEF}, {12, 0, 4, 0xD8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodePoint(c.hour, c.minute, c.tariff), c.byte) << c.hour << ":" << c.minute;
        const SchedulePoint point = decodePoint(c.byte);
        EXPECT_EQ(point.hour, c.hour);
        EXPECT_EQ(point.minute, c.minute == 0 ? 0 : 30);
        EXPECT_EQ(point.tariff, c.tariff);
    }
    EXPECT_EQ(pointHour(0x32), 25);
}

TEST(Jx6TariffCodec, SpecialDateBytesAndCells) {
    EXPECT_EQ(encodeSpecialDate(7, 3), 0x87);
    EXPECT_EQ(encodeSpecialDate(31, 1), 0x1F);
    EXPECT_EQ(encodeSpecialDate(1, 2), 0x41);
    EXPECT_EQ(encodeSpecialDate(0, 3), 0x00);
    EXPECT_EQ(decodeSpecialDate(0x87).day, 7);
    EXPECT_EQ(decodeSpecialDate(0x87).dayType, 3);
    // A free entry shows day type 1.
    EXPECT_EQ(decodeSpecialDate(0x00).day, 0);
    EXPECT_EQ(decodeSpecialDate(0x00).dayType, 1);

    EXPECT_EQ(scheduleCell(1, 1), 0);
    EXPECT_EQ(scheduleCell(10, 3), 464);
    EXPECT_EQ(scheduleCell(12, 2), 544);
    EXPECT_EQ(specialDatesCell(3, 0), 108);
    EXPECT_EQ(specialDatesCell(3, 1), 124);
    EXPECT_EQ(daysOfMonthAnyYear(2), 29);
    const std::array<uint8_t, 4> packed{1, 2, 3, 0};
    EXPECT_EQ(packTariffs(packed), 0x6C);
}

TEST(Jx6TariffCodec, HalfHourTariffsFromMidnight) {
    const SchedulePoint points[] = {{7, 0, 2}, {23, 0, 1}, {0, 0, 3}};
    const auto tariffs = halfHourTariffs(4, points);
    EXPECT_EQ(tariffs[0], 3);  // the day's own 00:00 point
    EXPECT_EQ(tariffs[13], 3);
    EXPECT_EQ(tariffs[14], 2);
    EXPECT_EQ(tariffs[45], 2);
    EXPECT_EQ(tariffs[46], 1);
    const SchedulePoint noMidnight[] = {{7, 30, 2}};
    EXPECT_EQ(halfHourTariffs(4, noMidnight)[14], 4);
    EXPECT_EQ(halfHourTariffs(4, noMidnight)[15], 2);
}

DaySchedule scheduleOf(std::initializer_list<std::pair<DateTime, uint8_t>> points) {
    DaySchedule schedule{};
    std::size_t i = 0;
    for (const auto& [time, tariff] : points) {
        schedule.Points[i].Time = time;
        schedule.Points[i].Tariff = tariff;
        ++i;
    }
    return schedule;
}

class Jx6TariffTest : public ::testing::Test {
protected:
    void SetUp() override { bench.connectAndClear(); }
    Bench bench;
};

TEST_F(Jx6TariffTest, ScheduleRoundTripEndsWithTheMidnightPoint) {
    DaySchedule schedule = scheduleOf({{*makeTime(7, 0, 0), 2}, {*makeTime(23, 0, 0), 1}});
    EXPECT_EQ(bench.device.saveSchedule(10, 3, schedule), 255);
    const auto requests = bench.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], hex("28 01 00 FF FF FF FF B4 01 D0 4E 2E 00 00"));
    EXPECT_EQ(requests[1], hex("28 01 00 FF FF FF FF B4 01 D4 00 00 00 00"));
    EXPECT_EQ(requests[2], hex("28 01 00 FF FF FF FF B4 01 D8 00 00 00 00"));
    // The empty points went in as tariff 1, and the caller's record says so.
    EXPECT_EQ(schedule.Points[2].Tariff, 1);
    EXPECT_EQ(schedule.Points[11].Tariff, 1);
    EXPECT_EQ(schedule.Points[12].Tariff, 0);

    DaySchedule read;
    std::memset(&read, 0x77, sizeof read);
    EXPECT_EQ(bench.device.loadSchedule(10, 3, read), 255);
    EXPECT_EQ(read.Points[0].Time, *makeTime(7, 0, 0));
    EXPECT_EQ(read.Points[0].Tariff, 2);
    EXPECT_EQ(read.Points[1].Time, *makeTime(23, 0, 0));
    EXPECT_EQ(read.Points[1].Tariff, 1);
    EXPECT_EQ(read.Points[2].Time, 0.0);
    EXPECT_EQ(read.Points[2].Tariff, 1);
    for (std::size_t i = 3; i < kPointsPerDay; ++i) {
        EXPECT_EQ(read.Points[i].Time, 0.0);
        EXPECT_EQ(read.Points[i].Tariff, 0);
    }
}

TEST_F(Jx6TariffTest, QuarterHoursAreKeptAsHalfHoursAndTwelvePointsFill) {
    DaySchedule schedule = scheduleOf({{*makeTime(7, 15, 0), 3}});
    EXPECT_EQ(bench.device.saveSchedule(1, 1, schedule), 255);
    EXPECT_EQ(bench.meter.schedule(1, 1)[0], 0x8F);

    std::array<uint8_t, 12> full{};
    for (int i = 0; i < 12; ++i) full[i] = encodePoint(i + 1, 0, static_cast<uint8_t>(i % 4 + 1));
    bench.meter.setSchedule(2, 2, full);
    DaySchedule read{};
    EXPECT_EQ(bench.device.loadSchedule(2, 2, read), 255);
    EXPECT_EQ(read.Points[11].Time, *makeTime(12, 0, 0));
    EXPECT_EQ(read.Points[11].Tariff, 4);
    EXPECT_EQ(read.Points[12].Tariff, 0);
}

TEST_F(Jx6TariffTest, BadHoursAndArgumentsOutOfRange) {
    // An hour above 23 in the group the list reaches is bad data; the groups
    // after the midnight point are not looked at.
    bench.meter.setSchedule(3, 1, {0x4E, 0x32, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0});
    DaySchedule read{};
    EXPECT_EQ(bench.device.loadSchedule(3, 1, read), 37);
    bench.meter.setSchedule(3, 1, {0x4E, 0x00, 0x00, 0x00, 0x32, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bench.device.loadSchedule(3, 1, read), 255);

    bench.clearLogs();
    DaySchedule schedule = scheduleOf({{*makeTime(7, 0, 0), 2}});
    EXPECT_EQ(bench.device.saveSchedule(5, 0, schedule), 255);
    EXPECT_EQ(bench.device.saveSchedule(13, 2, schedule), 10);
    EXPECT_EQ(bench.device.saveSchedule(5, 4, schedule), 10);
    EXPECT_EQ(bench.device.loadSchedule(5, 0, read), 10);
    EXPECT_EQ(read.Points[0].Tariff, 0);
    schedule.Points[0].Tariff = 5;
    EXPECT_EQ(bench.device.saveSchedule(5, 1, schedule), 10);
    EXPECT_TRUE(bench.requests().empty());

    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.loadSchedule(3, 1, read), 36);
    bench.faults.push({Fault::Refusal});
    schedule.Points[0].Tariff = 2;
    EXPECT_EQ(bench.device.saveSchedule(5, 1, schedule), 35);
}

TEST(Jx6Tariff, WritesNeedAnAccessLevel) {
    Bench bench;
    DaySchedule schedule{};
    const std::array<SpecialDateEntry, 8> dates{};
    EXPECT_EQ(bench.device.saveSchedule(1, 1, schedule), 40);
    EXPECT_EQ(bench.device.saveSpecialDates(1, dates), 40);
    EXPECT_TRUE(bench.requests().empty());
}

TEST_F(Jx6TariffTest, SpecialDates) {
    std::array<SpecialDateEntry, 8> dates{};
    dates[0] = {*makeDate(2024, 3, 8), 3, {}};
    dates[5] = {*makeDate(2025, 3, 7), 3, {}};
    dates[6] = {*makeDate(2024, 3, 1), 2, {}};
    EXPECT_EQ(bench.device.saveSpecialDates(3, dates), 255);
    EXPECT_EQ(bench.meter.specialDates(3), (std::array<uint8_t, 8>{0x88, 0, 0, 0, 0, 0x87, 0x41, 0}));

    std::array<SpecialDateEntry, kSpecialDatesPerCall> read;
    std::memset(read.data(), 0x55, sizeof read);
    EXPECT_EQ(bench.device.loadSpecialDates(3, read), 255);
    EXPECT_EQ(read[0].Date, *makeDate(2000, 3, 8));
    EXPECT_EQ(read[0].DayType, 3);
    EXPECT_EQ(read[1].Date, 0.0);
    EXPECT_EQ(read[1].DayType, 1);
    EXPECT_EQ(read[5].Date, *makeDate(2000, 3, 7));
    EXPECT_EQ(read[6].DayType, 2);
    EXPECT_EQ(read[8].Date, 0.0);
    EXPECT_EQ(read[31].DayType, 0);

    // A date of another month is refused before its group goes out.
    bench.clearLogs();
    dates[1] = {*makeDate(2024, 4, 2), 1, {}};
    EXPECT_EQ(bench.device.saveSpecialDates(3, dates), 35);
    EXPECT_TRUE(bench.requests().empty());
    dates[1] = {};
    dates[7] = {*makeDate(2024, 4, 2), 1, {}};
    EXPECT_EQ(bench.device.saveSpecialDates(3, dates), 35);
    EXPECT_EQ(bench.requests().size(), 1u);

    // February takes the 29th whatever the year; the 30th is bad.
    bench.meter.setSpecialDates(2, {0x1D, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bench.device.loadSpecialDates(2, read), 255);
    EXPECT_EQ(read[0].Date, *makeDate(2000, 2, 29));
    bench.meter.setSpecialDates(2, {0x1E, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bench.device.loadSpecialDates(2, read), 36);
}

TEST_F(Jx6TariffTest, ReloadAndPackedTariffs) {
    EXPECT_EQ(bench.device.reloadTariffProgram(), 255);
    EXPECT_EQ(bench.meter.tariffReloadCount(), 1);
    EXPECT_EQ(bench.requests().back(), hex("28 01 00 FF FF FF FF C0 00 12"));
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.reloadTariffProgram(), 35);

    bench.meter.setEeprom(20, {1, 2, 3, 0, 3, 3, 3, 3, 0, 0, 0, 1, 2, 0, 0, 2});
    std::array<uint8_t, 4> bytes{};
    EXPECT_EQ(bench.device.packedTariffs(10, bytes), 1);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x6C, 0xFF, 0x01, 0x82}));
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.packedTariffs(10, bytes), 36);
    EXPECT_EQ(bytes[0], 0x6C);
}

}  // namespace
}  // namespace varkell::jx6
