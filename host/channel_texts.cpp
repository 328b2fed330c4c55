/*
 * Turns channel settings into the texts shown to the user or handed to a channel plug-in, and
 * checks what the user typed in the channel dialog. modemParameters runs the chosen stored number
 * through dialledNumber before joining the modem fields with "|". parsePortNumber builds on
 * parseInteger, and storeTypedNumber files a typed number into the fixed slots of ModemSettings.
 */
#include "host/channel_texts.h"

#include <charconv>
#include <cstring>

namespace varkell::host {

std::string portStatusText(const PortSettings& port) {
    static const char* const kParity[] = {"N", "PN", "PC"};
    static const char* const kStops[] = {"1", "1.5", "2"};
    // ByteSize is a combo index, so adding 4 gives the bit count: ByteSize 4 with Parity 0 and
    // StopBits 2 ends in "8N2".
    std::string text = "Порт: COM" + std::to_string(port.PortNumber) + " " +
                       std::to_string(port.BaudRate) + " " + std::to_string(port.ByteSize + 4);
    // An index past the tables shows "?" instead of reading beyond them.
    text += port.Parity < 3 ? kParity[port.Parity] : "?";
    text += port.StopBits < 3 ? kStops[port.StopBits] : "?";
    return text;
}

std::optional<std::string> dialledNumber(const std::string& typed) {
    std::string dialled;
    bool digit = false;
    // "+7 (495) 123-45-67" gives "+74951234567", while "W,," has no digit and gives nullopt.
    for (char c : typed) {
        const bool isDigit = c >= '0' && c <= '9';
        if (isDigit || std::strchr("+*#,WwPpTt", c) != nullptr) dialled += c;
        digit = digit || isDigit;
    }
    if (!digit) return std::nullopt;
    return dialled;
}

std::optional<std::string> modemParameters(const ModemSettings& modem, std::string* errorUtf8) {
    // Slot 0 holding "8 800 1", with tone dialling, 3 redials, 10 and 60 seconds, gives
    // "0|88001|1|3|10|60|".
    if (modem.numberIndex < 0 || modem.numberIndex >= kModemNumberSlots ||
        modem.numbers[static_cast<std::size_t>(modem.numberIndex)].empty()) {
        if (errorUtf8) *errorUtf8 = "Не выбран номер телефона для дозвона!";
        return std::nullopt;
    }
    const auto number = dialledNumber(modem.numbers[static_cast<std::size_t>(modem.numberIndex)]);
    if (!number) {
        if (errorUtf8) *errorUtf8 = kNothingToDialText;
        return std::nullopt;
    }
    return "0|" + *number + "|" + std::to_string(modem.tipNabora) + "|" +
           std::to_string(modem.numPovtor) + "|" + std::to_string(modem.waitTimeNextCall) + "|" +
           std::to_string(modem.waitTimeNoCall) + "|";
}

std::string echoParameters(int echoIndex) { return std::to_string(echoIndex) + "|"; }

std::optional<int64_t> parseInteger(const std::string& text, int64_t low, int64_t high) {
    // Nothing but digits: a blank, a sign or a separator is no part of a
    // whole number the user typed (std::from_chars would take a "-").
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a digit run beyond int64 as an error, so a 20-digit text gives nullopt
    // rather than a wrapped value.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<uint8_t> parsePortNumber(const std::string& text) {
    // "COM12" gives 12, while "COM", "COM0" and "COM256" give nullopt.
    if (text.size() < 4 || text.compare(0, 3, "COM") != 0) return std::nullopt;
    auto number = parseInteger(text.substr(3), 1, 255);
    if (!number) return std::nullopt;
    return static_cast<uint8_t>(*number);
}

bool storeTypedNumber(ModemSettings& modem, const std::string& number) {
    if (number.empty()) return false;
    // The number is cut to 100 characters before comparing, so a retyped overlong number matches
    // its stored form. A match anywhere wins over an earlier empty slot, so no number is stored
    // twice. When every slot holds another number, numberIndex stays as it was.
    const std::string cut = number.substr(0, kModemNumberMaxLength);
    for (int slot = 0; slot < kModemNumberSlots; ++slot) {
        if (modem.numbers[slot] == cut) {
            modem.numberIndex = slot;
            return true;
        }
    }
    for (int slot = 0; slot < kModemNumberSlots; ++slot) {
        if (modem.numbers[slot].empty()) {
            modem.numbers[slot] = cut;
            modem.numberIndex = slot;
            return true;
        }
    }
    return false;
}

}  // namespace varkell::host
