// The load profile against the simulated meter: intervals by the meter's
// interval code, statuses measured against the running meter clock, requests
// that cross midnight, and the repeated hour of the October change.

#include <gtest/gtest.h>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Nr210State;
using Bytes = std::vector<uint8_t>;

// Builds a DateTime from calendar fields. The optional returned by makeDateTime is dereferenced
// without a check, so every call must pass a date it accepts.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// Builds the simulator's time key from the same calendar fields, for indexing `s.profile` and
// setting `s.clock`.
std::chrono::sys_seconds simTime(int y, unsigned mo, unsigned d, int h, int mi) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi};
}

// Drops the first 12 bytes of a logged request and keeps its data. For a profile read that is the
// BCD day, month and year, then the interval number and the count; for example {0x12, 0x03, 0x10,
// 21, 4} is 12.03.10, interval 21, four intervals.
Bytes dataOf(const Bytes& request) { return Bytes(request.begin() + 12, request.end()); }

// The meter's clock stands at 14.03.2010 12:00:00 when the library connects.
class ProfileTest : public MeterTest {
protected:
    // Replaces only the two low bits of `config[1]` with the interval code and keeps the rest. It
    // then reconnects, so the library reads the new interval length. The tests check the request
    // log right after this call, so the log must hold none of the connect traffic.
    void connectWithInterval(uint8_t code) {
        simulator.update([&](Nr210State& s) { s.config[1] = static_cast<uint8_t>((s.config[1] & ~3) | code); });
        connectAndClear();
    }
    // Collects only the profile reads from the log, so other commands do not change the counts
    // checked below.
    std::vector<Bytes> profileRequests() const { return simulator.requestsWithCommand(0x134); }

    // Four slots, the largest count `getPeriodEnergy` accepts; a count of five is refused with 36
    // further down. Value-initialised, so fields the library leaves alone read as zero.
    PeriodEnergy records[4]{};
};

TEST_F(ProfileTest, NumbersIntervalsByTheMetersIntervalLength) {
    struct Case {
        uint8_t code;
        DateTime start;
        DateTime firstStart;
        DateTime firstEnd;
        Bytes data;
    };
    // Each row checks that the start is snapped down to the grid and numbered from midnight. 10:47
    // gives interval 10 of hours, 21 of half hours (10·2+1) and 43 of quarters (10·4+3). 00:14:59
    // snaps to 00:00, number 0.
    const Case cases[] = {
        {0, at(2010, 3, 12, 10, 47, 5), at(2010, 3, 12, 10, 0), at(2010, 3, 12, 11, 0), {0x12, 0x03, 0x10, 10, 4}},
        {1, at(2010, 3, 12, 10, 47, 5), at(2010, 3, 12, 10, 30), at(2010, 3, 12, 11, 0), {0x12, 0x03, 0x10, 21, 4}},
        {2, at(2010, 3, 12, 10, 47, 5), at(2010, 3, 12, 10, 45), at(2010, 3, 12, 11, 0), {0x12, 0x03, 0x10, 43, 4}},
        {2, at(2010, 3, 9, 0, 14, 59), at(2010, 3, 9, 0, 0), at(2010, 3, 9, 0, 15), {0x09, 0x03, 0x10, 0, 4}},
    };
    for (const auto& c : cases) {
        // Disconnects first, so each case connects afresh and the library picks up that case's
        // interval code.
        meter.disconnect();
        connectWithInterval(c.code);
        // 255 is the success result in these tests and 36 the refusal.
        ASSERT_EQ(meter.getPeriodEnergy(c.start, 4, records), 255) << int(c.code);
        const auto requests = profileRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(dataOf(requests[0]), c.data) << int(c.code);
        EXPECT_DOUBLE_EQ(records[0].Start, c.firstStart);
        EXPECT_DOUBLE_EQ(records[0].End, c.firstEnd);
        // Records are contiguous: the second starts exactly where the first ends.
        EXPECT_DOUBLE_EQ(records[1].Start, c.firstEnd);
    }
}

