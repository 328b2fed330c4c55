#pragma once
// What differs between the meter groups that share the tariff image: how many
// switch points a day holds, how many tariffs the meter counts, whether a day
// keeps its 00:00 point (stored last), and how special dates are kept (all
// the year's dates in the first block, or each month's dates in its block).

#include <cstddef>

namespace varkell::visual {

enum class SpecialDatesLayout {
    YearInFirstBlock,  // up to 32 dates of the year in block 1, day types 0..3
    PerMonthBlock,     // the dates of month m in block m, day types 1..3
};

struct TariffRules {
    std::size_t pointsPerDay = 16;  // 16 or 12
    int tariffs = 8;                // tariffs offered: 8 or 4
    // The day keeps a 00:00 point: it cannot be deleted, clears leave it
    // with tariff 1, and sorting moves it behind the other points.
    bool midnightKept = false;
    SpecialDatesLayout datesLayout = SpecialDatesLayout::YearInFirstBlock;
    std::size_t datesPerList = 32;  // 32 a year, or 8 / 4 a month
};

// NR210 meters: 16 points, 32 dates a year; core type 1 counts 4 tariffs.
inline constexpr TariffRules kNrRules{16, 8, false, SpecialDatesLayout::YearInFirstBlock, 32};
inline constexpr TariffRules nrRules(int coreType) {
    TariffRules rules = kNrRules;
    if (coreType == 1) rules.tariffs = 4;
    return rules;
}
// JX meters: 12 points with the 00:00 point last, 4 tariffs, 8 (JX6) or 4
// (JX4) dates a month.
inline constexpr TariffRules kJx6Rules{12, 4, true, SpecialDatesLayout::PerMonthBlock, 8};
inline constexpr TariffRules kJx4Rules{12, 4, true, SpecialDatesLayout::PerMonthBlock, 4};

// The template editor's meter groups 1..4 (anything else is group 1).
inline constexpr TariffRules meterGroupRules(int group) {
    switch (group) {
    case 2: return kNrRules;
    case 3: return kJx6Rules;
    case 4: return kJx4Rules;
    default: return nrRules(1);
    }
}

}  // namespace varkell::visual
