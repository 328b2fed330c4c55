/*
 * Drives a JX4 meter over an NR package link. Each operation builds its request data and calls
 * exchange, which sends the request with the current address_ and password_, takes one answer,
 * checks it with checkAnswer and turns the outcome into a result code. connect must run first: it
 * parses the password, aims at the meter's address on any subnet, caches the identity answer in
 * identity_ and sets meterClock_ from the meter's clock. Of the operations, description and
 * writeConfiguration test connected_, and writeConfiguration reads the cached identity_. The
 * helpers convert between DateTime and six-byte clocks, and Wh counts become kWh or kW by dividing
 * by 1000.
 */
#include "outside/jx4/jx4_device.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"

namespace varkell::jx4 {

using jx4wire::Command;
using jx4wire::Status;

namespace {

// Identity answers with a version code of 2 or more are taken as no JX4 meter at all.
constexpr uint8_t kJx4Versions = 2;  // version codes 0 and 1
// Places in the identity answer (jx4_commands.h).
constexpr std::size_t kIdentityConfig = 4;
// Byte 7 of the identity answer is MeterConfig[3], the byte writeConfiguration sends back
// unchanged.
constexpr std::size_t kIdentityProfileFlag = kIdentityConfig + 3;

// An absent or empty text means password 0. Otherwise the whole text must be decimal 0..255: "12"
// gives 12, while "256", "12a" and "-1" give nullopt.
std::optional<uint8_t> passwordOf(std::optional<std::string_view> text) {
    if (!text || text->empty()) return uint8_t{0};
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value > 255) return std::nullopt;
    return static_cast<uint8_t>(value);
}

// The value must be splittable with a year of 2000..2099, as isMeterYear checks, or the year byte
// wraps.
std::vector<uint8_t> clockBytes(DateTime value) {
    const platform::CalendarTime t = platform::splitDateTime(value);
    return {static_cast<uint8_t>(t.year - 2000), static_cast<uint8_t>(t.month), static_cast<uint8_t>(t.day),
            static_cast<uint8_t>(t.hour), static_cast<uint8_t>(t.minute), static_cast<uint8_t>(t.second)};
}

// Reads bytes 0..5, so callers pass at least kClockSize bytes, which exchange's minimum data size
// ensures. Gives nullopt when makeDateTime rejects the fields, such as month 13.
std::optional<DateTime> clockOf(std::span<const uint8_t> bytes) {
    return platform::makeDateTime({2000 + bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], 0});
}

// Codes outside JournalEvent fall through the switch to the unknown-event text.
const char* journalEventText(uint8_t code) {
    using jx4wire::JournalEvent;
    switch (static_cast<JournalEvent>(code)) {
        case JournalEvent::PowerOff: return "Отключение питания";
        case JournalEvent::PowerOn: return "Включение питания";
        case JournalEvent::ClockSet: return "Коррекция времени";
        case JournalEvent::ConfigurationWritten: return "Изменение конфигурации";
        case JournalEvent::TariffProgramWritten: return "Изменение тарифного расписания";
        case JournalEvent::CoverOpened: return "Вскрытие крышки";
        case JournalEvent::SealCleared: return "Сброс состояния пломбы";
        case JournalEvent::PasswordRefused: return "Неверный пароль";
        case JournalEvent::PasswordWritten: return "Изменение пароля";
    }
    return "Неизвестное событие";
}

// The year must fit the meter's one-byte year - 2000, so only 2000..2099 passes. Values
// splitDateTime cannot handle are refused first.
bool isMeterYear(DateTime value) {
    if (!platform::isSplittable(value)) return false;
    const int year = platform::splitDateTime(value).year;
    return year >= 2000 && year <= 2099;
}

}  // namespace

Jx4Device::Jx4Device(nr::PackageLink& link, const platform::Clock& monotonic)
    : link_(link), meterClock_(monotonic) {}

// Maps outcomes in this order: a failed send gives kNotConnected and no payload gives kNoAnswer. A
// foreign, mismatched or short answer gives the caller's failure code, as does BadArgument, while
// Refused gives kAccessDenied. answerSize is the least data a Done answer must carry, so callers
// may index that many bytes of data on kOk.
Jx4Device::Exchange Jx4Device::exchange(Command command, std::span<const uint8_t> data, std::size_t answerSize,
                                        uint8_t failure) {
    if (!link_.send(jx4wire::encodeRequest(address_, password_, command, data))) return {result::kNotConnected, {}};
    const auto payload = link_.receive();
    if (!payload) return {result::kNoAnswer, {}};
    const auto answer = jx4wire::checkAnswer(*payload, address_, command, answerSize);
    if (!answer) return {failure, {}};
    if (answer->status == Status::Refused) return {result::kAccessDenied, {}};
    if (answer->status != Status::Done) return {failure, {}};
    return {result::kOk, answer->data};
}

