#pragma once
// The host's message boxes. They go through the platform's dialog seam, so a
// test answers them and every library's boxes look the same. Texts are UTF-8
// here and cross the seam as Windows-1251.

#include <string>

#include "platform/user_dialogs.h"

namespace varkell::host {

int32_t showHostMessage(const std::string& captionUtf8, const std::string& textUtf8,
                        int32_t icon = VarkellIconNone, int32_t buttons = VarkellButtonsOk,
                        int32_t defaultAnswer = VarkellAnswerOk);

// Captions of the host's boxes.
inline constexpr const char* kCaptionAttention = "Внимание!";
inline constexpr const char* kCaptionError = "Ошибка!";
inline constexpr const char* kCaptionChannel = "Сообщение канала связи";

// A refused input: caption "Ошибка!", warning icon, OK.
void showInputError(const std::string& textUtf8);

}  // namespace varkell::host
