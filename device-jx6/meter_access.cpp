#include "device-jx6/meter_access.h"

namespace varkell::jx6 {

std::optional<CellBytes> MeterAccess::readRam(uint16_t cell, uint8_t count) {
    return exchange(RequestKind::ReadRam, cell, count, {}, state_.password);
}

std::optional<CellBytes> MeterAccess::readEeprom(uint16_t cell, uint8_t count) {
    return exchange(RequestKind::ReadEeprom, cell, count, {}, state_.password);
}

bool MeterAccess::writeRam(uint16_t cell, std::span<const uint8_t> data) {
    if (data.size() > kMaxCells) return false;
    return exchange(RequestKind::WriteRam, cell, static_cast<uint8_t>(data.size()), data,
                    state_.password)
        .has_value();
}

bool MeterAccess::writeEeprom(uint16_t cell, std::span<const uint8_t> data) {
    return writeEepromWithPassword(cell, data, state_.password);
}

bool MeterAccess::writeEepromWithPassword(uint16_t cell, std::span<const uint8_t> data,
                                          uint32_t password) {
    if (data.size() > kMaxCells) return false;
    return exchange(RequestKind::WriteEeprom, cell, static_cast<uint8_t>(data.size()), data,
                    password)
        .has_value();
}

bool MeterAccess::sendCommand(uint16_t number, uint8_t parameter) {
    // The parameter travels in the low nibble of the kind byte only.
    if (parameter > kMaxCells) return false;
    return exchange(RequestKind::Command, number, parameter, {}, state_.password).has_value();
}

std::optional<CellBytes> MeterAccess::exchange(RequestKind kind, uint16_t cell, uint8_t count,
                                               std::span<const uint8_t> data, uint32_t password) {
    lastRefused_ = false;
    const RequestHead head{state_.networkAddress, state_.secondAddress, password};
    const auto request = encodeRequest(head, kind, cell, count, data);
    if (!request) return std::nullopt;
    // A request that never left must not pick up the answer to an earlier one.
    // Answers that come too late for their own request never reach this one:
    // the protocol library drops them before it sends.
    if (!link_.send(*request)) return std::nullopt;
    const auto answer = link_.receive();
    if (!answer) return std::nullopt;
    const AnswerCheck check = checkAnswer(*answer, kind, count);
    lastRefused_ = check == AnswerCheck::Refused;
    if (check != AnswerCheck::Accepted) return std::nullopt;
    if (!isRead(kind)) return CellBytes{};
    const auto cells = answerData(*answer, count);
    return CellBytes(cells.begin(), cells.end());
}

}  // namespace varkell::jx6
