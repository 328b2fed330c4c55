// Pure encoders and decoders, pinned by exact byte vectors.

#include <gtest/gtest.h>

#include <cstring>

#include "device-nr/clock_codec.h"
#include "device-nr/config_codec.h"
#include "device-nr/correction_table.h"
#include "device-nr/date_time.h"
#include "device-nr/meter_nr.h"
#include "device-nr/number_blocks.h"
#include "device-nr/request_packet.h"
#include "device-nr/result_codes.h"
#include "protocol-nr/link/frame.h"

namespace varkell::nr {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a DateTime from calendar fields and assumes they are valid.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// One table row: the request head, command and data, and the exact frame expected after building
// and framing them.
struct FrameCase {
    const char* name;
    RequestHead head;
    uint16_t command;
    Bytes data;
    Bytes frame;
};

// Each row pins the whole frame byte for byte, so any change in where the head, password or
// command lands, or in the check byte, breaks it.
TEST(RequestPacket, FramesAsTheMeterExpects) {
    const FrameCase cases[] = {
        {"ping to 1", {1, 0, 0}, 0x001, {},
         {0xC0, 0x48, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0x00, 0x01, 0xB5, 0xC0}},
        {"ping to broadcast", {0xFFFF, 0, 0}, 0x001, {},
         {0xC0, 0x48, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xD0, 0x00, 0x01, 0x1E, 0xC0}},
        {"identify 0x1234 with password 111111", {0x1234, 0, 111111}, 0x100, {},
         {0xC0, 0x48, 0x34, 0x12, 0, 0, 0x07, 0xB2, 0x01, 0x00, 0xD0, 0x01, 0x00, 0x62, 0xC0}},
    };
    for (const auto& c : cases) {
        // buildRequestPacket can refuse its input, so its optional is checked before framing.
        const auto packet = buildRequestPacket(c.head, c.command, c.data);
        ASSERT_TRUE(packet) << c.name;
        EXPECT_EQ(encodeRequestFrame(*packet), c.frame) << c.name;
    }
}

// The frame is compared only in its last three bytes, which the test expects as an escaped pair
// followed by the closing byte.
TEST(RequestPacket, ClockWriteOnSundayEndsWithEscapedCheckByte) {
    const auto data = encodeClockWrite(ClockKind::Full, at(2010, 3, 14, 0, 0, 1));
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, (Bytes{0x01, 0x00, 0x00, 0x00, 0x14, 0x03, 0x10}));
    const auto frame = encodeRequestFrame(*buildRequestPacket({1, 0, 0}, 0x121, *data));
    ASSERT_TRUE(frame);
    // The frame's last three bytes are taken only after the optional has been checked.
    const Bytes tail(frame->end() - 3, frame->end());
    EXPECT_EQ(tail, (Bytes{0xDB, 0xDC, 0xC0}));
}

TEST(RequestPacket, RefusesMoreThanFifteenDataBytes) {
    // Sixteen data bytes are refused while fifteen are accepted. Packet byte 9 is pinned for that
    // largest accepted length.
    EXPECT_FALSE(buildRequestPacket({}, 1, Bytes(16, 0)));
    const auto packet = buildRequestPacket({}, 1, Bytes(15, 0));
    ASSERT_TRUE(packet);
    EXPECT_EQ((*packet)[9], 0xDF);
}

