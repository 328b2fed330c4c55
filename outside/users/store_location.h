#pragma once
// Where the account store lies: the user's configuration folder.

#include <functional>
#include <string>

namespace varkell::users {

using EnvironmentLookup = std::function<const char*(const char*)>;

// $VARKELL_USERS_FILE when set (tests), else
// ${XDG_CONFIG_HOME:-$HOME/.config}/Varkell/users; empty when neither a
// configuration folder nor a home folder is known. Relative settings are
// ignored, as the XDG rules ask.
std::string accountStorePath(const EnvironmentLookup& environment);
std::string accountStorePath();

}  // namespace varkell::users
