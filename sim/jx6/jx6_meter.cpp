/*
 * Simulates a JX6 meter as 256 bytes of RAM and 8192 of EEPROM, laid out by the cell map of
 * jx6_memory_map.h. handleRequest checks the 10-byte head of a request: lead byte, network
 * address, an inverted password, a kind-and-count byte and a big-endian cell. It then reads or
 * writes up to five cells, or runs a numbered command, with the access the matching stored
 * password grants. The clock is never stored in RAM: it is a base time plus the milliseconds the
 * monotonic clock has run since, turned into six cells on read and back into a base on write.
 * After seedHistory the meter is measuring: each request first brings the registers, month
 * registers and half-hour profile up to the clock from the household load, and the power and
 * running half-hour cells are computed when read.
 */
#include "sim/jx6/jx6_meter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "sim/household_load.h"

namespace varkell::sim {

namespace {

using namespace std::chrono;
using namespace jx6map;

// The fixed head: lead, network, byte 2, four password bytes, kind and count, and a two-byte cell;
// write data follows it.
constexpr std::size_t kHeadSize = 10;
constexpr uint8_t kRequestStart = 0x28;
// A read or write of more cells than this is refused, although the count nibble can carry up to
// 15.
constexpr uint8_t kMaxCells = 5;
using HalfHours = duration<int64_t, std::ratio<1800>>;

// Bytes 3..6 carry the password bitwise inverted, most significant first: FF FF FF FE gives 1.
// accessOf compares the result with the three stored passwords.
uint32_t passwordFromRequest(std::span<const uint8_t> payload) {
    uint32_t value = 0;
    for (std::size_t i = 3; i < 7; ++i) value = (value << 8) | static_cast<uint8_t>(~payload[i]);
    return value;
}

}  // namespace

// Factory state: network address 1 and KD stored negated as 0xFF, which householdRamCell turns
// back into KD 1. The clock starts running at 2024-01-01 00:00:00, and the meter is not measuring
// until seedHistory.
Jx6Meter::Jx6Meter(const platform::Clock& clock) : monotonic_(clock) {
    ram_[kNetworkAddress] = 1;
    ram_[kConfig] = 0x02;
    ram_[kKdNegated] = 0xFF;
    ram_[kKt] = 1;
    eeprom_[kModelCode] = 32;
    eeprom_[kVariantCode] = 3;
    const std::array<uint8_t, 4> factoryNumber{0x67, 0x45, 0x23, 0x1B};
    std::copy(factoryNumber.begin(), factoryNumber.end(), eeprom_.begin() + kFactoryNumber);
    setClockLocked(sys_days{year{2024} / January / 1});
}

// The order below matters: log, catch up, drop lost or foreign requests, swallow a broadcast time
// sync, then answer or refuse in the chosen answer style. Every step runs under mutex_, which all
// the unlocked helpers below rely on.
std::optional<std::vector<uint8_t>> Jx6Meter::handleRequest(std::span<const uint8_t> payload,
                                                            std::optional<Fault> fault) {
    std::lock_guard lock(mutex_);
    // Every payload is logged before any check, so silent, malformed and foreign requests appear
    // in requestLog too.
    requestLog_.emplace_back(payload.begin(), payload.end());
    // Measurement is brought up to the meter clock before anything is read, so register and
    // profile cells reflect the last whole half-hour.
    if (measuring_) catchUpLocked();
    // A request lost on the line changes nothing.
    if (fault == Fault::Silence) return std::nullopt;
    if (payload.size() < kHeadSize || payload[0] != kRequestStart) return std::nullopt;
    const uint8_t network = payload[1];
    // A request to network 255 reaches the meter whatever its own address.
    if (network != ram_[kNetworkAddress] && network != kBroadcast) return std::nullopt;

    const uint8_t kindByte = payload[7];
    const uint8_t kind = kindByte & 0xF0;
    const uint8_t count = kindByte & 0x0F;
    // The cell number is big-endian: bytes 0x02 0x80 address cell 640.
    const uint16_t cell = static_cast<uint16_t>(payload[8] << 8 | payload[9]);
    const auto data = payload.subspan(kHeadSize);
    // Only a broadcast time sync is swallowed. It is still counted; any other broadcast request is
    // answered like an addressed one.
    if (kind == kCommand && cell == kTimeSync && network == kBroadcast) {
        // Nobody answers a broadcast.
        ++timeSyncCount_;
        return std::nullopt;
    }

    // Two answer shapes. Bare is three zero bytes, the kind and two zeros; the full one echoes
    // lead, network, byte 2, the kind byte and both cell bytes. The values follow either way.
    const bool bare = answerStyle_ == AnswerStyle::BareStatus;
    std::vector<uint8_t> reply =
        bare ? std::vector<uint8_t>{0, 0, 0, kind, 0, 0}
             : std::vector<uint8_t>{kRequestStart, network, payload[2], kindByte, payload[8], payload[9]};
    const bool refused = fault == Fault::Refusal;
    // A Refusal fault refuses before answer runs, so no write or command takes effect.
    const auto values =
        refused ? std::nullopt : answer(kindByte, cell, count, data, accessOf(passwordFromRequest(payload)));
    if (!values) {
        // The full style keeps the count in the low nibble, so a refused three-cell read answers
        // 0xF3; the bare style answers plain 0xF0.
        reply[3] = bare ? kRefused : static_cast<uint8_t>(kRefused | count);
        return reply;
    }
    reply.insert(reply.end(), values->begin(), values->end());
    // ShortAnswer drops the last value byte. An answer without values (a write or a command) is
    // cut to its first three bytes instead.
    if (fault == Fault::ShortAnswer) {
        if (values->empty())
            reply.resize(3);
        else
            reply.pop_back();
    }
    return reply;
}

void Jx6Meter::setAnswerStyle(AnswerStyle style) {
    std::lock_guard lock(mutex_);
    answerStyle_ = style;
}

// Passwords are tried as 1, 2, 3: numbers 1 and 2 grant Write and number 3 grants Read. If two
// stored passwords are equal, the lower number decides the access.
Jx6Meter::Access Jx6Meter::accessOf(uint32_t password) const {
    for (int number = 1; number <= 3; ++number) {
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i) stored = (stored << 8) | eeprom_[kPasswords + 4 * (number - 1) + i];
        if (stored == password) return number < 3 ? Access::Write : Access::Read;
    }
    return Access::None;
}

