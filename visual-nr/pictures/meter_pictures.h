#pragma once
// The meter pictures live in visual-common; the NR plug-in uses them by
// their short names.

#include "visual-common/pictures/meter_pictures.h"

namespace varkell::nr_visual {

using visual::findMeterPicture;
using visual::MeterPicture;

}  // namespace varkell::nr_visual
