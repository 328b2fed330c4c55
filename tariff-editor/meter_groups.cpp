/*
 * Holds the editor's fixed tables: the four meter groups with their tariff rules, the five page
 * captions, the menu items that pick a day type, and the page menu. findPage maps a menu caption
 * first to a day type and then to a page. applyGroupToMenu enables the special-days item according
 * to the group's dates layout.
 */
#include "tariff-editor/meter_groups.h"

namespace varkell::tariff_editor {

namespace {

// The day item, the menu item and the enable switch share this caption, so setItemEnabled finds
// the same item.
constexpr const char* kSpecialDaysItem = "Особые дни";

// The order follows PageIndex. Index 0 shares its caption with the working-days item.
constexpr const char* kPageCaptions[kPageCount] = {"Рабочие дни", "Шаблоны", "Особые даты", "Особые дни",
                                                   "Параметры"};

struct DayItem {
    const char* caption;
    DayType dayType;
};
constexpr DayItem kDayItems[] = {
    {"Рабочие дни", DayType::Working},
    {"Субботние дни", DayType::Saturday},
    {"Воскресные дни", DayType::Sunday},
    {kSpecialDaysItem, DayType::Special},
};

}  // namespace

const std::array<MeterGroup, kMeterGroupCount>& meterGroups() {
    static const std::array<MeterGroup, kMeterGroupCount> groups = {{
        {" NR210 S6, R5", visual::meterGroupRules(1)},
        {" NR210 S7, R8, НР4410 Z", visual::meterGroupRules(2)},
        {" НР4417K1(В6), НР4417K (В6), НР44102 (В6)", visual::meterGroupRules(3)},
        {" НР4417K1, НР4417K, НР44102 ", visual::meterGroupRules(4)},
    }};
    return groups;
}

visual::TariffRules groupRules(int group) {
    // Anything outside 1..4 falls back to group 1; for example, 0 or 5 both give group 1's rules.
    if (group < 1 || group > kMeterGroupCount) group = 1;
    return meterGroups()[static_cast<std::size_t>(group - 1)].rules;
}

bool hasSpecialDays(int group) {
    return groupRules(group).datesLayout == visual::SpecialDatesLayout::YearInFirstBlock;
}

const char* pageCaption(int index) { return index >= 0 && index < kPageCount ? kPageCaptions[index] : ""; }

std::optional<PageRequest> findPage(std::string_view cp1251Caption) {
    for (const DayItem& item : kDayItems) {
        // Day items are checked first. So "Рабочие дни" opens page 0 with DayType::Working, and
        // "Особые дни" opens the tariff-day page with DayType::Special rather than the empty page
        // 3.
        if (visual::sameMenuCaption(cp1251Caption, item.caption)) return PageRequest{kTariffDayPage, item.dayType};
    }
    for (int index = 0; index < kPageCount; ++index) {
        if (visual::sameMenuCaption(cp1251Caption, kPageCaptions[index])) return PageRequest{index, std::nullopt};
    }
    return std::nullopt;
}

visual::PageTable makePageTable() {
    visual::PageTable pages;
    pages.groups.push_back({"Тарифная программа",
                            0,
                            visual::kOfferedAlways,
                            {
                                {"Параметры", "Config"},
                                {"Рабочие дни", "RAB"},
                                {"Субботние дни", "SB"},
                                {"Воскресные дни", "VS"},
                                {kSpecialDaysItem, "DATETIME"},
                                {"Особые даты", "ocob"},
                                {"Шаблоны", "maxener"},
                            }});
    return pages;
}

void applyGroupToMenu(visual::PageTable& pages, int group) {
    // A group without special days never has the item offered.
    pages.setItemEnabled(kSpecialDaysItem, hasSpecialDays(group) ? visual::kOfferedAlways : visual::kOfferedNever);
}

}  // namespace varkell::tariff_editor
