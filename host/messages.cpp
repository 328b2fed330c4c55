/*
 * Converts the UTF-8 caption and text to Windows-1251, lossily, and passes the box to the platform
 * dialog, returning the dialog's answer.
 */
#include "host/messages.h"

#include "platform/cp1251.h"

namespace varkell::host {

int32_t showHostMessage(const std::string& captionUtf8, const std::string& textUtf8,
                        int32_t icon, int32_t buttons, int32_t defaultAnswer) {
    return platform::showMessage(platform::utf8ToCp1251Lossy(captionUtf8),
                                 platform::utf8ToCp1251Lossy(textUtf8), icon, buttons,
                                 defaultAnswer);
}

void showInputError(const std::string& textUtf8) {
    // The answer is ignored: only OK is offered.
    showHostMessage(kCaptionError, textUtf8, VarkellIconWarning);
}

}  // namespace varkell::host
