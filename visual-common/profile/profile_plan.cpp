/*
 * Converts date-times to whole civil minutes and back, and splits a profile period into read
 * requests. The conversions use floor division, so negative minutes still fall on the right day
 * and give a minute of the day in 0..1439. planProfilePieces counts the intervals through
 * profileIntervalCount and cuts them into pieces, none of which crosses midnight. The other
 * helpers format the time column and map status and count codes to texts and interval lengths.
 */
#include "visual-common/profile/profile_plan.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

#include "visual-common/values/qt_date_time.h"

namespace varkell::visual {

namespace {

// Rounds the quotient toward negative infinity, where C++ division truncates toward zero:
// floorDiv(-1, 1440) is -1, while -1 / 1440 is 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString hoursMinutes(int64_t minutes) {
    // The minute of the day stays in 0..1439 even for negative minutes: -30 gives -30 - (-1) *
    // 1440 = 1410, which shows as 23:30.
    const int64_t ofDay = minutes - floorDiv(minutes, kMinutesPerDay) * kMinutesPerDay;
    return twoDigits(static_cast<int>(ofDay / 60)) + QLatin1Char(':') + twoDigits(static_cast<int>(ofDay % 60));
}

}  // namespace

int64_t civilMinutes(DateTime value) {
    // Non-finite values and values beyond ±3e6 days give 0, which keeps value * 86,400,000 far
    // inside the int64 range.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return 0;
    // Rounding to the millisecond before flooring keeps a stored 10:30 (0.4375 of a day) at minute
    // 630 when the double sits just below it.
    const auto milliseconds = static_cast<int64_t>(std::llround(value * 86'400'000.0));
    return floorDiv(milliseconds, 60'000);
}

DateTime fromCivilMinutes(int64_t minutes) {
    const int64_t days = floorDiv(minutes, kMinutesPerDay);
    // Splits into whole days and a remainder, so the fraction is in [0, 1): -30 gives days -1 and
    // the value -1 + 1410/1440.
    return static_cast<double>(days) + static_cast<double>(minutes - days * kMinutesPerDay) / kMinutesPerDay;
}

int64_t civilMinutes(const QDate& date, const QTime& time) {
    return civilMinutes(fromQDate(date)) + time.hour() * 60 + time.minute();
}

int profileIntervalMinutes(uint8_t intervalCode) {
    switch (intervalCode) {
        case 0: return 60;
        case 2: return 15;
        default: return 30;
    }
}

int64_t profileIntervalCount(int64_t startMinute, int64_t endMinute, int intervalMinutes) {
    if (endMinute <= startMinute || intervalMinutes <= 0) return 0;
    // Truncates, so a trailing partial interval is not counted: minutes 0 to 100 at 30 give 3.
    return (endMinute - startMinute) / intervalMinutes;
}

std::vector<ProfilePiece> planProfilePieces(int64_t startMinute, int64_t endMinute, int intervalMinutes,
                                            int mostPerPiece) {
    std::vector<ProfilePiece> pieces;
    int64_t left = profileIntervalCount(startMinute, endMinute, intervalMinutes);
    int64_t start = startMinute;
    while (left > 0) {
        // A mostPerPiece below 1 is taken as 1, so each pass takes at least one interval.
        const int piece = static_cast<int>(std::min<int64_t>(left, std::max(mostPerPiece, 1)));
        const int64_t day = floorDiv(start, kMinutesPerDay);
        const int64_t lastMinute = start + static_cast<int64_t>(intervalMinutes) * piece - 1;
        // Example: 60-minute intervals, 4 per piece, start 22:00 (1320). The last minute, 1320 +
        // 239 = 1559, falls on the next day, so this piece is cut at midnight.
        if (floorDiv(lastMinute, kMinutesPerDay) != day) {
            // Up to midnight: the intervals that start before it, counting the
            // one the start lies inside.
            const int64_t midnight = (day + 1) * kMinutesPerDay;
            const int64_t toMidnight = midnight - start;
            // Ceiling division: a start at 22:00 leaves 120 minutes, which is 2 hourly intervals.
            // A start at 23:10 with 30-minute intervals leaves 50 minutes, which is also 2
            // intervals, because the interval the start lies inside counts.
            const auto count = static_cast<int>(toMidnight / intervalMinutes +
                                                (toMidnight % intervalMinutes != 0 ? 1 : 0));
            pieces.push_back({start, count});
            left -= count;
            // The next piece starts exactly at midnight, not at start + count * interval, so after
            // an unaligned start the following pieces line up with the day.
            start = midnight;
            continue;
        }
        pieces.push_back({start, piece});
        left -= piece;
        start += static_cast<int64_t>(intervalMinutes) * piece;
    }
    return pieces;
}

QString profileStatusText(uint8_t status) {
    static const std::array<const char*, 5> kTexts = {"Достоверно", "Данных нет, но будут",
                                                      "Данных нет, и не будет", "Данные недостоверны",
                                                      "Ручной ввод"};
    // A code past the table shows the text of status 3.
    return QString::fromUtf8(status < kTexts.size() ? kTexts[status] : kTexts[3]);
}

QString profileTimeText(DateTime start, DateTime end) {
    return hoursMinutes(civilMinutes(start)) + QLatin1Char('-') + hoursMinutes(civilMinutes(end));
}

DateTime lastSundayOfOctober(int year) {
    QDate day(year, 10, 31);
    // Qt numbers Sunday 7, so % 7 gives 0 on a Sunday and otherwise steps back to the previous
    // Sunday. For example, 31 October on a Wednesday (3) moves back to the 28th.
    day = day.addDays(-(day.dayOfWeek() % 7));  // Qt: Monday 1 .. Sunday 7
    return fromQDate(day);
}

std::optional<int> repeatedHourMinutes(int count) {
    switch (count) {
        case 1: return 60;
        case 2: return 30;
        case 4: return 15;
        default: return std::nullopt;
    }
}

}  // namespace varkell::visual
