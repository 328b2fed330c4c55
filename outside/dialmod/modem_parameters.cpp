/*
 * Splits the modem text at each '|', requires exactly six closed fields, range-checks the four
 * numeric ones and then the number's characters, and fills ModemParameters only when all pass.
 */
#include "outside/dialmod/modem_parameters.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "outside/dialmod/dialmod_errors.h"

namespace varkell::dialmod {
namespace {

// strnlen stops at 513 bytes, so a longer text is refused without scanning all of it.
constexpr std::size_t kLongestText = 512;
constexpr std::size_t kLongestNumber = 100;

std::optional<int> fieldNumber(const std::string& field, int low, int high) {
    int value = 0;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // The whole field must be a decimal within range: "", "1x" and "+1" fail, and "-1" parses but
    // falls below low.
    if (field.empty() || ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

bool isDiallingNumber(const std::string& number) {
    if (number.empty() || number.size() > kLongestNumber) return false;
    for (char c : number) {
        if (c >= '0' && c <= '9') continue;
        if (std::strchr("+*#,WwPpTt", c) == nullptr) return false;
    }
    return true;
}

ParametersCheck parseModemParameters(const char* text) {
    ParametersCheck check{kBadModemParameters, {}};
    if (text == nullptr) return check;
    const std::size_t length = strnlen(text, kLongestText + 1);
    if (length > kLongestText) return check;
    std::vector<std::string> fields;
    std::string current;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '|') {
            fields.push_back(current);
            current.clear();
        } else {
            current.push_back(text[i]);
        }
    }
    // Six fields, each closed by '|', and nothing after the last.
    if (fields.size() != 6 || !current.empty()) return check;
    // Only "0" or "1" passes here; the value itself is not kept.
    if (fields[0] != "0" && fields[0] != "1") return check;
    const auto tone = fieldNumber(fields[2], 0, 1);
    const auto redials = fieldNumber(fields[3], 0, 10);
    const auto pause = fieldNumber(fields[4], 0, 3600);
    const auto wait = fieldNumber(fields[5], 0, 3600);
    if (!tone || !redials || !pause || !wait) return check;
    // The number is checked after the numeric fields, so a text bad in both, such as
    // "0||x|3|10|60|", gives kBadModemParameters.
    if (!isDiallingNumber(fields[1])) {
        check.code = kBadPhoneNumber;
        return check;
    }
    check.code = kOk;
    check.parameters = {fields[1], *tone == 1, *redials, *pause, *wait};
    return check;
}

}  // namespace varkell::dialmod
