/*
 * Loads the user library at most once, on the first call that needs it, and routes the login and
 * user-settings dialogs through its two exports. open() records the attempt in tried_ before
 * loading, so a failed load is never retried and problem_ keeps its text for later calls.
 * askUserLevel turns the raw dialog answer into a level or nothing. userCaption adds that level's
 * name to the window title.
 */
#include "host/user_gate.h"

#include <array>

#include "platform/dynamic_library.h"

namespace varkell::host {
namespace {

constexpr std::array<const char*, 4> kLevelSuffixes = {
    " - (Пользователь)", " - (Оператор)", " - (Администратор)", " - (Супервизор)"};

}  // namespace

bool LibraryUserGate::open() {
    // After the first attempt, success means the dialog export is still held.
    if (tried_) return accessDialogBox_ != nullptr;
    tried_ = true;
    std::string error;
    auto library = platform::DynamicLibrary::open(path_, &error);
    if (!library) {
        problem_ = "Не удалось загрузить библиотеку пользователей " + path_ + ":\n" + error +
                   "\nБез нее программа не запускается.";
        return false;
    }
    accessDialogBox_ = library->resolve(users_api::kAccessDialogBox);
    showSetting_ = library->resolve(users_api::kShowSetting);
    // Both pointers are cleared together, so a library with one export counts as not opened.
    if (accessDialogBox_ == nullptr || showSetting_ == nullptr) {
        accessDialogBox_ = nullptr;
        showSetting_ = nullptr;
        problem_ = "Библиотека " + path_ +
                   " не является библиотекой пользователей этой программы. Без нее программа не "
                   "запускается.";
        return false;
    }
    // Its dialogs and Qt objects may live as long as the program: never unloaded.
    library->release();
    return true;
}

std::string LibraryUserGate::problem() {
    open();
    return problem_;
}

int32_t LibraryUserGate::accessDialogBox(void* mainWindow, const char* title, UserAccess* access) {
    return open() ? accessDialogBox_(mainWindow, title, access) : 0;
}

void LibraryUserGate::showSetting(void* application, void* mainWindow) {
    if (open()) showSetting_(application, mainWindow);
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
    // An accepted level above supervisor is refused like a cancelled login.
    if (access.Level > kLevelSupervisor) return std::nullopt;
    return access.Level;
}

std::string userCaption(const std::string& title, uint8_t level) {
    // Levels 0 to 3 get a suffix. Any other level leaves the title unchanged.
    return level < kLevelSuffixes.size() ? title + kLevelSuffixes[level] : title;
}

}  // namespace varkell::host
