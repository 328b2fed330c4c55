#include "visual-common/tests/hosted_program.h"

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::visual::testing {

std::vector<std::string>& shownMessages() {
    static std::vector<std::string> shown;
    return shown;
}

}  // namespace varkell::visual::testing

// Linked in with shownMessages(): a test that reads the shown messages gets
// the hook that records them.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    varkell::visual::testing::shownMessages().push_back(
        varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
    return request->defaultAnswer;
}
