#pragma once
// The pages of the NR plug-in and its page menu.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interfaces/device_records.h"
#include "visual-common/frame/page_table.h"

namespace varkell::nr_visual {

inline constexpr int kPageCount = 36;

// Page indexes the frame refers to by name.
enum Page : int {
    kInformationPage = 0,
    kDescriptionPage = 1,
    kConfigurationPage = 2,
    kDateTimePage = 3,
    kMeterAddressPage = 4,
    kMeterPasswordPage = 5,
    kSubscriberNumberPage = 6,
    kFactoryNumberPage = 7,
    kTransformationRatioPage = 8,
    kDivisionRatioPage = 9,
    kCorrectionRatioPage = 10,
    kClockCorrectionPage = 11,
    kProtectionPage = 12,
    kBatteryPage = 13,
    kServiceCommandsPage = 14,
    kRelayControlPage = 15,
    kCurrentEnergyPage = 16,
    kDailyEnergyPage = 17,
    kMonthEnergyPage = 18,
    kInstantPowerPage = 19,
    kEnergyGraphPage = 20,
    kMonthMaximaPage = 21,
    kDisplayItemsPage = 22,
    kMeterJournalPage = 23,
    kEventJournalPage = 24,
    kLinkJournalPage = 25,
    kEnergyLimitsPage = 26,
    kTariffDayPage = 27,
    kEnergySumLimitPage = 28,
    kTemplatesPage = 29,
    kSpecialDatesPage = 30,
    kPowerLimitsPage = 31,
    kSettingsReportPage = 32,
    kDayMaximaPage = 33,
    kDailyGraphPage = 34,
    kStoredDataPage = 35,
};

// The caption of page `index` (UTF-8), as the menu item that opens it reads.
std::string_view pageCaption(int index);

// Menu captions that name a page not by its own caption.
inline constexpr std::string_view kWorkingDays = "Рабочие дни";
inline constexpr std::string_view kSaturdays = "Субботние дни";
inline constexpr std::string_view kSundays = "Воскресные дни";
inline constexpr std::string_view kSpecialDays = "Особые дни";
inline constexpr std::string_view kSpecialDates = "Особые даты";
inline constexpr std::string_view kRelayControl = "Управление реле";
inline constexpr std::string_view kPowerLimits = "Лимиты по мощности";
inline constexpr std::string_view kMonthMaxima = "Максимумы за месяцы";
inline constexpr std::string_view kDayMaxima = "Максимумы за прошедшие сутки";
inline constexpr std::string_view kStoredData = "Чтение сохранённых данных";
inline constexpr std::string_view kTransformationRatio = "Коэффициент трансформации";
inline constexpr std::string_view kCorrectionRatio = "Коэффициент коррекции";

using visual::PageRequest;

// Finds the page for a Windows-1251 menu caption. Latin letters compare
// without regard to case, every other byte exactly.
std::optional<PageRequest> findPage(std::string_view cp1251Caption);

// The page menu as the plug-in starts with it, before the meter rules.
visual::PageTable makePageTable();

}  // namespace varkell::nr_visual
