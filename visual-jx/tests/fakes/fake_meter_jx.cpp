// A fake JX device library for the plug-in tests: it answers every export
// the JX pages call with a result the test chooses and logs each call. The
// same file is given to the plug-in as its protocol library, for the
// settings calls around a password write.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "interfaces/device_records.h"
#include "interfaces/protocol_library.h"

// extern "C" keeps each name unmangled and default visibility keeps it exported, so the plug-in
// and the tests can resolve every function below by the bare name written here.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using varkell::ClockCorrectionEntry;
using varkell::MeterConfig;
using varkell::MeterDescriptionJx;

// All the library's memory lives in this one record. Every export reads or writes it through
// state(), and fake_jx_reset replaces it whole, so nothing from an earlier test leaks into the
// next.
struct State {
    MeterDescriptionJx description{};
    // 255 is the result that counts as an answer here: answer() returns it when no result was set,
    // and the read exports fill their outputs only when the result is 255.
    uint8_t descriptionResult = 255;
    // Keys are either a bare export name or "name(arguments)" as the log writes it. The extra key
    // "code", if set, is the code _ReadClockCorrection reports.
    std::map<std::string, uint8_t> results;
    // Each call is appended as "name(arguments);" and the log is never trimmed, so it holds every
    // call since the last reset.
    std::string log;
    // A day count with the time of day as the fraction (.5 is midday), returned by _ReadDateTime
    // only when its answer is 255.
    double clock = 45366.5;
    // _GetSetting copies this out and _SetSetting replaces it, so a write followed by a read gives
    // back what was written.
    varkell::ProtocolSettings settings{500, 3, nullptr};
    // Overwritten by every _WriteConfiguration before its result is chosen, so it holds the record
    // even of a write that answered a failure.
    MeterConfig lastConfiguration{};
    // The meter's tariff program: the 12 points of each day, the dates of each month.
    varkell::DaySchedule days[12][4]{};
    // Indexed [month - 1], eight entries each; _SaveSpecialDates and _LoadSpecialDates copy
    // exactly one such row.
    varkell::SpecialDateEntry dates[12][8]{};
};

// A function-local static is built on first use, so the exports and the fake_jx_* controls share
// the one instance of whichever copy of this library is loaded.
State& state() {
    static State instance;
    return instance;
}

// Logs the call, then looks up its result. For example, _ReadTarifValue with arguments "0,1" first
// tries the key "_ReadTarifValue(0,1)", then "_ReadTarifValue", and answers 255 if neither is set.
uint8_t answer(const std::string& name, const std::string& arguments = {}) {
    State& s = state();
    const std::string call = name + "(" + arguments + ")";
    s.log += call + ";";
    // A result set for the call with these arguments comes before the export's.
    auto found = s.results.find(call);
    // The bare name applies to every argument list that has no entry of its own.
    if (found == s.results.end()) found = s.results.find(name);
    return found == s.results.end() ? 255 : found->second;
}

