// The meter journal: ring entries, the merge with the kept history and its
// edge cases, the cache file's bytes, and the journal read from the
// simulated meter with the cache in a folder of its own.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "device-jx6/calendar.h"
#include "device-jx6/journal_cache_file.h"
#include "device-jx6/journal_merge.h"
#include "device-jx6/tests/bench.h"

namespace varkell::jx6 {
namespace {

using sim::Fault;
using testing::at;
using testing::Bench;
using testing::Bytes;
using testing::hex;
using testing::simTime;

MeterEvent event(int month, int day, int hour, int minute, uint8_t type, int year = 2024) {
    return {*dayNumberOf(year, month, day), hour * 60 + minute, type};
}

TEST(Jx6JournalEntries, RingEntryBytes) {
    const Bytes cells = hex("6A 0F 19 1B");  // type 6, 27.10, 12:45
    const auto entry = decodeRingEntry(std::span<const uint8_t, 4>(cells.data(), 4), minutesOf(at(2024, 11, 1)));
    EXPECT_EQ(entry.decoding, EntryDecoding::Event);
    EXPECT_EQ(entry.event, event(10, 27, 12, 45, 6));

    // Minute 60 rolls into the next hour, hour 24 into the next day.
    const Bytes rolled = hex("3C 1E 2F 1F");  // 31.12, 23:30 + 30
    const auto late = decodeJournalEntry(std::span<const uint8_t, 4>(rolled.data(), 4), 2024);
    EXPECT_EQ(late.event, event(1, 1, 0, 0, 3, 2025));
    const Bytes noDate = hex("0D 00 00 05");
    EXPECT_EQ(decodeJournalEntry(std::span<const uint8_t, 4>(noDate.data(), 4), 2024).decoding,
              EntryDecoding::NoDate);
}

// A damaged entry's time still tells when about its event happened: minutes
// above 59 become the next full hour, an hour above 23 the next midnight.
TEST(Jx6JournalEntries, EveryDatedEntryHasATime) {
    struct Case {
        const char* cells;
        MeterEvent expected;
    };
    const Case cases[] = {
        {"01 1F 15 05", event(1, 5, 11, 0, 0)},        // 10:61
        {"21 3C 14 05", event(1, 5, 11, 0, 2)},        // 10:60
        {"01 00 3C 05", event(1, 6, 0, 0, 0)},         // 30:00
        {"01 00 40 05", event(1, 6, 0, 0, 0)},         // 32:00
        {"41 28 2F 1F", event(2, 1, 0, 0, 4)},         // 31.01 23:70
        {"0C FF FF 1F", event(1, 1, 0, 0, 0, 2025)},   // 31.12 127:285
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        const Bytes cells = hex(c.cells);
        const auto entry = decodeJournalEntry(std::span<const uint8_t, 4>(cells.data(), 4), 2024);
        EXPECT_EQ(entry.decoding, EntryDecoding::Event);
        EXPECT_EQ(entry.event, c.expected);
    }
}

TEST(Jx6JournalEntries, DecemberEventsReadInJanuaryBelongToTheYearBefore) {
    const Bytes december = hex("0C 00 14 1E");  // 30.12 10:00
    const auto entry =
        decodeRingEntry(std::span<const uint8_t, 4>(december.data(), 4), minutesOf(at(2025, 1, 5, 9, 0)));
    EXPECT_EQ(entry.event, event(12, 30, 10, 0, 0, 2024));
    // Up to a day ahead of the meter clock stays in its year; beyond, it is
    // last year's.
    const Bytes tomorrow = hex("01 00 10 06");  // 6.01 08:00
    EXPECT_EQ(decodeRingEntry(std::span<const uint8_t, 4>(tomorrow.data(), 4), minutesOf(at(2025, 1, 5, 9, 0)))
                  .event,
              event(1, 6, 8, 0, 0, 2025));
    const Bytes later = hex("01 00 14 06");  // 6.01 10:00
    EXPECT_EQ(decodeRingEntry(std::span<const uint8_t, 4>(later.data(), 4), minutesOf(at(2025, 1, 5, 9, 0)))
                  .event,
              event(1, 6, 10, 0, 0, 2024));
}

std::vector<uint8_t> typesOf(const std::vector<MeterEvent>& events) {
    std::vector<uint8_t> types;
    for (const auto& e : events) types.push_back(e.type);
    return types;
}

TEST(Jx6JournalMerge, BurstsOfWritesBecomeSingleLines) {
    struct Case {
        const char* name;
        std::vector<MeterEvent> raw;  // oldest first
        std::vector<MeterEvent> lines;
    };
    auto at12 = [](int minute, uint8_t type) { return event(10, 27, 12, minute, type); };
    const Case cases[] = {
        {"seven tariff writes, password 1",
         {at12(0, 6), at12(0, 6), at12(0, 6), at12(1, 6), at12(1, 6), at12(1, 6), at12(2, 6)},
         {at12(2, 16)}},
        {"seven tariff writes, password 2",
         {at12(0, 7), at12(0, 7), at12(0, 7), at12(0, 7), at12(0, 7), at12(0, 7), at12(0, 7)},
         {at12(0, 17)}},
        {"a settings write and two clock writes",
         {at12(0, 2), at12(0, 2), at12(1, 6)},
         {at12(0, 22), at12(1, 18)}},
        {"a settings write and three clock writes",
         {at12(0, 2), at12(0, 2), at12(1, 2), at12(1, 6)},
         {at12(0, 20), at12(1, 18)}},
        {"one clock write alone", {at12(5, 2)}, {at12(5, 22)}},
        {"one clock write with password 2", {at12(5, 3)}, {at12(5, 23)}},
        {"three clock writes", {at12(5, 2), at12(5, 2), at12(6, 2)}, {at12(6, 20)}},
        {"writes apart in time are not one burst",
         {at12(0, 2), at12(0, 2), at12(30, 2)},
         {at12(0, 22), at12(30, 22)}},
        // The count passes over the power event; the walk then resumes at
        // the oldest write of the burst, which makes a line of its own.
        {"other events pass through and are kept",
         {at12(0, 0), at12(0, 2), at12(1, 1), at12(1, 2), at12(1, 2), at12(40, 4)},
         {at12(0, 0), at12(1, 1), at12(40, 4), at12(0, 22), at12(1, 20)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = condenseEvents(c.raw, -1);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(Jx6JournalMerge, OnlyEventsAfterTheLastMergedOneAreWalked) {
    const std::vector<MeterEvent> raw{event(10, 1, 8, 0, 0), event(10, 1, 8, 5, 1), event(10, 2, 9, 0, 4),
                                      event(10, 3, 9, 0, 0)};
    EXPECT_EQ(lastMergedIndex(raw, event(10, 1, 8, 5, 1)), 1);
    EXPECT_EQ(lastMergedIndex(raw, event(10, 1, 8, 5, 0)), -1);
    EXPECT_EQ(lastMergedIndex(raw, MeterEvent{}), -1);
    EXPECT_EQ(condenseEvents(raw, 1), (std::vector<MeterEvent>{raw[2], raw[3]}));
    // Nothing matched: the oldest event is walked too.
    EXPECT_EQ(condenseEvents(raw, -1).size(), 4u);
}

TEST(Jx6JournalMerge, TheCacheKeepsFortySixEventsAndTheNewestRawOne) {
    JournalCache cache = freshJournalCache("1N234567");
    EXPECT_EQ(cache.factoryNumber, "1n234567");
    for (int i = 0; i < 46; ++i) cache.slots[i] = event(9, 1 + i / 2, 10, i % 2, 0);
    cache.count = 46;
    const std::vector<MeterEvent> raw{event(10, 27, 12, 0, 1)};
    MergeInput input;
    input.raw = raw;
    input.meterClockMinutes = minutesOf(at(2024, 10, 27, 13, 0));
    input.nowMinutes = input.meterClockMinutes + 2;
    const auto outcome = mergeJournal(cache, input);
    EXPECT_EQ(outcome.cache.count, 46);
    EXPECT_EQ(outcome.cache.slots[0], cache.slots[1]);
    EXPECT_EQ(outcome.cache.slots[44], cache.slots[45]);
    EXPECT_EQ(outcome.cache.slots[45], raw[0]);
    EXPECT_EQ(outcome.cache.newestRaw, raw[0]);
    EXPECT_EQ(outcome.kept.size(), 46u);

    // The same ring again adds nothing.
    const auto again = mergeJournal(outcome.cache, input);
    EXPECT_EQ(again.cache, outcome.cache);

    // No raw events: the match point of the last merge stays.
    MergeInput empty = input;
    empty.raw = {};
    EXPECT_EQ(mergeJournal(outcome.cache, empty).cache.newestRaw, raw[0]);
    EXPECT_EQ(mergeJournal(freshJournalCache("1"), empty).cache.newestRaw, MeterEvent{});
}

TEST(Jx6JournalMerge, ClockAndMemoryFailures) {
    const std::vector<MeterEvent> raw{event(10, 27, 12, 0, 1)};
    MergeInput input;
    input.raw = raw;
    input.meterClockMinutes = minutesOf(at(2024, 10, 27, 12, 0));
    input.nowMinutes = minutesOf(at(2024, 10, 27, 12, 3));
    input.memoryFailure = true;
    auto outcome = mergeJournal(freshJournalCache("1"), input);
    EXPECT_EQ(typesOf(outcome.kept), (std::vector<uint8_t>{1, 27}));
    EXPECT_EQ(outcome.kept[1], event(10, 27, 12, 0, 27));

    // A meter clock on another day: dated from 1 August of the year before
    // by the distance between the clocks.
    input.nowMinutes = minutesOf(at(2024, 10, 28, 9, 0));
    outcome = mergeJournal(freshJournalCache("1"), input);
    EXPECT_EQ(outcome.kept, (std::vector<MeterEvent>{event(8, 1, 21, 0, 26, 2023), event(8, 1, 21, 0, 27, 2023),
                                                     raw[0]}));

    // A clock whose cells held no date counted nothing to date the failure
    // by: the line is dated now.
    MergeInput lost = input;
    lost.meterClockMinutes = 5;
    EXPECT_EQ(mergeJournal(freshJournalCache("1"), lost).kept,
              (std::vector<MeterEvent>{raw[0], event(10, 28, 9, 0, 26), event(10, 28, 9, 0, 27)}));

    // Read again an hour later: the failures are not kept twice on one day.
    MergeInput later = input;
    later.meterClockMinutes += 60;
    later.nowMinutes += 60;
    const auto again = mergeJournal(outcome.cache, later);
    EXPECT_EQ(again.kept, outcome.kept);
}

TEST(Jx6JournalCacheFile, BytesOfAKnownMerge) {
    const std::vector<MeterEvent> raw{event(10, 27, 12, 0, 6)};
    MergeInput input;
    input.raw = raw;
    input.meterClockMinutes = minutesOf(at(2024, 10, 27, 12, 30));
    input.nowMinutes = input.meterClockMinutes;
    const auto outcome = mergeJournal(freshJournalCache("1N234567"), input);
    const std::string bytes = encodeJournalCache(outcome.cache);
    ASSERT_EQ(bytes.size(), 1264u);
    const Bytes all(bytes.begin(), bytes.end());
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 16), hex("31 6E 32 33 34 35 36 37 00 01 00 00 00 00 00 00"));
    EXPECT_EQ(Bytes(all.begin() + 16, all.begin() + 40),
              hex("00 00 00 00 00 43 E6 40 00 00 00 00 00 00 E0 3F 12 00 00 00 00 00 00 00"));
    EXPECT_EQ(Bytes(all.begin() + 1240, all.end()),
              hex("00 00 00 00 00 43 E6 40 00 00 00 00 00 00 E0 3F 06 00 00 00 00 00 00 00"));
    EXPECT_TRUE(std::all_of(all.begin() + 40, all.begin() + 1240, [](uint8_t b) { return b == 0; }));

    EXPECT_EQ(decodeJournalCache(bytes), outcome.cache);
    EXPECT_FALSE(decodeJournalCache(bytes + bytes));
    EXPECT_FALSE(decodeJournalCache(bytes.substr(1)));
    std::string tooMany = bytes;
    tooMany[9] = 47;
    EXPECT_FALSE(decodeJournalCache(tooMany));
    // A factory number of nine characters keeps its terminating zero.
    JournalCache long_ = freshJournalCache("15N234567");
    EXPECT_EQ(long_.factoryNumber, "15n23456");
    EXPECT_EQ(encodeJournalCache(long_)[8], '\0');
}

// Another user of a shared program folder plants a link where the cache
// goes: the cache must not be written through it.
TEST(Jx6JournalCacheFile, RefusesALinkInPlaceOfTheCache) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "jx6-cache-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    fs::create_directory(folder / "Journal");
    const fs::path victim = folder / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, folder / "Journal" / "journal.mdb");

    const JournalCacheFile file(folder.string());
    EXPECT_FALSE(file.store(encodeJournalCache(freshJournalCache("1N234567"))));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_TRUE(fs::is_symlink(folder / "Journal" / "journal.mdb"));
    fs::remove_all(folder);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Jx6JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "jx6-journal-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        folder += "/";
        bench.device.setProgramFolder(folder);
        bench.meter.setClock(simTime(2024, 10, 27, 14, 0, 0));
        bench.wallClock.value = at(2024, 10, 27, 14, 0, 5);
        bench.connectAndClear();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string cachePath() const { return folder + "Journal/journal.mdb"; }

    std::vector<JournalLine> load(uint8_t mode, uint8_t expected = 255) {
        std::vector<JournalLine> lines;
        EXPECT_EQ(bench.device.loadJournal(mode, lines), expected);
        return lines;
    }

    std::string folder;
    Bench bench;
};

TEST_F(Jx6JournalTest, RawRingFromItsPositionWithTheSpecialEntries) {
    bench.meter.setJournalEntry(30, 0, 10, 20, 8, 0);
    bench.meter.setJournalEntry(31, 1, 10, 20, 8, 5);
    bench.meter.setJournalEntry(0, 4, 10, 21, 9, 30);
    bench.meter.setJournalEntry(1, 0, 10, 20, 8, 0);  // same moment as entry 30, written later
    bench.meter.setJournalEntry(2, 15, 0, 0, 0, 0);   // no date: skipped
    bench.meter.setJournalPosition(30);
    bench.meter.setSpecialJournalEntry(1, 5, 10, 1, 6, 30);
    const auto lines = load(0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].time, at(2024, 10, 1, 6, 30));
    EXPECT_EQ(lines[0].type, 5);
    EXPECT_EQ(lines[1].time, at(2024, 10, 20, 8, 0));
    EXPECT_EQ(lines[2].time, at(2024, 10, 20, 8, 0));
    EXPECT_EQ(lines[3].type, 1);
    EXPECT_EQ(lines[4].type, 4);
    // 32 ring entries, the position, four special entries.
    EXPECT_EQ(bench.requests().size(), 37u);
    EXPECT_FALSE(std::filesystem::exists(cachePath()));
}

// An entry whose month and day form no date is damaged and counted, in the
// ring and among the special entries; a free entry is not.
TEST_F(Jx6JournalTest, EntriesWithoutADateAreCountedAsDamagedUnlessFree) {
    bench.meter.setJournalEntry(0, 1, 13, 5, 10, 0);  // month 13
    bench.meter.setJournalEntry(1, 1, 4, 31, 10, 0);  // 31 April
    bench.meter.setJournalEntry(2, 1, 10, 20, 8, 0);
    bench.meter.setSpecialJournalEntry(0, 5, 2, 30, 6, 30);  // 30 February
    for (const uint8_t mode : {0, 1}) {
        SCOPED_TRACE(int{mode});
        const auto lines = load(mode);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].time, at(2024, 10, 20, 8, 0));
        EXPECT_EQ(bench.device.damagedJournalEntries(), 3);
    }
    bench.meter.setJournalEntry(0, 0, 0, 0, 0, 0);
    bench.meter.setJournalEntry(1, 0, 0, 0, 0, 0);
    bench.meter.setSpecialJournalEntry(0, 0, 0, 0, 0, 0);
    load(0);
    EXPECT_EQ(bench.device.damagedJournalEntries(), 0);
}

