#pragma once
// The libraries the host holds: the hosted plug-in, the device library, the
// protocol library and the channel plug-in, with their full paths.

#include <string>

#include "platform/dynamic_library.h"

namespace varkell::host {

struct TDllConnect {
    platform::DynamicLibrary VisualHandle;
    platform::DynamicLibrary DeviceHandle;
    platform::DynamicLibrary ProtocolHandle;
    platform::DynamicLibrary CommHandle;
    std::string VisualPath;
    std::string DevicePath;
    std::string ProtocolPath;
    std::string CommPath;
};

}  // namespace varkell::host
