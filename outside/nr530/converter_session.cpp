/*
 * ConverterSession turns each converter operation into one request of the converter command set
 * and a result code. Every public method first takes a RunningMark on running_, so a call made
 * while another runs returns kBusy. It then checks its input, builds the data bytes and calls
 * request. request prefixes the session address and the command byte, exchanges them over the
 * link, passes over stray answers, and checks the answer's status and exact size. Password and
 * text blocks are wiped once sent. settingsText does not use request and listens on the link
 * instead, and apply moves the session to the address the converter reports.
 */
#include "outside/nr530/converter_session.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "interfaces/records.h"

namespace varkell::nr530 {

namespace cmd = converter;
namespace codes = device_api::nr530;

namespace {

using TextBlock = std::array<uint8_t, cmd::kTextSize>;

// Marks the session busy for one operation.
class RunningMark {
public:
    // compare_exchange_strong sets the flag only if it was false, so when another operation holds
    // it, taken_ stays false and the caller returns kBusy.
    explicit RunningMark(std::atomic<bool>& running) : running_(running) {
        bool idle = false;
        taken_ = running_.compare_exchange_strong(idle, true);
    }
    ~RunningMark() {
        // Only the mark that set the flag clears it, so a refused call never releases the flag of
        // the operation still running.
        if (taken_) running_ = false;
    }
    bool taken() const { return taken_; }

private:
    std::atomic<bool>& running_;
    bool taken_ = false;
};

// A secret or a text goes out only in a zeroed block of its fixed size;
// longer texts are refused rather than cut.
std::optional<TextBlock> textBlock(const char* text) {
    if (text == nullptr) return std::nullopt;
    // The count stops at kTextSize + 1, so a longer text is detected without reading it to its
    // end. A text of exactly kTextSize characters fits, and the unused tail of a shorter one stays
    // zero.
    const std::size_t length = strnlen(text, cmd::kTextSize + 1);
    if (length > cmd::kTextSize) return std::nullopt;
    TextBlock block{};
    std::memcpy(block.data(), text, length);
    return block;
}

void wipe(std::span<uint8_t> bytes) {
    // explicit_bzero is not dropped as a dead store, so the bytes are cleared even though the
    // buffer is never read again.
    explicit_bzero(bytes.data(), bytes.size());
}

// Each attempt that timed out can leave one late answer behind.
constexpr int kLateAnswersPassedOver = 8;

// A refusal status is mapped above kRefusedBase, so status 3 gives kRefusedBase + 3; the uint8_t
// cast wraps past 255.
uint8_t statusResult(uint8_t status) {
    return static_cast<uint8_t>(codes::kRefusedBase + status);
}

}  // namespace

ConverterSession::Reply ConverterSession::request(cmd::Command command, std::span<const uint8_t> data,
                                                  std::size_t answerDataSize) {
    // Without a loaded protocol library nothing is sent.
    if (!link_.isLoaded()) return {codes::kNotBound, {}};
    // The request reads address, command, then data. isAnswerTo matches answers against these
    // exact bytes.
    std::vector<uint8_t> payload{address_, static_cast<uint8_t>(command)};
    payload.insert(payload.end(), data.begin(), data.end());
    std::optional<std::vector<uint8_t>> answer = link_.exchange(payload);
    // An answer the converter gave too late for an earlier request may still
    // be on the line: it is passed over, and this request's own answer is
    // waited for.
    for (int late = 0; answer && !cmd::isAnswerTo(payload, *answer) && late < kLateAnswersPassedOver; ++late)
        answer = link_.receive();
    // No answer, or eight non-matching ones in a row, ends as kNoAnswer.
    const bool answered = answer && cmd::isAnswerTo(payload, *answer);
    // The payload may carry a password block, so it is cleared whatever the outcome.
    wipe(payload);
    if (!answered) return {codes::kNoAnswer, {}};
    const std::vector<uint8_t>& bytes = *answer;
    const uint8_t status = bytes[cmd::kStatusOffset];
    if (status != static_cast<uint8_t>(cmd::Status::Ok)) return {statusResult(status), {}};
    const std::size_t dataOffset = cmd::answerDataOffset(static_cast<uint8_t>(command));
    // The size must match exactly. readByte expects one data byte, so an answer of dataOffset + 2
    // bytes is kBadAnswer rather than truncated.
    if (bytes.size() != dataOffset + answerDataSize) return {codes::kBadAnswer, {}};
    return {kResultOk, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset), bytes.end())};
}

uint8_t ConverterSession::identify(ConverterConnectBlock& block) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    const Reply reply = request(cmd::Command::Identify, {}, cmd::kIdentitySize);
    if (reply.result != kResultOk) return reply.result;
    static_assert(cmd::kIdentitySize == kConverterIdentitySize);
    // The static_assert above guarantees the reply holds exactly the bytes copied here.
    std::memcpy(&block, reply.data.data(), kConverterIdentitySize);
    return kResultOk;
}