std::optional<std::vector<uint8_t>> Jx6Meter::answer(uint8_t kindByte, uint16_t cell, uint8_t count,
                                                     std::span<const uint8_t> data, Access access) {
    const uint8_t kind = kindByte & 0xF0;
    // Commands bypass the access and count checks below; executeCommand decides per command what
    // access it needs.
    if (kind == kCommand) {
        if (!executeCommand(cell, access)) return std::nullopt;
        return std::vector<uint8_t>{};
    }
    if (access == Access::None || count > kMaxCells) return std::nullopt;
    const bool isRam = kind == kReadRam || kind == kWriteRam;
    const std::size_t size = isRam ? kRamSize : kEepromSize;
    // The whole range must fit: RAM cell 254 with count 3 ends at 257 > 256 and is refused.
    if (std::size_t{cell} + count > size) return std::nullopt;
    switch (kind) {
        case kReadRam: {
            std::vector<uint8_t> values;
            // RAM is read through ramCell, so clock cells and, while measuring, the power and
            // running half-hour cells come out computed, not as stored.
            for (uint16_t i = 0; i < count; ++i) values.push_back(ramCell(cell + i));
            return values;
        }
        case kReadEeprom:
            return std::vector<uint8_t>(eeprom_.begin() + cell, eeprom_.begin() + cell + count);
        case kWriteRam:
        case kWriteEeprom:
            // Password 3 gives Read only, and a write must carry exactly `count` data bytes; a
            // shorter or longer data part is refused.
            if (access != Access::Write || data.size() != count) return std::nullopt;
            for (uint16_t i = 0; i < count; ++i) {
                if (isRam)
                    writeRamCell(cell + i, data[i]);
                else
                    eeprom_[cell + i] = data[i];
            }
            return std::vector<uint8_t>{};
        default:
            return std::nullopt;
    }
}

// Link test and time sync are accepted with any access, even with no matching password. Tariff
// reload and load switching need Write, and unknown numbers are refused.
bool Jx6Meter::executeCommand(uint16_t number, Access access) {
    switch (number) {
        case kLinkTest:
            return true;
        case kTimeSync:
            ++timeSyncCount_;
            return true;
        case kReloadTariffs:
            if (access != Access::Write) return false;
            ++tariffReloadCount_;
            return true;
        case kDisconnectLoad:
            if (access != Access::Write) return false;
            // Bit 2 of the status cell marks the load as disconnected; bit 2 is cleared again by
            // the connect command.
            ram_[kStatus] |= 0x04;
            return true;
        case kConnectLoad:
            if (access != Access::Write) return false;
            ram_[kStatus] &= static_cast<uint8_t>(~0x04);
            return true;
        default:
            return false;
    }
}

