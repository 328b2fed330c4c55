/*
 * Simulates an NR210 meter that answers unframed requests. handleRequest parses the request
 * header, drops requests meant for other addresses, takes any meter fault from the queue, checks
 * the password and access level, and runs the matching handler from the command table to build the
 * answer. Every public method takes the one mutex, so the state, the command table, the request
 * log and the answer-header style change together. The constructor fills the table through the
 * add*Commands groups without locking, before the object can be shared; addCommand can replace
 * entries afterwards.
 */
#include "sim/nr210/nr210_meter.h"

#include <algorithm>

namespace varkell::sim {

namespace {

constexpr uint8_t kStart = 0x48;
constexpr uint16_t kBroadcast = 0xFFFF;
// A request header is 12 bytes: start, destination (little-endian), source (little-endian),
// password (4 bytes, little-endian), class/count byte, then the command code (big-endian).
constexpr std::size_t kRequestHeader = 12;
// Answer classes go into the high nibble of the answer's class/count byte.
constexpr uint8_t kExecuted = 5;
constexpr uint8_t kRefused = 7;

struct Request {
    uint16_t destination;
    uint16_t source;
    uint32_t password;
    uint16_t command;
    std::span<const uint8_t> data;
};

// A packet is refused when it is shorter than the header, lacks the start byte, or has a class
// nibble other than 0xD. The low nibble gives the data count, and the size must match it exactly.
// For example, byte 9 = 0xD2 needs exactly 14 bytes, and at most 15 data bytes fit.
std::optional<Request> parseRequest(std::span<const uint8_t> p) {
    if (p.size() < kRequestHeader || p[0] != kStart || (p[9] & 0xF0) != 0xD0) return std::nullopt;
    const std::size_t count = p[9] & 0x0F;
    if (p.size() != kRequestHeader + count) return std::nullopt;
    return Request{static_cast<uint16_t>(p[1] | p[2] << 8), static_cast<uint16_t>(p[3] | p[4] << 8),
                   static_cast<uint32_t>(p[5] | p[6] << 8 | p[7] << 16 | static_cast<uint32_t>(p[8]) << 24),
                   static_cast<uint16_t>(p[10] << 8 | p[11]), p.subspan(kRequestHeader)};
}

// Builds an 8-byte header (start, request source, meter address, class/count, command high then
// low) followed by the data. The count keeps only the low 4 bits of the data size.
std::vector<uint8_t> answerPacket(const Request& request, uint16_t meterAddress, uint8_t answerClass,
                                  std::span<const uint8_t> data, Nr210Meter::AnswerHeader header) {
    // Inverting every header byte of an echo gives bytes unlike the request's.
    const uint8_t unlike = header == Nr210Meter::AnswerHeader::Other ? 0xFF : 0x00;
    // With Other, each header byte is XORed with 0xFF, so the start byte 0x48 becomes 0xB7. The
    // class/count byte is never inverted.
    const auto headerByte = [unlike](int value) { return static_cast<uint8_t>((value & 0xFF) ^ unlike); };
    std::vector<uint8_t> answer{headerByte(kStart),
                                headerByte(request.source),
                                headerByte(request.source >> 8),
                                headerByte(meterAddress),
                                headerByte(meterAddress >> 8),
                                static_cast<uint8_t>(answerClass << 4 | (data.size() & 0x0F)),
                                headerByte(request.command >> 8),
                                headerByte(request.command)};
    answer.insert(answer.end(), data.begin(), data.end());
    return answer;
}

// These are the only faults the meter takes from the queue; other faults, such as BadCheck, are
// left for the peer.
bool isMeterFault(const FaultPlan& plan) {
    return plan.fault == Fault::Silence || plan.fault == Fault::Refusal ||
           plan.fault == Fault::ShortAnswer;
}

}  // namespace

// Example: "123" gives '3', '2', '1' and then 117 zero bytes. For text longer than 120 characters,
// only its last 120 characters are kept, still in reverse order.
void storeNumber(std::array<uint8_t, 120>& blocks, const std::string& text) {
    blocks.fill(0);
    std::string reversed(text.rbegin(), text.rend());
    std::copy_n(reversed.begin(), std::min(reversed.size(), blocks.size()), blocks.begin());
}

Nr210Meter::Nr210Meter() : Nr210Meter(Nr210State{}) {}

// The groups assign into the same map, so a later group that uses a code already set would replace
// the earlier handler.
Nr210Meter::Nr210Meter(Nr210State state) : state_(std::move(state)) {
    addLinkCommands();
    addClockCommands();
    addParameterCommands();
    addEnergyCommands();
    addProfileCommands();
    addLimitCommands();
    addTariffCommands();
    addJournalCommands();
}

const std::set<uint16_t>& Nr210Meter::broadcastOnlyCommands() {
    static const std::set<uint16_t> codes{0x003, 0x011, 0x121, 0x14A, 0x14F};
    return codes;
}

// Replaces any handler already stored under this code.
void Nr210Meter::addCommand(uint16_t code, Command command) {
    std::lock_guard lock(mutex_);
    commands_[code] = std::move(command);
}

void Nr210Meter::setAnswerHeader(AnswerHeader header) {
    std::lock_guard lock(mutex_);
    answerHeader_ = header;
}

std::optional<Nr210Meter::Data> Nr210Meter::handleRequest(std::span<const uint8_t> payload,
                                                         FaultQueue* faults) {
    std::lock_guard lock(mutex_);
    // The payload is logged before parsing, so malformed and unaddressed requests also show up in
    // the log.
    log_.emplace_back(payload.begin(), payload.end());
    const auto request = parseRequest(payload);
    if (!request) return std::nullopt;
    const bool broadcast = request->destination == kBroadcast;
    if (!broadcast && request->destination != state_.address) return std::nullopt;
    // Only a broadcast of a broadcast-only code goes unanswered. For example, a broadcast 0x100 is
    // answered, while a broadcast 0x003 is executed silently.
    const bool answers = !broadcast || !broadcastOnlyCommands().contains(request->command);

    // Faults are taken only when an answer would follow, so a silent broadcast leaves a queued
    // fault for the next answered request.
    const auto fault = (answers && faults != nullptr) ? faults->takeIf(isMeterFault) : std::nullopt;
    if (fault && fault->fault == Fault::Silence) return std::nullopt;
    // The address is captured before the handler runs, because 0x116 can change state_.address.
    const uint16_t answeringAddress = state_.address;

    auto refuse = [&]() -> std::optional<Data> {
        if (!answers) return std::nullopt;
        return answerPacket(*request, answeringAddress, kRefused, {}, answerHeader_);
    };
    if (fault && fault->fault == Fault::Refusal) return refuse();

    const auto& passwords = state_.passwords;
    // std::find returns the first matching slot, so if two slots hold the same password, the
    // earlier slot decides the access level.
    const auto found = std::find(passwords.begin(), passwords.end(), request->password);
    const auto command = commands_.find(request->command);
    if (found == passwords.end() || command == commands_.end()) return refuse();
    const bool readOnlyPassword = found == passwords.end() - 1;
    if (readOnlyPassword && command->second.access == Access::Write) return refuse();

    // The handler runs even for a silent broadcast, so its changes to the state take effect.
    const auto data = command->second.handler(request->data, state_);
    if (!data) return refuse();
    if (!answers) return std::nullopt;
    // Example: if 0x116 moves the meter from address 1 to 5, FromNewAddress answers from 5, while
    // Echo and Other answer from 1.
    const uint16_t from = answerHeader_ == AnswerHeader::FromNewAddress ? state_.address : answeringAddress;
    auto answer = answerPacket(*request, from, kExecuted, *data, answerHeader_);
    if (fault && fault->fault == Fault::ShortAnswer) {
        // The answer still announces all its data, but the last byte is lost
        // (or, without data, the tail of the header).
        answer.pop_back();
    }
    return answer;
}

std::vector<Nr210Meter::Data> Nr210Meter::requestLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<Nr210Meter::Data> Nr210Meter::requestsWithCommand(uint16_t code) const {
    std::lock_guard lock(mutex_);
    std::vector<Data> matching;
    for (const auto& request : log_) {
        // Reads the big-endian code from bytes 10 and 11 of the raw payloads without a full parse,
        // so any logged payload of at least 12 bytes can match.
        if (request.size() >= kRequestHeader && (request[10] << 8 | request[11]) == code) {
            matching.push_back(request);
        }
    }
    return matching;
}

void Nr210Meter::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

Nr210State Nr210Meter::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void Nr210Meter::setState(const Nr210State& state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

// change runs while the lock is held; it must not call this meter's locking methods, because
// std::mutex is not recursive.
void Nr210Meter::update(const std::function<void(Nr210State&)>& change) {
    std::lock_guard lock(mutex_);
    change(state_);
}

void Nr210Meter::addLinkCommands() {
    commands_[0x001] = {Access::Read, [](auto, Nr210State&) -> std::optional<Data> { return Data{}; }};
    // 0x003 and 0x14F are broadcast-only, so they normally just count in the state and answer
    // nothing.
    commands_[0x003] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            ++s.timeSyncs;
                            return Data{};
                        }};
    commands_[0x14F] = {Access::Read, [](auto, Nr210State& s) -> std::optional<Data> {
                            ++s.sealTests;
                            return Data{};
                        }};
    // Identity refuses any request data and answers 6 bytes: core type, model, firmware version
    // and the three BCD date bytes.
    commands_[0x100] = {Access::Read, [](auto data, Nr210State& s) -> std::optional<Data> {
                            if (!data.empty()) return std::nullopt;
                            return Data{s.coreType, s.model, s.firmwareVersion, s.firmwareDateBcd[0],
                                        s.firmwareDateBcd[1], s.firmwareDateBcd[2]};
                        }};
}

}  // namespace varkell::sim
