// users.so: logs a user in and manages the accounts. The host opens it from
// the program folder and calls it from its user-interface thread.

#include <QApplication>
#include <QWidget>

#include <exception>
#include <string>

#include "interfaces/users.h"
#include "outside/users/dialog_support.h"
#include "outside/users/login_dialog.h"
#include "outside/users/password_hash.h"
#include "outside/users/store_location.h"
#include "outside/users/user_directory.h"
#include "outside/users/user_settings_dialog.h"
#include "outside/users/user_texts.h"
#include "platform/qt_text.h"

namespace varkell::users {
namespace {

constexpr int32_t kAccessRefused = 0;

// Who logged in last through the login dialog: the user settings are managed
// on their behalf, since the host does not say who is asking.
std::string& lastLogin() {
    static std::string name;
    return name;
}

bool haveUserInterface() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Reads the store for a dialog; false after telling the user why it cannot
// be used. A damaged store is never set aside or overwritten here: only the
// computer's user can move it away, and the message says where it lies.
bool openStore(UserDirectory& directory, const StoreLocation& location) {
    if (!passwordHashingReady()) {
        tellUser(texts::kErrorCaption, std::string(texts::kNoHashing), VarkellIconError);
        return false;
    }
    if (directory.storePath().empty()) {
        // Refused, never taken for "no accounts yet": that would let anyone
        // at the keyboard make himself the supervisor.
        tellUser(texts::kErrorCaption,
                 location.problem.empty() ? std::string(texts::kNoConfigFolder)
                                          : std::string(texts::kStoreFolderRefused) + location.problem +
                                                std::string(texts::kNoLogin),
                 VarkellIconError);
        return false;
    }
    switch (directory.refresh()) {
    case StoreStatus::Ready:
    case StoreStatus::Missing:
        return true;
    case StoreStatus::Unreadable:
        tellUser(texts::kErrorCaption,
                 std::string(texts::kStoreUnreadable) + directory.storePath() + "\n" +
                     directory.problem(),
                 VarkellIconError);
        return false;
    case StoreStatus::Unsafe:
        tellUser(texts::kErrorCaption,
                 std::string(texts::kStoreUnsafe) + directory.storePath() + "\n" +
                     std::string(texts::kReason) + directory.problem() + "." +
                     std::string(texts::kFixStoreRights),
                 VarkellIconError);
        return false;
    case StoreStatus::Damaged:
        tellUser(texts::kErrorCaption,
                 std::string(texts::kStoreDamaged) + directory.storePath() +
                     std::string(texts::kMoveDamagedStore),
                 VarkellIconError);
        return false;
    }
    return false;
}

int32_t accessDialogBox(void* mainWindow, const char* title, UserAccess* access) {
    if (access == nullptr || !haveUserInterface()) return kAccessRefused;
    const StoreLocation location = accountStoreLocation();
    UserDirectory directory(location.path);
    if (!openStore(directory, location)) return kAccessRefused;

    const auto mode = directory.status() == StoreStatus::Missing ? LoginDialog::Mode::FirstAccount
                                                                 : LoginDialog::Mode::Login;
    LoginDialog dialog(directory, mode, platform::fromCp1251(title),
                       static_cast<QWidget*>(mainWindow));
    if (dialog.exec() != QDialog::Accepted) {
        if (dialog.triesUsedUp()) {
            // Nobody has logged in yet: this was the start-up login, and the
            // program ends without it. The user is told before it does.
            std::string text(texts::kTriesUsedUp);
            if (lastLogin().empty()) text += texts::kProgramEnds;
            tellUser(texts::kAttentionCaption, text, VarkellIconWarning);
        }
        return kAccessRefused;
    }
    lastLogin() = dialog.acceptedName();
    // Only the level is written, and only on acceptance.
    access->Level = dialog.acceptedLevel();
    return kAccessAccepted;
}

void showSetting(void* mainWindow) {
    if (!haveUserInterface()) return;
    const StoreLocation location = accountStoreLocation();
    UserDirectory directory(location.path);
    if (!openStore(directory, location)) return;
    const std::optional<uint8_t> level =
        lastLogin().empty() ? std::nullopt : directory.levelOf(lastLogin());
    if (!level || *level < kLevelAdministrator) {
        tellUser(texts::kAttentionCaption, std::string(texts::kManagersOnly));
        return;
    }
    UserSettingsDialog dialog(directory, lastLogin(), static_cast<QWidget*>(mainWindow));
    dialog.exec();
}

}  // namespace
}  // namespace varkell::users

// No exception may leave the library: a failure is a refusal.
VARKELL_EXPORT int32_t _AccessDialogBox(void* mainWindow, const char* title,
                                        varkell::UserAccess* access) {
    try {
        return varkell::users::accessDialogBox(mainWindow, title, access);
    } catch (...) {
        return varkell::users::kAccessRefused;
    }
}
VARKELL_CHECK_EXPORT(varkell::users_api::kAccessDialogBox, _AccessDialogBox);

VARKELL_EXPORT void _ShowSetting(void* application, void* mainWindow) {
    try {
        varkell::users::showSetting(mainWindow);
    } catch (...) {
    }
}
VARKELL_CHECK_EXPORT(varkell::users_api::kShowSetting, _ShowSetting);
