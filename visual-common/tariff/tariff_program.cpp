/*
 * Editing rules for a tariff image's day schedules and special dates, under the limits of a meter
 * group. A day is an array of point slots in which tariff 0 marks an empty slot. A date block is
 * an array of entries in which date 0.0 marks a free entry. Each point edit ends in sortSchedule
 * (compact, sort by time, merge equal neighbours, optionally move midnight last). Each date edit
 * ends in sortSpecialDates, which reorders every block. programFits checks an image against a
 * group's rules, and programSteps gives the order of schedules and date blocks.
 */
#include "visual-common/tariff/tariff_program.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/date_time.h"

namespace varkell::visual {

namespace {

// addPoint refuses tariffs above 8, matching the chart's eight series.
constexpr std::size_t kMaxTariff = 8;

// Tariff 0 is what marks a slot empty. Its time is reset to 0.0 as well.
void emptySlot(TarifPoint& point) {
    point.Time = 0.0;
    point.Tariff = 0;
}

// Slot `from` leaves the day; the later slots move up one place and the last
// slot becomes empty.
void removeSlot(DaySchedule& day, std::size_t from) {
    // For example, removing slot 1 from [A,B,C,empty…] gives [A,C,empty…].
    for (std::size_t k = from; k + 1 < kPointsPerDay; ++k) day.Points[k] = day.Points[k + 1];
    emptySlot(day.Points[kPointsPerDay - 1]);
}

// Used slots move to the front and keep their order, for example tariffs [1,0,2,0] become
// [1,2,0,0]. Every slot after them is emptied.
void compact(DaySchedule& day) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < kPointsPerDay; ++i) {
        if (day.Points[i].Tariff == 0) continue;
        if (i != used) day.Points[used] = day.Points[i];
        ++used;
    }
    for (std::size_t i = used; i < kPointsPerDay; ++i) emptySlot(day.Points[i]);
}

void mergeEqualNeighbours(DaySchedule& day) {
    std::size_t i = 0;
    while (i + 1 < kPointsPerDay) {
        // After a removal i stays put, so a run collapses to its first point: tariffs [1,1,1,2]
        // become [1,2].
        if (day.Points[i].Tariff != 0 && day.Points[i].Tariff == day.Points[i + 1].Tariff) {
            removeSlot(day, i + 1);
        } else {
            ++i;
        }
    }
}

// A 00:00 point in slot 0 goes behind the last used point of the first
// `limit` slots.
void moveMidnightLast(DaySchedule& day, std::size_t limit) {
    // Example: 00:00 t1, 06:00 t2, 18:00 t1 becomes 06:00 t2, 18:00 t1, 00:00 t1. When more points
    // are used than `limit`, midnight lands in slot limit-1 and the slots after it are left
    // untouched.
    if (day.Points[0].Tariff == 0 || minuteOfDay(day.Points[0].Time) != 0) return;
    const TarifPoint midnight = day.Points[0];
    std::size_t k = 1;
    while (k < limit && k < kPointsPerDay && day.Points[k].Tariff != 0) {
        day.Points[k - 1] = day.Points[k];
        ++k;
    }
    day.Points[k - 1] = midnight;
}

// Date 0.0 is the only mark of a free entry.
bool isFree(const SpecialDateEntry& entry) { return entry.Date == 0.0; }

// Dates compare by month and day: a meter keeps no year, and files written
// with other years must still match and order as the meter would.
int monthDay(DateTime date) {
    if (!platform::isSplittable(date)) return 0;
    const auto split = platform::splitDateTime(date);
    // Days are at most 31, so month*32+day is unique and ordered: 7 January gives 39 and 1
    // February gives 65. A date that cannot be split gives 0 and sorts first.
    return split.month * 32 + split.day;
}

