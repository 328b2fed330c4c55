#include "host/user_gate.h"

#include <array>

// The user-access library's exports, linked when the program is built.
extern "C" {
varkell::users_api::AccessDialogBox _AccessDialogBox;
varkell::users_api::ShowSetting _ShowSetting;
}

namespace varkell::host {
namespace {

constexpr std::array<const char*, 4> kLevelSuffixes = {
    " - (Пользователь)", " - (Оператор)", " - (Администратор)", " - (Супервизор)"};

}  // namespace

int32_t LinkedUserGate::accessDialogBox(void* mainWindow, const char* title, UserAccess* access) {
    return _AccessDialogBox(mainWindow, title, access);
}

void LinkedUserGate::showSetting(void* application, void* mainWindow) {
    _ShowSetting(application, mainWindow);
}

std::optional<uint8_t> askUserLevel(UserGate& gate, void* mainWindow, const std::string& title,
                                    uint8_t currentLevel) {
    static const char kEmpty[] = "";
    UserAccess access{};
    access.Level = currentLevel;
    access.Text1 = kEmpty;
    access.Text2 = kEmpty;
    if (gate.accessDialogBox(mainWindow, title.c_str(), &access) != kAccessAccepted)
        return std::nullopt;
    if (access.Level > kLevelSupervisor) return std::nullopt;
    return access.Level;
}

std::string userCaption(const std::string& title, uint8_t level) {
    return level < kLevelSuffixes.size() ? title + kLevelSuffixes[level] : title;
}

}  // namespace varkell::host
