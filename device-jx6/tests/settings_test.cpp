// Configuration, numbers, coefficients, passwords, battery, switches, limits,
// display item and raw memory against the simulated meter, with the arguments
// that are refused before anything is sent.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::Bench;
using testing::Bytes;
using testing::hex;

class Jx6SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { bench.connectAndClear(); }
    Bench bench;
};

TEST(Jx6Settings, ConfigurationRoundTrip) {
    Bench bench;
    bench.meter.setRam(11, {0x08});
    bench.connectAndClear();
    EXPECT_EQ(bench.device.writeConfiguration({1, 0, 1, 0, 2, 0}), 255);
    EXPECT_EQ(bench.meter.ram(11), Bytes{0x7C});
    EXPECT_EQ(bench.meter.eeprom(616), Bytes{0x7C});
    EXPECT_EQ(bench.device.state().divisor, 100u);
    MeterConfig read;
    EXPECT_EQ(bench.device.readConfiguration(read), 255);
    EXPECT_EQ(read.tariffCode, 1);
    EXPECT_EQ(read.summerWinterSwitch, 0);

    EXPECT_EQ(bench.device.writeConfiguration({3, 1, 0, 0, kKeepDecimalCode, 1}), 255);
    EXPECT_EQ(bench.device.state().divisor, 100u);
    EXPECT_EQ(bench.device.readConfiguration(read), 255);
    EXPECT_EQ(read.summerWinterSwitch, 1);
    EXPECT_EQ(read.decimalCode, 2);
}

TEST_F(Jx6SettingsTest, AddressWriteMovesLaterRequests) {
    EXPECT_EQ(bench.device.writeNetworkAddress(7), 255);
    EXPECT_EQ(bench.meter.eeprom(617), Bytes{7});
    EXPECT_EQ(bench.meter.ram(40), Bytes{7});
    uint8_t address = 0;
    EXPECT_EQ(bench.device.readNetworkAddress(address), 255);
    EXPECT_EQ(address, 7);
    EXPECT_EQ(bench.requests().back()[1], 7);

    // A failed read leaves the caller's byte alone.
    bench.faults.push({Fault::Silence});
    address = 99;
    EXPECT_EQ(bench.device.readNetworkAddress(address), 36);
    EXPECT_EQ(address, 99);
}

TEST_F(Jx6SettingsTest, NumbersRoundTrip) {
    EXPECT_EQ(bench.device.writeFactoryNumber("1N234567"), 255);
    EXPECT_EQ(bench.meter.eeprom(44, 4), hex("67 45 23 1B"));
    std::string text;
    EXPECT_EQ(bench.device.readFactoryNumber(text), 255);
    EXPECT_EQ(text, "1N234567");
    EXPECT_EQ(bench.device.writeFactoryNumber("12345"), 255);
    EXPECT_EQ(bench.device.readFactoryNumber(text), 255);
    EXPECT_EQ(text, "00012345");

    EXPECT_EQ(bench.device.writeSubscriberNumber("123"), 255);
    EXPECT_EQ(bench.device.readSubscriberNumber(text), 255);
    EXPECT_EQ(text, "0000000000000123");
}

TEST_F(Jx6SettingsTest, CoefficientsAndTheirStoredForms) {
    EXPECT_EQ(bench.device.writeKd(4), 255);
    EXPECT_EQ(bench.meter.ram(57), Bytes{0xFC});
    EXPECT_EQ(bench.meter.eeprom(613), Bytes{0xFC});
    uint8_t value = 0;
    EXPECT_EQ(bench.device.readKd(value), 255);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(bench.device.writeKt(100), 255);
    EXPECT_EQ(bench.meter.eeprom(614), Bytes{100});
    EXPECT_EQ(bench.device.readKt(value), 255);
    EXPECT_EQ(value, 100);
}

TEST_F(Jx6SettingsTest, PasswordOneOrTwoSignsLaterRequests) {
    EXPECT_EQ(bench.device.writePassword(2, 0x01020304), 255);
    EXPECT_EQ(bench.meter.eeprom(632, 4), hex("01 02 03 04"));
    EXPECT_EQ(bench.device.state().password, 0u);
    EXPECT_EQ(bench.device.writePassword(1, 0x11223344), 255);
    EXPECT_EQ(bench.meter.eeprom(628, 4), hex("11 22 33 44"));
    EXPECT_EQ(bench.device.state().password, 0x11223344u);
    uint8_t kt = 0;
    EXPECT_EQ(bench.device.readKt(kt), 255);
    EXPECT_EQ(bench.requests().back(), hex("28 01 00 EE DD CC BB 81 00 3A"));
    EXPECT_EQ(bench.device.writePassword(3, 1), 0);
}

