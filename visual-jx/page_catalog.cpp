/*
 * Maps the JX pages between their ids, their indexes in each generation's form and their menu
 * captions, and builds the menu each plug-in starts with. kJx6Pages and kJx4Pages give the form
 * order that pageAt and pageIndex translate through. kCaptions is indexed by the id itself.
 * findPage turns a Windows-1251 menu caption into a form index, trying the tariff-day captions
 * first. makePageTable flattens kMenu, taking the JX6 or the JX4 column of each row.
 */
#include "visual-jx/page_catalog.h"

#include <array>
#include <span>

namespace varkell::jx_visual {

namespace {

using enum PageId;

// Form order, not enum order: Templates sits at index 26 here though its id is 29, so a page's
// index and its id must never be mixed up.
constexpr std::array kJx6Pages = {
    Information, Description, Configuration, DateTime, Address, Password, SubscriberNumber,
    FactoryNumber, TransformationRatio, DivisionRatio, ClockCorrection, Protection, RawMemory,
    CurrentEnergy, DailyGraph, MonthEnergy, InstantPower, EnergyGraph, TariffDay, Load,
    SpecialDates, MeterJournal, DisplayItems, PowerMaxima, Battery, Limits, Templates,
    ServiceCommands, SettingsReport, CorrectionRatio, DayStartEnergy, EventJournal,
};
// The JX6-only pages are left out, which moves the shared tail up; for example Templates sits at
// index 23.
constexpr std::array kJx4Pages = {
    Information, Description, Configuration, DateTime, Address, Password, SubscriberNumber,
    FactoryNumber, TransformationRatio, DivisionRatio, ClockCorrection, Protection, RawMemory,
    CurrentEnergy, DailyGraph, MonthEnergy, InstantPower, EnergyGraph, TariffDay, Load,
    SpecialDates, MeterJournal, DisplayItems, Templates, SettingsReport, EventJournal,
};
// The sizes are pinned so that adding a page without updating a list fails to compile.
static_assert(kJx6Pages.size() == 32 && kJx4Pages.size() == 26);

std::span<const PageId> pagesOf(const Generation& generation) {
    if (generation.isJx6()) return kJx6Pages;
    return kJx4Pages;
}

// Indexed by PageId value, so this order must follow the enum, not either form.
constexpr std::array<std::string_view, 32> kCaptions = {
    "Информация", "Описание", "Конфигурация", "Дата/Время", "Адрес счетчика", "Пароль счетчика",
    "Абонентский номер", "Заводской номер", "Коэффициент трансформации", "Коэффициент деления",
    "Коррекция хода часов", "Защита", "Прямой доступ к памяти", "Текущее значение энергии",
    "Суточный график", "Энергия за месяц", "Мгновенная мощность", "Графики энергии", "Рабочие дни",
    "Нагрузка", "Особые даты", "Журнал счетчика", "Индикация счетчика", "Максимумы мощностей",
    "Ресурс батареи", "Лимиты", "Служебные команды", "Коэффициент коррекции",
    "Энергия на начало суток", "Шаблоны", "Отчет о настройках", "Журнал событий",
};
// Shared by tariffDayCaption and by findDayCaption in findPage, so the day captions and their day
// types stay paired in one place.
constexpr std::array<visual::DayCaption, 3> kDayCaptions = {{
    {kWorkingDays, DayType::Working},
    {kSaturdays, DayType::Saturday},
    {kSundays, DayType::Sunday},
}};

// One item of both menus: the JX6 and the JX4 value of each column. A null
// caption leaves the item out of that plug-in's menu.
struct MenuRow {
    // The caption in each plug-in's menu; the two can differ for the same row and icon.
    const char* jx6Caption;
    const char* jx4Caption;
    const char* icon;
    // Minimum user level for the item in each generation.
    uint8_t jx6MinLevel, jx4MinLevel;
    // The offered state the item starts with, before applyMenuRules changes it.
    uint8_t jx6Enabled, jx4Enabled;
};
struct MenuGroup {
    const char* caption;
    uint8_t jx6Enabled, jx4Enabled;
    std::span<const MenuRow> rows;
};

constexpr uint8_t kOn = visual::kOfferedAlways;
constexpr uint8_t kOff = visual::kOfferedNever;

constexpr MenuRow kInformationRows[] = {
    {"Информация", "Информация", "INFORMATION", 0, 0, kOn, kOn},
    {"Описание", "Описание", "DESCRIPTION", 0, 0, kOn, kOn},
};
constexpr MenuRow kSettingsRows[] = {
    {"Конфигурация", "Конфигурация", "CONFIG", 0, 0, kOn, kOn},
    {"Дата/Время", "Дата/Время", "DATETIME", 0, 0, kOn, kOn},
    {"Адрес счетчика", "Адрес счетчика", "ADRMETER", 1, 1, kOn, kOn},
    {"Пароль счетчика", "Пароль счетчика", "PSWMETER", 1, 1, kOn, kOn},
    {"Абонентский номер", "Абонентский номер", "ABONNUMBER", 0, 0, kOn, kOn},
    {"Заводской номер", "Заводской номер", "ZAVNUMBER", 3, 3, kOn, kOn},
    {"Коэффициент трансформации", "Коэффициент трансформации", "COEFTRANS", 0, 0, kOn, kOff},
    {"Коэффициент деления", "Коэффициент деления", "COEFDEL", 3, 3, kOn, kOn},
    {"Коэффициент коррекции", "Коэффициент коррекции", "COEFCORR", 3, 3, kOff, kOff},
    {"Коррекция хода часов", "Коррекция хода часов", "CORTIME", 1, 2, kOn, kOn},
    {"Защита", "Защита", "PROTECT", 3, 3, kOff, kOn},
    {"Ресурс батареи", "Ресурс батареи", "RESBAT", 0, 0, kOn, kOff},
    {"Служебные команды", "Служебные команды", "SECCOMMAND", 3, 3, kOff, kOff},
    {"Нагрузка", "Нагрузка", "NAGRUZ", 0, 1, kOn, kOn},
    // Supervisors have level 3, so neither menu offers raw memory.
    {"Прямой доступ к памяти", "Прямой доступ к памяти", "JOURNALEV", 3, 5, kOff, kOff},
};
constexpr MenuRow kDataRows[] = {
    {"Текущее значение энергии", "Текущее значение энергии", "CURENERGY", 0, 0, kOn, kOn},
    {"Энергия на начало суток", "Суточный график", "SUTGRAPH", 0, 0, kOn, kOff},
    {"Энергия за месяц", "Энергия за месяц", "ENMONTH", 0, 0, kOn, kOn},
    {"Мгновенная мощность", "Мгновенная мощность", "MPOWER", 0, 0, kOn, kOn},
    {"Графики энергии", "Графики энергии", "ENGRAPH", 0, 0, kOn, kOn},
    {"Максимумы мощностей", "Максимумы энергии", "MAXENER", 0, 0, kOn, kOff},
};
constexpr MenuRow kLimitRows[] = {
    {"Лимиты", nullptr, "engraph", 0, 0, kOn, kOff},
};
constexpr MenuRow kDisplayRows[] = {
    {"Индикация счетчика", "Индикация счетчика", "INDICATION", 0, 0, kOn, kOn},
};
constexpr MenuRow kTariffRows[] = {
    {"Рабочие дни", "Рабочие дни", "RAB", 0, 0, kOn, kOn},
    {"Субботние дни", "Субботние дни", "SB", 0, 0, kOff, kOff},
    {"Воскресные дни", "Воскресные дни", "VS", 0, 0, kOff, kOff},
    {"Особые даты", "Особые даты", "OCOB", 0, 0, kOff, kOff},
    {"Шаблоны", "Шаблоны", "maxener", 0, 0, kOn, kOn},
};
constexpr MenuRow kJournalRows[] = {
    {"Журнал счетчика", "Журнал счетчика", "JOURNALMETER", 0, 0, kOn, kOn},
    {"Журнал событий", "Журнал событий", "JOURNALEV", 0, 0, kOn, kOn},
    {"Журнал связи", "Журнал связи", "JOURNALCONN", 0, 0, kOff, kOff},
};
constexpr MenuRow kReportRows[] = {
    {"Отчет о настройках", "Отчет о настройках", "JOURNALMETER", 0, 0, kOn, kOn},
};

// Group order here is the order of the menu.
constexpr MenuGroup kMenu[] = {
    {"Информация", kOn, kOn, kInformationRows},
    {"Настройки", kOn, kOn, kSettingsRows},
    {"Данные", kOn, kOn, kDataRows},
    {"Лимиты", kOn, kOff, kLimitRows},
    {"Индикация", kOn, kOn, kDisplayRows},
    {"Тарифное расписание", kOn, kOn, kTariffRows},
    {"Журналы", kOn, kOn, kJournalRows},
    {"Отчеты", kOn, kOn, kReportRows},
};

}  // namespace

std::optional<PageId> pageAt(const Generation& generation, int index) {
    const auto pages = pagesOf(generation);
    // Negative indexes and indexes past the generation's form both give nullopt.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return std::nullopt;
    return pages[static_cast<std::size_t>(index)];
}

std::optional<int> pageIndex(const Generation& generation, PageId page) {
    const auto pages = pagesOf(generation);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // Linear search; a page missing from the generation's form, such as Limits on JX4, gives
        // nullopt.
        if (pages[index] == page) return static_cast<int>(index);
    }
    return std::nullopt;
}

