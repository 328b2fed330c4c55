/*
 * Keeps two 256-entry register banks: written_ takes register writes, and applied_ holds what the
 * converter acts on, such as its address and the settings text. ApplyChanges copies written_ into
 * applied_, and powerUp copies it back, dropping unapplied writes. handleRequest filters by
 * address, applies converter-side faults, runs execute() and builds the answer as address,
 * command, status, echo and data. One mutex guards all state, and settingsTextLocked exists for
 * callers that already hold it.
 */
#include "sim/nr530/nr530_converter.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1251.h"

namespace varkell::sim {

namespace cmd = nr530::converter;

namespace {

constexpr std::string_view kVersion = "1.02 ";
constexpr std::string_view kBuild = "15.03.2007 10:20:30 ";
constexpr std::string_view kSerial = "00001234";

// Indexed by register values: RS232Baud 3 picks "2400", CanBaud 2 picks "125000"; parity 0, 1, 2
// map to N, O, E.
constexpr std::array<const char*, 13> kSerialSpeeds{
    "300", "600", "1200", "2400", "4800", "9600", "14400",
    "19200", "28800", "38400", "57600", "76800", "115200"};
constexpr std::array<const char*, 3> kCanSpeeds{"31250", "62500", "125000"};
constexpr std::array<char, 3> kParities{'N', 'O', 'E'};
constexpr std::array<const char*, 3> kStopBits{"1", "1.5", "2"};

cmd::Command commandOf(uint8_t byte) { return static_cast<cmd::Command>(byte); }

std::string textOf(std::span<const uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), end);
}

Nr530Converter::Value valueOfText(std::string_view text) {
    Nr530Converter::Value value{};
    std::copy_n(text.begin(), std::min(text.size(), value.size()), value.begin());
    return value;
}

template <std::size_t N>
const char* pick(const std::array<const char*, N>& names, uint8_t index) {
    // Out-of-range register values print as "?" instead of indexing past the table.
    return index < N ? names[index] : "?";
}

}  // namespace

Nr530Converter::Nr530Converter() {
    // Numeric registers keep their value in byte 0 of the 8-byte slot; the rest stays zero.
    const auto set = [this](Register id, uint8_t value) { written_[static_cast<uint8_t>(id)][0] = value; };
    set(Register::NetworkAdres, 1);
    set(Register::NetworkAdresDevice, 1);
    set(Register::TimeOut, 30);
    // Its RS-232 side is the computer's line, set as the program's port
    // opens by default: 2400 baud, 8 data bits, no parity, 2 stop bits.
    set(Register::RS232Baud, 3);      // 2400
    set(Register::RS232DataBits, 4);  // 8
    set(Register::RS232StopBits, 2);  // 2
    set(Register::RS485Baud, 5);
    set(Register::RS485DataBits, 4);
    set(Register::CanBaud, 2);        // 125000
    set(Register::RS232TRANSRS485, 1);
    set(Register::RS485TransRS232, 1);
    written_[static_cast<uint8_t>(Register::IdentificatorObject)] = valueOfText("OBJ00001");
    written_[static_cast<uint8_t>(Register::IdentificatorDevice)] = valueOfText("DEV00001");
    written_[static_cast<uint8_t>(Register::EncDesKey)] = valueOfText("DESKEY01");
    // Both banks start equal, so nothing is pending before the first write.
    applied_ = written_;
}

std::optional<std::vector<uint8_t>> Nr530Converter::handleRequest(std::span<const uint8_t> request,
                                                                  FaultQueue* faults) {
    std::lock_guard lock(mutex_);
    // Too-short requests are dropped before the address check and before logging, so they never
    // appear in requests().
    if (request.size() < cmd::kRequestDataOffset) return std::nullopt;
    const uint8_t ownAddress = applied_[static_cast<uint8_t>(Register::NetworkAdresDevice)][0];
    const uint8_t address = request[cmd::kAddressOffset];
    // Compared with the applied address, so a written address takes effect only after
    // ApplyChanges; kAnyConverter reaches it at any address.
    if (address != cmd::kAnyConverter && address != ownAddress) return std::nullopt;
    // Logged before faults are taken, so a silenced or refused request is still recorded.
    requests_.emplace_back(request.begin(), request.end());

    // Consumes a matching plan when takeIf finds one. With no queue, no fault applies.
    const auto take = [faults](Fault fault) {
        return faults != nullptr &&
               faults->takeIf([fault](const FaultPlan& plan) { return plan.fault == fault; });
    };
    if (take(Fault::Silence)) return std::nullopt;
    const uint8_t command = request[cmd::kCommandOffset];
    // A Refusal skips execute entirely, so the converter's state is untouched and it answers Busy
    // with no data.
    Answer answer = take(Fault::Refusal)
                        ? Answer{Status::Busy, {}}
                        : execute(command, request.subspan(cmd::kRequestDataOffset));

    std::vector<uint8_t> payload{ownAddress, command, static_cast<uint8_t>(answer.status)};
    // The register read or written is repeated, so that a late answer is not
    // taken for the answer to the next request.
    const std::span<const uint8_t> data = request.subspan(cmd::kRequestDataOffset);
    // Echoes at most echoSize(command) bytes of the request data, fewer if the request is shorter.
    // ReadRegister of TimeOut answers address, command, status, the register id and then 30. The
    // echo is sent whatever the status.
    const std::size_t echo = std::min(cmd::echoSize(command), data.size());
    payload.insert(payload.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(echo));
    if (answer.status == Status::Ok) payload.insert(payload.end(), answer.data.begin(), answer.data.end());
    // Drops the last byte of the finished payload, whether that is data, echo or the status
    // itself.
    if (take(Fault::ShortAnswer)) payload.pop_back();
    return payload;
}

