/*
 * Tests the account store in two layers: the pure functions (user-name rule, formatting and
 * parsing of store text) and the file functions, which run inside a fresh private folder per test
 * made by the AccountFileOnDisk fixture. Every account uses one shared Argon2id hash from
 * sampleHash, so the slow hashing runs once per test program. The on-disk tests check what a save
 * leaves behind (modes, folders, no temporary files), how a load classifies what it finds, and
 * that size limits apply both when reading and when writing.
 */
#include "outside/users/account_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "outside/users/password_hash.h"

namespace varkell::users {
namespace {

namespace fs = std::filesystem;

const std::string& sampleHash() {
    // Function-local static: the hash is made on first use and reused; value() throws
    // std::bad_optional_access when hashing cannot be made, failing the calling test.
    static const std::string hash = hashPassword("sample password").value();
    return hash;
}

// Builds one store line in the shape formatAccounts writes, for example line('3', "boss", h) gives
// "3\tboss\t" + h + "\n".
std::string line(char level, const std::string& name, const std::string& hash) {
    return std::string(1, level) + "\t" + name + "\t" + hash + "\n";
}

TEST(UserName, IsPrintableTextOfAtMost32Bytes) {
    const std::pair<std::string, bool> cases[] = {
        {"engineer", true},
        {"\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2", true},  // "Иван Петров"
        {std::string(32, 'n'), true},
        {std::string(33, 'n'), false},
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"del\x7F", false},
        {"unassigned\x98", false},
    };
    // The name is streamed into the failure message so that a failing case can be told apart.
    for (const auto& [name, valid] : cases) EXPECT_EQ(isValidUserName(name), valid) << name;
}

TEST(AccountFile, FormatsAndParsesTheSameAccounts) {
    const std::vector<Account> accounts = {
        {"\xD1\xF3\xEF\xE5\xF0", 3, sampleHash()},
        {"operator", 1, sampleHash()},
        {"user", 0, sampleHash()},
    };
    const std::string content = formatAccounts(accounts);
    // The expected text keeps the accounts in the order given (levels 3, 1, 0), so formatting
    // neither sorts nor reorders them.
    EXPECT_EQ(content, "VarkellUsers 1\n" + line('3', "\xD1\xF3\xEF\xE5\xF0", sampleHash()) +
                           line('1', "operator", sampleHash()) + line('0', "user", sampleHash()));
    EXPECT_EQ(parseAccounts(content), accounts);
}

TEST(AccountFile, RefusesAnythingThatIsNotAValidStore) {
    const std::string header = "VarkellUsers 1\n";
    const std::string boss = line('3', "boss", sampleHash());
    // Each entry breaks exactly one rule; the 'x' entry also shows that one bad line damages a
    // file whose other line is valid, and boss.substr(0, 40) keeps only the first 33 bytes of the
    // hash after "3\tboss\t".
    const std::string damaged[] = {
        "",
        header,                                                   // no account
        header + line('2', "admin", sampleHash()),                // no supervisor
        "VarkellUsers 2\n" + boss,                                // unknown version
        header + boss.substr(0, boss.size() - 1),                 // no final line break
        header + boss + "\n",                                     // empty line
        header + boss + boss,                                     // a name twice
        header + line('4', "high", sampleHash()) + boss,          // no such level
        header + line('x', "x", sampleHash()) + boss,
        header + "33\tboss\t" + sampleHash() + "\n",
        header + line('3', "", sampleHash()),                     // empty name
        header + line('3', "boss", "plain password"),             // not a hash
        header + line('3', "boss", "$argon2id$broken"),
        header + line('3', "boss", sampleHash() + "\textra"),     // a field too many
        header + "3\tboss\n",                                     // a field too few
        header + boss.substr(0, 40) + "\n",                       // cut short
        "\xFF\xFE" + header + boss,                               // bytes before the header
    };
    for (const std::string& content : damaged) {
        EXPECT_FALSE(parseAccounts(content)) << content;
    }
    // The smallest accepted store: the header and a single supervisor line.
    EXPECT_TRUE(parseAccounts(header + boss));
}

class AccountFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a literal.
        char pattern[] = "/tmp/users_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(AccountFileOnDisk, SavesAPrivateFileInPrivateFolders) {
    // Both "config" and "Varkell" are missing, so the save has to make two folder levels.
    const fs::path path = root_ / "config" / "Varkell" / "users";
    const std::vector<Account> accounts = {{"boss", 3, sampleHash()}};
    std::string error;
    ASSERT_TRUE(saveAccountFile(path.string(), accounts, &error)) << error;

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission and special bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((root_ / "config" / "Varkell").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const LoadedStore loaded = loadAccountFile(path.string());
    EXPECT_EQ(loaded.status, StoreStatus::Ready);
    EXPECT_EQ(loaded.accounts, accounts);
    // Nothing but the store is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(AccountFileOnDisk, TellsMissingDamagedAndUnreadableApart) {
    EXPECT_EQ(loadAccountFile((root_ / "none").string()).status, StoreStatus::Missing);
    std::ofstream(root_ / "damaged") << "not a store\n";
    EXPECT_EQ(loadAccountFile((root_ / "damaged").string()).status, StoreStatus::Damaged);
    fs::create_directory(root_ / "folder");
    const LoadedStore folder = loadAccountFile((root_ / "folder").string());
    // A folder exists but cannot be read as a store, so it must be reported as Unreadable, not
    // Missing or Damaged.
    EXPECT_EQ(folder.status, StoreStatus::Unreadable);
    EXPECT_FALSE(folder.problem.empty());
}

TEST_F(AccountFileOnDisk, AHugeStoreIsDamagedAndCostsNoMemory) {
    const fs::path path = root_ / "users";
    std::ofstream(path) << "VarkellUsers 1\n";
    // 3ull << 30 is 3 GiB; resize_file extends the file with a hole, so the test uses little disk,
    // and the load has to refuse it by size (kMaxStoreSize is 1 MiB) before reading.
    fs::resize_file(path, 3ull << 30);  // sparse: read whole, it would take 3 GiB
    const LoadedStore loaded = loadAccountFile(path.string());
    EXPECT_EQ(loaded.status, StoreStatus::Damaged);
    EXPECT_FALSE(loaded.problem.empty());
}

TEST_F(AccountFileOnDisk, TheNextLoadRemovesWhatAnInterruptedSaveLeft) {
    const fs::path path = root_ / "users";
    ASSERT_TRUE(saveAccountFile(path.string(), {{"boss", 3, sampleHash()}}, nullptr));
    // Waiting for the child makes its process id one that belongs to no running process when the
    // leftover file is made.
    const pid_t child = fork();  // has ended: stands for a program killed while saving
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // The leftover file carries the ended child's id, holds a full valid store, and must be gone
    // after the next load.
    const fs::path leftover = root_ / ("users.tmp" + std::to_string(child) + "-3");
    std::ofstream(leftover) << formatAccounts({{"boss", 3, sampleHash()}});
    EXPECT_EQ(loadAccountFile(path.string()).status, StoreStatus::Ready);
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(AccountFileOnDisk, AccountsThatWouldNotFitAreNeverWritten) {
    const fs::path path = root_ / "users";
    std::vector<Account> accounts = {{"boss", 3, sampleHash()}};
    // Grows the list until accounts times hash length exceeds kMaxStoreSize (1048576); every
    // formatted line is longer than its hash, so the formatted store surely does not fit.
    while (accounts.size() * sampleHash().size() <= kMaxStoreSize) {
        accounts.push_back({"u" + std::to_string(accounts.size()), 0, sampleHash()});
    }
    ASSERT_FALSE(fitsInStore(accounts));
    std::string error;
    EXPECT_FALSE(saveAccountFile(path.string(), accounts, &error));
    EXPECT_FALSE(error.empty());
    // The refusal comes before any file is made, so no store appears at the path.
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace varkell::users