void compactAndSort(SpecialDateBlock& dates) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < kSpecialDatesPerMonth; ++i) {
        if (isFree(dates[i])) continue;
        if (i != used) dates[used] = dates[i];
        ++used;
    }
    // The freed entries keep their other bytes; only the date marks them free.
    for (std::size_t i = used; i < kSpecialDatesPerMonth; ++i) dates[i].Date = 0.0;
    // Compaction has already put the free entries last, and a candidate moves only to a used
    // entry, so used entries fill the front in month-day order.
    for (std::size_t i = 0; i + 1 < kSpecialDatesPerMonth; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < kSpecialDatesPerMonth; ++j) {
            if (!isFree(dates[j]) && monthDay(dates[candidate].Date) > monthDay(dates[j].Date)) candidate = j;
        }
        std::swap(dates[i], dates[candidate]);
    }
}

// Blocks and months are numbered 1..kTariffMonths.
bool validBlock(int block) { return block >= 1 && block <= static_cast<int>(kTariffMonths); }

// The smaller of the group's count and the stored capacity, so a group that claims more never
// indexes past the arrays.
std::size_t pointLimit(const TariffRules& rules) { return std::min(rules.pointsPerDay, kPointsPerDay); }
std::size_t dateLimit(const TariffRules& rules) { return std::min(rules.datesPerList, kSpecialDatesPerMonth); }

}  // namespace

int minuteOfDay(DateTime time) {
    // Non-finite times count as 00:00. floor keeps the fraction in 0..1 for negative values too:
    // -0.25 gives 0.75, which is 1080 (18:00).
    if (!std::isfinite(time)) return 0;
    const double fraction = time - std::floor(time);
    // Rounding can reach 1440, for example 0.99972 × 1440 ≈ 1439.6. The modulo turns it into 0.
    return static_cast<int>(std::llround(fraction * kMinutesPerDay) % kMinutesPerDay);
}

// The inverse of minuteOfDay as a day fraction: 450 gives 0.3125.
DateTime timeOfMinute(int minute) { return static_cast<double>(minute) / kMinutesPerDay; }

