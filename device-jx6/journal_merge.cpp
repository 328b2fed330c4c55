#include "device-jx6/journal_merge.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace varkell::jx6 {

namespace {

using namespace event_type;

bool isWriteEvent(uint8_t type) {
    return type == kClockOrConfigPassword1 || type == kClockOrConfigPassword2 ||
           type == kTariffOrConfigPassword1 || type == kTariffOrConfigPassword2;
}

uint8_t passwordBit(uint8_t type) { return type & 1; }

MeterEvent line(const MeterEvent& at, uint8_t type) { return {at.day, at.minute, type}; }

// The walk over the raw events newer than the last merged one (index s),
// from the newest back.
class Condenser {
public:
    Condenser(std::span<const MeterEvent> raw, int lastMerged) : raw_(raw), s_(lastMerged) {}

    // How many events of type `type` follow from index `from` backwards,
    // each within a minute of the event after it; another write event ends
    // the count, other events are passed over.
    int repeatCount(uint8_t type, int from) const {
        int count = 0;
        for (int i = from; i > s_ && i >= 0; --i) {
            if (std::llabs(raw_[i + 1].minutes() - raw_[i].minutes()) > 1) break;
            if (raw_[i].type == type)
                ++count;
            else if (isWriteEvent(raw_[i].type))
                break;
        }
        return count;
    }

    std::vector<MeterEvent> lines() const {
        std::vector<MeterEvent> collected;  // newest first
        int k = static_cast<int>(raw_.size()) - 1;
        while (k > s_) {
            const MeterEvent& event = raw_[k];
            const uint8_t t = event.type;
            if (t == kTariffOrConfigPassword1 || t == kTariffOrConfigPassword2) {
                const int n = repeatCount(t, k - 1);
                if (n >= 6) {
                    // A tariff program goes in as a long burst of writes.
                    collected.push_back(line(event, kTariffProgramWrite + passwordBit(t)));
                    k -= n + 1;
                    continue;
                }
                collected.push_back(line(event, kSettingsWrite + passwordBit(t)));
                const int j = k - n;
                const uint8_t u = kClockOrConfigPassword1 + passwordBit(raw_[j].type);
                const int m = repeatCount(u, j - 1);
                if (m >= 3) {
                    collected.push_back(line(raw_[j - 2], kClockWrite + passwordBit(u)));
                    k = j - 1 - m;
                } else if (m == 0) {
                    k = j - 1;
                } else {
                    k = n >= 1 ? j - 1 - m : j - 2;
                }
            } else if (t == kClockOrConfigPassword1 || t == kClockOrConfigPassword2) {
                const int m = repeatCount(t, k - 1);
                const uint8_t base = m >= 2 ? kClockWrite : kClockWriteOrControl;
                collected.push_back(line(event, base + passwordBit(t)));
                k -= 1 + m;
            } else {
                --k;
            }
        }
        for (int i = static_cast<int>(raw_.size()) - 1; i > s_; --i)
            if (raw_[i].hasDate() && !isWriteEvent(raw_[i].type)) collected.push_back(raw_[i]);
        std::reverse(collected.begin(), collected.end());
        return collected;
    }

private:
    std::span<const MeterEvent> raw_;
    int s_;
};

void sortByMoment(std::vector<MeterEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const MeterEvent& a, const MeterEvent& b) { return a.minutes() < b.minutes(); });
}

MeterEvent eventAt(int64_t minutes, uint8_t type) {
    const int64_t day = minutes / kMinutesPerDay;
    return {static_cast<int32_t>(day), static_cast<int>(minutes - day * kMinutesPerDay), type};
}

}  // namespace

JournalCache freshJournalCache(std::string_view factoryNumber) {
    JournalCache cache;
    cache.factoryNumber = std::string(factoryNumber.substr(0, kCacheNumberLength));
    for (char& c : cache.factoryNumber) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return cache;
}

int lastMergedIndex(std::span<const MeterEvent> raw, const MeterEvent& newestRaw) {
    if (!newestRaw.hasDate()) return -1;
    for (int i = static_cast<int>(raw.size()) - 1; i >= 0; --i)
        if (raw[i].minutes() == newestRaw.minutes() && raw[i].type == newestRaw.type) return i;
    return -1;
}

std::vector<MeterEvent> condenseEvents(std::span<const MeterEvent> raw, int lastMerged) {
    return Condenser(raw, lastMerged).lines();
}

MergeOutcome mergeJournal(const JournalCache& cached, const MergeInput& input) {
    JournalCache cache = cached;
    const int s = lastMergedIndex(input.raw, cache.newestRaw);
    std::vector<MeterEvent> merged = condenseEvents(input.raw, s);

    // A meter clock on another day than the computer's means the clock
    // failed; the line is dated back by the time the meter counted since
    // 1 August of the year before. A clock whose cells held no date at all
    // counted nothing to date it by: its failure is dated now.
    const int64_t clockDay = input.meterClockMinutes / kMinutesPerDay;
    const int64_t nowDay = input.nowMinutes / kMinutesPerDay;
    const bool clockFailed = clockDay != nowDay;
    int64_t failureMoment = input.meterClockMinutes;
    if (clockFailed) {
        failureMoment = input.nowMinutes;
        if (clockDay >= 1) {
            const int year = civilDate(static_cast<int32_t>(clockDay)).year;
            const int64_t august = int64_t{dayNumber({year - 1, 8, 1})} * kMinutesPerDay;
            failureMoment = input.nowMinutes - (input.meterClockMinutes - august);
        }
        if (failureMoment < kMinutesPerDay) failureMoment = input.nowMinutes;
        merged.push_back(eventAt(failureMoment, kMeterFailure));
    }
    if (input.memoryFailure) merged.push_back(eventAt(failureMoment, kMemoryFailure));
    sortByMoment(merged);

    std::size_t count = std::min<std::size_t>(cache.count, kCacheUsedSlots);
    // A failure the meter still shows is kept once a day, not at every read.
    auto alreadyKept = [&](const MeterEvent& event) {
        if (event.type != kMeterFailure && event.type != kMemoryFailure) return false;
        return std::any_of(cache.slots.begin(), cache.slots.begin() + count, [&](const MeterEvent& kept) {
            return kept.type == event.type && kept.day == event.day;
        });
    };
    for (const auto& event : merged) {
        if (alreadyKept(event)) continue;
        if (count == kCacheUsedSlots) {
            std::move(cache.slots.begin() + 1, cache.slots.begin() + kCacheUsedSlots, cache.slots.begin());
            cache.slots[kCacheUsedSlots - 1] = event;
        } else {
            cache.slots[count++] = event;
        }
    }
    cache.count = static_cast<uint8_t>(count);
    // An empty ring leaves the match point of the last merge as it was.
    if (!input.raw.empty()) cache.newestRaw = input.raw.back();

    MergeOutcome outcome{cache, {}};
    for (std::size_t i = 0; i < kCacheUsedSlots; ++i)
        if (cache.slots[i].hasDate()) outcome.kept.push_back(cache.slots[i]);
    return outcome;
}

}  // namespace varkell::jx6
