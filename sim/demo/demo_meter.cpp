// A simulated NR210 meter on a pseudo-terminal, for trying the program out
// without a meter: prints the device path of its line (the first line on
// standard output), then answers until it gets SIGINT or SIGTERM. Its clock
// starts at the computer's local time and keeps running.
//
// Usage: varkell_demo_meter

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"

namespace {

// The computer's local time as the meter's calendar seconds.
std::chrono::sys_seconds localNow() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days day = year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace

int main() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the line's thread starts, so only sigtimedwait sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    varkell::sim::Nr210State state;
    state.clock = localNow();
    varkell::sim::Nr210Meter meter(state);
    varkell::sim::Nr210Peer peer(meter);
    varkell::sim::Endpoint line(peer);
    std::string error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "The simulated meter has no line: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", line.slavePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr,
                 "Simulated NR210 meter on %s: address %u, password %u.\n",
                 line.slavePath().c_str(), static_cast<unsigned>(state.address),
                 static_cast<unsigned>(state.passwords[0]));

    // The meter clock runs on from whatever the program last set.
    auto last = std::chrono::steady_clock::now();
    const timespec oneSecond{1, 0};
    while (sigtimedwait(&stopSignals, nullptr, &oneSecond) < 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto whole = std::chrono::duration_cast<std::chrono::seconds>(now - last);
        if (whole.count() > 0) {
            last += whole;
            meter.update([whole](varkell::sim::Nr210State& s) { s.clock += whole; });
        }
    }
    line.stop();
    return 0;
}
