// The meter journal: the ring of 32 entries and the four special entries,
// raw or merged with the history the library keeps in its cache file.

#include <algorithm>

#include "device-jx6/device.h"
#include "device-jx6/journal_cache_file.h"
#include "device-jx6/journal_merge.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

constexpr uint8_t kRawMode = 0;
constexpr int32_t kRingReadFailed = 2;
constexpr uint8_t kLargestDigitPair = 99;
constexpr const char* kCacheNotUsed =
    "\nЖурнал показан по данным счетчика, без сохраненной истории; файл не изменен.";
constexpr const char* kCacheDamaged = "Файл истории журнала поврежден: ";
constexpr const char* kCacheStartedAfresh = "\nИстория журнала начата заново по данным счетчика.";

int yearOf(int64_t minutes) { return civilDate(static_cast<int32_t>(minutes / kMinutesPerDay)).year; }

void sortByMoment(std::vector<MeterEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const MeterEvent& a, const MeterEvent& b) { return a.minutes() < b.minutes(); });
}

std::span<const uint8_t, 4> four(const CellBytes& bytes) { return std::span<const uint8_t, 4>(bytes.data(), 4); }

}  // namespace

int64_t Device::journalClockMinutes() const {
    const int64_t meterClock = minutesOf(meterClock_.now());
    return meterClock >= kMinutesPerDay ? meterClock : minutesOf(wallClock_.now());
}

uint8_t Device::loadJournal(uint8_t mode, std::vector<JournalLine>& lines) {
    lines.clear();
    damagedJournalEntries_ = 0;
    rawEvents_.clear();
    mergedEvents_.clear();
    const bool merged = mode != kRawMode;
    // Ring entries carry no year: they are dated from the meter clock, or,
    // when that was never read (day 0, 1899), from the computer's clock, so
    // no event lands on day 0, which the cache file keeps for a free slot.
    const int64_t clock = journalClockMinutes();

    struct RingEvent {
        int index;
        MeterEvent event;
    };
    std::vector<RingEvent> ring;
    for (int i = 0; i < cells::kJournalRingEntries; ++i) {
        const auto cells = access_.readEeprom(cells::ringEntryCell(i), 4);
        if (!cells) {
            if (merged) return result::kBadData;
            continue;
        }
        const DecodedEntry entry = decodeRingEntry(four(*cells), clock);
        if (entry.decoding == EntryDecoding::Event) ring.push_back({i, entry.event});
        else if (!isFreeJournalEntry(four(*cells))) ++damagedJournalEntries_;
    }
    if (merged) {
        for (int i = 0; i < cells::kTariffs; ++i) {
            const auto cells = access_.readRam(static_cast<uint16_t>(cells::kRegisters + 4 * i), 4);
            if (!cells) return result::kBadData;
            std::copy(cells->begin(), cells->end(), registerBytes_.begin() + 4 * i);
        }
    }
    const auto position = access_.readRam(cells::kRingPosition, 1);
    if (!position) return result::kBadData;
    // The meter writes its next entry at position P, so the oldest lies there.
    const int p = ((*position)[0] >> 2) & 0x1F;
    auto age = [p](int index) { return (index - p + cells::kJournalRingEntries) % cells::kJournalRingEntries; };
    std::stable_sort(ring.begin(), ring.end(),
                     [&](const RingEvent& a, const RingEvent& b) { return age(a.index) < age(b.index); });
    for (const auto& entry : ring) rawEvents_.push_back(entry.event);

    if (merged && !showJournal(static_cast<int32_t>(rawEvents_.size()))) return result::kBadData;

    const int year = yearOf(minutesOf(wallClock_.now()));
    uint16_t cell = cells::kSpecialJournal;
    for (int i = 0; i < cells::kSpecialJournalEntries; ++i) {
        const auto cells = access_.readEeprom(cell, 4);
        if (!cells) continue;  // the next read tries the same entry again
        cell += cells::kSpecialJournalStep;
        if (((*cells)[0] & 0x0F) == 0 || (*cells)[3] == 0) continue;
        const DecodedEntry entry = decodeJournalEntry(four(*cells), year);
        if (entry.decoding != EntryDecoding::Event) {
            ++damagedJournalEntries_;
            continue;
        }
        rawEvents_.push_back(entry.event);
        mergedEvents_.push_back(entry.event);
    }
    sortByMoment(rawEvents_);
    sortByMoment(mergedEvents_);

    for (const auto& event : merged ? mergedEvents_ : rawEvents_) {
        if (lines.size() == kJournalLines) break;
        lines.push_back({dateTimeOfMinutes(event.minutes()), event.type});
    }
    return result::kOk;
}

std::optional<int> Device::showJournal(int32_t rawCount) {
    const std::size_t count = std::clamp<int64_t>(rawCount, 0, static_cast<int64_t>(rawEvents_.size()));
    mergedEvents_.clear();
    std::string number;
    if (readFactoryNumber(number) != result::kOk) return std::nullopt;

    // The history kept so far, when it is one record of this meter;
    // anything else starts afresh. A file that may not be used is left as it
    // is, and the journal comes from the meter alone.
    const JournalCacheFile file(programFolder_);
    JournalCache cached = freshJournalCache(number);
    bool keepHistory = !programFolder_.empty();
    if (keepHistory) {
        const CacheLoad loaded = file.load();
        const auto decoded = loaded.bytes ? decodeJournalCache(*loaded.bytes) : std::nullopt;
        if (decoded && decoded->factoryNumber == cached.factoryNumber) cached = *decoded;
        if (loaded.bytes && !decoded) tellOnce(kCacheDamaged + file.path() + kCacheStartedAfresh);
        if (!loaded.refusal.empty()) {
            keepHistory = false;
            tellOnce(loaded.refusal + kCacheNotUsed);
        }
    }

    MergeInput input;
    input.raw = std::span<const MeterEvent>(rawEvents_.data(), count);
    // The meter's own clock, not the stand-in that dates the ring entries:
    // a clock the meter lost is what the clock-failure line reports.
    input.meterClockMinutes = minutesOf(meterClock_.now());
    input.nowMinutes = minutesOf(wallClock_.now());
    input.memoryFailure = std::any_of(registerBytes_.begin(), registerBytes_.end(),
                                      [](uint8_t byte) { return byte > kLargestDigitPair; });
    const MergeOutcome outcome = mergeJournal(cached, input);
    mergedEvents_ = outcome.kept;
    // A folder the library cannot write to costs the history of this read,
    // not the journal the user asked for.
    if (keepHistory) file.store(encodeJournalCache(outcome.cache));
    return static_cast<int>(outcome.kept.size());
}

void Device::tellOnce(const std::string& problem) {
    if (notice_ && told_.insert(problem).second) notice_(problem);
}

int32_t Device::readJournalRing(std::vector<RingItem>& items) {
    items.clear();
    const int year = yearOf(minutesOf(wallClock_.now()));
    for (int i = 0; i < cells::kJournalRingEntries; ++i) {
        const auto cells = access_.readEeprom(cells::ringEntryCell(i), 4);
        if (!cells) return kRingReadFailed;
        items.push_back({ringFields(four(*cells)), year});
    }
    return result::kOk;
}

}  // namespace varkell::jx6
