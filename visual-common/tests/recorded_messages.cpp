/*
 * Keeps every message box a plug-in asks for in one process-wide list, with a null caption or text
 * stored as empty. Each dialog request is answered with its own default answer.
 */
#include "visual-common/tests/recorded_messages.h"

#include "platform/user_dialogs.h"

namespace varkell::visual::testing {

std::vector<RecordedMessage>& recordedMessages() {
    // A function-local static: the list is built on first use and lasts for the whole run.
    static std::vector<RecordedMessage> shown;
    return shown;
}

}  // namespace varkell::visual::testing

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    if (request->kind == VarkellMessageBox) {
        varkell::visual::testing::recordedMessages().push_back(
            {request->caption ? request->caption : "", request->text ? request->text : "", request->icon});
    }
    return request->defaultAnswer;
}
