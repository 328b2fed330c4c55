#pragma once
// The names of the meter's display items, as the display-item pages list them.

#include <QStringList>

#include <cstdint>
#include <functional>

#include "visual-common/device/device_facade.h"

namespace varkell::visual {

// Asks _GetCommand for items 0..254 until the check refuses a result, the
// name "+++" (or none) comes, or the export is missing; the names read so far.
QStringList readDisplayItemNames(const DeviceFacade* device, const std::function<bool(uint8_t)>& check);

}  // namespace varkell::visual
