// Help pages through the desktop's opener, and in the program's own help
// window when the desktop cannot show them: a stand-in xdg-open on PATH
// answers as an opener with or without a browser behind it does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "visual-common/help/help_window.h"
#include "visual-common/help/mhtml_browser.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/help_folder.h"

namespace varkell::visual {
namespace {

using testing::shownMessages;

TEST(HelpPages, TheDesktopOpensThePageWhenItCan) {
    testing::application();
    testing::HelpFolder folder;
    struct Case {
        const char* what;
        int openerExit;
        bool ownWindow;
    };
    for (const Case& c : {Case{"a browser took it", 0, false}, Case{"no application for web pages", 3, true},
                          Case{"no browser at all", 4, true}}) {
        folder.setOpenerExit(c.openerExit);
        QWidget owner;
        ASSERT_TRUE(openHelpPage(&owner, folder.path(), QStringLiteral("help.html"))) << c.what;
        testing::waitUntil([&] { return folder.openerCalls() > 0; });
        EXPECT_EQ(folder.lastOpened(), folder.path().toStdString() + "/help.html") << c.what;
        HelpWindow* window = nullptr;
        testing::waitUntil([&] { return (window = dynamic_cast<HelpWindow*>(owner.findChild<QWidget*>(QStringLiteral("HelpWindow")))) != nullptr; }, c.ownWindow ? 5000 : 300);
        EXPECT_EQ(window != nullptr, c.ownWindow) << c.what;
        if (window != nullptr) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Описание программы"));
        }
        folder.clearOpened();
    }
}

TEST(HelpPages, AMissingPageIsNotHandedToTheDesktop) {
    testing::application();
    testing::HelpFolder folder;
    QWidget owner;
    EXPECT_FALSE(openHelpPage(&owner, folder.path(), QStringLiteral("missing.html")));
    EXPECT_FALSE(openHelpPage(&owner, folder.path(), QStringLiteral("../outside.html")));
    QCoreApplication::processEvents();
    EXPECT_EQ(folder.openerCalls(), 0);
}

TEST(HelpPages, TheDescriptionPageLinkOpensTheProgramHelpWhereTheDesktopCannot) {
    testing::application();
    shownMessages().clear();
    testing::HelpFolder folder;
    folder.setOpenerExit(3);
    MhtmlBrowser description;
    description.resize(600, 400);
    description.show();
    ASSERT_TRUE(description.openArchive(folder.path() + QStringLiteral("/NR210S6R5.mht")));

    testing::clickLink(&description, QStringLiteral("Описание программы"));
    HelpWindow* window = nullptr;
    testing::waitUntil([&] { return (window = dynamic_cast<HelpWindow*>(description.findChild<QWidget*>(QStringLiteral("HelpWindow")))) != nullptr; });
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->browser()->source().toLocalFile().endsWith(QStringLiteral("/help.html")));

    // In the program's window the links lead on: to another page, to a
    // missing one (said so), and never out of the help folder.
    window->resize(600, 400);
    QCoreApplication::processEvents();
    testing::clickLink(window->browser(), QStringLiteral("Вопросы"));
    EXPECT_TRUE(window->browser()->source().toLocalFile().endsWith(QStringLiteral("/faq.html")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Вопросы"));
    EXPECT_TRUE(shownMessages().empty());
    for (const char* link : {"Нет такой", "Снаружи"}) {
        window->showPage(QStringLiteral("help.html"));
        QCoreApplication::processEvents();
        shownMessages().clear();
        testing::clickLink(window->browser(), QString::fromUtf8(link));
        ASSERT_EQ(shownMessages().size(), 1u) << link;
        EXPECT_EQ(shownMessages()[0], kHelpPageMissingText) << link;
        EXPECT_TRUE(window->browser()->source().toLocalFile().endsWith(QStringLiteral("/help.html"))) << link;
    }
}

}  // namespace
}  // namespace varkell::visual
