// The HTML tokenizer: items, tag parameters, comments and references.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol-nr530/html/hyper_parse.h"

namespace varkell::nr530 {
namespace {

// Items as the dialog lists them, one line each.
std::vector<std::string> lines(const std::vector<THtmlInfo>& items) {
    // Each tag gives a TAG line with its upper-cased name, then one indented line per parameter:
    // the parameter's whole text, and in brackets its name and value split by a bar. Each text
    // item gives one TXT line. Checking these lines checks how every parameter was split, not only
    // its whole text.
    std::vector<std::string> out;
    for (const THtmlInfo& item : items) {
        if (!item.isTag) {
            out.push_back("TXT:" + item.text);
            continue;
        }
        out.push_back("TAG:" + item.tagName);
        for (const THtmlParameter& p : item.params)
            out.push_back("  " + p.whole + " [" + p.name + "|" + p.value + "]");
    }
    return out;
}

// One tokenizer case: a name for the trace, the input document, and the lines that lines() should
// make from its items.
struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};

TEST(HyperParse, Items) {
    // In "<!---->" no blank follows the opening dashes, so the whole "!----" becomes the tag name
    // and the one parameter is empty. "<a<b c>" shows that a second "<" inside a tag joins both
    // names.
    const Case cases[] = {
        {"quoted and unquoted parameters", "<a href=\"x y\" name=z>",
         {"TAG:A", "  href=\"x y\" [href|x y]", "  name=z [name|z]"}},
        {"empty quoted value and a bare word", "<input value=\"\" checked>",
         {"TAG:INPUT", "  value=\"\" [value|]", "  checked [checked|]"}},
        {"unterminated quote runs to the end of the tag", "<a b=\"c d>",
         {"TAG:A", "  b=\"c d [b|c d]"}},
        {"comment", "<!-- note -->", {"TAG:!--", "  note [|]"}},
        {"empty comment", "<!---->", {"TAG:!----", "   [|]"}},
        {"closing tag and text", "<b>bold</b>", {"TAG:B", "TXT:bold", "TAG:/B"}},
        {"text runs over line breaks", "<p>ab\r\ncd\nef</p>", {"TAG:P", "TXT:abcdef", "TAG:/P"}},
        {"a blank between tags is an empty text", "<b> </b>", {"TAG:B", "TXT:", "TAG:/B"}},
        {"a leading ! of a text is dropped", "<b>!x</b>", {"TAG:B", "TXT:x", "TAG:/B"}},
        {"> outside a tag ends the text", "a > b", {"TXT:a ", "TXT:b"}},
        {"< inside a tag is ignored", "<a<b c>", {"TAG:AB", "  c [c|]"}},
        {"unterminated tag", "text<a href=x", {"TXT:text", "TAG:A", "  href=x [href|x]"}},
        {"control characters never enter a text", "x\x01\x1Fy", {"TXT:xy"}},
        {"leading control characters start nothing", "\r\n\t<i>", {"TAG:I"}},
        {"Latin letters only are upper-cased", "<\xE0x>", {"TAG:\xE0X"}},
        {"empty input", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // tokenize() takes the whole document in one call. PiecesGiveTheSameItemsAsTheWhole holds
        // the piecewise tokenizer to the same result.
        EXPECT_EQ(lines(tokenize(c.input)), c.expected);
    }
}

TEST(HyperParse, References) {
    struct Ref {
        std::string text;
        std::string expected;
    };
    // Only lower-case names and numbers from 0 to 255 are replaced; anything else stays as
    // written. Numbers 0 to 31 become a blank. A numeric reference may end at a blank, which is
    // dropped ("&#65 b" gives "Ab"). A reference at the very end with no closing semicolon or
    // blank stays as written.
    const Ref cases[] = {
        {"&amp;", "&"},
        {"&amp;lt;", "&lt;"},
        {"&quot;&lt;&gt;", "\"<>"},
        {"&#160;", " "},
        {"&nbsp;x", " x"},
        {"&#65;&#x41;&#X41;", "AAA"},
        {"&#65 b", "Ab"},
        {"&#1234;", "&#1234;"},
        {"&#256;", "&#256;"},
        {"&#999;", "&#999;"},
        {"&#x100;", "&#x100;"},
        {"&#-1;", "&#-1;"},
        {"&#;", "&#;"},
        {"&bogus;", "&bogus;"},
        {"&AMP;", "&AMP;"},
        {"&#0;&#9;&#31;", "   "},
        {"&#32;&#127;&#255;", " \x7F\xFF"},
        {"&eacute;", "\xE9"},
        {"&yuml;&iexcl;", "\xFF\xA1"},
        {"&&amp;", "&&"},
        {"&#65", "&#65"},
        {"a &amp", "a &amp"},
    };
    // replaceReferences() works on one text; the tokenize() check below shows that parameter
    // values such as title=&amp; keep their references.
    for (const Ref& c : cases) EXPECT_EQ(replaceReferences(c.text), c.expected) << c.text;
    // In a whole document, references are replaced in text items only.
    EXPECT_EQ(lines(tokenize("<a title=&amp;>&amp;lt; &#65;&#x41;&#1234;&bogus;</a>")),
              (std::vector<std::string>{"TAG:A", "  title=&amp; [title|&amp;]",
                                        "TXT:&lt; AA&#1234;&bogus;", "TAG:/A"}));
}

// Texts built to make a reference scan go back over the text again and
// again: each must take time in proportion to its length.
TEST(HyperParse, ReferencesTakeTimeInProportionToTheText) {
    // 400,000 bytes per load, large enough that a scan going back over the text for each "&" would
    // miss the two-second limit.
    constexpr std::size_t kSize = 400'000;
    struct Load {
        const char* name;
        std::string text;
        std::size_t expectedSize;
    };
    std::string manyReferences;
    // 80,000 copies of "&amp;" make exactly kSize bytes, and each copy becomes one "&", so the
    // result is kSize / 5 bytes long.
    for (std::size_t i = 0; i < kSize / 5; ++i) manyReferences += "&amp;";
    const Load loads[] = {
        {"ampersands and one semicolon", std::string(kSize, '&') + ";", kSize + 1},
        {"ampersands and blanks", std::string(kSize, '&') + " x", kSize + 2},
        {"references everywhere", manyReferences, kSize / 5},
    };
    // The timer covers both the direct replacement and the tokenizing of the same text wrapped in
    // a paragraph.
    for (const Load& load : loads) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(replaceReferences(load.text).size(), load.expectedSize) << load.name;
        const auto tokenized = tokenize("<p>" + load.text + "</p>");
        // Three items: the P tag, the whole text as one item, and the closing /P tag.
        EXPECT_EQ(tokenized.size(), 3u) << load.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << load.name;
    }
}

TEST(HyperParse, PiecesGiveTheSameItemsAsTheWhole) {
    const std::string document =
        "<html><!-- c --><a href=\"x y\">t&amp;u &#65;</a>\r\n<p>line\r\nnext</p></html>";
    // This document has a comment, a quoted parameter, references and CRLF line breaks, so the 1-,
    // 2- and 7-byte pieces split each of them at some point.
    const auto whole = lines(tokenize(document));
    for (std::size_t size : {1u, 2u, 7u}) {
        HtmlTokenizer tokenizer;
        for (std::size_t i = 0; i < document.size(); i += size)
            tokenizer.feed(std::string_view(document).substr(i, size));
        // finish() comes after the last feed() so that anything still held by the tokenizer is
        // added before items() is read.
        tokenizer.finish();
        EXPECT_EQ(lines(tokenizer.items()), whole) << size;
    }
}

TEST(HyperParse, ReadsAFileInPiecesAndReportsAnUnreadableOne) {
    const auto path = std::filesystem::temp_directory_path() / "nr530-hyper-parse-test.html";
    {
        std::ofstream file(path, std::ios::binary);
        // Each of the 20,000 rows gives three items (TD, its text, /TD), which is 60,000 in all.
        for (int i = 0; i < 20000; ++i) file << "<td class=\"c\">cell " << i << "</td>\n";
    }
    THyperParse parser;
    parser.fileName = path.string();
    int pieces = 0;
    // Parse() returns an empty optional on success. The callback counts how often it is called;
    // more than one call shows that the file was read in more than one piece.
    EXPECT_FALSE(parser.Parse([&] { ++pieces; }));
    EXPECT_GT(pieces, 1);
    ASSERT_EQ(parser.Count(), 60000u);
    // The last row's text sits at 3 × 19999 + 1 = 59998, between its TD and /TD.
    EXPECT_EQ(parser.Item(59998).text, "cell 19999");
    std::filesystem::remove(path);

    parser.fileName = path.string();
    // The file was removed above. Parse() must now return an error that names the path, and
    // Count() must drop the 60,000 items kept from the last run.
    const auto error = parser.Parse();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(path.string()), std::string::npos);
    EXPECT_EQ(parser.Count(), 0u);
}