// Passes kNoAnswer as the failure code, so a malformed or too-short identity answer looks the same
// as silence, and so does a meter of version 2 or more.
Jx4Device::Exchange Jx4Device::readIdentity() {
    Exchange identity = exchange(Command::Identify, {}, jx4wire::kIdentifySize, result::kNoAnswer);
    if (identity.ok() && identity.data[2] >= kJx4Versions) return {result::kNoAnswer, {}};
    return identity;
}

// The address is set with kAnySubnet, so the meter is reached whatever its subnet, and checkAnswer
// then accepts any echoed subnet. A password text that is not 0..255 gives kNoAnswer before
// anything is sent.
int32_t Jx4Device::connect(uint8_t address, std::optional<std::string_view> passwordText, ConnectCheck* check) {
    connected_ = false;
    const auto password = passwordOf(passwordText);
    if (!password) return result::kNoAnswer;
    address_ = {jx4wire::kAnySubnet, address};
    password_ = *password;
    const Exchange identity = readIdentity();
    if (!identity.ok()) return identity.result;
    identity_ = identity.data;
    const Exchange clock = exchange(Command::ReadClock, {}, jx4wire::kClockSize, result::kNoAnswer);
    if (!clock.ok()) return clock.result;
    const auto now = clockOf(clock.data);
    // An unreadable meter clock leaves meterClock_ at 0 rather than failing the connection.
    meterClock_.set(now.value_or(0.0));
    if (check != nullptr) {
        check->Result = kFactoryNumberNotChecked;
        // The factory number is compared only when CheckFlag is 1. A null FactoryNumber counts as
        // differing.
        if (check->CheckFlag == 1) {
            char factory[kNumberTextSize]{};
            connected_ = true;
            if (readNumber(jx4wire::kFactory, factory) != result::kOk) return result::kNoAnswer;
            const bool equal = check->FactoryNumber != nullptr && std::strcmp(check->FactoryNumber, factory) == 0;
            check->Result = equal ? kFactoryNumberEqual : kFactoryNumberDiffers;
        }
    }
    connected_ = true;
    return result::kOk;
}

// Rereads the identity and refreshes identity_, so a later writeConfiguration sends back the
// current profile flag.
uint8_t Jx4Device::description(MeterDescriptionJx& description) {
    if (!connected_) return result::kNotConnected;
    const Exchange identity = readIdentity();
    if (!identity.ok()) return identity.result;
    identity_ = identity.data;
    const auto& d = identity.data;
    description.ModelCode = d[0];
    description.VariantCode = d[1];
    description.VersionCode = d[2];
    // Kd goes in bits 8..15 and the link address in bits 0..7: Kd 3 at address 17 gives 0x0311.
    description.KdAndAddress = uint32_t{d[3]} << 8 | address_.address;
    description.Config = {d[4], d[5], d[6], d[7], d[8], d[9]};
    description.IntervalCode = d[10];
    // Comes from meterClock_, which connect and readDateTime set from the meter, not from a new
    // clock read.
    description.LastClock = meterClock_.now();
    return result::kOk;
}

// Bit 0 of kind takes the date from the meter and bit 1 takes the time. The part not taken keeps
// the caller's value, or 0 when that value is not finite. Kind 2 with value 5 March 12:00 and a
// meter reading 09:15 gives 5 March 09:15.
uint8_t Jx4Device::readDateTime(uint8_t kind, DateTime& value) {
    if (kind < 1 || kind > 3) return result::kReadFailed;
    const Exchange clock = exchange(Command::ReadClock, {}, jx4wire::kClockSize, result::kReadFailed);
    if (!clock.ok()) return clock.result;
    const auto read = clockOf(clock.data);
    if (!read) return result::kReadFailed;  // the meter's clock cells hold no date-time
    meterClock_.set(*read);
    const DateTime date = kind & 1 ? platform::datePart(*read) : (std::isfinite(value) ? platform::datePart(value) : 0.0);
    const DateTime time = kind & 2 ? platform::timePart(*read) : (std::isfinite(value) ? platform::timePart(value) : 0.0);
    value = date + time;
    return result::kOk;
}

