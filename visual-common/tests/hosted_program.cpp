#include "visual-common/tests/hosted_program.h"

#include <cstring>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::visual::testing {

std::vector<std::string>& shownMessages() {
    static std::vector<std::string> shown;
    return shown;
}

std::deque<int32_t>& nextAnswers() {
    static std::deque<int32_t> answers;
    return answers;
}

std::string& nextFileName() {
    static std::string name;
    return name;
}

}  // namespace varkell::visual::testing

// Linked in with shownMessages(): a test that reads the shown messages gets
// the hook that records them.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    using namespace varkell::visual::testing;
    shownMessages().push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
    if (request->kind != VarkellMessageBox) {
        std::string& name = nextFileName();
        if (name.empty() || request->fileName == nullptr || name.size() >= request->fileNameCapacity) {
            return request->defaultAnswer;
        }
        std::memcpy(request->fileName, name.c_str(), name.size() + 1);
        name.clear();
        return VarkellAnswerOk;
    }
    if (nextAnswers().empty()) return request->defaultAnswer;
    const int32_t answer = nextAnswers().front();
    nextAnswers().pop_front();
    return answer;
}
