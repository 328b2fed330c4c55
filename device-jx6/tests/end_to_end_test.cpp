// Device/JXbu_6.so bound to Protocol/NRp.so and COMM/Cablink.so, talking over
// a pseudo-terminal to the simulated JX6 meter, as the host and the plug-ins
// drive it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device-jx6/calendar.h"
#include "platform/cp1251.h"
#include "interfaces/device_library.h"
#include "platform/dynamic_library.h"
#include "platform/monotonic_clock.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "tests/support/staged_line.h"

namespace varkell {
namespace {

namespace api = device_api;
using Bytes = std::vector<uint8_t>;
// The COM number the staged line binds the channel to.
constexpr int kPort = 9;

// mkdtemp replaces the trailing XXXXXX with unique characters and creates the folder, returning
// its path.
std::string makeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    return mkdtemp(pattern.data());
}

// The computer's local time to whole seconds as a sys_seconds value, to compare with the meter
// clock; a leap second 60 is held at 59.
std::chrono::sys_seconds localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    return sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday} +
           hours{local.tm_hour} + minutes{local.tm_min} + seconds{std::min(local.tm_sec, 59)};
}

// Splits a time point into date and time of day and builds the library's day-count value with zero
// milliseconds; value() throws if makeDateTime rejects the fields.
DateTime asDateTime(std::chrono::sys_seconds value) {
    using namespace std::chrono;
    const auto day = floor<days>(value);
    const year_month_day date{day};
    const hh_mm_ss time{value - day};
    return jx6::makeDateTime({static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                              static_cast<int>(static_cast<unsigned>(date.day())),
                              static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                              static_cast<int>(time.seconds().count()), 0})
        .value();
}

// Binds the staged device library to COM 9, with the line paced at 9600 baud.
testsupport::StagedLineOptions lineOptions() {
    testsupport::StagedLineOptions options;
    options.stageFolder = VARKELL_STAGE;
    options.deviceFile = "Device/JXbu_6.so";
    options.comNumber = kPort;
    options.endpoint = {.pacedBaudRate = 9600};
    // The device library sets the protocol's time-out itself (_SetTimeOut).
    options.applyProtocolSettings = false;
    return options;
}

class Jxbu6OverCablink : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The line must be up before anything resolves from the device library.
        ASSERT_TRUE(line_.start(&error)) << error;
        // Every test runs with the time-out set by (400, 1), which answers 255.
        ASSERT_EQ(get(api::jx6::kSetTimeOut)(400, 1), 255);
    }

    // Resolves an export from the copied library once one is loaded, otherwise from the staged
    // one; a missing export fails the test and returns null.
    template <typename Fn>
    Fn* get(ExportName<Fn> name) {
        Fn* function = (copy_.isLoaded() ? copy_ : line_.device()).resolve(name);
        EXPECT_NE(function, nullptr) << name.name;
        return function;
    }

    // Connects to address 1 at user level 3, passing the password as a text cell.
    int32_t connect(const char* password, ConnectCheck* check) {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.UserLevel = 3;
        params.PasswordText = textCell(password);
        return api::connectToDevice(get(api::kConnectToDevice), params, check);
    }

    // Loads a copy of the device library from a program folder of its own
    // (so that its journal cache lies there) and binds it like the first.
    void useDeviceCopyIn(const std::string& programFolder) {
        std::filesystem::create_directories(programFolder + "/Device");
        const std::string copy = programFolder + "/Device/JXbu_6.so";
        std::filesystem::copy_file(VARKELL_STAGE "/Device/JXbu_6.so", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        auto device = platform::DynamicLibrary::open(copy, &error);
        ASSERT_TRUE(device) << error;
        copy_ = std::move(*device);
        // SetProtocol and SetCommunications answer 1, not the 255 of the other calls; the copy is
        // bound before its time-out is set.
        ASSERT_EQ(get(api::kSetProtocol)(line_.protocolPath().c_str()), 1);
        ASSERT_EQ(get(api::kSetCommunications)(line_.channelPath().c_str()), 1);
        ASSERT_EQ(get(api::jx6::kSetTimeOut)(400, 1), 255);
    }

    // Declaration order is construction order: the meter runs from clock_, the peer answers for
    // the meter, and the line drives the peer.
    platform::MonotonicClock clock_;
    sim::Jx6Meter meter_{clock_};
    sim::Jx6Peer peer_{meter_};
    testsupport::StagedLine line_{peer_, lineOptions()};
    platform::DynamicLibrary copy_;  // the device library loaded from a program folder of a test's own
};