TEST_F(Jx6JournalTest, MergedJournalKeepsItsHistoryInTheCacheFile) {
    bench.meter.setJournalPosition(0);
    bench.meter.logEvent(0);
    bench.monotonic.advance(60'000);
    bench.meter.logEvent(1);
    for (int i = 0; i < 7; ++i) bench.meter.logEvent(6);  // a tariff program, 14:01
    auto lines = load(1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, 0);
    EXPECT_EQ(lines[1].type, 1);
    EXPECT_EQ(lines[2].type, 16);
    EXPECT_EQ(lines[2].time, at(2024, 10, 27, 14, 1));
    const std::string first = readFile(cachePath());
    ASSERT_EQ(first.size(), 1264u);
    EXPECT_EQ(first.substr(0, 10), std::string("1n234567\0\3", 10));

    // Read again: nothing new, nothing twice.
    lines = load(1);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(readFile(cachePath()), first);

    // A new event is added after the kept ones.
    bench.monotonic.advance(120'000);
    bench.meter.logEvent(14);
    lines = load(1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].type, 14);
    EXPECT_EQ(static_cast<uint8_t>(readFile(cachePath())[9]), 4);
}

TEST_F(Jx6JournalTest, AFailedReadLeavesTheFileAsItWas) {
    bench.meter.logEvent(0);
    load(1);
    const std::string kept = readFile(cachePath());
    bench.meter.logEvent(1);

    bench.faults.push({Fault::Delay, 0}, 5);
    bench.faults.push({Fault::Silence});
    load(1, 37);
    EXPECT_EQ(readFile(cachePath()), kept);

    // The factory number comes last, after 32 ring entries, 4 registers and the position.
    bench.faults.clear();
    bench.faults.push({Fault::Delay, 0}, 37);
    bench.faults.push({Fault::Silence});
    load(1, 37);
    EXPECT_EQ(readFile(cachePath()), kept);

    // In raw mode a lost ring entry is only skipped.
    bench.faults.clear();
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(load(0).size(), 1u);
    EXPECT_EQ(readFile(cachePath()), kept);
}

TEST_F(Jx6JournalTest, AFileOfAnotherMeterIsReplaced) {
    JournalCache other = freshJournalCache("99999999");
    other.count = 1;
    other.slots[0] = event(9, 1, 10, 0, 14);
    std::filesystem::create_directories(folder + "Journal");
    {
        std::ofstream out(cachePath(), std::ios::binary);
        out << encodeJournalCache(other);
    }
    bench.meter.logEvent(15);
    auto lines = load(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, 15);
    const auto cache = decodeJournalCache(readFile(cachePath()));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->factoryNumber, "1n234567");
    EXPECT_EQ(cache->count, 1);

    // Two records: not ours either.
    {
        std::ofstream out(cachePath(), std::ios::binary);
        out << encodeJournalCache(*cache) << encodeJournalCache(*cache);
    }
    lines = load(1);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(readFile(cachePath()).size(), 1264u);
}

