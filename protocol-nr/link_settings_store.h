#pragma once
// The link settings kept between loads of the library until the machine
// restarts: values "Time" and "Request" of a volatile store.

#include "platform/volatile_store.h"
#include "protocol-nr/link_settings.h"

namespace varkell::nr {

inline constexpr const char* kLinkSettingsStoreKey = "Software/Device Managment/Protocol/MeterNRp";

// Opens the store (creating it with the defaults when it is new) and reads
// both values. A value that cannot be read, or whose low 16 bits are 0,
// gives its default; only the low 16 bits of a value count.
LinkSettings loadLinkSettings(platform::VolatileStore& store);

// Writes both values; false when the store could not be written.
bool saveLinkSettings(platform::VolatileStore& store, LinkSettings settings);

}  // namespace varkell::nr
