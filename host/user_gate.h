#pragma once
// Who works with the program: the login and the user settings of the
// user-access library (users.so), behind a small interface so that tests
// can answer the login themselves.

#include <cstdint>
#include <optional>
#include <string>

#include "interfaces/users.h"

namespace varkell::host {

class UserGate {
public:
    virtual ~UserGate() = default;
    // The raw answer of _AccessDialogBox: `access` holds the current level on
    // entry and the accepted user's level on acceptance.
    virtual int32_t accessDialogBox(void* mainWindow, const char* title, UserAccess* access) = 0;
    virtual void showSetting(void* application, void* mainWindow) = 0;
};

// The user-access library linked into the program.
class LinkedUserGate final : public UserGate {
public:
    int32_t accessDialogBox(void* mainWindow, const char* title, UserAccess* access) override;
    void showSetting(void* application, void* mainWindow) override;
};

// The login as the host takes it: the new level on acceptance; nullopt for
// every other answer, and for an "accepted" level that is no user level
// (it would pass every minimum-level test).
std::optional<uint8_t> askUserLevel(UserGate& gate, void* mainWindow, const std::string& title,
                                    uint8_t currentLevel);

// The window caption for a level: the title followed by the level's name.
std::string userCaption(const std::string& title, uint8_t level);

}  // namespace varkell::host
