#pragma once
// The fault matrix: every read and write export of a device library, crossed
// with every fault a line or a meter can give one answer: silence, a bad
// check value, a refusal, a short answer, noise before the frame, an answer
// split into single bytes, an answer later than the time-out. The fault hits
// the first request of the export, and for exports that send several
// requests also the last one (after earlier requests were answered).
//
// Each row says how to call its export with an output filled with a sentinel
// pattern, what the meter must be given first, what the export must return
// when every answer comes (and that this is exactly the meter's value), and
// the result codes for an answer that never comes and for one that is
// refused. Noise and single-byte answers must be absorbed by the link: the
// export then succeeds with exactly the meter's value. Every other fault must
// give its result code and leave the caller's output as it was.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "interfaces/records.h"
#include "platform/dynamic_library.h"
#include "sim/faults.h"

namespace varkell::faultmatrix {

// The protocol library's answer time-out per attempt; one attempt, so that
// one lost answer is a failed request. Long enough that a stall of a
// sanitized test on a loaded machine stays well inside the late answer's
// margins below.
inline constexpr uint16_t kAnswerTimeoutMs = 500;
inline constexpr uint16_t kAttempts = 1;
// A late answer comes well after the library gave up on it (a stall of the
// library between sending and receiving must not let it in), while the
// library's next request still waits for its own answer; and well before the
// protocol library stops waiting for late answers (one more time-out), so
// that a loaded machine cannot move it past that.
inline constexpr uint32_t kLateAnswerMs = kAnswerTimeoutMs * 3 / 2;
// Every byte of an output that the call must not touch.
inline constexpr uint8_t kSentinel = 0xA5;

enum class LineFault { None, Silence, BadCheck, Refusal, ShortAnswer, Noise, Split, Delay };
enum class Position { First, Last };

inline constexpr LineFault kFaults[] = {LineFault::Silence,     LineFault::BadCheck, LineFault::Refusal,
                                        LineFault::ShortAnswer, LineFault::Noise,    LineFault::Split,
                                        LineFault::Delay};
// At the last request of a series only the faults that reach the library by
// different paths: a bad check value reaches it as silence does, and noise
// and single bytes are the link's business wherever they come.
inline constexpr LineFault kFaultsAtLast[] = {LineFault::Silence, LineFault::Refusal, LineFault::ShortAnswer,
                                              LineFault::Delay};

const char* faultName(LineFault fault);
const char* positionName(Position position);
// The simulator fault for a line fault (none for LineFault::None).
std::optional<sim::FaultPlan> planFor(LineFault fault);
// Faults the link absorbs: the export must succeed with the meter's value.
bool absorbedByTheLink(LineFault fault);

// What one call gave: its result and the bytes of its output before and after.
struct Outcome {
    int32_t result = -1;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
};

template <typename T>
std::vector<uint8_t> bytesOf(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

template <typename T>
T sentinelFilled() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memset(static_cast<void*>(&value), kSentinel, sizeof(T));
    return value;
}

// The output after the call, as its type.
template <typename T>
T outputOf(const Outcome& outcome) {
    T value;
    std::memcpy(static_cast<void*>(&value), outcome.after.data(), sizeof(T));
    return value;
}

// Calls `call(&output)` with the output set to `initial` (by default the
// sentinel pattern) and records both states of it.
template <typename T, typename Call>
Outcome callWithOutput(Call&& call, T initial = sentinelFilled<T>()) {
    T output = initial;
    Outcome outcome;
    outcome.before = bytesOf(output);
    outcome.result = static_cast<int32_t>(call(&output));
    outcome.after = bytesOf(output);
    return outcome;
}

// A simulator clock value as a date-time (days since 1899-12-30).
inline DateTime dateTimeOf(std::chrono::sys_seconds value) {
    using namespace std::chrono;
    const auto sinceEpoch = value - sys_seconds{sys_days{year{1899} / December / 30}};
    return static_cast<double>(sinceEpoch.count()) / 86400.0;
}

inline std::chrono::sys_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// A date-time compares equal to a whole second when within half a millisecond.
inline constexpr double kMillisecond = 0.0005 / 86400.0;

template <typename Call>
Outcome callWithoutOutput(Call&& call) {
    Outcome outcome;
    outcome.result = static_cast<int32_t>(call());
    return outcome;
}

// What a failed call may do to its output.
enum class OnFailure {
    Untouched,         // the output is exactly as the caller left it
    UntouchedAtFirst,  // untouched when the first request fails; a later
                       // failure may leave what was read before it
    Unchecked,         // the output is the library's to fill on failure
};

template <typename Meter>
struct Row {
    std::string name;  // the export (and its variant), letters and digits
    int requests = 1;  // requests the export sends when every answer comes
    int32_t okCode = kResultOk;
    int32_t noAnswerCode = 0;  // silence, bad check value, late answer
    int32_t refusedCode = 0;   // refusal, short answer
    // What the meter must be before the connection (its model, say).
    std::function<void(Meter&)> beforeConnect = [](Meter&) {};
    std::function<void(Meter&)> prepare = [](Meter&) {};
    std::function<Outcome(const platform::DynamicLibrary&)> call;
    // Checks that a successful call gave exactly what the meter holds (for a
    // write: that the meter now holds what was written).
    std::function<void(const Outcome&, Meter&)> expectMeterValue = [](const Outcome&, Meter&) {};
    OnFailure onFailure = OnFailure::Untouched;
    // Further checks of the output of a failed call (fields the library must
    // leave alone even where it may fill others).
    std::function<void(const Outcome&)> expectFailedOutput;
    // The result when a fault hits the last request, where it differs from
    // the codes above (a later step of the export reports its own failure).
    std::optional<int32_t> codeAtLast;
    // The result when the meter refuses the first request, where it differs
    // from refusedCode (a connection whose password the meter turns down).
    std::optional<int32_t> refusedAtFirst;
    bool connection = false;  // the row is the connection itself
    // False for a broadcast no meter answers: no fault can reach its answer,
    // so the row has only its fault-free case.
    bool answered = true;
    // Cases that show a defect of the library, by "<fault>_<position>":
    // skipped with the reason until the library is fixed.
    std::map<std::string, std::string> knownDefects;
};

// An export that answers without a request (a stub of an operation the meter
// family lacks, or a value the library has itself).
struct QuietRow {
    std::string name;
    int32_t expected = 21;
    std::function<Outcome(const platform::DynamicLibrary&)> call;
    bool fillsOutput = false;  // a value of the library's own, not the meter's
};

struct Case {
    std::size_t row;
    LineFault fault;
    Position position;
};

// Every fault at the first request, and at the last request for rows that
// send more than one. The cases with noise and single bytes are the
// fault-free runs of a row as well (the link absorbs them); a broadcast that
// no meter answers has only its fault-free case.
template <typename Meter>
std::vector<Case> casesOf(const std::vector<Row<Meter>>& rows) {
    std::vector<Case> cases;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].answered) {
            cases.push_back({i, LineFault::None, Position::First});
            continue;
        }
        for (LineFault fault : kFaults) cases.push_back({i, fault, Position::First});
        if (rows[i].requests > 1) {
            for (LineFault fault : kFaultsAtLast) cases.push_back({i, fault, Position::Last});
        }
    }
    return cases;
}

std::string caseKey(const Case& c);
std::string caseName(const std::string& rowName, const Case& c);

}  // namespace varkell::faultmatrix
