#pragma once
// The command set of JX4 meters, as the JX4 device library (Device/MeterJX4.so)
// sends it and the JX4 meter simulator answers it. Requests and answers
// travel as payloads of NR link frames through the NR protocol library.
//
// Request: 0x34 | subnet | address | password | command | data...
// Answer:  0x34 | subnet | address | command | status | data...
//
// The lead byte 0x34 is the JX4 family's own: JX6 meters (0x28) and NR210
// meters (0x48) never answer it, and a JX4 meter answers nothing else.
// A meter takes a request when the address is its own and the subnet is its
// own or kAnySubnet (a version-0 meter has no subnet and ignores the byte);
// the answer echoes subnet, address and command. A request whose password is
// not the meter's is answered with kRefused and no data.
//
// Numbers are little-endian. A clock is six bytes: year - 2000, month, day,
// hour, minute, second. Texts are Windows-1251 bytes without a terminator.
//
// | command          | request data                         | answer data                                  |
// |------------------|--------------------------------------|----------------------------------------------|
// | Identify         | none                                 | model, variant, version, KD, MeterConfig[6], |
// |                  |                                      | interval code, subnet (12 bytes)             |
// | ReadClock        | none                                 | clock                                        |
// | WriteClock       | kind (1 date, 2 time, 3 both), clock | none                                         |
// | ReadNumber       | kSubscriber / kFactory               | text (at most 16 bytes)                      |
// | WriteNumber      | kSubscriber / kFactory, text         | none                                         |
// | ReadSetting      | setting                              | value                                        |
// | WriteSetting     | setting, value                       | none                                         |
// | WriteAddress     | value (3 bytes): bits 0..7 address,  | none                                         |
// |                  | 8..15 subnet, bit 16 address only,   |                                              |
// |                  | bit 17 subnet only                   |                                              |
// | ReadMemory       | space, address (2 bytes)             | value                                        |
// | WriteMemory      | space, address (2 bytes), value      | none                                         |
// | WriteConfig      | MeterConfig[6] (decimal code 255     | none                                         |
// |                  | keeps the current one)               |                                              |
// | ReloadProgram    | none                                 | none                                         |
// | ReadEnergy       | tariff (0 sum, 1..4), months back    | energy in Wh (4 bytes)                       |
// |                  | (0 current, 1..12)                   |                                              |
// | ReadPower        | none                                 | power in W (4 bytes)                         |
// | ReadSchedule     | month 1..12, day type 1..3           | 12 points of hour, minute, tariff 1..4       |
// |                  |                                      | (tariff 0: an unused point)                  |
// | WriteSchedule    | month, day type, 12 points           | none                                         |
// | ReadDates        | month 1..12                          | 4 dates of day, day type (day 0: unused)     |
// | WriteDates       | month, 4 dates                       | none                                         |
// | ReadJournal      | entry 0..50 (0 the newest)           | clock, event code (all zero: no entry)       |
// | ReadProfile      | clock of the half-hour's start       | energy of the half-hour in Wh (2 bytes;      |
// |                  |                                      | kNoProfileValue: the half-hour has not ended)|
//
// The meter writes a journal event (JournalEvent) when its power goes and
// comes back, its cover is opened, its clock, configuration, tariff program
// or password is written, its seal state is cleared, and when it refuses a
// password.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::jx4wire {

inline constexpr uint8_t kLead = 0x34;
inline constexpr uint8_t kAnySubnet = 0xFF;

enum class Command : uint8_t {
    Identify = 0x01,
    ReadClock = 0x02,
    WriteClock = 0x03,
    ReadNumber = 0x04,
    WriteNumber = 0x05,
    ReadSetting = 0x06,
    WriteSetting = 0x07,
    WriteAddress = 0x08,
    ReadMemory = 0x09,
    WriteMemory = 0x0A,
    WriteConfig = 0x0B,
    ReloadProgram = 0x0C,
    ReadEnergy = 0x0D,
    ReadPower = 0x0E,
    ReadSchedule = 0x0F,
    WriteSchedule = 0x10,
    ReadDates = 0x11,
    WriteDates = 0x12,
    ReadJournal = 0x13,
    ReadProfile = 0x14,
};