// The clock cells always come from the running clock. The computed household cells replace their
// stored bytes only while measuring, so bytes written there meanwhile stay hidden until then.
uint8_t Jx6Meter::ramCell(uint16_t cell) const {
    if (cell >= kClockFirst && cell < kClockFirst + kClockCells) return clockCells()[cell - kClockFirst];
    if (measuring_) {
        if (const auto value = householdRamCell(cell)) return *value;
    }
    return ram_[cell];
}

// A write to one clock cell takes the six cells of the current time, replaces that one and sets
// the clock from all six. Writing 0 into cell 32 at 10:15:42 gives 10:15:00.
void Jx6Meter::writeRamCell(uint16_t cell, uint8_t value) {
    if (cell >= kClockFirst && cell < kClockFirst + kClockCells) {
        auto cells = clockCells();
        cells[cell - kClockFirst] = value;
        setClockFromCells(cells);
        return;
    }
    ram_[cell] = value;
}

std::array<uint8_t, 6> Jx6Meter::clockCells() const {
    // A stopped clock shows the cells as they were written or given to breakClock, unchanged,
    // until setClock or a valid write restarts it.
    if (!clockRunning_) return brokenClock_;
    const auto now = clockLocked();
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    const int minute = static_cast<int>(time.minutes().count());
    const int hour = static_cast<int>(time.hours().count());
    const bool secondHalf = minute >= 30;
    // Example: Friday 2024-03-15 14:45:10 in winter gives {10, 15, 29, 15, 163, 24}. Minute 45 is
    // 15 into the second half, hour cell 14*2+1, and 5*32+3 for Friday and March.
    return {static_cast<uint8_t>(time.seconds().count()),
            static_cast<uint8_t>(secondHalf ? minute - 30 : minute),
            static_cast<uint8_t>(hour * 2 + (secondHalf ? 1 : 0)),
            static_cast<uint8_t>(static_cast<unsigned>(date.day())),
            static_cast<uint8_t>(weekday{day}.c_encoding() * 32 + (summerTime_ ? 16 : 0) +
                                 static_cast<unsigned>(date.month())),
            static_cast<uint8_t>(static_cast<int>(date.year()) - 2000)};
}

void Jx6Meter::setClockFromCells(const std::array<uint8_t, 6>& cells) {
    // The inverse of clockCells. Bit 7 of the seconds is ignored, an odd hour cell adds 30 to the
    // minutes, only the low nibble of cell 4 is the month, and the weekday bits are ignored.
    const int second = cells[0] & 0x7F;
    const int minute = cells[1] + ((cells[2] & 1) ? 30 : 0);
    const int hour = cells[2] / 2;
    const year_month_day date{year{2000 + cells[5]}, month{static_cast<unsigned>(cells[4] & 0x0F)},
                              day{cells[3]}};
    // The summer flag is taken from cell 4 even when the rest of the cells turn out invalid.
    summerTime_ = (cells[4] & 0x10) != 0;
    // An impossible date or time, such as day 30 of month 2 or a minutes cell of 40 with the half
    // bit set, stops the clock and keeps the raw cells for clockCells to show.
    if (!date.ok() || second > 59 || minute > 59 || hour > 23) {
        clockRunning_ = false;
        brokenClock_ = cells;
        return;
    }
    setClockLocked(sys_days{date} + hours{hour} + minutes{minute} + seconds{second});
}

// The clock counts on from `value`, measured from the monotonic milliseconds at this moment, and
// runs again even if it was stopped.
void Jx6Meter::setClockLocked(sys_seconds value) {
    clockBase_ = value;
    clockBaseMilliseconds_ = monotonic_.nowMilliseconds();
    clockRunning_ = true;
}

std::vector<uint8_t> Jx6Meter::ram(uint16_t cell, std::size_t count) const {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> values;
    // Reads stop at the end of RAM without error; the result can be shorter than `count`.
    for (std::size_t i = 0; i < count && cell + i < kRamSize; ++i)
        values.push_back(ramCell(static_cast<uint16_t>(cell + i)));
    return values;
}

std::vector<uint8_t> Jx6Meter::eeprom(uint16_t cell, std::size_t count) const {
    std::lock_guard lock(mutex_);
    // A range running past the EEPROM end is cut at 8192, and a start beyond it gives an empty
    // result.
    const std::size_t end = std::min<std::size_t>(kEepromSize, std::size_t{cell} + count);
    return cell < end ? std::vector<uint8_t>(eeprom_.begin() + cell, eeprom_.begin() + end)
                      : std::vector<uint8_t>{};
}

void Jx6Meter::setRam(uint16_t cell, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // Goes through writeRamCell like a wire write, so bytes landing on cells 32..37 set the clock.
    for (std::size_t i = 0; i < bytes.size() && cell + i < kRamSize; ++i)
        writeRamCell(static_cast<uint16_t>(cell + i), bytes[i]);
}

