// The JX4 meter model against exact request bytes: the lead byte, the
// addressing with and without a subnet, the password and the commands the
// device library relies on.

#include <gtest/gtest.h>

#include "platform/monotonic_clock.h"
#include "sim/household_load.h"
#include "sim/jx4/jx4_meter.h"

namespace varkell::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using jx4wire::Command;

// Each test gets a meter in factory state on a running monotonic clock. Requests are raw JX4
// payloads without link framing.
class Jx4MeterTest : public ::testing::Test {
protected:
    // No fault is passed, so every answer is the meter's own.
    std::optional<Bytes> send(Bytes request) { return meter.handleRequest(request); }
    platform::MonotonicClock clock;
    Jx4Meter meter{clock};
};

TEST_F(Jx4MeterTest, IdentifiesItselfInTheDocumentedBytes) {
    // The request sends subnet byte 0xFF and is still answered, although the meter's subnet is 3.
    // The answer echoes lead byte, subnet and address, then the command and status 0, with model
    // 32 and variant 3 first among the data.
    meter.setAddress(7, 3);
    EXPECT_EQ(send({0x34, 0xFF, 7, 0, 0x01}),
              (Bytes{0x34, 0xFF, 7, 0x01, 0, 32, 3, 1, 1, 3, 1, 0, 1, 1, 1, 1, 3}));
}

TEST_F(Jx4MeterTest, StaysSilentForOtherFamiliesAndOtherAddresses) {
    // Lead bytes other than 0x34 are not answered at all.
    EXPECT_FALSE(send({0x28, 1, 0, 0, 0, 0, 0, 0x81, 0, 40}));                   // a JX6 request
    EXPECT_FALSE(send({0x48, 0, 0, 1, 0, 0x01, 0x00}));                          // an NR request
    EXPECT_FALSE(send({0x34, 0xFF, 2, 0, 0x01}));                                // another address
    meter.setAddress(1, 5);
    EXPECT_FALSE(send({0x34, 4, 1, 0, 0x01}));                                   // another subnet
    EXPECT_TRUE(send({0x34, 5, 1, 0, 0x01}));
    meter.setVersion(0);
    // With version 0 the subnet byte is ignored and only the address must match.
    EXPECT_TRUE(send({0x34, 4, 1, 0, 0x01}));  // version 0 has no subnet
}

TEST_F(Jx4MeterTest, RefusesAWrongPassword) {
    meter.setPassword(42);
    // The password is byte 3. A refused request answers the command with status 1 and no data,
    // while the right password gets five head bytes and six data bytes.
    EXPECT_EQ(send({0x34, 0xFF, 1, 41, 0x02}), (Bytes{0x34, 0xFF, 1, 0x02, 1}));
    EXPECT_EQ(send({0x34, 0xFF, 1, 42, 0x02})->size(), 5u + 6u);
}

TEST_F(Jx4MeterTest, AddressWritesFollowTheEncodedValue) {
    struct Case {
        uint8_t version;
        uint32_t value;
        uint8_t address, subnet;
    };
    // The value is three bytes, low first. A high byte of 1 sets only the address, leaving subnet
    // 0. A high byte of 2 sets only the subnet, so the address stays 1. A high byte of 0 sets
    // address and subnet together from the low two bytes. Version 0 takes the value as the
    // address.
    for (const Case& c : {Case{1, 0x10000 + 5, 5, 0}, Case{1, 0x20000 + 3 * 256, 1, 3}, Case{1, 5 + 3 * 256, 5, 3},
                          Case{0, 9, 9, 0}}) {
        meter.setVersion(c.version);
        // The address is reset to 1 each round so that the request addressed to 1 reaches the
        // meter, and the subnet-only case shows the address unchanged.
        meter.setAddress(1, 0);
        const auto answer = send({0x34, 0xFF, 1, 0, 0x08, static_cast<uint8_t>(c.value),
                                  static_cast<uint8_t>(c.value >> 8), static_cast<uint8_t>(c.value >> 16)});
        ASSERT_TRUE(answer);
        // Byte 4 of an answer is the status; 0 means done.
        EXPECT_EQ(answer->at(4), 0) << c.value;
        EXPECT_EQ(meter.address(), c.address) << c.value;
        EXPECT_EQ(meter.subnet(), c.subnet) << c.value;
    }
}

TEST_F(Jx4MeterTest, ClockWritesReplaceTheNamedPart) {
    using namespace std::chrono;
    meter.setClock(sys_days{year{2024} / March / 15} + hours{10});
    // Part 2 sets only the time (here 23:59:58) and leaves the date, although date bytes are sent.
    // Part 1 sets the date from year-2000, month and day.
    send({0x34, 0xFF, 1, 0, 0x03, 2, 0, 0, 0, 23, 59, 58});
    EXPECT_EQ(floor<days>(meter.clock()), sys_days{year{2024} / March / 15});
    send({0x34, 0xFF, 1, 0, 0x03, 1, 25, 2, 28, 0, 0, 0});
    EXPECT_EQ(floor<days>(meter.clock()), sys_days{year{2025} / February / 28});
    // February 30 answers status 2.
    EXPECT_EQ(send({0x34, 0xFF, 1, 0, 0x03, 1, 25, 2, 30, 0, 0, 0})->at(4), 2);  // no such date
}

