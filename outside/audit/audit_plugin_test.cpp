// Journal/Audit.so through its exports, loaded from the staged program folder
// as the visualization plug-ins load it.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "interfaces/audit_journal.h"
#include "platform/dynamic_library.h"

namespace varkell {
namespace {

namespace fs = std::filesystem;

// VARKELL_STAGE is the compile-time path of the staged program folder; the library and the
// journals it writes both belong in its Journal subfolder.
const fs::path kStage = VARKELL_STAGE;
const fs::path kJournalFolder = kStage / "Journal";
const std::string kLibrary = (kJournalFolder / "Audit.so").string();

// Holds the open library and its three resolved exports; a failed load is reported through EXPECT
// and leaves the pointers null, so each test's ASSERT_TRUE(audit.create) stops it there.
struct AuditLibrary {
    platform::DynamicLibrary library;
    audit_api::CreateJournal* create = nullptr;
    audit_api::WriteEvent* write = nullptr;
    audit_api::ReadEvent* read = nullptr;

    static AuditLibrary load() {
        AuditLibrary audit;
        std::string error;
        auto library = platform::DynamicLibrary::open(kLibrary, &error);
        EXPECT_TRUE(library) << error;
        if (!library) return audit;
        // The library is moved into the struct before resolving, so the pointers stay valid for as
        // long as the struct owns it.
        audit.library = std::move(*library);
        audit.create = audit.library.resolve(audit_api::kCreateJournal);
        audit.write = audit.library.resolve(audit_api::kWriteEvent);
        audit.read = audit.library.resolve(audit_api::kReadEvent);
        EXPECT_TRUE(audit.create && audit.write && audit.read);
        return audit;
    }
};

class AuditPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library must find its folder by itself, whatever the working directory.
        char pattern[] = "/tmp/audit_plugin_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        workingFolder_ = pattern;
        previousFolder_ = fs::current_path();
        fs::current_path(workingFolder_);
        // The process id in the prefix keeps the journals of concurrent runs apart and lets
        // TearDown find exactly this run's files.
        prefix_ = "AuditTest" + std::to_string(getpid()) + "_";
    }
    // The working directory is restored before the temporary folder is removed. Any journal whose
    // name contains the prefix is then deleted, including rewritten names such as
    // "___AuditTest<pid>_x.jrn".
    void TearDown() override {
        fs::current_path(previousFolder_);
        fs::remove_all(workingFolder_);
        for (const auto& entry : fs::directory_iterator(kJournalFolder)) {
            if (entry.path().filename().string().find(prefix_) != std::string::npos) {
                fs::remove(entry.path());
            }
        }
    }
    std::string name(const std::string& suffix) const { return prefix_ + suffix; }

    fs::path workingFolder_;
    fs::path previousFolder_;
    std::string prefix_;
};

// Two events are written, the library is unloaded and loaded again, and the events must come back
// from the file in the Journal folder.
TEST_F(AuditPluginTest, EventsSurviveUnloadingTheLibrary) {
    const std::string journal = name("EventJournal");
    {
        AuditLibrary audit = AuditLibrary::load();
        ASSERT_TRUE(audit.create);
        const int32_t id = audit.create(journal.c_str());
        ASSERT_NE(id, 0);
        // Creating a name that is already open answers the same id rather than a second journal.
        EXPECT_EQ(audit.create(journal.c_str()), id);
        EXPECT_EQ(audit.write(id, "parameters read"), kResultOk);
        EXPECT_EQ(audit.write(id, "clock written"), kResultOk);
        audit.library.close();
    }
    EXPECT_TRUE(fs::exists(kJournalFolder / (journal + ".jrn")));
    EXPECT_FALSE(fs::exists(workingFolder_ / (journal + ".jrn")));

    AuditLibrary audit = AuditLibrary::load();
    ASSERT_TRUE(audit.create);
    const int32_t id = audit.create(journal.c_str());
    ASSERT_NE(id, 0);
    JournalEvent event{};
    // Indexes count from the newest event, so index 1 is the later write, "clock written", and
    // index 2 is the earlier one.
    ASSERT_EQ(audit.read(id, 1, &event), kResultOk);
    EXPECT_STREQ(event.Text, "clock written");
    const DateTime newest = event.Time;
    ASSERT_EQ(audit.read(id, 2, &event), kResultOk);
    EXPECT_STREQ(event.Text, "parameters read");
    EXPECT_LE(event.Time, newest);
    // The stamp must be a real date-time, not the zero of an empty event.
    EXPECT_GT(event.Time, 45000.0);
    // Index 3, past the two events, still answers ok but with a zeroed event (Time 0). Index 0,
    // index 101 and an unknown id do not answer ok.
    ASSERT_EQ(audit.read(id, 3, &event), kResultOk);
    EXPECT_EQ(event.Time, 0.0);
    EXPECT_NE(audit.read(id, 0, &event), kResultOk);
    EXPECT_NE(audit.read(id, 101, &event), kResultOk);
    EXPECT_NE(audit.read(id + 100, 1, &event), kResultOk);
}

