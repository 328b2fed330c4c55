// A stand-in for Device/MeterNr.so with the exports the plug-in's frame
// calls: the description it is told to give, and error texts (left out when
// built with FAKE_WITHOUT_ERROR_TEXTS).

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "interfaces/device_library.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"

namespace {
// _Get_MeterDescription copies this out. It stays all zero until fake_set_description is called.
varkell::MeterDescriptionNr description{};
uint8_t descriptionResult = varkell::kResultOk;
// Counts _Get_MeterDescription calls. It goes back to 0 each time a new description is set.
int32_t descriptionCalls = 0;
}  // namespace

VARKELL_EXPORT void fake_set_description(const varkell::MeterDescriptionNr* value, uint8_t result) {
    // A null pointer sets a zero description instead of copying.
    description = value != nullptr ? *value : varkell::MeterDescriptionNr{};
    descriptionResult = result;
    descriptionCalls = 0;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kSetDescription, fake_set_description);

VARKELL_EXPORT int32_t fake_description_calls() { return descriptionCalls; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kDescriptionCalls, fake_description_calls);

VARKELL_EXPORT uint8_t _Get_MeterDescription(varkell::MeterDescriptionNr* out) {
    ++descriptionCalls;
    // On any result other than kResultOk, *out is left exactly as the caller had it.
    if (descriptionResult == varkell::kResultOk && out != nullptr) *out = description;
    return descriptionResult;
}
VARKELL_CHECK_EXPORT(varkell::device_api::nr::kGetMeterDescription, _Get_MeterDescription);

// Two display items, then the end mark.
VARKELL_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    static const char* const kItems[] = {"\xC4\xE0\xF2\xE0", "\xC2\xF0\xE5\xEC\xFF", "+++"};  // "Дата", "Время"
    // A null name pointer gives kReadFailed, and no item is looked up.
    if (name == nullptr) return varkell::device_api::kReadFailed;
    *name = kItems[item < 2 ? item : 2];
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetCommand, _GetCommand);

// Two correction rows, then the end of the table.
VARKELL_EXPORT uint8_t _GetTableCorrection(varkell::ClockCorrectionEntry* rows) {
    // The caller's array must hold at least three rows. The all-zero third row is the end of the
    // table.
    rows[0] = {32768.0, 0.0, 0, {}};
    rows[1] = {31252.14, 0.3, 1, {}};
    rows[2] = {};
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetTableCorrection, _GetTableCorrection);

// --- Tariff program and journals

namespace {
// Indexed [month][dayType]. Only months 1..12 and day types 0..3 are reached, so row 0 stays zero.
varkell::DaySchedule schedules[13][4]{};
varkell::SpecialDateEntry yearDates[varkell::kSpecialDatesPerCall]{};
// Each tariff call is appended with a trailing ';', for example "L 3 1;S 3 1;".
std::string tariffLog;
int32_t tariffCallCount = 0;
// 1-based, so 0 matches no call, because the count is raised before the compare.
int32_t failingTariffCall = 0;
// Indexed by journal number 1..13; entry 0 is never read by _LoadJournal.
std::vector<varkell::JournalEntry> journals[14];
uint8_t journalResults[14]{};
std::vector<uint8_t> journalLog;

// Logs a call; false when it is the one made to fail.
bool tariffCall(const std::string& call) {
    tariffLog += call + ";";
    // Each call raises the count, including rejected ones. With failingTariffCall 3, only the
    // third call fails and the fourth succeeds again.
    return ++tariffCallCount != failingTariffCall;
}
}  // namespace

VARKELL_EXPORT void fake_reset_tariff() {
    // Puts every schedule, date, log, count and journal back to empty, and every journal result
    // back to kResultOk.
    std::memset(schedules, 0, sizeof schedules);
    std::memset(yearDates, 0, sizeof yearDates);
    tariffLog.clear();
    tariffCallCount = 0;
    failingTariffCall = 0;
    for (auto& journal : journals) journal.clear();
    std::fill(std::begin(journalResults), std::end(journalResults), varkell::kResultOk);
    journalLog.clear();
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kResetTariff, fake_reset_tariff);

VARKELL_EXPORT int32_t fake_tariff_calls(char* buffer, int32_t capacity) {
    const auto size = static_cast<int32_t>(tariffLog.size());
    // Copies only when capacity exceeds the size, so that the terminator fits: a log of 8
    // characters needs capacity 9. The size is returned either way, so the caller can learn the
    // length first.
    if (buffer != nullptr && capacity > size) std::memcpy(buffer, tariffLog.c_str(), tariffLog.size() + 1);
    return size;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kTariffCalls, fake_tariff_calls);

VARKELL_EXPORT void fake_fail_tariff_call(int32_t callNumber) { failingTariffCall = callNumber; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kFailTariffCall, fake_fail_tariff_call);

