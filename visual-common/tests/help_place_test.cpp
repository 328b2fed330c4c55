// Help pages follow the place rule of the plug-in folders: a page, a help
// folder or a program folder someone else may change, or a link out of the
// help folder, and the page is neither shown nor handed to the desktop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/library_place.h"
#include "visual-common/help/help_place.h"
#include "visual-common/help/help_window.h"
#include "visual-common/help/mhtml_browser.h"
#include "visual-common/tests/help_folder.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

namespace fs = std::filesystem;
using testing::shownMessages;

// The user running the tests, with every group shared with others: group
// write is then someone else's write, whoever runs the tests.
platform::Accounts sharedGroups() {
    // Starts from the real accounts and overrides only the group test, so every group counts as
    // holding other users too.
    platform::Accounts who = platform::systemAccounts();
    who.groupHoldsOnlyUser = [](gid_t) { return false; };
    return who;
}

// Makes `path` changeable for the test and puts it back afterwards.
class Changed {
public:
    // lstat records the path's own mode and owner before the change runs, and where the path is a
    // link, those of the link itself.
    Changed(const fs::path& path, const std::function<void()>& change) : path_(path) {
        ::lstat(path.c_str(), &before_);
        change();
    }
    ~Changed() {
        // chown and chmod follow links, so putting back a link's recorded mode would change its
        // target instead; links are left alone.
        if (S_ISLNK(before_.st_mode)) return;
        // The owner goes back before the mode, since a chown may clear set-ID bits that the chmod
        // then restores; the chown's result is unused.
        [[maybe_unused]] const int owner = ::chown(path_.c_str(), before_.st_uid, before_.st_gid);
        ::chmod(path_.c_str(), before_.st_mode & 07777);
    }

private:
    fs::path path_;
    struct stat before_ {};
};

// Adds permission bits to what the path has. 07777 keeps the permission and set-ID bits and drops
// the file-type bits stat also reports. A failing ASSERT ends only this helper, not the test.
void addMode(const fs::path& path, mode_t bits) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    ASSERT_EQ(::chmod(path.c_str(), (info.st_mode & 07777) | bits), 0);
}

TEST(HelpPlace, OnlyPagesNoOneElseMayChangeAreShown) {
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    const fs::path program = help.parent_path();
    const fs::path page = help / "help.html";
    // alias.html links to a page inside the folder and outside.html to the page above it, while
    // program/linked is a folder link leading to shared.
    fs::create_symlink(page, help / "alias.html");
    fs::create_symlink(program / "outside.html", help / "outside.html");
    const fs::path shared = program / "shared";
    fs::create_directories(shared);
    std::ofstream(shared / "help.html") << "<html><body>Срочно обновите программу</body></html>";
    fs::create_symlink(shared, program / "linked");
    // Only root can give a file another owner, so that case runs only then.
    const bool root = ::geteuid() == 0;

    struct Case {
        const char* what;
        fs::path folder;
        fs::path file;
        std::function<void()> change;  // what makes it so
        fs::path changed;              // the place put back afterwards
        std::string named;             // the place the refusal names; empty when shown
        std::string reason;
    };
    // Each case checks a folder and a file after its change. Cases with an empty `named` must
    // pass; the others must name that place and give that reason. In the last case the refusal
    // names the linked folder the check was given, while the write bit is on shared, where it
    // leads.
    const Case cases[] = {
        {"an untouched page", help, page, [] {}, page, "", ""},
        {"a link to another page of the folder", help, help / "alias.html", [] {}, page, "", ""},
        {"a page anyone may write", help, page, [&] { addMode(page, S_IWOTH); }, page, page.string(),
         "запись разрешена всем пользователям"},
        {"a help folder its group may write", help, page, [&] { addMode(help, S_IWGRP); }, help, help.string(),
         "запись разрешена группе"},
        {"a program folder anyone may write", help, page, [&] { addMode(program, S_IWOTH); }, program,
         program.string(), "запись разрешена всем пользователям"},
        {"a link out of the help folder", help, help / "outside.html", [] {}, page,
         (help / "outside.html").string(), "вне папки справки"},
        {"a help folder that leads to a folder anyone may write", program / "linked",
         program / "linked" / "help.html", [&] { addMode(shared, S_IWOTH); }, shared, (program / "linked").string(),
         "запись разрешена всем пользователям"},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so each change is undone before the next case.
        const Changed changed(c.changed, c.change);
        const platform::LibraryPlaceCheck check = checkHelpPlace(
            QString::fromStdString(c.folder.string()), QString::fromStdString(c.file.string()), sharedGroups());
        EXPECT_EQ(check.place == platform::LibraryPlace::Safe, c.named.empty()) << c.what;
        EXPECT_EQ(check.what, c.named) << c.what;
        // An empty reason is found at position 0 of any text, so for shown pages this line checks
        // nothing more.
        EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.what << ": " << check.reason;
    }
    if (root) {
        // Another user's page, with what to ask the administrator for.
        const Changed changed(page, [&] { ASSERT_EQ(::chown(page.c_str(), 65534, 65534), 0); });
        const platform::LibraryPlaceCheck check =
            checkHelpPlace(folder.path(), QString::fromStdString(page.string()), sharedGroups());
        EXPECT_EQ(check.what, page.string());
        EXPECT_NE(check.reason.find("владелец - другой пользователь"), std::string::npos) << check.reason;
        EXPECT_NE(check.remedy.find("Попросите администратора"), std::string::npos) << check.remedy;
    }
}

