// The half-hour profile against the simulated meter: periods across
// midnight and month ends, the odd- and even-month areas, the statuses at
// the meter clock's boundaries, both daylight-saving days, and the kept
// repeated hour of October.

#include <gtest/gtest.h>

#include "device-jx6/calendar.h"
#include "device-jx6/civil_minutes.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::at;
using testing::Bench;
using testing::Bytes;
using testing::hex;
using testing::simTime;

// Builds a profile read frame whose seventh byte is 0xFF, as in sessions opened with
// connectAndClear. The October tests spell their frames out because that byte differs there. The
// cell goes big-endian into the last two bytes.
Bytes read(uint8_t kind, uint16_t cell) {
    return {0x28, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, kind, static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell)};
}

TEST(Jx6ProfileCells, AreasDaysAndMonths) {
    // Each cell is an area base plus 96 per day plus 2 per half-hour slot. The base is 1024 for
    // odd months and 4096 for even months. For example, (10, 27, 4) gives 4096 + 26*96 + 4*2 =
    // 6600, and (1, 31, 47) gives 1024 + 30*96 + 94 = 3998.
    EXPECT_EQ(cells::profileCell(10, 27, 4), 6600);
    EXPECT_EQ(cells::profileCell(11, 1, 0), 1024);
    EXPECT_EQ(cells::profileCell(10, 31, 47), 7070);
    EXPECT_EQ(cells::profileCell(1, 31, 47), 3998);
    // Stepping back from 31 March lands on the last day of February, which is 29 in 2024.
    EXPECT_EQ(addMonths(minutesOf(at(2024, 3, 31, 10, 0)), -1), minutesOf(at(2024, 2, 29, 10, 0)));
    EXPECT_EQ(addMonths(minutesOf(at(2024, 1, 15)), -2), minutesOf(at(2023, 11, 15)));
    EXPECT_TRUE(isChangeSunday(*dayNumberOf(2024, 10, 27), 10));
    // 20 October 2024 is also a Sunday but not the change Sunday, so only the date decides this.
    EXPECT_FALSE(isChangeSunday(*dayNumberOf(2024, 10, 20), 10));
    EXPECT_TRUE(isChangeSunday(*dayNumberOf(2024, 3, 31), 3));
    // 10:47:30 falls in the 10:30 half-hour, slot 10*2 + 1 = 21.
    EXPECT_EQ(halfHourOf(minutesOf(at(2024, 1, 1, 10, 47, 30))).slot, 21);
}

struct Expected {
    DateTime start;
    uint8_t status;
    double energy;
};

// The requests field is the exact ordered list of frames the read must send, so an extra, missing
// or reordered read fails the case.
struct PeriodCase {
    const char* name;
    DateTime start;
    std::vector<Expected> records;
    std::vector<Bytes> requests;
};

class Jx6ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The meter clock is set to 2024-11-15 10:47:20, so the half-hour in progress is 10:30 and
        // two months back is 2024-09-15 10:47. Every status expected below follows from these two
        // boundaries.
        bench.meter.setClock(simTime(2024, 11, 15, 10, 47, 20));
        bench.connectAndClear();
    }
    void check(const PeriodCase& c) {
        SCOPED_TRACE(c.name);
        bench.clearLogs();
        std::vector<PeriodEnergy> records(c.records.size());
        // Every status starts at 9, which no case expects, so a record that readProfile leaves
        // unwritten fails the status check.
        for (auto& record : records) record.Status = 9;
        EXPECT_EQ(bench.device.readProfile(c.start, records), 255);
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Start, c.records[i].start) << i;
            // End is always checked as start plus 30 minutes through the minute count, so it rolls
            // over midnight and month ends.
            EXPECT_EQ(records[i].End, dateTimeOfMinutes(minutesOf(c.records[i].start) + 30)) << i;
            EXPECT_EQ(records[i].Status, c.records[i].status) << i;
            EXPECT_DOUBLE_EQ(records[i].Energy, c.records[i].energy) << i;
        }
        EXPECT_EQ(bench.requests(), c.requests);
    }
    Bench bench;
};

