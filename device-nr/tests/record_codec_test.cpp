// Pure codecs of the energy, profile, tariff-program, display and journal
// operations, pinned by exact values and byte vectors.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device-nr/date_time.h"
#include "device-nr/display_items.h"
#include "device-nr/journal_codec.h"
#include "device-nr/profile_layout.h"
#include "device-nr/request_packet.h"
#include "device-nr/tariff_codec.h"
#include "device-nr/value_codec.h"
#include "protocol-nr/link/frame.h"

namespace varkell::nr {
namespace {

using Bytes = std::vector<uint8_t>;

// Same helper as in the profile test: the optional is dereferenced, so only valid dates may be
// passed.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// --- Values and limits

TEST(ValueCodec, ReadsLittleEndianNumbers) {
    // The least significant byte comes first. Two bytes give 0xE240, three give 0x01E240 (123456).
    // All four have the top bit of 0x80 set, so the signed read is negative.
    const Bytes bytes{0x40, 0xE2, 0x01, 0x80};
    EXPECT_EQ(unsignedLittleEndian(bytes, 2), 0xE240u);
    EXPECT_EQ(unsignedLittleEndian(bytes, 3), 0x01E240u);
    EXPECT_EQ(signedLittleEndian(bytes), static_cast<int32_t>(0x8001E240u));
    EXPECT_EQ(signedLittleEndian(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), -1);
    // Encoding reverses the reading: 123456 gives 40 E2 01 00, cut to the requested width.
    EXPECT_EQ(littleEndianBytes(123456, 4), (Bytes{0x40, 0xE2, 0x01, 0x00}));
    EXPECT_EQ(littleEndianBytes(0xFFFFFF, 3), (Bytes{0xFF, 0xFF, 0xFF}));
}

TEST(ValueCodec, LimitsThatAreNotSetReadAsMinusOne) {
    // An all-ones energy limit, or any raw value of 100 000 000 or more, reads as not set whatever
    // the divisor. The largest set value is 99 999 999, which gives 999 999.99 with divisor 100.
    EXPECT_DOUBLE_EQ(decodeEnergyLimit(0xFFFFFFFF, 100), -1.0);
    EXPECT_DOUBLE_EQ(decodeEnergyLimit(100'000'000, 1), -1.0);
    EXPECT_DOUBLE_EQ(decodeEnergyLimit(99'999'999, 100), 999'999.99);
    EXPECT_DOUBLE_EQ(decodeEnergyLimit(0, 10), 0.0);
    // A power limit reads as not set from 0xFF0000 upwards. 0xFEFFFF is 16 711 679 and, with
    // divisor 1000, reads as 16711.679.
    EXPECT_DOUBLE_EQ(decodePowerLimit(0xFF0000, 1), -1.0);
    EXPECT_DOUBLE_EQ(decodePowerLimit(0xFFFFFF, 1), -1.0);
    EXPECT_DOUBLE_EQ(decodePowerLimit(0xFEFFFF, 1000), 16711.679);
}

TEST(ValueCodec, LimitWritesCutClearOrRefuse) {
    struct Case {
        double value;
        int32_t divisor;
        std::optional<uint32_t> energy;
        std::optional<uint32_t> power;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Rows give the raw energy and power values for a value and divisor. A negative value,
    // including −infinity, writes the all-ones "not set" value of each width. NaN, +infinity and
    // anything above the top raw value are refused. 999 999.99·100 = 99 999 999 fits the energy
    // limit but is above the power maximum of 16 711 679. 16 711 680 is one past that maximum, so
    // only the energy encoding takes it.
    const Case cases[] = {
        {1234.56, 100, 123456, 123456},
        {0.29, 100, 29, 29},  // cut off, it would be 28
        {2.675, 1000, 2675, 2675},
        {0.4, 1, 0, 0},
        {0.5, 1, 0, 0},     // the fraction is cut off, never rounded up
        {1.239, 100, 123, 123},
        {-0.01, 100, 0xFFFFFFFF, 0xFFFFFF},
        {-infinity, 1, 0xFFFFFFFF, 0xFFFFFF},
        {nan, 100, std::nullopt, std::nullopt},
        {infinity, 1, std::nullopt, std::nullopt},
        {999'999.99, 100, 99'999'999, std::nullopt},
        {1'000'000.0, 100, std::nullopt, std::nullopt},
        {16'711'679.0, 1, 16'711'679, 16'711'679},
        {16'711'680.0, 1, 16'711'680, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeEnergyLimit(c.value, c.divisor), c.energy) << c.value << " / " << c.divisor;
        EXPECT_EQ(encodePowerLimit(c.value, c.divisor), c.power) << c.value << " / " << c.divisor;
    }
}

TEST(ValueCodec, EnergyLimitWriteFrameEscapesItsSelector) {
    // Both kinds of tariff 0: the selector 0xC0 is the frame delimiter.
    Bytes data{0xC0};
    // 1234.56 at divisor 100 is 123456, written as 40 E2 01 00 after the selector.
    const auto value = littleEndianBytes(*encodeEnergyLimit(1234.56, 100), 4);
    data.insert(data.end(), value.begin(), value.end());
    const auto frame = *encodeRequestFrame(*buildRequestPacket({1, 0, 0}, 0x145, data));
    // The command shows as 01 45 and the selector C0 inside the data is sent as DB DC. The frame's
    // own last byte is the bare C0.
    EXPECT_EQ(Bytes(frame.end() - 11, frame.end()),
              (Bytes{0xD5, 0x01, 0x45, 0xDB, 0xDC, 0x40, 0xE2, 0x01, 0x00, 0x55, 0xC0}));
}

// --- Profile layout

TEST(ProfileLayout, IntervalsByCode) {
    // Each halving of the interval halves the days kept, so every code keeps 2976 intervals:
    // 124·24 = 62·48 = 31·96.
    EXPECT_EQ(intervalGrid(0)->minutes, 60);
    EXPECT_EQ(intervalGrid(0)->keptDays, 124);
    EXPECT_EQ(intervalGrid(1)->minutes, 30);
    EXPECT_EQ(intervalGrid(1)->keptDays, 62);
    EXPECT_EQ(intervalGrid(2)->minutes, 15);
    EXPECT_EQ(intervalGrid(2)->keptDays, 31);
    // Code 3 has no grid.
    EXPECT_FALSE(intervalGrid(3));
}

TEST(ProfileLayout, SnapsToTheGridAndNumbersTheInterval) {
    struct Case {
        uint8_t code;
        DateTime start;
        DateTime snapped;
        uint8_t number;
    };
    // Seconds are dropped and the time is floored to the grid. The number counts intervals since
    // midnight: 10:29:59 on half hours is 10:00, number 20. 23:59:59 on quarters is 23:45, number
    // 95, the last of 96.
    const Case cases[] = {
        {0, at(2010, 3, 12, 10, 47, 13), at(2010, 3, 12, 10, 0), 10},
        {1, at(2010, 3, 12, 10, 47, 13), at(2010, 3, 12, 10, 30), 21},
        {2, at(2010, 3, 12, 10, 47, 13), at(2010, 3, 12, 10, 45), 43},
        {1, at(2010, 3, 12, 10, 29, 59), at(2010, 3, 12, 10, 0), 20},
        {2, at(2010, 3, 12, 23, 59, 59), at(2010, 3, 12, 23, 45), 95},
        {0, at(2010, 3, 12, 0, 0, 0), at(2010, 3, 12, 0, 0), 0},
        {1, at(2010, 3, 12, 23, 30, 0), at(2010, 3, 12, 23, 30), 47},
    };
    for (const auto& c : cases) {
        const auto grid = *intervalGrid(c.code);
        const auto start = IntervalStart::snapped(c.start, grid);
        ASSERT_TRUE(start);
        EXPECT_DOUBLE_EQ(start->value(), c.snapped) << int(c.code);
        EXPECT_EQ(start->number(grid), c.number) << int(c.code);
    }
    // A NaN time has no grid position and yields nothing.
    EXPECT_FALSE(IntervalStart::snapped(std::numeric_limits<double>::quiet_NaN(), *intervalGrid(0)));
}

TEST(ProfileLayout, AdvancesOverMidnightExactly) {
    const auto grid = *intervalGrid(2);
    // 23:30 on quarter hours; two steps reach the next year's midnight.
    auto start = *IntervalStart::snapped(at(2010, 12, 31, 23, 30), grid);
    start.advance(grid);
    start.advance(grid);
    // Exact equality, not DOUBLE_EQ: stepping must land exactly on the grid, not pick up rounding.
    EXPECT_EQ(start.value(), at(2011, 1, 1, 0, 0));
    // The number starts again from 0 after midnight.
    EXPECT_EQ(start.number(grid), 0);
    start.advance(grid);
    EXPECT_EQ(start.value(), at(2011, 1, 1, 0, 15));
}

TEST(ProfileLayout, RequestCarriesBcdDateIntervalNumberAndCount) {
    const auto grid = *intervalGrid(1);
    const auto start = *IntervalStart::snapped(at(2010, 3, 12, 10, 47), grid);
    // 10:47 snaps to 10:30, interval 21 = 0x15. The date goes as BCD 12 03 10, then the count 4.
    EXPECT_EQ(profileRequest(start, grid, 4), (Bytes{0x12, 0x03, 0x10, 0x15, 0x04}));
    const auto old = *IntervalStart::snapped(at(1999, 12, 31, 10, 0), grid);
    // A 1999 start gives no request.
    EXPECT_FALSE(profileRequest(old, grid, 1));
}

TEST(ProfileLayout, OctoberChangeStartsOnTheLastSunday) {
    // 02:00 on the last Sunday of October: 31, 30, 28 and 25 in the four years checked.
    EXPECT_EQ(octoberChangeStart(2010), at(2010, 10, 31, 2, 0));
    EXPECT_EQ(octoberChangeStart(2011), at(2011, 10, 30, 2, 0));
    EXPECT_EQ(octoberChangeStart(2012), at(2012, 10, 28, 2, 0));
    EXPECT_EQ(octoberChangeStart(2015), at(2015, 10, 25, 2, 0));
}

// --- Tariff program

TEST(TariffCodec, ScheduleNumbers) {
    // For a first argument of 1..12 and a second of 1..3, the low nibble is the first argument and
    // the high nibble the second minus one. For example (5, 2) gives 0x15 and (12, 3) gives 44
    // (0x2C).
    EXPECT_EQ(scheduleNumber(1, 0), 0);
    EXPECT_EQ(scheduleNumber(1, 1), 1);
    EXPECT_EQ(scheduleNumber(12, 1), 12);
    EXPECT_EQ(scheduleNumber(1, 2), 17);
    EXPECT_EQ(scheduleNumber(5, 2), 0x15);
    EXPECT_EQ(scheduleNumber(12, 3), 44);
    // A zero second argument is accepted only with 1, which gives 0. Values outside those ranges
    // are refused.
    EXPECT_FALSE(scheduleNumber(5, 0));
    EXPECT_FALSE(scheduleNumber(1, 4));
    EXPECT_FALSE(scheduleNumber(0, 1));
    EXPECT_FALSE(scheduleNumber(13, 3));
}

TEST(TariffCodec, SwitchPointCodesAreHalfHours) {
    // Codes count whole half hours since midnight, rounded down: 07:29:59 is still 14 and 23:59 is
    // 47.
    EXPECT_EQ(switchPointCode(*makeTime(0, 0, 0)), 0);
    EXPECT_EQ(switchPointCode(*makeTime(7, 0, 0)), 14);
    EXPECT_EQ(switchPointCode(*makeTime(7, 29, 59)), 14);
    EXPECT_EQ(switchPointCode(*makeTime(7, 30, 0)), 15);
    EXPECT_EQ(switchPointCode(*makeTime(23, 59, 0)), 47);
    // A negative time has no code.
    EXPECT_FALSE(switchPointCode(-0.5));
    // Decoding gives the start of the half hour.
    EXPECT_DOUBLE_EQ(switchPointTime(15), *makeTime(7, 30, 0));
    EXPECT_DOUBLE_EQ(switchPointTime(47), *makeTime(23, 30, 0));
}

DaySchedule scheduleOf(int points) {
    // Point i is at i:00 for even i and i:30 for odd i, with tariffs cycling 1 to 8. Points past
    // the count stay zeroed and so end the schedule.
    DaySchedule schedule{};
    for (int i = 0; i < points; ++i) {
        schedule.Points[i].Time = *makeTime(i, 30 * (i % 2), 0);
        schedule.Points[i].Tariff = static_cast<uint8_t>(i % 8 + 1);
    }
    return schedule;
}

// 07:00 T1, 08:00 T2, 22:00 T1.
DaySchedule threePoints() {
    DaySchedule three{};
    three.Points[0] = {*makeTime(7, 0, 0), 1, {}};
    three.Points[1] = {*makeTime(8, 0, 0), 2, {}};
    three.Points[2] = {*makeTime(22, 0, 0), 1, {}};
    return three;
}

TEST(TariffCodec, ScheduleWritesInChunksEndedByAnEmptyPair) {
    // Layout: schedule number, position of the chunk's first point, number of pairs, then (switch
    // code, tariff) pairs. The count of 4 includes the closing empty pair after 07:00 T1 (14),
    // 08:00 T2 (16) and 22:00 T1 (44).
    EXPECT_EQ(*encodeScheduleWrites(0x15, threePoints()),
              (std::vector<Bytes>{{0x15, 0, 4, 0x0E, 1, 0x10, 2, 0x2C, 1, 0, 0}}));

    // Six points fill one chunk of 3 + 6·2 = 15 bytes. The empty pair then goes alone in a second
    // chunk at position 6.
    const auto six = *encodeScheduleWrites(3, scheduleOf(6));
    ASSERT_EQ(six.size(), 2u);
    EXPECT_EQ(six[0].size(), 15u);
    EXPECT_EQ(six[1], (Bytes{3, 6, 1, 0, 0}));

    // Sixteen points split 6, 6 and 4, and the full schedule has no empty pair. The last chunk
    // holds points 12 to 15: 12:00 T5 (24) up to 15:30 T8 (31).
    const auto full = *encodeScheduleWrites(3, scheduleOf(16));
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[2], (Bytes{3, 12, 4, 24, 5, 27, 6, 28, 7, 31, 8}));

    // An empty schedule still sends one chunk holding only the empty pair.
    EXPECT_EQ(*encodeScheduleWrites(9, DaySchedule{}), (std::vector<Bytes>{{9, 0, 1, 0, 0}}));
}

TEST(TariffCodec, ScheduleWithABadPointIsRefusedWhole) {
    DaySchedule schedule = scheduleOf(16);
    // Tariff 9 is out of range. The whole schedule is refused, not just that point.
    schedule.Points[14].Tariff = 9;
    EXPECT_FALSE(encodeScheduleWrites(1, schedule));
    schedule = scheduleOf(10);
    // A NaN time has no switch code, so it is refused in the same way.
    schedule.Points[8].Time = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(encodeScheduleWrites(1, schedule));
    // Points after the first empty one are never sent, so they are not checked.
    schedule = scheduleOf(3);
    schedule.Points[5].Tariff = 200;
    EXPECT_TRUE(encodeScheduleWrites(1, schedule));
}

TEST(TariffCodec, ScheduleWriteFrameEscapesItsServiceByte) {
    const auto writes = *encodeScheduleWrites(0x15, threePoints());
    // Sent under command 0x141 with the eleven bytes of the single chunk.
    const auto frame = *encodeRequestFrame(*buildRequestPacket({1, 0, 0}, 0x141, writes[0]));
    // Eleven data bytes make the service byte 0xDB, the escape byte itself.
    EXPECT_EQ(Bytes(frame.end() - 17, frame.end() - 1),
              (Bytes{0xDB, 0xDD, 0x01, 0x41, 0x15, 0x00, 0x04, 0x0E, 0x01, 0x10, 0x02, 0x2C, 0x01, 0x00, 0x00, 0x12}));
    // Only the final byte is the bare delimiter.
    EXPECT_EQ(frame.back(), 0xC0);
}

TEST(TariffCodec, ScheduleChunksReadUntilTheEmptyPair) {
    DaySchedule schedule{};
    // Pairs are read as (switch code, tariff). Reading stops at the empty pair, so the trailing 9s
    // are never read.
    EXPECT_EQ(decodeScheduleChunk(Bytes{14, 1, 16, 2, 44, 1, 0, 0, 9, 9, 9, 9}, kScheduleChunks[0], schedule),
              ChunkRead::Finished);
    EXPECT_DOUBLE_EQ(schedule.Points[2].Time, *makeTime(22, 0, 0));
    EXPECT_EQ(schedule.Points[2].Tariff, 1);
    EXPECT_EQ(schedule.Points[3].Tariff, 0);
    EXPECT_EQ(schedule.Points[4].Tariff, 0);

    // kScheduleChunks[2] starts at point 12. Four non-empty pairs mean further chunks are
    // expected, and code 0 decodes to midnight.
    EXPECT_EQ(decodeScheduleChunk(Bytes{0, 3, 1, 3, 2, 3, 3, 3}, kScheduleChunks[2], schedule), ChunkRead::More);
    EXPECT_EQ(schedule.Points[12].Tariff, 3);
    EXPECT_DOUBLE_EQ(schedule.Points[12].Time, 0.0);
    // Code 49 is beyond the last half hour, 47.
    EXPECT_EQ(decodeScheduleChunk(Bytes{49, 1, 0, 0}, kScheduleChunks[2], schedule), ChunkRead::Invalid);
    // An odd length leaves half a pair and is refused.
    EXPECT_EQ(decodeScheduleChunk(Bytes{1, 1, 2}, kScheduleChunks[2], schedule), ChunkRead::Invalid);
}

TEST(TariffCodec, SpecialDates) {
    // Layout: index, BCD day, BCD month, day type. A zero date is written as 00 00, and index 31
    // is accepted.
    EXPECT_EQ(encodeSpecialDate(5, {at(2000, 12, 31), 3, {}}), (Bytes{5, 0x31, 0x12, 3}));
    EXPECT_EQ(encodeSpecialDate(31, {0, 1, {}}), (Bytes{31, 0, 0, 1}));
    // Index 0 is refused.
    EXPECT_FALSE(encodeSpecialDate(0, {at(2000, 1, 1), 4, {}}));

    SpecialDateEntry entry{};
    // 29.02 decodes into 2000, a leap year, so the date is accepted.
    EXPECT_EQ(decodeSpecialDate(Bytes{0x29, 0x02, 2}, entry), SpecialDateRead::Entry);
    EXPECT_DOUBLE_EQ(entry.Date, at(2000, 2, 29));
    EXPECT_EQ(entry.DayType, 2);
    // An all-zero entry ends the list rather than being refused.
    EXPECT_EQ(decodeSpecialDate(Bytes{0, 0, 0}, entry), SpecialDateRead::EndOfList);
    // 0x1A is not BCD. 30 February and month 13 are not dates, and two bytes are too short.
    EXPECT_EQ(decodeSpecialDate(Bytes{0x1A, 0x02, 0}, entry), SpecialDateRead::Invalid);
    EXPECT_EQ(decodeSpecialDate(Bytes{0x30, 0x02, 0}, entry), SpecialDateRead::Invalid);
    EXPECT_EQ(decodeSpecialDate(Bytes{0x01, 0x13, 0}, entry), SpecialDateRead::Invalid);
    EXPECT_EQ(decodeSpecialDate(Bytes{0x01, 0x01}, entry), SpecialDateRead::Invalid);
}

// --- Display items

MeterIdentity identityOf(uint8_t coreType, uint8_t model, uint16_t options = 0) {
    // Only the three fields that pick the display lists are set; the rest stay zero.
    MeterIdentity identity{};
    identity.CoreType = coreType;
    identity.Model = model;
    identity.OptionWord = options;
    return identity;
}

TEST(DisplayItems, ListsByMeterKind) {
    // For core type 2, index 21 onward gives each of the 8 tariffs its current value plus 13 past
    // months: 21 + 8·14 = 133. Core type 1 has 76 items, or 77 with the UART option; core type 3
    // has none.
    EXPECT_EQ(displayItemCount(identityOf(2, 1)), 133u);
    EXPECT_EQ(displayItemCount(identityOf(1, 1)), 76u);
    EXPECT_EQ(displayItemCount(identityOf(1, 1, kOptionUart)), 77u);
    EXPECT_EQ(displayItemCount(identityOf(3, 1)), 0u);

    // Index 76 exists only when the UART option adds its item.
    EXPECT_FALSE(displayItemName(identityOf(1, 1), 76));
    EXPECT_EQ(displayItemName(identityOf(1, 1, kOptionUart), 76), "Показания энергии по Т4 за 13 месяцев назад");
    EXPECT_EQ(displayItemName(identityOf(1, 2), 5), "Тест ЖКИ");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 5), "Скорость UART");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 18), "Сумма по тарифам за 11 месяца назад");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 21), "Текущие показания энергии по Т1");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 22), "Показания энергии по Т1 за месяц назад");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 24), "Показания энергии по Т1 за 3 месяца назад");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 32), "Показания энергии по Т1 за 11 месяцев назад");
    EXPECT_EQ(displayItemName(identityOf(2, 1), 132), "Показания энергии по Т8 за 13 месяцев назад");
    EXPECT_FALSE(displayItemName(identityOf(2, 1), 133));
}

