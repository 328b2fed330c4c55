/*
 * Exercises the run-time library loader against two test modules, one plain and one that links Qt,
 * and the path helpers beside it. Loading, lookup, shared instances, attach and detach calls, and
 * unmapping all run through real dlopen calls. The place checks run both on temporary trees whose
 * owners and modes are set per case and on hand-built stat records with fake account lookups. The
 * module paths must be absolute, since open refuses any other.
 */
#include "platform/dynamic_library.h"
#include "platform/library_place.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

// kCountCall is the plain module's call counter; kMissing names an export nobody defines, so
// resolve gives null for it.
constexpr ExportName<int()> kCountCall{"platform_test_count_call"};
constexpr ExportName<int()> kMissing{"platform_test_no_such_export"};

TEST(DynamicLibrary, FindsAnExportByName) {
    std::string error;
    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE, &error);
    ASSERT_TRUE(library.has_value()) << error;
    EXPECT_TRUE(library->isLoaded());
    EXPECT_EQ(library->path(), PLATFORM_TEST_MODULE);
    int (*count)() = library->resolve(kCountCall);
    ASSERT_NE(count, nullptr);
    const int first = count();
    EXPECT_EQ(count(), first + 1);
    EXPECT_EQ(library->resolve(kMissing), nullptr);
    EXPECT_EQ(library->symbol(nullptr), nullptr);
}

// dlopen gives the same handle for a path already loaded, so both objects reach one counter, and
// each close drops one reference.
TEST(DynamicLibrary, SecondLoadIsTheSameInstance) {
    auto first = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    auto second = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->resolve(kCountCall), second->resolve(kCountCall));
    const int calls = first->resolve(kCountCall)();
    EXPECT_EQ(second->resolve(kCountCall)(), calls + 1);  // one shared state

    second->close();  // drops one reference; the first still works
    EXPECT_FALSE(second->isLoaded());
    EXPECT_EQ(second->resolve(kCountCall), nullptr);
    EXPECT_EQ(first->resolve(kCountCall)(), calls + 2);
}

constexpr ExportName<int()> kAttached{"platform_test_attached"};
constexpr ExportName<int()> kDetached{"platform_test_detached"};

