// Exact bytes on the line for a table of operations, as the simulated meter
// received them: the zero prefix, the complemented password, escapes of C0
// and DB, and the check byte.

#include <gtest/gtest.h>

#include <functional>

#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using testing::Bench;
using testing::Bytes;
using testing::hex;

struct LineCase {
    const char* name;
    std::function<void(Bench&)> prepare;
    std::function<void(Device&)> operation;
    std::vector<const char*> lines;
};

TEST(Jx6RequestsOnTheLine, MatchTheDocumentedBytes) {
    const LineCase cases[] = {
        {"configuration read", {}, [](Device& d) { MeterConfig c; d.readConfiguration(c); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 81 00 0B 9F C0"}},
        {"KD written negated, RAM then EEPROM", {}, [](Device& d) { d.writeKd(4); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 91 00 39 FC B1 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF B1 02 65 FC 56 C0"}},
        {"factory number", {}, [](Device& d) { d.writeFactoryNumber("1N234567"); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF B4 00 2C 67 45 23 1B 01 C0"}},
        {"display item T4: data byte C0 escaped", {}, [](Device& d) { d.setDisplayItem(7); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 91 00 09 DB DC 17 C0"}},
        {"raw EEPROM write: DB escaped", {}, [](Device& d) { d.writeEepromCell(0x01DB, 1, 0xDB); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF B1 01 DB DD DB DD 00 C0"}},
        {"broadcast time sync, then our address again", {},
         [](Device& d) {
             d.broadcastTimeSync();
             uint8_t kt = 0;
             d.readKt(kt);
         },
         {"00 00 00 00 00 C0 28 FF 00 FF FF FF FF DB DC 00 03 5F C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF 81 00 3A 5E C0"}},
        {"clock kind 3: date twice, time once", {},
         [](Device& d) { d.writeDateTime(3, testing::at(2024, 10, 27, 10, 31, 15)); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 93 00 23 1B 0A 18 60 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF 93 00 23 1B 0A 18 60 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF 93 00 20 0F 01 15 53 C0"}},
        {"energy limit 123.456 kWh at divisor 1000",
         [](Bench& b) { b.meter.setRam(8, {0x04}); },
         [](Device& d) { d.writeEnergyLimit(123.456); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 81 00 08 F5 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF 91 00 08 00 6D C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF B1 02 55 00 95 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF B3 02 59 38 22 0C EB C0"}},
        {"subscriber number", {}, [](Device& d) { d.writeSubscriberNumber("1234567890123456"); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF B4 00 5C 56 34 12 90 56 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF B4 00 BC 78 56 34 12 51 C0"}},
        {"link test", {}, [](Device& d) { d.connectTest(); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF C1 00 01 6E C0"}},
        {"load disconnect", {}, [](Device& d) { d.consumptionControl(0); },
         {"00 00 00 00 00 C0 28 01 00 FF FF FF FF 81 00 08 F5 C0",
          "00 00 00 00 00 C0 28 01 00 FF FF FF FF C1 00 21 36 C0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        if (c.prepare) c.prepare(bench);
        bench.connectAndClear();
        c.operation(bench.device);
        std::vector<Bytes> expected;
        for (const char* line : c.lines) expected.push_back(hex(line));
        EXPECT_EQ(bench.lines(), expected);
    }
}

TEST(Jx6RequestsOnTheLine, PasswordBytesAreEscapedToo) {
    Bench bench;
    // 0x243F0000: complemented DB C0 FF FF.
    bench.meter.setPassword(3, 0x243F0000);
    ASSERT_EQ(bench.connect("608108544").result, 255);
    bench.clearLogs();
    uint8_t kt = 0;
    EXPECT_EQ(bench.device.readKt(kt), 255);
    ASSERT_EQ(bench.lines().size(), 1u);
    EXPECT_EQ(bench.lines()[0], hex("00 00 00 00 00 C0 28 01 00 DB DD DB DC FF FF 81 00 3A B5 C0"));
    EXPECT_EQ(bench.requests()[0], hex("28 01 00 DB C0 FF FF 81 00 3A"));
}

TEST(Jx6RequestsOnTheLine, ConnectionReadsAtTheBroadcastAddressStartWithTheLinkTest) {
    Bench bench;
    bench.meter.setPassword(1, 12345678);
    ASSERT_EQ(bench.connect("12345678", 255).result, 255);
    const std::vector<Bytes> expected{
        hex("28 FF 00 FF 43 9E B1 C0 00 01"), hex("28 FF 00 FF 43 9E B1 81 00 0B"),
        hex("28 FF 00 FF 43 9E B1 A2 00 8C"), hex("28 FF 00 FF 43 9E B1 83 00 23"),
        hex("28 FF 00 FF 43 9E B1 83 00 20")};
    EXPECT_EQ(bench.requests(), expected);
}

}  // namespace
}  // namespace varkell::jx6
