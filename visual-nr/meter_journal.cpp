/*
 * Holds the meter's journal rules without widgets. It decides which journal numbers a meter of a
 * given core and model keeps, and lists them in numeric order or in the grouped listing's order.
 * It maps a tab/item of the journal choice to a number. It turns raw journal entries into rows and
 * orders rows by date-time. The rows carry Windows-1251 text, and headers are converted to match.
 */
#include "visual-nr/meter_journal.h"

#include <algorithm>
#include <cmath>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"

namespace varkell::nr_visual {

namespace {

// Core type 1 has no load-control or limit-excess journals.
constexpr uint8_t kCoreWithoutLoadJournals = 1;
constexpr uint8_t kLoadControl = 4;
constexpr uint8_t kLimitExcess = 5;
constexpr uint8_t kEmergencyRestart = 10;
constexpr uint8_t kPhaseVoltage = 13;

// The journal choice: per tab, the journals of its items in order.
constexpr std::array<std::array<uint8_t, 6>, 3> kChoice = {{
    {11, 1, 2, 3, kLoadControl, kLimitExcess},
    {6, 7, 8, 9, 0, 0},
    {12, kEmergencyRestart, kPhaseVoltage, 0, 0, 0},
}};

}  // namespace

// Listed in grouped order, not by number: 11 comes first, and 13 comes before 10.
const std::array<MeterJournalKind, 13> kMeterJournals = {{
    {11, "Самодиагностика"},
    {1, "Несанкционированный доступ"},
    {2, "Обнуление данных"},
    {3, "Переход на зимнее/летнее время"},
    {kLoadControl, "Команды управления нагрузкой"},
    {kLimitExcess, "Превышения лимитов"},
    {6, "Изменение конфигурации счетчика"},
    {7, "Изменение данных"},
    {8, "Коррекция времени"},
    {9, "Синхронизация времени"},
    {12, "Откючение или включение питания"},
    {kPhaseVoltage, "Фиксация пропадания и восстановления фазного напряжения"},
    {kEmergencyRestart, "Перезагрузка счетчика при аварии"},
}};

// Journals not named in a case apply whenever they are in 1..13, so 0 and 14 never do. For core 1,
// journals 4 and 5 are left out; 10 is left out only for core 2 model 4, and 13 is kept only for
// core 2 model 3.
bool journalApplies(uint8_t number, uint8_t core, uint8_t model) {
    switch (number) {
    case kLoadControl:
    case kLimitExcess: return core != kCoreWithoutLoadJournals;
    case kEmergencyRestart: return !(core == 2 && model == 4);
    case kPhaseVoltage: return core == 2 && model == 3;
    default: return number >= 1 && number <= kPhaseVoltage;
    }
}

// Core 2 model 3 keeps all thirteen journals, so this returns 1..13.
std::vector<uint8_t> mergedJournals(uint8_t core, uint8_t model) {
    std::vector<uint8_t> numbers;
    for (uint8_t n = 1; n <= kPhaseVoltage; ++n) {
        if (journalApplies(n, core, model)) numbers.push_back(n);
    }
    return numbers;
}

// Follows kMeterJournals, so the result starts with 11 whenever 11 applies.
std::vector<uint8_t> groupedJournals(uint8_t core, uint8_t model) {
    std::vector<uint8_t> numbers;
    for (const MeterJournalKind& journal : kMeterJournals) {
        if (journalApplies(journal.number, core, model)) numbers.push_back(journal.number);
    }
    return numbers;
}

uint8_t chosenJournal(int tab, int item) {
    // Both indexes are bounded; item is checked against the first row's six entries, which every
    // row shares.
    if (tab < 0 || tab >= static_cast<int>(kChoice.size()) || item < 0 || item >= static_cast<int>(kChoice[0].size())) {
        return 0;
    }
    // Padding entries give 0 as well: tab 1, item 4 returns 0.
    return kChoice[static_cast<std::size_t>(tab)][static_cast<std::size_t>(item)];
}

std::vector<JournalRow> journalRows(const JournalEntry* lines) {
    std::vector<JournalRow> rows;
    // Stops at the first entry whose Time is 0.0, or after 50 lines. `lines` must hold entries up
    // to whichever comes first. Text is read only within the field's size.
    for (std::size_t i = 0; i < kListedJournalLines && lines[i].Time != 0.0; ++i) {
        rows.push_back({lines[i].Time, std::string(platform::fieldText(lines[i].Text, sizeof lines[i].Text)), false});
    }
    return rows;
}

JournalRow journalHeader(const MeterJournalKind& journal) {
    // The name is turned from UTF-8 into Windows-1251, lossily, so the header matches the other
    // rows' encoding; its time is 0.0.
    return {0.0, platform::utf8ToCp1251Lossy("-* " + std::string(journal.name) + " *-"), true};
}

void sortByTime(std::vector<JournalRow>& rows) {
    // A value no clock gives sorts as the earliest, keeping the order strict.
    auto key = [](const JournalRow& row) { return std::isfinite(row.time) ? row.time : 0.0; };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const JournalRow& a, const JournalRow& b) { return key(a) < key(b); });
}

}  // namespace varkell::nr_visual
