#pragma once
// Runs one case of the matrix against a rig: a device library on the staged
// line to its simulated meter, with the fault-placing peer in front of the
// meter's own peer. A rig provides `meter`, `faultPeer`, `line`,
// `connect()`, and the read used after a late answer (`probe()`, see
// expectNextExchangeUnconfused).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/fault_matrix/matrix.h"

namespace varkell::faultmatrix {

// The export, or an exception that fails the test when the library lacks it.
template <typename Fn>
Fn* need(const platform::DynamicLibrary& library, ExportName<Fn> name) {
    Fn* function = library.resolve(name);
    if (function == nullptr) throw std::runtime_error(std::string("missing export ") + name.name);
    return function;
}

inline int32_t expectedCode(const auto& row, const Case& c) {
    if (absorbedByTheLink(c.fault)) return row.okCode;
    if (c.position == Position::First && c.fault == LineFault::Refusal && row.refusedAtFirst) {
        return *row.refusedAtFirst;
    }
    if (c.position == Position::Last && row.codeAtLast) return *row.codeAtLast;
    const bool answered = c.fault == LineFault::Refusal || c.fault == LineFault::ShortAnswer;
    return answered ? row.refusedCode : row.noAnswerCode;
}

// After a late answer the program goes on: its next request is answered by
// the meter while the late answer is still on its way. The next read must
// give the meter's answer to it, or fail; never the late answer taken for its
// own. A rig's probe() reads a byte the meter was just given
// (Rig::kProbeValue). While Rig::kLateAnswerDefect names the library's defect
// of taking late answers, a case that shows it is skipped with that reason
// (set it to null once the library is fixed).
template <typename Rig>
void expectNextExchangeUnconfused(Rig& rig) {
    uint8_t value = kSentinel;
    const int32_t result = rig.probe(&value);
    const bool confused = result == kResultOk && value != Rig::kProbeValue;
    if (confused && Rig::kLateAnswerDefect != nullptr) {
        GTEST_SKIP() << "library defect: " << Rig::kLateAnswerDefect << " (read " << int{value} << ")";
    }
    if (result == kResultOk) {
        EXPECT_EQ(value, Rig::kProbeValue) << "the late answer was taken for the next request's";
    } else {
        EXPECT_EQ(result, Rig::kProbeFailed) << "the read after a late answer";
        EXPECT_EQ(value, kSentinel) << "a failed read after a late answer changed its output";
    }
}

template <typename Rig>
void runCase(Rig& rig, const Row<typename Rig::Meter>& row, const Case& c) {
    if (const auto defect = row.knownDefects.find(caseKey(c)); defect != row.knownDefects.end()) {
        GTEST_SKIP() << "library defect: " << defect->second;
    }
    row.beforeConnect(rig.meter);
    if (!row.connection) {
        ASSERT_EQ(rig.connect(), kResultOk) << "the connection before the call failed";
    }
    row.prepare(rig.meter);
    const std::size_t faulted = c.position == Position::Last ? static_cast<std::size_t>(row.requests - 1) : 0;
    if (const auto plan = planFor(c.fault)) rig.faultPeer.armAt(faulted, *plan);

    const std::size_t framesBefore = rig.faultPeer.requestFrames();
    const Outcome outcome = row.call(rig.line.device());
    const std::size_t frames = rig.faultPeer.requestFrames() - framesBefore;

    if (absorbedByTheLink(c.fault)) {
        EXPECT_EQ(frames, static_cast<std::size_t>(row.requests)) << "requests sent";
    } else {
        ASSERT_GT(frames, faulted) << "the request meant to be hit was never sent";
    }

    const int32_t expected = expectedCode(row, c);
    ASSERT_EQ(outcome.result, expected) << "result of " << row.name << " under " << caseKey(c);
    if (absorbedByTheLink(c.fault)) {
        // Exactly the meter's value, never one it did not send.
        row.expectMeterValue(outcome, rig.meter);
        return;
    }
    const bool mustBeUntouched = row.onFailure == OnFailure::Untouched ||
                                 (row.onFailure == OnFailure::UntouchedAtFirst && c.position == Position::First);
    if (mustBeUntouched) {
        EXPECT_EQ(outcome.after, outcome.before) << "a failed call changed the caller's output";
    }
    if (row.expectFailedOutput) row.expectFailedOutput(outcome);
    if (c.fault == LineFault::Delay) expectNextExchangeUnconfused(rig);
}

template <typename Rig>
void runQuiet(Rig& rig, const QuietRow& row) {
    ASSERT_EQ(rig.connect(), kResultOk) << "the connection before the call failed";
    const std::size_t framesBefore = rig.faultPeer.requestFrames();
    const Outcome outcome = row.call(rig.line.device());
    EXPECT_EQ(rig.faultPeer.requestFrames(), framesBefore) << "the export sent a request";
    EXPECT_EQ(outcome.result, row.expected);
    if (!row.fillsOutput) {
        EXPECT_EQ(outcome.after, outcome.before) << "the export changed the caller's output";
    }
}

}  // namespace varkell::faultmatrix
