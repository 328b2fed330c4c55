#include "outside/audit/journal_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/russian_text.h"

namespace varkell::audit {
namespace {

namespace fs = std::filesystem;

TEST(JournalFileStem, KeepsOnlySafeCharacters) {
    struct Case {
        const char* name;
        const char* stem;  // null: refused
    };
    const Case cases[] = {
        {"EventJournal", "EventJournal"},
        {"EventJournalJX6", "EventJournalJX6"},
        {"a-b_c9", "a-b_c9"},
        {"../x", "___x"},
        {"/etc/passwd", "_etc_passwd"},
        {"a/b", "a_b"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"\xC6\xF3\xF0\xED\xE0\xEB", "______"},  // Windows-1251 "Журнал"
        {"with space\t", "with_space_"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto stem = journalFileStem(c.name);
        if (c.stem == nullptr) {
            EXPECT_FALSE(stem) << c.name;
        } else {
            ASSERT_TRUE(stem) << c.name;
            EXPECT_EQ(*stem, c.stem);
        }
    }
    EXPECT_TRUE(journalFileStem(std::string(kMaxJournalName, 'a')));
    EXPECT_FALSE(journalFileStem(std::string(kMaxJournalName + 1, 'a')));
}

class JournalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/audit_core_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = root_ / "Journal";
        fs::create_directory(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    JournalStore makeStore(JournalLimits limits = {}) {
        return JournalStore(folder_.string(), [this] { return now_ += 1.0; }, limits);
    }
    fs::path fileOf(const char* stem) const { return folder_ / (std::string(stem) + ".jrn"); }

    static std::string textOf(const JournalEvent& event) { return event.Text; }
    static bool isZero(const JournalEvent& event) {
        const JournalEvent zero{};
        return std::memcmp(&event, &zero, sizeof event) == 0;
    }

    fs::path root_;
    fs::path folder_;
    DateTime now_ = 45000.0;  // each event one day after the last
};

TEST_F(JournalStoreTest, ReadsNewestFirstAndEndsWithAZeroedEvent) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_NE(id, 0);
    for (const char* text : {"first", "second", "third"}) ASSERT_TRUE(store.write(id, text));

    JournalEvent event{};
    const char* expected[] = {"third", "second", "first"};
    for (int index = 1; index <= 3; ++index) {
        ASSERT_TRUE(store.read(id, index, &event)) << index;
        EXPECT_EQ(textOf(event), expected[index - 1]);
        EXPECT_EQ(event.Time, 45000.0 + 4 - index);
    }
    for (int index : {4, 50, audit_api::kMaxEventIndex}) {
        std::memset(&event, 0x5A, sizeof event);
        EXPECT_TRUE(store.read(id, index, &event)) << index;
        EXPECT_TRUE(isZero(event)) << index;
    }
}

TEST_F(JournalStoreTest, RefusesIndexesOutsideTheRangeAndUnknownJournals) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_TRUE(store.write(id, "event"));

    struct Case {
        int32_t journal;
        int32_t index;
    };
    const Case refused[] = {{id, 0}, {id, -1}, {id, audit_api::kMaxEventIndex + 1},
                            {id, std::numeric_limits<int32_t>::min()},
                            {0, 1}, {-1, 1}, {id + 1, 1}, {12345, 1}};
    for (const Case& c : refused) {
        JournalEvent event;
        std::memset(&event, 0x5A, sizeof event);
        EXPECT_FALSE(store.read(c.journal, c.index, &event)) << c.journal << " " << c.index;
        EXPECT_TRUE(isZero(event));
    }
    EXPECT_FALSE(store.read(id, 1, nullptr));
    EXPECT_FALSE(store.write(id + 1, "lost"));
    EXPECT_FALSE(store.write(0, "lost"));
    EXPECT_FALSE(store.write(id, nullptr));
}

TEST_F(JournalStoreTest, GivesOneIdPerName) {
    JournalStore store = makeStore();
    const int32_t nr = store.create("EventJournal");
    const int32_t jx6 = store.create("EventJournalJX6");
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(jx6, 2);
    EXPECT_EQ(store.create("EventJournal"), nr);
    // Names that share a file share the journal.
    EXPECT_EQ(store.create("a/b"), store.create("a_b"));
    EXPECT_EQ(store.create(""), 0);
    EXPECT_EQ(store.create(nullptr), 0);
    EXPECT_EQ(store.create(std::string(100, 'n').c_str()), 0);
    EXPECT_EQ(JournalStore("", [] { return 1.0; }).create("EventJournal"), 0);
}

TEST_F(JournalStoreTest, CutsTextsAt255Bytes) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    const std::string exact(255, 'e');
    const std::string longer = std::string(255, 'l') + "tail beyond the cut";
    ASSERT_TRUE(store.write(id, exact.c_str()));
    ASSERT_TRUE(store.write(id, longer.c_str()));
    ASSERT_TRUE(store.write(id, ""));

