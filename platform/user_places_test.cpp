/*
 * Tests userPlaces and userConfigFolder against a fresh temporary tree that each fixture builds
 * and removes. The seams read a private environment map and take writability from a flag, so each
 * case chooses HOME, the XDG variables and whether the program folder is writable. Ownership and
 * modes are set on disk with chown and chmod, and every case checks the returned folders, the
 * problem and notice texts, and the modes left behind.
 */
#include "platform/user_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace varkell::platform;

namespace {

// Owner given to folders that must belong to another user than the test's.
constexpr uid_t kNobody = 65534;

class UserPlacesTest : public ::testing::Test {
protected:
    UserPlacesTest() {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array; each fixture
        // gets its own root.
        char pattern[] = "/tmp/user_places_XXXXXX";
        root_ = mkdtemp(pattern);
        // The trailing '/' lets an own program folder be compared directly with configFolder,
        // which always ends in '/'.
        program_ = root_ + "/program/";
        fs::create_directories(program_ + "Journal");
        home_ = root_ + "/home";
        fs::create_directories(home_);
        // Only HOME is set, so the per-user bases fall back to HOME/.config and HOME/.local/state.
        env_["HOME"] = home_;
        // The effective uid makes every folder the test creates count as the user's own.
        seams_.user = ::geteuid();
        seams_.environment = [this](const char* name) {
            const auto found = env_.find(name);
            return found == env_.end() ? std::string() : found->second;
        };
        // The path is ignored: every folder is writable or none, as writable_ says.
        seams_.canWrite = [this](const std::string&) { return writable_; };
    }
    ~UserPlacesTest() override { fs::remove_all(root_); }

    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        // lstat reports a link itself, and masking with 07777 drops the type bits so the result
        // compares with 0700.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    std::string root_;
    std::string program_;
    std::string home_;
    std::map<std::string, std::string> env_;
    bool writable_ = true;
    UserPlaceSeams seams_;
};

// What ./run.sh stages: the user's own folder keeps everything beside the program.
TEST_F(UserPlacesTest, AnOwnProgramFolderKeepsTheFilesBesideTheProgram) {
    const UserPlaces places = userPlaces(program_, seams_);
    EXPECT_TRUE(places.programFolderIsOwn);
    EXPECT_EQ(places.configFolder, program_);
    EXPECT_EQ(places.stateFolder, program_ + "Journal/");
    EXPECT_TRUE(places.problem.empty());
    // An own folder returns before any per-user folder is looked at, so nothing is created under
    // HOME.
    EXPECT_FALSE(fs::exists(home_ + "/.config"));
}

// A system-wide install (another owner, or a folder the user cannot write)
// keeps the user's files in the user's own private folders.
TEST_F(UserPlacesTest, AFolderNotTheUsersOwnSendsTheFilesToTheUsersFolders) {
    struct Case {
        const char* name;
        uid_t owner;
        bool writable;
        const char* configHome;
        const char* stateHome;
        std::string config;
        std::string state;
    };
    const Case cases[] = {
        {"another owner", kNobody, true, nullptr, nullptr, home_ + "/.config/Varkell/",
         home_ + "/.local/state/Varkell/"},
        {"not writable", ::geteuid(), false, nullptr, nullptr, home_ + "/.config/Varkell/",
         home_ + "/.local/state/Varkell/"},
        {"XDG folders", kNobody, false, "/xdg/config", "/xdg/state", root_ + "/xdg/config/Varkell/",
         root_ + "/xdg/state/Varkell/"},
        {"relative XDG folders are ignored", kNobody, false, "relative", "relative",
         home_ + "/.config/Varkell/", home_ + "/.local/state/Varkell/"},
    };
    for (const Case& c : cases) {
        // Giving the program folder kNobody makes it another user's; giving it the test's uid with
        // writable_ false makes it one the user cannot write.
        ASSERT_EQ(::chown(program_.c_str(), c.owner, c.owner), 0);
        writable_ = c.writable;
        // The variables are cleared first so a previous case's values do not leak into the next.
        env_.erase("XDG_CONFIG_HOME");
        env_.erase("XDG_STATE_HOME");
        // Absolute XDG values are moved under root_ to stay inside the temporary tree; relative
        // ones are kept as they are and must be ignored in favour of HOME.
        if (c.configHome) env_["XDG_CONFIG_HOME"] = c.configHome[0] == '/' ? root_ + c.configHome : c.configHome;
        if (c.stateHome) env_["XDG_STATE_HOME"] = c.stateHome[0] == '/' ? root_ + c.stateHome : c.stateHome;
        const UserPlaces places = userPlaces(program_, seams_);
        EXPECT_FALSE(places.programFolderIsOwn) << c.name;
        EXPECT_EQ(places.configFolder, c.config) << c.name;
        EXPECT_EQ(places.stateFolder, c.state) << c.name;
        EXPECT_TRUE(places.problem.empty()) << c.name << ": " << places.problem;
        // Folders the code creates itself are 0700.
        EXPECT_EQ(modeOf(c.config), 0700u) << c.name;
        EXPECT_EQ(modeOf(c.state), 0700u) << c.name;
    }
}

// Another user may have prepared the per-user folder: a link, another
// user's folder or a shared base is never used, and the user hears why.
TEST_F(UserPlacesTest, APlantedPerUserFolderIsNeverUsed) {
    ASSERT_EQ(::chown(program_.c_str(), kNobody, kNobody), 0);
    const std::string elsewhere = root_ + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(home_ + "/.config");
    fs::create_directories(home_ + "/.local/state/Varkell");
    // The link is refused because openat uses O_NOFOLLOW, so configFolder is empty and the problem
    // names the folder with its trailing '/'.
    fs::create_directory_symlink(elsewhere, home_ + "/.config/Varkell");
    // A real folder owned by another user fails the owner check instead, which adds the "другой
    // пользователь" text after a newline.
    ASSERT_EQ(::chown((home_ + "/.local/state/Varkell").c_str(), kNobody, kNobody), 0);
    UserPlaces places = userPlaces(program_, seams_);
    EXPECT_TRUE(places.configFolder.empty());
    EXPECT_TRUE(places.stateFolder.empty());
    EXPECT_NE(places.problem.find(home_ + "/.config/Varkell/"), std::string::npos) << places.problem;
    EXPECT_NE(places.problem.find("другой пользователь"), std::string::npos) << places.problem;

    // A base others may write (a shared XDG folder) is refused too.
    const std::string shared = root_ + "/shared";
    fs::create_directories(shared);
    // The test owns this base, so the problem suggests chmod go-w on the quoted path, which ends
    // in '/'.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    env_["XDG_CONFIG_HOME"] = shared;
    places = userPlaces(program_, seams_);
    EXPECT_TRUE(places.configFolder.empty());
    EXPECT_NE(places.problem.find("chmod go-w '" + shared + "/'"), std::string::npos) << places.problem;
    // The base is refused before mkdirat runs, so no Varkell folder appears in it.
    EXPECT_FALSE(fs::exists(shared + "/Varkell"));

}

// An own folder made too wide becomes private again. When group or others
// could write in it, the user hears so: what it holds may be their work.
TEST_F(UserPlacesTest, AnOwnFolderMadeTooWideIsMadePrivateAndToldWhenOthersCouldWrite) {
    ASSERT_EQ(::chown(program_.c_str(), kNobody, kNobody), 0);
    const std::string config = home_ + "/.config/Varkell";
    const std::string state = home_ + "/.local/state/Varkell";
    struct Case {
        mode_t config;
        mode_t state;
        bool configTold;
        bool stateTold;
    };
    // A notice comes only from a group or others write bit: 0755 and 0750 are made 0700 silently,
    // while 0775, 0757, 0770 and 0702 are tightened and told.
    const Case cases[] = {
        {0700, 0700, false, false}, {0755, 0750, false, false}, {0775, 0700, true, false},
        {0700, 0757, false, true},  {0770, 0702, true, true},
    };
    fs::create_directories(config);
    fs::create_directories(state);
    // The same two folders serve every case, and each case sets their modes afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.config) + " " + std::to_string(c.state));
        ASSERT_EQ(::chmod(config.c_str(), c.config), 0);
        ASSERT_EQ(::chmod(state.c_str(), c.state), 0);
        const UserPlaces places = userPlaces(program_, seams_);
        EXPECT_EQ(places.configFolder, config + "/");
        EXPECT_EQ(places.stateFolder, state + "/");
        EXPECT_TRUE(places.problem.empty()) << places.problem;
        EXPECT_EQ(modeOf(config), 0700u);
        EXPECT_EQ(modeOf(state), 0700u);
        EXPECT_EQ(places.notice.find(config + "/") != std::string::npos, c.configTold) << places.notice;
        EXPECT_EQ(places.notice.find(state + "/") != std::string::npos, c.stateTold) << places.notice;
        if (c.configTold || c.stateTold) {
            EXPECT_NE(places.notice.find("могли быть изменены"), std::string::npos) << places.notice;
            EXPECT_NE(places.notice.find("chmod 700"), std::string::npos) << places.notice;
        }
    }
    // The account store's folder tells the same through userConfigFolder.
    ASSERT_EQ(::chmod(config.c_str(), 0777), 0);
    std::string problem;
    std::string notice;
    EXPECT_EQ(userConfigFolder(seams_, &problem, &notice), config + "/");
    // tightenedText prints the old mode as three octal digits, so 0777 shows as "(права 777)".
    EXPECT_NE(notice.find("(права 777)"), std::string::npos) << notice;
    EXPECT_EQ(modeOf(config), 0700u);
}

}  // namespace