TEST(DisplayItems, CodesByMeterKind) {
    auto codes = [](const MeterIdentity& identity) {
        Bytes all;
        for (std::size_t i = 0; i < displayItemCount(identity); ++i) {
            // A missing code shows as 0xEE, so any gap in a list stands out.
            all.push_back(displayItemCode(identity, static_cast<uint8_t>(i)).value_or(0xEE));
        }
        return all;
    };
    const Bytes core2 = codes(identityOf(2, 1));
    // For core type 2, the first codes step by 0x10 from 0x08. In the tariff block from index 21,
    // the low nibble counts the tariff from 0 and the high nibble the months back. Index 21 is
    // 0x00 and index 34 is 0xD0, T1 thirteen months back. Index 35 is 0x01 and index 132 is 0xD7.
    EXPECT_EQ(Bytes(core2.begin(), core2.begin() + 9), (Bytes{0x08, 0x18, 0x28, 0x38, 0x48, 0x58, 0x68, 0x09, 0x19}));
    EXPECT_EQ(core2[20], 0xD9);
    EXPECT_EQ(core2[21], 0x00);
    EXPECT_EQ(core2[34], 0xD0);
    EXPECT_EQ(core2[35], 0x01);
    EXPECT_EQ(core2[132], 0xD7);

    const Bytes model4 = codes(identityOf(2, 4));
    // Model 4 has 0x78 and 0x08 at indices 6 and 7, where model 1 has 0x68 and 0x09. From index 8
    // both lists match.
    EXPECT_EQ(model4[6], 0x78);
    EXPECT_EQ(model4[7], 0x08);
    EXPECT_EQ(model4[8], 0x19);

    const Bytes core1 = codes(identityOf(1, 1));
    // Core type 1 steps by 0x10 from 0x04. The UART option inserts 0x64 after 0x54, which moves
    // 0x05 from index 6 to index 7.
    EXPECT_EQ(Bytes(core1.begin(), core1.begin() + 8), (Bytes{0x04, 0x14, 0x24, 0x34, 0x44, 0x54, 0x05, 0x15}));
    EXPECT_EQ(core1[75], 0xD3);
    const Bytes core1Uart = codes(identityOf(1, 1, kOptionUart));
    EXPECT_EQ(Bytes(core1Uart.begin() + 5, core1Uart.begin() + 8), (Bytes{0x54, 0x64, 0x05}));

    // Model 5 of core type 2 has no codes at all.
    EXPECT_FALSE(displayItemCode(identityOf(2, 5), 0));
    EXPECT_FALSE(displayItemCode(identityOf(1, 1), 76));
}

