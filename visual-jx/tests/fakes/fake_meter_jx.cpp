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

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using varkell::ClockCorrectionEntry;
using varkell::MeterConfig;
using varkell::MeterDescriptionJx;

struct State {
    MeterDescriptionJx description{};
    uint8_t descriptionResult = 255;
    std::map<std::string, uint8_t> results;
    std::string log;
    double clock = 45366.5;
    varkell::ProtocolSettings settings{500, 3, nullptr};
};

State& state() {
    static State instance;
    return instance;
}

uint8_t answer(const std::string& name, const std::string& arguments = {}) {
    State& s = state();
    s.log += name + "(" + arguments + ");";
    const auto found = s.results.find(name);
    return found == s.results.end() ? 255 : found->second;
}

std::string number(double value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

FAKE_EXPORT void fake_jx_reset(const MeterDescriptionJx* description, uint8_t descriptionResult) {
    state() = State{};
    if (description != nullptr) state().description = *description;
    state().descriptionResult = descriptionResult;
}
FAKE_EXPORT void fake_jx_set_result(const char* exportName, uint8_t result) { state().results[exportName] = result; }
FAKE_EXPORT void fake_jx_set_clock(double value) { state().clock = value; }
FAKE_EXPORT const char* fake_jx_call_log() { return state().log.c_str(); }

FAKE_EXPORT const char* _GetErrorDescription(int32_t code) { return code == 35 ? "Write failed" : "Error"; }

FAKE_EXPORT uint8_t _Get_MeterDescription(MeterDescriptionJx* description) {
    answer("_Get_MeterDescription");
    if (description != nullptr) std::memcpy(description, &state().description, sizeof(MeterDescriptionJx));
    return state().descriptionResult;
}

FAKE_EXPORT uint8_t _ReadDateTime(uint8_t kind, double* value) {
    const uint8_t result = answer("_ReadDateTime", std::to_string(kind));
    if (result == 255 && value != nullptr) *value = state().clock;
    return result;
}
FAKE_EXPORT uint8_t _WriteDateTime(uint8_t kind, double value) {
    return answer("_WriteDateTime", std::to_string(kind) + "," + number(value));
}
FAKE_EXPORT uint8_t _ReLoadTarifProgram(uint8_t*) { return answer("_ReLoadTarifProgram"); }
FAKE_EXPORT uint8_t _WriteConfiguration(MeterConfig* config) {
    return answer("_WriteConfiguration", std::to_string(config->SummerWinterSwitch) + "," +
                                             std::to_string(config->ExternalTariffing) + "," +
                                             std::to_string(config->DecimalCode) + "," +
                                             std::to_string(config->WeekendTariffing));
}
FAKE_EXPORT uint8_t _WriteAddresMetter(uint32_t value) { return answer("_WriteAddresMetter", std::to_string(value)); }
FAKE_EXPORT uint8_t _WritePasswordEnergyMetter(uint8_t number, int32_t value) {
    return answer("_WritePasswordEnergyMetter", std::to_string(number) + "," + std::to_string(value));
}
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
