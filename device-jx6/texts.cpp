/*
 * Holds the library's fixed UTF-8 texts in small tables and hands them out as Windows-1251 text
 * through platform::cp1251Literal. Result codes, journal event types and ring entry types are
 * found by a linear scan for an exact match, with a fallback when nothing matches. Display item
 * names are indexed directly by item number. Journal texts first try a variant for model code 16
 * or 32 and otherwise use the shared text. The remaining functions return fixed names and
 * captions.
 */
#include "device-jx6/texts.h"

#include <array>

#include "platform/cp1251.h"

namespace varkell::jx6 {

namespace {

// One result code and its UTF-8 text; errorText returns the text of the first entry whose code
// equals the one asked for.
struct CodeText {
    int32_t code;
    const char* utf8;
};

// The codes are sparse (0, 1, 10, 15, 20 and up to 40), so errorText scans the table instead of
// indexing it. A code that is not listed, such as 2 or 41, gets kOtherError.
constexpr std::array kErrorTexts{
    CodeText{0, "Ошибок нет."},
    CodeText{1, "Запрашиваемый тип энергии счётчиком не учитывается."},
    CodeText{10, "Ошибка ввода данных."},
    CodeText{15, "Расхождение времени больше 15сек."},
    CodeText{20, "Нет ответа."},
    CodeText{21, "Функция отсутствует."},
    CodeText{31, "Произведено включение нагрузки."},
    CodeText{32, "Произведено отключение нагрузки."},
    CodeText{33, "Нагрузка уже в состоянии \"включено\"."},
    CodeText{34, "Нагрузка уже в состоянии \"отключено\"."},
    CodeText{35, "Ошибка записи."},
    CodeText{36, "Ошибка чтения."},
    CodeText{37, "Ошибка данных."},
    CodeText{40, "Доступ ограничен."},
};
constexpr const char* kOtherError = "Ошибка!";

// Indexed directly by item number, so the order of the texts is the item order. The array size is
// kDisplayItemNames, so adding a text means raising that constant.
constexpr std::array<const char*, kDisplayItemNames> kDisplayItemTexts{
    "Основное время",
    "Текущая дата",
    "Индикация сетевого адреса",
    "Индикация контрольной суммы",
    "Текущее показание энергии по Т1",
    "Текущее показание энергии по Т2",
    "Текущее показание энергии по Т3",
    "Текущее показание энергии по Т4",
    "Текущая сумма энергии по тарифам",
};

// Returned by displayItemName for any item number of 9 or more.
constexpr const char* kNoSuchItem = "+++";

// Journal lines by event type: the text every model shares, and the texts
// of model codes 16 and 32 where they differ (nullptr: the shared text).
struct EventText {
    uint8_t type;
    const char* shared;
    const char* model16;
    const char* model32;
};

// Types 4 and 5 have an empty shared text, so only model codes 16 and 32 get real wording for
// them. Types with no entry (8 to 13, 24, 25 and above 27) fall through to kSelfTestError.
constexpr std::array kEventTexts{
    EventText{0, "Пропадание питания", nullptr, nullptr},
    EventText{1, "Включение питания", "Восстановление питания", nullptr},
    EventText{2, "Коррекция конфигурации или даты/времени (Пароль 1)", nullptr, nullptr},
    EventText{3, "Коррекция конфигурации или даты/времени (Пароль 2)", nullptr, nullptr},
    EventText{4, "", "Вскрытие пломбы", "Вскрытие пломбы 1"},
    EventText{5, "", "Пропадание фазного напряжения", "Вскрытие пломбы 2"},
    EventText{6, "Коррекция тарифной программы или конфигурации (Пароль 1)", nullptr, nullptr},
    EventText{7, "Коррекция тарифной программы или конфигурации (Пароль 2)", nullptr, nullptr},
    EventText{14, "Превышение энергии", nullptr, nullptr},
    EventText{15, "Превышение мощности", nullptr, nullptr},
    EventText{16, "Запись тарифной программы (пароль №1)", nullptr, nullptr},
    EventText{17, "Запись тарифной программы (пароль №2)", nullptr, nullptr},
    EventText{18, "Коррекция настроек (пароль №1)", nullptr, nullptr},
    EventText{19, "Коррекция настроек (пароль №2)", nullptr, nullptr},
    EventText{20, "Коррекция даты/времени (пароль №1)", nullptr, nullptr},
    EventText{21, "Коррекция даты/времени (пароль №2)", nullptr, nullptr},
    EventText{22, "Коррекция даты/времени или управление/контроль (пароль №1)", nullptr, nullptr},
    EventText{23, "Коррекция даты/времени или управление/контроль (пароль №2)", nullptr, nullptr},
    EventText{26, "Сбой счетчика", nullptr, nullptr},
    EventText{27, "Сбой памяти", nullptr, nullptr},
};
// The text journalEventText gives for an event type that has no entry in kEventTexts.
constexpr const char* kSelfTestError = "Ошибка самотестирования!";

struct TypeText {
    uint8_t type;
    const char* utf8;
};

// Types 2 and 3 share one text, and so do 6 and 7. A type with no entry gets an empty text from
// ringEventText.
constexpr std::array kRingTexts{
    TypeText{0, "Пропадание внешнего питания"},
    TypeText{1, "Появление внешнего питания"},
    TypeText{2, "Запись в RAM по интерфейсу"},
    TypeText{3, "Запись в RAM по интерфейсу"},
    TypeText{4, "Вскрытие клемной крышки по входу IN_KR"},
    TypeText{5, "Вскрытие клемной крышки по входу IN_KR2"},
    TypeText{6, "Запись в EpRom по интерфейсу"},
    TypeText{7, "Запись в EpRom по интерфейсу"},
    TypeText{14, "Превышение Lim_E"},
    TypeText{15, "Превышение Lim_M"},
};

}  // namespace

// Example: errorText(20) finds "Нет ответа."; errorText(-1) matches no entry and returns the
// converted kOtherError.
const char* errorText(int32_t code) {
    for (const auto& entry : kErrorTexts)
        if (entry.code == code) return platform::cp1251Literal(entry.utf8);
    return platform::cp1251Literal(kOtherError);
}

const char* displayItemName(uint8_t item) {
    // The item is unsigned, so only the upper bound needs testing: item 8 is the last name and
    // item 9 gives "+++".
    if (item >= kDisplayItemTexts.size()) return platform::cp1251Literal(kNoSuchItem);
    return platform::cp1251Literal(kDisplayItemTexts[item]);
}

// The scan stops at the first entry of the type. A model-specific text is used only when it is
// non-null. Example: type 1 with model 16 gives "Восстановление питания", with model 32 the shared
// "Включение питания" (its model32 is nullptr), and type 4 with model 32 gives "Вскрытие пломбы
// 1".
const char* journalEventText(uint8_t type, uint8_t modelCode) {
    for (const auto& entry : kEventTexts) {
        if (entry.type != type) continue;
        if (modelCode == 16 && entry.model16 != nullptr) return platform::cp1251Literal(entry.model16);
        if (modelCode == 32 && entry.model32 != nullptr) return platform::cp1251Literal(entry.model32);
        return platform::cp1251Literal(entry.shared);
    }
    return platform::cp1251Literal(kSelfTestError);
}

const char* ringEventText(uint8_t type) {
    for (const auto& entry : kRingTexts)
        if (entry.type == type) return platform::cp1251Literal(entry.utf8);
    // An unlisted type returns this literal directly, without going through cp1251Literal.
    return "";
}

// Like the functions below, this returns one fixed text converted to Windows-1251.
const char* journalName() { return platform::cp1251Literal("Журнал (вер.1)"); }

const char* descriptionCaption() {
    return platform::cp1251Literal("НР4417К1 В6, НР4417К В6, НР4410 В6");
}

const char* descriptionGroup() { return platform::cp1251Literal("Счётчики"); }

const char* protocolFileName() { return platform::cp1251Literal("NRp.so"); }

const char* visualFileName() { return platform::cp1251Literal("VisualJX6.so"); }

}  // namespace varkell::jx6