uint8_t Jx4Device::writeDateTime(uint8_t kind, DateTime value) {
    // The whole of value is sent even when kind writes only its date or only its time.
    if (kind < 1 || kind > 3 || !isMeterYear(value)) return result::kWriteFailed;
    std::vector<uint8_t> data{kind};
    const auto bytes = clockBytes(value);
    data.insert(data.end(), bytes.begin(), bytes.end());
    const Exchange written = exchange(Command::WriteClock, data, 0, result::kWriteFailed);
    return written.result;
}

uint8_t Jx4Device::reloadProgram() { return exchange(Command::ReloadProgram, {}, 0, result::kWriteFailed).result; }

uint8_t Jx4Device::writeConfiguration(const MeterConfig& config) {
    // identity_ must hold an identity answer, which connect or description stores before
    // connected_ can be true.
    if (!connected_) return result::kNotConnected;
    // Whether the meter keeps a load profile is its own: callers fill that
    // byte with nothing defined, so the flag the meter reported goes back.
    const uint8_t data[] = {config.TariffCode, config.SummerWinterSwitch, config.ExternalTariffing,
                            identity_[kIdentityProfileFlag], config.DecimalCode, config.WeekendTariffing};
    return exchange(Command::WriteConfig, data, 0, result::kWriteFailed).result;
}

// Bits 16 and 17 together, or any bit above 17, give kBadInput. 0x10305 sends address 5 and subnet
// 3 with the address-only flag.
uint8_t Jx4Device::writeAddress(uint32_t value) {
    constexpr uint32_t kBoth = 0x30000;
    if ((value & kBoth) == kBoth || value > 0x3FFFF) return result::kBadInput;
    const uint8_t data[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16)};
    const Exchange written = exchange(Command::WriteAddress, data, 0, result::kWriteFailed);
    if (!written.ok()) return written.result;
    // Later requests go to the new address (and subnet).
    if ((value & 0x20000) == 0) address_.address = static_cast<uint8_t>(value);
    return result::kOk;
}

// Only password number 0 exists. On success password_ takes the new value, because the meter
// checks it on every later request.
uint8_t Jx4Device::writePassword(uint8_t number, int32_t value) {
    if (number != 0 || value < 0 || value > 255) return result::kBadInput;
    const uint8_t data[] = {static_cast<uint8_t>(jx4wire::Setting::Password), static_cast<uint8_t>(value)};
    const Exchange written = exchange(Command::WriteSetting, data, 0, result::kWriteFailed);
    if (written.ok()) password_ = static_cast<uint8_t>(value);
    return written.result;
}

// text must hold kNumberTextSize bytes. Longer answers are cut to kNumberTextSize - 1 bytes so the
// terminator always fits.
uint8_t Jx4Device::readNumber(uint8_t which, char* text) {
    const uint8_t data[] = {which};
    const Exchange read = exchange(Command::ReadNumber, data, 0, result::kReadFailed);
    if (!read.ok()) return read.result;
    // An empty number is an empty answer, whose data() may be null.
    const std::size_t size = std::min(read.data.size(), kNumberTextSize - 1);
    std::copy_n(read.data.begin(), size, text);
    text[size] = '\0';
    return result::kOk;
}

uint8_t Jx4Device::writeNumber(uint8_t which, std::string_view text) {
    // At most 16 bytes are sent, with no terminator. The bytes go out as given, so the caller
    // supplies Windows-1251 text.
    if (text.size() > jx4wire::kNumberTextMax) return result::kBadInput;
    std::vector<uint8_t> data{which};
    data.insert(data.end(), text.begin(), text.end());
    return exchange(Command::WriteNumber, data, 0, result::kWriteFailed).result;
}

uint8_t Jx4Device::readSetting(jx4wire::Setting which, uint8_t& value) {
    const uint8_t data[] = {static_cast<uint8_t>(which)};
    const Exchange read = exchange(Command::ReadSetting, data, 1, result::kReadFailed);
    if (read.ok()) value = read.data[0];
    return read.result;
}

uint8_t Jx4Device::writeSetting(jx4wire::Setting which, uint8_t value) {
    const uint8_t data[] = {static_cast<uint8_t>(which), value};
    return exchange(Command::WriteSetting, data, 0, result::kWriteFailed).result;
}

