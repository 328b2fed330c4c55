#pragma once
// A JX visualization plug-in (VisualJX6 or VisualJX4, by its generation):
// bound to the device and protocol libraries the host names, it keeps the
// meter store with the description at its head and the running meter clock,
// builds the page menu for the meter and the user level, and opens and
// prepares the pages of its form inside the host's page area.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "interfaces/visual_plugin.h"
#include "platform/monotonic_clock.h"
#include "platform/running_clock.h"
#include "visual-common/device/device_facade.h"
#include "visual-common/device/device_result.h"
#include "visual-common/journal/event_journal.h"
#include "visual-common/frame/host_link.h"
#include "visual-common/frame/page_table.h"
#include "visual-common/frame/progress.h"
#include "visual-jx/generation.h"
#include "visual-jx/meter_device.h"
#include "visual-jx/page_catalog.h"

namespace varkell::jx_visual {

class FormVisual;

class VisualJx {
public:
    // `programFolder`: the folder of the host program (with a trailing '/').
    VisualJx(const Generation& generation, std::string programFolder);
    ~VisualJx();
    VisualJx(const VisualJx&) = delete;
    VisualJx& operator=(const VisualJx&) = delete;

    // The exports, one each.
    int32_t setNameDeviceDll(const char* devicePath, const char* protocolPath);
    int32_t connectVisualDll(const VisualConnectBlock* block);
    int32_t windowResize(int32_t height, int32_t width);
    int32_t loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images);
    int32_t openMenuPage(const char* caption);
    uint8_t disconnectVisualDll();
    uint8_t getHelpFile(char* buffer) const;
    uint8_t fillOtchetMeter();

    // Whether a page operation is on the call stack right now.
    static bool operationRunning();

    // What the pages use.
    const Generation& generation() const { return generation_; }
    bool checkDeviceResult(uint8_t result) { return check_(result); }
    void progressPosition(double x) { progress_.position(x); }
    void progressWithoutPump(double x) { progress_.positionWithoutPump(x); }
    bool addEventJournal(std::string_view cp1251Line) { return journal_.addEvent(cp1251Line); }
    // The caption of the page shown now, which every journal line quotes (a
    // read a report runs quotes the report's page); the settings report's
    // while no form is there. The tariff-day page is named by its day type.
    std::string_view activePageCaption() const;
    // "Произведено чтение: " and "Произведена коррекция: " with that caption.
    void journalRead();
    void journalCorrection();
    const visual::EventJournal& eventJournal() const { return journal_; }
    const visual::DeviceFacade& device() const { return device_; }
    TMeterDevice& store() { return *store_; }
    MeterDescriptionJx& meter() { return store_->Description; }
    uint8_t userLevel() const { return userLevel_; }
    const std::string& programFolder() const { return programFolder_; }
    FormVisual* form() const;
    const visual::PageTable& pageTable() const { return pages_; }
    // The running meter clock; every clock page shows and edits it.
    DateTime meterClock() const { return clock_.now(); }
    // A clock write: the running clock, the description clock and the host's status bar.
    void setMeterClock(DateTime value);
    // A clock read: the same, but a read of the second the running clock
    // shows leaves its seconds running as they were.
    void followMeterClock(DateTime value);
    // The menu rules, run again after a configuration write.
    void setMenu();
    // The day type the last day menu item opened the tariff-day page with;
    // Special (0) until one did.
    DayType tariffDayType() const { return tariffDayType_; }

private:
    void resetState();
    void destroyForm();
    void findButton(uint8_t level);
    void pageOpen(int index);
    void tick();

    const Generation& generation_;
    std::string programFolder_;
    platform::MonotonicClock monotonic_;
    visual::DeviceFacade device_;
    visual::EventJournal journal_;
    visual::DeviceResultCheck check_;
    visual::HostLink host_;
    visual::Progress progress_;
    platform::RunningClock clock_;
    visual::PageTable pages_;
    uint8_t userLevel_ = 0;
    DayType tariffDayType_ = DayType::Special;
    std::unique_ptr<TMeterDevice> store_;
    QPointer<FormVisual> form_;
};

}  // namespace varkell::jx_visual
