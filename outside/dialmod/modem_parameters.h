#pragma once
// The further-parameters text a modem channel receives with its settings:
// "0|" + phone number + "|" + dialling type + "|" + redials + "|" + seconds
// before the next call + "|" + seconds to wait for an answer + "|".

#include <cstdint>
#include <optional>
#include <string>

namespace varkell::dialmod {

struct ModemParameters {
    std::string number;     // dialling characters only
    bool tone = false;      // tone dialling, else pulse
    int redials = 3;        // further attempts after the first, 0..10
    int pauseSeconds = 10;  // before the next attempt
    int waitSeconds = 60;   // for CONNECT after dialling
};

// Digits, "+*#," and the letters W, P, T (either case): nothing that could
// end the dial command or start another one.
bool isDiallingNumber(const std::string& number);

struct ParametersCheck {
    int32_t code;  // kOk, kBadModemParameters or kBadPhoneNumber
    ModemParameters parameters;
};
ParametersCheck parseModemParameters(const char* text);

}  // namespace varkell::dialmod