// The class comes out as 5 for the byte 0x56 and as 7 for 0x70, and the data is whatever follows
// the first eight bytes. The 8-byte refusal therefore has no data.
TEST(AnswerPacket, DecodesClassAndDataAndRefusesTruncatedAnswers) {
    const Bytes identity{0x48, 0, 0, 1, 0, 0x56, 0x01, 0x00, 0x02, 0x01, 0x04, 0x15, 0x06, 0x10};
    const auto answer = parseAnswerPacket(identity);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->answerClass, 5);
    EXPECT_EQ(answer->data, (Bytes{0x02, 0x01, 0x04, 0x15, 0x06, 0x10}));

    const auto refusal = parseAnswerPacket(Bytes{0x48, 0, 0, 1, 0, 0x70, 0x01, 0x00});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->answerClass, 7);
    EXPECT_TRUE(refusal->data.empty());

    // A packet one byte shorter than its data needs, and a 7-byte packet shorter than the 8-byte
    // head, are both refused.
    EXPECT_FALSE(parseAnswerPacket(Bytes(identity.begin(), identity.end() - 1)));
    EXPECT_FALSE(parseAnswerPacket(Bytes{0x48, 0, 0, 1, 0, 0x50, 0x01}));
}

// Every field is pinned against one five-byte pattern, so a shifted mask or bit position shows up
// as a wrong value in that field.
TEST(ConfigCodec, DecodesEveryFieldFromItsBits) {
    const Bytes d{0b1100'1110, 0b0001'1110, 0b1101'1101, 42, 0b0111'1110};
    const FullMeterConfig c = decodeConfig(d);
    EXPECT_EQ(c.TariffCount, 6);
    EXPECT_EQ(c.AutoSummerTime, 1);
    EXPECT_EQ(c.ExternalTariffing, 1);
    EXPECT_EQ(c.CoreType2Mark, 0);
    EXPECT_EQ(c.DecimalExponent, 2);
    EXPECT_EQ(c.WeekendTariffing, 1);
    EXPECT_EQ(c.IntervalCode, 2);
    EXPECT_EQ(c.DisplayTime, 42);
    EXPECT_EQ(c.ProtectionBit, 1);
    EXPECT_EQ(c.ClockCorrectionMode, 1);
    EXPECT_EQ(c.UartSpeedCode, 5);
    EXPECT_EQ(c.InterfaceDelayOff, 1);
    EXPECT_EQ(c.PasswordLock, 1);
    EXPECT_EQ(c.RelayOffOnEnergyLimits, 1);
    EXPECT_EQ(c.RelayOffOnPowerLimits, 1);
    EXPECT_EQ(c.RelayOffOnEnergySumLimit, 1);
    EXPECT_EQ(c.SignalRelayPresent, 1);
    EXPECT_EQ(c.ExtraSignalRelayPresent, 1);
    EXPECT_EQ(c.SignalRelayConfig, 2);
    EXPECT_EQ(c.ExtraSignalRelayConfig, 3);
    // factoryNumberWritten looks at its own five bytes; here only the first one is set.
    EXPECT_TRUE(factoryNumberWritten(Bytes{0x10, 0, 0, 0, 0}));
}

// The same pattern is re-encoded. Bytes 1, 3 and 4 come back unchanged; byte 0 loses its top two
// bits, and byte 2 ends with three zero bits.
TEST(ConfigCodec, EncodesOnlyTheWritableBits) {
    const Bytes d{0b1100'1110, 0b0001'1110, 0b1101'1101, 42, 0b0111'1110};
    const auto written = encodeConfig(decodeConfig(d));
    ASSERT_TRUE(written);
    // Protection, correction mode and the tariff count are not written.
    EXPECT_EQ(*written, (std::array<uint8_t, 5>{0b0000'1110, 0b0001'1110, 0b1101'1000, 42, 0b0111'1110}));
}

