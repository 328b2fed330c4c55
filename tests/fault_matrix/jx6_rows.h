#pragma once
// The rows of JXbu_6's fault matrix: the rig that puts Device/JXbu_6.so on
// the staged line to the simulated JX6 meter, and the builders the row tables
// share.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/device_library.h"
#include "platform/monotonic_clock.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "tests/fault_matrix/matrix_runner.h"
#include "tests/support/request_fault_peer.h"
#include "tests/support/staged_line.h"

namespace varkell::faultmatrix::jx6 {

namespace api = device_api;
using Library = platform::DynamicLibrary;
using Meter = sim::Jx6Meter;
using JxRow = Row<Meter>;
using Bytes = std::vector<uint8_t>;
using NumberText = std::array<char, kNumberTextSize>;

inline constexpr uint8_t kReadFailed = api::kReadFailed;
inline constexpr uint8_t kWriteFailed = api::kWriteFailed;

// Cells the library gives meaning to.
inline constexpr uint16_t kStatus = 8;
inline constexpr uint16_t kDisplayItem = 9;
inline constexpr uint16_t kConfigByte = 11;
inline constexpr uint16_t kCorrectionCode = 38;
inline constexpr uint16_t kNetworkAddress = 40;
inline constexpr uint16_t kKdNegated = 57;
inline constexpr uint16_t kKt = 58;
inline constexpr uint16_t kSpareRam = 200;
inline constexpr uint16_t kSpareEeprom = 5000;

struct Jx6Rig {
    using Meter = sim::Jx6Meter;
    platform::MonotonicClock clock;
    sim::Jx6Meter meter{clock};
    sim::Jx6Peer peer{meter};
    testsupport::RequestFaultPeer faultPeer{peer};
    // The library keeps its journal cache beside the program: each line has
    // a program folder of its own.
    testsupport::StagedLine line{
        faultPeer, {VARKELL_STAGE, "Device/JXbu_6.so", 9, {kAnswerTimeoutMs, kAttempts, nullptr}, {}, true}};

    static constexpr const char* kLateAnswerDefect = nullptr;
    static constexpr uint8_t kProbeValue = 201;
    static constexpr int32_t kProbeFailed = kReadFailed;
    int32_t probe(uint8_t* value) {
        meter.setRam(kKt, {kProbeValue});
        return need(line.device(), api::kReadKT)(value);
    }

    int32_t connect() {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.UserLevel = 3;
        params.PasswordText = textCell("0");
        ConnectCheck check{nullptr, 0, 0, {}};
        return api::connectToDevice(need(line.device(), api::kConnectToDevice), params, &check);
    }
};

inline std::chrono::sys_seconds secondsOf(DateTime value) {
    using namespace std::chrono;
    return sys_seconds{sys_days{year{1899} / December / 30}} + seconds{std::llround(value * 86400.0)};
}

// The program folder of the running case's line (its journal cache lies in
// its Journal folder).
inline std::string& lineProgramFolder() {
    static std::string folder;
    return folder;
}

// --- Row builders

inline JxRow readRow(std::string name, int requests = 1) {
    JxRow row;
    row.name = std::move(name);
    row.requests = requests;
    row.noAnswerCode = kReadFailed;
    row.refusedCode = kReadFailed;
    return row;
}

inline JxRow writeRow(std::string name, int requests = 1) {
    JxRow row = readRow(std::move(name), requests);
    row.noAnswerCode = kWriteFailed;
    row.refusedCode = kWriteFailed;
    return row;
}

// A read into one byte of the caller's.
template <typename Call>
inline JxRow byteRead(std::string name, int requests, std::function<void(Meter&)> prepare, Call call,
                      uint8_t expected) {
    JxRow row = readRow(std::move(name), requests);
    row.prepare = std::move(prepare);
    row.call = [call](const Library& library) {
        return callWithOutput<uint8_t>([&](uint8_t* out) { return call(library, out); });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        EXPECT_EQ(outputOf<uint8_t>(outcome), expected);
    };
    return row;
}

template <typename Call>
inline JxRow plainWrite(std::string name, int requests, std::function<void(Meter&)> prepare, Call call,
                        std::function<void(Meter&)> written) {
    JxRow row = writeRow(std::move(name), requests);
    row.prepare = std::move(prepare);
    row.call = [call](const Library& library) { return callWithoutOutput([&] { return call(library); }); };
    row.expectMeterValue = [written](const Outcome&, Meter& meter) { written(meter); };
    return row;
}

inline void nothing(Meter&) {}

// The row tables, by group of exports.
std::vector<JxRow> settingsRows();
std::vector<JxRow> energyRows();
std::vector<JxRow> programRows();
std::vector<QuietRow> quietRows();

}  // namespace varkell::faultmatrix::jx6
