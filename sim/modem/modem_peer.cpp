/*
 * Simulates a modem in front of another peer. In command mode it gathers bytes into CR-terminated
 * lines and answers AT commands with CRLF-framed result lines. After a successful dial it forwards
 * raw bytes to the inner peer until a lone "+++" chunk returns it to command mode. Dial outcomes
 * come from a queue that queueDialAnswers fills; when the queue is empty the outcome is CONNECT.
 * One mutex guards all state, so the inspection methods may be called from another thread.
 */
#include "sim/modem/modem_peer.h"

namespace varkell::sim {
namespace {

// Wraps the text in CRLF on both sides, so "OK" becomes the six bytes \r\nOK\r\n.
std::vector<uint8_t> resultLine(const std::string& text) {
    const std::string line = "\r\n" + text + "\r\n";
    return {line.begin(), line.end()};
}

}  // namespace

std::vector<uint8_t> ModemPeer::onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) {
    std::lock_guard lock(mutex_);
    if (dataMode_) {
        // The escape arrives on its own, between two pauses.
        if (bytes.size() == 3 && bytes[0] == '+' && bytes[1] == '+' && bytes[2] == '+') {
            dataMode_ = false;
            return resultLine("OK");
        }
        return inner_.onBytes(bytes, faults);
    }
    std::vector<uint8_t> answer;
    // A partial line persists in line_ across calls, so a command may be split over several
    // chunks. LF is dropped and only CR ends a command.
    for (uint8_t byte : bytes) {
        if (byte == '\n') continue;
        if (byte != '\r') {
            line_.push_back(static_cast<char>(byte));
            continue;
        }
        const std::string command = line_;
        line_.clear();
        if (command.empty()) continue;
        const auto reply = onCommand(command);
        answer.insert(answer.end(), reply.begin(), reply.end());
        if (dataMode_) break;  // bytes after CONNECT belong to the data
    }
    return answer;
}

std::vector<uint8_t> ModemPeer::onCommand(const std::string& command) {
    commands_.push_back(command);
    // Only the prefixes "AT" and "at" are accepted; mixed case such as "At" answers ERROR but is
    // still recorded above.
    if (command.rfind("AT", 0) != 0 && command.rfind("at", 0) != 0) return resultLine("ERROR");
    if (command.rfind("ATD", 0) == 0 || command.rfind("atd", 0) == 0) {
        DialAnswer answer = DialAnswer::Connect;
        if (!dialAnswers_.empty()) {
            answer = dialAnswers_.front();
            dialAnswers_.pop_front();
        }
        switch (answer) {
            case DialAnswer::Connect:
                dataMode_ = true;
                hungUp_ = false;
                return resultLine("CONNECT 9600");
            case DialAnswer::Busy: return resultLine("BUSY");
            case DialAnswer::NoCarrier: return resultLine("NO CARRIER");
            case DialAnswer::NoDialTone: return resultLine("NO DIALTONE");
            case DialAnswer::Silence: return {};
        }
    }
    // Only uppercase ATH sets the hang-up flag; like any other AT command it answers OK.
    if (command.rfind("ATH", 0) == 0) hungUp_ = true;
    return resultLine("OK");
}

void ModemPeer::queueDialAnswers(std::initializer_list<DialAnswer> answers) {
    std::lock_guard lock(mutex_);
    dialAnswers_.insert(dialAnswers_.end(), answers.begin(), answers.end());
}

std::vector<std::string> ModemPeer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

bool ModemPeer::inDataMode() const {
    std::lock_guard lock(mutex_);
    return dataMode_;
}

bool ModemPeer::hungUp() const {
    std::lock_guard lock(mutex_);
    return hungUp_;
}

}  // namespace varkell::sim
