#include "outside/audit/journal_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace varkell::audit {
namespace {

// 1900-01-01 and 9999-12-31 23:59:59.999 as date-times.
constexpr DateTime kEarliest = 2.0;
constexpr DateTime kLatest = 2958466.0;
constexpr std::size_t kTextOffset = offsetof(JournalEvent, Text);

}  // namespace

std::string_view eventText(const char* text) {
    if (text == nullptr) return {};
    return {text, strnlen(text, audit_api::kMaxEventText)};
}

RecordBytes encodeEvent(DateTime time, std::string_view text) {
    RecordBytes record{};
    const uint64_t bits = std::bit_cast<uint64_t>(time);
    for (int i = 0; i < 8; ++i) record[i] = static_cast<uint8_t>(bits >> (8 * i));
    const std::size_t length = std::min(text.size(), audit_api::kMaxEventText);
    std::memcpy(record.data() + kTextOffset, text.data(), length);
    return record;
}

std::optional<JournalEvent> decodeEvent(const uint8_t* record) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(record[i]) << (8 * i);
    const DateTime time = std::bit_cast<DateTime>(bits);
    if (!std::isfinite(time) || time < kEarliest || time >= kLatest) return std::nullopt;

    JournalEvent event{};
    event.Time = time;
    const char* text = reinterpret_cast<const char*>(record + kTextOffset);
    const std::string_view kept = eventText(text);
    std::memcpy(event.Text, kept.data(), kept.size());
    return event;
}

}  // namespace varkell::audit
