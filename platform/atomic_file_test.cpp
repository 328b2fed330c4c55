/*
 * Checks the atomic writers and the bounded reader against a fresh folder made under /tmp for each
 * test, plus a victim file outside it that planted links point at. SetUp makes the folder with a
 * Journal subfolder and writes "precious" to the victim; TearDown removes both. The tests cover
 * links at a file or in place of its folder, saving through a folder link the user chose,
 * create-only writes, the mode a replaced file gets, and refusing an oversized file before reading
 * it.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so `pattern` holds the created path afterwards.
        char pattern[] = "/tmp/atomic_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "Journal");
        std::ofstream(victim_) << "precious";
    }
    void TearDown() override {
        fs::remove_all(root_);
        fs::remove(victim_);
    }

    std::size_t entriesIn(const fs::path& folder) const {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    }

    fs::path root_;
    // Outside root_, so remove_all(root_) never reaches it and TearDown removes it on its own; the
    // pid in the name keeps test processes running side by side apart.
    fs::path victim_ = fs::temp_directory_path() / ("atomic_victim_" + std::to_string(getpid()));
};

// A co-user of a shared program folder plants links where the program
// writes; nothing of ours may be written through them.
TEST_F(AtomicFileTest, RefusesALinkAtTheFileOrInPlaceOfItsFolder) {
    fs::create_symlink(victim_, root_ / "Journal" / "journal.mdb");
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "Reports");

    struct Case {
        fs::path path;
        bool create;
    };
    // Each path goes through both replace and create: the link at journal.mdb is refused (ELOOP)
    // before the EEXIST check, and Reports fails at openFolderOf's O_NOFOLLOW.
    const Case cases[] = {
        {root_ / "Journal" / "journal.mdb", false},
        {root_ / "Journal" / "journal.mdb", true},
        {root_ / "Reports" / "report.txt", false},
        {root_ / "Reports" / "report.txt", true},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool written = c.create ? createFileAtomically(c.path, "evil", 0600, &error)
                                      : replaceFileAtomically(c.path, "evil", std::nullopt, &error);
        EXPECT_FALSE(written) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
    }
    EXPECT_EQ(contentOf(victim_), "precious");
    EXPECT_TRUE(fs::is_symlink(root_ / "Journal" / "journal.mdb"));
    // Refusal comes before createTemporaryIn, so the link stays the only entry.
    EXPECT_EQ(entriesIn(root_ / "Journal"), 1u);  // no temporary file left
    EXPECT_EQ(entriesIn(root_ / "elsewhere"), 0u);
}

// A folder the user picked in a dialog may be a link (a documents folder
// kept elsewhere): the user's choice is saved there; the program's own
// folders still refuse the same link.
TEST_F(AtomicFileTest, SavesWhereTheUserChoseThroughALinkedFolder) {
    fs::create_directory(root_ / "real documents");
    fs::create_directory_symlink(root_ / "real documents", root_ / "Documents");
    const fs::path chosen = root_ / "Documents" / "Varkell0312.txt";
    std::string error;
    ASSERT_TRUE(saveChosenFile(chosen, "export", &error)) << error;
    EXPECT_EQ(contentOf(root_ / "real documents" / "Varkell0312.txt"), "export");
    // The second save renames over the first file; a count of 1 below shows no temporary was left.
    ASSERT_TRUE(saveChosenFile(chosen, "again", &error)) << error;
    EXPECT_EQ(contentOf(chosen), "again");
    EXPECT_EQ(entriesIn(root_ / "real documents"), 1u);
    // The same linked folder is refused here, because replaceFileAtomically opens the folder with
    // O_NOFOLLOW.
    EXPECT_FALSE(replaceFileAtomically(chosen, "program file", std::nullopt, &error));
    EXPECT_EQ(contentOf(chosen), "again");

    // A save that fails says why, naming the file.
    const fs::path missing = root_ / "Documents" / "gone" / "x.txt";
    EXPECT_FALSE(saveChosenFile(missing, "export", &error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_NE(error.find("не найдены"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, CreatesOnlyWhereNothingIsYet) {
    const fs::path path = root_ / "users";
    std::string error;
    ASSERT_TRUE(createFileAtomically(path, "first", 0600, &error)) << error;
    // An explicit mode is set with fchmod, which ignores the umask, so 0600 comes out unchanged.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(createFileAtomically(path, "second", 0600, &error));
    EXPECT_EQ(contentOf(path), "first");
    // The existing file is ours and 0600, so the default mode is narrowed to at most 0600.
    ASSERT_TRUE(replaceFileAtomically(path, "third", std::nullopt, &error)) << error;
    EXPECT_EQ(contentOf(path), "third");
    // Two entries show that the temporary linked in by linkat was unlinked afterwards.
    EXPECT_EQ(entriesIn(root_), 2u);  // Journal/ and users
}

mode_t currentUmask() {
    // umask can only be read by setting it, so the old mask is put straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A file planted by someone else (world-writable, even set-id) is replaced by
// one of ours with the mode its kind needs; nothing of the old mode survives.
TEST_F(AtomicFileTest, AReplacedFileGetsTheModeOfItsKindNotTheOldOne) {
    // The chown below succeeds only for a process allowed to give files away, such as root;
    // otherwise the ASSERT stops the test.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case {
        uid_t oldOwner;
        mode_t oldMode;
        std::optional<mode_t> asked;
        mode_t expected;
    };
    const mode_t userFile = kUserFileMode & ~currentUmask();
    const uid_t me = ::geteuid();
    // Traces: an asked 04666 becomes 0664 once set-id and world-write are masked off, and an old
    // 0666 of ours leaves it there; an old 0600 of nobody's narrows nothing, so the default
    // applies.
    const Case cases[] = {
        {nobody->pw_uid, 0666, std::nullopt, userFile},
        {nobody->pw_uid, 06777, std::nullopt, userFile},
        {nobody->pw_uid, 0600, std::nullopt, userFile},
        {nobody->pw_uid, 0666, mode_t{0600}, 0600},
        {me, 06777, std::nullopt, userFile},
        {me, 0666, std::nullopt, userFile},
        {me, 0666, mode_t{04666}, 0664},
        {me, 0640, std::nullopt, 0640 & userFile},  // made narrower by the user
    };
    const fs::path path = root_ / "config.ini";
    for (const Case& c : cases) {
        std::ofstream(path) << "old";
        ASSERT_EQ(::chown(path.c_str(), c.oldOwner, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.oldMode), 0);
        std::string error;
        ASSERT_TRUE(replaceFileAtomically(path, "new", c.asked, &error)) << error;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << c.oldMode;
        // The replacement is a new file we created and renamed in, so it is ours even where nobody
        // owned the old one.
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(contentOf(path), "new");
    }
}

TEST_F(AtomicFileTest, RefusesFilesLargerThanAllowedBeforeReadingThem) {
    const fs::path path = root_ / "store";
    std::ofstream(path) << "abc";
    std::string error;
    bool missing = true;
    EXPECT_EQ(readWholeFile(path, 3, &missing, &error), "abc");
    EXPECT_FALSE(missing);

    // The 3 GiB exceeds the 1 MiB limit in st_size alone, so EFBIG comes before any read.
    fs::resize_file(path, 3ull << 30);  // sparse: read whole, it would take 3 GiB
    EXPECT_FALSE(readWholeFile(path, 1 << 20, &missing, &error));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(error.empty());

    // ENOENT from open sets *missing, while the size refusal above leaves it false.
    EXPECT_FALSE(readWholeFile(root_ / "none", 10, &missing, &error));
    EXPECT_TRUE(missing);
}

}  // namespace
}  // namespace varkell::platform
