/*
 * Answers the platform's user dialogs for the editor tests through the exported hook. Message
 * boxes are recorded as UTF-8 caption and text, questions get the stored answer, and file dialogs
 * get the stored path. A test sets these file-level answers before the action that raises a
 * dialog, and clearDialogs resets them along with the record.
 */
#include "tariff-editor/tests/editor_dialogs.h"

#include <cstring>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::tariff_editor::testing {

namespace {
std::string fileAnswer;
int32_t questionAnswer = 0;
}  // namespace

std::vector<ShownMessage>& shownMessages() {
    static std::vector<ShownMessage> shown;
    return shown;
}

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const ShownMessage& message : shownMessages()) texts.push_back(message.text);
    return texts;
}

void answerQuestionsWith(int32_t answer) { questionAnswer = answer; }
void answerFileDialogsWith(std::string path) { fileAnswer = std::move(path); }

void clearDialogs() {
    shownMessages().clear();
    fileAnswer.clear();
    questionAnswer = 0;
}

}  // namespace varkell::tariff_editor::testing

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    using namespace varkell::tariff_editor::testing;
    if (request->kind == VarkellMessageBox) {
        shownMessages().push_back({varkell::platform::cp1251ToUtf8(request->caption ? request->caption : ""),
                                   varkell::platform::cp1251ToUtf8(request->text ? request->text : "")});
        const bool question = request->buttons == VarkellButtonsYesNo || request->buttons == VarkellButtonsYesNoCancel;
        // An OK-only box always returns its default, and a question does too while questionAnswer
        // is 0.
        return question && questionAnswer != 0 ? questionAnswer : request->defaultAnswer;
    }
    // Any other request counts as a file dialog. A 10-byte path needs a capacity of at least 11 to
    // hold its terminating NUL; otherwise the dialog is cancelled.
    if (fileAnswer.empty() || request->fileName == nullptr || request->fileNameCapacity <= fileAnswer.size()) {
        return VarkellAnswerCancel;
    }
    std::memcpy(request->fileName, fileAnswer.c_str(), fileAnswer.size() + 1);
    return VarkellAnswerOk;
}