// RTLD_NOLOAD only finds a library that is already mapped; the extra reference it takes is dropped
// at once, so the check changes nothing.
bool stillMapped(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// Qt keeps pointers into the libraries that used it, so such a library is
// never unmapped; it hears each open and close instead of its unload.
TEST(DynamicLibrary, ALibraryThatNeedsQtStaysMappedAndHearsEveryOpenAndClose) {
    auto first = DynamicLibrary::open(PLATFORM_TEST_QT_MODULE);
    ASSERT_TRUE(first);
    int (*attached)() = first->resolve(kAttached);
    int (*detached)() = first->resolve(kDetached);
    ASSERT_TRUE(attached && detached);
    // Later counts are compared with these readings, since the module keeps its counters for as
    // long as it stays mapped.
    const int attachedBefore = attached();
    const int detachedBefore = detached();

    auto second = DynamicLibrary::open(PLATFORM_TEST_QT_MODULE);
    ASSERT_TRUE(second);
    EXPECT_EQ(attached(), attachedBefore + 1);
    second->close();
    first->close();
    // Each close calls _LibraryDetach once, so two closes add two. The function pointers stay
    // callable because the Qt module is never unmapped.
    EXPECT_EQ(detached(), detachedBefore + 2);
    EXPECT_TRUE(stillMapped(PLATFORM_TEST_QT_MODULE));

    auto kept = DynamicLibrary::open(PLATFORM_TEST_QT_MODULE);
    ASSERT_TRUE(kept);
    // Reopening the still-mapped module runs its attach again and counts on from the same state.
    EXPECT_EQ(attached(), attachedBefore + 2);
    kept->release();  // kept for good: no detach
    EXPECT_EQ(detached(), detachedBefore + 2);
}

// Here the last close drops the only reference, and without the RTLD_NODELETE mark the module
// leaves the process.
TEST(DynamicLibrary, ALibraryWithoutQtIsUnmappedByItsLastClose) {
    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(library);
    EXPECT_TRUE(stillMapped(PLATFORM_TEST_MODULE));
    library->close();
    EXPECT_FALSE(stillMapped(PLATFORM_TEST_MODULE));
}

TEST(DynamicLibrary, RefusesRelativeEmptyAndMissingPaths) {
    const std::string relative = fs::path(PLATFORM_TEST_MODULE).filename();
    // A bare file name and one starting with "./" are both relative, since only a leading '/'
    // counts; the empty path is refused the same way.
    for (const std::string& path : {relative, std::string("./") + relative, std::string()}) {
        std::string error;
        EXPECT_FALSE(DynamicLibrary::open(path, &error).has_value()) << path;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // An absolute path that does not exist passes the early checks; its error text comes from a
    // later step of open.
    EXPECT_FALSE(DynamicLibrary::open("/nonexistent/library.so", &error).has_value());
    EXPECT_FALSE(error.empty());
}

// Whoever may change a library, its folder or the program folder above it
// runs code as the user who loads it: such a library is never loaded, and
// the refusal names the place and the command that mends it.
TEST(DynamicLibrary, LoadsNothingAnotherUserMayChange) {
    // Each case builds its own tree under a fresh temporary folder: program/Device/Module.so, a
    // copy of the plain module.
    char pattern[] = "/tmp/library_place_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // Giving entries to nobody, to nogroup or to root needs the privilege to change owners, so the
    // chown asserts below hold only in a run that has it.
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;  // holds the user nobody: a shared group
    const uid_t self = ::geteuid();
    const gid_t ownGroup = ::getegid();
    enum Blamed { None, File, Folder, Program };
    struct Case {
        const char* name;
        mode_t programMode;
        mode_t folderMode;
        mode_t fileMode;
        uid_t fileOwner;
        uid_t folderOwner;
        gid_t group;
        Blamed blamed;
        const char* remedy;
    };
    // Modes are given for the program folder, its Device folder and the library. Each unsafe case
    // either makes one level writable by the shared group or by all, or gives the file or folder
    // to another user. A sticky bit does not excuse a world-writable folder.
    const Case cases[] = {
        {"ours", 0755, 0755, 0755, self, self, ownGroup, None, ""},
        {"root", 0755, 0755, 0644, 0, 0, 0, None, ""},
        {"group folder", 0755, 0775, 0755, self, self, nogroup, Folder, "Исправьте: chmod g-w"},
        {"group file", 0755, 0755, 0775, self, self, nogroup, File, "Исправьте: chmod g-w"},
        {"group program folder", 0775, 0755, 0755, self, self, nogroup, Program, "Исправьте: chmod g-w"},
        {"another user's file", 0755, 0755, 0755, nobody, self, ownGroup, File, "Попросите администратора сделать владельцем"},
        {"folder renamed in by another user", 0755, 0755, 0755, self, nobody, ownGroup, Folder, "Попросите администратора сделать владельцем"},
        {"world folder", 0755, 0777, 0755, self, self, ownGroup, Folder, "Исправьте: chmod o-w"},
        {"sticky world folder", 0755, 01777, 0755, self, self, ownGroup, Folder, "Исправьте: chmod o-w"},
        {"world file", 0755, 0755, 0757, self, self, ownGroup, File, "Исправьте: chmod o-w"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        const fs::path program = root / ("program" + std::to_string(++serial));
        const fs::path folder = program / "Device";
        fs::create_directories(folder);
        const fs::path library = folder / "Module.so";
        fs::copy_file(PLATFORM_TEST_MODULE, library);
        ASSERT_EQ(::chown(library.c_str(), c.fileOwner, c.group), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.group), 0);
        ASSERT_EQ(::chown(program.c_str(), self, c.group), 0);
        ASSERT_EQ(::chmod(library.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chmod(program.c_str(), c.programMode), 0);

        // The place check is also called directly, to compare its verdict and blamed path with
        // what open reports.
        const LibraryPlaceCheck check = checkLibraryPlace(library);
        std::string error;
        auto loaded = DynamicLibrary::open(library, &error);
        if (c.blamed == None) {
            EXPECT_EQ(check.place, LibraryPlace::Safe) << c.name << ": " << describeRefusal(check);
            EXPECT_TRUE(loaded.has_value()) << c.name << ": " << error;
        } else {
            // The blamed path is the level the case made unsafe; the refusal must quote it and
            // carry the case's remedy.
            const fs::path blamed = c.blamed == File ? library : (c.blamed == Folder ? folder : program);
            EXPECT_EQ(check.place, LibraryPlace::Unsafe) << c.name;
            EXPECT_EQ(check.what, blamed.string()) << c.name;
            EXPECT_FALSE(loaded.has_value()) << c.name;
            EXPECT_NE(error.find("Библиотека " + library.string() + " не загружена"), std::string::npos)
                << error;
            EXPECT_NE(error.find(c.remedy), std::string::npos) << error;
            EXPECT_NE(error.find("'" + blamed.string() + "'"), std::string::npos) << error;
        }
        if (loaded) loaded->close();
    }
    fs::remove_all(root);
}

// Group write is someone else's write unless the group holds no one but the
// user (a private group under umask 002); only root and the user may own.
TEST(LibraryPlace, GroupWriteCountsOnlyWhenOthersShareTheGroup) {
    Accounts user;
    user.user = 1000;
    // These are fake accounts: user 1000, whose group 1000 holds only that user. Any other uid is
    // named petr and any other gid staff.
    user.groupHoldsOnlyUser = [](gid_t group) { return group == 1000; };
    user.userName = [](uid_t uid) { return uid == 1000 ? std::string("ivan") : std::string("petr"); };
    user.groupName = [](gid_t gid) { return gid == 1000 ? std::string("ivan") : std::string("staff"); };
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool safe;
        const char* reason;
    };
    // In the last case the group is private, yet the world bit still makes the file unsafe. A
    // root-owned file passes only while the shared group cannot write.
    const Case cases[] = {
        {"own, private group writable", 1000, 1000, 0664, true, ""},
        {"own, shared group writable", 1000, 50, 0664, false, "запись разрешена группе staff"},
        {"root, shared group read only", 0, 50, 0644, true, ""},
        {"root, shared group writable", 0, 50, 0664, false, "запись разрешена группе staff"},
        {"another user's", 1001, 1001, 0644, false, "владелец - другой пользователь (petr)"},
        {"world writable in a private group", 1000, 1000, 0666, false, "запись разрешена всем пользователям"},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_uid = c.owner;
        info.st_gid = c.group;
        info.st_mode = S_IFREG | c.mode;
        // Each record carries just owner, group and mode, and the expected reasons use the fake
        // account names.
        const LibraryPlaceCheck check = checkOwnership("/opt/v/users.so", info, user);
        EXPECT_EQ(check.place == LibraryPlace::Safe, c.safe) << c.name;
        EXPECT_EQ(check.reason, c.reason) << c.name;
    }
    struct stat foreign {};
    foreign.st_uid = 1001;
    foreign.st_mode = S_IFDIR | 0755;
    // For another user's folder, the remedy is to ask the administrator to give it to root or to
    // the user, or to run a copy of the program from one's own folder.
    EXPECT_EQ(describeRefusal(checkOwnership("/opt/v/Device", foreign, user)),
              "/opt/v/Device: владелец - другой пользователь (petr). Попросите администратора сделать "
              "владельцем '/opt/v/Device' root или вас и запретить запись в него другим пользователям, "
              "или запустите копию программы из своей папки.");
    // Root's place that others may write: only the administrator can mend it.
    struct stat shared {};
    shared.st_uid = 0;
    shared.st_gid = 50;
    shared.st_mode = S_IFDIR | 0775;
    // This folder is owned by root but writable by group 50 (staff), so the user cannot chmod it;
    // the text asks the administrator to run chmod g-w.
    EXPECT_EQ(describeRefusal(checkOwnership("/opt/v", shared, user)),
              "/opt/v: запись разрешена группе staff. Попросите администратора выполнить chmod g-w "
              "'/opt/v', или запустите копию программы из своей папки.");
}

TEST(DynamicLibrary, EmptyAndMovedObjectsHoldNothing) {
    DynamicLibrary empty;
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_EQ(empty.resolve(kCountCall), nullptr);

    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(library);
    // Moving leaves the source empty: its handle is taken, so resolve on it gives null, and its
    // destructor later closes nothing.
    DynamicLibrary moved = std::move(*library);
    EXPECT_FALSE(library->isLoaded());
    EXPECT_EQ(library->resolve(kCountCall), nullptr);
    EXPECT_NE(moved.resolve(kCountCall), nullptr);
    empty = std::move(moved);
    EXPECT_NE(empty.resolve(kCountCall), nullptr);
    // release drops the handle without _LibraryDetach or dlclose, so the module stays loaded for
    // good.
    empty.release();
    EXPECT_FALSE(empty.isLoaded());
}

TEST(DynamicLibrary, FoldersOfProgramAndLibraries) {
    char executable[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    const std::string programDir = fs::path(executable).parent_path().string() + "/";
    EXPECT_EQ(programFolder(), programDir);

    // This variable belongs to the test executable itself. dladdr1 reports the executable's
    // link-map entry, whose name is empty, so the answer falls back to programFolder.
    static const int inThisProgram = 0;
    EXPECT_EQ(folderOfLibraryContaining(&inThisProgram), programDir);

    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(library);
    const void* code = reinterpret_cast<const void*>(library->resolve(kCountCall));
    const fs::path moduleDir = fs::path(PLATFORM_TEST_MODULE).parent_path();
    EXPECT_EQ(folderOfLibraryContaining(code), moduleDir.string() + "/");
    // programFolderOfLibrary goes one level further up than the module's own folder.
    EXPECT_EQ(programFolderOfLibrary(code), moduleDir.parent_path().string() + "/");
    EXPECT_EQ(folderOfLibraryContaining(nullptr), "");
}

TEST(Paths, JoinPutsOneSlashBetweenParts) {
    struct Case {
        std::string folder, subFolder, fileName, expected;
    };
    // For "/", popping trailing slashes leaves an empty string, but needSlash starts true because
    // the folder was not empty, so COMM still gets its '/'. Without a file name the result ends in
    // '/', and an empty folder gets no leading '/'.
    const Case cases[] = {
        {"/opt/varkell/", "Device", "MeterNr.so", "/opt/varkell/Device/MeterNr.so"},
        {"/opt/varkell", "/Device/", "/MeterNr.so", "/opt/varkell/Device/MeterNr.so"},
        {"/opt/varkell//", "", "config.ini", "/opt/varkell/config.ini"},
        {"/", "COMM", "Cablink.so", "/COMM/Cablink.so"},
        {"/opt/varkell/", "help", "", "/opt/varkell/help/"},
        {"/opt/varkell", "", "", "/opt/varkell/"},
        {"", "Device", "x.so", "Device/x.so"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinPath(c.folder, c.subFolder, c.fileName), c.expected)
            << c.folder << " | " << c.subFolder << " | " << c.fileName;
    }
}

TEST(Paths, PlainFileNames) {
    // Leading dots, doubled dots inside a name and non-ASCII letters are all plain; only the exact
    // names "." and ".." are refused.
    for (const std::string name : {"MeterNr.so", ".hidden", "a..b", "имя.so"}) {
        EXPECT_TRUE(isPlainFileName(name)) << name;
    }
    // The embedded NUL needs the length-taking constructor; a bare literal would end at the NUL
    // and give "a".
    for (const std::string& name : std::vector<std::string>{
             "", ".", "..", "../x.so", "Device/x.so", "/x.so", std::string("a\0b", 3)}) {
        EXPECT_FALSE(isPlainFileName(name)) << name;
    }
}

}  // namespace
}  // namespace varkell::platform
