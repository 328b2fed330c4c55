#pragma once
// The meter groups the editor makes templates for (the page "Параметры"),
// the page menu and how the group shapes it, and the pages of the form.

#include <array>
#include <optional>
#include <string_view>

#include "interfaces/device_records.h"
#include "visual-common/frame/page_table.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::tariff_editor {

struct MeterGroup {
    const char* caption;  // the item of " Тип счетчика " (UTF-8)
    visual::TariffRules rules;
};
inline constexpr int kMeterGroupCount = 4;
// Groups 1..4 in the order of their items.
const std::array<MeterGroup, kMeterGroupCount>& meterGroups();
// The rules of group 1..4 (anything else is group 1).
visual::TariffRules groupRules(int group);
// The special-day schedule exists only for the year's list of dates.
bool hasSpecialDays(int group);

// The pages of the form, in index order.
enum PageIndex : int {
    kTariffDayPage = 0,
    kTemplatesPage = 1,
    kSpecialDatesPage = 2,
    kSpecialDaysPage = 3,  // empty: no menu item shows it
    kParametersPage = 4,
    kPageCount = 5,
};
// The caption of a page (UTF-8); the tariff-day page is captioned "Рабочие дни".
const char* pageCaption(int index);

// What a menu caption opens: the tariff-day page with a day type, or a page.
struct PageRequest {
    int index = 0;
    std::optional<DayType> dayType;
};
// The caption arrives in Windows-1251; Latin letters compare without case.
std::optional<PageRequest> findPage(std::string_view cp1251Caption);

// The page menu: one group "Тарифная программа".
visual::PageTable makePageTable();
// "Особые дни" is offered to the groups that have special days.
void applyGroupToMenu(visual::PageTable& pages, int group);

}  // namespace varkell::tariff_editor
