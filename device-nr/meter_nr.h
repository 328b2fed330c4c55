#pragma once
// The NR device library: the library state and every meter operation, as a
// plain object over a Link (the protocol library's send and receive), a clock
// (for the running meter-clock copy) and the message seam. Results are the
// library's result bytes (255 success, else a code of result_codes.h).
//
// The operations are spread over files by subject: meter_nr_link.cpp
// (exchange, link operations, broadcasts), meter_nr_connect.cpp (connection,
// meter description), meter_nr_clock.cpp (clock and its correction),
// meter_nr_params.cpp (configuration, switches, coefficients, numbers),
// meter_nr_energy.cpp (registers, power, maxima, frozen data),
// meter_nr_profile.cpp (load profile), meter_nr_limits.cpp (limits and
// relays), meter_nr_tariff.cpp (tariff program, special dates, display items),
// meter_nr_journal.cpp (event journals).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device-nr/link.h"
#include "device-nr/meter_clock.h"
#include "device-nr/nr_records.h"
#include "device-nr/request_packet.h"
#include "device-nr/user_messages.h"
#include "platform/monotonic_clock.h"

namespace varkell::nr {

// What the host hands over when it connects (the cells the library reads).
struct ConnectArguments {
    intptr_t sourceCell = 0;       // low 16 bits: the source address
    intptr_t destinationCell = 0;  // low 16 bits: the meter address
    intptr_t userLevelCell = 0;    // low byte: the user level
    const char* extraText = nullptr;
    const char* passwordText = nullptr;  // decimal 32-bit signed integer
    intptr_t extraCell = 0;
};

// The password a connection text gives: a decimal 32-bit signed integer as its
// two's complement; 0 for anything else.
uint32_t parsePassword(const char* text);

enum class Coefficient : uint8_t { KT, KD, KK };
enum class NumberKind : uint8_t { Factory, Subscriber };

class MeterNr {
public:
    MeterNr(Link& link, const platform::Clock& clock, UserMessages& messages);

    // --- Link operations and broadcasts ---
    void setAddress(int32_t address);
    uint8_t writeCommand(uint16_t command, uint8_t dataLength);
    uint8_t ping();
    uint8_t broadcastPing();
    uint8_t broadcastTimeSync();
    uint8_t broadcastCurrentTariff(uint8_t tariff);
    uint8_t broadcastCorrectionTime(DateTime value);
    uint8_t testSeal();

    // --- Connection ---
    // Returns 255, 3, 20, or 40 when the meter refuses the password;
    // `checkResult` (may be null) receives 2.
    int32_t connect(const ConnectArguments& arguments, uint8_t* checkResult);
    int32_t disconnect();
    bool isConnected() const { return connected_; }
    uint8_t getMeterDescription(MeterDescription* out);

    // --- Clock ---
    uint8_t readDateTime(uint8_t kind, DateTime* value);
    uint8_t writeDateTime(uint8_t kind, DateTime value);
    uint8_t readClockCorrection(uint8_t* code);
    uint8_t writeClockCorrection(uint8_t code);
    uint8_t setTimeCorrectionMode(uint8_t value);
    uint8_t getCorrectionTable(std::span<ClockCorrectionEntry, kCorrectionTableRows> rows) const;
    DateTime meterClock() const { return meterClock_.now(); }

    // --- Configuration and switches ---
    uint8_t readConfiguration(FullMeterConfig* config);
    uint8_t writeConfiguration(const FullMeterConfig& config);
    uint8_t readMeterFlag(uint8_t* value);
    uint8_t readFactoryNumberFlag(uint8_t* value);
    uint8_t setInterval(uint8_t code);
    uint8_t setExternalTariffing(uint8_t value);
    uint8_t setSummerWinterTime(uint8_t value);
    uint8_t setWeekendTariffing(uint8_t value);
    uint8_t setPasswordLock(uint8_t value);
    uint8_t writeUartConfig(uint8_t speedCode, uint8_t delayFlag);
    uint8_t setDisplayTime(uint8_t value);
    uint8_t writeCurrentTariff(uint8_t tariff);
    uint8_t readCurrentTariff(uint8_t* tariff);
    uint8_t clearTariffs();

    // --- Coefficients, address, passwords, identity, numbers, battery ---
    uint8_t readCoefficient(Coefficient which, uint8_t* value);
    uint8_t writeCoefficient(Coefficient which, uint8_t value);
    uint8_t writeMeterAddress(int32_t address);
    uint8_t writeMeterPassword(uint8_t number, uint32_t value);
    uint8_t readMeterCode(MeterIdentity* identity);
    uint8_t writeMeterCode(const MeterIdentity& identity);
    // `buffer` receives the NUL-terminated number (at most 121 bytes).
    uint8_t readNumber(NumberKind kind, char* buffer);
    uint8_t writeNumber(NumberKind kind, const char* text);
    uint8_t readBattery(uint8_t* percent);
    uint8_t writeBattery(uint8_t years);

