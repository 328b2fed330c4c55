/*
 * Tests the key made from filters and the storage of folders in a temporary settings file,
 * including the fallback to run-only memory when the file cannot be written.
 */
#include "platform/chosen_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

TEST(ChosenFolders, KindsAreTheFirstPatternsOfTheFilter) {
    struct Case {
        const char* filter;
        const char* kind;
    };
    // " *.a=b " is trimmed and its '=' replaced; the leading ';' of ";*.x" is dropped; "Empty|"
    // leaves no pattern, so "*.*" is used.
    const Case cases[] = {
        {"\xD2\xE0\xF0\xE8\xF4\xED\xE0\xFF \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0|*.tp", "*.tp"},
        {"HTML Files|*.htm;*.html|XML Files|*.xml|All files|*.*", "*.htm;*.html"},
        {"Export ASKP|*.*", "*.*"},
        {"Odd| *.a=b ", "*.a_b"},
        {"Comment|;*.x", "*.x"},
        {"", "*.*"},
        {"No patterns", "*.*"},
        {"Empty|", "*.*"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileKindOf(c.filter), c.kind) << c.filter;
}

class ChosenFoldersFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/chosen-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ini_ = (folder_ / "config.ini").string();
        // The file starts with another section so the tests can check that it survives the writes.
        std::ofstream(ini_) << "[Programm]\r\nSplash=1\r\n";
    }
    void TearDown() override {
        // The store is process-wide, so its path is cleared before the folder is removed;
        // otherwise later tests would use a deleted file.
        keepChosenFoldersIn("");
        fs::remove_all(folder_);
    }
    std::string iniText() const {
        std::ifstream file(ini_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::string ini_;
};

TEST_F(ChosenFoldersFile, FoldersAreKeptPerKindInTheSettingsFileBesideItsOtherKeys) {
    keepChosenFoldersIn(ini_);
    EXPECT_EQ(chosenFolderFor("*.tp"), "");
    rememberChosenFolder("*.tp", "/home/u/\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB");
    rememberChosenFolder("*.pdf", "/home/u/reports");
    EXPECT_EQ(iniText(),
              "[Programm]\r\nSplash=1\r\n\r\n[Folders]\r\n*.tp=/home/u/\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB\r\n"
              "*.pdf=/home/u/reports\r\n");

    // The next run reads them from the file.
    keepChosenFoldersIn("");
    // Empty, as both folders reached the file, so no run-only entry exists while no file is named.
    EXPECT_EQ(chosenFolderFor("*.tp"), "");
    keepChosenFoldersIn(ini_);
    EXPECT_EQ(chosenFolderFor("*.tp"), "/home/u/\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB");
    EXPECT_EQ(chosenFolderFor("*.pdf"), "/home/u/reports");
    EXPECT_EQ(chosenFolderFor("*.odt"), "");
}

TEST_F(ChosenFoldersFile, AFileThatCannotBeWrittenKeepsTheFolderForThisRun) {
    // The missing directory makes the load fail, so the folder lands in the run-only map.
    keepChosenFoldersIn((folder_ / "missing" / "config.ini").string());
    rememberChosenFolder("*.tp", "/home/u/a");
    EXPECT_EQ(chosenFolderFor("*.tp"), "/home/u/a");
    keepChosenFoldersIn("");
    rememberChosenFolder("*.xlsx", "/home/u/b");
    EXPECT_EQ(chosenFolderFor("*.xlsx"), "/home/u/b");
    // A line break would make a new line of the file.
    keepChosenFoldersIn(ini_);
    // The test expects this write refused: the file stays as seeded and the folder is kept for
    // this run only.
    rememberChosenFolder("*.odt", "/home/u/c\r\n[Programm]");
    EXPECT_EQ(chosenFolderFor("*.odt"), "/home/u/c\r\n[Programm]");
    EXPECT_EQ(iniText(), "[Programm]\r\nSplash=1\r\n");
}

}  // namespace
}  // namespace varkell::platform
