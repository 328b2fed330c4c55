// The tariff program on raw images: stored bytes, offsets, the order of a
// day's points, adding and deleting points and dates, and the clears, for
// the meter groups that share the image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"

namespace varkell::visual {
namespace {

// Writes each byte in memory order as two lowercase hex digits, with a space between bytes, so a
// stored double can be compared with its expected bytes.
std::string hexBytes(const void* data, std::size_t size) {
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        static const char* digits = "0123456789abcdef";
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// "07:00/2 22:00/1": the points as listed (up to the first empty slot).
DaySchedule day(const std::string& points) {
    DaySchedule result{};
    std::istringstream in(points);
    std::string point;
    std::size_t k = 0;
    while (in >> point) {
        if (point == "-") {  // an empty slot inside the day, as a file may hold it
            ++k;
            continue;
        }
        result.Points[k].Time = timeOfMinute(*parseTimeOfDay(point.substr(0, 5)));
        result.Points[k].Tariff = static_cast<uint8_t>(std::stoi(point.substr(6)));
        ++k;
    }
    return result;
}

std::string listed(const DaySchedule& schedule) {
    std::string text;
    // The count comes from listedPoints, so the listing stops where that function says the day's
    // points end.
    for (std::size_t k = 0; k < listedPoints(schedule, kPointsPerDay); ++k) {
        if (!text.empty()) text += ' ';
        text += formatTimeOfDay(minuteOfDay(schedule.Points[k].Time)) + "/" +
                std::to_string(schedule.Points[k].Tariff);
    }
    return text;
}

// n points from 01:00 on, one an hour, tariffs alternating 1 and 2.
std::string hourly(int n, int firstTariff = 1) {
    std::string text;
    for (int h = 1; h <= n; ++h) {
        text += (h < 10 ? "0" : "") + std::to_string(h) + ":00/" + std::to_string((h + firstTariff) % 2 + 1) + " ";
    }
    return text;
}

TEST(TariffValues, TimesAndDatesAreStoredAsTheMetersKeepThem) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    for (const Case& c : {Case{"07:00", "ab aa aa aa aa aa d2 3f"}, Case{"22:00", "55 55 55 55 55 55 ed 3f"},
                          Case{"07:30", "00 00 00 00 00 00 d4 3f"}, Case{"00:00", "00 00 00 00 00 00 00 00"}}) {
        // A time is stored as its fraction of the day, and parsing then formatting must give back
        // the same text.
        const DateTime time = timeOfMinute(*parseTimeOfDay(c.text));
        EXPECT_EQ(hexBytes(&time, 8), c.bytes) << c.text;
        EXPECT_EQ(formatTimeOfDay(minuteOfDay(time)), c.text);
    }
    const DateTime orthodoxChristmas = *specialDate(1, 7);
    // With no year given, February 29 is accepted, so the default year is a leap year. With 2001
    // the same date is refused.
    const DateTime leapDay = *specialDate(2, 29);
    EXPECT_EQ(hexBytes(&orthodoxChristmas, 8), "00 00 00 00 80 d6 e1 40");
    EXPECT_EQ(hexBytes(&leapDay, 8), "00 00 00 00 20 dd e1 40");
    EXPECT_FALSE(specialDate(2, 29, 2001));
    // Refused inputs include a 24:00 hour, a single-digit hour, minute 60, a wrong separator,
    // empty text and an extra digit.
    for (const char* bad : {"24:00", "7:00", "07:60", "07-00", "", "07:000"}) EXPECT_FALSE(parseTimeOfDay(bad)) << bad;
}

TEST(TariffValues, TimesCompareAtTheMinuteWhateverTheirArithmetic) {
    for (int halfHour = 0; halfHour < 48; ++halfHour) {
        const int h = halfHour / 2;
        // The two ways of computing the same half hour may differ in their last bits, yet both
        // must give the same minute, and adding that minute again with the same tariff must report
        // Exists.
        const double asHours = h / 24.0 + (halfHour % 2) * 30 / 1440.0;
        const double asMinutes = (h * 60 + (halfHour % 2) * 30) / 1440.0;
        EXPECT_EQ(minuteOfDay(asHours), minuteOfDay(asMinutes)) << halfHour;
        DaySchedule schedule{};
        schedule.Points[0] = {asHours, 2, {}};
        EXPECT_EQ(addPoint(schedule, halfHour * 30, 2, kNrRules), PointEdit::Exists) << halfHour;
    }
    EXPECT_EQ(minuteOfDay(std::nan("")), 0);
    // A value a tenth of a second short of a full day comes out as minute 0, not 23:59, and NaN
    // also gives 0.
    EXPECT_EQ(minuteOfDay(86'399.9 / 86'400.0), 0);
}

TEST(TariffImage, SchedulesAndDatesStandAtTheirOffsets) {
    // Schedules start after a 16-byte head: each day schedule is 256 bytes and each month 1024, so
    // month 3, index 2 lies at 16 + 2048 + 512.
    EXPECT_EQ(scheduleOffset(1, 0), 16u);
    EXPECT_EQ(scheduleOffset(1, 1), 272u);
    EXPECT_EQ(scheduleOffset(3, 2), 16u + 2 * 1024 + 2 * 256);
    // The special dates follow the twelve months (16 + 12 × 1024 = 12,304). Each block is 512
    // bytes and each entry 16.
    EXPECT_EQ(specialDateOffset(1, 0), 12'304u);
    EXPECT_EQ(specialDateOffset(2, 1), 12'304u + 512 + 16);

    TarifTemplateFile image{};
    DaySchedule& january = scheduleOf(image, 1, DayType::Working);
    ASSERT_EQ(addPoint(january, 7 * 60, 2, kNrRules), PointEdit::Added);
    ASSERT_EQ(addPoint(january, 22 * 60, 1, kNrRules), PointEdit::Added);
    ASSERT_EQ(addPoint(january, 0, 3, kNrRules), PointEdit::Added);
    ASSERT_EQ(addSpecialDate(image, 1, *specialDate(1, 7), 3, kNrRules), DateEdit::Added);
    const std::string bytes = imageBytes(image);
    // scheduleOf(image, 1, Working) lies at 272. The first point's tariff byte follows its 8-byte
    // time at 280, and points are 16 bytes apart, so the tariffs sit at 280, 296 and 312. The
    // 00:00 point added last is stored first.
    EXPECT_EQ(bytes[280], 3);  // January working days: 00:00/3, 07:00/2, 22:00/1
    EXPECT_EQ(bytes[296], 2);
    EXPECT_EQ(bytes[312], 1);
    // The 07:00 time of the second point lies at 288, just before its tariff byte.
    EXPECT_EQ(hexBytes(bytes.data() + 296 - 8, 8), "ab aa aa aa aa aa d2 3f");
    // A date entry is its 8-byte date followed by its day-type byte, here 3.
    EXPECT_EQ(hexBytes(bytes.data() + 12'304, 9), "00 00 00 00 80 d6 e1 40 03");
}

struct SortCase {
    const char* name;
    TariffRules rules;
    std::string before;
    std::string after;
};

// Sorting closes gaps, orders points by time and drops a point that repeats the tariff before it.
// Points at equal times keep their order. JX rules put 00:00 last; NR rules keep it first.
TEST(TariffSorting, CompactsSortsAndMergesEqualNeighbours) {
    const std::vector<SortCase> cases = {
        {"gaps from a file", kNrRules, "05:00/2 - - 03:00/1", "03:00/1 05:00/2"},
        {"repeated tariff merged", kNrRules, "00:00/1 07:00/1 22:00/2 23:00/2", "00:00/1 22:00/2"},
        {"merge keeps the earlier", kNrRules, "22:00/1 07:00/1", "07:00/1"},
        {"equal times keep their order", kNrRules, "07:00/2 03:00/1 07:00/3", "03:00/1 07:00/2 07:00/3"},
        {"midnight last", kJx6Rules, "00:00/1 07:00/2 23:00/1", "07:00/2 23:00/1 00:00/1"},
        {"midnight alone", kJx6Rules, "00:00/1", "00:00/1"},
        {"midnight kept by NR rules first", kNrRules, "07:00/2 00:00/1", "00:00/1 07:00/2"},
    };
    for (const SortCase& c : cases) {
        DaySchedule schedule = day(c.before);
        sortSchedule(schedule, c.rules);
        EXPECT_EQ(listed(schedule), c.after) << c.name;
    }
}

// A point's reserved bytes move with it, slots left behind are zeroed, and endPoint gives the
// first empty slot: 2 here. A day with all 16 slots filled gives 0.
TEST(TariffSorting, ReservedBytesTravelWithTheirPointAndEmptiedSlotsAreZero) {
    DaySchedule schedule = day("05:00/2 - 03:00/1");
    schedule.Points[0].Reserved[0] = 0x55;
    schedule.Points[2].Reserved[0] = 0x33;
    sortSchedule(schedule, kNrRules);
    EXPECT_EQ(schedule.Points[0].Reserved[0], 0x33);
    EXPECT_EQ(schedule.Points[1].Reserved[0], 0x55);
    EXPECT_EQ(schedule.Points[2].Time, 0.0);
    EXPECT_EQ(schedule.Points[2].Tariff, 0);
    EXPECT_EQ(endPoint(schedule), 2u);
    EXPECT_EQ(endPoint(day(hourly(16))), 0u);
}

struct AddCase {
    const char* name;
    TariffRules rules;
    std::string before;
    const char* time;
    uint8_t tariff;
    PointEdit outcome;
    std::string after;
};

// Each case checks the outcome and the listed day. A refused add (DayFull, Invalid) leaves the day
// as it was. An add that only repeats the tariff before it still reports Added, but the point
// merges away. JX rules refuse a 13th point, while NR rules allow 16.
TEST(TariffPoints, AddingChangesOrRefusesAsTheGroupAllows) {
    const std::vector<AddCase> cases = {
        {"new point", kNrRules, "00:00/1 22:00/1", "07:00", 2, PointEdit::Added, "00:00/1 07:00/2 22:00/1"},
        {"existing time takes the tariff", kNrRules, "00:00/1 07:00/2 22:00/1", "07:00", 3, PointEdit::Changed,
         "00:00/1 07:00/3 22:00/1"},
        {"change merges the next", kNrRules, "00:00/1 07:00/3", "00:00", 3, PointEdit::Changed, "00:00/3"},
        {"repeat of the tariff before merges away", kNrRules, "00:00/1 07:00/3", "22:00", 3, PointEdit::Added,
         "00:00/1 07:00/3"},
        {"midnight onto an empty morning", kNrRules, "07:00/2 22:00/1", "00:00", 3, PointEdit::Added,
         "00:00/3 07:00/2 22:00/1"},
        {"same point", kNrRules, "00:00/1 07:00/2", "07:00", 2, PointEdit::Exists, "00:00/1 07:00/2"},
        {"17th point refused", kNrRules, hourly(16), "00:00", 3, PointEdit::DayFull, hourly(16).substr(0, 127)},
        {"16th point fits", kNrRules, hourly(15), "00:00", 3, PointEdit::Added,
         "00:00/3 " + hourly(15).substr(0, 119)},
        {"full day still changes a tariff", kNrRules, hourly(16), "16:00", 3, PointEdit::Changed,
         hourly(15).substr(0, 119) + " 16:00/3"},
        {"tariff 0 refused", kNrRules, "", "07:00", 0, PointEdit::Invalid, ""},
        {"JX first switch", kJx6Rules, "00:00/1", "07:00", 2, PointEdit::Added, "07:00/2 00:00/1"},
        {"JX evening", kJx6Rules, "07:00/2 00:00/1", "22:00", 1, PointEdit::Added, "07:00/2 22:00/1 00:00/1"},
        {"JX repeat merges away", kJx6Rules, "07:00/2 22:00/1 00:00/1", "23:00", 1, PointEdit::Added,
         "07:00/2 22:00/1 00:00/1"},
        {"JX midnight tariff", kJx6Rules, "07:00/2 00:00/1", "00:00", 2, PointEdit::Changed, "00:00/2"},
        {"JX 13th refused", kJx6Rules, hourly(11) + "00:00/2", "23:00", 1, PointEdit::DayFull,
         hourly(11) + "00:00/2"},
    };
    for (const AddCase& c : cases) {
        DaySchedule schedule = day(c.before);
        EXPECT_EQ(addPoint(schedule, *parseTimeOfDay(c.time), c.tariff, c.rules), c.outcome) << c.name;
        std::string expected = c.after;
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(listed(schedule), expected) << c.name;
    }
}

TEST(TariffPoints, DeletingClosesTheGapAndMergesAndKeepsMidnight) {
    DaySchedule five = day("00:00/1 06:00/2 07:00/3 08:00/1 09:00/2");
    // Points are deleted by slot index. Removing 07:00/3 closes the gap, and in the second day it
    // also leaves 06:00/2 next to 08:00/2, so the later one merges away.
    EXPECT_TRUE(deletePoint(five, 2, kNrRules));
    EXPECT_EQ(listed(five), "00:00/1 06:00/2 08:00/1 09:00/2");
    DaySchedule merging = day("00:00/1 06:00/2 07:00/3 08:00/2 09:00/1");
    EXPECT_TRUE(deletePoint(merging, 2, kNrRules));
    EXPECT_EQ(listed(merging), "00:00/1 06:00/2 09:00/1");
    // After the merge only three points are left, so index 3 is out of range and the delete is
    // refused.
    EXPECT_FALSE(deletePoint(merging, 3, kNrRules));

    DaySchedule jx = day("07:00/2 22:00/1 00:00/1");
    // Under JX rules the last point, the 00:00 one, cannot be deleted.
    EXPECT_FALSE(deletePoint(jx, 2, kJx6Rules));
    EXPECT_TRUE(deletePoint(jx, 0, kJx6Rules));
    EXPECT_EQ(listed(jx), "00:00/1");  // 22:00/1 repeated the tariff of the 00:00 point
}

TEST(TariffPoints, CopyToAllMonthsKeepsOneMidnightWhereTheGroupKeepsIt) {
    TarifTemplateFile image{};
    scheduleOf(image, 3, DayType::Saturday) = day("07:00/2 00:00/1 00:00/3");
    // The month's schedule for the day type is copied into all twelve months with the JX rule
    // applied, so the second 00:00 point is gone. Other day types stay empty.
    copyToAllMonths(image, 3, DayType::Saturday, kJx6Rules);
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(listed(scheduleOf(image, m, DayType::Saturday)), "07:00/2 00:00/1") << m;
    EXPECT_EQ(listed(scheduleOf(image, 1, DayType::Working)), "");

    scheduleOf(image, 5, DayType::Working) = day("00:00/1 07:00/2");
    copyToAllMonths(image, 5, DayType::Working, kNrRules);
    EXPECT_EQ(listed(scheduleOf(image, 12, DayType::Working)), "00:00/1 07:00/2");

    // A second 00:00 point before other points: the rule empties it and the
    // points after it move up, so the list shows every point the day keeps.
    scheduleOf(image, 2, DayType::Sunday) = day("05:00/2 00:00/1 00:00/3 09:00/1 - 11:00/2");
    copyToAllMonths(image, 2, DayType::Sunday, kJx6Rules);
    for (int m = 1; m <= 12; ++m) {
        const DaySchedule& copied = scheduleOf(image, m, DayType::Sunday);
        EXPECT_EQ(listed(copied), "05:00/2 00:00/1 09:00/1 11:00/2") << m;
        // The four points kept fill slots 0 to 3, and every later slot's tariff is 0.
        for (std::size_t k = 4; k < kPointsPerDay; ++k) EXPECT_EQ(copied.Points[k].Tariff, 0) << m << " " << k;
    }
}

TEST(TariffClears, EachModeClearsItsPartAndLeavesHeadAndReservedBytes) {
    struct Case {
        const char* name;
        TariffRules rules;
        ClearMode mode;
        std::string days;
        bool datesLeft;
    };
    const std::vector<Case> cases = {
        {"NR days", kNrRules, ClearMode::Days, "", true},
        {"NR dates", kNrRules, ClearMode::Dates, "07:00/2", false},
        {"NR all", kNrRules, ClearMode::All, "", false},
        {"JX days", kJx4Rules, ClearMode::Days, "00:00/1", true},
        {"JX all", kJx6Rules, ClearMode::All, "00:00/1", false},
    };
    for (const Case& c : cases) {
        TarifTemplateFile image{};
        // Marked head bytes, reserved bytes in the points and a reserved byte in a date entry show
        // that no clear mode writes outside the part it clears.
        std::memset(image.Head, 0xA5, sizeof image.Head);
        for (auto& month : image.Days) {
            for (DaySchedule& schedule : month) {
                schedule = day("07:00/2");
                schedule.Points[0].Reserved[6] = 7;
            }
        }
        image.Dates[4][0] = {*specialDate(5, 9), 1, {9}};
        clearProgram(image, c.mode, c.rules);
        for (std::size_t m = 0; m < kTariffMonths; ++m) {
            for (const DaySchedule& schedule : image.Days[m]) {
                // Clearing the days empties each schedule under NR rules, but leaves a single
                // 00:00/1 point under JX rules. Clearing only the dates leaves the 07:00/2 days.
                EXPECT_EQ(listed(schedule), c.days) << c.name;
                EXPECT_EQ(schedule.Points[0].Reserved[6], 7) << c.name;
            }
        }
        EXPECT_EQ(image.Dates[4][0].Date != 0.0, c.datesLeft) << c.name;
        EXPECT_EQ(image.Dates[4][0].Reserved[0], 9) << c.name;
        EXPECT_EQ(image.Head[15], 0xA5) << c.name;
    }
}

std::string datesOfBlock(const TarifTemplateFile& image, int block, const TariffRules& rules) {
    std::string text;
    const SpecialDateBlock& entries = datesOf(image, block);
    for (std::size_t i = 0; i < listedDates(entries, rules); ++i) {
        // Counts days from January 1 of the default year, starting at 1: January 7 is 7, February
        // 29 is 60 and March 1 is 61.
        const auto day = static_cast<long long>(entries[i].Date) - static_cast<long long>(*specialDate(1, 1)) + 1;
        text += std::to_string(day) + "/" + std::to_string(entries[i].DayType) + " ";
    }
    return text;
}

TEST(TariffDates, YearListHolds32DatesInDateOrder) {
    TarifTemplateFile image{};
    // NR rules keep the year's dates in block 1, listed in date order whatever order they were
    // added in. Adding a date that is already there changes its day type and reports Changed.
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(3, 1), 2, kNrRules), DateEdit::Added);
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(2, 29), 0, kNrRules), DateEdit::Added);
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(1, 7), 3, kNrRules), DateEdit::Added);
    EXPECT_EQ(datesOfBlock(image, 1, kNrRules), "7/3 60/0 61/2 ");
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(2, 29), 1, kNrRules), DateEdit::Changed);
    EXPECT_EQ(datesOfBlock(image, 1, kNrRules), "7/3 60/1 61/2 ");
    EXPECT_TRUE(deleteSpecialDate(image, 1, 0));
    EXPECT_EQ(datesOfBlock(image, 1, kNrRules), "60/1 61/2 ");
    // After one delete only two entries remain, so index 2 is refused.
    EXPECT_FALSE(deleteSpecialDate(image, 1, 2));

    // The two dates left plus thirty June dates fill all 32 entries. A new date is then refused
    // with the image unchanged byte for byte, though a date already listed can still change.
    for (int d = 1; d <= 30; ++d) ASSERT_EQ(addSpecialDate(image, 1, *specialDate(6, d), 1, kNrRules), DateEdit::Added);
    const TarifTemplateFile full = image;
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(7, 1), 1, kNrRules), DateEdit::ListFull);
    EXPECT_EQ(std::memcmp(&full, &image, sizeof image), 0);
    EXPECT_EQ(addSpecialDate(image, 1, *specialDate(6, 1), 3, kNrRules), DateEdit::Changed);
    clearSpecialDates(image, 1);
    EXPECT_EQ(datesOfBlock(image, 1, kNrRules), "");
}

