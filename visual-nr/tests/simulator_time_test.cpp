// The simulated meter answers inside the test's process: the processor time
// its thread spends is measured apart, so that the profile-read benchmark
// can tell the program's own time from the meter's.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sim/endpoint.h"
#include "visual-nr/tests/simulated_line.h"

namespace varkell::nr_visual::testing {
namespace {

double threadCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Spends a tenth of a second of its own thread's processor time per request.
class BusyPeer final : public sim::Peer {
public:
    std::vector<uint8_t> onBytes(std::span<const uint8_t>, sim::FaultQueue&) override {
        const double start = threadCpuSeconds();
        while (threadCpuSeconds() - start < 0.1) {
        }
        return {0x55};
    }
};

TEST(SimulatorTime, TheMetersThreadIsMeasuredApartFromTheCaller) {
    BusyPeer busy;
    CountingPeer counter(busy);
    sim::Endpoint endpoint(counter);
    ASSERT_TRUE(endpoint.start());
    EXPECT_EQ(counter.simulatorCpuSeconds(), 0.0);

    const double callerStart = threadCpuSeconds();
    const int line = ::open(endpoint.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    const uint8_t request = 0x01;
    ASSERT_EQ(::write(line, &request, 1), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.bytesBothWays() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(line);
    ASSERT_EQ(counter.bytesBothWays(), 2u);

    EXPECT_GE(counter.simulatorCpuSeconds(), 0.1);
    EXPECT_LT(threadCpuSeconds() - callerStart, 0.05);
}

}  // namespace
}  // namespace varkell::nr_visual::testing
