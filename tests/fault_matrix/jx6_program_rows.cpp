// JXbu_6 rows: the tariff program, special dates and the journal read for
// outside pollers. Reads clear the caller's records first and keep what was
// read before a failed request, so a failed read may leave a prefix of the
// meter's records followed by cleared ones, and nothing else.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "tests/fault_matrix/jx6_rows.h"

namespace varkell::faultmatrix::jx6 {

namespace {

// --- Tariff program: May, working days (EEPROM 192), 07:00 T2, 23:00 T1 and
// the midnight point with T1.

constexpr uint8_t kMonth = 5;
constexpr uint8_t kDayType = 1;
// Offset of one day-type schedule, with 48 bytes per month and 16 per day type: May working days
// give 48 * 4 + 0 = 192, the cell named above.
constexpr uint16_t kScheduleCell = 48 * (kMonth - 1) + 16 * (kDayType - 1);
// The same twelve bytes feed scheduleRead and are the image scheduleWrite must produce. The write
// passes only the 07:00 and 23:00 points, while the read of these bytes must also yield the
// midnight point.
constexpr std::array<uint8_t, 12> kScheduleBytes{0x4E, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
struct ExpectedPoint {
    int minutes;
    uint8_t tariff;
};
// Expected points in the order the library returns them. Minutes are turned into a fraction of a
// day, so 07:00 is 420 / 1440 = 0.2917.
constexpr ExpectedPoint kPoints[] = {{7 * 60, 2}, {23 * 60, 1}, {0, 1}};

// An index past kPoints never matches, which stops the prefix scan in the failure check at the
// fourth point.
bool pointMatches(const TarifPoint& point, std::size_t i) {
    return i < std::size(kPoints) && std::abs(point.Time - kPoints[i].minutes / 1440.0) < kMillisecond &&
           point.Tariff == kPoints[i].tariff;
}

bool pointCleared(const TarifPoint& point) { return point.Time == 0.0 && point.Tariff == 0; }

JxRow scheduleRead() {
    JxRow row = readRow("LoadTarifProgram", 3);  // three requests of four point bytes
    row.onFailure = OnFailure::Unchecked;
    // Finds the longest run of points matching kPoints from the start, then requires every later
    // point to be cleared; a wrong or half-filled point anywhere fails. The midnight point {0, 1}
    // does not count as cleared because its tariff is 1.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto schedule = outputOf<DaySchedule>(outcome);
        std::size_t i = 0;
        while (i < kPointsPerDay && pointMatches(schedule.Points[i], i)) ++i;
        for (; i < kPointsPerDay; ++i) EXPECT_TRUE(pointCleared(schedule.Points[i])) << "point " << i;
    };
    row.prepare = [](Meter& meter) { meter.setEeprom(kScheduleCell, kScheduleBytes); };
    row.call = [](const Library& library) {
        return callWithOutput<DaySchedule>(
            [&](DaySchedule* out) { return need(library, api::kLoadTarifProgram)(kMonth, kDayType, out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto schedule = outputOf<DaySchedule>(outcome);
        for (std::size_t i = 0; i < std::size(kPoints); ++i) EXPECT_TRUE(pointMatches(schedule.Points[i], i)) << i;
        for (std::size_t i = std::size(kPoints); i < kPointsPerDay; ++i)
            EXPECT_TRUE(pointCleared(schedule.Points[i])) << i;
    };
    return row;
}

// Every schedule byte is preset to 0x55, so a byte the library leaves unwritten shows in the
// twelve-byte comparison.
JxRow scheduleWrite() {
    return plainWrite(
        "SaveTarifProgram", 3, [](Meter& meter) { meter.setEeprom(kScheduleCell, Bytes(12, 0x55)); },
        [](const Library& library) {
            DaySchedule schedule{};
            schedule.Points[0] = {7 * 60 / 1440.0, 2, {}};
            schedule.Points[1] = {23 * 60 / 1440.0, 1, {}};
            return need(library, api::kSaveTarifProgram)(kMonth, kDayType, &schedule);
        },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(kScheduleCell, 12), Bytes(kScheduleBytes.begin(), kScheduleBytes.end()));
        });
}

// --- Special dates of March: the 7th a Sunday, the 21st a Saturday.

constexpr uint8_t kDatesMonth = 3;
// For March this is 48 * 2 + 12 = 108, and the second block of four entries is at 124.
constexpr uint16_t kDatesCell = 48 * (kDatesMonth - 1) + 12;  // and 16 further on
using SpecialDates = std::array<SpecialDateEntry, kSpecialDatesPerCall>;

struct ExpectedDate {
    int day;
    uint8_t dayType;
};
// Day 0 means no date: such entries must carry Date 0.0 but still day type 1, unlike a cleared
// entry, which has day type 0.
constexpr ExpectedDate kDates[8] = {{7, 3}, {21, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};

bool dateMatches(const SpecialDateEntry& entry, std::size_t i) {
    if (i >= std::size(kDates)) return false;
    const DateTime date =
        kDates[i].day == 0 ? 0.0 : dateTimeOf(at(2000, kDatesMonth, static_cast<unsigned>(kDates[i].day), 0, 0, 0));
    return std::abs(entry.Date - date) < kMillisecond && entry.DayType == kDates[i].dayType;
}

bool dateCleared(const SpecialDateEntry& entry) { return entry.Date == 0.0 && entry.DayType == 0; }

JxRow specialDatesRead() {
    JxRow row = readRow("LoadSpecialDates", 2);  // dates 1..4, then 5..8
    row.onFailure = OnFailure::Unchecked;
    // Same prefix scan as for the schedule: matching entries first, cleared ones after.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto dates = outputOf<SpecialDates>(outcome);
        std::size_t i = 0;
        while (i < dates.size() && dateMatches(dates[i], i)) ++i;
        for (; i < dates.size(); ++i) EXPECT_TRUE(dateCleared(dates[i])) << "entry " << i;
    };
    // Each block holds four entries. The read expects the first block to give the 7th and the 21st
    // followed by entries without a date, and the all-zero second block to give four entries
    // without a date.
    row.prepare = [](Meter& meter) {
        meter.setEeprom(kDatesCell, {0x87, 0x55, 0, 0});
        meter.setEeprom(kDatesCell + 16, {0, 0, 0, 0});
    };
    row.call = [](const Library& library) {
        return callWithOutput<SpecialDates>(
            [&](SpecialDates* out) { return need(library, api::kLoadSpecialDates)(kDatesMonth, out->data()); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto dates = outputOf<SpecialDates>(outcome);
        for (std::size_t i = 0; i < std::size(kDates); ++i) EXPECT_TRUE(dateMatches(dates[i], i)) << i;
        for (std::size_t i = std::size(kDates); i < dates.size(); ++i) EXPECT_TRUE(dateCleared(dates[i])) << i;
    };
    return row;
}

// Both blocks are preset to ones, so every written byte is checked. The write puts the 7th at
// index 0, the first entry of the first request, and the 21st at index 5, the second entry of the
// second request. The expected bytes are nonzero exactly at offsets 108 and 125.
JxRow specialDatesWrite() {
    return plainWrite(
        "SaveSpecialDates", 2,
        [](Meter& meter) {
            meter.setEeprom(kDatesCell, {1, 1, 1, 1});
            meter.setEeprom(kDatesCell + 16, {1, 1, 1, 1});
        },
        [](const Library& library) {
            SpecialDates dates{};
            dates[0] = {dateTimeOf(at(2000, kDatesMonth, 7, 0, 0, 0)), 3, {}};
            dates[5] = {dateTimeOf(at(2000, kDatesMonth, 21, 0, 0, 0)), 2, {}};
            return need(library, api::kSaveSpecialDates)(kDatesMonth, dates.data());
        },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(kDatesCell, 4), (Bytes{0x87, 0, 0, 0}));
            EXPECT_EQ(meter.eeprom(kDatesCell + 16, 4), (Bytes{0, 0x55, 0, 0}));
        });
}

// --- The journal ring for outside pollers: 32 reads; a failed one ends it.

struct PolledJournal {
    // Filled by the library through journalItems. The counter is passed to the export by address
    // and read back as the number of items taken.
    std::array<JournalItem, kJournalRingEntries> items;
    int32_t counter;
};

// Lets journalItems, which has no context argument, reach the caller's buffer. It points at the
// output only while the export runs.
PolledJournal* polled = nullptr;

// Returns the start of the buffer whatever the two arguments are. It dereferences polled, so it
// must not be called once the export has returned.
JournalItem* journalItems(int32_t, int32_t) { return polled->items.data(); }

constexpr std::array<uint8_t, 4> kRingEntry{0x6A, 15, 25, 27};  // type 6, 27 October, 12:45

JxRow polledJournalRead() {
    JxRow row;
    row.name = "ReadJournal";
    row.requests = static_cast<int>(kJournalRingEntries);
    row.noAnswerCode = api::kNotConnected;
    row.refusedCode = api::kNotConnected;
    // The items read before a failed one are the caller's.
    row.onFailure = OnFailure::UntouchedAtFirst;
    row.prepare = [](Meter& meter) {
        // Ring entries are four bytes apart from EEPROM 640, so the 32 entries lie at 640 to 764.
        for (uint16_t i = 0; i < kJournalRingEntries; ++i) meter.setEeprom(640 + 4 * i, kRingEntry);
    };
    row.call = [](const Library& library) {
        // The sentinel fill makes items the library never wrote stand out; the counter starts at
        // zero.
        PolledJournal initial = sentinelFilled<PolledJournal>();
        initial.counter = 0;
        return callWithOutput<PolledJournal>(
            [&](PolledJournal* out) {
                polled = out;
                const int32_t result =
                    need(library, api::jx6::kReadJournal)(0, 0, 0, 0, 0, 0, 0, 0, &out->counter, journalItems);
                polled = nullptr;
                return result;
            },
            initial);
    };
    // Only the first counter items are checked, since the counter says how many were taken before
    // the failure.
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto journal = outputOf<PolledJournal>(outcome);
        for (int32_t i = 0; i < journal.counter; ++i) EXPECT_EQ(journal.items[i].EventType, 6) << i;
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto journal = outputOf<PolledJournal>(outcome);
        EXPECT_EQ(journal.counter, static_cast<int32_t>(kJournalRingEntries));
        for (const JournalItem& item : journal.items) {
            EXPECT_EQ(item.EventType, 6);
            EXPECT_EQ(item.Month, 10);
            EXPECT_EQ(item.Day, 27);
            EXPECT_EQ(item.Hour, 12);
            EXPECT_EQ(item.Minute, 45);
        }
    };
    return row;
}

// --- The journal in raw mode: 32 ring entries, the ring position, four
// special entries. A ring entry that cannot be read is left out and a special
// entry that cannot be read is not taken: the journal still comes, without it.

using Journal = std::array<JournalEntry, kJournalLines>;

// The expected event text is converted to CP1251 once. line.Text is compared only up to its first
// NUL or kJournalTextSize bytes, so an unterminated text is still bounded.
bool isRingEvent(const JournalEntry& line) {
    static const std::string text =
        platform::utf8ToCp1251("Коррекция тарифной программы или конфигурации (Пароль 1)").value();
    const auto fields = platform::splitDateTime(line.Time);
    return fields.month == 10 && fields.day == 27 && fields.hour == 12 && fields.minute == 45 &&
           std::string(line.Text, strnlen(line.Text, kJournalTextSize)) == text;
}

// Counts the lines from the start up to the first one whose Time is 0.0, and each line counted
// must be the ring event. Lines after that zero line are not inspected.
std::size_t ringEventsIn(const Journal& lines) {
    std::size_t count = 0;
    while (count < lines.size() && lines[count].Time != 0.0) {
        EXPECT_TRUE(isRingEvent(lines[count])) << "line " << count;
        ++count;
    }
    return count;
}

JxRow rawJournalRead() {
    JxRow row;
    row.name = "LoadJournalRaw";
    // 32 ring entries, one ring position and four special entries make 37 requests.
    row.requests = static_cast<int>(kJournalRingEntries) + 1 + 4;
    // A failed request drops its entry instead of failing the call, so lost and refused answers
    // both still return kResultOk.
    row.noAnswerCode = kResultOk;
    row.refusedCode = kResultOk;
    row.onFailure = OnFailure::Unchecked;
    row.prepare = [](Meter& meter) {
        for (uint16_t i = 0; i < kJournalRingEntries; ++i) meter.setEeprom(640 + 4 * i, kRingEntry);
        for (uint16_t k = 0; k < 4; ++k) meter.setEeprom(284 + 48 * k, {0, 0, 0, 0});
        meter.setRam(43, {0});
    };
    row.call = [](const Library& library) {
        return callWithOutput<Journal>([&](Journal* out) { return need(library, api::kLoadJournal)(0, out->data()); });
    };
    row.expectFailedOutput = [](const Outcome& outcome) {
        const std::size_t count = ringEventsIn(outputOf<Journal>(outcome));
        // A late answer is dropped while the next request waits for its own,
        // so a delay may cost that request too.
        EXPECT_GE(count, kJournalRingEntries - 2);
        EXPECT_LE(count, kJournalRingEntries);
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        EXPECT_EQ(ringEventsIn(outputOf<Journal>(outcome)), kJournalRingEntries);
    };
    return row;
}

// --- The journal merged with the cache file: the ring, the registers, the
// ring position, the factory number, the special entries. A failed read
// leaves the cache file as it was.

constexpr std::size_t kCacheRecordSize = 1264;

std::string cachePath() { return lineProgramFolder() + "/Journal/journal.mdb"; }

// One cache record of 1264 bytes for this meter. The number and its terminating NUL fill bytes 0
// to 8, the event count is in byte 9, and the event's date and time are doubles at offsets 16 and
// 24. A time of 0.5 is half a day, 12:00.
Bytes cacheOfThisMeter() {
    Bytes record(kCacheRecordSize, 0);
    const char number[] = "1n234567";
    std::memcpy(record.data(), number, sizeof number);
    record[9] = 1;  // one event kept: 15 March 2023, 12:00, power lost
    const double date = dateTimeOf(at(2023, 3, 15, 0, 0, 0));
    const double time = 0.5;
    std::memcpy(record.data() + 16, &date, sizeof date);
    std::memcpy(record.data() + 24, &time, sizeof time);
    return record;
}

// Reads the whole file; a missing file gives an empty vector, which then fails the size and
// equality checks.
Bytes fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void expectCacheOfThisMeter(const Bytes& cache) {
    // ASSERT_EQ returns from this function on a size mismatch, so the byte reads below never run
    // past a short file.
    ASSERT_EQ(cache.size(), kCacheRecordSize);
    EXPECT_STREQ(reinterpret_cast<const char*>(cache.data()), "1n234567");
    EXPECT_GE(cache[9], 1) << "the event kept before is lost";
    EXPECT_LE(cache[9], 46);
}

JxRow mergedJournalRead() {
    JxRow row;
    row.name = "LoadJournalMerged";
    // Ring 32, registers 4, ring position 1, factory number 1 and special entries 4 make 42
    // requests.
    row.requests = static_cast<int>(kJournalRingEntries) + 4 + 1 + 1 + 4;
    row.noAnswerCode = api::kBadData;
    row.refusedCode = api::kBadData;
    // A special entry that cannot be read is not taken.
    row.codeAtLast = kResultOk;
    row.onFailure = OnFailure::Unchecked;
    row.prepare = [](Meter& meter) {
        for (uint16_t i = 0; i < kJournalRingEntries; ++i) meter.setEeprom(640 + 4 * i, kRingEntry);
        for (uint16_t k = 0; k < 4; ++k) meter.setEeprom(284 + 48 * k, {0, 0, 0, 0});
        meter.setRam(43, {0});
        // The cache must exist before the call so the library merges the read with it; the folder
        // comes from the fixture's SetUp.
        std::filesystem::create_directories(lineProgramFolder() + "/Journal");
        const Bytes cache = cacheOfThisMeter();
        std::ofstream(cachePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(cache.data()), static_cast<std::streamsize>(cache.size()));
    };
    row.call = [](const Library& library) {
        return callWithOutput<Journal>([&](Journal* out) { return need(library, api::kLoadJournal)(1, out->data()); });
    };
    row.expectFailedOutput = [](const Outcome& outcome) {
        // A failure that still returns kResultOk, as at the last request, may update the cache.
        // The cache must then still be one record of this meter that keeps its event.
        if (outcome.result == kResultOk) {
            expectCacheOfThisMeter(fileBytes(cachePath()));
            return;
        }
        // Any other failure must leave the file byte for byte as prepared and write no journal
        // line.
        EXPECT_EQ(fileBytes(cachePath()), cacheOfThisMeter()) << "a failed read changed the journal cache";
        const auto lines = outputOf<Journal>(outcome);
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].Time, 0.0) << "line " << i;
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        expectCacheOfThisMeter(fileBytes(cachePath()));
        EXPECT_NE(outputOf<Journal>(outcome)[0].Time, 0.0) << "no journal line";
    };
    return row;
}

