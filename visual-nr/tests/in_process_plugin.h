/*
 * SetUp prepares the Qt application and a page area. It also copies the staged audit library and
 * the fake meter library into the program folder, and opens the copied fake itself. connectMeter
 * must follow SetUp: it passes a description to the loaded fake and names the copied library to
 * the plug-in. It then connects with a block that points at the fixture's progress, clock and
 * menu-change fields. open, control and rows all work on the plug-in's current form.
 */
#pragma once
// The NR plug-in in process with the fake device library and the real
// event-journal library in a temporary program folder: a meter is connected
// with a given description, pages are opened by their menu captions and
// their controls found by name.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/visual_nr.h"

namespace varkell::nr_visual::testing {

class InProcessPlugin : public ::testing::Test {
public:
    // A serial-day value: 45366 whole days plus half a day for noon.
    static constexpr DateTime kMeterClock = 45366.5;  // 15.03.2024 12:00

protected:
    void SetUp() override {
        visual::testing::application();
        pageArea_ = std::make_unique<QWidget>();
        ASSERT_TRUE(folder_.isReady());
        folder_.copy(std::string(VARKELL_STAGE) + "/Journal/Audit.so", "Journal", "Audit.so");
        device_ = folder_.copy(FAKE_METER, "Device", "MeterNr.so");
        // This separate handle to the same copied file is how connectMeter reaches the fake's
        // description export.
        auto fake = platform::DynamicLibrary::open(device_);
        ASSERT_TRUE(fake);
        fake_ = std::move(*fake);
    }

    void connectMeter(uint8_t core, uint8_t tariffs, uint8_t interval, uint8_t model = 1) {
        MeterDescriptionNr meter{};
        meter.Identity.CoreType = core;
        meter.Identity.Model = model;
        meter.Identity.FirmwareVersion = 3;
        meter.Config.TariffCount = tariffs;
        meter.Config.IntervalCode = interval;
        meter.MeterClock = kMeterClock;
        // Hands the description and kResultOk to the fake's set-description export before the
        // plug-in loads the library.
        fake_.resolve(fake_meter::kSetDescription)(&meter, kResultOk);
        ASSERT_EQ(plugin_.setNameDeviceDll(device_.c_str(), device_.c_str()), kResultOk);
        // The block holds pointers to fixture members, so the fixture must outlive the connection.
        // Its first two fields are null.
        block_ = VisualConnectBlock{nullptr, nullptr, pageArea_.get(), &progress_, &clock_, &menuChanged_};
        ASSERT_EQ(plugin_.connectVisualDll(&block_), kResultOk);
    }

    bool open(const char* caption) {
        // Captions are written in UTF-8 in the tests and converted lossily to CP1251 before the
        // plug-in sees them.
        return plugin_.openMenuPage(platform::utf8ToCp1251Lossy(caption).c_str()) == kResultOk;
    }

    template <typename T>
    T* control(const char* name) {
        // Gives null when no form is open or when no child of type T has that name.
        return plugin_.form() != nullptr ? plugin_.form()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // Returns one string per top-level row with its cells joined by '|'. A missing list gives an
    // empty result.
    QStringList rows(const char* list) {
        QStringList texts;
        auto* view = control<QTreeWidget>(list);
        for (int i = 0; view != nullptr && i < view->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < view->columnCount(); ++c) cells << view->topLevelItem(i)->text(c);
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }

    ProgramFolder folder_;
    std::string device_;
    platform::DynamicLibrary fake_;
    // Constructed from folder_.root(), which works because members initialise in declaration order
    // and folder_ comes first.
    VisualNr plugin_{folder_.root()};
    std::unique_ptr<QWidget> pageArea_;
    int32_t progress_ = 0;
    DateTime clock_ = 0;
    uint8_t menuChanged_ = 0;
    VisualConnectBlock block_{};
};

}  // namespace varkell::nr_visual::testing
