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
    const fs::path path = fs::temp_directory_path() / ("huge-" + std::to_string(getpid()) + ".mht");
    std::ofstream(path) << "Content-Type: text/html; charset=utf-8\n\n<p>ok</p>\n";
    MhtmlBrowser browser;
    EXPECT_TRUE(browser.openArchive(QString::fromStdString(path.string())));

    fs::resize_file(path, 3ull << 30);  // sparse: read whole, it would take 3 GiB
    EXPECT_FALSE(browser.openArchive(QString::fromStdString(path.string())));
    EXPECT_FALSE(browser.toPlainText().contains(QString::fromStdString(path.string())));
    EXPECT_TRUE(browser.toPlainText().contains(QString::fromUtf8("слишком велик")));
    fs::remove(path);
}

}  // namespace
}  // namespace varkell::nr_visual
