/*
 * Tests UserDirectory against real store files, in a fresh /tmp folder per test that TearDown
 * removes. writeTeam writes a store of four accounts, one per level, directly through
 * formatAccounts, so tests can start from a known file without calling createFirstSupervisor. Many
 * tests compare the file's bytes before and after refused operations to show that nothing was
 * written. Every hash comes from hashPassword, except one weak hash made with libsodium's minimum
 * limits to exercise rehashing.
 */
#include "outside/users/user_directory.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The function-local static hashes kPassword once per test run, and every account the tests
    // write shares that hash. value() throws std::bad_optional_access if hashing failed.
    static const std::string hash = hashPassword(kPassword).value();
    return hash;
}

std::string contentOf(const fs::path& path) {
    // The file is read as raw bytes; if the file is missing, the result is an empty string.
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
        // The temporary ofstream is flushed and closed at the end of this statement, before any
        // UserDirectory reads the file.
        std::ofstream(path_, std::ios::binary) << formatAccounts(team);
    }

    fs::path root_;
    fs::path path_;
};

TEST_F(UserDirectoryTest, FirstRunMakesASupervisorAndOnlyOnce) {
    UserDirectory directory(path_.string());
    EXPECT_EQ(directory.refresh(), StoreStatus::Missing);
    // Both refused attempts must leave no file behind, because validation runs before save.
    EXPECT_EQ(directory.createFirstSupervisor("boss", "short"), Outcome::PasswordTooShort);
    EXPECT_EQ(directory.createFirstSupervisor(" boss", kPassword), Outcome::InvalidName);
    EXPECT_FALSE(fs::exists(path_));

    ASSERT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::Done);
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    // The new store's permission bits, including setuid, setgid and sticky, must be exactly 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(directory.verifyLogin("boss", kPassword), kLevelSupervisor);
    // A store now exists, so a second first supervisor is refused. A fresh UserDirectory then
    // reads the same account back from disk.
    EXPECT_EQ(directory.createFirstSupervisor("second", kPassword), Outcome::StoreExists);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("boss", kPassword), kLevelSupervisor);
}

TEST_F(UserDirectoryTest, KeepsNoPasswordBytesInTheStore) {
    UserDirectory directory(path_.string());
    ASSERT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::Done);
    ASSERT_EQ(directory.addAccount("boss", "clerk", kLevelOperator, "clerk's secret 42"),
              Outcome::Done);
    const std::string content = contentOf(path_);
    // Neither password, nor any fragment of one, may appear among the file's bytes.
    for (std::string_view secret : {kPassword, std::string_view("clerk's secret 42"),
                                    std::string_view("horse"), std::string_view("secret")}) {
        EXPECT_EQ(content.find(secret), std::string::npos) << secret;
    }
    // Two hashes of one password differ: each has its own salt.
    ASSERT_EQ(directory.addAccount("boss", "twin", kLevelUser, kPassword), Outcome::Done);
    // accounts()[0] is boss and [2] is twin, both with kPassword, in the order they were added.
    EXPECT_NE(directory.accounts()[0].hash, directory.accounts()[2].hash);
}

TEST_F(UserDirectoryTest, AcceptsOnlyTheRightPassword) {
    writeTeam();
    UserDirectory directory(path_.string());
    EXPECT_EQ(directory.verifyLogin("admin", kPassword), kLevelAdministrator);
    EXPECT_EQ(directory.verifyLogin("user", kPassword), kLevelUser);
    // A trailing space, an empty password, a different case in the name, and unknown or empty
    // names all fail.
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
    // kMaxPassword + 1 ASCII characters, one character over the limit.
    const std::string tooLong(kMaxPassword + 1, 'p');
    // Each case runs against the same team, and the order of checks in UserDirectory decides which
    // outcome appears. For example, admin raising itself to supervisor stops at LevelAboveOwn
    // before target runs. Likewise, operator adding a supervisor stops at NotAllowed before any
    // level check.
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
        // The bytes are compared after every case, so any refused call that still wrote shows up
        // at the case that did it.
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
    // deputy, added a moment ago, can act at once because each call rereads the store.
    ASSERT_EQ(directory.removeAccount("deputy", "operator"), Outcome::Done);
    EXPECT_FALSE(directory.levelOf("operator"));

    // With a second supervisor the first may step down, and then no longer manage.
    ASSERT_EQ(directory.changeLevel("boss", "admin", kLevelSupervisor), Outcome::Done);
    ASSERT_EQ(directory.changeLevel("boss", "boss", kLevelOperator), Outcome::Done);
    // boss is an operator now, so authorise refuses it.
    EXPECT_EQ(directory.addAccount("boss", "late", kLevelUser, kPassword), Outcome::NotAllowed);
    // admin is now the only supervisor and may not remove itself.
    EXPECT_EQ(directory.removeAccount("admin", "admin"), Outcome::LastSupervisor);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("admin", kPassword), kLevelSupervisor);
}

