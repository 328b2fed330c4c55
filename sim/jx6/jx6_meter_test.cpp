// The JX6 meter simulator on its own: addressing, the password policy, the
// clock behind RAM 32..37, memory bounds, commands and the line peer.

#include <gtest/gtest.h>

#include "protocol-nr/link/frame.h"
#include "sim/household_load.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"

namespace varkell::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono;

Bytes request(uint8_t network, uint32_t password, uint8_t kind, uint16_t cell, Bytes data = {}) {
    Bytes bytes{0x28, network, 0x00,
                static_cast<uint8_t>(~(password >> 24)), static_cast<uint8_t>(~(password >> 16)),
                static_cast<uint8_t>(~(password >> 8)), static_cast<uint8_t>(~password), kind,
                static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

class Jx6MeterSim : public ::testing::Test {
protected:
    platform::ManualClock clock;
    Jx6Meter meter{clock};
};

uint32_t base100(const Bytes& cells) {
    uint32_t value = 0;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) value = value * 100 + *cell;
    return value;
}

TEST_F(Jx6MeterSim, AMeterInUseHoldsWhatItCountedSinceItWasInstalled) {
    const sys_seconds now = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(now);
    meter.seedHistory(now);
    const Household household = meter.household();
    const auto registers = registersAt(now, household);
    const auto february = registersAt(sys_days{year{2024} / March / 1}, household);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(base100(meter.ram(static_cast<uint16_t>(jx6map::kRegisters + 4 * (t - 1)), 4)), registers[t - 1]) << t;
        EXPECT_EQ(base100(meter.eeprom(static_cast<uint16_t>(jx6map::kMonthRegisters + 16 * 2 + 4 * (t - 1)), 4)),
                  february[t - 1])
            << t;
        EXPECT_GT(registers[t - 1], february[t - 1]) << t;
    }
    // Half-hours of this and last month, each its own; past the clock the
    // area of the odd months still holds January.
    const sys_days day{year{2024} / March / 14};
    EXPECT_EQ(meter.profileValue(3, 14, 21), halfHourWattHours(day + hours{10} + minutes{30}));
    EXPECT_NE(meter.profileValue(3, 14, 21), meter.profileValue(3, 14, 22));
    EXPECT_EQ(meter.profileValue(2, 20, 0), halfHourWattHours(sys_days{year{2024} / February / 20}));
    EXPECT_EQ(meter.profileValue(3, 15, 24), halfHourWattHours(sys_days{year{2024} / January / 15} + hours{12}));
    // The program: the zones with the midnight point last, each month; the
    // weekends and holidays without the peaks.
    for (int month : {1, 7, 12}) {
        EXPECT_EQ(meter.schedule(month, 1), (std::array<uint8_t, 12>{0x4E, 0x94, 0x62, 0xEA, 0x2E, 0x00, 0, 0, 0, 0, 0, 0}))
            << month;
        for (int dayType = 2; dayType <= 3; ++dayType) {
            EXPECT_EQ(meter.schedule(month, dayType), (std::array<uint8_t, 12>{0x92, 0xEA, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}))
                << month << "/" << dayType;
        }
    }
    // Period 13, the end of February a year ago.
    EXPECT_EQ(base100(meter.eeprom(jx6map::kPeriod13Registers, 4)),
              registersAt(sys_days{year{2023} / March / 1}, household)[0]);
    // February's largest half-hour.
    EXPECT_EQ(base100(meter.eeprom(static_cast<uint16_t>(jx6map::kMonthMaxima + 2 * 2), 2)),
              monthMaximum(sys_days{year{2024} / February / 1}, now, household).wattHours);
    EXPECT_GT(monthMaximum(sys_days{year{2024} / February / 1}, now).wattHours, 700u);
    // Four tariffs, the profile kept; a journal of seven events.
    EXPECT_EQ(meter.ram(jx6map::kConfig).at(0) >> 6, 3);
    EXPECT_NE(meter.ram(jx6map::kConfig).at(0) & 0x08, 0);
    EXPECT_EQ(meter.journalPosition(), 7);
}

