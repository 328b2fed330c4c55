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
    // Why no login can be asked (UTF-8), empty when it can.
    virtual std::string problem() { return {}; }
};

// users.so beside the program, opened by its absolute path once its place
// is known to be safe: neither the library search path of the environment
// nor another user of the program folder can put a library in its place.
class LibraryUserGate final : public UserGate {
public:
    explicit LibraryUserGate(std::string path) : path_(std::move(path)) {}
    int32_t accessDialogBox(void* mainWindow, const char* title, UserAccess* access) override;
    void showSetting(void* application, void* mainWindow) override;
    std::string problem() override;

private:
    bool open();
    std::string path_;
    bool tried_ = false;
    std::string problem_;
    users_api::AccessDialogBox* accessDialogBox_ = nullptr;
    users_api::ShowSetting* showSetting_ = nullptr;
};

// The login as the host takes it: the new level on acceptance; nullopt for
// every other answer, and for an "accepted" level that is no user level
// (it would pass every minimum-level test).
std::optional<uint8_t> askUserLevel(UserGate& gate, void* mainWindow, const std::string& title,
                                    uint8_t currentLevel);

// The window caption for a level: the title followed by the level's name.
std::string userCaption(const std::string& title, uint8_t level);

}  // namespace varkell::host