TEST_F(Jx6ProfileTest, PeriodsAcrossMidnightMonthEndsAndBothAreas) {
    bench.meter.setProfileValue(11, 14, 46, 146);
    bench.meter.setProfileValue(11, 14, 47, 147);
    bench.meter.setProfileValue(11, 15, 0, 150);
    bench.meter.setProfileValue(11, 15, 1, 151);
    bench.meter.setProfileValue(10, 31, 47, 3147);
    bench.meter.setProfileValue(11, 1, 0, 1100);
    bench.meter.setProfileValue(11, 1, 1, 1101);
    bench.meter.setProfileValue(10, 1, 0, 1000);  // the even-month area
    // Slot 20 of 15 November is 10:00, the last half-hour completed before the clock.
    bench.meter.setProfileValue(11, 15, 20, 55);
    // Slot 22 of 15 September is 11:00, the first half-hour not older than two months.
    bench.meter.setProfileValue(9, 15, 22, 22);

    // In these requests, 0xA4 appears where one cell serves two consecutive half-hours and 0xA2
    // where it serves one. Half-hours not yet complete get status 1 and half-hours older than two
    // months get status 2, both with zero energy. A run made only of such half-hours sends
    // nothing. A start inside a half-hour is moved back to that half-hour's start, as 10:17
    // becomes 10:00. Stored values are read in thousandths, so 146 gives 0.146.
    const PeriodCase cases[] = {
        {"midnight",
         at(2024, 11, 14, 23, 0),
         {{at(2024, 11, 14, 23, 0), 0, 0.146}, {at(2024, 11, 14, 23, 30), 0, 0.147},
          {at(2024, 11, 15, 0, 0), 0, 0.150}, {at(2024, 11, 15, 0, 30), 0, 0.151}},
         {read(0xA4, 2364), read(0xA4, 2368)}},
        {"month end",
         at(2024, 10, 31, 23, 30),
         {{at(2024, 10, 31, 23, 30), 0, 3.147}, {at(2024, 11, 1, 0, 0), 0, 1.100},
          {at(2024, 11, 1, 0, 30), 0, 1.101}},
         {read(0xA2, 7070), read(0xA4, 1024)}},
        {"even month",
         at(2024, 10, 1, 0, 0),
         {{at(2024, 10, 1, 0, 0), 0, 1.000}},
         {read(0xA2, 4096)}},
        {"start inside a half-hour, clock inside the next",
         at(2024, 11, 15, 10, 17),
         {{at(2024, 11, 15, 10, 0), 0, 0.055}, {at(2024, 11, 15, 10, 30), 1, 0},
          {at(2024, 11, 15, 11, 0), 1, 0}},
         {read(0xA4, 2408)}},
        {"older than two months",
         at(2024, 9, 15, 10, 0),
         {{at(2024, 9, 15, 10, 0), 2, 0}, {at(2024, 9, 15, 10, 30), 2, 0},
          {at(2024, 9, 15, 11, 0), 0, 0.022}},
         {read(0xA2, 2412)}},
        {"after the meter clock",
         at(2024, 11, 15, 11, 0),
         {{at(2024, 11, 15, 11, 0), 1, 0}, {at(2024, 11, 15, 11, 30), 1, 0}},
         {}},
    };
    for (const auto& c : cases) check(c);

    bench.clearLogs();
    // An empty record span succeeds without any request.
    EXPECT_EQ(bench.device.readProfile(at(2024, 11, 15), {}), 255);
    EXPECT_TRUE(bench.requests().empty());
}

TEST_F(Jx6ProfileTest, StatusesAtTheMeterClockBoundary) {
    std::array<PeriodEnergy, 1> record{};
    // This advance is 759 seconds, which takes 10:47:20 to 10:59:59, still inside the 10:30
    // half-hour.
    bench.monotonic.advance((12 * 60 + 39) * 1000);  // 10:59:59
    EXPECT_EQ(bench.device.readProfile(at(2024, 11, 15, 10, 30), record), 255);
    EXPECT_EQ(record[0].Status, 1);
    bench.monotonic.advance(1000);  // 11:00:00: the half-hour is complete
    EXPECT_EQ(bench.device.readProfile(at(2024, 11, 15, 10, 30), record), 255);
    EXPECT_EQ(record[0].Status, 0);

    // Two months back to the minute.
    EXPECT_EQ(bench.device.readProfile(at(2024, 9, 15, 10, 30), record), 255);
    // At 11:00:00 the two-month limit is 2024-09-15 11:00, so the 10:30 half-hour starts before it
    // while 11:00 does not.
    EXPECT_EQ(record[0].Status, 2);
    EXPECT_EQ(bench.device.readProfile(at(2024, 9, 15, 11, 0), record), 255);
    EXPECT_EQ(record[0].Status, 0);
}

TEST_F(Jx6ProfileTest, AFailedReadKeepsTheRecordsBefore) {
    std::array<PeriodEnergy, 3> records{};
    bench.meter.setProfileValue(11, 14, 0, 10);
    bench.meter.setProfileValue(11, 14, 1, 11);
    bench.faults.push({Fault::Delay, 0});
    bench.faults.push({Fault::Silence});
    // The second reply never comes, so the call returns 36. Records already filled from the first
    // read still keep their values and status 0.
    EXPECT_EQ(bench.device.readProfile(at(2024, 11, 14), records), 36);
    EXPECT_DOUBLE_EQ(records[1].Energy, 0.011);
    EXPECT_EQ(records[1].Status, 0);
}