// Fixed six decimals let a test compare logged doubles as text: 1.5 logs as "1.500000". NaN is
// spelled out as "nan" so its text does not depend on how the platform's printf writes it.
std::string number(double value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

// Assigning a fresh State clears results, log, clock, settings and the stored tariff program. Only
// then is the new description copied, and a null description leaves it zeroed.
FAKE_EXPORT void fake_jx_reset(const MeterDescriptionJx* description, uint8_t descriptionResult) {
    state() = State{};
    if (description != nullptr) state().description = *description;
    state().descriptionResult = descriptionResult;
}
// A later call with the same key overwrites the earlier result.
FAKE_EXPORT void fake_jx_set_result(const char* exportName, uint8_t result) { state().results[exportName] = result; }
FAKE_EXPORT void fake_jx_set_clock(double value) { state().clock = value; }
// The pointer is into the live log string, so it is valid only until the next logged call appends
// to it.
FAKE_EXPORT const char* fake_jx_call_log() { return state().log.c_str(); }
FAKE_EXPORT void fake_jx_last_configuration(MeterConfig* config) { *config = state().lastConfiguration; }

// Code 35 is the only one with its own text; every other code reads "Error".
FAKE_EXPORT const char* _GetErrorDescription(int32_t code) { return code == 35 ? "Write failed" : "Error"; }

// The description is copied out whatever answer() returns. The result is descriptionResult from
// the last reset, not the per-export result.
FAKE_EXPORT uint8_t _Get_MeterDescription(MeterDescriptionJx* description) {
    answer("_Get_MeterDescription");
    if (description != nullptr) std::memcpy(description, &state().description, sizeof(MeterDescriptionJx));
    return state().descriptionResult;
}

// The clock is written only on a 255 answer, so a test that sets a failure sees the caller's value
// left untouched.
FAKE_EXPORT uint8_t _ReadDateTime(uint8_t kind, double* value) {
    const uint8_t result = answer("_ReadDateTime", std::to_string(kind));
    if (result == 255 && value != nullptr) *value = state().clock;
    return result;
}
FAKE_EXPORT uint8_t _WriteDateTime(uint8_t kind, double value) {
    return answer("_WriteDateTime", std::to_string(kind) + "," + number(value));
}
FAKE_EXPORT uint8_t _ReLoadTarifProgram(uint8_t*) { return answer("_ReLoadTarifProgram"); }
// The configuration is kept before answering. The log names only four of its fields, in this
// order.
FAKE_EXPORT uint8_t _WriteConfiguration(MeterConfig* config) {
    state().lastConfiguration = *config;
    return answer("_WriteConfiguration", std::to_string(config->SummerWinterSwitch) + "," +
                                             std::to_string(config->ExternalTariffing) + "," +
                                             std::to_string(config->DecimalCode) + "," +
                                             std::to_string(config->WeekendTariffing));
}
FAKE_EXPORT uint8_t _WriteAddresMetter(uint32_t value) { return answer("_WriteAddresMetter", std::to_string(value)); }
FAKE_EXPORT uint8_t _WritePasswordEnergyMetter(uint8_t number, int32_t value) {
    return answer("_WritePasswordEnergyMetter", std::to_string(number) + "," + std::to_string(value));
}
// The output is written before answer(), so the caller gets 7 even when the export is set to fail;
// the other fixed-value reads below work the same way.
FAKE_EXPORT uint8_t _ReadKT(uint8_t* value) {
    *value = 7;
    return answer("_ReadKT");
}
FAKE_EXPORT uint8_t _WriteKT(uint8_t value) { return answer("_WriteKT", std::to_string(value)); }
FAKE_EXPORT uint8_t _ReadKD(uint8_t* value) {
    *value = 2;
    return answer("_ReadKD");
}
FAKE_EXPORT uint8_t _WriteKD(uint8_t value) { return answer("_WriteKD", std::to_string(value)); }
// Copies a fixed six-byte string, so the caller's buffer must hold at least that many bytes.
FAKE_EXPORT uint8_t _ReadAbonentNumber(char* text) {
    std::strcpy(text, "12345");
    return answer("_ReadAbonentNumber");
}
FAKE_EXPORT uint8_t _WriteAbonentNumber(const char* text) { return answer("_WriteAbonentNumber", text); }
FAKE_EXPORT uint8_t _ReadFactoryNumber(char* text) {
    std::strcpy(text, "00234567");
    return answer("_ReadFactoryNumber");
}
FAKE_EXPORT uint8_t _WriteFactoryNumber(const char* text) { return answer("_WriteFactoryNumber", text); }

// Three listed rows; the rest stay zero (code 0 there must never match).
FAKE_EXPORT uint8_t _GetTableCorrection(ClockCorrectionEntry* rows) {
    // Rows 0 to 2 get frequencies 31250.04, 31251.04 and 31252.04, corrections 0.1, 0.2 and 0.3,
    // and codes 10, 11 and 12. This happens before answer(), so they are filled on failure too.
    for (int row = 0; row < 3; ++row) {
        rows[row].Frequency = 31250.04 + row;
        rows[row].Correction = 0.1 * (row + 1);
        rows[row].Code = static_cast<uint8_t>(10 + row);
    }
    return answer("_GetTableCorrection");
}
FAKE_EXPORT uint8_t _ReadClockCorrection(uint8_t* code) {
    *code = static_cast<uint8_t>(state().results.count("code") ? state().results["code"] : 11);
    return answer("_ReadClockCorrection");
}
FAKE_EXPORT uint8_t _WriteClockCorrection(uint8_t code) { return answer("_WriteClockCorrection", std::to_string(code)); }
FAKE_EXPORT uint8_t _TimeCorrectionModeOnOff(uint8_t on) { return answer("_TimeCorrectionModeOnOff", std::to_string(on)); }
FAKE_EXPORT uint8_t _ReadMeterFlag(uint8_t* flag) {
    *flag = 0;
    return answer("_ReadMeterFlag");
}
FAKE_EXPORT uint8_t _WriteMeterFlag(uint8_t unlock) { return answer("_WriteMeterFlag", std::to_string(unlock)); }
FAKE_EXPORT uint8_t _OnOffNagr(uint8_t mode, uint8_t* stateByte) {
    *stateByte = 2;
    return answer("_OnOffNagr", std::to_string(mode));
}
FAKE_EXPORT uint8_t _ReadRamMeter(uint16_t address, uint8_t, uint8_t* value) {
    *value = 0xAB;
    return answer("_ReadRamMeter", std::to_string(address));
}
FAKE_EXPORT uint8_t _WriteRamMeter(uint16_t address, uint8_t, uint8_t value) {
    return answer("_WriteRamMeter", std::to_string(address) + "," + std::to_string(value));
}
FAKE_EXPORT uint8_t _ReadEpRomMeter(uint16_t address, uint8_t, uint8_t* value) {
    *value = 0x0C;
    return answer("_ReadEpRomMeter", std::to_string(address));
}
FAKE_EXPORT uint8_t _WriteEpRomMeter(uint16_t address, uint8_t, uint8_t value) {
    return answer("_WriteEpRomMeter", std::to_string(address) + "," + std::to_string(value));
}
// Item 0 gives "T1", item 1 gives "T2", and any larger item gives "+++", so no index reaches past
// the array.
FAKE_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    static const char* const kNames[] = {"T1", "T2", "+++"};
    *name = kNames[item < 2 ? item : 2];
    return answer("_GetCommand", std::to_string(item));
}
FAKE_EXPORT uint8_t _SetCommand(uint8_t item) { return answer("_SetCommand", std::to_string(item)); }
FAKE_EXPORT uint8_t _ClearPlomb() { return answer("_ClearPlomb"); }
FAKE_EXPORT uint8_t _ReadPowerBattery(uint8_t* percent) {
    *percent = 255;
    return answer("_ReadPowerBattery");
}
FAKE_EXPORT uint8_t _WritePowerBattery(uint8_t years) { return answer("_WritePowerBattery", std::to_string(years)); }

