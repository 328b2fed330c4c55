#pragma once
// The pages of the JX plug-ins, their captions and indexes in each
// generation, and the page menu each plug-in starts with.

#include <cstdint>
#include <optional>
#include <string_view>

#include "interfaces/device_records.h"
#include "visual-common/frame/page_table.h"
#include "visual-jx/generation.h"

namespace varkell::jx_visual {

// The pages by what they show; their index in the form depends on the generation.
enum class PageId : uint8_t {
    Information, Description, Configuration, DateTime, Address, Password, SubscriberNumber,
    FactoryNumber, TransformationRatio, DivisionRatio, ClockCorrection, Protection, RawMemory,
    CurrentEnergy, DailyGraph, MonthEnergy, InstantPower, EnergyGraph, TariffDay, Load,
    SpecialDates, MeterJournal, DisplayItems,
    // JX6 only
    PowerMaxima, Battery, Limits, ServiceCommands, CorrectionRatio, DayStartEnergy,
    // both, at the end of each form
    Templates, SettingsReport, EventJournal,
};

// The page at `index` of the generation's form; nullopt outside it.
std::optional<PageId> pageAt(const Generation& generation, int index);
// The index of a page in the generation's form; nullopt when it has none.
std::optional<int> pageIndex(const Generation& generation, PageId page);
// The caption of a page (UTF-8).
std::string_view pageCaption(const Generation& generation, PageId page);
// The menu caption of the day type the tariff-day page shows (UTF-8):
// "Рабочие дни", "Субботние дни" or "Воскресные дни".
std::string_view tariffDayCaption(DayType dayType);

// Menu captions the frame and the rules refer to.
inline constexpr std::string_view kWorkingDays = "Рабочие дни";
inline constexpr std::string_view kSaturdays = "Субботние дни";
inline constexpr std::string_view kSundays = "Воскресные дни";
inline constexpr std::string_view kSpecialDatesItem = "Особые даты";
inline constexpr std::string_view kTransformationRatioItem = "Коэффициент трансформации";
inline constexpr std::string_view kLoadItem = "Нагрузка";
inline constexpr std::string_view kEnergyGraphItem = "Графики энергии";
inline constexpr std::string_view kRawMemoryItem = "Прямой доступ к памяти";

using visual::PageRequest;
// The page for a Windows-1251 menu caption; nullopt when none carries it.
std::optional<PageRequest> findPage(const Generation& generation, std::string_view cp1251Caption);

// The page menu as the plug-in starts with it, before the meter rules.
visual::PageTable makePageTable(const Generation& generation);

}  // namespace varkell::jx_visual