TEST(Jx6Profile, TheOctoberRepeatedHourGetsItsFirstPass) {
    Bench bench;
    bench.meter.setPassword(1, 111);
    bench.meter.setPassword(2, 222);
    bench.meter.setClock(simTime(2024, 10, 27, 10, 0, 0));
    ASSERT_EQ(bench.connect("222").result, 255);
    bench.clearLogs();
    bench.meter.setProfileValue(10, 27, 2, 200);
    bench.meter.setProfileValue(10, 27, 3, 300);
    bench.meter.setProfileValue(10, 27, 4, 40);
    bench.meter.setProfileValue(10, 27, 5, 50);

    std::array<PeriodEnergy, 2> records{};
    // On the change day, each record adds its first pass to the value stored for the same clock
    // time. Here 02:00 gets 200 + 40 = 0.240 and 02:30 gets 300 + 50 = 0.350.
    EXPECT_EQ(bench.device.readProfile(at(2024, 10, 27, 2, 0), records), 255);
    EXPECT_DOUBLE_EQ(records[0].Energy, 0.240);
    EXPECT_DOUBLE_EQ(records[1].Energy, 0.350);
    EXPECT_EQ(records[1].Status, 0);
    // After the summer-time flag and password 1 are read, each first-pass slot is read on its own
    // and written at 236 (0xEC) and 238 (0xEE), one write per half-hour.
    const std::vector<Bytes> expected{
        hex("28 01 00 FF FF FF 21 81 00 24"),     // summer-time flag
        hex("28 01 00 FF FF FF 21 A4 02 70"),     // password 1
        hex("28 01 00 FF FF FF 21 A4 19 C8"),     // 02:00 and 02:30
        hex("28 01 00 FF FF FF 21 A2 19 C4"),     // the first pass of 02:00-02:30
        hex("28 01 00 FF FF FF 90 B2 00 EC 00 02"),  // kept with password 1
        hex("28 01 00 FF FF FF 21 A2 19 C6"),
        hex("28 01 00 FF FF FF 90 B2 00 EE 00 03"),
    };
    EXPECT_EQ(bench.requests(), expected);
    EXPECT_EQ(bench.meter.eeprom(236, 4), (Bytes{0, 2, 0, 3}));

}

// Read on a later day, even before 03:00 and in winter time, the change day
// has had its repeated hour: the first pass is added and kept as on the day.
TEST(Jx6Profile, TheOctoberRepeatedHourReadOnALaterDayGetsItsFirstPass) {
    Bench bench;
    bench.meter.setPassword(1, 111);
    bench.meter.setPassword(2, 222);
    // 01:00 on 28 October is before 03:00 on its own day, but the change day is already past.
    bench.meter.setClock(simTime(2024, 10, 28, 1, 0, 0));
    ASSERT_EQ(bench.connect("222").result, 255);
    bench.meter.setProfileValue(10, 27, 2, 200);
    bench.meter.setProfileValue(10, 27, 3, 300);
    bench.meter.setProfileValue(10, 27, 4, 40);
    bench.meter.setProfileValue(10, 27, 5, 50);

    std::array<PeriodEnergy, 2> records{};
    EXPECT_EQ(bench.device.readProfile(at(2024, 10, 27, 2, 0), records), 255);
    EXPECT_DOUBLE_EQ(records[0].Energy, 0.240);
    EXPECT_DOUBLE_EQ(records[1].Energy, 0.350);
    EXPECT_EQ(bench.meter.eeprom(236, 4), (Bytes{0, 2, 0, 3}));
}

TEST(Jx6Profile, TheFirstPassRequestOnTheLine) {
    Bench bench;
    bench.meter.setClock(simTime(2024, 10, 27, 10, 0, 0));
    bench.connectAndClear();
    std::array<PeriodEnergy, 1> record{};
    EXPECT_EQ(bench.device.readProfile(at(2024, 10, 27, 2, 0), record), 255);
    const auto frames = bench.lines();
    // Five frames are on the line, and the fourth is the single first-pass read of cell 6596 as
    // sent, framing bytes included.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[3], hex("00 00 00 00 00 C0 28 01 00 FF FF FF FF A2 19 C4 DE C0"));
}

