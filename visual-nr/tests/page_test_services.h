#pragma once
// What the page tests give the pages in place of the plug-in: the fake
// device library (loaded as device and protocol library), a record of the
// journal lines, progress steps and message boxes, and the description copy.

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-common/device/device_facade.h"
#include "visual-common/device/device_result.h"
#include "visual-nr/page_services.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {


class PageTestServices final : public PageServices, private visual::JournalSink {
public:
    // Loads `devicePath` as the device and `protocolPath` as the protocol library.
    PageTestServices(const std::string& devicePath, const std::string& protocolPath);

    bool loaded() const { return device_.isLoaded(); }
    const visual::DeviceFacade& device() const override { return device_; }
    bool checkDeviceResult(uint8_t result) override { return check_(result); }
    void progressPosition(double x) override { progress.push_back(x); }
    bool addEventJournal(std::string_view cp1251Line) override {
        journal.push_back(platform::cp1251ToUtf8(cp1251Line));
        return true;
    }
    MeterDescriptionNr& meter() override { return description; }
    DateTime meterClock() const override { return clock; }
    void setMeterClock(DateTime value) override { clock = value; }
    DateTime computerClock() const override { return computerNow; }
    TMeterDevice& store() override { return *store_; }
    uint8_t userLevel() const override { return level; }
    void setMenu() override { ++menuRuns; }
    void clearTariffMarks() override { ++tariffMarkResets; }

    MeterDescriptionNr description{};
    DateTime clock = 0;
    DateTime computerNow = 0;
    uint8_t level = 3;
    int menuRuns = 0;
    int tariffMarkResets = 0;
    std::vector<std::string> journal;  // UTF-8
    std::vector<double> progress;

private:
    bool addEvent(std::string_view line) override { return addEventJournal(line); }

    visual::DeviceFacade device_;
    visual::DeviceResultCheck check_;
    std::unique_ptr<TMeterDevice> store_ = std::make_unique<TMeterDevice>();
};

// The fake's test controls (the same instance the pages call).
class FakeMeter {
public:
    explicit FakeMeter(const std::string& path);
    void reset() const;
    std::string calls() const;
    void setResult(const char* exportName, uint8_t result) const;
    void setRead(const char* exportName, const void* bytes, std::size_t size) const;
    template <typename T>
    void setRead(const char* exportName, const T& value) const {
        setRead(exportName, &value, sizeof(T));
    }

private:
    std::optional<platform::DynamicLibrary> library_;
};

// Clicks the named button of `page`; false when there is none.
bool click(QWidget* page, const char* name);

// A page test: the fake loaded as both libraries, its log and the messages
// cleared before each test; pages opened with the test's services.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override;

    template <typename Page>
    std::unique_ptr<Page> open() {
        auto page = std::make_unique<Page>();
        page->attachServices(&services);
        return page;
    }
    // The page context of an entry, with the test's services' device.
    PageContext entry() const;
    std::string lastMessage() const;

    PageTestServices services{FAKE_METER, FAKE_METER};
    FakeMeter fake{FAKE_METER};
};

}  // namespace varkell::nr_visual::testing
