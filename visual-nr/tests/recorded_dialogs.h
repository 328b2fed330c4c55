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
    std::string callsBefore;  // what the message context gave when the box came up
};

std::vector<ShownMessage>& shownMessages();
std::string messageContextNow();
std::vector<std::string> shownTexts();
// The name the next file dialogs choose; empty cancels them.
void answerFileDialogsWith(std::string path);
void clearDialogs();
// What is recorded with each message box (a fake's call log, say).
void setMessageContext(std::function<std::string()> context);

}  // namespace varkell::nr_visual::testing
