// Energy, energy-sum and power limits, the relay-off permissions, the relay
// configurations and the load relay.

#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_wire.h"

namespace varkell::sim {

namespace {

using namespace nr210;
using Data = Nr210Meter::Data;
using Access = Nr210Meter::Access;
using Command = Nr210Meter::Command;

// The relay byte packs two two-bit relay configurations in bits 0..3 and the relay-off permissions
// in bits 4, 5 and 6.
constexpr std::size_t kRelayByte = 4;  // configuration byte of permissions and relay configurations

// The selector byte of an energy limit: kind in bits 7..6, tariff below.
struct Selector {
    uint8_t kind;
    uint8_t tariff;
};
// Splits the byte into a kind 0..3 from the top two bits and a tariff 0..63 from the low six; for
// example, 0xC2 gives kind 3 and tariff 2.
Selector selectorOf(uint8_t byte) { return {static_cast<uint8_t>(byte >> 6), static_cast<uint8_t>(byte & 0x3F)}; }

Data limitAnswer(uint32_t value, int bytes) {
    Data d;
    appendLittleEndian(d, value, bytes);
    return d;
}

// Kind 1 sets only the initial value, kind 2 only the current one, and kind 3 both; kind 0 sets
// neither, but the callers reject it before calling.
void storeLimit(uint8_t kind, uint32_t value, uint32_t& initial, uint32_t& current) {
    if (kind == 1 || kind == 3) initial = value;
    if (kind == 2 || kind == 3) current = value;
}

// A relay-off permission stored as a bit of the configuration.
Command permission(int bit) {
    // Accepts exactly one byte of 0 or 1, clears the chosen bit, then ORs the new value in, so the
    // other bits of the byte are kept; malformed data gives nullopt.
    return {Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                if (d.size() != 1 || d[0] > 1) return std::nullopt;
                s.config[kRelayByte] = static_cast<uint8_t>((s.config[kRelayByte] & ~(1 << bit)) | d[0] << bit);
                return Data{};
            }};
}

Command switchRelay(bool on) {
    // The data byte chooses the relay (0 the load relay, 1 the extra relay), while `on` comes from
    // the command code, so 0x12B switches it on and 0x12C switches it off.
    return {Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                if (d.size() != 1 || d[0] > 1) return std::nullopt;
                (d[0] == 0 ? s.loadRelayOn : s.extraRelayOn) = on;
                return Data{};
            }};
}

// Only core type 2, model 4 answers the load-configuration commands 0x11D and 0x11E; any other
// meter gets nullopt.
bool hasLoadConfig(const Nr210State& s) { return s.coreType == 2 && s.model == 4; }

}  // namespace

void Nr210Meter::addLimitCommands() {
    // Reads a per-tariff energy limit as four little-endian bytes; only kinds 1 (initial) and 2
    // (current) can be read, and only for tariffs 0..7.
    commands_[0x144] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            const Selector sel = selectorOf(d[0]);
                            if ((sel.kind != 1 && sel.kind != 2) || sel.tariff >= 8) return std::nullopt;
                            return limitAnswer(sel.kind == 1 ? s.energyLimitInitial[sel.tariff]
                                                             : s.energyLimitCurrent[sel.tariff], 4);
                        }};
    commands_[0x145] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Five bytes: the selector, then a little-endian value; for example,
                            // C1 10 27 00 00 is kind 3, tariff 1, and stores 10000 as both the
                            // initial and the current limit.
                            if (d.size() != 5) return std::nullopt;
                            const Selector sel = selectorOf(d[0]);
                            if (sel.kind == 0 || sel.tariff >= 8) return std::nullopt;
                            storeLimit(sel.kind, littleEndian(d.subspan(1)), s.energyLimitInitial[sel.tariff],
                                       s.energyLimitCurrent[sel.tariff]);
                            return Data{};
                        }};
    commands_[0x148] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            const Selector sel = selectorOf(d[0]);
                            // The energy-sum limit has no tariff, so the selector's low six bits
                            // must be zero.
                            if ((sel.kind != 1 && sel.kind != 2) || sel.tariff != 0) return std::nullopt;
                            return limitAnswer(sel.kind == 1 ? s.energySumLimitInitial : s.energySumLimitCurrent, 4);
                        }};
    commands_[0x149] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 5) return std::nullopt;
                            const Selector sel = selectorOf(d[0]);
                            if (sel.kind == 0 || sel.tariff != 0) return std::nullopt;
                            storeLimit(sel.kind, littleEndian(d.subspan(1)), s.energySumLimitInitial,
                                       s.energySumLimitCurrent);
                            return Data{};
                        }};
    commands_[0x146] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Power limits answer in three bytes, and their write takes an index
                            // followed by three value bytes.
                            if (d.size() != 1 || d[0] >= 8) return std::nullopt;
                            return limitAnswer(s.powerLimits[d[0]], 3);
                        }};
    commands_[0x147] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 4 || d[0] >= 8) return std::nullopt;
                            s.powerLimits[d[0]] = littleEndian(d.subspan(1));
                            return Data{};
                        }};

    commands_[0x13A] = permission(4);  // energy limits
    commands_[0x13B] = permission(5);  // power limits
    // 0x13C is also the repeated-hour read when it comes without data.
    const Handler repeatedHour = commands_.at(0x13C).handler;
    const Handler sumPermission = permission(6).handler;
    commands_[0x13C] = {Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) {
                            return d.empty() ? repeatedHour(d, s) : sumPermission(d, s);
                        }};

    commands_[0x13D] = {Access::Read, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || d[0] > 1) return std::nullopt;
                            // Index 0 returns bits 0..1 and index 1 returns bits 2..3 of the relay
                            // byte.
                            return Data{static_cast<uint8_t>((s.config[kRelayByte] >> (2 * d[0])) & 0x03)};
                        }};
    commands_[0x13E] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 2 || d[0] > 1 || d[1] > 3) return std::nullopt;
                            // For example, d = {1, 2} gives shift 2, clears bits 2..3 and sets
                            // 0x08.
                            const int shift = 2 * d[0];
                            s.config[kRelayByte] =
                                static_cast<uint8_t>((s.config[kRelayByte] & ~(0x03 << shift)) | d[1] << shift);
                            return Data{};
                        }};
    commands_[0x12B] = switchRelay(true);
    commands_[0x12C] = switchRelay(false);
    commands_[0x11C] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            // Bit 0 is the load relay and bit 1 the extra relay; any data sent is
                            // ignored.
                            return Data{static_cast<uint8_t>((s.loadRelayOn ? 1 : 0) | (s.extraRelayOn ? 2 : 0))};
                        }};
    commands_[0x11D] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            if (!hasLoadConfig(s)) return std::nullopt;
                            // The flags byte comes first, then the value low byte first.
                            return Data{s.loadConfigFlags, static_cast<uint8_t>(s.loadConfigValue & 0xFF),
                                        static_cast<uint8_t>(s.loadConfigValue >> 8)};
                        }};
    commands_[0x11E] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            // Flags are limited to 0..3, and the value arrives low byte first.
                            if (!hasLoadConfig(s) || d.size() != 3 || d[0] > 3) return std::nullopt;
                            s.loadConfigFlags = d[0];
                            s.loadConfigValue = static_cast<uint16_t>(d[1] | d[2] << 8);
                            return Data{};
                        }};
}

}  // namespace varkell::sim
