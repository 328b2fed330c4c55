// Character references of text items: the 100 names in use and numeric
// references through a 256-entry table.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "protocol-nr530/html/hyper_parse.h"

namespace varkell::nr530 {
namespace {

struct NamedReference {
    std::string_view name;  // as written, terminator included
    int code;
};

constexpr std::array<std::string_view, 96> kLatin1Names{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
constexpr int kFirstLatin1Code = 160;

// The code of a whole reference ("&amp;"), or -1.
int namedCode(std::string_view reference) {
    if (reference.size() < 3 || reference.front() != '&' || reference.back() != ';') return -1;
    const std::string_view name = reference.substr(1, reference.size() - 2);
    constexpr std::array<NamedReference, 4> kMarkup{{{"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62}}};
    for (const NamedReference& named : kMarkup)
        if (named.name == name) return named.code;
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i)
        if (kLatin1Names[i] == name) return kFirstLatin1Code + static_cast<int>(i);
    return -1;
}

// Codes 0..31 and 160 give a blank; every other code its own byte.
constexpr std::array<char, 256> makeTable() {
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[code] = (code < 32 || code == 160) ? ' ' : static_cast<char>(code);
    return table;
}
constexpr std::array<char, 256> kCharacterTable = makeTable();

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code of a numeric reference's body (between "&#" and the
// terminator): one to three decimal digits, or x and one or two hex digits,
// at most 255; else -1.
int numericCode(std::string_view body) {
    const bool hex = !body.empty() && (body.front() == 'x' || body.front() == 'X');
    if (hex) body.remove_prefix(1);
    if (body.empty() || body.size() > (hex ? 2u : 3u)) return -1;
    int code = 0;
    for (char c : body) {
        const int digit = digitValue(c, hex);
        if (digit < 0) return -1;
        code = code * (hex ? 16 : 10) + digit;
    }
    return code <= 255 ? code : -1;
}

// The longest reference there is, terminator included: "&#x" + two hex
// digits or "&" + the longest name ("frac14", "Agrave", ...) + ';'.
constexpr std::size_t kMaxReferenceLength = [] {
    std::size_t longest = std::string_view("&#255;").size();
    for (std::string_view name : kLatin1Names) longest = std::max(longest, name.size() + 2);
    return longest;
}();

// The code a whole reference ("&amp;", "&#38;", "&#x26;") stands for, or -1.
// A named reference stands for its numeric form, as if that had been written.
int referenceCode(std::string_view reference) {
    if (reference.size() > 2 && reference[1] == '#')
        return numericCode(reference.substr(2, reference.size() - 3));
    return namedCode(reference);
}

}  // namespace

std::string replaceReferences(std::string_view input) {
    // One pass: a reference ends within kMaxReferenceLength bytes of its '&'
    // or is none, so no byte is looked at more than a few times however many
    // '&' a text holds, and the result is built once rather than shifted
    // at every replacement.
    std::string text;
    text.reserve(input.size());
    std::size_t p = 0;
    while (p < input.size()) {
        const std::size_t amp = input.find('&', p);
        text.append(input.substr(p, amp == std::string_view::npos ? std::string_view::npos : amp - p));
        if (amp == std::string_view::npos) break;
        p = amp;
        const std::string_view window = input.substr(p + 1, kMaxReferenceLength - 1);
        const std::size_t end = window.find_first_of("; ");
        const int code = end == std::string_view::npos ? -1 : referenceCode(input.substr(p, end + 2));
        if (code < 0) {
            text.push_back('&');
            ++p;
            continue;
        }
        text.push_back(kCharacterTable[code]);
        p += end + 2;
    }
    return text;
}

}  // namespace varkell::nr530