void Jx6Meter::setEeprom(uint16_t cell, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < bytes.size() && cell + i < kEepromSize; ++i) eeprom_[cell + i] = bytes[i];
}

void Jx6Meter::setClock(sys_seconds value, bool summerTime) {
    std::lock_guard lock(mutex_);
    summerTime_ = summerTime;
    setClockLocked(value);
}

sys_seconds Jx6Meter::clock() const {
    std::lock_guard lock(mutex_);
    return clockLocked();
}

bool Jx6Meter::summerTime() const {
    std::lock_guard lock(mutex_);
    return summerTime_;
}

// Stops the clock showing exactly these cells; no validity check is made on them.
void Jx6Meter::breakClock(std::array<uint8_t, 6> cells) {
    std::lock_guard lock(mutex_);
    clockRunning_ = false;
    brokenClock_ = cells;
}

bool Jx6Meter::clockRunning() const {
    std::lock_guard lock(mutex_);
    return clockRunning_;
}

// Little-endian base 100: 123456 into four cells gives 56, 34, 12, 0. Digits beyond the cells'
// capacity are dropped, since the loop simply ends.
void Jx6Meter::setBase100(std::span<uint8_t> cells, uint32_t value) {
    for (auto& cell : cells) {
        cell = static_cast<uint8_t>(value % 100);
        value /= 100;
    }
}

// Tariff 1..4 maps to four cells each from kRegisters. While measuring, the next catch-up rewrites
// them from the household load.
void Jx6Meter::setRegister(int tariff, uint32_t value) {
    std::lock_guard lock(mutex_);
    setBase100(std::span(ram_).subspan(kRegisters + 4 * (tariff - 1), 4), value);
}

void Jx6Meter::setMonthRegister(int month, int tariff, uint32_t value) {
    std::lock_guard lock(mutex_);
    setBase100(std::span(eeprom_).subspan(kMonthRegisters + 16 * month + 4 * (tariff - 1), 4), value);
}

void Jx6Meter::setDayStartRegister(int tariff, uint32_t value) {
    std::lock_guard lock(mutex_);
    setBase100(std::span(eeprom_).subspan(kDayStartRegisters + 4 * (tariff - 1), 4), value);
}

// Odd months share one area and even months the other, with 96 bytes per day, two cells per
// half-hour. March 15, half-hour 21 is 1024 + 96*14 + 42 = 2410.
uint16_t Jx6Meter::profileCell(int month, int day, int halfHour) {
    const uint16_t base = month % 2 == 1 ? kProfileOddMonths : kProfileEvenMonths;
    return static_cast<uint16_t>(base + 96 * (day - 1) + 2 * halfHour);
}

void Jx6Meter::setProfileValue(int month, int day, int halfHour, uint32_t value) {
    std::lock_guard lock(mutex_);
    setBase100(std::span(eeprom_).subspan(profileCell(month, day, halfHour), 2), value);
}

uint32_t Jx6Meter::profileValue(int month, int day, int halfHour) const {
    std::lock_guard lock(mutex_);
    const uint16_t cell = profileCell(month, day, halfHour);
    // Reads the two base-100 cells back: cells 45 and 3 give 345.
    return eeprom_[cell] + 100u * eeprom_[cell + 1];
}

void Jx6Meter::setSchedule(int month, int dayType, std::array<uint8_t, 12> points) {
    std::lock_guard lock(mutex_);
    // A month's tariff block is 48 bytes from cell 48*(month-1). Day types 1..3 take 12 points
    // each at +0, +16 and +32.
    std::copy(points.begin(), points.end(), eeprom_.begin() + kTariffBlockSize * (month - 1) + 16 * (dayType - 1));
}

std::array<uint8_t, 12> Jx6Meter::schedule(int month, int dayType) const {
    std::lock_guard lock(mutex_);
    std::array<uint8_t, 12> points{};
    const auto first = eeprom_.begin() + kTariffBlockSize * (month - 1) + 16 * (dayType - 1);
    std::copy(first, first + 12, points.begin());
    return points;
}

void Jx6Meter::setSpecialDates(int month, std::array<uint8_t, 8> dates) {
    std::lock_guard lock(mutex_);
    const auto block = eeprom_.begin() + kTariffBlockSize * (month - 1);
    // The eight special dates live in the four spare bytes after each of the first two schedules:
    // the first four at +12, the rest at +28.
    std::copy(dates.begin(), dates.begin() + 4, block + 12);
    std::copy(dates.begin() + 4, dates.end(), block + 28);
}

