#pragma once
// The JX6 device: every meter operation of the library as a plain C++ call
// over a Link, a monotonic clock and the computer's wall clock. The exports
// layer owns the one instance and translates records and texts.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <span>

#include "device-jx6/correction_table.h"
#include "device-jx6/device_state.h"
#include "device-jx6/journal_events.h"
#include "device-jx6/tariff_codec.h"
#include "device-jx6/link.h"
#include "device-jx6/meter_access.h"
#include "device-jx6/meter_clock.h"
#include "device-jx6/meter_config.h"
#include "interfaces/device_records.h"
#include "platform/monotonic_clock.h"

namespace varkell::jx6 {

struct ConnectArguments {
    intptr_t cell0 = 0;
    intptr_t secondAddressCell = 0;  // cell 1
    intptr_t cell2 = 0;
    intptr_t networkAddressCell = 0;  // cell 3
    intptr_t userLevelCell = 0;       // cell 5
    std::optional<std::string_view> extraText;     // cell 6
    std::optional<std::string_view> passwordText;  // cell 7
    intptr_t cell8 = 0;
    // ConnectCheck: compare the meter's factory number when the flag is 1.
    uint8_t checkFlag = 0;
    std::string_view expectedFactoryNumber;
};

struct ConnectOutcome {
    int32_t result = 0;
    std::optional<uint8_t> checkResult;  // the ConnectCheck result byte, when set
};

// The head of the JX plug-ins' meter record that the library fills.
struct DescriptionHead {
    uint8_t modelCode = 0;
    uint8_t variantCode = 0;
    uint32_t kdAndAddress = 0;  // KD*256 + network address
    MeterConfig config;
    uint8_t intervalCode = 1;
    uint8_t versionCode = 2;
    DateTime lastClockValue = 0;
};

struct ClockCheckValues {
    int16_t year = 0;  // year - 2000
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    uint32_t differenceSeconds = 0;  // |meter - computer|
    // Both clock reads answered: the fields above hold the meter's clock.
    // A failed read and a failed write give the same result code.
    bool clockRead = false;
};

struct LimitValue {
    double value = 0;
    bool enabled = false;
};

inline constexpr std::size_t kDisplayItems = 9;

// One journal line: the moment of an event and its type.
struct JournalLine {
    DateTime time = 0;
    uint8_t type = 0;
};

// What a ring entry shows to outside pollers, dated in the computer's year.
struct RingItem {
    RingFields fields;
    int year = 0;
};

class Device {
public:
    Device(Link& link, const platform::Clock& monotonic, const WallClock& wallClock);

    const DeviceState& state() const { return state_; }
    DateTime meterClock() const { return meterClock_.now(); }

    // Identity and link.
    void grantFullAccess();  // _SetUserType
    ConnectOutcome connect(const ConnectArguments& arguments);
    std::optional<DescriptionHead> description();
    uint8_t connectTest();
    uint8_t broadcastTimeSync();
    uint8_t showCurrentDate();  // _Pac_Sen

    // Clock.
    uint8_t readDateTime(uint8_t kind, DateTime& value);
    uint8_t writeDateTime(uint8_t kind, DateTime value);
    int32_t timeCorrection(ClockCheckValues& check);
    uint8_t readClockCorrection(uint8_t& code);
    uint8_t writeClockCorrection(uint8_t code);
    uint8_t setTimeCorrectionMode(uint8_t on);

    // Configuration, identity numbers, coefficients, passwords.
    uint8_t readConfiguration(MeterConfig& config);
    uint8_t writeConfiguration(const MeterConfig& config);
    uint8_t readNetworkAddress(uint8_t& address);
    uint8_t writeNetworkAddress(uint8_t address);
    uint8_t readFactoryNumber(std::string& text);
    uint8_t writeFactoryNumber(std::string_view text);
    uint8_t readSubscriberNumber(std::string& text);
    uint8_t writeSubscriberNumber(std::string_view text);
    uint8_t readKd(uint8_t& kd);
    uint8_t writeKd(uint8_t kd);
    uint8_t readKt(uint8_t& kt);
    uint8_t writeKt(uint8_t kt);
    uint8_t writePassword(uint8_t number, uint32_t value);

    // Battery, protection and load.
    uint8_t readBatteryResource(uint8_t& percent);
    uint8_t writeBatteryResource(uint8_t years);
    uint8_t readMeterFlag(uint8_t& flag);
    uint8_t writeMeterFlag();
    uint8_t switchLoad(uint8_t mode, uint8_t& connected);  // _OnOffNagr
    uint8_t clearSeal();
    int32_t consumptionControl(uint8_t connect);

    // Limits and display.
    uint8_t readEnergyLimit(LimitValue& limit);
    uint8_t writeEnergyLimit(double value);
    uint8_t readPowerLimit(LimitValue& limit);
    uint8_t writePowerLimit(double value);
    uint8_t limitTariff(uint8_t flag, uint8_t& tariff);  // _ReadWriteLimTarif
    uint8_t setDisplayItem(uint8_t item);