TEST_F(Jx6MeterSim, AMeterInUseGoesOnMeasuringAsItsClockRuns) {
    const sys_seconds now = sys_days{year{2024} / March / 15} + hours{12} + minutes{10};
    meter.setClock(now);
    meter.seedHistory(now);
    const Household household = meter.household();
    const auto powerCount = [this] {
        const Bytes count = meter.ram(jx6map::kPowerCount, 2);
        return count[0] | count[1] << 8;
    };
    // KT 1, KD 1, thousandths: a pulse a minute is 60 W.
    EXPECT_NEAR(powerCount(), powerWatts(now, household) / 60.0, 0.5);
    EXPECT_GT(powerCount(), 0);
    // Ten minutes into the half-hour: a third of its energy.
    EXPECT_EQ(base100(meter.ram(jx6map::kRunningHalfHour, 2)), halfHourWattHours(now, household) / 3);

    clock.advance(2 * 3'600'000);
    const sys_seconds later = now + hours{2};
    ASSERT_TRUE(meter.handleRequest(request(1, 0, 0x84, jx6map::kRegisters)));
    EXPECT_EQ(base100(meter.ram(jx6map::kRegisters, 4)), registersAt(later, household)[0]);
    EXPECT_EQ(meter.profileValue(3, 15, 27), halfHourWattHours(sys_days{year{2024} / March / 15} + hours{13} + minutes{30}));
    EXPECT_NEAR(powerCount(), powerWatts(later, household) / 60.0, 0.5);
}

// The journal and the profile tell one story: the meter writes only event
// types its four bits hold, and a power cut in the journal is time the
// profile and the registers counted nothing.
TEST_F(Jx6MeterSim, AMeterInUseCountsNothingWhileItsJournalSaysThePowerWasOff) {
    const sys_seconds now = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(now);
    meter.seedHistory(now);
    // Power off and on, the seal opened, the clock and the configuration
    // corrected with password 1, power off and on.
    std::vector<int> types;
    for (int entry = 0; entry < meter.journalPosition(); ++entry)
        types.push_back(meter.eeprom(static_cast<uint16_t>(jx6map::kJournalRing + 4 * entry), 1).at(0) >> 4);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 4, 2, 6, 0, 1}));
    // 26 days back (18 February) from 03:12 to 05:47.
    const Household household = meter.household();
    ASSERT_EQ(household.cuts.size(), 2u);
    const sys_days cutDay{year{2024} / February / 18};
    EXPECT_EQ(household.cuts[0].from, cutDay + hours{3} + minutes{12});
    EXPECT_EQ(household.cuts[0].to, cutDay + hours{5} + minutes{47});
    const Household uncut;
    struct Slot {
        int halfHour;
        uint32_t expected;
    };
    const Slot slots[] = {
        {5, halfHourWattHours(cutDay + hours{2} + minutes{30}, uncut)},          // before the cut
        {6, halfHourWattHours(cutDay + hours{3}, uncut) * 12 / 30},               // powered for 12 minutes
        {8, 0},                                                                   // wholly without power
        {10, 0},
        {11, halfHourWattHours(cutDay + hours{5} + minutes{30}, uncut) * 13 / 30},  // power back at 05:47
        {12, halfHourWattHours(cutDay + hours{6}, uncut)},
    };
    for (const Slot& slot : slots) EXPECT_EQ(meter.profileValue(2, 18, slot.halfHour), slot.expected) << slot.halfHour;
    // The cuts fell in the night and the evening zones.
    const auto counted = registersAt(now, household);
    const auto drawn = registersAt(now, Household{.restDayZones = true});
    EXPECT_LT(counted[0], drawn[0]);
    EXPECT_EQ(counted[1], drawn[1]);
    EXPECT_EQ(counted[2], drawn[2]);
    EXPECT_LT(counted[3], drawn[3]);
}

TEST_F(Jx6MeterSim, AnswersItsAddressAndTheBroadcastAddressOnly) {
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x81, 40)), (Bytes{0x28, 1, 0, 0x81, 0, 40, 1}));
    EXPECT_EQ(meter.handleRequest(request(255, 0, 0x81, 40)), (Bytes{0x28, 255, 0, 0x81, 0, 40, 1}));
    EXPECT_FALSE(meter.handleRequest(request(2, 0, 0x81, 40)));
    EXPECT_FALSE(meter.handleRequest(Bytes{0x48, 1, 0}));
    // The time-sync broadcast is taken silently.
    EXPECT_FALSE(meter.handleRequest(request(255, 0, 0xC0, 3)));
    EXPECT_EQ(meter.timeSyncCount(), 1);
    EXPECT_EQ(meter.requestLog().size(), 5u);
}

