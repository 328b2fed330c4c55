/*
 * Checks the store through its public calls and through the files it leaves behind. Each fixture
 * test gets a fresh temporary folder as XDG_RUNTIME_DIR. Many tests change that folder or file
 * behind the store's back before reading again. The last two tests run without the fixture.
 */
#include "platform/volatile_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

const char* const kKeyPath = "Software/Device Managment/Protocol/MeterNRp";

// Reads the whole file as raw bytes, so expected text, line ends included, compares exactly.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Compares only the permission bits; lstat reports a symbolic link itself, not its target.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class VolatileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX and creates the folder with mode 0700, so each test starts
        // from an empty runtime folder.
        char pattern[] = "/tmp/volatile-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        // The variable is unset so tests outside the fixture run without a runtime folder. The
        // owner regains full rights on the temporary folder so remove_all can go through it.
        unsetenv("XDG_RUNTIME_DIR");
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(runtime_);
    }
    fs::path storeFolder() const { return runtime_ / "varkell"; }
    fs::path runtime_;
};

TEST_F(VolatileStoreTest, CreatedOnceWithPrivateModes) {
    VolatileStore store(kKeyPath);
    // Only the creating call returns true; a second call, or another object for the same key,
    // finds the file.
    EXPECT_TRUE(store.openOrCreate());
    EXPECT_FALSE(store.openOrCreate());
    EXPECT_FALSE(VolatileStore(kKeyPath).openOrCreate());

    const fs::path file = store.filePath();
    EXPECT_EQ(file.parent_path(), storeFolder());
    EXPECT_EQ(modeOf(storeFolder()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_FALSE(store.readDword("Time").has_value());
}

TEST_F(VolatileStoreTest, OpenTightensAnExistingFolder) {
    // The folder exists beforehand with mode 0755. Opening still creates the file and narrows the
    // folder to 0700.
    fs::create_directory(storeFolder());
    fs::permissions(storeFolder(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    EXPECT_TRUE(VolatileStore(kKeyPath).openOrCreate());
    EXPECT_EQ(modeOf(storeFolder()), 0700u);
}

TEST_F(VolatileStoreTest, ValuesLastAcrossObjectsInTheirFormat) {
    VolatileStore store(kKeyPath);
    ASSERT_TRUE(store.openOrCreate());
    ASSERT_TRUE(store.writeDword("Time", 70000));
    ASSERT_TRUE(store.writeDword("Request", 1));
    ASSERT_TRUE(store.writeDword("Max", 0xFFFFFFFFu));

    const VolatileStore other(kKeyPath);
    // 70000 needs more than 16 bits, so values are kept as full 32-bit numbers.
    EXPECT_EQ(other.readDword("Time"), 70000u);  // not cut to 16 bits
    EXPECT_EQ(other.readDword("time"), 70000u);  // names ignore case
    EXPECT_EQ(other.readDword("Max"), 0xFFFFFFFFu);
    // Each value is one name=decimal line, ordered by name, with a newline after the last.
    EXPECT_EQ(readFile(store.filePath()), "Max=4294967295\nRequest=1\nTime=70000\n");
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
}

TEST_F(VolatileStoreTest, WritesReplaceTheFileAtomically) {
    VolatileStore store(kKeyPath);
    store.openOrCreate();
    ASSERT_TRUE(store.writeDword("Time", 500));
    struct stat before {};
    ASSERT_EQ(stat(store.filePath().c_str(), &before), 0);
    ASSERT_TRUE(store.writeDword("Time", 600));
    struct stat after {};
    ASSERT_EQ(stat(store.filePath().c_str(), &after), 0);
    // A new inode shows the file was replaced by rename, not rewritten in place. One folder entry
    // shows no temporary file was left behind.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(std::distance(fs::directory_iterator(storeFolder()), fs::directory_iterator()), 1);
}

TEST_F(VolatileStoreTest, DamagedFileReadsAsMissingUntilRewritten) {
    VolatileStore store(kKeyPath);
    store.openOrCreate();
    const char* const damaged[] = {
        "Time=500\nRequest=1",        // cut short
        "Time=500\ngarbage\n",
        "Time=-1\n",
        "Time=4294967296\n",          // beyond 32 bits
        "Time=5x\n",
        "=5\n",
        "Time=\n",
        "\x01\x02\xFF",
    };
    // Each damage makes the whole file read as empty, even where an intact Time line remains. The
    // same object sees this, so reads go to the file. A new object finds the file and does not
    // recreate it.
    for (const char* content : damaged) {
        std::ofstream(store.filePath(), std::ios::binary | std::ios::trunc) << content;
        EXPECT_FALSE(store.readDword("Time").has_value()) << content;
        EXPECT_FALSE(VolatileStore(kKeyPath).openOrCreate());
    }
    ASSERT_TRUE(store.writeDword("Request", 2));
    EXPECT_EQ(readFile(store.filePath()), "Request=2\n");
}

TEST_F(VolatileStoreTest, RefusesNamesThatBreakTheFormat) {
    VolatileStore store(kKeyPath);
    store.openOrCreate();
    // The NUL case needs the length argument to keep its embedded byte; none of these names fits
    // one name=value line.
    for (const std::string& name :
         std::vector<std::string>{"", "a=b", "a\nb", "a\rb", std::string("a\0b", 3)}) {
        EXPECT_FALSE(store.writeDword(name, 1));
    }
    EXPECT_EQ(readFile(store.filePath()), "");
}

TEST_F(VolatileStoreTest, ValueIsKeptWhenTheFileCannotBeWritten) {
    VolatileStore store(kKeyPath);
    ASSERT_TRUE(store.openOrCreate());
    ASSERT_TRUE(store.writeDword("Request", 1));
    // Something that is not a file in the way: no rename can replace it.
    fs::remove(store.filePath());
    fs::create_directory(store.filePath());
    EXPECT_FALSE(store.writeDword("Time", 900));
    // The writing object still answers with the value it could not save; a new object, reading the
    // file, does not see it.
    EXPECT_EQ(store.readDword("Time"), 900u);
    EXPECT_FALSE(VolatileStore(kKeyPath).readDword("Time").has_value());
    // Once the file can be written again, the kept value goes with the next write.
    fs::remove(store.filePath());
    // With the path free again, this write saves Request and the kept Time together.
    ASSERT_TRUE(store.writeDword("Request", 2));
    EXPECT_EQ(VolatileStore(kKeyPath).readDword("Time"), 900u);
}

TEST_F(VolatileStoreTest, RefusesAFolderThatIsNotADirectory) {
    // A regular file stands where the store folder goes: nothing is created or saved, yet the
    // written value is read back from memory.
    std::ofstream(storeFolder()) << "not a folder";
    VolatileStore store(kKeyPath);
    EXPECT_FALSE(store.openOrCreate());
    EXPECT_FALSE(store.writeDword("Time", 1));
    EXPECT_EQ(store.readDword("Time"), 1u);  // kept in memory
}

// Values that another user could have put there are never read: with a
// shared runtime folder, another user's "varkell" folder, or a file another
// user left in ours while it was open to them.
TEST_F(VolatileStoreTest, ReadsNothingAnotherUserCouldHavePutThere) {
    // Handing files to another owner needs root, so here "ours" means uid 0.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    constexpr uid_t kNobody = 65534;
    const fs::path file = storeFolder() / volatileStoreFileName(kKeyPath);
    // Makes the folder with one valid file, then sets the folder's mode and the owners of file and
    // folder.
    const auto plant = [&](fs::perms folderMode, uid_t folderOwner, uid_t fileOwner) {
        fs::create_directory(storeFolder());
        std::ofstream(file) << "Time=1\nRequest=9\n";
        fs::permissions(storeFolder(), folderMode);
        ASSERT_EQ(::lchown(file.c_str(), fileOwner, fileOwner), 0);
        ASSERT_EQ(::lchown(storeFolder().c_str(), folderOwner, folderOwner), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"another user's private folder", [&] { plant(fs::perms::owner_all, kNobody, kNobody); }},
        {"another user's folder with our file", [&] { plant(fs::perms::all, kNobody, 0); }},
        {"our folder, open to others, their file", [&] { plant(fs::perms::all, 0, kNobody); }},
        {"our private folder, their file", [&] { plant(fs::perms::owner_all, 0, kNobody); }},
        {"a link to a private folder", [&] {
             // Here the store folder is a symbolic link to a private folder holding a valid file,
             // and nothing is read through it.
             const fs::path elsewhere = runtime_ / "elsewhere";
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all);
             std::ofstream(elsewhere / file.filename()) << "Time=1\nRequest=9\n";
             fs::create_directory_symlink(elsewhere, storeFolder());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(storeFolder());
        c.setUp();
        VolatileStore store(kKeyPath);
        store.openOrCreate();
        EXPECT_FALSE(store.readDword("Time").has_value());
        EXPECT_FALSE(store.readDword("Request").has_value());
    }
    // Our own private folder and file are read.
    fs::remove_all(storeFolder());
    // The same contents, owned by uid 0 in a private folder, are read, so the refusals above come
    // from owners and modes alone.
    plant(fs::perms::owner_all, 0, 0);
    EXPECT_EQ(VolatileStore(kKeyPath).readDword("Request"), 9u);
}

TEST_F(VolatileStoreTest, ReadsNothingFromOurFolderWhileOthersCanWriteIntoIt) {
    VolatileStore store(kKeyPath);
    ASSERT_TRUE(store.openOrCreate());
    ASSERT_TRUE(store.writeDword("Request", 9));
    // Opening the folder to everyone, or to the group only, hides even values this same object
    // wrote.
    for (const fs::perms open : {fs::perms::all, fs::perms::owner_all | fs::perms::group_all}) {
        fs::permissions(storeFolder(), open);
        EXPECT_FALSE(store.readDword("Request").has_value());
    }
    // Opening the store closes the folder again; the value is ours.
    store.openOrCreate();
    EXPECT_EQ(store.readDword("Request"), 9u);
}

TEST(VolatileStoreFileName, NeverLeavesTheStoreFolder) {
    struct Case {
        std::string keyPath;
        std::string fileName;
    };
    // Backslash is read as slash. A leading dot is encoded, and only that one, so "..", for
    // example, gives "%2E.". An empty key becomes "%", and "%" itself is encoded as "%25", which
    // keeps the encoding unambiguous. Bytes above 0x7F become upper-case hex.
    const Case cases[] = {
        {"Software/Device Managment/Protocol/MeterNRp",
         "software%2Fdevice%20managment%2Fprotocol%2Fmeternrp"},
        {"Software\\Device Managment\\Protocol\\MeterNRp",
         "software%2Fdevice%20managment%2Fprotocol%2Fmeternrp"},
        {".", "%2E"},
        {"..", "%2E."},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
        {"", "%"},
        {"a%b", "a%25b"},
        {"\xCF\xF0", "%CF%F0"},
        {"ok-name_1.2", "ok-name_1.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(volatileStoreFileName(c.keyPath), c.fileName) << c.keyPath;

    // Each slash becomes three characters, so these names would pass 1500; the cut keeps them
    // within 200, and the hash keeps keys that differ only at the end apart.
    const std::string longA = volatileStoreFileName(std::string(500, '/') + "a");
    const std::string longB = volatileStoreFileName(std::string(500, '/') + "b");
    EXPECT_LE(longA.size(), 200u);
    EXPECT_NE(longA, longB);
    EXPECT_EQ(longA.find('/'), std::string::npos);
}

TEST(VolatileStoreMemory, WithoutRuntimeFolderLivesInMemory) {
    // Unset, empty and relative values all leave the store in memory. Each round uses its own key,
    // because a memory store outlives its objects within the process.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        if (value) setenv("XDG_RUNTIME_DIR", value, 1); else unsetenv("XDG_RUNTIME_DIR");
        const std::string key = std::string("Memory/Test/") + (value ? value : "unset");
        VolatileStore store(key);
        EXPECT_EQ(store.filePath(), "");
        EXPECT_TRUE(store.openOrCreate());
        EXPECT_FALSE(store.openOrCreate());
        EXPECT_FALSE(store.readDword("Time").has_value());
        ASSERT_TRUE(store.writeDword("Time", 70000));
        // A new object of the same key sees the value, with case-blind names, and does not count
        // as creating the store; another key sees nothing.
        EXPECT_EQ(VolatileStore(key).readDword("TIME"), 70000u);
        EXPECT_FALSE(VolatileStore(key).openOrCreate());
        EXPECT_FALSE(VolatileStore(key + "/other").readDword("Time").has_value());
    }
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace varkell::platform