// The simulator's profile holds hundredths: 1234 reads 12.34, and 0x010000 (65536) reads 655.36,
// so a third byte is taken into account. The 11:00 slot has no entry and becomes a gap. The 11:30
// slot holds 0, which counts as a value.
TEST_F(ProfileTest, FillsValuesAndGapsFromTheAnswer) {
    simulator.update([](Nr210State& s) {
        s.profile[simTime(2010, 3, 12, 10, 30)] = 1234;
        s.profile[simTime(2010, 3, 12, 11, 30)] = 0;
        s.profile[simTime(2010, 3, 12, 12, 0)] = 0x010000;
    });
    connectWithInterval(1);
    // 10:47 snaps to 10:30, so the four records are 10:30, 11:00, 11:30 and 12:00. All of them end
    // before the meter clock of 14.03 12:00.
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 12, 10, 47), 4, records), 255);
    EXPECT_DOUBLE_EQ(records[0].Energy, 12.34);
    EXPECT_EQ(records[0].Status, 0);
    EXPECT_DOUBLE_EQ(records[1].Energy, 0.0);
    EXPECT_EQ(records[1].Status, 3);  // no data
    EXPECT_EQ(records[2].Status, 0);
    EXPECT_DOUBLE_EQ(records[3].Energy, 655.36);
    EXPECT_DOUBLE_EQ(records[3].End, at(2010, 3, 12, 12, 30));
}

TEST_F(ProfileTest, StatusesAtTheBoundariesOfTheMeterClock) {
    connectWithInterval(1);
    // One interval after the meter clock: nothing to ask for.
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 14, 12, 30), 3, records), 255);
    // All three intervals (12:30, 13:00, 13:30) start after the meter clock, so they get status 1
    // and no profile read is sent.
    EXPECT_TRUE(simulator.requestLog().empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].Status, 1);
    // The last record still gets its bounds: 13:30 to 14:00.
    EXPECT_DOUBLE_EQ(records[2].End, at(2010, 3, 14, 14, 0));

    // 12:10 snaps to 12:00, which the clock has reached: asked for, but the
    // running interval has no value yet.
    simulator.update([](Nr210State& s) { s.profile[simTime(2010, 3, 14, 11, 30)] = 500; });
    // 11:30–12:00 ends exactly at the meter clock and counts as finished, so its stored 500 reads
    // 5.0. 12:00–12:30 is still running.
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 14, 11, 30), 2, records), 255);
    EXPECT_EQ(records[0].Status, 0);  // ends 12:00, exactly the meter clock
    EXPECT_DOUBLE_EQ(records[0].Energy, 5.0);
    EXPECT_EQ(records[1].Status, 1);  // ends 12:30

    // The second profile request shows that a running interval is still asked for; only its status
    // says it has no value yet.
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 14, 12, 10), 1, records), 255);
    EXPECT_EQ(profileRequests().size(), 2u);
    EXPECT_EQ(records[0].Status, 1);

    // Half an hour later the same interval has ended.
    clock.advance(30 * 60 * 1000);
    // Advancing the test clock by 1 800 000 ms puts the meter at 12:30. The 12:00 interval has
    // ended with no stored value, so it is a gap (3) rather than running (1).
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 14, 12, 0), 1, records), 255);
    EXPECT_EQ(records[0].Status, 3);
    // One second short of the end it is still running.
    meter.disconnect();
    // Reconnecting with the test clock back at zero starts again from the meter's 12:00. Advancing
    // 1 799 000 ms then puts it at 12:29:59, one second before the interval ends.
    clock.set(0);
    connectAndClear();
    clock.advance(30 * 60 * 1000 - 1000);
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 14, 12, 0), 1, records), 255);
    EXPECT_EQ(records[0].Status, 1);
}

TEST_F(ProfileTest, IntervalsOlderThanTheMeterKeepsAreNotAskedFor) {
    connectWithInterval(0);
    // The meter keeps 124 days of hours: from 10.11.2009 12:00 on.
    simulator.update([](Nr210State& s) {
        // With hourly intervals the meter keeps 124 days. 124 days before 14.03.2010 12:00 is
        // 10.11.2009 12:00, the first hour still asked for.
        s.profile[simTime(2009, 11, 10, 12, 0)] = 700;
        s.profile[simTime(2009, 11, 10, 13, 0)] = 800;
    });
    // The 11:00 hour is older than that limit and gets status 2 without being asked for.
    ASSERT_EQ(meter.getPeriodEnergy(at(2009, 11, 10, 11, 0), 3, records), 255);
    EXPECT_EQ(records[0].Status, 2);
    EXPECT_DOUBLE_EQ(records[0].Start, at(2009, 11, 10, 11, 0));
    EXPECT_DOUBLE_EQ(records[0].End, at(2009, 11, 10, 12, 0));
    ASSERT_EQ(profileRequests().size(), 1u);
    // The request starts at hour 12 with count 2, so the too-old first record is left out of the
    // read.
    EXPECT_EQ(dataOf(profileRequests()[0]), (Bytes{0x10, 0x11, 0x09, 12, 2}));
    EXPECT_DOUBLE_EQ(records[1].Energy, 7.0);
    EXPECT_DOUBLE_EQ(records[2].Energy, 8.0);

    simulator.clearLog();
    // 08:00 to 12:00 lies wholly before the kept range, so no request is sent and all four records
    // get status 2.
    ASSERT_EQ(meter.getPeriodEnergy(at(2009, 11, 10, 8, 0), 4, records), 255);
    EXPECT_TRUE(simulator.requestLog().empty());
    for (const auto& record : records) EXPECT_EQ(record.Status, 2);
}