std::array<uint8_t, 8> Jx6Meter::specialDates(int month) const {
    std::lock_guard lock(mutex_);
    std::array<uint8_t, 8> dates{};
    const auto block = eeprom_.begin() + kTariffBlockSize * (month - 1);
    std::copy(block + 12, block + 16, dates.begin());
    std::copy(block + 28, block + 32, dates.begin() + 4);
    return dates;
}

int Jx6Meter::tariffReloadCount() const {
    std::lock_guard lock(mutex_);
    return tariffReloadCount_;
}

// Example: type 1 at 22:58 on 10 March gives {0x13, 28, 45, 10}. That is type in the high nibble
// and month in the low, the minutes within the half-hour, hour*2+1 for the second half, and the
// day.
void Jx6Meter::putJournalEntry(uint16_t cell, uint8_t type, int month, int day, int hour, int minute) {
    const bool secondHalf = minute >= 30;
    eeprom_[cell] = static_cast<uint8_t>(type << 4 | (month & 0x0F));
    eeprom_[cell + 1] = static_cast<uint8_t>(secondHalf ? minute - 30 : minute);
    eeprom_[cell + 2] = static_cast<uint8_t>(hour * 2 + (secondHalf ? 1 : 0));
    eeprom_[cell + 3] = static_cast<uint8_t>(day);
}

void Jx6Meter::logEvent(uint8_t type) {
    std::lock_guard lock(mutex_);
    const auto now = clockLocked();
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    // The ring position sits in bits 6..2 of the position cell. After writing, it moves on by one
    // modulo 32, keeping bits 7, 1 and 0 (mask 0x83), so the 33rd event overwrites the oldest.
    const int position = (ram_[kJournalPosition] >> 2) & 0x1F;
    putJournalEntry(static_cast<uint16_t>(kJournalRing + 4 * position), type,
                    static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
                    static_cast<int>(time.minutes().count()));
    ram_[kJournalPosition] = static_cast<uint8_t>((ram_[kJournalPosition] & 0x83) | ((position + 1) % 32) << 2);
}

void Jx6Meter::setJournalEntry(int index, uint8_t type, int month, int day, int hour, int minute) {
    std::lock_guard lock(mutex_);
    // Writes the ring slot `index` directly and leaves the position cell alone.
    putJournalEntry(static_cast<uint16_t>(kJournalRing + 4 * index), type, month, day, hour, minute);
}

void Jx6Meter::setSpecialJournalEntry(int index, uint8_t type, int month, int day, int hour, int minute) {
    std::lock_guard lock(mutex_);
    // The special journal entries lie 48 bytes apart from kSpecialJournal, each in the same
    // four-byte form as the ring.
    putJournalEntry(static_cast<uint16_t>(kSpecialJournal + 48 * index), type, month, day, hour, minute);
}

void Jx6Meter::setJournalPosition(int position) {
    std::lock_guard lock(mutex_);
    // Only bits 6..2 change; a position of 33 becomes 1.
    ram_[kJournalPosition] = static_cast<uint8_t>((ram_[kJournalPosition] & 0x83) | (position % 32) << 2);
}

int Jx6Meter::journalPosition() const {
    std::lock_guard lock(mutex_);
    return (ram_[kJournalPosition] >> 2) & 0x1F;
}

namespace {

// The household meter's own settings.
constexpr char kSubscriberNumber[] = "5400123400561278";
// The battery resource in years; seedHistory stores it as 192 months.
constexpr int kBatteryYears = 16;
constexpr uint8_t kClockCorrectionCode = 7;  // +0.7 s a day
constexpr uint32_t kPowerLimitWatts = 7'000;
constexpr uint32_t kEnergyLimitWattHours = 600'000;

// The public holidays are kept as special dates of the holiday day type,
// whose program is the weekend's.
constexpr int kWeekendDayType = 2;
// Holiday dates are stored with this day type, whose schedule seedHistory fills with the rest-day
// plan.
constexpr uint8_t kHolidayDayType = 3;

// Packs two ASCII digits into one BCD byte: '5','4' gives 0x54. Non-digit characters are not
// checked.
uint8_t bcd(char high, char low) { return static_cast<uint8_t>((high - '0') << 4 | (low - '0')); }

// The registers as the meter's eight digits show them.
std::array<uint32_t, kLoadTariffs> shown(const Registers& registers) {
    std::array<uint32_t, kLoadTariffs> wattHours{};
    // Keeps the last eight digits, as the register cells can show: 123,456,789 Wh becomes
    // 23,456,789.
    for (std::size_t t = 0; t < wattHours.size(); ++t) wattHours[t] = static_cast<uint32_t>(registers[t] % 100'000'000);
    return wattHours;
}

}  // namespace