// --- Journal

TEST(JournalCodec, EntryCountsByJournal) {
    // Journals 1 to 10 hold 20 entries and 11 to 13 hold 40. 0 and 14 are not journals.
    EXPECT_EQ(journalEntryCount(0), 0);
    EXPECT_EQ(journalEntryCount(1), 20);
    EXPECT_EQ(journalEntryCount(10), 20);
    EXPECT_EQ(journalEntryCount(11), 40);
    EXPECT_EQ(journalEntryCount(13), 40);
    EXPECT_EQ(journalEntryCount(14), 0);
}

TEST(JournalCodec, TakesOnlyWholeEntries) {
    // BCD seconds, minutes, hours, then a byte giving the number, then BCD day, month and year,
    // then the event: 08:15:30 on 10.03.2010. 0x2F yields the number 2.
    const auto record = decodeJournalEntry(Bytes{0x30, 0x15, 0x08, 0x2F, 0x10, 0x03, 0x10, 0x84});
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->time, at(2010, 3, 10, 8, 15, 30));
    EXPECT_EQ(record->number, 2);
    EXPECT_EQ(record->event, 0x84);

    const Bytes skipped[] = {
        {0x30, 0x15, 0x08, 0x20, 0x10, 0x03, 0x10, 0x00},  // no event
        {0x30, 0x15, 0x08, 0x20, 0x00, 0x03, 0x10, 0x84},  // day 0
        {0x30, 0x15, 0x08, 0x20, 0x10, 0x00, 0x10, 0x84},  // month 0
        {0x3A, 0x15, 0x08, 0x20, 0x10, 0x03, 0x10, 0x84},  // seconds not BCD
        {0x30, 0xA5, 0x08, 0x20, 0x10, 0x03, 0x10, 0x84},  // minutes not BCD
        {0x30, 0x15, 0x08, 0x20, 0x10, 0x03, 0x1F, 0x84},  // year not BCD
        {0x30, 0x15, 0x08, 0x20, 0x10, 0x13, 0x10, 0x84},  // month 13
        {0x30, 0x15, 0x08, 0x20, 0x30, 0x02, 0x10, 0x84},  // 30 February
        {0x30, 0x15, 0x25, 0x20, 0x10, 0x03, 0x10, 0x84},  // hour 25
        {0x30, 0x15, 0x08, 0x20, 0x10, 0x03, 0x10},        // short
    };
    // Any one bad field drops the whole entry; nothing is clamped or repaired.
    for (const auto& entry : skipped) EXPECT_FALSE(decodeJournalEntry(entry));
}