// A record of this meter whose count claims more events than its slots hold
// is damaged: the journal starts afresh from the meter, the user is told once,
// and the false count is not written back.
TEST_F(Jx6JournalTest, ARecordCountingMoreEventsThanItHoldsStartsAfresh) {
    const uint8_t types[] = {0, 1, 14, 0, 1, 15, 0};
    for (const uint8_t type : types) {
        bench.meter.logEvent(type);
        bench.monotonic.advance(60'000);
    }
    ASSERT_EQ(load(1).size(), 7u);
    auto damaged = decodeJournalCache(readFile(cachePath()));
    ASSERT_TRUE(damaged);
    for (std::size_t i = 2; i < damaged->slots.size(); ++i) damaged->slots[i] = {};
    damaged->count = 17;
    { std::ofstream(cachePath(), std::ios::binary | std::ios::trunc) << encodeJournalCache(*damaged); }

    std::vector<std::string> notices;
    bench.device.setNotice([&](const std::string& text) { notices.push_back(text); });
    for (int read = 0; read < 2; ++read) {
        const auto lines = load(1);
        ASSERT_EQ(lines.size(), 7u);
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].type, types[i]) << i;
    }
    const auto rewritten = decodeJournalCache(readFile(cachePath()));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->count, 7);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(cachePath()), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("поврежден"), std::string::npos) << notices[0];
}

