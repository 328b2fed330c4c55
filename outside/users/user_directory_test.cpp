#include "outside/users/user_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "interfaces/users.h"
#include "outside/users/password_hash.h"

namespace varkell::users {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPassword = "correct horse battery";

const std::string& sharedHash() {
    static const std::string hash = hashPassword(kPassword).value();
    return hash;
}

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

class UserDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/users_directory_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        path_ = root_ / "users";
    }
    void TearDown() override { fs::remove_all(root_); }

    // boss (supervisor), admin, operator and user, all with kPassword.
    void writeTeam() {
        const std::vector<Account> team = {{"boss", kLevelSupervisor, sharedHash()},
                                           {"admin", kLevelAdministrator, sharedHash()},
                                           {"operator", kLevelOperator, sharedHash()},
                                           {"user", kLevelUser, sharedHash()}};
        std::ofstream(path_, std::ios::binary) << formatAccounts(team);
    }

    fs::path root_;
    fs::path path_;
};

TEST_F(UserDirectoryTest, FirstRunMakesASupervisorAndOnlyOnce) {
    UserDirectory directory(path_.string());
    EXPECT_EQ(directory.refresh(), StoreStatus::Missing);
    EXPECT_EQ(directory.createFirstSupervisor("boss", "short"), Outcome::PasswordTooShort);
    EXPECT_EQ(directory.createFirstSupervisor(" boss", kPassword), Outcome::InvalidName);
    EXPECT_FALSE(fs::exists(path_));

    ASSERT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::Done);
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(directory.verifyLogin("boss", kPassword), kLevelSupervisor);
    EXPECT_EQ(directory.createFirstSupervisor("second", kPassword), Outcome::StoreExists);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("boss", kPassword), kLevelSupervisor);
}

TEST_F(UserDirectoryTest, KeepsNoPasswordBytesInTheStore) {
    UserDirectory directory(path_.string());
    ASSERT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::Done);
    ASSERT_EQ(directory.addAccount("boss", "clerk", kLevelOperator, "clerk's secret 42"),
              Outcome::Done);
    const std::string content = contentOf(path_);
    for (std::string_view secret : {kPassword, std::string_view("clerk's secret 42"),
                                    std::string_view("horse"), std::string_view("secret")}) {
        EXPECT_EQ(content.find(secret), std::string::npos) << secret;
    }
    // Two hashes of one password differ: each has its own salt.
    ASSERT_EQ(directory.addAccount("boss", "twin", kLevelUser, kPassword), Outcome::Done);
    EXPECT_NE(directory.accounts()[0].hash, directory.accounts()[2].hash);
}

TEST_F(UserDirectoryTest, AcceptsOnlyTheRightPassword) {
    writeTeam();
    UserDirectory directory(path_.string());
    EXPECT_EQ(directory.verifyLogin("admin", kPassword), kLevelAdministrator);
    EXPECT_EQ(directory.verifyLogin("user", kPassword), kLevelUser);
    EXPECT_FALSE(directory.verifyLogin("admin", "correct horse battery "));
    EXPECT_FALSE(directory.verifyLogin("admin", ""));
    EXPECT_FALSE(directory.verifyLogin("Admin", kPassword));
    EXPECT_FALSE(directory.verifyLogin("ghost", kPassword));
    EXPECT_FALSE(directory.verifyLogin("", kPassword));
}

TEST_F(UserDirectoryTest, RefusesWhatTheRulesForbidAndWritesNothing) {
    writeTeam();
    const std::string before = contentOf(path_);
    enum class Action { Add, Remove, Level, Password };
    struct Case {
        const char* actor;
        Action action;
        const char* name;
        uint8_t level;
        std::string_view password;
        Outcome expected;
    };
    const std::string tooLong(kMaxPassword + 1, 'p');
    const Case cases[] = {
        {"operator", Action::Add, "chief", kLevelSupervisor, kPassword, Outcome::NotAllowed},
        {"operator", Action::Add, "clerk", kLevelUser, kPassword, Outcome::NotAllowed},
        {"user", Action::Level, "user", kLevelUser, {}, Outcome::NotAllowed},
        {"ghost", Action::Remove, "user", 0, {}, Outcome::NotAllowed},
        {"", Action::Remove, "user", 0, {}, Outcome::NotAllowed},
        {"admin", Action::Add, "chief", kLevelSupervisor, kPassword, Outcome::LevelAboveOwn},
        {"admin", Action::Level, "operator", kLevelSupervisor, {}, Outcome::LevelAboveOwn},
        {"admin", Action::Level, "admin", kLevelSupervisor, {}, Outcome::LevelAboveOwn},
        {"admin", Action::Level, "boss", kLevelUser, {}, Outcome::AccountAboveOwn},
        {"admin", Action::Remove, "boss", 0, {}, Outcome::AccountAboveOwn},
        {"admin", Action::Password, "boss", 0, kPassword, Outcome::AccountAboveOwn},
        {"boss", Action::Remove, "boss", 0, {}, Outcome::LastSupervisor},
        {"boss", Action::Level, "boss", kLevelAdministrator, {}, Outcome::LastSupervisor},
        {"admin", Action::Add, "operator", kLevelUser, kPassword, Outcome::NameTaken},
        {"admin", Action::Remove, "ghost", 0, {}, Outcome::NoSuchUser},
        {"boss", Action::Add, "seven", 7, kPassword, Outcome::InvalidLevel},
        {"boss", Action::Level, "user", 7, {}, Outcome::InvalidLevel},
        {"admin", Action::Add, "", kLevelUser, kPassword, Outcome::InvalidName},
        {"admin", Action::Add, "tab\tname", kLevelUser, kPassword, Outcome::InvalidName},
        {"admin", Action::Add, "clerk", kLevelUser, "1234567", Outcome::PasswordTooShort},
        {"admin", Action::Password, "user", 0, "", Outcome::PasswordTooShort},
        {"admin", Action::Password, "user", 0, tooLong,
         Outcome::PasswordTooLong},
    };
    UserDirectory directory(path_.string());
    for (const Case& c : cases) {
        Outcome outcome = Outcome::Done;
        switch (c.action) {
        case Action::Add: outcome = directory.addAccount(c.actor, c.name, c.level, c.password); break;
        case Action::Remove: outcome = directory.removeAccount(c.actor, c.name); break;
        case Action::Level: outcome = directory.changeLevel(c.actor, c.name, c.level); break;
        case Action::Password:
            outcome = directory.changePassword(c.actor, c.name, c.password);
            break;
        }
        EXPECT_EQ(outcome, c.expected) << c.actor << " on " << c.name;
        EXPECT_EQ(contentOf(path_), before) << c.actor << " on " << c.name;
    }
}