// --- Packed tariffs: four requests of four tariff cells from 2 * start.

struct PackedTariffs {
    std::array<uint8_t, 4> bytes;
};

JxRow packedTariffsRead() {
    JxRow row = readRow("CallTarfSum", 4);
    row.okCode = 1;
    row.prepare = [](Meter& meter) {
        // Sixteen cells from 200, which is 2 * 100, the start passed below; each request covers
        // four of them.
        meter.setEeprom(200, {1, 2, 3, 0, 0, 1, 0, 1, 3, 3, 3, 3, 2, 0, 0, 2});
    };
    row.call = [](const Library& library) {
        return callWithOutput<PackedTariffs>([&](PackedTariffs* out) {
            auto& b = out->bytes;
            return need(library, api::jx6::kCallTarfSum)(100, &b[0], &b[1], &b[2], &b[3]);
        });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        EXPECT_EQ(outputOf<PackedTariffs>(outcome).bytes, (std::array<uint8_t, 4>{108, 17, 255, 130}));
    };
    return row;
}

}  // namespace

// Keep this order: rows() appends these after the settings and energy rows, and cases refer to
// rows by index.
std::vector<JxRow> programRows() {
    std::vector<JxRow> rows;
    rows.push_back(scheduleRead());
    rows.push_back(scheduleWrite());
    rows.push_back(specialDatesRead());
    rows.push_back(specialDatesWrite());
    rows.push_back(plainWrite(
        "ReLoadTarifProgram", 1, nothing,
        [](const Library& library) {
            // The pointer's target is preset to kSentinel; only the meter's reload count is
            // checked afterwards.
            uint8_t untouched = kSentinel;
            return need(library, api::kReLoadTarifProgram)(&untouched);
        },
        [](Meter& meter) { EXPECT_EQ(meter.tariffReloadCount(), 1); }));
    rows.push_back(packedTariffsRead());
    rows.push_back(polledJournalRead());
    rows.push_back(rawJournalRead());
    rows.push_back(mergedJournalRead());
    return rows;
}

}  // namespace varkell::faultmatrix::jx6