// A 400-byte text comes back as exactly 255 bytes.
TEST_F(AuditPluginTest, CutsTheTextAt255Bytes) {
    AuditLibrary audit = AuditLibrary::load();
    ASSERT_TRUE(audit.create);
    const int32_t id = audit.create(name("Long").c_str());
    const std::string text(400, 'w');
    ASSERT_EQ(audit.write(id, text.c_str()), kResultOk);
    JournalEvent event{};
    ASSERT_EQ(audit.read(id, 1, &event), kResultOk);
    EXPECT_EQ(std::string(event.Text), std::string(255, 'w'));
}

// In these cases every '.' and '/' of the name becomes '_' and ".jrn" is appended, so "../x" is
// stored as "___x.jrn" inside the Journal folder.
TEST_F(AuditPluginTest, NamesStayInsideTheJournalFolder) {
    AuditLibrary audit = AuditLibrary::load();
    ASSERT_TRUE(audit.create);
    struct Case {
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"../" + name("x"), "___" + name("x") + ".jrn"},
        {"/etc/" + name("passwd"), "_etc_" + name("passwd") + ".jrn"},
        {name("a") + "/b", name("a") + "_b.jrn"},
    };
    for (const Case& c : cases) {
        const int32_t id = audit.create(c.name.c_str());
        ASSERT_NE(id, 0) << c.name;
        ASSERT_EQ(audit.write(id, "event"), kResultOk);
        EXPECT_TRUE(fs::is_regular_file(kJournalFolder / c.file)) << c.file;
    }
    // Nothing may land beside the Journal folder or in /etc.
    EXPECT_FALSE(fs::exists(kStage / (name("x") + ".jrn")));
    EXPECT_FALSE(fs::exists("/etc/" + name("passwd") + ".jrn"));
    // An empty or null name creates no journal and answers id 0.
    EXPECT_EQ(audit.create(""), 0);
    EXPECT_EQ(audit.create(nullptr), 0);
}

// A system-wide install: the program folder belongs to root and the user
// cannot write it. The journals then go to the user's own state folder, so
// no user can read, pre-create or silence another's; the program folder
// stays as it was. Run for real as the user nobody, in a child process.
TEST(AuditPluginPlaces, ASystemWideInstallKeepsTheJournalsInTheUsersStateFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    char pattern[] = "/tmp/audit_places_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // mkdtemp makes the folder 0700; 0755 lets the user nobody pass through it to reach the
    // library and the home folder.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    const fs::path journalFolder = root / "program" / "Journal";
    fs::create_directories(journalFolder);
    fs::copy_file(kLibrary, journalFolder / "Audit.so");
    const fs::path home = root / "home";
    fs::create_directories(home);
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(home.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, HOME points at the temporary home and XDG_STATE_HOME is unset, so the state
    // folder comes from HOME. Supplementary groups and the gid are dropped before the uid, because
    // after setuid the process may no longer change them. Exit codes 2, 3 and 4 tell the parent
    // which step failed.
    if (child == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        auto library = platform::DynamicLibrary::open((journalFolder / "Audit.so").string());
        if (!library) ::_exit(3);
        auto* create = library->resolve(audit_api::kCreateJournal);
        auto* write = library->resolve(audit_api::kWriteEvent);
        const int32_t id = create("EventJournal");
        ::_exit(id != 0 && write(id, "read") == kResultOk ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Journals must go to HOME/.local/state/Varkell, which is owned by nobody with mode 0700, and
    // never to the root-owned program folder.
    const fs::path state = home / ".local" / "state" / "Varkell";
    EXPECT_TRUE(fs::is_regular_file(state / "EventJournal.jrn"));
    struct stat info {};
    ASSERT_EQ(::stat(state.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(journalFolder / "EventJournal.jrn"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace varkell
