// The form's clock timer hands the plug-in's running meter clock on once a
// second: every tick finds the second after the one the last tick found,
// even while long work on the event loop holds ticks up.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/monotonic_clock.h"
#include "platform/running_clock.h"
#include "visual-common/frame/page_form.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

using namespace std::chrono_literals;

constexpr DateTime kNoon = 45000.5;  // 2023-03-15 12:00:00

long long wholeSeconds(DateTime value) { return std::llround(value * platform::kSecondsPerDay); }

struct Tick {
    long long second;  // the clock's second the tick found
    int intoSecond;    // how far into that second it came, in ms
};

// The ticks while a 300 ms piece of work comes every 700 ms, holding up
// some ticks and not others; the clock is written `setAfter` after the
// timer started.
std::vector<Tick> ticksWhileWorking(std::chrono::milliseconds setAfter) {
    testing::application();
    platform::MonotonicClock monotonic;
    platform::RunningClock clock(monotonic);
    // The clock's seconds begin just after those of the monotonic clock,
    // with which a plain one-second timer of the event loop keeps step.
    while (monotonic.nowMilliseconds() % 1000 != 20) std::this_thread::sleep_for(1ms);
    clock.set(kNoon);
    PageForm form(nullptr);
    std::vector<Tick> ticks;
    QObject::connect(form.clockTimer(), &QTimer::timeout, [&] {
        ticks.push_back({wholeSeconds(clock.now()), 1000 - clock.millisecondsToNextSecond()});
    });
    // Started late in the clock's second, as a plug-in's form is made a
    // little after the clock was set from the meter.
    std::this_thread::sleep_for(950ms);
    form.startClock(clock);
    QTimer work;
    work.setInterval(700);
    QObject::connect(&work, &QTimer::timeout, [] { std::this_thread::sleep_for(300ms); });
    work.start();
    QTimer::singleShot(setAfter, &form, [&] {
        clock.set(platform::addSeconds(kNoon, 30));  // a clock write
        form.clockSet();
    });
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 4600) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form.stopClock();
    return ticks;
}

TEST(ClockTimer, EveryTickComesJustAfterTheNextSecondBeganWhileWorkHoldsTicksUp) {
    const std::vector<Tick> ticks = ticksWhileWorking(2600ms);
    ASSERT_GE(ticks.size(), 4u);
    int written = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        SCOPED_TRACE(k);
        // Never before the second began, and late only by the work's hold-up.
        EXPECT_GE(ticks[k].intoSecond, 5);
        EXPECT_LE(ticks[k].intoSecond, 500);
        if (k == 0) continue;
        const long long step = ticks[k].second - ticks[k - 1].second;
        // The write moves the clock on by half a minute, once.
        if (step > 20) {
            ++written;
            continue;
        }
        EXPECT_EQ(step, 1);
    }
    EXPECT_EQ(written, 1);
}

}  // namespace
}  // namespace varkell::visual
