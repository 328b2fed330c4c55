/*
 * Builds, once per process, three lists of display items. It answers count, name and code queries
 * against the list chosen by the meter's core type and UART option bit. An item's code puts its
 * position (a month number or a service slot) in the high nibble and its register group in the low
 * nibble. Core type 2, model 4, remaps two of the codes.
 */
#include "device-nr/display_items.h"

#include <string>
#include <vector>

namespace varkell::nr {

namespace {

struct DisplayItem {
    std::string name;
    uint8_t position;  // high nibble of the code
    uint8_t group;     // low nibble of the code
};

enum class ListKind { Core2, Core1WithUart, Core1 };

constexpr int kMonthsBack = 13;

// For 1 month the text is "за месяц назад", and for 2..4 months it ends in "месяца". 11 ends in
// "месяца" only with elevenAsFew. Example: (11, true) gives "за 11 месяца назад", (11, false)
// gives "за 11 месяцев назад", and (5, either) gives "за 5 месяцев назад".
std::string monthsBackText(int months, bool elevenAsFew) {
    if (months == 1) return "за месяц назад";
    const bool few = (months >= 2 && months <= 4) || (months == 11 && elevenAsFew);
    return "за " + std::to_string(months) + (few ? " месяца назад" : " месяцев назад");
}

std::vector<DisplayItem> buildList(ListKind kind) {
    const bool core2 = kind == ListKind::Core2;
    const bool uart = kind != ListKind::Core1;
    // Core type 2 has eight tariff groups, 0..7, so its service and sum groups are 8 and 9. Core
    // type 1 has four tariff groups, so they are 4 and 5.
    const uint8_t serviceGroup = core2 ? 8 : 4;
    const uint8_t sumsGroup = core2 ? 9 : 5;
    const int tariffs = core2 ? 8 : 4;

    std::vector<DisplayItem> items{
        {"Основное время", 0, serviceGroup},
        {"Текущая дата", 1, serviceGroup},
        {"Мгновенная мощность", 2, serviceGroup},
        {"Индикация сетевого адреса", 3, serviceGroup},
        {"Индикация версии программы", 4, serviceGroup},
    };
    if (uart) items.push_back({"Скорость UART", 5, serviceGroup});
    // Without UART the LCD test moves up to position 5, so the service positions stay contiguous.
    items.push_back({"Тест ЖКИ", static_cast<uint8_t>(uart ? 6 : 5), serviceGroup});

    items.push_back({"Текущая сумма по тарифам", 0, sumsGroup});
    for (int months = 1; months <= kMonthsBack; ++months) {
        // The sums say "11 месяца", the tariff registers "11 месяцев".
        items.push_back({"Сумма по тарифам " + monthsBackText(months, true), static_cast<uint8_t>(months),
                         sumsGroup});
    }
    // Tariff k uses group k - 1, and months 0..13 fit in the high nibble. Example: "Т2" three
    // months back is position 3, group 1, code 0x31.
    for (int k = 1; k <= tariffs; ++k) {
        const std::string tariff = "Т" + std::to_string(k);
        const auto group = static_cast<uint8_t>(k - 1);
        items.push_back({"Текущие показания энергии по " + tariff, 0, group});
        for (int months = 1; months <= kMonthsBack; ++months) {
            items.push_back({"Показания энергии по " + tariff + " " + monthsBackText(months, false),
                             static_cast<uint8_t>(months), group});
        }
    }
    // Lists hold 133 items for core type 2, 77 for core type 1 with UART and 76 without. Every
    // index fits the uint8_t item number.
    return items;
}

// The function-local statics are built on the first call and then live to the end of the program.
// That is why displayItemName can return a string_view over an item's name. A core type other than
// 1 or 2 has no list.
const std::vector<DisplayItem>* listOf(const MeterIdentity& identity) {
    static const std::vector<DisplayItem> core2 = buildList(ListKind::Core2);
    static const std::vector<DisplayItem> core1Uart = buildList(ListKind::Core1WithUart);
    static const std::vector<DisplayItem> core1 = buildList(ListKind::Core1);
    if (identity.CoreType == 2) return &core2;
    if (identity.CoreType == 1) return (identity.OptionWord & kOptionUart) != 0 ? &core1Uart : &core1;
    return nullptr;
}

const DisplayItem* itemOf(const MeterIdentity& identity, uint8_t item) {
    const auto* list = listOf(identity);
    if (list == nullptr || item >= list->size()) return nullptr;
    return &(*list)[item];
}

constexpr uint8_t kCurrentSumItem = 7;
constexpr uint8_t kModel4CurrentSumCode = 0x08;
constexpr uint8_t kModel4LcdTestPosition = 7;

}  // namespace

std::size_t displayItemCount(const MeterIdentity& identity) {
    const auto* list = listOf(identity);
    return list != nullptr ? list->size() : 0;
}

std::optional<std::string_view> displayItemName(const MeterIdentity& identity, uint8_t item) {
    const DisplayItem* found = itemOf(identity, item);
    if (found == nullptr) return std::nullopt;
    return std::string_view(found->name);
}

std::optional<uint8_t> displayItemCode(const MeterIdentity& identity, uint8_t item) {
    const DisplayItem* found = itemOf(identity, item);
    if (found == nullptr) return std::nullopt;
    // Core-type-2 meters with a model outside 1..4 still get names but no codes.
    if (identity.CoreType == 2 && (identity.Model < 1 || identity.Model > 4)) return std::nullopt;
    uint8_t position = found->position;
    if (identity.CoreType == 2 && identity.Model == 4) {
        // Model 4 moved its LCD test and shows the current sum under the
        // service group's first code.
        if (item == kCurrentSumItem) return kModel4CurrentSumCode;
        // For model 4 the LCD test moves from position 6 (code 0x68) to position 7 (code 0x78).
        if (found->name == "Тест ЖКИ") position = kModel4LcdTestPosition;
    }
    // Example: the first item, "Основное время", on core type 2 is position 0, group 8, giving
    // code 0x08.
    return static_cast<uint8_t>(position << 4 | found->group);
}

}  // namespace varkell::nr
