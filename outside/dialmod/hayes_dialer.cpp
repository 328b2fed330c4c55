/*
 * Drives a Hayes-style modem through a ModemLine: connect resets it with ATZ and dials ATDT or
 * ATDP plus the number, and hangUp escapes with "+++" and sends ATH0. Every reply is read by
 * awaitResult, which fills buffer_ through readSome, splits it with nextLine and maps the first
 * known result line to a Result. Bytes behind a CONNECT line move to pending_, the first data the
 * channel hands out before reading the line again. drain empties the line and buffer_ before each
 * command so stale replies are not taken as its answer.
 */
#include "outside/dialmod/hayes_dialer.h"

#include <thread>

#include "interfaces/records.h"
#include "outside/dialmod/dialmod_errors.h"

namespace varkell::dialmod {
namespace {

using Clock = std::chrono::steady_clock;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int32_t HayesDialer::connect(const ModemParameters& parameters) {
    pending_.clear();
    buffer_.clear();
    if (const int32_t code = reset(); code != kOk) return code;
    int32_t code = kNoCarrier;
    // attempt runs 0..redials, so redials 2 means three dials; the pause comes only before the
    // second and later ones.
    for (int attempt = 0; attempt <= parameters.redials; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(parameters.pauseSeconds));
        switch (dialOnce(parameters)) {
            case Result::Connect: return kOk;
            case Result::Busy: code = kLineBusy; break;
            case Result::NoDialTone: code = kNoDialTone; break;
            case Result::Error: code = kModemError; break;
            case Result::Timeout:
                // Any character ends a dial attempt that is still running.
                line_.send("\r");
                awaitResult(timings_.commandWait);
                code = kNoCarrier;
                break;
            // An OK or NO CARRIER in answer to a dial counts as no carrier.
            default: code = kNoCarrier; break;
        }
        // ERROR ends the loop at once; other failures redial, and the last one decides the code,
        // e.g. BUSY then NO DIALTONE returns kNoDialTone.
        if (code == kModemError) return code;
    }
    return code;
}

int32_t HayesDialer::reset() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        drain();
        // A failed send returns the line's own code, not kModemNotResponding.
        if (const int32_t code = line_.send("ATZ\r"); code != kOk) return code;
        if (awaitResult(timings_.commandWait) == Result::Ok) return kOk;
    }
    return kModemNotResponding;
}

HayesDialer::Result HayesDialer::dialOnce(const ModemParameters& parameters) {
    drain();
    const std::string command =
        std::string("ATD") + (parameters.tone ? "T" : "P") + parameters.number + "\r";
    if (line_.send(command) != kOk) return Result::Error;
    // A wait of 0 seconds is raised to 1.
    const auto wait = std::chrono::seconds(parameters.waitSeconds > 0 ? parameters.waitSeconds : 1);
    return awaitResult(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
}

HayesDialer::Result HayesDialer::awaitResult(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    std::string line;
    while (Clock::now() < deadline) {
        while (nextLine(line)) {
            if (line == "OK") return Result::Ok;
            if (startsWith(line, "CONNECT")) {
                // Appended rather than assigned, then buffer_ is cleared so no data byte is later
                // parsed as a line.
                pending_.insert(pending_.end(), buffer_.begin(), buffer_.end());
                buffer_.clear();
                return Result::Connect;
            }
            if (line == "BUSY") return Result::Busy;
            if (line == "NO CARRIER" || line == "NO ANSWER") return Result::NoCarrier;
            if (line == "NO DIALTONE" || line == "NO DIAL TONE") return Result::NoDialTone;
            if (line == "ERROR") return Result::Error;
            // Anything else (the echo of our command, RING, ...) is not a result.
        }
        readSome();
    }
    return Result::Timeout;
}

bool HayesDialer::nextLine(std::string& line) {
    for (;;) {
        const std::size_t end = buffer_.find_first_of("\r\n");
        if (end == std::string::npos) return false;
        line = buffer_.substr(0, end);
        std::size_t next = end + 1;
        // CR LF (or LF CR) closes one line.
        if (next < buffer_.size() && (buffer_[next] == '\r' || buffer_[next] == '\n') &&
            buffer_[next] != buffer_[end])
            ++next;
        if (next == buffer_.size() && buffer_[end] == '\r') {
            // The LF of this CR LF may still be on its way; wait for it briefly
            // so that it is not taken for the first data byte.
            const auto until = Clock::now() + std::chrono::milliseconds(50);
            while (buffer_.size() == next && Clock::now() < until) readSome();
            if (buffer_.size() > next && buffer_[next] == '\n') ++next;
        }
        buffer_.erase(0, next);
        // Empty lines, such as the blank before a result, are dropped and scanning goes on; with
        // no terminator left, the partial line stays in buffer_ and false is returned.
        if (!line.empty()) return true;
    }
}

void HayesDialer::readSome() {
    uint8_t chunk[kReceiveBufferSize];
    const uint8_t count = line_.receive(chunk);
    buffer_.append(reinterpret_cast<const char*>(chunk), count);
}

void HayesDialer::drain() {
    uint8_t chunk[kReceiveBufferSize];
    while (line_.receive(chunk) > 0) {
    }
    buffer_.clear();
}

void HayesDialer::hangUp() {
    pending_.clear();
    // The escape needs silence on both sides of "+++", or the modem takes it as data; the replies
    // to both commands are read but not checked.
    std::this_thread::sleep_for(timings_.escapeGuard);
    drain();
    line_.send("+++");
    std::this_thread::sleep_for(timings_.escapeGuard);
    awaitResult(timings_.commandWait);
    buffer_.clear();
    line_.send("ATH0\r");
    awaitResult(timings_.commandWait);
}

}  // namespace varkell::dialmod
