/*
 * Finds where the account store lives. An absolute VARKELL_USERS_FILE wins; otherwise the
 * platform's user configuration folder is used with "users" appended, and when that folder cannot
 * be found, the path stays empty and problem may give the reason. The second overload passes the
 * real process environment and effective user to the first.
 */
#include "outside/users/store_location.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/user_places.h"

namespace varkell::users {

StoreLocation accountStoreLocation(const EnvironmentLookup& environment, uid_t user) {
    const char* file = environment("VARKELL_USERS_FILE");
    // A relative value is ignored and the configuration folder is used instead.
    if (file != nullptr && file[0] == '/') return {file, {}};
    platform::UserPlaceSeams seams;
    seams.user = user;
    // Captures environment by reference, which is fine only because seams lives just for this
    // call; a missing variable becomes an empty string.
    seams.environment = [&environment](const char* name) {
        const char* value = environment(name);
        return value ? std::string(value) : std::string();
    };
    StoreLocation location;
    const std::string folder = platform::userConfigFolder(seams, &location.problem);
    if (!folder.empty()) location.path = folder + "users";
    return location;
}

StoreLocation accountStoreLocation() {
    // geteuid gives the effective user, the one whose rights apply to the file.
    return accountStoreLocation([](const char* name) { return std::getenv(name); }, ::geteuid());
}

}  // namespace varkell::users
