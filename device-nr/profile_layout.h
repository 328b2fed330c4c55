#pragma once
// The load profile's intervals: their length and how far back the meter keeps
// them by the configuration's interval code, the grid a start time snaps to,
// the interval number within its day, and the request that reads them.

#include <cstdint>
#include <optional>
#include <vector>

#include "interfaces/records.h"

namespace varkell::nr {

struct IntervalGrid {
    int minutes = 60;   // interval length
    int keptDays = 124; // the oldest interval the meter keeps lies this far back
};

// nullopt for a code the meter does not define (only 0..2 are).
std::optional<IntervalGrid> intervalGrid(uint8_t intervalCode);

// The start of one interval: its day and its minute of the day, so that the
// date-time of every interval is built exactly, without adding up fractions.
class IntervalStart {
public:
    // `t` with seconds dropped and minutes moved down to the grid; nullopt when
    // `t` is no date-time of the calendar.
    static std::optional<IntervalStart> snapped(DateTime t, const IntervalGrid& grid);

    DateTime value() const;
    // The interval number within its day (hour·60/length + minute/length).
    uint8_t number(const IntervalGrid& grid) const;
    void advance(const IntervalGrid& grid);

    // Day, month and year - 2000 in BCD; nullopt outside the years 2000..2099.
    std::optional<std::vector<uint8_t>> dateBcd() const;

private:
    IntervalStart(DateTime day, int minuteOfDay) : day_(day), minuteOfDay_(minuteOfDay) {}
    DateTime day_;
    int minuteOfDay_;
};

// The data of the profile read: [day, month, year (BCD), interval number, count].
std::optional<std::vector<uint8_t>> profileRequest(const IntervalStart& start, const IntervalGrid& grid,
                                                   uint8_t count);

// 02:00 of the last Sunday of October: the start of the hour the change to
// winter time repeats.
DateTime octoberChangeStart(int year);

}  // namespace varkell::nr
