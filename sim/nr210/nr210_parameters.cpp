// Configuration, switches, coefficients, address, passwords, meter code,
// numbers and battery.

#include <algorithm>

#include "sim/nr210/nr210_meter.h"

namespace varkell::sim {

namespace {

using Data = Nr210Meter::Data;
using Access = Nr210Meter::Access;
using Command = Nr210Meter::Command;

// Each stored number is 15 blocks of 8 bytes, which is the full 120-byte array.
constexpr std::size_t kBlockSize = 8;
constexpr uint8_t kBlocks = 15;
// Set in config[0] when a factory-number block is written; 0x102 cannot clear it, since it writes
// only the low nibble of that byte.
constexpr uint8_t kFactoryWrittenBit = 0x10;

// Keeps the bits outside mask and takes the bits inside it from value. Example: byte 0xA5, mask
// 0x0F, value 0x3C gives 0xAC.
void setBits(uint8_t& byte, uint8_t mask, uint8_t value) {
    byte = static_cast<uint8_t>((byte & ~mask) | (value & mask));
}

// A one-byte switch stored in configuration byte `index` at `bit`.
Command configSwitch(std::size_t index, int bit) {
    // Accepts exactly one byte, 0 or 1, and changes only that bit. For example, configSwitch(1, 2)
    // with data 1 sets 0x04 in config[1].
    return {Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                if (d.size() != 1 || d[0] > 1) return std::nullopt;
                setBits(s.config[index], static_cast<uint8_t>(1 << bit), static_cast<uint8_t>(d[0] << bit));
                return Data{};
            }};
}

// Takes one block index, 0 to 14, and answers the 8 bytes starting at index × 8; block 14 covers
// bytes 112 to 119.
Command readBlock(std::array<uint8_t, 120> Nr210State::*number) {
    return {Access::Read, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                if (d.size() != 1 || d[0] >= kBlocks) return std::nullopt;
                const auto begin = (s.*number).begin() + d[0] * kBlockSize;
                return Data(begin, begin + kBlockSize);
            }};
}

// Takes exactly 9 bytes, a block index followed by 8 bytes of the number. The factory variant also
// sets the factory-written bit.
Command writeBlock(std::array<uint8_t, 120> Nr210State::*number, bool factory) {
    return {Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                if (d.size() != 1 + kBlockSize || d[0] >= kBlocks) return std::nullopt;
                std::copy(d.begin() + 1, d.end(), (s.*number).begin() + d[0] * kBlockSize);
                if (factory) s.config[0] |= kFactoryWrittenBit;
                return Data{};
            }};
}

}  // namespace

// Registers code as a one-byte read of the field and code + 1 as its write. Any byte value is
// accepted, so 0x110 and 0x111 serve kt, and so on.
void Nr210Meter::addReadWrite(uint16_t code, uint8_t Nr210State::*field) {
    commands_[code] = {Access::Read, [=](auto, Nr210State& s) -> std::optional<Data> { return Data{s.*field}; }};
    commands_[static_cast<uint16_t>(code + 1)] = {
        Access::Write, [=](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
            if (d.size() != 1) return std::nullopt;
            s.*field = d[0];
            return Data{};
        }};
}

