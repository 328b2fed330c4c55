// The JX4 device core against the JX4 meter model, request by request
// through the shared command set (the line itself is exercised by the
// program-level tests of visual-jx).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <cstring>

#include "outside/jx4/jx4_device.h"
#include "platform/date_time.h"
#include "platform/monotonic_clock.h"
#include "sim/jx4/jx4_meter.h"

namespace varkell::jx4 {
namespace {

// Hands each request straight to the meter model.
class MeterLink final : public nr::PackageLink {
public:
    explicit MeterLink(sim::Jx4Meter& meter) : meter_(meter) {}
    bool send(std::span<const uint8_t> request) override {
        answer_ = meter_.handleRequest(request);
        ++requests;
        return true;
    }
    std::optional<std::vector<uint8_t>> receive() override { return answer_; }
    int requests = 0;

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

}  // namespace
}  // namespace varkell::jx4
