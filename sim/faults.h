#pragma once
// Faults a simulator can inject into its next answers.
//
// Who applies a fault: the front fault of the queue belongs to the next
// answer. A peer takes the faults it applies itself (Silence, BadCheck,
// Refusal, ShortAnswer) with takeIf() when it completes a request; the
// endpoint then takes the transport faults (Noise, Split, Delay) with
// takeIf() when it has an answer to write. A fault stays at the front until
// the side that applies it takes it, so a fault is never used twice and never
// swallowed by the wrong side.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace varkell::sim {

enum class Fault {
    Silence,      // no answer at all
    BadCheck,     // the answer's check value is wrong (protocol peer applies it)
    Refusal,      // the meter refuses the request (meter model applies it)
    ShortAnswer,  // the answer lacks its last data bytes (meter model applies it)
    Noise,        // bytes that form no frame arrive before the answer
    Split,        // the answer arrives one byte at a time, with short gaps
    Delay,        // the answer comes after `delayMs`
};

struct FaultPlan {
    Fault fault;
    uint32_t delayMs = 0;  // Delay only
};

// Faults the endpoint applies to the bytes of an answer.
bool isTransportFault(Fault fault);

// A queue of faults, each used by one answer. Thread-safe: a test queues
// faults while the simulator thread takes them.
class FaultQueue {
public:
    void push(FaultPlan plan, int times = 1);
    void clear();
    // Takes the next fault for the next answer, if any.
    std::optional<FaultPlan> take();
    // Takes the next fault only when `wanted` accepts it; otherwise leaves the
    // queue unchanged and answers nullopt.
    std::optional<FaultPlan> takeIf(const std::function<bool(const FaultPlan&)>& wanted);
    // The next fault without taking it.
    std::optional<FaultPlan> peek() const;
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<FaultPlan> plans_;
};

}  // namespace varkell::sim
