// The nesting of help pages is counted before Qt lays them out.

#include "visual-common/help/html_nesting.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(isTooDeepForHelp(repeated("<div>", deepest) + repeated("</div>", deepest)));
    EXPECT_TRUE(isTooDeepForHelp(repeated("<div>", deepest + 1)));
    EXPECT_TRUE(isTooDeepForHelp(repeated("<b>", 200000)));
    EXPECT_FALSE(isTooDeepForHelp(repeated("<table><tr><td>", tables) + repeated("</table>", tables)));
    EXPECT_TRUE(isTooDeepForHelp(repeated("<table><tr><td>", tables + 1)));
    // A long page of ordinary paragraphs is no deeper than a short one.
    EXPECT_FALSE(isTooDeepForHelp("<html><body>" + repeated("<h2>Раздел</h2><p>Строка<p>Строка", 50000)));
}

TEST(HtmlNesting, StopsCountingPastTheLimit) {
    const HtmlNesting nesting = htmlNesting(repeated("<div>", 200000), HtmlNesting{10, 10});
    EXPECT_EQ(nesting.elements, 11);
}

}  // namespace
}  // namespace varkell::visual