// The protocol library's settings.
FAKE_EXPORT uint8_t _GetSetting(varkell::ProtocolSettings* settings) {
    *settings = state().settings;
    return answer("_GetSetting");
}
FAKE_EXPORT uint8_t _SetSetting(varkell::ProtocolSettings settings) {
    state().settings = settings;
    return answer("_SetSetting", std::to_string(settings.Request));
}

// The tariff program as the JX libraries keep it: 12 points a day, the empty
// ones sent (and left in the caller's schedule) as 00:00 with tariff 1; 8
// dates a month.
namespace {
// Months 1 to 12 and day types 0 to 3; anything else is answered but neither stored nor loaded.
bool inProgram(uint8_t month, uint8_t dayType) { return month >= 1 && month <= 12 && dayType <= 3; }
}  // namespace
// Only a 255 answer for an in-range month and day type stores the day. Before storing, points with
// tariff 0 are turned into 00:00 with tariff 1 in the caller's own schedule, since day is changed
// in place.
FAKE_EXPORT uint8_t _SaveTarifProgram(uint8_t month, uint8_t dayType, varkell::DaySchedule* day) {
    const uint8_t result = answer("_SaveTarifProgram", std::to_string(month) + "," + std::to_string(dayType));
    if (result != 255 || !inProgram(month, dayType)) return result;
    for (int k = 0; k < 12; ++k) {
        if (day->Points[k].Tariff == 0) day->Points[k] = varkell::TarifPoint{0.0, 1, {}};
    }
    state().days[month - 1][dayType] = *day;
    return result;
}
// Returns the stored day with the points with tariff 0 dropped, the points that are not at
// midnight first in stored order, and one 00:00 point last. For example, a stored day of 00:00/1,
// 07:00/2 and ten 00:00/1 points loads as 07:00/2, 00:00/1 with the rest zero.
FAKE_EXPORT uint8_t _LoadTarifProgram(uint8_t month, uint8_t dayType, varkell::DaySchedule* day) {
    const uint8_t result = answer("_LoadTarifProgram", std::to_string(month) + "," + std::to_string(dayType));
    if (result != 255 || !inProgram(month, dayType)) return result;
    *day = varkell::DaySchedule{};
    // The meter keeps one 00:00 point, last.
    const varkell::DaySchedule& kept = state().days[month - 1][dayType];
    int filled = 0;
    const varkell::TarifPoint* midnight = nullptr;
    for (int k = 0; k < 12; ++k) {
        const varkell::TarifPoint& point = kept.Points[k];
        if (point.Tariff == 0) continue;
        if (point.Time == 0.0) {
            // Only the first midnight point is kept; later ones are dropped.
            if (midnight == nullptr) midnight = &point;
            continue;
        }
        day->Points[filled++] = point;
    }
    // A midnight point means at most 11 other points were copied, so index filled is always within
    // the 12 points.
    if (midnight != nullptr) day->Points[filled] = *midnight;
    return result;
}
FAKE_EXPORT uint8_t _SaveSpecialDates(uint8_t month, varkell::SpecialDateEntry* entries) {
    const uint8_t result = answer("_SaveSpecialDates", std::to_string(month));
    // The copy is sizeof one month's row, eight entries, taken from the caller's array.
    if (result == 255 && month >= 1 && month <= 12) std::memcpy(state().dates[month - 1], entries, sizeof state().dates[0]);
    return result;
}
FAKE_EXPORT uint8_t _LoadSpecialDates(uint8_t month, varkell::SpecialDateEntry* entries) {
    const uint8_t result = answer("_LoadSpecialDates", std::to_string(month));
    if (result != 255 || month < 1 || month > 12) return result;
    // Clears 32 entries before copying 8, so the caller's buffer must hold at least 32; entries 8
    // to 31 read as empty.
    for (int i = 0; i < 32; ++i) entries[i] = varkell::SpecialDateEntry{};
    std::memcpy(entries, state().dates[month - 1], sizeof state().dates[0]);
    return result;
}