TEST_F(Jxbu6OverCablink, ConnectDescribeAndTheClock) {
    meter_.setRam(57, {0xFC});
    meter_.setPassword(1, 12345678);
    meter_.setClock(std::chrono::sys_days{std::chrono::year{2024} / 10 / 27} + std::chrono::hours{10});
    // A check against the text 1B234567 answers 1, the equal case of the connection tests.
    ConnectCheck check{"1B234567", 1, 9, {}};
    ASSERT_EQ(connect("12345678", &check), 255);
    EXPECT_EQ(check.Result, 1);

    // The first request as it went over the line: the zero prefix, the
    // complemented password, the check byte.
    const auto frames = peer_.frameLog();
    ASSERT_FALSE(frames.empty());
    // The request inside reads one RAM cell 11 (81 00 0B) at address 1, and password 12345678,
    // 0x00BC614E, goes out as FF 43 9E B1.
    EXPECT_EQ(frames[0], (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x28, 0x01, 0x00, 0xFF, 0x43,
                                0x9E, 0xB1, 0x81, 0x00, 0x0B, 0x74, 0xC0}));

    MeterDescriptionJx description{};
    EXPECT_EQ(get(api::jx6::kGetMeterDescription)(&description), 255);
    EXPECT_EQ(description.ModelCode, 32);
    EXPECT_EQ(description.KdAndAddress, 4u * 256 + 1);
    EXPECT_EQ(description.VersionCode, 2);
    // The tolerances allow for the seconds that pass on the real line between reading and
    // checking.
    EXPECT_NEAR(description.LastClock, asDateTime(meter_.clock()), 3.0 / 86400);

    DateTime value = 0;
    EXPECT_EQ(get(api::kReadDateTime)(3, &value), 255);
    EXPECT_NEAR(value, asDateTime(meter_.clock()), 2.0 / 86400);

    const DateTime written = jx6::makeDateTime({2025, 3, 30, 1, 59, 50, 0}).value();
    EXPECT_EQ(get(api::kWriteDateTime)(3, written), 255);
    // The write is checked on the meter itself, then again through a read.
    EXPECT_NEAR(asDateTime(meter_.clock()), written, 2.0 / 86400);
    EXPECT_EQ(get(api::kReadDateTime)(3, &value), 255);
    EXPECT_NEAR(value, written, 2.0 / 86400);
}

TEST_F(Jxbu6OverCablink, TimeCorrectionAgainstTheComputerClock) {
    ConnectCheck check{nullptr, 0, 9, {}};
    // A null text with flag 0 gives result 2: no check asked.
    ASSERT_EQ(connect("0", &check), 255);
    EXPECT_EQ(check.Result, 2);

    // Sixty seconds behind is past the 15-second limit: 15 is answered and nothing written, the
    // reported difference allowing for time spent on the line.
    meter_.setClock(localNow() - std::chrono::seconds{60});
    ClockCheck far{};
    EXPECT_EQ(get(api::jx6::kTimeCorrection)(&far), 15);
    EXPECT_GE(far.DifferenceSeconds, 59u);
    EXPECT_LE(far.DifferenceSeconds, 62u);

    // Five seconds behind is corrected, leaving the meter within two seconds of the computer
    // clock.
    meter_.setClock(localNow() - std::chrono::seconds{5});
    ClockCheck near{};
    EXPECT_EQ(get(api::jx6::kTimeCorrection)(&near), 255);
    EXPECT_LE(near.DifferenceSeconds, 7u);
    const auto difference = meter_.clock() - localNow();
    EXPECT_LE(std::chrono::abs(difference), std::chrono::seconds{2});
}

TEST_F(Jxbu6OverCablink, SilenceRefusalAndTheBroadcast) {
    ConnectCheck check{nullptr, 0, 9, {}};
    ASSERT_EQ(connect("0", &check), 255);

    uint8_t kt = 77;
    // Each pushed fault hits only the next request: silence gives 36 and keeps kt, a refused write
    // gives 35.
    line_.endpoint().faults().push({sim::Fault::Silence});
    EXPECT_EQ(get(api::kReadKT)(&kt), 36);
    EXPECT_EQ(kt, 77);
    line_.endpoint().faults().push({sim::Fault::Refusal});
    EXPECT_EQ(get(api::kWriteKT)(5), 35);
    // An answer arriving in pieces is still read whole; the meter's KT is 1 here.
    line_.endpoint().faults().push({sim::Fault::Split});
    EXPECT_EQ(get(api::kReadKT)(&kt), 255);
    EXPECT_EQ(kt, 1);

    // The meter counts the broadcast sync once, and the write that follows reaching RAM 58 shows
    // the meter's own address is used again.
    EXPECT_EQ(get(api::kBCTimeSync)(), 255);
    EXPECT_EQ(meter_.timeSyncCount(), 1);
    // The next request goes to the meter's own address again.
    EXPECT_EQ(get(api::kWriteKT)(5), 255);
    EXPECT_EQ(meter_.ram(58), Bytes{5});

    // A wrong password: the meter refuses the connection's first read, and
    // the library says access was refused.
    meter_.setPassword(1, 1);
    meter_.setPassword(2, 2);
    meter_.setPassword(3, 3);
    // 40, not the 20 of a missing meter.
    EXPECT_EQ(connect("4", &check), 40);
}

