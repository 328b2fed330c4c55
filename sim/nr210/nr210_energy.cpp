// Energy registers, power, maxima, frozen data and the load profile.

#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_wire.h"

namespace varkell::sim {

namespace {

using namespace std::chrono;
using namespace nr210;
using Data = Nr210Meter::Data;
using Access = Nr210Meter::Access;

// This goes into a three-byte profile slot when the profile holds no value for that interval
// start.
constexpr uint32_t kNoValue = 0xFFFFFF;
// Caps the record count of one 0x134 read.
constexpr uint8_t kMostProfileRecords = 4;
constexpr uint8_t kTariffs = 8;
constexpr uint8_t kAllTariffs = 255;  // the daily maximum of all tariffs
// Monthly maxima are answered for months 1..13 back.
constexpr uint8_t kMaximaMonths = 13;

// The value is sent as its unsigned bit pattern in four bytes, so -1 goes out as 0xFFFFFFFF.
Data signedValue(int32_t value) {
    Data d;
    appendLittleEndian(d, static_cast<uint32_t>(value), 4);
    return d;
}

// The byte count sets the field width: 3 for power and 2 for the half-hour energy.
Data unsignedValue(uint32_t value, int bytes) {
    Data d;
    appendLittleEndian(d, value, bytes);
    return d;
}

// The interval length of the configuration's interval code; 0 for none.
int intervalMinutes(const Nr210State& s) {
    // Only the two low bits of the second configuration byte choose the interval. Code 3 means no
    // profile, which makes 0x134 refuse every read. The household byte 0x11 gives code 1, so 30
    // minutes.
    switch (s.config[1] & 0x03) {
        case 0: return 60;
        case 1: return 30;
        case 2: return 15;
        default: return 0;
    }
}

// The register table entry a read names, or nullopt when it names none.
template <std::size_t N>
std::optional<int32_t> registerValue(const std::array<std::array<int32_t, N>, 9>& table, std::size_t tariff,
                                     std::size_t step) {
    // Both indexes are range-checked, so an unknown tariff or step yields no answer instead of
    // reading past the table.
    if (tariff >= table.size() || step >= N) return std::nullopt;
    return table[tariff][step];
}

// A missing register becomes no answer; a found one becomes four signed bytes.
std::optional<Data> registerAnswer(std::optional<int32_t> value) {
    if (!value) return std::nullopt;
    return signedValue(*value);
}

// Uses the same seven-byte BCD layout as the clock read: seconds, minutes, hours, weekday with
// Sunday as 0, day, month, two-digit year.
Data moment(sys_seconds at) {
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    return {toBcd(static_cast<int>(time.seconds().count())),
            toBcd(static_cast<int>(time.minutes().count())),
            toBcd(static_cast<int>(time.hours().count())),
            static_cast<uint8_t>(weekday{day}.c_encoding()),
            toBcd(static_cast<int>(static_cast<unsigned>(date.day()))),
            toBcd(static_cast<int>(static_cast<unsigned>(date.month()))),
            toBcd(static_cast<int>(date.year()) - 2000)};
}

}  // namespace

// Copies the moment's time and date, but the weekday slot instead carries the event number in its
// high nibble (number 2 gives 0x20). The final byte is the event code.
Nr210State::JournalRecord journalRecord(sys_seconds at, uint8_t number, uint8_t event) {
    const Data m = moment(at);
    return {m[0], m[1], m[2], static_cast<uint8_t>(number << 4), m[4], m[5], m[6], event};
}

void Nr210Meter::addEnergyCommands() {
    commands_[0x131] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            // Row 0 is the all-tariff register. Step d[0] picks 0 for the current
                            // reading or 1..13 for the reading at the end of an earlier month.
                            return registerAnswer(registerValue(s.monthRegisters, 0, d[0]));
                        }};
    commands_[0x130] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 2) return std::nullopt;
                            // Tariffs arrive zero-based and map to rows 1..8, so tariff byte 0
                            // reads row 1. Byte 8 or more gives 9 or more, which fails the size
                            // check.
                            return registerAnswer(registerValue(s.monthRegisters, d[0] + 1u, d[1]));
                        }};
    commands_[0x12F] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Day step 0 is refused, so day readings start one day back.
                            if (d.size() != 1 || d[0] == 0) return std::nullopt;
                            return registerAnswer(registerValue(s.dayRegisters, 0, d[0]));
                        }};
    commands_[0x133] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 2 || d[1] == 0) return std::nullopt;
                            return registerAnswer(registerValue(s.dayRegisters, d[0] + 1u, d[1]));
                        }};
    commands_[0x132] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            // Power and the half-hour energy are unsigned fields, three and two
                            // bytes wide.
                            return unsignedValue(s.instantPower, 3);
                        }};
    commands_[0x12E] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return unsignedValue(s.averagePower, 3);
                        }};
    commands_[0x135] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return unsignedValue(s.halfHourEnergy, 2);
                        }};

    commands_[0x136] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Accepts tariffs 0..7, or 255 for the all-tariff maximum; the
                            // household model stores maxima under exactly these keys.
                            if (d.size() != 1 || (d[0] >= kTariffs && d[0] != kAllTariffs)) return std::nullopt;
                            // A tariff without a maximum yesterday answers zeros, as a meter does.
                            const auto found = s.dailyMaxima.find(d[0]);
                            const Nr210State::DailyMaximum maximum =
                                found != s.dailyMaxima.end() ? found->second : Nr210State::DailyMaximum{};
                            // The answer is the half-hour index of the day, then three energy
                            // bytes.
                            Data answer{maximum.halfHour};
                            appendLittleEndian(answer, maximum.energy, 3);
                            return answer;
                        }};
    commands_[0x137] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // d[0] is the tariff (0..7) and d[1] the number of months back
                            // (1..13). The map key puts the month first, then the tariff.
                            if (d.size() != 2 || d[0] >= kTariffs || d[1] == 0 || d[1] > kMaximaMonths) {
                                return std::nullopt;
                            }
                            // A month or tariff without a maximum answers zeros (day 0), as a meter does.
                            const auto found = s.monthlyMaxima.find({d[1], d[0]});
                            const Nr210State::MonthlyMaximum maximum =
                                found != s.monthlyMaxima.end() ? found->second : Nr210State::MonthlyMaximum{};
                            // The answer is the day of the month, the half-hour index, then three
                            // energy bytes; a missing entry gives all zeros.
                            Data answer{maximum.day, maximum.halfHour};
                            appendLittleEndian(answer, maximum.energy, 3);
                            return answer;
                        }};

    commands_[0x14A] = {Access::Write, [](auto, Nr210State& s) -> std::optional<Data> {
                            // The registers of the tariffs and the 3-minute power as they stand now.
                            ++s.freezes;
                            // Records when the freeze happened; 0x14B item 0 reports this time as
                            // a moment.
                            s.frozenAt = s.clock;
                            // Items 1..8 copy each tariff's current register from step 0; index 0
                            // is left for the freeze time.
                            for (std::size_t t = 1; t <= 8; ++t) s.frozenValues[t] = s.monthRegisters[t][0];
                            s.frozenValues[9] = static_cast<int32_t>(s.averagePower);
                            s.frozenValues[10] = static_cast<int32_t>(s.averagePower);
                            return Data{};
                        }};
    commands_[0x14B] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Each answer starts with the item number. Item 0 adds the seven-byte
                            // freeze moment, items 1..8 add four register bytes, and items 9..10
                            // add three power bytes.
                            if (d.size() != 1 || d[0] > 10) return std::nullopt;
                            const uint8_t item = d[0];
                            Data answer{item};
                            if (item == 0) {
                                const Data m = moment(s.frozenAt);
                                answer.insert(answer.end(), m.begin(), m.end());
                            } else {
                                appendLittleEndian(answer, static_cast<uint32_t>(s.frozenValues[item]),
                                                   item <= 8 ? 4 : 3);
                            }
                            return answer;
                        }};
}

