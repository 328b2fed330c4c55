// MeterNr rows: the tariff program, special dates, display items and the
// meter journal. Their reads clear the caller's records first and keep what
// was read before a failed request, so a failed read may leave a prefix of
// the meter's records followed by cleared ones, and nothing else.

#include <cmath>
#include <cstring>

#include "platform/cp1251.h"
#include "tests/fault_matrix/nr_rows.h"

namespace varkell::faultmatrix::nr210 {

namespace {

// --- Tariff program: May, Saturdays (schedule 21), eight points.

constexpr uint8_t kMonth = 5;
constexpr uint8_t kDayType = 2;
// Schedules are numbered in blocks of sixteen per day type, then by month: (2 - 1) * 16 + 5 = 21.
// Prepare and the write check use this index into the simulated state, while the library calls
// pass kMonth and kDayType.
constexpr uint8_t kScheduleNumber = (kDayType - 1) * 16 + kMonth;
// Half-hour code and tariff of each point.
constexpr std::array<std::array<uint8_t, 2>, 8> kPoints{
    {{14, 1}, {16, 2}, {19, 3}, {22, 1}, {26, 2}, {35, 4}, {40, 2}, {44, 1}}};

// A code counts half-hours from midnight and becomes a fraction of a day. For example, 19 gives 9
// * 60 + 30 = 570 minutes, and 570 / 1440 ≈ 0.396, which is 09:30.
DateTime pointTime(uint8_t code) { return (code / 2 * 60 + (code % 2) * 30) / 1440.0; }

DaySchedule scheduleOfPoints() {
    // Value-initialised, so every point past the eighth stays at time 0 and tariff 0.
    DaySchedule schedule{};
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        schedule.Points[i].Time = pointTime(kPoints[i][0]);
        schedule.Points[i].Tariff = kPoints[i][1];
    }
    return schedule;
}

// The index is checked first, so any i past the eighth point gives false instead of reading beyond
// kPoints. Times are compared within kMillisecond because DateTime is a floating fraction of a
// day.
bool pointMatches(const TarifPoint& point, std::size_t i) {
    return i < kPoints.size() && std::abs(point.Time - pointTime(kPoints[i][0])) < kMillisecond &&
           point.Tariff == kPoints[i][1];
}

bool pointCleared(const TarifPoint& point) { return point.Time == 0.0 && point.Tariff == 0; }

NrRow scheduleRead() {
    NrRow row = readRow("LoadTarifProgram", 2);  // points 1..6, then 7..12 with the end
    row.onFailure = OnFailure::Unchecked;
    // After a failed read the output must be a run of matching points followed only by cleared
    // ones. The loop stops at the first point that differs, and since pointMatches is false past
    // index 7 it never goes beyond the table. If only the first request's six points arrived,
    // indices 0..5 match and every later point must be zero.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto schedule = outputOf<DaySchedule>(outcome);
        std::size_t i = 0;
        while (i < kPointsPerDay && pointMatches(schedule.Points[i], i)) ++i;
        for (; i < kPointsPerDay; ++i) EXPECT_TRUE(pointCleared(schedule.Points[i])) << "point " << i;
    };
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            // The schedule is cleared before the eight pairs are set, so its tail reads back as
            // empty points.
            s.schedules[kScheduleNumber] = {};
            for (std::size_t i = 0; i < kPoints.size(); ++i) s.schedules[kScheduleNumber][i] = kPoints[i];
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<DaySchedule>(
            [&](DaySchedule* out) { return need(library, api::kLoadTarifProgram)(kMonth, kDayType, out); });
    };
    // On success all eight points must match and every later one must be cleared.
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto schedule = outputOf<DaySchedule>(outcome);
        for (std::size_t i = 0; i < kPoints.size(); ++i) EXPECT_TRUE(pointMatches(schedule.Points[i], i)) << i;
        for (std::size_t i = kPoints.size(); i < kPointsPerDay; ++i) EXPECT_TRUE(pointCleared(schedule.Points[i])) << i;
    };
    return row;
}

