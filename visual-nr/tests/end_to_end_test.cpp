// End to end: the real Device/MeterNr.so, Protocol/NRp.so and COMM/Cablink.so
// talk over a pseudo-terminal to the simulated NR210; a test host hosts
// Visual/VisualNR.so on that connection as the program does, builds the page
// menu for every user level and opens every page.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/serial_ports.h"
#include "platform/user_dialogs.h"
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-common/tariff_program.h"
#include "visual-common/tariff_template_file.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual {
namespace {

namespace fs = std::filesystem;
namespace dev = device_api;

const std::string kStage = VARKELL_STAGE;
constexpr int kComPort = 9;

std::string makeTempFolder(const char* name) {
    std::string folder = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

// The connection the host would have made before hosting the plug-in.
struct Connection {
    testing::ProgramFolder folder;
    sim::Nr210Meter meter;
    sim::Nr210Peer peer{meter};
    sim::Endpoint endpoint{peer};
    std::string portMap = makeTempFolder("visualnr-ports");
    std::string runtimeDir = makeTempFolder("visualnr-runtime");
    platform::DynamicLibrary channel, protocol, device;
    std::string devicePath, protocolPath, channelPath, pluginPath;
    std::string error;

    bool open() {
        setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);  // the protocol library's settings
        devicePath = folder.copy(kStage + "/Device/MeterNr.so", "Device", "MeterNr.so");
        protocolPath = folder.copy(kStage + "/Protocol/NRp.so", "Protocol", "NRp.so");
        channelPath = folder.copy(kStage + "/COMM/Cablink.so", "COMM", "Cablink.so");
        pluginPath = folder.copy(kStage + "/Visual/VisualNR.so", "Visual", "VisualNR.so");
        if (folder.copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so").empty()) return fail("copy");
        if (!endpoint.start(&error)) return false;
        if (!platform::mapSerialPort(kComPort, endpoint.slavePath(), &error)) return false;
        if (!load(channelPath, channel) || !load(protocolPath, protocol) || !load(devicePath, device)) {
            return false;
        }
        PortSettings port{};
        port.PortNumber = kComPort;
        port.BaudRate = 9600;
        port.ByteSize = 4;
        port.AddParameters = "0|";
        if (channel.resolve(channel_api::kSetSetting)(port) != kResultOk) return fail("channel settings");
        if (channel.resolve(channel_api::kActivate)(1) != kResultOk) return fail("channel activation");
        if (protocol.resolve(protocol_api::kSetSetting)({150, 2, nullptr}) != kResultOk) {
            return fail("protocol settings");
        }
        if (device.resolve(dev::kSetProtocol)(protocolPath.c_str()) == 0) return fail("_SetProtocol");
        if (device.resolve(dev::kSetCommunications)(channelPath.c_str()) == 0) return fail("_SetCommunications");
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.PasswordText = textCell("111111");
        ConnectCheck check{};
        const int32_t connected = dev::connectToDevice(device.resolve(dev::kConnectToDevice), params, &check);
        if (connected != kResultOk) return fail("_ConnectToDevice");
        return true;
    }

    bool load(const std::string& path, platform::DynamicLibrary& library) {
        auto loaded = platform::DynamicLibrary::open(path, &error);
        if (!loaded) return false;
        library = std::move(*loaded);
        return true;
    }
    bool fail(const char* what) {
        error = what;
        return false;
    }

    ~Connection() {
        if (device.isLoaded()) device.resolve(dev::kDisconnectFromDevice)();
        if (channel.isLoaded()) channel.resolve(channel_api::kDeActivate)();
        endpoint.stop();
        std::error_code ignored;
        fs::remove_all(portMap, ignored);
        fs::remove_all(runtimeDir, ignored);
    }
};

// The plug-in hosted on a connection to the simulated meter.
class VisualNrEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { testing::clearDialogs(); }
    void hostMeter(const std::function<void(sim::Nr210State&)>& setup) {
        connection_->meter.update(setup);
        ASSERT_TRUE(connection_->open()) << connection_->error;
        ASSERT_TRUE(host_.loadPlugin(connection_->pluginPath));
        ASSERT_EQ(host_.bind(connection_->devicePath, connection_->protocolPath), kResultOk);
        ASSERT_EQ(host_.connect(), kResultOk);
    }

    QApplication& application_ = visual::testing::application();  // before any widget
    std::unique_ptr<Connection> connection_ = std::make_unique<Connection>();
    testing::TestHost host_;
};

TEST_F(VisualNrEndToEnd, HostsTheSimulatedMeterAndOpensEveryPage) {
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.coreType = 2;
        state.model = 1;
        state.codeBytes = {1, 1, 2, 4, 5, 3, 2};
        state.codeByte27 = 4;
    }));
    testing::TestHost& host = host_;

    std::size_t previousItems = 0;
    for (uint8_t level = 0; level <= 3; ++level) {
        const std::vector<testing::MenuGroup> menu = host.loadMenu(level);
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().caption, "Информация");
        std::size_t items = 0;
        for (const testing::MenuGroup& group : menu) {
            for (const testing::MenuItem& item : group.items) {
                ++items;
                EXPECT_EQ(host.open(item.caption), kResultOk) << item.caption;
                ASSERT_NE(host.activePage(), nullptr);
                const std::string pageCaption = host.activePage()->windowTitle().toStdString();
                const bool dayType = item.caption == "Субботние дни" || item.caption == "Воскресные дни" ||
                                     item.caption == "Особые дни";
                EXPECT_EQ(pageCaption, dayType ? "Рабочие дни" : item.caption);
            }
        }
        EXPECT_GE(items, previousItems) << "level " << int(level);
        previousItems = items;
    }
    EXPECT_TRUE(testing::shownMessages().empty()) << testing::shownTexts().front();

    // The information page shows what the simulated meter told the device library.
    ASSERT_EQ(host.open("Информация"), kResultOk);
    auto* title = host.form()->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* rows = host.form()->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_TRUE(title && rows);
    EXPECT_EQ(title->text().toStdString(), "NR 210  S7  148  ");
    EXPECT_EQ(rows->topLevelItem(2)->text(1).toStdString(), "Ядро Microchip");
    EXPECT_EQ(rows->topLevelItem(5)->text(1).toStdString(), "1.0");

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// A program as an engineer makes it: every schedule of the year a few
// half-hour switch points, and special dates with every day program.
visual::TarifTemplateFile sampleProgram() {
    visual::TarifTemplateFile image{};
    const visual::TariffRules rules = visual::kNrRules;
    visual::addPoint(visual::scheduleOf(image, 1, DayType::Special), 0, 8, rules);
    visual::addPoint(visual::scheduleOf(image, 1, DayType::Special), 13 * 60 + 30, 2, rules);
    for (int m = 1; m <= 12; ++m) {
        for (DayType t : {DayType::Working, DayType::Saturday, DayType::Sunday}) {
            DaySchedule& day = visual::scheduleOf(image, m, t);
            const int shift = (m * 3 + static_cast<int>(t)) % 16;
            for (int p = 0; p < 4 + shift % 12; ++p) {
                visual::addPoint(day, ((p * 3 + shift) % 48) * 30, static_cast<uint8_t>((p + m) % 8 + 1), rules);
            }
        }
    }
    for (int d = 0; d < 12; ++d) {
        visual::addSpecialDate(image, 1, *visual::specialDate(d + 1, d * 2 + 1), static_cast<uint8_t>(d % 4), rules);
    }
    return image;
}