    // Raw memory.
    uint8_t readRamCell(uint16_t address, uint8_t count, uint8_t& value);
    uint8_t writeRamCell(uint16_t address, uint8_t count, uint8_t value);
    uint8_t readEepromCell(uint16_t address, uint8_t count, uint8_t& value);
    uint8_t writeEepromCell(uint16_t address, uint8_t count, uint8_t value);

    // Energy registers, power and maxima.
    uint8_t readTariffValue(uint8_t tariff, uint8_t period, double& value);
    uint8_t readDayStartValue(uint8_t tariff, uint8_t day, double& value);
    uint8_t readMaxPower(double& value);  // _Max_power
    uint8_t readMonthMaxPower(uint8_t monthsBack, double& power);
    uint8_t readPower(double& value);     // _ReadMPower
    int32_t profileKept();                // _GetPoluchas

    // Half-hour profile and the October repeated hour.
    uint8_t readProfile(DateTime start, std::span<PeriodEnergy> records);
    uint8_t readSavedRepeatedHour(std::span<PeriodEnergy, 2> records);
    uint8_t keepRepeatedHour();   // _Dublicate
    uint8_t clearRepeatedHour();  // _ClearDublicate
    int32_t readChannelData(std::span<ChannelRequest> requests, int32_t& counter);

    // Tariff program and special dates.
    uint8_t loadSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule);
    uint8_t saveSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule);
    uint8_t loadSpecialDates(uint8_t month, std::span<SpecialDateEntry, kSpecialDatesPerCall> entries);
    uint8_t saveSpecialDates(uint8_t month, std::span<const SpecialDateEntry, kSpecialDatesPerMonth> entries);
    uint8_t reloadTariffProgram();
    int32_t packedTariffs(uint8_t start, std::array<uint8_t, 4>& bytes);  // _CallTarfSum

    // Journal. The cache of the merged journal lies in the program folder.
    void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
    // Tells the user (UTF-8) why the cache file is neither read nor written;
    // each problem once to each notice set.
    using Notice = std::function<void(const std::string&)>;
    void setNotice(Notice notice) {
        notice_ = std::move(notice);
        told_.clear();
    }
    uint8_t loadJournal(uint8_t mode, std::vector<JournalLine>& lines);
    // The meter entries the last loadJournal skipped because their contents
    // form no date (free entries are not counted).
    int32_t damagedJournalEntries() const { return damagedJournalEntries_; }
    // Merges the raw events of the last journal read with the cache; the
    // number of events kept, nullopt when the meter could not be read.
    std::optional<int> showJournal(int32_t rawCount);
    int32_t readJournalRing(std::vector<RingItem>& items);

private:
    bool hasAccess(uint8_t level) const { return state_.accessLevel >= level; }
    void setClocks(DateTime value);
    // Reads the status byte (RAM 8), clears and sets the given bits, writes it back.
    bool updateStatusByte(uint8_t clearMask, uint8_t setMask);
    uint8_t writeLimit(double value, uint32_t bound, uint16_t enableCell, uint16_t valueCell,
                       std::size_t valueCells);
    uint8_t readLimit(uint16_t enableCell, uint16_t valueCell, uint8_t valueCells, LimitValue& limit);

    // The clock the journal is dated by: the meter clock, or the computer's
    // clock while the meter clock is unknown.
    int64_t journalClockMinutes() const;
    void tellOnce(const std::string& problem);
    // Reads password 1 (EEPROM 624) and remembers it.
    std::optional<uint32_t> password1();
    // The points of a day schedule up to its 00:00 point; nullopt with
    // `failure` 36 (read failed) or 37 (an hour above 23).
    std::optional<std::vector<SchedulePoint>> schedulePoints(uint8_t month, uint8_t dayType,
                                                             uint8_t& failure);
    // A base-100 number of `count` RAM or EEPROM cells.
    std::optional<uint32_t> readBase100(bool ram, uint16_t cell, uint8_t count);
    std::optional<uint32_t> sumOfTariffs(bool ram, uint16_t (*cell)(uint8_t), uint8_t lastTariff);
    void serveChannelRequest(ChannelRequest& request);
    // Whether the meter has gone back to winter time past this half-hour of
    // the October change day.
    bool isAfterOctoberChange(const HalfHour& halfHour) const;

    DeviceState state_;
    MeterClock meterClock_;
    // Password 1 as last read from the meter or written by the library.
    std::optional<uint32_t> password1_;
    std::string programFolder_;
    Notice notice_;
    std::set<std::string> told_;
    std::vector<MeterEvent> rawEvents_;     // the last journal read, ring order
    std::vector<MeterEvent> mergedEvents_;  // what the merge kept
    std::array<uint8_t, 16> registerBytes_{};
    int32_t damagedJournalEntries_ = 0;
    const WallClock& wallClock_;
    MeterAccess access_;
};

}  // namespace varkell::jx6
