// Reading single-file web pages.

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "visual-common/help/mhtml.h"

namespace varkell::visual {
namespace {

QByteArray sampleArchive() {
    // The page text is Windows-1251 in quoted-printable, the picture base64.
    const std::string title = platform::utf8ToCp1251Lossy("Счетчик");
    QByteArray encodedTitle;
    // Each Windows-1251 byte of the title becomes "=" followed by its upper-case hex value, as
    // quoted-printable writes bytes above the plain-text range.
    for (unsigned char c : title) encodedTitle += "=" + QByteArray::number(c, 16).toUpper();
    // The boundary sits in a folded header, on a line that begins with a tab. Each part starts at
    // "--" plus the boundary, and the last is closed by a trailing "--". The "=3D" stands for "=",
    // and the "=" at the end of the HTML line is a soft break, so the decoder joins the line with
    // "</body></html>". The base64 picture is also split across two lines that must be joined
    // before decoding.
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
    // The parse result converts to false when the input is no archive, and that is checked before
    // it is used.
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->parts.size(), 2u);
    const MhtmlPart* html = archive->htmlPart();
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->charset, "windows-1251");
    const QString text = partText(*html);
    // The quoted-printable bytes must be decoded and then read as Windows-1251 by the part's
    // charset to give the Cyrillic heading.
    EXPECT_TRUE(text.contains(QString::fromUtf8("<h1>Счетчик</h1>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"NR210_files/image001.gif\"></body>")));

    const MhtmlPart* picture = archive->findPart(QStringLiteral("NR210_files/image001.gif"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->body, QByteArray("GIF89a"));
    // One part can be found three ways: by its Content-ID behind a "cid:" prefix, by its full
    // Content-Location, or by the relative path a page refers to it with.
    EXPECT_EQ(archive->findPart(QStringLiteral("cid:pic1@here")), picture);
    EXPECT_EQ(archive->findPart(QStringLiteral("file:///C:/help/NR210_files/image001.gif")), picture);
    EXPECT_EQ(archive->findPart(QStringLiteral("other.gif")), nullptr);
}

TEST(Mhtml, AcceptsASinglePartPageWithBareLineFeeds) {
    // No multipart header and only bare line feeds: the whole body after the blank line becomes
    // the one HTML part.
    const auto archive = parseMhtml("Content-Type: text/html; charset=utf-8\n\n<p>ok</p>\n");
    ASSERT_TRUE(archive);
    ASSERT_NE(archive->htmlPart(), nullptr);
    EXPECT_EQ(partText(*archive->htmlPart()), QStringLiteral("<p>ok</p>\n"));
}

TEST(Mhtml, RefusesWhatIsNoArchive) {
    EXPECT_FALSE(parseMhtml(""));
    // A multipart type with no boundary cannot be split into parts and is refused like empty
    // input.
    EXPECT_FALSE(parseMhtml("Content-Type: multipart/related\r\n\r\nno boundary"));
}

TEST(Mhtml, QuotedPrintableKeepsStrayEquals) {
    // "=3D" decodes to "=", the soft break "=\r\n" vanishes, and "=ZZ" is not two hex digits, so
    // it is kept as it stands.
    EXPECT_EQ(decodeQuotedPrintable("a=3Db=\r\nc=ZZ"), QByteArray("a=bc=ZZ"));
}

}  // namespace
}  // namespace varkell::visual
