// Every meter operation against the simulated meter: success, refusal,
// silence, a corrupt answer, a short answer and a request that never reached
// the channel; then the refusals made before anything is sent.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Fault;
using sim::Nr210State;
using Bytes = std::vector<uint8_t>;

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

std::chrono::sys_seconds simTime(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

struct Outputs {
    uint8_t byte = 0xEE;
    DateTime value = at(2020, 5, 6, 12, 34, 0);
    FullMeterConfig config{};
    MeterIdentity identity{};
    char text[256] = {};
};

struct OperationCase {
    const char* name;
    uint8_t failure;  // the answer to every failed exchange
    std::function<uint8_t(MeterNr&, Outputs&)> call;
    std::function<void(const Outputs&, const Nr210State&)> check;
};

FullMeterConfig sampleConfig() {
    FullMeterConfig c{};
    c.DecimalExponent = 2;
    c.IntervalCode = 1;
    c.WeekendTariffing = 1;
    c.DisplayTime = 9;
    c.UartSpeedCode = 3;
    return c;
}

const OperationCase kOperations[] = {
    {"ping", 20, [](MeterNr& m, Outputs&) { return m.ping(); }, nullptr},
    {"raw command", 2, [](MeterNr& m, Outputs&) { return m.writeCommand(0x001, 0); }, nullptr},
    {"read date", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(1, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2010, 3, 14, 12, 34, 0)); }},
    {"read time", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(2, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2020, 5, 6, 12, 0, 0)); }},
    {"read date and time", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(3, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2010, 3, 14, 12, 0, 0)); }},
    {"write date", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(1, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2011, 1, 2, 12, 0, 0)); }},
    {"write time", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(2, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2010, 3, 14, 3, 4, 5)); }},
    {"write date and time", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(3, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2011, 1, 2, 3, 4, 5)); }},
    {"read clock correction", 36, [](MeterNr& m, Outputs& o) { return m.readClockCorrection(&o.byte); },
     [](const Outputs& o, const Nr210State& s) { EXPECT_EQ(o.byte, s.clockCorrection); }},
    {"write clock correction", 35, [](MeterNr& m, Outputs&) { return m.writeClockCorrection(70); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clockCorrection, 70); }},
    {"correction mode", 35, [](MeterNr& m, Outputs&) { return m.setTimeCorrectionMode(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[0] & 0x40, 0x40); }},
    {"read configuration", 36, [](MeterNr& m, Outputs& o) { return m.readConfiguration(&o.config); },
     [](const Outputs& o, const Nr210State&) {
         EXPECT_EQ(o.config.TariffCount, 4);
         EXPECT_EQ(o.config.DecimalExponent, 2);
         EXPECT_EQ(o.config.IntervalCode, 1);
         EXPECT_EQ(o.config.UartSpeedCode, 2);
     }},
    {"write configuration", 35, [](MeterNr& m, Outputs&) { return m.writeConfiguration(sampleConfig()); },
     [](const Outputs&, const Nr210State& s) {
         EXPECT_EQ(s.config[0] & 0x0F, 0x02);
         EXPECT_EQ(s.config[1], 0x11);
         EXPECT_EQ(s.config[2], 0x33);  // speed 3, tariff count kept
         EXPECT_EQ(s.config[3], 9);
     }},
    {"read meter flag", 36, [](MeterNr& m, Outputs& o) { return m.readMeterFlag(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 1); }},
    {"read factory-number flag", 36, [](MeterNr& m, Outputs& o) { return m.readFactoryNumberFlag(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 0); }},
    {"set interval", 35, [](MeterNr& m, Outputs&) { return m.setInterval(2); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 3, 2); }},
    {"external tariffing", 35, [](MeterNr& m, Outputs&) { return m.setExternalTariffing(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x04, 0x04); }},
    {"summer time", 35, [](MeterNr& m, Outputs&) { return m.setSummerWinterTime(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x08, 0x08); }},
    {"weekend tariffing", 35, [](MeterNr& m, Outputs&) { return m.setWeekendTariffing(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x10, 0x10); }},
    {"password lock", 35, [](MeterNr& m, Outputs&) { return m.setPasswordLock(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[2] & 0x08, 0x08); }},
    {"uart config", 35, [](MeterNr& m, Outputs&) { return m.writeUartConfig(5, 1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[2] & 0xF0, 0xD0); }},
    {"display time", 35, [](MeterNr& m, Outputs&) { return m.setDisplayTime(17); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[3], 17); }},
    {"write current tariff", 35, [](MeterNr& m, Outputs&) { return m.writeCurrentTariff(3); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.currentTariff, 3); }},
    {"read current tariff", 36, [](MeterNr& m, Outputs& o) { return m.readCurrentTariff(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 0); }},
    {"clear tariffs", 35, [](MeterNr& m, Outputs&) { return m.clearTariffs(); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.tariffClears, 1); }},
    {"read KT", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KT, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 1); }},
    {"read KD", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KD, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 2); }},
    {"read KK", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KK, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 3); }},
    {"write KT", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KT, 40); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kt, 40); }},
    {"write KD", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KD, 41); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kd, 41); }},
    {"write KK", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KK, 42); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kk, 42); }},
    {"write address", 35, [](MeterNr& m, Outputs&) { return m.writeMeterAddress(300); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.address, 300); }},
    {"write password", 35, [](MeterNr& m, Outputs&) { return m.writeMeterPassword(1, 0x01020304); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.passwords[1], 0x01020304u); }},
    {"read meter code", 36, [](MeterNr& m, Outputs& o) { return m.readMeterCode(&o.identity); },
     [](const Outputs& o, const Nr210State& s) {
         EXPECT_EQ(o.identity.CoreType, s.coreType);
         EXPECT_EQ(o.identity.CodeBytes[6], 7);
         EXPECT_EQ(o.identity.CodeByte27, 0x27);
     }},
    {"write meter code", 35,
     [](MeterNr& m, Outputs& o) {
         o.identity.CodeBytes[0] = 0x99;
         o.identity.OptionWord = 0x4001;
         return m.writeMeterCode(o.identity);
     },
     [](const Outputs&, const Nr210State& s) {
         EXPECT_EQ(s.codeBytes[0], 0x99);
         EXPECT_EQ(s.optionWord, 0x4001);
     }},
    {"read factory number", 36, [](MeterNr& m, Outputs& o) { return m.readNumber(NumberKind::Factory, o.text); },
     [](const Outputs& o, const Nr210State&) { EXPECT_STREQ(o.text, "0012345"); }},
    {"write factory number", 35, [](MeterNr& m, Outputs&) { return m.writeNumber(NumberKind::Factory, "98765"); },
     [](const Outputs&, const Nr210State& s) {
         EXPECT_EQ(s.factoryNumber[0], '5');
         EXPECT_EQ(s.config[0] & 0x10, 0x10);
     }},
    {"read subscriber number", 36,
     [](MeterNr& m, Outputs& o) { return m.readNumber(NumberKind::Subscriber, o.text); },
     [](const Outputs& o, const Nr210State&) { EXPECT_STREQ(o.text, "AB-17"); }},
    {"write subscriber number", 35,
     [](MeterNr& m, Outputs&) { return m.writeNumber(NumberKind::Subscriber, "X1"); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.subscriberNumber[0], '1'); }},
    {"read battery", 36, [](MeterNr& m, Outputs& o) { return m.readBattery(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 100); }},
    {"write battery", 35, [](MeterNr& m, Outputs&) { return m.writeBattery(2); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.batteryMonths, 24); }},
};