// Starts from an all-zero decode that does encode, so each nullopt below comes only from the one
// field that case spoils.
TEST(ConfigCodec, RefusesFieldsThatWouldSpillIntoNeighbouringBits) {
    const FullMeterConfig valid = decodeConfig(Bytes{0, 0, 0, 0, 0});
    struct Case {
        const char* name;
        void (*spoil)(FullMeterConfig&);
    };
    const Case cases[] = {
        {"exponent 4", [](FullMeterConfig& c) { c.DecimalExponent = 4; }},
        {"interval 3", [](FullMeterConfig& c) { c.IntervalCode = 3; }},
        {"speed 8", [](FullMeterConfig& c) { c.UartSpeedCode = 8; }},
        {"relay config 4", [](FullMeterConfig& c) { c.SignalRelayConfig = 4; }},
        {"extra relay config 4", [](FullMeterConfig& c) { c.ExtraSignalRelayConfig = 4; }},
        {"flag 2", [](FullMeterConfig& c) { c.WeekendTariffing = 2; }},
    };
    EXPECT_TRUE(encodeConfig(valid));
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the spoiled fields from piling up.
        FullMeterConfig config = valid;
        c.spoil(config);
        EXPECT_FALSE(encodeConfig(config)) << c.name;
    }
}

TEST(DateTimes, ArithmeticCrossesDayAndYearEnds) {
    struct Case {
        DateTime from;
        double seconds;
        CalendarTime expected;
    };
    // The cases cover a year end, a leap day, a day that does not exist in a common year, 45 s
    // across midnight (23:59:30 becomes 00:00:15) and the step into 2100.
    const Case cases[] = {
        {at(2010, 12, 31, 23, 59, 59), 1, {2011, 1, 1, 0, 0, 0, 0}},
        {at(2012, 2, 28, 23, 59, 59), 1, {2012, 2, 29, 0, 0, 0, 0}},
        {at(2011, 2, 28, 23, 59, 59), 1, {2011, 3, 1, 0, 0, 0, 0}},
        {at(2010, 3, 14, 23, 59, 30), 45, {2010, 3, 15, 0, 0, 15, 0}},
        {at(2099, 12, 31, 23, 59, 59), 1, {2100, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const CalendarTime f = splitDateTime(addSeconds(c.from, c.seconds));
        EXPECT_EQ(std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                           c.expected.minute, c.expected.second));
    }
}

TEST(DateTimes, HalfPastReadsBackAsHalfPast) {
    // 00:30 is 0.0208333...; a value a hair below must still read 00:30:00.
    const CalendarTime f = splitDateTime(30.0 / 1440.0 - 1e-12);
    EXPECT_EQ(f.minute, 30);
    EXPECT_EQ(f.second, 0);
    // weekdayOf gives 0 for 14 March 2010 and 1 for the day after.
    EXPECT_EQ(weekdayOf(at(2010, 3, 14)), 0);
    EXPECT_EQ(weekdayOf(at(2010, 3, 15)), 1);
    EXPECT_FALSE(makeDate(2011, 2, 29));
    // Day numbers count from 30 December 1899 as 0.0, and the time of day is the fraction of a
    // day.
    EXPECT_EQ(at(1899, 12, 30), 0.0);
}

// A Date read keeps the caller's 12:34:00 and a Time read keeps the caller's 6 May 2020, while
// Full ignores the caller's value. The Time bytes run seconds, minutes, hours, so {0x05, 0x04,
// 0x23} gives 23:04:05.
TEST(ClockCodec, ReadsEachKindIntoTheCallersValue) {
    const DateTime caller = at(2020, 5, 6, 12, 34, 0);
    const auto date = decodeClockRead(ClockKind::Date, Bytes{0x00, 0x14, 0x03, 0x10}, caller);
    ASSERT_TRUE(date);
    EXPECT_DOUBLE_EQ(*date, at(2010, 3, 14, 12, 34, 0));
    const auto time = decodeClockRead(ClockKind::Time, Bytes{0x05, 0x04, 0x23}, caller);
    ASSERT_TRUE(time);
    EXPECT_DOUBLE_EQ(*time, at(2020, 5, 6, 23, 4, 5));
    const auto full = decodeClockRead(ClockKind::Full, Bytes{0x59, 0x59, 0x23, 0x06, 0x31, 0x12, 0x99}, caller);
    ASSERT_TRUE(full);
    EXPECT_DOUBLE_EQ(*full, at(2099, 12, 31, 23, 59, 59));
}

// The full clock is taken digit by digit without a BCD test first: only the
// date and time the digits make must be valid.
TEST(ClockCodec, FullReadTakesNibblesWithoutTestingThemAsBcd) {
    // The nibbles give 0x3A = 3·10+10 = 40 minutes, and day 0x1A = 1·10+10 = 20.
    const auto minute = decodeClockRead(ClockKind::Full, Bytes{0x00, 0x3A, 0x12, 0x00, 0x14, 0x03, 0x10}, 0);
    ASSERT_TRUE(minute);
    EXPECT_DOUBLE_EQ(*minute, at(2010, 3, 14, 12, 40, 0));
    const auto day = decodeClockRead(ClockKind::Full, Bytes{0x00, 0x00, 0x12, 0x00, 0x1A, 0x03, 0x10}, 0);
    ASSERT_TRUE(day);
    EXPECT_DOUBLE_EQ(*day, at(2010, 3, 20, 12, 0, 0));
}

TEST(ClockCodec, RefusesBytesThatAreNotBcdOrNoRealDate) {
    // Covers bytes that are not BCD, hour 24, a minute byte 0x5F whose nibbles make 5·10+15 = 65,
    // 30 February, and answers one byte short of 4 (date) or 7 (full).
    const struct {
        const char* name;
        ClockKind kind;
        Bytes answer;
    } cases[] = {
        {"seconds 0x5A", ClockKind::Time, {0x5A, 0x00, 0x12}},
        {"hour 24", ClockKind::Time, {0x00, 0x00, 0x24}},
        {"full, minutes 0x5F make 65", ClockKind::Full, {0x00, 0x5F, 0x12, 0x00, 0x14, 0x03, 0x10}},
        {"full, all 0xFF", ClockKind::Full, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"full, 30 February", ClockKind::Full, {0x00, 0x00, 0x12, 0x00, 0x30, 0x02, 0x10}},
        {"date, month 0x0B", ClockKind::Date, {0x00, 0x01, 0x0B, 0x10}},
        {"date, too short", ClockKind::Date, {0x00, 0x01, 0x01}},
        {"full, too short", ClockKind::Full, {0x00, 0x00, 0x12, 0x00, 0x14, 0x03}},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeClockRead(c.kind, c.answer, 0)) << c.name;
    // Clock kinds are numbered 1..3; 0 and 4 give no kind.
    EXPECT_FALSE(clockKindFrom(0));
    EXPECT_FALSE(clockKindFrom(4));
}

// 21:05:09 goes out as 0x09 0x05 0x21, and a year of 1999 or 2100 is refused. Each kind also has
// its own write command.
TEST(ClockCodec, WritesEachKind) {
    const DateTime value = at(2010, 3, 14, 21, 5, 9);
    EXPECT_EQ(*encodeClockWrite(ClockKind::Date, value), (Bytes{0x00, 0x14, 0x03, 0x10}));
    EXPECT_EQ(*encodeClockWrite(ClockKind::Time, value), (Bytes{0x09, 0x05, 0x21}));
    EXPECT_FALSE(encodeClockWrite(ClockKind::Full, at(1999, 12, 31)));
    EXPECT_FALSE(encodeClockWrite(ClockKind::Date, at(2100, 1, 1)));
    EXPECT_EQ(clockWriteCommand(ClockKind::Date), 0x123);
    EXPECT_EQ(clockWriteCommand(ClockKind::Time), 0x125);
    EXPECT_EQ(clockWriteCommand(ClockKind::Full), 0x121);
}

// Eight characters fill one block in reverse order and then need a second, empty block; an empty
// number still gives one block. 120 characters would need 15 blocks plus a terminator, yet the
// count stays 15, the same as for 119.
TEST(NumberBlocks, EightCharactersTakeATerminatorBlock) {
    const auto blocks = numberToBlocks("12345678");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (NumberBlock{'8', '7', '6', '5', '4', '3', '2', '1'}));
    EXPECT_EQ(blocks[1], NumberBlock{});
    EXPECT_EQ(numberToBlocks(std::string(120, 'x')).size(), 15u);
    EXPECT_EQ(numberToBlocks(std::string(119, 'x')).size(), 15u);
    EXPECT_EQ(numberToBlocks("").size(), 1u);
}

