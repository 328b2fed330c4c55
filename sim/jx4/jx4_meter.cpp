/*
 * Simulates one meter behind a byte protocol. handleRequest checks a request's lead byte, address
 * and password, passes the command to execute, which dispatches to a handler that reads or changes
 * the meter's state, and encodes the reply with jx4wire. The clock is a base time plus the
 * monotonic milliseconds elapsed since it was set, so each now() advances with the host clock.
 * Energy, power and profile answers come from household_ through the household_load functions
 * unless setEnergy fixed a value. One mutex guards all state; the Locked helpers, now() and the
 * command handlers expect it already held.
 */
#include "sim/jx4/jx4_meter.h"

#include "sim/household_load.h"

namespace varkell::sim {

using namespace std::chrono;
using jx4wire::Command;
using jx4wire::Setting;
using jx4wire::Status;

namespace {

using jx4wire::JournalEvent;

// Correction codes 0 to 15 are accepted; writeSetting refuses 16 and above.
constexpr uint8_t kCorrectionCodes = 16;
// Index of the configuration byte whose nonzero value makes keepsProfile answer true.
constexpr std::size_t kProfileFlag = 3;
// Flag bits of the 24-bit WriteAddress value: bit 16 writes only the address, bit 17 only the
// subnet, neither writes both.
constexpr uint32_t kAddressOnly = 0x10000;
constexpr uint32_t kSubnetOnly = 0x20000;

// Both bounds inclusive: inRange(3, 1, 3) is true.
bool inRange(int value, int first, int last) { return value >= first && value <= last; }

}  // namespace

Jx4Meter::Jx4Meter(const platform::Clock& clock) : monotonic_(clock) {
    settings_ = {{Setting::Kt, 1}, {Setting::Kd, 1}, {Setting::CorrectionCode, 0}, {Setting::Load, 1},
                 {Setting::Protection, 0}, {Setting::DisplayItem, 0}, {Setting::Seal, 1}};
    // The clock starts at 2024-01-01 00:00 at construction and runs from the monotonic count taken
    // here.
    clockBase_ = sys_days{year{2024} / January / 1};
    clockBaseMilliseconds_ = monotonic_.nowMilliseconds();
    // Each month and day type gets kZoneStarts as hour, minute, tariff triples, the layout
    // schedule() reads and writes.
    for (auto& month : schedules_) {
        for (auto& dayType : month) {
            for (std::size_t n = 0; n < kZoneStarts.size(); ++n) {
                dayType[n * 3] = kZoneStarts[n].hour;
                dayType[n * 3 + 1] = kZoneStarts[n].minute;
                dayType[n * 3 + 2] = kZoneStarts[n].tariff;
            }
        }
    }
    // Seeded without power cuts, so the default household counts through the outages its journal
    // shows.
    seedJournal(clockBase_);
}

void Jx4Meter::setVersion(uint8_t version) {
    std::lock_guard lock(mutex_);
    version_ = version;
}
void Jx4Meter::setModel(uint8_t model, uint8_t variant) {
    std::lock_guard lock(mutex_);
    model_ = model;
    variant_ = variant;
}
void Jx4Meter::setAddress(uint8_t address, uint8_t subnet) {
    std::lock_guard lock(mutex_);
    address_ = address;
    subnet_ = subnet;
}
uint8_t Jx4Meter::address() const {
    std::lock_guard lock(mutex_);
    return address_;
}
uint8_t Jx4Meter::subnet() const {
    std::lock_guard lock(mutex_);
    return subnet_;
}
void Jx4Meter::setPassword(uint8_t password) {
    std::lock_guard lock(mutex_);
    password_ = password;
}
uint8_t Jx4Meter::password() const {
    std::lock_guard lock(mutex_);
    return password_;
}
// Rebasing on the monotonic count restarts the elapsed time, so the new value is not shifted by
// time that passed before the call.
void Jx4Meter::setClock(sys_seconds value) {
    std::lock_guard lock(mutex_);
    clockBase_ = value;
    clockBaseMilliseconds_ = monotonic_.nowMilliseconds();
}
sys_seconds Jx4Meter::clock() const {
    std::lock_guard lock(mutex_);
    return now();
}
// Elapsed milliseconds are truncated to whole seconds: set at 10:00:00, 2500 ms later it reads
// 10:00:02.
sys_seconds Jx4Meter::now() const {
    return clockBase_ + seconds{(monotonic_.nowMilliseconds() - clockBaseMilliseconds_) / 1000};
}
uint8_t Jx4Meter::setting(Setting which) const {
    std::lock_guard lock(mutex_);
    const auto found = settings_.find(which);
    return found == settings_.end() ? 0 : found->second;
}
std::string Jx4Meter::number(uint8_t which) const {
    std::lock_guard lock(mutex_);
    return numbers_.at(which);
}
// A fixed value answers ReadEnergy for exactly this tariff and months-back pair; tariff 0 is its
// own pair, not a sum of fixed per-tariff values.
void Jx4Meter::setEnergy(int tariff, int monthsBack, uint32_t wattHours) {
    std::lock_guard lock(mutex_);
    fixedEnergy_[{tariff, monthsBack}] = wattHours;
}
std::vector<Jx4Meter::JournalRecord> Jx4Meter::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}
void Jx4Meter::seedJournal(sys_seconds now) {
    std::lock_guard lock(mutex_);
    const JournalStory history[] = {
        {26, 3, 12, JournalEvent::PowerOff},      {26, 5, 47, JournalEvent::PowerOn},
        {19, 14, 5, JournalEvent::CoverOpened},   {19, 14, 20, JournalEvent::SealCleared},
        {12, 10, 0, JournalEvent::ClockSet},      {12, 10, 2, JournalEvent::ConfigurationWritten},
        {5, 22, 41, JournalEvent::PowerOff},      {5, 22, 58, JournalEvent::PowerOn},
        {2, 9, 15, JournalEvent::PasswordRefused},
    };
    seedJournalLocked(now, history, false);
}
// Gives the meter its own household, installed 2021-09-15 at 70 % of the shape, number slot 1 set,
// and a journal whose power cuts stop the counting.
void Jx4Meter::seedHousehold(sys_seconds now) {
    std::lock_guard lock(mutex_);
    numbers_[1] = "2N418096";
    household_ = Household{.installed = sys_days{year{2021} / September / 15}, .percent = 70, .variation = 211};
    const JournalStory history[] = {
        {33, 13, 20, JournalEvent::PowerOff},     {33, 16, 5, JournalEvent::PowerOn},
        {21, 9, 40, JournalEvent::CoverOpened},   {21, 9, 55, JournalEvent::SealCleared},
        {9, 18, 2, JournalEvent::PowerOff},       {9, 18, 31, JournalEvent::PowerOn},
        {4, 11, 30, JournalEvent::ClockSet},      {1, 8, 10, JournalEvent::PasswordRefused},
    };
    seedJournalLocked(now, history, true);
}
// History must come oldest first: each entry is inserted at the front, leaving the newest first as
// logEventLocked keeps it, and each PowerOn closes the cut the PowerOff before it opened. Cuts are
// cleared even when cutsStopCounting is false. A cut from 13:20 to 16:05 removes the half-hours
// 13:30 to 16:00 and leaves 20 minutes of 13:00 and 25 of 16:00.
void Jx4Meter::seedJournalLocked(sys_seconds now, std::span<const JournalStory> history, bool cutsStopCounting) {
    const sys_days today = floor<days>(now);
    journal_.clear();
    // The household had no power between a cut and the power coming back.
    household_.cuts.clear();
    for (const auto& e : history) {
        const sys_seconds at = today - days{e.daysBack} + hours{e.hour} + minutes{e.minute};
        // A PowerOff opens an empty cut that the next PowerOn stretches; with no PowerOn after it,
        // it stays empty and removes nothing.
        if (cutsStopCounting && e.event == JournalEvent::PowerOff) household_.cuts.push_back({at, at});
        if (cutsStopCounting && e.event == JournalEvent::PowerOn && !household_.cuts.empty())
            household_.cuts.back().to = at;
        journal_.insert(journal_.begin(), JournalRecord{at, e.event});
    }
}
Household Jx4Meter::household() const {
    std::lock_guard lock(mutex_);
    return household_;
}
void Jx4Meter::logEvent(JournalEvent event) {
    std::lock_guard lock(mutex_);
    logEventLocked(event);
}
// Only the newest record is compared, so alternating events are all kept. Once the journal exceeds
// kJournalEntries the oldest records are cut off.
void Jx4Meter::logEventLocked(JournalEvent event) {
    const sys_seconds at = now();
    // One event of a kind a minute: a whole tariff program is many writes.
    if (!journal_.empty() && journal_.front().event == event &&
        floor<minutes>(journal_.front().time) == floor<minutes>(at)) {
        return;
    }
    journal_.insert(journal_.begin(), JournalRecord{at, event});
    if (journal_.size() > jx4wire::kJournalEntries) journal_.resize(jx4wire::kJournalEntries);
}
void Jx4Meter::setTariffCode(uint8_t code) {
    std::lock_guard lock(mutex_);
    config_[0] = code;
}
uint8_t Jx4Meter::tariffCode() const {
    std::lock_guard lock(mutex_);
    return config_[0];
}
std::array<uint8_t, jx4wire::kDatesPerMonth * 2> Jx4Meter::specialDates(int month) const {
    std::lock_guard lock(mutex_);
    return dates_.at(static_cast<std::size_t>(month - 1));
}
bool Jx4Meter::keepsProfile() const {
    std::lock_guard lock(mutex_);
    return config_[kProfileFlag] != 0;
}
std::vector<uint8_t> Jx4Meter::commandLog() const {
    std::lock_guard lock(mutex_);
    return commandLog_;
}

