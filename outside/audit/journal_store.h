#pragma once
// The named event journals of one program folder: hands out journal ids,
// stamps and keeps events, reads them back newest first.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/audit_journal.h"
#include "outside/audit/journal_file.h"

namespace varkell::audit {

// The file name a journal name is kept under: every byte outside
// [A-Za-z0-9_-] becomes '_', so no name can leave the journal folder or name
// a hidden or special file. nullopt for an empty name or one longer than
// kMaxJournalName.
inline constexpr std::size_t kMaxJournalName = 64;
std::optional<std::string> journalFileStem(std::string_view name);

class JournalStore {
public:
    using Clock = std::function<DateTime()>;
    // Tells the user (UTF-8) why a journal file is refused.
    using Notice = std::function<void(const std::string&)>;

    // `folder` is where the journal files lie; an empty folder refuses every
    // journal. A journal file that is refused (another user's, changeable by
    // others, a link, no regular file) is told to `notice` once per journal,
    // not at every event.
    JournalStore(std::string folder, Clock clock, JournalLimits limits = {}, Notice notice = {});

    // The id of the journal (1, 2, ... in the order names are first seen; the
    // same name always gets the same id); 0 when the name is refused.
    int32_t create(const char* name);
    // Stamps the event with the clock and keeps at most kMaxEventText bytes
    // of its text. False for an unknown id or when it cannot be written.
    bool write(int32_t journal, const char* text);
    // Index 1..kMaxEventIndex counted from the newest. True when `event` was
    // filled: with the event, or zeroed when the journal holds fewer events
    // (a zero date-time ends the reader's list). False for an unknown id, an
    // index out of range or a damaged record; `event` is then zeroed.
    bool read(int32_t journal, int32_t index, JournalEvent* event);

private:
    std::optional<std::string> pathOf(int32_t journal) const;
    void noticeOnce(int32_t journal, const std::string& problem);

    const std::string folder_;
    const Clock clock_;
    const JournalLimits limits_;
    const Notice notice_;
    std::set<int32_t> told_;  // journals whose refusal the user has heard of
    mutable std::mutex mutex_;
    std::vector<std::string> stems_;  // id - 1 -> file stem
    std::map<std::string, int32_t> ids_;
};

}  // namespace varkell::audit