// A meter that fills what the library does not examine otherwise than by
// echoing the request: the status is the bare kind, everything else 0.
TEST_F(Jx6MeterSim, AnswersWithABareStatusWhenAsked) {
    meter.setAnswerStyle(Jx6Meter::AnswerStyle::BareStatus);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x81, 40)), (Bytes{0, 0, 0, 0x80, 0, 0, 1}));
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x91, 58, {5})), (Bytes{0, 0, 0, 0x90, 0, 0}));
    EXPECT_EQ(meter.ram(jx6map::kKt), Bytes{5});
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0xC1, 1)), (Bytes{0, 0, 0, 0xC0, 0, 0}));
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x86, 0)), (Bytes{0, 0, 0, 0xF0, 0, 0}));
    meter.setAnswerStyle(Jx6Meter::AnswerStyle::Echo);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x81, 58)), (Bytes{0x28, 1, 0, 0x81, 0, 58, 5}));
}

TEST_F(Jx6MeterSim, PasswordPolicy) {
    meter.setPassword(1, 11);
    meter.setPassword(2, 22);
    meter.setPassword(3, 33);
    EXPECT_EQ(meter.handleRequest(request(1, 33, 0x81, 58))->at(3), 0x81);
    EXPECT_EQ(meter.handleRequest(request(1, 33, 0x91, 58, {5}))->at(3), 0xF1);
    EXPECT_EQ(meter.handleRequest(request(1, 22, 0x91, 58, {5}))->at(3), 0x91);
    EXPECT_EQ(meter.handleRequest(request(1, 11, 0xB1, 700, {5}))->at(3), 0xB1);
    EXPECT_EQ(meter.handleRequest(request(1, 44, 0x81, 58))->at(3), 0xF1);
    EXPECT_EQ(meter.handleRequest(request(1, 44, 0xC0, 1))->at(3), 0xC0);
    EXPECT_EQ(meter.handleRequest(request(1, 33, 0xC1, 33))->at(3), 0xF1);
    EXPECT_EQ(meter.ram(58), Bytes{5});
    EXPECT_EQ(meter.eeprom(700), Bytes{5});
    EXPECT_EQ(meter.password(2), 22u);
}

TEST_F(Jx6MeterSim, ClockRunsBehindItsCells) {
    meter.setClock(sys_days{year{2024} / 10 / 27} + hours{10} + minutes{29} + seconds{59}, true);
    EXPECT_EQ(meter.ram(32, 6), (Bytes{59, 29, 20, 27, 0x1A, 24}));
    clock.advance(1000);
    EXPECT_EQ(meter.ram(32, 6), (Bytes{0, 0, 21, 27, 0x1A, 24}));
    // Writing the date cells sets the date and the summer-time flag.
    ASSERT_TRUE(meter.handleRequest(request(1, 0, 0x93, 35, {1, 0x02, 25})));
    EXPECT_FALSE(meter.summerTime());
    EXPECT_EQ(meter.clock(), sys_days{year{2025} / 2 / 1} + hours{10} + minutes{30});
    EXPECT_EQ(meter.ram(36), Bytes{6 * 32 + 2});  // a Saturday
    // Cells that form no date stop the clock.
    ASSERT_TRUE(meter.handleRequest(request(1, 0, 0x93, 35, {30, 0x02, 25})));
    EXPECT_FALSE(meter.clockRunning());
    clock.advance(5000);
    EXPECT_EQ(meter.ram(32, 6), (Bytes{0, 0, 21, 30, 0x02, 25}));
}

TEST_F(Jx6MeterSim, MemoryBoundsAndCounts) {
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x82, 255))->at(3), 0xF2);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0xA5, 8187))->at(3), 0xA5);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0xA5, 8188))->at(3), 0xF5);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x86, 0))->at(3), 0xF6);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x92, 100, {1}))->at(3), 0xF2);
}

TEST_F(Jx6MeterSim, LoadCommands) {
    ASSERT_TRUE(meter.handleRequest(request(1, 0, 0xC1, 33)));
    EXPECT_EQ(meter.ram(8), Bytes{0x04});
    ASSERT_TRUE(meter.handleRequest(request(1, 0, 0xC1, 34)));
    EXPECT_EQ(meter.ram(8), Bytes{0x00});
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0xC0, 99))->at(3), 0xF0);
}

TEST_F(Jx6MeterSim, FaultsOfTheMeter) {
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x82, 57), Fault::ShortAnswer),
              (Bytes{0x28, 1, 0, 0x82, 0, 57, 0xFF}));
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x91, 58, {3}), Fault::ShortAnswer),
              (Bytes{0x28, 1, 0}));
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0x91, 58, {3}), Fault::Refusal)->at(3), 0xF1);
    // A short answer still follows an executed write; a lost request changes nothing.
    EXPECT_EQ(meter.ram(58), Bytes{3});
    EXPECT_FALSE(meter.handleRequest(request(1, 0, 0x91, 58, {4}), Fault::Silence));
    EXPECT_EQ(meter.ram(58), Bytes{3});
}