enum class Failure { None, Refusal, Silence, BadCheck, ShortAnswer, NotSent };

class OperationTest : public MeterTest,
                      public ::testing::WithParamInterface<std::tuple<OperationCase, Failure>> {
protected:
    void SetUp() override {
        simulator.update([](Nr210State& s) {
            sim::storeNumber(s.factoryNumber, "0012345");
            sim::storeNumber(s.subscriberNumber, "AB-17");
        });
        connectAndClear();
    }
};

TEST_P(OperationTest, AnswersAsTheMeterDid) {
    const auto& [operation, failure] = GetParam();
    switch (failure) {
        case Failure::Refusal: link.faults().push({Fault::Refusal}); break;
        case Failure::Silence: link.faults().push({Fault::Silence}); break;
        case Failure::BadCheck: link.faults().push({Fault::BadCheck}); break;
        case Failure::ShortAnswer: link.faults().push({Fault::ShortAnswer}); break;
        case Failure::NotSent: link.reachesChannel = false; break;
        case Failure::None: break;
    }
    Outputs outputs;
    const Outputs before = outputs;
    const uint8_t result = operation.call(meter, outputs);
    if (failure == Failure::None) {
        ASSERT_EQ(result, 255);
        if (operation.check) operation.check(outputs, simulator.state());
        return;
    }
    EXPECT_EQ(result, operation.failure);
    // A failed read leaves the caller's value as it was.
    EXPECT_EQ(outputs.byte, before.byte);
    EXPECT_EQ(outputs.value, before.value);
}

