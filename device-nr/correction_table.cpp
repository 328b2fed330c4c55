/*
 * Fills a caller's fixed-size table of clock-correction codes for a meter core type. Core type 1
 * is computed from a formula and core type 2 is copied from a measured table. fillCorrectionTable
 * first zeroes the frequency and correction of every row and then dispatches on the core type.
 * Rows a fill does not reach keep those zeros.
 */
#include "device-nr/correction_table.h"

#include <array>
#include <cstdlib>

namespace varkell::nr {

namespace {

// Core type 1: the code sets a trim of 0.07110656 on the 32768 divider.
void fillCore1(std::span<ClockCorrectionEntry, kCorrectionTableRows> rows) {
    // Rows run over j = -63..63: codes 127 down to 65, then 0, then 1 to 63, which makes 127 rows
    // in all.
    std::size_t row = 0;
    auto put = [&](int j, uint8_t code) {
        rows[row].Code = code;
        // Each step of j shifts the correction by -0.1875, and the frequency is 1,024,000,000 /
        // (32768 + 0.07110656 * j). Example: j = 1 gives code 1, correction -0.1875 and about
        // 31249.93; j = -1 gives code 65, +0.1875 and about 31250.07.
        rows[row].Correction = -0.1875 * j;
        rows[row].Frequency = 1'024'000'000.0 / (32768.0 + 0.07110656 * j);
        ++row;
    };
    for (int j = -63; j <= -1; ++j) put(j, static_cast<uint8_t>(64 + std::abs(j)));
    // The j = 0 row is written directly: 1,024,000,000 / 32768 is exactly 31250, under code 0.
    rows[row].Code = 0;
    rows[row].Correction = 0;
    rows[row].Frequency = 31250;
    ++row;
    for (int j = 1; j <= 63; ++j) put(j, static_cast<uint8_t>(j));
}

// Core type 2: measured values, indexed by position j (j = code for codes
// 32..63, j = 32 - code below).
struct Core2Row {
    uint8_t code;
    double correction;
    double frequency;
};
// There are 63 rows: codes 63 down to 32, then 1 to 31, with no code 0. Code 32 is the
// zero-correction row at 31250.00.
constexpr std::array<Core2Row, 63> kCore2Rows{{
    {63, 10.9, 31253.94}, {62, 10.5, 31253.81}, {61, 10.2, 31253.69}, {60, 9.8, 31253.56},
    {59, 9.5, 31253.43},  {58, 9.1, 31253.31},  {57, 8.8, 31253.18},  {56, 8.4, 31253.05},
    {55, 8.1, 31252.92},  {54, 7.7, 31252.80},  {53, 7.4, 31252.67},  {52, 7.0, 31252.54},
    {51, 6.7, 31252.42},  {50, 6.3, 31252.29},  {49, 6.0, 31252.16},  {48, 5.6, 31252.03},
    {47, 5.3, 31251.91},  {46, 4.9, 31251.78},  {45, 4.6, 31251.65},  {44, 4.2, 31251.53},
    {43, 3.9, 31251.40},  {42, 3.5, 31251.27},  {41, 3.2, 31251.14},  {40, 2.8, 31251.02},
    {39, 2.5, 31250.89},  {38, 2.1, 31250.76},  {37, 1.8, 31250.64},  {36, 1.4, 31250.51},
    {35, 1.1, 31250.38},  {34, 0.7, 31250.25},  {33, 0.4, 31250.13},  {32, 0.0, 31250.00},
    {1, -0.2, 31249.94},  {2, -0.4, 31249.87},  {3, -0.5, 31249.81},  {4, -0.7, 31249.75},
    {5, -0.9, 31249.68},  {6, -1.1, 31249.62},  {7, -1.2, 31249.56},  {8, -1.4, 31249.49},
    {9, -1.6, 31249.43},  {10, -1.8, 31249.36}, {11, -1.9, 31249.30}, {12, -2.1, 31249.24},
    {13, -2.3, 31249.17}, {14, -2.5, 31249.11}, {15, -2.6, 31249.05}, {16, -2.8, 31248.98},
    {17, -3.0, 31248.92}, {18, -3.2, 31248.86}, {19, -3.3, 31248.79}, {20, -3.5, 31248.73},
    {21, -3.7, 31248.67}, {22, -3.9, 31248.60}, {23, -4.0, 31248.54}, {24, -4.2, 31248.47},
    {25, -4.4, 31248.41}, {26, -4.6, 31248.35}, {27, -4.7, 31248.28}, {28, -4.9, 31248.22},
    {29, -5.1, 31248.16}, {30, -5.3, 31248.09}, {31, -5.4, 31248.03},
}};

void fillCore2(std::span<ClockCorrectionEntry, kCorrectionTableRows> rows) {
    // Copies into the first 63 rows in table order; later rows keep the zeros fillCorrectionTable
    // wrote.
    for (std::size_t i = 0; i < kCore2Rows.size(); ++i) {
        rows[i].Code = kCore2Rows[i].code;
        rows[i].Correction = kCore2Rows[i].correction;
        rows[i].Frequency = kCore2Rows[i].frequency;
    }
}

}  // namespace

bool fillCorrectionTable(uint8_t coreType, std::span<ClockCorrectionEntry, kCorrectionTableRows> rows) {
    // Only Frequency and Correction are zeroed. The Code of a row that no fill reaches keeps
    // whatever value it held before the call.
    for (auto& row : rows) {
        row.Frequency = 0;
        row.Correction = 0;
    }
    switch (coreType) {
        case 1: fillCore1(rows); return true;
        case 2: fillCore2(rows); return true;
        default: return false;
    }
}

}  // namespace varkell::nr