TEST(TariffDates, MonthListsHoldTheirLimitPerMonth) {
    for (const TariffRules& rules : {kJx6Rules, kJx4Rules}) {
        TarifTemplateFile image{};
        for (std::size_t d = 1; d <= rules.datesPerList; ++d) {
            const DateTime date = *specialDate(3, static_cast<int>(d));
            // Under JX rules the block is the date's month, and each month's list holds
            // datesPerList entries. A full March leaves April's list free. Under NR rules the
            // block is 1, as for May 10.
            ASSERT_EQ(dateBlockFor(date, rules), 3);
            ASSERT_EQ(addSpecialDate(image, 3, date, 1, rules), DateEdit::Added);
        }
        EXPECT_EQ(addSpecialDate(image, 3, *specialDate(3, 20), 1, rules), DateEdit::ListFull);
        EXPECT_EQ(addSpecialDate(image, 4, *specialDate(4, 20), 2, rules), DateEdit::Added);
        EXPECT_EQ(listedDates(datesOf(image, 3), rules), rules.datesPerList);
        EXPECT_EQ(listedDates(datesOf(image, 4), rules), 1u);
    }
    EXPECT_EQ(dateBlockFor(*specialDate(5, 10), kNrRules), 1);
}

TEST(TariffDates, GapsFromAFileCloseUpInDateOrder) {
    TarifTemplateFile image{};
    image.Dates[4][5] = {*specialDate(5, 3), 1, {}};
    image.Dates[4][3] = {*specialDate(5, 1), 2, {}};
    image.Dates[4][0] = {*specialDate(5, 2), 3, {}};
    sortSpecialDates(image);
    // Block 5 is Dates[4]. Entries in slots 5, 3 and 0 close up in date order: May 1 is day 122 of
    // the leap year.
    EXPECT_EQ(datesOfBlock(image, 5, kJx6Rules), "122/2 123/3 124/1 ");
}

