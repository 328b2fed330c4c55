#pragma once
// The JX6 device: every meter operation of the library as a plain C++ call
// over a Link, a monotonic clock and the computer's wall clock. The exports
// layer owns the one instance and translates records and texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device-jx6/correction_table.h"
#include "device-jx6/device_state.h"
#include "device-jx6/link.h"
#include "device-jx6/meter_access.h"
#include "device-jx6/meter_clock.h"
#include "device-jx6/meter_config.h"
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
};

struct LimitValue {
    double value = 0;
    bool enabled = false;
};

inline constexpr std::size_t kDisplayItems = 9;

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

private:
    bool hasAccess(uint8_t level) const { return state_.accessLevel >= level; }
    void setClocks(DateTime value);
    // Reads the status byte (RAM 8), clears and sets the given bits, writes it back.
    bool updateStatusByte(uint8_t clearMask, uint8_t setMask);
    uint8_t writeLimit(double value, uint32_t bound, uint16_t enableCell, uint16_t valueCell,
                       std::size_t valueCells);
    uint8_t readLimit(uint16_t enableCell, uint16_t valueCell, uint8_t valueCells, LimitValue& limit);

    DeviceState state_;
    MeterClock meterClock_;
    const WallClock& wallClock_;
    MeterAccess access_;
};

}  // namespace varkell::jx6