// Core type 1 fills rows 0..126: code 127 with +11.8125 at the top, code 0 with the nominal 31250
// at row 63, and code 63 with -11.8125 at row 126. Row 127 is left at frequency 0.
TEST(CorrectionTable, CoreType1RunsFrom127Through0To63) {
    std::array<ClockCorrectionEntry, kCorrectionTableRows> rows{};
    ASSERT_TRUE(fillCorrectionTable(1, rows));
    EXPECT_EQ(rows[0].Code, 127);
    EXPECT_DOUBLE_EQ(rows[0].Correction, 11.8125);
    EXPECT_NEAR(rows[0].Frequency, 31254.27, 0.005);
    EXPECT_EQ(rows[63].Code, 0);
    EXPECT_EQ(rows[63].Frequency, 31250.0);
    EXPECT_EQ(rows[126].Code, 63);
    EXPECT_DOUBLE_EQ(rows[126].Correction, -11.8125);
    EXPECT_NEAR(rows[126].Frequency, 31245.73, 0.005);
    EXPECT_EQ(rows[127].Frequency, 0.0);
}

// Core type 2 fills 63 rows: codes 63 down to 32 in rows 0..31, then code 1 at row 32. Every later
// row is cleared, including row 200, which was set beforehand. An unknown core type returns false
// and row 0 is left at frequency 0.
TEST(CorrectionTable, CoreType2Has63RowsAndOthersNone) {
    std::array<ClockCorrectionEntry, kCorrectionTableRows> rows{};
    rows[200].Frequency = 5;
    ASSERT_TRUE(fillCorrectionTable(2, rows));
    EXPECT_EQ(rows[0].Code, 63);
    EXPECT_DOUBLE_EQ(rows[0].Correction, 10.9);
    EXPECT_EQ(rows[31].Code, 32);
    EXPECT_EQ(rows[32].Code, 1);
    EXPECT_DOUBLE_EQ(rows[62].Frequency, 31248.03);
    EXPECT_EQ(rows[63].Frequency, 0.0);
    EXPECT_EQ(rows[200].Frequency, 0.0);
    EXPECT_FALSE(fillCorrectionTable(3, rows));
    EXPECT_EQ(rows[0].Frequency, 0.0);
}

