#pragma once
// The meter's event journals: how many entries each keeps, one entry on the
// wire and the text of its event.
//
// Entry: seconds, minutes, hours (BCD), a number N in the high nibble, day,
// month, year - 2000 (BCD), event code. N is the password number of most
// events and the tariff of the limit events.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "interfaces/records.h"

namespace varkell::nr {

inline constexpr uint8_t kJournalCount = 13;

// 20 entries for journals 1..10, 40 for 11..13; 0 for any other number.
uint8_t journalEntryCount(uint8_t journal);

struct JournalRecord {
    DateTime time = 0;
    uint8_t number = 0;  // N
    uint8_t event = 0;
};

// nullopt for an entry to skip: short, a byte that is not BCD, day or month 0,
// event 0, or fields that form no real date and time.
std::optional<JournalRecord> decodeJournalEntry(std::span<const uint8_t> answer);
// An entry the meter has not written: no event code and no day or month
// (each 0, or 0xFF where the memory was erased). Any other entry that is
// skipped is damaged.
bool isFreeJournalEntry(std::span<const uint8_t> answer);

// The event's text (UTF-8); event 0x45 names another relay on model 4.
std::string journalEventTextUtf8(uint8_t event, uint8_t number, uint8_t model);

}  // namespace varkell::nr
