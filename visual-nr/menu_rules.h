#pragma once
// How the NR page menu follows the connected meter: the relay page needs a
// relay, the weekend pages need weekend tariffing, and the maxima, limits,
// coefficient and stored-data pages depend on core, model and firmware.

#include "interfaces/device_records.h"
#include "visual-common/frame/page_table.h"

namespace varkell::nr_visual {

// Applied when the plug-in is bound to a meter.
void applyBindRules(visual::PageTable& pages, const MeterDescriptionNr& meter);
// Applied at every menu load (SetMenu). Masks cleared here stay cleared for
// the rest of the connection.
void applyMenuRules(visual::PageTable& pages, const MeterDescriptionNr& meter);

// Whether the meter has either alarm relay.
bool hasAnyRelay(const MeterDescriptionNr& meter);

}  // namespace varkell::nr_visual
