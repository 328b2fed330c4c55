#pragma once
// Hayes AT dialling over an open serial line: reset the modem, dial (tone or
// pulse), wait for CONNECT, redial after a pause on failure; and hang up.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "outside/dialmod/modem_parameters.h"

namespace varkell::dialmod {

// The byte pipe the dialer talks through.
class ModemLine {
public:
    virtual ~ModemLine() = default;
    // kOk or an error code.
    virtual int32_t send(const std::string& bytes) = 0;
    // Copies up to 255 received bytes to `destination` and returns their
    // count; waits briefly when there are none.
    virtual uint8_t receive(uint8_t* destination) = 0;
};

struct DialerTimings {
    std::chrono::milliseconds commandWait{3000};  // for OK to a command
    std::chrono::milliseconds escapeGuard{1100};  // silence around "+++"
};

class HayesDialer {
public:
    explicit HayesDialer(ModemLine& line, DialerTimings timings = {})
        : line_(line), timings_(timings) {}

    // Resets the modem and dials until CONNECT or the attempts run out.
    // kOk when connected; otherwise the code of the last failure.
    int32_t connect(const ModemParameters& parameters);
    // Leaves data mode and hangs up.
    void hangUp();

    // Bytes that arrived right behind the CONNECT line: the first data.
    std::deque<uint8_t>& pendingData() { return pending_; }

private:
    enum class Result { Ok, Connect, Busy, NoCarrier, NoDialTone, Error, Timeout };
    int32_t reset();
    Result dialOnce(const ModemParameters& parameters);
    // Waits for a final result line within `wait`.
    Result awaitResult(std::chrono::milliseconds wait);
    bool nextLine(std::string& line);
    void readSome();
    void drain();

    ModemLine& line_;
    DialerTimings timings_;
    std::string buffer_;  // received, not yet taken as lines
    std::deque<uint8_t> pending_;
};

}  // namespace varkell::dialmod