TEST(Jx6Profile, TheMarchHourThatDoesNotExist) {
    // RAM cell 11 holds 0x02 in one run and 0x22 in the other. With 0x02, the 02:00 and 02:30
    // half-hours read as zero energy. With 0x22 they keep their stored values. Status stays 0
    // either way.
    for (const uint8_t config : {uint8_t{0x02}, uint8_t{0x22}}) {
        Bench bench;
        bench.meter.setRam(11, {config});
        bench.meter.setClock(simTime(2024, 4, 10, 12, 0, 0));
        bench.connectAndClear();
        for (int slot = 3; slot <= 6; ++slot) bench.meter.setProfileValue(3, 31, slot, 100u * slot);
        std::array<PeriodEnergy, 4> records{};
        EXPECT_EQ(bench.device.readProfile(at(2024, 3, 31, 1, 30), records), 255);
        const bool switchOn = config == 0x02;
        EXPECT_DOUBLE_EQ(records[0].Energy, 0.3);
        EXPECT_DOUBLE_EQ(records[1].Energy, switchOn ? 0.0 : 0.4);
        EXPECT_DOUBLE_EQ(records[2].Energy, switchOn ? 0.0 : 0.5);
        EXPECT_DOUBLE_EQ(records[3].Energy, 0.6);
        for (const auto& record : records) EXPECT_EQ(record.Status, 0);
    }
}

class Jx6RepeatedHourTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench.meter.setClock(simTime(2024, 10, 27, 10, 5, 0));
        bench.connectAndClear();
        // Slots 0 to 19 each hold 10, and RAM cell 62 and the day-start registers give
        // keepRepeatedHour its starting figures.
        for (int slot = 0; slot < 20; ++slot) bench.meter.setProfileValue(10, 27, slot, 10);
        bench.meter.setRam(62, {5, 0});
        bench.meter.setDayStartRegister(1, 1000);
        bench.meter.setDayStartRegister(2, 2000);
    }
    Bench bench;
};

TEST_F(Jx6RepeatedHourTest, OneTariffSplitsWhatTheProfileMissed) {
    bench.meter.setSchedule(10, 1, {0x4E, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // T1 02:00-03:00 missed 30 in the profile.
    bench.meter.setRegister(1, 1000 + 140 + 30);
    bench.meter.setRegister(2, 2000 + 65);
    EXPECT_EQ(bench.device.keepRepeatedHour(), 255);
    // The 30 missed by the profile is split evenly, 15 for each half-hour of the repeated hour.
    EXPECT_EQ(bench.meter.eeprom(236, 4), (Bytes{15, 0, 15, 0}));
    EXPECT_EQ(bench.meter.eeprom(143), Bytes{24});

    std::array<PeriodEnergy, 2> saved{};
    // The saved values come back as the two half-hours 02:00 to 03:00 in thousandths, so 15 gives
    // 0.015.
    EXPECT_EQ(bench.device.readSavedRepeatedHour(saved), 255);
    EXPECT_EQ(saved[0].Start, at(2024, 10, 27, 2, 0));
    EXPECT_EQ(saved[1].End, at(2024, 10, 27, 3, 0));
    EXPECT_DOUBLE_EQ(saved[0].Energy, 0.015);
    EXPECT_DOUBLE_EQ(saved[1].Energy, 0.015);

    EXPECT_EQ(bench.device.clearRepeatedHour(), 255);
    // Clearing resets cell 143 to 0. A refused write makes the next clear return 35.
    EXPECT_EQ(bench.meter.eeprom(143), Bytes{0});
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.clearRepeatedHour(), 35);
}

TEST_F(Jx6RepeatedHourTest, TwoTariffsEachKeepTheirOwn) {
    // 02:30 T2, 23:00 T1, 00:00 T1: 02:00-02:30 is T1, 02:30-03:00 T2.
    bench.meter.setSchedule(10, 1, {0x45, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    bench.meter.setRegister(1, 1000 + 50 + 12);
    bench.meter.setRegister(2, 2000 + 155 + 20);
    EXPECT_EQ(bench.device.keepRepeatedHour(), 255);
    // Each tariff keeps only the amount its register exceeds the profile by: 12 for T1 and 20 for
    // T2.
    EXPECT_EQ(bench.meter.eeprom(236, 4), (Bytes{12, 0, 20, 0}));

    // Registers below what the profile holds: nothing is kept.
    bench.meter.setEeprom(236, {0, 0, 0, 0});
    bench.meter.setRegister(1, 1000);
    // With T1 back at its day-start value, the call returns 36 and writes nothing.
    EXPECT_EQ(bench.device.keepRepeatedHour(), 36);
    EXPECT_EQ(bench.meter.eeprom(236, 4), (Bytes{0, 0, 0, 0}));
}

TEST(Jx6RepeatedHour, BeforeThreeNothingIsSent) {
    Bench bench;
    bench.meter.setClock(simTime(2024, 10, 27, 2, 59, 0));
    bench.connectAndClear();
    // At 02:59 on the change day the repeated hour has not ended, so the call succeeds without
    // sending any request.
    EXPECT_EQ(bench.device.keepRepeatedHour(), 255);
    EXPECT_TRUE(bench.requests().empty());
}

}  // namespace
}  // namespace varkell::jx6