// Version 0 meters ignore the subnet; later versions accept their own subnet or kAnySubnet.
bool Jx4Meter::addressedToMe(uint8_t subnet, uint8_t address) const {
    if (address != address_) return false;
    return version_ == 0 || subnet == jx4wire::kAnySubnet || subnet == subnet_;
}

// Request layout: lead byte, subnet, address, password, command, then command data from
// kRequestHead. A short request, a wrong lead or another meter's address gets no answer at all.
// Every addressed command is logged before the password check. A wrong password or a Refusal fault
// answers Refused, but only the wrong password is journaled. The answer carries the subnet the
// request used, so a request to kAnySubnet is answered under kAnySubnet. ShortAnswer drops the
// final byte of the encoded answer.
std::optional<std::vector<uint8_t>> Jx4Meter::handleRequest(std::span<const uint8_t> payload,
                                                            std::optional<Fault> fault) {
    std::lock_guard lock(mutex_);
    if (payload.size() < jx4wire::kRequestHead || payload[0] != jx4wire::kLead) return std::nullopt;
    if (!addressedToMe(payload[1], payload[2])) return std::nullopt;
    const auto command = static_cast<Command>(payload[4]);
    commandLog_.push_back(payload[4]);
    const jx4wire::Address me{payload[1], address_};
    Reply reply;
    if (fault == Fault::Refusal || payload[3] != password_) {
        if (payload[3] != password_) logEventLocked(JournalEvent::PasswordRefused);
        reply.status = Status::Refused;
    } else {
        reply = execute(command, payload.subspan(jx4wire::kRequestHead));
    }
    auto answer = jx4wire::encodeAnswer(me, command, reply.status, reply.data);
    if (fault == Fault::ShortAnswer) answer.pop_back();
    return answer;
}

