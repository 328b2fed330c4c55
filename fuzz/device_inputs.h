#pragma once
// Argument values for the device fuzzers.

#include <cstring>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace varkell::fuzz {

// A plain record filled from the input (zeros where the input ends).
template <typename Record>
Record record(ByteReader& in) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record value{};
    const std::vector<uint8_t> bytes = in.bytes(sizeof(Record));
    if (!bytes.empty()) std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

// A floating-point argument: mostly ordinary numbers, sometimes any bit
// pattern (NaN, infinities, huge values), as a caller might pass.
inline double number(ByteReader& in) {
    const uint8_t kind = in.byte();
    if (kind & 0x80) return record<double>(in);
    return static_cast<double>(static_cast<int32_t>(in.dword())) / (1 + (kind & 0x7F));
}

// A date-time argument: days since 1899-12-30 around the present, or any bits.
inline double dateTime(ByteReader& in) {
    const uint8_t kind = in.byte();
    if (kind & 0x80) return record<double>(in);
    return 36000.0 + in.word() + in.word() / 65536.0;
}

}  // namespace varkell::fuzz
