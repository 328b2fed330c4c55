#include "outside/users/store_location.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace varkell::users {
namespace {

TEST(AccountStorePath, FollowsTheConfigurationFolderRules) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string path;
    };
    const Case cases[] = {
        {{{"HOME", "/home/engineer"}}, "/home/engineer/.config/Varkell/users"},
        {{{"HOME", "/home/engineer"}, {"XDG_CONFIG_HOME", "/cfg/"}}, "/cfg/Varkell/users"},
        {{{"HOME", "/home/engineer"}, {"XDG_CONFIG_HOME", "relative"}},
         "/home/engineer/.config/Varkell/users"},
        {{{"HOME", "/h"}, {"VARKELL_USERS_FILE", "/tmp/t/users"}}, "/tmp/t/users"},
        {{{"HOME", "/h"}, {"VARKELL_USERS_FILE", ""}}, "/h/.config/Varkell/users"},
        {{{"HOME", "relative"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(accountStorePath(lookup), c.path);
    }
}

}  // namespace
}  // namespace varkell::users