Jx4Meter::Bytes Jx4Meter::clockBytes() const { return clockBytesOf(now()); }

// Year since 2000, month, day, hour, minute, second: 2024-03-10 14:05:09 gives 24, 3, 10, 14, 5,
// 9.
Jx4Meter::Bytes Jx4Meter::clockBytesOf(sys_seconds value) {
    const auto day = floor<days>(value);
    const year_month_day date{day};
    const hh_mm_ss time{value - day};
    return {static_cast<uint8_t>(static_cast<int>(date.year()) - 2000), static_cast<uint8_t>(unsigned(date.month())),
            static_cast<uint8_t>(unsigned(date.day())), static_cast<uint8_t>(time.hours().count()),
            static_cast<uint8_t>(time.minutes().count()), static_cast<uint8_t>(time.seconds().count())};
}

// Model, variant, version, the Kd setting, every configuration byte, the interval code, then the
// subnet.
Jx4Meter::Reply Jx4Meter::identify() const {
    Bytes data{model_, variant_, version_, settings_.at(Setting::Kd)};
    data.insert(data.end(), config_.begin(), config_.end());
    data.push_back(1);  // half-hour interval
    data.push_back(subnet_);
    return {Status::Done, data};
}

// data[0] is a mask: bit 1 takes the date, bit 2 the time, and the part not taken is kept from the
// running clock. Mode 2 with 08:30:00 on a clock reading 2024-03-10 17:00 sets 2024-03-10
// 08:30:00. All six fields are validated even when only one part is taken.
Jx4Meter::Reply Jx4Meter::writeClock(std::span<const uint8_t> data) {
    if (data.size() < 1 + jx4wire::kClockSize || !inRange(data[0], 1, 3)) return {Status::BadArgument, {}};
    const year_month_day date{year{2000 + data[1]}, month{data[2]}, day{data[3]}};
    if (!date.ok() || data[4] > 23 || data[5] > 59 || data[6] > 59) return {Status::BadArgument, {}};
    const sys_seconds current = now();
    const auto currentDay = floor<days>(current);
    const auto newDay = (data[0] & 1) != 0 ? sys_days{date} : currentDay;
    const auto newTime = (data[0] & 2) != 0 ? hours{data[4]} + minutes{data[5]} + seconds{data[6]}
                                            : duration_cast<seconds>(current - currentDay);
    clockBase_ = newDay + newTime;
    clockBaseMilliseconds_ = monotonic_.nowMilliseconds();
    logEventLocked(JournalEvent::ClockSet);
    return {};
}

