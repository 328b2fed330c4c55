#pragma once
// Every channel and exchange setting of the program, in one record that lives
// for the whole run, plus the window and view settings kept in config.ini.

#include <array>
#include <cstdint>
#include <string>

#include "interfaces/channel_plugin.h"

namespace varkell::host {

inline constexpr int kModemNumberSlots = 10;
inline constexpr std::size_t kModemNumberMaxLength = 100;

struct ModemSettings {
    std::array<std::string, kModemNumberSlots> numbers;  // saved phone numbers, cp1251
    int32_t numberIndex = -1;        // slot of the number to dial, -1 none
    int32_t tipNabora = 0;           // dialling: 0 pulse, 1 tone
    int32_t numPovtor = 3;           // redials 0..10
    int32_t waitTimeNextCall = 10;   // seconds before the next call
    int32_t waitTimeNoCall = 60;     // seconds to wait for an answer
    bool lineFree = false;           // wait for the free-line signal
};

struct ExchangeSettings {
    uint8_t connectTip = 1;   // ChannelKind of the line
    int32_t waitTime = 500;   // answer time-out for the meter, ms
    uint8_t numPovtor = 0;    // repeated requests 0..9
    uint8_t echo = 0;         // 0 no, 1 yes
};

struct ConnectionSettings {
    // The head passed by value to the channel plug-in. Its AddParameters
    // points into `addParameters`; call bindAddParameters() after changing it.
    PortSettings port{1, {0, 0, 0}, 2400, 4, 2, 0, 1, nullptr};
    std::string addParameters;
    ModemSettings modem;
    ExchangeSettings exchange;

    void bindAddParameters() { port.AddParameters = addParameters.c_str(); }
    void setAddParameters(std::string text) {
        addParameters = std::move(text);
        bindAddParameters();
    }
};

// Window and view settings of config.ini that the main window owns.
struct ProgramSettings {
    bool splashOff = false;  // [Programm] Splash: true starts without the splash
    int32_t mainWidth = 640;
    int32_t mainHeight = 480;
    int32_t mainStyle = 1;   // 1 normal, 2 minimized, 3 maximized
    bool bar1 = true;        // channel tool bar shown
    bool bar2 = true;        // meter tool bar shown
};

}  // namespace varkell::host
