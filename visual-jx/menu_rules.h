#pragma once
// SetMenu's rules on the page menu: which items the connected meter offers.
// The form-side parts (groups shown by user level) are the frame's.

#include <cstdint>

#include "interfaces/device_records.h"
#include "visual-common/frame/page_table.h"
#include "visual-jx/generation.h"

namespace varkell::jx_visual {

// Model 16 with a variant outside 1..4 and 7..10 is connected through
// current transformers; every other meter directly.
bool isTransformerVariant(const MeterDescriptionJx& meter);

// `storedLevel` is the user level SetMenu sees (that of the previous menu load).
void applyMenuRules(const Generation& generation, visual::PageTable& pages,
                    const MeterDescriptionJx& meter, uint8_t storedLevel);

}  // namespace varkell::jx_visual
