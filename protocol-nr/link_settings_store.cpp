/*
 * Loads and saves the two link settings as 32-bit values of a volatile store; a newly created
 * store gets the defaults written, and an existing one has each value read with its own fallback.
 */
#include "protocol-nr/link_settings_store.h"

#include <optional>

namespace varkell::nr {
namespace {

constexpr const char* kTimeValue = "Time";
constexpr const char* kRequestValue = "Request";

uint16_t readSetting(const platform::VolatileStore& store, const char* name, uint16_t fallback) {
    std::optional<uint32_t> value = store.readDword(name);
    if (!value)
        return fallback;
    // For example, a stored 0x000101F4 gives 500, while 0x00010000 has low bits 0 and gives the
    // fallback.
    const auto low = static_cast<uint16_t>(*value & 0xFFFF);
    // 0 would mean no listening at all, or no sending at all.
    return low != 0 ? low : fallback;
}

}  // namespace

LinkSettings loadLinkSettings(platform::VolatileStore& store) {
    if (store.openOrCreate()) {
        saveLinkSettings(store, kDefaultLinkSettings);
        return kDefaultLinkSettings;
    }
    return LinkSettings{readSetting(store, kTimeValue, kDefaultLinkSettings.time),
                        readSetting(store, kRequestValue, kDefaultLinkSettings.request)};
}

bool saveLinkSettings(platform::VolatileStore& store, LinkSettings settings) {
    // Both writes are made even when the first fails.
    const bool timeWritten = store.writeDword(kTimeValue, settings.time);
    const bool requestWritten = store.writeDword(kRequestValue, settings.request);
    return timeWritten && requestWritten;
}

}  // namespace varkell::nr