// Registers: tariff n of month m reads n + m / 100 (the sum 10 + m / 100);
// the day-start registers read 100 + n; the power 1.5 kW.
FAKE_EXPORT uint8_t _ReadTarifValue(uint8_t tariff, uint8_t month, double* value) {
    const uint8_t result = answer("_ReadTarifValue", std::to_string(tariff) + "," + std::to_string(month));
    // Tariff 2 of month 3 reads 2.03; tariff 0 of month 3 reads 10.03.
    if (result == 255) *value = (tariff == 0 ? 10.0 : tariff) + month / 100.0;
    return result;
}
FAKE_EXPORT uint8_t _ReadTarifValueOfDay(uint8_t tariff, uint8_t day, double* value) {
    const uint8_t result = answer("_ReadTarifValueOfDay", std::to_string(tariff) + "," + std::to_string(day));
    if (result == 255) *value = 100.0 + tariff;
    return result;
}
FAKE_EXPORT uint8_t _ReadMPower(double* value) {
    const uint8_t result = answer("_ReadMPower");
    if (result == 255) *value = 1.5;
    return result;
}

// The profile: interval k of a request from `start` ends 30 minutes after
// it starts and holds k + 1 kWh, status 0; the log names the start's
// "hh:mm" and the count.
FAKE_EXPORT int32_t _GetPeriodEnergy(double start, uint8_t count, varkell::PeriodEnergy* records) {
    // start is a day count. Scaling to whole minutes gives the clock text: 0.25 days is 360
    // minutes, logged as "06:00". The % 24 drops whole days.
    const long long minutes = std::llround(start * 1440.0);
    char at[16];
    std::snprintf(at, sizeof at, "%02lld:%02lld", (minutes / 60) % 24, minutes % 60);
    const uint8_t result = answer("_GetPeriodEnergy", std::string(at) + "," + std::to_string(count));
    if (result != 255) return result;
    // 1/48 of a day is 30 minutes, so record k covers [start + k/48, start + (k+1)/48] and holds k
    // + 1 kWh. The caller's buffer must hold count records.
    for (int k = 0; k < count; ++k) {
        records[k] = varkell::PeriodEnergy{start + k / 48.0, start + (k + 1) / 48.0, k + 1.0, 0, {}};
    }
    return result;
}
FAKE_EXPORT uint8_t _Dublicate() { return answer("_Dublicate"); }
FAKE_EXPORT uint8_t _GetPeriodEnergySaved(varkell::PeriodEnergy* records) {
    const uint8_t result = answer("_GetPeriodEnergySaved");
    if (result == 255) {
        // Eight consecutive half-hours, each 0.5 kWh with status 2.
        for (int k = 0; k < 8; ++k) records[k] = varkell::PeriodEnergy{45591.083 + k / 48.0, 45591.083 + (k + 1) / 48.0, 0.5, 2, {}};
    }
    return result;
}