NrRow scheduleWrite() {
    // The reset empties the schedule, so a passing check proves the write itself stored the
    // points. The check compares the whole array, zero tail included.
    return plainWrite(
        "SaveTarifProgram", 2,
        [](const Library& library) {
            DaySchedule schedule = scheduleOfPoints();
            return need(library, api::kSaveTarifProgram)(kMonth, kDayType, &schedule);
        },
        [](State& s) { s.schedules[kScheduleNumber] = {}; },
        [](const State& s) {
            State::SchedulePoints expected{};
            for (std::size_t i = 0; i < kPoints.size(); ++i) expected[i] = kPoints[i];
            EXPECT_EQ(s.schedules[kScheduleNumber], expected);
        });
}

// --- Special dates: three of them, then the end of the list.

using SpecialDates = std::array<SpecialDateEntry, kSpecialDatesPerCall>;
// Day and month in BCD, day type.
constexpr std::array<std::array<uint8_t, 3>, 3> kDates{{{0x07, 0x01, 0}, {0x08, 0x03, 3}, {0x25, 0x12, 0}}};

DateTime dateOf(const std::array<uint8_t, 3>& entry) {
    // Decodes one BCD byte: 0x25 gives 2 * 10 + 5 = 25. The table holds the day first and the
    // month second, and the year 2000 and midnight are fixed. For example, {0x08, 0x03} becomes 8
    // March 2000.
    const auto bcd = [](uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); };
    return dateTimeOf(at(2000, static_cast<unsigned>(bcd(entry[1])), static_cast<unsigned>(bcd(entry[0])), 0, 0, 0));
}

// Guards the index and tolerates floating error, as pointMatches does.
bool dateMatches(const SpecialDateEntry& entry, std::size_t i) {
    return i < kDates.size() && std::abs(entry.Date - dateOf(kDates[i])) < kMillisecond &&
           entry.DayType == kDates[i][2];
}

bool dateCleared(const SpecialDateEntry& entry) { return entry.Date == 0.0 && entry.DayType == 0; }

NrRow specialDatesRead() {
    NrRow row = readRow("LoadSpecialDates", 4);  // three dates and the free entry that ends them
    row.onFailure = OnFailure::Unchecked;
    // The same rule as the schedule read: a prefix of the three dates, then only cleared entries
    // up to kSpecialDatesPerCall.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto dates = outputOf<SpecialDates>(outcome);
        std::size_t i = 0;
        while (i < dates.size() && dateMatches(dates[i], i)) ++i;
        for (; i < dates.size(); ++i) EXPECT_TRUE(dateCleared(dates[i])) << "entry " << i;
    };
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            // Clearing first leaves every entry after the third zero.
            s.specialDates = {};
            for (std::size_t i = 0; i < kDates.size(); ++i) s.specialDates[i] = kDates[i];
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<SpecialDates>(
            [&](SpecialDates* out) { return need(library, api::kLoadSpecialDates)(1, out->data()); });
    };
    // On success the three dates match and the rest of the call's entries are cleared.
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto dates = outputOf<SpecialDates>(outcome);
        for (std::size_t i = 0; i < kDates.size(); ++i) EXPECT_TRUE(dateMatches(dates[i], i)) << i;
        for (std::size_t i = kDates.size(); i < dates.size(); ++i) EXPECT_TRUE(dateCleared(dates[i])) << i;
    };
    return row;
}

NrRow specialDatesWrite() {
    return plainWrite(
        "SaveSpecialDates", static_cast<int>(kSpecialDatesPerCall),  // every entry is sent
        [](const Library& library) {
            // Value-initialised, so entries after the third are sent with Date 0 and DayType 0.
            SpecialDates dates{};
            for (std::size_t i = 0; i < kDates.size(); ++i) {
                dates[i].Date = dateOf(kDates[i]);
                dates[i].DayType = kDates[i][2];
            }
            return need(library, api::kSaveSpecialDates)(1, dates.data());
        },
        [](State& s) {
            // Every slot gets a value the write never sends, so the check below proves the
            // trailing entries were overwritten with zeros, not merely left as they were.
            s.specialDates.fill({0x11, 0x11, 1});
        },
        [](const State& s) {
            for (std::size_t i = 0; i < s.specialDates.size(); ++i) {
                const std::array<uint8_t, 3> expected = i < kDates.size() ? kDates[i] : std::array<uint8_t, 3>{};
                EXPECT_EQ(s.specialDates[i], expected) << i;
            }
        });
}