TEST_F(UserDirectoryTest, RefusesADamagedStoreAndLeavesItByteForByte) {
    // Each of these contents must load as Damaged; each then goes through every operation below,
    // and its bytes must stay exactly as written.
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
        // An empty file counts as Damaged, not Missing, so the first-supervisor path stays closed.
        EXPECT_EQ(directory.createFirstSupervisor("boss", kPassword), Outcome::StoreDamaged);
        EXPECT_EQ(directory.addAccount("admin", "x", kLevelUser, kPassword), Outcome::StoreDamaged);
        EXPECT_EQ(directory.removeAccount("admin", "admin"), Outcome::StoreDamaged);
        EXPECT_EQ(contentOf(path_), content);
    }
}

TEST_F(UserDirectoryTest, NeverWritesAStoreLargerThanItCanRead) {
    // A store just under the limit, names of one length so that every line
    // takes the same room: one more account would not fit.
    const auto account = [](std::size_t i, uint8_t level) {
        // Adding 100000 gives every name the same number of digits, so every formatted line takes
        // the same room.
        return Account{"u" + std::to_string(100000 + i), level, sharedHash()};
    };
    // One account line's size is the difference between a one-account store and an empty store,
    // which is just the header.
    const std::size_t line = formatAccounts({account(0, 0)}).size() - formatAccounts({}).size();
    // The count of whole lines that fit after the header. Integer division drops the remainder, so
    // room accounts fit and room + 1 do not. For example, with a 20-byte header, 100-byte lines
    // and a 1000-byte limit, room is 9: 920 bytes fit, while a tenth line would make 1020.
    const std::size_t room = (kMaxStoreSize - formatAccounts({}).size()) / line;
    std::vector<Account> team = {account(0, kLevelSupervisor), account(1, kLevelAdministrator)};
    while (team.size() < room) team.push_back(account(team.size(), kLevelUser));
    ASSERT_TRUE(fitsInStore(team));
    std::ofstream(path_, std::ios::binary) << formatAccounts(team);
    const std::string before = contentOf(path_);

    UserDirectory directory(path_.string());
    // u100001 is the administrator. One more account would pass the limit, so save refuses before
    // any write.
    EXPECT_EQ(directory.addAccount("u100001", "u999999", kLevelUser, kPassword),
              Outcome::StoreFull);
    EXPECT_EQ(contentOf(path_), before);
    EXPECT_EQ(directory.refresh(), StoreStatus::Ready);
    // Removing an account from a store that sits at its limit still succeeds, and the store still
    // reads as Ready.
    EXPECT_EQ(directory.removeAccount("u100001", team.back().name), Outcome::Done);
    EXPECT_EQ(directory.refresh(), StoreStatus::Ready);
}

TEST_F(UserDirectoryTest, NeverMakesAFirstSupervisorWhileAStoreExists) {
    // Neither an invalid file nor an empty one counts as a missing store.
    for (const std::string& content : {std::string("not a store\n"), std::string()}) {
        std::ofstream(path_, std::ios::binary) << content;
        UserDirectory directory(path_.string());
        EXPECT_NE(directory.createFirstSupervisor("intruder", kPassword), Outcome::Done);
        EXPECT_EQ(contentOf(path_), content);
    }
}

