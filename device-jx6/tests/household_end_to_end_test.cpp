// The household JX6 meter that the demo starts, read through
// Device/JXbu_6.so over Cablink as the pages read it: every value comes from
// one meter in use.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "device-jx6/calendar.h"
#include "interfaces/device_library.h"
#include "platform/monotonic_clock.h"
#include "sim/household_load.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "tests/support/staged_line.h"

namespace varkell {
namespace {

namespace api = device_api;
using namespace std::chrono;

// A Monday night in December.
const sys_seconds kNow = sys_days{year{2026} / December / 14} + hours{3} + minutes{10};

// The device library runs on COM 10 at a paced 9600 baud, with the protocol library's settings
// left unapplied.
testsupport::StagedLineOptions lineOptions() {
    testsupport::StagedLineOptions options;
    options.stageFolder = VARKELL_STAGE;
    options.deviceFile = "Device/JXbu_6.so";
    options.comNumber = 10;
    options.endpoint = {.pacedBaudRate = 9600};
    options.applyProtocolSettings = false;
    return options;
}

// Every test talks to one simulated meter whose clock stands at kNow and whose history is seeded
// up to it. Each expected value is recomputed from meter_.household().
class HouseholdJx6 : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock and history are set before the line starts, so the first exchange already sees
        // them.
        meter_.setClock(kNow);
        meter_.seedHistory(kNow);
        std::string error;
        ASSERT_TRUE(line_.start(&error)) << error;
        // SetTimeOut succeeds here with a started line, unlike the 0 it gives in the exports test.
        ASSERT_EQ(get(api::jx6::kSetTimeOut)(400, 1), 255);
        DeviceConnectParams params;
        params.MeterAddress = 1;
        // The test connects at user level 3 with password "0". Every test depends on this
        // connection succeeding.
        params.UserLevel = 3;
        params.PasswordText = textCell("0");
        ConnectCheck check{nullptr, 0, 9, {}};
        ASSERT_EQ(api::connectToDevice(get(api::kConnectToDevice), params, &check), 255);
    }

    template <typename Fn>
    Fn* get(ExportName<Fn> name) {
        Fn* function = line_.device().resolve(name);
        EXPECT_NE(function, nullptr) << name.name;
        return function;
    }

    // Declaration order is construction order: the clock feeds the meter, the meter the peer, and
    // the peer the line. Reordering these members would hand one of them a reference to a member
    // not yet constructed.
    platform::MonotonicClock clock_;
    sim::Jx6Meter meter_{clock_};
    sim::Jx6Peer peer_{meter_};
    testsupport::StagedLine line_{peer_, lineOptions()};
};

// Renders every point of the schedule, used or not, as hh:mm/tariff followed by a comma, so a
// whole schedule compares as one string.
std::string pointsOf(const DaySchedule& schedule) {
    std::string text;
    for (const TarifPoint& point : schedule.Points) {
        const auto time = jx6::splitDateTime(point.Time);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d/%d,", time.hour, time.minute, point.Tariff);
        text += buffer;
    }
    return text;
}

TEST_F(HouseholdJx6, JanuaryDaySchedulesHoldTheZonesWithMidnightLast) {
    // Working days have the peaks; weekends and holidays a program of their own.
    const char* const expected[] = {
        "07:00/2,10:00/3,17:00/2,21:00/4,23:00/1,00:00/1,00:00/0,00:00/0,"
        "00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,",
        "09:00/3,21:00/4,23:00/1,00:00/1,00:00/0,00:00/0,00:00/0,00:00/0,"
        "00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,00:00/0,",
    };
    // Day type 1 has a schedule of its own, while types 2 and 3 both expect the second one.
    for (uint8_t dayType = 1; dayType <= 3; ++dayType) {
        DaySchedule schedule{};
        ASSERT_EQ(get(api::kLoadTarifProgram)(1, dayType, &schedule), 255);
        // The list ends after the 00:00 point; the rest stays cleared.
        EXPECT_EQ(pointsOf(schedule), expected[dayType == 1 ? 0 : 1]) << int(dayType);
    }
}