// --- The meter journal: journal 3, twenty entries, two of them taken.

using Journal = std::array<JournalEntry, kJournalLines>;
// One-based, as passed to the library; the state keeps this journal at index kJournal - 1 = 2.
constexpr uint8_t kJournal = 3;
const auto kFirstEvent = at(2010, 3, 1, 10, 20, 30);
const auto kSecondEvent = at(2010, 3, 2, 11, 22, 33);

struct ExpectedLine {
    DateTime time;
    std::string text;
};

std::vector<ExpectedLine> expectedLines() {
    // The texts are converted to CP1251 because lineMatches compares them byte for byte with the
    // text the library puts in JournalEntry.Text. value() requires the conversion to succeed.
    return {{dateTimeOf(kFirstEvent), platform::utf8ToCp1251("Коррекция произведена").value()},
            {dateTimeOf(kSecondEvent), platform::utf8ToCp1251("Запись тарифной программы (пароль 1)").value()}};
}

bool lineMatches(const JournalEntry& line, const ExpectedLine& expected) {
    return std::abs(line.Time - expected.time) < kMillisecond &&
           std::string(line.Text, strnlen(line.Text, kJournalTextSize)) == expected.text;
}

bool lineCleared(const JournalEntry& line) {
    const JournalEntry empty{};
    // A cleared line must be zero in every byte, text included, not just in its time.
    return std::memcmp(&line, &empty, sizeof line) == 0;
}

NrRow journalRead() {
    NrRow row = readRow("LoadJournal", 20);
    row.onFailure = OnFailure::Unchecked;
    // The prefix rule over the two expected lines: once a line fails to match, that line and every
    // later line must be all zeros.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto lines = outputOf<Journal>(outcome);
        const auto expected = expectedLines();
        std::size_t i = 0;
        while (i < expected.size() && lineMatches(lines[i], expected[i])) ++i;
        for (; i < lines.size(); ++i) EXPECT_TRUE(lineCleared(lines[i])) << "line " << i;
    };
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            auto& journal = s.journals[kJournal - 1];
            std::fill(journal.begin(), journal.end(), State::JournalRecord{});
            journal[0] = sim::journalRecord(kFirstEvent, 0, 0x93);
            // An entry without a day is skipped without a gap.
            journal[2] = sim::journalRecord(kSecondEvent, 1, 0x84);
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<Journal>(
            [&](Journal* out) { return need(library, api::kLoadJournal)(kJournal, out->data()); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto lines = outputOf<Journal>(outcome);
        const auto expected = expectedLines();
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(lineMatches(lines[i], expected[i])) << i;
        for (std::size_t i = expected.size(); i < lines.size(); ++i) EXPECT_TRUE(lineCleared(lines[i])) << i;
    };
    return row;
}

}  // namespace

std::vector<NrRow> programRows() {
    // Every row here is built by this file or by the shared builders. The resulting list is the
    // program group of the matrix.
    std::vector<NrRow> rows;
    rows.push_back(scheduleRead());
    rows.push_back(scheduleWrite());
    rows.push_back(specialDatesRead());
    rows.push_back(specialDatesWrite());
    // The number of tariffs in use after the program was taken over.
    rows.push_back(byteRead(
        "ReLoadTarifProgram", api::kReLoadTarifProgram, [](State& s) { s.config[2] = 0x25; }, 6));
    rows.push_back(plainWrite(
        "SetCommand", 1, [](const Library& library) { return need(library, api::kSetCommand)(3); },
        [](State& s) { s.displayedCode = 0; },
        // Core type 2: the address display, service group 8, position 3.
        [](const State& s) { EXPECT_EQ(s.displayedCode, 0x38); }));
    rows.push_back(journalRead());
    return rows;
}

}  // namespace varkell::faultmatrix::nr210
