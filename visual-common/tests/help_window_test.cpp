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
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QVariant>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "visual-common/help/help_window.h"
#include "visual-common/help/html_nesting.h"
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

namespace fs = std::filesystem;

// A small picture file: what a page must not show from outside the folder.
void writePicture(const fs::path& path) {
    QImage picture(5, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

QSize shownPictureSize(QTextBrowser* browser, const QString& name) {
    const QVariant resource = browser->document()->resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage) return resource.value<QImage>().size();
    return QImage::fromData(resource.toByteArray()).size();
}

TEST(HelpPages, TheHelpWindowShowsPicturesOfTheHelpFolderOnly) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    const fs::path outside = help.parent_path() / "outside.png";
    writePicture(help / "inside.png");
    writePicture(outside);
    ASSERT_EQ(mkfifo((help / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((help.parent_path() / "pipe.png").c_str(), 0600), 0);
    const std::vector<std::string> refused = {outside.string(), "../outside.png", "file://" + outside.string(),
                                              "pipe.png", "../pipe.png"};
    std::string page = "<html><body><p>Картинки</p><img src=\"inside.png\">";
    for (const std::string& name : refused) page += "<img src=\"" + name + "\">";
    page += "</body></html>";
    std::ofstream(help / "pictures.html", std::ios::binary) << page;

    QWidget owner;
    HelpWindow window(folder.path(), &owner);
    // A pipe would hold the window for ever: the page must come back at once.
    ASSERT_TRUE(window.showPage(QStringLiteral("pictures.html")));
    EXPECT_EQ(shownPictureSize(window.browser(), QStringLiteral("inside.png")), QSize(5, 7));
    for (const std::string& name : refused)
        EXPECT_EQ(shownPictureSize(window.browser(), QString::fromStdString(name)), QSize(1, 1)) << name;
}

TEST(HelpPages, ALinkToAPlaceOnAnotherPageShowsThatPlaceAtTheTop) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    // A short page, as the questions page is: the place lies in its last
    // screen, and still comes to the top.
    std::string faq = "<html><head><title>Вопросы</title></head><body>";
    for (const char* id : {"permissions", "ports", "last"}) {
        faq += std::string("<h2 id=\"") + id + "\">Раздел " + id + "</h2>";
        for (int line = 0; line < 4; ++line) faq += "<p>Строка раздела " + std::string(id) + ".</p>";
    }
    faq += "</body></html>";
    std::ofstream(help / "faq.html", std::ios::binary) << faq;
    std::ofstream(help / "help.html", std::ios::binary)
        << "<html><body><p><a href=\"faq.html#ports\">Карта портов</a></p></body></html>";

    for (const bool fromLink : {false, true}) {
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        if (fromLink) {
            ASSERT_TRUE(window.showPage(QStringLiteral("help.html")));
            QCoreApplication::processEvents();
            testing::clickLink(window.browser(), QStringLiteral("Карта портов"));
        } else {
            ASSERT_TRUE(window.showPage(QStringLiteral("faq.html"), QStringLiteral("ports")));
        }
        QCoreApplication::processEvents();
        QTextBrowser* browser = window.browser();
        const QTextCursor heading = browser->document()->find(QStringLiteral("Раздел ports"));
        ASSERT_FALSE(heading.isNull());
        const int top = browser->cursorRect(heading).top();
        EXPECT_GE(top, 0) << fromLink;
        EXPECT_LE(top, browser->fontMetrics().lineSpacing() * 3) << "from a link: " << fromLink;
    }
}

TEST(HelpPages, TheHelpWindowFitsTheScreen) {
    testing::application();
    testing::HelpFolder folder;
    QWidget owner;
    HelpWindow window(folder.path(), &owner);
    ASSERT_TRUE(window.showPage(QStringLiteral("help.html")));
    QCoreApplication::processEvents();
    const QRect room = window.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << room.width() << "x" << room.height();
    EXPECT_GE(window.width(), std::min(800, room.width() - 40));  // 800 x 600 where there is room
}


// The page's last line of text, in the browser's viewport.
QRect lastLineInView(QTextBrowser* browser) {
    QTextCursor end(browser->document());
    end.movePosition(QTextCursor::End);
    return browser->cursorRect(end);
}

TEST(HelpPages, TheEndOfAPageIsNeverABlankScreen) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    std::string page = "<html><head><title>Длинная</title></head><body>";
    for (int section = 0; section < 12; ++section) {
        page += "<h2 id=\"s" + std::to_string(section) + "\">Раздел " + std::to_string(section) + "</h2>";
        for (int line = 0; line < 6; ++line) page += "<p>Строка раздела.</p>";
    }
    page += "<p>Последняя строка.</p></body></html>";
    std::ofstream(help / "long.html", std::ios::binary) << page;

    // Without a place, from the first place, and from one in the last screen.
    for (const char* place : {"", "s0", "s11"}) {
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        window.resize(500, 300);
        ASSERT_TRUE(window.showPage(QStringLiteral("long.html"), QString::fromLatin1(place)));
        QCoreApplication::processEvents();
        QTextBrowser* browser = window.browser();
        if (*place != '\0') {
            const QTextCursor heading = browser->document()->find(
                QStringLiteral("Раздел ") + QString::fromLatin1(place + 1));
            EXPECT_LE(browser->cursorRect(heading).top(), browser->fontMetrics().lineSpacing() * 3) << place;
        }
        for (const bool pageDown : {false, true}) {
            if (pageDown) {
                browser->verticalScrollBar()->setValue(0);
                for (int i = 0; i < 40; ++i) QTest::keyClick(browser, Qt::Key_PageDown);
            } else {
                QTest::keyClick(browser, Qt::Key_End);
            }
            QCoreApplication::processEvents();
            ASSERT_GT(browser->verticalScrollBar()->value(), 0) << place;
            const QRect last = lastLineInView(browser);
            EXPECT_GE(last.top(), 0) << place << (pageDown ? " Page Down" : " End");
            EXPECT_LE(last.bottom(), browser->viewport()->height()) << place << (pageDown ? " Page Down" : " End");
        }
    }
}