TEST_F(ProfileTest, ARequestAcrossMidnightCarriesTheFirstDayAndFillsTheNext) {
    simulator.update([](Nr210State& s) {
        s.profile[simTime(2010, 3, 12, 23, 30)] = 100;
        s.profile[simTime(2010, 3, 13, 0, 0)] = 200;
        s.profile[simTime(2010, 3, 13, 0, 30)] = 300;
    });
    connectWithInterval(1);
    // 23:00 on half hours is interval 46 (23·2). A single read with count 4 carries only the first
    // day's date. The meter's answer fills the intervals after midnight.
    ASSERT_EQ(meter.getPeriodEnergy(at(2010, 3, 12, 23, 0), 4, records), 255);
    ASSERT_EQ(profileRequests().size(), 1u);
    EXPECT_EQ(dataOf(profileRequests()[0]), (Bytes{0x12, 0x03, 0x10, 46, 4}));
    const DateTime starts[] = {at(2010, 3, 12, 23, 0), at(2010, 3, 12, 23, 30), at(2010, 3, 13, 0, 0),
                               at(2010, 3, 13, 0, 30)};
    // 23:00 has no stored value and becomes a gap. The values 100, 200 and 300 read as 1.0, 2.0
    // and 3.0.
    const uint8_t statuses[] = {3, 0, 0, 0};
    const double energies[] = {0.0, 1.0, 2.0, 3.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(records[i].Start, starts[i]) << i;
        EXPECT_EQ(records[i].Status, statuses[i]) << i;
        EXPECT_DOUBLE_EQ(records[i].Energy, energies[i]) << i;
    }
    EXPECT_DOUBLE_EQ(records[1].End, at(2010, 3, 13, 0, 0));
}

TEST_F(ProfileTest, RefusedReadsSendNothing) {
    connectWithInterval(1);
    // A count of 0, or more than the four slots, is refused before anything is sent.
    EXPECT_EQ(meter.getPeriodEnergy(at(2010, 3, 12, 10, 0), 0, records), 36);
    EXPECT_EQ(meter.getPeriodEnergy(at(2010, 3, 12, 10, 0), 5, records), 36);
    // A NaN start cannot be snapped to the grid, so it is refused as well.
    EXPECT_EQ(meter.getPeriodEnergy(std::numeric_limits<double>::quiet_NaN(), 1, records), 36);
    EXPECT_TRUE(simulator.requestLog().empty());

    // An interval code the meter does not define gives intervals no length.
    meter.disconnect();
    // Setting both low bits gives code 3, for which `intervalGrid` has no entry.
    simulator.update([](Nr210State& s) { s.config[1] |= 3; });
    connectAndClear();
    EXPECT_EQ(meter.getPeriodEnergy(at(2010, 3, 12, 10, 0), 1, records), 36);
    EXPECT_TRUE(simulator.requestLog().empty());
}

TEST_F(ProfileTest, FailedReadKeepsTheTooOldRecords) {
    connectWithInterval(0);
    // The next exchange gets no answer, so the profile read fails.
    link.faults().push({sim::Fault::Silence});
    records[1].Energy = 42;
    // The 11:00 hour is before the kept range, so record 0 gets status 2 without being sent for.
    // Record 1 would come from the failed read and keeps the 42 it held.
    EXPECT_EQ(meter.getPeriodEnergy(at(2009, 11, 10, 11, 0), 2, records), 36);
    EXPECT_EQ(records[0].Status, 2);
    EXPECT_DOUBLE_EQ(records[1].Energy, 42);
}

