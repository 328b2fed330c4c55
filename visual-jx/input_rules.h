#pragma once
// The input checks of the settings pages, apart from their widgets: what a
// typed address, password, coefficient or memory cell turns into, or the
// message that refuses it (nothing is sent then).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "visual-jx/generation.h"

namespace varkell::jx_visual {

struct InputCheck {
    uint32_t value = 0;
    std::string refusal;     // UTF-8; empty when the input is accepted
    bool rangeError = true;  // shown as "Ошибка!" with the warning icon, else a plain message
    bool accepted() const { return refusal.empty(); }

    static InputCheck accept(uint32_t value) { return {value, {}, true}; }
    static InputCheck refuse(std::string text, bool rangeError = true) { return {0, std::move(text), rangeError}; }
};

// A whole decimal number of at most nine digits; nullopt for anything else.
std::optional<uint32_t> parseDecimal(std::string_view text);
// A whole hexadecimal number of at most eight digits; nullopt for anything else.
std::optional<uint32_t> parseHex(std::string_view text);

// The single network address: 1..254 (JX6) or 1..255 (JX4).
InputCheck checkSingleAddress(const Generation& generation, std::string_view text);

// JX4 version 1: address 1..255 and/or subnet 0..255 as one value: bits
// 0..7 the address, 8..15 the subnet, bit 16 for the address only, bit 17
// for the subnet only.
InputCheck checkAddressAndSubnet(bool addressTicked, std::string_view address, bool subnetTicked,
                                 std::string_view subnet);

// A new password and its repeat: 0..999999999 (JX6) or 0..255 (JX4).
InputCheck checkPassword(const Generation& generation, std::string_view text, std::string_view repeat);

// A raw-memory address (hexadecimal, 16 bits) and a cell value (hexadecimal, 8 bits).
InputCheck checkMemoryAddress(std::string_view text);
InputCheck checkMemoryByte(std::string_view text);

// What the JX4 password and factory-number edits let through: digits and the
// letters the meter's own tools use there (the checks refuse the letters).
inline constexpr const char* kJx4NumberCharacters = "0123456789DNdn";

// A coefficient in first..last; `refusal` is the page's range message.
InputCheck checkCoefficient(std::string_view text, uint32_t first, uint32_t last, std::string refusal);

}  // namespace varkell::jx_visual