TEST(HelpPages, TheTitleIsThatOfThePageShown) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    std::ofstream(help / "untitled.html", std::ios::binary) << "<html><body><p>Без заголовка.</p></body></html>";
    QWidget owner;
    HelpWindow window(folder.path(), &owner);
    ASSERT_TRUE(window.showPage(QStringLiteral("faq.html")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Вопросы"));
    testing::clickLink(window.browser(), QStringLiteral("Описание программы"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Описание программы"));
    // Alt+Left and Alt+Right, as the user goes back and forth.
    QTest::keyClick(window.browser(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(window.browser()->source().toLocalFile().endsWith(QStringLiteral("/faq.html")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Вопросы"));
    QTest::keyClick(window.browser(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Описание программы"));
    ASSERT_TRUE(window.showPage(QStringLiteral("untitled.html")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Справка"));
}

TEST(HelpPages, APageTooDeeplyNestedIsRefusedAtOnce) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    std::string deep = "<html><head><title>Глубокая</title></head><body>";
    for (int i = 0; i < 200000; ++i) deep += "<div>";
    deep += "Текст";
    for (int i = 0; i < 200000; ++i) deep += "</div>";
    deep += "</body></html>";
    ASSERT_LT(deep.size(), std::size_t(4) << 20);  // within the size a help page may have
    std::ofstream(help / "deep.html", std::ios::binary) << deep;
    std::ofstream(help / "links.html", std::ios::binary)
        << "<html><head><title>Ссылки</title></head><body><p><a href=\"deep.html\">Глубже</a></p></body></html>";

    QElapsedTimer clock;
    clock.start();
    {
        shownMessages().clear();
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        EXPECT_TRUE(window.showPage(QStringLiteral("deep.html")));  // handled: told, not "missing"
        EXPECT_FALSE(window.isVisible());
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0], kHelpPageTooDeepText);
    }
    {
        // Through a link: the page shown stays.
        shownMessages().clear();
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        ASSERT_TRUE(window.showPage(QStringLiteral("links.html")));
        testing::clickLink(window.browser(), QStringLiteral("Глубже"));
        EXPECT_TRUE(window.browser()->source().toLocalFile().endsWith(QStringLiteral("/links.html")));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Ссылки"));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0], kHelpPageTooDeepText);
    }
    EXPECT_LT(clock.elapsed(), 30000);
}

}  // namespace
}  // namespace varkell::visual

namespace varkell::visual {
namespace {

std::string nineNestedTablesOverAndOver() {
    std::string piece;
    for (int i = 0; i < 9; ++i) piece += "<table><tr><td>";
    piece += "x";
    for (int i = 0; i < 9; ++i) piece += "</td></tr></table>";
    std::string page = "<html><head><title>Тяжелая</title></head><body>";
    while (page.size() + piece.size() + 14 < (std::size_t(4) << 20)) page += piece;
    return page + "</body></html>";
}

// A page within the size and nesting limits that Qt would lay out for
// minutes is refused at once, in the help window and as a description page;
// the largest page still shown comes up within seconds.
TEST(HelpPages, AHeavyPageIsRefusedAtOnce) {
    testing::application();
    testing::HelpFolder folder;
    const fs::path help = folder.path().toStdString();
    const std::string heavy = nineNestedTablesOverAndOver();
    std::ofstream(help / "heavy.html", std::ios::binary) << heavy;
    std::ofstream(help / "HEAVY.mht", std::ios::binary)
        << "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"page\"\r\n\r\n--page\r\n"
           "Content-Type: text/html; charset=\"utf-8\"\r\n\r\n"
        << heavy << "\r\n--page--\r\n";
    std::string words;
    while (words.size() + 400 < static_cast<std::size_t>(kLargestHelpPage.work)) words += "слово ";
    std::ofstream(help / "long.html", std::ios::binary)
        << "<html><head><title>Длинная</title></head><body><p>" << words << "</p></body></html>";

    QElapsedTimer clock;
    clock.start();
    {
        shownMessages().clear();
        QWidget owner;
        HelpWindow window(folder.path(), &owner);
        EXPECT_TRUE(window.showPage(QStringLiteral("heavy.html")));
        EXPECT_FALSE(window.isVisible());
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0], kHelpPageTooDeepText);
    }
    {
        MhtmlBrowser description;
        EXPECT_FALSE(description.openArchive(QString::fromStdString((help / "HEAVY.mht").string())));
        EXPECT_EQ(description.toPlainText(),
                  QStringLiteral("Описание этого счетчика устроено слишком сложно и не может быть показано."));
    }
    EXPECT_LT(clock.elapsed(), 2000);

    clock.restart();
    shownMessages().clear();
    QWidget owner;
    HelpWindow window(folder.path(), &owner);
    ASSERT_TRUE(window.showPage(QStringLiteral("long.html")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(shownMessages().empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Длинная"));
    EXPECT_LT(clock.elapsed(), 10000);  // about a second on an idle computer
}

}  // namespace
}  // namespace varkell::visual
