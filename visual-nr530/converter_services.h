#pragma once
// What the pages of the NR530 plug-in use of the plug-in: the device
// library, the one result check, the host's progress bar, the converter's
// identity block and the authorization mark.

#include <cstdint>
#include <string>

#include "interfaces/nr530_device.h"
#include "visual-common/device/device_facade.h"

namespace varkell::nr530_visual {

class ConverterServices {
public:
    virtual ~ConverterServices() = default;

    virtual const visual::DeviceFacade& device() const = 0;
    // True for 255; otherwise the device library's text was shown.
    virtual bool checkDeviceResult(uint8_t result) = 0;
    virtual void progressPosition(double x) = 0;
    virtual const ConverterConnectBlock& converter() const = 0;
    // The converter accepted the authorization and described itself anew.
    virtual void authorized(const ConverterConnectBlock& description) = 0;
    virtual const std::string& programFolder() const = 0;
};

}  // namespace varkell::nr530_visual