// The text is read as a signed 32-bit number and its bits are kept, so "-1" becomes 0xFFFFFFFF.
// 4294967295 does not fit and gives 0, just like non-digits, empty text and null.
TEST(Password, IsADecimalThirtyTwoBitInteger) {
    EXPECT_EQ(parsePassword("111111"), 111111u);
    EXPECT_EQ(parsePassword("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(parsePassword("4294967295"), 0u);
    EXPECT_EQ(parsePassword("12ab"), 0u);
    EXPECT_EQ(parsePassword(""), 0u);
    EXPECT_EQ(parsePassword(nullptr), 0u);
}

// Spot checks of the table, plus the fallback text for an unlisted code, 99.
TEST(ResultTexts, NameEveryCode) {
    EXPECT_EQ(errorTextUtf8(2), "Счетчик не подключен");
    EXPECT_EQ(errorTextUtf8(11), "Адрес счетчика должен находиться в диапазоне от 1 до 65534");
    EXPECT_EQ(errorTextUtf8(33), "Нагрузка уже в состоянии \"включено\".");
    EXPECT_EQ(errorTextUtf8(36), "Ошибка чтения.");
    EXPECT_EQ(errorTextUtf8(99), "Ошибка!");
}

}  // namespace
}  // namespace varkell::nr