std::string caseName(const ::testing::TestParamInfo<OperationTest::ParamType>& info) {
    static const char* kFailures[] = {"Ok", "Refused", "Silent", "BadCheck", "ShortAnswer", "NotSent"};
    std::string name = std::string(std::get<0>(info.param).name) + "_" +
                       kFailures[static_cast<int>(std::get<1>(info.param))];
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, OperationTest,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::Values(Failure::None, Failure::Refusal,
                                                              Failure::Silence, Failure::BadCheck,
                                                              Failure::ShortAnswer, Failure::NotSent)),
                         caseName);

// --- Refusals made before anything is sent

struct RefusedCase {
    const char* name;
    uint8_t result;
    std::function<uint8_t(MeterNr&)> call;
};

const RefusedCase kRefusedBeforeSending[] = {
    {"read clock kind 0", 36, [](MeterNr& m) { DateTime v = 0; return m.readDateTime(0, &v); }},
    {"read clock kind 4", 36, [](MeterNr& m) { DateTime v = 0; return m.readDateTime(4, &v); }},
    {"write clock kind 4", 35, [](MeterNr& m) { return m.writeDateTime(4, at(2010, 1, 1)); }},
    {"write clock before 2000", 35, [](MeterNr& m) { return m.writeDateTime(3, at(1999, 12, 31)); }},
    {"interval 3", 35, [](MeterNr& m) { return m.setInterval(3); }},
    {"external tariffing 2", 35, [](MeterNr& m) { return m.setExternalTariffing(2); }},
    {"summer time 2", 35, [](MeterNr& m) { return m.setSummerWinterTime(2); }},
    {"weekend 2", 35, [](MeterNr& m) { return m.setWeekendTariffing(2); }},
    {"password lock 2", 35, [](MeterNr& m) { return m.setPasswordLock(2); }},
    {"correction mode 2", 35, [](MeterNr& m) { return m.setTimeCorrectionMode(2); }},
    {"uart speed 8", 35, [](MeterNr& m) { return m.writeUartConfig(8, 0); }},
    {"current tariff 8", 35, [](MeterNr& m) { return m.writeCurrentTariff(8); }},
    {"password number 3", 35, [](MeterNr& m) { return m.writeMeterPassword(3, 1); }},
    {"address 0", 11, [](MeterNr& m) { return m.writeMeterAddress(0); }},
    {"address 65535", 11, [](MeterNr& m) { return m.writeMeterAddress(65535); }},
    {"address -5", 11, [](MeterNr& m) { return m.writeMeterAddress(-5); }},
    {"battery 22 years", 35, [](MeterNr& m) { return m.writeBattery(22); }},
    {"factory number of 121", 10, [](MeterNr& m) { return m.writeNumber(NumberKind::Factory, std::string(121, '1').c_str()); }},
    {"subscriber number of 121", 10, [](MeterNr& m) { return m.writeNumber(NumberKind::Subscriber, std::string(121, '1').c_str()); }},
    {"configuration with exponent 4", 35, [](MeterNr& m) {
         FullMeterConfig c = sampleConfig();
         c.DecimalExponent = 4;
         return m.writeConfiguration(c);
     }},
    {"raw command of 16 bytes", 2, [](MeterNr& m) { return m.writeCommand(0x001, 16); }},
};

