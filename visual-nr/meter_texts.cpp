/*
 * Builds the meter's display texts from its description: the designation, the information-page
 * rows, picture and help names, and the code lists. Small helpers read identity code bytes, and
 * range-checked lookups turn a code into text, falling back to an unknown text or an empty one.
 * meterDesignation picks a three-phase or single-phase form by Identity.Model == 3 and cuts the
 * result to 255 characters. informationTitle and the rows depend on it and on the firmware,
 * interval and constant helpers.
 */
#include "visual-nr/meter_texts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "visual-common/values/qt_date_time.h"

namespace varkell::nr_visual {

namespace {

// Identity code bytes (identity bytes 16..22).
uint8_t modelCode(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[0]; }
uint8_t connectionScheme(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[1]; }
uint8_t accuracyClass(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[2]; }
uint8_t ratedVoltage(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[3]; }
uint8_t currentRange(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[4]; }
uint8_t tariffCountCode(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[5]; }
uint8_t tarifficationType(const MeterDescriptionNr& m) { return m.Identity.CodeBytes[6]; }
// Housing is read from a separate identity byte, CodeByte27, not from the CodeBytes array.
uint8_t housing(const MeterDescriptionNr& m) { return m.Identity.CodeByte27; }

// Lists of the meter-code texts, indexed by the code byte. Codes come from
// the meter, so every lookup is range-checked.
constexpr std::array<std::string_view, 3> kModels = {"Неизвестно", "НР210", "НР4410"};
// In each list the index is the code byte, and entry 0 is the unknown text.
constexpr std::array<std::string_view, 5> kSchemes = {
    "Неизвестно", "Непосредственное", "Непосредственное 3ф.4пр.", "Трансформаторное 3ф.4пр.",
    "Трансформаторное 3ф.3пр."};
constexpr std::array<std::string_view, 4> kAccuracies = {"Неизвестно", "0.5", "1", "2"};
constexpr std::array<std::string_view, 6> kVoltages = {"Неизвестно", "57.7В", "100В",
                                                      "127В", "230В", "220В"};
constexpr std::array<std::string_view, 8> kCurrents = {"Неизвестно", "1-1.5А", "5-7.5А", "5-50А",
                                                      "5-60А", "10-100А", "1-7.5А", "5-10А"};
constexpr std::array<std::string_view, 9> kTariffCounts = {"Неизвестно", "1", "2", "3", "4",
                                                          "5", "6", "7", "8"};
constexpr std::array<std::string_view, 4> kTariffications = {"Неизвестно", "Внешняя", "Внутренняя",
                                                            "Внутренняя и внешняя"};

// Antenna and housing lists reach callers only through meterCodeLists.
constexpr std::array<std::string_view, 4> kAntennas = {"Неизвестно", "Антены нет", "Внутренняя", "Внешняя"};
constexpr std::array<std::string_view, 6> kHousingList = {"Неизвестно", "R5", "R8", "S6", "S7", "S31"};
// Sixteen texts, handed out only through meterOptionTexts.
constexpr std::array<std::string_view, 16> kOptions = {
    "RS232", "RS485", "Инфракрасный порт", "ТМ-выход", "PLC - интерфейс", "Реле управления",
    "Радиоинтерфейс", "Реле сигнализации", "Контроль вскрытия крышки", "Расширенный набор данных", "Opto",
    "GSM", "IrDA", "Дополнительное реле сигнализации", "резерв", "резерв"};

template <std::size_t N>
std::vector<std::string_view> listOf(const std::array<std::string_view, N>& list) {
    // The views point at string literals, which have static storage, so the copies stay valid.
    return {list.begin(), list.end()};
}

template <std::size_t N>
std::string_view listText(const std::array<std::string_view, N>& list, uint8_t code,
                          std::string_view outside = "Неизвестно") {
    // A code past the list gives `outside`: accuracy code 7 gives the default unknown text.
    return code < N ? list[code] : outside;
}

// A list entry with its own text for code 0 and an empty text beyond the list.
template <std::size_t N>
std::string rowText(const std::array<std::string_view, N>& list, uint8_t code, std::string_view unknown) {
    // Code 0 uses the caller's text; a code past the list gives an empty text through the ""
    // fallback, for example scheme code 9.
    if (code == 0) return std::string(unknown);
    return std::string(listText(list, code, ""));
}

bool optionBit(const MeterDescriptionNr& m, int bit) { return (m.Identity.OptionWord >> bit) & 1u; }

std::string singlePhaseOptions(const MeterDescriptionNr& m) {
    struct BitLetter {
        int bit;
        char letter;
    };
    // Bits are tested from 14 downward and letters appended in that order; bits 8 and 2 both add
    // 'S'.
    constexpr std::array<BitLetter, 10> kLetters = {{{14, 'A'}, {13, 'O'}, {12, 'K'}, {11, 'P'}, {10, 'Q'},
                                                     {9, 'R'}, {8, 'S'}, {7, 'V'}, {6, 'Z'}, {2, 'S'}}};
    std::string options;
    for (const BitLetter& entry : kLetters) {
        if (optionBit(m, entry.bit)) options += entry.letter;
    }
    // The relay mark: the first "R" before the last character names the relay kind.
    if (options.size() > 1) {
        const std::size_t r = options.find('R');
        if (r != std::string::npos && r < options.size() - 1) {
            const std::string before = options.substr(0, r);
            const std::string after = options.substr(r + 1);
            switch (m.Identity.CodeByte26) {
            case 2: options = before + "R1" + after; break;
            case 3: options = before + "R2" + after; break;
            default: options.clear(); break;
            }
        }
    }
    // Letters S..Z are moved behind the rest and sorted: "KR1SVS" splits into "KR1" and "SVS",
    // which gives "KR1SSV".
    if (options.find('S') != std::string::npos) {
        std::string front;
        std::string back;
        for (char c : options) {
            if ((c >= '1' && c <= '9') || (c >= 'A' && c <= 'R')) front += c;
            else if (c >= 'S' && c <= 'Z') back += c;
        }
        std::sort(back.begin(), back.end());
        options = front + back;
    }
    return options;
}

std::string singlePhaseDesignation(const MeterDescriptionNr& m) {
    // Only model code 1 gets a designation; any other code gives the fixed undetermined text.
    if (modelCode(m) != 1) return "Не определен";
    constexpr std::array<std::string_view, 5> kHousings = {"", "R5", "R8", "S6", "S7"};
    std::string text = "NR 210";
    // Housing codes 1..4 add their name after two spaces; others add nothing.
    if (housing(m) >= 1 && housing(m) <= 4) text += "  " + std::string(kHousings[housing(m)]);
    // Accuracy code minus one, then the voltage code, as digits: accuracy 3 and voltage 4 give
    // "24".
    text += "  " + std::to_string(static_cast<int>(accuracyClass(m)) - 1) +
            std::to_string(ratedVoltage(m));
    // Current range 4 adds "5", any range from 5 up adds "8", lower ranges add nothing.
    if (currentRange(m) == 4) text += "5";
    else if (currentRange(m) >= 5) text += "8";
    return text + "  " + singlePhaseOptions(m);
}

std::string threePhaseDesignation(const MeterDescriptionNr& m) {
    // Model, accuracy, voltage and current are joined by spaces; the wiring suffix is added only
    // for schemes 3 and 4.
    std::string text(listText(kModels, modelCode(m)));
    text += " " + std::string(listText(kAccuracies, accuracyClass(m)));
    text += " " + std::string(listText(kVoltages, ratedVoltage(m)));
    text += " " + std::string(listText(kCurrents, currentRange(m)));
    if (connectionScheme(m) == 3) text += " 3ф.4пр.";
    else if (connectionScheme(m) == 4) text += " 3ф.3пр.";
    text += " " + std::string(listText(kTariffCounts, tariffCountCode(m))) + "Т";
    text += " ";
    // Option digits follow a fixed order, bits 15, 14, 11 then 9, with no separator.
    if (optionBit(m, 15)) text += "2";
    if (optionBit(m, 14)) text += "1";
    if (optionBit(m, 11)) text += "8";
    if (optionBit(m, 9)) text += "7";
    // Only housings 2 and 5 get their marks; every other code adds the unknown text.
    if (housing(m) == 2) text += " Р8";
    else if (housing(m) == 5) text += " Ш31";
    else text += " Неизвестно";
    text += " ";
    if (optionBit(m, 8)) text += "S";
    if (optionBit(m, 6)) text += "Z";
    return text;
}

// Cut to 255 characters, not bytes: the texts are Cyrillic UTF-8 here.
std::string cutToCharacters(const std::string& text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts lead bytes, which are bytes not of the form 10xxxxxx. When the (characters +
        // 1)-th lead byte is reached, the text is cut before it. For 2 characters, "абв" (6 bytes)
        // is cut at byte 4 and gives "аб".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string firmwareText(const MeterDescriptionNr& m) {
    // Firmware version 0 gives the unknown text without looking at the date.
    if (m.Identity.FirmwareVersion == 0) return "Неизвестна";
    const DateTime date = m.Identity.FirmwareDate;
    QString when = visual::dateText(date);
    const QString time = visual::timeText(date);
    // The time is added only when it is not exactly midnight.
    if (time != QStringLiteral("00:00:00")) when += QStringLiteral(" ") + time;
    return "№ " + std::to_string(m.Identity.FirmwareVersion) + " от " + when.toStdString();
}

std::string profileStorageText(const MeterDescriptionNr& m) {
    // Core 1 reports no interval storage whatever its interval code.
    if (m.Identity.CoreType == 1) return "Нет";
    switch (m.Config.IntervalCode) {
    case 0: return "4 месяца, по 60 минут";
    case 1: return "2 месяца, по 30 минут";
    case 2: return "1 месяц, по 15 минут";
    default: return "Неизвестен";
    }
}

std::string meterConstantText(const MeterDescriptionNr& m) {
    int factor = 0;
    // Exponent 1 gives 1000, 2 gives 100 and 3 gives 10, while other values give 0. KD 5 with
    // exponent 2 gives "500 imp/kW*h".
    switch (m.Config.DecimalExponent) {
    case 0: factor = 1; break;
    case 1: factor = 1000; break;
    case 2: factor = 100; break;
    case 3: factor = 10; break;
    default: factor = 0; break;
    }
    return std::to_string(static_cast<int>(m.KD) * factor) + " imp/kW*h";
}

}  // namespace

std::string meterDesignation(const MeterDescriptionNr& meter) {
    // The choice rests on Identity.Model alone, whatever the core, unlike informationRows, which
    // also needs core 2.
    const std::string text =
        meter.Identity.Model == 3 ? threePhaseDesignation(meter) : singlePhaseDesignation(meter);
    return cutToCharacters(text, 255);
}

std::string informationTitle(const MeterDescriptionNr& meter) {
    // The title checks the model code byte, CodeBytes[0], not Identity.Model.
    return modelCode(meter) != 0 ? meterDesignation(meter) : "Модель не определена";
}

std::vector<InformationRow> informationRows(const MeterDescriptionNr& m) {
    const uint8_t core = m.Identity.CoreType;
    const bool threePhase = core == 2 && m.Identity.Model == 3;
    std::string coreText;
    // A core other than 1 or 2 leaves the core row empty.
    if (core == 1) coreText = "Ядро Holtek";
    else if (core == 2) coreText = "Ядро Microchip";
    constexpr std::array<std::string_view, 4> kAccuracyRows = {"Неизвестен", "0.5", "1.0", "2.0"};
    constexpr std::array<std::string_view, 6> kVoltageRows = {"Неизвестно", "57.7В", "100В",
                                                             "127В", "230В", "220В"};
    // The factory number is read within its field size as Windows-1251 and turned into UTF-8 in
    // its row below.
    const std::string factoryNumber(
        platform::fieldText(m.FactoryNumber, sizeof m.FactoryNumber));
    // Rows come in this display order; the maximum tariff row is "4" for core 1, "8" for core 2
    // and empty otherwise.
    return {
        {"Тип", threePhase ? "Трехфазный счетчик" : "Однофазный счетчик"},
        {"Модель", rowText(kModels, modelCode(m), "Не определена")},
        {"Отсчетное устройство", coreText},
        {"Версия прошивки", firmwareText(m)},
        {"Схема включения", rowText(kSchemes, connectionScheme(m), "Неизвестна")},
        {"Класс точности", std::string(listText(kAccuracyRows, accuracyClass(m), ""))},
        {"Номинальное напряжение", std::string(listText(kVoltageRows, ratedVoltage(m), ""))},
        {"Диапазон токов", rowText(kCurrents, currentRange(m), "Неизвестен")},
        {"Максимальное кол. тарифов", core == 1 ? "4" : core == 2 ? "8" : ""},
        {"Количество точек смены тарифа", "16"},
        {"Количество особых дат", "32"},
        {"Тип тарификации", rowText(kTariffications, tarifficationType(m), "Неизвестен")},
        {"Хранение значений энергии за интервал", profileStorageText(m)},
        {"Тип адресации", "Адрес счетчика 0-65534"},
        {"Количество паролей доступа", "3"},
        {"Заводской номер", platform::cp1251ToUtf8(factoryNumber)},
        {"Постоянная счётчика", meterConstantText(m)},
    };
}

std::string pictureName(const MeterDescriptionNr& meter) {
    const uint8_t core = meter.Identity.CoreType;
    // Core 2 model 3 is checked before housing, so it gets its picture whatever its housing byte.
    if (core == 2 && meter.Identity.Model == 3) return "NR4410";
    switch (housing(meter)) {
    case 1: return "NR210R5";
    case 2: return "NR210R8";
    case 3: return "NR210S6";
    case 4: return "NR210S7";
    default: break;
    }
    // The core-based name is used only when the housing code is not 1..4; an unknown core gives an
    // empty name.
    if (core == 1) return "HOLTEK";
    if (core == 2) return "MICROCHIP";
    return {};
}

HelpPage helpPage(const MeterDescriptionNr& meter) {
    const uint8_t core = meter.Identity.CoreType;
    const uint8_t model = meter.Identity.Model;
    // Core 2 models 3 and 4 return true with an empty name. Others return false with name +
    // ".mht", which is ".mht" alone when no branch sets a name.
    if (core == 2 && (model == 3 || model == 4)) return {true, {}};
    std::string name;
    if (core == 1) name = "NR210S6R5";
    else if (core == 2 && model == 1) name = "NR210S7";
    else if (core == 2 && model == 2) name = "NR210R8";
    return {false, name + ".mht"};
}

std::string helpTopic(const MeterDescriptionNr& meter) {
    switch (meter.Identity.CoreType) {
    case 1: return "HELP NR210 S6,R5";
    case 2: return "HELP NR210 S7,R8";
    default: return {};
    }
}

std::vector<std::vector<std::string_view>> meterCodeLists() {
    // Nine lists in this order, each indexed by its code byte.
    return {listOf(kModels),       listOf(kSchemes),         listOf(kAccuracies),
            listOf(kVoltages),     listOf(kCurrents),        listOf(kTariffCounts),
            listOf(kTariffications), listOf(kAntennas),      listOf(kHousingList)};
}

std::vector<std::string_view> meterOptionTexts() { return listOf(kOptions); }

}  // namespace varkell::nr_visual
