// The meter clock: date, time of day and both, each read and written in BCD.

#include <algorithm>

#include "sim/nr210/nr210_meter.h"

namespace varkell::sim {

namespace {

using namespace std::chrono;
using Data = Nr210Meter::Data;

// A byte is packed BCD when both nibbles are decimal digits: 0x59 passes, while 0x5A and 0xA0
// fail.
bool isBcd(uint8_t b) { return b < 0xA0 && (b & 0x0F) <= 9; }
// Reverses toBcd: 0x47 gives 4*10+7 = 47.
int fromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
// Packs a value into two decimal nibbles, so 23 becomes 0x23; callers must keep the value within
// 0..99.
uint8_t toBcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }
bool allBcd(std::span<const uint8_t> bytes) { return std::all_of(bytes.begin(), bytes.end(), isBcd); }

// Holds a clock reading split into its calendar date, its time since midnight and a weekday in
// which c_encoding makes Sunday 0.
struct Fields {
    year_month_day date;
    hh_mm_ss<seconds> time;
    unsigned weekday;
};

Fields fieldsOf(sys_seconds clock) {
    const auto day = floor<days>(clock);
    return {year_month_day{day}, hh_mm_ss<seconds>{clock - day}, weekday{day}.c_encoding()};
}

// The year goes on the wire as two BCD digits counted from 2000, so 2024 becomes 0x24.
uint8_t yearByte(const year_month_day& date) { return toBcd(static_cast<int>(date.year()) - 2000); }
uint8_t monthByte(const year_month_day& date) { return toBcd(static_cast<int>(static_cast<unsigned>(date.month()))); }
uint8_t dayByte(const year_month_day& date) { return toBcd(static_cast<int>(static_cast<unsigned>(date.day()))); }

// Arguments come in wire order (day, month, year) and are already known to be BCD; date.ok()
// rejects impossible dates such as 31 April, or 29 February outside a leap year.
std::optional<sys_days> dateFrom(uint8_t day, uint8_t month, uint8_t year) {
    const year_month_day date{std::chrono::year{2000 + fromBcd(year)},
                              std::chrono::month{static_cast<unsigned>(fromBcd(month))},
                              std::chrono::day{static_cast<unsigned>(fromBcd(day))}};
    if (!date.ok()) return std::nullopt;
    return sys_days{date};
}

std::optional<seconds> timeFrom(uint8_t second, uint8_t minute, uint8_t hour) {
    const int s = fromBcd(second), m = fromBcd(minute), h = fromBcd(hour);
    // Only ranges are checked here, because the callers have already required BCD bytes.
    if (s > 59 || m > 59 || h > 23) return std::nullopt;
    return hours{h} + minutes{m} + seconds{s};
}

// A broken clock answers bytes that no date or time has.
const Data kBrokenClock(7, 0xFF);

}  // namespace

void Nr210Meter::addClockCommands() {
    // The seven-byte answer runs seconds, minutes, hours, weekday, day, month, year, which is the
    // layout the 0x121 write takes back.
    commands_[0x120] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            if (s.clockBroken) return kBrokenClock;
                            const Fields f = fieldsOf(s.clock);
                            return Data{toBcd(static_cast<int>(f.time.seconds().count())),
                                        toBcd(static_cast<int>(f.time.minutes().count())),
                                        toBcd(static_cast<int>(f.time.hours().count())),
                                        static_cast<uint8_t>(f.weekday),
                                        dayByte(f.date),
                                        monthByte(f.date),
                                        yearByte(f.date)};
                        }};
    // The weekday byte d[3] must be BCD, but its value is not used; the weekday is always
    // recomputed from the stored date.
    commands_[0x121] = {Access::Write, [](auto d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 7 || !allBcd(d)) return std::nullopt;
                            const auto date = dateFrom(d[4], d[5], d[6]);
                            const auto time = timeFrom(d[0], d[1], d[2]);
                            if (!date || !time) return std::nullopt;
                            s.clock = *date + *time;
                            // Only this full date-and-time write clears the broken flag; the
                            // date-only and time-only writes below leave it set.
                            s.clockBroken = false;
                            return Data{};
                        }};
    commands_[0x122] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            if (s.clockBroken) return Data(4, 0xFF);
                            const Fields f = fieldsOf(s.clock);
                            return Data{static_cast<uint8_t>(f.weekday), dayByte(f.date),
                                        monthByte(f.date), yearByte(f.date)};
                        }};
    commands_[0x123] = {Access::Write, [](auto d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 4 || !allBcd(d)) return std::nullopt;
                            const auto date = dateFrom(d[1], d[2], d[3]);
                            if (!date) return std::nullopt;
                            // Keeps the time of day. For example, a clock at 2024-03-14 08:30:00
                            // written with 01 05 24 becomes 2024-05-01 08:30:00.
                            s.clock = *date + (s.clock - floor<days>(s.clock));
                            return Data{};
                        }};
    commands_[0x124] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            if (s.clockBroken) return Data(3, 0xFF);
                            const Fields f = fieldsOf(s.clock);
                            return Data{toBcd(static_cast<int>(f.time.seconds().count())),
                                        toBcd(static_cast<int>(f.time.minutes().count())),
                                        toBcd(static_cast<int>(f.time.hours().count()))};
                        }};
    commands_[0x125] = {Access::Write, [](auto d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 3 || !allBcd(d)) return std::nullopt;
                            const auto time = timeFrom(d[0], d[1], d[2]);
                            if (!time) return std::nullopt;
                            // Keeps the date and replaces only the time since midnight.
                            s.clock = floor<days>(s.clock) + *time;
                            return Data{};
                        }};
    commands_[0x10D] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return Data{s.clockCorrection};
                        }};
    commands_[0x10E] = {Access::Write, [](auto d, Nr210State& s) -> std::optional<Data> {
                            // The correction is stored as given and read back unchanged by 0x10D.
                            if (d.size() != 1 || d[0] > 127) return std::nullopt;
                            s.clockCorrection = d[0];
                            return Data{};
                        }};
    commands_[0x12A] = {Access::Write, [](auto d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || d[0] > 1) return std::nullopt;
                            // Moves the single bit into bit 6 of the first configuration byte and
                            // keeps the other bits: with config[0] = 0x1E and d[0] = 1 the result
                            // is 0x5E.
                            s.config[0] = static_cast<uint8_t>((s.config[0] & ~0x40) | d[0] << 6);
                            return Data{};
                        }};
}

}  // namespace varkell::sim