    JournalEvent event{};
    ASSERT_TRUE(store.read(id, 1, &event));
    EXPECT_EQ(textOf(event), "");
    EXPECT_NE(event.Time, 0.0);
    ASSERT_TRUE(store.read(id, 2, &event));
    EXPECT_EQ(textOf(event), std::string(255, 'l'));
    EXPECT_EQ(event.Text[255], '\0');
    ASSERT_TRUE(store.read(id, 3, &event));
    EXPECT_EQ(textOf(event), exact);
    EXPECT_EQ(fs::file_size(fileOf("EventJournal")), 3 * sizeof(JournalEvent));
}

TEST_F(JournalStoreTest, NamesNeverLeaveTheJournalFolder) {
    JournalStore store = makeStore();
    for (const char* name : {"../x", "/etc/passwd", "a/b", ".."}) {
        const int32_t id = store.create(name);
        ASSERT_NE(id, 0) << name;
        ASSERT_TRUE(store.write(id, name));
    }
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_TRUE(entry.is_regular_file());
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"___x.jrn", "_etc_passwd.jrn", "a_b.jrn", "__.jrn"}));
    EXPECT_FALSE(fs::exists(root_ / "x.jrn"));
    EXPECT_FALSE(fs::exists(root_ / "x"));
}

TEST_F(JournalStoreTest, EventsSurviveANewStore) {
    {
        JournalStore store = makeStore();
        const int32_t id = store.create("EventJournal");
        ASSERT_TRUE(store.write(id, "before"));
        ASSERT_TRUE(store.write(id, "after"));
    }
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    JournalEvent event{};
    ASSERT_TRUE(store.read(id, 1, &event));
    EXPECT_EQ(textOf(event), "after");
    ASSERT_TRUE(store.read(id, 2, &event));
    EXPECT_EQ(textOf(event), "before");
}

TEST_F(JournalStoreTest, IgnoresATornTailAndAppendsAfterTheLastWholeEvent) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_TRUE(store.write(id, "one"));
    ASSERT_TRUE(store.write(id, "two"));
    {
        std::ofstream file(fileOf("EventJournal"), std::ios::binary | std::ios::app);
        file << std::string(100, '\x7F');  // half a record, as a crash mid-append leaves it
    }
    JournalEvent event{};
    ASSERT_TRUE(store.read(id, 1, &event));
    EXPECT_EQ(textOf(event), "two");
    ASSERT_TRUE(store.read(id, 3, &event));
    EXPECT_EQ(event.Time, 0.0);

    ASSERT_TRUE(store.write(id, "three"));
    EXPECT_EQ(fs::file_size(fileOf("EventJournal")), 3 * sizeof(JournalEvent));
    const char* expected[] = {"three", "two", "one"};
    for (int index = 1; index <= 3; ++index) {
        ASSERT_TRUE(store.read(id, index, &event));
        EXPECT_EQ(textOf(event), expected[index - 1]);
    }
}

