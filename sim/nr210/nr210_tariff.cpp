// The tariff program (37 day schedules of 16 switching points), the special
// dates, the tariff-program reload and the display items.

#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_wire.h"

namespace varkell::sim {

namespace {

using namespace nr210;
using Data = Nr210Meter::Data;
using Access = Nr210Meter::Access;

// A schedule's 16 points are read and written in chunks of at most 6, starting at point 0, 6 or
// 12.
constexpr std::size_t kPoints = 16;
constexpr uint8_t kMostChunk = 6;
constexpr uint8_t kHalfHours = 48;

// Example: first 12 with count 4 is accepted (ends at 16), count 5 is refused (17 > 16), and first
// 3 is refused.
bool validChunk(uint8_t first, uint8_t count) {
    return (first == 0 || first == 6 || first == 12) && count >= 1 && count <= kMostChunk &&
           first + count <= kPoints;
}

}  // namespace

// Accepts 0 and any number below 45 whose low four bits are 1 to 12: 0, 1–12, 17–28 and 33–44,
// which gives 37 schedules. 13 and 16 are refused.
bool isScheduleNumber(uint8_t number) {
    const uint8_t month = number % 16;
    return number == 0 || (number < 45 && month >= 1 && month <= 12);
}

std::array<std::vector<Nr210State::JournalRecord>, 13> Nr210State::emptyJournals() {
    std::array<std::vector<JournalRecord>, 13> journals;
    // Journals 1 to 10 get 20 zeroed entries each, and 11 to 13 get 40.
    for (std::size_t j = 0; j < journals.size(); ++j) journals[j].resize(j < 10 ? 20 : 40);
    return journals;
}

void Nr210Meter::addTariffCommands() {
    // Answers two bytes (code, tariff) per point, so up to 12 bytes.
    commands_[0x140] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 3 || !isScheduleNumber(d[0]) || !validChunk(d[1], d[2])) {
                                return std::nullopt;
                            }
                            Data answer;
                            for (uint8_t i = d[1]; i < d[1] + d[2]; ++i) {
                                answer.insert(answer.end(), s.schedules[d[0]][i].begin(), s.schedules[d[0]][i].end());
                            }
                            return answer;
                        }};
    // Data must be 3 + 2 × count bytes. Every pair is checked (code below 48, tariff at most 8)
    // before any is stored, so a bad pair leaves the schedule unchanged.
    commands_[0x141] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() < 3 || !isScheduleNumber(d[0]) || !validChunk(d[1], d[2]) ||
                                d.size() != 3u + 2u * d[2]) {
                                return std::nullopt;
                            }
                            const auto pairs = d.subspan(3);
                            for (std::size_t l = 0; l < d[2]; ++l) {
                                if (pairs[2 * l] >= kHalfHours || pairs[2 * l + 1] > 8) return std::nullopt;
                            }
                            auto& points = s.schedules[d[0]];
                            for (std::size_t l = 0; l < d[2]; ++l) {
                                const uint8_t code = pairs[2 * l];
                                const uint8_t tariff = pairs[2 * l + 1];
                                // It clears every point from here through point 15, even past the
                                // chunk, and the pairs after it in this request are not stored.
                                if (code == 0 && tariff == 0) {
                                    // The empty point ends the schedule.
                                    for (std::size_t i = d[1] + l; i < kPoints; ++i) points[i] = {0, 0};
                                    break;
                                }
                                points[d[1] + l] = {code, tariff};
                            }
                            return Data{};
                        }};
    // Takes an entry index from 0 to 31 and answers its 3 bytes.
    commands_[0x142] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || d[0] >= s.specialDates.size()) return std::nullopt;
                            const auto& entry = s.specialDates[d[0]];
                            return Data(entry.begin(), entry.end());
                        }};
    // Day and month must pass allBcd and the day type must be 0 to 3; the date is not checked
    // against the calendar.
    commands_[0x143] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 4 || d[0] >= s.specialDates.size() || !allBcd(d.subspan(1, 2)) ||
                                d[3] > 3) {
                                return std::nullopt;
                            }
                            s.specialDates[d[0]] = {d[1], d[2], d[3]};
                            return Data{};
                        }};
    // Despite read access, each call counts a reload. It answers the tariff count from config[2]'s
    // low three bits plus one; for example, 0x23 gives 4.
    commands_[0x13F] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            ++s.programReloads;
                            return Data{static_cast<uint8_t>((s.config[2] & 0x07) + 1)};
                        }};
    // Has read access, yet stores any one byte as the displayed code.
    commands_[0x10F] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            s.displayedCode = d[0];
                            return Data{};
                        }};
}

void Nr210Meter::addJournalCommands() {
    // Journal number 1 to 13 maps to index d[0] − 1, and the entry index must be below that
    // journal's 20 or 40. The answer is the entry's 8 bytes.
    commands_[0x138] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 2 || d[0] == 0 || d[0] > s.journals.size()) return std::nullopt;
                            const auto& journal = s.journals[d[0] - 1u];
                            if (d[1] >= journal.size()) return std::nullopt;
                            return Data(journal[d[1]].begin(), journal[d[1]].end());
                        }};
}

}  // namespace varkell::sim
