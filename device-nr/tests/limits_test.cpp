// Energy, energy-sum and power limits, relay-off permissions, the relays and
// the load configuration against the simulated meter.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Nr210State;
using Bytes = std::vector<uint8_t>;

// Checks the driver's limit, relay-off permission, relay and load configuration calls against the
// simulator. It compares both the request bytes sent and the values the simulator stores or
// returns. Values are scaled by 100 and cut to whole units, and the all-ones pattern stands for an
// unset limit, which reads back as -1. kInitial, kCurrent and kBoth select which energy limit is
// written: they become the top two bits of the tariff byte. Some calls are offered only by certain
// meter models and firmware, so those tests change the state, disconnect and connect again before
// checking.
constexpr uint8_t kInitial = 1;
constexpr uint8_t kCurrent = 2;
constexpr uint8_t kBoth = 3;

// Divisor 100 (decimal exponent 2) unless a test changes it.
class LimitsTest : public MeterTest {
protected:
    void SetUp() override { connectAndClear(); }
    // Starts from -99, so a read that does not fill the value stays visibly wrong.
    double readEnergy(uint8_t tariff, uint8_t kind) {
        double value = -99;
        EXPECT_EQ(meter.readEnergyLimit(tariff, kind, &value), 255);
        return value;
    }
};

TEST_F(LimitsTest, ThreeKindsOfEnergyLimits) {
    // Limits that were never set read back as -1.
    EXPECT_DOUBLE_EQ(readEnergy(2, kInitial), -1.0);
    EXPECT_DOUBLE_EQ(readEnergy(2, kCurrent), -1.0);

    ASSERT_EQ(meter.writeEnergyLimit(2, kInitial, 100.5), 255);
    EXPECT_DOUBLE_EQ(readEnergy(2, kInitial), 100.5);
    EXPECT_DOUBLE_EQ(readEnergy(2, kCurrent), -1.0);

    ASSERT_EQ(meter.writeEnergyLimit(2, kCurrent, 40.25), 255);
    EXPECT_DOUBLE_EQ(readEnergy(2, kInitial), 100.5);
    EXPECT_DOUBLE_EQ(readEnergy(2, kCurrent), 40.25);

    ASSERT_EQ(meter.writeEnergyLimit(7, kBoth, 7.77), 255);
    EXPECT_DOUBLE_EQ(readEnergy(7, kInitial), 7.77);
    EXPECT_DOUBLE_EQ(readEnergy(7, kCurrent), 7.77);

    const auto log = simulator.requestLog();
    // The first byte is the kind shifted six bits up, added to the tariff: kInitial with tariff 2
    // gives 0x40 + 2 = 0x42, and kCurrent gives 0x82.
    EXPECT_EQ(log[0], request(0x144, {0x42}));
    EXPECT_EQ(log[1], request(0x144, {0x82}));
    // 100.5 is sent as 10 050 units, 0x2742, least significant byte first. Log entries 3, 4, 6 and
    // 7 are the reads between the writes.
    EXPECT_EQ(log[2], request(0x145, {0x42, 0x42, 0x27, 0x00, 0x00}));
    EXPECT_EQ(log[5], request(0x145, {0x82, 0xB9, 0x0F, 0x00, 0x00}));
    // kBoth is 0xC0 plus tariff 7, and 7.77 becomes 777 units, which is 0x0309.
    EXPECT_EQ(log[8], request(0x145, {0xC7, 0x09, 0x03, 0x00, 0x00}));
}

