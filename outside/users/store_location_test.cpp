/*
 * Tests accountStoreLocation by feeding it an environment from a map instead of the process's own,
 * with the test's effective uid as the owner. SetUp makes a fresh folder under /tmp and TearDown
 * deletes it, so every folder the function creates lands inside it. One test checks the order of
 * precedence between VARKELL_USERS_FILE, XDG_CONFIG_HOME and HOME. The other checks that unsafe
 * folders are refused with a reason that names the path.
 */
#include "outside/users/store_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace varkell::users {
namespace {

namespace fs = std::filesystem;

class AccountStoreLocation : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/store_location_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The lambda answers nullptr for names missing from the map, which counts as unset. The
    // returned c_str() stays valid because the map outlives the call.
    StoreLocation locate(const std::map<std::string, std::string>& environment) {
        return accountStoreLocation(
            [&environment](const char* name) -> const char* {
                const auto found = environment.find(name);
                return found == environment.end() ? nullptr : found->second.c_str();
            },
            ::geteuid());
    }

    std::string root_;
};

TEST_F(AccountStoreLocation, FollowsTheConfigurationFolderRules) {
    const std::string home = root_ + "/home";
    const std::string config = root_ + "/cfg";
    fs::create_directories(home);
    fs::create_directories(config);
    struct Case {
        std::map<std::string, std::string> environment;
        std::string path;
    };
    // The cases, in order: HOME only. An absolute XDG_CONFIG_HOME with a trailing slash wins,
    // without a doubled slash. A relative XDG_CONFIG_HOME falls back to HOME. VARKELL_USERS_FILE
    // is used as it stands, but an empty one is ignored. A relative HOME, or nothing set at all,
    // gives an empty path.
    const Case cases[] = {
        {{{"HOME", home}}, home + "/.config/Varkell/users"},
        {{{"HOME", home}, {"XDG_CONFIG_HOME", config + "/"}}, config + "/Varkell/users"},
        {{{"HOME", home}, {"XDG_CONFIG_HOME", "relative"}}, home + "/.config/Varkell/users"},
        {{{"HOME", home}, {"VARKELL_USERS_FILE", "/tmp/t/users"}}, "/tmp/t/users"},
        {{{"HOME", home}, {"VARKELL_USERS_FILE", ""}}, home + "/.config/Varkell/users"},
        {{{"HOME", "relative"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(locate(c.environment).path, c.path);
    // Running the first case created home/.config/Varkell, whose permission bits must be exactly
    // 0700.
    struct stat info {};
    ASSERT_EQ(::stat((home + "/.config/Varkell").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The store's folder is held to the rules of the program's other per-user
// files: a base others may write, or a Varkell folder of another user's or a
// link, is refused with the reason, never used.
TEST_F(AccountStoreLocation, AFolderOthersMayChangeIsRefused) {
    const std::string shared = root_ + "/shared";
    fs::create_directories(shared);
    // chmod sets 0777 explicitly because the umask would drop the write bits from the mkdir mode.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    StoreLocation location = locate({{"XDG_CONFIG_HOME", shared}});
    EXPECT_EQ(location.path, "");
    EXPECT_NE(location.problem.find(shared), std::string::npos) << location.problem;
    // A refused base folder must not get a Varkell folder created in it.
    EXPECT_FALSE(fs::exists(shared + "/Varkell"));

    const std::string linked = root_ + "/linked";
    fs::create_directories(linked);
    fs::create_directories(root_ + "/elsewhere");
    // Here the Varkell folder is a link to another folder of the same user, and the reason must
    // name the link's path with a trailing slash.
    fs::create_directory_symlink(root_ + "/elsewhere", linked + "/Varkell");
    location = locate({{"XDG_CONFIG_HOME", linked}});
    EXPECT_EQ(location.path, "");
    EXPECT_NE(location.problem.find(linked + "/Varkell/"), std::string::npos) << location.problem;

    // GTEST_SKIP ends the test here only after the checks above have run.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    const std::string foreign = root_ + "/foreign";
    fs::create_directories(foreign + "/Varkell");
    // A uid and gid other than the test's own make the Varkell folder belong to someone else.
    ASSERT_EQ(::chown((foreign + "/Varkell").c_str(), 65534, 65534), 0);
    location = locate({{"XDG_CONFIG_HOME", foreign}});
    EXPECT_EQ(location.path, "");
    EXPECT_NE(location.problem.find("другой пользователь"), std::string::npos) << location.problem;
}

}  // namespace
}  // namespace varkell::users
