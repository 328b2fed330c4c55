#pragma once
// How deeply the elements of an HTML page nest, counted without building the
// page. Qt's rich-text layout takes time that grows faster than the nesting
// (a page of 200,000 nested elements holds the window for many minutes, one
// of 25 nested tables as long), so a page nested deeper than any help page
// is refused before Qt sees it.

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

// True when `html` nests deeper than any help page may.
bool isTooDeepForHelp(std::string_view html);

}  // namespace varkell::visual