// Every way to a page passes the check: the help items (desktop or own
// window), a link in the program's window, and the description page.
TEST(HelpPlace, AnUnsafePageIsNeitherShownNorHandedToTheDesktop) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    const fs::path page = help / "faq.html";
    // The message must begin with this text: the refusal sentence, then the place and why it was
    // refused.
    const std::string told = "Эта страница справки не показана: ее могли подменить другие пользователи.\n" +
                             page.string() + ": запись разрешена всем пользователям.";
    const Changed changed(page, [&] { addMode(page, S_IWOTH); });

    // Whether the script would succeed (0) or find no application (3), it must not be run at all.
    for (const int openerExit : {0, 3}) {
        folder.setOpenerExit(openerExit);
        shownMessages().clear();
        QWidget owner;
        // True because the user was told; the refusal is not reported as a missing page.
        EXPECT_TRUE(openHelpPage(&owner, folder.path(), QStringLiteral("faq.html")));  // told, not "missing"
        QCoreApplication::processEvents();
        EXPECT_EQ(folder.openerCalls(), 0);
        EXPECT_EQ(owner.findChild<QWidget*>(QStringLiteral("HelpWindow")), nullptr);
        ASSERT_EQ(shownMessages().size(), 1u);
        // rfind(told, 0) returns 0 only when the message starts with told.
        EXPECT_EQ(shownMessages()[0].rfind(told, 0), 0u) << shownMessages()[0];
    }
    {
        shownMessages().clear();
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        EXPECT_TRUE(window.showPage(QStringLiteral("faq.html")));
        // showPage still returns true, as the user got a message, but the window stays hidden.
        EXPECT_FALSE(window.isVisible());
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].rfind(told, 0), 0u) << shownMessages()[0];

        // From a safe page, the link leads nowhere and the page shown stays.
        ASSERT_TRUE(window.showPage(QStringLiteral("help.html")));
        // A size and a round of events lay the page out, so clickLink finds the link on screen.
        window.resize(600, 400);
        QCoreApplication::processEvents();
        shownMessages().clear();
        testing::clickLink(window.browser(), QStringLiteral("Вопросы"));
        // The browser's source stays on the safe page, and the refusal is shown once.
        EXPECT_TRUE(window.browser()->source().toLocalFile().endsWith(QStringLiteral("/help.html")));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].rfind(told, 0), 0u) << shownMessages()[0];
    }
    {
        const fs::path description = help / "NR210S6R5.mht";
        const Changed unsafe(description, [&] { addMode(description, S_IWOTH); });
        MhtmlBrowser browser;
        // The archive is not opened; its refusal text stands where the description would be, and
        // the page's heading does not appear.
        EXPECT_FALSE(browser.openArchive(QString::fromStdString(description.string())));
        const QString text = browser.toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Описание этого счетчика не показано: его могли подменить "
                                                    "другие пользователи.\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(description.string() + ": запись разрешена всем")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Счетчик")));
    }
    {
        // A picture anyone may replace is not shown either.
        const fs::path picture = help / "logo.png";
        // A 5x7 picture, so a loaded one can be told apart from the 1x1 result checked below.
        QImage image(5, 7, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
        std::ofstream(help / "pictures.html") << "<html><body><img src=\"logo.png\"></body></html>";
        const Changed unsafe(picture, [&] { addMode(picture, S_IWOTH); });
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        ASSERT_TRUE(window.showPage(QStringLiteral("pictures.html")));
        const QVariant shown = window.browser()->document()->resource(QTextDocument::ImageResource,
                                                                       QUrl(QStringLiteral("logo.png")));
        // A 1x1 image rather than the 5x7 one saved means the world-writable picture was not read.
        EXPECT_EQ(shown.value<QImage>().size(), QSize(1, 1));
    }
}

}  // namespace
}  // namespace varkell::visual
