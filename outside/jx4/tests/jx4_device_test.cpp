// The JX4 device core against the JX4 meter model, request by request
// through the shared command set (the line itself is exercised by the
// program-level tests of visual-jx).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <cstring>
#include <functional>

#include "outside/jx4/jx4_device.h"
#include "platform/date_time.h"
#include "platform/monotonic_clock.h"
#include "platform/cp1251.h"
#include "sim/household_load.h"
#include "sim/jx4/jx4_meter.h"

namespace varkell::jx4 {
namespace {

// Hands each request straight to the meter model.
class MeterLink final : public nr::PackageLink {
public:
    explicit MeterLink(sim::Jx4Meter& meter) : meter_(meter) {}
    bool send(std::span<const uint8_t> request) override {
        answer_ = meter_.handleRequest(request);
        if (answer_ && alter) alter(request, *answer_);
        ++requests;
        return true;
    }
    std::optional<std::vector<uint8_t>> receive() override { return answer_; }
    int requests = 0;
    // Changes an answer after the meter gave it, past the link's checks.
    std::function<void(std::span<const uint8_t> request, std::vector<uint8_t>& answer)> alter;

private:
    sim::Jx4Meter& meter_;
    std::optional<std::vector<uint8_t>> answer_;
};

class Jx4DeviceTest : public ::testing::Test {
protected:
    platform::MonotonicClock clock;
    sim::Jx4Meter meter{clock};
    MeterLink link{meter};
    Jx4Device device{link, clock};
};

TEST_F(Jx4DeviceTest, TakesOnlyAJx4MeterWithItsPassword) {
    EXPECT_EQ(device.connect(1, "256", nullptr), result::kNoAnswer);
    EXPECT_EQ(link.requests, 0);  // nothing sent for a password that is no byte
    EXPECT_EQ(device.connect(2, "0", nullptr), result::kNoAnswer);  // nobody at address 2
    meter.setPassword(9);
    EXPECT_EQ(device.connect(1, "0", nullptr), result::kAccessDenied);
    EXPECT_EQ(device.connect(1, "9", nullptr), result::kOk);
    meter.setVersion(2);  // a meter that calls itself a newer generation is not ours
    EXPECT_EQ(device.connect(1, "9", nullptr), result::kNoAnswer);
}

TEST_F(Jx4DeviceTest, ComparesTheFactoryNumberWhenAsked) {
    ConnectCheck check{"1N234567", 1, 9, {}};
    EXPECT_EQ(device.connect(1, "0", &check), result::kOk);
    EXPECT_EQ(check.Result, kFactoryNumberEqual);
    check = {"1N000000", 1, 9, {}};
    EXPECT_EQ(device.connect(1, "0", &check), result::kOk);
    EXPECT_EQ(check.Result, kFactoryNumberDiffers);
    check = {"1N000000", 0, 9, {}};
    device.connect(1, "0", &check);
    EXPECT_EQ(check.Result, kFactoryNumberNotChecked);
}

TEST_F(Jx4DeviceTest, DescribesTheMeterWithItsClock) {
    using namespace std::chrono;
    meter.setVersion(0);
    meter.setModel(16, 5);
    meter.setClock(sys_days{year{2024} / March / 15} + hours{12});
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    MeterDescriptionJx description{};
    ASSERT_EQ(device.description(description), result::kOk);
    EXPECT_EQ(description.ModelCode, 16);
    EXPECT_EQ(description.VariantCode, 5);
    EXPECT_EQ(description.VersionCode, 0);
    EXPECT_EQ(description.KdAndAddress, 1u * 256 + 1);
    EXPECT_EQ(description.Config.TariffCode, 3);
    EXPECT_NEAR(description.LastClock, 45366.5, 2.0 / 86400);
}

TEST_F(Jx4DeviceTest, ConfigurationWritesLeaveTheMetersLoadProfileAsItIs) {
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    MeterDescriptionJx description{};
    ASSERT_EQ(device.description(description), result::kOk);
    ASSERT_EQ(description.Config.ProfileFlag, 1);
    // The caller's profile byte carries nothing: whatever it holds, the meter keeps its profile.
    for (uint8_t undefined : {uint8_t{0}, uint8_t{1}, uint8_t{0xA5}}) {
        MeterConfig config = description.Config;
        config.SummerWinterSwitch = 0;
        config.ProfileFlag = undefined;
        ASSERT_EQ(device.writeConfiguration(config), result::kOk);
        MeterDescriptionJx after{};
        ASSERT_EQ(device.description(after), result::kOk);
        EXPECT_EQ(after.Config.ProfileFlag, 1) << int{undefined};
        EXPECT_EQ(after.Config.SummerWinterSwitch, 0);
    }
}

TEST_F(Jx4DeviceTest, TheNewAddressAnswersFromTheNextRequestOn) {
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    EXPECT_EQ(device.writeAddress(0x10000 + 5), result::kOk);
    EXPECT_EQ(meter.address(), 5);
    uint8_t kt = 0;
    EXPECT_EQ(device.readSetting(jx4wire::Setting::Kt, kt), result::kOk);
    EXPECT_EQ(device.writeAddress(0x20000 + 3 * 256), result::kOk);
    EXPECT_EQ(meter.subnet(), 3);
    EXPECT_EQ(device.readSetting(jx4wire::Setting::Kt, kt), result::kOk);
    EXPECT_EQ(device.writeAddress(0x30000), result::kBadInput);
}

TEST_F(Jx4DeviceTest, SchedulesAndDatesGoOutAndComeBack) {
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    DaySchedule schedule{};
    schedule.Points[0] = {*platform::makeTime(7, 30, 0), 2, {}};
    schedule.Points[1] = {*platform::makeTime(22, 0, 0), 3, {}};
    ASSERT_EQ(device.saveSchedule(4, 2, schedule), result::kOk);
    // Empty slots went out as 00:00 with tariff 1, and the caller sees so.
    EXPECT_EQ(schedule.Points[11].Tariff, 1);
    DaySchedule read{};
    ASSERT_EQ(device.loadSchedule(4, 2, read), result::kOk);
    EXPECT_EQ(read.Points[0].Tariff, 2);
    EXPECT_DOUBLE_EQ(read.Points[0].Time, *platform::makeTime(7, 30, 0));
    EXPECT_EQ(read.Points[1].Tariff, 3);
    EXPECT_EQ(read.Points[5].Tariff, 1);
    EXPECT_EQ(device.loadSchedule(13, 1, read), result::kBadInput);

    SpecialDateEntry dates[kSpecialDatesPerCall]{};
    dates[0] = {*platform::makeDate(2000, 5, 9), 3, {}};
    ASSERT_EQ(device.saveDates(5, dates), result::kOk);
    SpecialDateEntry back[kSpecialDatesPerCall]{};
    ASSERT_EQ(device.loadDates(5, back), result::kOk);
    EXPECT_DOUBLE_EQ(back[0].Date, *platform::makeDate(2000, 5, 9));
    EXPECT_EQ(back[0].DayType, 3);
    EXPECT_EQ(back[1].Date, 0.0);
}

TEST_F(Jx4DeviceTest, EnergyInKilowattHours) {
    meter.setEnergy(2, 3, 123456);
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    double value = 0;
    ASSERT_EQ(device.readEnergy(2, 3, value), result::kOk);
    EXPECT_DOUBLE_EQ(value, 123.456);
    EXPECT_EQ(device.readEnergy(5, 0, value), 0);
}

TEST_F(Jx4DeviceTest, ClockReadsReplaceOnlyTheAskedPart) {
    using namespace std::chrono;
    meter.setClock(sys_days{year{2024} / March / 15} + hours{23} + minutes{59} + seconds{30});
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    DateTime value = 45000.25;
    ASSERT_EQ(device.readDateTime(2, value), result::kOk);
    EXPECT_EQ(std::floor(value), 45000.0);
    EXPECT_EQ(device.writeDateTime(3, std::numeric_limits<double>::quiet_NaN()), result::kWriteFailed);
}

// The date-time a journal line carries for a moment of the meter's clock.
DateTime lineTime(std::chrono::sys_seconds at) {
    return static_cast<double>(at.time_since_epoch().count()) / 86'400.0 + 25'569.0;
}

// The meter answers its newest event first; the lines list its events
// oldest first, as every journal of the program.
TEST_F(Jx4DeviceTest, TheJournalNamesTheMetersEventsOldestFirst) {
    using namespace std::chrono;
    const sys_seconds start = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(start);
    meter.seedJournal(start);
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    meter.setPassword(3);
    EXPECT_EQ(device.writePassword(0, 3), result::kAccessDenied);  // the meter notes the wrong password
    meter.setPassword(0);
    JournalEntry lines[kJournalLines]{};
    ASSERT_EQ(device.loadJournal(lines), result::kOk);
    const auto journal = meter.journal();
    ASSERT_GE(journal.size(), 5u);
    std::size_t listed = 0;
    while (listed < kJournalLines && lines[listed].Time != 0.0) ++listed;
    EXPECT_EQ(listed, journal.size());
    // The oldest seeded events first: a power cut 26 days before.
    EXPECT_EQ(platform::cp1251ToUtf8(lines[0].Text), "Отключение питания");
    EXPECT_DOUBLE_EQ(lines[0].Time, *platform::makeDateTime({2024, 2, 18, 3, 12, 0, 0}));
    EXPECT_EQ(platform::cp1251ToUtf8(lines[1].Text), "Включение питания");
    EXPECT_EQ(platform::cp1251ToUtf8(lines[listed - 1].Text), "Неверный пароль");
    EXPECT_NEAR(lines[listed - 1].Time, *platform::makeDateTime({2024, 3, 15, 12, 0, 0, 0}), 5.0 / 86400);
    for (std::size_t n = 1; n < listed; ++n) EXPECT_GE(lines[n].Time, lines[n - 1].Time) << n;
}

// A full journal (51 events) lists its newest 50, as many as a journal page
// shows, oldest first; the last line stays free and ends the list.
TEST_F(Jx4DeviceTest, AFullJournalListsItsNewestEventsOldestFirst) {
    using namespace std::chrono;
    const sys_seconds start = sys_days{year{2024} / March / 15} + hours{12};
    for (int n = 0; n < 60; ++n) {
        meter.setClock(start + minutes{2 * n});
        meter.logEvent(n % 2 == 0 ? jx4wire::JournalEvent::PowerOff : jx4wire::JournalEvent::PowerOn);
    }
    const auto journal = meter.journal();
    ASSERT_EQ(journal.size(), kJournalLines);
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    JournalEntry lines[kJournalLines]{};
    ASSERT_EQ(device.loadJournal(lines), result::kOk);
    EXPECT_EQ(lines[kJournalLines - 1].Time, 0.0);
    for (std::size_t n = 0; n + 1 < kJournalLines; ++n) {
        const auto& event = journal[kJournalLines - 2 - n];  // the meter's newest 50, oldest first
        EXPECT_NEAR(lines[n].Time, lineTime(event.time), 5.0 / 86400) << n;
        EXPECT_EQ(platform::cp1251ToUtf8(lines[n].Text),
                  event.event == jx4wire::JournalEvent::PowerOff ? "Отключение питания" : "Включение питания")
            << n;
    }
}

// An entry answered with contents that form no date is damaged: skipped
// and counted, and the entries after it are still read; the zero entry
// ends the journal and is no damage.
TEST_F(Jx4DeviceTest, DamagedJournalEntriesAreSkippedAndCounted) {
    using namespace std::chrono;
    const sys_seconds start = sys_days{year{2024} / March / 15} + hours{12};
    for (int n = 0; n < 4; ++n) {
        meter.setClock(start + minutes{2 * n});
        meter.logEvent(jx4wire::JournalEvent::PowerOn);
    }
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    // Request: lead, subnet, address, password, command, entry. Answer data
    // from byte 5: year - 2000, month, day, hour, minute, second, event.
    link.alter = [](std::span<const uint8_t> request, std::vector<uint8_t>& answer) {
        if (request[4] != static_cast<uint8_t>(jx4wire::Command::ReadJournal) || answer.size() < 12) return;
        if (request[5] == 1) answer[6] = 13;  // month 13
        if (request[5] == 2) answer[7] = 0;   // day 0
    };
    const auto journal = meter.journal();  // the newest first
    ASSERT_LT(journal.size(), kJournalLines - 1);
    JournalEntry lines[kJournalLines]{};
    ASSERT_EQ(device.loadJournal(lines), result::kOk);
    EXPECT_EQ(device.damagedJournalEntries(), 2);
    std::size_t line = 0;
    for (std::size_t entry = journal.size(); entry-- > 0;) {
        if (entry == 1 || entry == 2) continue;
        EXPECT_NEAR(lines[line++].Time, lineTime(journal[entry].time), 5.0 / 86400) << entry;
    }
    EXPECT_NEAR(lines[line - 2].Time, lineTime(start), 5.0 / 86400);
    EXPECT_NEAR(lines[line - 1].Time, lineTime(start + minutes{6}), 5.0 / 86400);
    EXPECT_EQ(lines[line].Time, 0.0);

    link.alter = nullptr;
    ASSERT_EQ(device.loadJournal(lines), result::kOk);
    EXPECT_EQ(device.damagedJournalEntries(), 0);
    EXPECT_NE(lines[journal.size() - 1].Time, 0.0);
    EXPECT_EQ(lines[journal.size()].Time, 0.0);
}

TEST_F(Jx4DeviceTest, ProfileRecordsCarryTheEnergyOfTheirOwnHalfHour) {
    using namespace std::chrono;
    const sys_seconds noon = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(noon);
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    // 10:00 .. 13:00: four half-hours that have ended, two that have not.
    PeriodEnergy records[6]{};
    ASSERT_EQ(device.periodEnergy(*platform::makeDateTime({2024, 3, 15, 10, 0, 0, 0}), 6, records), result::kOk);
    for (int n = 0; n < 6; ++n) {
        const sys_seconds slot = sys_days{year{2024} / March / 15} + hours{10} + minutes{30 * n};
        EXPECT_DOUBLE_EQ(records[n].Start, *platform::makeDateTime({2024, 3, 15, 10 + n / 2, n % 2 * 30, 0, 0}));
        if (n < 4) {
            EXPECT_EQ(records[n].Status, 0) << n;
            EXPECT_DOUBLE_EQ(records[n].Energy, sim::halfHourWattHours(slot) / 1000.0) << n;
        } else {
            EXPECT_EQ(records[n].Status, static_cast<uint8_t>(PeriodStatus::NotYetReached)) << n;
            EXPECT_EQ(records[n].Energy, 0.0) << n;
        }
    }
    // Neighbouring half-hours and the same half-hour of other days differ.
    EXPECT_NE(records[0].Energy, records[1].Energy);
    PeriodEnergy dayBefore[1]{};
    ASSERT_EQ(device.periodEnergy(*platform::makeDateTime({2024, 3, 14, 10, 0, 0, 0}), 1, dayBefore), result::kOk);
    EXPECT_NE(dayBefore[0].Energy, records[0].Energy);
}

TEST_F(Jx4DeviceTest, RegistersCountTheProfileByTariffZone) {
    using namespace std::chrono;
    const sys_seconds now = sys_days{year{2024} / March / 15} + hours{12};
    meter.setClock(now);
    ASSERT_EQ(device.connect(1, "0", nullptr), result::kOk);
    double sum = 0;
    double tariffs = 0;
    ASSERT_EQ(device.readEnergy(0, 0, sum), result::kOk);
    for (uint8_t t = 1; t <= 4; ++t) {
        double value = 0;
        ASSERT_EQ(device.readEnergy(t, 0, value), result::kOk);
        EXPECT_GT(value, 0.0) << int{t};
        tariffs += value;
    }
    EXPECT_NEAR(sum, tariffs, 0.0015);
    // The end of February is less than now by what the half-hours since then hold.
    double february = 0;
    ASSERT_EQ(device.readEnergy(0, 1, february), result::kOk);
    uint64_t march = 0;
    for (sys_seconds slot = sys_days{year{2024} / March / 1}; slot + minutes{30} <= now; slot += minutes{30}) {
        march += sim::halfHourWattHours(slot);
    }
    EXPECT_NEAR(sum - february, march / 1000.0, 0.0015);
}

}  // namespace
}  // namespace varkell::jx4
