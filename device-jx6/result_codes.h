/*
 * Numbers the outcomes the JX6 device library reports to its caller; success (255) and no error
 * (0) are separate codes.
 */
#pragma once
// Result codes of the JX6 device library; _GetErrorDescription explains them.

#include <cstdint>

namespace varkell::jx6::result {

// Success is 255, not 0, and the test bench checks connect results against 255.
inline constexpr uint8_t kOk = 255;
inline constexpr uint8_t kNoError = 0;
inline constexpr uint8_t kEnergyKindNotCounted = 1;
inline constexpr uint8_t kCommandFailed = 2;
inline constexpr uint8_t kCoefficientOutOfRange = 3;
inline constexpr uint8_t kInputError = 10;
inline constexpr uint8_t kClockDifferenceTooLarge = 15;
inline constexpr uint8_t kNoAnswer = 20;
inline constexpr uint8_t kNotOffered = 21;
inline constexpr uint8_t kLoadSwitchedOn = 31;
inline constexpr uint8_t kLoadSwitchedOff = 32;
inline constexpr uint8_t kLoadAlreadyOn = 33;
inline constexpr uint8_t kLoadAlreadyOff = 34;
inline constexpr uint8_t kWriteFailed = 35;
inline constexpr uint8_t kReadFailed = 36;
inline constexpr uint8_t kBadData = 37;
inline constexpr uint8_t kAccessRefused = 40;

}  // namespace varkell::jx6::result