// What the user may pick in the file dialog besides a page: a file too
// large to tokenize, a pipe that would keep the program waiting, a folder.
// Each is refused at once, with the reason.
TEST(HyperParse, RefusesAnythingButARegularFileOfBoundedSize) {
    // The process id in the folder name keeps test programs running side by side from sharing
    // files.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("nr530-hyper-parse-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream large(folder / "large.html", std::ios::binary);
        // kMaxHtmlFileSize bytes of "&" plus the 8 bytes of "<p>" and ";</p>" put the file just
        // over the limit.
        large << "<p>" << std::string(kMaxHtmlFileSize, '&') << ";</p>";
    }
    ASSERT_EQ(::mkfifo((folder / "pipe.html").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.html");
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"large.html", "больше предельного размера 1 МБ (1048576 байт)"},
        {"pipe.html", "не обычный файл"},
        {"folder.html", "папка"},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        // Each parse runs on its own thread so that a parser stuck on opening the pipe cannot stop
        // the test from ending.
        auto parsed = std::async(std::launch::async, [path] {
            THyperParse parser;
            parser.fileName = path;
            return std::make_pair(parser.Parse(), parser.Count());
        });
        // Three seconds is the limit for an answer. A refused file has to be answered well within
        // it.
        const bool answered = parsed.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        // Lets a reader that waits for a writer go, so the test ends either way.
        if (!answered) ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        EXPECT_TRUE(answered) << c.name;
        const auto [error, count] = parsed.get();
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->find(path), std::string::npos) << *error;
        // A second search that starts just after the first match must find nothing, so the path
        // appears only once in the message.
        EXPECT_EQ(error->find(path, error->find(path) + 1), std::string::npos) << *error;  // named once
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_EQ(count, 0u);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace varkell::nr530
