#pragma once
// Event-journal library (Journal/Audit.so): keeps the program event journal
// of the visualization plug-ins, one named journal per plug-in ("EventJournal",
// "EventJournalJX6", "EventJournalJX4"). The plug-ins load it at attach and
// free it at detach; without it they refuse every meter.

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"

namespace varkell {

// JournalEvent: one event as _ReadEvent gives it; the layout of a meter
// journal line (date-time, then 256 bytes of NUL-terminated text). Time 0
// means no further event.
using JournalEvent = JournalEntry;
static_assert(sizeof(JournalEvent) == 264);

namespace audit_api {

// The highest index a caller asks _ReadEvent for.
inline constexpr int32_t kMaxEventIndex = 100;
// The longest event text _WriteEvent takes (the caller cuts longer texts).
inline constexpr std::size_t kMaxEventText = 255;

// The id of the named journal (created when missing), passed to every later
// call.
using CreateJournal = int32_t(const char* name);
// Adds an event stamped with the library's own date-time. 255 written.
using WriteEvent = uint8_t(int32_t journal, const char* text);
// Fills the event at index 1..kMaxEventIndex. 255 filled (Time 0: no further
// event); any other value: the caller goes on with the next index.
using ReadEvent = uint8_t(int32_t journal, int32_t index, JournalEvent* event);

inline constexpr ExportName<CreateJournal> kCreateJournal{"_CreateJournal"};
inline constexpr ExportName<WriteEvent> kWriteEvent{"_WriteEvent"};
inline constexpr ExportName<ReadEvent> kReadEvent{"_ReadEvent"};

}  // namespace audit_api
}  // namespace varkell
