#pragma once
// The load-profile read as plain arithmetic: the period in whole minutes of
// the civil clock (days since 1899-12-30 times 1440), the number of
// intervals it holds and the pieces of at most four intervals that the
// device library is asked for, none reaching past midnight. Also the texts
// of the profile rows and the day of the repeated October hour.

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-common/tariff/tariff_program.h"  // kMinutesPerDay

namespace varkell::visual {

// The most intervals one _GetPeriodEnergy call is asked for: NR libraries
// fill 4, JX libraries 6.
inline constexpr int kNrPieceRecords = 4;
inline constexpr int kJxPieceRecords = 6;

// Minutes since 1899-12-30 00:00 of a date-time, rounded to the millisecond
// first so that 10:30 stored as 10:29:59.9999 is still 10:30; seconds dropped.
int64_t civilMinutes(DateTime value);
DateTime fromCivilMinutes(int64_t minutes);
// The minutes of a picked date and time of day, seconds dropped.
int64_t civilMinutes(const QDate& date, const QTime& time);

// The interval length of the interval code (FullMeterConfig byte 6):
// 0 is 60 minutes, 2 is 15, 1 and any other code 30.
int profileIntervalMinutes(uint8_t intervalCode);

// The whole intervals from start to end; 0 when end is not after start.
int64_t profileIntervalCount(int64_t startMinute, int64_t endMinute, int intervalMinutes);

struct ProfilePiece {
    int64_t startMinute = 0;
    int count = 0;
    bool operator==(const ProfilePiece&) const = default;
};
// The requests of a read of the period: pieces of at most `mostPerPiece`
// intervals in time order; a piece that would reach past midnight stops
// there (a start inside an interval reads that whole interval); no piece is
// empty.
std::vector<ProfilePiece> planProfilePieces(int64_t startMinute, int64_t endMinute, int intervalMinutes,
                                            int mostPerPiece = kNrPieceRecords);

// "Статус" of a record or a saved value.
QString profileStatusText(uint8_t status);
// "Время": "hh:mm-hh:mm" of the start and the end (23:30-00:00).
QString profileTimeText(DateTime start, DateTime end);

// The last Sunday of October of the year (the day the clock goes back).
DateTime lastSundayOfOctober(int year);
// The interval length of the repeated hour's values by their count (1, 2
// or 4); nullopt for any other count.
std::optional<int> repeatedHourMinutes(int count);

}  // namespace varkell::visual