TEST_F(Jx6MeterSim, PeerDecodesFramesAndAppliesFaults) {
    Jx6Peer peer(meter);
    FaultQueue faults;
    const Bytes payload = request(1, 0, 0x81, 58);
    const Bytes frame = *nr::encodeRequestFrame(payload);
    ASSERT_EQ(frame.size(), 18u);  // the zero prefix included

    // Split over two chunks, with noise before the frame.
    Bytes first{0x55, 0xAA};
    first.insert(first.end(), frame.begin(), frame.begin() + 9);
    EXPECT_TRUE(peer.onBytes(first, faults).empty());
    const Bytes answer = peer.onBytes(Bytes(frame.begin() + 9, frame.end()), faults);
    EXPECT_EQ(answer, nr::encodeAnswerFrame(Bytes{0x28, 1, 0, 0x81, 0, 58, 1}));
    ASSERT_EQ(peer.frameLog().size(), 1u);
    EXPECT_EQ(peer.frameLog()[0].size(), frame.size() + 2);

    faults.push({Fault::Silence});
    EXPECT_TRUE(peer.onBytes(frame, faults).empty());
    faults.push({Fault::BadCheck});
    const Bytes bad = peer.onBytes(frame, faults);
    nr::FrameDecoder decoder;
    nr::FrameDecoder::Result last = nr::FrameDecoder::Result::NeedMore;
    for (uint8_t byte : bad) last = decoder.feed(byte);
    EXPECT_EQ(last, nr::FrameDecoder::Result::BadCheck);

    // A transport fault at the front is left for the endpoint.
    faults.push({Fault::Split});
    faults.push({Fault::Refusal});
    EXPECT_EQ(peer.onBytes(frame, faults), answer);
    EXPECT_EQ(faults.peek()->fault, Fault::Split);
}

TEST_F(Jx6MeterSim, ProfileAreasRegistersAndTariffBlocks) {
    // Odd months from EEPROM 1024, even months from 4096; 96 bytes a day.
    meter.setProfileValue(11, 1, 0, 1234);
    meter.setProfileValue(10, 27, 4, 5);
    EXPECT_EQ(meter.eeprom(1024, 2), (Bytes{34, 12}));
    EXPECT_EQ(meter.eeprom(6600, 2), (Bytes{5, 0}));
    EXPECT_EQ(meter.profileValue(11, 1, 0), 1234u);
    EXPECT_EQ(Jx6Meter::profileCell(9, 1, 0), 1024);

    meter.setRegister(2, 12345678);
    EXPECT_EQ(meter.ram(68, 4), (Bytes{78, 56, 34, 12}));
    meter.setMonthRegister(12, 4, 1);
    EXPECT_EQ(meter.eeprom(752 + 192 + 12), Bytes{1});
    meter.setDayStartRegister(1, 99);
    EXPECT_EQ(meter.eeprom(960), Bytes{99});

    meter.setSchedule(10, 3, {0x4E, 0x2E});
    EXPECT_EQ(meter.eeprom(464, 3), (Bytes{0x4E, 0x2E, 0}));
    meter.setSpecialDates(3, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(meter.eeprom(108, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(meter.eeprom(124, 4), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(meter.specialDates(3)[7], 8);

    // Reloading the tariff program takes a writing password.
    meter.setPassword(3, 33);
    EXPECT_EQ(meter.handleRequest(request(1, 33, 0xC0, 18))->at(3), 0xF0);
    EXPECT_EQ(meter.handleRequest(request(1, 0, 0xC0, 18))->at(3), 0xC0);
    EXPECT_EQ(meter.tariffReloadCount(), 1);
}

TEST_F(Jx6MeterSim, TheJournalRingWrapsAtItsPosition) {
    meter.setClock(sys_days{year{2024} / 10 / 27} + hours{12} + minutes{45});
    meter.setJournalPosition(31);
    meter.logEvent(6);
    EXPECT_EQ(meter.eeprom(640 + 4 * 31, 4), (Bytes{0x6A, 0x0F, 0x19, 0x1B}));
    EXPECT_EQ(meter.journalPosition(), 0);
    EXPECT_EQ(meter.ram(43), Bytes{0});
    meter.logEvent(1);
    EXPECT_EQ(meter.eeprom(640, 1), Bytes{0x1A});
    EXPECT_EQ(meter.ram(43), Bytes{0x04});
    meter.setSpecialJournalEntry(2, 4, 3, 8, 0, 0);
    EXPECT_EQ(meter.eeprom(380, 4), (Bytes{0x43, 0, 0, 8}));
}

}  // namespace
}  // namespace varkell::sim
