#include "visual-common/help/html_nesting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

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

// Elements that start a new line: a word never goes on across them.
constexpr std::array<std::string_view, 31> kLineBreaking = {
    "address", "blockquote", "br", "caption", "center", "dd", "div", "dl", "dt", "h1", "h2",
    "h3", "h4", "h5", "h6", "hr", "li", "ol", "p", "pre", "table", "tbody", "td", "tfoot",
    "th", "thead", "title", "tr", "ul", "body", "html",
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

// One pass over the page's tags, counting until `beyond` says to stop.
struct HtmlShape {
    HtmlNesting deepest;
    HtmlCounts counts;
};

bool isLineSeparator(std::string_view text, std::size_t at) {
    // U+2028 and U+2029 in UTF-8.
    return at + 2 < text.size() && text[at] == '\xE2' && text[at + 1] == '\x80' &&
           (text[at + 2] == '\xA8' || text[at + 2] == '\xA9');
}

// The number a tag gives its attribute `name` (lower case), as its leading
// digits; 1 when it gives none. Capped: beyond the cap a page is refused anyway.
long attributeNumber(std::string_view tag, std::string_view name, long cap) {
    const std::size_t found = findAnyCase(tag, name, 0);
    if (found == std::string_view::npos) return 1;
    std::size_t at = found + name.size();
    const auto skip = [&](std::string_view what) {
        while (at < tag.size() && what.find(tag[at]) != std::string_view::npos) ++at;
    };
    skip(" \t\r\n\f");
    if (at >= tag.size() || tag[at] != '=') return 1;
    ++at;
    skip(" \t\r\n\f\"'+");
    long number = 0;
    bool digits = false;
    for (; at < tag.size() && std::isdigit(static_cast<unsigned char>(tag[at])) != 0; ++at) {
        number = std::min(cap, number * 10 + (tag[at] - '0'));
        digits = true;
    }
    return digits && number > 0 ? number : 1;
}

// The grid Qt makes of a table: every row as wide as its widest, counting
// the columns a cell spans.
class TableGrid {
public:
    void row() {
        endRow();
        ++rows_;
    }
    void cell(long columns) {
        if (rows_ == 0) rows_ = 1;
        columns_ = std::min(kMostPositions, columns_ + columns);
    }
    long positions() {
        endRow();
        return std::min(kMostPositions, rows_ * widest_);
    }

private:
    // Far more than the limits let through: the count stops there.
    static constexpr long kMostPositions = long(1) << 20;

    void endRow() {
        widest_ = std::max(widest_, columns_);
        columns_ = 0;
    }

    long rows_ = 0;
    long columns_ = 0;
    long widest_ = 0;
};

// Long words and text inside tables take longer: see HtmlCounts.
class TextCounter {
public:
    explicit TextCounter(HtmlCounts& counts) : counts_(counts) {}

    void text(std::string_view text, int tables) {
        counts_.work += static_cast<long>(text.size()) * weight(tables);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            // Each may start a line of its own (a newline of preformatted
            // text, a reference to a line break, a line or paragraph
            // separator): what a line takes, as an element does.
            if (c == '\n' || c == '&' || isLineSeparator(text, at)) counts_.work += kElementWork * weight(tables);
            const bool breaks = noBreak_ == 0 && (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f');
            word_ = breaks ? 0 : word_ + 1;
            counts_.longestWord = std::max(counts_.longestWord, word_);
        }
    }
    // Comments and the text of scripts and styles are read, never laid out.
    void unshown(std::size_t bytes) { counts_.work += static_cast<long>(bytes); }
    // `tag` is what the tag holds after the element's name.
    void element(const std::string& name, std::string_view tag, bool closing, int tables) {
        if (name == "nobr") noBreak_ = std::max(0, noBreak_ + (closing ? -1 : 1));
        if (std::find(kLineBreaking.begin(), kLineBreaking.end(), name) != kLineBreaking.end()) word_ = 0;
        if (name == "table") {
            // Its grid is laid out at the depth of what the table holds.
            if (closing && !grids_.empty()) endTable(tables);
            if (!closing) grids_.emplace_back();
        }
        if (closing) return;
        counts_.work += kElementWork * weight(tables);
        if (!grids_.empty() && name == "tr") grids_.back().row();
        if (!grids_.empty() && (name == "td" || name == "th"))
            grids_.back().cell(attributeNumber(tag, "colspan", kMostColumns));
        // Qt numbers a list's items, and places the pictures of a paragraph,
        // in a time that grows with the square of their number.
        if (name == "li") counts_.work += counts_.listItems++ / kListItemsPerExtraUnit;
        if (name == "img") counts_.work += counts_.pictures++ / kPicturesPerExtraUnit;
    }
    // The page ends: tables it leaves open end with it.
    void end(int tables) {
        while (!grids_.empty()) endTable(tables--);
    }

private:
    static constexpr long kMostColumns = long(1) << 20;
    static constexpr long kMostWork = long(1) << 62;

    static long weight(int tables) { return long(1) << std::min(tables, 40); }

    void endTable(int tables) {
        // However many tables end at once, the count stays within its type.
        const long grid = grids_.back().positions() * kGridPositionWork * weight(std::max(tables, 1));
        counts_.work = grid >= kMostWork - std::min(kMostWork, counts_.work) ? kMostWork : counts_.work + grid;
        grids_.pop_back();
    }

    HtmlCounts& counts_;
    long word_ = 0;
    int noBreak_ = 0;  // inside <nobr>, spaces do not break the line either
    std::vector<TableGrid> grids_;  // of the tables open, the innermost last
};

template <typename Beyond>
HtmlShape scanHtml(std::string_view html, const Beyond& beyond) {
    constexpr auto npos = std::string_view::npos;
    HtmlNesting depth;
    HtmlShape shape;
    TextCounter counter(shape.counts);
    std::size_t at = 0;
    while (!beyond(shape) && at < html.size()) {
        const std::size_t open = html.find('<', at);
        counter.text(html.substr(at, open == npos ? npos : open - at), depth.tables);
        if (open == npos) break;
        at = open + 1;
        if (html.substr(at, 3) == "!--") {
            const std::size_t end = html.find("-->", at + 3);
            const std::size_t after = end == npos ? html.size() : end + 3;
            counter.unshown(after - at);
            at = after;
            continue;
        }
        const bool declaration = at < html.size() && (html[at] == '!' || html[at] == '?');
        const bool closing = at < html.size() && html[at] == '/';
        const std::size_t nameStart = closing ? at + 1 : at;
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && isNameCharacter(html[nameEnd])) ++nameEnd;
        const std::string name = lowerCase(html.substr(nameStart, nameEnd - nameStart));
        if (name.empty() && !declaration) {
            counter.text("<", depth.tables);  // a '<' of the text
            continue;
        }
        const std::size_t end = tagEnd(html, nameEnd);
        if (end == npos) break;
        at = end + 1;
        if (declaration) continue;
        // A table is laid out by the one around it; what it holds, by itself as well.
        counter.element(name, html.substr(nameEnd, end - nameEnd), closing, depth.tables);
        if (html[end - 1] == '/') continue;
        if (!closing && (name == "script" || name == "style")) {
            // Up to and with its end tag, which closes nothing counted.
            const std::size_t close = findAnyCase(html, "</" + name, at);
            const std::size_t closeEnd = close == npos ? npos : tagEnd(html, close + 2);
            const std::size_t after = closeEnd == npos ? html.size() : closeEnd + 1;
            counter.unshown(after - at);
            at = after;
            continue;
        }
        if (std::find(kNeverNesting.begin(), kNeverNesting.end(), name) != kNeverNesting.end()) continue;
        const int step = closing ? -1 : 1;
        depth.elements = std::max(0, depth.elements + step);
        if (name == "table") depth.tables = std::max(0, depth.tables + step);
        shape.deepest.elements = std::max(shape.deepest.elements, depth.elements);
        shape.deepest.tables = std::max(shape.deepest.tables, depth.tables);
    }
    counter.end(depth.tables);
    return shape;
}

bool deeperThan(const HtmlNesting& nesting, const HtmlNesting& limit) {
    return nesting.elements > limit.elements || nesting.tables > limit.tables;
}

bool largerThan(const HtmlCounts& counts, const HtmlCounts& limit) {
    return counts.work > limit.work || counts.listItems > limit.listItems || counts.pictures > limit.pictures ||
           counts.longestWord > limit.longestWord;
}

}  // namespace

HtmlNesting htmlNesting(std::string_view html, HtmlNesting stopAfter) {
    return scanHtml(html, [&](const HtmlShape& shape) { return deeperThan(shape.deepest, stopAfter); }).deepest;
}

HtmlCounts htmlCounts(std::string_view html, HtmlCounts stopAfter) {
    return scanHtml(html, [&](const HtmlShape& shape) { return largerThan(shape.counts, stopAfter); }).counts;
}

bool isTooComplexForHelp(std::string_view html) {
    if (html.size() > kLargestHelpPageBytes) return true;
    const auto beyond = [](const HtmlShape& shape) {
        return deeperThan(shape.deepest, kDeepestHelpPage) || largerThan(shape.counts, kLargestHelpPage);
    };
    return beyond(scanHtml(html, beyond));
}

}  // namespace varkell::visual