VARKELL_EXPORT uint8_t _LoadTarifProgram(uint8_t month, uint8_t dayType, varkell::DaySchedule* schedule) {
    // The call is logged and counted before the range check. A month of 0 or 13 still appears in
    // the log and still takes part in the failing-call count.
    if (!tariffCall("L " + std::to_string(month) + " " + std::to_string(dayType)) || month < 1 || month > 12 ||
        dayType > 3) {
        return varkell::device_api::kReadFailed;
    }
    *schedule = schedules[month][dayType];
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kLoadTarifProgram, _LoadTarifProgram);

VARKELL_EXPORT uint8_t _SaveTarifProgram(uint8_t month, uint8_t dayType, varkell::DaySchedule* schedule) {
    if (!tariffCall("S " + std::to_string(month) + " " + std::to_string(dayType)) || month < 1 || month > 12 ||
        dayType > 3) {
        return varkell::device_api::kWriteFailed;
    }
    schedules[month][dayType] = *schedule;
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kSaveTarifProgram, _SaveTarifProgram);

VARKELL_EXPORT uint8_t _LoadSpecialDates(uint8_t block, varkell::SpecialDateEntry* entries) {
    // Only block 1 holds dates. Any other block is logged and then fails.
    if (!tariffCall("LD " + std::to_string(block)) || block != 1) return varkell::device_api::kReadFailed;
    std::memcpy(entries, yearDates, sizeof yearDates);
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kLoadSpecialDates, _LoadSpecialDates);

VARKELL_EXPORT uint8_t _SaveSpecialDates(uint8_t block, varkell::SpecialDateEntry* entries) {
    if (!tariffCall("SD " + std::to_string(block)) || block != 1) return varkell::device_api::kWriteFailed;
    std::memcpy(yearDates, entries, sizeof yearDates);
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kSaveSpecialDates, _SaveSpecialDates);

// The tariffs in use: the highest tariff of the stored schedules.
VARKELL_EXPORT uint8_t _ReLoadTarifProgram(uint8_t* tariffs) {
    if (!tariffCall("R")) return varkell::device_api::kReadFailed;
    // Starts at 1, so an all-zero program reports one tariff. One point with Tariff 3 in any
    // schedule makes the answer 3.
    uint8_t highest = 1;
    for (const auto& month : schedules) {
        for (const auto& day : month) {
            for (const auto& point : day.Points) highest = std::max(highest, point.Tariff);
        }
    }
    *tariffs = highest;
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kReLoadTarifProgram, _ReLoadTarifProgram);

VARKELL_EXPORT void fake_set_journal(uint8_t number, const varkell::JournalEntry* lines, int32_t count,
                                     uint8_t result) {
    // Numbers above 13 are ignored. Number 0 is accepted, but _LoadJournal rejects it.
    if (number > 13) return;
    // A negative count stores an empty journal.
    journals[number].assign(lines, lines + std::max(count, 0));
    journalResults[number] = result;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kSetJournal, fake_set_journal);

VARKELL_EXPORT int32_t fake_journal_calls(uint8_t* numbers, int32_t capacity) {
    const auto size = static_cast<int32_t>(journalLog.size());
    // Copies at most capacity numbers but returns the full count.
    for (int32_t i = 0; numbers != nullptr && i < size && i < capacity; ++i) numbers[i] = journalLog[i];
    return size;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kJournalCalls, fake_journal_calls);

// Fills the 51 lines as the library does: the journal's lines, the rest free.
VARKELL_EXPORT uint8_t _LoadJournal(uint8_t number, varkell::JournalEntry* lines) {
    // Logged before the range check, so a rejected number still appears in the log.
    journalLog.push_back(number);
    if (number < 1 || number > 13) return varkell::device_api::kReadFailed;
    // A result of 0 is treated like kResultOk. Any other set result is returned, and lines is left
    // untouched.
    if (journalResults[number] != varkell::kResultOk && journalResults[number] != 0) return journalResults[number];
    for (std::size_t i = 0; i < varkell::kJournalLines; ++i) {
        // The caller's array must hold kJournalLines entries. Lines past the journal's own are
        // filled with default entries.
        lines[i] = i < journals[number].size() ? journals[number][i] : varkell::JournalEntry{};
    }
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kLoadJournal, _LoadJournal);

#ifndef FAKE_WITHOUT_ERROR_TEXTS
VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    // "Счетчик не подключен." in Windows-1251.
    static const char kNotConnected[] =
        "\xD1\xF7\xE5\xF2\xF7\xE8\xEA \xED\xE5 \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE5\xED.";
    static const char kOther[] = "\xCE\xF8\xE8\xE1\xEA\xE0!";  // "Ошибка!"
    // Every code other than kNotConnected gets the same general error text.
    return code == varkell::device_api::kNotConnected ? kNotConnected : kOther;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetErrorDescription, _GetErrorDescription);
#endif
