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
// nullopt for anything but one record with a count of at most 46 whose first
// `count` slots all hold an event: any other record is damaged.
std::optional<JournalCache> decodeJournalCache(std::string_view bytes);

// The folder the cache lies in: the one place that says where.
std::string journalCacheFolder(const std::string& programFolder);

// What was found where the cache lies.
struct CacheLoad {
    // The record, when the file holds exactly one and may be used.
    std::optional<std::string> bytes;
    // Why the file may not be used (UTF-8, for the user): it is not a regular
    // file of ours with one name that no one else may change. It is then
    // neither read nor written.
    std::string refusal;
};

// The cache file journal.mdb in its folder. Another user who may write to a
// shared program folder could plant a file there (a forged history, a link
// to a file of ours): only a regular file of ours, with one name, that group
// and others cannot write, is read or replaced.
class JournalCacheFile {
public:
    explicit JournalCacheFile(const std::string& programFolder);

    std::string path() const;
    CacheLoad load() const;
    // Creates the folder (0700) when it is missing and replaces the file
    // (0600) in one step, so a reader never sees half a record.
    bool store(const std::string& bytes) const;

private:
    std::string folder_;
};

}  // namespace varkell::jx6