TEST(JournalCodec, EventTexts) {
    struct Case {
        uint8_t event;
        uint8_t number;
        uint8_t model;
        const char* text;
    };
    // The text depends on event, number and model. The number goes in as the password or tariff in
    // the text. Event 0x45 reads differently for model 4. Unknown events, and 0x00 and 0xFF, all
    // give the "no record" text.
    const Case cases[] = {
        {0x10, 3, 1, "Неверный ввод пароля"},
        {0x12, 0, 1, "Вскрытие пломбы "},
        {0x21, 2, 1, "Обнуление тарифных накопителей (пароль 2)"},
        {0x84, 1, 1, "Запись тарифной программы (пароль 1)"},
        {0x47, 2, 1, "Отключение нагрузки по превышению лимита энергии по тарифу 2"},
        {0x51, 15, 1, "Превышение лимита по мощности по тарифу 15"},
        {0x49, 4, 1, "Отключение нагрузки по превышению лимита по сумарной энергии "},
        {0x45, 1, 1, "Отключение нагрузки пользователем по интерфейсу (пароль 1)"},
        {0x45, 1, 4, "Автоматическое включение реле управления нагрузкой (пароль 1)"},
        {0x72, 3, 2, "Выключение режима отключения нагрузки при превышении лимита по энергии (пароль 3)"},
        {0x89, 0, 2, "Изменение пароля 3 (чтение) (пароль 0)"},
        {0x93, 1, 1, "Коррекция произведена"},
        {0xE5, 1, 1, "Восстановление напряжения фазы C"},
        {0xA1, 1, 1, "Нет записи"},
        {0x00, 0, 1, "Нет записи"},
        {0xFF, 0, 1, "Нет записи"},
    };
    for (const auto& c : cases) {
        // std::hex prints a failing event code in hex.
        EXPECT_EQ(journalEventTextUtf8(c.event, c.number, c.model), c.text) << std::hex << int(c.event);
    }
}

}  // namespace
}  // namespace varkell::nr
