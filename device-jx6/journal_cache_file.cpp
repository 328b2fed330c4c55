#include "device-jx6/journal_cache_file.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/dynamic_library.h"

namespace varkell::jx6 {

namespace {

static_assert(std::endian::native == std::endian::little, "the cache file is little-endian");

constexpr std::size_t kNumberField = 9;
constexpr std::size_t kCountOffset = 9;
constexpr std::size_t kSlotsOffset = 16;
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

void putEvent(std::string& bytes, std::size_t offset, const MeterEvent& event) {
    if (!event.hasDate()) return;
    putDouble(bytes, offset, static_cast<double>(event.day));
    putDouble(bytes, offset + 8, static_cast<double>(event.minute) / kMinutesPerDay);
    bytes[offset + 16] = static_cast<char>(event.type);
}

MeterEvent getEvent(std::string_view bytes, std::size_t offset) {
    const double date = getDouble(bytes, offset);
    const double time = getDouble(bytes, offset + 8);
    if (!std::isfinite(date) || !std::isfinite(time) || date < 1 || date > 3e6) return {};
    const long minute = std::lround(time * kMinutesPerDay);
    return {static_cast<int32_t>(std::lround(date)),
            static_cast<int>(minute < 0 || minute >= kMinutesPerDay ? 0 : minute),
            static_cast<uint8_t>(bytes[offset + 16])};
}

}  // namespace

std::string encodeJournalCache(const JournalCache& cache) {
    std::string bytes(kJournalCacheRecordSize, '\0');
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
    cache.factoryNumber = std::string(bytes.data(), strnlen(bytes.data(), kNumberField - 1));
    cache.count = static_cast<uint8_t>(bytes[kCountOffset]);
    if (cache.count > kCacheUsedSlots) return std::nullopt;
    for (std::size_t i = 0; i < kCacheSlots; ++i)
        cache.slots[i] = getEvent(bytes, kSlotsOffset + i * kJournalEventSize);
    cache.newestRaw = getEvent(bytes, kNewestRawOffset);
    return cache;
}

std::string JournalCacheFile::path() const {
    return platform::joinPath(programFolder_, "Journal", "journal.mdb");
}

std::optional<std::string> JournalCacheFile::load() const {
    bool missing = false;
    std::string error;
    platform::removeLeftoverTemporaries(path());
    // One record exactly: anything larger is not a cache and is not read.
    return platform::readWholeFile(path(), kJournalCacheRecordSize, &missing, &error);
}

bool JournalCacheFile::store(const std::string& bytes) const {
    const std::string folder = platform::joinPath(programFolder_, "Journal", "");
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    std::string error;
    return platform::replaceFileAtomically(path(), bytes, std::nullopt, &error);
}

}  // namespace varkell::jx6
