#pragma once
// The simulated NR530 interface converter: its identity, registers, access
// password and session, answering the command set of
// protocol-nr530/link/converter_commands.h. Thread-safe: the endpoint's
// thread asks it while a test reads and changes its state.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol-nr530/link/converter_commands.h"
#include "sim/faults.h"

namespace varkell::sim {

class Nr530Converter {
public:
    using Register = nr530::converter::Register;
    using Value = std::array<uint8_t, nr530::converter::kTextSize>;

    Nr530Converter();

    // One request payload; the answer payload, or nullopt when the converter
    // stays silent (the request is for another address or too short, or a
    // Silence fault). Applies Silence, Refusal (answers Busy) and ShortAnswer
    // (the answer lacks its last byte) from the front of `faults`.
    std::optional<std::vector<uint8_t>> handleRequest(std::span<const uint8_t> request,
                                                      FaultQueue* faults = nullptr);

    // Switches the converter off and on: the session closes and the written
    // registers not yet applied are lost. Returns the text burst it sends.
    std::vector<uint8_t> powerUp();
    // The settings text of the burst (Windows-1251 lines ended by CR LF).
    std::string settingsText() const;

    // State for tests. number() and text() give the registers as written.
    uint8_t number(Register id) const;
    std::string text(Register id) const;
    uint8_t address() const;  // the applied network address
    std::string password() const;
    bool sessionOpen() const;
    int appliedCount() const;
    void setPassword(const std::string& password);
    void setNumber(Register id, uint8_t value);  // written and applied
    // The device type its identity reports (kNr530Type unless changed).
    void setDeviceType(uint8_t type);
    // Every request payload addressed to it, in order.
    std::vector<std::vector<uint8_t>> requests() const;

private:
    using Status = nr530::converter::Status;

    struct Answer {
        Status status = Status::Ok;
        std::vector<uint8_t> data;
    };

    Answer execute(uint8_t command, std::span<const uint8_t> data);
    Answer readRegister(std::span<const uint8_t> data) const;
    Answer writeRegister(std::span<const uint8_t> data);
    std::vector<uint8_t> identity() const;
    std::string settingsTextLocked() const;

    mutable std::mutex mutex_;
    std::array<Value, 256> written_{};
    std::array<Value, 256> applied_{};
    std::string password_ = "12345678";
    bool session_ = false;
    int appliedCount_ = 0;
    uint8_t deviceType_ = nr530::converter::kNr530Type;
    std::vector<std::vector<uint8_t>> requests_;
};

}  // namespace varkell::sim
