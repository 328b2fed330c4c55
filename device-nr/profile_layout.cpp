/*
 * Turns the configuration's interval code into a grid, snaps times to it, and steps from one
 * interval start to the next across midnight. It also encodes the date and interval number a
 * profile read starts from, and finds the start of the October repeated hour.
 */
#include "device-nr/profile_layout.h"

#include "device-nr/date_time.h"

namespace varkell::nr {

namespace {
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kSunday = 0;
}  // namespace

std::optional<IntervalGrid> intervalGrid(uint8_t intervalCode) {
    switch (intervalCode) {
        case 0: return IntervalGrid{60, 124};
        case 1: return IntervalGrid{30, 62};
        case 2: return IntervalGrid{15, 31};
        default: return std::nullopt;
    }
}

std::optional<IntervalStart> IntervalStart::snapped(DateTime t, const IntervalGrid& grid) {
    if (!isSplittable(t)) return std::nullopt;
    const CalendarTime f = splitDateTime(t);
    const int minute = f.hour * 60 + f.minute;
    // Example: 14:47 on a 15-minute grid is minute 887, which snaps to 885 = 14:45, whose number
    // is 885 / 15 = 59.
    return IntervalStart(datePart(t), minute - minute % grid.minutes);
}

DateTime IntervalStart::value() const {
    return day_ + *makeTime(minuteOfDay_ / 60, minuteOfDay_ % 60, 0);
}

uint8_t IntervalStart::number(const IntervalGrid& grid) const {
    return static_cast<uint8_t>(minuteOfDay_ / grid.minutes);
}

void IntervalStart::advance(const IntervalGrid& grid) {
    minuteOfDay_ += grid.minutes;
    // Example: 23:45 plus 15 minutes reaches 1440, so the minute wraps to 0 and the day moves on
    // by one.
    if (minuteOfDay_ >= kMinutesPerDay) {
        minuteOfDay_ -= kMinutesPerDay;
        day_ += 1;
    }
}

std::optional<std::vector<uint8_t>> IntervalStart::dateBcd() const {
    const CalendarTime f = splitDateTime(day_);
    if (f.year < 2000 || f.year > 2099) return std::nullopt;
    return std::vector<uint8_t>{toBcd(f.day), toBcd(f.month), toBcd(f.year - 2000)};
}

std::optional<std::vector<uint8_t>> profileRequest(const IntervalStart& start, const IntervalGrid& grid,
                                                   uint8_t count) {
    auto data = start.dateBcd();
    if (!data) return std::nullopt;
    data->push_back(start.number(grid));
    data->push_back(count);
    return data;
}

DateTime octoberChangeStart(int year) {
    DateTime day = makeDate(year, 10, 31).value_or(0);
    while (weekdayOf(day) != kSunday) day -= 1;
    return day + *makeTime(2, 0, 0);
}

}  // namespace varkell::nr