// A meter that answers with the bare kind as its status and zeros where our
// simulator echoes the request is understood; its answers carry nothing that
// tells one request's answer from another's, and a late answer is still
// never taken for the next request's.
TEST_F(Jxbu6OverCablink, AMeterAnsweringWithABareStatus) {
    meter_.setAnswerStyle(sim::Jx6Meter::AnswerStyle::BareStatus);
    ConnectCheck check{"1B234567", 1, 9, {}};
    ASSERT_EQ(connect("0", &check), 255);
    EXPECT_EQ(check.Result, 1);
    // Counts only the requests the KT write sends.
    const std::size_t before = meter_.requestLog().size();
    EXPECT_EQ(get(api::kWriteKT)(5), 255);
    EXPECT_EQ(meter_.requestLog().size() - before, 2u);  // RAM, then EEPROM, once each
    EXPECT_EQ(meter_.ram(58), Bytes{5});
    EXPECT_EQ(meter_.eeprom(614), Bytes{5});
    line_.endpoint().faults().push({sim::Fault::Refusal});
    // A refusal under this style still answers 35.
    EXPECT_EQ(get(api::kWriteKT)(6), 35);

    // The answer to this read comes after the library gave up on it, while
    // the next read waits for its own.
    meter_.setRam(58, {9});
    line_.endpoint().faults().push({sim::Fault::Delay, 720});
    uint8_t kt = 77;
    EXPECT_EQ(get(api::kReadKT)(&kt), 36);
    EXPECT_EQ(kt, 77);
    // The value changes between the two reads, so reading 201 shows the late answer carrying 9 was
    // dropped.
    meter_.setRam(58, {201});
    EXPECT_EQ(get(api::kReadKT)(&kt), 255);
    EXPECT_EQ(kt, 201);
}

TEST_F(Jxbu6OverCablink, ADayOfProfileAndTheTariffProgram) {
    using namespace std::chrono;
    // 10:00 on 15.11.2024, the day after the profile day read.
    meter_.setClock(sys_days{year{2024} / 11 / 15} + hours{10});
    // Each half-hour of 14 November holds 100·slot + 1.
    for (int slot = 0; slot < 48; ++slot) meter_.setProfileValue(11, 14, slot, 100u * slot + 1);
    ConnectCheck check{nullptr, 0, 9, {}};
    ASSERT_EQ(connect("0", &check), 255);
    // Clearing the frame log makes the count below cover only the profile read.
    peer_.clearFrameLog();

    std::vector<PeriodEnergy> day(48);
    const DateTime start = jx6::makeDateTime({2024, 11, 14, 0, 0, 0, 0}).value();
    // Only the low byte of the answer is the result.
    EXPECT_EQ(get(api::jx6::kGetPeriodEnergy)(start, 48, day.data()) & 0xFF, 255);
    for (int slot = 0; slot < 48; ++slot) {
        EXPECT_NEAR(day[slot].Start, start + slot / 48.0, 1e-9) << slot;
        EXPECT_EQ(day[slot].Status, 0) << slot;
        // Each value is reported divided by 1000, e.g. slot 3 with 301 as 0.301, and each slot
        // starts a 48th of a day after the one before.
        EXPECT_DOUBLE_EQ(day[slot].Energy, (100.0 * slot + 1) / 1000) << slot;
    }
    // Two half-hours a request.
    EXPECT_EQ(peer_.frameLog().size(), 24u);

    DaySchedule schedule{};
    // Tariff 2 from 07:00 and tariff 1 from 23:00, saved under (10, 3).
    schedule.Points[0] = {jx6::makeTime(7, 0, 0).value(), 2, {}};
    schedule.Points[1] = {jx6::makeTime(23, 0, 0).value(), 1, {}};
    EXPECT_EQ(get(api::kSaveTarifProgram)(10, 3, &schedule), 255);
    // The meter holds one byte per point, 0x4E and 0x2E here.
    EXPECT_EQ(meter_.schedule(10, 3)[0], 0x4E);
    EXPECT_EQ(meter_.schedule(10, 3)[1], 0x2E);
    DaySchedule read{};
    // After the two points written, reading back gives a third at 00:00 with tariff 1 and a fourth
    // with tariff 0.
    EXPECT_EQ(get(api::kLoadTarifProgram)(10, 3, &read), 255);
    EXPECT_EQ(read.Points[1].Tariff, 1);
    EXPECT_EQ(read.Points[2].Time, 0.0);
    EXPECT_EQ(read.Points[2].Tariff, 1);
    EXPECT_EQ(read.Points[3].Tariff, 0);
    // The meter counts the reload once.
    EXPECT_EQ(get(api::kReLoadTarifProgram)(nullptr), 255);
    EXPECT_EQ(meter_.tariffReloadCount(), 1);
}