void Nr210Meter::addParameterCommands() {
    commands_[0x101] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return Data(s.config.begin(), s.config.end());
                        }};
    // Example: with config[2] = 0x23 and d[2] = 0xFF, the result is 0xFB. The low three bits
    // (tariff count 3) survive, while the masked high five bits are taken from the request.
    commands_[0x102] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 5) return std::nullopt;
                            // The protection, correction-mode and factory bits and the
                            // tariff count are not written this way.
                            setBits(s.config[0], 0x0F, d[0]);
                            s.config[1] = d[1];
                            setBits(s.config[2], 0xF8, d[2]);
                            s.config[3] = d[3];
                            s.config[4] = d[4];
                            return Data{};
                        }};
    // Stores a mode of 0 to 2 in the low two bits of config[1]; a value of 3 is refused.
    commands_[0x104] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || d[0] > 2) return std::nullopt;
                            setBits(s.config[1], 0x03, d[0]);
                            return Data{};
                        }};
    // The switches occupy bits 2, 3 and 4 of config[1] and bit 3 of config[2].
    commands_[0x105] = configSwitch(1, 2);
    commands_[0x106] = configSwitch(1, 3);
    commands_[0x107] = configSwitch(1, 4);
    commands_[0x108] = configSwitch(2, 3);
    // Bits 3 to 6 of the request must be clear. Its low three bits move to bits 4 to 6, and bit 7
    // stays in place. Example: 0x85 writes 0xD0 into the high nibble and leaves the low nibble of
    // config[2] alone.
    commands_[0x109] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || (d[0] & 0x78) != 0) return std::nullopt;
                            setBits(s.config[2], 0xF0, static_cast<uint8_t>((d[0] & 0x07) << 4 | (d[0] & 0x80)));
                            return Data{};
                        }};
    // Replaces config[3] whole, as the fourth byte of 0x102 does.
    commands_[0x10B] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            s.config[3] = d[0];
                            return Data{};
                        }};
    // Broadcast-only; accepts a tariff from 0 to 7.
    commands_[0x011] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1 || d[0] > 7) return std::nullopt;
                            s.currentTariff = d[0];
                            return Data{};
                        }};
    commands_[0x12D] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return Data{s.currentTariff};
                        }};
    // Write access means the read-only password is refused. The command only counts the clears.
    commands_[0x14E] = {Access::Write, [](auto, Nr210State& s) -> std::optional<Data> {
                            ++s.tariffClears;
                            return Data{};
                        }};

    addReadWrite(0x110, &Nr210State::kt);
    addReadWrite(0x112, &Nr210State::kd);
    addReadWrite(0x114, &Nr210State::kk);

    // The address is little-endian, and 0 and 0xFFFF are refused. The new address applies to the
    // following requests; the answer to this one comes from the new address only with
    // FromNewAddress.
    commands_[0x116] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 2) return std::nullopt;
                            const auto address = static_cast<uint16_t>(d[0] | d[1] << 8);
                            if (address == 0 || address == 0xFFFF) return std::nullopt;
                            s.address = address;
                            return Data{};
                        }};
    // The first byte picks slot 0 to 2, and the new password follows little-endian, the same order
    // in which parseRequest reads passwords. Writing slot 2 changes which password reads only.
    commands_[0x117] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 5 || d[0] > 2) return std::nullopt;
                            s.passwords[d[0]] = static_cast<uint32_t>(d[1] | d[2] << 8 | d[3] << 16) |
                                                static_cast<uint32_t>(d[4]) << 24;
                            return Data{};
                        }};
    commands_[0x118] = readBlock(&Nr210State::subscriberNumber);
    commands_[0x119] = writeBlock(&Nr210State::subscriberNumber, false);
    commands_[0x11A] = readBlock(&Nr210State::factoryNumber);
    commands_[0x11B] = writeBlock(&Nr210State::factoryNumber, true);

    // Answers the two battery bytes; 0x127 stores batteryMonths and does not change this answer.
    commands_[0x126] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            return Data(s.battery.begin(), s.battery.end());
                        }};
    commands_[0x127] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 1) return std::nullopt;
                            s.batteryMonths = d[0];
                            return Data{};
                        }};
    // Answers 14 bytes: the three identity bytes, the seven code bytes, bytes 26 and 27, then the
    // option word, little-endian.
    commands_[0x128] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            Data d{s.coreType, s.model, s.firmwareVersion};
                            d.insert(d.end(), s.codeBytes.begin(), s.codeBytes.end());
                            d.insert(d.end(), {s.codeByte26, s.codeByte27,
                                               static_cast<uint8_t>(s.optionWord & 0xFF),
                                               static_cast<uint8_t>(s.optionWord >> 8)});
                            return d;
                        }};
    // Needs 12 bytes, laid out like the 0x128 answer without its identity bytes; d[11] is not
    // stored.
    commands_[0x129] = {Access::Write, [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Data> {
                            if (d.size() != 12) return std::nullopt;
                            std::copy_n(d.begin(), 7, s.codeBytes.begin());
                            s.codeByte26 = d[7];
                            s.codeByte27 = d[8];
                            s.optionWord = static_cast<uint16_t>(d[9] | d[10] << 8);
                            return Data{};
                        }};
}

}  // namespace varkell::sim
