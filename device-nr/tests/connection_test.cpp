// The connection: its requests in order for both core types, the identity
// checks, the firmware gates with their messages, a meter with a broken clock,
// and the meter description handed to the plug-in.

#include <gtest/gtest.h>

#include <cstring>

#include "device-nr/date_time.h"
#include "device-nr/result_codes.h"
#include "device-nr/tests/simulator_link.h"
#include "platform/user_dialogs.h"

namespace varkell::nr::testing {
namespace {

using sim::Fault;
using sim::Nr210State;

// The expected texts are compared verbatim with the messages the meter shows through the dialog
// hook.
constexpr const char* kFirmwareMessage =
    "Программа не поддерживает данную версию прошивки счетчика. Пожалуйста, обновите программу.";
constexpr const char* kClockMessage = "Счетчик имеет сбой часов реального времени";

// Each logged request carries its command big-endian in bytes 10 and 11, and the list keeps the
// order the requests were sent in.
std::vector<uint16_t> commandsOf(const std::vector<sim::Nr210Meter::Data>& log) {
    std::vector<uint16_t> commands;
    for (const auto& request : log) commands.push_back(static_cast<uint16_t>(request[10] << 8 | request[11]));
    return commands;
}

// Core-type-1 settings the gate accepts (they match the core1_model1_v3 row), with an option word
// for the later check.
void makeCore1(Nr210State& s) {
    s.coreType = 1;
    s.model = 1;
    s.firmwareVersion = 3;
    s.firmwareDateBcd = {0x04, 0x04, 0x07};
    s.optionWord = 0x4000;
}

class ConnectionTest : public MeterTest {
protected:
    // Drains the shown-message queue, so the checks count only messages raised by the test body.
    void SetUp() override { takeShownMessages(); }
};

// The default simulator is core type 2. It is asked for identity, clock, configuration and KD, in
// that order. The meter clock starts at the simulator's 12:00:00 on 14 March 2010, and connect
// writes 2 into check.
TEST_F(ConnectionTest, Core2AsksIdentityClockConfigurationAndKd) {
    uint8_t check = 0;
    ConnectArguments arguments;
    arguments.destinationCell = 1;
    arguments.passwordText = "111111";
    ASSERT_EQ(meter.connect(arguments, &check), 255);
    EXPECT_EQ(commandsOf(simulator.requestLog()), (std::vector<uint16_t>{0x100, 0x120, 0x101, 0x112}));
    EXPECT_EQ(check, 2);
    EXPECT_TRUE(meter.isConnected());
    EXPECT_TRUE(takeShownMessages().empty());
    const auto& d = meter.description();
    EXPECT_EQ(d.Identity.CoreType, 2);
    EXPECT_EQ(d.Identity.Model, 1);
    EXPECT_EQ(d.Identity.FirmwareVersion, 4);
    EXPECT_DOUBLE_EQ(d.Identity.FirmwareDate, *makeDate(2010, 6, 15));
    EXPECT_EQ(d.KD, 2);
    EXPECT_EQ(d.Config.TariffCount, 4);
    EXPECT_EQ(meter.divisor(), 100);
    EXPECT_DOUBLE_EQ(meter.meterClock(), *makeDateTime({2010, 3, 14, 12, 0, 0, 0}));
}

// Core type 1 adds the meter code request 0x128 between configuration and KD. The identity keeps
// the option word 0x4000, but not the code bytes the meter sent.
TEST_F(ConnectionTest, Core1AlsoReadsTheMeterCodeAndKeepsOnlyItsOptionWord) {
    simulator.update([](Nr210State& s) {
        makeCore1(s);
        s.codeBytes = {9, 9, 9, 9, 9, 9, 9};
    });
    ASSERT_EQ(connect(), 255);
    EXPECT_EQ(commandsOf(simulator.requestLog()), (std::vector<uint16_t>{0x100, 0x120, 0x101, 0x128, 0x112}));
    EXPECT_EQ(meter.identity().OptionWord, 0x4000);
    EXPECT_EQ(meter.identity().CodeBytes[0], 0);
}

// A second connect answers 3 (already connected) without traffic, and disconnect sends nothing
// either.
TEST_F(ConnectionTest, SecondConnectAnswers3AndSendsNothing) {
    ASSERT_EQ(connect(), 255);
    simulator.clearLog();
    EXPECT_EQ(connect(), 3);
    EXPECT_TRUE(simulator.requestLog().empty());
    EXPECT_EQ(meter.disconnect(), 255);
    EXPECT_FALSE(meter.isConnected());
    EXPECT_TRUE(simulator.requestLog().empty());
}

// One gate row: the identity the simulator reports, the result code connect must return, and
// whether the firmware warning must be shown.
struct GateCase {
    const char* name;
    uint8_t coreType, model, firmware;
    std::array<uint8_t, 3> date;
    int32_t result;
    bool firmwareMessage;
};

class FirmwareGate : public ConnectionTest, public ::testing::WithParamInterface<GateCase> {};

// Every gate refusal answers 20, and only some refusals also show the single warning.
TEST_P(FirmwareGate, AcceptsOnlyKnownFirmware) {
    const GateCase& c = GetParam();
    simulator.update([&](Nr210State& s) {
        s.coreType = c.coreType;
        s.model = c.model;
        s.firmwareVersion = c.firmware;
        s.firmwareDateBcd = c.date;
    });
    EXPECT_EQ(connect(), c.result);
    EXPECT_EQ(meter.isConnected(), c.result == 255);
    const auto shown = takeShownMessages();
    if (c.firmwareMessage) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Внимание!");
        EXPECT_EQ(shown[0].text, kFirmwareMessage);
        EXPECT_EQ(shown[0].icon, VarkellIconWarning);
    } else {
        EXPECT_TRUE(shown.empty());
    }
}

// The rows accept core 1 model 1 v3 and model 2 v2, and core 2 model 1 v4, model 2 v3 and model 4
// v1. One version more, core-1 model 3 and core-2 models 0 and 3 are refused with the warning.
// Core 3, core-2 model 5, a core-1 date of 3 April 2007 or an invalid date are refused silently.
const GateCase kGateCases[] = {
    {"core1_model1_v3", 1, 1, 3, {0x04, 0x04, 0x07}, 255, false},
    {"core1_model1_v4", 1, 1, 4, {0x04, 0x04, 0x07}, 20, true},
    {"core1_model2_v2", 1, 2, 2, {0x04, 0x04, 0x07}, 255, false},
    {"core1_model2_v3", 1, 2, 3, {0x04, 0x04, 0x07}, 20, true},
    {"core1_model3", 1, 3, 1, {0x04, 0x04, 0x07}, 20, true},
    {"core1_dated_3_April_2007", 1, 1, 1, {0x03, 0x04, 0x07}, 20, false},
    {"core1_without_valid_date", 1, 1, 1, {0x3A, 0x04, 0x07}, 20, false},
    {"core2_model1_v4", 2, 1, 4, {0x01, 0x01, 0x05}, 255, false},
    {"core2_model1_v5", 2, 1, 5, {0x01, 0x01, 0x05}, 20, true},
    {"core2_model2_v3", 2, 2, 3, {0x01, 0x01, 0x05}, 255, false},
    {"core2_model3_v4", 2, 3, 4, {0x01, 0x01, 0x05}, 20, true},
    {"core2_model4_v1", 2, 4, 1, {0x01, 0x01, 0x05}, 255, false},
    {"core2_model4_v2", 2, 4, 2, {0x01, 0x01, 0x05}, 20, true},
    {"core2_model0", 2, 0, 1, {0x01, 0x01, 0x05}, 20, true},
    {"core3", 3, 1, 1, {0x01, 0x01, 0x05}, 20, false},
    {"core2_model5", 2, 5, 1, {0x01, 0x01, 0x05}, 20, false},
};

// The row's name becomes the parameter name in test output, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Firmware, FirmwareGate, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused core type stops right after the identity request, and the identity kept by the meter
// stays at its empty default, core type 0.
TEST_F(ConnectionTest, RefusedIdentityLeavesTheKeptIdentityAlone) {
    simulator.update([](Nr210State& s) { s.coreType = 3; });
    EXPECT_EQ(connect(), 20);
    EXPECT_EQ(meter.identity().CoreType, 0);
    EXPECT_EQ(commandsOf(simulator.requestLog()), (std::vector<uint16_t>{0x100}));
}

// The broken clock only warns, and connect still succeeds. The copy then runs from 0.0, so 3000 ms
// later it reads 3/86400 of a day.
TEST_F(ConnectionTest, BrokenClockIsReportedAndTheConnectionGoesOn) {
    simulator.update([](Nr210State& s) { s.clockBroken = true; });
    ASSERT_EQ(connect(), 255);
    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Ошибка!");
    EXPECT_EQ(shown[0].text, kClockMessage);
    EXPECT_EQ(shown[0].icon, VarkellIconWarning);
    EXPECT_DOUBLE_EQ(meter.meterClock(), 0.0);
    clock.advance(3000);
    EXPECT_DOUBLE_EQ(meter.meterClock(), 3.0 / 86400.0);
}

// The meter answers a wrong password with a refusal: access refused (40),
// not a missing meter; its text says so.
TEST_F(ConnectionTest, WrongPasswordIsRefusedWith40) {
    // Only the identity request goes out; the refusal stops the sequence.
    EXPECT_EQ(connect("123"), 40);
    EXPECT_FALSE(meter.isConnected());
    EXPECT_EQ(commandsOf(simulator.requestLog()), (std::vector<uint16_t>{0x100}));
    EXPECT_EQ(errorTextUtf8(40), "Доступ ограничен.");
}

// A silent answer and a link that never reaches the channel both end as 20. clear() drops the
// queued faults before the second case.
TEST_F(ConnectionTest, SilentMeterGives20) {
    link.faults().push({Fault::Silence});
    EXPECT_EQ(connect(), 20);
    link.faults().clear();
    link.reachesChannel = false;
    EXPECT_EQ(connect(), 20);
}

TEST_F(ConnectionTest, EveryFailingStepAfterIdentityGives20) {
    // The identity answers; each later step fails in turn (the clock read only
    // warns, so it is not among them).
    const std::vector<uint16_t> steps{0x101, 0x112};
    // Each round builds a fresh simulator, link and MeterNr, so one failing command cannot leak
    // into the next. The replaced handler answers with no data.
    for (uint16_t failing : steps) {
        sim::Nr210Meter meterSim;
        SimulatorLink simLink(meterSim);
        MeterNr core(simLink, clock, messages);
        meterSim.addCommand(failing, {sim::Nr210Meter::Access::Read,
                                      [](auto, Nr210State&) { return std::optional<sim::Nr210Meter::Data>(); }});
        ConnectArguments arguments;
        arguments.destinationCell = 1;
        arguments.passwordText = "111111";
        EXPECT_EQ(core.connect(arguments, nullptr), 20) << std::hex << failing;
        EXPECT_FALSE(core.isConnected());
    }
}

// Destination 0xFFFF makes connect send a ping, 0x001, before the usual sequence.
TEST_F(ConnectionTest, BroadcastAddressPingsFirst) {
    ConnectArguments arguments;
    arguments.destinationCell = 0xFFFF;
    arguments.passwordText = "111111";
    ASSERT_EQ(meter.connect(arguments, nullptr), 255);
    EXPECT_EQ(commandsOf(simulator.requestLog()), (std::vector<uint16_t>{0x001, 0x100, 0x120, 0x101, 0x112}));
}

// Bytes 5..8 of the first request carry the password. The simulator's first password is set to
// match, so connect("-1") succeeds and the four 0xFF bytes can be checked.
TEST_F(ConnectionTest, PasswordTextGoesAsTwosComplement) {
    simulator.update([](Nr210State& s) { s.passwords[0] = 0xFFFFFFFF; });
    ASSERT_EQ(connect("-1"), 255);
    const auto first = simulator.requestLog().front();
    EXPECT_EQ(std::vector<uint8_t>(first.begin() + 5, first.begin() + 9),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Only the low 16 bits of each cell are kept: 0x10203 gives source 0x0203 and 0x10001 gives
// destination 1. The extra text does not stop the connection.
TEST_F(ConnectionTest, ConnectStoresSourceAddressAndExtraText) {
    ConnectArguments arguments;
    arguments.sourceCell = 0x10203;
    arguments.destinationCell = 0x10001;
    arguments.passwordText = "111111";
    arguments.extraText = "anything";
    ASSERT_EQ(meter.connect(arguments, nullptr), 255);
    EXPECT_EQ(meter.requestHead().source, 0x0203);
    EXPECT_EQ(meter.requestHead().destination, 1);
}

// Before connect the call answers 2 (not connected), sends nothing and writes nothing into the
// block: bytes 0 and 583 keep the 0xAB fill.
TEST_F(ConnectionTest, DescriptionBeforeConnectingAnswers2AndLeavesTheBlock) {
    MeterDescription block;
    std::memset(&block, 0xAB, sizeof block);
    EXPECT_EQ(meter.getMeterDescription(&block), 2);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&block)[0], 0xAB);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&block)[583], 0xAB);
    EXPECT_TRUE(simulator.requestLog().empty());
}