TEST_F(Jxbu6OverCablink, TheMergedJournalAndItsCacheFile) {
    // The journal cache goes under the loaded library's program folder, so the test loads its own
    // copy from a fresh temporary folder.
    const std::string program = makeTempFolder("jx6-e2e-program-");
    useDeviceCopyIn(program);
    meter_.setClock(localNow());
    // From ring position 0: a power loss, a power-on and seven events of kind 6.
    meter_.setJournalPosition(0);
    meter_.logEvent(0);
    meter_.logEvent(1);
    for (int i = 0; i < 7; ++i) meter_.logEvent(6);
    ConnectCheck check{nullptr, 0, 9, {}};
    ASSERT_EQ(connect("0", &check), 255);

    std::vector<JournalEntry> lines(kJournalLines);
    // Mode 1 merges the journal, in CP1251: the seven kind-6 events collapse into one line, so
    // three lines come back and the fourth is empty.
    EXPECT_EQ(get(api::kLoadJournal)(1, lines.data()), 255);
    const char* texts[] = {"Пропадание питания", "Включение питания", "Запись тарифной программы (пароль №1)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(lines[i].Text), platform::utf8ToCp1251(texts[i]).value()) << i;
    EXPECT_EQ(lines[3].Time, 0.0);
    EXPECT_EQ(lines[3].Text[0], '\0');

    const std::string cache = program + "/Journal/journal.mdb";
    // The cache is 1264 bytes and starts with the factory number in lowercase, 1n234567, then
    // bytes 0 and 3.
    ASSERT_EQ(std::filesystem::file_size(cache), 1264u);
    std::ifstream in(cache, std::ios::binary);
    std::string head(10, '\0');
    in.read(head.data(), 10);
    EXPECT_EQ(head, std::string("1n234567\0\3", 10));
    // Nothing but the file is left in the folder.
    const auto entries = std::distance(std::filesystem::directory_iterator(program + "/Journal"),
                                       std::filesystem::directory_iterator{});
    EXPECT_EQ(entries, 1);

    // The raw ring as it is, and the poller's items.
    EXPECT_EQ(get(api::kLoadJournal)(0, lines.data()), 255);
    EXPECT_EQ(std::string(lines[2].Text),
              platform::utf8ToCp1251("Коррекция тарифной программы или конфигурации (Пароль 1)").value());
    // The callback is a captureless lambda turned into a plain function pointer, so the buffer it
    // hands out has to be static.
    static std::vector<JournalItem> items;
    items.assign(kJournalRingEntries, JournalItem{});
    int32_t counter = 0;
    // The library asks for a buffer of kind 2 with a count; only a count equal to the buffer's
    // size gets it, anything else gets null.
    auto callback = +[](int32_t kind, int32_t count) -> JournalItem* {
        return kind == 2 && count == static_cast<int32_t>(items.size()) ? items.data() : nullptr;
    };
    EXPECT_EQ(get(api::jx6::kReadJournal)(0, 0, 0, 0, 0, 0, 0, 0, &counter, callback), 255);
    // The counter reports 32 items, the third being event 6 with its raw text and the journal's
    // name.
    EXPECT_EQ(counter, 32);
    EXPECT_EQ(items[2].EventType, 6);
    EXPECT_EQ(std::string(items[2].EventText), platform::utf8ToCp1251("Запись в EpRom по интерфейсу").value());
    EXPECT_EQ(std::string(items[2].JournalName), platform::utf8ToCp1251("Журнал (вер.1)").value());
    // Removes the temporary folder along with the cache.
    std::filesystem::remove_all(program);
}

}  // namespace
}  // namespace varkell
