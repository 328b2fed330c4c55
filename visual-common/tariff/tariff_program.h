#pragma once
// The rules of the tariff program on the tariff image, shared by every
// plug-in that edits one: times at the minute, the order of a day's switch
// points, adding and deleting points and special dates, the clears, and the
// order in which a whole program travels to and from a meter. Plain C++:
// the pages only show what these leave in the image.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::visual {

// ---------------------------------------------------------------------------
// Times and dates

inline constexpr int kMinutesPerDay = 24 * 60;

// The minute of the day a stored time stands for: llround of the day
// fraction x 1440, so 7/24 and (7*60)/1440 are the same minute. A value that
// is not finite gives 0; 23:59:59.9 and later count as 00:00.
int minuteOfDay(DateTime time);
// The stored value of a minute of the day (0.0 for 00:00, 0.5 for 12:00).
DateTime timeOfMinute(int minute);
// "hh:mm" with 00..23 and 00..59; nullopt for anything else.
std::optional<int> parseTimeOfDay(std::string_view text);
std::string formatTimeOfDay(int minute);

// A special date as stored: the day and month in `year` (2000 for the meters,
// where the 29th of February exists), no time part; nullopt when no such day.
std::optional<DateTime> specialDate(int month, int day, int year = 2000);
// The whole day number of a stored date, for comparing dates.
long long dayNumber(DateTime date);

// ---------------------------------------------------------------------------
// Day schedules

// The listed points: the run of used slots before the first empty one, at
// most `limit`.
std::size_t listedPoints(const DaySchedule& day, std::size_t limit);
// GetTarifProgramEndPoint: the first slot whose tariff is 0, 0 when all 16
// are used.
std::size_t endPoint(const DaySchedule& day);

// Pass 2 of the sorting alone: used slots in ascending minute, empty slots
// never moving forward, of equal times the earlier first.
void sortByTime(DaySchedule& day);
// TarifProgSorting: empty slots removed (the used ones keep their order),
// sorted by time, a point repeating the tariff of the one before it removed;
// with the 00:00 point kept, a point at 00:00 then goes behind the last used
// point of the day. Reserved bytes travel with their point.
void sortSchedule(DaySchedule& day, const TariffRules& rules);

enum class PointEdit {
    Added,    // a new switch point (it may have merged away into the one before it)
    Changed,  // a point at that time took the new tariff
    Exists,   // the point is there already: nothing changed
    DayFull,  // the day holds rules.pointsPerDay points: nothing changed
    Invalid,  // minute or tariff out of range: nothing changed
};
// Adds (minute, tariff) to a day, or changes the tariff of the point at that
// minute; the day is sorted afterwards. Only used slots are compared, so an
// empty slot never turns into a point on its own.
PointEdit addPoint(DaySchedule& day, int minute, uint8_t tariff, const TariffRules& rules);
// Deletes the point of slot `slot`, one of the day's run of used slots;
// false when it is no such slot or holds the kept 00:00 point. The day is
// sorted afterwards.
bool deletePoint(DaySchedule& day, std::size_t slot, const TariffRules& rules);
// A day of a template made for more points than the meter keeps: the slots
// past rules.pointsPerDay are emptied, the last first, the day sorted after
// each, so the day keeps the points it lists. Answers every point the day
// lost, in time order (also one merged away into the point before it once
// its neighbour went, or sorted in where it repeats a tariff).
std::vector<TarifPoint> dropPointsPastLimit(DaySchedule& day, const TariffRules& rules);
// Empties a day ("Удалить все"); with the 00:00 point kept the day holds
// 00:00 with tariff 1 afterwards. Reserved bytes stay.
void clearDay(DaySchedule& day, const TariffRules& rules);
// The 00:00 rule: among the first `limit` slots the first one at 00:00 stays
// and every later one at 00:00 is emptied (an empty slot is at 00:00 too).
void keepOneMidnight(DaySchedule& day, std::size_t limit);
// Every other month of `dayType` gets the schedule of `month`; with the
// 00:00 point kept, each month keeps one 00:00 point, its used slots moved
// up over the ones the rule emptied, so no point hides behind an empty slot.
void copyToAllMonths(TarifTemplateFile& image, int month, DayType dayType, const TariffRules& rules);

// ---------------------------------------------------------------------------
// Special dates

// The block a date belongs in: block 1 for the year's list, else its month.
int dateBlockFor(DateTime date, const TariffRules& rules);
// The listed dates of a block: the run of used entries, at most the list limit.
std::size_t listedDates(const SpecialDateBlock& block, const TariffRules& rules);
// Every block: free entries (date 0) moved to the end, the used ones in date
// order; all 16 bytes of an entry move together.
void sortSpecialDates(TarifTemplateFile& image);

enum class DateEdit {
    Added,
    Changed,   // the date was there: it took the new day type
    ListFull,  // no free entry within the list limit: nothing changed
    Invalid,   // not a date, or a block out of range: nothing changed
};
DateEdit addSpecialDate(TarifTemplateFile& image, int block, DateTime date, uint8_t dayType,
                        const TariffRules& rules);
// Frees listed entry `row` of a block (its day-type byte stays); false when
// there is no such row.
bool deleteSpecialDate(TarifTemplateFile& image, int block, std::size_t row);
// Frees every entry of a block.
void clearSpecialDates(TarifTemplateFile& image, int block);

// ---------------------------------------------------------------------------
// The whole program

enum class ClearMode : uint8_t { All = 0, Days = 1, Dates = 2 };
// ClearTarifProgramm: times, tariffs, dates and day types set to 0 in all 12
// months (with the 00:00 point kept every day holds 00:00 with tariff 1);
// the 16-byte head and the reserved bytes stay.
void clearProgram(TarifTemplateFile& image, ClearMode mode, const TariffRules& rules);

// Whether a meter of `rules` can take the whole image as it is: no day
// holds more points than the meter keeps or a tariff it does not count, no
// date list is longer than the meter keeps, and with dates kept by month
// every date stands in its month's block with day type 1..3. A template made
// for another meter group is refused before anything is written.
bool programFits(const TarifTemplateFile& image, const TariffRules& rules);
// The used dates in the blocks of months 2..12, in block order: a meter that
// keeps the year's dates in block 1 is never sent them.
std::vector<DateTime> datesOutsideYearList(const TarifTemplateFile& image);

// The schedules and date blocks a whole program consists of, in the order
// they are read from and written to a meter: the year's list has the single
// special-day schedule first and the dates of block 1 last (38 steps), the
// monthly lists the working days, Saturdays and Sundays of every month and
// then the 12 date blocks (48 steps).
struct ProgramStep {
    enum class Kind { Schedule, Dates } kind = Kind::Schedule;
    int month = 1;
    DayType dayType = DayType::Working;
};
std::vector<ProgramStep> programSteps(const TariffRules& rules);

}  // namespace varkell::visual
