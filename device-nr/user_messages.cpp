#include "device-nr/user_messages.h"

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::nr {

void PlatformMessages::warn(std::string_view caption, std::string_view text) {
    // The library's warnings are fixed texts, converted once and kept.
    platform::showMessage(platform::cp1251Literal(caption), platform::cp1251Literal(text),
                          VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
}

}  // namespace varkell::nr
