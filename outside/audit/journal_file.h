#pragma once
// Appending to and reading one journal file (format in journal_record.h).

#include <cstddef>
#include <string>

#include "outside/audit/journal_record.h"

namespace varkell::audit {

// A journal keeps its newest events; once it holds `compactAt` records it is
// rewritten with the newest `keep`, so a journal never fills the disk.
struct JournalLimits {
    std::size_t keep = 1000;
    std::size_t compactAt = 2000;
};

// Appends one record and flushes it to the disk before answering, so an
// event that was reported written survives a crash. Appends of several
// processes are serialised with an advisory lock, waited for only briefly:
// false when another holder keeps it. A new journal has mode 0600, and so
// does an older one of ours. Only a regular file of ours with one name that
// no one else may change is written: anything else is refused, and
// `problem` (when given) tells the user why, in Russian.
bool appendRecord(const std::string& path, const RecordBytes& record,
                  const JournalLimits& limits, std::string* problem = nullptr);

enum class Slot {
    Filled,   // `event` holds the event
    PastEnd,  // fewer events than the index (also: no file yet)
    Damaged,  // the record there is no event, or the file cannot be read
};

// The event at `index` counted from the newest (1 = the newest). A file that
// may not be written (see appendRecord) is not read either: Damaged, with
// `problem` filled.
Slot readFromNewest(const std::string& path, std::size_t index, JournalEvent& event,
                    std::string* problem = nullptr);

}  // namespace varkell::audit
