#pragma once
// The device and protocol libraries as a visualization plug-in holds them.
// The plug-in loads them by the paths the host gives (the host has loaded
// them already, so it gets the same instances) and looks an export up again
// before every use: a missing export ends the operation that needed it.

#include <cstdint>
#include <optional>
#include <string>

#include "interfaces/export.h"
#include "platform/dynamic_library.h"

namespace varkell::visual {

class DeviceFacade {
public:
    virtual ~DeviceFacade() = default;

    // Loads the device library, then the protocol library. False when a path
    // is null, empty or relative, or a library does not load; what did load
    // stays loaded until unload().
    bool load(const char* devicePath, const char* protocolPath);
    // Loads the device library alone, for a plug-in that never calls the
    // protocol library itself.
    bool loadDevice(const char* devicePath);
    void unload();
    bool isLoaded() const { return device_.isLoaded() && protocol_.isLoaded(); }

    template <typename Fn>
    Fn* find(ExportName<Fn> name) const {
        return device_.isLoaded() ? device_.resolve(name) : nullptr;
    }
    template <typename Fn>
    Fn* findInProtocol(ExportName<Fn> name) const {
        return protocol_.isLoaded() ? protocol_.resolve(name) : nullptr;
    }

    // The device library's Windows-1251 text for a result code, when it has
    // a _GetErrorDescription that gives one.
    std::optional<std::string> errorText(int32_t code) const;

private:
    platform::DynamicLibrary device_;
    platform::DynamicLibrary protocol_;
};

}  // namespace varkell::visual