// Schedules and dates at the meter's resolution: half-hours, tariffs, days.
std::string programText(const visual::TarifTemplateFile& image) {
    std::string text;
    for (int m = 1; m <= 12; ++m) {
        for (int t = 0; t < 4; ++t) {
            if (t == 0 && m > 1) continue;  // the meter keeps one special-day schedule
            const DaySchedule& day = visual::scheduleOf(image, m, static_cast<DayType>(t));
            text += std::to_string(m) + "/" + std::to_string(t) + ":";
            for (std::size_t k = 0; k < visual::listedPoints(day, kPointsPerDay); ++k) {
                text += " " + std::to_string(visual::minuteOfDay(day.Points[k].Time) / 30) + "=" +
                        std::to_string(day.Points[k].Tariff);
            }
            text += "\n";
        }
    }
    for (const SpecialDateEntry& entry : visual::datesOf(image, 1)) {
        if (entry.Date == 0.0) break;
        text += std::to_string(visual::dayNumber(entry.Date)) + "=" + std::to_string(entry.DayType) + " ";
    }
    return text;
}

TEST_F(VisualNrEndToEnd, ATemplateWrittenToTheMeterReadsBackEqual) {
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.coreType = 2;
        state.model = 1;
    }));
    testing::TestHost& host = host_;
    ASSERT_FALSE(host.loadMenu(3).empty());
    ASSERT_EQ(host.open("Шаблоны"), kResultOk);
    auto click = [&host](const char* name) {
        auto* button = host.form()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    };

    const std::string written = connection_->folder.root() + "written.tp";
    const std::string readBack = connection_->folder.root() + "read.tp";
    std::string error;
    ASSERT_TRUE(visual::writeTemplateFile(written, sampleProgram(), &error)) << error;
    testing::answerFileDialogsWith(written);
    click("Button34");
    click("WriteButton46");
    ASSERT_EQ(testing::shownTexts(), std::vector<std::string>{"Запись произведена успешно!"});
    click("Button41");
    click("Button64");
    testing::answerFileDialogsWith(readBack);
    click("Button120");
    EXPECT_EQ(testing::shownTexts(), (std::vector<std::string>{"Запись произведена успешно!", "Очистка произведена успешно!",
                                                      "Чтение произведено успешно!"}));

    visual::TarifTemplateFile sent{}, received{};
    ASSERT_EQ(visual::readTemplateFile(written, sent), visual::TemplateFault::None);
    ASSERT_EQ(visual::readTemplateFile(readBack, received), visual::TemplateFault::None);
    EXPECT_EQ(programText(received), programText(sent));
    EXPECT_NE(programText(received).find("1/1: "), std::string::npos);
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

}  // namespace
}  // namespace varkell::nr_visual
