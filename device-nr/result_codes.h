#pragma once
// The result codes of the device library and their texts.

#include <cstdint>
#include <string_view>

namespace varkell::nr {

namespace result {
inline constexpr uint8_t kOk = 255;
inline constexpr uint8_t kNotConnected = 2;      // also: the exchange failed
inline constexpr uint8_t kAlreadyConnected = 3;
inline constexpr uint8_t kBadInput = 10;
inline constexpr uint8_t kBadAddress = 11;
inline constexpr uint8_t kNoAnswer = 20;
inline constexpr uint8_t kNotOffered = 21;
inline constexpr uint8_t kWriteFailed = 35;
inline constexpr uint8_t kReadFailed = 36;
inline constexpr uint8_t kAccessRefused = 40;  // the meter answered and refused the password
inline constexpr int32_t kEnergyKindNotCounted = 1;  // the answer of the time-correction stub
}  // namespace result

// The text of a result code, UTF-8.
std::string_view errorTextUtf8(int32_t code);

}  // namespace varkell::nr
