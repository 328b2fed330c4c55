/*
 * Builds the scratch help installation the help tests run against, and removes it again. The
 * constructor makes a temporary root with mkdtemp, writes linked pages and an MHTML description
 * into the help folder and one page above it, and puts a script named xdg-open in root/bin first
 * on PATH; the destructor restores PATH and deletes the root. The script appends its argument to
 * root/opened and exits with the number in root/exit, which the other HelpFolder methods write and
 * read. waitUntil and clickLink drive Qt's event loop and mouse.
 */
#include "visual-common/tests/help_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace varkell::visual::testing {

namespace fs = std::filesystem;

namespace {

// Links to a page of the folder, to a page that does not exist and, through ../, to a page outside
// the help folder.
const char* const kHelpPage = R"(<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>Описание программы</title></head>
<body><p><a href="faq.html">Вопросы</a></p><p><a href="nothing.html">Нет такой</a></p>
<p><a href="../outside.html">Снаружи</a></p></body></html>
)";

const char* const kFaqPage = R"(<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>Вопросы</title></head>
<body><p>Ответы.</p><p><a href="help.html">Описание программы</a></p></body></html>
)";

const char* const kDescriptionPage = R"(MIME-Version: 1.0
Content-Type: multipart/related; boundary="page"; type="text/html"

--page
Content-Type: text/html; charset="utf-8"
Content-Location: NR210S6R5.html

<html><body><h1>Счетчик</h1><p><a href="help.html">Описание программы</a></p></body></html>
--page--
)";

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

}  // namespace

HelpFolder::HelpFolder(const std::string& folder) {
    std::string pattern = (fs::temp_directory_path() / "varkell-help-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    // With no folder given, help sits at root/help/help, so its parent root/help holds the outside
    // page and serves the tests as the program folder.
    help_ = folder.empty() ? root_ + "/help/help" : folder;
    fs::create_directories(help_);
    write(fs::path(help_) / "help.html", kHelpPage);
    write(fs::path(help_) / "faq.html", kFaqPage);
    write(fs::path(help_) / "NR210S6R5.mht", kDescriptionPage);
    write(fs::path(help_).parent_path() / "outside.html", "<html><body>secret</body></html>");

    const fs::path bin = fs::path(root_) / "bin";
    fs::create_directories(bin);
    write(bin / "xdg-open",
          "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + root_ + "/opened\"\nexit $(cat \"" + root_ + "/exit\")\n");
    // Owner-only rwx lets the script run without adding any group or other write bits.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setOpenerExit(0);
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    // Prepended so this script is found before any other xdg-open on PATH.
    setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
}

HelpFolder::~HelpFolder() {
    setenv("PATH", savedPath_.c_str(), 1);
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

void HelpFolder::setOpenerExit(int code) const { write(fs::path(root_) / "exit", std::to_string(code) + "\n"); }

// Before the script has run there is no log file; reading it yields no lines, so the count is 0.
int HelpFolder::openerCalls() const { return static_cast<int>(lines(fs::path(root_) / "opened").size()); }

std::string HelpFolder::lastOpened() const {
    const auto all = lines(fs::path(root_) / "opened");
    return all.empty() ? std::string() : all.back();
}

void HelpFolder::clearOpened() const {
    std::error_code ignored;
    fs::remove(fs::path(root_) / "opened", ignored);
}

void waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void clickLink(QTextBrowser* browser, const QString& text) {
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull()) return;
    QTextCursor inside(browser->document());
    // One character into the match, so the point falls inside the link text rather than on its
    // left edge; cursorRect gives viewport coordinates, which is where the click goes.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint point = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

}  // namespace varkell::visual::testing
