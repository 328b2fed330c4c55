// Reading single-file web pages.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/cp1251.h"
#include "visual-common/help/mhtml.h"
#include "visual-common/help/mhtml_browser.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

QByteArray sampleArchive() {
    // The page text is Windows-1251 in quoted-printable, the picture base64.
    const std::string title = platform::utf8ToCp1251Lossy("Счетчик");
    QByteArray encodedTitle;
    for (unsigned char c : title) encodedTitle += "=" + QByteArray::number(c, 16).toUpper();
    QByteArray archive =
        "From: <Saved by hand>\r\n"
        "Subject: NR210\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related;\r\n"
        "\tboundary=\"----=_NextPart_01\";\r\n"
        "\ttype=\"text/html\"\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "\r\n"
        "------=_NextPart_01\r\n"
        "Content-Type: text/html; charset=\"windows-1251\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "Content-Location: file:///C:/help/NR210.htm\r\n"
        "\r\n"
        "<html><body><h1>" + encodedTitle + "</h1><img src=3D\"NR210_files/image001.gif\">=\r\n"
        "</body></html>\r\n"
        "------=_NextPart_01\r\n"
        "Content-Type: image/gif\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Location: file:///C:/help/NR210_files/image001.gif\r\n"
        "Content-ID: <pic1@here>\r\n"
        "\r\n"
        "R0lG\r\n"
        "ODlh\r\n"
        "------=_NextPart_01--\r\n";
    return archive;
}

TEST(Mhtml, FindsThePageAndItsPictures) {
    const auto archive = parseMhtml(sampleArchive());
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->parts.size(), 2u);
    const MhtmlPart* html = archive->htmlPart();
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->charset, "windows-1251");
    const QString text = partText(*html);
    EXPECT_TRUE(text.contains(QString::fromUtf8("<h1>Счетчик</h1>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"NR210_files/image001.gif\"></body>")));

    const MhtmlPart* picture = archive->findPart(QStringLiteral("NR210_files/image001.gif"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->body, QByteArray("GIF89a"));
    EXPECT_EQ(archive->findPart(QStringLiteral("cid:pic1@here")), picture);
    EXPECT_EQ(archive->findPart(QStringLiteral("file:///C:/help/NR210_files/image001.gif")), picture);
    EXPECT_EQ(archive->findPart(QStringLiteral("other.gif")), nullptr);
}

TEST(Mhtml, AcceptsASinglePartPageWithBareLineFeeds) {
    const auto archive = parseMhtml("Content-Type: text/html; charset=utf-8\n\n<p>ok</p>\n");
    ASSERT_TRUE(archive);
    ASSERT_NE(archive->htmlPart(), nullptr);
    EXPECT_EQ(partText(*archive->htmlPart()), QStringLiteral("<p>ok</p>\n"));
}

TEST(Mhtml, RefusesWhatIsNoArchive) {
    EXPECT_FALSE(parseMhtml(""));
    EXPECT_FALSE(parseMhtml("Content-Type: multipart/related\r\n\r\nno boundary"));
}

TEST(Mhtml, QuotedPrintableKeepsStrayEquals) {
    EXPECT_EQ(decodeQuotedPrintable("a=3Db=\r\nc=ZZ"), QByteArray("a=bc=ZZ"));
}

class MhtmlBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        folder_ = std::filesystem::temp_directory_path() /
                  ("mhtml-browser-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    QString write(const char* name, const QByteArray& bytes) const {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
        return QString::fromStdString(path.string());
    }

    std::filesystem::path folder_;
};

// A page may name anything; what it shows comes only from its archive. A
// local file it names (by URL or by path) is an empty resource, never read.
TEST_F(MhtmlBrowserTest, ShowsNothingFromOutsideTheArchive) {
    QImage secret(4, 4, QImage::Format_RGB32);
    secret.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(secret.save(&buffer, "PNG"));
    const QString picture = write("secret.png", png);
    const QString text = write("secret.txt", "private text");
    const QString page = write("page.mht",
                               "Content-Type: text/html; charset=utf-8\n\n<p>page</p><img src=\"" +
                                   QUrl::fromLocalFile(picture).toEncoded() + "\"><img src=\"" +
                                   picture.toUtf8() + "\">\n");
    MhtmlBrowser browser;
    ASSERT_TRUE(browser.openArchive(page));
    browser.resize(300, 200);
    browser.show();
    QApplication::processEvents();  // laid out and painted: the pictures are fetched
    // The pictures as the page shows them.
    for (const QUrl& name : {QUrl(QString::fromUtf8(QUrl::fromLocalFile(picture).toEncoded())), QUrl(picture)}) {
        const QImage shown = browser.document()->resource(QTextDocument::ImageResource, name).value<QImage>();
        EXPECT_NE(shown.size(), secret.size()) << name.toString().toStdString();
    }
    // Anything else a page could ask for.
    for (const QUrl& name : {QUrl::fromLocalFile(text), QUrl(text)}) {
        for (const int type : {int(QTextDocument::StyleSheetResource), int(QTextDocument::HtmlResource)}) {
            const QVariant resource = browser.document()->resource(type, name);
            EXPECT_TRUE(resource.value<QByteArray>().isEmpty()) << name.toString().toStdString();
        }
    }
    // The archive's own pictures still come.
    ASSERT_TRUE(browser.openArchive(write("sample.mht", sampleArchive())));
    EXPECT_EQ(browser.document()
                  ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("NR210_files/image001.gif")))
                  .typeId(),
              QMetaType::QImage);
}

// Anything but a regular file in place of a help page is refused at once
// with the reason; a pipe must not keep the program waiting for a writer.
TEST_F(MhtmlBrowserTest, RefusesAPipeOrAFolderInPlaceOfAPageWithoutWaiting) {
    const auto pipe = folder_ / "pipe.mht";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder_ / "folder.mht");
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.mht", "не обычный файл"},
        {"folder.mht", "папка"},
    };
    for (const auto& [name, reason] : cases) {
        const QString path = QString::fromStdString((folder_ / name).string());
        MhtmlBrowser browser;
        // The browser lives on this thread: the pipe is released from another
        // one if the open waits, so that the test ends either way.
        std::atomic<bool> opened{false};
        auto release = std::async(std::launch::async, [&] {
            for (int i = 0; i < 300 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!opened) ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(browser.openArchive(path));
        opened = true;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << name;
        EXPECT_TRUE(browser.toPlainText().contains(QString::fromUtf8(reason)))
            << browser.toPlainText().toStdString();
        EXPECT_FALSE(browser.toPlainText().contains(path));
        release.wait();
    }
}

}  // namespace
}  // namespace varkell::visual
