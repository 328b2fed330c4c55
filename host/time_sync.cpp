#include "host/time_sync.h"

#include "interfaces/device_library.h"
#include "platform/dynamic_library.h"

namespace varkell::host {

void BroadcastTimeSync::run(const std::vector<DeviceRow>& rows, const std::string& commPath,
                            const ProtocolSettings& settings) {
    for (const DeviceRow& row : rows) {
        if (!row.checked) continue;
        hooks_.processMessages();
        cells_.progressPercent = 25;
        hooks_.processMessages();
        syncMeter(row.deviceFile, row.protocolFile, commPath, settings);
    }
    cells_.progressPercent = 100;
}

void BroadcastTimeSync::syncMeter(const std::string& deviceFile, const std::string& protocolFile,
                                  const std::string& commPath, const ProtocolSettings& settings) {
    // Names come from the libraries themselves: only plain file names count.
    if (!platform::isPlainFileName(deviceFile) || !platform::isPlainFileName(protocolFile)) return;
    const std::string devicePath = platform::joinPath(programFolder_, "Device", deviceFile);
    const std::string protocolPath = platform::joinPath(programFolder_, "Protocol", protocolFile);
    auto device = platform::DynamicLibrary::open(devicePath);
    if (!device) return;
    auto protocol = platform::DynamicLibrary::open(protocolPath);
    if (!protocol) return;  // the device library goes with `device`

    auto* setSetting = protocol->resolve(protocol_api::kSetSetting);
    auto* setProtocol = device->resolve(device_api::kSetProtocol);
    auto* setCommunications = device->resolve(device_api::kSetCommunications);
    auto* timeSync = device->resolve(device_api::kBCTimeSync);
    if (setSetting && setProtocol && setCommunications && timeSync) {
        // No meter answers a broadcast, so the library waits out its whole
        // answer time-out: the window must not stand still that long.
        hooks_.runKeepingMessages([&] {
            setSetting(settings);
            if (setProtocol(protocolPath.c_str()) == 0) return;
            if (setCommunications(commPath.c_str()) == 0) return;
            timeSync();
        });
    }
    device->close();
    protocol->close();
}

}  // namespace varkell::host
