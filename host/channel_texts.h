#pragma once
// Texts built from the channel settings: the status-bar port text, the
// parameter text handed to a modem channel plug-in, and the parsing of what
// the user typed into the channel dialog.

#include <cstdint>
#include <optional>
#include <string>

#include "host/connection_settings.h"

namespace varkell::host {

// "Порт: COM1 2400 8N2" (UTF-8).
std::string portStatusText(const PortSettings& port);

// What the modem dials of a phone number as the user typed it: its digits
// and the characters of the dial command, "+*#," and the wait, pulse and
// tone letters W, P, T, in their order. Blanks, dashes, brackets and any
// other character are left out: they are the user's way of writing the
// number, and anything else ("|", control characters) would shift the
// fields of the parameter text or reach the modem as a command of its own.
// nullopt when the text holds no digit: there is nothing to dial.
std::optional<std::string> dialledNumber(const std::string& typed);
inline constexpr const char* kNothingToDialText =
    "В номере телефона нет цифр для набора. Введите номер, например +7 495 123-45-67.";

// "0|" + number + "|" + dialling type + "|" + redials + "|" + seconds before
// the next call + "|" + seconds to wait for an answer + "|", from the number
// in slot NumberIndex as the modem dials it. nullopt with `errorUtf8` when no
// number is chosen or the number holds nothing to dial.
std::optional<std::string> modemParameters(const ModemSettings& modem, std::string* errorUtf8);

// The echo flag text of the direct kinds: "0|" or "1|".
std::string echoParameters(int echoIndex);

// The number of the port in the port box: "COM12" gives 12; nullopt for
// any text that is not "COM" and a number 1..255 (a text too short to hold
// one is no port either).
std::optional<uint8_t> parsePortNumber(const std::string& text);
// A whole number the user typed: nothing but decimal digits, its value
// within [low, high]; nullopt for anything else (empty, a blank, a sign).
std::optional<int64_t> parseInteger(const std::string& text, int64_t low, int64_t high);

// Stores a newly typed number in the first empty slot (or the slot already
// holding the same number) and makes it the number to dial. Returns false
// when the number is empty or all slots are taken by other numbers.
bool storeTypedNumber(ModemSettings& modem, const std::string& number);

}  // namespace varkell::host
