// Connecting to the simulated meter: what it reads, the factory-number check,
// the meter description, and the failures (silence, refusal, broken clock).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device-jx6/tests/bench.h"
#include "sim/jx6/jx6_memory_map.h"

namespace varkell::jx6 {
namespace {

using testing::at;
using testing::Bench;
using testing::simTime;
using sim::Fault;

// Connecting reads RAM 11 for the config byte, EEPROM 140 for model and variant, then the date and
// the time: four requests.
TEST(Jx6Connection, ReadsConfigurationModelAndClock) {
    Bench bench;
    bench.meter.setRam(11, {0xCB});
    bench.meter.setEeprom(140, {16, 5});
    bench.meter.setClock(simTime(2024, 10, 27, 10, 31, 15), true);
    const auto outcome = bench.connect();
    EXPECT_EQ(outcome.result, 255);
    // checkResult 2 means no factory-number check was asked for.
    EXPECT_EQ(outcome.checkResult, 2);
    const auto& state = bench.device.state();
    EXPECT_TRUE(state.connected);
    // With no level given, the connection runs at access level 3.
    EXPECT_EQ(state.accessLevel, 3);
    EXPECT_EQ(state.configByte, 0xCB);
    // Divisor 1000 follows from config byte 0xCB, as in the codec test.
    EXPECT_EQ(state.divisor, 1000u);
    EXPECT_EQ(state.modelCode, 16);
    EXPECT_EQ(state.variantCode, 5);
    EXPECT_TRUE(state.summerTime);
    EXPECT_EQ(state.lastClockValue, at(2024, 10, 27, 10, 31, 15));
    EXPECT_EQ(bench.device.meterClock(), at(2024, 10, 27, 10, 31, 15));
    EXPECT_EQ(bench.requests().size(), 4u);
}

TEST(Jx6Connection, MeterClockRunsFromTheMonotonicClock) {
    Bench bench;
    // Two seconds before midnight, without summer time.
    bench.meter.setClock(simTime(2024, 10, 27, 23, 59, 58));
    ASSERT_EQ(bench.connect().result, 255);
    // 2.5 seconds later the running copy has crossed into 28 October with no half second showing,
    // while the value read at connection stays.
    bench.monotonic.advance(2500);
    EXPECT_EQ(bench.device.meterClock(), at(2024, 10, 28, 0, 0, 0));
    EXPECT_EQ(bench.device.state().lastClockValue, at(2024, 10, 27, 23, 59, 58));
}

TEST(Jx6Connection, BrokenClockStillConnectsWithClocksAtZero) {
    Bench bench;
    // Month 13 makes the read clock invalid; the connection still succeeds, and both clock values
    // are zero.
    bench.meter.breakClock({0, 0, 0, 0, 13, 24});
    EXPECT_EQ(bench.connect().result, 255);
    EXPECT_EQ(bench.device.state().lastClockValue, 0.0);
    EXPECT_EQ(bench.device.meterClock(), 0.0);
}

TEST(Jx6Connection, FailuresAnswer20) {
    struct Case {
        const char* name;
        int failingRequest;  // 0-based
        Fault fault;
    };
    // failingRequest indexes the connection's reads: 0 the config read, 1 the model, 2 the date, 3
    // the time.
    const Case cases[] = {
        {"silent meter", 0, Fault::Silence},
        {"bad check on the model read", 1, Fault::BadCheck},
        {"refused date read", 2, Fault::Refusal},
        {"short time answer", 3, Fault::ShortAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        // The first answers come after noise on the line, then one fails.
        for (int i = 0; i < c.failingRequest; ++i) bench.faults.push({Fault::Noise});
        // A noisy answer is still taken without a resend, and one failure ends the connection at
        // once, so exactly failingRequest + 1 requests leave.
        bench.faults.push({c.fault});
        const auto outcome = bench.connect();
        EXPECT_EQ(outcome.result, 20);
        EXPECT_FALSE(bench.device.state().connected);
        EXPECT_EQ(bench.requests().size(), static_cast<std::size_t>(c.failingRequest + 1));
    }
}

// The meter answers a wrong password with a refusal: access refused (40),
// not a missing meter.
TEST(Jx6Connection, WrongPasswordIsRefused) {
    Bench bench;
    // None of the three passwords set is 4444, so the first read is refused and nothing more is
    // sent.
    bench.meter.setPassword(1, 1111);
    bench.meter.setPassword(2, 2222);
    bench.meter.setPassword(3, 3333);
    EXPECT_EQ(bench.connect("4444").result, 40);
    EXPECT_EQ(bench.requests().size(), 1u);
    EXPECT_FALSE(bench.device.state().connected);
    // The right password connects on the same bench.
    EXPECT_EQ(bench.connect("3333").result, 255);
}

TEST(Jx6Connection, PasswordOutOfRangeAnswers20WithoutSending) {
    Bench bench;
    // 4294967296 does not fit in 32 bits and is refused with 20 before anything is sent; the level
    // stays at 3.
    EXPECT_EQ(bench.connect("4294967296").result, 20);
    EXPECT_TRUE(bench.requests().empty());
    EXPECT_EQ(bench.device.state().accessLevel, 3);
}

TEST(Jx6Connection, PasswordTexts) {
    struct Case {
        const char* text;
        uint32_t password;
    };
    // Texts that are not a whole number give 0, a leading + is taken, and -1 wraps to 0xFFFFFFFF
    // while -4294967296 gives 0; giving the meter each expected password shows the library sent
    // exactly that.
    const Case cases[] = {{"0", 0}, {"-1", 0xFFFFFFFF}, {"abc", 0}, {"", 0}, {"4294967295", 0xFFFFFFFF},
                          {"12x", 0}, {"+17", 17}, {"-4294967296", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Bench bench;
        bench.meter.setPassword(3, c.password);
        EXPECT_EQ(bench.connect(c.text).result, 255);
        EXPECT_EQ(bench.device.state().password, c.password);
    }
}

TEST(Jx6Connection, SilenceAtTheBroadcastAddressAnswers36) {
    Bench bench;
    bench.faults.push({Fault::Silence});
    // At address 255 silence answers 36, not the 20 a silent meter at its own address gives.
    EXPECT_EQ(bench.connect("0", 255).result, 36);
    EXPECT_EQ(bench.requests().size(), 1u);
}

TEST(Jx6Connection, FactoryNumberCheck) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stored;
        uint8_t flag;
        const char* expected;
        uint8_t result;
    };
    // The stored bytes go to EEPROM 44: with the flag set the result is 1 for equal and 0 for
    // different, and a flag of 0 gives 2 whatever the text.
    const Case cases[] = {
        {"equal", {0x67, 0x45, 0x23, 0x1B}, 1, "1B234567", 1},
        {"different", {0x67, 0x45, 0x23, 0x1B}, 1, "1B234568", 0},
        {"six digits when d4 is 0", {0x56, 0x34, 0x12, 0x00}, 1, "123456", 1},
        {"not asked", {0x67, 0x45, 0x23, 0x1B}, 0, "1B234567", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        bench.meter.setEeprom(44, c.stored);
        const auto outcome = bench.connect("0", 1, c.flag, c.expected);
        EXPECT_EQ(outcome.result, 255);
        EXPECT_EQ(outcome.checkResult, c.result);
    }
}

TEST(Jx6Description, HeadAfterConnection) {
    Bench bench;
    // Before connecting there is no description and no request.
    EXPECT_FALSE(bench.device.description());
    EXPECT_TRUE(bench.requests().empty());

    // Config byte 0xCB gives the description tariff code 3 and decimal code 1.
    bench.meter.setRam(57, {0xFC});
    bench.meter.setRam(11, {0xCB});
    bench.meter.setClock(simTime(2024, 3, 5, 6, 7, 8));
    ASSERT_EQ(bench.connect().result, 255);
    bench.monotonic.advance(5000);
    const auto head = bench.device.description();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->modelCode, 32);
    EXPECT_EQ(head->variantCode, 3);
    // kdAndAddress holds 4 in its high byte and the address 1 in its low byte.
    EXPECT_EQ(head->kdAndAddress, 4u * 256 + 1);
    EXPECT_EQ(head->config.tariffCode, 3);
    EXPECT_EQ(head->config.decimalCode, 1);
    EXPECT_EQ(head->intervalCode, 1);
    EXPECT_EQ(head->versionCode, 2);
    // The description reports the clock from connection time, not the 5 seconds advanced since.
    EXPECT_EQ(head->lastClockValue, at(2024, 3, 5, 6, 7, 8));

    bench.faults.push({Fault::Silence});
    // A silent meter yields no description, even while connected.
    EXPECT_FALSE(bench.device.description());
}

TEST(Jx6LinkOperations, ConnectTestAndTimeSync) {
    Bench bench;
    bench.connectAndClear();
    // A link test answers 2 when the meter replies and 0 on silence.
    EXPECT_EQ(bench.device.connectTest(), 2);
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.connectTest(), 0);

