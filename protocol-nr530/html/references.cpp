// Character references of text items: the 100 names in use and numeric
// references through a 256-entry table.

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

}  // namespace

std::string replaceReferences(std::string_view input) {
    std::string text(input);
    std::size_t p = 0;
    while (p < text.size()) {
        if (text[p] != '&') {
            ++p;
            continue;
        }
        const std::size_t end = text.find_first_of("; ", p + 1);
        if (end == std::string::npos) break;  // unterminated: stays as it is
        const std::string_view reference = std::string_view(text).substr(p, end - p + 1);
        if (reference.size() > 2 && reference[1] == '#') {
            const int code = numericCode(reference.substr(2, reference.size() - 3));
            if (code >= 0) text.replace(p, reference.size(), 1, kCharacterTable[code]);
            ++p;
            continue;
        }
        const int code = namedCode(reference);
        if (code < 0) {
            ++p;
            continue;
        }
        // The numeric form is converted next, from the same '&'.
        text.replace(p, reference.size(), "&#" + std::to_string(code) + ";");
    }
    return text;
}

}  // namespace varkell::nr530
