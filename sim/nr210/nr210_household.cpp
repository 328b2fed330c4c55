#include "sim/nr210/nr210_household.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "sim/nr210/nr210_wire.h"

namespace varkell::sim::household {

namespace {

using namespace std::chrono;

constexpr uint8_t kTariffsInUse = 4;
constexpr int kMaximaMonths = 13;
constexpr int kDayRegisters = 45;

// A number in [0, 1) that follows from the slot alone (splitmix64).
double slotNoise(int64_t slot) {
    uint64_t z = static_cast<uint64_t>(slot) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

// The power cut of a day, when it has one: every nineteenth day from
// 13:04:12 to 14:27:40.
bool hasPowerCut(sys_days day) { return day.time_since_epoch().count() % 19 == 7; }
constexpr seconds kCutStart = hours{13} + minutes{4} + seconds{12};
constexpr seconds kCutEnd = hours{14} + minutes{27} + seconds{40};

// The household's load in kW: standby, a morning and an evening peak, the
// day at home at weekends, more in winter, and a varying part per half-hour.
double loadKw(sys_seconds at) {
    const sys_days day = floor<days>(at);
    const double hour = duration<double, std::ratio<3600>>(at - day).count();
    const weekday wd{day};
    const bool weekend = wd == Saturday || wd == Sunday;
    const auto peak = [hour](double centre, double width, double height) {
        const double x = (hour - centre) / width;
        return height * std::exp(-x * x);
    };
    double kw = 0.22;
    kw += weekend ? peak(9.5, 1.2, 0.9) : peak(7.5, 0.9, 1.3);
    if (weekend) kw += peak(14.0, 2.5, 0.7);
    kw += peak(20.0, 1.8, 1.9);
    const year_month_day date{day};
    const double dayOfYear = (day - sys_days{date.year() / January / 1}).count();
    kw *= 1.0 + 0.3 * std::cos(2.0 * std::numbers::pi * (dayOfYear - 15.0) / 365.25);
    kw *= 0.8 + 0.4 * slotNoise(floor<HalfHours>(at).time_since_epoch().count());
    return kw;
}

int halfHourOfDay(sys_seconds start) {
    return static_cast<int>(floor<HalfHours>(start - floor<days>(start)).count());
}

// The day type the program gives a day: a special date's own, Saturday and
// Sunday when weekends are tariffed apart, else a working day.
uint8_t dayTypeOf(const Nr210State& state, sys_days day) {
    const year_month_day date{day};
    const uint8_t dayByte = nr210::toBcd(static_cast<int>(static_cast<unsigned>(date.day())));
    const uint8_t monthByte = nr210::toBcd(static_cast<int>(static_cast<unsigned>(date.month())));
    for (const auto& entry : state.specialDates) {
        if (entry[0] == 0 && entry[1] == 0) break;
        if (entry[0] == dayByte && entry[1] == monthByte) return entry[2];
    }
    const bool weekendTariffs = (state.config[1] & 0x10) != 0;
    const weekday wd{day};
    if (weekendTariffs && wd == Saturday) return 2;
    if (weekendTariffs && wd == Sunday) return 3;
    return 1;
}

struct Event {
    sys_seconds at;
    uint8_t journal;  // 1..13
    uint8_t code;
    uint8_t number;
};

std::vector<Event> householdEvents(sys_seconds now, sys_days installed) {
    const sys_days today = floor<days>(now);
    const auto at = [](sys_days day, int h, int m, int s) { return day + hours{h} + minutes{m} + seconds{s}; };
    std::vector<Event> events{
        // Set up on the day it was installed, with password 1.
        {at(installed, 10, 1, 0), 8, 0x90, 1},
        {at(installed, 10, 2, 30), 2, 0x21, 1},
        {at(installed, 10, 5, 0), 6, 0x67, 1},
        {at(installed, 10, 6, 10), 6, 0x69, 1},
        {at(installed, 10, 6, 40), 6, 0x6D, 1},
        {at(installed, 10, 7, 0), 6, 0x7A, 1},
        {at(installed, 10, 10, 0), 7, 0x84, 1},
        {at(installed, 10, 11, 0), 7, 0x85, 1},
        {at(installed, 10, 12, 20), 7, 0x82, 1},
        {at(installed, 10, 13, 5), 4, 0x43, 1},
        {at(today - days{150}, 4, 13, 27), 10, 0xB1, 0},
        {at(today - days{60}, 14, 22, 10), 8, 0x92, 2},
        {at(today - days{25}, 12, 0, 0), 7, 0x8C, 1},
        {at(today - days{25}, 12, 1, 0), 7, 0x8B, 1},
        // Somebody tried three passwords one morning.
        {at(today - days{20}, 9, 14, 5), 1, 0x10, 0},
        {at(today - days{20}, 9, 14, 40), 1, 0x10, 0},
        {at(today - days{20}, 9, 15, 2), 1, 0x10, 0},
        {at(today - days{20}, 9, 15, 2), 1, 0x11, 0},
        {at(today - days{12}, 19, 48, 30), 5, 0x51, 1},
        {at(today - days{9}, 18, 30, 12), 4, 0x40, 2},
        {at(today - days{9}, 19, 5, 40), 4, 0x41, 2},
        {at(today - days{3}, 20, 12, 0), 5, 0x50, 1},
    };
    for (int week = 1; week <= 12; ++week) {
        events.push_back({at(today - days{7 * week}, 0, 0, 5), 11, 0xC0, 0});
    }
    for (int week = 1; week <= 4; ++week) {
        events.push_back({at(today - days{7 * week}, 3, 0, 0), 9, 0xA0, 0});
        events.push_back({at(today - days{7 * week}, 3, 0, 1), 9, 0xA2, 0});
    }
    for (sys_days day = today - days{60}; day < today; day += days{1}) {
        if (!hasPowerCut(day)) continue;
        events.push_back({day + kCutStart, 12, 0xD0, 0});
        events.push_back({day + kCutEnd, 12, 0xD1, 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    return events;
}

void fillJournals(Nr210State& state, sys_days installed) {
    state.journals = Nr210State::emptyJournals();
    std::array<std::size_t, 13> used{};
    for (const Event& event : householdEvents(state.clock, installed)) {
        auto& journal = state.journals[event.journal - 1u];
        std::size_t& next = used[event.journal - 1u];
        if (event.at > state.clock || next >= journal.size()) continue;
        journal[next++] = journalRecord(event.at, event.number, event.code);
    }
}

// Working days: night tariff 3, the peaks tariff 1, the rest of the day
// tariff 2. Weekends, holidays: night tariff 3, day tariff 4.
void fillTariffProgram(Nr210State& state) {
    using Points = Nr210State::SchedulePoints;
    const Points working{{{0, 3}, {14, 1}, {20, 2}, {34, 1}, {42, 2}, {46, 3}}};
    const Points restDay{{{0, 3}, {14, 4}, {46, 3}}};
    state.schedules = {};
    state.schedules[0] = restDay;
    for (uint8_t month = 1; month <= 12; ++month) {
        state.schedules[month] = working;
        state.schedules[16 + month] = restDay;
        state.schedules[32 + month] = restDay;
    }
    const std::array<std::array<uint8_t, 2>, 8> holidays{
        {{0x01, 0x01}, {0x07, 0x01}, {0x23, 0x02}, {0x08, 0x03}, {0x01, 0x05}, {0x09, 0x05}, {0x12, 0x06},
         {0x04, 0x11}}};
    state.specialDates = {};
    for (std::size_t i = 0; i < holidays.size(); ++i) {
        state.specialDates[i] = {holidays[i][0], holidays[i][1], 0};
    }
}

sys_days lastOctoberSunday(year y) {
    sys_days day = y / October / 31;
    while (weekday{day} != Sunday) day -= days{1};
    return day;
}

}  // namespace

seconds poweredSeconds(sys_seconds start) {
    const sys_days day = floor<days>(start);
    const seconds whole = HalfHours{1};
    if (!hasPowerCut(day)) return whole;
    const sys_seconds from = std::max(start, day + kCutStart);
    const sys_seconds to = std::min(start + whole, day + kCutEnd);
    return to > from ? whole - (to - from) : whole;
}

bool powerWasOff(sys_seconds start) { return poweredSeconds(start) == seconds{0}; }

bool powerWasOffAt(sys_seconds at) {
    const sys_days day = floor<days>(at);
    return hasPowerCut(day) && at >= day + kCutStart && at < day + kCutEnd;
}

uint32_t halfHourEnergy(sys_seconds start) {
    // The load in the middle of the half-hour, for the part of it the meter
    // had power: a half-hour the cut began or ended in counts less.
    const double powered = duration<double>(poweredSeconds(start)).count() / duration<double>(HalfHours{1}).count();
    return static_cast<uint32_t>(std::lround(loadKw(start + minutes{15}) * 0.5 * 100.0 * powered));
}

uint32_t loadAt(sys_seconds at) {
    if (powerWasOffAt(at)) return 0;
    return static_cast<uint32_t>(std::lround(loadKw(at) * 100.0));
}

uint8_t tariffAt(const Nr210State& state, sys_seconds start) {
    const sys_days day = floor<days>(start);
    const uint8_t type = dayTypeOf(state, day);
    const unsigned month = static_cast<unsigned>(year_month_day{day}.month());
    const std::size_t number = type == 0 ? 0 : (type - 1u) * 16u + month;
    if (number >= state.schedules.size()) return 1;
    const int code = halfHourOfDay(start);
    uint8_t tariff = 0;
    uint8_t last = 0;  // the tariff of the day's last point runs on past midnight
    for (const auto& point : state.schedules[number]) {
        if (point[0] == 0 && point[1] == 0) break;
        last = point[1];
        if (point[0] <= code) tariff = point[1];
    }
    if (tariff == 0) tariff = last;
    return std::clamp<uint8_t>(tariff, 1, 8);
}

sys_days installationDay(sys_seconds now) { return floor<days>(now) - days{440}; }

void measureUpToClock(Nr210State& state, sys_days installed) {
    const sys_seconds now = state.clock;
    const sys_days today = floor<days>(now);
    const sys_seconds current = floor<HalfHours>(now);  // the half-hour under way
    const sys_days profileFrom = today - kProfileDays;
    const year_month thisMonth{year_month_day{today}.year(), year_month_day{today}.month()};

    std::array<int64_t, 9> total{};  // by tariff, 0 the sum
    std::vector<std::array<int64_t, 9>> atDayStart;
    std::map<std::pair<uint8_t, uint8_t>, Nr210State::MonthlyMaximum> monthly;
    std::map<uint8_t, Nr210State::DailyMaximum> daily;
    state.profile.clear();

    for (sys_days day = installed; day <= today; day += days{1}) {
        atDayStart.push_back(total);
        const year_month_day date{day};
        const int monthsBack = (thisMonth - year_month{date.year(), date.month()}).count();
        const bool yesterday = day == today - days{1};
        for (sys_seconds start = day; start < day + days{1} && start < current; start += HalfHours{1}) {
            const uint32_t energy = halfHourEnergy(start);
            const uint8_t tariff = tariffAt(state, start);
            total[tariff] += energy;
            total[0] += energy;
            // The meter fills the half-hours it missed without power with 0
            // when the power comes back, so a cut reads as no consumption.
            if (day >= profileFrom) state.profile[start] = energy;
            const auto halfHour = static_cast<uint8_t>(halfHourOfDay(start));
            if (monthsBack >= 1 && monthsBack <= kMaximaMonths) {
                auto& maximum = monthly[{static_cast<uint8_t>(monthsBack), static_cast<uint8_t>(tariff - 1)}];
                if (energy > maximum.energy) {
                    maximum = {static_cast<uint8_t>(static_cast<unsigned>(date.day())), halfHour, energy};
                }
            }
            if (yesterday) {
                for (uint8_t key : {static_cast<uint8_t>(tariff - 1), uint8_t{255}}) {
                    if (energy > daily[key].energy) daily[key] = {halfHour, energy};
                }
            }
        }
    }

    const auto readingAt = [&](sys_days day) {
        return day < installed ? std::array<int64_t, 9>{} : atDayStart[static_cast<std::size_t>((day - installed).count())];
    };
    for (std::size_t t = 0; t < total.size(); ++t) {
        state.monthRegisters[t][0] = static_cast<int32_t>(total[t]);
        for (int p = 1; p <= kMaximaMonths; ++p) {
            // The end of the month p back is the first moment of the month after it.
            state.monthRegisters[t][static_cast<std::size_t>(p)] =
                static_cast<int32_t>(readingAt(sys_days{(thisMonth - months{p - 1}) / 1})[t]);
        }
        state.dayRegisters[t][0] = 0;
        for (int d = 1; d <= kDayRegisters; ++d) {
            state.dayRegisters[t][static_cast<std::size_t>(d)] =
                static_cast<int32_t>(readingAt(today - days{d})[t]);
        }
    }
    state.monthlyMaxima = std::move(monthly);
    state.dailyMaxima = std::move(daily);

    state.instantPower = loadAt(now);
    state.averagePower = loadAt(now - seconds{90});
    state.halfHourEnergy = static_cast<uint16_t>(halfHourEnergy(current - HalfHours{1}));
    const sys_days october = lastOctoberSunday(year_month_day{today}.year());
    state.savedIntervals = {halfHourEnergy(october + hours{2}), halfHourEnergy(october + hours{2} + minutes{30})};
}

namespace {

// A single-phase NR210 in the S7 housing on the second core, firmware 4,
// connected directly: class 1.0, 220 V, 10-100 A, up to eight tariffs set
// inside or from outside; RS-485 and an infrared port, the load relay, both
// signalling relays and a cover switch.
void setIdentity(Nr210State& state) {
    state.coreType = 2;
    state.model = 1;
    state.firmwareVersion = 4;
    state.firmwareDateBcd = {0x14, 0x03, 0x24};
    // Model code, connection scheme, accuracy class, rated voltage, current
    // range, tariff count, tariffication type.
    state.codeBytes = {1, 1, 2, 5, 5, 8, 3};
    state.codeByte26 = 1;  // no antenna
    state.codeByte27 = 4;  // housing S7
    constexpr auto bit = [](int n) { return static_cast<uint16_t>(1u << n); };
    state.optionWord = bit(14) | bit(13) | bit(10) | bit(8) | bit(7) | bit(2);
}

}  // namespace

Nr210State householdState(sys_seconds now) {
    Nr210State state;
    state.clock = now;
    setIdentity(state);
    // The quartz runs a little slow: +1.1 s a day put right.
    state.clockCorrection = 35;
    // The battery has most of its resource left.
    state.battery = {100, 143};
    // Ten pulses a watt-hour with hundredths of a kWh: 1000 imp/kW*h.
    state.kd = 10;
    // The factory number written, both relays fitted (the additional one
    // switches the load), 30-minute profile, weekends tariffed apart, four
    // tariffs, the interface at 2400 baud as the program's port opens by
    // default, the relay switched off when an energy limit is used up.
    state.config = {0x1E, 0x11, 0x03, 10, 0x10};
    storeNumber(state.factoryNumber, "21004517");
    storeNumber(state.subscriberNumber, "7700123");
    state.loadRelayOn = true;
    state.extraRelayOn = true;
    fillTariffProgram(state);
    const sys_days installed = installationDay(now);
    measureUpToClock(state, installed);
    fillJournals(state, installed);

    // Limits set a few weeks ago: 500 kWh a month in all, 200 kWh of tariff
    // 1, 7 kW in each tariff; what is left of this month's energy.
    const auto left = [](uint32_t limit, int64_t used) {
        return static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(limit) - used));
    };
    state.energySumLimitInitial = 50'000;
    state.energySumLimitCurrent =
        left(state.energySumLimitInitial, state.monthRegisters[0][0] - state.monthRegisters[0][1]);
    state.energyLimitInitial[0] = 20'000;
    state.energyLimitCurrent[0] = left(state.energyLimitInitial[0], state.monthRegisters[1][0] - state.monthRegisters[1][1]);
    for (std::size_t t = 0; t < kTariffsInUse; ++t) state.powerLimits[t] = 700;
    return state;
}

}  // namespace varkell::sim::household