TEST_F(Jx4MeterTest, JournalsWhatChangesTheMeterOncePerMinuteAndKind) {
    using namespace std::chrono;
    using jx4wire::JournalEvent;
    meter.setClock(sys_days{year{2024} / March / 15} + hours{10});
    meter.seedJournal(meter.clock());
    const std::size_t seeded = meter.journal().size();
    send({0x34, 0xFF, 1, 0, 0x03, 2, 24, 3, 15, 11, 0, 0});  // the time set to 11:00
    // Twelve schedule writes in one minute, all with the same event kind, add a single journal
    // entry.
    Bytes schedule = {0x34, 0xFF, 1, 0, 0x10, 1, 1};
    schedule.resize(schedule.size() + 36, 0);
    for (uint8_t month = 1; month <= 12; ++month) {
        schedule[5] = month;
        send(schedule);
    }
    // Password 9 while the meter's password is 0, which logs a refusal.
    send({0x34, 0xFF, 1, 9, 0x02});  // a wrong password
    const auto journal = meter.journal();
    ASSERT_EQ(journal.size(), seeded + 3);
    EXPECT_EQ(journal[0].event, JournalEvent::PasswordRefused);
    EXPECT_EQ(journal[1].event, JournalEvent::TariffProgramWritten);
    EXPECT_EQ(journal[2].event, JournalEvent::ClockSet);
    EXPECT_EQ(floor<minutes>(journal[2].time), sys_days{year{2024} / March / 15} + hours{11});
    // Entry 0 is the newest; an entry is the clock bytes and the event code.
    const auto entry = send({0x34, 0xFF, 1, 0, 0x13, 2});
    ASSERT_TRUE(entry && entry->size() == 12);
    EXPECT_EQ(Bytes(entry->begin(), entry->begin() + 10), (Bytes{0x34, 0xFF, 1, 0x13, 0, 24, 3, 15, 11, 0}));
    EXPECT_EQ(entry->back(), 3);
    // An index past the journal's end answers all zero data with status 0.
    EXPECT_EQ(send({0x34, 0xFF, 1, 0, 0x13, 50}), (Bytes{0x34, 0xFF, 1, 0x13, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Jx4MeterTest, ProfileValuesBelongToTheirHalfHour) {
    using namespace std::chrono;
    meter.setClock(sys_days{year{2024} / March / 15} + hours{12});
    const auto value = [this](uint8_t day, uint8_t hour, uint8_t minute) {
        // A profile read carries year-2000, month, day, hour and minute. The value comes back
        // little-endian in bytes 5 and 6.
        const auto answer = send({0x34, 0xFF, 1, 0, 0x14, 24, 3, day, hour, minute, 0});
        return answer && answer->size() == 7 ? (*answer)[5] | (*answer)[6] << 8 : -1;
    };
    const sys_days day{year{2024} / March / 15};
    EXPECT_EQ(value(15, 10, 0), static_cast<int>(halfHourWattHours(day + hours{10})));
    EXPECT_EQ(value(15, 10, 30), static_cast<int>(halfHourWattHours(day + hours{10} + minutes{30})));
    // 10:45 lies in the half-hour that starts at 10:30.
    EXPECT_EQ(value(15, 10, 45), value(15, 10, 30));
    EXPECT_NE(value(15, 10, 0), value(15, 10, 30));
    EXPECT_NE(value(15, 10, 0), value(15, 11, 0));
    EXPECT_NE(value(15, 10, 0), value(14, 10, 0));
    // At 12:00 the half-hour from 12:00 has not ended yet.
    EXPECT_EQ(value(15, 12, 0), jx4wire::kNoProfileValue);  // not over yet
}

// The demo's JX4 is the meter of a household of its own: nothing it shows
// matches the factory meter the JX6 demo shares its load with, and its power
// cuts are half-hours without consumption.
TEST_F(Jx4MeterTest, AnotherHouseholdShowsItsOwnNumbersAndItsCuts) {
    using namespace std::chrono;
    const sys_seconds now = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(now);
    const auto energy = [this](uint8_t tariff) {
        // Tariff 0 reads the total of the four tariff registers, as the check against registersAt
        // below shows. The second data byte is the number of months back.
        const auto answer = send({0x34, 0xFF, 1, 0, 0x0D, tariff, 0});
        return answer && answer->size() == 9 ? jx4wire::getU32(std::span(*answer).subspan(5)) : 0u;
    };
    const auto profile = [this](uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) {
        const auto answer = send({0x34, 0xFF, 1, 0, 0x14, 24, month, day, hour, minute, 0});
        return answer && answer->size() == 7 ? (*answer)[5] | (*answer)[6] << 8 : -1;
    };
    const uint32_t factoryTotal = energy(0);
    const int factoryHalfHour = profile(3, 14, 10, 0);
    meter.seedHousehold(now);
    EXPECT_NE(meter.number(1), "1N234567");
    EXPECT_LT(energy(0), factoryTotal);
    EXPECT_NE(profile(3, 14, 10, 0), factoryHalfHour);

    // 33 days back (11 February), no power from 13:20 to 16:05.
    const Household household = meter.household();
    ASSERT_FALSE(household.cuts.empty());
    EXPECT_EQ(household.cuts[0].from, sys_days{year{2024} / February / 11} + hours{13} + minutes{20});
    // 14:00 and 15:30 lie wholly inside the cut. The 13:00 half-hour still has twenty minutes of
    // power before it starts.
    EXPECT_EQ(profile(2, 11, 14, 0), 0);
    EXPECT_EQ(profile(2, 11, 15, 30), 0);
    EXPECT_GT(profile(2, 11, 13, 0), 0);
    const auto registers = registersAt(now, household);
    EXPECT_EQ(energy(0), static_cast<uint32_t>(registers[0] + registers[1] + registers[2] + registers[3]));
    const auto journal = meter.journal();
    // The oldest journal entry is the first cut's power-off, at the cut's start.
    EXPECT_EQ(journal.back().event, jx4wire::JournalEvent::PowerOff);
    EXPECT_EQ(journal.back().time, household.cuts[0].from);
}

}  // namespace
}  // namespace varkell::sim