// Three bytes, low first: address, subnet, flags. {5, 2, 1} makes 0x010205 with kAddressOnly set,
// so the address becomes 5 and the subnet stays. Address 0 is refused unless only the subnet is
// written; version 0 meters never take the subnet.
Jx4Meter::Reply Jx4Meter::writeAddress(std::span<const uint8_t> data) {
    if (data.size() < 3) return {Status::BadArgument, {}};
    const uint32_t value = data[0] | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16;
    const bool addressOnly = (value & kAddressOnly) != 0;
    const bool subnetOnly = (value & kSubnetOnly) != 0;
    const auto address = static_cast<uint8_t>(value & 0xFF);
    if (addressOnly && subnetOnly) return {Status::BadArgument, {}};
    if (!subnetOnly && address == 0) return {Status::BadArgument, {}};
    if (version_ == 0 || !subnetOnly) address_ = address;
    if (version_ != 0 && !addressOnly) subnet_ = static_cast<uint8_t>((value >> 8) & 0xFF);
    return {};
}

// Only keys held in settings_ are readable; writeSetting keeps a Password in password_, so reading
// it answers BadArgument.
Jx4Meter::Reply Jx4Meter::readSetting(std::span<const uint8_t> data) const {
    if (data.empty()) return {Status::BadArgument, {}};
    const auto found = settings_.find(static_cast<Setting>(data[0]));
    if (found == settings_.end()) return {Status::BadArgument, {}};
    return {Status::Done, {found->second}};
}

// Settings that pass their range check fall through to the store at the end; Load, Seal and
// Password are stored their own way and return early.
Jx4Meter::Reply Jx4Meter::writeSetting(std::span<const uint8_t> data) {
    if (data.size() < 2) return {Status::BadArgument, {}};
    const auto which = static_cast<Setting>(data[0]);
    const uint8_t value = data[1];
    switch (which) {
        case Setting::Kt:
            if (!inRange(value, 1, 100)) return {Status::BadArgument, {}};
            break;
        case Setting::Kd:
            if (value == 0) return {Status::BadArgument, {}};
            break;
        case Setting::CorrectionCode:
            if (value >= kCorrectionCodes) return {Status::BadArgument, {}};
            break;
        // Wire value 1 is stored as 1, 2 as 0.
        case Setting::Load:
            if (!inRange(value, 1, 2)) return {Status::BadArgument, {}};
            settings_[which] = value == 1 ? 1 : 0;
            return {};
        case Setting::Protection:
            if (value > 1) return {Status::BadArgument, {}};
            break;
        case Setting::DisplayItem:
            if (value >= jx4wire::kDisplayItems) return {Status::BadArgument, {}};
            break;
        // Any value clears the seal and journals it.
        case Setting::Seal:
            settings_[which] = 0;
            logEventLocked(JournalEvent::SealCleared);
            return {};
        case Setting::Password:
            password_ = value;
            logEventLocked(JournalEvent::PasswordWritten);
            return {};
        default:
            return {Status::BadArgument, {}};
    }
    settings_[which] = value;
    return {};
}

