#pragma once
// The JX4 device core: one meter on the line, addressed by network address
// (and subnet, version 1) and password, talked to through the NR protocol
// library with the command set of jx4_commands.h. Every operation answers a
// result byte: 255 success, or one of the codes below.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "interfaces/device_records.h"
#include "outside/jx4/jx4_commands.h"
#include "platform/monotonic_clock.h"
#include "platform/running_clock.h"
#include "protocol-nr/client/package_link.h"

namespace varkell::jx4 {

namespace result {
inline constexpr uint8_t kOk = 255;
inline constexpr uint8_t kNotConnected = 2;
inline constexpr uint8_t kBadInput = 10;
inline constexpr uint8_t kNoAnswer = 20;
inline constexpr uint8_t kWriteFailed = 35;
inline constexpr uint8_t kReadFailed = 36;
inline constexpr uint8_t kAccessDenied = 40;
}  // namespace result

class Jx4Device {
public:
    Jx4Device(nr::PackageLink& link, const platform::Clock& monotonic);

    // Asks the meter at `address` who it is and takes it only when a JX4
    // meter answers (version 0 or 1, a known reply shape); with a check flag
    // of 1 the factory number is compared. 255 taken; 20 no JX4 answer or a
    // password that is no number 0..255; 40 refused.
    int32_t connect(uint8_t address, std::optional<std::string_view> passwordText, ConnectCheck* check);
    uint8_t description(MeterDescriptionJx& description);

    uint8_t readDateTime(uint8_t kind, DateTime& value);
    uint8_t writeDateTime(uint8_t kind, DateTime value);
    uint8_t reloadProgram();
    uint8_t writeConfiguration(const MeterConfig& config);
    uint8_t writeAddress(uint32_t value);
    uint8_t writePassword(uint8_t number, int32_t value);
    uint8_t readNumber(uint8_t which, char* text);
    uint8_t writeNumber(uint8_t which, std::string_view text);
    uint8_t readSetting(jx4wire::Setting which, uint8_t& value);
    uint8_t writeSetting(jx4wire::Setting which, uint8_t value);
    uint8_t readMemory(uint8_t space, uint16_t cell, uint8_t& value);
    uint8_t writeMemory(uint8_t space, uint16_t cell, uint8_t value);
    uint8_t readEnergy(uint8_t tariff, uint8_t monthsBack, double& kilowattHours);
    uint8_t readPower(double& kilowatts);
    uint8_t loadSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule);
    uint8_t saveSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule);
    uint8_t loadDates(uint8_t month, SpecialDateEntry* entries);
    uint8_t saveDates(uint8_t month, const SpecialDateEntry* entries);
    uint8_t loadJournal(JournalEntry* lines);
    // The entries the last loadJournal skipped because they form no date
    // (a zero entry ends the journal and is not counted).
    int32_t damagedJournalEntries() const { return damagedJournalEntries_; }
    uint8_t periodEnergy(DateTime start, uint8_t count, PeriodEnergy* records);

private:
    // The answer's data, or the result code of a failure (`failure` when
    // the meter answered badly or not at all).
    struct Exchange {
        uint8_t result = result::kOk;
        std::vector<uint8_t> data;
        bool ok() const { return result == result::kOk; }
    };
    Exchange exchange(jx4wire::Command command, std::span<const uint8_t> data, std::size_t answerSize,
                      uint8_t failure);
    Exchange readIdentity();

    nr::PackageLink& link_;
    platform::RunningClock meterClock_;
    jx4wire::Address address_;
    uint8_t password_ = 0;
    bool connected_ = false;
    int32_t damagedJournalEntries_ = 0;
    std::vector<uint8_t> identity_;
};

}  // namespace varkell::jx4
