// Energy registers, power, maxima and the batch reader of outside pollers
// against the simulated meter.

#include <gtest/gtest.h>

#include "device-jx6/calendar.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::Bench;
using testing::Bytes;
using testing::hex;
using testing::simTime;

// Each test starts connected, with RAM cell 11 set to 0x4A and the meter clock at 15 November 2024
// 10:47:20. The month and period arithmetic below counts back from that date.
class Jx6EnergyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two tariffs, decimal code 1 (Divisor 1000), profile kept.
        bench.meter.setRam(11, {0x4A});
        bench.meter.setClock(simTime(2024, 11, 15, 10, 47, 20));
        // Connects only after the settings byte and the clock are in place. The request checks
        // below then start from an empty log, so they count only the test's own requests.
        bench.connectAndClear();
    }
    Bench bench;
};

TEST_F(Jx6EnergyTest, CurrentRegistersAndTheSumOfTariffsInUse) {
    // RAM cell 64 holds tariff 1's register. Its four bytes are expected to read as 12345.678.
    bench.meter.setRam(64, {0x4E, 0x38, 0x22, 0x0C});
    // Registers are scaled by the divisor 1000: 1000 reads as 1.0 and 999999 as 999.999.
    bench.meter.setRegister(2, 1000);
    bench.meter.setRegister(3, 999'999);
    double value = 0;
    EXPECT_EQ(bench.device.readTariffValue(1, 0, value), 255);
    EXPECT_DOUBLE_EQ(value, 12345.678);
    EXPECT_EQ(bench.device.readTariffValue(3, 0, value), 255);
    EXPECT_DOUBLE_EQ(value, 999.999);

    bench.clearLogs();
    // Tariff 0 asks for the sum of the tariffs in use. With two tariffs only registers 1 and 2 are
    // read, so 12345.678 + 1.0 = 12346.678 and tariff 3's 999.999 is left out.
    EXPECT_EQ(bench.device.readTariffValue(0, 0, value), 255);
    EXPECT_DOUBLE_EQ(value, 12346.678);
    // There is one request per summed tariff, and the two differ only in their last byte, which
    // names the register's cell.
    ASSERT_EQ(bench.requests().size(), 2u);
    EXPECT_EQ(bench.requests()[0], hex("28 01 00 FF FF FF FF 84 00 40"));
    EXPECT_EQ(bench.requests()[1], hex("28 01 00 FF FF FF FF 84 00 44"));

    bench.clearLogs();
    // Tariff 5 and period 14 are both refused with 0 before anything is sent, as the empty log
    // then shows.
    EXPECT_EQ(bench.device.readTariffValue(5, 0, value), 0);
    EXPECT_EQ(bench.device.readTariffValue(1, 14, value), 0);
    EXPECT_TRUE(bench.requests().empty());
    bench.faults.push({Fault::Silence});
    // A lost answer turns into 36, the code the library's error texts call a read error.
    EXPECT_EQ(bench.device.readTariffValue(1, 0, value), 36);
}

// For periods 1 to 12 the month registers lie in 16-byte blocks from cell 752, one block per
// calendar month, found by counting the period back from the November clock. Tariff 2 sits 4 bytes
// into its block.
TEST_F(Jx6EnergyTest, MonthRegistersCountBackFromTheMeterClock) {
    struct Case {
        uint8_t period;
        uint16_t cell;
    };
    // November: one month back is October (752 + 16*10), eleven back December.
    const Case cases[] = {{1, 912}, {10, 768}, {11, 944}, {12, 928}, {13, 976}};
    for (const auto& c : cases) {
        bench.clearLogs();
        double value = 0;
        EXPECT_EQ(bench.device.readTariffValue(2, c.period, value), 255);
        // Example: period 1 is October, so 752 + 16*10 = 912, plus 4 for tariff 2 gives 916, sent
        // as the bytes 0x03 0x94 after 0xA4.
        const uint16_t cell = static_cast<uint16_t>(c.cell + 4);
        EXPECT_EQ(bench.requests().front(),
                  (Bytes{0x28, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xA4, static_cast<uint8_t>(cell >> 8),
                         static_cast<uint8_t>(cell)}))
            << int{c.period};
    }
    // The sum over the tariffs in use reads October's two month registers: 500000 + 250000,
    // divided by 1000, gives 750.0.
    bench.meter.setMonthRegister(10, 1, 500'000);
    bench.meter.setMonthRegister(10, 2, 250'000);
    double value = 0;
    EXPECT_EQ(bench.device.readTariffValue(0, 1, value), 255);
    EXPECT_DOUBLE_EQ(value, 750.0);
}

TEST_F(Jx6EnergyTest, DayStartRegisters) {
    // The day-start register of tariff t holds 1000*t, so tariff 3 reads 3.0.
    for (int t = 1; t <= 4; ++t) bench.meter.setDayStartRegister(t, 1000u * t);
    double value = 0;
    EXPECT_EQ(bench.device.readDayStartValue(3, 1, value), 255);
    EXPECT_DOUBLE_EQ(value, 3.0);
    // All four cells, whatever the tariff count.
    EXPECT_EQ(bench.device.readDayStartValue(0, 1, value), 255);
    // The result is 1 + 2 + 3 + 4 = 10.0, so tariffs 3 and 4 are added although the fixture sets
    // two tariffs.
    EXPECT_DOUBLE_EQ(value, 10.0);
    bench.clearLogs();
    // A second argument other than 1 and a tariff above 4 are both refused with 1, and nothing is
    // sent.
    EXPECT_EQ(bench.device.readDayStartValue(1, 2, value), 1);
    EXPECT_EQ(bench.device.readDayStartValue(5, 1, value), 1);
    EXPECT_TRUE(bench.requests().empty());
}

TEST_F(Jx6EnergyTest, PowerAndMaxima) {
    // The bytes 12 and 34 are expected to read as 3412, the second byte giving the hundreds.
    bench.meter.setRam(48, {12, 34});
    double value = 0;
    EXPECT_EQ(bench.device.readMaxPower(value), 255);
    EXPECT_DOUBLE_EQ(value, 3412.0);

    // Three months back from November is August: EEPROM 990 + 16.
    bench.meter.setEeprom(1006, {0, 5});
    // Counting three back from November gives August, so the maximum is read from EEPROM 1006.
    EXPECT_EQ(bench.device.readMonthMaxPower(3, value), 255);
    EXPECT_DOUBLE_EQ(value, 1.0);
    // All-zero bytes still count as a success: value becomes 0 instead of keeping the 7 set before
    // the call.
    bench.meter.setEeprom(1006, {0, 0});
    value = 7;
    EXPECT_EQ(bench.device.readMonthMaxPower(3, value), 255);
    EXPECT_EQ(value, 0.0);
    bench.clearLogs();
    // Periods 0 and 13 are out of range and fail with 36 without a request.
    EXPECT_EQ(bench.device.readMonthMaxPower(0, value), 36);
    EXPECT_EQ(bench.device.readMonthMaxPower(13, value), 36);
    EXPECT_TRUE(bench.requests().empty());
}

// This test builds its own bench because the settings byte here is 0x00, not the fixture's 0x4A.
TEST(Jx6Energy, InstantaneousPower) {
    Bench bench;
    bench.meter.setRam(11, {0x00});
    bench.connectAndClear();
    bench.meter.setRam(52, {0x23, 0x01});
    bench.meter.setRam(57, {0xFC, 10});
    double value = 0;
    EXPECT_EQ(bench.device.readPower(value), 255);
    EXPECT_DOUBLE_EQ(value, 43650.0);
    // Without a KD the power cannot be told.
    bench.meter.setRam(57, {0x00});
    // Presetting value to 5 shows that the failure, 37 (the data-error code), leaves the output
    // untouched.
    value = 5;
    EXPECT_EQ(bench.device.readPower(value), 37);
    EXPECT_EQ(value, 5.0);

    // profileKept reads the settings byte at each call: 0x00 gives 0 and 0x08 gives 1. Bit 0x08 is
    // therefore the flag, and the fixture's 0x4A has it set.
    EXPECT_EQ(bench.device.profileKept(), 0);
    bench.meter.setRam(11, {0x08});
    EXPECT_EQ(bench.device.profileKept(), 1);
}

// Builds one batch record. Status starts at 0xEE, so a record the reader leaves alone keeps it, as
// the unknown kind 9 does below.
ChannelRequest channelRequest(ChannelKind kind, uint8_t tariff, int year, int month, int day,
                              int hour = 0, int minute = 0) {
    ChannelRequest request{};
    request.Kind = static_cast<uint8_t>(kind);
    request.Tariff = tariff;
    request.Status = 0xEE;
    request.Year = static_cast<int16_t>(year);
    request.Month = static_cast<int16_t>(month);
    request.Day = static_cast<int16_t>(day);
    request.Hour = static_cast<int16_t>(hour);
    request.Minute = static_cast<int16_t>(minute);
    return request;
}

TEST_F(Jx6EnergyTest, BatchRequestsOfOutsidePollers) {
    // Slot 19 of 15 November is the slot the 9:30 profile record reads; 1234 there reads as 1.234.
    bench.meter.setProfileValue(11, 15, 19, 1234);
    bench.meter.setProfileValue(10, 1, 0, 77);
    for (int t = 1; t <= 4; ++t) {
        bench.meter.setRegister(t, 1000u * t);
        bench.meter.setMonthRegister(10, t, 100u * t);
    }
    std::vector<ChannelRequest> requests{
        channelRequest(ChannelKind::ProfileValue, 0, 2024, 11, 15, 9, 30),
        channelRequest(ChannelKind::ProfileValue, 0, 2024, 11, 15, 11, 0),   // after the clock
        channelRequest(ChannelKind::ProfileValue, 1, 2024, 11, 15, 9, 30),   // a tariff
        channelRequest(ChannelKind::ProfileValue, 0, 2024, 9, 14, 9, 30),    // too old
        channelRequest(ChannelKind::CurrentRegister, 0, 2024, 11, 15),
        channelRequest(ChannelKind::CurrentRegister, 4, 2024, 11, 15),
        channelRequest(ChannelKind::CurrentRegister, 5, 2024, 11, 15),
        channelRequest(ChannelKind::MonthStartRegister, 2, 2024, 11, 1),
        channelRequest(ChannelKind::MonthStartRegister, 0, 2024, 12, 1),     // not yet
        channelRequest(ChannelKind::MonthStartRegister, 0, 2023, 11, 1),     // a year back
        channelRequest(static_cast<ChannelKind>(3), 0, 2024, 11, 1),
        channelRequest(static_cast<ChannelKind>(9), 0, 2024, 11, 1),
    };
    int32_t counter = 5;
    EXPECT_EQ(bench.device.readChannelData(requests, counter), 255);
    // The counter grows by one for every record whatever its status, so 5 + 12 = 17.
    EXPECT_EQ(counter, 5 + static_cast<int32_t>(requests.size()));
    // Status 0 means a value was read, 1 a month not yet reached, and 2 out of range or an unknown
    // kind such as 3. The current sum is 10.0 because the batch adds all four registers (1 + 2 + 3
    // + 4), unlike readTariffValue's two. The month start of 1 November takes October's registers,
    // so tariff 2's 200 gives 0.2.
    const uint8_t statuses[] = {0, 2, 2, 2, 0, 0, 2, 0, 1, 2, 2, 0xEE};
    const double values[] = {1.234, 0, 0, 0, 10.0, 4.0, 0, 0.2, 0, 0, 0, 0};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].Status, statuses[i]) << i;
        EXPECT_DOUBLE_EQ(requests[i].Value, values[i]) << i;
    }
    // The reader leaves the record's month as it was given.
    EXPECT_EQ(requests[7].Month, 11);

    // A stop flag ends the batch; the records before it count.
    std::vector<ChannelRequest> stopped{channelRequest(ChannelKind::CurrentRegister, 1, 2024, 11, 15),
                                        channelRequest(ChannelKind::CurrentRegister, 1, 2024, 11, 15)};
    // With Stop on the second record the call returns 1, and the counter counts only the first
    // record.
    stopped[1].Stop = 1;
    counter = 0;
    EXPECT_EQ(bench.device.readChannelData(stopped, counter), 1);
    EXPECT_EQ(counter, 1);
}

TEST_F(Jx6EnergyTest, BatchSumFailsWhenAnyReadFails) {
    std::vector<ChannelRequest> requests{channelRequest(ChannelKind::CurrentRegister, 0, 2024, 11, 15)};
    // The first answer is untouched, the second lost; the last two arrive.
    bench.faults.push({Fault::Delay, 0});
    bench.faults.push({Fault::Silence});
    int32_t counter = 0;
    EXPECT_EQ(bench.device.readChannelData(requests, counter), 255);
    EXPECT_EQ(requests[0].Status, 11);
    EXPECT_EQ(bench.requests().size(), 4u);

    // Tariff 4 of a model without it is not available.
    Bench older;
    // A zero at EEPROM 140, set before connecting, makes the bench's model lack tariff 4. The
    // refusal sends nothing.
    older.meter.setEeprom(140, {0});
    older.connectAndClear();
    std::vector<ChannelRequest> fourth{channelRequest(ChannelKind::CurrentRegister, 4, 2024, 1, 1)};
    EXPECT_EQ(older.device.readChannelData(fourth, counter), 255);
    EXPECT_EQ(fourth[0].Status, 2);
    EXPECT_TRUE(older.requests().empty());
}

}  // namespace
}  // namespace varkell::jx6
