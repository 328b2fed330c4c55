#pragma once
// The NR visualization plug-in: bound to the device and protocol libraries
// the host names, it keeps its copy of the meter description and the meter
// clock, builds the page menu for the meter and the user level, and opens
// and prepares the pages of its form inside the host's page area.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "interfaces/device_records.h"
#include "interfaces/visual_plugin.h"
#include "platform/monotonic_clock.h"
#include "visual-common/device/device_facade.h"
#include "visual-common/device/device_result.h"
#include "visual-common/journal/event_journal.h"
#include "visual-common/frame/host_link.h"
#include "visual-common/frame/page_table.h"
#include "visual-common/frame/progress.h"
#include "platform/running_clock.h"
#include "visual-nr/form_visual.h"
#include "visual-nr/meter_device.h"
#include "visual-nr/page_services.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/tariff_transfer.h"

namespace varkell::nr_visual {

// The name of the plug-in's program event journal.
inline constexpr const char* kEventJournalName = "EventJournal";

class VisualNr final : public PageServices {
public:
    // `programFolder`: the folder of the host program (with a trailing '/').
    explicit VisualNr(std::string programFolder);
    ~VisualNr() override;
    VisualNr(const VisualNr&) = delete;
    VisualNr& operator=(const VisualNr&) = delete;

    // The exports, one each.
    int32_t setNameDeviceDll(const char* devicePath, const char* protocolPath);
    int32_t connectVisualDll(const VisualConnectBlock* block);
    int32_t windowResize(int32_t height, int32_t width);
    int32_t loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images);
    int32_t openMenuPage(const char* caption);
    uint8_t disconnectVisualDll();
    uint8_t getHelpFile(char* buffer) const;
    uint8_t fillOtchetMeter();

    // What the pages use.
    bool checkDeviceResult(uint8_t result) override { return check_(result); }
    void progressPosition(double x) override { progress_.position(x); }
    bool addEventJournal(std::string_view cp1251Line) override { return journal_.addEvent(cp1251Line); }
    const visual::DeviceFacade& device() const override { return device_; }
    MeterDescriptionNr& meter() override { return meter_; }
    const MeterDescriptionNr& meter() const { return meter_; }
    DateTime meterClock() const override { return clock_.now(); }
    void setMeterClock(DateTime value) override;
    // A clock read: a read of the second the running clock shows leaves its
    // seconds running as they were.
    void followMeterClock(DateTime value);
    DateTime computerClock() const override;
    uint8_t userLevel() const override { return userLevel_; }
    void setMenu() override;
    void clearTariffMarks() override;
    FormVisual* form() const { return form_; }
    const visual::PageTable& pageTable() const { return pages_; }
    TMeterDevice& store() override { return *store_; }
    EnergyLists& energyLists() { return lists_; }
    const visual::EventJournal& journal() const { return journal_; }
    NrReports& reports() { return reports_; }
    // The meter link of the tariff program: readTariffProgram(tariffLink(),
    // image) reads the meter's whole program into an image of the caller's.
    TariffLink tariffLink();

    // Whether a page operation is on the call stack right now.
    static bool operationRunning();

private:
    void resetState();
    void destroyForm();
    void findButton(uint8_t level);
    void pageOpen(int index);
    void tick();
    PageContext pageContext();
    ReportLink reportLink();

    std::string programFolder_;
    platform::MonotonicClock monotonic_;
    visual::DeviceFacade device_;
    visual::EventJournal journal_;
    visual::DeviceResultCheck check_;
    visual::HostLink host_;
    visual::Progress progress_;
    platform::RunningClock clock_;
    visual::PageTable pages_;
    MeterDescriptionNr meter_{};
    uint8_t userLevel_ = 0;
    std::unique_ptr<TMeterDevice> store_;
    EnergyLists lists_;
    NrReports reports_;
    QPointer<FormVisual> form_;
};

}  // namespace varkell::nr_visual
