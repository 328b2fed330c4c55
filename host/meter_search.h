#pragma once
// The meter search: each checked device library in list order is asked to
// connect to the meter on the open channel; the first whose meter answers and
// whose visualization plug-in accepts the meter is kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/device_catalog.h"
#include "host/dll_connect.h"
#include "host/host_cells.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"

namespace varkell::host {

// What the search needs from the user interface while it runs.
class SearchHooks {
public:
    virtual ~SearchHooks() = default;
    // Lets the window paint and the timer run.
    virtual void processMessages() = 0;
    // Returns once the 100 ms timer has ticked (so the progress shows).
    virtual void waitForTick() = 0;
    // Runs a call that blocks for as long as a library waits on the line
    // and returns when it has ended; the window may go on meanwhile. The
    // call must not touch the user interface.
    virtual void runKeepingMessages(const std::function<void()>& call) { call(); }
};

// Hosting of the plug-in a device library names.
class PluginHosting {
public:
    virtual ~PluginHosting() = default;
    // Loads and binds the plug-in from Visual/; true when it is hosted.
    virtual bool hostPlugin(const std::string& fileName) = 0;
    // Tells the hosted plug-in it is being disconnected and frees it.
    virtual void unhostPlugin() = 0;
};

// The meter password a search uses when the field is left empty: the
// factory default of the meters, not a credential of this program.
inline constexpr const char* kDefaultMeterPassword = "0";

struct SearchRequest {
    std::string addressText;   // decimal 0..65535; empty means 0
    std::string passwordText;  // digits; empty means kDefaultMeterPassword
    int32_t waitTime = 500;    // answer time-out of a probe, ms
    uint8_t numPovtor = 0;     // repeated requests once a meter is taken
};

// Refused: the input could not be used. AccessRefused: no library took a
// meter, and a meter answered one of them but refused access (its password).
enum class SearchOutcome { Connected, NothingFound, Refused, AccessRefused };

class MeterSearch {
public:
    MeterSearch(TDllConnect& dlls, std::string programFolder, HostCells& cells,
                SearchHooks& hooks, PluginHosting& hosting)
        : dlls_(dlls), programFolder_(std::move(programFolder)), cells_(cells), hooks_(hooks),
          hosting_(hosting) {}

    // Runs a whole search over the rows. On Connected, `takenRow` is the row
    // whose library holds the meter. Input that cannot be used is reported
    // and gives Refused without anything loaded.
    SearchOutcome run(const std::vector<DeviceRow>& rows, const SearchRequest& request,
                      std::size_t* takenRow = nullptr);

    // Ends the connection: the device library and the plug-in are told, then
    // the plug-in, the device library and the protocol library are freed.
    void disconnect();

    bool isConnected() const { return dlls_.DeviceHandle.isLoaded(); }
    const ProtocolSettings& protocolSettings() const { return protocolSettings_; }

    // One probe; true when the library and its plug-in took the meter.
    bool testConnectMeter(const DeviceRow& row, const DeviceConnectParams& params,
                          uint8_t numPovtor);
    // Undoes a failed probe.
    void testDisconnectMeter();

private:
    TDllConnect& dlls_;
    std::string programFolder_;
    HostCells& cells_;
    SearchHooks& hooks_;
    PluginHosting& hosting_;
    // A meter that answered a probe and refused access: the library's
    // caption and its text for the refusal (UTF-8).
    struct AccessRefusal {
        std::string caption;
        std::string text;
    };
    void noteAccessRefusal(const DeviceRow& row);
    void tellNoMeterTaken() const;

    ProtocolSettings protocolSettings_{0, 1, nullptr};
    std::optional<AccessRefusal> accessRefusal_;
};

}  // namespace varkell::host
