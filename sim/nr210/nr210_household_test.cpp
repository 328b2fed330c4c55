// The household meter's content hangs together: registers grow by what the
// profile shows, per tariff as the program splits the day, the maxima are the
// profile's largest half-hours, the journals hold events before the clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "sim/nr210/nr210_household.h"

namespace varkell::sim {
namespace {

using namespace std::chrono;
using household::HalfHours;

// A Wednesday morning in March.
const sys_seconds kNow = sys_days{year{2026} / 3 / 18} + hours{10} + minutes{17} + seconds{30};

class Household : public ::testing::Test {
protected:
    const Nr210State state = household::householdState(kNow);
    const sys_days today = floor<days>(kNow);

    // The profile's energy over [from, to) by tariff (0 all).
    std::array<int64_t, 9> profileEnergy(sys_seconds from, sys_seconds to) const {
        std::array<int64_t, 9> sums{};
        for (auto it = state.profile.lower_bound(from); it != state.profile.end() && it->first < to; ++it) {
            sums[household::tariffAt(state, it->first)] += it->second;
            sums[0] += it->second;
        }
        return sums;
    }
};

TEST_F(Household, TheProfileCoversTheLastWeeksUpToTheHalfHourUnderWayWithAPowerCut) {
    ASSERT_FALSE(state.profile.empty());
    EXPECT_EQ(state.profile.begin()->first, sys_seconds{today - household::kProfileDays});
    EXPECT_EQ(state.profile.rbegin()->first, sys_seconds{today + hours{9} + minutes{30}});
    // Every half-hour has its value; those wholly without power hold 0
    // (13:30-14:00 of a day with a cut), as the meter fills them when the
    // power comes back.
    int cut = 0;
    for (sys_seconds s = today - household::kProfileDays; s < today + hours{10}; s += HalfHours{1}) {
        ASSERT_TRUE(state.profile.contains(s));
        if (state.profile.at(s) != 0) continue;
        ++cut;
        EXPECT_EQ(s - floor<days>(s), hours{13} + minutes{30});
    }
    EXPECT_GE(cut, 2);
    for (const auto& [start, energy] : state.profile) {
        EXPECT_EQ(energy, household::halfHourEnergy(start));
        EXPECT_LT(energy, 500u);  // under 10 kW
    }
    // A daily shape: the evening draws more than the small hours, day after day.
    for (int d = 1; d <= 7; ++d) {
        const sys_days day = today - days{d};
        const auto evening = profileEnergy(day + hours{19}, day + hours{21})[0];
        const auto night = profileEnergy(day + hours{2}, day + hours{4})[0];
        EXPECT_GT(evening, 2 * night) << d;
    }
}

TEST_F(Household, TheProfileReachesAsFarBackAsTheMeterKeepsIt) {
    // Thirty-minute intervals (interval code 1): two calendar months, the
    // period the energy-graph page proposes.
    ASSERT_EQ(state.config[1] & 0x03, 1);
    const year_month_day date{today};
    const sys_seconds twoMonthsBack = sys_days{(date.year() / date.month() - months{2}) / date.day()};
    EXPECT_LE(state.profile.begin()->first, twoMonthsBack);
}

TEST_F(Household, IdentityAndSettingsComeFromTheMetersOwnTables) {
    // A single-phase NR210 on the second core, connected directly, in the
    // S7 housing, class 1.0, 220 V, 10-100 A, tariffed inside and outside.
    EXPECT_EQ(state.coreType, 2);
    EXPECT_EQ(state.model, 1);
    EXPECT_LE(state.firmwareVersion, 4);
    EXPECT_EQ(state.codeBytes, (std::array<uint8_t, 7>{1, 1, 2, 5, 5, 8, 3}));
    EXPECT_EQ(state.codeByte27, 4);
    // Its options: the relays the configuration says are fitted, RS-485.
    EXPECT_NE(state.optionWord & (1 << 14), 0);
    EXPECT_NE(state.optionWord & (1 << 8), 0);
    EXPECT_NE(state.optionWord & (1 << 2), 0);
    // A code of the core-2 correction table (codes 1..63; 32 is none).
    EXPECT_GE(state.clockCorrection, 1);
    EXPECT_LE(state.clockCorrection, 63);
    EXPECT_NE(state.clockCorrection, 32);
    // A battery resource the core-2 reading turns into a percentage.
    EXPECT_GT(state.battery[1], 100);
}

TEST_F(Household, RegistersGrowByTheProfileOfEachTariff) {
    // Day registers stand at the start of their day.
    for (int d = 2; d <= 40; ++d) {
        const sys_days day = today - days{d};
        const auto used = profileEnergy(day, day + days{1});
        for (std::size_t t = 0; t <= 8; ++t) {
            EXPECT_EQ(state.dayRegisters[t][d - 1] - state.dayRegisters[t][d], used[t]) << d << " T" << t;
        }
    }
    // This month so far, and the registers now.
    const auto thisMonth = profileEnergy(sys_days{year{2026} / 3 / 1}, kNow);
    for (std::size_t t = 0; t <= 8; ++t) {
        EXPECT_EQ(state.monthRegisters[t][0] - state.monthRegisters[t][1], thisMonth[t]) << t;
    }
    // Four tariffs in use, all of them used; the sum is theirs; older months read less.
    for (std::size_t p = 0; p < 14; ++p) {
        int64_t tariffs = 0;
        for (std::size_t t = 1; t <= 8; ++t) tariffs += state.monthRegisters[t][p];
        EXPECT_EQ(state.monthRegisters[0][p], tariffs) << p;
        if (p + 1 < 14) {
            EXPECT_GT(state.monthRegisters[0][p], state.monthRegisters[0][p + 1]) << p;
        }
    }
    for (std::size_t t = 1; t <= 4; ++t) EXPECT_GT(state.monthRegisters[t][13], 0) << t;
    for (std::size_t t = 5; t <= 8; ++t) EXPECT_EQ(state.monthRegisters[t][0], 0) << t;
    // A month uses some hundreds of kWh (hundredths in the register).
    const int64_t february = state.monthRegisters[0][1] - state.monthRegisters[0][2];
    EXPECT_GT(february, 15'000);
    EXPECT_LT(february, 80'000);
}

TEST_F(Household, TheProgramSplitsAWorkingDayAndAWeekend) {
    const sys_days wednesday = today - days{7};
    EXPECT_EQ(household::tariffAt(state, wednesday + hours{3}), 3);
    EXPECT_EQ(household::tariffAt(state, wednesday + hours{8}), 1);
    EXPECT_EQ(household::tariffAt(state, wednesday + hours{12}), 2);
    EXPECT_EQ(household::tariffAt(state, wednesday + hours{19}), 1);
    EXPECT_EQ(household::tariffAt(state, wednesday + hours{23} + minutes{30}), 3);
    const sys_days saturday = today - days{4};
    EXPECT_EQ(household::tariffAt(state, saturday + hours{12}), 4);
    // The 8th of March is a holiday.
    EXPECT_EQ(household::tariffAt(state, sys_days{year{2026} / 3 / 9} + hours{12}), 2);
    EXPECT_EQ(household::tariffAt(state, sys_days{year{2026} / 3 / 8} + hours{12}), 4);
}

TEST_F(Household, MaximaAreTheLargestHalfHoursOfTheirTariff) {
    const sys_days yesterday = today - days{1};
    for (uint8_t key : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
        uint32_t largest = 0;
        for (sys_seconds s = yesterday; s < today; s += HalfHours{1}) {
            if (key == 255 || household::tariffAt(state, s) == key + 1) largest = std::max(largest, household::halfHourEnergy(s));
        }
        ASSERT_TRUE(state.dailyMaxima.contains(key)) << int(key);
        const auto& maximum = state.dailyMaxima.at(key);
        EXPECT_EQ(maximum.energy, largest) << int(key);
        EXPECT_EQ(household::halfHourEnergy(yesterday + HalfHours{maximum.halfHour}), largest) << int(key);
    }
    // Every month back has a maximum in each tariff in use, none in the others.
    for (uint8_t months = 1; months <= 13; ++months) {
        for (uint8_t t = 0; t < 8; ++t) EXPECT_EQ(state.monthlyMaxima.contains({months, t}), t < 4) << int(months);
    }
    const auto& february = state.monthlyMaxima.at({1, 0});
    const sys_seconds at = sys_days{year{2026} / 2 / february.day} + HalfHours{february.halfHour};
    EXPECT_EQ(household::halfHourEnergy(at), february.energy);
    EXPECT_EQ(household::tariffAt(state, at), 1);
}

// The moment of a journal record (seconds, minutes, hours, N, day, month, year in BCD).
sys_seconds journalMoment(const Nr210State::JournalRecord& record) {
    const auto bcd = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
    const sys_days day = year{2000 + bcd(record[6])} / bcd(record[5]) / bcd(record[4]);
    return day + hours{bcd(record[2])} + minutes{bcd(record[1])} + seconds{bcd(record[0])};
}

// A cut the power journal names shows in every record: the profile holds
// nothing for the half-hours wholly in it and, for the half-hours it began
// and ended in, only what was counted while the meter had power; the power
// read during a cut is 0.
TEST_F(Household, APowerCutOfTheJournalShowsInTheProfile) {
    const auto& power = state.journals[11];
    int cuts = 0;
    for (std::size_t i = 0; i + 1 < power.size() && power[i][7] == 0xD0; i += 2) {
        ASSERT_EQ(power[i + 1][7], 0xD1);
        const sys_seconds off = journalMoment(power[i]);
        const sys_seconds on = journalMoment(power[i + 1]);
        SCOPED_TRACE(std::to_string(off.time_since_epoch().count()));
        ASSERT_LT(off, on);
        if (off < sys_seconds{today - household::kProfileDays} + days{7}) continue;
        ++cuts;
        EXPECT_EQ(household::loadAt(off + (on - off) / 2), 0u);
        for (sys_seconds s = floor<HalfHours>(off); s < on; s += HalfHours{1}) {
            ASSERT_TRUE(state.profile.contains(s));
            const uint32_t energy = state.profile.at(s);
            const seconds powered = std::max(off - s, seconds{0}) + std::max(s + HalfHours{1} - on, seconds{0});
            EXPECT_EQ(household::poweredSeconds(s), powered);
            if (powered == seconds{0}) {
                EXPECT_EQ(energy, 0u);
                continue;
            }
            // The same half-hour a week before, with power all the time, drew
            // about as much in a whole half-hour as this one could in part.
            const uint32_t weekBefore = state.profile.at(s - days{7});
            EXPECT_LE(energy, weekBefore * 3 / 10 + 1) << "the meter had power for " << powered.count() << " s";
        }
    }
    EXPECT_GE(cuts, 2);
}

TEST_F(Household, JournalsHoldEventsBeforeTheClockAndARelayIsFitted) {
    std::size_t events = 0;
    for (std::size_t j = 0; j < state.journals.size(); ++j) {
        for (const auto& record : state.journals[j]) events += record[7] != 0 ? 1 : 0;
    }
    EXPECT_GT(events, 40u);
    for (std::size_t j : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) EXPECT_NE(state.journals[j][0][7], 0) << j + 1;
    // Power cuts in journal 12 come in pairs, off then on.
    const auto& power = state.journals[11];
    for (std::size_t i = 0; i < power.size() && power[i][7] != 0; ++i) EXPECT_EQ(power[i][7], i % 2 == 0 ? 0xD0 : 0xD1);
    EXPECT_EQ(state.config[0] & 0x0C, 0x0C);
    EXPECT_TRUE(state.extraRelayOn);
}

// The configuration agrees with the rest of the meter: its factory number is
// written, and its interface runs at the 2400 baud the program's port opens with.
TEST_F(Household, ItsConfigurationSaysWhatTheMeterHolds) {
    EXPECT_NE(state.config[0] & 0x10, 0);
    EXPECT_NE(state.factoryNumber, decltype(state.factoryNumber){});
    EXPECT_EQ((state.config[2] >> 4) & 0x07, 0);
}

TEST_F(Household, TheClockMovingOnAddsTheFinishedHalfHours) {
    Nr210State later = state;
    later.clock += hours{2};
    household::measureUpToClock(later, household::installationDay(kNow));
    EXPECT_EQ(later.profile.rbegin()->first, sys_seconds{today + hours{11} + minutes{30}});
    const int64_t added = later.monthRegisters[0][0] - state.monthRegisters[0][0];
    int64_t expected = 0;
    for (sys_seconds s = today + hours{10}; s < today + hours{12}; s += HalfHours{1}) expected += household::halfHourEnergy(s);
    EXPECT_EQ(added, expected);
    EXPECT_EQ(later.monthRegisters[0][1], state.monthRegisters[0][1]);
    EXPECT_EQ(later.journals, state.journals);
}

}  // namespace
}  // namespace varkell::sim