// data[0] picks the area: kRam is ram_, each smaller value eeprom_. The cell is big-endian in
// data[1] and data[2], so {area, 0x01, 0x20} is cell 288. A read answers one byte; a write stores
// data[3].
Jx4Meter::Reply Jx4Meter::memory(bool write, std::span<const uint8_t> data) {
    if (data.size() < (write ? 4u : 3u) || data[0] > jx4wire::kRam) return {Status::BadArgument, {}};
    auto& cells = data[0] == jx4wire::kRam ? ram_ : eeprom_;
    const std::size_t cell = std::size_t{data[1]} << 8 | data[2];
    if (!write) return {Status::Done, {cells[cell]}};
    cells[cell] = data[3];
    return {};
}

// data[0] is the month 1..12, data[1] the day type 1..3; a write copies exactly kSchedulePoints
// triples of hour, minute, tariff and ignores extra bytes.
Jx4Meter::Reply Jx4Meter::schedule(bool write, std::span<const uint8_t> data) {
    const std::size_t size = jx4wire::kSchedulePoints * 3;
    if (data.size() < (write ? 2 + size : 2u) || !inRange(data[0], 1, 12) || !inRange(data[1], 1, 3)) {
        return {Status::BadArgument, {}};
    }
    auto& points = schedules_[data[0] - 1u][data[1] - 1u];
    if (!write) return {Status::Done, Bytes(points.begin(), points.end())};
    std::copy_n(data.begin() + 2, size, points.begin());
    logEventLocked(JournalEvent::TariffProgramWritten);
    return {};
}

// A month's entry is kDatesPerMonth byte pairs; extra bytes of a write are ignored.
Jx4Meter::Reply Jx4Meter::dates(bool write, std::span<const uint8_t> data) {
    const std::size_t size = jx4wire::kDatesPerMonth * 2;
    if (data.size() < (write ? 1 + size : 1u) || !inRange(data[0], 1, 12)) return {Status::BadArgument, {}};
    auto& entries = dates_[data[0] - 1u];
    if (!write) return {Status::Done, Bytes(entries.begin(), entries.end())};
    std::copy_n(data.begin() + 1, size, entries.begin());
    logEventLocked(JournalEvent::TariffProgramWritten);
    return {};
}

Jx4Meter::Reply Jx4Meter::execute(Command command, std::span<const uint8_t> data) {
    switch (command) {
        case Command::Identify: return identify();
        case Command::ReadClock: return {Status::Done, clockBytes()};
        case Command::WriteClock: return writeClock(data);
        case Command::ReadNumber:
            // Number slots run 0..kFactory.
            if (data.empty() || data[0] > jx4wire::kFactory) return {Status::BadArgument, {}};
            return {Status::Done, Bytes(numbers_[data[0]].begin(), numbers_[data[0]].end())};
        case Command::WriteNumber:
            // The text after the slot byte, up to kNumberTextMax bytes, replaces the slot; an
            // empty text empties it.
            if (data.empty() || data[0] > jx4wire::kFactory || data.size() - 1 > jx4wire::kNumberTextMax) {
                return {Status::BadArgument, {}};
            }
            numbers_[data[0]].assign(data.begin() + 1, data.end());
            return {};
        case Command::ReadSetting: return readSetting(data);
        case Command::WriteSetting: return writeSetting(data);
        case Command::WriteAddress: return writeAddress(data);
        case Command::ReadMemory: return memory(false, data);
        case Command::WriteMemory: return memory(true, data);
        case Command::WriteConfig:
            if (data.size() < config_.size()) return {Status::BadArgument, {}};
            for (std::size_t n = 0; n < config_.size(); ++n) {
                // A 255 in byte 4 leaves that configuration byte as it was; every other byte is
                // copied.
                if (n != 4 || data[n] != 255) config_[n] = data[n];
            }
            logEventLocked(JournalEvent::ConfigurationWritten);
            return {};
        // Acknowledged with no change to state.
        case Command::ReloadProgram: return {};
        case Command::ReadEnergy: return readEnergy(data);
        case Command::ReadPower: {
            // The mean power of the running half-hour, a little unsteady.
            const sys_seconds current = now();
            // The power of the half-hour holding the running minute, plus 0 to 22 W from the
            // clock's seconds since the epoch modulo 23.
            const uint32_t watts = powerWatts(floor<minutes>(current), household_) +
                                   static_cast<uint32_t>(current.time_since_epoch().count() % 23);
            Bytes value;
            jx4wire::putU32(value, watts);
            return {Status::Done, value};
        }
        case Command::ReadSchedule: return schedule(false, data);
        case Command::WriteSchedule: return schedule(true, data);
        case Command::ReadDates: return dates(false, data);
        case Command::WriteDates: return dates(true, data);
        case Command::ReadJournal: return readJournal(data);
        case Command::ReadProfile: return readProfile(data);
    }
    // Reached for a command value outside the switch's cases.
    return {Status::BadArgument, {}};
}

