/*
 * Checks a device result. On any value other than kResultOk it runs the failure step, shows the
 * message and writes the journal line, in that order. The library's text for the code is
 * preferred, and a generic Windows-1251 message with the code is the fallback.
 */
#include "visual-common/device/device_result.h"

#include "interfaces/records.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::visual {

std::string DeviceResultCheck::errorText(uint8_t result) const {
    if (errorText_) {
        if (std::optional<std::string> text = errorText_(result)) return *text;
    }
    return platform::utf8ToCp1251Lossy("Ошибка! Код ошибки: " + std::to_string(result));
}

bool DeviceResultCheck::operator()(uint8_t result) const {
    if (result == kResultOk) return true;
    if (onFailure_) onFailure_();
    const std::string text = errorText(result);
    platform::showMessage(platform::cp1251Literal("Ошибка!"), text, VarkellIconError,
                          VarkellButtonsOk, VarkellAnswerOk);
    journal_.addEvent(deviceErrorLine(text));
    return false;
}

}  // namespace varkell::visual
