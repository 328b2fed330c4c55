// The editor's meter groups on raw images: what a cleared template holds for
// each group, the day and date limits each group keeps, and the page menu.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tariff-editor/meter_groups.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::tariff_editor {
namespace {

using visual::TarifTemplateFile;

// An image whose every byte is 0xA5, so a clear shows what it touches.
TarifTemplateFile patterned() {
    TarifTemplateFile image;
    // The memset covers the whole object, so the head, every schedule slot, every date entry and
    // the reserved bytes all start at 0xA5.
    std::memset(static_cast<void*>(&image), 0xA5, sizeof image);
    return image;
}

const uint8_t* bytesOf(const TarifTemplateFile& image) { return reinterpret_cast<const uint8_t*>(&image); }

double timeAt(const TarifTemplateFile& image, std::size_t offset) {
    double value = 0.0;
    // Times are 8-byte doubles at arbitrary byte offsets, so they are copied out rather than read
    // through a cast double pointer, which could be misaligned.
    std::memcpy(&value, bytesOf(image) + offset, sizeof value);
    return value;
}

TEST(MeterGroups, RulesPerGroup) {
    struct Case {
        int group;
        int tariffs;
        std::size_t points;
        bool midnightKept;
        std::size_t dates;
        bool specialDays;
    };
    // Groups 3 and 4 keep the 00:00 point and have 12 points a day. Their date limits of 8 and 4
    // apply to each monthly list, and neither group offers the special-days page.
    const Case cases[] = {
        {1, 4, 16, false, 32, true},
        {2, 8, 16, false, 32, true},
        {3, 4, 12, true, 8, false},
        {4, 4, 12, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const visual::TariffRules rules = groupRules(c.group);
        EXPECT_EQ(rules.tariffs, c.tariffs);
        EXPECT_EQ(rules.pointsPerDay, c.points);
        EXPECT_EQ(rules.midnightKept, c.midnightKept);
        EXPECT_EQ(rules.datesPerList, c.dates);
        EXPECT_EQ(hasSpecialDays(c.group), c.specialDays);
    }
}

// Every schedule slot and date entry at its offset: time/date 0, tariff 0
// (tariff 1 in slot 0 where the group keeps 00:00); head and reserved bytes stay.
TEST(MeterGroups, ClearedImageBytesPerGroupAndMode) {
    struct Case {
        int group;
        visual::ClearMode mode;
        bool daysCleared;
        bool datesCleared;
    };
    const Case cases[] = {
        {1, visual::ClearMode::All, true, true},   {2, visual::ClearMode::Days, true, false},
        {3, visual::ClearMode::All, true, true},   {4, visual::ClearMode::Days, true, false},
        {3, visual::ClearMode::Dates, false, true}, {4, visual::ClearMode::All, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        SCOPED_TRACE(static_cast<int>(c.mode));
        TarifTemplateFile image = patterned();
        visual::clearProgram(image, c.mode, groupRules(c.group));
        const uint8_t* bytes = bytesOf(image);
        // No clear mode touches the head before the first schedule.
        for (std::size_t i = 0; i < visual::kTemplateHeadSize; ++i) ASSERT_EQ(bytes[i], 0xA5) << i;
        // In the table above only groups 3 and 4 keep midnight, so only their cleared slot 0 reads
        // tariff 1.
        const uint8_t slot0Tariff = groupRules(c.group).midnightKept ? 1 : 0;
        for (int month = 1; month <= 12; ++month) {
            for (int type = 0; type < 4; ++type) {
                for (int slot = 0; slot < 16; ++slot) {
                    // Each slot is 16 bytes: the time double at +0, the tariff byte at +8, and
                    // seven bytes at +9..+15 that a clear leaves as they were.
                    const std::size_t at = visual::scheduleOffset(month, type) + static_cast<std::size_t>(slot) * 16;
                    // A mode that spares the days leaves even the tariff byte at the pattern, for
                    // example Dates mode for group 3.
                    if (!c.daysCleared) {
                        ASSERT_EQ(bytes[at + 8], 0xA5);
                        continue;
                    }
                    ASSERT_EQ(timeAt(image, at), 0.0) << month << ' ' << type << ' ' << slot;
                    ASSERT_EQ(bytes[at + 8], slot == 0 ? slot0Tariff : 0) << month << ' ' << type << ' ' << slot;
                    for (int r = 9; r < 16; ++r) ASSERT_EQ(bytes[at + r], 0xA5);
                }
            }
            // All 32 entries of every month are checked, even for groups whose limit is 8 or 4,
            // because the clear covers the whole stored list.
            for (int entry = 0; entry < 32; ++entry) {
                const std::size_t at = visual::specialDateOffset(month, entry);
                if (!c.datesCleared) {
                    ASSERT_EQ(bytes[at + 8], 0xA5);
                    continue;
                }
                ASSERT_EQ(timeAt(image, at), 0.0);
                ASSERT_EQ(bytes[at + 8], 0);
                for (int r = 9; r < 16; ++r) ASSERT_EQ(bytes[at + r], 0xA5);
            }
        }
    }
}

// A day of 15 points without 00:00: adding 00:00 is the 16th point and
// overwrites nothing (an empty slot is at 00:00 too, but holds no point).
TEST(MeterGroups, MidnightOnAFullerDayAddsTheSixteenthPoint) {
    // Value-initialised, so all 16 slots start at time 0.0 with tariff 0, which is the empty value
    // rather than a 00:00 point.
    DaySchedule day{};
    for (int k = 0; k < 15; ++k) {
        // Points at 01:00 through 15:00, one an hour, with tariffs alternating 1, 2, 1, and so on;
        // there is none at 00:00.
        day.Points[k].Time = visual::timeOfMinute(60 + k * 60);
        day.Points[k].Tariff = static_cast<uint8_t>(1 + k % 2);
    }
    const visual::TariffRules rules = groupRules(1);
    // 00:00 with tariff 2 goes into slot 0, so after the add it is the first point, as the next
    // checks show.
    EXPECT_EQ(visual::addPoint(day, 0, 2, rules), visual::PointEdit::Added);
    EXPECT_EQ(visual::listedPoints(day, 16), 16u);
    EXPECT_EQ(visual::minuteOfDay(day.Points[0].Time), 0);
    EXPECT_EQ(day.Points[0].Tariff, 2);
    // Group 1 allows 16 points, so a 17th point is refused whatever its time.
    EXPECT_EQ(visual::addPoint(day, 23 * 60 + 30, 1, rules), visual::PointEdit::DayFull);
    EXPECT_EQ(visual::listedPoints(day, 16), 16u);
}

// Files written with the computer's year still match and order by month and day.
TEST(MeterGroups, DatesMatchAndSortByMonthAndDay) {
    TarifTemplateFile image{};
    // The stored years differ, but the sort compares only month and day, so 10 May comes first.
    visual::datesOf(image, 5)[0] = {*visual::specialDate(5, 20, 2026), 1, {}};
    visual::datesOf(image, 5)[1] = {*visual::specialDate(5, 10, 2031), 2, {}};
    visual::sortSpecialDates(image);
    EXPECT_EQ(visual::datesOf(image, 5)[0].DayType, 2);  // the 10th first, whatever its year
    const visual::TariffRules rules = groupRules(3);
    // 20 May is already listed (from 2026). Adding it without a year matches that entry and
    // changes its day type to 3 instead of adding a new entry.
    EXPECT_EQ(visual::addSpecialDate(image, 5, *visual::specialDate(5, 20), 3, rules), visual::DateEdit::Changed);
    EXPECT_EQ(visual::listedDates(visual::datesOf(image, 5), rules), 2u);
    EXPECT_EQ(visual::datesOf(image, 5)[1].DayType, 3);
}

// Builds the menu table, lets the group adjust it, and returns the captions of the first menu
// group that isOffered accepts for that group.
std::vector<std::string> offeredItems(int group) {
    visual::PageTable pages = makePageTable();
    applyGroupToMenu(pages, group);
    std::vector<std::string> items;
    for (const visual::PageItem& item : pages.groups.at(0).items) {
        if (visual::isOffered(item.caption, item.minLevel, item.enabled, 0, static_cast<uint8_t>(group))) {
            items.push_back(item.caption);
        }
    }
    return items;
}

TEST(MeterGroups, SpecialDaysItemOnlyForYearLists) {
    const std::vector<std::string> all = {"Параметры",  "Рабочие дни", "Субботние дни", "Воскресные дни",
                                          "Особые дни", "Особые даты", "Шаблоны"};
    std::vector<std::string> monthly = all;
    // Position 4 of all is the special-days item, the only one that monthly lists lack.
    monthly.erase(monthly.begin() + 4);
    EXPECT_EQ(offeredItems(1), all);
    EXPECT_EQ(offeredItems(2), all);
    EXPECT_EQ(offeredItems(3), monthly);
    EXPECT_EQ(offeredItems(4), monthly);
}

TEST(MeterGroups, MenuCaptionsFindTheirPages) {
    struct Case {
        const char* cp1251;
        int index;
        int dayType;  // -1: none
    };
    // "Субботние дни", "Особые дни", "Шаблоны", "Параметры" in Windows-1251.
    const Case cases[] = {
        {"\xD1\xF3\xE1\xE1\xEE\xF2\xED\xE8\xE5 \xE4\xED\xE8", kTariffDayPage, 2},
        {"\xCE\xF1\xEE\xE1\xFB\xE5 \xE4\xED\xE8", kTariffDayPage, 0},
        {"\xD8\xE0\xE1\xEB\xEE\xED\xFB", kTemplatesPage, -1},
        {"\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB", kParametersPage, -1},
    };
    for (const Case& c : cases) {
        // findPage takes the caption in Windows-1251. Both day captions resolve to kTariffDayPage
        // and are told apart only by dayType.
        const std::optional<PageRequest> request = findPage(c.cp1251);
        ASSERT_TRUE(request) << c.index;
        EXPECT_EQ(request->index, c.index);
        EXPECT_EQ(request->dayType ? static_cast<int>(*request->dayType) : -1, c.dayType);
    }
    // A caption that matches no page gives an empty optional.
    EXPECT_FALSE(findPage("Nothing"));
}

}  // namespace
}  // namespace varkell::tariff_editor