uint8_t Jx4Device::readMemory(uint8_t space, uint16_t cell, uint8_t& value) {
    // The cell goes out high byte first.
    const uint8_t data[] = {space, static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell)};
    const Exchange read = exchange(Command::ReadMemory, data, 1, result::kReadFailed);
    if (read.ok()) value = read.data[0];
    return read.result;
}

uint8_t Jx4Device::writeMemory(uint8_t space, uint16_t cell, uint8_t value) {
    const uint8_t data[] = {space, static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell), value};
    return exchange(Command::WriteMemory, data, 0, result::kWriteFailed).result;
}

uint8_t Jx4Device::readEnergy(uint8_t tariff, uint8_t monthsBack, double& kilowattHours) {
    if (tariff > 4 || monthsBack > 12) return 0;  // nothing read, as JXbu_6 answers
    const uint8_t data[] = {tariff, monthsBack};
    const Exchange read = exchange(Command::ReadEnergy, data, 4, result::kReadFailed);
    // The meter counts Wh: 123456 becomes 123.456 kWh.
    if (read.ok()) kilowattHours = jx4wire::getU32(read.data) / 1000.0;
    return read.result;
}

uint8_t Jx4Device::readPower(double& kilowatts) {
    const Exchange read = exchange(Command::ReadPower, {}, 4, result::kReadFailed);
    if (read.ok()) kilowatts = jx4wire::getU32(read.data) / 1000.0;
    return read.result;
}

uint8_t Jx4Device::loadSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule) {
    if (month < 1 || month > 12 || dayType < 1 || dayType > 3) return result::kBadInput;
    const uint8_t data[] = {month, dayType};
    const Exchange read = exchange(Command::ReadSchedule, data, jx4wire::kSchedulePoints * 3, result::kReadFailed);
    if (!read.ok()) return read.result;
    // Reset before decoding, so points with tariff 0 stay empty. A bad time such as hour 25 fails
    // the read and leaves the schedule partly filled.
    schedule = DaySchedule{};
    for (std::size_t point = 0; point < jx4wire::kSchedulePoints; ++point) {
        const uint8_t* p = &read.data[point * 3];
        if (p[2] == 0) continue;
        const auto time = platform::makeTime(p[0], p[1], 0);
        if (!time) return result::kReadFailed;
        schedule.Points[point] = {*time, p[2], {}};
    }
    return result::kOk;
}

uint8_t Jx4Device::saveSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule) {
    if (month < 1 || month > 12 || dayType < 1 || dayType > 3) return result::kBadInput;
    std::vector<uint8_t> data{month, dayType};
    for (std::size_t point = 0; point < jx4wire::kSchedulePoints; ++point) {
        // Works on the caller's schedule: empty or non-finite slots are rewritten in place as
        // 00:00 tariff 1. Tariffs above 4 go out as 4 but stay unchanged in the caller's copy.
        TarifPoint& p = schedule.Points[point];
        // An empty slot goes out as 00:00 with tariff 1, as JXbu_6 writes it.
        if (p.Tariff == 0 || !std::isfinite(p.Time)) p = {0.0, 1, {}};
        const platform::CalendarTime t = platform::splitDateTime(p.Time);
        data.insert(data.end(), {static_cast<uint8_t>(t.hour), static_cast<uint8_t>(t.minute),
                                 static_cast<uint8_t>(std::min<int>(p.Tariff, 4))});
    }
    return exchange(Command::WriteSchedule, data, 0, result::kWriteFailed).result;
}

// entries must hold kSpecialDatesPerCall items. All are cleared, and at most the first four are
// filled.
uint8_t Jx4Device::loadDates(uint8_t month, SpecialDateEntry* entries) {
    if (month < 1 || month > 12) return result::kBadInput;
    std::fill_n(entries, kSpecialDatesPerCall, SpecialDateEntry{});
    const uint8_t data[] = {month};
    const Exchange read = exchange(Command::ReadDates, data, jx4wire::kDatesPerMonth * 2, result::kReadFailed);
    if (!read.ok()) return read.result;
    for (std::size_t n = 0; n < jx4wire::kDatesPerMonth; ++n) {
        // The answer holds only a day of the month, so a placeholder year of 2000 is used. 2000 is
        // a leap year, so 29 February survives. Days the month lacks, such as 31 April, are
        // skipped.
        const auto date = platform::makeDate(2000, month, read.data[n * 2]);
        if (read.data[n * 2] == 0 || !date) continue;
        entries[n] = {*date, read.data[n * 2 + 1], {}};
    }
    return result::kOk;
}