std::string_view pageCaption(const Generation&, PageId page) {
    // Looks the caption up by id alone, whatever the generation, so it answers even for a page
    // that generation's form lacks.
    return kCaptions[static_cast<std::size_t>(page)];
}

std::string_view tariffDayCaption(DayType dayType) {
    for (const visual::DayCaption& day : kDayCaptions) {
        if (day.dayType == dayType) return day.caption;
    }
    // A day type not in kDayCaptions falls back to the working-days caption.
    return kWorkingDays;
}

std::optional<PageRequest> findPage(const Generation& generation, std::string_view cp1251Caption) {
    // Checked first because the tariff-day page's own caption is also a day caption, and the day
    // type must travel with the request.
    if (const auto dayType = visual::findDayCaption(cp1251Caption, kDayCaptions)) {
        // The dereference holds because TariffDay is in both generations' forms.
        return PageRequest{*pageIndex(generation, TariffDay), dayType};
    }
    const auto pages = pagesOf(generation);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (visual::sameMenuCaption(cp1251Caption, pageCaption(generation, pages[index]))) {
            return PageRequest{static_cast<int>(index), std::nullopt};
        }
    }
    return std::nullopt;
}

visual::PageTable makePageTable(const Generation& generation) {
    const bool jx6 = generation.isJx6();
    visual::PageTable table;
    for (const MenuGroup& group : kMenu) {
        // Groups carry minimum level 0; only items have their own levels.
        visual::PageGroup packed{group.caption, 0, jx6 ? group.jx6Enabled : group.jx4Enabled, {}};
        for (const MenuRow& row : group.rows) {
            const char* caption = jx6 ? row.jx6Caption : row.jx4Caption;
            // Skipping a row still leaves its group in the table, even if the group ends up empty.
            if (caption == nullptr) continue;
            packed.items.push_back({caption, row.icon, jx6 ? row.jx6MinLevel : row.jx4MinLevel,
                                    jx6 ? row.jx6Enabled : row.jx4Enabled});
        }
        table.groups.push_back(std::move(packed));
    }
    return table;
}

}  // namespace varkell::jx_visual
