// Request/answer exchanges through Protocol/NRp.so and COMM/Cablink.so over a
// pseudo-terminal to a peer that paces the line at 9600 baud and answers at
// once. Prints the elapsed time against the time the bytes need on the wire,
// and the processor time the process used.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interfaces/channel_plugin.h"
#include "interfaces/protocol_library.h"
#include "platform/dynamic_library.h"
#include "platform/serial_ports.h"
#include "protocol-nr/link/frame.h"
#include "protocol-nr/tests/answering_peer.h"
#include "sim/endpoint.h"

namespace {

using namespace varkell;
using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// Each exchange sends one request and waits for its answer before the next is sent.
constexpr int kExchanges = 200;
constexpr uint32_t kBaudRate = 9600;
// The wire time below counts ten bits on the line for each byte.
constexpr int kBitsPerByte = 10;
constexpr int kPort = 9;

// Sizes of NR requests (reads and short writes) and of their answers.
constexpr std::size_t kRequestSizes[] = {12, 13, 14, 16, 20, 28};
// Seven answer sizes against six request sizes, so the pairs cycle through 42 combinations:
// exchange 6 sends 12 bytes and asks for 11.
constexpr std::size_t kAnswerSizes[] = {6, 15, 19, 32, 48, 80, 11};

// A request whose last byte names the length of the answer it wants.
Bytes makeRequest(int index) {
    // The size is chosen by index, so exchange 9 sends 16 bytes (9 % 6 = 3).
    const std::size_t size = kRequestSizes[index % std::size(kRequestSizes)];
    Bytes request(size);
    request[0] = 0x48;
    // Fills every byte but the first and the last with values that depend on the exchange,
    // wrapping within a byte.
    for (std::size_t i = 1; i + 1 < size; ++i)
        request[i] = static_cast<uint8_t>(index * 31 + i * 7);
    // answerTo reads this byte back as the answer's length, and main checks getPackage's result
    // against it; each size fits in one byte.
    request.back() = static_cast<uint8_t>(kAnswerSizes[index % std::size(kAnswerSizes)]);
    return request;
}

// Serves both as the peer's answer function and as main's way of counting the answer frame's
// bytes, so both see the same answer. Every request has at least 12 bytes, so request[1] exists,
// and every answer has at least 6.
Bytes answerTo(std::span<const uint8_t> request) {
    Bytes answer(request.back());
    answer[0] = 0x48;
    for (std::size_t i = 1; i < answer.size(); ++i)
        answer[i] = static_cast<uint8_t>(request[1] + i * 13);
    return answer;
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// User plus system time: RUSAGE_SELF covers every thread of the process, RUSAGE_THREAD only the
// calling one.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// mkdtemp replaces the six X's, creates the folder and returns its path.
std::string makeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    return mkdtemp(pattern.data());
}

// Returns the exit status, so that main can write return fail(...).
int fail(const std::string& what) {
    std::fprintf(stderr, "nrp_exchange_bench: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main() {
    // Both variables point into fresh folders and are set before the endpoint starts or any
    // library loads.
    const std::string runtimeFolder = makeTempFolder("nrp-bench-runtime-");
    const std::string portMap = makeTempFolder("nrp-bench-ports-");
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
    // Its destructor removes both folders on every return from main, the failing ones included.
    struct Cleanup {
        std::string a, b;
        ~Cleanup() {
            std::filesystem::remove_all(a);
            std::filesystem::remove_all(b);
        }
    } cleanup{runtimeFolder, portMap};

    nr::testing::AnsweringPeer peer(answerTo);
    sim::Endpoint endpoint(peer, {.pacedBaudRate = kBaudRate});
    std::string error;
    if (!endpoint.start(&error)) return fail(error);
    // Maps port number 9 to the endpoint's pseudo-terminal, so the port settings below reach the
    // peer.
    if (!platform::mapSerialPort(kPort, endpoint.slavePath(), &error)) return fail(error);

    // The path is kept, because NRp is given it to bind its channel.
    const std::string cablinkPath = VARKELL_STAGE "/COMM/Cablink.so";
    auto cablink = platform::DynamicLibrary::open(cablinkPath, &error);
    if (!cablink) return fail(error);
    auto nrp = platform::DynamicLibrary::open(VARKELL_STAGE "/Protocol/NRp.so", &error);
    if (!nrp) return fail(error);

    PortSettings port{};
    port.PortNumber = kPort;
    port.BaudRate = kBaudRate;
    port.ByteSize = 4;
    port.AddParameters = "0|";
    // Each setup step is checked against the value the code takes as success for that call, 255
    // for most and 1 for binding the channel; any other value ends the run.
    if (cablink->resolve(channel_api::kSetSetting)(port) != 255) return fail("port settings refused");
    if (cablink->resolve(channel_api::kActivate)(1) != 255) return fail("port did not open");
    if (nrp->resolve(protocol_api::kSetCommunications)(cablinkPath.c_str()) != 1)
        return fail("channel not bound");
    if (nrp->resolve(protocol_api::kSetSetting)(ProtocolSettings{2000, 1, nullptr}) != 255)
        return fail("settings refused");

    auto* sendPackage = nrp->resolve(protocol_api::kSendPackage);
    auto* getPackage = nrp->resolve(protocol_api::kGetPackage);

    std::size_t wireBytes = 0;
    int failures = 0;
    // One 255-byte buffer is used for every answer; getPackage is given the address of cell, which
    // points into it.
    Bytes answer(255);
    BufferRef cell = answer.data();

    // The readings start only after setup, so loading and opening are not counted.
    const double cpuStart = cpuSeconds(RUSAGE_SELF);
    const double threadCpuStart = cpuSeconds(RUSAGE_THREAD);
    const auto start = SteadyClock::now();
    for (int i = 0; i < kExchanges; ++i) {
        const Bytes request = makeRequest(i);
        // Both frames are encoded inside the timed loop to count their exact bytes, so this work
        // is part of the elapsed and processor figures.
        wireBytes += nr::encodeRequestFrame(request)->size();
        wireBytes += nr::encodeAnswerFrame(answerTo(request)).size();
        // An exchange fails if sending does not return 255 or if the answer's length differs from
        // the length the request asked for.
        if (sendPackage(request.data(), static_cast<int32_t>(request.size())) != 255 ||
            getPackage(&cell) != request.back()) {
            ++failures;
        }
    }
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
    const double threadCpu = cpuSeconds(RUSAGE_THREAD) - threadCpuStart;
    // The port is closed and the peer stopped only after the figures are taken.
    cablink->resolve(channel_api::kDeActivate)();
    endpoint.stop();
    nrp->release();  // unloading it would unload Qt, which is not meant to be unloaded

    // For example, 1,000 bytes take 1,000 × 10 / 9600 = 1.042 s.
    const double wire = static_cast<double>(wireBytes) * kBitsPerByte / kBaudRate;
    std::printf("exchanges:            %d (%d failed)\n", kExchanges, failures);
    std::printf("bytes on the wire:    %zu (both ways)\n", wireBytes);
    std::printf("wire time:            %.3f s at %u baud\n", wire, kBaudRate);
    std::printf("elapsed:              %.3f s = %.3f x wire time (goal <= 1.05)\n", elapsed,
                elapsed / wire);
    std::printf("process CPU time:     %.3f s = %.2f %% of elapsed (goal <= 5 %%)\n", cpu,
                100.0 * cpu / elapsed);
    std::printf("  of it the caller:   %.3f s = %.2f %% of elapsed\n", threadCpu,
                100.0 * threadCpu / elapsed);
    // The exit status is nonzero if any exchange failed, whatever the timings.
    return failures == 0 ? 0 : 1;
}
