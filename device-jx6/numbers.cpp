/*
 * Converts the factory number, the subscriber number and base-100 values between their cell bytes
 * and text or integers. Both numbers are kept as BCD digit pairs with the lowest pair in the first
 * cell, and they are read back by printing each byte as two hex digits. The factory number's
 * second character goes through a nibble code, so that 'N' and 'D' fit beside digits.
 */
#include "device-jx6/numbers.h"

namespace varkell::jx6 {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Packs two ASCII digits as BCD, so '4' and '2' give 0x42; callers check that both are digits
// first.
uint8_t bcdOf(char tens, char units) {
    return static_cast<uint8_t>(((tens - '0') << 4) | (units - '0'));
}

// Callers check that text is no longer than length before this runs, as both encoders do.
std::string leftPadded(std::string_view text, std::size_t length) {
    return std::string(length - text.size(), '0') + std::string(text);
}

// Digit '0' is coded 0xA, not 0, so this code never yields a zero nibble for the second character.
std::optional<uint8_t> secondCharacterCode(char c) {
    if (c == '0') return 0xA;
    if (c == 'N') return 0xB;
    if (c == 'D') return 0xC;
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
    return std::nullopt;
}

}  // namespace

std::string hexByte(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::optional<std::array<uint8_t, 4>> encodeFactoryNumber(std::string_view text) {
    if (text.size() > kFactoryNumberLength) return std::nullopt;
    const std::string c = leftPadded(text, kFactoryNumberLength);
    // Position 1 is left out because it may be 'N' or 'D'; secondCharacterCode checks it next.
    for (std::size_t i = 0; i < c.size(); ++i)
        if (i != 1 && !isDigit(c[i])) return std::nullopt;
    const auto second = secondCharacterCode(c[1]);
    if (!second) return std::nullopt;
    // Example: "12345678" stores 0x78, 0x56, 0x34, 0x12, because '2' codes as 2; "1N345678" ends
    // in 0x1B instead.
    return std::array<uint8_t, 4>{bcdOf(c[6], c[7]), bcdOf(c[4], c[5]), bcdOf(c[2], c[3]),
                                  static_cast<uint8_t>(((c[0] - '0') << 4) | *second)};
}

std::string decodeFactoryNumber(std::span<const uint8_t, 4> d) {
    const std::string tail = hexByte(d[2]) + hexByte(d[1]) + hexByte(d[0]);
    // A zero top byte yields only the six tail digits; the encoder never writes one, since a
    // second-place '0' is coded 0xA.
    if (d[3] == 0) return tail;
    switch (d[3] & 0x0F) {
        // The high nibble is printed in decimal, so 12 becomes two characters; for example 0xCB
        // gives "12N" before the tail.
        case 0xA: return std::to_string(d[3] >> 4) + "0" + tail;
        case 0xB: return std::to_string(d[3] >> 4) + "N" + tail;
        case 0xC: return std::to_string(d[3] >> 4) + "D" + tail;
        // Any other low nibble prints the whole byte as hex, so 0x12 gives "12".
        default: return hexByte(d[3]) + tail;
    }
}

std::string factoryNumberHex(std::span<const uint8_t, 4> d) {
    const std::string tail = hexByte(d[2]) + hexByte(d[1]) + hexByte(d[0]);
    return d[3] == 0 ? tail : hexByte(d[3]) + tail;
}

std::optional<SubscriberCells> encodeSubscriberNumber(std::string_view text) {
    if (text.size() > kSubscriberNumberLength) return std::nullopt;
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    // Example: "42" is padded with fourteen zeros, so low[0] is 0x42 and every other byte is 0.
    const std::string d = leftPadded(text, kSubscriberNumberLength);
    // Digit k (1-based) is d[k - 1].
    return SubscriberCells{{bcdOf(d[14], d[15]), bcdOf(d[12], d[13]), bcdOf(d[10], d[11]), bcdOf(d[8], d[9])},
                           {bcdOf(d[6], d[7]), bcdOf(d[4], d[5]), bcdOf(d[2], d[3]), bcdOf(d[0], d[1])}};
}

std::string decodeSubscriberNumber(std::span<const uint8_t, 4> low, std::span<const uint8_t, 4> high) {
    std::string text;
    // The high cells come first, each read from its last byte, so the text runs from digit 1 to
    // digit 16 with no leading zeros stripped.
    for (int i = 3; i >= 0; --i) text += hexByte(high[i]);
    for (int i = 3; i >= 0; --i) text += hexByte(low[i]);
    return text;
}

uint32_t decodeBase100(std::span<const uint8_t> cells) {
    uint32_t value = 0;
    // Walks from the last byte, so cells {5, 3} give 3 * 100 + 5 = 305.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) value = value * 100 + *it;
    return value;
}

std::vector<uint8_t> encodeBase100(uint32_t value, std::size_t count) {
    std::vector<uint8_t> cells(count);
    for (auto& cell : cells) {
        // The lowest part comes first, so 305 with count 2 gives {5, 3}.
        cell = static_cast<uint8_t>(value % 100);
        value /= 100;
    }
    return cells;
}

}  // namespace varkell::jx6
