#pragma once
// Broadcast time synchronisation: with the channel open and no meter
// connected, every checked device library sends its broadcast clock-setting
// command to all meters on the line, one library after the other.

#include <string>
#include <vector>

#include "host/device_catalog.h"
#include "host/host_cells.h"
#include "host/meter_search.h"
#include "interfaces/protocol_library.h"
#include "interfaces/records.h"

namespace varkell::host {

// The broadcasts wait for this second of the minute.
inline constexpr int kSyncSecond = 30;

class BroadcastTimeSync {
public:
    BroadcastTimeSync(std::string programFolder, HostCells& cells, SearchHooks& hooks)
        : programFolder_(std::move(programFolder)), cells_(cells), hooks_(hooks) {}

    // Each checked row in list order: messages run, the progress shows 25,
    // and the row's library broadcasts; the progress shows 100 at the end.
    void run(const std::vector<DeviceRow>& rows, const std::string& commPath,
             const ProtocolSettings& settings);

    // One broadcast: loads Device/<deviceFile> and Protocol/<protocolFile>,
    // binds them to the protocol and the channel and calls _BCTimeSync. A
    // library that does not load, lacks an export or refuses a binding is
    // skipped silently. Both libraries are freed again in every case.
    void syncMeter(const std::string& deviceFile, const std::string& protocolFile,
                   const std::string& commPath, const ProtocolSettings& settings);

private:
    std::string programFolder_;
    HostCells& cells_;
    SearchHooks& hooks_;
};

}  // namespace varkell::host
