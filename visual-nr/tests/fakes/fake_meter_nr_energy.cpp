// The fake NR device library's energy, power, profile, limit and relay
// exports: values made from the arguments, every call logged as one line.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "interfaces/device_library.h"
#include "visual-nr/tests/fakes/fake_meter_energy_control.h"

namespace {

namespace nr = varkell::device_api::nr;
namespace dev = varkell::device_api;
using varkell::DateTime;

constexpr uint8_t kOk = varkell::kResultOk;
constexpr DateTime kClock = 45366.5;  // 15.03.2024 12:00

// One line per call, ended with '\n'.
std::string callLog;
// Maps an export name to the result byte it gives. Names that are absent answer kOk.
std::map<std::string, uint8_t> failures;
int32_t interval = 30;
uint8_t savedCount = 2;
void (*pieceHook)(void*) = nullptr;
void* pieceHookContext = nullptr;
// The per-tariff limits for tariffs 0..7. The value -1 stands for "not set" after resetAll.
double limitInitial[8];
double limitCurrent[8];
double sumInitial = -1.0;
double sumCurrent = -1.0;
double powerLimit[8];

// pieceHookContext is left as it was; with the hook null it is never passed on.
void resetAll() {
    callLog.clear();
    failures.clear();
    interval = 30;
    savedCount = 2;
    pieceHook = nullptr;
    for (int n = 0; n < 8; ++n) {
        limitInitial[n] = -1.0;
        limitCurrent[n] = -1.0;
        powerLimit[n] = -1.0;
    }
    sumInitial = sumCurrent = -1.0;
}

// A static object, built when the library loads, so the limits start at -1 before any test calls
// fake_energy_reset.
struct Reset {
    Reset() { resetAll(); }
} resetAtLoad;

// Logs the call; its result (255 unless a test made the export fail).
uint8_t called(const char* name, const char* format = "", ...);
// With the default empty format only the name is logged. The arguments text is cut at 159
// characters.
uint8_t called(const char* name, const char* format, ...) {
    char arguments[160] = "";
    va_list list;
    va_start(list, format);
    std::vsnprintf(arguments, sizeof arguments, format, list);
    va_end(list);
    callLog += name;
    if (arguments[0] != '\0') {
        callLog += ' ';
        callLog += arguments;
    }
    callLog += '\n';
    // The failure is looked up after logging, so a failing call still shows in the log.
    const auto found = failures.find(name);
    return found != failures.end() ? found->second : kOk;
}

std::string hoursMinutes(DateTime value) {
    // The day fraction becomes whole minutes. 45366.5 * 1440 leaves 720 minutes of the day, which
    // prints as "12:00".
    const long long minutes = std::llround(value * 1440.0);
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (minutes % 1440) / 60, minutes % 60);
    return text;
}

}  // namespace

VARKELL_EXPORT void fake_energy_reset() { resetAll(); }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyReset, fake_energy_reset);
VARKELL_EXPORT void fake_energy_log_clear() { callLog.clear(); }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyLogClear, fake_energy_log_clear);
VARKELL_EXPORT const char* fake_energy_log() { return callLog.c_str(); }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyLog, fake_energy_log);
VARKELL_EXPORT void fake_energy_fail(const char* name, uint8_t result) { failures[name] = result; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyFail, fake_energy_fail);
VARKELL_EXPORT void fake_energy_hook(void (*hook)(void*), void* context) {
    pieceHook = hook;
    pieceHookContext = context;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyHook, fake_energy_hook);
VARKELL_EXPORT void fake_energy_saved_count(uint8_t count) { savedCount = count; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergySavedCount, fake_energy_saved_count);
VARKELL_EXPORT void fake_energy_interval(int32_t minutes) { interval = minutes; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kEnergyInterval, fake_energy_interval);

// --- Clock and factory number, as the profile read asks for them

VARKELL_EXPORT uint8_t _ReadDateTime(uint8_t kind, DateTime* value) {
    const uint8_t result = called("_ReadDateTime", "%u", kind);
    if (result == kOk) *value = kClock;
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadDateTime, _ReadDateTime);

VARKELL_EXPORT uint8_t _ReadFactoryNumber(char* text) {
    const uint8_t result = called("_ReadFactoryNumber");
    if (result == kOk) std::strcpy(text, "01234567");
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadFactoryNumber, _ReadFactoryNumber);

// --- Load profile: interval k of the day holds k / 100 kWh; every fifth
// interval of the day has no data.

