// The meter clock through the simulated meter: kinds 1..3, the summer-time
// bit, the correction from the computer clock and the correction code.

#include <gtest/gtest.h>

#include "device-jx6/calendar.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::at;
using testing::Bench;
using testing::Bytes;
using testing::hex;
using testing::simTime;

// Every test starts from a bench already connected to the simulated meter with its logs cleared,
// so request counts cover only the test's own calls.
class Jx6ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library's running copy is taken from this value at connection: 10:31:15 on
        // 27.10.2024 with the summer-time flag set, which the failure test later finds unchanged
        // in lastClockValue.
        bench.meter.setClock(simTime(2024, 10, 27, 10, 31, 15), true);
        bench.connectAndClear();
    }
    Bench bench;
};

TEST_F(Jx6ClockTest, ReadKindsSetTheRunningCopy) {
    // Moving the meter after connecting makes each read visibly differ from the library's copy.
    bench.meter.setClock(simTime(2024, 11, 2, 8, 45, 30), true);
    bench.monotonic.advance(3000);  // the library's copy: 10:31:18 on 27.10

    DateTime value = -1;
    // Kind 2 reads only the time, and the meter's own clock has run the same 3 seconds, so 8:45:30
    // reads as 8:45:33; the running copy keeps its date 27.10 with the new time.
    EXPECT_EQ(bench.device.readDateTime(2, value), 255);
    EXPECT_EQ(value, *makeTime(8, 45, 33));
    EXPECT_EQ(bench.device.meterClock(), at(2024, 10, 27, 8, 45, 33));

    // Kind 1 reads only the date, and the copy takes 2.11 while keeping the time just read.
    EXPECT_EQ(bench.device.readDateTime(1, value), 255);
    EXPECT_EQ(value, at(2024, 11, 2));
    EXPECT_EQ(bench.device.meterClock(), at(2024, 11, 2, 8, 45, 33));
    EXPECT_TRUE(bench.device.state().summerTime);

    // Setting the clock without the flag clears the meter's summer-time bit, which the kind 3 read
    // then carries into the state.
    bench.meter.setClock(simTime(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(bench.device.readDateTime(3, value), 255);
    EXPECT_EQ(value, at(2025, 1, 1));
    EXPECT_EQ(bench.device.state().lastClockValue, at(2025, 1, 1));
    EXPECT_FALSE(bench.device.state().summerTime);

    // Kind 4 answers 0; the four requests counted are all this test has sent, since SetUp cleared
    // the connection's own.
    EXPECT_EQ(bench.device.readDateTime(4, value), 0);
    EXPECT_EQ(bench.requests().size(), 4u);
}

TEST_F(Jx6ClockTest, FailedOrInvalidReadsAnswer36AndChangeNothing) {
    DateTime value = 123;
    // A short answer fails the read with 36.
    bench.faults.push({Fault::ShortAnswer});
    EXPECT_EQ(bench.device.readDateTime(3, value), 36);
    // A stored date of 31 February does answer, but it is no valid clock, so the read fails the
    // same way.
    bench.meter.breakClock({0, 0, 0, 31, 2, 24});
    EXPECT_EQ(bench.device.readDateTime(1, value), 36);
    // Neither failure touches the output value or the copy taken at connection.
    EXPECT_EQ(value, 123);
    EXPECT_EQ(bench.device.state().lastClockValue, at(2024, 10, 27, 10, 31, 15));
}

TEST_F(Jx6ClockTest, WriteRoundTrips) {
    struct Case {
        const char* name;
        uint8_t kind;
        DateTime written;
        DateTime meterAfter;
        std::size_t requests;
    };
    // Each case writes one kind and reads the whole clock back with kind 3: kind 2 keeps the
    // meter's date 27.10, and kind 1 keeps the meter's time 10:31:15 and drops the 5:00 written
    // with the date. Every write costs three requests.
    const Case cases[] = {
        {"date and time", 3, at(2025, 2, 28, 23, 59, 30), at(2025, 2, 28, 23, 59, 30), 3},
        {"time with minute 30", 2, *makeTime(10, 30, 15), at(2024, 10, 27, 10, 30, 15), 3},
        {"time after minute 30", 2, *makeTime(10, 31, 15), at(2024, 10, 27, 10, 31, 15), 3},
        {"date", 1, at(2024, 12, 31, 5, 0, 0), at(2024, 12, 31, 10, 31, 15), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the meter for each case keeps the cases independent of the order they run in.
        bench.meter.setClock(simTime(2024, 10, 27, 10, 31, 15), true);
        bench.clearLogs();
        EXPECT_EQ(bench.device.writeDateTime(c.kind, c.written), 255);
        EXPECT_EQ(bench.requests().size(), c.requests);
        // A successful write leaves the state's last clock value equal to the running copy.
        EXPECT_EQ(bench.device.state().lastClockValue, bench.device.meterClock());
        DateTime read = 0;
        ASSERT_EQ(bench.device.readDateTime(3, read), 255);
        EXPECT_EQ(read, c.meterAfter);
        // A written date carries the summer-time bit 0.
        EXPECT_EQ(bench.meter.summerTime(), c.kind == 2);
    }
}

TEST_F(Jx6ClockTest, TimeWriteBytes) {
    // The cells go to RAM 0x20 as seconds, minutes and half-hour: 10:30:15 is 0x0F, 0x1E, 0x14
    // (15, 30, half-hour 20), and the same request is sent all three times.
    EXPECT_EQ(bench.device.writeDateTime(2, *makeTime(10, 30, 15)), 255);
    const auto requests = bench.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) EXPECT_EQ(request, hex("28 01 00 FF FF FF FF 93 00 20 0F 1E 14"));
}

TEST_F(Jx6ClockTest, WritesNeedAccessValidValuesAndAKnownKind) {
    // A bench that never connected has no access: 40 and nothing sent.
    Bench fresh;
    EXPECT_EQ(fresh.device.writeDateTime(3, at(2024, 1, 1)), 40);
    EXPECT_TRUE(fresh.requests().empty());

    // Kind 0 answers 0, and values before 2000, from 2100 on, infinite or negative answer 10, all
    // before any request.
    EXPECT_EQ(bench.device.writeDateTime(0, at(2024, 1, 1)), 0);
    EXPECT_EQ(bench.device.writeDateTime(3, at(1999, 12, 31)), 10);
    EXPECT_EQ(bench.device.writeDateTime(1, at(2100, 1, 1)), 10);
    EXPECT_EQ(bench.device.writeDateTime(3, std::numeric_limits<double>::infinity()), 10);
    EXPECT_EQ(bench.device.writeDateTime(2, -5.0), 10);
    EXPECT_TRUE(bench.requests().empty());

    // A refusal answers 35 after a single request, with no resend.
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.writeDateTime(3, at(2024, 1, 1)), 35);
    EXPECT_EQ(bench.requests().size(), 1u);
}

TEST_F(Jx6ClockTest, CorrectionWithinFifteenSecondsSetsTheComputerTime) {
    bench.meter.setClock(simTime(2024, 10, 27, 10, 29, 50), true);
    // The computer is 10.4 seconds ahead; the difference is reported in whole seconds as 10.
    bench.wallClock.value = at(2024, 10, 27, 10, 30, 0) + 0.4 / kSecondsPerDay;
    ClockCheckValues check;
    // Within 15 seconds the meter clock is read, reported in check, then set from the computer
    // clock.
    EXPECT_EQ(bench.device.timeCorrection(check), 255);
    EXPECT_EQ(check.year, 24);
    EXPECT_EQ(check.month, 10);
    EXPECT_EQ(check.day, 27);
    EXPECT_EQ(check.hour, 10);
    EXPECT_EQ(check.minute, 29);
    EXPECT_EQ(check.second, 50);
    EXPECT_EQ(check.differenceSeconds, 10u);
    // The first two requests read the clock and the last two write it, the time before the date.
    const auto requests = bench.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Minute 30 goes out as the second half-hour; the meter keeps its weekday
    // and summer-time flag (0x0A | 0x10).
    EXPECT_EQ(requests[2], hex("28 01 00 FF FF FF FF 93 00 20 00 00 15"));
    // The date cells go to cell 0x23 as day 27, the month byte the meter already held, and year
    // 24.
    EXPECT_EQ(requests[3], hex("28 01 00 FF FF FF FF 93 00 23 1B 1A 18"));
    // The 0.4 second fraction is not written, so the meter lands on the whole second 10:30:00.
    EXPECT_EQ(bench.meter.clock(), simTime(2024, 10, 27, 10, 30, 0));
    EXPECT_TRUE(bench.meter.summerTime());
}

TEST_F(Jx6ClockTest, CorrectionBeyondFifteenSecondsWritesNothing) {
    bench.meter.setClock(simTime(2024, 10, 27, 10, 0, 0));
    // Both signs count: 16 seconds ahead, 16 behind and an hour ahead all answer 15 and report the
    // absolute difference.
    for (const int offset : {16, -16, 3600}) {
        SCOPED_TRACE(offset);
        bench.clearLogs();
        bench.wallClock.value = at(2024, 10, 27, 10, 0, 0) + offset / kSecondsPerDay;
        ClockCheckValues check;
        EXPECT_EQ(bench.device.timeCorrection(check), 15);
        EXPECT_EQ(check.differenceSeconds, static_cast<uint32_t>(std::abs(offset)));
        // Only the two reads leave; nothing is written.
        EXPECT_EQ(bench.requests().size(), 2u);
    }
    // Exactly 15 seconds still corrects, so the limit is inclusive.
    bench.wallClock.value = at(2024, 10, 27, 10, 0, 15);
    ClockCheckValues check;
    EXPECT_EQ(bench.device.timeCorrection(check), 255);
}

TEST_F(Jx6ClockTest, CorrectionFailuresAnswer20) {
    ClockCheckValues check;
    bench.wallClock.value = at(2024, 10, 27, 10, 31, 15);
    // Silence on the first read answers 20 with clockRead false.
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.timeCorrection(check), 20);
    EXPECT_FALSE(check.clockRead);
    // Two noisy answers followed by a refusal answer 20 as well.
    bench.faults.push({Fault::Noise}, 2);
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.timeCorrection(check), 20);
    // Day 0 of month 0 in the date cells.
    bench.meter.breakClock({0, 0, 0, 0, 0, 24});
    // Both reads answered: the meter's fields are reported even though they are no clock.
    EXPECT_EQ(bench.device.timeCorrection(check), 20);
    EXPECT_TRUE(check.clockRead);
}

