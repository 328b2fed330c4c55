#include "outside/users/store_location.h"

#include <cstdlib>

namespace varkell::users {
namespace {

std::string absoluteSetting(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string accountStorePath(const EnvironmentLookup& environment) {
    if (std::string file = absoluteSetting(environment, "VARKELL_USERS_FILE"); !file.empty()) {
        return file;
    }
    std::string folder = absoluteSetting(environment, "XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = absoluteSetting(environment, "HOME");
        if (home.empty()) return {};
        folder = home + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/Varkell/users";
}

std::string accountStorePath() {
    return accountStorePath([](const char* name) { return std::getenv(name); });
}

}  // namespace varkell::users