TEST(TariffProgram, StepsFollowTheMeterGroup) {
    const std::vector<ProgramStep> nr = programSteps(kNrRules);
    // The NR steps are one Special step, 36 steps for months 1 to 12 with Sunday as each month's
    // third, and a closing Dates step marked month 1.
    ASSERT_EQ(nr.size(), 38u);
    EXPECT_EQ(nr.front().dayType, DayType::Special);
    EXPECT_EQ(nr[1].month, 1);
    EXPECT_EQ(nr[1].dayType, DayType::Working);
    EXPECT_EQ(nr[36].month, 12);
    EXPECT_EQ(nr[36].dayType, DayType::Sunday);
    EXPECT_EQ(nr.back().kind, ProgramStep::Kind::Dates);
    EXPECT_EQ(nr.back().month, 1);

    const std::vector<ProgramStep> jx = programSteps(kJx4Rules);
    // The JX steps are 36 schedule steps starting with Working, then date steps from index 36 on,
    // the last for month 12: 48 steps in all.
    ASSERT_EQ(jx.size(), 48u);
    EXPECT_EQ(jx.front().dayType, DayType::Working);
    EXPECT_EQ(jx[35].dayType, DayType::Sunday);
    EXPECT_EQ(jx[36].kind, ProgramStep::Kind::Dates);
    EXPECT_EQ(jx.back().month, 12);

    EXPECT_EQ(meterGroupRules(2).tariffs, 8);
    EXPECT_EQ(meterGroupRules(1).tariffs, 4);
    EXPECT_EQ(meterGroupRules(4).datesPerList, 4u);
    EXPECT_EQ(nrRules(1).tariffs, 4);
    EXPECT_EQ(nrRules(2).tariffs, 8);
}

