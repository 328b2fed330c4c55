/*
 * Implements the dialog hook of a test program and the recorded state behind it. Message boxes are
 * appended to a list kept in a function-local static, with their caption and text converted from
 * CP1251 to UTF-8 and, when a logger was set, the call log at that moment; the hook answers them
 * with the request's default answer. Every other request is handled as a file dialog, answered
 * with the stored path or cancelled.
 */
#include "visual-nr/tests/recorded_dialogs.h"

#include <cstring>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::nr_visual::testing {

namespace {
// The path that file dialogs return; an empty path makes them cancel.
std::string fileAnswer;
// Supplies a message box's callsBefore text; when it is unset, that text stays empty.
std::function<std::string()> callLog;
}  // namespace

void recordCallsWith(std::function<std::string()> log) { callLog = std::move(log); }

std::vector<ShownMessage>& shownMessages() {
    // A function-local static, so the list exists on first use from either the hook or a test.
    static std::vector<ShownMessage> shown;
    return shown;
}

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const ShownMessage& message : shownMessages()) texts.push_back(message.text);
    return texts;
}

void answerFileDialogsWith(std::string path) { fileAnswer = std::move(path); }

void clearDialogs() {
    shownMessages().clear();
    fileAnswer.clear();
}

}  // namespace varkell::nr_visual::testing

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    using namespace varkell::nr_visual::testing;
    if (request->kind == VarkellMessageBox) {
        // Null caption or text pointers are recorded as empty strings.
        shownMessages().push_back({varkell::platform::cp1251ToUtf8(request->caption ? request->caption : ""),
                                   varkell::platform::cp1251ToUtf8(request->text ? request->text : ""),
                                   request->icon, callLog ? callLog() : std::string()});
        return request->defaultAnswer;
    }
    // Cancels when no answer is set, when there is no buffer, or when the buffer cannot also hold
    // the terminating NUL: a 10-character path needs a capacity of at least 11.
    if (fileAnswer.empty() || request->fileName == nullptr || request->fileNameCapacity <= fileAnswer.size()) {
        return VarkellAnswerCancel;
    }
    // Copies the path together with its terminating NUL.
    std::memcpy(request->fileName, fileAnswer.c_str(), fileAnswer.size() + 1);
    return VarkellAnswerOk;
}
