#pragma once
// The clock-correction codes the meter understands: code i corrects the
// clock by 0.1*i seconds a day, as if its quartz ran at the row's frequency.

#include <array>
#include <cstdint>

namespace varkell::jx6 {

struct CorrectionRow {
    double frequency = 0;   // Hz; 0 ends the list
    double correction = 0;  // seconds per day
    uint8_t code = 0;
};

inline constexpr std::size_t kCorrectionTableSize = 256;
inline constexpr std::size_t kCorrectionCodes = 127;

std::array<CorrectionRow, kCorrectionTableSize> correctionTable();

}  // namespace varkell::jx6