VARKELL_EXPORT uint8_t _GetPeriodEnergy(DateTime start, uint8_t count, varkell::PeriodEnergy* records) {
    const uint8_t result = called("_GetPeriodEnergy", "%s %u", hoursMinutes(start).c_str(), count);
    if (result != kOk) return result;
    // A count of 0 or above 4 is logged and then fails, and the records are not touched.
    if (count == 0 || count > 4) return dev::kReadFailed;
    long long minute = std::llround(start * 1440.0);
    // Rounds the start down to an interval boundary: 23:10 with 30-minute intervals becomes 23:00.
    minute -= minute % interval;
    for (uint8_t k = 0; k < count; ++k, minute += interval) {
        // The interval's index within the day: 23:00 is 1380 / 30 = 46. Since 46 % 5 = 1, the
        // status is 0 and the energy is 0.46. Indexes 4, 9, 14 and so on get status 3 and energy
        // 0.
        const long long ofDay = minute % 1440 / interval;
        varkell::PeriodEnergy& record = records[k];
        record = {};
        record.Start = static_cast<double>(minute) / 1440.0;
        record.End = static_cast<double>(minute + interval) / 1440.0;
        record.Status = ofDay % 5 == 4 ? 3 : 0;
        record.Energy = record.Status == 0 ? static_cast<double>(ofDay) / 100.0 : 0.0;
    }
    // The hook runs once per successful call, after all count records are written.
    if (pieceHook != nullptr) pieceHook(pieceHookContext);
    return kOk;
}
VARKELL_CHECK_EXPORT(nr::kGetPeriodEnergy, _GetPeriodEnergy);

VARKELL_EXPORT uint8_t _ReadIntervalEnSaved(varkell::SavedIntervalRecord* record) {
    const uint8_t result = called("_ReadIntervalEnSaved");
    if (result != kOk) return result;
    *record = {};
    record->Count = savedCount;
    // All four items are filled with 1.5, 2.5, 3.5 and 4.5, whatever Count says, and only item 1
    // carries status 3.
    for (int k = 0; k < 4; ++k) record->Items[k] = {1.5 + k, static_cast<uint8_t>(k == 1 ? 3 : 0), {}};
    return kOk;
}
VARKELL_CHECK_EXPORT(nr::kReadIntervalEnSaved, _ReadIntervalEnSaved);

// --- Energy registers, power and maxima

VARKELL_EXPORT uint8_t _ReadTarifValue(uint8_t tariff, uint8_t period, double* value) {
    const uint8_t result = called("_ReadTarifValue", "%u %u", tariff, period);
    // Tariff 2, period 0 gives 200.5; the sum, tariff 0, gives period + 0.5.
    if (result == kOk) *value = tariff * 100.0 + period + 0.5;
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadTarifValue, _ReadTarifValue);

VARKELL_EXPORT uint8_t _ReadTarifValueOfDay(uint8_t tariff, uint8_t day, double* value) {
    const uint8_t result = called("_ReadTarifValueOfDay", "%u %u", tariff, day);
    // Tariff 3, day 2 gives 3002.25.
    if (result == kOk) *value = tariff * 1000.0 + day + 0.25;
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadTarifValueOfDay, _ReadTarifValueOfDay);

VARKELL_EXPORT uint8_t _ReadMPower(double* value) {
    const uint8_t result = called("_ReadMPower");
    if (result == kOk) *value = 1.5;
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadMPower, _ReadMPower);

VARKELL_EXPORT uint8_t _ReadAvrgPower(double* value) {
    const uint8_t result = called("_ReadAvrgPower");
    if (result == kOk) *value = 2.5;
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadAvrgPower, _ReadAvrgPower);

VARKELL_EXPORT uint8_t _ReadPoluchasEnergy(double* value) {
    const uint8_t result = called("_ReadPoluchasEnergy");
    if (result == kOk) *value = 3.25;
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadPoluchasEnergy, _ReadPoluchasEnergy);

// A month's maximum of tariff q stands on day q of the month at 09:30.
VARKELL_EXPORT uint8_t _ReadMaxPowerValue(uint8_t monthsBack, uint8_t tariff, varkell::MaxPowerReading* reading) {
    const uint8_t result = called("_ReadMaxPowerValue", "%u %u", monthsBack, tariff);
    // Months back 1 with tariff 2: 45366.5 - 31 + 2 - 2.5/24 is 15.02.2024 09:30, with the value
    // 12.
    if (result == kOk) *reading = {kClock - 31.0 * monthsBack + tariff - 2.5 / 24.0, monthsBack * 10.0 + tariff};
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadMaxPowerValue, _ReadMaxPowerValue);

// Yesterday's maximum of tariff q at 09:30 + q hours.
VARKELL_EXPORT uint8_t _Max_power(uint8_t tariff, varkell::MaxPowerReading* reading) {
    const uint8_t result = called("_Max_power", "%u", tariff);
    // Tariff 1 gives 45365 + 10.5/24, which is 14.03.2024 10:30, with the value 1.25.
    if (result == kOk) *reading = {45365.0 + (9.5 + tariff) / 24.0, tariff * 1.25};
    return result;
}
VARKELL_CHECK_EXPORT(nr::kMaxPower, _Max_power);

VARKELL_EXPORT uint8_t _FixData() { return called("_FixData"); }
VARKELL_CHECK_EXPORT(nr::kFixData, _FixData);

