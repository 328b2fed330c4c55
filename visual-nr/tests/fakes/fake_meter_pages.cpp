// The page exports of the fake NR device library, and the protocol
// library's settings pair (the tests load the fake as both libraries). Every
// call is written into a call log as "_Name arg arg"; a test scripts the
// result byte of an export and the bytes a read gives back.

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"

namespace {

namespace dev = varkell::device_api;

// Grows by one newline-ended line per call and is emptied only by fake_reset_calls; the pointer
// fake_calls returns can go stale after the next append or clear.
std::string callLog;
// Scripted result byte per export name. A name never scripted returns kResultOk, and a script
// stays in force for every later call until fake_reset_calls.
std::map<std::string, uint8_t> results;
// Bytes a successful read of the named export copies out; a read with no entry here leaves its
// output untouched.
std::map<std::string, std::vector<uint8_t>> reads;
// Value _GetSetting hands out and _SetSetting replaces; fake_reset_calls restores the same three
// fields.
varkell::ProtocolSettings settings{150, 3, nullptr};

// Logs the name and then each argument after a space. Unary + promotes uint8_t to int, so
// record("_WriteKT", uint8_t{5}) logs "_WriteKT 5", not a character. The call is logged before the
// result is looked up, so even a scripted failure appears in the log.
template <typename... Args>
uint8_t record(const char* name, Args... args) {
    std::ostringstream line;
    line << name;
    ((line << ' ' << +args), ...);
    callLog += line.str() + '\n';
    const auto scripted = results.find(name);
    return scripted != results.end() ? scripted->second : varkell::kResultOk;
}

// A null text is logged as the name followed by a lone space, the same as an empty text.
uint8_t recordText(const char* name, const char* text) {
    callLog += std::string(name) + ' ' + (text != nullptr ? text : "") + '\n';
    const auto scripted = results.find(name);
    return scripted != results.end() ? scripted->second : varkell::kResultOk;
}

// Copies the scripted bytes of a read (at most `size`) when it succeeds.
uint8_t readInto(const char* name, uint8_t result, void* out, std::size_t size) {
    const auto scripted = reads.find(name);
    // Copying needs all three: a kResultOk result, a non-null output and a scripted entry. A
    // script shorter than size leaves the rest of the output as it was, and a longer one is cut to
    // size; no terminator is appended for the text reads.
    if (result == varkell::kResultOk && out != nullptr && scripted != reads.end()) {
        std::memcpy(out, scripted->second.data(), std::min(size, scripted->second.size()));
    }
    return result;
}

}  // namespace

// The state is global to the library, so a test resets it to stop earlier logs, results, reads and
// settings from leaking into its checks.
VARKELL_EXPORT void fake_reset_calls() {
    callLog.clear();
    results.clear();
    reads.clear();
    settings = {150, 3, nullptr};
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kResetCalls, fake_reset_calls);

VARKELL_EXPORT const char* fake_calls() { return callLog.c_str(); }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kCalls, fake_calls);

// A later call for the same name overwrites the earlier script.
VARKELL_EXPORT void fake_set_result(const char* name, uint8_t result) { results[name] = result; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kSetResult, fake_set_result);

// Replaces any earlier bytes for the name with the size bytes starting at bytes.
VARKELL_EXPORT void fake_set_read(const char* name, const uint8_t* bytes, int32_t size) {
    reads[name].assign(bytes, bytes + size);
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kSetRead, fake_set_read);

// The protocol library's settings.
VARKELL_EXPORT uint8_t _GetSetting(varkell::ProtocolSettings* out) {
    // A scripted failure still logs the call but leaves *out unchanged.
    const uint8_t result = record("_GetSetting");
    if (result == varkell::kResultOk && out != nullptr) *out = settings;
    return result;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetSetting, _GetSetting);

VARKELL_EXPORT uint8_t _SetSetting(varkell::ProtocolSettings value) {
    // Only Time and Request reach the log. The stored settings change only on kResultOk, so a
    // scripted failure keeps the previous value for the next _GetSetting.
    const uint8_t result = record("_SetSetting", value.Time, value.Request);
    if (result == varkell::kResultOk) settings = value;
    return result;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetSetting, _SetSetting);

