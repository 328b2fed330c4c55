/*
 * Hosts a plug-in on a simulated meter for tests. The constructor builds a staged line from the
 * given libraries. start() then starts the line, copies the plug-in and the journal library into
 * the line's program folder, and connects the meter through the device library at user level 3.
 * After that it creates the test host, loads, binds and connects the plug-in, builds menu 3 and
 * shows the page area. Each failing step returns an assertion failure naming that step, and open()
 * and resizeArea() need the host that start() creates.
 */
#include "tests/charts/hosted_meter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::charts_testing {

namespace {

namespace fs = std::filesystem;

testsupport::StagedLineOptions lineOptions(const MeterLibraries& libraries) {
    testsupport::StagedLineOptions options;
    options.stageFolder = VARKELL_STAGE;
    options.deviceFile = libraries.deviceFile;
    options.comNumber = 11;
    options.protocol = {400, 2, nullptr};
    options.privateProgramFolder = true;  // the plug-in and its journal go beside them
    return options;
}

bool copyIntoProgram(const std::string& programFolder, const std::string& file) {
    const fs::path target = fs::path(programFolder) / file;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // With an error_code neither call throws; a create_directories failure shows up as copy_file
    // returning false.
    return fs::copy_file(fs::path(VARKELL_STAGE) / file, target, fs::copy_options::overwrite_existing, error);
}

}  // namespace

HostedMeter::HostedMeter(sim::Peer& peer, MeterLibraries libraries)
    : libraries_(libraries), line_(peer, lineOptions(libraries)) {}

::testing::AssertionResult HostedMeter::start() {
    std::string error;
    if (!line_.start(&error)) return ::testing::AssertionFailure() << error;
    const std::string folder = line_.programFolder();
    if (!copyIntoProgram(folder, libraries_.pluginFile) || !copyIntoProgram(folder, "Journal/Audit.so")) {
        return ::testing::AssertionFailure() << "plug-in not copied";
    }
    DeviceConnectParams params;
    params.MeterAddress = 1;
    params.UserLevel = 3;
    params.PasswordText = textCell(libraries_.password);
    ConnectCheck check{};
    if (device_api::connectToDevice(line_.get(device_api::kConnectToDevice), params, &check) != kResultOk) {
        return ::testing::AssertionFailure() << "the meter was not connected";
    }
    // The application must exist before the TestHost and its widgets are made.
    visual::testing::application();
    host_ = std::make_unique<visual::testing::TestHost>();
    if (!host_->loadPlugin(folder + "/" + libraries_.pluginFile)) return ::testing::AssertionFailure() << "plug-in not loaded";
    if (host_->bind(folder + "/" + libraries_.deviceFile, line_.protocolPath()) != kResultOk) {
        return ::testing::AssertionFailure() << "_SetNameDeviceDll refused";
    }
    if (host_->connect() != kResultOk) return ::testing::AssertionFailure() << "_ConnectVisualDll refused";
    host_->loadMenu(3);
    // The page area as the program's window gives it at 1280x800.
    host_->pageArea()->resize(1000, 700);
    host_->pageArea()->show();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HostedMeter::open(const char* caption) {
    if (!host_) return ::testing::AssertionFailure() << "not started";
    if (host_->open(caption) != kResultOk) return ::testing::AssertionFailure() << "page not opened: " << caption;
    // Lets the newly opened page handle its queued events before the test inspects it.
    QCoreApplication::processEvents();
    return ::testing::AssertionSuccess();
}

void HostedMeter::resizeArea(QSize size) {
    if (!host_) return;
    host_->pageArea()->resize(size);
    // The plug-in's own resize export takes height before width.
    host_->get(visual_api::kWindowResize)(size.height(), size.width());
    QCoreApplication::processEvents();
}

bool HostedMeter::waitUntilEnabled(QWidget* button) {
    QElapsedTimer waited;
    waited.start();
    while (!button->isEnabled() && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return button->isEnabled();
}

}  // namespace varkell::charts_testing
