// A whole month of 30-minute load profile (1,488 records) read by the
// energy-graph page from the simulated NR210 through Device/MeterNr.so,
// Protocol/NRp.so and COMM/Cablink.so, the simulator pacing the line at 9600
// baud. Prints the elapsed time against the time the bytes need on the wire,
// the processor time of the program apart from that of the simulated meter
// (which answers on its own thread of this process, and on a user's machine
// is the meter), the longest gap between two turns of the event loop (how
// long the window could not react) and the longest time the meter clock the
// host shows stood still.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/cp1251.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/controls/time_edit.h"
#include "visual-nr/pages/energy_graph_page.h"
#include "visual-nr/tests/simulated_line.h"
#include "visual-nr/visual_nr.h"

namespace {

using namespace varkell;

constexpr uint32_t kBaudRate = 9600;
constexpr int kBitsPerByte = 10;
constexpr int kRecords = 31 * 48;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Every thread of the process: the program's and the simulator's.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int fail(const std::string& what) {
    std::fprintf(stderr, "profile_read_bench: %s\n", what.c_str());
    return 1;
}

template <typename T>
T* control(QWidget* form, const char* name) {
    return form->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    // March 2010 holds a value in every interval; the meter clock stands on 1 April.
    // A generous answer time-out: a busy machine must not turn a late answer
    // into a resend that the figures would then count.
    nr_visual::testing::SimulatedLine line(kBaudRate, 1000);
    line.meter.update([](sim::Nr210State& state) {
        using namespace std::chrono;
        const auto first = sys_days{year{2010} / 3 / 1};
        for (int k = 0; k < kRecords; ++k) state.profile[first + minutes{30 * k}] = static_cast<uint32_t>(k % 1000);
        state.clock = sys_days{year{2010} / 4 / 1} + hours{12};
    });
    if (!line.open()) return fail(line.error);

    nr_visual::VisualNr plugin(line.folder.root());
    if (plugin.setNameDeviceDll(line.devicePath.c_str(), line.protocolPath.c_str()) != kResultOk) {
        return fail("the plug-in refused the meter");
    }
    QWidget pageArea;
    pageArea.resize(1024, 768);
    if (std::getenv("BENCH_HIDDEN") == nullptr) pageArea.show();
    int32_t progress = 0;
    DateTime clock = 0;
    uint8_t menuChanged = 0;
    VisualConnectBlock block{&application, nullptr, &pageArea, &progress, &clock, &menuChanged};
    if (plugin.connectVisualDll(&block) != kResultOk) return fail("no form");
    plugin.windowResize(768, 1024);
    plugin.loadVisualMenu(3, nullptr, nullptr);
    if (plugin.openMenuPage(platform::utf8ToCp1251Lossy("Графики энергии").c_str()) != kResultOk) {
        return fail("no energy-graph page");
    }
    QWidget* form = plugin.form();
    control<visual::FullDateEdit>(form, "DateTimePicker4")->setDate(QDate(2010, 3, 1));
    control<visual::TimeEdit>(form, "DateTimePicker3")->setTime(QTime(0, 0));
    control<visual::FullDateEdit>(form, "DateTimePicker6")->setDate(QDate(2010, 4, 1));
    control<visual::TimeEdit>(form, "DateTimePicker5")->setTime(QTime(0, 0));
    auto* read = control<QPushButton>(form, "Button57");

    // A heartbeat on every turn of the event loop it can get: the longest
    // time between two beats is the longest the window stood still.
    QEventLoop loop;
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.restart());
        if (read->isEnabled()) loop.quit();
    });

    // The host looks at the plug-in's clock cell every 100 ms and shows it.
    QElapsedTimer sinceClockMoved;
    qint64 longestClockStand = 0;
    DateTime shownClock = clock;
    QTimer host;
    host.setInterval(100);
    QObject::connect(&host, &QTimer::timeout, [&] {
        if (clock == shownClock) return;
        shownClock = clock;
        longestClockStand = std::max(longestClockStand, sinceClockMoved.restart());
    });

    line.counter.clear();
    const double cpuStart = processCpuSeconds();
    const double simulatorStart = line.counter.simulatorCpuSeconds();
    QElapsedTimer elapsedTimer;
    elapsedTimer.start();
    sinceClockMoved.start();
    host.start();
    read->click();
    sinceBeat.start();
    heartbeat.start();
    loop.exec();
    const double elapsed = static_cast<double>(elapsedTimer.nsecsElapsed()) / 1e9;
    const double cpu = processCpuSeconds() - cpuStart;
    const double simulatorCpu = line.counter.simulatorCpuSeconds() - simulatorStart;
    const double programCpu = cpu - simulatorCpu;
    heartbeat.stop();
    host.stop();
    longestClockStand = std::max(longestClockStand, sinceClockMoved.elapsed());

    const int32_t records = plugin.store().ProfileCount;
    const auto* page = static_cast<nr_visual::EnergyGraphPage*>(plugin.form()->page(nr_visual::kEnergyGraphPage));
    const nr_visual::ProfileRead* profileRead = page->lastRead();
    const double inPieces = profileRead != nullptr ? static_cast<double>(profileRead->pieceNanoseconds()) / 1e9 : 0.0;
    const std::size_t wireBytes = line.counter.bytesBothWays();
    const double wire = static_cast<double>(wireBytes) * kBitsPerByte / kBaudRate;
    plugin.disconnectVisualDll();

    std::printf("records read:         %d of %d\n", records, kRecords);
    std::printf("bytes on the wire:    %zu (both ways)\n", wireBytes);
    std::printf("wire time:            %.3f s at %u baud\n", wire, kBaudRate);
    std::printf("elapsed:              %.3f s = %.3f x wire time (goal <= 1.03)\n", elapsed, elapsed / wire);
    std::printf("  in the device library: %.3f s (its exchanges), the page between pieces: %.3f s\n", inPieces,
                elapsed - inPieces);
    std::printf("program CPU time:     %.3f s = %.2f %% of elapsed (goal < 5 %%)\n", programCpu,
                100.0 * programCpu / elapsed);
    std::printf("  with the simulated meter: %.3f s = %.2f %% (the meter's thread: %.3f s)\n", cpu,
                100.0 * cpu / elapsed, simulatorCpu);
    std::printf("longest event-loop gap: %lld ms (goal <= 100 ms)\n", static_cast<long long>(longestGap));
    std::printf("longest meter clock stand: %lld ms (goal <= 1200 ms)\n", static_cast<long long>(longestClockStand));
    return records == kRecords ? 0 : 1;
}
