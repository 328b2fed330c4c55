#pragma once
// The NR530 converter plug-in: bound to the NR530 device library the host
// names, it keeps the converter's identity block and the authorization mark,
// offers the authorization page until the converter accepted one and then
// every page, and hosts its form in the host's page area.

#include <QPointer>

#include <cstdint>
#include <string>

#include "interfaces/nr530_device.h"
#include "interfaces/visual_plugin.h"
#include "platform/monotonic_clock.h"
#include "platform/running_clock.h"
#include "visual-common/device/device_facade.h"
#include "visual-common/device/device_result.h"
#include "visual-common/frame/host_link.h"
#include "visual-common/frame/page_table.h"
#include "visual-common/frame/progress.h"
#include "visual-nr530/converter_services.h"
#include "visual-nr530/form_nr530.h"

namespace varkell::nr530_visual {

// The converter's plug-in writes no event journal.
class NoJournal final : public visual::JournalSink {
public:
    bool addEvent(std::string_view) override { return true; }
};

class VisualNr530 final : public ConverterServices {
public:
    explicit VisualNr530(std::string programFolder);
    ~VisualNr530() override;
    VisualNr530(const VisualNr530&) = delete;
    VisualNr530& operator=(const VisualNr530&) = delete;

    // The exports, one each.
    int32_t setNameDeviceDll(const char* devicePath, const char* protocolPath);
    int32_t connectVisualDll(const VisualConnectBlock* block);
    int32_t windowResize(int32_t height, int32_t width);
    int32_t loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images);
    int32_t openMenuPage(const char* caption);
    uint8_t disconnectVisualDll();
    uint8_t getHelpFile(char* buffer) const;

    // What the pages use.
    const visual::DeviceFacade& device() const override { return device_; }
    bool checkDeviceResult(uint8_t result) override { return check_(result); }
    void progressPosition(double x) override { progress_.position(x); }
    const ConverterConnectBlock& converter() const override { return converter_; }
    void authorized(const ConverterConnectBlock& description) override;
    const std::string& programFolder() const override { return programFolder_; }

    bool isAuthorized() const { return authorized_; }
    const visual::PageTable& pageTable() const { return pages_; }
    FormNr530* form() const { return form_; }

    static bool operationRunning();

private:
    void resetState();
    void destroyForm();
    void setMenu();

    std::string programFolder_;
    platform::MonotonicClock monotonic_;
    visual::DeviceFacade device_;
    NoJournal journal_;
    visual::DeviceResultCheck check_;
    visual::HostLink host_;
    visual::Progress progress_;
    platform::RunningClock clock_;
    visual::PageTable pages_;
    ConverterConnectBlock converter_{};
    // The address and password the user gave the search, for the
    // authorization page (the password wiped once the page has it).
    ConverterConnectBlock searchLogin_{};
    bool authorized_ = false;
    uint8_t userLevel_ = 0;
    QPointer<FormNr530> form_;
};

}  // namespace varkell::nr530_visual