TEST_F(Jx6ClockTest, CorrectionCodeAndMode) {
    // The code goes to RAM cell 38 and is kept in EEPROM 615.
    EXPECT_EQ(bench.device.writeClockCorrection(42), 255);
    EXPECT_EQ(bench.meter.ram(38), std::vector<uint8_t>{42});
    EXPECT_EQ(bench.meter.eeprom(615), std::vector<uint8_t>{42});
    uint8_t code = 0;
    EXPECT_EQ(bench.device.readClockCorrection(code), 255);
    EXPECT_EQ(code, 42);

    // A refused RAM write is a failed write, and the kept code stays.
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.writeClockCorrection(7), 35);
    EXPECT_EQ(bench.meter.eeprom(615), std::vector<uint8_t>{42});

    // Mode 0 sets bit 0x02 of RAM cell 8 (0x05 becomes 0x07) and mode 1 clears it again, leaving
    // the other bits as they were.
    bench.meter.setRam(8, {0x05});
    EXPECT_EQ(bench.device.setTimeCorrectionMode(0), 255);
    EXPECT_EQ(bench.meter.ram(8), std::vector<uint8_t>{0x07});
    EXPECT_EQ(bench.device.setTimeCorrectionMode(1), 255);
    EXPECT_EQ(bench.meter.ram(8), std::vector<uint8_t>{0x05});
    // Silence on a mode change answers 35 like a refused write.
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.setTimeCorrectionMode(1), 35);

    // Without a connection the correction code is refused with 40 before any request.
    Bench fresh;
    EXPECT_EQ(fresh.device.writeClockCorrection(1), 40);
    EXPECT_TRUE(fresh.requests().empty());
}

}  // namespace
}  // namespace varkell::jx6