TEST_F(LimitsTest, NegativeWritesClearAndReadBackAsUnset) {
    ASSERT_EQ(meter.writeEnergyLimit(0, kBoth, 1234.56), 255);
    // 1234.56 becomes 123 456 units, 0x01E240, sent as 0x40 0xE2 0x01 0x00.
    EXPECT_EQ(simulator.requestLog().back(), request(0x145, {0xC0, 0x40, 0xE2, 0x01, 0x00}));
    ASSERT_EQ(meter.writeEnergyLimit(0, kInitial, -5), 255);
    // A negative value is sent as all ones, which clears the limit. Writing only the initial kind
    // leaves the current limit at 1234.56.
    EXPECT_EQ(simulator.requestLog().back(), request(0x145, {0x40, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_DOUBLE_EQ(readEnergy(0, kInitial), -1.0);
    EXPECT_DOUBLE_EQ(readEnergy(0, kCurrent), 1234.56);

    ASSERT_EQ(meter.writeEnergySumLimit(kBoth, 12.5), 255);
    ASSERT_EQ(meter.writeEnergySumLimit(kCurrent, -0.01), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x149, {0x80, 0xFF, 0xFF, 0xFF, 0xFF}));
    double value = -99;
    ASSERT_EQ(meter.readEnergySumLimit(kInitial, &value), 255);
    EXPECT_DOUBLE_EQ(value, 12.5);
    ASSERT_EQ(meter.readEnergySumLimit(kCurrent, &value), 255);
    EXPECT_DOUBLE_EQ(value, -1.0);

    ASSERT_EQ(meter.writePowerLimit(3, 2.5), 255);
    // Power limits use three value bytes after the tariff: 2.5 becomes 250, which is 0xFA.
    EXPECT_EQ(simulator.requestLog().back(), request(0x147, {3, 0xFA, 0x00, 0x00}));
    ASSERT_EQ(meter.readPowerLimit(3, &value), 255);
    EXPECT_DOUBLE_EQ(value, 2.5);
    ASSERT_EQ(meter.writePowerLimit(3, -1), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x147, {3, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(meter.readPowerLimit(3, &value), 255);
    EXPECT_DOUBLE_EQ(value, -1.0);
}

TEST_F(LimitsTest, StoredValuesAtTheEdgeOfUnset) {
    simulator.update([](Nr210State& s) {
        s.energyLimitInitial[1] = 99'999'999;
        s.energyLimitInitial[2] = 100'000'000;
        s.powerLimits[1] = 0xFEFFFF;
        s.powerLimits[2] = 0xFF0000;
    });
    EXPECT_DOUBLE_EQ(readEnergy(1, kInitial), 999'999.99);
    // 99 999 999 units is the largest energy value that still reads as a number. 100 000 000 and
    // above read as unset.
    EXPECT_DOUBLE_EQ(readEnergy(2, kInitial), -1.0);
    double value = 0;
    ASSERT_EQ(meter.readPowerLimit(1, &value), 255);
    // 0xFEFFFF is 16 711 679 units, which reads as 167 116.79. 0xFF0000 reads as unset.
    EXPECT_DOUBLE_EQ(value, 167'116.79);
    ASSERT_EQ(meter.readPowerLimit(2, &value), 255);
    EXPECT_DOUBLE_EQ(value, -1.0);
}

// The fraction below a unit is cut off, not rounded; a value typed as 0.29
// still gives 29 although it is 28.999999... once scaled in binary.
TEST_F(LimitsTest, WritesCutTheFractionOff) {
    const struct {
        double value;
        uint32_t units;
    } cases[] = {{0.29, 29}, {1.239, 123}, {1.2399, 123}, {7.77, 777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(meter.writeEnergyLimit(0, kInitial, c.value), 255);
        EXPECT_EQ(simulator.state().energyLimitInitial[0], c.units);
        ASSERT_EQ(meter.writePowerLimit(0, c.value), 255);
        EXPECT_EQ(simulator.state().powerLimits[0], c.units);
        ASSERT_EQ(meter.writeEnergySumLimit(kInitial, c.value), 255);
        EXPECT_EQ(simulator.state().energySumLimitInitial, c.units);
    }
}

TEST_F(LimitsTest, ValuesThatCannotBeSentAreRefusedWithNothingSent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(meter.writeEnergyLimit(0, kInitial, nan), 35);
    // Each refusal returns 35 for a write or 36 for a read, and the empty log at the end shows
    // none of them sent a request.
    EXPECT_EQ(meter.writeEnergyLimit(0, kInitial, 1'000'000.0), 35);  // 100 000 000 reads back unset
    EXPECT_EQ(meter.writeEnergySumLimit(kBoth, nan), 35);
    EXPECT_EQ(meter.writeEnergySumLimit(kBoth, std::numeric_limits<double>::infinity()), 35);
    EXPECT_EQ(meter.writePowerLimit(0, nan), 35);
    // 167 116.80 would be stored as 0xFF0000, which reads as unset, so it is refused.
    EXPECT_EQ(meter.writePowerLimit(0, 167'116.80), 35);  // 0xFF0000 reads back unset
    EXPECT_EQ(meter.writeEnergyLimit(0, 0, 1.0), 35);
    EXPECT_EQ(meter.writeEnergyLimit(0, 4, 1.0), 35);
    EXPECT_EQ(meter.writeEnergyLimit(8, kInitial, 1.0), 35);  // would spill into the kind bits
    EXPECT_EQ(meter.writeEnergySumLimit(0, 1.0), 35);
    double value = 5;
    EXPECT_EQ(meter.readEnergyLimit(0, kBoth, &value), 36);
    EXPECT_EQ(meter.readEnergyLimit(0, 0, &value), 36);
    EXPECT_EQ(meter.readEnergyLimit(64, kInitial, &value), 36);
    // A refused energy-limit read leaves the value unchanged.
    EXPECT_DOUBLE_EQ(value, 5);
    EXPECT_EQ(meter.readEnergySumLimit(kBoth, &value), 36);
    EXPECT_DOUBLE_EQ(value, 0);  // cleared before anything else
    EXPECT_EQ(meter.allowLoadOff(3, 1), 36);
    uint8_t buffer[4] = {};
    EXPECT_EQ(meter.readRelayConfig(2, buffer), 36);
    EXPECT_EQ(meter.writeRelayConfig(2, 1), 35);
    EXPECT_TRUE(simulator.requestLog().empty());
}

TEST_F(LimitsTest, PowerLimitsNeedModel4OnFirmwareVersion1) {
    struct Case {
        uint8_t model;
        uint8_t firmware;
        bool offered;
    };
    // Power limits are offered on model 4 with firmware version 1 and on firmware version 2 of
    // model 1. Models 1 and 2 on firmware version 1 get a refusal, and nothing is sent.
    const Case cases[] = {{1, 1, false}, {2, 1, false}, {4, 1, true}, {1, 2, true}};
    for (const auto& c : cases) {
        simulator.update([&](Nr210State& s) {
            s.model = c.model;
            s.firmwareVersion = c.firmware;
        });
        // Model and firmware are taken at connection, so every case reconnects after changing the
        // state.
        meter.disconnect();
        connectAndClear();
        double value = 0;
        EXPECT_EQ(meter.readPowerLimit(0, &value), c.offered ? 255 : 36) << int(c.model) << "/" << int(c.firmware);
        EXPECT_EQ(meter.writePowerLimit(0, 1.0), c.offered ? 255 : 35);
        EXPECT_EQ(simulator.requestLog().empty(), !c.offered);
    }
}

TEST_F(LimitsTest, RelayOffPermissionsRelayConfigurationsAndTheLoadRelay) {
    ASSERT_EQ(meter.allowLoadOff(0, 1), 255);
    ASSERT_EQ(meter.allowLoadOff(1, 1), 255);
    ASSERT_EQ(meter.allowLoadOff(2, 1), 255);
    ASSERT_EQ(meter.allowLoadOff(1, 0), 255);
    auto log = simulator.requestLog();
    EXPECT_EQ(log[0], request(0x13A, {1}));
    // Permission kinds 0, 1 and 2 go out as commands 0x13A, 0x13C and 0x13B. The fourth call's
    // request is not checked here.
    EXPECT_EQ(log[1], request(0x13C, {1}));
    EXPECT_EQ(log[2], request(0x13B, {1}));
    FullMeterConfig config{};
    ASSERT_EQ(meter.readConfiguration(&config), 255);
    EXPECT_EQ(config.RelayOffOnEnergyLimits, 1);
    EXPECT_EQ(config.RelayOffOnPowerLimits, 1);
    // The energy-sum permission is 0 because kind 1 was allowed and then withdrawn by the fourth
    // call.
    EXPECT_EQ(config.RelayOffOnEnergySumLimit, 0);

    ASSERT_EQ(meter.writeRelayConfig(1, 3), 255);
    ASSERT_EQ(meter.writeRelayConfig(0, 2), 255);
    uint8_t buffer[4] = {9, 9, 9, 9};
    ASSERT_EQ(meter.readRelayConfig(1, buffer), 255);
    ASSERT_EQ(meter.readRelayConfig(0, buffer), 255);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(buffer[2], 2);
    // Reading relay n fills buffer[2 + n] only, so the first two bytes keep their 9s.
    EXPECT_EQ(buffer[3], 3);

    simulator.clearLog();
    ASSERT_EQ(meter.switchLoad(3), 255);  // the additional relay on
    ASSERT_EQ(meter.switchLoad(0), 255);  // the load relay off
    ASSERT_EQ(meter.switchLoad(2), 255);  // the load relay on
    log = simulator.requestLog();
    EXPECT_EQ(log[0], request(0x12B, {1}));
    EXPECT_EQ(log[1], request(0x12C, {0}));
    EXPECT_EQ(log[2], request(0x12B, {0}));
    uint8_t load = 9;
    uint8_t extra = 9;
    ASSERT_EQ(meter.readRelayState(&load, &extra), 255);
    EXPECT_EQ(load, 1);
    EXPECT_EQ(extra, 1);
    ASSERT_EQ(meter.switchLoad(1), 255);
    ASSERT_EQ(meter.readRelayState(&load, &extra), 255);
    // Switching with code 1 leaves the additional relay reading 0.
    EXPECT_EQ(extra, 0);
}

TEST_F(LimitsTest, LoadConfigurationOnlyOnCore2Model4) {
    uint8_t flag1 = 9;
    uint8_t flag2 = 9;
    uint16_t value = 9;
    // In the default state, load configuration is refused without any request.
    EXPECT_EQ(meter.readLoadConfig(&flag1, &flag2, &value), 36);
    EXPECT_EQ(meter.writeLoadConfig(1, 1, 5), 35);
    EXPECT_TRUE(simulator.requestLog().empty());

    simulator.update([](Nr210State& s) {
        s.model = 4;
        s.firmwareVersion = 1;
    });
    meter.disconnect();
    connectAndClear();
    ASSERT_EQ(meter.writeLoadConfig(0, 1, 0x1234), 255);
    // The flags become one byte with the second flag in bit 1, so (0, 1) gives 0x02. The value
    // 0x1234 follows least significant byte first.
    EXPECT_EQ(simulator.requestLog().back(), request(0x11E, {0x02, 0x34, 0x12}));
    ASSERT_EQ(meter.readLoadConfig(&flag1, &flag2, &value), 255);
    EXPECT_EQ(flag1, 0);
    EXPECT_EQ(flag2, 1);
    EXPECT_EQ(value, 0x1234);

    simulator.update([](Nr210State& s) {
        s.coreType = 1;
        s.model = 1;
        s.firmwareDateBcd = {0x04, 0x04, 0x07};
    });
    meter.disconnect();
    connectAndClear();
    // Core type 1 on model 1 is refused again, even after reconnecting, and no request is sent.
    EXPECT_EQ(meter.readLoadConfig(&flag1, &flag2, &value), 36);
    EXPECT_TRUE(simulator.requestLog().empty());
}

}  // namespace
}  // namespace varkell::nr::testing