// Writes and commands: the log is what the tests look at.
#define FAKE_COMMAND(Name, Declaration)                                  \
    VARKELL_EXPORT uint8_t Name() { return record(#Name); }              \
    VARKELL_CHECK_EXPORT(Declaration, Name)
// The single argument is logged after the name, so a test can check the value written.
#define FAKE_WRITE(Name, Declaration, Type)                              \
    VARKELL_EXPORT uint8_t Name(Type value) { return record(#Name, value); } \
    VARKELL_CHECK_EXPORT(Declaration, Name)
// Both arguments are logged in parameter order.
#define FAKE_WRITE2(Name, Declaration, Type1, Type2)                                          \
    VARKELL_EXPORT uint8_t Name(Type1 first, Type2 second) { return record(#Name, first, second); } \
    VARKELL_CHECK_EXPORT(Declaration, Name)
// record runs first, so the read is logged and its scripted result decides whether at most
// sizeof(Type) scripted bytes reach *out.
#define FAKE_READ(Name, Declaration, Type)                                                   \
    VARKELL_EXPORT uint8_t Name(Type* out) { return readInto(#Name, record(#Name), out, sizeof(Type)); } \
    VARKELL_CHECK_EXPORT(Declaration, Name)

FAKE_COMMAND(_ClearTarifs, dev::kClearTarifs);
FAKE_COMMAND(_TestPlomb, dev::nr::kTestPlomb);
FAKE_COMMAND(_BCTimeSync, dev::kBCTimeSync);
FAKE_COMMAND(_Ping, dev::kPing);
FAKE_COMMAND(_BCPing, dev::kBCPing);

// The address is an int32_t, so it is logged as a plain signed decimal.
FAKE_WRITE(_WriteAddresMetter, dev::nr::kWriteAddresMetter, int32_t);
FAKE_WRITE(_WriteKT, dev::kWriteKT, uint8_t);
FAKE_WRITE(_WriteKD, dev::kWriteKD, uint8_t);
FAKE_WRITE(_WriteKK, dev::kWriteKK, uint8_t);
FAKE_WRITE(_WriteClockCorrection, dev::kWriteClockCorrection, uint8_t);
FAKE_WRITE(_TimeCorrectionModeOnOff, dev::kTimeCorrectionModeOnOff, uint8_t);
FAKE_WRITE(_WriteCurrentTarif, dev::kWriteCurrentTarif, uint8_t);
FAKE_WRITE(_SetIndTime, dev::kSetIndTime, uint8_t);
FAKE_WRITE(_SetInterval, dev::kSetInterval, uint8_t);
FAKE_WRITE(_ZimaLetoOnOff, dev::kZimaLetoOnOff, uint8_t);
FAKE_WRITE(_WeekendOnOff, dev::kWeekendOnOff, uint8_t);
FAKE_WRITE(_ExternTarifOnOff, dev::kExternTarifOnOff, uint8_t);
FAKE_WRITE(_PswBlockOn, dev::nr::kPswBlockOn, uint8_t);
FAKE_WRITE(_WritePowerBattery, dev::kWritePowerBattery, uint8_t);
FAKE_WRITE(_BCWriteCurrentTarif, dev::nr::kBCWriteCurrentTarif, uint8_t);
FAKE_WRITE(_SetCommand, dev::kSetCommand, uint8_t);
FAKE_WRITE2(_WritePasswordEnergyMetter, dev::kWritePasswordEnergyMetter, uint8_t, int32_t);
FAKE_WRITE2(_WriteUARTConfig, dev::nr::kWriteUARTConfig, uint8_t, uint8_t);
FAKE_WRITE2(_LimitLoadAllowOff, dev::nr::kLimitLoadAllowOff, uint8_t, uint8_t);
FAKE_WRITE2(_WriteReleCfg, dev::nr::kWriteReleCfg, uint8_t, uint8_t);

FAKE_READ(_ReadKT, dev::kReadKT, uint8_t);
FAKE_READ(_ReadKD, dev::kReadKD, uint8_t);
FAKE_READ(_ReadKK, dev::kReadKK, uint8_t);
FAKE_READ(_ReadClockCorrection, dev::kReadClockCorrection, uint8_t);
FAKE_READ(_ReadCurrentTarif, dev::kReadCurrentTarif, uint8_t);
FAKE_READ(_ReadMeterFlag, dev::kReadMeterFlag, uint8_t);
FAKE_READ(_ReadPowerBattery, dev::kReadPowerBattery, uint8_t);
FAKE_READ(_ReadFlagFactoryNumber, dev::nr::kReadFlagFactoryNumber, uint8_t);
// Struct reads copy raw bytes, so the scripted bytes must follow the memory layout of
// FullMeterConfig; a short script fills only its leading fields.
FAKE_READ(_ReadConfiguration, dev::nr::kReadConfiguration, varkell::FullMeterConfig);
FAKE_READ(_ReadMeterCode, dev::kReadMeterCode, varkell::MeterIdentity);

VARKELL_EXPORT uint8_t _BCCorrectionTime(varkell::DateTime value) {
    // The cast drops the fraction of the day, so 45366.5 is logged as 45366.
    return record("_BCCorrectionTime", static_cast<int64_t>(value));
}
VARKELL_CHECK_EXPORT(dev::nr::kBCCorrectionTime, _BCCorrectionTime);

// 45366.5 × 86400 = 3919665600, and adding 0.5 before truncation rounds a positive value to the
// nearest second.
VARKELL_EXPORT uint8_t _WriteDateTime(uint8_t kind, varkell::DateTime value) {
    // The value in whole seconds, which is what the tests compare.
    return record("_WriteDateTime", kind, static_cast<int64_t>(value * 86400.0 + 0.5));
}
VARKELL_CHECK_EXPORT(dev::kWriteDateTime, _WriteDateTime);

VARKELL_EXPORT uint8_t _ReadDateTime(uint8_t kind, varkell::DateTime* value) {
    // The kind is logged; on success up to sizeof(DateTime) scripted bytes are copied.
    return readInto("_ReadDateTime", record("_ReadDateTime", kind), value, sizeof(varkell::DateTime));
}
VARKELL_CHECK_EXPORT(dev::kReadDateTime, _ReadDateTime);

VARKELL_EXPORT uint8_t _ReadReleCfg(uint8_t relay, uint8_t* buffer) {
    // The relay number is logged and at most 4 scripted bytes land in buffer.
    return readInto("_ReadReleCfg", record("_ReadReleCfg", relay), buffer, 4);
}
VARKELL_CHECK_EXPORT(dev::nr::kReadReleCfg, _ReadReleCfg);

VARKELL_EXPORT uint8_t _WriteMeterCode(varkell::MeterIdentity* identity) {
    // A null identity logs only the name, with no fields.
    if (identity == nullptr) return record("_WriteMeterCode");
    const auto& code = identity->CodeBytes;
    // Logs the first seven code bytes, then CodeByte26, CodeByte27 and OptionWord, in that order.
    return record("_WriteMeterCode", code[0], code[1], code[2], code[3], code[4], code[5], code[6],
                  identity->CodeByte26, identity->CodeByte27, identity->OptionWord);
}
VARKELL_CHECK_EXPORT(dev::kWriteMeterCode, _WriteMeterCode);

// Texts: the log shows the written text; a read gives the scripted text.
VARKELL_EXPORT uint8_t _WriteAbonentNumber(const char* text) {
    // Logs the written text verbatim after the name.
    return recordText("_WriteAbonentNumber", text);
}
VARKELL_CHECK_EXPORT(dev::kWriteAbonentNumber, _WriteAbonentNumber);

VARKELL_EXPORT uint8_t _WriteFactoryNumber(const char* text) {
    return recordText("_WriteFactoryNumber", text);
}
VARKELL_CHECK_EXPORT(dev::kWriteFactoryNumber, _WriteFactoryNumber);

VARKELL_EXPORT uint8_t _ReadAbonentNumber(char* text) {
    // At most kNumberTextSize scripted bytes are copied, so a scripted text must fit its
    // terminator inside that size.
    return readInto("_ReadAbonentNumber", record("_ReadAbonentNumber"), text, varkell::kNumberTextSize);
}
VARKELL_CHECK_EXPORT(dev::kReadAbonentNumber, _ReadAbonentNumber);

VARKELL_EXPORT uint8_t _ReadFactoryNumber(char* text) {
    return readInto("_ReadFactoryNumber", record("_ReadFactoryNumber"), text, varkell::kNumberTextSize);
}
VARKELL_CHECK_EXPORT(dev::kReadFactoryNumber, _ReadFactoryNumber);
