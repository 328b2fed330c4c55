#pragma once
// Where the account store lies: the user's own settings folder, under the
// same rules as the program's other per-user files (platform::userPlaces):
// a folder of the user's, 0700, no link, in a base folder no one else may
// write. Whoever could delete or plant the store there could make himself
// the supervisor or lock the user out.

#include <sys/types.h>

#include <functional>
#include <string>

namespace varkell::users {

using EnvironmentLookup = std::function<const char*(const char*)>;

struct StoreLocation {
    std::string path;     // empty when there is no safe place for the store
    std::string problem;  // why not (Russian, UTF-8)
};

// $VARKELL_USERS_FILE when set (tests), else
// ${XDG_CONFIG_HOME:-$HOME/.config}/Varkell/users once that folder passed the
// place rules for `user` (it is created 0700 when missing). Relative
// settings are ignored, as the XDG rules ask.
StoreLocation accountStoreLocation(const EnvironmentLookup& environment, uid_t user);
StoreLocation accountStoreLocation();

}  // namespace varkell::users