std::optional<int> parseTimeOfDay(std::string_view text) {
    // Exactly five characters with digits around the colon: "9:30" and "24:00" are refused.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::string formatTimeOfDay(int minute) {
    // Expects 0..1439, so each part has two digits.
    const int hours = minute / 60;
    const int minutes = minute % 60;
    return {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
            static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

std::optional<DateTime> specialDate(int month, int day, int year) { return platform::makeDate(year, month, day); }

long long dayNumber(DateTime date) {
    // Non-finite or huge values give 0, which addSpecialDate refuses as below 1.
    if (!std::isfinite(date) || std::fabs(date) > 1e15) return 0;
    return std::llround(std::floor(date));
}

std::size_t listedPoints(const DaySchedule& day, std::size_t limit) {
    std::size_t count = 0;
    while (count < kPointsPerDay && count < limit && day.Points[count].Tariff != 0) ++count;
    return count;
}

std::size_t endPoint(const DaySchedule& day) {
    const std::size_t used = listedPoints(day, kPointsPerDay);
    // Index of the first empty slot, or 0 when every slot is used. Five used slots give 5.
    return used == kPointsPerDay ? 0 : used;
}

void sortByTime(DaySchedule& day) {
    for (std::size_t i = 0; i < kPointsPerDay; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < kPointsPerDay; ++j) {
            // Only used slots become candidates, and the strict comparison keeps the current slot
            // when times are equal. sortSchedule compacts first, so the empty slots, which read
            // 00:00, already sit behind.
            if (day.Points[j].Tariff != 0 &&
                minuteOfDay(day.Points[candidate].Time) > minuteOfDay(day.Points[j].Time)) {
                candidate = j;
            }
        }
        std::swap(day.Points[i], day.Points[candidate]);
    }
}

void sortSchedule(DaySchedule& day, const TariffRules& rules) {
    // Order matters. Compacting first keeps empty slots out of the sort. Merging after the sort
    // joins neighbours in time. Moving midnight comes last because the sort brings 00:00 to the
    // front. Example: 12:00 t1, 00:00 t2, 06:00 t2 sorts to 00:00 t2, 06:00 t2, 12:00 t1, merges
    // to 00:00 t2, 12:00 t1, and becomes 12:00 t1, 00:00 t2.
    compact(day);
    sortByTime(day);
    mergeEqualNeighbours(day);
    if (rules.midnightKept) moveMidnightLast(day, pointLimit(rules));
}

PointEdit addPoint(DaySchedule& day, int minute, uint8_t tariff, const TariffRules& rules) {
    if (minute < 0 || minute >= kMinutesPerDay || tariff == 0 || tariff > kMaxTariff) return PointEdit::Invalid;
    const std::size_t limit = pointLimit(rules);
    std::size_t used = 0;
    std::optional<std::size_t> sameTime;
    // Only slots below the limit are counted and searched. The first slot with the same minute is
    // the one changed.
    for (std::size_t k = 0; k < limit; ++k) {
        const TarifPoint& point = day.Points[k];
        if (point.Tariff == 0) continue;
        ++used;
        if (!sameTime && minuteOfDay(point.Time) == minute) sameTime = k;
    }
    // A point at the same time changes its tariff instead of adding a second point. The re-sort
    // may then merge it with a neighbour.
    if (sameTime) {
        TarifPoint& point = day.Points[*sameTime];
        if (point.Tariff == tariff) return PointEdit::Exists;
        point.Tariff = tariff;
        sortSchedule(day, rules);
        return PointEdit::Changed;
    }
    // Full once every slot below the limit is used. Points stored past the limit are not counted
    // here.
    if (used >= limit) return PointEdit::DayFull;
    for (std::size_t k = 0; k < limit; ++k) {
        if (day.Points[k].Tariff != 0) continue;
        day.Points[k].Time = timeOfMinute(minute);
        day.Points[k].Tariff = tariff;
        break;
    }
    sortSchedule(day, rules);
    return PointEdit::Added;
}

bool deletePoint(DaySchedule& day, std::size_t slot, const TariffRules& rules) {
    // Any listed point: the lists show a day whole, points past the limit too.
    if (slot >= listedPoints(day, kPointsPerDay)) return false;
    TarifPoint& point = day.Points[slot];
    // Where midnightKept holds, the 00:00 point cannot be deleted.
    if (rules.midnightKept && minuteOfDay(point.Time) == 0) return false;
    emptySlot(point);
    sortSchedule(day, rules);
    return true;
}

// From the last slot down: sorting compacts the day, so a point behind an
// emptied slot would otherwise move into it.
std::vector<TarifPoint> dropPointsPastLimit(DaySchedule& day, const TariffRules& rules) {
    const DaySchedule before = day;
    // Slots are emptied from the last down to pointLimit, with a re-sort after each, for example
    // slots 15, 14, 13 and 12 for a limit of 12 out of 16.
    for (std::size_t k = kPointsPerDay; k-- > pointLimit(rules);) {
        emptySlot(day.Points[k]);
        sortSchedule(day, rules);
    }
    // What the day held before and holds no more, each point counted once.
    std::vector<TarifPoint> left;
    // The lost points are found by comparing the days before and after, matched by tariff and
    // minute, rather than by the slots emptied. This is because merging during the re-sort can
    // also remove points.
    for (const TarifPoint& point : day.Points) {
        if (point.Tariff != 0) left.push_back(point);
    }
    std::vector<TarifPoint> lost;
    for (const TarifPoint& point : before.Points) {
        if (point.Tariff == 0) continue;
        const auto same = std::find_if(left.begin(), left.end(), [&point](const TarifPoint& kept) {
            return kept.Tariff == point.Tariff && minuteOfDay(kept.Time) == minuteOfDay(point.Time);
        });
        if (same != left.end()) {
            left.erase(same);
        } else {
            lost.push_back(point);
        }
    }
    // Ordered by time for the message.
    std::stable_sort(lost.begin(), lost.end(), [](const TarifPoint& a, const TarifPoint& b) {
        return minuteOfDay(a.Time) < minuteOfDay(b.Time);
    });
    return lost;
}

void clearDay(DaySchedule& day, const TariffRules& rules) {
    for (TarifPoint& point : day.Points) emptySlot(point);
    // The emptied slot 0 already reads 00:00, so setting tariff 1 leaves one midnight point with
    // tariff 1.
    if (rules.midnightKept) day.Points[0].Tariff = 1;
}

void keepOneMidnight(DaySchedule& day, std::size_t limit) {
    bool seen = false;
    for (std::size_t k = 0; k < limit && k < kPointsPerDay; ++k) {
        // The first slot reading 00:00 within the limit stays, and each later one is emptied.
        if (minuteOfDay(day.Points[k].Time) != 0) continue;
        if (seen) emptySlot(day.Points[k]);
        seen = true;
    }
}

void copyToAllMonths(TarifTemplateFile& image, int month, DayType dayType, const TariffRules& rules) {
    if (!validBlock(month)) return;
    // A copy of the source is taken, so the source month is not overwritten. It still gets the
    // midnight rule below.
    const DaySchedule source = scheduleOf(image, month, dayType);
    for (int m = 1; m <= static_cast<int>(kTariffMonths); ++m) {
        DaySchedule& day = scheduleOf(image, m, dayType);
        if (m != month) day = source;
        if (!rules.midnightKept) continue;
        keepOneMidnight(day, pointLimit(rules));
        // A second 00:00 point the rule emptied would hide the points after
        // it from the list, though the template keeps them.
        compact(day);
    }
}

int dateBlockFor(DateTime date, const TariffRules& rules) {
    // The year layout keeps every date in block 1. Otherwise the block is the date's month, and a
    // date that cannot be split falls back to block 1.
    if (rules.datesLayout == SpecialDatesLayout::YearInFirstBlock) return 1;
    if (!platform::isSplittable(date)) return 1;
    return platform::splitDateTime(date).month;
}

std::size_t listedDates(const SpecialDateBlock& block, const TariffRules& rules) {
    std::size_t count = 0;
    while (count < dateLimit(rules) && !isFree(block[count])) ++count;
    return count;
}

void sortSpecialDates(TarifTemplateFile& image) {
    // Every block is reordered, not only the one edited.
    for (SpecialDateBlock& block : image.Dates) compactAndSort(block);
}

DateEdit addSpecialDate(TarifTemplateFile& image, int block, DateTime date, uint8_t dayType,
                        const TariffRules& rules) {
    // The entry stores only the whole day number, so any time of day is dropped.
    if (!validBlock(block) || !platform::isSplittable(date) || dayNumber(date) < 1) return DateEdit::Invalid;
    SpecialDateBlock& entries = datesOf(image, block);
    const std::size_t limit = dateLimit(rules);
    const long long day = dayNumber(date);
    for (std::size_t i = 0; i < limit; ++i) {
        // An entry with the same month and day, whatever its year, gets the new day type and is
        // reported as Changed, not added again.
        if (!isFree(entries[i]) && monthDay(entries[i].Date) == monthDay(date)) {
            entries[i].DayType = dayType;
            sortSpecialDates(image);
            return DateEdit::Changed;
        }
    }
    // Only entries below the group's limit are searched. When none is free, the result is
    // ListFull.
    for (std::size_t i = 0; i < limit; ++i) {
        if (!isFree(entries[i])) continue;
        entries[i].Date = static_cast<double>(day);
        entries[i].DayType = dayType;
        sortSpecialDates(image);
        return DateEdit::Added;
    }
    return DateEdit::ListFull;
}

bool deleteSpecialDate(TarifTemplateFile& image, int block, std::size_t row) {
    // Only the date is cleared. The day type stays in the freed entry.
    if (!validBlock(block) || row >= kSpecialDatesPerMonth || isFree(datesOf(image, block)[row])) return false;
    datesOf(image, block)[row].Date = 0.0;
    sortSpecialDates(image);
    return true;
}

void clearSpecialDates(TarifTemplateFile& image, int block) {
    if (!validBlock(block)) return;
    for (SpecialDateEntry& entry : datesOf(image, block)) entry.Date = 0.0;
    sortSpecialDates(image);
}

void clearProgram(TarifTemplateFile& image, ClearMode mode, const TariffRules& rules) {
    // ClearMode::Dates clears only the dates and ClearMode::Days only the days; any other mode
    // clears both. Cleared date entries also lose their day type.
    if (mode != ClearMode::Dates) {
        for (auto& month : image.Days) {
            for (DaySchedule& day : month) clearDay(day, rules);
        }
    }
    if (mode != ClearMode::Days) {
        for (SpecialDateBlock& block : image.Dates) {
            for (SpecialDateEntry& entry : block) {
                entry.Date = 0.0;
                entry.DayType = 0;
            }
        }
    }
}

namespace {

bool dayFits(const DaySchedule& day, const TariffRules& rules) {
    std::size_t used = 0;
    for (std::size_t k = 0; k < kPointsPerDay; ++k) {
        const uint8_t tariff = day.Points[k].Tariff;
        if (tariff == 0) continue;
        // Any used point in a slot at or past pointsPerDay, or with a tariff above the group's
        // count, fails the check.
        if (k >= rules.pointsPerDay || tariff > rules.tariffs) return false;
        ++used;
    }
    return used <= rules.pointsPerDay;
}

bool blockFits(const SpecialDateBlock& block, int month, const TariffRules& rules) {
    const bool byMonth = rules.datesLayout == SpecialDatesLayout::PerMonthBlock;
    std::size_t used = 0;
    for (const SpecialDateEntry& entry : block) {
        if (isFree(entry)) continue;
        if (!platform::isSplittable(entry.Date)) return false;
        // With monthly blocks, every date must belong to its block's month and carry day type
        // 1..3. The year list checks only that the dates can be split and how many there are.
        if (byMonth && (platform::splitDateTime(entry.Date).month != month || entry.DayType < 1 || entry.DayType > 3)) {
            return false;
        }
        ++used;
    }
    return used <= rules.datesPerList;
}

}  // namespace

bool programFits(const TarifTemplateFile& image, const TariffRules& rules) {
    const bool yearList = rules.datesLayout == SpecialDatesLayout::YearInFirstBlock;
    for (int month = 1; month <= static_cast<int>(kTariffMonths); ++month) {
        for (DayType dayType : {DayType::Special, DayType::Working, DayType::Saturday, DayType::Sunday}) {
            // Only the schedules a meter of these rules is sent count.
            if (dayType == DayType::Special && (!yearList || month != 1)) continue;
            if (!dayFits(scheduleOf(image, month, dayType), rules)) return false;
        }
        // A year-list group checks date block 1 only. A monthly group checks all twelve blocks.
        if ((yearList ? month == 1 : true) && !blockFits(datesOf(image, month), month, rules)) return false;
    }
    return true;
}

std::vector<DateTime> datesOutsideYearList(const TarifTemplateFile& image) {
    std::vector<DateTime> dates;
    // Blocks 2 to 12 are the ones a year-list meter never receives.
    for (int month = 2; month <= static_cast<int>(kTariffMonths); ++month) {
        for (const SpecialDateEntry& entry : datesOf(image, month)) {
            if (!isFree(entry)) dates.push_back(entry.Date);
        }
    }
    return dates;
}

std::vector<ProgramStep> programSteps(const TariffRules& rules) {
    using Kind = ProgramStep::Kind;
    const bool yearList = rules.datesLayout == SpecialDatesLayout::YearInFirstBlock;
    std::vector<ProgramStep> steps;
    // Order: the year's special schedule (year layout only), then working, Saturday and Sunday for
    // months 1..12, then the date blocks. That gives 1+36+1 = 38 steps for a year list and 36+12 =
    // 48 for monthly blocks.
    if (yearList) steps.push_back({Kind::Schedule, 1, DayType::Special});
    for (DayType dayType : {DayType::Working, DayType::Saturday, DayType::Sunday}) {
        for (int month = 1; month <= static_cast<int>(kTariffMonths); ++month) steps.push_back({Kind::Schedule, month, dayType});
    }
    const int dateBlocks = yearList ? 1 : static_cast<int>(kTariffMonths);
    for (int month = 1; month <= dateBlocks; ++month) steps.push_back({Kind::Dates, month, DayType::Special});
    return steps;
}

}  // namespace varkell::visual