sys_seconds Jx6Meter::clockLocked() const {
    // Whole seconds since the base; the milliseconds since the last whole second are dropped.
    return clockBase_ + seconds{(monotonic_.nowMilliseconds() - clockBaseMilliseconds_) / 1000};
}

void Jx6Meter::seedHistory(sys_seconds now) {
    // Four tariffs, the clock switched for summer time, the profile kept,
    // thousandths of a kWh, weekends tariffed.
    constexpr uint8_t kUsedConfig = 3 << 6 | 1 << 3 | 1 << 1 | 1;
    // `today` is taken from `now`, not from the meter clock, so the seeded history is dated
    // relative to the caller's moment.
    const sys_days today = floor<days>(now);
    std::lock_guard lock(mutex_);
    ram_[kConfig] = kUsedConfig;

    // The zone plans for every month (working days, weekends and holidays),
    // the holidays of each month.
    const auto putPlan = [](auto first, std::span<const ZoneStart> plan) {
        std::fill(first, first + 12, uint8_t{0});
        for (std::size_t n = 0; n < plan.size(); ++n) {
            const ZoneStart& zone = plan[n];
            first[static_cast<std::ptrdiff_t>(n)] =
                static_cast<uint8_t>((zone.tariff - 1) << 6 | zone.hour << 1 | (zone.minute >= 30 ? 1 : 0));
        }
    };
    for (int month = 1; month <= 12; ++month) {
        const auto block = eeprom_.begin() + kTariffBlockSize * (month - 1);
        for (int dayType = 1; dayType <= 3; ++dayType) {
            const auto first = block + 16 * (dayType - 1);
            // Working days (day type 1) get the weekday zone plan; weekends and holidays (types 2
            // and 3) get the rest-day plan.
            if (dayType == 1) putPlan(first, kZoneStarts);
            else putPlan(first, kRestDayZoneStarts);
        }
        std::array<uint8_t, 8> dates{};
        std::size_t used = 0;
        // Up to eight holidays per month are kept, and further ones are dropped. Each date byte is
        // (3-1)<<6 | day, so the 8th becomes 136.
        for (const Holiday& holiday : kHolidays) {
            if (holiday.month == month && used < dates.size())
                dates[used++] = static_cast<uint8_t>((kHolidayDayType - 1) << 6 | holiday.day);
        }
        std::copy(dates.begin(), dates.begin() + 4, block + 12);
        std::copy(dates.begin() + 4, dates.end(), block + 28);
    }

    const std::string_view subscriber = kSubscriberNumber;
    // Pair 0 (digits 1-2) goes to kSubscriberHigh+3 and pair 3 to kSubscriberHigh, so the cells
    // hold digits 7-8, 5-6, 3-4, 1-2 as the memory map lays out. Digits 9..16 go the same way into
    // the low cells.
    for (std::size_t pair = 0; pair < 4; ++pair) {
        eeprom_[kSubscriberHigh + 3 - pair] = bcd(subscriber[2 * pair], subscriber[2 * pair + 1]);
        eeprom_[kSubscriberLow + 3 - pair] = bcd(subscriber[8 + 2 * pair], subscriber[9 + 2 * pair]);
    }
    // The battery was fitted when the meter was installed.
    const year_month_day installed{household_.installed};
    const year_month_day date{today};
    // Battery months used are whole calendar months between the installation month and this month:
    // 30 months used leaves 192 - 30 = 162. The clamp keeps the value between 0 and 192.
    const int monthsUsed = ((date.year() / date.month()) - (installed.year() / installed.month())).count();
    const int resource = kBatteryYears * 12;
    eeprom_[kBatteryResource] = static_cast<uint8_t>(resource);
    eeprom_[kBatteryResource + 1] = static_cast<uint8_t>(std::clamp(resource - monthsUsed, 0, resource));
    ram_[kCorrectionCode] = kClockCorrectionCode;
    eeprom_[kCorrectionCodeKept] = kClockCorrectionCode;
    eeprom_[kPowerLimitEnable] = 1;
    setBase100(std::span(eeprom_).subspan(kPowerLimit, 2), kPowerLimitWatts);
    setBase100(std::span(eeprom_).subspan(kEnergyLimit, 3), kEnergyLimitWattHours);

    // The journal: power cuts, a seal opened, the clock and the configuration
    // corrected with password 1. The cuts are what the household lived
    // through: the meter counted nothing while they lasted.
    constexpr uint8_t kPowerOff = 0, kPowerOn = 1, kSealOpened = 4, kClockOrConfig = 2, kProgramOrConfig = 6;
    const struct {
        int daysBack;
        int hour, minute;
        uint8_t type;
    } history[] = {
        {26, 3, 12, kPowerOff},      {26, 5, 47, kPowerOn},         {19, 14, 5, kSealOpened},
        {12, 10, 0, kClockOrConfig}, {12, 10, 2, kProgramOrConfig}, {5, 22, 41, kPowerOff},
        {5, 22, 58, kPowerOn},
    };
    household_ = Household{.restDayZones = true};
    int position = 0;
    for (const auto& e : history) {
        const sys_days day = today - days{e.daysBack};
        const sys_seconds at = day + hours{e.hour} + minutes{e.minute};
        // Each power-off opens a cut at its moment and the next power-on closes the latest one.
        // The household then counts nothing between them, so registers and profile show the gap.
        if (e.type == kPowerOff) household_.cuts.push_back({at, at});
        if (e.type == kPowerOn && !household_.cuts.empty()) household_.cuts.back().to = at;
        const year_month_day date{day};
        // The seven entries fill ring slots 0..6 in order, oldest first.
        putJournalEntry(static_cast<uint16_t>(kJournalRing + 4 * position), e.type,
                        static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())), e.hour, e.minute);
        ++position;
    }
    // The next logged event goes to slot 7, after the seeded history.
    ram_[kJournalPosition] = static_cast<uint8_t>((ram_[kJournalPosition] & 0x83) | position << 2);

    measuring_ = true;
    // The mark reset to the epoch makes measureLocked fill the whole profile window from
    // profileStart, not just the last half-hour.
    measuredUpTo_ = {};
    measureLocked(now);
}

