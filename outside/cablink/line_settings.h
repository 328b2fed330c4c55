#pragma once
// The line settings the channel takes from a PortSettings record, checked
// field by field before anything touches a device.

#include <cstdint>
#include <optional>

#include "interfaces/channel_plugin.h"

namespace varkell::cablink {

enum class Parity { None, Odd, Even };

// How RTS is driven. The program-driven modes turn an RS-485 adapter's
// transmitter on for exactly the time the program sends.
enum class RtsControl {
    None,      // left as the driver sets it
    Hardware,  // RTS/CTS handshake by the driver
    Direct,    // RTS raised while sending, dropped otherwise
    Inverse,   // RTS dropped while sending, raised otherwise
};

struct LineSettings {
    int portNumber = 1;
    uint32_t baudRate = 2400;
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2
    Parity parity = Parity::None;
    RtsControl rts = RtsControl::Hardware;
    bool echo = false;  // remove the echo of what we send from what we receive

    bool operator==(const LineSettings&) const = default;
};

struct SettingsCheck {
    int32_t code;           // kOk or the reason the record was refused
    LineSettings settings;  // meaningful only with kOk
};

// Checks every field; the AddParameters text is read here and not kept.
SettingsCheck checkPortSettings(const PortSettings& record);

// The echo flag of the further-parameters text: "0|" or "1|"; a null or empty
// text means no echo. nullopt for anything else.
std::optional<bool> parseEchoFlag(const char* addParameters);

// Whether the channel offers this rate at all (the line itself may still
// refuse it when the port opens).
bool isOfferedBaudRate(uint32_t baudRate);

}  // namespace varkell::cablink
