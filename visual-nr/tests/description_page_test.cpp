// The meter description browser with help files it must not read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "visual-common/help/mhtml.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/pages/description_page.h"

namespace varkell::nr_visual {
namespace {

namespace fs = std::filesystem;

TEST(MhtmlBrowser, RefusesAHelpFileTooLargeBeforeReadingIt) {
    visual::testing::application();
    // In a folder of its own: a help page in a folder anyone may write is never read.
    std::string folder = (fs::temp_directory_path() / "varkell-huge-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path path = fs::path(folder) / "huge.mht";
    std::ofstream(path) << "Content-Type: text/html; charset=utf-8\n\n<p>ok</p>\n";
    MhtmlBrowser browser;
    EXPECT_TRUE(browser.openArchive(QString::fromStdString(path.string())));

    fs::resize_file(path, 3ull << 30);  // sparse: read whole, it would take 3 GiB
    EXPECT_FALSE(browser.openArchive(QString::fromStdString(path.string())));
    EXPECT_FALSE(browser.toPlainText().contains(QString::fromStdString(path.string())));
    EXPECT_TRUE(browser.toPlainText().contains(QString::fromUtf8("слишком велик")));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace varkell::nr_visual