uint8_t Jx4Device::saveDates(uint8_t month, const SpecialDateEntry* entries) {
    if (month < 1 || month > 12) return result::kBadInput;
    std::vector<uint8_t> data{month};
    for (std::size_t n = 0; n < jx4wire::kDatesPerMonth; ++n) {
        // Only the day of each date is sent. A Date of 0 or one splitDateTime cannot handle goes
        // out as the unused pair 0, 0.
        const bool used = entries[n].Date != 0.0 && platform::isSplittable(entries[n].Date);
        data.push_back(used ? static_cast<uint8_t>(platform::splitDateTime(entries[n].Date).day) : 0);
        data.push_back(used ? entries[n].DayType : 0);
    }
    return exchange(Command::WriteDates, data, 0, result::kWriteFailed).result;
}

// lines must hold kJournalLines entries. A failed read clears them all, so callers never see a
// partial list.
uint8_t Jx4Device::loadJournal(JournalEntry* lines) {
    std::fill_n(lines, kJournalLines, JournalEntry{});
    // The meter answers its newest event first. The lines hold its newest
    // events, as many as a journal page lists (the last line stays free and
    // ends the list), oldest first, as every other journal of the program.
    constexpr std::size_t kListed = std::min<std::size_t>(kJournalLines - 1, jx4wire::kJournalEntries);
    // Reset on each load, so the count describes only the latest read.
    damagedJournalEntries_ = 0;
    std::size_t count = 0;
    for (std::size_t entry = 0; entry < kListed; ++entry) {
        const uint8_t data[] = {static_cast<uint8_t>(entry)};
        // A seven-byte minimum covers the clock and the event code.
        const Exchange read = exchange(Command::ReadJournal, data, jx4wire::kClockSize + 1, result::kReadFailed);
        if (!read.ok()) {
            std::fill_n(lines, kJournalLines, JournalEntry{});
            return read.result;
        }
        const bool free = std::all_of(read.data.begin(), read.data.end(), [](uint8_t byte) { return byte == 0; });
        if (free) break;  // a zero entry ends the journal
        const auto time = clockOf(read.data);
        if (!time) {
            // Damaged: skipped, and counted so that the user learns of it.
            ++damagedJournalEntries_;
            continue;
        }
        lines[count].Time = *time;
        platform::copyToField(lines[count].Text, kJournalTextSize,
                              platform::cp1251Literal(journalEventText(read.data[jx4wire::kClockSize])));
        ++count;
    }
    // Entries were stored newest first, so reversing the first count lines makes them oldest
    // first. Unused lines stay cleared.
    std::reverse(lines, lines + count);
    return result::kOk;
}

// DateTime counts days, so a half-hour is 1/48. records must hold count items, and count is at
// most 6.
uint8_t Jx4Device::periodEnergy(DateTime start, uint8_t count, PeriodEnergy* records) {
    constexpr double kHalfHour = 1.0 / 48.0;
    if (!isMeterYear(start) || count > 6) return result::kReadFailed;
    // Rounds start down to its half-hour, so 10:47 becomes 10:30. The 1e-9 keeps a start stored
    // just below a boundary from dropping to the half-hour before.
    DateTime from = std::floor(start / kHalfHour + 1e-9) * kHalfHour;
    // Only start's year is checked, and each later half-hour is reached by adding 1/48. A failure
    // leaves the records read so far filled.
    for (uint8_t n = 0; n < count; ++n, from += kHalfHour) {
        const auto bytes = clockBytes(from);
        const Exchange read = exchange(Command::ReadProfile, bytes, 2, result::kReadFailed);
        if (!read.ok()) return read.result;
        // Little-endian Wh. 0xFFFF marks a half-hour that has not ended and becomes NotYetReached
        // with 0 kWh. 450 becomes 0.45 kWh.
        const uint16_t value = static_cast<uint16_t>(read.data[0] | read.data[1] << 8);
        records[n] = value == jx4wire::kNoProfileValue
                         ? PeriodEnergy{from, from + kHalfHour, 0.0, static_cast<uint8_t>(PeriodStatus::NotYetReached), {}}
                         : PeriodEnergy{from, from + kHalfHour, value / 1000.0, static_cast<uint8_t>(PeriodStatus::Valid), {}};
    }
    return result::kOk;
}

}  // namespace varkell::jx4
