#pragma once
// What the JX6 device library remembers between calls: the meter it talks
// to, the access level, and what the connection learnt about the meter.

#include <cstdint>
#include <string>

#include "interfaces/records.h"

namespace varkell::jx6 {

struct DeviceState {
    uint8_t networkAddress = 0;  // 255 makes the connection test the link first
    uint8_t secondAddress = 0;
    uint32_t password = 0;       // goes into every request
    // 0 at load; 3 after a connection or _SetUserType. Writes need 1, the
    // coefficient and factory-number writes 2, raw memory and the meter flag 3.
    uint8_t accessLevel = 0;
    bool connected = false;      // set by a successful connection; nothing clears it
    uint8_t configByte = 0;      // RAM 11 as read at connection or last written
    uint32_t divisor = 1;        // energy scale from the decimal code of configByte
    uint8_t modelCode = 0;       // EEPROM 140: 0, 16 or 32
    uint8_t variantCode = 0;     // EEPROM 141
    bool summerTime = false;     // bit 4 of RAM 36, refreshed by every date read
    DateTime lastClockValue = 0; // the meter clock as last read or written; not running

    // Stored from the connection parameters and read by nothing.
    intptr_t cell0 = 0;
    intptr_t cell2 = 0;
    intptr_t cell8 = 0;
    uint8_t userLevel = 0;
    std::string extraText;
};

inline constexpr uint8_t kBroadcastNetworkAddress = 255;

}  // namespace varkell::jx6