void Nr210Meter::addProfileCommands() {
    commands_[0x134] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            const int minutes = intervalMinutes(s);
                            // The request is day, month and year in BCD, then the interval number
                            // within the day and a record count. Only the three date bytes must be
                            // BCD.
                            if (d.size() != 5 || minutes == 0 || !allBcd(d.first(3))) return std::nullopt;
                            const year_month_day date{year{2000 + fromBcd(d[2])},
                                                      month{static_cast<unsigned>(fromBcd(d[1]))},
                                                      day{static_cast<unsigned>(fromBcd(d[0]))}};
                            const uint8_t number = d[3];
                            const uint8_t count = d[4];
                            // The interval number must fall inside one day: with 30-minute
                            // intervals there are 24*60/30 = 48 numbers, 0..47.
                            if (!date.ok() || number >= 24 * 60 / minutes || count == 0 ||
                                count > kMostProfileRecords) {
                                return std::nullopt;
                            }
                            // The values follow one another, into the next day if need be.
                            sys_seconds start = sys_days{date} + std::chrono::minutes{number * minutes};
                            Data answer;
                            for (uint8_t k = 0; k < count; ++k) {
                                // Lookup is by exact interval start. For example, number 46 with
                                // count 4 at 30 minutes covers 23:00 and 23:30, then 00:00 and
                                // 00:30 of the next day.
                                const auto found = s.profile.find(start);
                                appendLittleEndian(answer, found != s.profile.end() ? found->second : kNoValue, 3);
                                start += std::chrono::minutes{minutes};
                            }
                            return answer;
                        }};
    commands_[0x139] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            // Sends a count byte and then at most four saved intervals of three
                            // bytes each, even if more are stored.
                            const std::size_t count = std::min<std::size_t>(s.savedIntervals.size(), 4);
                            Data answer{static_cast<uint8_t>(count)};
                            for (std::size_t k = 0; k < count; ++k) appendLittleEndian(answer, s.savedIntervals[k], 3);
                            return answer;
                        }};
    // 0x13C without data: the repeated hour of the October change. With one
    // data byte the same code sets a relay-off permission (limit commands).
    commands_[0x13C] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (!d.empty()) return std::nullopt;
                            Data answer{s.repeatedHourCode};
                            // Sends code + 1 two-byte values, capped at five: code 0 sends one
                            // value and code 1 sends two.
                            for (int k = 0; k <= s.repeatedHourCode && k < 5; ++k) {
                                appendLittleEndian(answer, s.repeatedHour[static_cast<std::size_t>(k)], 2);
                            }
                            return answer;
                        }};
}

}  // namespace varkell::sim
