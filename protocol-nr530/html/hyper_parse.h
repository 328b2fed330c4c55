#pragma once
// A small HTML and XML tokenizer: splits a text into tag items and text
// items, splits each tag into its upper-cased name and its parameters, and
// replaces character references in text. Texts are bytes (Windows-1251);
// no Qt, no file system below THyperParse::Parse.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkell::nr530 {

// One tag parameter.
struct THtmlParameter {
    std::string whole;  // as written, e.g. name="value"
    std::string name;   // before the first '='
    std::string value;  // after it, every '"' removed
};

// One item of the file.
struct THtmlInfo {
    bool isTag = false;
    std::vector<THtmlParameter> params;
    std::string tagName;  // tags only, upper case
    std::string text;     // a tag: everything between its brackets; text: the run
};

// Fed the bytes in any number of pieces; the items come out in file order.
class HtmlTokenizer {
public:
    void feed(std::string_view bytes);
    // Ends the last item; call once after the last feed().
    void finish();
    std::vector<THtmlInfo>& items() { return items_; }

private:
    void step(uint8_t c);
    void finishCurrent();

    std::vector<THtmlInfo> items_;
    bool hasCurrent_ = false;  // the last item of items_ is still open
    bool insideTag_ = false;
};

// Splits a tag's text into its name and parameters (a comment, "!--...",
// has its trimmed body as its one parameter).
void parseTag(THtmlInfo& tag);

// Replaces the named and numeric character references of a text item.
std::string replaceReferences(std::string_view text);

// The whole tokenizing of a text in memory.
std::vector<THtmlInfo> tokenize(std::string_view bytes);

// Larger files are refused before they are read: every item costs far more
// memory than its bytes, and a page of the converter is a few kilobytes.
inline constexpr std::size_t kMaxHtmlFileSize = std::size_t(1) << 20;

class THyperParse {
public:
    std::string fileName;  // UTF-8 path

    // Reads the file and builds the item list, tokenizing it in pieces;
    // `betweenPieces` (if given) runs after each piece. nullopt: the items;
    // otherwise the error text for the user (Russian: the file, the reason
    // and what to do) of a file that could not be read, is no regular file
    // or is larger than kMaxHtmlFileSize (and the list is empty).
    std::optional<std::string> Parse(const std::function<void()>& betweenPieces = {});

    std::size_t Count() const { return items_.size(); }
    const THtmlInfo& Item(std::size_t index) const { return items_.at(index); }

private:
    std::vector<THtmlInfo> items_;
};

}  // namespace varkell::nr530
