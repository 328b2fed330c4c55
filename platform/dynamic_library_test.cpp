#include "platform/dynamic_library.h"

#include <gtest/gtest.h>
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