TEST_F(Jx6SettingsTest, BatteryResource) {
    bench.meter.setRam(8, {0x0F});
    EXPECT_EQ(bench.device.writeBatteryResource(5), 255);
    EXPECT_EQ(bench.meter.eeprom(622, 2), hex("3C 3C"));
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x07});
    uint8_t percent = 0;
    EXPECT_EQ(bench.device.readBatteryResource(percent), 255);
    EXPECT_EQ(percent, 100);
    bench.meter.setEeprom(622, {120, 30});
    EXPECT_EQ(bench.device.readBatteryResource(percent), 255);
    EXPECT_EQ(percent, 25);
    bench.meter.setEeprom(622, {1, 200});
    EXPECT_EQ(bench.device.readBatteryResource(percent), 255);
    EXPECT_EQ(percent, 255);
    EXPECT_EQ(bench.device.writeBatteryResource(0), 255);
    EXPECT_EQ(bench.meter.eeprom(622, 2), hex("FF FF"));
    EXPECT_EQ(bench.device.readBatteryResource(percent), 255);
    EXPECT_EQ(percent, 255);
}

TEST_F(Jx6SettingsTest, LoadSealAndConsumptionControl) {
    uint8_t connected = 9;
    EXPECT_EQ(bench.device.switchLoad(0, connected), 255);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(bench.device.switchLoad(2, connected), 255);
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x04});
    EXPECT_EQ(bench.device.switchLoad(0, connected), 255);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(bench.device.switchLoad(1, connected), 255);
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x00});

    bench.meter.setRam(8, {0x05});
    EXPECT_EQ(bench.device.clearSeal(), 255);
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x04});

    // Already disconnected: nothing more is sent.
    bench.clearLogs();
    EXPECT_EQ(bench.device.consumptionControl(0), 255);
    EXPECT_EQ(bench.requests().size(), 1u);
    EXPECT_EQ(bench.device.consumptionControl(1), 255);
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x00});
    // A refused command is a failure, not a success.
    bench.faults.push({Fault::Noise});
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.consumptionControl(0), 2);
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x00});
}

TEST_F(Jx6SettingsTest, ConsumptionControlOnlyForModel32OutsideVariants1_2_11_12) {
    for (const uint8_t variant : {1, 2, 11, 12}) {
        Bench other;
        other.meter.setEeprom(141, {variant});
        other.connectAndClear();
        EXPECT_EQ(other.device.consumptionControl(0), 2);
        EXPECT_TRUE(other.requests().empty());
    }
    Bench model16;
    model16.meter.setEeprom(140, {16});
    model16.connectAndClear();
    EXPECT_EQ(model16.device.consumptionControl(0), 2);
}

TEST_F(Jx6SettingsTest, LimitsRoundTrip) {
    bench.meter.setRam(8, {0x04});
    bench.meter.setEeprom(597, {1});
    EXPECT_EQ(bench.device.writeEnergyLimit(999.999), 255);
    EXPECT_EQ(bench.meter.eeprom(601, 3), hex("63 63 63"));
    EXPECT_EQ(bench.meter.eeprom(597), Bytes{0});
    EXPECT_EQ(bench.meter.ram(8), Bytes{0x00});
    LimitValue limit;
    EXPECT_EQ(bench.device.readEnergyLimit(limit), 255);
    EXPECT_DOUBLE_EQ(limit.value, 999.999);
    EXPECT_FALSE(limit.enabled);

    EXPECT_EQ(bench.device.writePowerLimit(9.999), 255);
    EXPECT_EQ(bench.meter.eeprom(599, 2), hex("63 63"));
    bench.meter.setEeprom(596, {0xFF});
    EXPECT_EQ(bench.device.readPowerLimit(limit), 255);
    EXPECT_DOUBLE_EQ(limit.value, 9.999);
    EXPECT_TRUE(limit.enabled);

    uint8_t tariff = 3;
    EXPECT_EQ(bench.device.limitTariff(1, tariff), 255);
    EXPECT_EQ(bench.meter.eeprom(598), Bytes{0xC0});
    tariff = 0;
    EXPECT_EQ(bench.device.limitTariff(0, tariff), 255);
    EXPECT_EQ(tariff, 3);
}