uint8_t ConverterSession::authorize(uint8_t address, std::string_view password) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    // The password is checked before address_ changes, so bad input leaves the session where it
    // was.
    if (password.size() > cmd::kTextSize) return codes::kBadInput;
    TextBlock block{};
    std::copy(password.begin(), password.end(), block.begin());
    // The address is set before the request, so Authorize goes to the new converter. It stays set
    // even if the converter refuses.
    address_ = address;
    const Reply reply = request(cmd::Command::Authorize, block, 0);
    wipe(block);
    return reply.result;
}

void ConverterSession::forget() { address_ = cmd::kAnyConverter; }

std::optional<cmd::RegisterInfo> ConverterSession::registerOf(cmd::Register id,
                                                              cmd::RegisterKind kind) const {
    const std::optional<cmd::RegisterInfo> info = cmd::findRegister(static_cast<uint8_t>(id));
    // Only the Text or non-Text split is compared: any non-Text register passes as Number.
    if (!info || (info->kind == cmd::RegisterKind::Text) != (kind == cmd::RegisterKind::Text))
        return std::nullopt;
    return info;
}

uint8_t ConverterSession::readByte(cmd::Register id, uint8_t& value) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    const auto info = registerOf(id, cmd::RegisterKind::Number);
    if (!info) return codes::kBadInput;
    const std::array<uint8_t, 1> data{static_cast<uint8_t>(id)};
    const Reply reply = request(cmd::Command::ReadRegister, data, 1);
    if (reply.result == kResultOk) value = reply.data[0];
    return reply.result;
}

uint8_t ConverterSession::writeByte(cmd::Register id, int32_t value) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    const auto info = registerOf(id, cmd::RegisterKind::Number);
    // The range check runs on the int32_t before narrowing, so 256 is refused instead of wrapping
    // to 0.
    if (!info || value < 0 || value > info->highest) return codes::kBadInput;
    const std::array<uint8_t, 2> data{static_cast<uint8_t>(id), static_cast<uint8_t>(value)};
    return request(cmd::Command::WriteRegister, data, 0).result;
}

uint8_t ConverterSession::readText(cmd::Register id, std::span<char> buffer) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    if (!registerOf(id, cmd::RegisterKind::Text) || buffer.size() < kConverterTextBufferSize)
        return codes::kBadInput;
    const std::array<uint8_t, 1> data{static_cast<uint8_t>(id)};
    Reply reply = request(cmd::Command::ReadRegister, data, cmd::kTextSize);
    if (reply.result != kResultOk) return reply.result;
    // The buffer is zeroed first, so every byte past the received text reads as NUL.
    std::fill(buffer.begin(), buffer.begin() + kConverterTextBufferSize, '\0');
    std::copy(reply.data.begin(), reply.data.end(), buffer.begin());
    wipe(reply.data);
    return kResultOk;
}

uint8_t ConverterSession::writeText(cmd::Register id, const char* text) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    std::optional<TextBlock> value = textBlock(text);
    if (!registerOf(id, cmd::RegisterKind::Text) || !value) return codes::kBadInput;
    // The data is the register id followed by the zero-padded text block.
    std::array<uint8_t, 1 + cmd::kTextSize> data{static_cast<uint8_t>(id)};
    std::copy(value->begin(), value->end(), data.begin() + 1);
    wipe(*value);
    const uint8_t result = request(cmd::Command::WriteRegister, data, 0).result;
    wipe(data);
    return result;
}

uint8_t ConverterSession::writePassword(const char* password) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    std::optional<TextBlock> block = textBlock(password);
    if (!block) return codes::kBadInput;
    const uint8_t result = request(cmd::Command::WritePassword, *block, 0).result;
    wipe(*block);
    return result;
}

uint8_t ConverterSession::apply() {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    const Reply reply = request(cmd::Command::ApplyChanges, {}, cmd::kAppliedAddressSize);
    // A new network address is in use from now on: the session follows the
    // converter there. A session open to any converter stays so.
    if (reply.result == kResultOk && address_ != cmd::kAnyConverter) address_ = reply.data[0];
    return reply.result;
}

uint8_t ConverterSession::settingsText(ConverterSettingsText& text) {
    RunningMark mark(running_);
    if (!mark.taken()) return codes::kBusy;
    if (!link_.isLoaded()) return codes::kNotBound;
    std::array<char, kSettingsTextMax> received{};
    // A failed listen is reported as kBusy.
    if (!link_.listen(received)) return codes::kBusy;
    // The protocol library NUL-terminates within its buffer; the burst's lead
    // byte is the converter's marker, not text.
    std::string_view body(received.data(), strnlen(received.data(), received.size()));
    // The lead marker is dropped only when it is the first byte. A burst holding only the marker
    // ends as kNoText.
    if (!body.empty() && static_cast<uint8_t>(body.front()) == cmd::kBurstLead) body.remove_prefix(1);
    if (body.empty()) return codes::kNoText;
    text = ConverterSettingsText{};
    std::copy(body.begin(), body.end(), text.Text);
    text.Length = static_cast<int32_t>(body.size());
    return kResultOk;
}

}  // namespace varkell::nr530