class RefusedBeforeSending : public MeterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBeforeSending, SendsNothing) {
    connectAndClear();
    const int32_t divisorBefore = meter.divisor();
    EXPECT_EQ(GetParam().call(meter), GetParam().result);
    EXPECT_TRUE(simulator.requestLog().empty());
    EXPECT_EQ(meter.divisor(), divisorBefore);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, RefusedBeforeSending, ::testing::ValuesIn(kRefusedBeforeSending),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// --- Exact requests

TEST_F(MeterTest, ClockWriteSendsTheSevenBcdBytes) {
    connectAndClear();
    ASSERT_EQ(meter.writeDateTime(3, at(2010, 3, 14, 0, 0, 1)), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], request(0x121, {0x01, 0x00, 0x00, 0x00, 0x14, 0x03, 0x10}));
}

TEST_F(MeterTest, AddressWriteMovesLaterRequestsToTheNewAddress) {
    connectAndClear();
    ASSERT_EQ(meter.writeMeterAddress(300), 255);
    ASSERT_EQ(meter.ping(), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], request(0x116, {0x2C, 0x01}));
    EXPECT_EQ(log[1], request(0x001, {}, 111111, 300));
}

TEST_F(MeterTest, FactoryNumberGoesReversedInBlocksWithItsTerminator) {
    connectAndClear();
    ASSERT_EQ(meter.writeNumber(NumberKind::Factory, "12345678"), 255);
    auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], request(0x11B, {0x00, '8', '7', '6', '5', '4', '3', '2', '1'}));
    EXPECT_EQ(log[1], request(0x11B, {0x01, 0, 0, 0, 0, 0, 0, 0, 0}));

    simulator.clearLog();
    char text[256];
    ASSERT_EQ(meter.readNumber(NumberKind::Factory, text), 255);
    EXPECT_STREQ(text, "12345678");
    log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], request(0x11A, {0x00}));
    EXPECT_EQ(log[1], request(0x11A, {0x01}));
}

TEST_F(MeterTest, NumberOf120CharactersFillsAllBlocksWithoutTerminator) {
    connectAndClear();
    std::string number;
    for (int i = 0; i < 120; ++i) number.push_back(static_cast<char>('0' + i % 10));
    ASSERT_EQ(meter.writeNumber(NumberKind::Subscriber, number.c_str()), 255);
    EXPECT_EQ(simulator.requestsWithCommand(0x119).size(), 15u);
    char text[256];
    ASSERT_EQ(meter.readNumber(NumberKind::Subscriber, text), 255);
    EXPECT_EQ(std::string(text), number);
    EXPECT_EQ(simulator.requestsWithCommand(0x118).size(), 15u);
}

// --- Library state that follows the meter only on success

TEST_F(MeterTest, RefusedIntervalOrConfigurationKeepsIntervalAndDivisor) {
    connectAndClear();
    ASSERT_EQ(meter.description().Config.IntervalCode, 1);
    ASSERT_EQ(meter.divisor(), 100);

    link.faults().push({Fault::Refusal});
    EXPECT_EQ(meter.setInterval(2), 35);
    EXPECT_EQ(meter.description().Config.IntervalCode, 1);

    FullMeterConfig config = sampleConfig();
    config.DecimalExponent = 3;
    config.IntervalCode = 0;
    link.faults().push({Fault::Refusal});
    EXPECT_EQ(meter.writeConfiguration(config), 35);
    EXPECT_EQ(meter.divisor(), 100);
    EXPECT_EQ(meter.description().Config.IntervalCode, 1);

    EXPECT_EQ(meter.writeConfiguration(config), 255);
    EXPECT_EQ(meter.divisor(), 1000);
    EXPECT_EQ(meter.description().Config.IntervalCode, 0);
    EXPECT_EQ(meter.setInterval(2), 255);
    EXPECT_EQ(meter.description().Config.IntervalCode, 2);
}

TEST_F(MeterTest, ReadOnlyPasswordReadsButCannotWrite) {
    ASSERT_EQ(connect("333333"), 255);
    uint8_t kt = 0;
    EXPECT_EQ(meter.readCoefficient(Coefficient::KT, &kt), 255);
    EXPECT_EQ(meter.writeCoefficient(Coefficient::KT, 9), 35);
    EXPECT_EQ(simulator.state().kt, 1);
}

