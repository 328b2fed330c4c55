// A simulated meter on a pseudo-terminal, for trying the program out without
// a meter: prints the device path of its line (the first line on standard
// output), then answers until it gets SIGINT or SIGTERM. Its clock starts at
// the computer's local time and keeps running.
//
// Usage: varkell_demo_meter [nr210|jx6|jx4|nr530]     (nr210 when not given)

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/monotonic_clock.h"
#include "sim/endpoint.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "sim/nr210/nr210_household.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"

namespace {

using namespace varkell::sim;

// The computer's local time as the meter's calendar seconds.
std::chrono::sys_seconds localNow() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days day = year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// One simulated meter: the peer on the line, what to tell the user, and what
// to do as whole seconds pass.
class DemoMeter {
public:
    virtual ~DemoMeter() = default;
    virtual Peer& peer() = 0;
    virtual std::string greeting() const = 0;
    virtual void secondsPassed(std::chrono::seconds) {}
};

// The NR210 of a household, with a year and more of measurements behind it.
class Nr210Demo final : public DemoMeter {
public:
    Nr210Demo() : Nr210Demo(localNow()) {}
    explicit Nr210Demo(std::chrono::sys_seconds now)
        : installed_(household::installationDay(now)), meter_(household::householdState(now)), peer_(meter_) {}
    Peer& peer() override { return peer_; }
    std::string greeting() const override {
        const Nr210State state = meter_.state();
        return "Simulated NR210 meter: address " + std::to_string(state.address) + ", password " +
               std::to_string(state.passwords[0]) + ".";
    }
    // The NR210 model's clock stands still unless moved; each finished
    // half-hour adds to the profile and the registers.
    void secondsPassed(std::chrono::seconds whole) override {
        meter_.update([this, whole](Nr210State& s) {
            const auto before = std::chrono::floor<household::HalfHours>(s.clock);
            s.clock += whole;
            if (std::chrono::floor<household::HalfHours>(s.clock) != before) household::measureUpToClock(s, installed_);
        });
    }

private:
    std::chrono::sys_days installed_;
    Nr210Meter meter_;
    Nr210Peer peer_;
};

// What the demo meters have seen before the program meets them: the JX6
// meter's memory gets the registers, profile, maxima and journal of years of
// use; the JX4 meter counts by its clock and becomes the meter of another
// household, so the two never show the same numbers.
void giveHistory(Jx6Meter& meter, std::chrono::sys_seconds now) { meter.seedHistory(now); }
void giveHistory(Jx4Meter& meter, std::chrono::sys_seconds now) { meter.seedHousehold(now); }

// A meter model whose clock runs by itself on the monotonic clock (the JX6
// and JX4 models), set to the computer's time at start.
template <typename Meter, typename MeterPeer>
class RunningClockDemo final : public DemoMeter {
public:
    explicit RunningClockDemo(std::string greeting)
        : greeting_(std::move(greeting)), meter_(clock_), peer_(meter_) {
        const std::chrono::sys_seconds now = localNow();
        meter_.setClock(now);
        giveHistory(meter_, now);
    }
    Peer& peer() override { return peer_; }
    std::string greeting() const override { return greeting_; }

private:
    std::string greeting_;
    varkell::platform::MonotonicClock clock_;
    Meter meter_;
    MeterPeer peer_;
};

class Nr530Demo final : public DemoMeter {
public:
    Nr530Demo() : peer_(converter_) {}
    Peer& peer() override { return peer_; }
    std::string greeting() const override {
        return "Simulated NR530 converter: address " + std::to_string(converter_.address()) +
               ", password " + converter_.password() + ".";
    }

private:
    Nr530Converter converter_;
    Nr530Peer peer_;
};

struct Family {
    const char* name;
    std::function<std::unique_ptr<DemoMeter>()> make;
};

const Family kFamilies[] = {
    {"nr210", [] { return std::make_unique<Nr210Demo>(); }},
    {"jx6",
     [] {
         return std::make_unique<RunningClockDemo<Jx6Meter, Jx6Peer>>(
             "Simulated JX6 meter (NR4417K): address 1, password 0.");
     }},
    {"jx4",
     [] {
         return std::make_unique<RunningClockDemo<Jx4Meter, Jx4Peer>>(
             "Simulated JX4 meter (version 1): address 1, password 0.");
     }},
    {"nr530", [] { return std::make_unique<Nr530Demo>(); }},
};

}  // namespace

int main(int argc, char* argv[]) {
    const char* wanted = argc > 1 ? argv[1] : "nr210";
    std::unique_ptr<DemoMeter> demo;
    for (const Family& family : kFamilies) {
        if (std::strcmp(family.name, wanted) == 0) demo = family.make();
    }
    if (!demo || argc > 2) {
        std::fprintf(stderr, "Usage: %s [nr210|jx6|jx4|nr530]\n", argv[0]);
        return 2;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked before the line's thread starts, so only sigtimedwait sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Endpoint line(demo->peer());
    std::string error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "The simulated meter has no line: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", line.slavePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s Line: %s\n", demo->greeting().c_str(), line.slavePath().c_str());

    auto last = std::chrono::steady_clock::now();
    const timespec oneSecond{1, 0};
    while (sigtimedwait(&stopSignals, nullptr, &oneSecond) < 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto whole = std::chrono::duration_cast<std::chrono::seconds>(now - last);
        if (whole.count() > 0) {
            last += whole;
            demo->secondsPassed(whole);
        }
    }
    line.stop();
    return 0;
}
