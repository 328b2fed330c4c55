/*
 * Fixture that hosts a VisualNr in process over the fake meter library. SetUp copies the audit
 * library and the fake into the program folder, opens the copied fake itself and resets it.
 * connectMeter scripts a meter description and profile interval through that handle, hands the
 * same path to the plugin and connects it to a page area. The other helpers drive the pages and
 * read the fake's log, and TearDown disconnects the plugin.
 */
#include "visual-nr/tests/hosted_plugin.h"

#include <sstream>

#include "platform/cp1251.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/profile_plan.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/tests/fakes/fake_meter_energy_control.h"

namespace varkell::nr_visual::testing {

namespace {
const std::string kStage = VARKELL_STAGE;
constexpr DateTime kMeterClock = 45366.5;  // 15.03.2024 12:00
}  // namespace

void HostedPlugin::SetUp() {
    visual::testing::application();
    clearDialogs();
    pageArea_ = std::make_unique<QWidget>();
    ASSERT_TRUE(folder_.isReady());
    folder_.copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so");
    // The returned path is used both for the fixture's own handle and for setNameDeviceDll in
    // connectMeter.
    device_ = folder_.copy(FAKE_METER, "Device", "MeterNr.so");
    auto fake = platform::DynamicLibrary::open(device_);
    ASSERT_TRUE(fake);
    fake_ = std::move(*fake);
    // Clears the fake's state before each test.
    fake_.resolve(fake_meter::kEnergyReset)();
}

void HostedPlugin::TearDown() { plugin_.disconnectVisualDll(); }

void HostedPlugin::connectMeter(const MeterKind& kind, uint8_t userLevel) {
    // Value-initialized, so every field not set below is zero.
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = kind.core;
    meter.Identity.Model = kind.model;
    meter.Identity.FirmwareVersion = 3;
    meter.Config.TariffCount = kind.tariffs;
    meter.Config.IntervalCode = kind.interval;
    meter.Config.DecimalExponent = kind.decimalExponent;
    meter.Config.SignalRelayPresent = 1;
    meter.Config.ExtraSignalRelayPresent = 1;
    meter.MeterClock = kMeterClock;
    fake_.resolve(fake_meter::kSetDescription)(&meter, kResultOk);
    // Converts the kind's interval code to minutes for the fake, 30 for the default code 1.
    fake_.resolve(fake_meter::kEnergyInterval)(profileIntervalMinutes(kind.interval));
    ASSERT_EQ(plugin_.setNameDeviceDll(device_.c_str(), device_.c_str()), kResultOk);
    // The block points at fixture members and is itself a member, so all its pointers stay valid
    // for the fixture's lifetime.
    block_ = VisualConnectBlock{nullptr, nullptr, pageArea_.get(), &progress_, &clock_, &menuChanged_};
    ASSERT_EQ(plugin_.connectVisualDll(&block_), kResultOk);
    plugin_.loadVisualMenu(userLevel, nullptr, nullptr);
    plugin_.loadVisualMenu(userLevel, nullptr, nullptr);
}

bool HostedPlugin::open(const char* caption) {
    return plugin_.openMenuPage(platform::utf8ToCp1251Lossy(caption).c_str()) == kResultOk;
}

void HostedPlugin::click(const char* button) {
    // A missing button has already failed an expectation inside control, and no click happens.
    if (auto* found = control<QAbstractButton>(button)) found->click();
}

std::vector<std::string> HostedPlugin::rows(const char* list) {
    std::vector<std::string> texts;
    auto* view = control<QTreeWidget>(list);
    // A missing list gives an empty result.
    for (int i = 0; view != nullptr && i < view->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < view->columnCount(); ++c) cells << view->topLevelItem(i)->text(c);
        texts.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return texts;
}

std::vector<std::string> HostedPlugin::calls() {
    std::vector<std::string> lines;
    // Splits the log at newlines; the final newline yields no empty last element.
    std::istringstream log(fake_.resolve(fake_meter::kEnergyLog)());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

void HostedPlugin::resetCalls() {
    // Only the log: the failures and limits a test set stay.
    fake_.resolve(fake_meter::kEnergyLogClear)();
}

void HostedPlugin::failExport(const char* name, uint8_t result) {
    // The result stays scripted for the named export until the fake is reset.
    fake_.resolve(fake_meter::kEnergyFail)(name, result);
}

}  // namespace varkell::nr_visual::testing
