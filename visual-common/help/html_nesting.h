#pragma once
// How deeply the elements of an HTML page nest, and how many it holds,
// counted without building the page. Qt's rich-text layout takes time that
// grows faster than the nesting (a page of 200,000 nested elements holds the
// window for many minutes, one of 25 nested tables as long) and, past a few
// thousand, faster than the number of tables, list items and elements (a
// 4 MiB page of 9 nested tables over and over holds it for minutes), so a
// page deeper or larger than any help page is refused before Qt sees it.

#include <cstddef>
#include <string_view>

namespace varkell::visual {

struct HtmlNesting {
    int elements = 0;  // the deepest nesting of elements
    int tables = 0;    // of tables within tables
};

// No help page comes near these; a page at these depths lays out at once
// (each table nested in another doubles the layout's work).
inline constexpr HtmlNesting kDeepestHelpPage{200, 10};

// How deeply the elements of `html` nest, counted until either count goes
// past its limit in `stopAfter`. Elements without an end (img, br, ...),
// and those whose end may be left out (p, li, td, ...), do not nest;
// comments, declarations and the text of scripts and styles hold no elements.
HtmlNesting htmlNesting(std::string_view html, HtmlNesting stopAfter = kDeepestHelpPage);

// How much laying a page out takes; what Qt's layout time grows with.
// Qt lays out what a table holds more than once to find the widths of its
// columns, so everything inside a table counts double, and double again for
// every table around that one.
struct HtmlCounts {
    long work = 0;  // a unit per byte of text (and of comments, scripts and styles); kElementWork per
                    // element, newline, character reference and line separator of the text (each may
                    // start a line); kGridPositionWork per place of a table's grid; all doubled for every
                    // table around; list items and pictures besides, growing with their number
    long listItems = 0;    // items of lists (numbered in a time that grows with the square of a list's items)
    long pictures = 0;     // placed in a time that grows with the square of those in one paragraph
    long longestWord = 0;  // bytes of text without a place to break the line (the time grows with its square)
};

// What one element takes to lay out, in bytes of text.
inline constexpr long kElementWork = 16;
// What one place of a table's grid takes: Qt gives every row as many cells
// as the widest (a cell spanning columns counts each), filled or not.
inline constexpr long kGridPositionWork = 4;
// A list item takes a unit more for every this many items before it, a
// picture for every this many pictures before it.
inline constexpr long kListItemsPerExtraUnit = 32;
inline constexpr long kPicturesPerExtraUnit = 2;

// No help page comes near these; the worst page within them, whatever it
// holds, is laid out by Qt 6.4 in under a second (measured;
// docs/platform.md, "Help pages"). The counts of list items and pictures
// are within the work as well.
inline constexpr HtmlCounts kLargestHelpPage{3L << 17, 4000, 1000, 1000};

// Bytes of a page's HTML: its tags are read quickly, but not without end
// (the HTML part of a description archive could otherwise take 64 MiB).
inline constexpr std::size_t kLargestHelpPageBytes = std::size_t(4) << 20;

// What `html` holds, counted until one count goes past its limit in `stopAfter`.
HtmlCounts htmlCounts(std::string_view html, HtmlCounts stopAfter = kLargestHelpPage);

// True when `html` is longer, nests deeper, or holds more, than any help page may.
bool isTooComplexForHelp(std::string_view html);

}  // namespace varkell::visual
