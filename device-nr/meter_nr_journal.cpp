// The meter's event journals.

#include <algorithm>
#include <cstring>

#include "device-nr/journal_codec.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"
#include "platform/cp1251.h"

namespace varkell::nr {

namespace {
constexpr uint16_t kJournalEntry = 0x138;
}

uint8_t MeterNr::loadJournal(uint8_t journal, std::span<JournalEntry, kJournalEntryLines> lines) {
    std::fill(lines.begin(), lines.end(), JournalEntry{});
    damagedJournalEntries_ = 0;
    const uint8_t entries = journalEntryCount(journal);
    if (entries == 0) return result::kReadFailed;
    std::size_t next = 0;
    for (uint8_t i = 0; i < entries; ++i) {
        const uint8_t data[] = {journal, i};
        const auto answer = query(kJournalEntry, data, 8);
        if (!answer) return result::kReadFailed;
        // Entries that are free or damaged are skipped without leaving a gap;
        // the damaged ones are counted, so the user learns of them.
        const auto record = decodeJournalEntry(*answer);
        if (!record && !isFreeJournalEntry(*answer)) ++damagedJournalEntries_;
        if (!record || next == lines.size()) continue;
        JournalEntry& line = lines[next++];
        line.Time = record->time;
        const std::string text =
            platform::utf8ToCp1251Lossy(journalEventTextUtf8(record->event, record->number, identity().Model));
        std::memcpy(line.Text, text.c_str(), std::min(text.size() + 1, sizeof line.Text - 1));
    }
    return result::kOk;
}

}  // namespace varkell::nr
