// The nesting of help pages is counted before Qt lays them out.

#include "visual-common/help/html_nesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace varkell::visual {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
}

struct NestingCase {
    const char* what;
    std::string html;
    int elements;
    int tables;
};

TEST(HtmlNesting, CountsHowDeeplyElementsNest) {
    const NestingCase cases[] = {
        {"plain text", "Текст без разметки", 0, 0},
        {"a page", "<!DOCTYPE html><html><head><title>T</title></head><body><h1>A</h1><p>B<br>C</p></body></html>",
         1, 0},
        {"nested lists", "<ul><li>a<ul><li>b<ol><li>c</ol></ul></ul>", 3, 0},
        {"upper case and attributes", "<DIV class=\"a>b\"><Span title='<div>'>x</SPAN></DIV>", 2, 0},
        {"ends left out do not nest", repeated("<p>x", 1000) + repeated("<li>y", 1000) + repeated("<td>z", 1000), 0, 0},
        {"elements without an end", repeated("<img src=a.png><br><hr/><meta charset=utf-8>", 500), 0, 0},
        {"self-closed elements", repeated("<div/>", 500), 0, 0},
        {"comments and scripts hold no elements",
         "<!-- <div><div> --><script>if (a<b) document.write('<div><div>');</script><style>p>a{}</style><b>x</b>",
         1, 0},
        {"a script never closed ends the count", "<div><script>" + repeated("<div>", 500), 1, 0},
        {"ends without a start", repeated("</div>", 300) + "<div>x</div>", 1, 0},
        {"a stray '<' of the text", "a < b and c <= d <div>x</div>", 1, 0},
        {"nested tables", repeated("<table><tr><td>", 4) + "x" + repeated("</td></tr></table>", 4), 4, 4},
        {"tables side by side", repeated("<table><tr><td>x</td></tr></table>", 50), 1, 1},
        {"a tag the page does not end", "<div><div><span title=\"never closed", 2, 0},
    };
    for (const NestingCase& c : cases) {
        const HtmlNesting nesting = htmlNesting(c.html);
        EXPECT_EQ(nesting.elements, c.elements) << c.what;
        EXPECT_EQ(nesting.tables, c.tables) << c.what;
    }
}

TEST(HtmlNesting, RefusesOnlyPagesNestedDeeperThanAnyHelpPage) {
    const int deepest = kDeepestHelpPage.elements;
    const int tables = kDeepestHelpPage.tables;
    EXPECT_FALSE(isTooComplexForHelp(repeated("<div>", deepest) + repeated("</div>", deepest)));
    EXPECT_TRUE(isTooComplexForHelp(repeated("<div>", deepest + 1)));
    EXPECT_TRUE(isTooComplexForHelp(repeated("<b>", 200000)));
    EXPECT_FALSE(isTooComplexForHelp(repeated("<table><tr><td>", tables) + repeated("</table>", tables)));
    EXPECT_TRUE(isTooComplexForHelp(repeated("<table><tr><td>", tables + 1)));
    // A long page of ordinary paragraphs is no deeper than a short one.
    const HtmlNesting paragraphs = htmlNesting("<html><body>" + repeated("<h2>Раздел</h2><p>Строка<p>Строка", 50000));
    EXPECT_EQ(paragraphs.elements, 1);
    EXPECT_EQ(paragraphs.tables, 0);
}

TEST(HtmlNesting, StopsCountingPastTheLimit) {
    const HtmlNesting nesting = htmlNesting(repeated("<div>", 200000), HtmlNesting{10, 10});
    EXPECT_EQ(nesting.elements, 11);
}

struct CountsCase {
    const char* what;
    std::string html;
    long work;
    long listItems;
    long pictures;
    long longestWord;
};

std::string nestedTables(int depth, const std::string& inside) {
    return repeated("<table><tr><td>", depth) + inside + repeated("</td></tr></table>", depth);
}

TEST(HtmlCounts, CountsWhatLayingOutThePageTakes) {
    constexpr long e = kElementWork;
    constexpr long g = kGridPositionWork;
    const CountsCase cases[] = {
        {"plain text", "two words", 9, 0, 0, 5},
        {"elements and their text", "<p>ab<br>c<img src=x.png><b>d</b>", 4 * e + 4, 0, 1, 2},
        {"a line break ends a word, bold does not", "abc<br>de<b>fgh</b>ij", 2 * e + 10, 0, 0, 7},
        {"no-break spaces and <nobr> join words", "a&nbsp;b <nobr>c d e f g h</nobr>", 2 * e + 20, 0, 0, 11},
        {"a newline, a character reference and a line separator may each start a line",
         "a\nb&amp;c\u2028d\u2029", 4 * e + 16, 0, 0, 14},
        // The table at 1, its row and cell at 2, the inner table at 2, its row and cell at 4;
        // the inner grid of one place at 4, the outer at 2.
        {"text in two nested tables counts four times", nestedTables(2, "xyz"),
         e * (1 + 2 + 2 + 2 + 4 + 4) + 3 * 4 + g * (4 + 2), 0, 0, 3},
        {"every row of a table is as wide as its widest", "<table><tr><td>a<td>b<tr><TD COLSPAN=\"5\">c</table>",
         e * (1 + 2 + 2 + 2 + 2 + 2) + 3 * 2 + g * 2 * 5 * 2, 0, 0, 1},
        {"a table the page leaves open ends with it", "<table><tr><td>x", e * (1 + 2 + 2) + 2 + g * 2, 0, 0, 1},
        {"list items", "<ul><li>a<li>b</ul><ol><li>c</ol>", 5 * e + 3, 3, 0, 1},
        // Items 32 to 63 take a unit more each, 64 to 95 two more, 96 to 99 three more.
        {"many list items take longer each", "<ul>" + repeated("<li>x", 100), 101 * e + 100 + 32 + 2 * 32 + 3 * 4,
         100, 0, 1},
        // Pictures 2 and 3 take a unit more each, picture 4 two more.
        {"many pictures take longer each", repeated("<img src=a.png>", 5), 5 * e + 4, 0, 5, 0},
        {"comments and scripts are read, not laid out", "<!--<li>--><script>x<li>y</script>", e + 25, 0, 0, 0},
    };
    for (const CountsCase& c : cases) {
        const HtmlCounts counts = htmlCounts(c.html);
        EXPECT_EQ(counts.work, c.work) << c.what;
        EXPECT_EQ(counts.listItems, c.listItems) << c.what;
        EXPECT_EQ(counts.pictures, c.pictures) << c.what;
        EXPECT_EQ(counts.longestWord, c.longestWord) << c.what;
    }
}

