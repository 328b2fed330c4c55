// The Windows-1251 converter: any byte string both ways. Every Windows-1251
// text survives a trip through UTF-8; UTF-8 is taken only when it is valid
// (strictly: no overlong forms, no surrogates) and every character has a byte.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp1251.h"

namespace {

using namespace varkell::platform;

// Code points of a strictly valid UTF-8 text, or nullopt.
std::optional<std::vector<uint32_t>> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        std::size_t length = 0;
        uint32_t point = 0;
        uint32_t lowest = 0;
        if (lead < 0x80) { length = 1; point = lead; }
        else if ((lead & 0xE0) == 0xC0) { length = 2; point = lead & 0x1F; lowest = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; point = lead & 0x0F; lowest = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; point = lead & 0x07; lowest = 0x10000; }
        else return std::nullopt;
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

// The character of every Windows-1251 byte, read back from the converter
// itself; the trips below hold the two directions to one table.
const std::map<uint32_t, char>& byteOfCharacter() {
    static const std::map<uint32_t, char> table = [] {
        std::map<uint32_t, char> built;
        for (int byte = 0; byte < 256; ++byte) {
            const std::string utf8 = cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
            const auto points = decodeUtf8(utf8);
            FUZZ_CHECK(points && points->size() == 1);
            if (byte == 0x98) {
                FUZZ_CHECK((*points)[0] == 0xFFFD);
                continue;
            }
            FUZZ_CHECK(built.emplace((*points)[0], static_cast<char>(byte)).second);
        }
        return built;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto& table = byteOfCharacter();

    // The input as Windows-1251.
    const std::string utf8 = cp1251ToUtf8(input);
    const auto points = decodeUtf8(utf8);
    FUZZ_CHECK(points && points->size() == input.size());
    const bool hasUnmapped = input.find('\x98') != std::string::npos;
    const auto back = utf8ToCp1251(utf8);
    FUZZ_CHECK(back.has_value() == !hasUnmapped);
    if (back) FUZZ_CHECK(*back == input);
    std::string lossyExpected = input;
    for (char& c : lossyExpected)
        if (c == '\x98') c = '?';
    FUZZ_CHECK(utf8ToCp1251Lossy(utf8) == lossyExpected);

    // The input as UTF-8.
    const auto decoded = decodeUtf8(input);
    std::optional<std::string> expected;
    if (decoded) {
        expected.emplace();
        for (uint32_t point : *decoded) {
            const auto found = table.find(point);
            if (found == table.end()) {
                expected.reset();
                break;
            }
            expected->push_back(found->second);
        }
    }
    const auto converted = utf8ToCp1251(input);
    FUZZ_CHECK(converted == expected);
    if (converted) FUZZ_CHECK(cp1251ToUtf8(*converted) == input);

    // The lossy form: one byte per character of valid input, '?' for the
    // characters without one; never longer than the input.
    const std::string lossy = utf8ToCp1251Lossy(input);
    FUZZ_CHECK(lossy.size() <= input.size());
    if (converted) FUZZ_CHECK(lossy == *converted);
    if (decoded) {
        FUZZ_CHECK(lossy.size() == decoded->size());
        for (std::size_t i = 0; i < decoded->size(); ++i) {
            const auto found = table.find((*decoded)[i]);
            FUZZ_CHECK(lossy[i] == (found == table.end() ? '?' : found->second));
        }
    }
    return 0;
}
