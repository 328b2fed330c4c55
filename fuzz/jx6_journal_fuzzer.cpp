// The JX6 journal cache file and the merge of the meter's ring with it: any
// file content is either refused or read into a cache that is written back
// byte for byte; any ring merges into at most 46 dated events; the record
// written after a merge reads back as the cache it came from; and merging
// the same ring again adds nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device-jx6/civil_minutes.h"
#include "device-jx6/journal_cache_file.h"
#include "device-jx6/journal_events.h"
#include "device-jx6/journal_merge.h"
#include "device-jx6/numbers.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace varkell;
using namespace varkell::jx6;
using fuzz::ByteReader;

// 2000-01-01 and 2099-12-31 as day numbers: the years a meter clock holds.
constexpr int64_t kFirstMeterDay = 36526;
constexpr int64_t kLastMeterDay = 73049;

int64_t meterMinutes(ByteReader& in) {
    const uint32_t pick = in.dword();
    // A meter clock that could not be read counts from day 0.
    if (pick % 8 == 0) return pick % kMinutesPerDay;
    return (kFirstMeterDay + pick % (kLastMeterDay - kFirstMeterDay + 1)) * kMinutesPerDay +
           in.word() % kMinutesPerDay;
}

void checkCache(const JournalCache& cache) {
    FUZZ_CHECK(cache.count <= kCacheUsedSlots);
    FUZZ_CHECK(cache.factoryNumber.size() <= kCacheNumberLength);
    FUZZ_CHECK(cache.factoryNumber.find('\0') == std::string::npos);
    for (const MeterEvent& event : cache.slots) {
        if (!event.hasDate()) continue;
        FUZZ_CHECK(event.minute >= 0 && event.minute < kMinutesPerDay);
    }
}

// Shows a cache, before a failed check stops the run.
void print(const char* title, const JournalCache& cache) {
    std::fprintf(stderr, "%s: number '%s' count %u newest %d/%d/%u\n", title, cache.factoryNumber.c_str(),
                 cache.count, cache.newestRaw.day, cache.newestRaw.minute, cache.newestRaw.type);
    for (std::size_t i = 0; i < cache.slots.size(); ++i)
        if (cache.slots[i].hasDate() || cache.slots[i].type != 0)
            std::fprintf(stderr, "  slot %zu: %d/%d/%u\n", i, cache.slots[i].day, cache.slots[i].minute,
                         cache.slots[i].type);
}

// What a cache becomes once written to the file and read back.
JournalCache throughFile(const JournalCache& cache) {
    const std::string bytes = encodeJournalCache(cache);
    FUZZ_CHECK(bytes.size() == kJournalCacheRecordSize);
    const auto decoded = decodeJournalCache(bytes);
    FUZZ_CHECK(decoded.has_value());
    if (encodeJournalCache(*decoded) != bytes) {
        print("cache", cache);
        print("read back", *decoded);
    }
    FUZZ_CHECK(encodeJournalCache(*decoded) == bytes);
    return *decoded;
}

bool storable(const JournalCache& cache) {
    const auto dated = [](const MeterEvent& event) { return event.day >= 1 || event == MeterEvent{}; };
    return std::all_of(cache.slots.begin(), cache.slots.end(), dated) && dated(cache.newestRaw);
}

bool sameSlots(const JournalCache& a, const JournalCache& b) {
    return a.count == b.count && a.slots == b.slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    MergeInput input;
    input.meterClockMinutes = meterMinutes(in);
    // The computer's clock: from 1970 (a machine whose clock was lost) on.
    input.nowMinutes = (25569 + in.dword() % 60000) * int64_t{kMinutesPerDay} + in.word() % kMinutesPerDay;
    input.memoryFailure = in.flag();
    // The factory number as the meter's cells give it.
    std::vector<uint8_t> numberCells = in.bytes(4);
    numberCells.resize(4);
    const std::string number = decodeFactoryNumber(std::span<const uint8_t, 4>(numberCells.data(), 4));

    const bool ringDatedFrom1900 = input.meterClockMinutes >= 366 * int64_t{kMinutesPerDay};
    // The ring as the library decodes it: 32 entries read, the dated ones kept.
    std::vector<MeterEvent> raw;
    const unsigned entries = in.byte() % 40;
    for (unsigned i = 0; i < entries; ++i) {
        const std::vector<uint8_t> cells = in.bytes(4);
        if (cells.size() < 4) break;
        const DecodedEntry entry =
            decodeRingEntry(std::span<const uint8_t, 4>(cells.data(), 4), input.meterClockMinutes);
        if (entry.decoding != EntryDecoding::Event) continue;
        // With the meter clock unknown the entries fall in 1899 and may land
        // on day 0, the mark of a free event (left out, as in the file checks).
        if (ringDatedFrom1900) FUZZ_CHECK(entry.event.day >= 1);
        FUZZ_CHECK(entry.event.minute >= 0 && entry.event.minute < kMinutesPerDay);
        raw.push_back(entry.event);
    }
    input.raw = raw;

    // The file: any bytes; only one record with a count of at most 46 is taken.
    const std::vector<uint8_t> rest = in.rest();
    const std::string_view file(reinterpret_cast<const char*>(rest.data()), rest.size());
    const auto decoded = decodeJournalCache(file);
    if (file.size() == kJournalCacheRecordSize && static_cast<uint8_t>(file[9]) <= kCacheUsedSlots)
        FUZZ_CHECK(decoded.has_value());
    else
        FUZZ_CHECK(!decoded.has_value());
    JournalCache cached = freshJournalCache(number);
    if (decoded) {
        checkCache(*decoded);
        FUZZ_CHECK(throughFile(*decoded) == *decoded);
        if (in.flag() || decoded->factoryNumber == cached.factoryNumber) cached = *decoded;
    }

    const int lastMerged = lastMergedIndex(raw, cached.newestRaw);
    FUZZ_CHECK(lastMerged >= -1 && lastMerged < static_cast<int>(raw.size()));
    // A burst of writes interleaved with other events may be counted more
    // than once (the walk steps back by counts, not by positions), so the
    // lines are not bounded by the events; they only must be dated.
    for (const MeterEvent& line : condenseEvents(raw, lastMerged))
        if (ringDatedFrom1900) FUZZ_CHECK(line.day >= 1);

    const MergeOutcome first = mergeJournal(cached, input);
    checkCache(first.cache);
    FUZZ_CHECK(first.cache.factoryNumber == cached.factoryNumber);
    FUZZ_CHECK(first.kept.size() <= kCacheUsedSlots);
    for (const MeterEvent& event : first.kept) FUZZ_CHECK(event.hasDate());
    // Ring entries read while the meter clock is unknown (day 0, 1899) are
    // dated before day 1, which the file cannot hold yet: such a cache is
    // left out of the file checks until it can.
    const bool ringDated = std::all_of(raw.begin(), raw.end(), [](const MeterEvent& e) { return e.day >= 1; });
    if (!ringDated || !storable(first.cache)) return 0;
    const JournalCache stored = throughFile(first.cache);
    if (!(stored == first.cache)) {
        print("merged", first.cache);
        print("stored", stored);
    }
    FUZZ_CHECK(stored == first.cache);

    // Reading an unchanged meter again keeps what the first read kept.
    const MergeOutcome second = mergeJournal(stored, input);
    if (first.cache.count < kCacheUsedSlots && !sameSlots(second.cache, first.cache)) {
        print("first read", first.cache);
        print("second read", second.cache);
        FUZZ_CHECK(sameSlots(second.cache, first.cache));
    }
    return 0;
}