// Pages within the limits are shown, however their work is made up; one
// piece more is refused. The slowest of these shapes lays out in about a
// second (bench/help_page_bench).
TEST(HtmlCounts, RefusesPagesLargerThanAnyHelpPage) {
    const long work = kLargestHelpPage.work;
    const std::string word(static_cast<std::size_t>(kLargestHelpPage.longestWord), 'x');
    const std::string items = repeated("<li>x", static_cast<int>(kLargestHelpPage.listItems));
    const std::string inTables = repeated("<table><tr><td>", 10);
    const long tablesWork = htmlCounts(inTables).work;
    const std::string pictures = repeated("<p><img src=a.png>", static_cast<int>(kLargestHelpPage.pictures));
    // A list's items leave less room for the rest of the page.
    const std::string list = "<ul>" + repeated("<li>x", 3000);
    const auto room = [&](const std::string& page) { return static_cast<std::size_t>(work - htmlCounts(page).work); };
    // A row spanning as many columns as the room leaves.
    const auto spanning = [](long columns) {
        return "<table><tr><td colspan=" + std::to_string(columns) + ">x</table>";
    };
    const long columns = (work - htmlCounts(spanning(1)).work) / (2 * kGridPositionWork) + 1;
    const auto lines = static_cast<int>((work - kElementWork) / (kElementWork + 1));
    struct Case {
        const char* what;
        std::string shown;
        std::string refused;
    };
    const Case cases[] = {
        {"text", std::string(static_cast<std::size_t>(work), ' '), std::string(static_cast<std::size_t>(work) + 1, ' ')},
        {"a long word", word, word + "x"},
        {"list items", "<ul>" + items, "<ul>" + items + "<li>x"},
        {"pictures", pictures, pictures + "<img src=a.png>"},
        {"text after list items", list + std::string(room(list), ' '), list + std::string(room(list) + 1, ' ')},
        {"preformatted lines", "<pre>" + repeated("\n", lines), "<pre>" + repeated("\n", lines + 1)},
        {"a cell spanning columns", spanning(columns), spanning(columns + 1)},
        {"text in ten nested tables", inTables + std::string(static_cast<std::size_t>((work - tablesWork) >> 10), ' '),
         inTables + std::string(static_cast<std::size_t>((work - tablesWork) >> 10) + 1, ' ')},
    };
    // Tags alone are quickly read, but not without end.
    const std::string tag = "<p title=\"" + std::string(kLargestHelpPageBytes - 12, 'x') + "\">";
    EXPECT_FALSE(isTooComplexForHelp(tag));
    EXPECT_TRUE(isTooComplexForHelp(tag + " "));
    for (const Case& c : cases) {
        EXPECT_FALSE(isTooComplexForHelp(c.shown)) << c.what;
        EXPECT_TRUE(isTooComplexForHelp(c.refused)) << c.what;
    }
}

// 4 MiB of 9 nested tables over and over held the program for minutes;
// within the nesting limits, it is refused for its size, and at once.
TEST(HtmlCounts, AHeavyPageOfNestedTablesIsRefusedAtOnce) {
    const std::string heavy = repeated(nestedTables(9, "x"), 13700);
    const HtmlNesting nesting = htmlNesting(heavy);
    EXPECT_LE(nesting.tables, kDeepestHelpPage.tables);
    EXPECT_LE(nesting.elements, kDeepestHelpPage.elements);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(isTooComplexForHelp(heavy));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
}

// 21 rows of a table one of whose cells spans 100,000 columns held the
// program for 16 s: a page of a few hundred bytes, refused for its grid.
TEST(HtmlCounts, ASmallTableSpanningManyColumnsIsRefused) {
    const std::string wide = "<table><tr><td colspan=100000>x" + repeated("<tr><td>y", 20) + "</table>";
    EXPECT_TRUE(isTooComplexForHelp(wide));
    // However deep and wide, the count holds no nonsense.
    const std::string deep = repeated("<table><tr><td colspan=\"99999999999\">", 40);
    EXPECT_GT(htmlCounts(deep, HtmlCounts{1L << 62, 1L << 62, 1L << 62, 1L << 62}).work, kLargestHelpPage.work);
}

}  // namespace
}  // namespace varkell::visual