TEST_F(JournalStoreTest, SkipsADamagedRecordAndKeepsTheOthers) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    for (const char* text : {"one", "two", "three"}) ASSERT_TRUE(store.write(id, text));
    {
        // Spoil the middle record: a time that is no date-time, a text without NUL.
        std::fstream file(fileOf("EventJournal"), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(sizeof(JournalEvent));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        file.write(reinterpret_cast<const char*>(&nan), sizeof nan);
        // And the last: a text that fills all 256 bytes.
        file.seekp(2 * sizeof(JournalEvent) + 8);
        file << std::string(256, 'z');
    }
    JournalEvent event{};
    ASSERT_TRUE(store.read(id, 1, &event));
    EXPECT_EQ(textOf(event), std::string(255, 'z'));
    EXPECT_FALSE(store.read(id, 2, &event));
    EXPECT_TRUE(isZero(event));
    ASSERT_TRUE(store.read(id, 3, &event));
    EXPECT_EQ(textOf(event), "one");
}

TEST_F(JournalStoreTest, SurvivesFilesThatAreNoJournal) {
    JournalStore store = makeStore();
    const int32_t garbage = store.create("Garbage");
    {
        std::ofstream file(fileOf("Garbage"), std::ios::binary);
        for (int i = 0; i < 1000; ++i) file.put(static_cast<char>(i * 37 + 11));
    }
    const int32_t folder = store.create("Folder");
    fs::create_directory(folder_ / "Folder.jrn");
    const int32_t link = store.create("Link");
    fs::create_symlink(root_ / "elsewhere.jrn", fileOf("Link"));

    JournalEvent event{};
    for (int index = 1; index <= audit_api::kMaxEventIndex; ++index) {
        store.read(garbage, index, &event);
        EXPECT_FALSE(store.read(folder, index, &event));
        EXPECT_FALSE(store.read(link, index, &event));
    }
    EXPECT_TRUE(store.write(garbage, "appended"));
    ASSERT_TRUE(store.read(garbage, 1, &event));
    EXPECT_EQ(textOf(event), "appended");
    EXPECT_FALSE(store.write(folder, "refused"));
    EXPECT_FALSE(store.write(link, "refused"));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere.jrn"));
}

TEST_F(JournalStoreTest, KeepsTheNewestEventsWhenTheJournalGrows) {
    JournalStore store = makeStore({.keep = 3, .compactAt = 5});
    const int32_t id = store.create("EventJournal");
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(store.write(id, std::to_string(i).c_str()));
    EXPECT_LE(fs::file_size(fileOf("EventJournal")), 5 * sizeof(JournalEvent));
    JournalEvent event{};
    for (int index = 1; index <= 4; ++index) {
        ASSERT_TRUE(store.read(id, index, &event));
        EXPECT_EQ(textOf(event), std::to_string(13 - index));
    }
}

TEST_F(JournalStoreTest, AnswersNotWrittenWhenTheFolderIsMissing) {
    JournalStore store(( root_ / "missing").string(), [] { return 45000.0; });
    const int32_t id = store.create("EventJournal");
    ASSERT_NE(id, 0);
    EXPECT_FALSE(store.write(id, "lost"));
    JournalEvent event{};
    EXPECT_TRUE(store.read(id, 1, &event));
    EXPECT_EQ(event.Time, 0.0);
}

