// The JX6 request head, answer checks and the codecs of the meter's cells,
// pinned to exact byte vectors.

#include <gtest/gtest.h>

#include "device-jx6/calendar.h"
#include "device-jx6/clock_cells.h"
#include "device-jx6/correction_table.h"
#include "device-jx6/meter_config.h"
#include "device-jx6/numbers.h"
#include "device-jx6/request_frame.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using testing::Bytes;
using testing::hex;

// One encoder case: head values, request kind, first cell, cell count, data bytes and the expected
// request as hex text.
struct RequestCase {
    const char* name;
    RequestHead head;
    RequestKind kind;
    uint16_t cell;
    uint8_t count;
    Bytes data;
    const char* expected;
};

// The layout shown: 0x28, the address, the head's second value, the complemented password, a kind
// byte, the cell as two bytes high first, then the data.
TEST(Jx6RequestFrame, EncodesHeadPasswordKindAndData) {
    // Password 12345678 is 0x00BC614E, complemented to FF 43 9E B1; 0 goes out as FF FF FF FF and
    // 0xFFFFFFFF as 00 00 00 00. The kind byte is a base plus the count: 0x80|1 read RAM, 0x90|3
    // write RAM, 0xA0|5 read EEPROM, 0xB0|1 write EEPROM, 0xC0 command; cell 616 is 02 68.
    const RequestCase cases[] = {
        {"read RAM 11", {1, 0, 0}, RequestKind::ReadRam, 11, 1, {}, "28 01 00 FF FF FF FF 81 00 0B"},
        {"password 12345678", {1, 0, 12345678}, RequestKind::ReadRam, 35, 3, {}, "28 01 00 FF 43 9E B1 83 00 23"},
        {"command 1 at 255", {255, 0, 0}, RequestKind::Command, 1, 0, {}, "28 FF 00 FF FF FF FF C0 00 01"},
        {"write EEPROM 616", {7, 2, 0xFFFFFFFF}, RequestKind::WriteEeprom, 616, 1, {0x7C}, "28 07 02 00 00 00 00 B1 02 68 7C"},
        {"write RAM 35", {1, 0, 0}, RequestKind::WriteRam, 35, 3, {0x1B, 0x0A, 0x18}, "28 01 00 FF FF FF FF 93 00 23 1B 0A 18"},
        {"read EEPROM 8191", {1, 0, 0}, RequestKind::ReadEeprom, 0x1FFF, 5, {}, "28 01 00 FF FF FF FF A5 1F FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // encodeRequest gives an empty optional when it refuses, so the assertion stops a case
        // before the dereference.
        const auto request = encodeRequest(c.head, c.kind, c.cell, c.count, c.data);
        ASSERT_TRUE(request);
        EXPECT_EQ(*request, hex(c.expected));
    }
}

TEST(Jx6RequestFrame, RefusesMoreThanFiveCellsOrMismatchedData) {
    // Six cells is one past the limit of five for reads and writes alike; a write needs exactly
    // count data bytes and a read none.
    EXPECT_FALSE(encodeRequest({}, RequestKind::ReadRam, 0, 6));
    EXPECT_FALSE(encodeRequest({}, RequestKind::WriteRam, 0, 2, hex("01")));
    EXPECT_FALSE(encodeRequest({}, RequestKind::ReadRam, 0, 1, hex("01")));
    EXPECT_FALSE(encodeRequest({}, RequestKind::WriteEeprom, 0, 6, hex("01 02 03 04 05 06")));
}

TEST(Jx6AnswerCheck, NeedsTheStatusAndEveryDataByteAsked) {
    // A three-cell read needs three head bytes, the status, two cell bytes and three data bytes:
    // nine in all.
    const Bytes read3 = hex("28 01 00 83 00 23 1B 0A 18");
    EXPECT_EQ(checkAnswer(read3, RequestKind::ReadRam, 3), AnswerCheck::Accepted);
    // answerData returns the count bytes that follow the cell, here 1B 0A 18.
    EXPECT_EQ(answerData(read3, 3).size(), 3u);
    EXPECT_EQ(answerData(read3, 3)[0], 0x1B);
}

// Only the status byte's refusal bits and the data are read: a meter that
// fills the other bytes otherwise than our simulator (a bare kind as status,
// another address or cell) is understood.
TEST(Jx6AnswerCheck, ReadsOnlyTheStatusAndTheData) {
    // An answer as hex, the kind and count it answers, and the verdict expected.
    struct Case {
        const char* answer;
        RequestKind kind;
        uint8_t count;
        AnswerCheck expected;
    };
    // Every refused status here has all of bits 0x70 set (0xF3, 0xF1, 0xF0, 0x70), while accepted
    // ones such as 0xB1 or 0xC0 set only part of them; eight bytes for a three-cell read are one
    // too few, and bytes past the data are accepted.
    const Case cases[] = {
        {"28 01 00 83 00 23 1B 0A", RequestKind::ReadRam, 3, AnswerCheck::TooShort},
        {"28 01 00 F3 00 23", RequestKind::ReadRam, 3, AnswerCheck::Refused},
        {"28 01 00 F1 01 02", RequestKind::WriteRam, 1, AnswerCheck::Refused},
        {"28 01 00 91 01 02", RequestKind::WriteRam, 1, AnswerCheck::Accepted},
        {"28 01 00 B1 02 68", RequestKind::WriteEeprom, 1, AnswerCheck::Accepted},
        {"28 FF 00 C0 00 01", RequestKind::Command, 0, AnswerCheck::Accepted},
        // The status byte is all a write or a command answer needs.
        {"28 01 00", RequestKind::Command, 1, AnswerCheck::TooShort},
        {"28 01 00 91", RequestKind::WriteRam, 1, AnswerCheck::Accepted},
        // A bare status without the count, and refusals of any shape.
        {"28 01 00 90 01 02", RequestKind::WriteRam, 1, AnswerCheck::Accepted},
        {"28 01 00 B0 02 68", RequestKind::WriteEeprom, 1, AnswerCheck::Accepted},
        {"28 01 00 80 00 23 1B 0A 18", RequestKind::ReadRam, 3, AnswerCheck::Accepted},
        {"28 01 00 F0", RequestKind::WriteRam, 1, AnswerCheck::Refused},
        {"00 00 00 70 00 00", RequestKind::ReadEeprom, 2, AnswerCheck::Refused},
        // Start byte, addresses and cell bytes are not examined.
        {"00 07 09 83 FF FF 1B 0A 18", RequestKind::ReadRam, 3, AnswerCheck::Accepted},
        {"28 02 00 A3 00 39 1B 0A 18", RequestKind::ReadRam, 3, AnswerCheck::Accepted},
        {"28 01 00 81 00 23 05", RequestKind::WriteRam, 1, AnswerCheck::Accepted},
        {"28 01 00 83 00 23 1B 0A 18", RequestKind::ReadRam, 1, AnswerCheck::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // checkAnswer sees only the answer, the kind and the count, never the request that was
        // sent.
        EXPECT_EQ(checkAnswer(hex(c.answer), c.kind, c.count), c.expected);
    }
    // Data start at the seventh byte whatever the bytes before it hold.
    EXPECT_EQ(answerData(hex("00 07 09 83 FF FF 1B 0A 18"), 3)[2], 0x18);
}

TEST(Jx6FactoryNumber, EncodesAndDecodesTheStoredBytes) {
    // A text, the four bytes it is stored as, and the text decoded from those bytes.
    struct Case {
        const char* text;
        const char* stored;
        const char* readBack;
    };
    // The last six digits go in as BCD pairs, lowest pair first, so 234567 is stored 67 45 23; the
    // two leading characters fill the fourth byte, and a five-digit text reads back zero-padded to
    // eight.
    const Case cases[] = {
        {"1N234567", "67 45 23 1B", "1N234567"},
        {"12345", "45 23 01 0A", "00012345"},
        {"9D000001", "01 00 00 9C", "9D000001"},
        {"70123456", "56 34 12 7A", "70123456"},
        {"35123456", "56 34 12 35", "35123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto stored = encodeFactoryNumber(c.text);
        ASSERT_TRUE(stored);
        // The encoder yields a four-byte array, copied into a vector to compare with the hex.
        EXPECT_EQ(Bytes(stored->begin(), stored->end()), hex(c.stored));
        EXPECT_EQ(decodeFactoryNumber(*stored), c.readBack);
    }
    // A zero fourth byte decodes to the six digits alone, and the plain hex form gives the same.
    const std::array<uint8_t, 4> sixDigits{0x56, 0x34, 0x12, 0x00};
    EXPECT_EQ(decodeFactoryNumber(sixDigits), "123456");
    EXPECT_EQ(factoryNumberHex(sixDigits), "123456");
    const std::array<uint8_t, 4> withN{0x67, 0x45, 0x23, 0x1B};
    // The hex form prints the fourth byte as two hex digits, so the N of the text shows as B.
    EXPECT_EQ(factoryNumberHex(withN), "1B234567");
    const std::array<uint8_t, 4> wideNibble{0x00, 0x00, 0x00, 0xFB};
    // A high nibble of 15 prints as two digits, giving a nine-character text.
    EXPECT_EQ(decodeFactoryNumber(wideNibble), "15N000000");
}

TEST(Jx6FactoryNumber, RefusesBadTexts) {
    // Refused: nine characters, a letter other than N in second place, a letter first, a letter
    // among the digits, a lowercase n, and a space.
    for (const char* text : {"123456789", "1X234567", "A1234567", "1N23456Z", "1n234567", "12 34567"})
        EXPECT_FALSE(encodeFactoryNumber(text)) << text;
}

TEST(Jx6SubscriberNumber, StoresBcdPairsInTwoBlocks) {
    // The sixteen digits split as 12345678, 90 and 123456: the high block holds the first eight as
    // BCD pairs lowest first, and the low block holds the last six the same way followed by digits
    // nine and ten.
    const auto cells = encodeSubscriberNumber("1234567890123456");
    ASSERT_TRUE(cells);
    EXPECT_EQ(Bytes(cells->low.begin(), cells->low.end()), hex("56 34 12 90"));
    EXPECT_EQ(Bytes(cells->high.begin(), cells->high.end()), hex("78 56 34 12"));
    EXPECT_EQ(decodeSubscriberNumber(cells->low, cells->high), "1234567890123456");
    // Short numbers are padded with leading zeros to sixteen digits.
    const auto shortNumber = encodeSubscriberNumber("42");
    ASSERT_TRUE(shortNumber);
    EXPECT_EQ(decodeSubscriberNumber(shortNumber->low, shortNumber->high), "0000000000000042");
    // Seventeen digits and any non-digit are refused.
    EXPECT_FALSE(encodeSubscriberNumber("12345678901234567"));
    EXPECT_FALSE(encodeSubscriberNumber("12a4"));
}

TEST(Jx6Base100, LowByteFirst) {
    // Each byte is a base-100 digit, lowest first: 0x38, 0x22, 0x0C are 56, 34, 12, and 56 +
    // 34·100 + 12·10000 = 123456.
    EXPECT_EQ(decodeBase100(hex("38 22 0C")), 123456u);
    EXPECT_EQ(encodeBase100(123456, 3), hex("38 22 0C"));
    // 9999 in two bytes is 99 and 99, each 0x63.
    EXPECT_EQ(encodeBase100(9999, 2), hex("63 63"));
    // A fourth byte 0x4E (78) extends the value to 12345678.
    EXPECT_EQ(decodeBase100(hex("4E 38 22 0C")), 12345678u);
}

TEST(Jx6ConfigByte, DecodesAndEncodesTheFields) {
    // 0xCB carries all six fields at once.
    const MeterConfig config = decodeConfigByte(0xCB);
    EXPECT_EQ(config.tariffCode, 3);
    EXPECT_EQ(config.summerWinterSwitch, 1);
    EXPECT_EQ(config.externalTariffing, 0);
    EXPECT_EQ(config.profile, 1);
    EXPECT_EQ(config.decimalCode, 1);
    EXPECT_EQ(config.weekendTariffing, 1);
    // The divisor follows from the config byte: 1000, 100, 10 and 1 for the four bytes tried.
    EXPECT_EQ(divisorOf(0xCB), 1000u);
    EXPECT_EQ(divisorOf(0x04), 100u);
    EXPECT_EQ(divisorOf(0x06), 10u);
    EXPECT_EQ(divisorOf(0x00), 1u);

    EXPECT_EQ(encodeConfigByte({1, 0, 1, 0, 2, 0}, 0x08), 0x7C);
    // The profile bit is the meter's own; decimal code 255 keeps the current one.
    EXPECT_EQ(encodeConfigByte({0, 1, 0, 1, kKeepDecimalCode, 1}, 0x06), 0x07);
    // A tariff code of 4 and decimal codes of 4 or 254 are refused; only 255 means keep.
    EXPECT_FALSE(encodeConfigByte({4, 1, 0, 0, 0, 0}, 0));
    EXPECT_FALSE(encodeConfigByte({0, 1, 0, 0, 4, 0}, 0));
    EXPECT_FALSE(encodeConfigByte({0, 1, 0, 0, 254, 0}, 0));
}

// Date cells are day, a middle byte with the month in its low bits and the weekday in steps of 32,
// and the year: 0x0A is October with weekday 0, and 1·32+1 is January with weekday 1.
TEST(Jx6ClockCells, TimeWritesPutMinuteThirtyInTheFirstHalf) {
    using testing::at;
    // The hour cell counts half-hours: 10:31:15 is half-hour 21 with minute 1 inside it, while
    // 10:30:15 stays in half-hour 20 with minute 30.
    EXPECT_EQ(timeCells(at(2024, 10, 27, 10, 30, 15)), (ClockCells{15, 30, 20}));
    EXPECT_EQ(timeCells(at(2024, 10, 27, 10, 31, 15)), (ClockCells{15, 1, 21}));
    // Correction cells put minute 30 in the second half instead: 10:30:00 becomes half-hour 21,
    // minute 0, while 10:29:59 stays 20, 29, 59.
    EXPECT_EQ(correctionTimeCells(at(2024, 10, 27, 10, 30, 0)), (ClockCells{0, 0, 21}));
    EXPECT_EQ(correctionTimeCells(at(2024, 10, 27, 10, 29, 59)), (ClockCells{59, 29, 20}));
    // Sunday 27 October 2024: weekday 0.
    EXPECT_EQ(dateCells(at(2024, 10, 27, 23, 59, 59)), (ClockCells{27, 0x0A, 24}));
    // Monday 1 January 2024.
    EXPECT_EQ(dateCells(at(2024, 1, 1)), (ClockCells{1, 1 * 32 + 1, 24}));
    // Both forms of half past ten decode to the same time.
    for (const ClockCells cells : {ClockCells{15, 30, 20}, ClockCells{0, 0, 21}}) {
        const auto time = timeFromCells(cells);
        ASSERT_TRUE(time);
        EXPECT_EQ(splitDateTime(*time).minute, 30);
        EXPECT_EQ(splitDateTime(*time).hour, 10);
    }
}

TEST(Jx6ClockCells, DecodesAndRejectsBrokenValues) {
    // The middle cell here also carries the summer bit 0x10 and weekday bits 0xE0, which the date
    // decode ignores.
    const ClockCells summerDate{27, 0x0A | 0x10 | 0xE0, 24};
    const auto date = dateFromCells(summerDate);
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, testing::at(2024, 10, 27));
    EXPECT_TRUE(decodeDateCells(summerDate).summerTime);
    // 30 February, month 13, minute 31 within a half-hour, half-hour 48 and second 60 are each
    // rejected.
    EXPECT_FALSE(dateFromCells(ClockCells{30, 2, 24}));
    EXPECT_FALSE(dateFromCells(ClockCells{1, 13, 24}));
    EXPECT_FALSE(timeFromCells(ClockCells{0, 31, 21}));
    EXPECT_FALSE(timeFromCells(ClockCells{0, 0, 48}));
    EXPECT_FALSE(timeFromCells(ClockCells{60, 0, 0}));
    // Bit 7 of the seconds cell is not part of the seconds.
    EXPECT_TRUE(timeFromCells(ClockCells{0x80 | 59, 0, 0}));
}

TEST(Jx6Calendar, SplitsAfterRoundingToTheMillisecond) {
    // A DateTime counts days with the time of day as the fraction, so 7/24 is 07:00; rounding to
    // the millisecond first keeps the inexact 7/24 from splitting as 06:59:59.
    const DateTime seven = 7.0 / 24.0;
    EXPECT_EQ(splitDateTime(seven).hour, 7);
    EXPECT_EQ(splitDateTime(seven).minute, 0);
    // Day numbers run so that 1 January 1900 is day 2 and 27 October 2024 day 45592, a Sunday,
    // weekday 0.
    EXPECT_EQ(testing::at(1900, 1, 1), 2.0);
    EXPECT_EQ(testing::at(2024, 10, 27), 45592.0);
    EXPECT_EQ(weekdayOf(testing::at(2024, 10, 27)), 0);
    // Writable values run from 2000 to the last second of 2099; NaN is not writable.
    EXPECT_FALSE(isWritableClockValue(testing::at(1999, 12, 31)));
    EXPECT_FALSE(isWritableClockValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(isWritableClockValue(testing::at(2099, 12, 31, 23, 59, 59)));
}

TEST(Jx6CorrectionTable, RowsZeroTo126ThenTheEnd) {
    // The correction goes from 0.1 at row 1 to 12.6 at row 126, and rows from 127 through 255 are
    // zero.
    const auto rows = correctionTable();
    EXPECT_DOUBLE_EQ(rows[0].frequency, 31250.0);
    EXPECT_DOUBLE_EQ(rows[1].frequency, 31250.04);
    EXPECT_DOUBLE_EQ(rows[1].correction, 0.1);
    // The frequency does not rise by a fixed step: row 1 is 0.04 above row 0, row 111 only 4.02.
    EXPECT_DOUBLE_EQ(rows[111].frequency, 31254.02);
    EXPECT_DOUBLE_EQ(rows[124].frequency, 31254.49);
    EXPECT_DOUBLE_EQ(rows[126].frequency, 31254.56);
    EXPECT_NEAR(rows[126].correction, 12.6, 1e-9);
    EXPECT_EQ(rows[126].code, 126);
    EXPECT_EQ(rows[127].frequency, 0.0);
    EXPECT_EQ(rows[255].code, 0);
}

}  // namespace
}  // namespace varkell::jx6