// Each image is built on its own zeroed template and checked against all three rule sets.
TEST(TariffProgram, AnImageFitsOnlyTheMeterGroupsThatCanHoldItWhole) {
    struct Case {
        const char* name;
        void (*build)(TarifTemplateFile&);
        bool nr, jx6, jx4;
    };
    const Case cases[] = {
        {"empty", [](TarifTemplateFile&) {}, true, true, true},
        {"12 points", [](TarifTemplateFile& i) { i.Days[0][1] = day(hourly(11) + "00:00/1"); }, true, true, true},
        {"13 points", [](TarifTemplateFile& i) { i.Days[0][1] = day(hourly(13)); }, true, false, false},
        {"a point behind slot 12", [](TarifTemplateFile& i) { i.Days[5][2] = day("- - - - - - - - - - - - 07:00/2"); },
         true, false, false},
        {"tariff 5", [](TarifTemplateFile& i) { i.Days[2][3] = day("07:00/5"); }, true, false, false},
        // NR meters keep the year's dates in block 1 and never read the others.
        {"5 dates in March",
         [](TarifTemplateFile& i) {
             for (int d = 0; d < 5; ++d) i.Dates[2][d] = {*specialDate(3, d + 1), 1, {}};
         },
         true, true, false},
        {"9 dates in March",
         [](TarifTemplateFile& i) {
             for (int d = 0; d < 9; ++d) i.Dates[2][d] = {*specialDate(3, d + 1), 1, {}};
         },
         true, false, false},
        {"the year's list in block 1",
         [](TarifTemplateFile& i) {
             i.Dates[0][0] = {*specialDate(1, 7), 0, {}};
             i.Dates[0][1] = {*specialDate(5, 9), 1, {}};
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        TarifTemplateFile image{};
        c.build(image);
        EXPECT_EQ(programFits(image, kNrRules), c.nr) << c.name;
        EXPECT_EQ(programFits(image, kJx6Rules), c.jx6) << c.name;
        EXPECT_EQ(programFits(image, kJx4Rules), c.jx4) << c.name;
    }
}

}  // namespace
}  // namespace varkell::visual

