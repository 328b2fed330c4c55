#include "visual-common/help/html_nesting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace varkell::visual {

namespace {

// Elements that never hold others, and those that the next of their kind
// (or their parent's end) closes without an end tag.
constexpr std::array<std::string_view, 37> kNeverNesting = {
    "area", "base",  "basefont", "br",    "col",   "embed", "frame", "hr",       "img",   "input",
    "isindex", "keygen", "link", "meta",  "param", "source", "track", "wbr",     "p",     "li",
    "dt",   "dd",    "tr",       "td",    "th",    "option", "optgroup", "thead", "tbody", "tfoot",
    "colgroup", "caption", "rt", "rp",    "html",  "head",  "body",
};

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == ':' || c == '_';
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Where `needle` (lower case) next starts in `text` from `from`, whatever
// the case of the text; npos when it does not.
std::size_t findAnyCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        std::size_t matched = 0;
        while (matched < needle.size() &&
               std::tolower(static_cast<unsigned char>(text[at + matched])) == needle[matched])
            ++matched;
        if (matched == needle.size()) return at;
    }
    return std::string_view::npos;
}

// The '>' that ends the tag whose inside starts at `from` (quoted values may
// hold '>'); npos when the page ends first.
std::size_t tagEnd(std::string_view html, std::size_t from) {
    char quote = 0;
    for (std::size_t at = from; at < html.size(); ++at) {
        const char c = html[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

HtmlNesting htmlNesting(std::string_view html, HtmlNesting stopAfter) {
    constexpr auto npos = std::string_view::npos;
    HtmlNesting depth;
    HtmlNesting deepest;
    std::size_t at = 0;
    while (deepest.elements <= stopAfter.elements && deepest.tables <= stopAfter.tables &&
           (at = html.find('<', at)) != npos) {
        ++at;
        if (html.substr(at, 3) == "!--") {
            const std::size_t end = html.find("-->", at + 3);
            at = end == npos ? html.size() : end + 3;
            continue;
        }
        const bool declaration = at < html.size() && (html[at] == '!' || html[at] == '?');
        const bool closing = at < html.size() && html[at] == '/';
        const std::size_t nameStart = closing ? at + 1 : at;
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && isNameCharacter(html[nameEnd])) ++nameEnd;
        const std::string name = lowerCase(html.substr(nameStart, nameEnd - nameStart));
        if (name.empty() && !declaration) continue;  // a '<' of the text
        const std::size_t end = tagEnd(html, nameEnd);
        if (end == npos) break;
        at = end + 1;
        if (declaration || html[end - 1] == '/') continue;
        if (!closing && (name == "script" || name == "style")) {
            // Up to and with its end tag, which closes nothing counted.
            const std::size_t close = findAnyCase(html, "</" + name, at);
            const std::size_t closeEnd = close == npos ? npos : tagEnd(html, close + 2);
            at = closeEnd == npos ? html.size() : closeEnd + 1;
            continue;
        }
        if (std::find(kNeverNesting.begin(), kNeverNesting.end(), name) != kNeverNesting.end()) continue;
        const int step = closing ? -1 : 1;
        depth.elements = std::max(0, depth.elements + step);
        if (name == "table") depth.tables = std::max(0, depth.tables + step);
        deepest.elements = std::max(deepest.elements, depth.elements);
        deepest.tables = std::max(deepest.tables, depth.tables);
    }
    return deepest;
}

bool isTooDeepForHelp(std::string_view html) {
    const HtmlNesting nesting = htmlNesting(html);
    return nesting.elements > kDeepestHelpPage.elements || nesting.tables > kDeepestHelpPage.tables;
}

}  // namespace varkell::visual
