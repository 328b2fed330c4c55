#include "platform/dynamic_library.h"
#include "platform/library_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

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

TEST(DynamicLibrary, RefusesRelativeEmptyAndMissingPaths) {
    const std::string relative = fs::path(PLATFORM_TEST_MODULE).filename();
    for (const std::string& path : {relative, std::string("./") + relative, std::string()}) {
        std::string error;
        EXPECT_FALSE(DynamicLibrary::open(path, &error).has_value()) << path;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(DynamicLibrary::open("/nonexistent/library.so", &error).has_value());
    EXPECT_FALSE(error.empty());
}

// Whoever may change a library or its folder runs code as the user who
// loads it: a world-writable one is never loaded; one writable by the group
// or owned by another user than root and us is loaded, but told.
TEST(DynamicLibrary, LoadsNothingAnyoneMayChange) {
    char pattern[] = "/tmp/library_place_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const uid_t nobody = 65534;
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        uid_t owner;
        LibraryPlace expected;
        bool loads;
    };
    const Case cases[] = {
        {"ours", 0755, 0755, ::geteuid(), LibraryPlace::Safe, true},
        {"root", 0755, 0644, 0, LibraryPlace::Safe, true},
        {"group folder", 0775, 0755, ::geteuid(), LibraryPlace::Suspect, true},
        {"group file", 0755, 0775, ::geteuid(), LibraryPlace::Suspect, true},
        {"foreign", 0755, 0755, nobody, LibraryPlace::Suspect, true},
        {"world folder", 0777, 0755, ::geteuid(), LibraryPlace::Unsafe, false},
        {"sticky world folder", 01777, 0755, ::geteuid(), LibraryPlace::Unsafe, false},
        {"world file", 0755, 0757, ::geteuid(), LibraryPlace::Unsafe, false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        const fs::path folder = root / ("Device" + std::to_string(++serial));
        fs::create_directory(folder);
        const fs::path library = folder / "Module.so";
        fs::copy_file(PLATFORM_TEST_MODULE, library);
        ASSERT_EQ(::chown(library.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(library.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        const LibraryPlaceCheck check = checkLibraryPlace(library);
        EXPECT_EQ(check.place, c.expected) << c.name;
        if (c.expected != LibraryPlace::Safe) EXPECT_FALSE(check.reason.empty()) << c.name;
        std::string error;
        auto loaded = DynamicLibrary::open(library, &error);
        EXPECT_EQ(loaded.has_value(), c.loads) << c.name;
        if (!c.loads) EXPECT_NE(error.find(library.string()), std::string::npos) << error;
        if (loaded) loaded->close();
    }
    fs::remove_all(root);
}

TEST(DynamicLibrary, EmptyAndMovedObjectsHoldNothing) {
    DynamicLibrary empty;
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_EQ(empty.resolve(kCountCall), nullptr);

    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(library);
    DynamicLibrary moved = std::move(*library);
    EXPECT_FALSE(library->isLoaded());
    EXPECT_EQ(library->resolve(kCountCall), nullptr);
    EXPECT_NE(moved.resolve(kCountCall), nullptr);
    empty = std::move(moved);
    EXPECT_NE(empty.resolve(kCountCall), nullptr);
    empty.release();
    EXPECT_FALSE(empty.isLoaded());
}

TEST(DynamicLibrary, FoldersOfProgramAndLibraries) {
    char executable[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    const std::string programDir = fs::path(executable).parent_path().string() + "/";
    EXPECT_EQ(programFolder(), programDir);

    static const int inThisProgram = 0;
    EXPECT_EQ(folderOfLibraryContaining(&inThisProgram), programDir);

    auto library = DynamicLibrary::open(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(library);
    const void* code = reinterpret_cast<const void*>(library->resolve(kCountCall));
    const fs::path moduleDir = fs::path(PLATFORM_TEST_MODULE).parent_path();
    EXPECT_EQ(folderOfLibraryContaining(code), moduleDir.string() + "/");
    EXPECT_EQ(programFolderOfLibrary(code), moduleDir.parent_path().string() + "/");
    EXPECT_EQ(folderOfLibraryContaining(nullptr), "");
}

TEST(Paths, JoinPutsOneSlashBetweenParts) {
    struct Case {
        std::string folder, subFolder, fileName, expected;
    };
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
    for (const std::string name : {"MeterNr.so", ".hidden", "a..b", "имя.so"}) {
        EXPECT_TRUE(isPlainFileName(name)) << name;
    }
    for (const std::string& name : std::vector<std::string>{
             "", ".", "..", "../x.so", "Device/x.so", "/x.so", std::string("a\0b", 3)}) {
        EXPECT_FALSE(isPlainFileName(name)) << name;
    }
}

}  // namespace
}  // namespace varkell::platform