TEST_F(UserDirectoryTest, AppliesWhatTheRulesAllow) {
    writeTeam();
    UserDirectory directory(path_.string());
    // An administrator grants up to their own level and manages those below.
    ASSERT_EQ(directory.addAccount("admin", "deputy", kLevelAdministrator, "deputy password"),
              Outcome::Done);
    EXPECT_EQ(directory.verifyLogin("deputy", "deputy password"), kLevelAdministrator);
    ASSERT_EQ(directory.changeLevel("admin", "operator", kLevelUser), Outcome::Done);
    EXPECT_EQ(directory.levelOf("operator"), kLevelUser);
    ASSERT_EQ(directory.changePassword("admin", "user", "a new password"), Outcome::Done);
    EXPECT_FALSE(directory.verifyLogin("user", kPassword));
    EXPECT_EQ(directory.verifyLogin("user", "a new password"), kLevelUser);
    ASSERT_EQ(directory.removeAccount("deputy", "operator"), Outcome::Done);
    EXPECT_FALSE(directory.levelOf("operator"));

    // With a second supervisor the first may step down, and then no longer manage.
    ASSERT_EQ(directory.changeLevel("boss", "admin", kLevelSupervisor), Outcome::Done);
    ASSERT_EQ(directory.changeLevel("boss", "boss", kLevelOperator), Outcome::Done);
    EXPECT_EQ(directory.addAccount("boss", "late", kLevelUser, kPassword), Outcome::NotAllowed);
    EXPECT_EQ(directory.removeAccount("admin", "admin"), Outcome::LastSupervisor);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("admin", kPassword), kLevelSupervisor);
}

TEST_F(UserDirectoryTest, RefusesADamagedStoreAndLeavesItByteForByte) {
    const std::string damaged[] = {
        "VarkellUsers 1\n3\tboss\tnot a hash\n",
        "garbage \x01\x02\xFF",
        "VarkellUsers 1\n2\tadmin\t" + sharedHash() + "\n",
        "",
    };
    for (const std::string& content : damaged) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
        UserDirectory directory(path_.string());
        EXPECT_EQ(directory.refresh(), StoreStatus::Damaged);
        EXPECT_FALSE(directory.verifyLogin("boss", kPassword));
        EXPECT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::StoreDamaged);
        EXPECT_EQ(directory.addAccount("admin", "x", kLevelUser, kPassword), Outcome::StoreDamaged);
        EXPECT_EQ(directory.removeAccount("admin", "admin"), Outcome::StoreDamaged);
        EXPECT_EQ(contentOf(path_), content);
    }
}

TEST_F(UserDirectoryTest, SetsADamagedStoreAsideWhole) {
    const std::string content = "VarkellUsers 1\n3\tboss\tdamaged\n";
    std::ofstream(path_, std::ios::binary) << content;
    UserDirectory directory(path_.string());
    std::string keptAs;
    ASSERT_TRUE(directory.setDamagedStoreAside(&keptAs));
    EXPECT_EQ(directory.status(), StoreStatus::Missing);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(fs::path(keptAs).parent_path(), root_);
    EXPECT_EQ(contentOf(keptAs), content);

    // A second damaged store gets a name of its own.
    std::ofstream(path_, std::ios::binary) << content;
    std::string keptAgain;
    ASSERT_TRUE(directory.setDamagedStoreAside(&keptAgain));
    EXPECT_NE(keptAgain, keptAs);
    EXPECT_TRUE(fs::exists(keptAs));

    // A valid store is never set aside.
    ASSERT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::Done);
    EXPECT_FALSE(directory.setDamagedStoreAside(nullptr));
    EXPECT_TRUE(fs::exists(path_));
}

}  // namespace
}  // namespace varkell::users
