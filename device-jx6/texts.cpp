#include "device-jx6/texts.h"

#include <array>

#include "platform/cp1251.h"

namespace varkell::jx6 {

namespace {

struct CodeText {
    int32_t code;
    const char* utf8;
};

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

constexpr const char* kNoSuchItem = "+++";

}  // namespace

const char* errorText(int32_t code) {
    for (const auto& entry : kErrorTexts)
        if (entry.code == code) return platform::cp1251Literal(entry.utf8);
    return platform::cp1251Literal(kOtherError);
}

const char* displayItemName(uint8_t item) {
    if (item >= kDisplayItemTexts.size()) return platform::cp1251Literal(kNoSuchItem);
    return platform::cp1251Literal(kDisplayItemTexts[item]);
}

const char* descriptionCaption() {
    return platform::cp1251Literal("НР4417К1 В6, НР4417К В6, НР4410 В6");
}

const char* descriptionGroup() { return platform::cp1251Literal("Счётчики"); }

const char* protocolFileName() { return platform::cp1251Literal("NRp.so"); }

const char* visualFileName() { return platform::cp1251Literal("VisualJX6.so"); }

}  // namespace varkell::jx6
