#include "device-jx6/correction_table.h"

#include <cmath>

namespace varkell::jx6 {

namespace {

constexpr double kQuartzHz = 31250.0;

// Two rows whose printed frequency the meter's documentation rounds otherwise
// than the formula does; the plug-in shows these values.
double listedFrequency(std::size_t code, double computed) {
    if (code == 111) return 31254.02;
    if (code == 124) return 31254.49;
    return computed;
}

}  // namespace

std::array<CorrectionRow, kCorrectionTableSize> correctionTable() {
    std::array<CorrectionRow, kCorrectionTableSize> rows{};
    for (std::size_t i = 0; i < kCorrectionCodes; ++i) {
        const double correction = 0.1 * static_cast<double>(i);
        const double frequency = std::round(kQuartzHz * (1.0 + correction / 86400.0) * 100.0) / 100.0;
        rows[i] = {listedFrequency(i, frequency), correction, static_cast<uint8_t>(i)};
    }
    return rows;
}

}  // namespace varkell::jx6
