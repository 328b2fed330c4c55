#pragma once
// The message boxes the device library shows during a connection.

#include <string_view>

namespace varkell::nr {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A modal warning with an OK button; texts are fixed UTF-8 literals.
    virtual void warn(std::string_view caption, std::string_view text) = 0;
};

// Shows the warning through the process-wide user-dialog seam (Windows-1251).
class PlatformMessages final : public UserMessages {
public:
    void warn(std::string_view caption, std::string_view text) override;
};

}  // namespace varkell::nr