TEST_F(MeterTest, StaleAnswerBytesNeverDecode) {
    connectAndClear();
    uint8_t value = 0;
    ASSERT_EQ(meter.readCoefficient(Coefficient::KK, &value), 255);
    // A meter that executes the read but sends no data gives no value.
    simulator.addCommand(0x110, {sim::Nr210Meter::Access::Read,
                                 [](auto, Nr210State&) { return std::optional<Bytes>(Bytes{}); }});
    value = 0xEE;
    EXPECT_EQ(meter.readCoefficient(Coefficient::KT, &value), 36);
    EXPECT_EQ(value, 0xEE);
}

// --- Broadcasts

TEST_F(MeterTest, BroadcastsGoToEveryMeterAndRestoreTheAddress) {
    connectAndClear();
    EXPECT_EQ(meter.broadcastTimeSync(), 255);
    EXPECT_EQ(meter.broadcastCurrentTariff(2), 255);
    EXPECT_EQ(meter.broadcastCorrectionTime(at(2011, 6, 7, 8, 9, 10)), 255);
    EXPECT_EQ(meter.testSeal(), 255);
    EXPECT_EQ(meter.broadcastPing(), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], request(0x003, {}, 111111, 0xFFFF));
    EXPECT_EQ(log[1], request(0x011, {2}, 111111, 0xFFFF));
    EXPECT_EQ(log[2], request(0x121, {0x10, 0x09, 0x08, 0x02, 0x07, 0x06, 0x11}, 111111, 0xFFFF));
    EXPECT_EQ(log[3], request(0x14F, {0x01, 0x00}, 111111, 0xFFFF));
    EXPECT_EQ(log[4], request(0x001, {}, 111111, 0xFFFF));
    const auto state = simulator.state();
    EXPECT_EQ(state.timeSyncs, 1);
    EXPECT_EQ(state.currentTariff, 2);
    EXPECT_EQ(state.clock, simTime(2011, 6, 7, 8, 9, 10));
    EXPECT_EQ(state.sealTests, 1);
    EXPECT_EQ(meter.requestHead().destination, 1);
}

TEST_F(MeterTest, BroadcastThatNeverLeftIsAnError) {
    connectAndClear();
    link.reachesChannel = false;
    EXPECT_EQ(meter.broadcastTimeSync(), 2);
    EXPECT_EQ(meter.broadcastPing(), 2);
    EXPECT_EQ(meter.broadcastCurrentTariff(1), 2);
    EXPECT_EQ(meter.testSeal(), 2);
    EXPECT_EQ(meter.requestHead().destination, 1);
}

// --- Battery by core type and model

TEST_F(MeterTest, BatteryResourceByCoreTypeAndModel) {
    struct Case {
        uint8_t coreType, model, d1, d2, expected;
    };
    const Case cases[] = {
        {2, 1, 0, 150, 100}, {2, 1, 0, 102, 5},  {2, 1, 0, 100, 5},  {2, 1, 0, 99, 0},
        {2, 2, 0, 120, 45},  {2, 4, 0, 130, 65}, {2, 3, 0, 150, 55}, {2, 3, 0, 199, 100},
        {1, 1, 0, 255, 255}, {1, 1, 0, 50, 0},   {1, 1, 200, 50, 25}, {1, 2, 3, 2, 67},
        {1, 1, 10, 250, 100},
    };
    for (const auto& c : cases) {
        simulator.update([&](Nr210State& s) {
            s.coreType = c.coreType;
            s.model = c.model;
            s.firmwareVersion = 1;
            s.firmwareDateBcd = {0x04, 0x04, 0x07};
            s.battery = {c.d1, c.d2};
        });
        meter.disconnect();
        ASSERT_EQ(connect(), 255);
        uint8_t percent = 0xEE;
        EXPECT_EQ(meter.readBattery(&percent), 255);
        EXPECT_EQ(percent, c.expected) << int(c.coreType) << "/" << int(c.model) << " d1 " << int(c.d1)
                                       << " d2 " << int(c.d2);
    }
}

TEST_F(MeterTest, CorrectionTableFollowsTheCoreType) {
    connectAndClear();
    std::array<ClockCorrectionEntry, kCorrectionTableRows> rows{};
    EXPECT_EQ(meter.getCorrectionTable(rows), 255);
    EXPECT_EQ(rows[62].Code, 31);
    EXPECT_EQ(rows[63].Frequency, 0.0);
    EXPECT_TRUE(simulator.requestLog().empty());
}

}  // namespace
}  // namespace varkell::nr::testing