    // After the broadcast sync the state's network address is back to the meter's own 1.
    EXPECT_EQ(bench.device.broadcastTimeSync(), 255);
    EXPECT_EQ(bench.meter.timeSyncCount(), 1);
    EXPECT_EQ(bench.device.state().networkAddress, 1);

    // showCurrentDate answers 1 and puts 0xF4 into RAM cell 9; a refusal answers 0.
    EXPECT_EQ(bench.device.showCurrentDate(), 1);
    EXPECT_EQ(bench.meter.ram(9), std::vector<uint8_t>{0xF4});
    bench.faults.push({Fault::Refusal});
    EXPECT_EQ(bench.device.showCurrentDate(), 0);
}

TEST(Jx6LinkOperations, NothingLeavesWithoutAChannel) {
    Bench bench;
    bench.connectAndClear();
    // With no channel bound, nothing is sent, the read answers 36 and kt keeps its value.
    bench.link.channelBound = false;
    uint8_t kt = 77;
    EXPECT_EQ(bench.device.readKt(kt), 36);
    EXPECT_EQ(kt, 77);
    EXPECT_TRUE(bench.requests().empty());
}

// A meter that answers with the bare kind as its status and fills the
// start byte, addresses and cell otherwise than by echoing the request
// (measured: a write answered 0x90 was taken for a failure, the request sent
// again four times and the EEPROM copy never written).
TEST(Jx6LinkOperations, AMeterAnsweringWithABareStatusIsUnderstood) {
    struct Case {
        const char* name;
        std::function<int(Device&)> operation;
        std::function<void(sim::Jx6Meter&)> expectMeter;
        int requests;
    };
    // Each case gives an operation, what the meter must hold afterwards, and how many requests it
    // sends: 2 for the KT write, 1 for each read, 3 for the kind 3 clock write, so nothing is
    // resent.
    const Case cases[] = {
        {"KT write: RAM, then EEPROM", [](Device& d) { return int{d.writeKt(5)}; },
         [](sim::Jx6Meter& m) {
             EXPECT_EQ(m.ram(sim::jx6map::kKt), std::vector<uint8_t>{5});
             EXPECT_EQ(m.eeprom(614), std::vector<uint8_t>{5});
         },
         2},
        {"KT read", [](Device& d) {
             uint8_t kt = 0;
             const uint8_t result = d.readKt(kt);
             EXPECT_EQ(kt, 40);
             return int{result};
         },
         {}, 1},
        {"factory number read", [](Device& d) {
             std::string number;
             const uint8_t result = d.readFactoryNumber(number);
             EXPECT_EQ(number, "1N234567");
             return int{result};
         },
         {}, 1},
        {"link test", [](Device& d) { return d.connectTest() == 2 ? 255 : 0; }, {}, 1},
        {"clock kind 3", [](Device& d) { return int{d.writeDateTime(3, at(2024, 10, 27, 10, 31, 15))}; },
         [](sim::Jx6Meter& m) { EXPECT_EQ(m.clock(), simTime(2024, 10, 27, 10, 31, 15)); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        bench.meter.setAnswerStyle(sim::Jx6Meter::AnswerStyle::BareStatus);
        // A known KT of 40 for the read case.
        bench.meter.setRam(sim::jx6map::kKt, {40});
        bench.connectAndClear();
        EXPECT_EQ(c.operation(bench.device), 255);
        EXPECT_EQ(static_cast<int>(bench.requests().size()), c.requests);
        if (c.expectMeter) c.expectMeter(bench.meter);
    }
    // A refusal is still a refusal.
    Bench bench;
    // Under the bare-status style a refused read still answers 36 and leaves kt as it was.
    bench.meter.setAnswerStyle(sim::Jx6Meter::AnswerStyle::BareStatus);
    bench.connectAndClear();
    bench.faults.push({Fault::Refusal});
    uint8_t kt = 77;
    EXPECT_EQ(bench.device.readKt(kt), 36);
    EXPECT_EQ(kt, 77);
}

}  // namespace
}  // namespace varkell::jx6
