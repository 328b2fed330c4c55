// The tariff program (day schedules), the special dates and the display items.

#include <algorithm>

#include "device-nr/display_items.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"
#include "device-nr/tariff_codec.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kReadSchedule = 0x140;
constexpr uint16_t kWriteSchedule = 0x141;
constexpr uint16_t kReadSpecialDate = 0x142;
constexpr uint16_t kWriteSpecialDate = 0x143;
constexpr uint16_t kReloadProgram = 0x13F;
constexpr uint16_t kShowItem = 0x10F;
constexpr uint8_t kSpecialDateBlock = 1;

}  // namespace

uint8_t MeterNr::saveTariffProgram(uint8_t month, uint8_t dayType, const DaySchedule& schedule) {
    // Month and day type map to a schedule number, and a pair without one fails before anything is
    // encoded or sent.
    const auto number = scheduleNumber(month, dayType);
    if (!number) return result::kWriteFailed;
    // Every point is checked before the first request, so a bad point never
    // leaves the meter with half a schedule.
    const auto requests = encodeScheduleWrites(*number, schedule);
    if (!requests) return result::kWriteFailed;
    // Requests go out in the encoded order; the first that does not return kOk stops the loop, and
    // the later requests are not sent.
    for (const auto& data : *requests) {
        if (perform(kWriteSchedule, data, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    }
    return result::kOk;
}

uint8_t MeterNr::loadTariffProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    const auto number = scheduleNumber(month, dayType);
    if (!number) return result::kReadFailed;
    *schedule = DaySchedule{};
    // Chunks are read in kScheduleChunks order into a schedule cleared first. Finished ends early
    // with success, More moves on to the next chunk, and running out of chunks also counts as
    // success. On Invalid or a failed query the schedule may already hold the earlier chunks.
    for (const ScheduleChunk& chunk : kScheduleChunks) {
        const auto answer = query(kReadSchedule, scheduleReadRequest(*number, chunk), 0);
        if (!answer) return result::kReadFailed;
        switch (decodeScheduleChunk(*answer, chunk, *schedule)) {
            case ChunkRead::Invalid: return result::kReadFailed;
            case ChunkRead::Finished: return result::kOk;
            case ChunkRead::More: break;
        }
    }
    return result::kOk;
}

uint8_t MeterNr::saveSpecialDates(uint8_t block, std::span<const SpecialDateEntry, kSpecialDateEntries> entries) {
    // Only block 1 exists, so any other block number fails without a request.
    if (block != kSpecialDateBlock) return result::kWriteFailed;
    // The whole list is checked before the first entry goes out.
    std::vector<std::vector<uint8_t>> requests;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each entry is encoded together with its index in the list.
        auto data = encodeSpecialDate(static_cast<uint8_t>(i), entries[i]);
        if (!data) return result::kWriteFailed;
        requests.push_back(std::move(*data));
    }
    for (const auto& data : requests) {
        if (perform(kWriteSpecialDate, data, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    }
    return result::kOk;
}

uint8_t MeterNr::loadSpecialDates(uint8_t block, std::span<SpecialDateEntry, kSpecialDateEntries> entries) {
    if (block != kSpecialDateBlock) return result::kReadFailed;
    std::fill(entries.begin(), entries.end(), SpecialDateEntry{});
    // Each entry is read by sending its index as the single data byte. EndOfList stops with
    // success and leaves the remaining entries at the defaults from the fill above.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const uint8_t data[] = {static_cast<uint8_t>(i)};
        const auto answer = query(kReadSpecialDate, data, 3);
        if (!answer) return result::kReadFailed;
        switch (decodeSpecialDate(*answer, entries[i])) {
            case SpecialDateRead::Invalid: return result::kReadFailed;
            case SpecialDateRead::EndOfList: return result::kOk;
            case SpecialDateRead::Entry: break;
        }
    }
    return result::kOk;
}

uint8_t MeterNr::reloadTariffProgram(uint8_t* tariffs) {
    const auto answer = query(kReloadProgram, {}, 1);
    if (!answer) return result::kReadFailed;
    *tariffs = (*answer)[0];
    return result::kOk;
}

std::optional<std::string_view> MeterNr::displayItemName(uint8_t item) const {
    // Returns nullopt only when the identity has no display items at all; an item number without a
    // name then gives kNoDisplayItem instead.
    if (displayItemCount(identity()) == 0) return std::nullopt;
    return nr::displayItemName(identity(), item).value_or(kNoDisplayItem);
}

uint8_t MeterNr::showDisplayItem(uint8_t item) {
    // The item number maps to this identity's own code, which is sent as the one data byte; an
    // unmapped item fails before anything is sent.
    const auto code = displayItemCode(identity(), item);
    if (!code) return result::kWriteFailed;
    const uint8_t data[] = {*code};
    return perform(kShowItem, data, result::kWriteFailed);
}

}  // namespace varkell::nr