TEST(Jx6Settings, ScaledLimitsKeepTheDigitsTyped) {
    Bench bench;
    bench.meter.setRam(11, {0x04});  // divisor 100
    bench.connectAndClear();
    // 0.29 * 100 is 28.999999999999996 in binary floating point.
    EXPECT_EQ(bench.device.writePowerLimit(0.29), 255);
    EXPECT_EQ(bench.meter.eeprom(599, 2), hex("1D 00"));
    EXPECT_EQ(bench.device.writeEnergyLimit(9999.99), 255);
    EXPECT_EQ(bench.meter.eeprom(601, 3), hex("63 63 63"));
    EXPECT_EQ(bench.device.writePowerLimit(100.0), 10);
}

TEST_F(Jx6SettingsTest, DisplayItemsAndRawMemory) {
    EXPECT_EQ(bench.device.setDisplayItem(8), 255);
    EXPECT_EQ(bench.meter.ram(9), Bytes{0xE0});
    EXPECT_EQ(bench.device.writeRamCell(100, 1, 0x5A), 255);
    uint8_t value = 0;
    EXPECT_EQ(bench.device.readRamCell(100, 1, value), 255);
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(bench.device.writeEepromCell(8000, 1, 0xA5), 255);
    EXPECT_EQ(bench.device.readEepromCell(8000, 3, value), 255);
    EXPECT_EQ(value, 0xA5);
    // Past the end of the meter's memory the meter refuses.
    EXPECT_EQ(bench.device.readEepromCell(8190, 3, value), 36);
}

TEST_F(Jx6SettingsTest, MeterFlagPair) {
    uint8_t flag = 5;
    EXPECT_EQ(bench.device.readMeterFlag(flag), 255);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(bench.device.writeMeterFlag(), 35);
    EXPECT_TRUE(bench.requests().empty());
}

TEST_F(Jx6SettingsTest, ShortOrCorruptAnswersNeverDecodeAsValues) {
    struct Case {
        const char* name;
        Fault fault;
    };
    for (const Case c : {Case{"short", Fault::ShortAnswer}, Case{"bad check", Fault::BadCheck},
                         Case{"refused", Fault::Refusal}, Case{"silent", Fault::Silence}}) {
        SCOPED_TRACE(c.name);
        uint8_t kt = 77;
        bench.faults.push({c.fault});
        EXPECT_EQ(bench.device.readKt(kt), 36);
        EXPECT_EQ(kt, 77);
        LimitValue limit{5.0, true};
        bench.faults.push({c.fault});
        EXPECT_EQ(bench.device.readEnergyLimit(limit), 36);
        EXPECT_EQ(limit.value, 5.0);
        bench.faults.push({c.fault});
        EXPECT_EQ(bench.device.writeKt(5), 35);
    }
}

// Every refusal below happens before anything is sent.
struct RefusedCase {
    const char* name;
    std::function<uint8_t(Device&)> operation;
    uint8_t result;
};

