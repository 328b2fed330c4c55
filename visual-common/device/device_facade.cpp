/*
 * Holds the device and protocol libraries for a plug-in. load and loadDevice unload both libraries
 * first, so after a failed load only the libraries that opened before the failure stay open.
 * errorText resolves the description export on each call.
 */
#include "visual-common/device/device_facade.h"

#include "interfaces/device_library.h"

namespace varkell::visual {

namespace {

bool openLibrary(const char* path, platform::DynamicLibrary& library) {
    // A null path would open the main program itself.
    if (path == nullptr || *path == '\0') return false;
    auto loaded = platform::DynamicLibrary::open(path);
    if (!loaded) return false;
    library = std::move(*loaded);
    return true;
}

}  // namespace

bool DeviceFacade::load(const char* devicePath, const char* protocolPath) {
    unload();
    // The && short-circuits, so the protocol library is not opened when the device library fails.
    return openLibrary(devicePath, device_) && openLibrary(protocolPath, protocol_);
}

bool DeviceFacade::loadDevice(const char* devicePath) {
    unload();
    return openLibrary(devicePath, device_);
}

void DeviceFacade::unload() {
    device_.close();
    protocol_.close();
}

std::optional<std::string> DeviceFacade::errorText(int32_t code) const {
    auto* describe = find(device_api::kGetErrorDescription);
    if (describe == nullptr) return std::nullopt;
    const char* text = describe(code);
    // A null text gives no value, so the caller falls back to its own message.
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

}  // namespace varkell::visual