Household Jx6Meter::household() const {
    std::lock_guard lock(mutex_);
    return household_;
}

// Recomputes everything from the household load at `now` in one registersAt call. That covers the
// current and day-start registers, the end registers of 13 past months, 12 month maxima and the
// profile slots since the last mark.
void Jx6Meter::measureLocked(sys_seconds now) {
    const sys_days today = floor<days>(now);
    const year_month thisMonth = year_month_day{today}.year() / year_month_day{today}.month();
    // Now, the start of the day and the end of each of the thirteen months
    // before this one, counted in one pass: a clock set decades ahead is
    // answered within the time a request waits for its answer.
    constexpr int kMonthsKept = 13;
    std::array<sys_seconds, 2 + kMonthsKept> moments{now, today};
    // moments[1+back] is the first day of month thisMonth-(back-1), the end of month
    // thisMonth-back. At 2024-03-15, back 1 is 2024-03-01 (end of February) and back 13 is
    // 2023-03-01 (end of February 2023).
    for (int back = 1; back <= kMonthsKept; ++back) moments[1 + back] = sys_days{(thisMonth - months{back - 1}) / 1};
    const std::vector<Registers> counted = registersAt(moments, household_);
    const auto current = shown(counted[0]);
    const auto dayStart = shown(counted[1]);
    for (int t = 1; t <= kLoadTariffs; ++t) {
        setBase100(std::span(ram_).subspan(kRegisters + 4 * (t - 1), 4), current[t - 1]);
        setBase100(std::span(eeprom_).subspan(kDayStartRegisters + 4 * (t - 1), 4), dayStart[t - 1]);
    }
    // Each of the last twelve months: its registers at its end, its largest
    // half-hour; the month before them is period 13.
    for (int back = 1; back <= kMonthsKept; ++back) {
        const year_month month = thisMonth - months{back};
        const auto atEnd = shown(counted[static_cast<std::size_t>(1 + back)]);
        // Months 1..12 back land in the month registers by calendar month number, each number
        // once; the 13th month back goes to the period-13 cells and gets no maximum.
        const uint16_t cells =
            back == kMonthsKept ? kPeriod13Registers
                                : static_cast<uint16_t>(kMonthRegisters + 16 * static_cast<unsigned>(month.month()));
        for (int t = 1; t <= kLoadTariffs; ++t) {
            setBase100(std::span(eeprom_).subspan(cells + 4 * (t - 1), 4), atEnd[t - 1]);
        }
        if (back == kMonthsKept) continue;
        // The maximum is sought from the month's first day, with `now` passed as the limit.
        const MonthMaximum maximum = monthMaximum(sys_days{month / 1}, now, household_);
        setBase100(std::span(eeprom_).subspan(kMonthMaxima + 2 * static_cast<unsigned>(month.month()), 2),
                   maximum.wattHours);
    }
    // The profile up to the last whole half-hour, in the order the meter
    // writes it: a month's area still holds the days of two months before
    // that the month has not reached yet.
    const sys_seconds profileStart = sys_days{(thisMonth - months{2}) / 1};
    // The loop writes only whole half-hours after the mark. If the clock was set back, the mark is
    // ahead of `now`, nothing is written, and the mark moves back so later catch-ups rewrite from
    // there.
    for (sys_seconds slot = std::max(measuredUpTo_, profileStart); slot + minutes{30} <= now; slot += minutes{30}) {
        const sys_days day = floor<days>(slot);
        const year_month_day date{day};
        // Half-hour index 0..47 of the day: 10:30 is index 21.
        const auto halfHour = static_cast<int>((slot - day) / minutes{30});
        setBase100(std::span(eeprom_).subspan(profileCell(static_cast<int>(static_cast<unsigned>(date.month())),
                                                          static_cast<int>(static_cast<unsigned>(date.day())), halfHour),
                                              2),
                   halfHourWattHours(slot, household_));
    }
    // The mark is the start of the current half-hour, so that half-hour is written once it has
    // ended.
    measuredUpTo_ = floor<HalfHours>(now);
}

