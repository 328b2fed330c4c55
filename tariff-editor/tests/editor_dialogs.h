#pragma once
// The user-dialog hook of the editor tests: message boxes are recorded
// (UTF-8) and answered with the answer a test set, else their default; file
// dialogs get the name a test set.

#include <cstdint>
#include <string>
#include <vector>

namespace varkell::tariff_editor::testing {

struct ShownMessage {
    std::string caption;
    std::string text;
};

std::vector<ShownMessage>& shownMessages();
std::vector<std::string> shownTexts();
// The answer every following question gets (0: its default).
void answerQuestionsWith(int32_t answer);
// The name the following file dialogs choose; empty cancels them.
void answerFileDialogsWith(std::string path);
void clearDialogs();

}  // namespace varkell::tariff_editor::testing