// The meter journal: two lines, 07.11 08:05 and 08.11 23:59.
FAKE_EXPORT uint8_t _LoadJournal(uint8_t merge, varkell::JournalEntry* lines) {
    const uint8_t result = answer("_LoadJournal", std::to_string(merge));
    if (result != 255) return result;
    // Times are day counts with the minute as the fraction. The third entry's Time of 0 ends the
    // list, so the caller's buffer needs at least three entries.
    lines[0].Time = 45603.0 + (8 * 60 + 5) / 1440.0;  // 07.11.2024
    std::strcpy(lines[0].Text, "Power on");
    lines[1].Time = 45604.0 + (23 * 60 + 59) / 1440.0;
    std::strcpy(lines[1].Text, "Cover opened");
    lines[2].Time = 0.0;
    return result;
}

// Maxima: month m reads 10 + m kW. Limits: energy 1000.5 kWh, power 15 kW,
// the comparison tariff index 1.
FAKE_EXPORT uint8_t _ReadMaxPowerValue(uint8_t month, uint8_t mode, varkell::MaxPowerReading* reading) {
    const uint8_t result = answer("_ReadMaxPowerValue", std::to_string(month) + "," + std::to_string(mode));
    // The reading's first value is always 45000.0; the second is 10 plus the month.
    if (result == 255) *reading = varkell::MaxPowerReading{45000.0, 10.0 + month};
    return result;
}
FAKE_EXPORT uint8_t _ReadWriteLimTarif(uint8_t write, uint8_t* tariff) {
    // Logs the write flag and the value *tariff holds on entry. Only a successful read (write 0)
    // sets it to 1; a write leaves it as given.
    const uint8_t result = answer("_ReadWriteLimTarif", std::to_string(write) + "," + std::to_string(*tariff));
    if (result == 255 && write == 0) *tariff = 1;
    return result;
}
FAKE_EXPORT uint8_t _ReadLimEn(int32_t, varkell::LimitReading* reading) {
    const uint8_t result = answer("_ReadLimEn");
    if (result == 255) *reading = varkell::LimitReading{1000.5, 1.0};
    return result;
}
// The logged text is the pointed-to value through number(), so 1000.5 appears as "1000.500000".
FAKE_EXPORT uint8_t _WriteLimEn(int32_t, const double* value) { return answer("_WriteLimEn", number(*value)); }
FAKE_EXPORT uint8_t _ReadLimPwr(varkell::LimitReading* reading) {
    const uint8_t result = answer("_ReadLimPwr");
    if (result == 255) *reading = varkell::LimitReading{15.0, 0.0};
    return result;
}
FAKE_EXPORT uint8_t _WriteLimPwr(const double* value) { return answer("_WriteLimPwr", number(*value)); }
