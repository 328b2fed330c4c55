#pragma once
// The four memory-access routines and the command routine every JX6
// operation goes through: one request, one checked answer.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device-jx6/device_state.h"
#include "device-jx6/link.h"
#include "device-jx6/request_frame.h"

namespace varkell::jx6 {

using CellBytes = std::vector<uint8_t>;

class MeterAccess {
public:
    MeterAccess(Link& link, const DeviceState& state) : link_(link), state_(state) {}

    // d1..dn, or nullopt when the request failed (no answer, refused, short).
    std::optional<CellBytes> readRam(uint16_t cell, uint8_t count);
    std::optional<CellBytes> readEeprom(uint16_t cell, uint8_t count);
    bool writeRam(uint16_t cell, std::span<const uint8_t> data);
    bool writeEeprom(uint16_t cell, std::span<const uint8_t> data);
    // A write carrying another password than the library's for this one request.
    bool writeEepromWithPassword(uint16_t cell, std::span<const uint8_t> data, uint32_t password);
    // True when the meter answered and did not refuse.
    bool sendCommand(uint16_t number, uint8_t parameter);
    // Whether the meter answered the last request and refused it.
    bool lastRefused() const { return lastRefused_; }

private:
    std::optional<CellBytes> exchange(RequestKind kind, uint16_t cell, uint8_t count,
                                      std::span<const uint8_t> data, uint32_t password);

    Link& link_;
    const DeviceState& state_;
    bool lastRefused_ = false;
};

}  // namespace varkell::jx6