TEST_F(JournalStoreTest, JournalsArePrivateToTheirUser) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_TRUE(store.write(id, "first"));
    EXPECT_EQ(fs::status(fileOf("EventJournal")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A compacted journal stays private as well.
    JournalStore small = makeStore({.keep = 2, .compactAt = 3});
    const int32_t other = small.create("Small");
    for (const char* text : {"a", "b", "c", "d"}) ASSERT_TRUE(small.write(other, text));
    EXPECT_EQ(fs::status(fileOf("Small")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JournalStoreTest, AJournalLockedByAnotherIsRefusedWithoutWaitingLong) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_TRUE(store.write(id, "first"));

    // Anyone who can open the journal can hold its lock.
    const int holder = ::open(fileOf("EventJournal").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    auto written = std::async(std::launch::async, [&] { return store.write(id, "second"); });
    const bool answered = written.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    ::close(holder);  // lets a blocked writer go, so the test ends either way
    EXPECT_TRUE(answered);
    EXPECT_FALSE(written.get());

    EXPECT_TRUE(store.write(id, "third"));
    JournalEvent event{};
    ASSERT_TRUE(store.read(id, 2, &event));
    EXPECT_EQ(textOf(event), "first");
}

TEST_F(JournalStoreTest, NeverWritesThroughALinkInPlaceOfTheFolderOrTheJournal) {
    // Another user of a shared program folder plants links where the
    // journals go; nothing of ours may be created or appended there.
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "precious") << "keep";
    fs::create_symlink(elsewhere / "precious", fileOf("Planted"));
    JournalStore store = makeStore();
    EXPECT_FALSE(store.write(store.create("Planted"), "event"));

    fs::remove_all(folder_);
    fs::create_directory_symlink(elsewhere, folder_);
    JournalStore linked = makeStore();
    EXPECT_FALSE(linked.write(linked.create("EventJournal"), "event"));
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    std::ifstream in(elsewhere / "precious");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A journal found in a shared folder is used only when it is a regular file
// of ours with one name that no one else may change; anything else is
// refused with a Russian message once, and nothing is written into it.
TEST_F(JournalStoreTest, RefusesAJournalOthersMayChangeOrThatNamesAnotherFile) {
    const uid_t nobody = 65534;
    struct Case {
        const char* stem;
        uid_t owner;
        mode_t mode;
        bool hardLinked;
        const char* reason;
    };
    const Case cases[] = {
        {"Planted", nobody, 0666, false, "другому пользователю"},
        {"Foreign", nobody, 0600, false, "другому пользователю"},
        {"GroupWritable", ::geteuid(), 0664, false, "для записи группе или другим"},
        {"WorldWritable", ::geteuid(), 0606, false, "для записи группе или другим"},
        {"T3", ::geteuid(), 0600, true, "жесткие ссылки"},
    };
    // Not a whole record: the repair of a torn tail would cut it.
    const std::string planted(kRecordSize + 100, 'x');
    std::vector<std::string> notices;
    JournalStore store(folder_.string(), [this] { return now_ += 1.0; }, {},
                       [&](const std::string& text) { notices.push_back(text); });
    for (const Case& c : cases) {
        notices.clear();
        const fs::path victim = root_ / (std::string(c.stem) + ".victim");
        std::ofstream(victim, std::ios::binary) << planted;
        if (c.hardLinked) {
            ASSERT_EQ(::link(victim.c_str(), fileOf(c.stem).c_str()), 0);
        } else {
            fs::copy_file(victim, fileOf(c.stem));
        }
        ASSERT_EQ(::chown(fileOf(c.stem).c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(fileOf(c.stem).c_str(), c.mode), 0);

        const int32_t id = store.create(c.stem);
        EXPECT_FALSE(store.write(id, "event")) << c.stem;
        EXPECT_FALSE(store.write(id, "again")) << c.stem;
        JournalEvent event{};
        EXPECT_FALSE(store.read(id, 1, &event)) << c.stem;
        EXPECT_EQ(contentOf(fileOf(c.stem)), planted) << c.stem;
        EXPECT_EQ(contentOf(victim), planted) << c.stem;
        struct stat info {};
        ASSERT_EQ(::stat(fileOf(c.stem).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.stem;
        ASSERT_EQ(notices.size(), 1u) << c.stem;  // once, not at every event
        EXPECT_NE(notices[0].find(fileOf(c.stem).string()), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.reason), std::string::npos) << notices[0];
        EXPECT_EQ(varkell::test::latinWordsIn(notices[0], {fileOf(c.stem).string()}), "");
    }
}

// Events are nobody else's business: a journal of ours that others may read
// is made private before it takes the next event.
TEST_F(JournalStoreTest, AnOlderJournalOthersMayReadBecomesPrivate) {
    JournalStore store = makeStore();
    const int32_t id = store.create("EventJournal");
    ASSERT_TRUE(store.write(id, "first"));
    ASSERT_EQ(::chmod(fileOf("EventJournal").c_str(), 0644), 0);
    ASSERT_TRUE(store.write(id, "second"));
    EXPECT_EQ(fs::status(fileOf("EventJournal")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A pipe in place of a journal: neither a read nor a write may wait for a
// writer that never comes.
TEST_F(JournalStoreTest, APipeInPlaceOfAJournalIsRefusedWithoutWaiting) {
    std::vector<std::string> notices;
    JournalStore store(folder_.string(), [this] { return now_ += 1.0; }, {},
                       [&](const std::string& text) { notices.push_back(text); });
    const fs::path pipe = fileOf("Pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int32_t id = store.create("Pipe");
    auto outcome = std::async(std::launch::async, [&] {
        JournalEvent event{};
        return std::make_pair(store.read(id, 1, &event), store.write(id, "event"));
    });
    const bool answered = outcome.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!answered) {
        // Lets a blocked reader go, so that the test ends either way.
        for (int i = 0; i < 2; ++i) ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(answered);
    const auto [read, written] = outcome.get();
    EXPECT_FALSE(read);
    EXPECT_FALSE(written);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("не обычный файл"), std::string::npos) << notices[0];
}

// Measured: a folder or a socket in place of a journal, and another user's
// journal that the open alone refuses, kept the journal silent. Every refusal
// is told once, with its reason.
TEST_F(JournalStoreTest, EveryRefusalIsTold) {
    struct Case {
        const char* stem;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"Folder", [](const fs::path& path) { fs::create_directory(path); },
         "на месте файла стоит папка. Удалите или переместите это средствами системы"},
        {"Socket",
         [](const fs::path& path) {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(listener, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(path.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, path.c_str());
             ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(listener);
         },
         "не обычный файл"},
        {"Link", [this](const fs::path& path) { fs::create_symlink(root_ / "elsewhere", path); },
         "символическая ссылка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        std::vector<std::string> notices;
        JournalStore store(folder_.string(), [this] { return now_ += 1.0; }, {},
                           [&](const std::string& text) { notices.push_back(text); });
        c.plant(fileOf(c.stem));
        const int32_t id = store.create(c.stem);
        EXPECT_FALSE(store.write(id, "event"));
        EXPECT_FALSE(store.write(id, "again"));
        JournalEvent event{};
        EXPECT_FALSE(store.read(id, 1, &event));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(fileOf(c.stem).string()), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.reason), std::string::npos) << notices[0];
    }
}

// Another user's journal (0644) that a user other than root cannot even open
// for writing: the message says whose file it is.
TEST_F(JournalStoreTest, AnotherUsersJournalThatCannotBeOpenedIsTold) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    const uid_t nobody = 65534;
    { std::ofstream(fileOf("EventJournal"), std::ios::binary) << std::string(kRecordSize, 'x'); }
    ASSERT_EQ(::chmod(fileOf("EventJournal").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        // As the other user: the journal is root's.
        ::close(channel[0]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(2);
        std::string told;
        JournalStore store(folder_.string(), [] { return 45000.0; }, {},
                           [&](const std::string& text) { told += text; });
        const bool written = store.write(store.create("EventJournal"), "event");
        told = (written ? "1" : "0") + told;
        if (::write(channel[1], told.data(), told.size()) < 0) _exit(3);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    ::close(channel[1]);
    std::string told;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) told.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], '0');
    EXPECT_NE(told.find("другому пользователю"), std::string::npos) << told;
    EXPECT_EQ(contentOf(fileOf("EventJournal")), std::string(kRecordSize, 'x'));
}

TEST_F(JournalStoreTest, CreatingAJournalRemovesWhatAnInterruptedCompactionLeft) {
    const pid_t child = fork();  // has ended: stands for a program killed while compacting
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const fs::path leftover =
        folder_ / ("EventJournal.jrn.tmp" + std::to_string(child) + "-0");
    std::ofstream(leftover) << "partial";
    JournalStore store = makeStore();
    ASSERT_NE(store.create("EventJournal"), 0);
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace varkell::audit