// The description is assembled at call time. Its clock includes the 5000 ms since connect
// (12:00:05), and the factory number is the one the simulator stores.
TEST_F(ConnectionTest, DescriptionCarriesIdentityNumberClockKdAndAddress) {
    simulator.update([](Nr210State& s) { sim::storeNumber(s.factoryNumber, "NR-0042"); });
    ASSERT_EQ(connect(), 255);
    clock.advance(5000);
    MeterDescription block{};
    ASSERT_EQ(meter.getMeterDescription(&block), 255);
    EXPECT_STREQ(block.FactoryNumber, "NR-0042");
    EXPECT_EQ(block.Config.CoreType2Mark, 1);
    EXPECT_EQ(block.Identity.CoreType, 2);
    EXPECT_EQ(block.Identity.CodeBytes[0], 1);
    EXPECT_EQ(block.Identity.CodeByte26, 0x26);
    EXPECT_DOUBLE_EQ(block.Identity.FirmwareDate, *makeDate(2010, 6, 15));
    EXPECT_EQ(block.KD, 2);
    EXPECT_EQ(block.MeterAddress, 1);
    EXPECT_DOUBLE_EQ(block.MeterClock, *makeDateTime({2010, 3, 14, 12, 0, 5, 0}));
    EXPECT_EQ(block.SubscriberNumber[0], 0);
}

// A silent answer, and then an answer with core type 7, each make the description fail with 2. The
// identity kept from connect stays at core type 2.
TEST_F(ConnectionTest, DescriptionFailsWhenTheCodeOrNumberReadFails) {
    ASSERT_EQ(connect(), 255);
    MeterDescription block{};
    link.faults().push({Fault::Silence});
    EXPECT_EQ(meter.getMeterDescription(&block), 2);
    simulator.update([](Nr210State& s) { s.coreType = 7; });
    EXPECT_EQ(meter.getMeterDescription(&block), 2);
    EXPECT_EQ(meter.identity().CoreType, 2);
}

}  // namespace
}  // namespace varkell::nr::testing