// The first switch answers the session-free commands and rejects unknown ones before the session
// check, so an unknown command gets UnknownCommand even without a session. Only the four register
// and password commands reach the NotAuthorized gate.
Nr530Converter::Answer Nr530Converter::execute(uint8_t command, std::span<const uint8_t> data) {
    const auto expectSize = [&data](std::size_t size) { return data.size() == size; };
    switch (commandOf(command)) {
    case cmd::Command::Identify:
        if (!expectSize(0)) return {Status::BadLength, {}};
        return {Status::Ok, identity()};
    case cmd::Command::Authorize:
        if (!expectSize(cmd::kTextSize)) return {Status::BadLength, {}};
        // Each attempt sets the session from the comparison, so a failed attempt closes an open
        // session. textOf stops at the first zero, so a zero-padded "new" matches "new".
        session_ = textOf(data) == password_;
        return {session_ ? Status::Ok : Status::WrongPassword, {}};
    case cmd::Command::ReadRegister:
    case cmd::Command::WriteRegister:
    case cmd::Command::WritePassword:
    case cmd::Command::ApplyChanges:
        break;
    default:
        return {Status::UnknownCommand, {}};
    }
    if (!session_) return {Status::NotAuthorized, {}};
    switch (commandOf(command)) {
    case cmd::Command::ReadRegister: return readRegister(data);
    case cmd::Command::WriteRegister: return writeRegister(data);
    case cmd::Command::WritePassword:
        if (!expectSize(cmd::kTextSize)) return {Status::BadLength, {}};
        password_ = textOf(data);
        // A default Answer is Ok with no data.
        return {};
    default:  // ApplyChanges
        if (!expectSize(0)) return {Status::BadLength, {}};
        applied_ = written_;
        ++appliedCount_;
        // The new address is returned as data, but handleRequest already took ownAddress before
        // execute, so this answer still comes from the old address.
        return {Status::Ok, {applied_[static_cast<uint8_t>(Register::NetworkAdresDevice)][0]}};
    }
}

Nr530Converter::Answer Nr530Converter::readRegister(std::span<const uint8_t> data) const {
    if (data.size() != 1) return {Status::BadLength, {}};
    const auto info = cmd::findRegister(data[0]);
    if (!info) return {Status::UnknownRegister, {}};
    // Reads the written bank, so a write reads back before it is applied; only valueSize(kind)
    // bytes are returned.
    const Value& value = written_[data[0]];
    return {Status::Ok, std::vector<uint8_t>(value.begin(), value.begin() + cmd::valueSize(info->kind))};
}

Nr530Converter::Answer Nr530Converter::writeRegister(std::span<const uint8_t> data) {
    if (data.empty()) return {Status::BadLength, {}};
    const auto info = cmd::findRegister(data[0]);
    if (!info) return {Status::UnknownRegister, {}};
    const std::span<const uint8_t> value = data.subspan(1);
    if (value.size() != cmd::valueSize(info->kind)) return {Status::BadLength, {}};
    // Only the first byte is range-checked against highest; text values are taken as they are.
    if (info->kind != cmd::RegisterKind::Text && value[0] > info->highest) return {Status::BadValue, {}};
    Value stored{};
    // Copied into a zeroed slot, so a shorter value leaves zeros after it.
    std::copy(value.begin(), value.end(), stored.begin());
    written_[data[0]] = stored;
    return {};
}

