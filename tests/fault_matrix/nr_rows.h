/*
 * Builds the NR210 rig and the shared row builders for the fault matrix. NrRig chains the
 * simulated meter to a peer, wraps that peer in a request-fault peer, and puts the staged line
 * with the device library on top. Row builders fill a Row with its name, request count and failure
 * codes, then add prepare, call and check closures. Prepare sets the meter's state through update,
 * call runs an export through the loaded library, and the check reads either the call's output or
 * the meter's state afterwards.
 */
#pragma once
// The rows of MeterNr's fault matrix: the rig that puts Device/MeterNr.so on
// the staged line to the simulated NR210, and the builders the row tables
// share.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/device_library.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "tests/fault_matrix/matrix_runner.h"
#include "tests/support/request_fault_peer.h"
#include "tests/support/staged_line.h"

namespace varkell::faultmatrix::nr210 {

namespace api = device_api;
using Library = platform::DynamicLibrary;
using Meter = sim::Nr210Meter;
using State = sim::Nr210State;
using NrRow = Row<Meter>;
using NumberText = std::array<char, kNumberTextSize>;

// Read rows expect this code for both a missing answer and a refused request.
inline constexpr uint8_t kReadFailed = api::kReadFailed;
inline constexpr uint8_t kWriteFailed = api::kWriteFailed;

struct NrRig {
    using Meter = sim::Nr210Meter;
    // Declaration order is construction order: each member below is built from the one before it,
    // so reordering them would hand a later member an unconstructed object.
    sim::Nr210Meter meter;
    sim::Nr210Peer peer{meter};
    testsupport::RequestFaultPeer faultPeer{peer};
    testsupport::StagedLine line{faultPeer,
                                 {VARKELL_STAGE, "Device/MeterNr.so", 7, {kAnswerTimeoutMs, kAttempts, nullptr}}};

    static constexpr const char* kLateAnswerDefect = nullptr;
    static constexpr uint8_t kProbeValue = 201;
    static constexpr int32_t kProbeFailed = kReadFailed;
    // Sets the meter's KT to 201 and reads it back through the library, so a working line returns
    // 201.
    int32_t probe(uint8_t* value) {
        meter.update([](State& s) { s.kt = kProbeValue; });
        return need(line.device(), api::kReadKT)(value);
    }

    // Connects to address 1 with password "111111". The returned code is the result, and the check
    // record is not inspected.
    int32_t connect() {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.PasswordText = textCell("111111");
        ConnectCheck check{};
        return api::connectToDevice(need(line.device(), api::kConnectToDevice), params, &check);
    }
};

// --- Row builders

inline NrRow readRow(std::string name, int requests = 1) {
    // Requests default to one. A missing answer and a refusal both map to kReadFailed.
    NrRow row;
    row.name = std::move(name);
    row.requests = requests;
    row.noAnswerCode = kReadFailed;
    row.refusedCode = kReadFailed;
    return row;
}

inline NrRow writeRow(std::string name, int requests = 1) {
    // Reuses readRow for the name and count, then replaces both failure codes with kWriteFailed.
    NrRow row = readRow(std::move(name), requests);
    row.noAnswerCode = kWriteFailed;
    row.refusedCode = kWriteFailed;
    return row;
}

// A read of one byte: the meter is given `set`, the byte must be `expected`.
inline NrRow byteRead(std::string name, ExportName<uint8_t(uint8_t*)> fn, std::function<void(State&)> set,
                      uint8_t expected) {
    // The output of the one-byte read is compared with `expected`, whatever was returned.
    NrRow row = readRow(std::move(name));
    row.prepare = [set](Meter& meter) { meter.update(set); };
    row.call = [fn](const Library& library) {
        return callWithOutput<uint8_t>([&](uint8_t* out) { return need(library, fn)(out); });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        EXPECT_EQ(outputOf<uint8_t>(outcome), expected);
    };
    return row;
}

// A write of one byte; `reset` gives the meter a value other than the one
// written, `written` checks the meter took it.
inline NrRow byteWrite(std::string name, ExportName<uint8_t(uint8_t)> fn, uint8_t value,
                       std::function<void(State&)> reset, std::function<void(const State&)> written) {
    // The checks use the meter's state after the call, not any output of the call.
    NrRow row = writeRow(std::move(name));
    row.prepare = [reset](Meter& meter) { meter.update(reset); };
    row.call = [fn, value](const Library& library) {
        return callWithoutOutput([&] { return need(library, fn)(value); });
    };
    row.expectMeterValue = [written](const Outcome&, Meter& meter) { written(meter.state()); };
    return row;
}

template <typename Call>
inline NrRow plainWrite(std::string name, int requests, Call call, std::function<void(State&)> reset,
                        std::function<void(const State&)> written) {
    // Unlike byteWrite, `call` gets the library and makes the whole export call itself. This lets
    // writes with several arguments or multi-request sends share the same reset and check.
    NrRow row = writeRow(std::move(name), requests);
    row.prepare = [reset](Meter& meter) { meter.update(reset); };
    row.call = [call](const Library& library) { return callWithoutOutput([&] { return call(library); }); };
    row.expectMeterValue = [written](const Outcome&, Meter& meter) { written(meter.state()); };
    return row;
}

// Returns bit `bit` of config byte `byte`. For example, 0x25 at bit 2 gives (0x25 >> 2) & 1 = 9 &
// 1 = 1.
inline uint8_t configBit(const State& s, int byte, int bit) { return (s.config[byte] >> bit) & 1; }

// The row tables, by group of exports.
std::vector<NrRow> parameterRows();
std::vector<NrRow> energyRows();
std::vector<NrRow> programRows();
std::vector<QuietRow> quietRows();

}  // namespace varkell::faultmatrix::nr210
