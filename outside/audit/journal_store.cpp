#include "outside/audit/journal_store.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/dynamic_library.h"

namespace varkell::audit {
namespace {

bool isSafeByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
}

constexpr const char* kJournalExtension = ".jrn";

}  // namespace

std::optional<std::string> journalFileStem(std::string_view name) {
    if (name.empty() || name.size() > kMaxJournalName) return std::nullopt;
    std::string stem(name);
    for (char& c : stem) {
        if (!isSafeByte(c)) c = '_';
    }
    return stem;
}

JournalStore::JournalStore(std::string folder, Clock clock, JournalLimits limits, Notice notice)
    : folder_(std::move(folder)), clock_(std::move(clock)), limits_(limits),
      notice_(std::move(notice)) {}

void JournalStore::noticeOnce(int32_t journal, const std::string& problem) {
    if (problem.empty() || !notice_ || !told_.insert(journal).second) return;
    notice_(problem);
}

int32_t JournalStore::create(const char* name) {
    if (name == nullptr || folder_.empty()) return 0;
    const std::optional<std::string> stem =
        journalFileStem(std::string_view(name, strnlen(name, kMaxJournalName + 1)));
    if (!stem) return 0;

    std::lock_guard lock(mutex_);
    const auto known = ids_.find(*stem);
    if (known != ids_.end()) return known->second;
    // A compaction cut short by a kill left its temporary file: it goes now.
    platform::removeLeftoverTemporaries(
        platform::joinPath(folder_, {}, *stem + kJournalExtension));
    stems_.push_back(*stem);
    const auto id = static_cast<int32_t>(stems_.size());
    ids_.emplace(*stem, id);
    return id;
}

std::optional<std::string> JournalStore::pathOf(int32_t journal) const {
    std::lock_guard lock(mutex_);
    if (journal < 1 || static_cast<std::size_t>(journal) > stems_.size()) return std::nullopt;
    return platform::joinPath(folder_, {}, stems_[journal - 1] + kJournalExtension);
}

bool JournalStore::write(int32_t journal, const char* text) {
    const std::optional<std::string> path = pathOf(journal);
    if (!path || text == nullptr) return false;
    std::lock_guard lock(mutex_);
    std::string problem;
    const bool written = appendRecord(*path, encodeEvent(clock_(), eventText(text)), limits_, &problem);
    noticeOnce(journal, problem);
    return written;
}

bool JournalStore::read(int32_t journal, int32_t index, JournalEvent* event) {
    if (event == nullptr) return false;
    *event = JournalEvent{};
    const std::optional<std::string> path = pathOf(journal);
    if (!path || index < 1 || index > audit_api::kMaxEventIndex) return false;
    std::lock_guard lock(mutex_);
    std::string problem;
    const Slot slot = readFromNewest(*path, static_cast<std::size_t>(index), *event, &problem);
    noticeOnce(journal, problem);
    return slot != Slot::Damaged;
}

}  // namespace varkell::audit
