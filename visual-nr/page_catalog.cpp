/*
 * Holds the NR plug-in's page captions, indexed by Page value, and maps a Windows-1251 menu
 * caption back to a page. It also builds the page menu the plug-in starts with. findPage tries the
 * four tariff-day captions first, each of which opens kTariffDayPage with a day type, and then the
 * page captions in index order. makePageTable lays out groups of items, each with a caption, an
 * icon name, a minimum user level and an enabled code.
 */
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

namespace {

// Entry n is the caption of Page value n, and findPage returns the matching index, so this order
// must follow the enum.
constexpr std::array<std::string_view, kPageCount> kCaptions = {
    "Информация",                     // 0
    "Описание",                       // 1
    "Конфигурация",                   // 2
    "Дата/время",                     // 3
    "Адрес счетчика",                 // 4
    "Пароль счетчика",                // 5
    "Абонентский номер",              // 6
    "Заводской номер",                // 7
    "Коэффициент трансформации",      // 8
    "Коэффициент деления",            // 9
    "Коэффициент коррекции",          // 10
    "Коррекция хода часов",           // 11
    "Защита",                         // 12
    "Ресурс батареи",                 // 13
    "Служебные команды",              // 14
    "Управление реле",                // 15
    "Текущее значение энергии",       // 16
    "Суточные значения энергии",      // 17
    "Энергия за месяц",               // 18
    "Мгновенная мощность",            // 19
    "Графики энергии",                // 20
    "Максимумы за месяцы",            // 21
    "Индикация счетчика",             // 22
    "Журнал счетчика",                // 23
    "Журнал событий",                 // 24
    "Журнал связи",                   // 25
    "Лимиты по энергии",              // 26
    "Рабочие дни",                    // 27
    "Лимиты по сумме энергии",        // 28
    "Шаблоны",                        // 29
    "Особые даты",                    // 30
    "Лимиты по мощности",             // 31
    "Отчет о настройках",             // 32
    "Максимумы за прошедшие сутки",  // 33
    "Суточный график",                // 34
    "Чтение сохранённых данных",      // 35
};

// All four lead to kTariffDayPage; kSpecialDates is not among them, so "Особые даты" falls through
// to page 30 by its own caption.
constexpr std::array<visual::DayCaption, 4> kDayCaptions = {{
    {kWorkingDays, DayType::Working},
    {kSaturdays, DayType::Saturday},
    {kSundays, DayType::Sunday},
    {kSpecialDays, DayType::Special},
}};

visual::PageItem item(std::string_view caption, const char* icon, uint8_t minLevel, uint8_t enabled) {
    return {std::string(caption), icon, minLevel, enabled};
}

}  // namespace

std::string_view pageCaption(int index) {
    // An out-of-range index gives an empty view.
    if (index < 0 || index >= kPageCount) return {};
    return kCaptions[static_cast<std::size_t>(index)];
}

std::optional<PageRequest> findPage(std::string_view cp1251Caption) {
    // Day captions come first: "Рабочие дни" is also caption 27, but it returns here with
    // DayType::Working attached.
    if (const auto dayType = visual::findDayCaption(cp1251Caption, kDayCaptions)) {
        return PageRequest{kTariffDayPage, dayType};
    }
    for (int index = 0; index < kPageCount; ++index) {
        // The first matching index wins.
        if (visual::sameMenuCaption(cp1251Caption, kCaptions[static_cast<std::size_t>(index)])) {
            return PageRequest{index, std::nullopt};
        }
    }
    return std::nullopt;
}

visual::PageTable makePageTable() {
    // Two enabled codes appear besides visual::kOfferedNever. 255 is on most items. 254 is on the
    // whole "Лимиты" group and on the transformation ratio, relay, graph, maxima and stored-data
    // items. The link journal alone is never offered.
    constexpr uint8_t kBoth = 255;
    constexpr uint8_t kCore2 = 254;
    visual::PageTable table;
    // Item order follows the menu, not the page indexes: "Лимиты по мощности" (page 31) sits
    // between pages 26 and 28. Minimum levels are 1 for address, password and clock correction,
    // and 3 for factory number, the two ratios below it, protection, service commands and stored
    // data.
    table.groups = {
        {"Информация", 0, kBoth,
         {item("Информация", "INFORMATION", 0, kBoth), item("Описание", "DESCRIPTION", 0, kBoth)}},
        {"Настройки", 0, kBoth,
         {item("Конфигурация", "CONFIG", 0, kBoth),
          item("Дата/время", "DATETIME", 0, kBoth),
          item("Адрес счетчика", "ADRMETER", 1, kBoth),
          item("Пароль счетчика", "PSWMETER", 1, kBoth),
          item("Абонентский номер", "ABONNUMBER", 0, kBoth),
          item("Заводской номер", "ZAVNUMBER", 3, kBoth),
          item(kTransformationRatio, "COEFTRANS", 3, kCore2),
          item("Коэффициент деления", "COEFDEL", 3, kBoth),
          item(kCorrectionRatio, "COEFCORR", 3, kBoth),
          item("Коррекция хода часов", "CORTIME", 1, kBoth),
          item("Защита", "PROTECT", 3, kBoth),
          item("Ресурс батареи", "RESBAT", 0, kBoth),
          item("Служебные команды", "SECCOMMAND", 3, kBoth),
          item(kRelayControl, "NAGRUZ", 0, kCore2)}},
        {"Данные", 0, kBoth,
         {item("Текущее значение энергии", "CURENERGY", 0, kBoth),
          item("Суточные значения энергии", "SUTGRAPH", 0, kBoth),
          item("Энергия за месяц", "ENMONTH", 0, kBoth),
          item("Мгновенная мощность", "MPOWER", 0, kBoth),
          item("Графики энергии", "ENGRAPH", 0, kCore2),
          item(kMonthMaxima, "MAXENER", 0, kCore2),
          item(kDayMaxima, "MAXENER", 0, kCore2),
          item(kStoredData, "Dan", 3, kCore2)}},
        {"Лимиты", 0, kCore2,
         {item("Лимиты по энергии", "INDICATION", 0, kBoth),
          item(kPowerLimits, "INDICATION", 0, kBoth),
          item("Лимиты по сумме энергии", "INDICATION", 0, kBoth)}},
        {"Индикация", 0, kBoth, {item("Индикация счетчика", "INDICATION", 0, kBoth)}},
        {"Тарифная программа", 0, kBoth,
         {item(kWorkingDays, "RAB", 0, kBoth),
          item(kSaturdays, "SB", 0, kBoth),
          item(kSundays, "VS", 0, kBoth),
          item(kSpecialDays, "DATETIME", 0, kBoth),
          item(kSpecialDates, "ocob", 0, kBoth),
          item("Шаблоны", "maxener", 0, kBoth)}},
        {"Журналы", 0, kBoth,
         {item("Журнал счетчика", "JOURNALMETER", 0, kBoth),
          item("Журнал событий", "JOURNALEV", 0, kBoth),
          item("Журнал связи", "JOURNALCONN", 0, visual::kOfferedNever)}},
        {"Отчеты", 0, kBoth, {item("Отчет о настройках", "JOURNALMETER", 0, kBoth)}},
    };
    return table;
}

}  // namespace varkell::nr_visual