enum class Status : uint8_t { Done = 0, Refused = 1, BadArgument = 2 };

// Settings of ReadSetting / WriteSetting.
enum class Setting : uint8_t {
    Kt = 1,
    Kd = 2,
    CorrectionCode = 3,
    Load = 4,         // read: 0 off, 1 on; write: 1 on, 2 off
    Protection = 5,   // write: 0 lock, 1 unlock
    DisplayItem = 6,  // write: show the item
    Seal = 7,         // write: clear the seal state (value not read)
    Password = 8,     // write: the new password 0..255
};

enum class JournalEvent : uint8_t {
    PowerOff = 1,
    PowerOn = 2,
    ClockSet = 3,
    ConfigurationWritten = 4,
    TariffProgramWritten = 5,
    CoverOpened = 6,
    SealCleared = 7,
    PasswordRefused = 8,
    PasswordWritten = 9,
};

inline constexpr uint16_t kNoProfileValue = 0xFFFF;

inline constexpr uint8_t kSubscriber = 0;
inline constexpr uint8_t kFactory = 1;
inline constexpr uint8_t kEeprom = 0;
inline constexpr uint8_t kRam = 1;

inline constexpr std::size_t kRequestHead = 5;
inline constexpr std::size_t kAnswerHead = 5;
inline constexpr std::size_t kIdentifySize = 12;
inline constexpr std::size_t kClockSize = 6;
inline constexpr std::size_t kNumberTextMax = 16;
inline constexpr std::size_t kSchedulePoints = 12;
inline constexpr std::size_t kDatesPerMonth = 4;
inline constexpr std::size_t kJournalEntries = 51;
inline constexpr std::size_t kDisplayItems = 7;

struct Address {
    uint8_t subnet = kAnySubnet;
    uint8_t address = 1;
};

inline std::vector<uint8_t> encodeRequest(Address to, uint8_t password, Command command,
                                          std::span<const uint8_t> data = {}) {
    std::vector<uint8_t> request{kLead, to.subnet, to.address, password, static_cast<uint8_t>(command)};
    request.insert(request.end(), data.begin(), data.end());
    return request;
}

inline std::vector<uint8_t> encodeAnswer(Address from, Command command, Status status,
                                         std::span<const uint8_t> data = {}) {
    std::vector<uint8_t> answer{kLead, from.subnet, from.address, static_cast<uint8_t>(command),
                                static_cast<uint8_t>(status)};
    answer.insert(answer.end(), data.begin(), data.end());
    return answer;
}

// The answer's status and data when it is a JX4 answer to this request (the
// lead byte, the echoed address and command) with at least `minData` data
// bytes after a Done status; nullopt for anything else.
struct Answer {
    Status status = Status::Done;
    std::vector<uint8_t> data;
};
inline std::optional<Answer> checkAnswer(std::span<const uint8_t> answer, Address to, Command command,
                                         std::size_t minData = 0) {
    if (answer.size() < kAnswerHead || answer[0] != kLead || answer[2] != to.address ||
        answer[3] != static_cast<uint8_t>(command)) {
        return std::nullopt;
    }
    if (to.subnet != kAnySubnet && answer[1] != to.subnet) return std::nullopt;
    const auto status = static_cast<Status>(answer[4]);
    if (status != Status::Done && status != Status::Refused && status != Status::BadArgument) return std::nullopt;
    if (status == Status::Done && answer.size() < kAnswerHead + minData) return std::nullopt;
    return Answer{status, std::vector<uint8_t>(answer.begin() + kAnswerHead, answer.end())};
}

inline void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
inline uint32_t getU32(std::span<const uint8_t> in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace varkell::jx4wire
