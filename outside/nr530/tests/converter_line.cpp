/*
 * Brings up a test line. A simulated endpoint paced at 9600 baud has its pseudo-terminal mapped to
 * the COM port. The channel, protocol and device libraries are loaded from the staged folder and
 * configured in the order the host uses. start must succeed before the libraries are used. stop
 * disconnects and deactivates, but leaves every library loaded.
 */
#include "outside/nr530/tests/converter_line.h"

#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/serial_ports.h"

namespace varkell::nr530::testing {

// VARKELL_STAGE is a macro, so the staged folder is fixed at build time.
std::string stagedPath(const std::string& relative) { return std::string(VARKELL_STAGE) + "/" + relative; }

namespace {

// Returns the relative path and the loader's error on failure, or an empty string on success.
// library changes only on success.
std::string openInto(platform::DynamicLibrary& library, const std::string& relative) {
    std::string error;
    auto loaded = platform::DynamicLibrary::open(stagedPath(relative), &error);
    if (!loaded) return relative + ": " + error;
    library = std::move(*loaded);
    return {};
}

}  // namespace

std::string ConverterLine::start() {
    endpoint_ = std::make_unique<sim::Endpoint>(peer_, sim::EndpointOptions{.pacedBaudRate = 9600});
    std::string error;
    if (!endpoint_->start(&error)) return error;
    if (!platform::mapSerialPort(port_, endpoint_->slavePath(), &error)) return error;
    // These are the same staged files that the device's _SetProtocol and _SetCommunications load
    // and bind further down.
    for (const auto& [library, relative] : {std::pair{&cablink_, "COMM/Cablink.so"},
                                            std::pair{&protocol_, "Protocol/NR_P_530.so"},
                                            std::pair{&device_, "Device/MeterNR530.so"}}) {
        error = openInto(*library, relative);
        if (!error.empty()) return error;
    }
    PortSettings port{};
    port.PortNumber = port_;
    port.BaudRate = 9600;
    port.ByteSize = 4;
    port.AddParameters = "0|";
    // Each settings call reports success as 255. Any other value ends start with the name of the
    // failed step.
    if (cablink_.resolve(channel_api::kSetSetting)(port) != 255) return "Cablink settings";
    if (cablink_.resolve(channel_api::kActivate)(1) != 255) return "Cablink activation";
    if (protocol_.resolve(protocol_api::kSetSetting)(ProtocolSettings{300, 1, nullptr}) != 255)
        return "protocol settings";
    // The device's binding exports return 0 on failure rather than 255 on success.
    if (device_.resolve(device_api::kSetProtocol)(stagedPath("Protocol/NR_P_530.so").c_str()) == 0)
        return "device _SetProtocol";
    if (device_.resolve(device_api::kSetCommunications)(stagedPath("COMM/Cablink.so").c_str()) == 0)
        return "device _SetCommunications";
    return {};
}

void ConverterLine::stop() {
    // Every step is guarded, so stop also works after a start that failed midway and when the
    // destructor calls it again.
    if (device_.isLoaded()) device_.resolve(device_api::kDisconnectFromDevice)();
    if (cablink_.isLoaded()) cablink_.resolve(channel_api::kDeActivate)();
    if (endpoint_) endpoint_->stop();
    // Kept loaded: they link Qt, whose global state is not meant to be unloaded.
    protocol_.release();
    device_.release();
    cablink_.release();
}

}  // namespace varkell::nr530::testing