TEST_F(Jx6JournalTest, ANewCacheIsPrivateToItsUser) {
    bench.meter.logEvent(0);
    load(1);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(cachePath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder + "Journal").permissions() & fs::perms::all, fs::perms::owner_all);
}

// Another user of a shared program folder plants a cache file: a copy with
// this meter's number and a forged event, a link to a file of ours, a pipe.
// None is read or written; the journal comes from the meter alone and the
// user is told once why the history is not kept.
TEST_F(Jx6JournalTest, APlantedCacheIsNeitherTrustedNorChanged) {
    namespace fs = std::filesystem;
    JournalCache forged = freshJournalCache("1N234567");
    forged.count = 1;
    forged.slots[0] = event(11, 1, 12, 0, 4);
    const std::string forgedBytes = encodeJournalCache(forged);
    const fs::path victim = folder + "victim";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    auto copyOwnedBy = [&](uid_t owner, mode_t mode) {
        return [&, owner, mode](const fs::path& path) {
            std::ofstream(path, std::ios::binary) << forgedBytes;
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        };
    };
    const Case cases[] = {
        {"another user's copy", copyOwnedBy(65534, 0644), "другому пользователю"},
        {"another user's private copy", copyOwnedBy(65534, 0600), "другому пользователю"},
        {"group-writable", copyOwnedBy(::geteuid(), 0660), "для записи группе или другим"},
        {"a second name of a file of ours",
         [&](const fs::path& path) { ASSERT_EQ(::link(victim.c_str(), path.c_str()), 0); }, "жесткие ссылки"},
        {"a link to a file of ours", [&](const fs::path& path) { fs::create_symlink(victim, path); },
         "символическая ссылка"},
        {"a pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "не обычный файл"},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); },
         "на месте файла стоит папка. Удалите или переместите это средствами системы"},
    };
    bench.meter.logEvent(15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        bench.device.setNotice([&](const std::string& text) { notices.push_back(text); });
        fs::remove_all(folder + "Journal");
        fs::create_directory(folder + "Journal");
        { std::ofstream(victim, std::ios::binary) << forgedBytes; }
        c.plant(cachePath());
        struct stat before {};
        ASSERT_EQ(::lstat(cachePath().c_str(), &before), 0);

        for (int read = 0; read < 2; ++read) {
            const auto lines = load(1);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].type, 15);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(cachePath().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(readFile(cachePath()), forgedBytes);
        }
        EXPECT_EQ(readFile(victim.string()), forgedBytes);
        ASSERT_EQ(notices.size(), 1u);  // once, not at every read
        EXPECT_NE(notices[0].find(cachePath()), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.reason), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("файл не изменен"), std::string::npos) << notices[0];
    }
}