TEST_F(ProfileTest, RepeatedHourStartsOnTheLastSundayOfOctober) {
    struct Case {
        int year;
        uint8_t code;
        int records;
        int minutes;
        DateTime first;
    };
    // Rows pair an interval code with the number of records in the repeated hour: 60 minutes gives
    // 2, 30 minutes 3 and 15 minutes 5. The first record starts at 02:00 on the last Sunday of
    // October of the meter's year.
    const Case cases[] = {
        {2010, 1, 2, 60, at(2010, 10, 31, 2, 0)},
        {2012, 2, 3, 30, at(2012, 10, 28, 2, 0)},
        {2011, 4, 5, 15, at(2011, 10, 30, 2, 0)},
    };
    for (const auto& c : cases) {
        simulator.update([&](Nr210State& s) {
            // The meter clock is set to June of the case's year; the expected start is the October
            // change in that same year.
            s.clock = simTime(c.year, 6, 1, 12, 0);
            s.repeatedHourCode = c.code;
            // 0xFFFF marks a slot with no value, so record 3 is expected with status 3. The stored
            // 10 reads as 0.1.
            s.repeatedHour = {10, 20, 30, 0xFFFF, 50};
        });
        meter.disconnect();
        connectAndClear();
        // Fresh zeroed array per case, so slots past the row's count keep Start 0.
        PeriodEnergy hour[kRepeatedHourRecords]{};
        ASSERT_EQ(meter.getRepeatedHourEnergy(hour), 255) << c.year;
        EXPECT_EQ(simulator.requestLog()[0], request(0x13C, {}));
        for (int k = 0; k < c.records; ++k) {
            // DateTime counts days, so k intervals of m minutes add k·m/1440. For example, 2012
            // with 30 minutes gives 02:00, 02:30 and 03:00. A tolerance is used because these
            // fractions are not exact in binary.
            EXPECT_NEAR(hour[k].Start, c.first + k * c.minutes / 1440.0, 1e-9) << c.year << " " << k;
            EXPECT_NEAR(hour[k].End - hour[k].Start, c.minutes / 1440.0, 1e-9);
            EXPECT_EQ(hour[k].Status, k == 3 ? 3 : 0);
        }
        EXPECT_DOUBLE_EQ(hour[0].Energy, 0.1);
        // Records beyond the count for the interval code are left untouched.
        if (c.records < 5) EXPECT_EQ(hour[c.records].Start, 0.0);
    }
    // Code 3 gives the repeated hour no length; the read is refused with 36.
    simulator.update([](Nr210State& s) { s.repeatedHourCode = 3; });
    PeriodEnergy hour[kRepeatedHourRecords]{};
    EXPECT_EQ(meter.getRepeatedHourEnergy(hour), 36);
}

TEST_F(ProfileTest, SavedIntervalsTakeAtMostFourValues) {
    connectAndClear();
    // Stored values are hundredths, so 4 reads as 0.04.
    simulator.update([](Nr210State& s) { s.savedIntervals = {1, 2, 3, 4}; });
    SavedIntervalRecord record{};
    ASSERT_EQ(meter.readSavedIntervals(&record), 255);
    EXPECT_EQ(record.Count, 4);
    EXPECT_DOUBLE_EQ(record.Items[3].Value, 0.04);
    // A count above four with a full answer takes four.
    simulator.addCommand(0x139, {sim::Nr210Meter::Access::Read, [](auto, Nr210State&) {
                                     // The count byte says 9, then four 3-byte values follow: 1,
                                     // 2, 3 and 0xFFFFFF. Only four are taken, and the all-ones
                                     // value becomes status 3.
                                     return std::optional<Bytes>(Bytes{9, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0xFF, 0xFF, 0xFF});
                                 }});
    ASSERT_EQ(meter.readSavedIntervals(&record), 255);
    EXPECT_EQ(record.Count, 4);
    EXPECT_EQ(record.Items[3].Status, 3);
    // An answer shorter than its count is no answer.
    simulator.addCommand(0x139, {sim::Nr210Meter::Access::Read,
                                 [](auto, Nr210State&) { return std::optional<Bytes>(Bytes{2, 1, 0, 0}); }});
    // Count 2 with only one 3-byte value is refused.
    EXPECT_EQ(meter.readSavedIntervals(&record), 36);
    // The failed read leaves Count at the 4 from the previous read.
    EXPECT_EQ(record.Count, 4);
}

}  // namespace
}  // namespace varkell::nr::testing
