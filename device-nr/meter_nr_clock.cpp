// The meter clock, its correction code and the correction table.

#include "device-nr/clock_codec.h"
#include "device-nr/correction_table.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"

namespace varkell::nr {

namespace {
// The answer must carry at least one byte. Only its first byte is kept as the code, and any
// further bytes are ignored.
constexpr uint16_t kReadCorrection = 0x10D;
constexpr uint16_t kWriteCorrection = 0x10E;
constexpr uint16_t kCorrectionMode = 0x12A;
}  // namespace

// An unknown kind byte returns kOk and leaves *value untouched. The current *value is also passed
// to decodeClockRead, and it is replaced only when decoding succeeds.
uint8_t MeterNr::readDateTime(uint8_t kindByte, DateTime* value) {
    const auto kind = clockKindFrom(kindByte);
    if (!kind) return result::kOk;  // no such clock part: nothing to read
    const auto answer = query(clockReadCommand(*kind), {}, 0);
    if (!answer) return result::kReadFailed;
    const auto decoded = decodeClockRead(*kind, *answer, *value);
    if (!decoded) return result::kReadFailed;
    *value = *decoded;
    return result::kOk;
}

uint8_t MeterNr::writeDateTime(uint8_t kindByte, DateTime value) {
    const auto kind = clockKindFrom(kindByte);
    if (!kind) return result::kOk;  // no such clock part: nothing to write
    const auto data = encodeClockWrite(*kind, value);
    if (!data) return result::kWriteFailed;
    if (perform(clockWriteCommand(*kind), *data, result::kWriteFailed) != result::kOk) {
        return result::kWriteFailed;
    }
    // After the meter accepts the write, the cached clock moves to what clockAfterWrite derives
    // from its current reading and the written value. Later reads that use meterClock_ then see
    // the new time without asking the meter.
    meterClock_.set(clockAfterWrite(*kind, meterClock_.now(), value));
    return result::kOk;
}

uint8_t MeterNr::readClockCorrection(uint8_t* code) {
    const auto answer = query(kReadCorrection, {}, 1);
    if (!answer) return result::kReadFailed;
    *code = (*answer)[0];
    return result::kOk;
}

uint8_t MeterNr::writeClockCorrection(uint8_t code) {
    const uint8_t data[] = {code};
    return perform(kWriteCorrection, data, result::kWriteFailed);
}

uint8_t MeterNr::setTimeCorrectionMode(uint8_t value) { return switchCommand(kCorrectionMode, value); }

// No exchange with the meter happens here. The table is chosen by the core type kept from the last
// identity read.
uint8_t MeterNr::getCorrectionTable(std::span<ClockCorrectionEntry, kCorrectionTableRows> rows) const {
    return fillCorrectionTable(identity().CoreType, rows) ? result::kOk : result::kReadFailed;
}

}  // namespace varkell::nr
