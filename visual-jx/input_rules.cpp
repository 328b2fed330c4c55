/*
 * Turns typed settings text into the value to send or a refusal message: decimal and hexadecimal
 * parsing with a digit cap, range checks per generation, and the JX4 address-and-subnet packing
 * into one 32-bit value.
 */
#include "visual-jx/input_rules.h"

#include <charconv>

#include "interfaces/device_library.h"

namespace varkell::jx_visual {

namespace {

std::optional<uint32_t> parseBase(std::string_view text, int base, std::size_t maxDigits) {
    // The digit cap keeps every accepted text inside uint32_t: nine decimal digits reach at most
    // 999999999, eight hexadecimal ones 0xFFFFFFFF; leading zeros count toward the cap.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Anything after the digits refuses the text, so "12a" or "0x1F" fails; an unsigned from_chars
    // also takes no sign.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string addressRangeText(int highest) {
    return "Адрес счетчика должен быть задан в интервале от 1 до " + std::to_string(highest);
}

}  // namespace

std::optional<uint32_t> parseDecimal(std::string_view text) { return parseBase(text, 10, 9); }
std::optional<uint32_t> parseHex(std::string_view text) { return parseBase(text, 16, 8); }

InputCheck checkSingleAddress(const Generation& generation, std::string_view text) {
    const auto address = parseDecimal(text);
    const auto highest = static_cast<uint32_t>(generation.highestAddress);
    if (!address || *address < 1 || *address > highest) return InputCheck::refuse(addressRangeText(generation.highestAddress));
    return InputCheck::accept(*address);
}

InputCheck checkAddressAndSubnet(bool addressTicked, std::string_view address, bool subnetTicked,
                                 std::string_view subnet) {
    // Refused as a plain message rather than a range error.
    if (!addressTicked && !subnetTicked) return InputCheck::refuse("Ничего не выбрано для установки!", false);
    uint32_t value = 0;
    if (addressTicked) {
        const auto parsed = parseDecimal(address);
        if (!parsed || *parsed < 1 || *parsed > 255) return InputCheck::refuse(addressRangeText(255));
        value |= *parsed;
    }
    if (subnetTicked) {
        const auto parsed = parseDecimal(subnet);
        if (!parsed || *parsed > 255) {
            return InputCheck::refuse("Адрес подести счетчика должен быть задан в интервале от 0 до 255");
        }
        // Address 5 with subnet 3 gives 0x0305.
        value |= *parsed << 8;
    }
    // With only the address ticked kAddressOnly is added, with only the subnet kSubnetOnly; with
    // both ticked neither flag is set.
    if (!subnetTicked) value |= device_api::jx4::kAddressOnly;
    if (!addressTicked) value |= device_api::jx4::kSubnetOnly;
    return InputCheck::accept(value);
}

InputCheck checkPassword(const Generation& generation, std::string_view text, std::string_view repeat) {
    // The JX6 text names 1 as the lowest value, yet 0 is written like any other.
    const std::string range = generation.isJx6()
                                  ? "Пароль счетчика должен быть задан в интервале от 1 до 999999999"
                                  : "Пароль счетчика должен быть задан в интервале от 0 до 255";
    if (text.empty() || repeat.empty()) return InputCheck::refuse(range);
    // Checked before the number itself, so two unequal texts get only the mismatch message,
    // whatever they contain.
    if (text != repeat) return InputCheck::refuse("Несовпадение введенного пароля!", false);
    const auto value = parseDecimal(text);
    // JX4 refuses 256 here although parseDecimal took it; the JX6 limit equals the largest
    // nine-digit value.
    if (!value || *value > generation.passwordLimit) return InputCheck::refuse(range);
    return InputCheck::accept(*value);
}

InputCheck checkMemoryAddress(std::string_view text) {
    const auto value = parseHex(text);
    // Up to eight hexadecimal digits pass parseHex, so the 16-bit limit is checked here: "10000"
    // is refused.
    if (!value || *value > 0xFFFF) return InputCheck::refuse("Значение вне допустимого диапазона");
    return InputCheck::accept(*value);
}

InputCheck checkMemoryByte(std::string_view text) {
    const auto value = parseHex(text);
    if (!value || *value > 0xFF) return InputCheck::refuse("Значение вне допустимого диапазона");
    return InputCheck::accept(*value);
}

InputCheck checkCoefficient(std::string_view text, uint32_t first, uint32_t last, std::string refusal) {
    const auto value = parseDecimal(text);
    if (!value || *value < first || *value > last) return InputCheck::refuse(std::move(refusal));
    return InputCheck::accept(*value);
}

}  // namespace varkell::jx_visual