TEST_F(UserDirectoryTest, RefusesAStoreOthersMayChange) {
    writeTeam();
    const std::string before = contentOf(path_);
    // Group write, other write, and both together each make the store Unsafe.
    for (const mode_t mode : {0620, 0602, 0666}) {
        ASSERT_EQ(chmod(path_.c_str(), mode), 0);
        UserDirectory directory(path_.string());
        EXPECT_EQ(directory.refresh(), StoreStatus::Unsafe) << std::oct << mode;
        EXPECT_FALSE(directory.problem().empty());
        EXPECT_FALSE(directory.verifyLogin("boss", kPassword));
        EXPECT_EQ(directory.createFirstSupervisor("intruder", kPassword), Outcome::StoreDamaged);
    }
    // Group read without write is accepted.
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("boss", kPassword), kLevelSupervisor);
    // A second name, or a link in the store's place, even to a store of the user's own.
    const fs::path other = root_ / "users-elsewhere";
    // A second hard link to the same file is enough to make it Unsafe.
    ASSERT_EQ(link(path_.c_str(), other.c_str()), 0);
    EXPECT_EQ(UserDirectory(path_.string()).refresh(), StoreStatus::Unsafe);
    fs::remove(path_);
    // path_ becomes a symbolic link to the user's own valid store.
    fs::create_symlink(other, path_);
    {
        UserDirectory directory(path_.string());
        EXPECT_EQ(directory.refresh(), StoreStatus::Unsafe);
        EXPECT_FALSE(directory.verifyLogin("boss", kPassword));
        EXPECT_EQ(directory.createFirstSupervisor("intruder", kPassword), Outcome::StoreDamaged);
    }
    // The refusal left the link in place.
    EXPECT_TRUE(fs::is_symlink(path_));
    fs::remove(path_);
    // Moving the real file back under its own name restores an accepted store.
    fs::rename(other, path_);
    EXPECT_EQ(UserDirectory(path_.string()).verifyLogin("boss", kPassword), kLevelSupervisor);
    if (geteuid() == 0) {  // only root can give the file away
        // The owner becomes a uid and gid other than the test's.
        ASSERT_EQ(chown(path_.c_str(), 12345, 12345), 0);
        EXPECT_EQ(UserDirectory(path_.string()).refresh(), StoreStatus::Unsafe);
    }
    // Through every chmod, link and rename above, the file's content never changed.
    EXPECT_EQ(contentOf(path_), before);
}

TEST_F(UserDirectoryTest, RehashesAWeakHashAtTheNextLogin) {
    // crypto_pwhash_str with the minimum operation and memory limits makes a hash that needsRehash
    // flags; sharedHash, from hashPassword, is not flagged.
    char weak[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(weak, kPassword.data(), kPassword.size(),
                                crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
              0);
    ASSERT_TRUE(needsRehash(weak));
    EXPECT_FALSE(needsRehash(sharedHash()));
    std::ofstream(path_, std::ios::binary)
        << formatAccounts({{"boss", kLevelSupervisor, weak}, {"user", kLevelUser, weak}});

    UserDirectory directory(path_.string());
    // A failed login leaves the weak hash in place.
    EXPECT_FALSE(directory.verifyLogin("boss", "wrong password"));
    EXPECT_EQ(directory.accounts()[0].hash, weak);
    EXPECT_EQ(directory.verifyLogin("boss", kPassword), kLevelSupervisor);

    // Reading afresh shows that the new hash reached the file, not just memory.
    ASSERT_EQ(directory.refresh(), StoreStatus::Ready);
    EXPECT_NE(directory.accounts()[0].hash, weak);
    EXPECT_FALSE(needsRehash(directory.accounts()[0].hash));
    EXPECT_EQ(directory.accounts()[1].hash, weak);  // only who logged in
    EXPECT_EQ(directory.verifyLogin("boss", kPassword), kLevelSupervisor);
}

}  // namespace
}  // namespace varkell::users
