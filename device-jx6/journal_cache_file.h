#pragma once
// The journal cache file Journal/journal.mdb: exactly one 1264-byte record,
// no header, little-endian.
//   +0 factory number, lower case, NUL-terminated (9 bytes)
//   +9 count of events kept (0..46), +10 six reserved bytes
//   +16 51 events of 24 bytes, oldest first (slots 0..45 used)
//   +1240 the newest raw meter event of the last merge
// An event: +0 date (8-byte float, whole days since 1899-12-30), +8 time of
// day (8-byte float), +16 type, +17 seven reserved bytes; date 0 is free.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "device-jx6/journal_merge.h"

namespace varkell::jx6 {

inline constexpr std::size_t kJournalCacheRecordSize = 1264;
inline constexpr std::size_t kJournalEventSize = 24;

std::string encodeJournalCache(const JournalCache& cache);
// nullopt for anything but one record with a count of at most 46.
std::optional<JournalCache> decodeJournalCache(std::string_view bytes);

// Where the cache lies: <program folder>/Journal/journal.mdb.
class JournalCacheFile {
public:
    explicit JournalCacheFile(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    std::string path() const;
    // The file's bytes; nullopt when it is missing or cannot be read.
    std::optional<std::string> load() const;
    // Creates the Journal folder when it is missing and replaces the file in
    // one step, so a reader never sees half a record.
    bool store(const std::string& bytes) const;

private:
    std::string programFolder_;
};

}  // namespace varkell::jx6
