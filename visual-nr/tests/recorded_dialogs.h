#pragma once
// The user-dialog hook of a test program: message boxes are recorded (UTF-8)
// and answered with their default, file dialogs get the name a test set.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varkell::nr_visual::testing {

struct ShownMessage {
    std::string caption;
    std::string text;
    int32_t icon = 0;
    // The fake device library's call log as it was when the box came up.
    std::string callsBefore;
};

std::vector<ShownMessage>& shownMessages();
std::vector<std::string> shownTexts();
// The name the next file dialogs choose; empty cancels them.
void answerFileDialogsWith(std::string path);
void clearDialogs();
// Where a shown box takes its `callsBefore` from (none: empty).
void recordCallsWith(std::function<std::string()> callLog);

}  // namespace varkell::nr_visual::testing