// Item 0 is the moment of the freeze, items 1..10 their number and a half.
VARKELL_EXPORT uint8_t _ReadFixedData(uint8_t item, uint8_t* kind, double* value) {
    const uint8_t result = called("_ReadFixedData", "%u", item);
    if (result != kOk) return result;
    *kind = item;
    *value = item == 0 ? 45352.0 + 1.0 / 24.0 : item + 0.5;
    return kOk;
}
VARKELL_CHECK_EXPORT(nr::kReadFixedData, _ReadFixedData);

// --- Limits and relays

VARKELL_EXPORT uint8_t _ReadLimEn(uint8_t tariff, double* value, uint8_t kind) {
    const uint8_t result = called("_ReadLimEn", "%u %u", tariff, kind);
    // Kind 1 reads the initial limit and any other kind the current one. For tariff 8 and above
    // the result is kOk but *value is left as passed.
    if (result == kOk && tariff < 8) *value = kind == 1 ? limitInitial[tariff] : limitCurrent[tariff];
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadLimEn, _ReadLimEn);

VARKELL_EXPORT uint8_t _WriteLimEn(uint8_t tariff, double value, uint8_t kind) {
    const uint8_t result = called("_WriteLimEn", "%u %g %u", tariff, value, kind);
    if (result == kOk && tariff < 8) {
        // Kind 1 writes only the initial limit, kind 2 only the current one, and any other kind
        // writes both.
        if (kind != 2) limitInitial[tariff] = value;
        if (kind != 1) limitCurrent[tariff] = value;
    }
    return result;
}
VARKELL_CHECK_EXPORT(nr::kWriteLimEn, _WriteLimEn);

VARKELL_EXPORT uint8_t _ReadLimSumEn(double* value, uint8_t kind) {
    const uint8_t result = called("_ReadLimSumEn", "%u", kind);
    // Before any write, both sums read -1.
    if (result == kOk) *value = kind == 1 ? sumInitial : sumCurrent;
    return result;
}
VARKELL_CHECK_EXPORT(dev::kReadLimSumEn, _ReadLimSumEn);

VARKELL_EXPORT uint8_t _WriteLimSumEn(double value, uint8_t kind) {
    const uint8_t result = called("_WriteLimSumEn", "%g %u", value, kind);
    if (result == kOk) {
        if (kind != 2) sumInitial = value;
        if (kind != 1) sumCurrent = value;
    }
    return result;
}
VARKELL_CHECK_EXPORT(dev::kWriteLimSumEn, _WriteLimSumEn);

VARKELL_EXPORT uint8_t _ReadLimPwr(uint8_t tariff, double* value) {
    const uint8_t result = called("_ReadLimPwr", "%u", tariff);
    if (result == kOk && tariff < 8) *value = powerLimit[tariff];
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadLimPwr, _ReadLimPwr);

VARKELL_EXPORT uint8_t _WriteLimPwr(uint8_t tariff, double value) {
    const uint8_t result = called("_WriteLimPwr", "%u %g", tariff, value);
    // For tariff 8 and above the result is kOk, but nothing is stored.
    if (result == kOk && tariff < 8) powerLimit[tariff] = value;
    return result;
}
VARKELL_CHECK_EXPORT(nr::kWriteLimPwr, _WriteLimPwr);

// The alarm relay is on, the additional relay off.
VARKELL_EXPORT uint8_t _ReadReleState(uint8_t* loadRelay, uint8_t* extraRelay) {
    const uint8_t result = called("_ReadReleState");
    // The state is fixed: the first pointer always gets 1 and the second always gets 0.
    if (result == kOk) {
        *loadRelay = 1;
        *extraRelay = 0;
    }
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadReleState, _ReadReleState);

// The second pointer is never written, and the relay state read by _ReadReleState does not change.
VARKELL_EXPORT uint8_t _OnOffNagr(uint8_t mode, uint8_t*) { return called("_OnOffNagr", "%u", mode); }
VARKELL_CHECK_EXPORT(dev::kOnOffNagr, _OnOffNagr);

VARKELL_EXPORT uint8_t _ReadLoadConf(uint8_t* flag, uint8_t* intervalIndex, uint16_t* seconds) {
    const uint8_t result = called("_ReadLoadConf");
    // Always answers flag 1, interval index 1 and 120 seconds.
    if (result == kOk) {
        *flag = 1;
        *intervalIndex = 1;
        *seconds = 120;
    }
    return result;
}
VARKELL_CHECK_EXPORT(nr::kReadLoadConf, _ReadLoadConf);

VARKELL_EXPORT uint8_t _WriteLoadConf(uint8_t flag, uint8_t intervalIndex, uint16_t seconds) {
    // Only logs. A later _ReadLoadConf still answers 1, 1 and 120.
    return called("_WriteLoadConf", "%u %u %u", flag, intervalIndex, seconds);
}
VARKELL_CHECK_EXPORT(nr::kWriteLoadConf, _WriteLoadConf);