void Jx6Meter::catchUpLocked() {
    const sys_seconds now = clockLocked();
    // Recomputes only when a new half-hour has begun since the mark, or the clock went back before
    // it. Within one half-hour, register reads keep the values of the last recompute.
    if (now >= measuredUpTo_ + minutes{30} || now < measuredUpTo_) measureLocked(now);
}

std::optional<uint8_t> Jx6Meter::householdRamCell(uint16_t cell) const {
    const sys_seconds now = clockLocked();
    const auto divisor = [this] {
        // Bits 2..1 of the configuration choose the divisor. The factory value 0x02 and the seeded
        // configuration both give 1, that is 1000.
        switch ((ram_[kConfig] >> 1) & 0x03) {
            case 1: return 1000.0;
            case 2: return 100.0;
            case 3: return 10.0;
            default: return 1.0;
        }
    };
    if (cell == kPowerCount || cell == kPowerCount + 1) {
        // The pulses of the last minute: KT * count * 60 / KD / divisor gives kW.
        const int kd = static_cast<uint8_t>(-ram_[kKdNegated]);
        const int kt = std::max<int>(1, ram_[kKt]);
        // Pulses per minute for the present power: 3000 W with KD 1, divisor 1000 and KT 1 gives 3
        // * 1000 / 60 = 50. The count is sent low byte first.
        const auto count = static_cast<uint16_t>(
            std::lround(powerWatts(now, household_) / 1000.0 * kd * divisor() / (kt * 60.0)));
        return static_cast<uint8_t>(cell == kPowerCount ? count & 0xFF : count >> 8);
    }
    if (cell == kRunningHalfHour || cell == kRunningHalfHour + 1) {
        const sys_seconds start = floor<HalfHours>(now);
        // The half-hour's energy is spread evenly over it: 600 Wh and 900 s gone gives 300 Wh.
        // With divisor 1000 that is 300, kept modulo 10000 and split base 100 into cells 0 and 3.
        const auto wattHours = static_cast<uint32_t>(halfHourWattHours(now, household_) * (now - start).count() / 1800);
        const auto value = static_cast<uint32_t>(std::lround(wattHours / 1000.0 * divisor())) % 10'000;
        return static_cast<uint8_t>(cell == kRunningHalfHour ? value % 100 : value / 100);
    }
    return std::nullopt;
}

void Jx6Meter::setNetworkAddress(uint8_t address) {
    std::lock_guard lock(mutex_);
    ram_[kNetworkAddress] = address;
}

void Jx6Meter::setPassword(int number, uint32_t value) {
    std::lock_guard lock(mutex_);
    // Password numbers outside 1..3 are ignored; the value is stored most significant byte first,
    // as accessOf reads it back.
    if (number < 1 || number > 3) return;
    for (int i = 0; i < 4; ++i)
        eeprom_[kPasswords + 4 * (number - 1) + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t Jx6Meter::password(int number) const {
    std::lock_guard lock(mutex_);
    // A number outside 1..3 answers 0.
    if (number < 1 || number > 3) return 0;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored = (stored << 8) | eeprom_[kPasswords + 4 * (number - 1) + i];
    return stored;
}

std::vector<std::vector<uint8_t>> Jx6Meter::requestLog() const {
    std::lock_guard lock(mutex_);
    // A copy of every payload received, in order, including those the meter stayed silent to.
    return requestLog_;
}

void Jx6Meter::clearRequestLog() {
    std::lock_guard lock(mutex_);
    requestLog_.clear();
}

int Jx6Meter::timeSyncCount() const {
    std::lock_guard lock(mutex_);
    return timeSyncCount_;
}

}  // namespace varkell::sim
