#pragma once
// The user-dialog hook of the visual_common_test program: message boxes are
// recorded as they were asked for (Windows-1251) and answered with their
// default.

#include <cstdint>
#include <string>
#include <vector>

namespace varkell::visual::testing {

struct RecordedMessage {
    std::string caption;
    std::string text;
    int32_t icon = 0;
};

std::vector<RecordedMessage>& recordedMessages();

}  // namespace varkell::visual::testing