TEST_F(HouseholdJx6, TheHolidaysAreSpecialDates) {
    SpecialDateEntry january[32]{};
    ASSERT_EQ(get(api::kLoadSpecialDates)(1, january), 255);
    // January holds eight special dates, days 1 to 8, all of day type 3.
    for (int n = 0; n < 8; ++n) {
        const auto date = jx6::splitDateTime(january[n].Date);
        EXPECT_EQ(date.month, 1) << n;
        EXPECT_EQ(date.day, n + 1) << n;
        EXPECT_EQ(january[n].DayType, 3) << n;
    }
    SpecialDateEntry november[32]{};
    ASSERT_EQ(get(api::kLoadSpecialDates)(11, november), 255);
    EXPECT_EQ(jx6::splitDateTime(november[0].Date).day, 4);
    // November has only the 4th, and a zero Date in the next entry ends the list.
    EXPECT_EQ(november[1].Date, 0.0);
}

TEST_F(HouseholdJx6, PowerFollowsTheHouseholdAtNight) {
    double kilowatts = 0;
    ASSERT_EQ(get(api::kReadMPower)(&kilowatts), 255);
    // The expected kilowatts come from the household model at the meter's own clock, in watts
    // divided by 1000.
    const double household = sim::powerWatts(meter_.clock(), meter_.household()) / 1000.0;
    // The reading must exceed 0.1 kW and may differ from the model by 0.031 kW, just over half of
    // one pulse.
    EXPECT_GT(kilowatts, 0.1);
    // The meter counts the pulses of a minute: 60 W a pulse.
    EXPECT_NEAR(kilowatts, household, 0.031);
}

TEST_F(HouseholdJx6, SettingsOfAMeterInUse) {
    char subscriber[256]{};
    ASSERT_EQ(get(api::kReadAbonentNumber)(subscriber), 255);
    EXPECT_STREQ(subscriber, "5400123400561278");

    // A 16-year battery since January 2020: 83 of 192 months used.
    uint8_t battery = 0;
    ASSERT_EQ(get(api::kReadPowerBattery)(&battery), 255);
    // 192 - 83 = 109 months remain, and 109 * 100 / 192 truncates to 56, the expected percentage.
    EXPECT_EQ(battery, 109 * 100 / 192);

    uint8_t code = 0;
    ASSERT_EQ(get(api::kReadClockCorrection)(&code), 255);
    // The correction code expected from the seeded meter is 7.
    EXPECT_EQ(code, 7);
}

TEST_F(HouseholdJx6, EveryMonthEndHoldsItsRegistersAndMaximaFollowTheSeasons) {
    // Period 13 is November 2025: the registers on 1 December 2025.
    double sum = 0;
    ASSERT_EQ(get(api::kReadTarifValue)(0, 13, &sum), 255);
    const auto registers = sim::registersAt(sys_days{year{2025} / December / 1}, meter_.household());
    // The four tariff registers at that date, summed and divided by 1000, must equal the period 13
    // sum.
    EXPECT_DOUBLE_EQ(sum, (registers[0] + registers[1] + registers[2] + registers[3]) / 1000.0);
    double november = 0;
    ASSERT_EQ(get(api::kReadTarifValue)(0, 1, &november), 255);
    // Period 1, November 2026, must be larger a year later.
    EXPECT_GT(november, sum);

    MaxPowerReading january{}, july{};
    // Counting back from December 2026, period 11 is January 2026 and period 5 is July.
    ASSERT_EQ(get(api::kReadMaxPowerValue)(11, 0, &january), 255);
    ASSERT_EQ(get(api::kReadMaxPowerValue)(5, 0, &july), 255);
    EXPECT_GT(january.Power, 1.5 * july.Power);
    // The January maximum must equal the model's month maximum in watt-hours, doubled and divided
    // by 1000.
    EXPECT_DOUBLE_EQ(january.Power, sim::monthMaximum(sys_days{year{2026} / January / 1}, kNow, meter_.household()).wattHours * 2 / 1000.0);
}

}  // namespace
}  // namespace varkell