TEST_F(Jx6JournalTest, ARegisterByteAbove99IsAMemoryFailure) {
    bench.meter.setRam(70, {0xA0});
    const auto lines = load(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, 27);
    EXPECT_EQ(lines[0].time, at(2024, 10, 27, 14, 0));
}

// Measured on a damaged meter: entries at 10:61 and 30:00 lost two of three
// events in the raw journal and failed the merged one with 37.
TEST_F(Jx6JournalTest, EntriesWithTimesOutOfRangeKeepTheirEvents) {
    bench.meter.setJournalPosition(0);
    bench.meter.setJournalEntry(0, 0, 10, 20, 8, 0);
    bench.meter.setJournalEntry(1, 1, 10, 20, 10, 61);
    bench.meter.setJournalEntry(2, 4, 10, 21, 30, 0);
    const std::vector<std::pair<DateTime, uint8_t>> expected{
        {at(2024, 10, 20, 8, 0), 0}, {at(2024, 10, 20, 11, 0), 1}, {at(2024, 10, 22, 0, 0), 4}};
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "raw" : "merged");
        const auto lines = load(mode);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].time, expected[i].first) << i;
            EXPECT_EQ(lines[i].type, expected[i].second) << i;
        }
    }
}

// A meter whose clock cells hold no valid date has lost its clock: the
// merged journal says so ("Сбой счетчика"), dated when it was read.
TEST_F(Jx6JournalTest, AMeterWithInvalidClockCellsGetsTheClockFailureLine) {
    bench.meter.breakClock({0, 0, 0, 0, 13, 24});
    bench.connectAndClear();
    ASSERT_EQ(bench.device.state().lastClockValue, 0.0);
    bench.meter.setJournalPosition(1);
    bench.meter.setJournalEntry(0, 0, 10, 27, 13, 0);
    const auto lines = load(1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, 0);
    EXPECT_EQ(lines[0].time, at(2024, 10, 27, 13, 0));
    EXPECT_EQ(lines[1].type, 26);
    EXPECT_EQ(lines[1].time, at(2024, 10, 27, 14, 0));
}

TEST_F(Jx6JournalTest, RingItemsForOutsidePollers) {
    bench.meter.setJournalEntry(3, 6, 10, 27, 12, 45);
    std::vector<RingItem> items;
    EXPECT_EQ(bench.device.readJournalRing(items), 255);
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items[3].fields.type, 6);
    EXPECT_EQ(items[3].fields.month, 10);
    EXPECT_EQ(items[3].fields.day, 27);
    EXPECT_EQ(items[3].fields.hour, 12);
    EXPECT_EQ(items[3].fields.minute, 45);
    EXPECT_EQ(items[3].year, 2024);
    bench.faults.push({Fault::Delay, 0}, 4);
    bench.faults.push({Fault::Silence});
    EXPECT_EQ(bench.device.readJournalRing(items), 2);
    EXPECT_EQ(items.size(), 4u);
}

}  // namespace
}  // namespace varkell::jx6
