/*
 * Builds the texts the information page shows for a JX meter from its description. The rated-data
 * text comes from a per-model table picked by variant, and the meter constant is KD times the
 * decimal scale. The information rows call helpers that branch on the generation and version code.
 * When a helper has no case for the meter it returns an empty string, and the row is still listed
 * with an empty value.
 */
#include "visual-jx/meter_texts.h"

#include <array>
#include <span>

#include "visual-jx/menu_rules.h"
#include "visual-jx/meter_device.h"

namespace varkell::jx_visual {

namespace {

// The rated-data texts of the odd variants (1, 3, 5, ...); the even variant
// one higher reads "2,0" where the odd one reads "1,0".
constexpr std::array<const char*, 4> kModel0 = {
    "НР4417К1 1,0 220В 5-50А 1 Ш1 Т", "НР4417К1 1,0 220В 5-50А 1 Ш1 ТП",
    "НР4417К1 1,0 220В 10-100А 1 Ш1 Т", "НР4417К1 1,0 220В 10-100А 1 Ш1 ТП"};
constexpr std::array<const char*, 10> kModel32 = {
    "НР4417К 1,0 220В 5-50А 4Т 0 Ш", "НР4417К 1,0 220В 5-50А 4Т 1 Ш",
    "НР4417К 1,0 220В 5-50А 4Т 70 Ш", "НР4417К 1,0 220В 5-50А 4Т 71 Ш",
    "НР4417К 1,0 220В 5-50А 4Т 8 Ш", "НР4417К 1,0 220В 10-100А 4Т 0 Ш",
    "НР4417К 1,0 220В 10-100А 4Т 1 Ш", "НР4417К 1,0 220В 10-100А 4Т 70 Ш",
    "НР4417К 1,0 220В 10-100А 4Т 71 Ш", "НР4417К 1,0 220В 10-100А 4Т 8 Ш"};
constexpr std::array<const char*, 10> kModel16 = {
    "НР4410 1,0 220В 5-50А 3ф.4пр. 4Т 1 Р", "НР4410 1,0 220В 10-100А 3ф.4пр. 4Т 1 Р",
    "НР4410 1,0 220В 5-7,5А 3ф.4пр. 4Т 1 Р", "НР4410 1,0 127В 5-50А 3ф.4пр. 4Т 1 Р",
    "НР4410 1,0 127В 10-100А 3ф.4пр. 4Т 1 Р", "НР4410 1,0 127В 5-7,5А 3ф.4пр. 4Т 1 Р",
    "НР4410 1,0 57,7В 1-1,5А 3ф.4пр. 4Т 1 Р", "НР4410 1,0 57,7В 5-7,5А 3ф.4пр. 4Т 1 Р",
    "НР4410 1,0 100В 1-1,5А 3ф.3пр. 4Т 1 Р", "НР4410 1,0 100В 5-7,5А 3ф.3пр. 4Т 1 Р"};

// An unknown model gets an empty table, so ratedDataText's size check rejects every variant for
// it.
std::span<const char* const> ratedTable(uint8_t model) {
    switch (model) {
        case kModelSinglePhase1: return kModel0;
        case kModelThreePhase: return kModel16;
        case kModelSinglePhase: return kModel32;
        default: return {};
    }
}

// The range and tariff texts wrap their numbers in literal double quotes.
const std::string kQuote = "\"";
const std::string kAddressRange = "Адрес счетчика " + kQuote + "0-255" + kQuote;
const std::string kFourTariffs = kQuote + " 4 " + kQuote;

// Returns an empty text for a profile-capable meter whose version none of the branches names.
std::string profileText(const Generation& generation, const MeterDescriptionJx& meter) {
    if (meter.Config.ProfileFlag == 0) return "нет";
    const bool twoMonths = generation.isJx6() ? meter.VersionCode == kJx6Version
                                              : meter.VersionCode == kJx4AddressAndSubnet;
    if (twoMonths) return "2 месяца, по 30 минут";
    if (!generation.isJx6() && meter.VersionCode == kJx4SingleAddress) return "1 месяц, по 30 минут";
    return {};
}

std::string counterText(const Generation& generation, const MeterDescriptionJx& meter) {
    // A JX4 plug-in facing a version code of kJx6Version or above shows no counter text.
    if (!generation.isJx6() && meter.VersionCode >= kJx6Version) return {};
    return meter.ModelCode == kModelSinglePhase1 ? generation.counterDevice1 : generation.counterDevice;
}

std::string tariffCountText(const Generation& generation, const MeterDescriptionJx& meter) {
    if (generation.isJx6()) return kFourTariffs;
    if (meter.VersionCode >= kJx6Version) return {};
    // Only the model-0 meter has the recommended count appended.
    return meter.ModelCode == kModelSinglePhase1 ? kFourTariffs + " <рекомендуемое - 3>" : kFourTariffs;
}

std::string addressingText(const Generation& generation, const MeterDescriptionJx& meter) {
    // Every JX6 meter has the single address range; on JX4 it depends on whether the version has a
    // subnet.
    if (generation.isJx6() || meter.VersionCode == kJx4SingleAddress) return kAddressRange;
    if (meter.VersionCode == kJx4AddressAndSubnet) {
        return kAddressRange + "  и адрес подсети " + kQuote + "0-255" + kQuote;
    }
    return {};
}

}  // namespace

int decimalPlacesOf(uint8_t decimalCode) {
    constexpr std::array<int, 4> kPlaces = {0, 3, 2, 1};
    // Code 2 gives 2 places; code 5, past the table, gives 0.
    return decimalCode < kPlaces.size() ? kPlaces[decimalCode] : 0;
}

// An unknown code gives scale 0, so the meter constant then reads "0 imp/kW*h".
int decimalScaleOf(uint8_t decimalCode) {
    constexpr std::array<int, 4> kScales = {1, 1000, 100, 10};
    return decimalCode < kScales.size() ? kScales[decimalCode] : 0;
}

std::string ratedDataText(const MeterDescriptionJx& meter) {
    const auto table = ratedTable(meter.ModelCode);
    const std::size_t variant = meter.VariantCode;
    // Each table row covers two variants, so model 32 (10 rows) takes variants 1..20 and model 0
    // (4 rows) takes 1..8.
    if (variant == 0 || variant > table.size() * 2) return "Тип не определен";
    // Example: variant 4 of model 32 gives index (4-1)/2 = 1, the "4Т 1 Ш" row.
    std::string text = table[(variant - 1) / 2];
    // Even variants swap the first "1,0", which in each table row is the accuracy class right
    // after the model name.
    if (variant % 2 == 0) text.replace(text.find("1,0"), 3, "2,0");
    return text;
}

std::string pictureName(const MeterDescriptionJx& meter) {
    switch (meter.ModelCode) {
        case kModelSinglePhase1: return "NR4417K1";
        case kModelThreePhase: return "NR4410";
        case kModelSinglePhase: return "NR4417K";
        default: return {};
    }
}

std::string meterConstantText(const MeterDescriptionJx& meter) {
    // Example: KD 2 with decimal code 1 gives 2 × 1000 = 2000.
    const long constant = static_cast<long>(dividerOf(meter)) * decimalScaleOf(meter.Config.DecimalCode);
    return std::to_string(constant) + " imp/kW*h";
}

std::vector<InformationRow> informationRows(const Generation& generation, const MeterDescriptionJx& meter) {
    const bool jx6 = generation.isJx6();
    std::vector<InformationRow> rows = {
        {"Тип", meter.ModelCode == kModelThreePhase ? "Трехфазный счетчик" : "Однофазный счетчик"},
        {"Модель", ratedDataText(meter)},
        {"Отсчетное устройство", counterText(generation, meter)},
        {"Схема включения", isTransformerVariant(meter) ? "Включение счетчика: трансформаторное"
                                                        : "Включение счетчика: непосредственное"},
        {"Хранение значений энергии за интервал", profileText(generation, meter)},
        {"Максимальное кол. тарифов", tariffCountText(generation, meter)},
        {"Количество точек смены тарифа", "12"},
        {"Количество особых дат", jx6 ? "8 для каждого месяца" : "4 для каждого месяца"},
        {"Тип адресации", addressingText(generation, meter)},
        {"Количество паролей доступа", jx6 ? "3" : "1"},
    };
    // The JX4 list gets one extra row, and the meter constant stays last in both lists.
    if (!jx6) rows.emplace_back("Количество точек смены тарифов", "12");
    rows.emplace_back("Постоянная счётчика", meterConstantText(meter));
    return rows;
}

}  // namespace varkell::jx_visual
