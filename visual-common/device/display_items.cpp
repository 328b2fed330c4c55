/*
 * Reads the display-item names by asking the device library's _GetCommand for item 0, 1, 2 and so
 * on, and converts each Windows-1251 name to a QString.
 */
#include "visual-common/device/display_items.h"

#include <cstring>

#include "interfaces/device_library.h"
#include "platform/qt_text.h"

namespace varkell::visual {

namespace {
constexpr int kMaxDisplayItems = 255;
constexpr const char* kEndOfItems = "+++";
}  // namespace

QStringList readDisplayItemNames(const DeviceFacade* device, const std::function<bool(uint8_t)>& check) {
    QStringList names;
    auto* getCommand = device != nullptr ? device->find(device_api::kGetCommand) : nullptr;
    if (getCommand == nullptr) return names;
    for (int item = 0; item < kMaxDisplayItems; ++item) {
        const char* name = nullptr;
        const uint8_t result = getCommand(static_cast<uint8_t>(item), &name);
        // The check sees the result before the loop tests it, so a failing result gets its message
        // first. Without a check, a result other than OK still ends the list quietly.
        if (check && !check(result)) break;
        if (result != kResultOk || name == nullptr || std::strcmp(name, kEndOfItems) == 0) break;
        names << platform::fromCp1251(name);
    }
    return names;
}

}  // namespace varkell::visual