TEST(Jx6RefusedArguments, NothingIsSent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RefusedCase cases[] = {
        {"tariff code 4", [](Device& d) { return d.writeConfiguration({4, 1, 0, 0, 0, 0}); }, 10},
        {"decimal code 4", [](Device& d) { return d.writeConfiguration({0, 1, 0, 0, 4, 0}); }, 10},
        {"factory number too long", [](Device& d) { return d.writeFactoryNumber("123456789"); }, 10},
        {"factory number letter", [](Device& d) { return d.writeFactoryNumber("1X234567"); }, 10},
        {"subscriber 17 digits", [](Device& d) { return d.writeSubscriberNumber("12345678901234567"); }, 10},
        {"subscriber non-digit", [](Device& d) { return d.writeSubscriberNumber("12-4"); }, 10},
        {"subscriber over 120", [](Device& d) { return d.writeSubscriberNumber(std::string(121, '1')); }, 35},
        {"KD 0", [](Device& d) { return d.writeKd(0); }, 3},
        {"KT 0", [](Device& d) { return d.writeKt(0); }, 3},
        {"KT 101", [](Device& d) { return d.writeKt(101); }, 3},
        {"password number 3", [](Device& d) { return d.writePassword(3, 1); }, 0},
        {"battery 21 years", [](Device& d) { return d.writeBatteryResource(21); }, 35},
        {"load mode 4", [](Device& d) { uint8_t s; return d.switchLoad(4, s); }, 36},
        {"load control 2", [](Device& d) { return static_cast<uint8_t>(d.consumptionControl(2)); }, 10},
        {"energy limit 1000 at divisor 1000", [](Device& d) { return d.writeEnergyLimit(1000.0); }, 10},
        {"energy limit negative", [](Device& d) { return d.writeEnergyLimit(-0.001); }, 10},
        {"energy limit NaN", [nan](Device& d) { return d.writeEnergyLimit(nan); }, 10},
        {"power limit infinite", [inf](Device& d) { return d.writePowerLimit(inf); }, 10},
        {"power limit 10 at divisor 1000", [](Device& d) { return d.writePowerLimit(10.0); }, 10},
        {"power limit huge", [](Device& d) { return d.writePowerLimit(1e300); }, 10},
        {"limit tariff 4", [](Device& d) { uint8_t t = 4; return d.limitTariff(1, t); }, 10},
        {"limit tariff 255", [](Device& d) { uint8_t t = 255; return d.limitTariff(1, t); }, 10},
        {"display item 9", [](Device& d) { return d.setDisplayItem(9); }, 10},
        {"raw RAM write of 2 cells", [](Device& d) { return d.writeRamCell(0, 2, 1); }, 10},
        {"raw EEPROM write of 0 cells", [](Device& d) { return d.writeEepromCell(0, 0, 1); }, 10},
        {"raw RAM read of 0 cells", [](Device& d) { uint8_t v; return d.readRamCell(0, 0, v); }, 36},
        {"raw EEPROM read of 6 cells", [](Device& d) { uint8_t v; return d.readEepromCell(0, 6, v); }, 36},
        {"clock read kind 0", [](Device& d) { DateTime v; return d.readDateTime(0, v); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        bench.connectAndClear();
        EXPECT_EQ(c.operation(bench.device), c.result);
        EXPECT_TRUE(bench.requests().empty());
    }
}

TEST(Jx6AccessLevels, WritesBeforeAConnectionAreRefused) {
    const RefusedCase cases[] = {
        {"configuration", [](Device& d) { return d.writeConfiguration({}); }, 40},
        {"address", [](Device& d) { return d.writeNetworkAddress(2); }, 40},
        {"factory number", [](Device& d) { return d.writeFactoryNumber("1"); }, 40},
        {"subscriber number", [](Device& d) { return d.writeSubscriberNumber("1"); }, 40},
        {"KD", [](Device& d) { return d.writeKd(1); }, 40},
        {"KT", [](Device& d) { return d.writeKt(1); }, 40},
        {"password", [](Device& d) { return d.writePassword(0, 1); }, 40},
        {"battery", [](Device& d) { return d.writeBatteryResource(1); }, 40},
        {"meter flag read", [](Device& d) { uint8_t f; return d.readMeterFlag(f); }, 40},
        {"meter flag write", [](Device& d) { return d.writeMeterFlag(); }, 40},
        {"raw RAM read", [](Device& d) { uint8_t v; return d.readRamCell(0, 1, v); }, 40},
        {"raw RAM write", [](Device& d) { return d.writeRamCell(0, 1, 0); }, 40},
        {"raw EEPROM read", [](Device& d) { uint8_t v; return d.readEepromCell(0, 1, v); }, 40},
        {"raw EEPROM write", [](Device& d) { return d.writeEepromCell(0, 1, 0); }, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        EXPECT_EQ(c.operation(bench.device), c.result);
        EXPECT_TRUE(bench.requests().empty());
    }
    Bench granted;
    granted.meter.setNetworkAddress(0);
    granted.device.grantFullAccess();
    uint8_t value = 0;
    EXPECT_EQ(granted.device.readRamCell(58, 1, value), 255);
    EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace varkell::jx6