// Months back 0 are the registers now, n the registers at the end of the
// n-th month before the clock's month.
Jx4Meter::Reply Jx4Meter::readEnergy(std::span<const uint8_t> data) const {
    // Tariff 0 sums all four registers, 1..4 pick one; months back run 0..12.
    if (data.size() < 2 || data[0] > 4 || data[1] > 12) return {Status::BadArgument, {}};
    const int tariff = data[0];
    const int monthsBack = data[1];
    uint64_t wattHours = 0;
    if (const auto fixed = fixedEnergy_.find({tariff, monthsBack}); fixed != fixedEnergy_.end()) {
        wattHours = fixed->second;
    } else {
        sys_seconds moment = now();
        if (monthsBack > 0) {
            const year_month_day today{floor<days>(moment)};
            // The start of the (n-1)-th month before the current one, where the n-th month back
            // ended: on 2024-03-10, n = 1 gives 2024-03-01 00:00 and n = 2 gives 2024-02-01 00:00,
            // the end of January.
            moment = sys_days{(today.year() / today.month() - months{monthsBack - 1}) / 1};
        }
        const auto registers = registersAt(moment, household_);
        for (int t = 1; t <= kLoadTariffs; ++t) {
            if (tariff == 0 || tariff == t) wattHours += registers[static_cast<std::size_t>(t - 1)];
        }
    }
    Bytes value;
    jx4wire::putU32(value, static_cast<uint32_t>(wattHours));
    return {Status::Done, value};
}

// Minutes are rounded down to the half-hour, so 14:45 reads the 14:30 slot, and the request's
// seconds are ignored. A slot not yet ended by the clock answers kNoProfileValue. Only the low 16
// bits are sent, low byte first.
Jx4Meter::Reply Jx4Meter::readProfile(std::span<const uint8_t> data) const {
    if (data.size() < jx4wire::kClockSize) return {Status::BadArgument, {}};
    const year_month_day date{year{2000 + data[0]}, month{data[1]}, day{data[2]}};
    if (!date.ok() || data[3] > 23 || data[4] > 59) return {Status::BadArgument, {}};
    const sys_seconds start = sys_days{date} + hours{data[3]} + minutes{data[4] / 30 * 30};
    const uint32_t value = start + minutes{30} > now() ? jx4wire::kNoProfileValue : halfHourWattHours(start, household_);
    return {Status::Done, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}};
}

Jx4Meter::Reply Jx4Meter::readJournal(std::span<const uint8_t> data) const {
    // Index 0 is the newest record. An index below kJournalEntries but past the records held
    // answers kClockSize + 1 zero bytes.
    if (data.empty() || data[0] >= jx4wire::kJournalEntries) return {Status::BadArgument, {}};
    if (data[0] >= journal_.size()) return {Status::Done, Bytes(jx4wire::kClockSize + 1, 0)};
    const JournalRecord& record = journal_[data[0]];
    Bytes entry = clockBytesOf(record.time);
    entry.push_back(static_cast<uint8_t>(record.event));
    return {Status::Done, entry};
}

}  // namespace varkell::sim
