#pragma once
// One event as it lies in a journal file.
//
// A journal file (<name>.jrn) is a plain sequence of fixed 264-byte records,
// oldest first, each the JournalEvent layout itself: the date-time as a
// little-endian IEEE double, then 256 bytes of Windows-1251 text, NUL-terminated
// and zero-padded. Fixed records let a reader count and address events without
// parsing, and make damage local: a torn append leaves a short tail that is
// ignored (and cut off by the next append), a scribbled record spoils only
// itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interfaces/audit_journal.h"

namespace varkell::audit {

inline constexpr std::size_t kRecordSize = sizeof(JournalEvent);
static_assert(kRecordSize == 264);
using RecordBytes = std::array<uint8_t, kRecordSize>;

// The text up to its NUL, at most kMaxEventText bytes (longer texts are cut).
std::string_view eventText(const char* text);

RecordBytes encodeEvent(DateTime time, std::string_view text);

// The event in a record; nullopt when the record cannot be an event (a time
// that is not a date-time of years 1900..9999).
std::optional<JournalEvent> decodeEvent(const uint8_t* record);

}  // namespace varkell::audit