namespace varkell::visual {
namespace {

// A 16-point day of a template in a 12-point group: the four slots past 12
// are emptied and the day keeps its first points with 00:00 last.
TEST(TariffPoints, PointsPastTheMetersLimitAreDropped) {
    // Sixteen points: 00:00/1 followed by 01:00/2 to 15:00/2 with tariffs alternating.
    DaySchedule full = day("00:00/1 " + hourly(15, 2));
    // The four points past twelve, named in time order.
    const auto lost = [](const std::vector<TarifPoint>& points) {
        // Formats the dropped points the way listed() does, each followed by a space.
        std::string text;
        for (const TarifPoint& point : points) {
            text += formatTimeOfDay(minuteOfDay(point.Time)) + "/" + std::to_string(point.Tariff) + " ";
        }
        return text;
    };
    // The 12-point rules drop the four latest points and return them in time order. The day keeps
    // eleven hourly points followed by 00:00 last, slots 12 and up are zeroed, and a second call
    // drops nothing.
    EXPECT_EQ(lost(dropPointsPastLimit(full, kJx6Rules)), "12:00/1 13:00/2 14:00/1 15:00/2 ");
    EXPECT_EQ(listed(full), hourly(11, 2) + "00:00/1");
    for (std::size_t k = 12; k < kPointsPerDay; ++k) EXPECT_EQ(full.Points[k].Tariff, 0) << k;
    EXPECT_TRUE(dropPointsPastLimit(full, kJx6Rules).empty());
    DaySchedule nr = day(hourly(16));
    // NR rules keep all sixteen points: the listing is hourly(16) without its trailing space, 127
    // characters.
    EXPECT_TRUE(dropPointsPastLimit(nr, kNrRules).empty());
    EXPECT_EQ(listed(nr).size(), hourly(16).size() - 1);

    // A file's point past twelve that falls between two points of the day:
    // sorted in, it leaves 07:00/2 repeating its tariff, which goes and is
    // named, and the day keeps twelve points.
    DaySchedule merging = day(hourly(11, 2) + "00:00/1 06:30/2");
    // 06:30/2 sorts in after 06:00/1, so 07:00/2 repeats its tariff and is dropped. Only that
    // point is reported lost, since twelve points remain.
    EXPECT_EQ(lost(dropPointsPastLimit(merging, kJx6Rules)), "07:00/2 ");
    EXPECT_EQ(listed(merging), "01:00/2 02:00/1 03:00/2 04:00/1 05:00/2 06:00/1 06:30/2 08:00/1 09:00/2 "
                               "10:00/1 11:00/2 00:00/1");
}

}  // namespace
}  // namespace varkell::visual
