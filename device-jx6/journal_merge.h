#pragma once
// The journal history the library keeps for the meter last read: the raw
// ring events are matched against what was kept before, bursts of
// configuration writes are condensed into single lines, clock and memory
// failures are added, and up to 46 events are kept, oldest first.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device-jx6/journal_events.h"

namespace varkell::jx6 {

inline constexpr std::size_t kCacheSlots = 51;      // slots in the record
inline constexpr std::size_t kCacheUsedSlots = 46;  // slots 0..45 hold events
inline constexpr std::size_t kCacheNumberLength = 8;

struct JournalCache {
    std::string factoryNumber;  // lower case, at most 8 characters
    uint8_t count = 0;          // events kept, 0..46
    std::array<MeterEvent, kCacheSlots> slots{};
    MeterEvent newestRaw;       // the newest raw event of the last merge
    bool operator==(const JournalCache&) const = default;
};

// A fresh cache for a meter; the number is lower-cased and cut to 8 characters.
JournalCache freshJournalCache(std::string_view factoryNumber);

struct MergeInput {
    std::span<const MeterEvent> raw;  // ring order, oldest first
    // The meter clock as the library keeps it (day 0 while its cells held
    // no valid date): on another day than the computer's, it failed.
    int64_t meterClockMinutes = 0;
    int64_t nowMinutes = 0;           // the computer clock
    bool memoryFailure = false;       // a register byte above 99
};

struct MergeOutcome {
    JournalCache cache;
    std::vector<MeterEvent> kept;  // the kept events, oldest first
};

// The index of the raw event that the cache already holds as its newest raw
// event (same type, same minute), or -1 when none does.
int lastMergedIndex(std::span<const MeterEvent> raw, const MeterEvent& newestRaw);

// The lines the raw events after `lastMerged` give: bursts of configuration
// writes condensed, every other event as it is; oldest first.
std::vector<MeterEvent> condenseEvents(std::span<const MeterEvent> raw, int lastMerged);

MergeOutcome mergeJournal(const JournalCache& cached, const MergeInput& input);

}  // namespace varkell::jx6
