/*
 * Converts a JournalCache to and from one fixed-size little-endian record, and reads or replaces
 * that record as a file in the user's state folder. encodeJournalCache and decodeJournalCache
 * translate between the struct and the bytes. JournalCacheFile::load returns the raw bytes or a
 * refusal text, and store writes bytes that were encoded beforehand. load does not decode, so a
 * file of the right size with damaged content still comes back as bytes, and only
 * decodeJournalCache rejects it.
 */
#include "device-jx6/journal_cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/dynamic_library.h"
#include "platform/file_descriptor.h"
#include "platform/file_problem.h"
#include "platform/user_places.h"

namespace varkell::jx6 {

namespace {

// Doubles are copied with memcpy in native byte order, so the record's stated byte order holds
// only on little-endian hosts.
static_assert(std::endian::native == std::endian::little, "the cache file is little-endian");

constexpr const char* kFileName = "journal.mdb";
// The history of the meters the user reads is the user's alone.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

constexpr std::size_t kNumberField = 9;
constexpr std::size_t kCountOffset = 9;
constexpr std::size_t kSlotsOffset = 16;
// 16 header bytes plus 51 slots of 24 bytes gives 1240; the newest raw event follows and ends the
// record at 1264.
constexpr std::size_t kNewestRawOffset = kSlotsOffset + kCacheSlots * kJournalEventSize;
static_assert(kNewestRawOffset == 1240);
static_assert(kNewestRawOffset + kJournalEventSize == kJournalCacheRecordSize);

void putDouble(std::string& bytes, std::size_t offset, double value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

double getDouble(std::string_view bytes, std::size_t offset) {
    double value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A free event writes nothing, so its 24 bytes stay zero and read back as date 0; the reserved
// bytes after the type byte are never written.
void putEvent(std::string& bytes, std::size_t offset, const MeterEvent& event) {
    if (!event.hasDate()) return;
    putDouble(bytes, offset, static_cast<double>(event.day));
    putDouble(bytes, offset + 8, static_cast<double>(event.minute) / kMinutesPerDay);
    bytes[offset + 16] = static_cast<char>(event.type);
}

MeterEvent getEvent(std::string_view bytes, std::size_t offset) {
    const double date = getDouble(bytes, offset);
    const double time = getDouble(bytes, offset + 8);
    // A non-finite date, or one outside 1..3e6, makes the whole event free, type included.
    if (!std::isfinite(date) || !std::isfinite(time) || date < 1 || date > 3e6) return {};
    // A time that rounds to a minute outside the day, such as one just below 1.0, becomes minute 0
    // of the same date and is not carried to the next day.
    const long minute = std::lround(time * kMinutesPerDay);
    return {static_cast<int32_t>(std::lround(date)),
            static_cast<int>(minute < 0 || minute >= kMinutesPerDay ? 0 : minute),
            static_cast<uint8_t>(bytes[offset + 16])};
}

}  // namespace

std::string encodeJournalCache(const JournalCache& cache) {
    std::string bytes(kJournalCacheRecordSize, '\0');
    // At most 8 characters are copied, so byte 8 stays NUL and the field is always terminated.
    const std::size_t length = std::min(cache.factoryNumber.size(), kNumberField - 1);
    std::memcpy(bytes.data(), cache.factoryNumber.data(), length);
    bytes[kCountOffset] = static_cast<char>(cache.count);
    for (std::size_t i = 0; i < kCacheSlots; ++i)
        putEvent(bytes, kSlotsOffset + i * kJournalEventSize, cache.slots[i]);
    putEvent(bytes, kNewestRawOffset, cache.newestRaw);
    return bytes;
}

std::optional<JournalCache> decodeJournalCache(std::string_view bytes) {
    if (bytes.size() != kJournalCacheRecordSize) return std::nullopt;
    JournalCache cache;
    // strnlen stops after 8 bytes, so an unterminated field is cut short and never runs into the
    // count byte.
    cache.factoryNumber = std::string(bytes.data(), strnlen(bytes.data(), kNumberField - 1));
    cache.count = static_cast<uint8_t>(bytes[kCountOffset]);
    if (cache.count > kCacheUsedSlots) return std::nullopt;
    for (std::size_t i = 0; i < kCacheSlots; ++i)
        cache.slots[i] = getEvent(bytes, kSlotsOffset + i * kJournalEventSize);
    // The kept events fill the first `count` slots: a count that claims more
    // than the slots hold would hide the meter's own events behind free ones
    // and be written back as it is.
    const auto kept = cache.slots.begin() + cache.count;
    if (!std::all_of(cache.slots.begin(), kept, [](const MeterEvent& event) { return event.hasDate(); }))
        return std::nullopt;
    // The newest raw event is not checked; a free one here only means the next merge finds no
    // match point.
    cache.newestRaw = getEvent(bytes, kNewestRawOffset);
    return cache;
}

std::string journalCacheFolder(const std::string& programFolder) {
    // Empty when the user has no safe place for it: the journal is then read
    // from the meter alone.
    return platform::userPlaces(programFolder).stateFolder;
}

JournalCacheFile::JournalCacheFile(const std::string& programFolder)
    : folder_(journalCacheFolder(programFolder)) {}

std::string JournalCacheFile::path() const {
    // The path is empty when there is no state folder, and load and store both treat that as
    // having no cache.
    return folder_.empty() ? std::string() : platform::joinPath(folder_, {}, kFileName);
}

CacheLoad JournalCacheFile::load() const {
    using platform::FileUse;
    const std::string file = path();
    // With no folder, load returns an empty CacheLoad that holds neither bytes nor a refusal.
    if (file.empty()) return {};
    platform::removeLeftoverTemporaries(file);
    // Opened within its folder, neither of them through a link, and without
    // waiting for a pipe planted in its place.
    const platform::FileDescriptor folder(platform::openFolderOf(file));
    const platform::FileDescriptor cache(
        folder.valid() ? ::openat(folder.get(), kFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1);
    if (!cache.valid()) {
        // A missing file means nothing has been stored yet, so it is not a refusal.
        if (errno == ENOENT) return {};
        return {std::nullopt,
                platform::privateFileOpenProblem(folder.get(), kFileName, FileUse::Read, file, errno)};
    }
    struct stat info {};
    if (::fstat(cache.get(), &info) != 0) return {std::nullopt, platform::fileProblemText(FileUse::Read, file, errno)};
    if (std::string refusal = platform::privateFileRefusal(info, FileUse::Read, file); !refusal.empty())
        return {std::nullopt, std::move(refusal)};
    // One record exactly: anything else is no cache of a meter and is started afresh.
    if (static_cast<std::size_t>(info.st_size) != kJournalCacheRecordSize) return {};
    std::string bytes(kJournalCacheRecordSize, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Reads at explicit offsets until the record is complete. An interrupted call is retried,
        // while an error or an early end of file yields an empty CacheLoad.
        const ssize_t got = ::pread(cache.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return {};
        done += static_cast<std::size_t>(got);
    }
    return {std::move(bytes), {}};
}

bool JournalCacheFile::store(const std::string& bytes) const {
    if (folder_.empty()) return false;
    // Only the last folder level is created; an existing folder is accepted as it is and its mode
    // is left unchanged.
    if (::mkdir(folder_.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    std::string error;
    // The error text is dropped, so callers see only success or failure.
    return platform::replaceFileAtomically(path(), bytes, kFileMode, &error);
}

}  // namespace varkell::jx6