std::vector<uint8_t> Nr530Converter::identity() const {
    // Fields go into a zero-filled buffer at fixed offsets; bytes not covered by a field stay
    // zero.
    std::vector<uint8_t> bytes(cmd::kIdentitySize, 0);
    bytes[cmd::kTypeOffset] = deviceType_;
    std::copy(kVersion.begin(), kVersion.end(), bytes.begin() + cmd::kVersionOffset);
    std::copy(kBuild.begin(), kBuild.end(), bytes.begin() + cmd::kBuildOffset);
    std::copy(kSerial.begin(), kSerial.end(), bytes.begin() + cmd::kSerialOffset);
    return bytes;
}

std::vector<uint8_t> Nr530Converter::powerUp() {
    std::lock_guard lock(mutex_);
    session_ = false;
    // Pending writes are discarded by overwriting written_ with the applied bank.
    written_ = applied_;
    // The Locked variant is needed here because mutex_ is already held and std::mutex cannot be
    // locked twice by one thread.
    const std::string text = settingsTextLocked();
    std::vector<uint8_t> burst{cmd::kBurstLead};
    burst.insert(burst.end(), text.begin(), text.end());
    burst.push_back(cmd::kBurstEnd);
    return burst;
}

std::string Nr530Converter::settingsText() const {
    std::lock_guard lock(mutex_);
    return settingsTextLocked();
}

std::string Nr530Converter::settingsTextLocked() const {
    const auto n = [this](Register id) { return applied_[static_cast<uint8_t>(id)][0]; };
    // Builds one line side, e.g. baud 3, data bits 4, parity 0 and stop 2 give "2400 8N2"; data
    // bits are counted from 4.
    const auto line = [&](Register baud, Register bits, Register parity, Register stop) {
        return std::string(pick(kSerialSpeeds, n(baud))) + " " + std::to_string(4 + n(bits)) +
               (n(parity) < kParities.size() ? kParities[n(parity)] : '?') + pick(kStopBits, n(stop));
    };
    // The substr drops the trailing space of "1.02 ".
    std::string utf8 = "NR530 " + std::string(kVersion.substr(0, 4)) + "\r\n";
    utf8 += "Серийный номер: " + std::string(kSerial) + "\r\n";
    utf8 += "Сетевой адрес: " + std::to_string(n(Register::NetworkAdresDevice)) + "\r\n";
    utf8 += "RS-232: " + line(Register::RS232Baud, Register::RS232DataBits, Register::RS232Parity,
                              Register::RS232StopBits) + "\r\n";
    utf8 += "RS-485: " + line(Register::RS485Baud, Register::RS485DataBits, Register::RS485Parity,
                              Register::RS485StopBits) + "\r\n";
    utf8 += "CAN: " + std::string(pick(kCanSpeeds, n(Register::CanBaud))) + "\r\n";
    // Built in UTF-8 and converted to Windows-1251 as the last step, so the Cyrillic labels go out
    // as single bytes.
    return platform::utf8ToCp1251Lossy(utf8);
}

uint8_t Nr530Converter::number(Register id) const {
    std::lock_guard lock(mutex_);
    // Reads the written bank, so the value may not be applied yet; address() below reads the
    // applied one.
    return written_[static_cast<uint8_t>(id)][0];
}

std::string Nr530Converter::text(Register id) const {
    std::lock_guard lock(mutex_);
    return textOf(written_[static_cast<uint8_t>(id)]);
}

uint8_t Nr530Converter::address() const {
    std::lock_guard lock(mutex_);
    return applied_[static_cast<uint8_t>(Register::NetworkAdresDevice)][0];
}

std::string Nr530Converter::password() const {
    std::lock_guard lock(mutex_);
    return password_;
}

bool Nr530Converter::sessionOpen() const {
    std::lock_guard lock(mutex_);
    return session_;
}

int Nr530Converter::appliedCount() const {
    std::lock_guard lock(mutex_);
    return appliedCount_;
}

void Nr530Converter::setPassword(const std::string& password) {
    std::lock_guard lock(mutex_);
    // Truncated to kTextSize, the longest password an Authorize request can carry.
    password_ = password.substr(0, cmd::kTextSize);
}

void Nr530Converter::setNumber(Register id, uint8_t value) {
    std::lock_guard lock(mutex_);
    // Setting both banks makes the value effective at once, without an ApplyChanges.
    written_[static_cast<uint8_t>(id)][0] = value;
    applied_[static_cast<uint8_t>(id)][0] = value;
}

std::vector<std::vector<uint8_t>> Nr530Converter::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void Nr530Converter::setDeviceType(uint8_t type) {
    std::lock_guard lock(mutex_);
    deviceType_ = type;
}

}  // namespace varkell::sim