    // --- Energy registers, power, maxima, frozen data ---
    // Tariff 0 is the sum of all tariffs; period 0 the current registers.
    uint8_t readTariffValue(uint8_t tariff, uint8_t period, double* value);
    uint8_t readTariffValueOfDay(uint8_t tariff, uint8_t day, double* value);
    uint8_t readInstantPower(double* value);
    uint8_t readAveragePower(double* value);
    uint8_t readHalfHourEnergy(double* value);
    uint8_t readDailyMaximum(uint8_t tariff, MaxPowerReading* reading);
    uint8_t readMonthlyMaximum(uint8_t monthsBack, uint8_t tariff, MaxPowerReading* reading);
    uint8_t freezeData();
    uint8_t readFrozenData(uint8_t item, uint8_t* kind, double* value);

    // --- Load profile ---
    // `records` holds `count` records.
    uint8_t getPeriodEnergy(DateTime start, uint8_t count, PeriodEnergy* records);
    uint8_t getRepeatedHourEnergy(std::span<PeriodEnergy, kRepeatedHourRecords> records);
    uint8_t readSavedIntervals(SavedIntervalRecord* record);

    // --- Limits and relays ---
    uint8_t readEnergyLimit(uint8_t tariff, uint8_t kind, double* value);
    uint8_t writeEnergyLimit(uint8_t tariff, uint8_t kind, double value);
    // The value is 0 from the call on, whatever the read gives.
    uint8_t readEnergySumLimit(uint8_t kind, double* value);
    uint8_t writeEnergySumLimit(uint8_t kind, double value);
    uint8_t readPowerLimit(uint8_t tariff, double* value);
    uint8_t writePowerLimit(uint8_t tariff, double value);
    uint8_t allowLoadOff(uint8_t kind, uint8_t permission);
    // `buffer` holds 4 bytes; relay 0 goes into byte 2, relay 1 into byte 3.
    uint8_t readRelayConfig(uint8_t relay, uint8_t* buffer);
    uint8_t writeRelayConfig(uint8_t relay, uint8_t config);
    uint8_t switchLoad(uint8_t mode);
    uint8_t readRelayState(uint8_t* loadRelay, uint8_t* extraRelay);
    uint8_t readLoadConfig(uint8_t* flag1, uint8_t* flag2, uint16_t* value);
    uint8_t writeLoadConfig(uint8_t flag1, uint8_t flag2, uint16_t value);

    // --- Tariff program, special dates, display items ---
    uint8_t saveTariffProgram(uint8_t month, uint8_t dayType, const DaySchedule& schedule);
    uint8_t loadTariffProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule);
    uint8_t saveSpecialDates(uint8_t block, std::span<const SpecialDateEntry, kSpecialDateEntries> entries);
    uint8_t loadSpecialDates(uint8_t block, std::span<SpecialDateEntry, kSpecialDateEntries> entries);
    uint8_t reloadTariffProgram(uint8_t* tariffs);
    // The item's name (UTF-8); "+++" past the end of the meter's list;
    // nullopt for a meter without a list (no core type known).
    std::optional<std::string_view> displayItemName(uint8_t item) const;
    uint8_t showDisplayItem(uint8_t item);

    // --- Journal ---
    uint8_t loadJournal(uint8_t journal, std::span<JournalEntry, kJournalEntryLines> lines);
    // The entries the last loadJournal skipped because their contents were
    // damaged (free entries are not counted).
    int32_t damagedJournalEntries() const { return damagedJournalEntries_; }

    // --- State the other operations and tests look at ---
    int32_t divisor() const { return divisor_; }
    const MeterDescription& description() const { return description_; }
    const MeterIdentity& identity() const { return description_.Identity; }
    const RequestHead& requestHead() const { return head_; }

private:
    enum class Outcome { Executed, NotSent, NoAnswer, Refused };
    struct Exchanged {
        Outcome outcome = Outcome::NotSent;
        std::vector<uint8_t> data;  // d1..dm of an executed answer
    };

    // One request and its answer through the link.
    Exchanged exchange(uint16_t command, std::span<const uint8_t> data);
    // d1..dm of an executed request, when there are at least `minimum` of them.
    std::optional<std::vector<uint8_t>> query(uint16_t command, std::span<const uint8_t> data,
                                              std::size_t minimum);
    // 255 when the meter executed the request, else `failure`.
    uint8_t perform(uint16_t command, std::span<const uint8_t> data, uint8_t failure);
    uint8_t switchCommand(uint16_t command, uint8_t value);
    uint8_t broadcast(uint16_t command, std::span<const uint8_t> data);
    std::optional<MeterIdentity> readIdentityCode(const MeterIdentity& base);
    // A register read: the answer's first `bytes` bytes as an unsigned
    // number, divided by the divisor.
    uint8_t readScaled(uint16_t command, std::span<const uint8_t> data, std::size_t bytes, double* value);
    uint8_t readLimit(uint16_t command, uint8_t selector, double* value);
    uint8_t writeLimit(uint16_t command, uint8_t selector, std::optional<uint32_t> raw);
    bool isCore2Model4() const;
    void adoptConfig(const FullMeterConfig& config);

    Link& link_;
    UserMessages& messages_;
    MeterClock meterClock_;

    RequestHead head_;
    uint8_t userLevel_ = 0;
    intptr_t extraCell_ = 0;
    std::string extraText_;
    bool connected_ = false;
    int32_t divisor_ = 1;
    int32_t damagedJournalEntries_ = 0;
    MeterDescription description_{};
    // Request data going out (bytes 0..14) and answer data coming in (1..15),
    // kept because the raw command export sends what the last operation left.
    std::array<uint8_t, 16> dataBuffer_{};
};

}  // namespace varkell::nr
