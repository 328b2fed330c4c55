// A stand-in for Device/MeterNr.so with the exports the plug-in's frame
// calls: the description it is told to give, and error texts (left out when
// built with FAKE_WITHOUT_ERROR_TEXTS).

#include "interfaces/device_library.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"

namespace {
varkell::MeterDescriptionNr description{};
uint8_t descriptionResult = varkell::kResultOk;
int32_t descriptionCalls = 0;
}  // namespace

VARKELL_EXPORT void fake_set_description(const varkell::MeterDescriptionNr* value, uint8_t result) {
    description = value != nullptr ? *value : varkell::MeterDescriptionNr{};
    descriptionResult = result;
    descriptionCalls = 0;
}
VARKELL_CHECK_EXPORT(varkell::fake_meter::kSetDescription, fake_set_description);

VARKELL_EXPORT int32_t fake_description_calls() { return descriptionCalls; }
VARKELL_CHECK_EXPORT(varkell::fake_meter::kDescriptionCalls, fake_description_calls);

VARKELL_EXPORT uint8_t _Get_MeterDescription(varkell::MeterDescriptionNr* out) {
    ++descriptionCalls;
    if (descriptionResult == varkell::kResultOk && out != nullptr) *out = description;
    return descriptionResult;
}
VARKELL_CHECK_EXPORT(varkell::device_api::nr::kGetMeterDescription, _Get_MeterDescription);

// Two display items, then the end mark.
VARKELL_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    static const char* const kItems[] = {"\xC4\xE0\xF2\xE0", "\xC2\xF0\xE5\xEC\xFF", "+++"};  // "Дата", "Время"
    if (name == nullptr) return varkell::device_api::kReadFailed;
    *name = kItems[item < 2 ? item : 2];
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetCommand, _GetCommand);

// Two correction rows, then the end of the table.
VARKELL_EXPORT uint8_t _GetTableCorrection(varkell::ClockCorrectionEntry* rows) {
    rows[0] = {32768.0, 0.0, 0, {}};
    rows[1] = {31252.14, 0.3, 1, {}};
    rows[2] = {};
    return varkell::kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetTableCorrection, _GetTableCorrection);

#ifndef FAKE_WITHOUT_ERROR_TEXTS
VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    // "Счетчик не подключен." in Windows-1251.
    static const char kNotConnected[] =
        "\xD1\xF7\xE5\xF2\xF7\xE8\xEA \xED\xE5 \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE5\xED.";
    static const char kOther[] = "\xCE\xF8\xE8\xE1\xEA\xE0!";  // "Ошибка!"
    return code == varkell::device_api::kNotConnected ? kNotConnected : kOther;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetErrorDescription, _GetErrorDescription);
#endif
